// The replay script parser on any text: it must never crash, and whatever it accepts must
// read back the same once written out again (recordings are written with the same
// formatter, so a difference here is a recording that does not replay).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/ReplayScript.h"

namespace {

bool sameCommand(const engine::ScriptCommand& a, const engine::ScriptCommand& b) {
    return a.frame == b.frame && a.kind == b.kind && a.touchId == b.touchId &&
           std::memcmp(&a.location.x, &b.location.x, sizeof(float)) == 0 &&
           std::memcmp(&a.location.y, &b.location.y, sizeof(float)) == 0 && a.value == b.value &&
           a.file == b.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::ReplayScript;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = ReplayScript::parse(text, "fuzz.qzs", error);
    if (!script) {
        if (error.rfind("fuzz.qzs:", 0) != 0) std::abort();  // every message names the file
        return 0;
    }
    std::string written;
    if (script->seed()) written += ReplayScript::formatSeed(*script->seed()) + "\n";
    const auto commands = script->commands();
    if (commands.size() != script->size()) std::abort();
    for (const auto& c : commands) written += ReplayScript::format(c) + "\n";
    auto again = ReplayScript::parse(written, "again.qzs", error);
    if (!again || again->seed() != script->seed()) std::abort();
    const auto reread = again->commands();
    if (reread.size() != commands.size()) std::abort();
    for (size_t i = 0; i < reread.size(); ++i)
        if (!sameCommand(reread[i], commands[i])) std::abort();
    return 0;
}
