#pragma once

#include <memory>
#include <string>

#include "app/DesignArea.h"
#include "engine/core/Label.h"
#include "engine/core/Math.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"

namespace engine {
class SpriteFrameCache;
class TextRasteriser;
}  // namespace engine

// What the screens around the match are built from: atlas sprites, two-image buttons,
// plain rectangles and system-font labels. A frame missing from the atlas gives an empty
// sprite and marks the build incomplete, so that a screen can refuse to be shown rather
// than show holes; the atlas test keeps that from happening in a release.
class ScreenBuilder {
  public:
    // What the screens share of their layout.
    static constexpr int kMenuZ = 1;  // a screen's one menu lies over the rest
    static constexpr float kHeadingSize = 48;
    static constexpr float kCaptionSize = 24;  // a big button's caption, a screen's message
    static constexpr engine::Vec2 kCloseButtonPos{380, 550};
    static constexpr engine::Vec2 kSmallIconPos{35, 35};  // on a small button
    static constexpr engine::Vec2 kBigIconPos{40, 40};    // on a big button
    static constexpr engine::Vec2 kBigCaptionEnd{246, 40};
    static constexpr engine::Vec2 kAnchorCaptionEnd{1, 0.5f};
    static constexpr engine::Vec2 kAnchorBottomCentre{0.5f, 0};
    static constexpr engine::Vec2 kAnchorBottomLeft{0, 0};
    static constexpr engine::Size kBoardSize{338, 338};
    // The widest a label may be where it stands, in points: the screen less 10 a side, the
    // board less 10 a side, and a big button's caption between its icon's well and where
    // the caption ends. A longer text is drawn smaller to fit.
    static constexpr float kMargin = 10;
    static constexpr float kScreenRoom = DesignArea::kWidth - 2 * kMargin;
    static constexpr float kPanelRoom = kBoardSize.width - 2 * kMargin;
    static constexpr float kCaptionRoom = 174;

    // Builds with the engine's frame cache and text rasteriser; loads "pngall.plist" into
    // the cache (free after the first screen).
    ScreenBuilder();

    // What every sprite and label of the game is made with, for what the builder does not
    // make itself.
    engine::SpriteFrameCache& frames() const { return frames_; }
    engine::TextRasteriser& text() const { return text_; }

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
    // The white board a screen's content stands on, centred across the area, its bottom
    // edge at `bottom`.
    static std::unique_ptr<engine::Sprite> board(uint8_t opacity, float bottom);
    // An untextured rectangle of `size`, anchored at `anchor`.
    static std::unique_ptr<engine::Sprite> rectangle(engine::Size size, engine::Color3B color,
                                                     uint8_t opacity, engine::Vec2 anchor);
    // A button of two images of one frame, the pressed one tinted grey, centred at `at`.
    std::unique_ptr<engine::MenuItemSprite> button(const std::string& frame, engine::Vec2 at,
                                                   engine::MenuItemSprite::Callback callback);
    // A big button with its icon (as child `iconTag`) and its caption ending on its right.
    std::unique_ptr<engine::MenuItemSprite> bigButton(engine::Vec2 at, const std::string& icon,
                                                      int iconTag, const std::string& caption,
                                                      float captionSize,
                                                      engine::MenuItemSprite::Callback callback);
    // A button callback that calls a handler of the screen.
    template <class Screen>
    static engine::MenuItemSprite::Callback call(Screen* screen,
                                                 void (Screen::*handler)(engine::Node*)) {
        return [screen, handler](engine::Node* sender) { (screen->*handler)(sender); };
    }
    // A label in the default system face, centre anchor unless moved, drawn smaller when
    // it is wider than `room` (0: as wide as it comes).
    std::unique_ptr<engine::Label> label(const std::string& text, float fontSize,
                                         engine::Color3B color, float room = 0) const;
    // A big button's caption: white, ending at kBigCaptionEnd, within kCaptionRoom.
    std::unique_ptr<engine::Label> bigButtonCaption(const std::string& text, float fontSize) const;

  private:
    engine::SpriteFrameCache& frames_;
    engine::TextRasteriser& text_;
    bool complete_ = true;
};
