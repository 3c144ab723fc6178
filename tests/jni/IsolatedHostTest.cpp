// The host's classes behind a class loader of their own, as on Android: only the thread that
// loads the game's library can find them by name. The bridge must still reach the host from
// every thread, the one that made the VM and threads it attached itself.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/jni/JniSupport.h"
#include "host/HostBridge.h"

// The game is linked into this program; the host class's System.loadLibrary finds this.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_quobalt(JavaVM* vm, void*) {
    engine::JniSupport::load(vm);
    return JNI_VERSION_1_8;
}

namespace {

constexpr char kLoaderClass[] = "org/quobalt/zorven/loader/IsolatedHost";

class IsolatedHostTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Only the loader is on the class path; the host jar is not.
        std::string classPath = std::string("-Djava.class.path=") + QZ_LOADER_JAR;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_10;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm_, &env, &args), JNI_OK);
        env_ = static_cast<JNIEnv*>(env);
        jclass loader = env_->FindClass(kLoaderClass);
        ASSERT_NE(loader, nullptr);
        jmethodID load = env_->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
        jstring jar = env_->NewStringUTF(QZ_HOST_JAR);
        env_->CallStaticVoidMethod(loader, load, jar);
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            FAIL() << "the host did not load";
        }
        env_->DeleteLocalRef(jar);
        env_->DeleteLocalRef(loader);
    }
    static void TearDownTestSuite() {
        engine::JniSupport::setJavaVM(nullptr);
        if (vm_) vm_->DestroyJavaVM();
    }

    static std::string takeCalls() {
        jclass loader = env_->FindClass(kLoaderClass);
        jmethodID take = env_->GetStaticMethodID(loader, "takeCalls", "()Ljava/lang/String;");
        auto calls = static_cast<jstring>(env_->CallStaticObjectMethod(loader, take));
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            ADD_FAILURE() << "takeCalls threw";
            return "";
        }
        const char* chars = env_->GetStringUTFChars(calls, nullptr);
        std::string out(chars);
        env_->ReleaseStringUTFChars(calls, chars);
        env_->DeleteLocalRef(calls);
        env_->DeleteLocalRef(loader);
        return out;
    }

    static JavaVM* vm_;
    static JNIEnv* env_;
};

JavaVM* IsolatedHostTest::vm_ = nullptr;
JNIEnv* IsolatedHostTest::env_ = nullptr;

TEST_F(IsolatedHostTest, TheClassIsHiddenFromNativeThreads) {
    // What the fault rests on: looked up by name here, the host class is not found.
    jclass direct = env_->FindClass("org/quobalt/zorven/HostActivity");
    EXPECT_EQ(direct, nullptr);
    env_->ExceptionClear();
}

TEST_F(IsolatedHostTest, EveryThreadReachesTheHost) {
    takeCalls();
    struct Case {
        const char* name;
        bool ownThread;
    };
    for (const Case c :
         {Case{"the thread that made the VM", false}, Case{"a thread the bridge attaches", true}}) {
        SCOPED_TRACE(c.name);
        bool signedIn = true;
        auto calls = [&] {
            submitBestScoreJNI(77);
            sendEventJNI("a", "b", "c");
            signedIn = checkGPGSisSignedIn();
        };
        if (c.ownThread) {
            std::thread t([&] {
                calls();
                vm_->DetachCurrentThread();
            });
            t.join();
        } else {
            calls();
        }
        EXPECT_EQ(takeCalls(),
                  "updateScoreLeaderboard(I)V[77]\n"
                  "sendEvent(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
                  "[\"a\",\"b\",\"c\"]\n"
                  "checkGPGSisSignedIn()Z[]");
        EXPECT_FALSE(signedIn) << "the host's answer";
        EXPECT_FALSE(env_->ExceptionCheck());
    }
}

}  // namespace
