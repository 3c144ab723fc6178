#pragma once

#include <jni.h>

#include <string>

namespace jni_test {

// The one Java VM of a test program (a process can create only one), started before the
// first test with the program's test host on its class path and handed to the engine's
// JNI support as the host's VM would be.
JavaVM* vm();
JNIEnv* env();

// The calls the test host recorded since the last take, one per line, as
// "method(descriptor)[arguments]".
std::string takeHostCalls();
void setHostFlag(const char* field, bool value);

// Calls a static method of the test host's report class (the host's side of the entry
// points) and fails the test if it threw.
void callReport(const char* method, const char* signature, ...);

// The text of a Java string.
std::string utf8(jstring s);

}  // namespace jni_test
