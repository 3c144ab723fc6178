#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/text/TextRasteriser.h"

namespace engine {

class Texture;

// Text in the platform's system font. Its content size is the text's layout in design
// points, whatever the surface; it draws from a texture rendered at the surface's scale,
// tinted by its colour (white by default) and opacity.
class Label : public Node {
  public:
    // Measured and drawn by `rasteriser`, which must outlive the label (the engine's does: it
    // goes after every scene and every retired node). `fontName` empty: the default face.
    // `dimensions` zero: as large as the text; a width wraps the text at it, the lines
    // aligned by `hAlign` inside it.
    static std::unique_ptr<Label> createWithSystemFont(TextRasteriser& rasteriser,
                                                       const std::string& text,
                                                       const std::string& fontName, float fontSize,
                                                       Size dimensions = {},
                                                       TextAlignment hAlign = TextAlignment::Left);

    // Takes the rasteriser's default language (TextRasteriser::setDefaultLanguage).
    explicit Label(TextRasteriser& rasteriser);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float points);
    float getFontSize() const { return fontSize_; }
    void setAlignment(TextAlignment hAlign);
    TextAlignment getAlignment() const { return alignment_; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setLanguage(const std::string& tag);
    const std::string& getLanguage() const { return language_; }
    // The widest the label may be, in points (0: no limit). A longer unwrapped text is
    // drawn smaller, its height in proportion, so that its content size stays within it;
    // the node's own scale is left to the game and its actions.
    void setMaxWidth(float points);
    float getMaxWidth() const { return maxWidth_; }
    // What the text was shrunk by to fit its width (1 when it fits as it is).
    float fitScale() const { return fit_; }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

  private:
    TextStyle style() const;
    void relayout();

    TextRasteriser* rasteriser_;  // observing, never null
    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Left;
    std::string language_;
    float maxWidth_ = 0;
    float fit_ = 1;

    // The last rendering, valid while nothing it depends on has changed.
    bool stale_ = true;
    std::shared_ptr<Texture> texture_;
    Vec2 textureScale_;
    Rect textureRect_;  // from the box's top-left, in points, y down
};

}  // namespace engine
