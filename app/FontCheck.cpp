/*
 * Tests the fonts by handing text to the rasteriser and reading back how many characters no face
 * can draw and which wanted faces are missing. The start check uses a fixed Latin sample and can
 * stop the launch; the language check runs over the whole text table and only prints.
 */
#include "app/FontCheck.h"

#include <cstdio>
#include <vector>

#include "engine/director/Engine.h"
#include "engine/text/TextRasteriser.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

constexpr char kInstallHint[] = "scripts/install-deps installs it";

// Faces A and B give "A, B"; an empty list gives an empty string, which reportLanguage can print
// as it is.
std::string joined(const std::vector<std::string>& faces) {
    std::string out;
    for (const std::string& face : faces) out += (out.empty() ? "" : ", ") + face;
    return out;
}

}  // namespace

bool FontCheck::latinDrawable() {
    engine::TextRasteriser& text = engine::Engine::get().text();
    engine::TextStyle style;
    style.language = "en";
    const int unknown = text.unknownGlyphs("QUOBALT ZORVEN start 0123456789 !?", style);
    const std::vector<std::string> missing = text.missingFaces(style.language);
    if (unknown > 0) {
        std::fprintf(
            stderr,
            "quobalt: no installed font can draw Latin text: %s, and no other face "
            "stands in (%s)\n",
            missing.empty() ? "every face is missing" : (joined(missing) + " is missing").c_str(),
            kInstallHint);
        return false;
    }
    // The sample could be drawn in full here, so a missing face is reported and the start goes on.
    if (!missing.empty())
        std::fprintf(stderr,
                     "quobalt: the font %s is not installed; the texts take another face and "
                     "may not fit as drawn (%s)\n",
                     joined(missing).c_str(), kInstallHint);
    return true;
}

// Call it once the text table has been switched to this language: Get_Text takes an id alone, so
// an earlier call would test other texts. A language without a tag is passed over silently.
void FontCheck::reportLanguage(int language) {
    const char* tag = GAME_INFO_TEXT::languageTag(language);
    if (!tag) return;
    engine::TextRasteriser& text = engine::Engine::get().text();
    engine::TextStyle style;
    style.language = tag;
    // The table holds the chosen language now; its own name is shown in it too.
    std::string all = GAME_INFO_TEXT::languageName(language);
    // Text ids start at 1 and kTextCount is itself a valid id, hence the <=.
    for (int id = 1; id <= GAME_INFO_TEXT::kTextCount; ++id)
        all += std::string("\n") + g_TEXT.Get_Text(id);
    const int unknown = text.unknownGlyphs(all, style);
    std::vector<std::string> missing = text.missingFaces(tag);
    // Roboto's absence has been said at the start.
    std::erase(missing, std::string("Roboto"));
    // If only Roboto was missing, the list is empty by now, and a language that can be drawn in
    // full prints nothing.
    const char* name = GAME_INFO_TEXT::languageName(language);
    if (unknown > 0) {
        std::fprintf(stderr,
                     "quobalt: %d characters of the texts in %s (%s) show as boxes: no installed "
                     "font has them%s%s (%s)\n",
                     unknown, name, tag,
                     missing.empty() ? "" : "; missing: ", joined(missing).c_str(), kInstallHint);
    } else if (!missing.empty()) {
        std::fprintf(stderr,
                     "quobalt: the font %s is not installed; the texts in %s (%s) take another "
                     "face (%s)\n",
                     joined(missing).c_str(), name, tag, kInstallHint);
    }
}
