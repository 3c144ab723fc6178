#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "engine/jni/JniSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/storage/KeyValueStore.h"
#include "match/BallSprite.h"
#include "match/BlockSprite.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"
#include "text/GAME_INFO_TEXT.h"

namespace match_test {

// A match on the headless engine with its store in a temporary folder; the test steps the
// frames and injects touches. Sounds, store writes and host calls are recorded.
class MatchFixture {
  public:
    explicit MatchFixture(long seed = 7, bool start = true) : seed_(seed) {
        engine_ = testing_support::makeTestEngine(storePath(), seed);
        srand48(seed);
        g_Data.soundOn = true;
        g_Data.phoneCalled = false;
        g_TEXT.textsetting(1);  // English
        engine_->audio().setPlayObserver([this](const std::string& f) {
            sounds.push_back({engine_->frameIndex(), f});
        });
        engine_->store().setWriteObserver(
            [this](const std::string& k, const std::string& v) { writes.emplace_back(k, v); });
        engine::JniSupport::setHostCallObserver(
            [this](const std::string& op, const std::vector<engine::JniSupport::HostArg>& args) {
                hostCalls.emplace_back(op, args);
            });
        if (start) startMatch();
    }
    ~MatchFixture() { engine::JniSupport::setHostCallObserver(nullptr); }

    void startMatch() {
        auto scene = Scene_Game::createScene();
        ASSERT_NE(scene, nullptr);
        game = dynamic_cast<Scene_Game*>(scene->children().front());
        engine_->director().runWithScene(std::move(scene));
        step();
    }

    engine::Engine& engine() { return *engine_; }
    engine::KeyValueStore& store() { return engine_->store(); }
    // The settings file: what a store opened on it reads is what has been flushed.
    std::string storePath() const { return dir_.path() + "/settings"; }
    uint64_t frame() const { return engine_->frameIndex(); }
    void step(int n = 1) { testing_support::stepFrames(*engine_, n); }

    std::vector<engine::Node*> nodes(int tag) const {
        std::vector<engine::Node*> out;
        for (engine::Node* n : game->children())
            if (n->tag() == tag) out.push_back(n);
        return out;
    }
    std::vector<BlockSprite*> blocks() const { return typed<BlockSprite>(match::kTagBlock); }
    std::vector<BlockSprite*> items() const { return typed<BlockSprite>(match::kTagBallItem); }
    std::vector<BallSprite*> balls() const { return typed<BallSprite>(match::kTagBall); }
    engine::Node* node(int tag) const { return game->getChildByTag(tag); }
    std::string labelText(engine::Node* n) const {
        auto* l = dynamic_cast<engine::Label*>(n);
        return l ? l->getString() : "<no label>";
    }
    static engine::PhysicsBody* body(engine::Node* n) {
        return engine::PhysicsBody::of(n->physicsBody());
    }

    // Touches arrive with the next frame.
    void touch(engine::TouchPhase phase, float x, float y, int id = 0) {
        engine_->queueTouch(phase, engine::Touch{id, {x, y}});
    }
    // Aims at (x, y) and lifts there, in one frame.
    void shoot(float x, float y) {
        touch(engine::TouchPhase::Began, x, y);
        touch(engine::TouchPhase::Ended, x, y);
        step();
    }
    // Steps until the volley in flight is over; the number of frames, or -1 past the limit.
    int finishVolley(int limit = 60 * 60) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (!game->ballsInPlay() || game->gameOver()) return i;
        }
        return -1;
    }

    // An empty field, for a board of the test's own; the item count follows what is placed.
    void clearField() {
        for (int tag : {match::kTagBlock, match::kTagBallItem})
            for (engine::Node* n : nodes(tag)) n->removeFromParent();
        g_Data.ballItemCount = 0;
    }
    BlockSprite* place(int hitPoints, int column, int row) {
        return placeAt(hitPoints, {column * 80.f + 40, 555.f - row * 50});
    }
    BlockSprite* placeAt(int hitPoints, engine::Vec2 at) {
        if (hitPoints == match::kHitPointsItem) ++g_Data.ballItemCount;
        return game->placeFieldObject(hitPoints, at);
    }
    // Sets the size of the next volley, as items would have.
    void setBallCount(int n) {
        g_Data.ballCount = n;
        game->ballReset();
    }

    int soundCount(const std::string& file) const {
        int n = 0;
        for (const auto& s : sounds) n += s.second == file;
        return n;
    }
    int hostCallCount(const std::string& op) const {
        int n = 0;
        for (const auto& c : hostCalls) n += c.first == op;
        return n;
    }

    Scene_Game* game = nullptr;
    std::vector<std::pair<uint64_t, std::string>> sounds;
    std::vector<std::pair<std::string, std::string>> writes;
    std::vector<std::pair<std::string, std::vector<engine::JniSupport::HostArg>>> hostCalls;

  private:
    template <class T>
    std::vector<T*> typed(int tag) const {
        std::vector<T*> out;
        for (engine::Node* n : nodes(tag))
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }

    long seed_;
    testing_support::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace match_test
