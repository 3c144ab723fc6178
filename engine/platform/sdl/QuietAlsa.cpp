#include "engine/platform/sdl/QuietAlsa.h"

#include <dlfcn.h>

namespace engine {

namespace {

// snd_lib_error_handler_t, from alsa/error.h; SDL loads libasound at run time, so the game
// does not link it either.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using SetHandler = int (*)(AlsaErrorHandler);

void silence(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAlsaErrors() {
    // Kept loaded for the rest of the run: SDL's own dlopen then gets this very instance,
    // with its handler set.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(silence);
}

}  // namespace engine
