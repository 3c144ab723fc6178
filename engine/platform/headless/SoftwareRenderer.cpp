#include "engine/platform/headless/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/QuadCoverage.h"

namespace engine {

namespace {

class SoftwareTexture : public Texture {
  public:
    SoftwareTexture(int w, int h) : w_(w), h_(h), texels_(static_cast<size_t>(w) * h * 4, 0) {}
    SoftwareTexture(int w, int h, std::vector<uint8_t> texels)
        : w_(w), h_(h), texels_(std::move(texels)) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    // Premultiplied RGBA: bilinear sampling of premultiplied texels leaves no dark fringe
    // where an opaque edge meets transparent black.
    uint8_t* texel(int x, int y) { return &texels_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    const uint8_t* texel(int x, int y) const {
        return &texels_[(static_cast<size_t>(y) * w_ + x) * 4];
    }

  private:
    int w_, h_;
    std::vector<uint8_t> texels_;
};

struct Rgba {
    float r, g, b, a;
};

// Bilinear, clamped to the texel sub-rectangle [minX, maxX] × [minY, maxY] so that an atlas
// frame never picks up its neighbours.
Rgba sample(const SoftwareTexture& t, float u, float v, float minU, float maxU, float minV,
            float maxV) {
    u = std::clamp(u, minU, maxU) - 0.5f;
    v = std::clamp(v, minV, maxV) - 0.5f;
    // Both are at least 0 here, so truncation is floor.
    int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
    float fx = u - x0, fy = v - y0;
    int x1 = std::clamp(x0 + 1, 0, t.width() - 1), y1 = std::clamp(y0 + 1, 0, t.height() - 1);
    x0 = std::clamp(x0, 0, t.width() - 1);
    y0 = std::clamp(y0, 0, t.height() - 1);
    const uint8_t* p00 = t.texel(x0, y0);
    const uint8_t* p10 = t.texel(x1, y0);
    const uint8_t* p01 = t.texel(x0, y1);
    const uint8_t* p11 = t.texel(x1, y1);
    float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    auto mix = [&](int c) {
        return (p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11) * (1.0f / 255);
    };
    return {mix(0), mix(1), mix(2), mix(3)};
}

// Rounds half away from zero, as std::lround does, for the product's float; the sum in
// double is exact, so truncating it is lround without a call in the per-pixel loops.
uint8_t toByte(float v) {
    const float scaled = std::clamp(v, 0.0f, 1.0f) * 255;
    return static_cast<uint8_t>(static_cast<double>(scaled) + 0.5);
}

// x / 255 for x up to 255 * 255 + 127, without the division, so that the loop over an
// atlas's pixels runs as vector code.
uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Straight RGBA to premultiplied, `count` pixels from `s` to `d` (which may be `s`). Most of
// an atlas is opaque or clear, where the sum is the colour itself or zero: those pixels are
// copied or cleared, in place left as they are.
void premultiply(const uint8_t* s, uint8_t* d, size_t count) {
    for (size_t i = 0; i < count; ++i, s += 4, d += 4) {
        const uint32_t a = s[3];
        if (a == 255) {
            if (d != s) std::memcpy(d, s, 4);
            continue;
        }
        if (a == 0) {
            std::memset(d, 0, 4);
            continue;
        }
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(div255(s[c] * a + 127));
        d[3] = static_cast<uint8_t>(a);
    }
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      design_{static_cast<float>(width_), static_cast<float>(height_)},
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

SoftwareRenderer::~SoftwareRenderer() = default;

std::shared_ptr<Texture> SoftwareRenderer::createTexture(const Image& image) {
    auto t = std::make_shared<SoftwareTexture>(image.width, image.height);
    const size_t count = static_cast<size_t>(image.width) * image.height;
    if (count > 0) premultiply(image.pixel(0, 0), t->texel(0, 0), count);
    return t;
}

std::shared_ptr<Texture> SoftwareRenderer::adoptTexture(Image&& image) {
    const size_t count = static_cast<size_t>(image.width) * image.height;
    if (count == 0 || image.rgba.size() != count * 4) return createTexture(image);
    premultiply(image.rgba.data(), image.rgba.data(), count);
    return std::make_shared<SoftwareTexture>(image.width, image.height, std::move(image.rgba));
}

void SoftwareRenderer::beginFrame(Color4B clear) {
    float a = clear.a / 255.0f;
    float px[4] = {clear.r / 255.0f * a, clear.g / 255.0f * a, clear.b / 255.0f * a, a};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, &pixels_[i]);
}

void SoftwareRenderer::endFrame() {}

void SoftwareRenderer::drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners,
                                const Rect& uv, Color4B color) {
    if (color.a == 0 || design_.width <= 0 || design_.height <= 0) return;
    const auto* tex = dynamic_cast<const SoftwareTexture*>(texture);
    if (tex && (tex->width() == 0 || tex->height() == 0)) return;

    // Design points to surface pixels, y down.
    float kx = width_ / design_.width, ky = height_ / design_.height;
    std::array<Vec2, 4> p;
    for (int i = 0; i < 4; ++i) p[i] = {corners[i].x * kx, (design_.height - corners[i].y) * ky};

    const QuadCoverage cover(p, width_, height_);
    if (cover.empty()) return;

    float ta = color.a / 255.0f;
    float tr = color.r / 255.0f * ta, tg = color.g / 255.0f * ta, tb = color.b / 255.0f * ta;
    float u0 = uv.origin.x, v0 = uv.origin.y, uw = uv.size.width, vh = uv.size.height;
    QuadCoverage::TexelBounds bounds{0, 0, 0, 0};
    if (tex) bounds = QuadCoverage::texelBounds(uv, tex->width(), tex->height());
    const auto [minU, maxU, minV, maxV] = bounds;

    for (int y = cover.firstRow(); y <= cover.lastRow(); ++y) {
        float cy = y + 0.5f;
        int xs = 0, xe = -1;
        if (!cover.span(y, xs, xe)) continue;

        float* d = &pixels_[(static_cast<size_t>(y) * width_ + xs) * 4];
        if (!tex) {
            float k = 1 - ta;
            for (int x = xs; x <= xe; ++x, d += 4) {
                d[0] = tr + d[0] * k;
                d[1] = tg + d[1] * k;
                d[2] = tb + d[2] * k;
                d[3] = ta + d[3] * k;
            }
            continue;
        }
        float sRow = cover.s0 + cy * cover.dsy + (xs + 0.5f) * cover.ds;
        float tRow = cover.t0 + cy * cover.dty + (xs + 0.5f) * cover.dt;
        for (int i = 0, n = xe - xs; i <= n; ++i, d += 4) {
            float sv = sRow + i * cover.ds, tv = tRow + i * cover.dt;
            Rgba texel = sample(*tex, u0 + sv * uw, v0 + (1 - tv) * vh, minU, maxU, minV, maxV);
            float a = texel.a * ta;
            float k = 1 - a;
            d[0] = texel.r * tr + d[0] * k;
            d[1] = texel.g * tg + d[1] * k;
            d[2] = texel.b * tb + d[2] * k;
            d[3] = a + d[3] * k;
        }
    }
}

std::shared_ptr<Texture> SoftwareRenderer::renderToTexture(const std::function<void()>& draw) {
    std::vector<float> saved(pixels_.size(), 0.0f);
    std::swap(saved, pixels_);
    draw();
    auto t = std::make_shared<SoftwareTexture>(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float* s = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
            uint8_t* d = t->texel(x, y);
            for (int c = 0; c < 4; ++c) d[c] = toByte(s[c]);
        }
    }
    std::swap(saved, pixels_);
    return t;
}

Vec2 SoftwareRenderer::displayScale() const {
    return {width_ / design_.width, height_ / design_.height};
}

Image SoftwareRenderer::readPixels() {
    Image img(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float* s = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
            uint8_t* d = img.pixel(x, y);
            float a = std::clamp(s[3], 0.0f, 1.0f);
            if (a <= 0) continue;
            for (int c = 0; c < 3; ++c) d[c] = toByte(s[c] / a);
            d[3] = toByte(a);
        }
    }
    return img;
}

}  // namespace engine
