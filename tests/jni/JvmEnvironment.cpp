#include "tests/jni/JvmEnvironment.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "engine/jni/JniSupport.h"

// The test links the game into its own executable rather than loading it as a shared
// library, as a host that links the game statically would. The host class's
// System.loadLibrary("quobalt") then finds this symbol and looks the native methods up in the
// program itself (exported with ENABLE_EXPORTS).
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_quobalt(JavaVM* vm, void*) {
    engine::JniSupport::load(vm);
    return JNI_VERSION_1_8;
}

namespace jni_test {

namespace {

constexpr char kHostClass[] = "org/quobalt/zorven/HostActivity";
constexpr char kCallLogClass[] = "org/quobalt/zorven/CallLog";
constexpr char kReportsClass[] = "org/quobalt/zorven/Reports";

JavaVM* gVm = nullptr;

class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + QZ_HOST_JAR;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            // Misuse of JNI (a call with an exception pending, a bad reference) is fatal.
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            // Leave SIGINT, SIGTERM and SIGQUIT to the test runner.
            {const_cast<char*>("-Xrs"), nullptr},
            // The checker's complaints on stderr, where the tests look for them.
            {const_cast<char*>("-XX:+DisplayVMOutputToStderr"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_10;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, &env, &args), JNI_OK);
        engine::JniSupport::setJavaVM(gVm);

        // Initialise the host class now, so that a host that cannot link to the game fails
        // here with Java's own message instead of as a silent no-op later.
        JNIEnv* e = static_cast<JNIEnv*>(env);
        jclass host = e->FindClass(kHostClass);
        ASSERT_NE(host, nullptr) << "test host class not on the class path";
        e->GetStaticMethodID(host, "cppSetLanguage", "(I)V");
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            FAIL() << "the test host class did not initialise";
        }
        e->DeleteLocalRef(host);
    }

    void TearDown() override {
        engine::JniSupport::setJavaVM(nullptr);
        if (gVm) gVm->DestroyJavaVM();
        gVm = nullptr;
    }
};

// GoogleTest owns the environments it is given.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

JavaVM* vm() {
    return gVm;
}

JNIEnv* env() {
    void* e = nullptr;
    if (!gVm || gVm->GetEnv(&e, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(e);
}

std::string utf8(jstring s) {
    JNIEnv* e = env();
    const char* chars = e->GetStringUTFChars(s, nullptr);
    std::string out(chars);
    e->ReleaseStringUTFChars(s, chars);
    return out;
}

std::string takeHostCalls() {
    JNIEnv* e = env();
    jclass log = e->FindClass(kCallLogClass);
    jmethodID take = e->GetStaticMethodID(log, "take", "()Ljava/lang/String;");
    auto calls = static_cast<jstring>(e->CallStaticObjectMethod(log, take));
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        ADD_FAILURE() << "CallLog.take threw";
        return "";
    }
    std::string out = utf8(calls);
    e->DeleteLocalRef(calls);
    e->DeleteLocalRef(log);
    return out;
}

void setHostFlag(const char* field, bool value) {
    JNIEnv* e = env();
    jclass host = e->FindClass(kHostClass);
    jfieldID id = e->GetStaticFieldID(host, field, "Z");
    ASSERT_NE(id, nullptr) << field;
    e->SetStaticBooleanField(host, id, value ? JNI_TRUE : JNI_FALSE);
    e->DeleteLocalRef(host);
}

void callReport(const char* method, const char* signature, ...) {
    JNIEnv* e = env();
    jclass reports = e->FindClass(kReportsClass);
    jmethodID id = e->GetStaticMethodID(reports, method, signature);
    ASSERT_NE(id, nullptr) << method << signature;
    va_list args;
    va_start(args, signature);
    e->CallStaticVoidMethodV(reports, id, args);
    va_end(args);
    const bool threw = e->ExceptionCheck();
    if (threw) e->ExceptionDescribe();
    e->DeleteLocalRef(reports);
    EXPECT_FALSE(threw) << method;
}

}  // namespace jni_test
