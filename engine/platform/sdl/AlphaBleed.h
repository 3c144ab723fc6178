#pragma once

#include <optional>

#include "engine/assets/Image.h"

namespace engine {

// Straight alpha is filtered as it is, so a fully transparent texel next to an opaque one
// would pull its colour into the edge. This gives each transparent texel the mean colour of
// its visible neighbours, which keeps edges clean without changing any visible texel.
// Gives nothing when that would change nothing: every texel already has the same colour (a
// label's white text), the common case, which then costs one pass and no copy.
std::optional<Image> bleedIntoTransparent(const Image& source);

}  // namespace engine
