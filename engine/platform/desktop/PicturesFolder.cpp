#include "engine/platform/desktop/PicturesFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "engine/storage/RegularFile.h"

namespace engine {

namespace {

std::string homeFolder(const std::function<const char*(const char*)>& getEnv) {
    if (const char* home = getEnv("HOME"); home && *home == '/') return home;
    return {};
}

// The value of `XDG_PICTURES_DIR="..."` on its own line, as the file's format has it; empty
// for none, or for one this reader does not understand.
std::string picturesLine(std::string_view text, const std::string& home) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    std::string found;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, kKey.size()) != kKey) continue;
        std::string_view value = line.substr(kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
            value.remove_suffix(1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        constexpr std::string_view kHome = "$HOME";
        std::string path;
        if (value.substr(0, kHome.size()) == kHome &&
            (value.size() == kHome.size() || value[kHome.size()] == '/'))
            path = home.empty() ? std::string() : home + std::string(value.substr(kHome.size()));
        else if (!value.empty() && value.front() == '/')
            path = std::string(value);
        // The last line wins, as in the shell that the file is written for.
        if (!path.empty()) found = path;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found;
}

}  // namespace

std::string picturesFolder(const std::function<const char*(const char*)>& getEnv,
                           const std::function<std::string(const std::string&)>& readFile) {
    const std::string home = homeFolder(getEnv);
    std::string config;
    if (const char* c = getEnv("XDG_CONFIG_HOME"); c && *c == '/')
        config = c;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty()) {
        std::string found = picturesLine(readFile(config + "/user-dirs.dirs"), home);
        // xdg-user-dir names the home itself for a folder switched off; a picture is
        // better in a folder of its own there too.
        if (!found.empty() && found != home) return found;
    }
    return home.empty() ? std::string() : home + "/Pictures";
}

std::string picturesFolder() {
    return picturesFolder(
        [](const char* name) -> const char* {
            const char* value = std::getenv(name);
            if (value || std::string_view(name) != "HOME") return value;
            const passwd* pw = ::getpwuid(::getuid());
            return pw ? pw->pw_dir : nullptr;
        },
        [](const std::string& path) {
            std::string text, error;
            if (RegularFile::read(path, 64 * 1024, text, error) != RegularFile::Status::Ok)
                return std::string();
            return text;
        });
}

}  // namespace engine
