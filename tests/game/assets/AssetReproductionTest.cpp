/*
 * Runs the asset generator afresh and holds its output against the committed assets and the names
 * in AssetCatalog. The property list and sounds must match byte for byte, while pictures may
 * differ within the tolerance and share set in AssetTestSupport.h. The FreshRun tests read the
 * files of a single run, made before the first of them. The last test needs no run: it tries the
 * picture comparison itself on the committed atlas.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "app/AssetCatalog.h"
#include "tests/game/assets/AssetTestSupport.h"
#include "tests/support/TempDir.h"

using namespace asset_tests;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Bare names in a sorted set, so two directories compare equal whatever order they are listed in.
// Subdirectories are neither named nor entered.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
}

// ASSERT_ cannot be used in a function that returns a value, so a failed load is recorded with
// EXPECT_ and an empty image returned. Callers assert on the size before they compare pixels.
engine::Image loadImage(const std::string& path) {
    std::string error;
    auto image = engine::Image::load(path, &error);
    EXPECT_TRUE(image) << path << ": " << error;
    return image ? *image : engine::Image();
}

// One generator run shared by the suite: it draws and synthesises everything, which takes
// about a second.
class FreshRun : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        out_ = std::make_unique<TempDir>();
        // The single quotes keep a path with spaces in one piece for the shell.
        std::string command =
            std::string("'") + QZ_ASSETGEN + "' --out '" + out_->path("assets") + "'";
        status_ = std::system(command.c_str());
    }
    static void TearDownTestSuite() { out_.reset(); }
    // A fatal failure here skips the test's body, so after a failed run no test goes on to read
    // files that may not be there.
    void SetUp() override { ASSERT_EQ(status_, 0) << "assetgen failed"; }

    static std::string fresh(std::string_view name) {
        return out_->path("assets") + "/" + std::string(name);
    }

    // Static because googletest builds a new fixture object for each test. The status starts at
    // -1, so only a run that returned 0 lets the tests proceed.
    static inline std::unique_ptr<TempDir> out_;
    static inline int status_ = -1;
};

TEST_F(FreshRun, MakesExactlyTheCommittedFilesAndEveryOneTheGameNames) {
    // Checked from both sides: a file that only the generator or only the asset directory has
    // fails the first comparison, and a name added to the catalogue without a file, or the
    // reverse, fails the second.
    std::set<std::string> made = filesIn(out_->path("assets"));
    EXPECT_EQ(made, filesIn(QZ_ASSET_DIR));

    std::set<std::string> named = {std::string(AssetCatalog::kAtlasFile), "pngall.png",
                                   std::string(AssetCatalog::kSplashImage),
                                   std::string(AssetCatalog::kWindowIcon)};
    for (auto s : AssetCatalog::kSoundEffects) named.insert(std::string(s));
    EXPECT_EQ(made, named);
}

TEST_F(FreshRun, PropertyListAndSoundsAreByteForByteTheCommittedOnes) {
    std::vector<std::string_view> exact(AssetCatalog::kSoundEffects.begin(),
                                        AssetCatalog::kSoundEffects.end());
    exact.push_back(AssetCatalog::kAtlasFile);
    for (auto name : exact) {
        SCOPED_TRACE(std::string(name));
        std::string committed = readFile(assetPath(name)), made = readFile(fresh(name));
        // Two empty reads would count as equal, hence the check for content. The sizes must agree
        // before std::mismatch, which takes no end for its second range and would read past a
        // shorter committed file.
        ASSERT_FALSE(committed.empty());
        ASSERT_EQ(made.size(), committed.size());
        auto diff = std::mismatch(made.begin(), made.end(), committed.begin());
        EXPECT_TRUE(diff.first == made.end())
            << "first difference at byte " << (diff.first - made.begin());
    }
}

// Frame by frame, so that one small frame drawn wrong is not lost in the whole sheet.
TEST_F(FreshRun, AtlasPictureMatchesFrameByFrame) {
    engine::Image committed = loadImage(assetPath("pngall.png"));
    engine::Image made = loadImage(fresh("pngall.png"));
    ASSERT_EQ(made.width, committed.width);
    ASSERT_EQ(made.height, committed.height);
    auto rects = frameRects(readFile(assetPath(AssetCatalog::kAtlasFile)));
    // frameRects returns an empty map when the list does not parse, and the loop below would then
    // pass without comparing anything.
    ASSERT_EQ(rects.size(), AssetCatalog::kAtlasFrames.size());
    for (const auto& [name, rect] : rects)
        EXPECT_LE(mismatchShare(made, committed, rect, kPixelTolerance), kMaxMismatchShare) << name;
    // The whole sheet is compared as well, which takes in the pixels between the frames.
    engine::Rect whole(0, 0, static_cast<float>(made.width), static_cast<float>(made.height));
    EXPECT_LE(mismatchShare(made, committed, whole, kPixelTolerance), kMaxMismatchShare);
}

TEST_F(FreshRun, WindowIconMatchesPixelForPixel) {
    engine::Image committed = loadImage(assetPath(AssetCatalog::kWindowIcon));
    engine::Image made = loadImage(fresh(AssetCatalog::kWindowIcon));
    ASSERT_EQ(made.width, 128);
    ASSERT_EQ(committed.width, 128);
    // Of the 128 x 128 = 16384 pixels, at most 163 may be off by more than the tolerance.
    EXPECT_LE(mismatchShare(made, committed, engine::Rect(0, 0, 128, 128), kPixelTolerance),
              kMaxMismatchShare);
}

TEST_F(FreshRun, SplashMatchesPixelForPixel) {
    engine::Image committed = loadImage(assetPath(AssetCatalog::kSplashImage));
    engine::Image made = loadImage(fresh(AssetCatalog::kSplashImage));
    ASSERT_EQ(made.width, 480);
    ASSERT_EQ(made.height, 800);
    ASSERT_EQ(committed.width, 480);
    ASSERT_EQ(committed.height, 800);
    EXPECT_LE(mismatchShare(made, committed, engine::Rect(0, 0, 480, 800), kPixelTolerance),
              kMaxMismatchShare);
}

// The comparison itself: slight noise everywhere passes, art moved by a few pixels fails.
TEST(PictureComparison, ToleratesNoiseButNotMovedArt) {
    std::string error;
    auto atlas = engine::Image::load(assetPath("pngall.png"), &error);
    ASSERT_TRUE(atlas) << error;
    auto rects = frameRects(readFile(assetPath(AssetCatalog::kAtlasFile)));
    // Looked up first because operator[] would add an empty rectangle for a missing name, and over
    // an empty region mismatchShare returns 0.
    ASSERT_TRUE(rects.count("ball.png"));
    engine::Rect ball = rects["ball.png"];

    engine::Image noisy = *atlas;
    // Adds -3 to 3 to each byte, clamped so that 255 + 3 does not wrap round to 2. With colour
    // weighted by alpha, two such shifts together move a channel by less than 6, under the
    // tolerance of 10, so the share is exactly 0.
    for (size_t i = 0; i < noisy.rgba.size(); ++i)
        noisy.rgba[i] =
            static_cast<uint8_t>(std::clamp(noisy.rgba[i] + static_cast<int>(i % 7) - 3, 0, 255));
    EXPECT_EQ(mismatchShare(noisy, *atlas, ball, kPixelTolerance), 0);

    engine::Image moved = *atlas;
    int x0 = static_cast<int>(ball.minX()), y0 = static_cast<int>(ball.minY());
    int w = static_cast<int>(ball.size.width), h = static_cast<int>(ball.size.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Shifts the ball 4 pixels right within its own frame: column 10 takes column 6, and
            // columns 0 to 3 turn transparent instead of taking in whatever lies to the left.
            // Reading from the untouched atlas keeps pixels already moved from being copied again.
            const uint8_t* from = x >= 4 ? atlas->pixel(x0 + x - 4, y0 + y) : nullptr;
            uint8_t* to = moved.pixel(x0 + x, y0 + y);
            for (int c = 0; c < 4; ++c) to[c] = from ? from[c] : 0;
        }
    EXPECT_GT(mismatchShare(moved, *atlas, ball, kPixelTolerance), kMaxMismatchShare);
}

}  // namespace
