#include "engine/platform/sdl/SdlGeometryRenderer.h"

#include <cstdio>
#include <optional>
#include <typeinfo>

#include "engine/platform/sdl/AlphaBleed.h"

namespace engine {

namespace {

class GeometryTexture final : public Texture {
  public:
    GeometryTexture(std::shared_ptr<SDL_Renderer> owner, SDL_Texture* texture, int w, int h)
        : owner_(std::move(owner)), texture_(texture), w_(w), h_(h) {}
    ~GeometryTexture() override {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    GeometryTexture(const GeometryTexture&) = delete;
    GeometryTexture& operator=(const GeometryTexture&) = delete;

    int width() const override { return w_; }
    int height() const override { return h_; }
    SDL_Texture* handle() const { return texture_; }

  private:
    std::shared_ptr<SDL_Renderer> owner_;  // keeps the renderer alive as long as the texture
    SDL_Texture* texture_;
    int w_, h_;
};

// The texture as one of this renderer's, or nullptr. GeometryTexture has no subclass, so
// this is what a dynamic_cast gives, for the cost of comparing two type identities.
const GeometryTexture* geometryTexture(const Texture* t) {
    return t && typeid(*t) == typeid(GeometryTexture) ? static_cast<const GeometryTexture*>(t)
                                                      : nullptr;
}

}  // namespace

SdlGeometryRenderer::SdlGeometryRenderer(SDL_Renderer* renderer, Size design)
    : SdlRenderer(renderer, design) {}

bool SdlGeometryRenderer::Batch::operator==(const Batch& o) const {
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

std::shared_ptr<Texture> SdlGeometryRenderer::createTexture(const Image& image) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t) {
        std::fprintf(stderr, "renderer: cannot make a %d x %d texture: %s\n", image.width,
                     image.height, SDL_GetError());
        return nullptr;
    }
    // A new texture may sit where a freed one was, with other content under the same handle.
    mustSend();
    // Most images need no bleeding (a label is white throughout): upload those as they are.
    std::optional<Image> bled = bleedIntoTransparent(image);
    SDL_UpdateTexture(t, nullptr, (bled ? *bled : image).rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<GeometryTexture>(sharedSdl(), t, image.width, image.height);
}

void SdlGeometryRenderer::beginFrame(Color4B clear) {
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

void SdlGeometryRenderer::drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners,
                                   const Rect& uv, Color4B color) {
    const Size d = design();
    if (color.a == 0 || d.width <= 0 || d.height <= 0) return;
    const GeometryTexture* tex = geometryTexture(texture);
    SDL_Texture* handle = tex ? tex->handle() : nullptr;
    if (tex && !handle) return;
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
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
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
    for (int i = 0; i < 4; ++i) {
        SDL_Vertex v;
        v.position = {corners[i].x * w / d.width, (d.height - corners[i].y) * h / d.height};
        v.color = c;
        v.tex_coord = texCorners[i];
        batch.vertices.push_back(v);
    }
    // Split along the bottom-right to top-left diagonal: SDL's software renderer recognises
    // that pair of triangles as a rectangle and draws an upright one as a plain copy or
    // fill, several times faster than two triangles. Other renderers draw it the same.
    for (int i : {0, 1, 3, 1, 2, 3}) batch.indices.push_back(base + i);
}

int SdlGeometryRenderer::send(const Frame& frame) {
    SDL_SetRenderDrawColor(sdl(), frame.clear.r, frame.clear.g, frame.clear.b, frame.clear.a);
    SDL_RenderClear(sdl());
    for (const Batch& b : frame.batches)
        SDL_RenderGeometry(sdl(), b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                           b.indices.data(), static_cast<int>(b.indices.size()));
    return static_cast<int>(frame.batches.size());
}

int SdlGeometryRenderer::sendGathered() {
    const int calls = send(frame_);
    std::swap(frame_, lastSent_);
    return calls;
}

std::shared_ptr<Texture> SdlGeometryRenderer::renderToTexture(const std::function<void()>& draw) {
    const int w = width(), h = height();
    SDL_Texture* target =
        SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target || SDL_SetRenderTarget(sdl(), target) != 0) {
        std::fprintf(stderr, "renderer: cannot draw into a texture: %s\n", SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        // An empty texture of the asked size: whoever draws it shows nothing, and nothing
        // has to check for a missing one.
        return std::make_shared<GeometryTexture>(sharedSdl(), nullptr, w, h);
    }
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    // Drawn aside from the frame being gathered, and sent at once into the texture.
    Frame outer = std::move(frame_);
    frame_ = Frame{{0, 0, 0, 0}, {}};
    draw();
    send(frame_);
    frame_ = std::move(outer);
    SDL_SetRenderTarget(sdl(), nullptr);
    mustSend();
    return std::make_shared<GeometryTexture>(sharedSdl(), target, w, h);
}

}  // namespace engine
