#pragma once

#include <functional>
#include <string>

namespace engine {

// The debug log: one line to stderr, and to the observer (traces) when one is set.
void log(const std::string& line);
void setLogObserver(std::function<void(const std::string&)> observer);

}  // namespace engine
