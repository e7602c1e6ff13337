/*
 * Keeps a label's content size in step with its text and turns the label into one text item for
 * the draw list. The size is settled when the text is set, so drawing only copies it.
 */
#include "engine/label.h"

#include "engine/draw_list.h"
#include "engine/font_metrics.h"

namespace engine {

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                            Size dimensions, TextHAlignment h, TextVAlignment v) {
    auto label = std::make_unique<Label>(fontFile, fontSize, dimensions, h, v);
    label->setString(text);
    return label;
}

Label::Label(const std::string& fontFile, float fontSize, Size dimensions, TextHAlignment h, TextVAlignment v)
    : fontFile_(fontFile), fontSize_(fontSize), dimensions_(dimensions), hAlign_(h), vAlign_(v) {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::setString(const std::string& text) {
    text_ = text;
    // Both dimensions must be positive to fix the size; {200, 0} is ignored and the text is
    // measured.
    if (dimensions_.width > 0 && dimensions_.height > 0) {
        setContentSize(dimensions_);
        return;
    }
    const FontMetrics* metrics = FontMetrics::forFile(fontFile_);
    // A null result means the font is missing or unusable, so the label still gets a plausible
    // size.
    setContentSize(metrics ? metrics->measure(text_, fontSize_) : estimateTextSize(text_, fontSize_));
}

void Label::draw(DrawList& list, const Affine& toWorld) const {
    if (text_.empty() || opacity() == 0) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = text_;
    item.fontFile = fontFile_;
    item.fontSize = fontSize_;
    item.transform = toWorld;
    item.size = contentSize();
    item.color = color_;
    // Node opacity scales the colour's own alpha: alpha 128 at opacity 128 gives 64.
    item.color.a = static_cast<std::uint8_t>(color_.a * opacity() / 255);
    list.add(std::move(item));
}

}  // namespace engine
