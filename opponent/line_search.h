// The level rules' search: for each cell, the other two cells of every line through
// it (its partner pairs), and the scan of cells 1..9 for the first free cell whose
// line one side already holds twice.
#pragma once

namespace opponent {

// Per-cell flags, cells 1..9; element 0 is never used.
using CellFlags = bool[10];

struct PartnerPair {
    int a, b;
};

// The partner pairs of one cell, in the order they are tested.
struct CellPartners {
    PartnerPair pairs[4];
    int count;
};

// Row k holds the lines through cell k; row 0 is unused.
extern const CellPartners kPartners[10];

// The first cell k = 1..9 that is free and has a partner pair whose both cells are
// not free of the side's marks (markAbsent false: the side holds that cell); 0 when
// there is none.
int firstCompletingCell(const CellFlags& markAbsent, const CellFlags& cellFree);

}  // namespace opponent
