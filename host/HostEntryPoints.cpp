#include "host/HostEntryPoints.h"

#include <jni.h>

#include "state/GameData.h"

void cppSetLanguage(int language) {
    // Stored as given: the text table keeps its previous language for an unknown index.
    g_Data.language.store(language);
}

void cppPhoneCalled(bool calling) {
    g_Data.phoneCalled.store(calling);
}

void cppSetGPGSLoginOK(bool signedIn) {
    // The release store of refreshTitle publishes the new state to the title's acquire load,
    // and is made even when the state is unchanged, so the buttons are rebuilt once more.
    g_Data.gpgsLoginOK.store(signedIn, std::memory_order_relaxed);
    g_Data.refreshTitle.store(true, std::memory_order_release);
}

// The native methods of the host activity class (kHostActivityClass), by their JNI names.
extern "C" {

JNIEXPORT void JNICALL Java_org_quobalt_zorven_HostActivity_cppSetLanguage(JNIEnv*, jclass,
                                                                           jint language) {
    cppSetLanguage(language);
}

// The host reports its country too; the game has no use for it.
JNIEXPORT void JNICALL Java_org_quobalt_zorven_HostActivity_cppSetCountry(JNIEnv*, jclass,
                                                                          jstring) {}

JNIEXPORT void JNICALL Java_org_quobalt_zorven_HostActivity_cppPhoneCalled(JNIEnv*, jclass,
                                                                           jboolean calling) {
    cppPhoneCalled(calling != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_org_quobalt_zorven_HostActivity_cppSetGPGSLoginOK(JNIEnv*, jclass,
                                                                              jboolean signedIn) {
    cppSetGPGSLoginOK(signedIn != JNI_FALSE);
}

}  // extern "C"
