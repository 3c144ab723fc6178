#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "screens/Scene_Title.h"
#include "state/GameData.h"
#include "tests/game/screens/ScreenFixture.h"

using namespace screens_test;
using engine::Vec2;
using Log = std::vector<std::string>;

namespace {

constexpr Vec2 kLanguage{435, 640};

struct Language {
    const char* name;   // as the box shows it
    const char* start;  // the start button's caption
    const char* tag;    // what its labels are drawn in
};
// In the order of the button, from Korean.
const Language kLanguages[] = {
    {"한국어", "시작", "ko"},
    {"English", "START", "en"},
    {"日本語", "スタート", "ja"},
    {"Français", "COMMENCER", "fr"},
    {"Русский", "Старт", "ru"},
    {"Português", "Iniciar ", "pt"},
    {"Deutsch", "START", "de"},
    {"Español", "EMPEZAR", "es"},
    {"ไทย", "เริ่ม", "th"},
    {"Italiano", "INIZIA", "it"},
    {"Bahasa Indonesia", "MULAI", "id"},
    {"Tiếng Việt", "Bắt đầu", "vi"},
    {"中文(繁體)", "開始遊戲", "zh-TW"},
    {"中文(简体)", "开始游戏", "zh-CN"},
};

class LanguageButton : public ScreenFixture {
  protected:
    engine::Node* buttonLayer() {
        for (engine::Node* n : layer()->children())
            if (n->kindName() == "Layer") return n;
        return nullptr;
    }
    // The name boxes on the title layer, in draw order.
    std::vector<engine::Sprite*> boxes() {
        std::vector<engine::Sprite*> out;
        for (engine::Node* n : layer()->children())
            if (n->localZOrder() == Scene_Title::kLanguageBoxZ)
                out.push_back(dynamic_cast<engine::Sprite*>(n));
        return out;
    }
    // A press, and the frame after it in which the title is rebuilt.
    void press() { tap(kLanguage); }
};

// Fourteen presses go round every language once and back; each press stores the choice,
// shows its own name in the box and relabels the title in it on the next frame.
TEST_F(LanguageButton, FourteenPressesGoRoundEveryLanguageStoringEach) {
    startAtTitle();  // English, the host's language
    const std::vector<engine::Node*> kept = {layer()->children()[0], layer()->children()[1],
                                             layer()->children()[2]};
    takeLog();
    float width = -1;
    for (int i = 1; i <= 14; ++i) {
        const int expected = (1 + i) % 14;
        const Language& l = kLanguages[expected];
        SCOPED_TRACE(l.name);
        press();
        EXPECT_EQ(takeLog(),
                  (Log{"sound s_click.wav", "store QBLang=" + std::to_string(expected)}));
        EXPECT_EQ(g_Data.language, expected);
        EXPECT_EQ(storedInt("QBLang", -1), expected);
        EXPECT_FALSE(g_Data.refreshTitle) << "the title did not rebuild";
        EXPECT_EQ(texts(buttonLayer()), (Log{"QUOBALT", "ZORVEN", l.start}));
        for (auto* label : findAll<engine::Label>(buttonLayer()))
            EXPECT_EQ(label->getLanguage(), l.tag) << label->getString();

        auto shown = boxes();
        ASSERT_FALSE(shown.empty());
        engine::Sprite* box = shown.back();
        ASSERT_EQ(box->childCount(), 1u);
        auto* name = dynamic_cast<engine::Label*>(box->children().front());
        EXPECT_EQ(name->getString(), l.name);
        EXPECT_EQ(name->getLanguage(), l.tag);
        // As wide for every language, however long its name.
        if (width < 0) width = box->contentSize().width;
        EXPECT_EQ(box->contentSize(), engine::Size(width, 50));
        EXPECT_EQ(name->position(), Vec2(width / 2, 25));
        step(90);  // each box is gone after 1.5 s
    }
    EXPECT_EQ(g_Data.language, 1);
    EXPECT_TRUE(boxes().empty());
    // The rest of the title stays as created.
    auto now = layer()->children();
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(std::vector<engine::Node*>(now.begin(), now.begin() + 3), kept);
}

TEST_F(LanguageButton, TheBoxIsAsWideAsTheWordLanguagePlusOneHundred) {
    startAtTitle();
    press();
    engine::Sprite* box = boxes().front();
    auto word = engine::Label::createWithSystemFont(engine_->text(), "language", "", 18);
    EXPECT_FLOAT_EQ(box->contentSize().width, word->contentSize().width + 100);
    EXPECT_EQ(box->position(), Vec2(240, 548));
    EXPECT_EQ(box->anchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(box->color(), engine::Color3B(0, 63, 12));
    auto* name = dynamic_cast<engine::Label*>(box->children().front());
    EXPECT_EQ(name->getFontSize(), 18);
    EXPECT_EQ(name->color(), engine::Color3B(0, 255, 0));
    EXPECT_GT(word->contentSize().width, 0);
}

// The box shows for 1 s, fades over 0.5 s and goes; a second press within that time lays a
// second box over the first, and each goes 1.5 s after its own press.
TEST_F(LanguageButton, TwoPressesInOneAndAHalfSecondsShowTwoBoxesTheNewerOnTop) {
    startAtTitle();
    engine_->queueTouch(engine::TouchPhase::Began, {0, kLanguage});
    step();
    engine_->queueTouch(engine::TouchPhase::Ended, {0, kLanguage});
    step();  // the first press
    auto first = boxes();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->opacity(), 204);
    step(28);
    engine_->queueTouch(engine::TouchPhase::Began, {0, kLanguage});
    step();
    engine_->queueTouch(engine::TouchPhase::Ended, {0, kLanguage});
    step();  // the second, 30 frames later
    auto both = boxes();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], first[0]);
    auto nameOf = [](engine::Sprite* box) {
        return dynamic_cast<engine::Label*>(box->children().front())->getString();
    };
    EXPECT_EQ(nameOf(both[0]), "日本語");
    EXPECT_EQ(nameOf(both[1]), "Français") << "the newer one is drawn last, over the older";
    EXPECT_EQ(both[0]->position(), both[1]->position());

    step(29);  // 59 frames after the first press: still fully shown
    EXPECT_EQ(boxes()[0]->opacity(), 204);
    step(16);  // 75: half-way through its fade
    EXPECT_NEAR(boxes()[0]->opacity(), 102, 4);
    EXPECT_NEAR(boxes()[0]->children().front()->opacity(), 128, 4);
    step(15);  // 90: the first has gone, the second stays
    auto left = boxes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(nameOf(left[0]), "Français");
    step(30);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LanguageButton, ChineseSimplifiedWrapsToKoreanAndTheMarkWaitsForTheNextTitle) {
    engine_->store().setInt("QBLang", 13);
    startAtTitle();
    EXPECT_EQ(layer()->childCount(), 4u) << "no rating mark in Chinese";
    press();
    EXPECT_EQ(g_Data.language, 0);
    EXPECT_EQ(texts(buttonLayer()), (Log{"QUOBALT", "ZORVEN", "시작"}));
    EXPECT_EQ(layer()->childCount(), 5u) << "the box only";
    step(90);
    engine_->director().replaceScene(Scene_Title::createScene());
    step();
    EXPECT_EQ(layer()->childCount(), 5u) << "the next title shows the rating mark";
}

// The host can leave any int in `language`. Above the last language the next is the first
// (INT_MAX included, without overflowing); below the first the count goes on up one, the
// box keeps the word "language" and the texts stay those shown.
TEST_F(LanguageButton, FromAnIndexTheHostLeftOutOfRange) {
    struct Case {
        int before, after;
        const char* name;
        const char* start;
    };
    const Case cases[] = {{14, 0, "한국어", "시작"},
                          {INT_MAX, 0, "한국어", "시작"},
                          {-1, 0, "한국어", "시작"},
                          {-5, -4, "language", "START"},
                          {INT_MIN, INT_MIN + 1, "language", "START"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        restart(false);
        resetGameData();
        startAtTitle();  // English
        step(90);
        g_Data.language = c.before;
        takeLog();
        press();
        EXPECT_EQ(g_Data.language, c.after);
        EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "store QBLang=" + std::to_string(c.after)}));
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(dynamic_cast<engine::Label*>(shown[0]->children().front())->getString(), c.name);
        EXPECT_EQ(texts(buttonLayer()), (Log{"QUOBALT", "ZORVEN", c.start}));
    }
}

// The screens after the title draw their labels in the title's language too.
TEST_F(LanguageButton, LaterScreensDrawTheirLabelsInTheChosenLanguage) {
    startAtTitle();
    press();  // Japanese
    tap({240, 255});
    ASSERT_EQ(running(), "Scene_Game");
    tap({50, 50});
    ASSERT_EQ(running(), "Scene_Pause");
    EXPECT_EQ(texts(layer()), (Log{"一時停止", "サウンド", "出る", "続ける"}));
    for (auto* label : findAll<engine::Label>(layer())) EXPECT_EQ(label->getLanguage(), "ja");
}

}  // namespace
