// The engine's CPU rasteriser alone on real match frames at 540 x 900: the 30 frames of a
// stage-30 volley of 1000 spinning balls (about 1590 quads each, the pitch and the board
// under them), each drawn whole from its clear, in bands of 32 rows on one thread or four as
// the software renderer draws them.
//
// Its bound, in the same run: a twin that only reads and writes the pixels those quads cover
// (each covered pixel of each quad once, the same bands), from spans worked out beforehand,
// in a loop the compiler vectorises. The ratio of the two says how far sampling and blending
// are from the memory traffic they cannot avoid; the frame (1.9 MB) stays in this machine's
// cache, so that is the in-cache bound.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bench/match/MatchVolley.h"
#include "engine/core/QuadCoverage.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/platform/sdl/QuadRasteriser.h"
#include "engine/platform/sdl/RowWorkers.h"

using namespace engine;

namespace {

constexpr int kW = 540, kH = 900, kBandRows = 32;
constexpr int kFrames = 30;

// Keeps each texture's picture as the rasteriser reads it and, while recording, each quad in
// surface pixels (y down), mapped as the software renderer maps them. Draws nothing.
class QuadRecorder : public Renderer {
  public:
    struct Quad {
        const PackedPicture* picture;
        std::array<Vec2, 4> corners;
        Rect uv;
        Color4B colour;
    };
    struct Frame {
        Color4B clear;
        std::vector<Quad> quads;
    };
    class Picture : public Texture {
      public:
        explicit Picture(const Image& image) : packed(PackedPicture::of(image)) {}
        int width() const override { return packed.width; }
        int height() const override { return packed.height; }
        PackedPicture packed;
    };

    std::shared_ptr<Texture> createTexture(const Image& image) override {
        auto t = std::make_shared<Picture>(image);
        kept_.push_back(t);
        return t;
    }
    // The quads are mapped from the game's design area, whatever the director says.
    void setDesignSize(Size) override {}
    void beginFrame(Color4B clear) override {
        if (recording) frames.push_back({clear, {}});
    }
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B colour) override {
        if (!recording || colour.a == 0) return;
        Quad q{texture ? &static_cast<const Picture*>(texture)->packed : nullptr, {}, uv, colour};
        const float kx = kW / 480.0f, ky = kH / 800.0f;
        for (int i = 0; i < 4; ++i) q.corners[i] = {corners[i].x * kx, (800 - corners[i].y) * ky};
        frames.back().quads.push_back(q);
    }
    void endFrame() override {}
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override {
        draw();
        return nullptr;
    }
    Vec2 displayScale() const override { return {kW / 480.0f, kH / 800.0f}; }
    Image readPixels() override { return Image(kW, kH); }

    bool recording = false;
    std::vector<Frame> frames;

  private:
    std::vector<std::shared_ptr<Texture>> kept_;  // pictures stay where the quads point
};

// The volley's frames, recorded once for every benchmark of the program.
struct Recorded {
    std::unique_ptr<MatchVolley> match;
    QuadRecorder* recorder = nullptr;
    std::vector<std::vector<QuadCoverage>> covers;  // each frame's quads' coverages
    long coveredPixels = 0;                         // over all frames

    Recorded() {
        EngineServices s = makeHeadlessServices(QZ_ASSET_DIR, "", 1, kW, kH);
        auto r = std::make_unique<QuadRecorder>();
        recorder = r.get();
        s.renderer = std::move(r);
        match = std::make_unique<MatchVolley>(std::move(s));
        match->setUp(1000, 1);
        match->engine->stepFrame(true);
        recorder->recording = true;
        for (int f = 0; f < kFrames; ++f) match->engine->stepFrame(true);
        recorder->recording = false;
        for (const auto& frame : recorder->frames) {
            covers.emplace_back();
            for (const auto& q : frame.quads) {
                covers.back().emplace_back(q.corners, kW, kH);
                const QuadCoverage& c = covers.back().back();
                if (c.empty()) continue;
                for (int y = c.firstRow(); y <= c.lastRow(); ++y) {
                    int xs = 0, xe = -1;
                    if (c.span(y, xs, xe)) coveredPixels += xe - xs + 1;
                }
            }
        }
    }
    static Recorded& get() {
        static Recorded r;
        return r;
    }
};

int bands() {
    return (kH + kBandRows - 1) / kBandRows;
}

PixelRows band(int b) {
    return {b * kBandRows, std::min(kH, (b + 1) * kBandRows) - 1};
}

void counters(benchmark::State& state, const Recorded& rec) {
    const double perFrame = static_cast<double>(rec.coveredPixels) / kFrames;
    state.counters["coveredPixels"] = perFrame;
    state.counters["nsPerPixel"] =
        benchmark::Counter(perFrame * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

// `idle`: each frame after a pause longer than the helpers wait awake, as in a window's frame
// paced to the display, so that they are woken from sleep.
void rasterise(benchmark::State& state, QuadRasteriser::SpanPath path, bool idle = false) {
    Recorded& rec = Recorded::get();
    RowWorkers workers(static_cast<int>(state.range(0)));
    QuadRasteriser r;
    r.setPath(path);
    r.resize(kW, kH);
    size_t f = 0;
    for (auto _ : state) {
        const QuadRecorder::Frame& frame = rec.recorder->frames[f];
        const std::vector<QuadCoverage>& covers = rec.covers[f];
        f = (f + 1) % rec.covers.size();
        if (idle) {
            state.PauseTiming();
            std::this_thread::sleep_for(RowWorkers::kLinger + std::chrono::milliseconds(3));
            state.ResumeTiming();
        }
        workers.run(bands(), [&](int b) {
            const PixelRows rows = band(b);
            r.clear(frame.clear, rows);
            for (size_t i = 0; i < frame.quads.size(); ++i) {
                const auto& q = frame.quads[i];
                r.drawQuad(q.picture, covers[i], q.uv, q.colour, rows);
            }
        });
        benchmark::DoNotOptimize(r.pixels().data());
    }
    counters(state, rec);
}

void BM_RasteriseMatchFrame(benchmark::State& state) {
    rasterise(state, QuadRasteriser::bestPath());
}

// Each frame with the helpers woken from sleep.
void BM_RasteriseMatchFrameAfterIdle(benchmark::State& state) {
    rasterise(state, QuadRasteriser::bestPath(), true);
}

// The portable row loops, as an ARM build draws (and as every build drew before the vector
// loops).
void BM_RasteriseMatchFramePortable(benchmark::State& state) {
    rasterise(state, QuadRasteriser::SpanPath::Portable);
}

// AVX2's row loops, on a machine whose best are AVX-512's.
void BM_RasteriseMatchFrameAvx2(benchmark::State& state) {
    if (!QuadRasteriser::hasPath(QuadRasteriser::SpanPath::Avx2)) {
        state.SkipWithError("no AVX2 on this machine");
        return;
    }
    rasterise(state, QuadRasteriser::SpanPath::Avx2);
}

// The bound: every covered pixel read and written once, nothing sampled or blended.
void BM_RasteriseMatchFrameBound(benchmark::State& state) {
    Recorded& rec = Recorded::get();
    struct Span {
        int y, first, count;
    };
    // Each frame's spans by band, in the quads' order.
    std::vector<std::vector<std::vector<Span>>> spans(rec.covers.size());
    for (size_t f = 0; f < rec.covers.size(); ++f) {
        spans[f].resize(static_cast<size_t>(bands()));
        for (const QuadCoverage& c : rec.covers[f]) {
            if (c.empty()) continue;
            for (int y = c.firstRow(); y <= c.lastRow(); ++y) {
                int xs = 0, xe = -1;
                if (c.span(y, xs, xe))
                    spans[f][static_cast<size_t>(y / kBandRows)].push_back({y, xs, xe - xs + 1});
            }
        }
    }
    RowWorkers workers(static_cast<int>(state.range(0)));
    std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH, 0xFF000000u);
    size_t f = 0;
    for (auto _ : state) {
        const auto& frame = spans[f];
        f = (f + 1) % spans.size();
        workers.run(bands(), [&](int b) {
            for (const Span& s : frame[static_cast<size_t>(b)]) {
                uint32_t* d = &pixels[static_cast<size_t>(s.y) * kW + s.first];
                for (int i = 0; i < s.count; ++i) d[i] += 0x00010101u;
            }
        });
        benchmark::DoNotOptimize(pixels.data());
    }
    counters(state, rec);
}

// QZ_PROFILE_FRAMES=N draws exactly N frames, so that a profiler's counts compare.
void threads(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("QZ_PROFILE_FRAMES")) b->Iterations(std::atoi(n));
    b->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_RasteriseMatchFrame)->Apply(threads);
BENCHMARK(BM_RasteriseMatchFrameAfterIdle)->Apply(threads);
BENCHMARK(BM_RasteriseMatchFramePortable)->Apply(threads);
BENCHMARK(BM_RasteriseMatchFrameAvx2)->Apply(threads);
BENCHMARK(BM_RasteriseMatchFrameBound)->Apply(threads);

}  // namespace
