// The keyboard's focus, drawn in front of the whole canvas: a bright hexagonal ring round
// the board cursor's piece, or a rounded ring round the focused button of a panel. It only
// reads the cursor and the panel focus, and marks the scene changed when what it shows
// moves, so that an idle frame still draws nothing.
#pragma once

#include "game/GameManager.h"
#include "menus/KeyControls.h"
#include "pieces/BoardCursor.h"
#include "platform/UI.h"

namespace hb::scenes {

class FocusRing : public UIGraphic {
  public:
    Ref<BoardCursor> cursor;  // the game scene's; empty in the menu
    Ref<GameManager> game;
    Ref<GameKeys> gameKeys;   // the focus on the game's panels
    Ref<MenuKeys> menuKeys;   // the focus on the menu's card

    void Update() override;
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;

  private:
    GameObject* FocusedControl() const;
    // What was drawn last, to tell a change.
    const GameObject* lastControl_ = nullptr;
    Rect lastControlRect_;
    const GameObject* lastPiece_ = nullptr;
    Vector3 lastPiecePos_{};
};

}  // namespace hb::scenes
