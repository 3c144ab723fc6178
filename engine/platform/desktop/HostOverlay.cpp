/*
 * Holds the panel and the toast as texts and paints them over a frame in design points, y up.
 * Showing one only stores its strings and styles; rasterising waits until draw, where prepare
 * makes or reuses each texture, box lays the background and put places the text on it. A new text
 * replaces its whole Picture, which drops the old texture, so prepare needs no other sign that the
 * text changed.
 */
#include "engine/platform/desktop/HostOverlay.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float kMargin = 24;         // the panel's edge to the screen's
constexpr float kPadding = 18;        // the panel's edge to its text
constexpr float kToastCentreY = 150;  // between the start button and the bottom row
constexpr Color4B kDim{0, 0, 0, 170};
constexpr Color4B kPanel{22, 44, 30, 240};
constexpr Color4B kToast{0, 0, 0, 210};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kSoft{200, 220, 205, 255};

TextStyle styleOf(float size, float wrap) {
    TextStyle s;
    s.fontSize = size;
    s.wrapWidth = wrap;
    return s;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

}  // namespace

HostOverlay::HostOverlay(std::unique_ptr<TextRasteriser> text, Size design)
    : text_(std::move(text)), design_(design) {}

void HostOverlay::showPanel(std::string title, std::vector<std::string> lines) {
    // Margin and padding come off both sides, 84 points in all: a design 320 wide wraps at 236.
    const float wrap = design_.width - 2 * (kMargin + kPadding);
    panel_.shown = true;
    panel_.lines = lines;
    panel_.title = Picture{std::move(title), styleOf(24, wrap)};
    panel_.body = Picture{joined(lines), styleOf(17, wrap)};
    panel_.footer = Picture{"Click or press Escape to close", styleOf(13, wrap)};
}

void HostOverlay::dismissPanel() {
    panel_.shown = false;
}

std::string HostOverlay::panelText() const {
    if (!panel_.shown) return {};
    return panel_.title.text + "\n" + panel_.body.text;
}

void HostOverlay::showToast(std::string text, Clock::time_point now) {
    toast_.until = now + kToastTime;
    toast_.text = Picture{std::move(text), styleOf(16, design_.width - 80)};
}

std::string HostOverlay::toastAt(Clock::time_point now) const {
    return now < toast_.until ? toast_.text.text : std::string();
}

void HostOverlay::prepare(Renderer& renderer, Picture& p) {
    const Vec2 scale = renderer.displayScale();
    // The pixels are made for one display scale, so a change of scale makes them anew; size is
    // divided back by it, so 200 pixels at scale 2 span 100 points.
    if (p.texture && p.scale == scale) return;
    RasterisedText r = text_->render(p.text, p.style, scale);
    p.texture = r.image.width > 0 && r.image.height > 0 ? renderer.createTexture(r.image) : nullptr;
    p.size = {r.image.width / scale.x, r.image.height / scale.y};
    p.origin = r.imageOrigin;
    p.layout = r.size;
    p.scale = scale;
}

void HostOverlay::put(Renderer& renderer, const Picture& p, float x, float top, Color4B colour) {
    if (!p.texture) return;
    // The origin counts down from the layout box's top while y here counts up, hence the minus:
    // top 400, origin 3 and height 20 give high 397 and low 377.
    const float left = x + p.origin.x, high = top - p.origin.y, low = high - p.size.height;
    const float right = left + p.size.width;
    renderer.drawQuad(
        p.texture.get(), {Vec2{left, low}, {right, low}, {right, high}, {left, high}},
        Rect(0, 0, static_cast<float>(p.texture->width()), static_cast<float>(p.texture->height())),
        colour);
}

void HostOverlay::box(Renderer& renderer, float x, float y, float w, float h, Color4B colour) {
    renderer.drawQuad(nullptr, {Vec2{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, Rect(),
                      colour);
}

void HostOverlay::draw(Renderer& renderer, Clock::time_point now) {
    if (panel_.shown) {
        Panel& p = panel_;
        for (Picture* pic : {&p.title, &p.body, &p.footer}) prepare(renderer, *pic);
        const float gap = 14;
        // Needs the layouts that prepare has just filled. Heights 30, 100 and 16 give inner 174
        // and h 210; in a design 480 high, y is 135, the title's top 327, the body's 283 and the
        // footer's 169, one gap under the body.
        const float inner =
            p.title.layout.height + gap + p.body.layout.height + gap + p.footer.layout.height;
        const float h = std::min(inner + 2 * kPadding, design_.height - 2 * kMargin);
        const float y = (design_.height - h) / 2, x = kMargin, w = design_.width - 2 * kMargin;
        box(renderer, 0, 0, design_.width, design_.height, kDim);
        box(renderer, x, y, w, h, kPanel);
        float top = y + h - kPadding;
        const float left = x + kPadding;
        put(renderer, p.title, left, top, kWhite);
        top -= p.title.layout.height + gap;
        put(renderer, p.body, left, top, kWhite);
        put(renderer, p.footer, left, y + kPadding + p.footer.layout.height, kSoft);
    }
    // Drawn after the panel, so it lies on top where they overlap; at the instant `until` it is
    // already gone.
    if (now < toast_.until) {
        Picture& t = toast_.text;
        prepare(renderer, t);
        const float w = t.layout.width + 2 * kPadding, h = t.layout.height + kPadding;
        const float x = (design_.width - w) / 2, y = kToastCentreY - h / 2;
        box(renderer, x, y, w, h, kToast);
        put(renderer, t, x + kPadding, y + h - kPadding / 2, kWhite);
    }
}

}  // namespace engine
