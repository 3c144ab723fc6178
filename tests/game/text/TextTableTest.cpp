#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "text/GAME_INFO_TEXT.h"

namespace {

struct ExpectedLanguage {
    const char* name;
    std::array<const char*, GAME_INFO_TEXT::kTextCount> texts;  // texts 1 to 21
};

// The expected texts, the fixture: kept apart from the text table they check.
const ExpectedLanguage kExpected[GAME_INFO_TEXT::kLanguageCount] = {
#include "tests/game/text/text_table.inc"
};

constexpr int kJapanese = 2;
constexpr int kTraditionalChinese = 12;
constexpr int kSimplifiedChinese = 13;
constexpr int kQuitQuestion = 4;

void expectLanguage(const GAME_INFO_TEXT& table, int language) {
    for (int id = 1; id <= GAME_INFO_TEXT::kTextCount; ++id) {
        SCOPED_TRACE("language " + std::to_string(language) + ", text " + std::to_string(id));
        const char* expected = kExpected[language].texts[id - 1];
        if (expected) {
            EXPECT_STREQ(table.Get_Text(id), expected);
        }
    }
}

TEST(TextTable, EveryLanguageHoldsItsTwentyOneTextsByteForByte) {
    GAME_INFO_TEXT table;
    for (int language = 0; language < GAME_INFO_TEXT::kLanguageCount; ++language) {
        table.textsetting(language);
        EXPECT_STREQ(table.Get_Text(0), "!#$%&?#!");
        expectLanguage(table, language);
        EXPECT_STREQ(GAME_INFO_TEXT::languageName(language), kExpected[language].name);
    }
    EXPECT_EQ(GAME_INFO_TEXT::languageName(-1), nullptr);
    EXPECT_EQ(GAME_INFO_TEXT::languageName(14), nullptr);
}

// The one text whose wording is ours: a quit question in simplified characters, in the form
// of the traditional one.
TEST(TextTable, SimplifiedChineseQuitQuestion) {
    ASSERT_EQ(kExpected[kSimplifiedChinese].texts[kQuitQuestion - 1], nullptr);
    GAME_INFO_TEXT table;
    table.textsetting(kTraditionalChinese);
    const std::string traditional = table.Get_Text(kQuitQuestion);
    table.textsetting(kSimplifiedChinese);
    const std::string simplified = table.Get_Text(kQuitQuestion);
    EXPECT_NE(simplified, traditional);
    EXPECT_NE(simplified.find("结束游戏"), std::string::npos) << simplified;
    EXPECT_EQ(simplified.size(), traditional.size());
    EXPECT_EQ(simplified.substr(simplified.size() - 3), "？");
}

// Callers fill these through printf-style formatting: exactly one %d and nothing else that
// formatting would read, or a language change could crash a label.
TEST(TextTable, FormatTextsTakeOneIntInEveryLanguage) {
    GAME_INFO_TEXT table;
    for (int language = 0; language < GAME_INFO_TEXT::kLanguageCount; ++language) {
        table.textsetting(language);
        for (int id = 1; id <= GAME_INFO_TEXT::kTextCount; ++id) {
            SCOPED_TRACE("language " + std::to_string(language) + ", text " + std::to_string(id));
            const std::string text = table.Get_Text(id);
            const size_t percent = text.find('%');
            if (id == 6 || id == 18) {
                ASSERT_NE(percent, std::string::npos);
                EXPECT_EQ(text.compare(percent, 2, "%d"), 0);
                EXPECT_EQ(text.find('%', percent + 1), std::string::npos);
            } else {
                EXPECT_EQ(percent, std::string::npos);
            }
        }
    }
    table.textsetting(1);
    char line[64];
    std::snprintf(line, sizeof line, table.Get_Text(6), 120);
    EXPECT_STREQ(line, "BEST: 120");
    table.textsetting(0);
    std::snprintf(line, sizeof line, table.Get_Text(18), 120);
    EXPECT_STREQ(line, "최고기록: 120");
}

// The game's own filler puts the number where "%d" stands and touches nothing else: a text
// without one, and the marker with its lone '%', come back as they are.
TEST(TextTable, WithNumberFillsTheOnePlaceholder) {
    struct Case {
        int language, id, number;
        const char* expected;
    };
    const Case cases[] = {
        {1, 6, 120, "BEST: 120"},      {0, 18, 120, "최고기록: 120"},
        {1, 18, -3, "BEST SCORE: -3"}, {1, 18, INT_MAX, "BEST SCORE: 2147483647"},
        {1, 17, 5, "RESULT"},          {1, 99, 5, "!#$%&?#!"},
    };
    GAME_INFO_TEXT table;
    for (const Case& c : cases) {
        table.textsetting(c.language);
        EXPECT_EQ(table.withNumber(c.id, c.number), c.expected) << c.id << " " << c.number;
    }
}

TEST(TextTable, UnknownLanguageKeepsThePreviousTexts) {
    for (int bad : {14, -1, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        GAME_INFO_TEXT table;
        table.textsetting(kJapanese);
        table.textsetting(bad);
        EXPECT_STREQ(table.Get_Text(0), "!#$%&?#!");
        expectLanguage(table, kJapanese);
    }
}

// Before any language is set (and when the first one the host reports is out of range) the
// table shows English, not whatever the fresh buffers held.
TEST(TextTable, StartsInEnglish) {
    constexpr int kEnglish = 1;
    expectLanguage(g_TEXT, kEnglish);
    GAME_INFO_TEXT table;
    expectLanguage(table, kEnglish);
    table.textsetting(14);
    expectLanguage(table, kEnglish);
    EXPECT_STREQ(table.Get_Text(0), "!#$%&?#!");
}

TEST(TextTable, TextIdsOutsideTheSlotsYieldTheMarker) {
    GAME_INFO_TEXT table;
    table.textsetting(3);
    for (int id : {-1, 30, 31, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_STREQ(table.Get_Text(id), "!#$%&?#!");
    }
    // The spare slots exist and read as empty text.
    for (int id = 22; id < GAME_INFO_TEXT::kSlotCount; ++id) EXPECT_STREQ(table.Get_Text(id), "");
}

// A text's storage is allocated once; a language change rewrites it in place, so a pointer a
// caller still holds reads the new language rather than freed memory.
TEST(TextTable, LanguageChangeRewritesTheSameSlots) {
    GAME_INFO_TEXT table;
    table.textsetting(8);
    const char* review = table.Get_Text(16);
    EXPECT_STREQ(review, kExpected[8].texts[15]);
    table.textsetting(5);
    EXPECT_EQ(table.Get_Text(16), review);
    EXPECT_STREQ(review, kExpected[5].texts[15]);
    EXPECT_STREQ(table.Get_Text(3), "Iniciar ");
}

}  // namespace

namespace {

// A desktop's locale picks the language its host would report; territory decides only
// between the two Chinese forms, and a language the game lacks (or one that merely starts
// like one it has) picks none.
TEST(TextTable, LanguageForLocale) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"ko_KR.UTF-8", 0},  {"en_US.UTF-8", 1},  {"en", 1},           {"ja_JP", 2},
        {"fr_CA.UTF-8", 3},  {"ru_RU.KOI8-R", 4}, {"pt_BR", 5},        {"de_AT@euro", 6},
        {"es_MX.UTF-8", 7},  {"th_TH", 8},        {"it_CH", 9},        {"id_ID", 10},
        {"in_ID", 10},       {"vi_VN", 11},       {"zh_TW.UTF-8", 12}, {"zh_HK", 12},
        {"zh_MO.UTF-8", 12}, {"zh_CN.UTF-8", 13}, {"zh_SG", 13},       {"zh", 13},
        {"nl_NL.UTF-8", {}}, {"kok_IN", {}},      {"eng", {}},         {"", {}},
        {"e", {}},           {"ja", 2},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(GAME_INFO_TEXT::languageForLocale(locale), expected) << locale;
    // Every language's own tag, read as a locale, picks that language.
    for (int i = 0; i < GAME_INFO_TEXT::kLanguageCount; ++i) {
        std::string locale = GAME_INFO_TEXT::languageTag(i);
        std::replace(locale.begin(), locale.end(), '-', '_');
        EXPECT_EQ(GAME_INFO_TEXT::languageForLocale(locale), i) << locale;
    }
}

}  // namespace
