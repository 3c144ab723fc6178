#pragma once

#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    float fontSize = 12;  // points of the design area
    TextAlignment alignment = TextAlignment::Left;
    // Wrap width in design points; 0 lays the text out unwrapped, line by line.
    float wrapWidth = 0;
    // BCP 47 tag ("ja", "zh-TW") so that the font fallback picks the right forms; empty for
    // the process's locale.
    std::string language;
    // A font family; empty for the platform's default face.
    std::string fontFamily;
};

struct RasterisedText {
    Image image;  // white text with alpha coverage, at `scale` pixels per point
    Size size;    // the layout's size in design points
    // Where the image's top-left corner lies from the layout box's top-left corner, in design
    // points with y down. Ink may reach out of the box (marks above capitals), so the image
    // is usually a little larger than the box and this is zero or negative.
    Vec2 imageOrigin;
};

// Lays out and draws text in the platform's default face.
class TextRasteriser {
  public:
    virtual ~TextRasteriser() = default;
    virtual Size measure(const std::string& utf8, const TextStyle& style) = 0;
    virtual RasterisedText render(const std::string& utf8, const TextStyle& style, Vec2 scale) = 0;

    // Characters of the text that no installed face can draw (they show as boxes).
    virtual int unknownGlyphs(const std::string& /*utf8*/, const TextStyle& /*style*/) { return 0; }
    // The faces the default face stack names for text in `language` that are not installed.
    virtual std::vector<std::string> missingFaces(const std::string& /*language*/) { return {}; }

    // The language new labels take when they are given none (the display language).
    void setDefaultLanguage(std::string tag) { defaultLanguage_ = std::move(tag); }
    const std::string& defaultLanguage() const { return defaultLanguage_; }

  private:
    std::string defaultLanguage_;
};

}  // namespace engine
