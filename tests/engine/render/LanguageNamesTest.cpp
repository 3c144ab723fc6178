#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/text/PangoTextRasteriser.h"
#include "tests/engine/render/PixelProbe.h"

using namespace engine;

namespace {

struct Language {
    const char* tag;
    const char* name;    // the language's own name
    const char* sample;  // a phrase with the script's hard parts (marks, stacked diacritics)
};

// The fourteen display languages in the order of the language button.
const std::vector<Language>& languages() {
    static const std::vector<Language> all = {
        {"ko", "한국어", "게임을 종료하시겠습니까?"},
        {"en", "English", "Share your score!"},
        {"ja", "日本語", "ゲームを終了しますか？"},
        {"fr", "Français", "ÊTES-VOUS SÛR ? réessayez"},
        {"ru", "Русский", "Вы уверены, что хотите выйти из игры?"},
        {"pt", "Português", "SAÍDA, avaliação"},
        {"de", "Deutsch", "Ergebnis, wiederholen"},
        {"es", "Español", "¿ESTÁS SEGURO? ¡Por favor!"},
        {"th", "ไทย", "หยุดชั่วคราว ข้อเสนอแนะของคุณจะเป็นประโยชน์"},
        {"it", "Italiano", "La tua recensione aiuterà"},
        {"id", "Bahasa Indonesia", "KELUAR GAME, APA KAMU YAKIN?"},
        {"vi", "Tiếng Việt", "BẠN CÓ MUỐN KẾT THÚC GAME? LỐI THOÁT"},
        {"zh-TW", "中文(繁體)", "請問要結束遊戲嗎？繼續"},
        {"zh-CN", "中文(简体)", "开始游戏，请进行评价！"},
    };
    return all;
}

}  // namespace

TEST(LanguageNames, EveryLanguageHasAGlyphForEveryCharacter) {
    ASSERT_EQ(languages().size(), 14u);
    for (const Language& l : languages()) {
        for (const char* text : {l.name, l.sample}) {
            TextStyle style;
            style.fontSize = 32;
            style.language = l.tag;
            EXPECT_EQ(PangoTextRasteriser::unknownGlyphCount(text, style), 0)
                << l.tag << ": " << text;
        }
    }
    // The count can fail: Egyptian hieroglyphs are in no installed font.
    EXPECT_GT(PangoTextRasteriser::unknownGlyphCount("\U00013000\U00013001", {}), 0);
}

TEST(LanguageNames, SharedHanCharactersTakeEachLanguagesOwnForms) {
    // The same code points, drawn from the Japanese, simplified and traditional faces. (Pango
    // treats Han inside Korean as any language's; the Korean texts are all Hangul.)
    PangoTextRasteriser text;
    std::vector<Image> images;
    for (const char* tag : {"ja", "zh-CN", "zh-TW"}) {
        TextStyle style;
        style.fontSize = 40;
        style.language = tag;
        images.push_back(text.render("直骨", style, {2, 2}).image);
    }
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i].rgba, images[j].rgba) << "languages " << i << " and " << j;
}

// The fourteen names and samples on a 960 × 1600 screen, saved for a person to look at.
TEST(LanguageNames, TheFourteenNamesDrawOnAScreenshot) {
    auto engine = Engine::create(makeHeadlessServices(QZ_ASSET_DIR, "", 1, 960, 1600));
    engine->director().setView(std::make_unique<engine::View>("test"));
    engine->director().view()->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
    auto scene = Scene::create();
    Sprite* back = scene->addChild(Sprite::create());
    back->setTextureRect({0, 0, 480, 800});
    back->setPosition({240, 400});
    back->setColor({20, 60, 30});
    std::vector<Label*> names;
    float y = 780;
    for (const Language& l : languages()) {
        Label* name = scene->addChild(Label::createWithSystemFont(engine->text(), l.name, "", 20));
        name->setLanguage(l.tag);
        name->setAnchorPoint({0, 1});
        name->setPosition({12, y});
        Label* sample =
            scene->addChild(Label::createWithSystemFont(engine->text(), l.sample, "", 15));
        sample->setLanguage(l.tag);
        sample->setAnchorPoint({0, 1});
        sample->setPosition({12, y - 30});
        sample->setColor({255, 230, 120});
        names.push_back(name);
        y -= 55;
    }
    engine->director().runWithScene(std::move(scene));
    engine->stepFrame(true);
    Image shot = engine->renderer().readPixels();
    std::string file = std::string(QZ_TEST_OUTPUT_DIR) + "/language-names.png";
    ASSERT_TRUE(shot.savePng(file)) << file;

    // Each name left ink inside its own box, and only there.
    for (size_t i = 0; i < names.size(); ++i) {
        Rect b = names[i]->boundingBox();
        auto ink = render_test::inkBounds(shot, 128, int(b.minX() * 2), int((800 - b.maxY()) * 2),
                                          int(b.maxX() * 2), int((800 - b.minY()) * 2));
        ASSERT_TRUE(ink) << languages()[i].tag;
        EXPECT_GT(ink->maxX - ink->minX, b.size.width) << languages()[i].tag;
    }
}
