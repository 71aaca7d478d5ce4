// The hint control under the board, the par and hint count on the end cards, and the share
// control of a daily game.
#include "hud/GameHelp.h"
#include "platform/Scene.h"
#include "scenes/HudWidgets.h"
#include "scenes/Scenes.h"

namespace hb::scenes {

namespace {

using namespace ui;

ClickHandler Call(GameHelp* help, void (GameHelp::*op)()) {
    Ref<GameHelp> ref = help;
    return [ref, op] {
        if (ref) (ref.get()->*op)();
    };
}

// Par on the left and the hints used on the right, in the gap under a card's score line.
void AddEndLine(Scene& scene, GameHelp* help, const std::string& cardName, float y,
                float height) {
    GameObject* card = scene.FindIncludingInactive(cardName);
    if (!card) return;
    const float font = height * 0.72f;
    help->parTexts.push_back(MakeLabel(scene, cardName + "Par", card,
                                       At({0.5f, 1}, {-160, y}, {300, height}, {0.5f, 1}), "",
                                       font, kHighlight));
    help->hintTexts.push_back(MakeLabel(scene, cardName + "Hints", card,
                                        At({0.5f, 1}, {160, y}, {300, height}, {0.5f, 1}), "",
                                        font, kCaption));
}

}  // namespace

void BuildGameHelp(Scene& scene, GameObject* canvas, const ClickHandler& clickSound) {
    auto* help = scene.CreateObject("GameHelp")->AddComponent<GameHelp>();

    help->hintButton = MakeButton(scene, "HintButton", canvas,
                                  At({0.5f, 0}, {0, 36}, {300, 120}, {0.5f, 0}), "hint",
                                  ButtonStyle::Secondary, Call(help, &GameHelp::ShowHint),
                                  clickSound);
    AddEndLine(scene, help, "GameOverCard", -338, 56);
    AddEndLine(scene, help, "AdCard", -344, 46);

    // In front of the end cards, under them; shown at the end of a daily game.
    Button* share = MakeButton(scene, "ShareButton", canvas,
                               At({0.5f, 0.5f}, {0, -470}, {420, 120}), "share",
                               ButtonStyle::Primary, Call(help, &GameHelp::Share), clickSound);
    share->gameObject()->SetActive(false);
    help->shareButton = share;
}

}  // namespace hb::scenes
