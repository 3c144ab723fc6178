#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    // A global reference that JniSupport keeps for the process: the caller does not delete it.
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// A Java class the game calls, with the static methods it calls on it.
struct JniClass {
    struct Method {
        const char* name;
        const char* signature;
    };
    const char* className;
    std::vector<Method> methods;
};

// The JavaVM the host gave at load, and static-method lookups on it. With no VM (a desktop
// run), no class or no method, a lookup reports failure and the caller does nothing.
//
// Classes are found through the class loader of the thread that looks: a thread the engine
// attached itself sees only the system loader, which on Android does not know the host's
// classes. So the classes the game registers are looked up, with their methods, on the
// thread that loads the library, and kept as global references for every thread.
class JniSupport {
  public:
    // What JNI_OnLoad does: takes the VM, then finds every registered class and method on
    // this thread. A host that links the game statically calls it from its own load hook.
    static jint load(JavaVM* vm);
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();
    // The calling thread's environment (attached on demand), or nullptr without a VM.
    static JNIEnv* env();
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // Registers a class for load(). A registration made after the load is looked up at once
    // if the calling thread can see the class, or else on its first lookup.
    static void registerClass(JniClass cls);
    // Constructs to register at load time, before JNI_OnLoad runs.
    struct Registration {
        explicit Registration(JniClass cls) { registerClass(std::move(cls)); }
    };

    // Every outgoing host call is reported here, whether or not a host answers (traces).
    using HostArg = std::variant<long long, bool, std::string>;
    using HostCallObserver =
        std::function<void(const std::string& operation, const std::vector<HostArg>& args)>;
    static void reportHostCall(const std::string& operation, const std::vector<HostArg>& args);
    static void setHostCallObserver(HostCallObserver observer);
};

}  // namespace engine
