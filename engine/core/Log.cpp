#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
std::function<void(const std::string&)>& observer() {
    static std::function<void(const std::string&)> o;
    return o;
}
}  // namespace

void log(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (observer()) observer()(line);
}

void setLogObserver(std::function<void(const std::string&)> o) {
    observer() = std::move(o);
}

}  // namespace engine
