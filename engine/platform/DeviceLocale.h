#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

// The locale the user's messages are in, as POSIX names it ("fr_CA.UTF-8"): LC_ALL, then
// LC_MESSAGES, then LANG, the first that is set and not empty. Empty for none, and for the
// "C" and "POSIX" locales, which name no language.
std::string deviceLocale(const std::function<const char*(const char*)>& getEnv);
std::string deviceLocale();

// The language a desktop reports as the device's: the app's language for `locale`, else its
// English one. A shell or a container often runs in C.UTF-8, which names no language; a
// phone's host never reports none, and English is what such a desktop speaks anyway.
std::optional<int> desktopLanguage(
    const std::function<std::optional<int>(const std::string&)>& languageForLocale,
    const std::string& locale);

}  // namespace engine
