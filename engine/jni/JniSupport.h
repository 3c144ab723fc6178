#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference: the caller deletes it after the call
    jmethodID methodID = nullptr;
};

// The JavaVM the host gave at load, and static-method lookups on it. With no VM (a desktop
// run), no class or no method, a lookup reports failure and the caller does nothing.
class JniSupport {
  public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();
    // The calling thread's environment (attached on demand), or nullptr without a VM.
    static JNIEnv* env();
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // Every outgoing host call is reported here, whether or not a host answers (traces).
    using HostArg = std::variant<long long, bool, std::string>;
    using HostCallObserver =
        std::function<void(const std::string& operation, const std::vector<HostArg>& args)>;
    static void reportHostCall(const std::string& operation, const std::vector<HostArg>& args);
    static void setHostCallObserver(HostCallObserver observer);
};

}  // namespace engine
