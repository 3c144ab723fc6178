#include "tests/support/TestEngine.h"

#include "engine/core/Renderer.h"
#include "engine/text/TextRasteriser.h"

namespace testing_support {

namespace {

// Stand-in until the headless software renderer lands.
class NullTexture : public engine::Texture {
  public:
    NullTexture(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }

  private:
    int w_, h_;
};

class NullRenderer : public engine::Renderer {
  public:
    std::shared_ptr<engine::Texture> createTexture(const engine::Image& i) override {
        return std::make_shared<NullTexture>(i.width, i.height);
    }
    void beginFrame(engine::Color4B) override {}
    void drawQuad(const engine::Texture*, const std::array<engine::Vec2, 4>&, const engine::Rect&,
                  engine::Color4B) override {}
    void endFrame() override {}
    std::shared_ptr<engine::Texture> renderToTexture(const std::function<void()>& draw) override {
        draw();
        return std::make_shared<NullTexture>(480, 800);
    }
    engine::Vec2 displayScale() const override { return {1, 1}; }
    engine::Image readPixels() override { return engine::Image(480, 800); }
};

class NullText : public engine::TextRasteriser {
  public:
    engine::Size measure(const std::string& s, const engine::TextStyle& st) override {
        return {st.fontSize * 0.6f * static_cast<float>(s.size()), st.fontSize * 1.2f};
    }
    engine::RasterisedText render(const std::string& s, const engine::TextStyle& st,
                                  engine::Vec2) override {
        return {engine::Image(1, 1), measure(s, st)};
    }
};

}  // namespace

std::unique_ptr<engine::Engine> makeTestEngine(const std::string& storePath, uint64_t seed) {
    engine::EngineServices s;
    s.renderer = std::make_unique<NullRenderer>();
    s.text = std::make_unique<NullText>();
    s.assetDir = QZ_ASSET_DIR;
    s.storePath = storePath;
    s.audioDevice = false;
    s.seed = seed;
    return engine::Engine::create(std::move(s));
}

void stepFrames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.stepFrame(false);
}

}  // namespace testing_support
