#include "engine/platform/sdl/SdlSoftwareRenderer.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <typeinfo>

namespace engine {

namespace {

class SoftwareTexture final : public Texture {
  public:
    SoftwareTexture(PackedPicture picture, uint64_t serial)
        : picture_(std::move(picture)), serial_(serial) {}

    int width() const override { return picture_.width; }
    int height() const override { return picture_.height; }
    const PackedPicture& picture() const { return picture_; }
    // Which of the renderer's pictures this is: an address may be taken again by another.
    uint64_t serial() const { return serial_; }

  private:
    PackedPicture picture_;
    uint64_t serial_;
};

// The texture as one of this renderer's, or nullptr. SoftwareTexture has no subclass, so
// this is what a dynamic_cast gives, for the cost of comparing two type identities.
const SoftwareTexture* softwareTexture(const Texture* t) {
    return t && typeid(*t) == typeid(SoftwareTexture) ? static_cast<const SoftwareTexture*>(t)
                                                      : nullptr;
}

// Bands of rows, few enough that walking every quad for each costs little.
constexpr int kBandRows = 32;
constexpr int kFewBands = 4;

}  // namespace

SdlSoftwareRenderer::SdlSoftwareRenderer(SDL_Renderer* renderer, Size design,
                                         uint32_t surfaceFormat)
    : SdlRenderer(renderer, design) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const uint32_t format = window ? SDL_GetWindowPixelFormat(window) : surfaceFormat;
    // Formats whose fourth byte is alpha or nothing are drawn as they are; any other gets
    // ARGB8888, which SDL converts.
    switch (format) {
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_RGB888:
            screenFormat_ = format;
            order_ = ChannelOrder::Bgra;
            break;
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_BGR888:
            screenFormat_ = format;
            order_ = ChannelOrder::Rgba;
            break;
        default:
            break;
    }
    raster_.setOrder(order_);
}

SdlSoftwareRenderer::~SdlSoftwareRenderer() {
    if (screen_) SDL_DestroyTexture(screen_);
}

bool SdlSoftwareRenderer::Quad::operator==(const Quad& o) const {
    return picture == o.picture && serial == o.serial && corners == o.corners && uv == o.uv &&
           colour == o.colour;
}

std::shared_ptr<Texture> SdlSoftwareRenderer::createTexture(const Image& image) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    // Sampled premultiplied, so without the bleeding SDL's straight colour needs.
    mustSend();
    return std::make_shared<SoftwareTexture>(PackedPicture::of(image, order_), ++serials_);
}

void SdlSoftwareRenderer::beginFrame(Color4B clear) {
    updateOutputSize();
    frame_.clear = clear;
    frame_.quads.clear();
}

void SdlSoftwareRenderer::drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners,
                                   const Rect& uv, Color4B color) {
    const Size d = design();
    if (color.a == 0 || d.width <= 0 || d.height <= 0) return;
    const SoftwareTexture* tex = softwareTexture(texture);
    if (tex && tex->picture().pixels.empty()) return;
    // Mapped as the headless renderer maps them, so that both cover the same pixels.
    const float kx = static_cast<float>(width()) / d.width;
    const float ky = static_cast<float>(height()) / d.height;
    Quad q;
    for (int i = 0; i < 4; ++i) q.corners[i] = {corners[i].x * kx, (d.height - corners[i].y) * ky};
    q.uv = tex ? uv : Rect();
    q.colour = color;
    q.picture = tex ? &tex->picture() : nullptr;
    q.serial = tex ? tex->serial() : 0;
    frame_.quads.push_back(q);
}

void SdlSoftwareRenderer::cover(const Frame& frame, std::vector<QuadCoverage>& covers, int width,
                                int height) {
    covers.clear();
    for (const Quad& q : frame.quads) covers.emplace_back(q.corners, width, height);
}

bool SdlSoftwareRenderer::underlayHolds(const Frame& frame) const {
    return underlay_.valid && underlay_.clear == frame.clear && underlay_.quad == frame.quads[0] &&
           underlay_.width == width() && underlay_.height == height();
}

PixelRows SdlSoftwareRenderer::changedRows() const {
    const PixelRows all{0, height() - 1};
    if (!screenHolds_ || !(frame_.clear == lastSent_.clear) ||
        frame_.quads.size() != lastSent_.quads.size())
        return all;
    PixelRows rows{height(), -1};
    auto widen = [&](const QuadCoverage& c) {
        if (c.empty()) return;
        rows.first = std::min(rows.first, c.firstRow());
        rows.last = std::max(rows.last, c.lastRow());
    };
    for (size_t i = 0; i < frame_.quads.size(); ++i) {
        if (frame_.quads[i] == lastSent_.quads[i]) continue;
        widen(covers_[i]);
        widen(lastCovers_[i]);
    }
    if (rows.first > rows.last) return rows;
    return {rows.first / kBandRows * kBandRows,
            std::min(height() - 1, (rows.last / kBandRows + 1) * kBandRows - 1)};
}

void SdlSoftwareRenderer::rasterise(const Frame& frame, const std::vector<QuadCoverage>& covers,
                                    QuadRasteriser& into, bool underlay, PixelRows rows) {
    if (!workers_) workers_ = std::make_unique<RowWorkers>();
    const int w = into.width();
    // The clear and the first quad (a screen's background) make the same pixels as in the
    // frame before when they are the same: those are copied instead of drawn again.
    bool reuse = false, keep = false;
    if (underlay && !frame.quads.empty()) {
        reuse = underlayHolds(frame);
        // The underlay is made whole or not at all: some rows drawn again go without.
        if (!reuse && rows.first == 0 && rows.last == into.height() - 1) {
            underlay_ = {true, frame.clear,   frame.quads[0],
                         w,    into.height(), std::move(underlay_.pixels)};
            underlay_.pixels.resize(static_cast<size_t>(w) * into.height());
            keep = true;
        }
    }
    const int firstBand = rows.first / kBandRows, bands = rows.last / kBandRows + 1 - firstBand;
    const std::function<void(int)> work = [&](int b) {
        const int band = firstBand + b;
        const PixelRows in{std::max(rows.first, band * kBandRows),
                           std::min(rows.last, (band + 1) * kBandRows - 1)};
        auto draw = [&](size_t i) {
            const Quad& q = frame.quads[i];
            into.drawQuad(q.picture, covers[i], q.uv, q.colour, in);
        };
        auto saved = [&](int y) { return underlay_.pixels.data() + static_cast<size_t>(y) * w; };
        if (reuse) {
            for (int y = in.first; y <= in.last; ++y)
                std::copy(saved(y), saved(y) + w, into.row(y));
        } else {
            into.clear(frame.clear, in);
        }
        if (keep) {
            draw(0);
            for (int y = in.first; y <= in.last; ++y)
                std::copy(into.row(y), into.row(y) + w, saved(y));
        }
        // The first quad is in the underlay, copied or just drawn, whenever there is one.
        for (size_t i = reuse || keep ? 1 : 0; i < frame.quads.size(); ++i) draw(i);
    };
    // A few bands (a label's rows) cost less than waking the other threads.
    if (bands <= kFewBands) {
        for (int b = 0; b < bands; ++b) work(b);
        return;
    }
    workers_->run(bands, work);
}

bool SdlSoftwareRenderer::makeScreen() {
    if (screen_ && screenW_ == width() && screenH_ == height()) return true;
    if (screen_) SDL_DestroyTexture(screen_);
    screenHolds_ = false;
    screen_ =
        SDL_CreateTexture(sdl(), screenFormat_, SDL_TEXTUREACCESS_STREAMING, width(), height());
    screenW_ = width(), screenH_ = height();
    if (!screen_) {
        std::fprintf(stderr, "renderer: cannot make the frame's picture: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
    return true;
}

void SdlSoftwareRenderer::present(const Frame& frame, const std::vector<QuadCoverage>& covers,
                                  PixelRows rows) {
    if (rows.first <= rows.last) {
        // Only the rows drawn are locked: the rest of the texture keeps the frame before.
        const SDL_Rect area{0, rows.first, width(), rows.last - rows.first + 1};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(screen_, &area, &pixels, &pitch) != 0) {
            std::fprintf(stderr, "renderer: cannot draw the frame: %s\n", SDL_GetError());
            screenHolds_ = false;
            return;
        }
        raster_.drawInto(static_cast<uint32_t*>(pixels), width(), height(), pitch / 4, rows);
        rasterise(frame, covers, raster_, true, rows);
        SDL_UnlockTexture(screen_);
    }
    screenHolds_ = true;
    clearBars();
    SDL_RenderCopy(sdl(), screen_, nullptr, nullptr);
}

int SdlSoftwareRenderer::sendGathered() {
    if (!makeScreen()) return 0;
    cover(frame_, covers_, width(), height());
    present(frame_, covers_, changedRows());
    std::swap(frame_, lastSent_);
    std::swap(covers_, lastCovers_);
    return 1;
}

void SdlSoftwareRenderer::resendLast() {
    // The texture still holds the frame sent last, unless the window changed size since.
    if (!makeScreen()) return;
    PixelRows rows{0, -1};
    if (!screenHolds_) {
        cover(lastSent_, lastCovers_, width(), height());
        rows = {0, height() - 1};
    }
    present(lastSent_, lastCovers_, rows);
}

std::shared_ptr<Texture> SdlSoftwareRenderer::renderToTexture(const std::function<void()>& draw) {
    Frame outer = std::move(frame_);
    frame_ = Frame{{0, 0, 0, 0}, {}};
    draw();
    QuadRasteriser aside;
    aside.setOrder(order_);
    aside.resize(width(), height());
    std::vector<QuadCoverage> covers;
    cover(frame_, covers, width(), height());
    rasterise(frame_, covers, aside, false, {0, height() - 1});
    frame_ = std::move(outer);
    mustSend();
    PackedPicture picture;
    picture.width = aside.width();
    picture.height = aside.height();
    picture.pixels = std::move(aside.pixels());
    return std::make_shared<SoftwareTexture>(std::move(picture), ++serials_);
}

}  // namespace engine
