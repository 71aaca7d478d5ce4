// The board as a plain value: a colour and a power-up per cell, nothing else. It answers
// what the rules would do with a board without the engine, its timers or game objects:
//
//   BoardState b = BoardState::FromRows(rows);   // or Set() cell by cell
//   GroupList groups;  b.ListGroups(groups);     // every group a tap can pop (2+ pieces)
//   b.HasMove();                                 // the move test
//   BoardState next = b.Popped(groups[0].cells); // the board once gravity has settled
//   ScoreTally score; score.Pop(groups[0].size); // the score the HUD shows, pop by pop
//   if (next.PieceCount() == 0) score.EndGame(0);
//
// A BoardState is 336 bytes with no heap storage: copy it freely. Listing groups, popping
// and settling allocate nothing. Cells are (column, row) as in HexBoard; the value covers up to 16
// rows (the game plays on 10).
//
// Power-ups ride along with their pieces through gravity, but their effects on a group
// (lightning, destroy, shuffle) are not modelled: groups here are same-coloured pieces
// joined edge to edge, which is what every board of the plain, challenge and timed games is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/HexBoard.h"

namespace hb {

enum class Powerup : uint8_t { None = 0, Lightning, Destroy, Shuffle };

// A set of cells, one bit per grid slot (HexBoard::Slot).
struct CellSet {
    unsigned __int128 bits = 0;

    static CellSet Of(Cell c) { return {static_cast<unsigned __int128>(1) << HexBoard::Slot(c)}; }
    bool Has(Cell c) const { return (bits >> HexBoard::Slot(c)) & 1; }
    void Add(Cell c) { bits |= Of(c).bits; }
    bool empty() const { return bits == 0; }
    int size() const;
    // The cell of the lowest slot (lowest row, then left-most); the set must not be empty.
    Cell First() const;
    // Calls f(Cell) for every cell, lowest slot first.
    template <class F>
    void ForEach(F&& f) const {
        for (unsigned __int128 b = bits; b; b &= b - 1)
            f(CellOfLowest(b));
    }
    bool operator==(const CellSet&) const = default;

  private:
    static Cell CellOfLowest(unsigned __int128 b);
};

// A group a tap selects: same-coloured pieces joined edge to edge.
struct Group {
    CellSet cells;
    int size = 0;
    int colour = 0;
};

// Room for every group of a board (75 cells make at most 37 groups of two or more).
struct GroupList {
    std::array<Group, 40> groups{};
    int count = 0;
    const Group* begin() const { return groups.data(); }
    const Group* end() const { return groups.data() + count; }
    int size() const { return count; }
    bool empty() const { return count == 0; }
    const Group& operator[](int i) const { return groups[static_cast<size_t>(i)]; }
};

class BoardState {
  public:
    static constexpr int kNoPiece = -1;
    static constexpr int kColours = 10;  // colour numbers 0 to 9

    // An empty board of `shape`'s rows (at most 16).
    explicit BoardState(HexBoard shape = HexBoard{});

    // From the state dump's rows, top row first: a colour number per cell, "." for none,
    // a colour followed by L, D or S for a power-up piece. False in `ok` (when given) for
    // a row of the wrong width or a token that is none of these.
    static BoardState FromRows(const std::vector<std::string>& topFirst, bool* ok = nullptr);
    // The same text back, as the dump prints it.
    std::vector<std::string> Rows() const;

    const HexBoard& shape() const { return shape_; }
    int Colour(Cell c) const;  // kNoPiece for an empty cell
    Powerup PowerupAt(Cell c) const;
    bool Empty(Cell c) const { return !occupied_.Has(c); }
    void Set(Cell c, int colour, Powerup p = Powerup::None);  // colour 0 to 9
    void Clear(Cell c);
    int PieceCount() const { return occupied_.size(); }
    CellSet Occupied() const { return occupied_; }

    // --- groups ---------------------------------------------------------------------
    // The group of the piece at `c` (one piece when it has no same-coloured neighbour; an
    // empty group for an empty cell). A tap pops a group of two or more.
    Group GroupAt(Cell c) const;
    // Every group of two or more, each once, in the order of its lowest cell.
    void ListGroups(GroupList& out) const;
    // The move test: some piece has a same-coloured neighbour.
    bool HasMove() const;

    // --- the pop ----------------------------------------------------------------------
    // Removes the cells and lets gravity run until the board is at rest, exactly as the
    // game scene settles it at 60 frames a second (see Settle in BoardState.cpp).
    void Pop(CellSet cells, int waitFrames = kWaitFrames);
    BoardState Popped(CellSet cells) const {
        BoardState b = *this;
        b.Pop(cells);
        return b;
    }
    // Gravity alone, from a board whose holes have just opened. `waitFrames`: the frames a
    // single move's 0.3 s wait lasts; 18 at the game's 60 frames a second (9 at 30, 44 at
    // 144 for a scene run at those fixed steps).
    static constexpr int kWaitFrames = 18;
    void Settle(int waitFrames = kWaitFrames);

    bool operator==(const BoardState& o) const;
    // A 64-bit hash of the cells (colours and power-ups): equal boards hash equal, for a
    // search that meets the same board along different lines of pops.
    uint64_t Hash() const;

  private:
    CellSet Qualifying() const;        // pieces a gravity scan would move down
    unsigned SlideQualifying() const;  // bottom-row columns a scan would slide
    void Move(int from, int to);

    HexBoard shape_;
    CellSet occupied_;
    CellSet boardMask_;
    // Per grid slot: colour in the low nibble, power-up in the high one; 0xFF empty.
    std::array<uint8_t, 16 * HexBoard::kColumns> cells_;
    // The pieces of each colour, kept along with `cells_` for the group search.
    std::array<unsigned __int128, kColours> byColour_{};
};

// The score the HUD shows, kept the way its running total is kept: every pop adds 200 a
// piece and its group bonus; every later recount (the end of a game) adds the last pop's
// bonus once more, and 3000 whenever the board is empty then. A pop itself never sees an
// empty board: its pieces still count until the frame ends.
class ScoreTally {
  public:
    // 5 to 9 pieces add 250, 10 to 19 add 950, 20 or more 5950.
    static int GroupBonus(int pieces);

    void Pop(int pieces);
    // The end of a game, with `piecesLeft` on the board: a plain, challenge or timed game
    // ends when its board is empty, and a timed one also when no move is left. (A plain or
    // challenge game without a move offers an ad instead, which adds nothing.)
    void EndGame(int piecesLeft);
    int score() const { return extra_ + blocks_ * 200; }
    int blocks() const { return blocks_; }

  private:
    int blocks_ = 0;
    int extra_ = 0;
    int lastPop_ = 0;
};

}  // namespace hb
