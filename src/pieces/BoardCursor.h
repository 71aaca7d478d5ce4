// The board cursor: play without a pointer. The arrows (and W A S D) move a focus ring from
// piece to piece, and Enter or Space taps the focused piece exactly as a finger would, in
// the same step of the frame (SelectionManager asks here when no pointer went down).
//
//   - The first key press only shows the ring: on the piece tapped last, or else on the
//     piece nearest the board's centre. Later presses move it.
//   - Left and Right go to the nearest piece along the row; Up and Down to the nearest
//     piece in the next row that has one, keeping to the column the player travelled in,
//     so that empty cells are stepped over.
//   - The ring follows its piece when gravity moves it, and goes to the nearest piece left
//     when its piece pops.
//   - A moving or pressed pointer hides it.
//   - Keys reach the board only when a tap would: while an interface panel covers the
//     focused piece (pause, game over, an offer), the cursor leaves the keys alone.
//
// Nothing the rules read is written here: the cursor only picks which piece a tap goes to.
#pragma once

#include <optional>
#include <utility>

#include "platform/Services.h"

namespace hb {

class GameManager;

class BoardCursor : public Component {
  public:
    Ref<GameManager> game;
    Ref<Camera> cam;  // the camera taps go through: where the focused piece shows

    // Called once a frame, in the tap's step: reads this frame's keys and returns the piece
    // that Enter or Space taps (null: no tap).
    GameObject* TakeKeyTap();
    void Update() override;  // follows the piece; hides on pointer activity

    bool shown() const { return shown_; }
    // The focused piece while the ring shows and the board takes keys (null otherwise).
    GameObject* focusedPiece() const;
    // Its cell, when there is one.
    std::optional<std::pair<int, int>> Cell() const;
    // Whether a tap on the focused piece (or on the board's centre) would reach the board
    // now, rather than a panel in front of it.
    bool BoardTakesKeys() const;

    // One step over the board from cell (x, y) in a direction (dx, dy each -1, 0 or 1, one
    // of them 0); the column the player travels in is `goalX` in board units. Returns the
    // cell of the piece reached, or (x, y) when there is none that way.
    static std::pair<int, int> Step(const GameManager& gm, int x, int y, int dx, int dy,
                                    float goalX);
    // The live piece nearest a board position (null: the board is empty).
    static GameObject* Nearest(const GameManager& gm, Vector3 boardPos);
    // Shown, not popped, not waiting to be revealed.
    static bool Live(const GameObject* piece);

  private:
    void Show();
    void Move(int dx, int dy);

    bool shown_ = false;
    Ref<GameObject> piece_;
    Vector3 lastPos_{};  // the piece's board position when last seen alive
    float goalX_ = 0;    // the column travelled in, board units
};

}  // namespace hb
