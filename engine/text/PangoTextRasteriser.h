#pragma once

#include <memory>
#include <string>

#include "engine/text/TextRasteriser.h"

namespace engine {

// Text through Pango and fontconfig on Cairo: the default sans-serif face with fontconfig's
// fallback for every script, laid out in design points and drawn at any scale.
class PangoTextRasteriser : public TextRasteriser {
  public:
    PangoTextRasteriser();
    ~PangoTextRasteriser() override;

    Size measure(const std::string& utf8, const TextStyle& style) override;
    RasterisedText render(const std::string& utf8, const TextStyle& style, Vec2 scale) override;

    // Characters of `utf8` that no installed font has a glyph for, as laid out in `style`.
    static int unknownGlyphCount(const std::string& utf8, const TextStyle& style);

  private:
    struct Context;
    std::unique_ptr<Context> kept_;  // contexts and what was laid out lately
};

}  // namespace engine
