/*
 * Turns key presses into clicks on shown buttons, switch flips, taps on the spinning wheel and
 * turn requests to MouseDrag, so that keys and pointer share one set of handlers. Each frame
 * MenuKeys and GameKeys first look for something modal; if it is there it takes the keys, mostly
 * through a PanelFocus, and the wheel or the pause key sees none of them. PanelFocus keeps
 * references only and works out the list of controls anew for each key it handles. The same filter
 * and ordering serve ReachableControls, so spoken and focusable controls agree.
 */
#include "menus/KeyControls.h"

#include <algorithm>
#include <cmath>

#include "hud/GUIManager.h"
#include "menus/LevelSelection.h"
#include "menus/MenuSelectionManager.h"
#include "menus/MouseDrag.h"
#include "menus/Rotate.h"
#include "menus/WheelTap.h"
#include "platform/TestAdService.h"

namespace hb {

Button* FindShownButton(const std::string& name) {
    GameObject* o = FindObject(name);  // shown objects only
    auto* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->interactable ? b : nullptr;
}

namespace {
// True means that a button was found and clicked, not that the click had an effect; MenuKeys
// relies on false to fall back to stopping the wheel.
bool Press(const char* name) {
    Button* b = FindShownButton(name);
    if (b) b->Click();
    return b != nullptr;
}

// The walk starts at the object itself, so a panel that is itself a control counts as within its
// own root.
bool Within(const GameObject* o, const GameObject* root) {
    for (const Transform* t = &o->transform(); t; t = t->parent()) {
        if (t->gameObject() == root) return true;
    }
    return false;
}

// An object already marked for destruction is left out although it may still be active. With both
// components present, the button alone decides.
bool Pressable(const GameObject& o) {
    if (!o.activeInHierarchy() || o.destroyRequested()) return false;
    if (const auto* b = o.GetComponent<Button>()) return b->interactable;
    if (const auto* s = o.GetComponent<SettingsSwitch>()) return s->interactable;
    return false;
}


// The face a spinning wheel stops on for Right (+1) or Left (-1): the next one that way.
int NextFace(float z, int way) {
    const float steps = z / 60.0f;
    // Adding or subtracting one after rounding skips the face the wheel is exactly on. At z = 130,
    // Right gives floor(2.17) + 1 = 3 (180 degrees) and Left gives ceil(2.17) - 1 = 2; at exactly
    // 120 they give 3 and 1.
    const int face = way > 0 ? static_cast<int>(std::floor(steps)) + 1
                             : static_cast<int>(std::ceil(steps)) - 1;
    // The remainder of a negative number is negative in C++, hence the added 6: Left at z = 0
    // gives -1, which becomes face 5.
    return ((face % 6) + 6) % 6;
}

// Needs a face from 0 to 5, because RotationAngle compares the angle for equality with 0, 60, ...,
// 300 and would keep the old turn case for 360. The local WheelFace only carries that angle into
// TapFace, which refuses once the idle spin has ended.
bool StopWheel(int face) {
    auto* msm = MenuSelectionManager::instance.get();
    auto* tap = msm ? msm->gameObject()->GetComponent<WheelTap>() : nullptr;
    if (!msm || !tap) return false;
    WheelFace f;
    f.angleToRotate = static_cast<float>(face * 60);
    return tap->TapFace(f);
}
}  // namespace

// Doesn't check whether the control is shown or interactable; PanelFocus passes only controls that
// have been through Pressable.
void PressControl(GameObject* o) {
    if (!o) return;
    if (auto* b = o->GetComponent<Button>()) {
        b->Click();
    } else if (auto* s = o->GetComponent<SettingsSwitch>()) {
        s->Flip();
    }
}

std::string SpokenLabel(const GameObject& o) {
    if (const auto* s = o.GetComponent<SettingsSwitch>()) {
        const std::string what = s->label ? s->label->text : s->switchTag;
        return what + (s->isOn ? ", on" : ", off");
    }
    if (const auto* b = o.GetComponent<Button>(); b && b->label && !b->label->text.empty())
        return b->label->text;
    // The pause button is recognised by its object name, and its word follows the pause panel,
    // since the same button also resumes.
    if (o.name == "PauseButton") {
        const GUIManager* gui = GUIManager::instance.get();
        return gui && gui->pauseText && gui->pauseText->activeSelf() ? "resume" : "pause";
    }
    return o.name;
}

std::vector<GameObject*> PanelFocus::Controls(GameObject* panel) {
    if (!panel || !panel->activeInHierarchy()) return {};
    return ControlsIn(panel->scene(), panel);
}

std::vector<GameObject*> ControlsIn(Scene* scene, GameObject* root) {
    std::vector<GameObject*> out;
    if (!scene) return out;
    for (const auto& o : scene->objects()) {
        if (Pressable(*o) && (!root || Within(o.get(), root))) out.push_back(o.get());
    }
    // In reading order, as the player sees them: rows from the top, each from the left.
    auto centre = [](const GameObject* o) {
        const auto* rt = o->GetComponent<RectTransform>();
        return rt ? rt->screenRect().center() : Vector2{};
    };
    // Larger y sorts first. The sort is stable, so controls at the same spot keep their scene
    // order.
    std::stable_sort(out.begin(), out.end(), [&](const GameObject* a, const GameObject* b) {
        const Vector2 ca = centre(a), cb = centre(b);
        if (std::fabs(ca.y - cb.y) > 1) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

// Checked again at every call, so a control that was hidden or disabled since it got the focus
// yields null, and the next key in Handle starts over at the first control.
GameObject* PanelFocus::focused() const {
    GameObject* p = panel_.get();
    GameObject* c = control_.get();
    if (!p || !c || !p->activeInHierarchy() || !Pressable(*c)) return nullptr;
    return c;
}

void PanelFocus::Clear() {
    panel_ = nullptr;
    control_ = nullptr;
}

void PanelFocus::Handle(GameObject* panel) {
    if (panel != panel_.get()) {
        // Another panel: its focus starts hidden again.
        panel_ = panel;
        control_ = nullptr;
    }
    for (const KeyPress& k : Input::GetKeys()) {
        if (k.ctrl) continue;
        int step = 0;
        bool press = false;
        switch (k.key) {
            case Key::Tab:
            case Key::Right:
            case Key::Down:
            case Key::D:
            case Key::S:
                step = 1;
                break;
            case Key::Left:
            case Key::Up:
            case Key::A:
            case Key::W:
                step = -1;
                break;
            case Key::Enter:
            case Key::Space:
                press = true;
                break;
            default:
                continue;
        }
        const std::vector<GameObject*> controls = Controls(panel);
        if (controls.empty()) return;
        const auto at = std::find(controls.begin(), controls.end(), focused());
        // Enter and Space also end up here while nothing is focused, so the first of them presses
        // nothing.
        if (at == controls.end()) {
            control_ = controls.front();  // the first press shows where the focus is
            continue;
        }
        if (press) {
            PressControl(*at);
            return;  // a press may hide the panel or load a scene
        }
        // Signed arithmetic plus n keeps the step back from going below zero: with 3 controls,
        // from 0 back is (0 - 1 + 3) % 3 = 2, and from 2 forward is (2 + 1 + 3) % 3 = 0.
        const long n = static_cast<long>(controls.size());
        const long i = ((at - controls.begin()) + step + n) % n;
        control_ = controls[static_cast<size_t>(i)];
    }
}

void MenuKeys::Update() {
    if (exitConfirm && exitConfirm->activeSelf()) {
        if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Pause)) {
            Press("ExitCancelButton");
        } else if (Input::GetKeyDown(Key::Enter) && !focus.focused()) {
            // Enter confirms directly only while no button has the focus; otherwise Handle presses
            // the focused one, which may be Cancel.
            Press("ExitConfirmButton");
        } else {
            focus.Handle(exitConfirm.get());
        }
        return;
    }
    // Handle resets the focus only for a different panel, so without this the same card would
    // reopen with its old focus.
    focus.Clear();
    if (Input::GetKeyDown(Key::Escape)) {
        if (exitConfirm && Application::canQuit()) exitConfirm->SetActive(true);
        return;
    }
    MouseDrag* drag = mainHex ? mainHex->GetComponent<MouseDrag>() : nullptr;
    // False during a turn step, so arrows pressed then are dropped, not queued.
    const bool canTurn = drag && drag->canSelect && !drag->cooldownActivated;
    const bool right = Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::D);
    const bool left = Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::A);
    const Rotate* spin = mainHex ? mainHex->GetComponent<Rotate>() : nullptr;
    auto* msm = MenuSelectionManager::instance.get();
    if ((right || left) && spin && spin->isRotating && msm) {
        // Still spinning: the arrow stops it on the next face in its direction.
        StopWheel(NextFace(msm->zOffset, right ? 1 : -1));
        return;
    }
    if (canTurn && (right || left)) {
        // Exactly what a swipe does when the finger lifts.
        (right ? drag->turnRight : drag->turnLeft) = true;
        // mainHex needs no check here: canTurn requires drag, which was found through it.
        if (auto* anim = mainHex->GetComponent<Animator>()) anim->SetBool("isTurning", true);
    }
    const LevelSelection* ls = LevelSelection::instance.get();
    if (canTurn && ls && (ls->index == 0 || ls->index == 2)) {
        const bool classic = ls->index == 0;
        if (Input::GetKeyDown(Key::Up)) Press(classic ? "SubLevelUp" : "AditSubLevelUp");
        if (Input::GetKeyDown(Key::Down)) Press(classic ? "SubLevelDown" : "AditSubLevelDown");
    }
    const bool enter = Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Pause);
    // Play comes first, and the wheel is stopped only if no such button can be pressed. The
    // remainder folds the last half face back to 0: z = 340 rounds to 6, which becomes 0, while z
    // = 200 gives 3.
    if (enter && !Press("PlayButton") && msm) {
        // Still spinning: stop at the face nearest the top, as a tap on it would.
        StopWheel(static_cast<int>(std::lround(msm->zOffset / 60.0f)) % 6);
    }
}

// Asks for modals in the order the key handlers use. A modal's list is returned even when empty,
// so controls behind it are not offered.
std::vector<GameObject*> ReachableControls(Scene* scene) {
    if (const GameKeys* keys = FindFirstComponent<GameKeys>(scene)) {
        if (GameObject* modal = keys->ModalPanel()) return PanelFocus::Controls(modal);
    }
    if (const MenuKeys* keys = FindFirstComponent<MenuKeys>(scene)) {
        if (keys->exitConfirm && keys->exitConfirm->activeSelf())
            return PanelFocus::Controls(keys->exitConfirm.get());
    }
    return ControlsIn(scene, nullptr);
}

GameObject* GameKeys::ModalPanel() const {
    if (GameObject* card = engine().testAds().ShownCard()) return card;
    const GUIManager* gui = GUIManager::instance.get();
    if (!gui) return nullptr;
    // The order matters when several are shown: the first one takes the keys, and the pause panel
    // comes last.
    for (const Ref<GameObject>& p : {gui->adPanel, gui->gameOverPanel, gui->pauseText}) {
        if (p && p->activeInHierarchy()) return p.get();
    }
    return nullptr;
}

void GameKeys::Update() {
    const GUIManager* gui = GUIManager::instance.get();
    if (!gui) return;
    GameObject* modal = ModalPanel();
    if (!modal) {
        focus.Clear();
        if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Pause)) Press("PauseButton");
        return;
    }
    const bool back = Input::GetKeyDown(Key::Escape);
    if (modal == gui->pauseText.get()) {
        if (back || Input::GetKeyDown(Key::Pause)) {
            Press("PauseButton");
            return;
        }
    } else if (back && (modal == gui->gameOverPanel.get() || modal == gui->adPanel.get())) {
        // The end of a game: Escape leaves for the menu, as its menu button does.
        Press(modal == gui->adPanel.get() ? "AdMenuButton" : "MenuButton");
        return;
    }
    // Other keys on these panels end here, as does Escape on the test ad card, where Handle
    // ignores it.
    focus.Handle(modal);
}

}  // namespace hb
