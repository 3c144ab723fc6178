#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <typeinfo>

#include "engine/platform/sdl/AlphaBleed.h"

namespace engine {

namespace {

class SdlTexture final : public Texture {
  public:
    SdlTexture(std::shared_ptr<SDL_Renderer> owner, SDL_Texture* texture, int w, int h)
        : owner_(std::move(owner)), texture_(texture), w_(w), h_(h) {}
    ~SdlTexture() override {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    int width() const override { return w_; }
    int height() const override { return h_; }
    SDL_Texture* handle() const { return texture_; }
    // The pixels, when the engine's rasteriser draws the quads, and which of the renderer's
    // pictures they are (an address may be taken again by another).
    PackedPicture picture;
    uint64_t serial = 0;

  private:
    std::shared_ptr<SDL_Renderer> owner_;  // keeps the renderer alive as long as the texture
    SDL_Texture* texture_;
    int w_, h_;
};

// The texture as one of this renderer's, or nullptr. SdlTexture has no subclass, so this is
// what a dynamic_cast gives, for the cost of comparing two type identities.
const SdlTexture* sdlTexture(const Texture* t) {
    return t && typeid(*t) == typeid(SdlTexture) ? static_cast<const SdlTexture*>(t) : nullptr;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size design, SoftwareQuads software)
    : renderer_(renderer, SDL_DestroyRenderer), design_(design) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    own_ = software == SoftwareQuads::Own && SDL_GetRendererInfo(renderer, &info) == 0 &&
           std::string_view(info.name) == "software";
    updateOutputSize();
}

SdlRenderer::~SdlRenderer() {
    if (screen_) SDL_DestroyTexture(screen_);
}

bool SdlRenderer::Batch::operator==(const Batch& o) const {
    if (source != o.source || texture != o.texture || indices != o.indices ||
        vertices.size() != o.vertices.size())
        return false;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const SDL_Vertex &a = vertices[i], &b = o.vertices[i];
        if (a.position.x != b.position.x || a.position.y != b.position.y ||
            a.tex_coord.x != b.tex_coord.x || a.tex_coord.y != b.tex_coord.y ||
            a.color.r != b.color.r || a.color.g != b.color.g || a.color.b != b.color.b ||
            a.color.a != b.color.a)
            return false;
    }
    return true;
}

void SdlRenderer::updateOutputSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) == 0 && w > 0 && h > 0) {
        if (w != width_ || h != height_) mustSend_ = true;
        width_ = w;
        height_ = h;
    }
}

void SdlRenderer::setDesignSize(Size design) {
    if (!(design == design_)) mustSend_ = true;
    design_ = design;
}

std::shared_ptr<Texture> SdlRenderer::createTexture(const Image& image) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    if (own_) {
        // Sampled premultiplied, so without the bleeding SDL's straight colour needs.
        mustSend_ = true;
        auto t = std::make_shared<SdlTexture>(renderer_, nullptr, image.width, image.height);
        t->picture = PackedPicture::of(image);
        t->serial = ++serials_;
        return t;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) {
        std::fprintf(stderr, "renderer: cannot make a %d x %d texture: %s\n", image.width,
                     image.height, SDL_GetError());
        return nullptr;
    }
    // A new texture may sit where a freed one was, with other content under the same handle.
    mustSend_ = true;
    // Most images need no bleeding (a label is white throughout): upload those as they are.
    std::optional<Image> bled = bleedIntoTransparent(image);
    SDL_UpdateTexture(t, nullptr, (bled ? *bled : image).rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(renderer_, t, image.width, image.height);
}

void SdlRenderer::beginFrame(Color4B clear) {
    updateOutputSize();
    frame_.clear = clear;
    // Kept last first, so that the next frame's first batch takes this one's first batch's
    // room, and so on: frames alike have their batches of like sizes in like places.
    for (auto b = frame_.batches.rbegin(); b != frame_.batches.rend(); ++b) {
        b->vertices.clear();
        b->indices.clear();
        spare_.push_back(std::move(*b));
    }
    frame_.batches.clear();
}

void SdlRenderer::drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners,
                           const Rect& uv, Color4B color) {
    if (color.a == 0 || design_.width <= 0 || design_.height <= 0) return;
    const SdlTexture* tex = sdlTexture(texture);
    SDL_Texture* handle = tex ? tex->handle() : nullptr;
    if (tex && !(own_ ? !tex->picture.pixels.empty() : handle != nullptr)) return;
    if (frame_.batches.empty() || frame_.batches.back().source != tex) {
        if (spare_.empty()) {
            frame_.batches.push_back({tex, handle, {}, {}});
        } else {
            frame_.batches.push_back(std::move(spare_.back()));
            spare_.pop_back();
            frame_.batches.back().source = tex;
            frame_.batches.back().texture = handle;
        }
    }
    Batch& batch = frame_.batches.back();

    // Multiply before dividing, so that the design area's edges land exactly on the
    // output's: the rasteriser drops a last column that ends a hair short.
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Texture corners for bottom-left, bottom-right, top-right, top-left (v grows down).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (tex) {
        u0 = uv.minX() / static_cast<float>(tex->width());
        u1 = uv.maxX() / static_cast<float>(tex->width());
        v0 = uv.minY() / static_cast<float>(tex->height());
        v1 = uv.maxY() / static_cast<float>(tex->height());
    }
    const SDL_FPoint texCorners[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const int base = static_cast<int>(batch.vertices.size());
    // The engine's rasteriser maps points as the headless renderer does, so that both
    // cover the same pixels.
    const float kx = w / design_.width, ky = h / design_.height;
    for (int i = 0; i < 4; ++i) {
        SDL_Vertex v;
        v.position = own_ ? SDL_FPoint{corners[i].x * kx, (design_.height - corners[i].y) * ky}
                          : SDL_FPoint{corners[i].x * w / design_.width,
                                       (design_.height - corners[i].y) * h / design_.height};
        v.color = c;
        v.tex_coord = texCorners[i];
        batch.vertices.push_back(v);
    }
    // Split along the bottom-right to top-left diagonal: SDL's software renderer recognises
    // that pair of triangles as a rectangle and draws an upright one as a plain copy or
    // fill, several times faster than two triangles. Other renderers draw it the same.
    for (int i : {0, 1, 3, 1, 2, 3}) batch.indices.push_back(base + i);
}

bool SdlRenderer::Drawn::operator==(const Drawn& o) const {
    return picture == o.picture && serial == o.serial && corners == o.corners && uv == o.uv &&
           colour == o.colour;
}

void SdlRenderer::rasterise(const Frame& frame, QuadRasteriser& into, bool underlay) {
    // The quads as the rasteriser takes them, gathered once for all the bands.
    drawn_.clear();
    for (const Batch& b : frame.batches) {
        const auto* tex = static_cast<const SdlTexture*>(b.source);
        const float tw = tex ? static_cast<float>(tex->width()) : 0;
        const float th = tex ? static_cast<float>(tex->height()) : 0;
        for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
            const SDL_Vertex* v = &b.vertices[i];
            Drawn d;
            d.corners = {Vec2{v[0].position.x, v[0].position.y},
                         {v[1].position.x, v[1].position.y},
                         {v[2].position.x, v[2].position.y},
                         {v[3].position.x, v[3].position.y}};
            d.cover = QuadCoverage(d.corners, into.width(), into.height());
            // The top-left corner holds (u0, v0), the bottom-right (u1, v1).
            d.uv = Rect(v[3].tex_coord.x * tw, v[3].tex_coord.y * th,
                        (v[1].tex_coord.x - v[3].tex_coord.x) * tw,
                        (v[1].tex_coord.y - v[3].tex_coord.y) * th);
            d.colour = {v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
            d.picture = tex ? &tex->picture : nullptr;
            d.serial = tex ? tex->serial : 0;
            drawn_.push_back(d);
        }
    }
    if (!workers_) workers_ = std::make_unique<RowWorkers>();
    // Bands of rows, few enough that walking every quad for each costs little.
    constexpr int kBandRows = 32;
    const int h = into.height(), bands = (h + kBandRows - 1) / kBandRows;
    // The clear and the first quad (a screen's background) make the same pixels as in the
    // frame before when they are the same: those are copied instead of drawn again.
    bool reuse = false, keep = false;
    if (underlay && !drawn_.empty()) {
        reuse = underlay_.valid && underlay_.clear == frame.clear && underlay_.quad == drawn_[0] &&
                underlay_.width == into.width() && underlay_.height == into.height();
        if (!reuse) {
            underlay_ = {true,         frame.clear,   drawn_[0],
                         into.width(), into.height(), std::move(underlay_.pixels)};
            underlay_.pixels.resize(into.pixels().size());
            keep = true;
        }
    }
    workers_->run(bands, [&](int band) {
        const PixelRows rows{band * kBandRows, std::min(h, (band + 1) * kBandRows) - 1};
        const size_t first = static_cast<size_t>(rows.first) * into.width();
        const size_t end = static_cast<size_t>(rows.last + 1) * into.width();
        if (reuse) {
            std::copy(underlay_.pixels.begin() + first, underlay_.pixels.begin() + end,
                      into.pixels().begin() + first);
        } else {
            into.clear(frame.clear, rows);
        }
        if (keep) {
            const Drawn& d = drawn_[0];
            into.drawQuad(d.picture, d.cover, d.uv, d.colour, rows);
            std::copy(into.pixels().begin() + first, into.pixels().begin() + end,
                      underlay_.pixels.begin() + first);
        }
        // The first quad is in the underlay, copied or just drawn, whenever there is one.
        const size_t next = reuse || keep ? 1 : 0;
        for (size_t i = next; i < drawn_.size(); ++i) {
            const Drawn& d = drawn_[i];
            into.drawQuad(d.picture, d.cover, d.uv, d.colour, rows);
        }
    });
}

void SdlRenderer::send(const Frame& frame) {
    if (own_) {
        if (raster_.width() != width_ || raster_.height() != height_)
            raster_.resize(width_, height_);
        rasterise(frame, raster_, true);
        if (!screen_ || screenW_ != width_ || screenH_ != height_) {
            if (screen_) SDL_DestroyTexture(screen_);
            screen_ = SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, width_, height_);
            screenW_ = width_, screenH_ = height_;
            if (!screen_) {
                std::fprintf(stderr, "renderer: cannot make the frame's picture: %s\n",
                             SDL_GetError());
                return;
            }
            SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
        }
        SDL_UpdateTexture(screen_, nullptr, raster_.pixels().data(), width_ * 4);
        SDL_RenderCopy(renderer_.get(), screen_, nullptr, nullptr);
        drawCalls_ = 1;
        return;
    }
    SDL_SetRenderDrawColor(renderer_.get(), frame.clear.r, frame.clear.g, frame.clear.b,
                           frame.clear.a);
    SDL_RenderClear(renderer_.get());
    drawCalls_ = 0;
    for (const Batch& b : frame.batches) {
        SDL_RenderGeometry(renderer_.get(), b.texture, b.vertices.data(),
                           static_cast<int>(b.vertices.size()), b.indices.data(),
                           static_cast<int>(b.indices.size()));
        ++drawCalls_;
    }
}

void SdlRenderer::endFrame() {
    sent_ = mustSend_ || !(frame_ == lastSent_);
    if (!sent_) return;
    send(frame_);
    std::swap(frame_, lastSent_);
    mustSend_ = false;
}

std::shared_ptr<Texture> SdlRenderer::renderToTexture(const std::function<void()>& draw) {
    const int w = width_, h = height_;
    if (own_) {
        Frame outer = std::move(frame_);
        frame_ = Frame{{0, 0, 0, 0}, {}};
        draw();
        QuadRasteriser aside;
        aside.resize(w, h);
        rasterise(frame_, aside, false);
        frame_ = std::move(outer);
        mustSend_ = true;
        auto t = std::make_shared<SdlTexture>(renderer_, nullptr, w, h);
        t->serial = ++serials_;
        t->picture.width = w;
        t->picture.height = h;
        t->picture.pixels = std::move(aside.pixels());
        return t;
    }
    SDL_Texture* target =
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target || SDL_SetRenderTarget(renderer_.get(), target) != 0) {
        std::fprintf(stderr, "renderer: cannot draw into a texture: %s\n", SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        // An empty texture of the asked size: whoever draws it shows nothing, and nothing
        // has to check for a missing one.
        return std::make_shared<SdlTexture>(renderer_, nullptr, w, h);
    }
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    // Drawn aside from the frame being gathered, and sent at once into the texture.
    Frame outer = std::move(frame_);
    frame_ = Frame{{0, 0, 0, 0}, {}};
    draw();
    send(frame_);
    frame_ = std::move(outer);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    mustSend_ = true;
    return std::make_shared<SdlTexture>(renderer_, target, w, h);
}

Vec2 SdlRenderer::displayScale() const {
    if (design_.width <= 0 || design_.height <= 0) return {1, 1};
    return {static_cast<float>(width_) / design_.width,
            static_cast<float>(height_) / design_.height};
}

Image SdlRenderer::readPixels() {
    // A frame that was not sent left the back buffer as it was after presenting: unknown.
    if (!sent_) {
        send(lastSent_);
        sent_ = true;
    }
    Image image(width_, height_);
    if (own_) {
        // The window is opaque; its frame is drawn over an opaque clear.
        const uint32_t* s = raster_.pixels().data();
        for (size_t i = 0, n = std::min(raster_.pixels().size(), image.rgba.size() / 4); i < n;
             ++i) {
            uint8_t* d = &image.rgba[i * 4];
            d[0] = static_cast<uint8_t>(s[i] >> 16);
            d[1] = static_cast<uint8_t>(s[i] >> 8);
            d[2] = static_cast<uint8_t>(s[i]);
            d[3] = 255;
        }
        return image;
    }
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             width_ * 4) != 0) {
        std::fprintf(stderr, "renderer: cannot read the frame back: %s\n", SDL_GetError());
        return Image(width_, height_);
    }
    // The window is opaque whatever its back buffer holds in alpha.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace engine
