#pragma once

namespace engine {

// ALSA prints its own errors on stderr while SDL looks for a sound device: nine lines of
// "Unknown PCM" on a machine without one. Its error handler is turned to silence here, in
// the same library SDL loads later, so that the audio engine's own line is the one said.
void quietAlsaErrors();

}  // namespace engine
