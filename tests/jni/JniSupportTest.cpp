/*
 * Checks how the engine's JNI support finds static host methods, gets a JNIEnv for the calling
 * thread and takes over a VM. The tests run against the one VM that the shared test environment
 * starts and hands to the engine before the first test. That VM pointer is state shared by the
 * tests, so the one that clears it also has to put it back.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/jni/JniSupport.h"
#include "tests/jni/JvmEnvironment.h"

// Declared here so that a test can call it directly; in this program the host's library load runs
// JNI_OnLoad_quobalt instead.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

using engine::JniMethodInfo;
using engine::JniSupport;

TEST(JniSupport, FindsAStaticMethodWithItsClassAndTheThreadsEnvironment) {
    JniMethodInfo info;
    ASSERT_TRUE(JniSupport::getStaticMethodInfo(info, "org/quobalt/zorven/HostActivity",
                                                "showPlayServices", "(I)V"));
    EXPECT_EQ(info.env, jni_test::env());
    ASSERT_NE(info.classID, nullptr);
    EXPECT_NE(info.methodID, nullptr);
    // Kept for every thread, not made for this one call.
    EXPECT_EQ(info.env->GetObjectRefType(info.classID), JNIGlobalRefType);
}

// A failed lookup reports false and leaves nothing pending, whatever failed.
TEST(JniSupport, FailedLookupsLeaveNoExceptionPending) {
    struct Case {
        const char *cls, *method, *signature;
    };
    // A descriptor includes the return type: showPlayServices is (I)V, so ()V misses on the
    // parameter, and checkGPGSisSignedIn is ()Z, so ()V misses on the return type alone.
    const Case cases[] = {
        {"org/quobalt/zorven/NoSuchActivity", "gotoReview", "()V"},
        {"org/quobalt/zorven/HostActivity", "noSuchMethod", "()V"},
        {"org/quobalt/zorven/HostActivity", "showPlayServices", "()V"},
        {"org/quobalt/zorven/HostActivity", "checkGPGSisSignedIn", "()V"},
        {"not a class name", "x", "()V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.signature);
        JniMethodInfo info;
        EXPECT_FALSE(JniSupport::getStaticMethodInfo(info, c.cls, c.method, c.signature));
        EXPECT_FALSE(jni_test::env()->ExceptionCheck());
    }
}

TEST(JniSupport, AttachesAThreadOfItsOwnOnDemand) {
    JNIEnv* seen = nullptr;
    JNIEnv* again = nullptr;
    bool found = false;
    std::thread t([&] {
        seen = JniSupport::env();
        again = JniSupport::env();
        JniMethodInfo info;
        found = JniSupport::getStaticMethodInfo(info, "org/quobalt/zorven/HostActivity",
                                                "gotoReview", "()V");
        // An attached thread must leave before it ends, or the VM waits for it at shutdown.
        jni_test::vm()->DetachCurrentThread();
    });
    // The lambda writes the captured locals by reference, so they may be read only after the join.
    t.join();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(again, seen);
    // A JNIEnv belongs to one thread, so the new thread's must differ from the main thread's.
    EXPECT_NE(seen, jni_test::env());
    EXPECT_TRUE(found);
}

TEST(JniSupport, TheHostsLoadHandsOverItsVm) {
    JavaVM* vm = jni_test::vm();
    JniSupport::setJavaVM(nullptr);
    JniMethodInfo info;
    EXPECT_FALSE(JniSupport::getStaticMethodInfo(info, "org/quobalt/zorven/HostActivity",
                                                 "gotoReview", "()V"));
    EXPECT_EQ(JniSupport::env(), nullptr);
    // Besides being the call under test, this restores the VM cleared above, which later tests in
    // the process need.
    EXPECT_GE(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(JniSupport::javaVM(), vm);
    EXPECT_NE(JniSupport::env(), nullptr);
}

}  // namespace
