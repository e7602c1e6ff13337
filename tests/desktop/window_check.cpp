// What the window session waits for before it keeps a screenshot:
//   window_check SHOT.png X Y at-least|below SHARE ASSET...
// exits 0 when the best share of the assets (files of the game's resources) shown at
// the layout point is at least (or below) SHARE, 1 when not, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture.h"
#include "test_paths.h"

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: window_check SHOT.png X Y at-least|below SHARE ASSET...\n");
        return 2;
    }
    std::string bound = argv[4];
    if (bound != "at-least" && bound != "below") return 2;
    std::vector<std::string> assets;
    for (int i = 6; i < argc; ++i) assets.push_back(std::string(desktop_test::kResourceDir) + "/" + argv[i]);
    double share = desktop_test::bestShownInLayout(argv[1], assets, std::atof(argv[2]), std::atof(argv[3]));
    double limit = std::atof(argv[5]);
    return (bound == "at-least" ? share >= limit : share < limit) ? 0 : 1;
}
