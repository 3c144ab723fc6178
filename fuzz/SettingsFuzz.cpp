// The settings store on any file content: it must never crash; a file it accepts keeps its
// values through a flush, and a file it refuses is kept aside unchanged.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "fuzz/FuzzFolder.h"

namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = fuzz::folder();
    const fs::path path = dir / "settings";
    fuzz::writeInput(path, data, size);
    {
        engine::KeyValueStore store(path.string());
        const bool damaged = fs::exists(dir / "settings.bad");
        if (damaged && contentOf(dir / "settings.bad") !=
                           std::string(reinterpret_cast<const char*>(data), size))
            std::abort();
        const int score = store.getInt("QBHighScore", -1);
        const bool sound = store.getBool("QBsound", true);
        store.setInt("fuzz", 1);
        if (!store.flush()) std::abort();
        engine::KeyValueStore reread(path.string());
        if (reread.getInt("fuzz", 0) != 1 || reread.getInt("QBHighScore", -1) != score ||
            reread.getBool("QBsound", true) != sound)
            std::abort();
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    return 0;
}
