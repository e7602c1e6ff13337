// What the notice session waits for before it keeps a screenshot:
//   notice_check SHOT.png shown|gone
// exits 0 when the window's top rows, where the first line of a notice stands, hold
// many pixels of the notice's text colour (shown) or hardly any (gone), 1 when not,
// 2 on bad arguments.
#include <cstdio>
#include <string>

#include "picture.h"

int main(int argc, char** argv) {
    const std::string want = argc == 3 ? argv[2] : "";
    if (want != "shown" && want != "gone") {
        std::fprintf(stderr, "usage: notice_check SHOT.png shown|gone\n");
        return 2;
    }
    auto shot = desktop_test::Picture::load(argv[1]);
    if (!shot) return 1;
    // The first line's box: 18 to 52 design units under the top of the 1024-unit height.
    const int top = shot->height() * 18 / 1024, bottom = shot->height() * 52 / 1024;
    const desktop_test::Rgba text{255, 243, 214, 255};
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < shot->width(); ++x) count += shot->distance(x, y, text) <= 24;
    }
    std::printf("%d pixels of the notice's text colour\n", count);
    const int area = shot->width() * (bottom - top);
    return (want == "shown" ? count * 50 > area : count * 1000 < area) ? 0 : 1;
}
