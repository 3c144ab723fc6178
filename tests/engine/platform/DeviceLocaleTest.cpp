#include "engine/platform/DeviceLocale.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct LocaleCase {
    std::map<std::string, std::string> env;
    std::string expected;
};

// POSIX's order: LC_ALL wins, then LC_MESSAGES, then LANG; an empty variable counts as unset,
// and the C locale names no language at all.
TEST(DeviceLocale, FollowsThePosixOrderOfTheVariables) {
    const LocaleCase cases[] = {
        {{}, ""},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP"}}, "ja_JP"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP"}, {"LC_ALL", "th_TH"}}, "th_TH"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, "de_DE.UTF-8"},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, ""},
        {{{"LC_MESSAGES", "POSIX"}, {"LANG", "fr_FR"}}, ""},
    };
    for (const LocaleCase& c : cases) {
        const std::string got = engine::deviceLocale([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        std::string env;
        for (const auto& [k, v] : c.env) env += k + "=" + v + " ";
        EXPECT_EQ(got, c.expected) << env;
    }
}

// A desktop always reports a language: the app's for the locale, else its English one (C,
// POSIX, an empty locale or one the app has no language for).
TEST(DeviceLocale, ADesktopReportsEnglishForALocaleWithoutALanguageOfTheApp) {
    std::vector<std::string> asked;
    const auto languageOf = [&](const std::string& locale) -> std::optional<int> {
        asked.push_back(locale);
        if (locale.rfind("de", 0) == 0) return 6;
        if (locale == "en") return 1;
        return std::nullopt;
    };
    const std::pair<std::string, int> cases[] = {
        {"de_DE.UTF-8", 6}, {"", 1}, {"sv_SE.UTF-8", 1}, {"en_GB", 1}};
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(engine::desktopLanguage(languageOf, locale), expected) << locale;
    EXPECT_EQ(asked, (std::vector<std::string>{"de_DE.UTF-8", "", "en", "sv_SE.UTF-8", "en",
                                               "en_GB", "en"}));
    EXPECT_EQ(engine::desktopLanguage({}, "de_DE"), std::nullopt) << "an app with no languages";
}

}  // namespace
