/*
 * Lays a notice over the top of the visible area by appending items to the frame's draw list.
 * addTo() wraps each sentence, sizes one band from the total of lines, then places the texts
 * downwards from the top edge; y grows upwards here. widthOf() serves both the wrapping and the
 * text boxes, so the two agree.
 */
#include "hosts/desktop/window_notice.h"

#include <utility>

#include "engine/director.h"
#include "engine/font_metrics.h"

namespace desktop {
namespace {

constexpr const char* kFont = "arial.ttf";
constexpr float kFontSize = 26;     // design units
constexpr float kLineHeight = 34;
constexpr float kMargin = 18;
constexpr engine::Color4B kBand{20, 18, 74, 235};  // the art's dark blue
constexpr engine::Color4B kText{255, 243, 214, 255};

float widthOf(const std::string& text) {
    const engine::FontMetrics* metrics = engine::FontMetrics::forFile(kFont);
    return (metrics ? metrics->measure(text, kFontSize) : engine::estimateTextSize(text, kFontSize)).width;
}

engine::DrawItem item(engine::DrawItem::Kind kind, float x, float y, engine::Size size, engine::Color4B colour) {
    engine::DrawItem drawn;
    drawn.kind = kind;
    drawn.transform = {1, 0, 0, 1, x, y};
    drawn.size = size;
    drawn.color = colour;
    return drawn;
}

}  // namespace

// Fills lines greedily, breaking at spaces only: a word wider than `width` gets a line of its own
// and runs over. An empty sentence gives no lines.
std::vector<std::string> WindowNotice::wrapped(const std::string& sentence, float width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < sentence.size()) {
        size_t end = sentence.find(' ', at);
        if (end == std::string::npos) end = sentence.size();
        std::string word = sentence.substr(at, end - at);
        at = end + 1;
        std::string longer = line.empty() ? word : line + " " + word;
        // The empty check keeps an overlong first word from pushing a blank line before it.
        if (!line.empty() && widthOf(longer) > width) {
            lines.push_back(std::move(line));
            line = std::move(word);
        } else {
            line = std::move(longer);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

void WindowNotice::addTo(engine::DrawList& list) const {
    // Without this an empty notice would still draw a band of two margins, 36 units high.
    if (sentences_.empty()) return;
    const auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    std::vector<std::string> lines;
    for (const std::string& sentence : sentences_) {
        for (std::string& line : wrapped(sentence, visible.width - 2 * kMargin)) lines.push_back(std::move(line));
    }
    // Two lines make 2 * 18 + 34 * 2 = 104 units; their baselines lie 52 and 86 below the top,
    // leaving one margin under the last.
    const float height = 2 * kMargin + kLineHeight * static_cast<float>(lines.size());
    const float top = origin.y + visible.height;
    // Added ahead of the texts so that they are drawn over it.
    list.add(item(engine::DrawItem::Kind::Fill, origin.x, top - height, {visible.width, height}, kBand));
    float baseline = top - kMargin;
    for (const std::string& line : lines) {
        // Lowered before use, since the first baseline lies a full line height below the margin.
        baseline -= kLineHeight;
        engine::DrawItem text =
            item(engine::DrawItem::Kind::Text, origin.x + kMargin, baseline, {widthOf(line), kLineHeight}, kText);
        text.text = line;
        text.fontFile = kFont;
        text.fontSize = kFontSize;
        list.add(std::move(text));
    }
}

}  // namespace desktop
