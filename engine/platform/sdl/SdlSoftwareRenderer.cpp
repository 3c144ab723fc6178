#include "engine/platform/sdl/SdlSoftwareRenderer.h"

#include <algorithm>
#include <cstdio>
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

}  // namespace

SdlSoftwareRenderer::SdlSoftwareRenderer(SDL_Renderer* renderer, Size design)
    : SdlRenderer(renderer, design) {}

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
    return std::make_shared<SoftwareTexture>(PackedPicture::of(image), ++serials_);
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

void SdlSoftwareRenderer::rasterise(const Frame& frame, QuadRasteriser& into, bool underlay) {
    covers_.clear();
    for (const Quad& q : frame.quads) covers_.emplace_back(q.corners, into.width(), into.height());
    if (!workers_) workers_ = std::make_unique<RowWorkers>();
    const int h = into.height(), bands = (h + kBandRows - 1) / kBandRows;
    // The clear and the first quad (a screen's background) make the same pixels as in the
    // frame before when they are the same: those are copied instead of drawn again.
    bool reuse = false, keep = false;
    if (underlay && !frame.quads.empty()) {
        reuse = underlay_.valid && underlay_.clear == frame.clear &&
                underlay_.quad == frame.quads[0] && underlay_.width == into.width() &&
                underlay_.height == into.height();
        if (!reuse) {
            underlay_ = {true,         frame.clear,   frame.quads[0],
                         into.width(), into.height(), std::move(underlay_.pixels)};
            underlay_.pixels.resize(into.pixels().size());
            keep = true;
        }
    }
    workers_->run(bands, [&](int band) {
        const PixelRows rows{band * kBandRows, std::min(h, (band + 1) * kBandRows) - 1};
        const size_t first = static_cast<size_t>(rows.first) * into.width();
        const size_t end = static_cast<size_t>(rows.last + 1) * into.width();
        auto draw = [&](size_t i) {
            const Quad& q = frame.quads[i];
            into.drawQuad(q.picture, covers_[i], q.uv, q.colour, rows);
        };
        if (reuse) {
            std::copy(underlay_.pixels.begin() + first, underlay_.pixels.begin() + end,
                      into.pixels().begin() + first);
        } else {
            into.clear(frame.clear, rows);
        }
        if (keep) {
            draw(0);
            std::copy(into.pixels().begin() + first, into.pixels().begin() + end,
                      underlay_.pixels.begin() + first);
        }
        // The first quad is in the underlay, copied or just drawn, whenever there is one.
        for (size_t i = reuse || keep ? 1 : 0; i < frame.quads.size(); ++i) draw(i);
    });
}

void SdlSoftwareRenderer::present() {
    if (!screen_ || screenW_ != width() || screenH_ != height()) {
        if (screen_) SDL_DestroyTexture(screen_);
        screen_ = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    width(), height());
        screenW_ = width(), screenH_ = height();
        if (!screen_) {
            std::fprintf(stderr, "renderer: cannot make the frame's picture: %s\n", SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(screen_, nullptr, raster_.pixels().data(), width() * 4);
    SDL_RenderCopy(sdl(), screen_, nullptr, nullptr);
}

int SdlSoftwareRenderer::sendGathered() {
    if (raster_.width() != width() || raster_.height() != height())
        raster_.resize(width(), height());
    rasterise(frame_, raster_, true);
    present();
    std::swap(frame_, lastSent_);
    return 1;
}

void SdlSoftwareRenderer::resendLast() {
    // The rasteriser still holds the frame sent last, unless the window changed size since.
    if (raster_.width() != width() || raster_.height() != height()) {
        raster_.resize(width(), height());
        rasterise(lastSent_, raster_, true);
    }
    present();
}

std::shared_ptr<Texture> SdlSoftwareRenderer::renderToTexture(const std::function<void()>& draw) {
    Frame outer = std::move(frame_);
    frame_ = Frame{{0, 0, 0, 0}, {}};
    draw();
    QuadRasteriser aside;
    aside.resize(width(), height());
    rasterise(frame_, aside, false);
    frame_ = std::move(outer);
    mustSend();
    PackedPicture picture;
    picture.width = aside.width();
    picture.height = aside.height();
    picture.pixels = std::move(aside.pixels());
    return std::make_shared<SoftwareTexture>(std::move(picture), ++serials_);
}

Image SdlSoftwareRenderer::readPixels() {
    ensureSent();
    // The window is opaque; its frame is drawn over an opaque clear.
    Image image(width(), height());
    const uint32_t* s = raster_.pixels().data();
    for (size_t i = 0, n = std::min(raster_.pixels().size(), image.rgba.size() / 4); i < n; ++i) {
        uint8_t* d = &image.rgba[i * 4];
        d[0] = static_cast<uint8_t>(s[i] >> 16);
        d[1] = static_cast<uint8_t>(s[i] >> 8);
        d[2] = static_cast<uint8_t>(s[i]);
        d[3] = 255;
    }
    return image;
}

}  // namespace engine
