#include "engine/jni/JniSupport.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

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

// What was found, by class name: a global reference and the methods looked up on it (a
// null id for one the class does not have). Shared by every thread, so behind a lock; a
// recursive one, since finding a class runs its static initialiser, which may load the
// library and so come back here on the same thread.
struct FoundClass {
    jclass global = nullptr;
    std::map<std::pair<std::string, std::string>, jmethodID> methods;
};
struct Classes {
    std::recursive_mutex lock;
    std::vector<JniClass> registered;
    std::map<std::string, FoundClass> found;
};

Classes& classes() {
    static Classes c;
    return c;
}

// Finds the class on the calling thread and keeps it; false (with nothing pending) if this
// thread's class loader does not know it.
FoundClass* findAndKeep(JNIEnv* e, Classes& c, const std::string& name) {
    if (auto it = c.found.find(name); it != c.found.end()) return &it->second;
    jclass local = e->FindClass(name.c_str());
    if (!local) {
        // A missing class raises NoClassDefFoundError; leaving it pending would poison the
        // next JNI call.
        e->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    if (!global) return nullptr;
    return &(c.found[name] = FoundClass{global, {}});
}

jmethodID methodOf(JNIEnv* e, FoundClass& cls, const char* name, const char* signature) {
    const auto key = std::make_pair(std::string(name), std::string(signature));
    if (auto it = cls.methods.find(key); it != cls.methods.end()) return it->second;
    jmethodID id = e->GetStaticMethodID(cls.global, name, signature);
    if (!id) e->ExceptionClear();
    cls.methods[key] = id;
    return id;
}

void resolve(JNIEnv* e, Classes& c, const JniClass& wanted) {
    FoundClass* cls = findAndKeep(e, c, wanted.className);
    if (!cls) return;
    for (const JniClass::Method& m : wanted.methods) methodOf(e, *cls, m.name, m.signature);
}

}  // namespace

jint JniSupport::load(JavaVM* vm) {
    setJavaVM(vm);
    if (JNIEnv* e = env()) {
        Classes& c = classes();
        std::lock_guard<std::recursive_mutex> hold(c.lock);
        for (const JniClass& cls : c.registered) resolve(e, c, cls);
    }
    return JNI_VERSION_1_6;
}

void JniSupport::setJavaVM(JavaVM* vm) {
    // References of another VM mean nothing in this one.
    if (vm != vmSlot().load()) {
        Classes& c = classes();
        std::lock_guard<std::recursive_mutex> hold(c.lock);
        c.found.clear();
    }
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

void JniSupport::registerClass(JniClass cls) {
    Classes& c = classes();
    std::lock_guard<std::recursive_mutex> hold(c.lock);
    c.registered.push_back(std::move(cls));
    if (javaVM())
        if (JNIEnv* e = env()) resolve(e, c, c.registered.back());
}

bool JniSupport::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                     const char* methodName, const char* signature) {
    JNIEnv* e = env();
    if (!e) return false;
    Classes& c = classes();
    std::lock_guard<std::recursive_mutex> hold(c.lock);
    FoundClass* cls = findAndKeep(e, c, className);
    if (!cls) return false;
    jmethodID method = methodOf(e, *cls, methodName, signature);
    if (!method) return false;
    info.env = e;
    info.classID = cls->global;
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
    return engine::JniSupport::load(vm);
}
