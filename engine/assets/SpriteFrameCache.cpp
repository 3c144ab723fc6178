#include "engine/assets/SpriteFrameCache.h"

#include <cstdio>

#include "engine/core/Renderer.h"

namespace engine {

SpriteFrameCache::SpriteFrameCache(Renderer& renderer, std::string assetDir)
    : renderer_(renderer), assetDir_(std::move(assetDir)) {}

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // TODO(atlas): parse the property list.
    std::fprintf(stderr, "engine: atlas loading is not built yet (%s)\n", plist.c_str());
    return false;
}

const SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

const SpriteFrame* SpriteFrameCache::imageFrame(const std::string& file) {
    auto it = images_.find(file);
    if (it != images_.end()) return &it->second;
    std::string error;
    auto img = Image::load(assetDir_ + "/" + file, &error);
    if (!img) {
        std::fprintf(stderr, "engine: cannot load image %s: %s\n", file.c_str(), error.c_str());
        return nullptr;
    }
    SpriteFrame f{renderer_.createTexture(*img),
                  Rect(0, 0, static_cast<float>(img->width), static_cast<float>(img->height)),
                  Size(static_cast<float>(img->width), static_cast<float>(img->height))};
    return &images_.emplace(file, std::move(f)).first->second;
}

}  // namespace engine
