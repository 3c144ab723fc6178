/*
 * Turns argv into PlatformOptions in one left-to-right pass that stops at the first problem. Each
 * argument is recognised, checked for repetition, given its value from the next argument where it
 * takes one, and converted by the strict number helpers before it is stored. One Result is filled
 * along the way, so after an error or a help request its options hold only what came earlier.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <optional>
#include <set>
#include <string_view>

namespace engine {

namespace {

// Accepts text only when the whole of it is one decimal number that fits T. std::from_chars skips
// no spaces and takes no plus sign, and for an unsigned T no minus either, so "-1" is refused as a
// seed instead of wrapping round.
template <class T>
std::optional<T> parseInteger(std::string_view text) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check catches trailing characters: "12ab" parses as 12 but stops two short. A number
    // too large for T comes back as an error code.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    return v;
}

// Larger than any screen made, and within what SDL and GL accept for a window.
constexpr int kMaxWindowSide = 16384;

// "540x1170": two positive integers.
bool parseWindowSize(std::string_view text, int& w, int& h) {
    // Splitting at the first x leaves any later one in the height, so "540x1170x2" fails on
    // "1170x2".
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto pw = parseInteger<int>(text.substr(0, x));
    auto ph = parseInteger<int>(text.substr(x + 1));
    if (!pw || !ph || *pw <= 0 || *ph <= 0) return false;
    if (*pw > kMaxWindowSide || *ph > kMaxWindowSide) return false;
    // Written only once both sides have passed, so a refused size leaves the caller's values
    // alone.
    w = *pw;
    h = *ph;
    return true;
}

}  // namespace

// The window limit in this text is typed by hand and must be kept equal to kMaxWindowSide.
const char* CommandLine::usage() {
    return "usage: quobalt [--headless] [--data-dir DIR] [--seed N] [--window WxH] "
           "[--fullscreen]\n"
           "               [--script FILE] [--record FILE] [--trace FILE] [--frames N]\n"
           "\n"
           "  --headless       no window and no audio device; frames run as fast as the\n"
           "                   machine goes, each exactly 1/60 s of game time\n"
           "  --data-dir DIR   keep the settings in DIR (headless default: in memory)\n"
           "  --seed N         seed the block generator and the engine's random generator\n"
           "  --window WxH     the window's size in pixels, each side at most 16384\n"
           "  --fullscreen     use the whole screen\n"
           "  --script FILE    apply the replay script's commands at their frames\n"
           "  --record FILE    write this session's input as a replay script\n"
           "  --trace FILE     write the session's events as JSON Lines\n"
           "  --frames N       stop after N frames\n"
           "  --help           show this text\n";
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
    Result r;
    PlatformOptions& o = r.options;
    // Marks the shared result as failed and returns a copy of it, so a caller has to return what
    // this gives back for parsing to stop.
    auto fail = [&](std::string message) {
        r.outcome = Outcome::Error;
        r.error = std::move(message);
        return r;
    };
    // Holds views into argv, which outlives this call, so nothing is copied.
    std::set<std::string_view> seen;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto takesValue = arg == "--data-dir" || arg == "--seed" || arg == "--window" ||
                          arg == "--script" || arg == "--record" || arg == "--trace" ||
                          arg == "--frames";
        // Help wins over whatever follows it, but not over an earlier error: "--help --bogus"
        // shows the help, "--bogus --help" reports the unknown option.
        if (arg == "--help" || arg == "-h") {
            r.outcome = Outcome::Help;
            return r;
        }
        const bool known = takesValue || arg == "--headless" || arg == "--fullscreen";
        // A second value would silently win over the first: say which one is meant.
        if (known && !seen.insert(arg).second)
            return fail("option " + std::string(arg) + " is given twice");
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--fullscreen") {
            o.fullscreen = true;
            continue;
        }
        if (!takesValue) return fail("unknown option '" + std::string(arg) + "'");
        if (i + 1 >= argc) return fail("option " + std::string(arg) + " expects a value");
        // Advancing i here consumes the value, so the loop does not read it as an option next.
        std::string_view value = argv[++i];
        if (value.empty()) return fail("option " + std::string(arg) + " expects a value");
        // `--trace --headless` means a forgotten value, not a file named "--headless".
        if (value.substr(0, 2) == "--" || value == "-h")
            return fail("option " + std::string(arg) + " expects a value, not the option '" +
                        std::string(value) + "'");
        if (arg == "--data-dir") {
            o.dataDir = value;
        } else if (arg == "--seed") {
            auto seed = parseInteger<uint64_t>(value);
            if (!seed)
                return fail("--seed expects a non-negative integer, not '" + std::string(value) +
                            "'");
            // A given 0 is still a given seed, distinct from leaving the option out.
            o.seed = *seed;
        } else if (arg == "--window") {
            int w = 0, h = 0;
            if (!parseWindowSize(value, w, h))
                return fail("--window expects WIDTHxHEIGHT in pixels, each from 1 to " +
                            std::to_string(kMaxWindowSide) + ", not '" + std::string(value) + "'");
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (arg == "--script") {
            o.scriptFile = value;
        } else if (arg == "--record") {
            o.recordFile = value;
        } else if (arg == "--trace") {
            o.traceFile = value;
        } else if (arg == "--frames") {
            // A single dash passes the option check above, so "--frames -5" gets this more exact
            // message.
            auto frames = parseInteger<long>(value);
            if (!frames || *frames < 0)
                return fail("--frames expects a non-negative integer, not '" + std::string(value) +
                            "'");
            o.frames = *frames;
        }
    }
    return r;
}

}  // namespace engine
