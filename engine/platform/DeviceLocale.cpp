/*
 * Finds the user's locale from environment variables and maps it to one of the app's languages.
 * The lookup takes the environment as a function, so it can run on made-up values.
 */
#include "engine/platform/DeviceLocale.h"

#include <cstdlib>

namespace engine {

std::string deviceLocale(const std::function<const char*(const char*)>& getEnv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getEnv(name);
        if (!value || !*value) continue;
        const std::string locale = value;
        // The first variable set decides even when it names no language: LC_ALL=C with LANG=fr_FR
        // gives an empty locale, not French.
        if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
        return locale;
    }
    return {};
}

std::string deviceLocale() {
    return deviceLocale([](const char* name) { return std::getenv(name); });
}

}  // namespace engine

namespace engine {

std::optional<int> desktopLanguage(
    const std::function<std::optional<int>(const std::string&)>& languageForLocale,
    const std::string& locale) {
    if (!languageForLocale) return std::nullopt;
    if (std::optional<int> language = languageForLocale(locale)) return language;
    // May be empty as well, when the app has no English.
    return languageForLocale("en");
}

}  // namespace engine
