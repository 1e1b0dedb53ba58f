// What the two grids (data entry, statistics listing) share without widgets:
// the alignment of a column and the block text of copy and paste.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

enum class Align { Left, Right, Centre };

// Rows top..bottom and columns left..right (inclusive) of a grid as the
// clipboard holds them: cells separated by TAB, rows by CR. `cell(row, col)`
// gives the text of one cell.
template <class CellText>
std::string BlockText(int32_t top, int32_t left, int32_t bottom, int32_t right, CellText&& cell) {
    std::string out;
    for (int32_t r = top; r <= bottom; ++r) {
        if (r > top) out += '\r';
        for (int32_t c = left; c <= right; ++c) {
            if (c > left) out += '\t';
            out += cell(r, c);
        }
    }
    return out;
}

}  // namespace ui
