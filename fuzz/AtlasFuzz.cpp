// The sprite atlas reader on any file content, through the engine's cache as the game loads
// its atlas: it must never crash, hang or divide by zero, and what it accepts must be
// frames of a finite, positive size.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/assets/Image.h"
#include "engine/assets/PlistReader.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "fuzz/FuzzFolder.h"

namespace fs = std::filesystem;

namespace {

// The texture the seed atlases name, beside the atlas file.
void writeTexture(const fs::path& dir) {
    engine::Image texture(8, 8);
    for (int i = 0; i < 8 * 8 * 4; ++i) texture.rgba[i] = static_cast<uint8_t>(i * 37);
    if (!texture.savePng((dir / "atlas.png").string())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::SoftwareRenderer renderer(1, 1);
    static const fs::path dir = [] {
        writeTexture(fuzz::folder());
        return fuzz::folder();
    }();
    fuzz::writeInput(dir / "atlas.plist", data, size);
    engine::SpriteFrameCache cache(renderer, dir.string());
    if (!cache.addSpriteFramesWithFile("atlas.plist")) return 0;
    // Accepted: every frame the file names is in the cache, drawable at a real size.
    auto root = engine::PlistReader::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
    if (!root) std::abort();
    const engine::PlistValue* frames = root->find("frames");
    if (!frames) std::abort();
    for (const auto& [name, value] : frames->entries) {
        const engine::SpriteFrame* frame = cache.spriteFrameByName(name);
        if (!frame || !frame->texture) std::abort();
        const float w = frame->size.width, h = frame->size.height;
        if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0)) std::abort();
    }
    return 0;
}
