#pragma once

#include <functional>
#include <string>

namespace engine {

// The locale the user's messages are in, as POSIX names it ("fr_CA.UTF-8"): LC_ALL, then
// LC_MESSAGES, then LANG, the first that is set and not empty. Empty for none, and for the
// "C" and "POSIX" locales, which name no language.
std::string deviceLocale(const std::function<const char*(const char*)>& getEnv);
std::string deviceLocale();

}  // namespace engine
