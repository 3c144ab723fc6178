#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/PlayRecording.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace engine {
class Label;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

namespace screens_test {

// A headless engine with its store in a fresh folder, the game state as it is at load, and
// one ordered log of what the game does that a player or the host would notice:
// "sound s_click.wav", "host showBannerAdJNI", "store QBsound=0", "scene Scene_Title".
class ScreenFixture : public ::testing::Test {
  protected:
    ScreenFixture();
    ~ScreenFixture() override;

    // The game state as constructed at load, with the device language the host reported.
    static void resetGameData(int hostLanguage = 1);
    // Runs `scene` as the first scene and steps into it.
    void start(std::unique_ptr<engine::Scene> scene);
    // A new title screen as the first scene.
    void startAtTitle();
    // A new engine on the same store folder, as at the next start of the app; or, without
    // keeping the settings, as on a fresh installation.
    void restart(bool keepSettings = true);

    void step(int frames = 1);
    // A finger down and up at `at`, a frame each, then the frame in which a screen change
    // takes effect.
    void tap(engine::Vec2 at);
    // The back key released, then the frame in which a screen change takes effect.
    void back();

    // The layer class of the running scene ("" when none).
    std::string running() const;
    size_t depth() const;
    engine::Node* layer() const;
    // Log entries since the last call.
    std::vector<std::string> takeLog();

    // The store's value of a key as the game would read it; `fallback` when missing.
    int storedInt(const std::string& key, int fallback) const;
    bool storedBool(const std::string& key, bool fallback) const;

    testing_support::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> log_;
    std::unique_ptr<engine::PlayRecording> sounds_;

  private:
    void attach();
};

// --- looking into a screen ---
// Every node under `root` (depth first, draw order) that is a T.
template <class T>
std::vector<T*> findAll(engine::Node* root);
// The menu item whose centre is at `at` in world coordinates, or nullptr.
engine::MenuItemSprite* buttonAt(engine::Node* root, engine::Vec2 at);
// The atlas frame of a button's normal image.
std::string frameOf(const engine::MenuItemSprite* button);
// The atlas frame of a button's child with `tag`, or "".
std::string childFrame(const engine::Node* node, int tag);
// The texts of every label under `root`, in draw order.
std::vector<std::string> texts(engine::Node* root);
engine::Label* labelWithText(engine::Node* root, const std::string& text);

}  // namespace screens_test

#include "tests/game/screens/ScreenFixture.inl"
