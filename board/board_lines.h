// The board's geometry in design units (768 x 1024, origin bottom left): the cell
// centres and the eight lines in the order they are tested.
#pragma once

struct DesignPoint {
    float x, y;
};

// Cells 1..3 run along the bottom row, 4..6 the middle, 7..9 the top, left to right.
constexpr DesignPoint cellCentre(int cell) {
    return {184.0f + 200.0f * static_cast<float>((cell - 1) % 3), 312.0f + 200.0f * static_cast<float>((cell - 1) / 3)};
}

struct BoardLine {
    int cells[3];  // the middle one is where the line's picture lies
    const char* name;  // written to the log when the line is completed
};

// Lines 1..8; element 0 is unused.
inline constexpr BoardLine kLines[9] = {
    {{0, 0, 0}, ""},
    {{1, 2, 3}, "ROW_1"},
    {{4, 5, 6}, "ROW_2"},
    {{7, 8, 9}, "ROW_3"},
    {{1, 4, 7}, "COL_1"},
    {{2, 5, 8}, "COL_2"},
    {{3, 6, 9}, "COL_3"},
    {{1, 5, 9}, "159"},
    {{3, 5, 7}, "357"},
};

// Line k's picture covers its three cells, centred on the middle one.
constexpr DesignPoint linePictureAt(int k) { return cellCentre(kLines[k].cells[1]); }

// Whether all three cells of line k are set in the flags.
inline bool holdsLine(const bool (&cells)[10], int k) {
    const BoardLine& line = kLines[k];
    return cells[line.cells[0]] && cells[line.cells[1]] && cells[line.cells[2]];
}

// The first line (1..8) whose three cells are all set in the flags; 0 when none is.
inline int firstCompleteLine(const bool (&cells)[10]) {
    for (int k = 1; k <= 8; ++k) {
        if (holdsLine(cells, k)) return k;
    }
    return 0;
}
