#pragma once

#include <memory>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/Math.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"

// What the screens around the match are built from: atlas sprites, two-image buttons,
// plain rectangles and system-font labels. A frame missing from the atlas gives an empty
// sprite and marks the build incomplete, so that a screen can refuse to be shown rather
// than show holes; the atlas test keeps that from happening in a release.
class ScreenBuilder {
  public:
    static constexpr engine::Color3B kPressedTint{166, 166, 166};
    static constexpr engine::Color3B kBlack{0, 0, 0};
    static constexpr engine::Color3B kWhite{255, 255, 255};
    // The widest a label may be where it stands, in points: the screen less 10 a side, a
    // 338-point panel less 10 a side, and a big button's caption between its icon's well
    // and x 246, where the caption ends. A longer text is drawn smaller to fit.
    static constexpr float kScreenRoom = 460;
    static constexpr float kPanelRoom = 318;
    static constexpr float kCaptionRoom = 174;
    static constexpr float kMargin = 10;

    // Loads "pngall.plist" into the frame cache (free after the first screen).
    ScreenBuilder();

    bool complete() const { return complete_; }
    // A frame the screen draws only later; a missing one is named and marks the build
    // incomplete now, rather than leaving a hole or no ball in the middle of play.
    void require(const std::string& frame);
    // Ends the game with status 1 when a screen cannot be built, its missing asset already
    // named: the half-built layer is freed, so nothing may hear input for it any more, and
    // the screen before it has lost its listeners and could not be left. Returns false, for
    // `return ScreenBuilder::giveUp();` in an init.
    static bool giveUp();

    std::unique_ptr<engine::Sprite> sprite(const std::string& frame);
    // "bg.png" centred on the design area.
    std::unique_ptr<engine::Sprite> background();
    // An untextured rectangle of `size`, anchored at `anchor`.
    static std::unique_ptr<engine::Sprite> rectangle(engine::Size size, engine::Color3B color,
                                                     uint8_t opacity, engine::Vec2 anchor);
    // A button of two images of one frame, the pressed one tinted grey, centred at `at`.
    std::unique_ptr<engine::MenuItemSprite> button(const std::string& frame, engine::Vec2 at,
                                                   engine::MenuItemSprite::Callback callback);
    // A button callback that calls a handler of the screen.
    template <class Screen>
    static engine::MenuItemSprite::Callback call(Screen* screen,
                                                 void (Screen::*handler)(engine::Node*)) {
        return [screen, handler](engine::Node* sender) { (screen->*handler)(sender); };
    }
    // A label in the default system face, centre anchor unless moved, drawn smaller when
    // it is wider than `room` (0: as wide as it comes).
    static std::unique_ptr<engine::Label> label(const std::string& text, float fontSize,
                                                engine::Color3B color, float room = 0);
    // A big button's caption: white, ending at (246, 40), within kCaptionRoom.
    static std::unique_ptr<engine::Label> bigButtonCaption(const std::string& text, float fontSize);

  private:
    bool complete_ = true;
};
