/*
 * Builds the objects of the field and keeps a block's number in step with its label. The block
 * kinds share one builder and differ in the frame and in whether a text rasteriser comes along,
 * while an item is a single sprite. A failed frame gives null, and a new object has 0 hit points
 * until setHP gives it its kind.
 */
#include "match/BlockSprite.h"

#include <string>

#include "app/AssetCatalog.h"
#include "engine/core/Label.h"
#include "match/MatchConstants.h"

using namespace match;

std::unique_ptr<BlockSprite> BlockSprite::createBlock(const engine::SpriteFrameCache& frames,
                                                      const char* frame,
                                                      engine::TextRasteriser* text) {
    auto block = std::make_unique<BlockSprite>();
    if (!block->initWithSpriteFrameName(frames, frame)) return nullptr;
    block->setOpacity(0);
    auto face = engine::Sprite::createWithSpriteFrameName(frames, frame);
    if (!face) return nullptr;
    face->setPosition(kBlockFacePos);
    block->face_ = block->addChild(std::move(face), kZField, kTagBlockFace);
    // Without a rasteriser label_ stays null, which setHP checks for. The "0" stands until the
    // first setHP.
    if (text) {
        auto label = engine::Label::createWithSystemFont(*text, "0", "", kBlockLabelSize);
        label->setPosition(kBlockFacePos);
        block->label_ = block->addChild(std::move(label), kZField, kTagBlockLabel);
    }
    return block;
}

std::unique_ptr<BlockSprite> BlockSprite::createBS(const engine::SpriteFrameCache& frames,
                                                   engine::TextRasteriser& text) {
    return createBlock(frames, AssetCatalog::kFrameBlock, &text);
}

std::unique_ptr<BlockSprite> BlockSprite::createGrayBS(const engine::SpriteFrameCache& frames) {
    return createBlock(frames, AssetCatalog::kFrameGray, nullptr);
}

std::unique_ptr<BlockSprite> BlockSprite::createGlueBS(const engine::SpriteFrameCache& frames) {
    return createBlock(frames, AssetCatalog::kFrameGlue, nullptr);
}

std::unique_ptr<BlockSprite> BlockSprite::createBallBS(const engine::SpriteFrameCache& frames) {
    // Skips createBlock, which would turn the item's own picture invisible.
    auto item = std::make_unique<BlockSprite>();
    // A ball with a gold ring and a "+", so that it reads as a ball to collect, not one in
    // flight.
    if (!item->initWithSpriteFrameName(frames, AssetCatalog::kFrameBallItem)) return nullptr;
    return item;
}

void BlockSprite::setHP(int value) {
    hitPoints_ = value;
    // setHP(-2) stores the kind and leaves the label as it was, while setHP(0) still writes 0.
    if (value < 0) return;
    if (label_) label_->setString(std::to_string(value));
}
