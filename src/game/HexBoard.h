// The shape of the board, as a value: rows of 8 and 7 cells stacked alternately (row 0 at
// the bottom, an even row of 8), odd rows sitting half a column to the right. Every rule,
// the feedback layer and the script parser ask this type; nothing else spells out a row
// width, the half-column shift or a neighbour.
//
// Cells are (column, row). The grid behind the board has room for 8 columns in every row,
// so column 7 of an odd row exists in the grid but not on the board.
//
// Neighbours come as short lists in a fixed order, one function per order that a rule
// searches in. The lists hold on-board cells only: every rule that walks them treats a cell
// off the board like an empty one, so leaving those out changes no outcome.
#pragma once

#include <array>
#include <cstdint>

#include "game/Grid.h"

namespace hb {

// Up to six cells, in the order a rule visits them.
struct CellList {
    std::array<Cell, 6> cells{};
    int count = 0;

    void Add(Cell c) { cells[static_cast<size_t>(count++)] = c; }
    const Cell* begin() const { return cells.data(); }
    const Cell* end() const { return cells.data() + count; }
    int size() const { return count; }
    bool empty() const { return count == 0; }
    const Cell& operator[](int i) const { return cells[static_cast<size_t>(i)]; }
};

class HexBoard {
  public:
    static constexpr int kColumns = 8;  // grid columns; the width of an even row
    static constexpr int kRows = 10;    // rows of the game's board

    constexpr HexBoard() = default;
    explicit constexpr HexBoard(int rows) : rows_(rows) {}

    constexpr int rows() const { return rows_; }

    // --- rows -------------------------------------------------------------------------
    static constexpr bool IsEvenRow(int y) { return y % 2 == 0; }
    // 8 cells on an even row, 7 on an odd one.
    static constexpr int RowWidth(int y) { return IsEvenRow(y) ? kColumns : kColumns - 1; }
    // Cells on the board: 75 on the game's ten rows.
    constexpr int CellCount() const {
        int n = 0;
        for (int y = 0; y < rows_; ++y)
            n += RowWidth(y);
        return n;
    }

    // --- cells ------------------------------------------------------------------------
    constexpr bool OnBoard(int x, int y) const {
        return y >= 0 && y < rows_ && x >= 0 && x < RowWidth(y);
    }
    constexpr bool OnBoard(Cell c) const { return OnBoard(c.x, c.y); }
    // The grid slot of a cell, row by row from the bottom, 8 slots a row: `y * 8 + x`.
    static constexpr int Slot(Cell c) { return c.y * kColumns + c.x; }
    static constexpr Cell CellOfSlot(int slot) { return {slot % kColumns, slot / kColumns}; }

    // --- positions --------------------------------------------------------------------
    // The horizontal offset of column x in row y from column 0 of an even row: `spacing`
    // per column, half a column more on odd rows. (Computed as the board always has, in
    // this order, so that positions stay the same to the last bit.)
    static float ColumnOffset(int x, int y, float spacing) {
        float o = static_cast<float>(x) * spacing;
        if (!IsEvenRow(y)) o += spacing * 0.5f;
        return o;
    }
    // The cell centre in column units (x) and row units (y), for code that measures the
    // board without the scene's spacings.
    struct Point {
        float x = 0, y = 0;
    };
    static Point Centre(Cell c) { return {ColumnOffset(c.x, c.y, 1.0f), static_cast<float>(c.y)}; }

    // --- neighbours, one order per search ----------------------------------------------
    // The group search and the move test: the diagonal partner below (down-left on an even
    // row, down-right on an odd one), the cell below in the same column, the same two
    // above, then left and right.
    CellList SearchNeighbours(Cell c) const {
        CellList out;
        const int dx = IsEvenRow(c.y) ? -1 : 1;
        AddIfOnBoard(out, c.x + dx, c.y - 1);
        AddIfOnBoard(out, c.x, c.y - 1);
        AddIfOnBoard(out, c.x + dx, c.y + 1);
        AddIfOnBoard(out, c.x, c.y + 1);
        AddIfOnBoard(out, c.x - 1, c.y);
        AddIfOnBoard(out, c.x + 1, c.y);
        return out;
    }
    // Where gravity lets a piece fall: down-left first, then down-right. Empty on row 0.
    CellList FallCells(Cell c) const {
        CellList out;
        if (c.y < 1) return out;
        AddIfOnBoard(out, DownLeft(c));
        AddIfOnBoard(out, DownRight(c));
        return out;
    }
    // Where a bottom-row piece slides: columns 0 to 2 to the right, 5 to 7 to the left;
    // the middle two never slide. {-1, -1} when there is no such cell.
    static constexpr Cell SlideCell(int column) {
        if (column <= 2) return {column + 1, 0};
        if (column >= 5) return {column - 1, 0};
        return {-1, -1};
    }
    // Where the chill refill grows a piece from the one below it: an even row tries
    // up-left, then up-right; an odd row up-right, then up-left.
    CellList GrowCells(Cell c) const {
        CellList out;
        if (IsEvenRow(c.y)) {
            AddIfOnBoard(out, UpLeft(c));
            AddIfOnBoard(out, UpRight(c));
        } else {
            AddIfOnBoard(out, UpRight(c));
            AddIfOnBoard(out, UpLeft(c));
        }
        return out;
    }
    // The cells a chill feed scan tests above a piece, on or off the board: the diagonal
    // partner above (up-left on an even row, up-right on an odd one), then the cell above
    // in the same column.
    static constexpr std::array<Cell, 2> FeedCells(Cell c) {
        return {IsEvenRow(c.y) ? UpLeft(c) : UpRight(c), Cell{c.x, c.y + 1}};
    }
    // The cells the search for the top of the heap needs empty above a piece: both on an
    // odd row; on an even row only the up-right one, or up-left from the last column.
    CellList OpenAboveCells(Cell c) const {
        CellList out;
        if (!IsEvenRow(c.y)) {
            AddIfOnBoard(out, UpLeft(c));
            AddIfOnBoard(out, UpRight(c));
        } else if (c.x < kColumns - 1) {
            AddIfOnBoard(out, UpRight(c));
        } else {
            AddIfOnBoard(out, UpLeft(c));
        }
        return out;
    }
    // The neighbour across edge k of a pointy-top hexagon (edge k runs from corner k to
    // corner k + 1, corner 0 at the top, counter-clockwise): up-left, left, down-left,
    // down-right, right, up-right. May lie off the board.
    static constexpr Cell EdgeNeighbour(Cell c, int k) {
        switch (k) {
            case 0:
                return UpLeft(c);
            case 1:
                return {c.x - 1, c.y};
            case 2:
                return DownLeft(c);
            case 3:
                return DownRight(c);
            case 4:
                return {c.x + 1, c.y};
            default:
                return UpRight(c);
        }
    }

    // The four diagonal cells, on or off the board.
    static constexpr Cell DownLeft(Cell c) { return {IsEvenRow(c.y) ? c.x - 1 : c.x, c.y - 1}; }
    static constexpr Cell DownRight(Cell c) { return {IsEvenRow(c.y) ? c.x : c.x + 1, c.y - 1}; }
    static constexpr Cell UpLeft(Cell c) { return {IsEvenRow(c.y) ? c.x - 1 : c.x, c.y + 1}; }
    static constexpr Cell UpRight(Cell c) { return {IsEvenRow(c.y) ? c.x : c.x + 1, c.y + 1}; }

  private:
    void AddIfOnBoard(CellList& out, int x, int y) const {
        if (OnBoard(x, y)) out.Add({x, y});
    }
    void AddIfOnBoard(CellList& out, Cell c) const { AddIfOnBoard(out, c.x, c.y); }

    int rows_ = kRows;
};

}  // namespace hb
