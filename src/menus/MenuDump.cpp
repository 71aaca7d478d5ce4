/*
 * Takes a read-only snapshot of the menu's components as JSON. AddMenuSections fills three
 * top-level keys, and the section builders look their components up afresh on each call, so
 * nothing is cached between dumps. When a component inside a section is missing its keys stay,
 * holding null, false or an empty array, which keeps the layout the same for whoever compares two
 * dumps.
 */
#include "menus/MenuDump.h"

#include "menus/LevelSelection.h"
#include "menus/MenuSelectionManager.h"
#include "menus/MouseDrag.h"
#include "menus/Rotate.h"
#include "menus/SplashSeq.h"
#include "menus/animationController.h"
#include "menus/camMusic.h"
#include "platform/Scene.h"

namespace hb {

namespace {

using Json = nlohmann::ordered_json;

// Gives null both for an unset reference and for an object without a Rotate, so a reader cannot
// tell those two apart.
Json RotateSection(const Ref<GameObject>& o) {
    const Rotate* r = o ? o->GetComponent<Rotate>() : nullptr;
    if (!r) return nullptr;
    Json j = Json::object();
    j["isRotating"] = r->isRotating;
    j["isClicked"] = r->isClicked;
    j["clockwise"] = r->clockwise;
    j["isChecked"] = r->isChecked;
    return j;
}

// Each branch is wrapped in Json on its own: a plain bool and int in one conditional would both
// become int, and true would be dumped as 1.
Json Param(const Animator* a, const char* name, bool boolean) {
    if (!a) return nullptr;
    return boolean ? Json(a->GetBool(name)) : Json(a->GetInteger(name));
}

// The manager decides whether there is a section at all; the carousel, the controller and the
// swipe component are optional and only blank their own keys.
Json MenuSection(Scene* scene) {
    const MenuSelectionManager* msm = FindFirstComponent<MenuSelectionManager>(scene);
    if (!msm) return nullptr;
    const LevelSelection* ls = FindFirstComponent<LevelSelection>(scene);
    const animationController* ac = FindFirstComponent<animationController>(scene);
    const MouseDrag* drag = msm->mainHex ? msm->mainHex->GetComponent<MouseDrag>() : nullptr;
    const Animator* panelAnim = msm->panel ? msm->panel->GetComponent<Animator>() : nullptr;
    const Animator* hexAnim = msm->mainHex ? msm->mainHex->GetComponent<Animator>() : nullptr;
    const Animator* lvlAnim = ac ? ac->lvlAnim.get() : nullptr;
    // Looked up from the camera's object, because the controller's camAnim is filled only when its
    // Start runs.
    const Animator* camAnim =
        ac && ac->camMain ? ac->camMain->gameObject()->GetComponent<Animator>() : nullptr;

    Json m = Json::object();
    // Read straight from the transform, while zOffset is the copy made in the manager's last
    // Update. Right after a stop the two can differ: a wheel caught at 59.4 shows z 60 and zOffset
    // 59.4 until the next Update.
    m["z"] = msm->mainHex ? Json(NormalizeAngle(msm->mainHex->transform().localEulerAngles().z))
                          : Json(nullptr);
    m["zOffset"] = msm->zOffset;
    m["angleToRotate"] = msm->angleToRotate;
    m["caseNum"] = msm->caseNum;
    m["stopAngle"] = msm->stopAngle;
    m["checkStopAngle"] = msm->checkStopAngle;
    m["mainHex"] = RotateSection(msm->mainHex);
    m["panel"] = RotateSection(msm->panel);
    // index counts from 0 and intNum from 1, so a wheel stopped at 120 degrees shows index 2 and
    // intNum 3.
    m["index"] = ls ? Json(ls->index) : Json(nullptr);
    m["intNum"] = drag ? Json(drag->intNum) : Json(nullptr);
    m["canSelect"] = drag ? Json(drag->canSelect) : Json(nullptr);
    m["cooldownActivated"] = drag ? Json(drag->cooldownActivated) : Json(nullptr);
    m["turnLeft"] = drag ? Json(drag->turnLeft) : Json(nullptr);
    m["turnRight"] = drag ? Json(drag->turnRight) : Json(nullptr);
    m["savedsublvl"] = ls ? Json(ls->savedsublvl) : Json(nullptr);
    m["sublvl"] = ac ? Json(ac->sublvl) : Json(nullptr);
    m["aditSubLvl"] = ac ? Json(ac->aditSubLvl) : Json(nullptr);

    // The last argument must match the type under which the parameter is set elsewhere:
    // ScaleHexNum is written with SetInteger, so it is read with false here.
    Json params = Json::object();
    params["isClicked"] = Param(panelAnim, "isClicked", true);
    params["shrink"] = Param(panelAnim, "shrink", true);
    params["switchStates"] = Param(lvlAnim, "switchStates", true);
    params["makeSelection"] = Param(camAnim, "makeSelection", true);
    params["ScaleHexNum"] = Param(hexAnim, "ScaleHexNum", false);
    params["lv num"] = Param(lvlAnim, "lv num", false);
    params["YHexSubLvl"] = Param(hexAnim, "YHexSubLvl", false);
    params["adit lv num"] = Param(lvlAnim, "adit lv num", false);
    params["GHexSubLvl"] = Param(hexAnim, "GHexSubLvl", false);
    params["isTurning"] = Param(hexAnim, "isTurning", true);
    m["params"] = std::move(params);

    // The entries in carousel order: the children of the carousel's object, which is what
    // its list holds once the menu has started.
    Json entries = Json::array();
    // Without a carousel the array stays empty instead of becoming null.
    if (ls) {
        const Transform& t = ls->transform();
        for (int i = 0; i < t.childCount(); ++i)
            entries.push_back(t.GetChild(i)->gameObject()->activeSelf());
    }
    m["entries"] = std::move(entries);
    return m;
}

// Null needs both no registered carrier and no camMusic in the scene. A camMusic that did not
// register, as happens outside build index 2, still gives a section, with carrier false, playing
// false and id null.
Json MusicSection(Scene* scene) {
    camMusic* carrier = camMusic::Instance.get();
    if (!carrier && !FindFirstComponent<camMusic>(scene)) return nullptr;
    Json j = Json::object();
    j["carrier"] = carrier != nullptr;
    const AudioSource* player =
        carrier ? carrier->gameObject()->GetComponent<AudioSource>() : nullptr;
    j["playing"] = player && player->isPlaying();
    // The instance id shows across two dumps whether the same object lived through a scene load.
    j["id"] = carrier ? Json(carrier->gameObject()->instanceId) : Json(nullptr);
    return j;
}

}  // namespace

// The JSON type keeps insertion order, so new keys follow whatever dump already holds; a key that
// is already there gets its value replaced.
void AddMenuSections(Scene* scene, Json& dump) {
    dump["menu"] = MenuSection(scene);
    Json splash = Json::object();
    splash["sceneNumber"] = SplashSeq::sceneNumber;
    dump["splash"] = std::move(splash);
    dump["music"] = MusicSection(scene);
}

}  // namespace hb
