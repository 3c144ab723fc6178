// The desktop's stand-in host without a window: its record of scores and achievements on a
// temporary folder, the pictures folder it finds, and what each call does and says.
#include "engine/platform/desktop/DesktopHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/desktop/PageOpener.h"
#include "engine/platform/desktop/PicturesFolder.h"
#include "engine/platform/desktop/ServicesRecord.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "engine/text/PangoTextRasteriser.h"
#include "tests/support/TempDir.h"

namespace {

using engine::DesktopHost;
using engine::ServicesRecord;
using testing_support::TempDir;

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readWhole(const std::string& path) {
    return testing_support::readFile(path);
}

ServicesRecord load(const std::string& path) {
    std::string warning;
    ServicesRecord r = ServicesRecord::load(path, warning);
    EXPECT_EQ(warning, "");
    return r;
}

// Best first, each score once with the day it was first reached, ten kept; achievements
// once each with the day they were unlocked; all of it read back as written.
TEST(ServicesRecord, KeepsTheBestScoresAndAchievementsWithTheirDaysAcrossRuns) {
    TempDir dir;
    const std::string path = dir.path("services");
    {
        ServicesRecord r = load(path);
        EXPECT_FALSE(r.signedIn());
        EXPECT_TRUE(r.setSignedIn(true));
        EXPECT_FALSE(r.setSignedIn(true));
        EXPECT_TRUE(r.submitScore(3, "2026-12-01"));
        EXPECT_TRUE(r.submitScore(7, "2026-12-02"));
        EXPECT_FALSE(r.submitScore(7, "2026-12-05")) << "the day it was first reached stays";
        EXPECT_TRUE(r.submitScore(0, "2026-12-03"));
        EXPECT_TRUE(r.reportAchievement("QZACH0000000000001", "2026-12-02"));
        EXPECT_FALSE(r.reportAchievement("QZACH0000000000001", "2026-12-04"));
        EXPECT_FALSE(r.reportAchievement("two words", "2026-12-04")) << "would not read back";
        EXPECT_EQ(r.save(), "");
    }
    ServicesRecord r = load(path);
    EXPECT_TRUE(r.signedIn());
    EXPECT_EQ(r.bestScores(), (std::vector<ServicesRecord::Score>{
                                  {7, "2026-12-02"}, {3, "2026-12-01"}, {0, "2026-12-03"}}));
    EXPECT_EQ(r.achievements(),
              (std::vector<ServicesRecord::Achievement>{{"QZACH0000000000001", "2026-12-02"}}));

    for (int s = 10; s < 30; ++s) r.submitScore(s, "2026-12-06");
    ASSERT_EQ(r.bestScores().size(), size_t{ServicesRecord::kBestScoresKept});
    EXPECT_EQ(r.bestScores().front().score, 29);
    EXPECT_EQ(r.bestScores().back().score, 20);
    EXPECT_FALSE(r.submitScore(5, "2026-12-06")) << "below the tenth best";
}

// A damaged file (cut short, edited, not ours) is moved aside and the record starts afresh;
// a second damaged file never replaces the copy kept, and is then not written over either.
TEST(ServicesRecord, ADamagedFileIsKeptAsideAndNeverWrittenOver) {
    TempDir dir;
    const std::string path = dir.path("services");
    const std::string good = "services 1\nsigned-in yes\nscore 4 2026-12-01\nend\n";
    for (const std::string& bad : {good.substr(0, good.size() - 4), std::string("hello\n"),
                                   good + "extra\n", std::string("services 1\nscore x y\nend\n")}) {
        SCOPED_TRACE(bad);
        std::filesystem::remove(path + ".bad");
        writeFile(path, bad);
        std::string warning;
        ServicesRecord r = ServicesRecord::load(path, warning);
        EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
        EXPECT_TRUE(r.bestScores().empty());
        EXPECT_EQ(readWhole(path + ".bad"), bad);
        r.submitScore(9, "2026-12-02");
        EXPECT_EQ(r.save(), "");
        EXPECT_EQ(load(path).bestScores().front().score, 9);
    }
    writeFile(path, "damaged again\n");
    std::string warning;
    ServicesRecord r = ServicesRecord::load(path, warning);
    r.submitScore(1, "2026-12-03");
    EXPECT_EQ(r.save(), "");
    EXPECT_EQ(readWhole(path), "damaged again\n");
    EXPECT_EQ(readWhole(path + ".bad"), "services 1\nscore x y\nend\n");
    EXPECT_NE(warning.find("left as it is"), std::string::npos) << warning;
}

TEST(PicturesFolder, FollowsUserDirsThenFallsBackToPicturesInTheHome) {
    struct Case {
        std::map<std::string, std::string> env;
        std::map<std::string, std::string> files;
        std::string expected;
    };
    const std::string dirs = "/h/.config/user-dirs.dirs";
    const Case cases[] = {
        {{{"HOME", "/h"}}, {}, "/h/Pictures"},
        {{{"HOME", "/h"}}, {{dirs, "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"}}, "/h/Bilder"},
        {{{"HOME", "/h"}}, {{dirs, "XDG_PICTURES_DIR=\"/srv/pics/\"\n"}}, "/srv/pics"},
        {{{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}},
         {{"/c/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\""}},
         "/h/Fotos"},
        // Switched off (the home itself), or not a form this reader knows: ~/Pictures.
        {{{"HOME", "/h"}}, {{dirs, "XDG_PICTURES_DIR=\"$HOME/\"\n"}}, "/h/Pictures"},
        {{{"HOME", "/h"}}, {{dirs, "XDG_PICTURES_DIR=relative\n"}}, "/h/Pictures"},
        {{{"HOME", "/h"}}, {{dirs, "XDG_PICTURES_DIR=\"$HOMEX/a\"\n"}}, "/h/Pictures"},
        {{{"HOME", "/h"}}, {{dirs, "XDG_MUSIC_DIR=\"$HOME/Music\"\n"}}, "/h/Pictures"},
        {{}, {}, ""},
        {{{"HOME", "relative"}}, {}, ""},
    };
    for (const Case& c : cases) {
        const std::string got = engine::picturesFolder(
            [&](const char* name) -> const char* {
                auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
            },
            [&](const std::string& path) {
                auto it = c.files.find(path);
                return it == c.files.end() ? std::string() : it->second;
            });
        EXPECT_EQ(got, c.expected) << (c.files.empty() ? "" : c.files.begin()->second);
    }
}

// A host over a temporary folder, with a clipboard, a browser and a log of its own.
class DesktopHostTest : public testing::Test {
  protected:
    std::unique_ptr<DesktopHost> makeHost(const std::string& reviewUrl = "") {
        DesktopHost::Config config;
        config.recordPath = dir_.path("services");
        config.picturesFolder = dir_.path("Pictures");
        config.appName = "The Game";
        config.fileStem = "game";
        config.reviewUrl = reviewUrl;
        config.design = {480, 800};
        DesktopHost::Machine machine;
        machine.setClipboard = [this](const std::string& t) {
            clipboard_ = t;
            return true;
        };
        machine.openPage = [this](const std::string& url) {
            opened_.push_back(url);
            return std::string();
        };
        machine.now = [] { return std::time_t{1798243200}; };  // 2026-12-26 UTC
        machine.mayWrite = [this] { return mayWrite_; };
        machine.log = [this](const std::string& line) { log_.push_back(line); };
        return std::make_unique<DesktopHost>(config, machine,
                                             std::make_unique<engine::PangoTextRasteriser>());
    }
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    TempDir dir_;
    std::string clipboard_;
    std::vector<std::string> opened_, log_;
    bool mayWrite_ = true;
};

// Sign-in answers later, once, through the report the platform hands the game before its
// next frame; the profile's state survives the run.
TEST_F(DesktopHostTest, SignInAndOutAnswerOnceLaterAndAreKept) {
    auto host = makeHost();
    EXPECT_FALSE(host->isSignedIn());
    EXPECT_EQ(host->takeLoginReport(), std::nullopt);
    host->signIn();
    EXPECT_EQ(host->takeLoginReport(), std::optional<bool>(true));
    EXPECT_EQ(host->takeLoginReport(), std::nullopt);
    EXPECT_NE(host->overlay().toastAt().find("Signed in"), std::string::npos);
    EXPECT_TRUE(makeHost()->isSignedIn()) << "kept in the data folder";
    host->signIn();  // already in: the host still answers, as a phone's does
    EXPECT_EQ(host->takeLoginReport(), std::optional<bool>(true));
    host->signOut();
    EXPECT_EQ(host->takeLoginReport(), std::optional<bool>(false));
    EXPECT_EQ(host->overlay().toastAt(), "Signed out");
    EXPECT_FALSE(makeHost()->isSignedIn());
}

// Scores and achievements go to the record and show in the panel; an achievement reported
// again says nothing more. Without the data folder's lock nothing is written there.
TEST_F(DesktopHostTest, BoardsShowWhatWasSubmittedAndReported) {
    auto host = makeHost();
    host->showBoard(DesktopHost::Board::Leaderboard);
    EXPECT_NE(host->overlay().panelText().find("No score yet"), std::string::npos);
    host->overlay().dismissPanel();
    host->submitScore(12);
    host->submitScore(30);
    host->reportAchievement("QZACH0000000000001");
    EXPECT_EQ(host->overlay().toastAt(), "Achievement unlocked: QZACH0000000000001");
    log_.clear();
    host->reportAchievement("QZACH0000000000001");
    EXPECT_TRUE(log_.empty()) << log_.front();

    auto again = makeHost();
    again->showBoard(DesktopHost::Board::Leaderboard);
    EXPECT_EQ(again->overlay().panelText(),
              "Best scores on this computer\n1.   30    2026-12-26\n2.   12    2026-12-26");
    EXPECT_TRUE(again->overlay().panelShown());
    again->showBoard(DesktopHost::Board::Achievements);
    EXPECT_EQ(again->overlay().panelText(),
              "Achievements\nQZACH0000000000001    unlocked 2026-12-26");

    mayWrite_ = false;
    again->submitScore(99);
    EXPECT_EQ(makeHost()->record().bestScores().front().score, 30);
}

// A share puts its text on the clipboard at once, and the next frame drawn into a new
// picture in the pictures folder (made if missing), never over one that is there.
TEST_F(DesktopHostTest, ShareCopiesTheTextAndSavesTheFrameUnderANewName) {
    auto host = makeHost();
    engine::Image frame(4, 2);
    for (size_t i = 0; i < frame.rgba.size(); ++i) frame.rgba[i] = static_cast<uint8_t>(i * 7);
    host->share(42);
    EXPECT_EQ(clipboard_, "I scored 42 in The Game!");
    EXPECT_TRUE(host->wantsPicture());
    host->pictureTaken(frame);
    EXPECT_FALSE(host->wantsPicture());
    const std::string first = dir_.path("Pictures/game-2026-12-26-000000.png");
    const std::optional<engine::Image> saved = engine::Image::load(first);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rgba, frame.rgba);
    EXPECT_NE(host->overlay().toastAt().find("game-2026-12-26-000000.png"), std::string::npos)
        << host->overlay().toastAt();

    host->submitScore(8);
    host->share(std::nullopt);
    EXPECT_EQ(clipboard_, "My best score in The Game: 8. Can you beat it?");
    host->pictureTaken(frame);
    EXPECT_EQ(readWhole(first), readWhole(dir_.path("Pictures/game-2026-12-26-000000-2.png")));
    EXPECT_NE(host->overlay().toastAt().find("-2.png"), std::string::npos);
    host->pictureTaken(frame);  // no share waiting: nothing more
    EXPECT_FALSE(std::filesystem::exists(dir_.path("Pictures/game-2026-12-26-000000-3.png")));
}

// Pages open in the browser where the build names one, else the player reads that there is
// none here; events and ads leave a log line or nothing.
TEST_F(DesktopHostTest, PagesOpenWhereConfiguredAndSayPlainlyWhereNot) {
    auto host = makeHost("https://example.org/review");
    host->openReviewPage();
    EXPECT_EQ(opened_, std::vector<std::string>{"https://example.org/review"});
    EXPECT_EQ(host->overlay().toastAt(), "Opening https://example.org/review in your browser.");
    host->openMoreGamesPage();
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(host->overlay().toastAt(), "More games is not available in this desktop version.");
    log_.clear();
    host->sendEvent("match", "start", "stage 1");
    EXPECT_EQ(log_, std::vector<std::string>{"event: match / start / stage 1"});
}

// xdg-open gets the address as its one argument, with no shell between; anything but a web
// page's address is refused before anything starts.
TEST(PageOpener, StartsXdgOpenWithTheAddressAsItsOneArgument) {
    for (const char* bad : {"", "file:///etc/passwd", "--help", "https://a b", "javascript:x",
                            "https://a\nb", "ftp://x"})
        EXPECT_FALSE(engine::PageOpener::isOpenable(bad)) << bad;
    TempDir dir;
    const std::string out = dir.path("args");
    writeFile(dir.path("xdg-open"),
              "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " + out + "\n");
    ::chmod(dir.path("xdg-open").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    const std::string url = "https://example.org/a?b=1&c=$(id);d|e`id`'q'";
    const std::string why = engine::PageOpener::open(url);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(why, "");
    for (int i = 0; i < 200 && readWhole(out).empty(); ++i) usleep(10000);
    EXPECT_EQ(readWhole(out), "[" + url + "]\n");
    EXPECT_NE(engine::PageOpener::open("file:///x"), "");
}

// The panel dims the whole game and the toast sits on it; what they draw is the platform's,
// over the game's frame.
TEST(HostOverlay, ThePanelDimsTheFrameAndTheToastGoesByItself) {
    engine::HostOverlay overlay(std::make_unique<engine::PangoTextRasteriser>(), {480, 800});
    engine::SoftwareRenderer renderer(480, 800);
    auto frame = [&](engine::HostOverlay::Clock::time_point now) {
        renderer.beginFrame({255, 255, 255, 255});
        overlay.draw(renderer, now);
        renderer.endFrame();
        return renderer.readPixels();
    };
    const auto t0 = engine::HostOverlay::Clock::now();
    const engine::Image plain = frame(t0);
    overlay.showPanel("Title", {"a line"});
    const engine::Image panel = frame(t0);
    EXPECT_LT(panel.pixel(2, 2)[0], 120) << "the corner is dimmed";
    EXPECT_EQ(plain.pixel(2, 2)[0], 255);
    overlay.dismissPanel();
    overlay.showToast("Hello", t0);
    const engine::Image toast = frame(t0 + std::chrono::seconds(1));
    EXPECT_EQ(toast.pixel(2, 2)[0], 255) << "a toast dims nothing else";
    EXPECT_LT(toast.pixel(240, 800 - 150)[0], 100) << "its box sits low on the screen";
    EXPECT_EQ(overlay.toastAt(t0 + std::chrono::seconds(1)), "Hello");
    EXPECT_EQ(overlay.toastAt(t0 + engine::HostOverlay::kToastTime), "");
    EXPECT_EQ(frame(t0 + engine::HostOverlay::kToastTime).rgba, plain.rgba);
}

}  // namespace
