/*
 * Checks how a Label measures, draws and reuses the picture of its text, on headless engines with
 * a software renderer. LabelScreen builds an engine, a view and a scene with one label, and puts a
 * CountingText between the engine and its real rasteriser, so a test can see renders as well as
 * pixels. A typical test changes the label, calls frame() to step the engine and read the surface,
 * and compares the ink found there with boxPixels(), which turns the label's box from design
 * points into pixels. Layout checks read contentSize() directly, with no frame in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "tests/engine/render/PixelProbe.h"

using namespace engine;
using render_test::inkBounds;

namespace {

// Passes everything to the real rasteriser and counts the renders.
class CountingText : public TextRasteriser {
  public:
    // Takes ownership of the wrapped rasteriser. A default language set on this object goes to its
    // own base class, so inner_ is not told of it.
    explicit CountingText(std::unique_ptr<TextRasteriser> inner) : inner_(std::move(inner)) {}
    // Left uncounted: measuring sizes a label without making a picture, and the tests count
    // pictures.
    Size measure(const std::string& s, const TextStyle& st) override {
        return inner_->measure(s, st);
    }
    RasterisedText render(const std::string& s, const TextStyle& st, Vec2 scale) override {
        ++renders;
        return inner_->render(s, st, scale);
    }
    int renders = 0;

  private:
    std::unique_ptr<TextRasteriser> inner_;
};

// An engine on a surface of the given size, with one label at (240, 400) on a black screen.
class LabelScreen {
  public:
    // The defaults give a surface of one pixel per design point. Other sizes keep the 480 × 800
    // design area and stretch each axis by itself.
    explicit LabelScreen(int w = 480, int h = 800, const std::string& text = "Hello, world",
                         float size = 24, Size dims = {},
                         TextAlignment align = TextAlignment::Left) {
        EngineServices s = makeHeadlessServices(QZ_ASSET_DIR, "", 1, w, h);
        // The real rasteriser is taken out of the services, wrapped and put back before the engine
        // is created, so the engine and the label made below both go through the counter.
        auto counting = std::make_unique<CountingText>(std::move(s.text));
        // Taken before the move, because the services and then the engine own the object from
        // there on.
        text_ = counting.get();
        s.text = std::move(counting);
        engine_ = Engine::create(std::move(s));
        engine_->director().setView(std::make_unique<engine::View>("test"));
        // ExactFit fills the surface without keeping proportions: 600 × 400 gives a display scale
        // of 1.25 across and 0.5 down.
        engine_->director().view()->setDesignResolution({480, 800},
                                                        engine::ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        label_ = scene->addChild(
            Label::createWithSystemFont(engine_->text(), text, "", size, dims, align));
        label_->setPosition({240, 400});
        engine_->director().runWithScene(std::move(scene));
    }

    // Steps one engine frame, then copies the surface. Tests that count renders call it just to
    // make the label draw and ignore the picture.
    Image frame() {
        engine_->stepFrame(true);
        return engine_->renderer().readPixels();
    }
    // The label's content box on the surface, in pixels (top-left origin, exclusive end).
    render_test::Bounds boxPixels() const {
        Vec2 k = engine_->renderer().displayScale();
        Rect b = label_->boundingBox();
        // Design y grows upwards and surface y downwards, so the box's upper edge maxY gives the
        // smaller pixel row. A box from y = 380 to 420 at a vertical scale of 0.5 covers rows (800
        // - 420) × 0.5 = 190 to (800 - 380) × 0.5 = 210.
        return {int(std::lround(b.minX() * k.x)), int(std::lround((800 - b.maxY()) * k.y)),
                int(std::lround(b.maxX() * k.x)), int(std::lround((800 - b.minY()) * k.y))};
    }

    // Owns, directly or through the running scene, what the two plain pointers below refer to;
    // they must not be used once it is gone.
    std::unique_ptr<Engine> engine_;
    CountingText* text_ = nullptr;
    Label* label_ = nullptr;
};

}  // namespace

TEST(Label, ContentSizeIsInDesignPointsAndTheTextFillsItOnEverySurface) {
    struct Surface {
        // One pixel per point, two pixels per point, and a surface that stretches the two axes
        // differently (1.25 and 0.5).
        int w, h;
    } surfaces[] = {{480, 800}, {960, 1600}, {600, 400}};
    std::optional<Size> first;
    for (Surface s : surfaces) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        LabelScreen screen(s.w, s.h);
        Size size = screen.label_->contentSize();
        // The first surface sets the size, and the later ones must match it exactly, not nearly.
        if (!first) first = size;
        EXPECT_EQ(size, *first) << "the layout must not depend on the window";
        // One line of 24-point text is expected to be between 24 and 38.4 points tall, spacing
        // included.
        EXPECT_GT(size.height, 24.0f);
        EXPECT_LT(size.height, 24.0f * 1.6f);

        Image img = screen.frame();
        auto ink = inkBounds(img);
        ASSERT_TRUE(ink);
        render_test::Bounds box = screen.boxPixels();
        Vec2 k = screen.engine_->renderer().displayScale();
        // Ink stays in the box (a pixel of antialiasing aside) and spans most of its width.
        EXPECT_GE(ink->minX, box.minX - 1);
        EXPECT_LE(ink->maxX, box.maxX + 1);
        EXPECT_GE(ink->minY, box.minY - 1);
        EXPECT_LE(ink->maxY, box.maxY + 1);
        EXPECT_GT(ink->maxX - ink->minX, 0.85f * (box.maxX - box.minX));
        // Drawn at the surface's resolution, not magnified: capitals are about 0.7 em tall.
        EXPECT_NEAR((ink->maxY - ink->minY + 1) / k.y, 0.72f * 24 + 4, 4.0f);
    }
}

TEST(Label, RendersItsTextureAgainOnlyWhenWhatItShowsChanges) {
    struct Case {
        const char* what;
        std::function<void(LabelScreen&)> change;
        bool rendersAgain;
    } cases[] = {
        {"nothing", [](LabelScreen&) {}, false},
        {"the same text", [](LabelScreen& s) { s.label_->setString("Hello, world"); }, false},
        {"colour",
         [](LabelScreen& s) {
             // Colour and opacity have to be applied while the finished picture is drawn. Baked
             // into it, a fade would render the text again at each step.
             s.label_->setColor({0, 0, 0});
         },
         false},
        {"opacity", [](LabelScreen& s) { s.label_->setOpacity(100); }, false},
        {"position, rotation, scale",
         [](LabelScreen& s) {
             // The node's own transform also reuses the picture, even at half scale; the display
             // scale, last in this table, does not.
             s.label_->setPosition({100, 100});
             s.label_->setRotation(10);
             s.label_->setScale(0.5f);
         },
         false},
        {"text", [](LabelScreen& s) { s.label_->setString("Bye"); }, true},
        {"font size", [](LabelScreen& s) { s.label_->setFontSize(30); }, true},
        {"alignment", [](LabelScreen& s) { s.label_->setAlignment(TextAlignment::Right); }, true},
        {"language", [](LabelScreen& s) { s.label_->setLanguage("ja"); }, true},
        {"display scale",
         [](LabelScreen& s) {
             // Halving the design area on the same 480 × 800 surface raises the display scale from
             // 1 to 2, so the old picture would have half the pixels it needs.
             s.engine_->director().view()->setDesignResolution({240, 400},
                                                               ResolutionPolicy::ExactFit);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case starts the count at zero and keeps one change from affecting
        // the next.
        LabelScreen screen;
        screen.frame();
        screen.frame();
        // The baseline for the check below, which expects 2 or 1 in total; without exactly one
        // render here those numbers would mean nothing, so the case stops.
        ASSERT_EQ(screen.text_->renders, 1) << "drawing twice renders once";
        c.change(screen);
        // Two frames again: a change must cost one render, not one for each frame that follows it.
        screen.frame();
        screen.frame();
        EXPECT_EQ(screen.text_->renders, c.rendersAgain ? 2 : 1);
    }
}

// A block's number counting down, and other texts in turn, some seen before (their pictures
// come from the rasteriser's kept ones): each frame shows exactly what a label made with that
// text shows.
TEST(Label, ANewTextShowsAsALabelMadeWithIt) {
    // The list makes the text narrower and wider, empties it, fills it again and comes back to
    // "36", so a picture or a size left over from an earlier text would show.
    const std::vector<std::string> texts = {"37", "36", "35", "9", "8", "10", "", "7", "7 7", "36"};
    std::vector<Image> shown;
    {
        // The scale here is 540 / 480 = 900 / 800 = 1.125, so design points do not fall on whole
        // pixels and a small error in placing the text can show. The block ends this screen before
        // the next loop builds others.
        LabelScreen changing(540, 900, "38", 24);
        // Draws "38" first, so that even the first text in the list replaces a picture already
        // made.
        changing.frame();
        for (const std::string& text : texts) {
            changing.label_->setString(text);
            shown.push_back(changing.frame());
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        LabelScreen made(540, 900, texts[i], 24);
        // An exact comparison of the pixel data: a single edge pixel blended differently is a
        // failure.
        EXPECT_TRUE(shown[i].rgba == made.frame().rgba);
    }
}

TEST(Label, ContentSizeFollowsEveryChangeAtOnce) {
    LabelScreen screen(480, 800, "ab");
    Label* l = screen.label_;
    // No frame is stepped before the last line of this test, so the sizes read below must be up to
    // date without any drawing.
    Size two = l->contentSize();
    l->setString("abab");
    EXPECT_NEAR(l->contentSize().width, 2 * two.width, 1.0f);
    EXPECT_FLOAT_EQ(l->contentSize().height, two.height);
    l->setString("ab\nab");
    EXPECT_NEAR(l->contentSize().height, 2 * two.height, 2.0f);
    l->setFontSize(48);
    // The text is still two lines of "ab", so doubling the font from 24 to 48 doubles the width of
    // a single "ab".
    EXPECT_NEAR(l->contentSize().width, 2 * two.width, 1.0f);
    // A fixed width wraps the text at it and is the label's width.
    l->setDimensions({60, 0});
    // A height of 0 in the dimensions leaves the height to the text, while the width of 60 is
    // fixed.
    l->setString("one two three four five");
    EXPECT_FLOAT_EQ(l->contentSize().width, 60);
    // The font is still 48, so one line is about 2 × two.height; more than 3 × two.height
    // therefore means that the text did break into several lines.
    EXPECT_GT(l->contentSize().height, 3 * two.height);
    l->setDimensions({60, 30});
    // With both dimensions set the box is exactly that, though the wrapped text was just seen to
    // be taller than 30.
    EXPECT_EQ(l->contentSize(), Size(60, 30));
    l->setString("");
    // Dimensions of zero give the size back to the text, and an empty text has no width.
    l->setDimensions({});
    EXPECT_EQ(l->contentSize().width, 0);
    EXPECT_GT(screen.frame().width, 0);  // an empty label draws nothing and does not fail
}

TEST(Label, LinesAlignLeftCentredOrRightInsideTheBox) {
    struct Case {
        TextAlignment align;
        Size dims;
        float where;  // where the short line's centre sits across the box, 0 to 1
    } cases[] = {
        {TextAlignment::Left, {}, 0.0f},         {TextAlignment::Center, {}, 0.5f},
        {TextAlignment::Right, {}, 1.0f},        {TextAlignment::Left, {400, 0}, 0.0f},
        {TextAlignment::Center, {400, 0}, 0.5f}, {TextAlignment::Right, {400, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.align)) + " in " +
                     std::to_string(c.dims.width));
        // A wide line above a very narrow one: the short line's position shows the alignment, and
        // its small width keeps its centre close to the edge it is set against.
        LabelScreen screen(480, 800, "MMMMMMMM\nI", 24, c.dims, c.align);
        Image img = screen.frame();
        render_test::Bounds box = screen.boxPixels();
        // Two lines of equal height share the box, so cutting it in the middle leaves one line in
        // each half to be measured alone.
        int mid = (box.minY + box.maxY) / 2;
        auto top = inkBounds(img, 64, 0, box.minY, 480, mid);
        auto bottom = inkBounds(img, 64, 0, mid, 480, box.maxY);
        ASSERT_TRUE(top && bottom);
        float width = static_cast<float>(box.maxX - box.minX);
        // Turns the short line's centre into a fraction of the box. In a box from 40 to 440, ink
        // from 236 to 243 has its centre at 239.5, and 199.5 / 400 is about 0.5. At the left or
        // right edge the centre lies half a letter inside, which the tolerance of 0.06 allows for.
        float at = ((bottom->minX + bottom->maxX) / 2.0f - box.minX) / width;
        EXPECT_NEAR(at, c.where, 0.06f);
        // The long line is as wide as the unwrapped box, and placed by the same rule.
        if (c.dims.width == 0) {
            // Checked only where the box takes its width from the text; a box fixed at 400 says
            // nothing about how long the line is.
            EXPECT_GT(top->maxX - top->minX, 0.9f * width);
        }
    }
}

TEST(Label, IsWhiteByDefaultAndTintedByColourAndOpacity) {
    LabelScreen screen(480, 800, "HHHH", 40);
    EXPECT_EQ(screen.label_->color(), Color3B::white());
    auto brightest = [](const Image& img) {
        int best = 0;
        // Pixels are four bytes, red first, so i + 1 is green. White text has full green and pure
        // red text has none, which lets one channel tell the tints apart.
        for (size_t i = 0; i < img.rgba.size(); i += 4) best = std::max<int>(best, img.rgba[i + 1]);
        return best;
    };
    EXPECT_EQ(brightest(screen.frame()), 255);
    screen.label_->setColor({255, 0, 0});
    EXPECT_EQ(brightest(screen.frame()), 0) << "no green left in red text";
    // Without this, a label that vanished altogether would also pass the check for no green.
    EXPECT_TRUE(inkBounds(screen.frame()));
    screen.label_->setColor(Color3B::white());
    screen.label_->setOpacity(128);
    // White at opacity 128 over black leaves 255 × 128 / 255 = 128, with one step allowed for
    // rounding.
    EXPECT_NEAR(brightest(screen.frame()), 128, 1);
    screen.label_->setOpacity(0);
    EXPECT_FALSE(inkBounds(screen.frame(), 0));
}

TEST(Label, NewLabelsTakeTheDefaultLanguageAndKeepTheirOwn) {
    LabelScreen screen;
    EXPECT_EQ(screen.label_->getLanguage(), "");
    // Changes the default after the first label was made. Labels take the default at creation and
    // do not look it up later, so just the next one is affected.
    screen.engine_->text().setDefaultLanguage("ja");
    auto later = Label::createWithSystemFont(screen.engine_->text(), "日本語", "", 20);
    EXPECT_EQ(later->getLanguage(), "ja");
    EXPECT_EQ(screen.label_->getLanguage(), "") << "a label keeps the language it was made in";
    later->setLanguage("zh-TW");
    EXPECT_EQ(later->getLanguage(), "zh-TW");
}

// A label measures, takes its language and draws with the rasteriser it was made with, not
// with the engine's: it is usable (sized) before any scene or engine is involved.
TEST(Label, MeasuresAndDrawsWithTheRasteriserItIsGiven) {
    // The sizing below proves something only if no engine exists, so one left over from elsewhere
    // stops the test here.
    ASSERT_EQ(Engine::current(), nullptr);
    // Only the rasteriser is kept from these services; the rest is dropped at the end of the line.
    // `own` must outlive the label that uses it, and it does: the label later moves into the scene
    // of `screen`, which is declared after `own` and so destroyed before it.
    CountingText own(makeHeadlessServices(QZ_ASSET_DIR, "", 1, 480, 800).text);
    own.setDefaultLanguage("ko");
    auto label = Label::createWithSystemFont(own, "Hello, world", "", 24);
    EXPECT_EQ(label->getLanguage(), "ko");
    EXPECT_GT(label->contentSize().width, 24.0f) << "sized at once, before any engine exists";

    LabelScreen screen;  // the same text and size on the engine's rasteriser
    EXPECT_EQ(label->contentSize(), screen.label_->contentSize());
    EXPECT_EQ(screen.label_->getLanguage(), "") << "the engine's default is its own";
    screen.frame();
    // Read after the engine's own label has been drawn, so a later rise could come only from the
    // label added next.
    const int engineRenders = screen.text_->renders;
    Label* shown = screen.engine_->director().runningScene()->addChild(std::move(label));
    shown->setPosition({240, 200});
    screen.frame();
    // Both labels show the same text at the same size, yet the added one is rendered by its own
    // rasteriser, once, and the engine's count stays put.
    EXPECT_EQ(own.renders, 1);
    EXPECT_EQ(screen.text_->renders, engineRenders);
}

TEST(Label, AMaxWidthShrinksALongerTextToFitAndLeavesOneThatFits) {
    // Two rooms on two surfaces: one the text fits in, one it does not.
    struct Case {
        int w, h;
        float room;
    } cases[] = {{480, 800, 500}, {480, 800, 100}, {960, 1600, 100}, {600, 400, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " room " +
                     std::to_string(c.room));
        Size natural;
        Image plainFrame;
        {
            // An unlimited label on the same surface gives the natural size and picture to compare
            // with; its engine is gone before the limited one is made.
            LabelScreen plain(c.w, c.h);
            natural = plain.label_->contentSize();
            plainFrame = plain.frame();
        }
        // If the text were narrower than 100, the cases meant to shrink would quietly take the
        // branch for a text that fits.
        ASSERT_GT(natural.width, 100) << "the text must be wider than the small room";

        LabelScreen screen(c.w, c.h);
        screen.label_->setMaxWidth(c.room);
        const Size size = screen.label_->contentSize();
        Image img = screen.frame();
        if (natural.width <= c.room) {
            EXPECT_EQ(size, natural);
            EXPECT_EQ(screen.label_->fitScale(), 1.0f);
            EXPECT_EQ(img.rgba, plainFrame.rgba) << "a text that fits is drawn as without";
            continue;
        }
        // The width lands on the limit and the height shrinks by the same factor: a natural 125 ×
        // 30 with room for 100 becomes 100 × 24.
        EXPECT_FLOAT_EQ(size.width, c.room);
        EXPECT_FLOAT_EQ(size.height, natural.height * c.room / natural.width);
        // The node's own scale is the game's: a pulse or grow action still works on it.
        EXPECT_EQ(screen.label_->scaleX(), 1.0f);
        // The ink fills the smaller box, drawn at its size.
        auto ink = inkBounds(img);
        // The surface must show the shrunk text too: drawn at its natural size it would stick out
        // of the smaller box, and drawn too small it would not span it.
        ASSERT_TRUE(ink);
        render_test::Bounds box = screen.boxPixels();
        EXPECT_GE(ink->minX, box.minX - 1);
        EXPECT_LE(ink->maxX, box.maxX + 1);
        EXPECT_GE(ink->minY, box.minY - 1);
        EXPECT_LE(ink->maxY, box.maxY + 1);
        EXPECT_GT(ink->maxX - ink->minX, 0.85f * (box.maxX - box.minX));
    }
}

TEST(Label, AMaxWidthFollowsTheTextAndLeavesAWrappedLabelAlone) {
    {
        LabelScreen screen;
        screen.label_->setMaxWidth(60);
        EXPECT_FLOAT_EQ(screen.label_->contentSize().width, 60);
        // The fit is worked out afresh from the new text's natural width, so the earlier shrinking
        // does not stick to a short one.
        screen.label_->setString("Hi");
        EXPECT_EQ(screen.label_->fitScale(), 1.0f) << "a shorter text fits again";
        EXPECT_LT(screen.label_->contentSize().width, 60);
        screen.label_->setString("Hello, world, and more");
        EXPECT_FLOAT_EQ(screen.label_->contentSize().width, 60);
        // A limit of 0 means no limit, not a width of nothing.
        screen.label_->setMaxWidth(0);
        EXPECT_GT(screen.label_->contentSize().width, 60) << "no limit: as wide as it comes";
    }

    // A label with a wrap width breaks its lines there instead of shrinking.
    LabelScreen wrapped(480, 800, "Hello, world, and more", 24, {80, 0});
    // The limit of 60 is below the wrap width of 80, so it would shrink the label if it applied;
    // with a wrap width set, the width stays 80 and the fit scale 1.
    wrapped.label_->setMaxWidth(60);
    EXPECT_EQ(wrapped.label_->fitScale(), 1.0f);
    EXPECT_EQ(wrapped.label_->contentSize().width, 80);
}
