// The preference store's notice in the game scene: a slim panel along the bottom edge, below
// the board, that never takes a press.
#include "hud/PrefsNotice.h"
#include "platform/Scene.h"
#include "scenes/HudWidgets.h"
#include "scenes/Scenes.h"

namespace hb::scenes {

void AddPrefsNotice(Scene& scene, GameObject* canvas) {
    using namespace ui;
    GameObject* panel =
        MakePanel(scene, "PrefsNoticePanel", canvas, At({0.5f, 0}, {0, 44}, {840, 76}, {0.5f, 0}));
    panel->GetComponent<Image>()->raycastTarget = false;
    Text* label = MakeLabel(scene, "PrefsNoticeText", panel, Fill(14), "", 34, kHighlight);
    auto* notice = canvas->AddComponent<PrefsNotice>();
    notice->panel = panel;
    notice->label = label;
    panel->SetActive(false);
}

}  // namespace hb::scenes
