#include "engine/platform/headless/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

class SoftwareTexture : public Texture {
  public:
    SoftwareTexture(int w, int h) : w_(w), h_(h), texels_(static_cast<size_t>(w) * h * 4, 0) {}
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

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height, Size design)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      design_(design),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

SoftwareRenderer::~SoftwareRenderer() = default;

std::shared_ptr<Texture> SoftwareRenderer::createTexture(const Image& image) {
    auto t = std::make_shared<SoftwareTexture>(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* s = image.pixel(x, y);
            uint8_t* d = t->texel(x, y);
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * s[3] + 127) / 255);
            d[3] = s[3];
        }
    }
    return t;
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

    // The quad is the image of its texture rectangle under an affine map (a node transform):
    // p = bl + s (br - bl) + t (tl - bl), with s across and t up, both 0 to 1.
    Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return;
    float inv = 1.0f / det;

    // Walk the edges with the inside on their left, whatever the winding (a negative scale
    // flips it).
    std::array<Vec2, 4> q = p;
    if (det < 0) std::reverse(q.begin(), q.end());
    struct Edge {
        float ax, ay, dx, dy;
        bool inclusive;  // a pixel centre exactly on the edge belongs to one quad only
    };
    std::array<Edge, 4> edges;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = q[i], b = q[(i + 1) % 4];
        float dx = b.x - a.x, dy = b.y - a.y;
        edges[i] = {a.x, a.y, dx, dy, dy > 0 || (dy == 0 && dx < 0)};
    }

    float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    float maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    float maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    if (x0 > x1 || y0 > y1) return;

    float ta = color.a / 255.0f;
    float tr = color.r / 255.0f * ta, tg = color.g / 255.0f * ta, tb = color.b / 255.0f * ta;
    float u0 = uv.origin.x, v0 = uv.origin.y, uw = uv.size.width, vh = uv.size.height;
    float minU = 0, maxU = 0, minV = 0, maxV = 0;
    if (tex) {
        // Texel centres inside the rectangle (its middle when it is under a texel wide).
        minU = std::min(u0, u0 + uw) + 0.5f, maxU = std::max(u0, u0 + uw) - 0.5f;
        minV = std::min(v0, v0 + vh) + 0.5f, maxV = std::max(v0, v0 + vh) - 0.5f;
        if (minU > maxU) minU = maxU = u0 + uw / 2;
        if (minV > maxV) minV = maxV = v0 + vh / 2;
        // And inside the texture, whatever the rectangle says.
        minU = std::clamp(minU, 0.5f, tex->width() - 0.5f);
        maxU = std::clamp(maxU, 0.5f, tex->width() - 0.5f);
        minV = std::clamp(minV, 0.5f, tex->height() - 0.5f);
        maxV = std::clamp(maxV, 0.5f, tex->height() - 0.5f);
    }

    auto inside = [&](float cx, float cy) {
        for (const Edge& e : edges) {
            float w = e.dx * (cy - e.ay) - e.dy * (cx - e.ax);
            if (w < 0 || (w == 0 && !e.inclusive)) return false;
        }
        return true;
    };
    // Texture coordinates are affine in the pixel position: u = uAt0 + x du + y duy, etc.
    float ds = e2.y * inv, dt = -e1.y * inv;            // per pixel to the right
    float dsy = -e2.x * inv, dty = e1.x * inv;          // per pixel down
    float s0 = (-p[0].x * e2.y + p[0].y * e2.x) * inv;  // at pixel-space origin
    float t0 = (e1.x * -p[0].y - e1.y * -p[0].x) * inv;

    for (int y = y0; y <= y1; ++y) {
        float cy = y + 0.5f;
        // The row's span from the edges' equations, then made exact at both ends with the
        // same test every pixel would get; the quad is convex, so the span is contiguous.
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1) + 1;
        bool empty = false;
        for (const Edge& e : edges) {
            float c = e.dx * (cy - e.ay) + e.dy * e.ax;  // w(cx) = c - dy cx
            if (e.dy > 0)
                hi = std::min(hi, c / e.dy);
            else if (e.dy < 0)
                lo = std::max(lo, c / e.dy);
            else if (c < 0 || (c == 0 && !e.inclusive))
                empty = true;
        }
        if (empty || lo > hi + 1) continue;
        int xs = std::max(x0, static_cast<int>(std::floor(lo - 0.5f)) - 1);
        int xe = std::min(x1, static_cast<int>(std::ceil(hi - 0.5f)) + 1);
        while (xs <= xe && !inside(xs + 0.5f, cy)) ++xs;
        while (xe >= xs && !inside(xe + 0.5f, cy)) --xe;
        if (xs > xe) continue;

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
        float sRow = s0 + cy * dsy + (xs + 0.5f) * ds;
        float tRow = t0 + cy * dty + (xs + 0.5f) * dt;
        for (int i = 0, n = xe - xs; i <= n; ++i, d += 4) {
            float sv = sRow + i * ds, tv = tRow + i * dt;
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
