#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/text/TextRasteriser.h"

namespace engine {

// What the desktop host shows over the game, drawn by the platform after the game's frame
// (it is no scene of the game's): a panel (the leaderboard, the achievements) that stays
// until dismissed, and a toast, a short message that goes by itself. Both in design points,
// so they sit on the game's area wherever the window puts it.
class HostOverlay {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kToastTime{3500};

    // `design`: the game's design area, which the panel and the toast are laid out in.
    HostOverlay(std::unique_ptr<TextRasteriser> text, Size design);

    void showPanel(std::string title, std::vector<std::string> lines);
    void dismissPanel();
    bool panelShown() const { return panel_.shown; }
    // The panel's text, title first (tests, the log).
    std::string panelText() const;

    void showToast(std::string text, Clock::time_point now = Clock::now());
    // The toast up at `now`, or empty.
    std::string toastAt(Clock::time_point now = Clock::now()) const;

    // Draws what is up at `now` over the frame being gathered.
    void draw(Renderer& renderer, Clock::time_point now = Clock::now());

  private:
    // A text drawn once into a texture, kept until it changes or the scale does.
    struct Picture {
        Picture() = default;
        Picture(std::string t, TextStyle s) : text(std::move(t)), style(std::move(s)) {}
        std::string text;
        TextStyle style;
        std::shared_ptr<Texture> texture;
        Size size;    // of the picture, in design points
        Vec2 origin;  // its top-left corner from the layout box's, y down
        Size layout;  // the layout box
        Vec2 scale{0, 0};
    };
    void prepare(Renderer& renderer, Picture& p);
    // The picture with its layout box's top-left corner at (x, top), y up.
    void put(Renderer& renderer, const Picture& p, float x, float top, Color4B colour);
    static void box(Renderer& renderer, float x, float y, float w, float h, Color4B colour);

    std::unique_ptr<TextRasteriser> text_;
    Size design_;
    struct Panel {
        bool shown = false;
        std::vector<std::string> lines;
        Picture title, body, footer;
    } panel_;
    struct Toast {
        Clock::time_point until{};
        Picture text;
    } toast_;
};

}  // namespace engine
