/*
 * Checks an address, then starts xdg-open on it as a separate process and returns without waiting;
 * an empty answer means the process started, not that a page appeared.
 */
#include "engine/platform/desktop/PageOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

bool PageOpener::isOpenable(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.size() > 2000) return false;
    // Unsigned, so that bytes above 0x7f do not turn negative and get refused as control
    // characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

std::string PageOpener::open(const std::string& url) {
    if (!isOpenable(url)) return "not a web page's address";
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (failed) return std::string("xdg-open could not be started: ") + std::strerror(failed);
    // xdg-open hands the page to the browser and ends; reaped where it cannot hold up a frame.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return {};
}

}  // namespace engine
