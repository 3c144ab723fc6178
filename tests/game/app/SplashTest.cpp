#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Scene_First.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameData.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

namespace {

// The class of the running scene's layer, or "" when nothing runs.
std::string runningLayer(engine::Engine& e) {
    engine::Scene* scene = e.director().runningScene();
    if (!scene || scene->childCount() == 0) return "";
    return scene->children().front()->kindName();
}

struct FrameState {
    std::string layer;
    bool inTransition;
    size_t depth;
    bool operator==(const FrameState&) const = default;
};

// Frame by frame from launch. The splash's wait starts with frame 0 and ends 60 frames (1.0 s)
// later, in frame 60, which asks for the title; the tile fade takes the next 30 frames
// (0.5 s), and the title is the one scene left after it.
TEST(Splash, ShowsForOneSecondThenFadesOverHalfASecondToTheTitle) {
    auto engine = testing_support::makeTestEngine();
    std::vector<std::pair<uint64_t, std::string>> becameRunning;
    engine->director().setSceneObserver([&](engine::Scene& s) {
        becameRunning.emplace_back(engine->frameIndex(), s.children().front()->kindName());
    });
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    std::vector<FrameState> frames;
    for (int i = 0; i < 120; ++i) {
        engine->stepFrame(false);
        frames.push_back({runningLayer(*engine), engine->director().isInTransition(),
                          engine->director().stackDepth()});
    }
    std::vector<std::pair<FrameState, int>> runs;
    for (const FrameState& f : frames) {
        if (runs.empty() || !(runs.back().first == f))
            runs.emplace_back(f, 1);
        else
            ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, (FrameState{"Scene_First", false, 1}));
    EXPECT_EQ(runs[0].second, 1 + 60);
    EXPECT_TRUE(runs[1].first.inTransition);
    EXPECT_EQ(runs[1].first.depth, 1u);
    EXPECT_EQ(runs[1].second, 30);
    EXPECT_EQ(runs[2].first, (FrameState{"Scene_Title", false, 1}));

    ASSERT_EQ(becameRunning.size(), 2u);
    EXPECT_EQ(becameRunning[0].second, "Scene_First");
    EXPECT_EQ(becameRunning[1].second, "Scene_Title");
    EXPECT_EQ(becameRunning[0].first, 0u);
    EXPECT_EQ(becameRunning[1].first, 1u + 60u + 30u);
}

TEST(Splash, ShowsTheSplashPictureCentred) {
    auto engine = testing_support::makeTestEngine();
    auto scene = Scene_First::createScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->childCount(), 1u);
    engine::Node* layer = scene->children().front();
    EXPECT_EQ(layer->kindName(), "Scene_First");
    ASSERT_EQ(layer->childCount(), 1u);
    auto* picture = dynamic_cast<engine::Sprite*>(layer->children().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->position(), engine::Vec2(240, 400));
    EXPECT_EQ(picture->contentSize(), engine::Size(480, 800));
    EXPECT_EQ(picture->frameName(), "");  // the stand-alone image, not an atlas frame
}

// The splash is where the sound setting and the review flag are loaded, missing or not.
TEST(Splash, LoadsTheSoundSettingAndTheReviewFlag) {
    struct Case {
        std::optional<bool> storedSound, storedReview;
        bool soundOn, reviewShown;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, false},
        {false, true, false, true},
        {true, false, true, false},
        {false, std::nullopt, false, false},
        {std::nullopt, true, true, true},
    };
    for (const Case& c : cases) {
        auto engine = testing_support::makeTestEngine();
        if (c.storedSound) engine->store().setBool("QBsound", *c.storedSound);
        if (c.storedReview) engine->store().setBool("QBreviewShown", *c.storedReview);
        // The opposite of what must be loaded, so that a skipped read shows.
        g_Data.soundOn = !c.soundOn;
        g_Data.reviewShown = !c.reviewShown;
        ASSERT_NE(Scene_First::createScene(), nullptr);
        EXPECT_EQ(g_Data.soundOn, c.soundOn);
        EXPECT_EQ(g_Data.reviewShown, c.reviewShown);
    }
}

// Without the atlas or the splash picture the start fails with a message naming the file,
// rather than running blank or stalling on the splash.
TEST(Splash, AMissingAssetFailsTheLaunch) {
    namespace fs = std::filesystem;
    for (const char* missing : {"pngall.plist", "pngall.png", "sp_ci(480x800).jpg"}) {
        SCOPED_TRACE(missing);
        testing_support::TempDir dir;
        for (const auto& file : fs::directory_iterator(QZ_ASSET_DIR))
            if (file.path().filename() != missing) fs::copy(file.path(), dir.path());
        auto engine =
            engine::Engine::create(engine::makeHeadlessServices(dir.path(), "", 1, 480, 800));
        AppDelegate app;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(app.applicationDidFinishLaunching());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(missing), std::string::npos) << err;
        EXPECT_EQ(engine->director().stackDepth(), 0u);
    }
}

}  // namespace
