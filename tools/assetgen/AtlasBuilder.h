#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/AtlasPacker.h"
#include "tools/assetgen/Cairo.h"
#include "tools/assetgen/FrameRecipe.h"

// Draws every frame at 2 pixels per point and packs them into one sheet.
class AtlasBuilder {
  public:
    static constexpr int kPixelsPerPoint = 2;
    static constexpr int kSheetWidth = 2048;
    static constexpr int kPadding = 2;

    struct Atlas {
        SurfacePtr sheet;
        std::vector<AtlasPacker::Item> frames;  // pixels
        int width = 0;
        int height = 0;
    };

    // nullopt, with the reason in `error`, for duplicate names or a frame that cannot fit.
    static std::optional<Atlas> build(const std::vector<FrameRecipe>& recipes, std::string& error);
};
