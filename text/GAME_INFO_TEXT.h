#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

// The display texts of one language at a time, by text ID. Screens copy a text out at once
// (into a label, or through its "%d"); the next language change rewrites every slot.
class GAME_INFO_TEXT {
  public:
    static constexpr int kSlotCount = 30;
    static constexpr int kSlotSize = 1000;
    static constexpr int kLanguageCount = 14;
    // Text IDs 1 to 21 are filled; 22 to 29 are spare slots no screen reads.
    static constexpr int kTextCount = 21;
    // What slot 0 holds, and so what an unknown text ID yields.
    static constexpr char kMarker[] = "!#$%&?#!";

    // Allocates every slot once and starts in English, so that a first language index out
    // of range (the host may report any) still shows readable text.
    GAME_INFO_TEXT();
    GAME_INFO_TEXT(const GAME_INFO_TEXT&) = delete;
    GAME_INFO_TEXT& operator=(const GAME_INFO_TEXT&) = delete;

    // The text with this ID; the marker for an ID outside the slots.
    const char* Get_Text(int id) const;
    // The text with its "%d" replaced by `number`; a text is never used as a format string.
    std::string withNumber(int id, int number) const;
    // Switches to a language 0 to 13; any other index rewrites only the marker slot and
    // leaves the texts of the language before.
    void textsetting(int language);

    // The language's own name, as the language picker shows it; nullptr outside 0 to 13.
    static const char* languageName(int language);
    // The language's BCP 47 tag ("ko", "zh-TW"), for picking fonts; nullptr outside 0 to 13.
    static const char* languageTag(int language);
    // The language index for a POSIX locale name ("fr_CA", "zh_TW", "pt"), if it is one of
    // the fourteen; Chinese of Taiwan, Hong Kong and Macau takes the traditional characters.
    static std::optional<int> languageForLocale(const std::string& locale);

  private:
    std::array<std::unique_ptr<char[]>, kSlotCount> slots_;
};

extern GAME_INFO_TEXT g_TEXT;
