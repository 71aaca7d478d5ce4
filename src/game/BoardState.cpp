#include "game/BoardState.h"

#include <cassert>

namespace hb {

static_assert(sizeof(BoardState) <= 336, "a board state stays cheap to copy");

namespace {

using Bits = unsigned __int128;

constexpr Bits One = 1;
constexpr uint8_t kEmptyCell = 0xFF;

// Without a population-count instruction in the baseline target, the builtin is a library
// call; the bit-parallel count is inline and several times faster.
int CountBits64(uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}

int CountBits(Bits b) {
    return CountBits64(static_cast<uint64_t>(b)) + CountBits64(static_cast<uint64_t>(b >> 64));
}

int LowestSlot(Bits b) {
    const auto lo = static_cast<uint64_t>(b);
    return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<uint64_t>(b >> 64));
}

// Slot masks of the grid's 16 possible rows.
struct Masks {
    Bits evenRows = 0, oddRows = 0, column0 = 0, column7 = 0;
    constexpr Masks() {
        for (int y = 0; y < 16; ++y) {
            const Bits row = static_cast<Bits>(0xFF) << (8 * y);
            (HexBoard::IsEvenRow(y) ? evenRows : oddRows) |= row;
            column0 |= One << (8 * y);
            column7 |= One << (8 * y + 7);
        }
    }
};
constexpr Masks kMasks;

Bits RowsFrom(int y) {
    return y >= 16 ? 0 : ~Bits{0} << (8 * y);
}

// Every cell next to one of `s`, on the grid (the caller keeps only board cells).
inline Bits Around(Bits s) {
    const Bits n = ((s << 1) & ~kMasks.column0) | ((s >> 1) & ~kMasks.column7);
    // An even row's cell x touches cells x-1 and x of the rows beside it; an odd row's
    // cells x and x+1. Spread each row that way, then move it a row up and down.
    const Bits spread =
        s | ((s & kMasks.evenRows & ~kMasks.column0) >> 1) | ((s & kMasks.oddRows) << 1);
    return n | (spread << 8) | (spread >> 8);
}

}  // namespace

int CellSet::size() const {
    return CountBits(bits);
}

Cell CellSet::First() const {
    return CellOfLowest(bits);
}

Cell CellSet::CellOfLowest(unsigned __int128 b) {
    return HexBoard::CellOfSlot(LowestSlot(b));
}

BoardState::BoardState(HexBoard shape) : shape_(shape) {
    assert(shape.rows() >= 1 && shape.rows() <= 16);
    cells_.fill(kEmptyCell);
    for (int y = 0; y < shape.rows(); ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            boardMask_.Add({x, y});
    }
}

BoardState BoardState::FromRows(const std::vector<std::string>& topFirst, bool* ok) {
    const int rows = static_cast<int>(topFirst.size());
    bool good = rows >= 1 && rows <= 16;
    BoardState b(HexBoard(good ? rows : HexBoard::kRows));
    for (int k = 0; good && k < rows; ++k) {
        const int y = rows - 1 - k;
        const std::string& line = topFirst[static_cast<size_t>(k)];
        int x = 0;
        for (size_t i = 0; good && i < line.size();) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            size_t end = line.find(' ', i);
            if (end == std::string::npos) end = line.size();
            const std::string token = line.substr(i, end - i);
            i = end;
            if (x >= HexBoard::RowWidth(y)) {
                good = false;
                break;
            }
            if (token != ".") {
                const bool digit = token[0] >= '0' && token[0] <= '9';
                Powerup p = Powerup::None;
                if (token.size() == 2 && token[1] == 'L') p = Powerup::Lightning;
                if (token.size() == 2 && token[1] == 'D') p = Powerup::Destroy;
                if (token.size() == 2 && token[1] == 'S') p = Powerup::Shuffle;
                if (!digit || token.size() > 2 || (token.size() == 2 && p == Powerup::None)) {
                    good = false;
                    break;
                }
                b.Set({x, y}, token[0] - '0', p);
            }
            ++x;
        }
        if (x != HexBoard::RowWidth(y)) good = false;
    }
    if (ok) *ok = good;
    return b;
}

std::vector<std::string> BoardState::Rows() const {
    static const char kPowerupLetters[] = {0, 'L', 'D', 'S'};
    std::vector<std::string> out;
    for (int y = shape_.rows() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            if (x) row += ' ';
            const int colour = Colour({x, y});
            if (colour == kNoPiece) {
                row += '.';
                continue;
            }
            row += static_cast<char>('0' + colour);
            if (const char p = kPowerupLetters[static_cast<int>(PowerupAt({x, y}))]) row += p;
        }
        out.push_back(std::move(row));
    }
    return out;
}

int BoardState::Colour(Cell c) const {
    const uint8_t v = cells_[static_cast<size_t>(HexBoard::Slot(c))];
    return v == kEmptyCell ? kNoPiece : (v & 0x0F);
}

Powerup BoardState::PowerupAt(Cell c) const {
    const uint8_t v = cells_[static_cast<size_t>(HexBoard::Slot(c))];
    return v == kEmptyCell ? Powerup::None : static_cast<Powerup>(v >> 4);
}

void BoardState::Set(Cell c, int colour, Powerup p) {
    assert(shape_.OnBoard(c) && colour >= 0 && colour < kColours);
    Clear(c);
    cells_[static_cast<size_t>(HexBoard::Slot(c))] =
        static_cast<uint8_t>(colour | (static_cast<int>(p) << 4));
    occupied_.Add(c);
    byColour_[static_cast<size_t>(colour)] |= CellSet::Of(c).bits;
}

void BoardState::Clear(Cell c) {
    const Bits bit = CellSet::Of(c).bits;
    if (!(occupied_.bits & bit)) return;
    byColour_[static_cast<size_t>(Colour(c))] &= ~bit;
    cells_[static_cast<size_t>(HexBoard::Slot(c))] = kEmptyCell;
    occupied_.bits &= ~bit;
}

bool BoardState::operator==(const BoardState& o) const {
    if (shape_.rows() != o.shape_.rows() || !(occupied_ == o.occupied_)) return false;
    bool same = true;
    occupied_.ForEach([&](Cell c) {
        const size_t s = static_cast<size_t>(HexBoard::Slot(c));
        same = same && cells_[s] == o.cells_[s];
    });
    return same;
}

uint64_t BoardState::Hash() const {
    // Each mask folded in with a multiply and a rotation, so that the same cells under
    // another colour give another hash.
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ static_cast<uint64_t>(shape_.rows());
    auto mix = [&h](Bits m) {
        for (const uint64_t w : {static_cast<uint64_t>(m), static_cast<uint64_t>(m >> 64)}) {
            h = (h ^ w) * 0xff51afd7ed558ccdULL;
            h ^= h >> 29;
        }
    };
    for (const Bits m : byColour_)
        mix(m);
    Bits powered = 0;
    occupied_.ForEach([&](Cell c) {
        if (PowerupAt(c) != Powerup::None) powered |= CellSet::Of(c).bits;
    });
    mix(powered);
    if (powered) {
        occupied_.ForEach([&](Cell c) { h = (h ^ static_cast<uint64_t>(PowerupAt(c))) * 31; });
    }
    return h;
}

// --- groups -------------------------------------------------------------------------

Group BoardState::GroupAt(Cell c) const {
    Group g;
    if (!shape_.OnBoard(c) || Empty(c)) return g;
    g.colour = Colour(c);
    const Bits same = byColour_[static_cast<size_t>(g.colour)];
    Bits group = CellSet::Of(c).bits;
    for (;;) {
        const Bits grown = (group | Around(group)) & same;
        if (grown == group) break;
        group = grown;
    }
    g.cells.bits = group;
    g.size = CountBits(group);
    return g;
}

void BoardState::ListGroups(GroupList& out) const {
    out.count = 0;
    // Only pieces with a same-coloured neighbour start a group.
    Bits paired[kColours];
    Bits left = 0;
    for (int c = 0; c < kColours; ++c) {
        const Bits m = byColour_[static_cast<size_t>(c)];
        paired[c] = m ? m & Around(m) : 0;
        left |= paired[c];
    }
    while (left) {
        const int slot = LowestSlot(left);
        const int colour = cells_[static_cast<size_t>(slot)] & 0x0F;
        Bits group = One << slot;
        for (;;) {
            const Bits grown = (group | Around(group)) & paired[colour];
            if (grown == group) break;
            group = grown;
        }
        left &= ~group;
        out.groups[static_cast<size_t>(out.count++)] = {{group}, CountBits(group), colour};
    }
}

bool BoardState::HasMove() const {
    for (const Bits m : byColour_) {
        if (Around(m) & m) return true;
    }
    return false;
}

// --- gravity ------------------------------------------------------------------------

CellSet BoardState::Qualifying() const {
    // An empty cell x of an even row lies below cells x-1 and x of the odd row above; of an
    // odd row, below cells x and x+1 of the even row above.
    const Bits empty = boardMask_.bits & ~occupied_.bits;
    const Bits below = empty | ((empty & kMasks.evenRows & ~kMasks.column0) >> 1) |
                       ((empty & kMasks.oddRows) << 1);
    return {occupied_.bits & (below << 8)};
}

unsigned BoardState::SlideQualifying() const {
    const auto row0 = static_cast<unsigned>(occupied_.bits & 0xFF);
    const unsigned empty0 = ~row0 & 0xFF;
    return ((empty0 >> 1) & row0 & 0x07) | ((empty0 << 1) & row0 & 0xE0);
}

void BoardState::Move(int from, int to) {
    const uint8_t v = cells_[static_cast<size_t>(from)];
    cells_[static_cast<size_t>(to)] = v;
    cells_[static_cast<size_t>(from)] = kEmptyCell;
    const Bits both = (One << from) | (One << to);
    occupied_.bits ^= both;
    byColour_[v & 0x0F] ^= both;
}

void BoardState::Pop(CellSet cells, int waitFrames) {
    cells.bits &= occupied_.bits;
    cells.ForEach([&](Cell c) { cells_[static_cast<size_t>(HexBoard::Slot(c))] = kEmptyCell; });
    occupied_.bits &= ~cells.bits;
    for (Bits& m : byColour_)
        m &= ~cells.bits;
    Settle(waitFrames);
}

// The settle replays the game's gravity frame by frame, since the board it comes to rest
// on depends on the order of the moves:
//
// - Every frame while gravity is requested, a new scan starts. A scan walks the rows from
//   the bottom; in the first row holding a piece with a free cell below, it moves the
//   left-most such piece one cell (down-left first) and waits for that move. The move
//   waits 0.3 s (18 frames at 60 a second), starts a fresh scan and hands back to its
//   scan, which goes on with the row above. After the last row the scan slides the bottom
//   row toward its middle the same way, one piece per wait. All waits last the same, so
//   they end in the order they began: a queue.
// - A scan that finds nothing to move on its whole way ends "settled" if no scan begun
//   since its downward pass is still in its own; that stops the per-frame scans. A move
//   still waiting starts gravity again when its wait is over.
// - The bottom-row pass reads its bound, the shared row width, again after every wait; the
//   fresh scan that the finished move started has just written it, with 7 when that scan
//   is waiting in an odd row. Column 7 is then left to a later scan.
// - In the frame of the pop nothing moves: a popped piece still blocks its cell for a move,
//   and a settled board has no other hole below a piece.
//
// Does the settled board depend on the frame length? Yes, though seldom. The frame length
// sets how many frames a move's 0.3 s wait lasts, while new scans still start one a frame;
// so a scan that waited comes back after a different number of fresh scans, and two
// pieces can take a hole in the other order (mostly where bottom-row slides meet pieces
// falling in). Played through the scene and held against this settle at 60 frames, 43 of
// 122,911 random pops settled otherwise at 1/30 s, none of 122,947 at 1/144 s, and 4 of
// 122,914 at a frame length jittered between 1/90 and 1/40 s. Told 9 or 44 frames a wait,
// this settle gives the scene's board at 1/30 and 1/144 s exactly (0 of 122,911 differ at
// 1/30 s); by default it is the game's own, 1/60 s.
void BoardState::Settle(int waitFrames) {
    constexpr int kDown = 0, kSlide = 1;
    struct Wait {
        int due;
        int8_t phase;
        int8_t index;  // where its scan goes on: the row above, or the next column
    };
    // A ring of the waits under way: never more than the moves a settle makes, and no
    // piece moves more than rows + 2 times (down to row 0, then up to three slides).
    std::array<Wait, 4096> waits;
    unsigned head = 0, tail = 0;

    const int rows = shape_.rows();
    int frame = 0;
    bool requested = true;              // hexAvail: the pop asked for gravity
    bool downDone = false;              // checkDown
    int rowWidth = HexBoard::kColumns;  // the shared xSize

    // One scan from (phase, index) to its next wait or its end.
    auto run = [&](int phase, int index) {
        if (phase == kDown) {
            if (index < rows) {
                const Bits q = Qualifying().bits & RowsFrom(index);
                if (q) {
                    const int from = LowestSlot(q);
                    const int y = from / HexBoard::kColumns;
                    const int x = from % HexBoard::kColumns;
                    rowWidth = HexBoard::RowWidth(y);
                    const Bits empty = boardMask_.bits & ~occupied_.bits;
                    const int left = HexBoard::Slot(HexBoard::DownLeft({x, y}));
                    const bool leftOpen =
                        (HexBoard::IsEvenRow(y) ? x >= 1 : true) && ((empty >> left) & 1);
                    Move(from, leftOpen ? left : HexBoard::Slot(HexBoard::DownRight({x, y})));
                    waits[tail++ % waits.size()] = {frame + waitFrames, kDown,
                                                    static_cast<int8_t>(y + 1)};
                    return;
                }
                rowWidth = HexBoard::RowWidth(rows - 1);
            }
            downDone = true;
            index = 0;
        }
        if (index < rowWidth) {
            rowWidth = HexBoard::kColumns;
            const unsigned s = SlideQualifying() & (0xFFu << index);
            if (s) {
                const int c = __builtin_ctz(s);
                Move(c, HexBoard::SlideCell(c).x);
                waits[tail++ % waits.size()] = {frame + waitFrames, kSlide,
                                                static_cast<int8_t>(c + 1)};
                return;
            }
        }
        if (downDone) requested = false;
    };
    auto fresh = [&] {
        downDone = false;
        requested = true;
        run(kDown, 0);
    };

    for (;;) {
        ++frame;
        if (requested) fresh();  // the frame dispatcher's scan
        while (head != tail && waits[head % waits.size()].due <= frame) {
            const Wait w = waits[head++ % waits.size()];
            fresh();  // the finished move's own scan, then the scan that waited for it
            run(w.phase, w.index);
        }
        if (head == tail && !requested) break;
        if (!requested) frame = waits[head % waits.size()].due - 1;
    }
}

// --- score --------------------------------------------------------------------------

int ScoreTally::GroupBonus(int pieces) {
    // Three independent steps.
    int bonus = 0;
    if (pieces >= 5) bonus += 250;
    if (pieces >= 10) bonus += 700;
    if (pieces >= 20) bonus += 5000;
    return bonus;
}

void ScoreTally::Pop(int pieces) {
    blocks_ += pieces;
    lastPop_ = pieces;
    extra_ += GroupBonus(pieces);
}

void ScoreTally::EndGame(int piecesLeft) {
    extra_ += GroupBonus(lastPop_);
    if (piecesLeft == 0) extra_ += 3000;
}

}  // namespace hb
