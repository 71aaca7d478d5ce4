/*
 * Picks the piece that gets this frame's DownMouse call, by ray for a press or through the cursor
 * for keys. A press ends the step even when it hits nothing, so keys are not consulted in that
 * frame.
 */
#include "pieces/SelectionManager.h"

#include "pieces/BoardCursor.h"
#include "pieces/MouseManager.h"

namespace hb {

void SelectionManager::Update() {
    if (Input::GetMouseButtonDown(0)) {
        OneClick();
        return;
    }
    BoardCursor* c = cursor.get();
    GameObject* piece = c ? c->TakeKeyTap() : nullptr;
    if (auto* mm = piece ? piece->GetComponent<MouseManager>() : nullptr) mm->DownMouse();
}

void SelectionManager::OneClick() {
    if (!cam) return;
    const Vector3 mouse = Input::mousePosition();
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay({mouse.x, mouse.y}), &hit)) return;
    if (auto* piece = hit.collider->gameObject()->GetComponent<MouseManager>()) piece->DownMouse();
}

}  // namespace hb
