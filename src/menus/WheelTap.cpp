#include "menus/WheelTap.h"

#include "menus/MenuSelectionManager.h"
#include "menus/Rotate.h"

namespace hb {

void WheelTap::Update() {
    if (!cam || !Input::GetMouseButtonDown(0)) return;
    const Vector3 p = Input::mousePosition();
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay({p.x, p.y}), &hit) || !hit.gameObject) return;
    if (const auto* face = hit.gameObject->GetComponent<WheelFace>()) TapFace(*face);
}

bool WheelTap::TapFace(const WheelFace& face) {
    MenuSelectionManager* msm = selection.get();
    if (!msm || !msm->mainHex) return false;
    // The faces stop the idle spin; once the wheel has been tapped, swipes take over.
    const Rotate* r = msm->mainHex->GetComponent<Rotate>();
    if (!r || !r->isRotating) return false;
    msm->angleToRotate = face.angleToRotate;
    msm->PlayEffect();
    return true;
}

}  // namespace hb
