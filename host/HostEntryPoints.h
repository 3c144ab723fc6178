#pragma once

// What the host reports to the game. The host's native methods land here, and so do the
// host events of a replay script; each only stores into g_Data and may run on any thread.
void cppSetLanguage(int language);
void cppPhoneCalled(bool calling);
void cppSetGPGSLoginOK(bool signedIn);
