#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/SpriteFrame.h"

namespace engine {

class Renderer;

// The frames of the loaded atlases (XML property list + its PNG), kept between screens.
class SpriteFrameCache {
  public:
    SpriteFrameCache(Renderer& renderer, std::string assetDir);
    ~SpriteFrameCache();

    // Loads an atlas once; later calls for the same file do nothing. False, with a message
    // naming the file on stderr, when the atlas is missing or malformed; then it loads
    // nothing. A relative path is under the asset folder.
    bool addSpriteFramesWithFile(const std::string& plist);
    // nullptr when no loaded atlas has the frame.
    const SpriteFrame* spriteFrameByName(const std::string& name) const;
    size_t frameCount() const { return frames_.size(); }
    // A stand-alone image under the asset folder, loaded once; nullptr when it cannot be.
    const SpriteFrame* imageFrame(const std::string& file);

    const std::string& assetDir() const { return assetDir_; }

  private:
    Renderer& renderer_;
    std::string assetDir_;
    std::unordered_map<std::string, bool> loaded_;
    std::unordered_map<std::string, SpriteFrame> frames_;
    std::unordered_map<std::string, SpriteFrame> images_;
};

}  // namespace engine
