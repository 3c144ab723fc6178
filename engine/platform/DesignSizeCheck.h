#pragma once

#include "engine/core/Application.h"

namespace engine {

// Whether the game states the design size a platform sizes its surface or window from; when
// it does not, says so on stderr, and the platform starts nothing rather than guess one.
bool designSizeStated(const AppRegistration& app);

}  // namespace engine
