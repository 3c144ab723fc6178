#include "engine/storage/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace engine {

namespace {

constexpr std::string_view kTempInfix = ".tmp.";
constexpr size_t kSuffixDigits = 16;
// Names already taken are someone else's; a handful of fresh draws always finds a free one.
constexpr int kNameAttempts = 16;

struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

struct Place {
    std::string folder, name;
};

Place placeOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string freshSuffix() {
    std::random_device device;
    unsigned long long bits = (static_cast<unsigned long long>(device()) << 32) ^ device();
    char text[kSuffixDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", bits);
    return text;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

bool AtomicFile::isTemporaryName(std::string_view name, std::string_view target) {
    if (name.size() != target.size() + kTempInfix.size() + kSuffixDigits) return false;
    if (name.substr(0, target.size()) != target) return false;
    if (name.substr(target.size(), kTempInfix.size()) != kTempInfix) return false;
    for (char c : name.substr(target.size() + kTempInfix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string AtomicFile::replace(const std::string& path, std::string_view content,
                                const std::function<void()>& beforeRename) {
    const Place place = placeOf(path);
    // Everything happens relative to the folder as opened here, so that the temporary file
    // and the rename stay in the one folder even if its path is changed meanwhile.
    Descriptor folder{::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0) return failure(place.folder);

    std::string temp;
    Descriptor file{-1};
    for (int attempt = 0; attempt < kNameAttempts && file.fd < 0; ++attempt) {
        temp = place.name + std::string(kTempInfix) + freshSuffix();
        // O_EXCL: a name that exists, even as a link, is never opened.
        file.fd = ::openat(folder.fd, temp.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) return failure(place.folder + "/" + temp);

    auto abandon = [&](const std::string& what) {
        std::string why = failure(what);
        ::unlinkat(folder.fd, temp.c_str(), 0);
        return why;
    };
    if (!writeAll(file.fd, content) || ::fsync(file.fd) != 0)
        return abandon(place.folder + "/" + temp);
    if (::close(file.release()) != 0) return abandon(place.folder + "/" + temp);
    if (beforeRename) beforeRename();
    // A rename replaces the name, so a link standing at the target is replaced, not followed.
    if (::renameat(folder.fd, temp.c_str(), folder.fd, place.name.c_str()) != 0)
        return abandon(path);
    // The rename lives in the folder; synced, it survives a power cut too.
    ::fsync(folder.fd);
    return {};
}

void AtomicFile::removeLeftovers(const std::string& path) {
    const Place place = placeOf(path);
    Descriptor folder{::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0) return;
    DIR* listing = ::fdopendir(::dup(folder.fd));
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name, place.name)) continue;
        // Only what replace makes: a regular file. A link is a name someone else put there.
        struct stat st {};
        if (::fstatat(folder.fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            ::unlinkat(folder.fd, entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace engine
