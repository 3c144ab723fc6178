#include "match/BlockSprite.h"

#include <string>

#include "app/AssetCatalog.h"
#include "engine/core/Label.h"
#include "match/MatchConstants.h"

using namespace match;

std::unique_ptr<BlockSprite> BlockSprite::createBlock(const char* frame, bool withLabel) {
    auto block = std::make_unique<BlockSprite>();
    if (!block->initWithSpriteFrameName(frame)) return nullptr;
    block->setOpacity(0);
    auto face = engine::Sprite::createWithSpriteFrameName(frame);
    if (!face) return nullptr;
    face->setPosition(kBlockFacePos);
    block->addChild(std::move(face), kZField, kTagBlockFace);
    if (withLabel) {
        auto label = engine::Label::createWithSystemFont("0", "", kBlockLabelSize);
        label->setPosition(kBlockFacePos);
        block->addChild(std::move(label), kZField, kTagBlockLabel);
    }
    return block;
}

std::unique_ptr<BlockSprite> BlockSprite::createBS() {
    return createBlock(AssetCatalog::kFrameBlock, true);
}

std::unique_ptr<BlockSprite> BlockSprite::createGrayBS() {
    return createBlock(AssetCatalog::kFrameGray, false);
}

std::unique_ptr<BlockSprite> BlockSprite::createGlueBS() {
    return createBlock(AssetCatalog::kFrameGlue, false);
}

std::unique_ptr<BlockSprite> BlockSprite::createBallBS() {
    auto item = std::make_unique<BlockSprite>();
    // A ball with a gold ring and a "+", so that it reads as a ball to collect, not one in
    // flight.
    if (!item->initWithSpriteFrameName(AssetCatalog::kFrameBallItem)) return nullptr;
    return item;
}

void BlockSprite::setHP(int value) {
    hitPoints_ = value;
    if (value < 0) return;
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kTagBlockLabel)))
        label->setString(std::to_string(value));
}
