// What every hex piece carries: its flags, its selection tint, its three power-up icons,
// and the pop effect played where it is destroyed. The tap handler is DownMouse.
#pragma once

#include <vector>

#include "platform/Services.h"

namespace hb {

class GameManager;

class MouseManager : public Component {
public:
    static const Color selectedColour;  // material colour of a selected piece
    static const Color originalColour;  // material colour after a deselection
    static Ref<MouseManager> previousSelected;  // the piece selected last; none after a deselection
    // The last tap that the board took (past the guards of DownMouse), and its frame: what
    // the scene's feedback reads to show that a tap arrived. Nothing in the rules reads it.
    static Ref<MouseManager> lastTapped;
    static int lastTapFrame;

    // No Start or Update of its own: the frame loop need not visit the 75 pieces.
    MouseManager() { wantsFrameCalls_ = false; }
    ~MouseManager() override;
    // Pieces of this thread's engines that Select marked and neither Deselect nor their
    // destruction has unmarked yet. `isSelected` is only set by Select, so this is never
    // below the number of live selected pieces: at zero, nothing on any board is selected,
    // and the feedback need not walk the board to find out.
    static int SelectedCount() { return selectedCount_; }

    Ref<GameManager> gManager;  // found at creation through the board object's name
    bool isSelected = false;    // in the current selection
    bool isMatch = false;       // visited by the group search
    bool isDestroyed = false;   // popped in this frame (gone when the frame ends)
    bool canMove = true;        // gravity may move the piece
    bool pwrupChecked = false;  // its power-up was handled for the current selection
    Ref<GameObject> shuffleIcon;    // shown: the piece carries the shuffle power-up
    Ref<GameObject> lightningIcon;  // shown: lightning
    Ref<GameObject> destroyIcon;    // shown: destroy
    std::vector<Ref<GameObject>> powerups;  // candidate icons for RandomPowerUp
    bool powerupActive = false;     // one icon is shown
    Ref<MeshRenderer> rend;         // tinted on selection
    PrefabPtr onDestroyPlay;        // the pop effect template
    // Played besides it when the piece pops with its power-up shown (optional).
    PrefabPtr lightningPlay, destroyPlay, shufflePlay;

    void Awake() override;  // creation step

    void ListOfPwrUps();
    void RandomPowerUp();
    void Select(GameObject* go);
    void Deselect();
    void DownMouse();
    void ParticleOnDestroy();

  private:
    void Uncount();
    static thread_local int selectedCount_;
    bool counted_ = false;  // included in selectedCount_
};

}  // namespace hb
