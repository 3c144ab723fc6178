/*
 * Checks the desktop side of the engine's platform layer: the sizing of a window and its drawing
 * area, the sorting of renderer names into CPU and GPU, and the turning of SDL events into touches
 * and keys. The size and name tests are tables of inputs run through static or free functions. The
 * input tests share a fixture whose SdlInput sends its callbacks into one list, so a test feeds
 * events in order, compares the list of texts, then checks chosen positions. The mapping is set
 * before the first event, since the expected positions depend on it.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/sdl/DesktopWindow.h"
#include "engine/platform/sdl/RendererChoice.h"
#include "tests/support/SdlEvents.h"

namespace {

using engine::DesktopWindow;
using engine::KeyCode;
using engine::SdlInput;
using engine::TouchPhase;
using engine::Vec2;
using testing_support::sdlFinger;
using testing_support::sdlKey;
using testing_support::sdlMouse;
using testing_support::sdlWindow;

TEST(DesktopWindow, DefaultSizeIsTheLargestOfTheDesignsShapeThatFits) {
    struct Case {
        DesktopWindow::Extent usable;
        float scale;
        engine::Size design;
        DesktopWindow::Extent expected;
    };
    const std::vector<Case> cases = {
        {{1920, 1040}, 1, {480, 800}, {480, 800}},   // capped at the design size
        {{1366, 728}, 1, {480, 800}, {393, 655}},    // 90% of 728 is 655.2
        {{3840, 2120}, 2, {480, 800}, {960, 1600}},  // a HiDPI screen doubles the cap
        {{2560, 1400}, 1.5f, {480, 800}, {720, 1200}},
        {{600, 2000}, 2, {480, 800}, {540, 900}},  // a narrow portrait desktop limits the width
        {{300, 200}, 1, {480, 800}, {108, 180}},
        {{1920, 1040}, 0.5f, {480, 800}, {480, 800}},  // no scale below 1
        // Other designs keep their own shapes: 9:16, landscape 4:3, and one with no smaller
        // whole shape, which is opened at its own size.
        {{1366, 728}, 1, {720, 1280}, {360, 640}},
        {{1920, 1040}, 1, {1024, 768}, {1024, 768}},
        {{1366, 728}, 1, {1024, 768}, {872, 654}},
        {{1366, 728}, 1, {481, 800}, {481, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.usable.width << "x" << c.usable.height << " at " << c.scale << " for "
                     << c.design.width << "x" << c.design.height);
        // The expected sizes are whole multiples of the design's reduced ratio. For 480x800 that
        // is 3:5, so a 655 pixel height limit gives 655 / 5 = 131 steps and 393x655. For 1024x768
        // it is 4:3, and 655 / 3 rounds down to 218 steps, 872x654. 481x800 has no common divisor,
        // so its only step is the full size, even on a screen 728 high.
        DesktopWindow::Extent got = DesktopWindow::defaultSize(c.usable, c.scale, c.design);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        // Cross-multiplying tests the shape without a rounded division: 393 * 800 and 655 * 480
        // are both 314400. Products this small are exact in a float, so strict equality is fine.
        EXPECT_EQ(static_cast<float>(got.width) * c.design.height,
                  static_cast<float>(got.height) * c.design.width);
    }
}

TEST(DesktopWindow, TheLetterboxIsTheLargestCentredAreaOfTheDesignsShape) {
    struct Case {
        DesktopWindow::Extent output;
        SDL_Rect expected;
    } cases[] = {
        {{480, 800}, {0, 0, 480, 800}},      // the design's own shape: every pixel
        {{1080, 1800}, {0, 0, 1080, 1800}},  //
        {{700, 900}, {80, 0, 540, 900}},     // wide: bars left and right
        {{540, 1170}, {0, 135, 540, 900}},   // tall: bars above and below
        {{1280, 1400}, {220, 0, 840, 1400}},
        {{1920, 1080}, {636, 0, 648, 1080}},
        {{1, 1}, {0, 0, 1, 1}},  // never less than a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output.width << "x" << c.output.height);
        // The area also grows in 3:5 steps and the rest is split evenly. An output of 1920x1080
        // allows 1080 / 5 = 216 steps, so the width is 648 and the left bar (1920 - 648) / 2 =
        // 636. A 1x1 output holds no full step, hence the one pixel minimum there.
        const SDL_Rect got = DesktopWindow::letterbox(c.output, {480, 800});
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.w, c.expected.w);
        EXPECT_EQ(got.h, c.expected.h);
    }
}

TEST(RendererChoice, MesasCpuRasterisersAreToldFromGraphicsDrivers) {
    for (const char* cpu :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "Mesa X11 swrast"})
        EXPECT_TRUE(engine::isSoftwareRasteriser(cpu)) << cpu;
    // Hardware names may contain "LLVM" or "Mesa" too, so neither word alone can mark a CPU
    // rasteriser.
    for (const char* gpu :
         {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)",
          "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""})
        EXPECT_FALSE(engine::isSoftwareRasteriser(gpu)) << gpu;
}

struct Heard {
    std::string what;  // "began 0", "key back", ...
    // Design points for a touch; key entries leave it value-initialised.
    Vec2 at;
};

class DesktopInputTest : public testing::Test {
  protected:
    // A 540 x 1170 window on a screen with two pixels a unit: 1080 x 2340 drawable pixels.
    void SetUp() override {
        // ExactFit scales each axis on its own: 480 / 1080 across and 800 / 2340 down, so the
        // expected x and y below use different factors.
        view_.setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
        view_.setFrameSize({1080, 2340});
        input_.setMapping({{2, 2}, {0, 0}, {0, 0}, &view_});
    }

    // Compares texts and their order only; positions are checked separately, with a tolerance.
    void expectHeard(const std::vector<std::string>& what) {
        std::vector<std::string> got;
        for (const Heard& h : heard_) got.push_back(h.what);
        EXPECT_EQ(got, what);
    }

    static std::string name(TouchPhase p) {
        switch (p) {
            case TouchPhase::Began:
                return "began";
            case TouchPhase::Moved:
                return "moved";
            case TouchPhase::Ended:
                return "ended";
            case TouchPhase::Cancelled:
                return "cancelled";
        }
        return "?";
    }

    std::vector<Heard> heard_;
    // Declared before input_, which is given its address, so that it is destroyed after it.
    engine::View view_{"test"};
    SdlInput input_{{[this](TouchPhase p, const engine::Touch& t) {
                         heard_.push_back({name(p) + " " + std::to_string(t.id), t.location});
                     },
                     [this](KeyCode k) {
                         // Any other key is recorded as well, so an unexpected report makes the
                         // list comparison fail.
                         heard_.push_back({k == KeyCode::Back ? "key back" : "key other", {}});
                     }}};
};

TEST_F(DesktopInputTest, TheLeftButtonIsTouchZeroInDesignPoints) {
    input_.handle(sdlMouse(SDL_MOUSEMOTION, 10, 10));  // not down: no touch
    input_.handle(sdlMouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    input_.handle(sdlMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
    input_.handle(sdlMouse(SDL_MOUSEMOTION, 270, 585));
    // Releasing the right button must not end the touch the left one still holds; otherwise "ended
    // 0" would carry this event's place in the order and the next release would find nothing down.
    input_.handle(sdlMouse(SDL_MOUSEBUTTONUP, 539, 1169, SDL_BUTTON_RIGHT));
    input_.handle(sdlMouse(SDL_MOUSEBUTTONUP, 539, 1169));
    input_.handle(sdlMouse(SDL_MOUSEMOTION, 20, 20));
    expectHeard({"began 0", "moved 0", "ended 0"});
    ASSERT_EQ(heard_.size(), 3u);
    // Window units -> drawable pixels (x2, the unit's middle) -> design points, y up.
    EXPECT_NEAR(heard_[0].at.x, 1 * 480.0 / 1080, 1e-3);
    EXPECT_NEAR(heard_[0].at.y, 800 - 1 * 800.0 / 2340, 1e-3);
    // Unit 270 covers pixels 540 and 541, whose middle is 541, and 541 * 480 / 1080 = 240.44.
    // Likewise y is 800 - 1171 * 800 / 2340 = 399.66.
    EXPECT_NEAR(heard_[1].at.x, 240.44, 0.01);
    EXPECT_NEAR(heard_[1].at.y, 399.66, 0.01);
    EXPECT_NEAR(heard_[2].at.x, 479.56, 0.01);
    EXPECT_NEAR(heard_[2].at.y, 0.34, 0.01);
}

TEST_F(DesktopInputTest, FingersAreTouchesOfTheirOwnAndMadeUpMouseEventsAreIgnored) {
    input_.handle(sdlFinger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    // SDL marks mouse events it synthesises from a finger with SDL_TOUCH_MOUSEID. Handling this
    // one would report the same press twice, as touch 0 beside touch 1.
    input_.handle(sdlMouse(SDL_MOUSEBUTTONDOWN, 270, 292, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    input_.handle(sdlFinger(SDL_FINGERDOWN, 12, 0.1f, 0.9f));
    input_.handle(sdlFinger(SDL_FINGERMOTION, 77, 0.75f, 0.5f));
    input_.handle(sdlFinger(SDL_FINGERUP, 77, 0.75f, 0.5f));
    // Finger 77 had id 1 and finger 12 still holds 2, so the lowest free id is 1 again.
    input_.handle(sdlFinger(SDL_FINGERDOWN, 5, 0.2f, 0.2f));      // takes the freed id
    input_.handle(sdlFinger(SDL_FINGERMOTION, 999, 0.2f, 0.2f));  // never went down
    input_.handle(sdlMouse(SDL_MOUSEBUTTONDOWN, 1, 1));           // the mouse keeps id 0
    expectHeard({"began 1", "began 2", "moved 1", "ended 1", "began 1", "began 0"});
    // Finger coordinates are fractions of the window, so no half-unit shift applies: 0.5 * 480 =
    // 240 and 800 - 0.25 * 800 = 600.
    EXPECT_NEAR(heard_[0].at.x, 240, 1e-3);
    EXPECT_NEAR(heard_[0].at.y, 600, 1e-3);
    EXPECT_NEAR(heard_[2].at.x, 360, 1e-3);
    EXPECT_NEAR(heard_[2].at.y, 400, 1e-3);
}

TEST_F(DesktopInputTest, LosingFocusCancelsEveryTouchThatIsDownWhereItLastWas) {
    input_.handle(sdlMouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    input_.handle(sdlMouse(SDL_MOUSEMOTION, 270, 585));
    input_.handle(sdlFinger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    // This event carries no position, so the cancelled touches must use the last one remembered
    // for each: the mouse's move to (270, 585), not its press at (0, 0).
    input_.handle(sdlWindow(SDL_WINDOWEVENT_FOCUS_LOST));
    // Nothing is left to end or move.
    input_.handle(sdlMouse(SDL_MOUSEMOTION, 10, 10));
    input_.handle(sdlMouse(SDL_MOUSEBUTTONUP, 10, 10));
    input_.handle(sdlFinger(SDL_FINGERUP, 3, 0.5f, 0.5f));
    // A second loss of focus must not cancel the same touches again.
    input_.handle(sdlWindow(SDL_WINDOWEVENT_FOCUS_LOST));
    expectHeard({"began 0", "moved 0", "began 1", "cancelled 0", "cancelled 1"});
    EXPECT_NEAR(heard_[3].at.x, 240.44, 0.01);
    EXPECT_NEAR(heard_[4].at.y, 400, 1e-3);
}

TEST_F(DesktopInputTest, EscapeBackspaceAndTheBackKeyAreTheBackKeyOnRelease) {
    // Five presses and releases must give three reports: one for each back key, and none, not even
    // "key other", for space and the letter.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_SPACE, SDLK_a}) {
        input_.handle(sdlKey(SDL_KEYDOWN, k));
        input_.handle(sdlKey(SDL_KEYUP, k));
    }
    expectHeard({"key back", "key back", "key back"});
}

}  // namespace
