// A 200-ball match, for the peak-memory benchmark: the real program's platform layer and
// game, headless or in a window, from the splash on. A driver node in the running scene plays:
// on the title it presses the start button; in the match it draws stage 30's board, raises
// the volley to 200 balls as ball items would have (the match tests set the ball count the
// same way) and shoots VOLLEYS volleys, at the goal and up either side; then it ends the program.
// It prints how many volleys ran, the most balls on the field and the most of them in flight at
// once (a ball leaves every 0.08 s and comes back within a second or two, so far fewer than 200).
//   match_memory headless|window VOLLEYS DATA_DIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/platform/PlatformOptions.h"
#include "engine/platform/sdl/DesktopRunner.h"
#include "match/BallSprite.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"

namespace {

constexpr int kBalls = 200;
constexpr int kStage = 30;
constexpr engine::Vec2 kStartButton{240, 255};

struct Played {
    int volleys = 0, mostBalls = 0, mostInFlight = 0;
    long frames = 0;
};

class MatchDriver : public engine::Node {
  public:
    MatchDriver(engine::Node* screen, int volleys, Played& played)
        : screen_(screen), volleys_(volleys), played_(played) {}

    void update(float /*dt*/) override {
        engine::Engine& engine = engine::Engine::get();
        ++frame_;
        ++played_.frames;
        auto* game = dynamic_cast<Scene_Game*>(screen_);
        if (!game) {
            // The title: a press on the start button once it takes touches.
            if (frame_ == 10) engine.queueTouch(engine::TouchPhase::Began, {0, kStartButton});
            if (frame_ == 11) engine.queueTouch(engine::TouchPhase::Ended, {0, kStartButton});
            return;
        }
        if (frame_ == 1) {
            g_Data.stage = kStage;
            game->blockDraw();
            g_Data.ballCount = kBalls;
            game->ballReset();
            return;
        }
        int balls = 0, inFlight = 0;
        for (engine::Node* n : game->children())
            if (auto* ball = dynamic_cast<BallSprite*>(n)) {
                ++balls;
                inFlight += ball->isActive();
            }
        played_.mostBalls = std::max(played_.mostBalls, balls);
        played_.mostInFlight = std::max(played_.mostInFlight, inFlight);
        if (game->ballsInPlay()) return;
        if (game->gameOver() || played_.volleys == volleys_) {
            engine.director().end();
            return;
        }
        // At the goal, then up either side, where the balls rebound among the blocks longer.
        const engine::Vec2 aims[] = {{game->goalX(), 630}, {60, 400}, {420, 500}};
        const engine::Vec2 aim = aims[played_.volleys % std::size(aims)];
        engine.queueTouch(engine::TouchPhase::Began, {0, aim});
        engine.queueTouch(engine::TouchPhase::Ended, {0, aim});
        ++played_.volleys;
    }

  private:
    engine::Node* screen_;
    int volleys_;
    Played& played_;
    int frame_ = 0;
};

// Puts a driver into every scene the director runs.
void drive(engine::Engine& engine, int volleys, Played& played) {
    engine.director().setSceneObserver([volleys, &played](engine::Scene& scene) {
        if (scene.childCount() == 0) return;
        auto* driver = scene.addChild(
            std::make_unique<MatchDriver>(scene.children().front(), volleys, played));
        driver->scheduleUpdate();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: match_memory headless|window VOLLEYS DATA_DIR\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int volleys = std::atoi(argv[2]);
    engine::PlatformOptions options;
    options.headless = mode == "headless";
    options.dataDir = argv[3];
    std::filesystem::create_directories(options.dataDir);
    options.seed = 1;
    const engine::AppRegistration app = engine::applicationRegistration();
    Played played;
    int code = 0;
    if (options.headless) {
        engine::HeadlessRunner runner(options, app);
        runner.setFrameHook([&](engine::Engine& engine, uint64_t frame) {
            if (frame == 0) drive(engine, volleys, played);
        });
        code = runner.run();
    } else {
        code = engine::runDesktop(options, app, [&](engine::Engine& engine) {
            app.seed(1);
            drive(engine, volleys, played);
        });
    }
    std::printf(
        "{\"mode\": \"%s\", \"volleys\": %d, \"mostBalls\": %d, \"mostBallsInFlight\": %d, "
        "\"frames\": %ld}\n",
        mode.c_str(), played.volleys, played.mostBalls, played.mostInFlight, played.frames);
    return code != 0 ? code : played.mostBalls >= kBalls ? 0 : 3;
}
