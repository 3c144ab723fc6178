#include "engine/core/Label.h"

#include "engine/core/Renderer.h"

namespace engine {

std::unique_ptr<Label> Label::createWithSystemFont(TextRasteriser& rasteriser,
                                                   const std::string& text,
                                                   const std::string& fontName, float fontSize,
                                                   Size dimensions, TextAlignment hAlign) {
    auto label = std::make_unique<Label>(rasteriser);
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->alignment_ = hAlign;
    label->relayout();
    return label;
}

Label::Label(TextRasteriser& rasteriser)
    : rasteriser_(&rasteriser),
      // A label keeps the display language it was made in; a later change of language is
      // for labels built afterwards.
      language_(rasteriser.defaultLanguage()) {
    setAnchorPoint({0.5f, 0.5f});
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontSize(float points) {
    if (points == fontSize_) return;
    fontSize_ = points;
    relayout();
}

void Label::setAlignment(TextAlignment hAlign) {
    if (hAlign == alignment_) return;
    alignment_ = hAlign;
    relayout();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

void Label::setLanguage(const std::string& tag) {
    if (tag == language_) return;
    language_ = tag;
    relayout();
}

void Label::setMaxWidth(float points) {
    if (points == maxWidth_) return;
    maxWidth_ = points;
    relayout();
}

TextStyle Label::style() const {
    TextStyle s;
    s.fontSize = fontSize_;
    s.alignment = alignment_;
    s.wrapWidth = dimensions_.width > 0 ? dimensions_.width : 0;
    s.language = language_;
    s.fontFamily = fontName_;
    return s;
}

void Label::relayout() {
    stale_ = true;
    Size measured = rasteriser_->measure(text_, style());
    // A wrapped label fits its lines to its own width already.
    fit_ = 1;
    if (dimensions_.width <= 0 && maxWidth_ > 0 && measured.width > maxWidth_)
        fit_ = maxWidth_ / measured.width;
    setContentSize({dimensions_.width > 0 ? dimensions_.width : measured.width * fit_,
                    dimensions_.height > 0 ? dimensions_.height : measured.height * fit_});
}

void Label::draw(Renderer& renderer, const Affine& m) {
    if (text_.empty() || opacity() == 0) return;
    Vec2 scale = renderer.displayScale();
    if (stale_ || !(scale == textureScale_)) {
        // A shrunk text is drawn at its shown size, crisp, rather than drawn large and
        // shrunk; its origin is in points of the layout before shrinking.
        RasterisedText r = rasteriser_->render(text_, style(), scale * fit_);
        texture_ =
            r.image.width > 0 && r.image.height > 0 ? renderer.createTexture(r.image) : nullptr;
        textureScale_ = scale;
        stale_ = false;
        textureRect_ = Rect(r.imageOrigin.x * fit_, r.imageOrigin.y * fit_, r.image.width / scale.x,
                            r.image.height / scale.y);
    }
    if (!texture_) return;
    // The text hangs from the top of the content box (y up here, down in the image).
    float top = contentSize().height - textureRect_.minY();
    Rect q(textureRect_.minX(), top - textureRect_.size.height, textureRect_.size.width,
           textureRect_.size.height);
    Color3B c = color();
    renderer.drawQuad(
        texture_.get(),
        {m.apply({q.minX(), q.minY()}), m.apply({q.maxX(), q.minY()}),
         m.apply({q.maxX(), q.maxY()}), m.apply({q.minX(), q.maxY()})},
        Rect(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())),
        {c.r, c.g, c.b, opacity()});
}

}  // namespace engine
