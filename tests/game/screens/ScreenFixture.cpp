/*
 * Runs the game's screens on a headless engine and writes down what they do. Construction resets
 * the global game state, creates an engine on a store in a temporary folder and attaches
 * observers, which append scene changes, sounds, store writes and host calls to one log in the
 * order they happen. The input helpers queue events and step the frames these need; takeLog then
 * hands the entries over. The free functions search a screen's node tree for buttons, frames and
 * texts.
 */
#include "tests/game/screens/ScreenFixture.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Label.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/jni/JniSupport.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/storage/KeyValueStore.h"
#include "screens/Scene_Title.h"
#include "state/GameData.h"
#include "tests/support/TestEngine.h"

namespace screens_test {

ScreenFixture::ScreenFixture() {
    resetGameData();
    engine_ = testing_support::makeTestEngine(dir_.path("settings"));
    attach();
}

ScreenFixture::~ScreenFixture() {
    // This observer is static and would outlive the fixture it captured.
    engine::JniSupport::setHostCallObserver(nullptr);
    sounds_.reset();
    // log_ is declared after engine_ and would be destroyed first; ending the engine here keeps
    // the log alive for observers that fire during the shutdown.
    engine_.reset();
}

void ScreenFixture::attach() {
    engine_->director().setSceneObserver([this](engine::Scene& s) {
        // A scene is named by the class of its first child; an empty one is logged without a name.
        log_.push_back("scene " + (s.childCount() ? s.children().front()->kindName() : ""));
    });
    engine_->audio().setPlayObserver(
        [this](const std::string& f) { log_.push_back("sound " + f); });
    engine_->store().setWriteObserver([this](const std::string& key, const std::string& value) {
        log_.push_back("store " + key + "=" + value);
    });
    engine::JniSupport::setHostCallObserver(
        [this](const std::string& op, const std::vector<engine::JniSupport::HostArg>& args) {
            std::string line = "host " + op;
            // Only whole-number arguments are logged; other kinds are left out of the line.
            for (const auto& a : args)
                if (const long long* n = std::get_if<long long>(&a))
                    line += " " + std::to_string(*n);
            log_.push_back(line);
        });
}

// Changes g_Data, not the store. The global is shared by the tests of a process, so without this a
// score or a flag would carry over from one to the next.
void ScreenFixture::resetGameData(int hostLanguage) {
    g_Data.language = hostLanguage;
    g_Data.stageCount = 0;
    g_Data.reviewShown = false;
    g_Data.soundOn = true;
    g_Data.phoneCalled = false;
    g_Data.firstAutoLogin = true;
    g_Data.gpgsLoginOK = false;
    g_Data.refreshTitle = false;
    g_Data.score = 0;
    g_Data.bestScore = 0;
    g_Data.ballCount = 1;
    g_Data.stage = 1;
    g_Data.ballItemCount = 0;
    g_Data.newBestScore = false;
    g_Data.totalGoals = 0;
}

void ScreenFixture::start(std::unique_ptr<engine::Scene> scene) {
    ASSERT_NE(scene, nullptr);
    engine_->director().runWithScene(std::move(scene));
    step();
}

void ScreenFixture::startAtTitle() {
    start(Scene_Title::createScene());
}

// The old engine goes before its settings are removed or a new one opens them. log_ and g_Data
// stay as they are; callers clear those themselves.
void ScreenFixture::restart(bool keepSettings) {
    engine::JniSupport::setHostCallObserver(nullptr);
    engine_.reset();
    if (!keepSettings) std::filesystem::remove(dir_.path("settings"));
    engine_ = testing_support::makeTestEngine(dir_.path("settings"));
    attach();
}

void ScreenFixture::step(int frames) {
    testing_support::stepFrames(*engine_, frames);
}

// Advances the game by three frames, which counts in tests that time something.
void ScreenFixture::tap(engine::Vec2 at) {
    engine_->queueTouch(engine::TouchPhase::Began, {0, at});
    step();
    engine_->queueTouch(engine::TouchPhase::Ended, {0, at});
    step(2);
}

void ScreenFixture::back() {
    engine_->queueKeyReleased(engine::KeyCode::Back);
    step(2);
}

std::string ScreenFixture::running() const {
    engine::Node* l = layer();
    return l ? l->kindName() : "";
}

size_t ScreenFixture::depth() const {
    return engine_->director().stackDepth();
}

engine::Node* ScreenFixture::layer() const {
    engine::Scene* s = engine_->director().runningScene();
    if (!s || s->childCount() == 0) return nullptr;
    return s->children().front();
}

std::vector<std::string> ScreenFixture::takeLog() {
    std::vector<std::string> out;
    out.swap(log_);
    return out;
}

int ScreenFixture::storedInt(const std::string& key, int fallback) const {
    return engine_->store().getInt(key, fallback);
}

bool ScreenFixture::storedBool(const std::string& key, bool fallback) const {
    return engine_->store().getBool(key, fallback);
}

engine::MenuItemSprite* buttonAt(engine::Node* root, engine::Vec2 at) {
    for (auto* item : findAll<engine::MenuItemSprite>(root)) {
        // The item's own middle, converted to world space, so its anchor and its parents need no
        // care; the small tolerance below absorbs float rounding.
        engine::Vec2 centre = item->convertToWorldSpace(
            {item->contentSize().width / 2, item->contentSize().height / 2});
        if (std::abs(centre.x - at.x) < 0.01f && std::abs(centre.y - at.y) < 0.01f) return item;
    }
    return nullptr;
}

std::string frameOf(const engine::MenuItemSprite* button) {
    return button && button->normalImage() ? button->normalImage()->frameName() : "";
}

std::string childFrame(const engine::Node* node, int tag) {
    if (!node) return "";
    // A missing tag and a child that is not a sprite both end as an empty string, since the cast
    // then yields null.
    auto* s = dynamic_cast<engine::Sprite*>(node->getChildByTag(tag));
    return s ? s->frameName() : "";
}

std::vector<std::string> texts(engine::Node* root) {
    std::vector<std::string> out;
    for (auto* l : findAll<engine::Label>(root)) out.push_back(l->getString());
    return out;
}

engine::Label* labelWithText(engine::Node* root, const std::string& text) {
    for (auto* l : findAll<engine::Label>(root))
        if (l->getString() == text) return l;
    return nullptr;
}

}  // namespace screens_test
