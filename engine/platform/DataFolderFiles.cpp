#include "engine/platform/DataFolderFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "engine/storage/KeyValueStore.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before giving up.
constexpr int kMaxLinks = 40;

fs::path canonicalFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path whole = fs::absolute(folder, ec).lexically_normal();
    fs::path p = fs::weakly_canonical(whole, ec);
    return ec ? whole : p;
}

// The name that opening `path` for writing would create or open: the folder resolved, and
// a link in the last place followed, even one whose target does not exist yet.
fs::path landingOf(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        p = canonicalFolder(p.parent_path()) / p.filename();
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return a == b;
}

// A hard link elsewhere to one of the store's files is that file.
bool isOneOfTheStoresFiles(const fs::path& landing, const fs::path& folder,
                           const std::string& storeName) {
    struct stat target {};
    if (::stat(landing.c_str(), &target) != 0) return false;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!KeyValueStore::isOwnFileName(it->path().filename().string(), storeName)) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino)
            return true;
    }
    return false;
}

}  // namespace

std::string DataFolderFiles::refusal(const std::string& option, const std::string& path,
                                     const std::string& folder, const std::string& storeName) {
    const fs::path landing = landingOf(path);
    const fs::path home = canonicalFolder(folder);
    const bool named = sameFolder(landing.parent_path(), home) &&
                       KeyValueStore::isOwnFileName(landing.filename().string(), storeName);
    if (!named && !isOneOfTheStoresFiles(landing, home, storeName)) return {};
    return option + " " + path + ": that is " + (landing.string()) +
           ", one of the files the data folder " + home.string() +
           " keeps for the settings; write it elsewhere";
}

}  // namespace engine
