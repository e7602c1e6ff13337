// A TrueType text label. Without fixed dimensions its content size is that of its
// text, measured from the font's own metrics.
//
//   auto* score = layer->addChild(Label::createWithTTF("0", "arial.ttf", 60), 2);
//   score->setString("12");
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // Prefer this to the constructor, since it also sets the text and with it the content size.
    // Leaving out the dimensions makes the label fit its text.
    static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                                Size dimensions = {}, TextHAlignment h = TextHAlignment::Left,
                                                TextVAlignment v = TextVAlignment::Top);
    // Centres the anchor but does not compute a content size; that waits for the first setString.
    Label(const std::string& fontFile, float fontSize, Size dimensions, TextHAlignment h, TextVAlignment v);

    // Recomputes the content size on each call, so a label without fixed dimensions grows and
    // shrinks around its anchor.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& fontFile() const { return fontFile_; }
    float fontSize() const { return fontSize_; }
    TextHAlignment horizontalAlignment() const { return hAlign_; }
    TextVAlignment verticalAlignment() const { return vAlign_; }

    // Takes effect at the next draw and leaves the content size alone.
    void setTextColor(Color4B color) { color_ = color; }
    Color4B textColor() const { return color_; }

    void draw(DrawList& list, const Affine& toWorld) const override;

private:
    std::string text_;
    std::string fontFile_;
    float fontSize_;
    Size dimensions_;
    TextHAlignment hAlign_;
    TextVAlignment vAlign_;
    // Opaque white until setTextColor is called, from the defaults of Color4B.
    Color4B color_;
};

}  // namespace engine
