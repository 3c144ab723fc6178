#include "engine/jni/JniSupport.h"

#include <atomic>

namespace engine {

namespace {

// The host may load the library (and hand over its VM) on a thread of its own.
std::atomic<JavaVM*>& vmSlot() {
    static std::atomic<JavaVM*> vm{nullptr};
    return vm;
}

JniSupport::HostCallObserver& observerSlot() {
    static JniSupport::HostCallObserver observer;
    return observer;
}

}  // namespace

void JniSupport::setJavaVM(JavaVM* vm) {
    vmSlot().store(vm);
}

JavaVM* JniSupport::javaVM() {
    return vmSlot().load();
}

JNIEnv* JniSupport::env() {
    JavaVM* vm = javaVM();
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) return nullptr;
    // A thread of the engine's own: attach it once; it stays attached for the process.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool JniSupport::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                     const char* methodName, const char* signature) {
    JNIEnv* e = env();
    if (!e) return false;
    jclass cls = e->FindClass(className);
    if (!cls) {
        // A missing class raises NoClassDefFoundError; leaving it pending would poison the
        // next JNI call.
        e->ExceptionClear();
        return false;
    }
    jmethodID method = e->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
        return false;
    }
    info.env = e;
    info.classID = cls;
    info.methodID = method;
    return true;
}

void JniSupport::reportHostCall(const std::string& operation, const std::vector<HostArg>& args) {
    if (observerSlot()) observerSlot()(operation, args);
}

void JniSupport::setHostCallObserver(HostCallObserver observer) {
    observerSlot() = std::move(observer);
}

}  // namespace engine

// The host's VM, handed over when the host loads the game as a shared library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniSupport::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
