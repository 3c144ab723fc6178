#include "engine/platform/DeviceLocale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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

}  // namespace
