// The partner pairs and the scan for a cell that completes a line (see line_search.h).
#include "opponent/line_search.h"

namespace opponent {

const CellPartners kPartners[10] = {
    {{}, 0},
    {{{2, 3}, {4, 7}, {5, 9}}, 3},          // cell 1: ROW_1, COL_1, 159
    {{{1, 3}, {5, 8}}, 2},                  // cell 2: ROW_1, COL_2
    {{{1, 2}, {5, 7}, {6, 9}}, 3},          // cell 3: ROW_1, 357, COL_3
    {{{1, 7}, {5, 6}}, 2},                  // cell 4: COL_1, ROW_2
    {{{2, 8}, {4, 6}, {1, 9}, {3, 7}}, 4},  // cell 5: COL_2, ROW_2, 159, 357
    {{{4, 5}, {3, 9}}, 2},                  // cell 6: ROW_2, COL_3
    {{{1, 4}, {3, 5}, {8, 9}}, 3},          // cell 7: COL_1, 357, ROW_3
    {{{2, 5}, {7, 9}}, 2},                  // cell 8: COL_2, ROW_3
    {{{1, 5}, {3, 6}, {7, 8}}, 3},          // cell 9: 159, COL_3, ROW_3
};

namespace {

bool sideHoldsAPair(const CellPartners& partners, const CellFlags& markAbsent) {
    for (int i = 0; i < partners.count; ++i) {
        const PartnerPair& pair = partners.pairs[i];
        if (!markAbsent[pair.a] && !markAbsent[pair.b]) return true;
    }
    return false;
}

}  // namespace

int firstCompletingCell(const CellFlags& markAbsent, const CellFlags& cellFree) {
    for (int cell = 1; cell <= 9; ++cell) {
        if (sideHoldsAPair(kPartners[cell], markAbsent) && cellFree[cell]) return cell;
    }
    return 0;
}

}  // namespace opponent
