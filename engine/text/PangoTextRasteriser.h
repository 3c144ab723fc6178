#pragma once

#include <memory>
#include <string>

#include "engine/text/TextRasteriser.h"

namespace engine {

// Text through Pango and fontconfig on Cairo: the default face is Roboto, with Noto's faces
// for the scripts it lacks (CJK in the forms of the text's language, Thai) and fontconfig's
// fallback after them; laid out in design points and drawn at any scale.
class PangoTextRasteriser : public TextRasteriser {
  public:
    PangoTextRasteriser();
    ~PangoTextRasteriser() override;

    Size measure(const std::string& utf8, const TextStyle& style) override;
    RasterisedText render(const std::string& utf8, const TextStyle& style, Vec2 scale) override;
    int unknownGlyphs(const std::string& utf8, const TextStyle& style) override;
    std::vector<std::string> missingFaces(const std::string& language) override;

    // The families Pango is asked for, in order, for text in `style`: its own family, or the
    // default face stack of its language, then sans-serif.
    static std::string families(const TextStyle& style);
    // Characters of `utf8` that no installed font has a glyph for, as laid out in `style`.
    static int unknownGlyphCount(const std::string& utf8, const TextStyle& style);

  private:
    struct Context;
    std::unique_ptr<Context> kept_;  // contexts and what was laid out lately
};

}  // namespace engine
