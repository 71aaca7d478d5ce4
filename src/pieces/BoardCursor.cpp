/*
 * Holds keyboard focus on one live piece and turns key presses into a move of that focus or a tap.
 * TakeKeyTap works through the frame's keys and calls Show or Move, which relies on Step to choose
 * the cell. Update, separately, hides the ring, records the piece's position and picks a successor
 * when the piece is gone. Both work on the same ring state, so a focus lost in one is recovered in
 * the other.
 */
#include "pieces/BoardCursor.h"

#include <array>
#include <cmath>

#include "game/GameManager.h"
#include "game/HexBoard.h"
#include "pieces/MouseManager.h"
#include "platform/UI.h"

namespace hb {

namespace {

// Two columns closer than this are the same column (positions are sums of floats).
constexpr float kSameColumn = 1e-4f;

// Midpoint of row 0's two ends across and of column 0's two ends upwards, before the board's
// scale. The clamp keeps `top` at row 0 when ySize is 0.
Vector3 BoardCentre(const GameManager& gm) {
    const int top = std::max(gm.ySize - 1, 0);
    const Vector3 left = gm.CellPosition(0, 0);
    const Vector3 right = gm.CellPosition(HexBoard::RowWidth(0) - 1, 0);
    const Vector3 high = gm.CellPosition(0, top);
    return {(left.x + right.x) * 0.5f, (left.y + high.y) * 0.5f, 0};
}

// A cell's column in cell widths (odd rows half a cell to the right).
float Column(int x, int y) {
    return HexBoard::Centre({x, y}).x;
}

// Both bounds tests come before the array is indexed, so callers may pass cells off the board and
// get null.
GameObject* PieceAt(const GameManager& gm, int x, int y) {
    if (!gm.OnBoard(x, y) || !gm.cloneArray.InRange(x, y)) return nullptr;
    GameObject* p = gm.cloneArray(x, y).get();
    return BoardCursor::Live(p) ? p : nullptr;
}

// Searches by identity and not by position, so a piece still sliding is found in the cell that
// already holds it.
std::optional<std::pair<int, int>> CellOf(const GameManager& gm, const GameObject* p) {
    for (int y = 0; y < gm.ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            if (gm.cloneArray.InRange(x, y) && gm.cloneArray(x, y).get() == p)
                return std::make_pair(x, y);
        }
    }
    return std::nullopt;
}

}  // namespace

// A popped piece can still exist until the frame ends, hence the flags as well as the null test.
// Requiring a MouseManager means whatever is tapped can take DownMouse.
bool BoardCursor::Live(const GameObject* piece) {
    if (!piece || piece->destroyRequested() || !piece->activeSelf()) return false;
    const auto* mm = piece->GetComponent<MouseManager>();
    return mm && !mm->isDestroyed;
}

std::pair<int, int> BoardCursor::Step(const GameManager& gm, int x, int y, int dx, int dy,
                                      float goalX) {
    if (dy == 0) {
        // dx must not be 0 here, or the loop would stay on an empty cell forever.
        for (int nx = x + dx; nx >= 0 && nx < HexBoard::RowWidth(y); nx += dx) {
            if (PieceAt(gm, nx, y)) return {nx, y};
        }
        return {x, y};
    }
    const float centreX = 0.5f * (Column(0, 0) + Column(HexBoard::RowWidth(0) - 1, 0));
    // Says whether column nx beats `best` and, if so, updates bestDist. With goalX 3, columns 2.5
    // and 3.5 tie at 0.5; if the centre is at 4, 3.5 wins, being 0.5 from it against 1.5.
    auto better = [&](int nx, int ny, int best, float* bestDist) {
        const float px = Column(nx, ny);
        const float d = std::fabs(px - goalX);
        bool wins = best < 0 || d < *bestDist - kSameColumn;
        // Reached only with a real `best`, since a negative one has already won above.
        if (!wins && std::fabs(d - *bestDist) <= kSameColumn) {
            // Half a cell to either side: lean towards the middle of the board.
            const float bestX = Column(best, ny);
            wins = std::fabs(px - centreX) < std::fabs(bestX - centreX) - kSameColumn;
        }
        if (wins) *bestDist = d;
        return wins;
    };
    // The two cells next to this one in that row first; past them, the first row that
    // has a piece at all.
    const hb::Cell here{x, y};
    const std::array<hb::Cell, 2> next = dy > 0 ? std::array{HexBoard::UpLeft(here), HexBoard::UpRight(here)}
                                            : std::array{HexBoard::DownLeft(here), HexBoard::DownRight(here)};
    int near = -1;
    float nearDist = 0;
    for (const hb::Cell& n : next) {
        if (PieceAt(gm, n.x, n.y) && better(n.x, n.y, near, &nearDist)) near = n.x;
    }
    if (near >= 0) return {near, y + dy};
    // Starts again at the adjacent row, because only two of its cells have been ruled out.
    for (int ny = y + dy; ny >= 0 && ny < gm.ySize; ny += dy) {
        int best = -1;
        float bestDist = 0;
        for (int nx = 0; nx < HexBoard::RowWidth(ny); ++nx) {
            if (!PieceAt(gm, nx, ny)) continue;
            if (better(nx, ny, best, &bestDist)) best = nx;
        }
        if (best >= 0) return {best, ny};
    }
    // Nothing that way: returning the start cell leaves the focus where it was.
    return {x, y};
}

GameObject* BoardCursor::Nearest(const GameManager& gm, Vector3 boardPos) {
    GameObject* best = nullptr;
    float bestDist = 0;
    for (int y = 0; y < gm.ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            GameObject* p = PieceAt(gm, x, y);
            if (!p) continue;
            const Vector3 d = p->transform().localPosition() - boardPos;
            // Squared distance is enough to rank pieces; on a tie the first found, in the lowest
            // row, stays.
            const float dist = d.x * d.x + d.y * d.y;
            if (!best || dist < bestDist) {
                best = p;
                bestDist = dist;
            }
        }
    }
    return best;
}

GameObject* BoardCursor::focusedPiece() const {
    if (!shown_ || !BoardTakesKeys()) return nullptr;
    GameObject* p = piece_.get();
    return Live(p) ? p : nullptr;
}

std::optional<std::pair<int, int>> BoardCursor::Cell() const {
    const GameManager* gm = game.get();
    const GameObject* p = focusedPiece();
    if (!gm || !p) return std::nullopt;
    return CellOf(*gm, p);
}

bool BoardCursor::BoardTakesKeys() const {
    const GameManager* gm = game.get();
    if (!gm || !cam) return false;
    const GameObject* p = piece_.get();
    // Without a live focus the centre piece stands in, so the test also works before the ring is
    // first shown.
    if (!Live(p)) p = Nearest(*gm, BoardCentre(*gm));
    const Vector3 world = p ? p->transform().position()
                            : gm->gameObject()->transform().position() +
                                  BoardCentre(*gm) * gm->scale;
    const Vector3 s = cam->WorldToScreenPoint(world);
    // Exactly the test a press at that point meets first: the interface takes it when a
    // raycast target of the canvas is there.
    return UISystem::HitTest(gameObject()->scene()->engine(), {s.x, s.y}) == nullptr;
}

void BoardCursor::Show() {
    const GameManager* gm = game.get();
    if (!gm) return;
    GameObject* p = nullptr;
    if (const MouseManager* last = MouseManager::lastTapped.get()) p = last->gameObject();
    if (!Live(p)) p = Nearest(*gm, BoardCentre(*gm));
    // Set even when no piece was found; Update then keeps looking for one.
    shown_ = true;
    piece_ = p;
    if (p) {
        lastPos_ = p->transform().localPosition();
        if (const auto cell = CellOf(*gm, p)) goalX_ = Column(cell->first, cell->second);
    }
}

void BoardCursor::Move(int dx, int dy) {
    const GameManager* gm = game.get();
    const auto cell = Cell();
    // With no usable focus there is nothing to step from, so the key only places the ring.
    if (!gm || !cell) {
        Show();
        return;
    }
    const auto [x, y] = Step(*gm, cell->first, cell->second, dx, dy, goalX_);
    GameObject* p = PieceAt(*gm, x, y);
    if (!p) return;
    piece_ = p;
    lastPos_ = p->transform().localPosition();
    // Sideways moves choose the column; up and down keep to it.
    if (dx != 0) goalX_ = Column(x, y);
}

GameObject* BoardCursor::TakeKeyTap() {
    const auto& keys = Input::GetKeys();
    if (keys.empty() || !game || !BoardTakesKeys()) return nullptr;
    // Keys are handled in order: Right then Enter in one frame taps the piece just moved to, and
    // keys after the tap are dropped.
    for (const KeyPress& k : keys) {
        if (k.ctrl) continue;
        int dx = 0, dy = 0;
        bool tap = false;
        switch (k.key) {
            case Key::Left:
            case Key::A:
                dx = -1;
                break;
            case Key::Right:
            case Key::D:
                dx = 1;
                break;
            case Key::Up:
            case Key::W:
                dy = 1;
                break;
            case Key::Down:
            case Key::S:
                dy = -1;
                break;
            case Key::Enter:
            case Key::Space:
                tap = true;
                break;
            default:
                continue;
        }
        if (!shown_ || !Live(piece_.get())) {
            Show();  // the first press shows where the ring is
            continue;
        }
        if (tap) return piece_.get();
        Move(dx, dy);
    }
    return nullptr;
}

void BoardCursor::Update() {
    if (Input::PointerMoved()) {
        // piece_ is kept, but the next key goes through Show, which chooses the focus afresh.
        shown_ = false;
        return;
    }
    const GameManager* gm = game.get();
    if (!shown_ || !gm) return;
    GameObject* p = piece_.get();
    if (Live(p)) {
        // Refreshed each frame while the piece lives, so the search after a pop starts from where
        // it was last seen.
        lastPos_ = p->transform().localPosition();
        return;
    }
    // Its piece popped (or went away): the nearest one left takes the ring.
    piece_ = Nearest(*gm, lastPos_);
    // goalX_ is left alone, so up and down still aim for the column travelled before the pop.
    if (GameObject* q = piece_.get()) lastPos_ = q->transform().localPosition();
}

}  // namespace hb
