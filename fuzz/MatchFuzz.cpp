// The match on any replay script: touches, keys and host events from the match's first frame
// (frame 0 of the script is the match's first), on the real headless engine and Box2D world,
// with the invariants of fuzz/MatchInvariants checked after every frame the match runs. When
// the script is done the game plays on until the volley in the air lands, so that a volley
// that never ends is found too. A broken invariant is reported on stderr, with the script
// as it was played, and aborts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "engine/platform/ReplayScript.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "fuzz/MatchInvariants.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

using Kind = engine::ScriptCommand::Kind;

// Enough for a few volleys; later commands are dropped, so that one input stays short.
constexpr uint64_t kLastScriptFrame = 3 * 60 * 60;

const engine::AppRegistration& registration() {
    static const engine::AppRegistration r = engine::applicationRegistration();
    return r;
}

Scene_Game* runningMatch(engine::Engine& e) {
    engine::Scene* scene = e.director().runningScene();
    if (!scene || scene->childCount() == 0) return nullptr;
    return dynamic_cast<Scene_Game*>(scene->children().front());
}

engine::TouchPhase phaseOf(Kind kind) {
    switch (kind) {
        case Kind::TouchMove:
            return engine::TouchPhase::Moved;
        case Kind::TouchEnd:
            return engine::TouchPhase::Ended;
        case Kind::TouchCancel:
            return engine::TouchPhase::Cancelled;
        default:
            return engine::TouchPhase::Began;
    }
}

// As the headless runner applies a command; dumps, screenshots and the end do nothing here.
void apply(const engine::ScriptCommand& c, engine::Engine& e) {
    const auto& app = registration();
    switch (c.kind) {
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            e.queueTouch(phaseOf(c.kind), engine::Touch{c.touchId, c.location});
            break;
        case Kind::KeyReleaseBack:
            e.queueKeyReleased(engine::KeyCode::Back);
            break;
        case Kind::HostLanguage:
            app.hostEvent("language", c.value);
            break;
        case Kind::HostPhone:
            app.hostEvent("phone", c.value);
            break;
        case Kind::HostLogin:
            app.hostEvent("login", c.value);
            break;
        case Kind::Background:
            e.director().stopAnimation();
            break;
        case Kind::Foreground:
            e.director().startAnimation();
            break;
        default:
            break;
    }
}

// Every line that reads as a command, in order of frame: a mutation that spoils one line
// still plays the others, where the replay's own strict reading would refuse them all.
struct Played {
    std::optional<uint64_t> seed;
    std::vector<engine::ScriptCommand> commands;
};

Played linesOf(const std::string& text) {
    Played played;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string error;
        auto one = engine::ReplayScript::parse(text.substr(from, end - from), "match.qzs", error);
        from = end + 1;
        if (!one) continue;
        if (one->seed() && !played.seed) played.seed = one->seed();
        for (const engine::ScriptCommand& c : one->commands())
            if (c.frame <= kLastScriptFrame) played.commands.push_back(c);
    }
    std::stable_sort(played.commands.begin(), played.commands.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return played;
}

// What was played, as a script the real program replays once its frames are moved to the
// match's start (the splash and the title take 102 frames and a tap on the start button).
void report(const Played& played) {
    std::fprintf(stderr, "match_fuzz: the script played:\n");
    if (played.seed)
        std::fprintf(stderr, "%s\n", engine::ReplayScript::formatSeed(*played.seed).c_str());
    for (const engine::ScriptCommand& c : played.commands)
        std::fprintf(stderr, "%s\n", engine::ReplayScript::format(c).c_str());
}

void resetGame(uint64_t seed) {
    registration().seed(static_cast<unsigned long>(seed));
    g_Data.soundOn = true;
    g_Data.phoneCalled = false;
    g_Data.gpgsLoginOK = false;
    g_Data.language = 1;
    g_TEXT.textsetting(1);
}

// One frame: stepped as the headless runner steps it, then checked while a match runs.
void step(engine::Engine& e, fuzz::MatchInvariants& invariants, const Played& played) {
    if (!e.director().isAnimating()) return;
    e.stepFrame(false);
    Scene_Game* game = runningMatch(e);
    if (!game) return;
    const std::string bad = invariants.check(*game);
    if (bad.empty()) return;
    std::fprintf(stderr, "match_fuzz: frame %llu: %s\n",
                 static_cast<unsigned long long>(e.frameIndex()), bad.c_str());
    report(played);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Played played = linesOf(std::string(reinterpret_cast<const char*>(data), size));
    const uint64_t seed = played.seed.value_or(1);

    auto engine =
        engine::Engine::create(engine::makeHeadlessServices(QZ_ASSET_DIR, "", seed, 480, 800));
    resetGame(seed);
    auto match = Scene_Game::createScene();
    if (!match) std::abort();  // the assets of the source tree build it
    engine->director().runWithScene(std::move(match));

    fuzz::MatchInvariants invariants;
    uint64_t frame = 0;
    for (const engine::ScriptCommand& c : played.commands) {
        if (c.kind == Kind::End) break;
        for (; frame < c.frame; ++frame) step(*engine, invariants, played);
        apply(c, *engine);
    }
    // The volley in the air, if any, lands; a backgrounded game comes back first.
    engine->director().startAnimation();
    for (int i = 0; i <= fuzz::MatchInvariants::kLongestVolley + 1; ++i) {
        step(*engine, invariants, played);
        // A covering pause screen holds the volley as long as it stays; so does leaving.
        if (!invariants.volleyInPlay() || !runningMatch(*engine)) break;
    }
    return 0;
}
