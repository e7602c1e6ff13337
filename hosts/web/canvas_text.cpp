/*
 * Rasterizes text with the browser's canvas 2D and hands the pixels back to C++. A font is
 * registered under its file name, and rasterize asks for it by that same name. Drawing takes two
 * calls, because the size is known only after measuring: text_draw measures and draws on one
 * canvas shared through Module, then text_copy reads that canvas into a buffer sized in between.
 */
#include "hosts/web/canvas_text.h"

#include <emscripten.h>

namespace web {
namespace {

// slice copies the bytes out of the heap, so the caller may release them while the load still
// runs. A failed load is logged and its promise still resolves, so one bad font does not reject
// the wait on assetLoads.
EM_JS(void, font_load, (const char* file, const char* bytes, int length), {
    const name = UTF8ToString(file);
    if (!window.FontFace) {
        console.log("W/web: this browser cannot load fonts: " + name + " falls back to its own");
        return;
    }
    const face = new FontFace(name, HEAPU8.slice(bytes, bytes + length).buffer);
    const loaded = face.load().then((font) => { document.fonts.add(font); },
                                    () => { console.log("W/web: cannot load font " + name); });
    (Module.assetLoads = Module.assetLoads || []).push(loaded);
});

// Draws the text on a canvas of its own box; the size goes to size[0], size[1].
// 0 when there is nothing to draw.
EM_JS(int, text_draw, (const char* text, const char* file, int pixelSize, int* size), {
    const canvas = Module.textCanvas = Module.textCanvas || document.createElement("canvas");
    const context = canvas.getContext("2d", {willReadFrequently: true});
    const font = pixelSize + "px \"" + UTF8ToString(file) + "\"";
    const words = UTF8ToString(text);
    context.font = font;
    context.fontKerning = "none";
    const metrics = context.measureText(words);
    const ascent = Math.ceil(metrics.fontBoundingBoxAscent), descent = Math.ceil(metrics.fontBoundingBoxDescent);
    const width = Math.ceil(metrics.width), height = ascent + descent;
    if (!(width > 0 && height > 0)) return 0;
    canvas.width = width;  // a new size clears the canvas and its settings
    canvas.height = height;
    context.font = font;
    context.fontKerning = "none";
    context.fillStyle = "white";
    context.textBaseline = "alphabetic";
    context.fillText(words, 0, ascent);
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
    return 1;
});

// Reads whatever text_draw left on the shared canvas, so it must directly follow a call that
// returned 1.
EM_JS(void, text_copy, (unsigned char* out), {
    const canvas = Module.textCanvas;
    HEAPU8.set(canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data, out);
});

}  // namespace

void CanvasText::loadFont(const std::string& fontFile, const std::string& bytes) {
    font_load(fontFile.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

bool CanvasText::rasterize(const std::string& text, const std::string& fontFile, int pixelSize, gles2::TextPixels& out) {
    int size[2] = {0, 0};
    // Text without width, such as an empty string, ends here with out untouched.
    if (!text_draw(text.c_str(), fontFile.c_str(), pixelSize, size)) return false;
    out.width = size[0];
    out.height = size[1];
    // Four bytes a pixel, so 30 by 20 needs 2400; text_copy writes that many without checking.
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    text_copy(out.rgba.data());
    return true;
}

}  // namespace web
