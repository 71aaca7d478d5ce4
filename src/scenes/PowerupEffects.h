// What a power-up pop looks like, and the short celebration of a cleared level. All of it
// is drawn only: the effects read the board and never touch a piece, and no rule waits for
// them. Their randomness comes from the engine's visual source, not the game's.
#pragma once

#include <string>

#include "platform/Services.h"
#include "platform/UI.h"

namespace hb::scenes {

// Played where a lightning piece pops: crackling bolts from it to every other piece of its
// colour that pops with it.
PrefabPtr MakeLightningFlash(const std::string& colourTag, Color colour);
// Played where a destroy piece pops: a hot ring that sweeps out over its neighbours, and a
// heavier burst of shards.
PrefabPtr MakeBlastRing(Color colour);
// Played where a shuffle piece pops: a swirl, and a puff wherever a piece vanishes or
// comes back while the shuffle runs.
PrefabPtr MakeShuffleSwirl();
// What stands for a burst of shards when the player turned motion off: a disc (made once
// per colour by StillFadeMesh), `radius` cells across, that stays where it is and fades
// out over `seconds`.
MeshPtr StillFadeMesh(Color colour);
void AddStillFade(GameObject& root, MeshPtr disc, float radius, float seconds);

// The level number and goal shown large for a moment when a progressive level begins, and
// a "clear!" when one is cleared. Polls the board controller; shows nothing in other modes.
class LevelBanner : public Component {
  public:
    Ref<GameObject> card;  // hidden while nothing is shown
    Ref<Image> cardImage;
    Ref<Text> title;    // "level 3 clear!", then "level 4 · reach 93,000"
    Ref<Text> caption;  // the score at a clear; at the last level, that it wins
    float titleSize = 104, captionSize = 54;
    static constexpr int kLastLevel = 12;
    // "level 1 · reach 30,000": the level being played and its goal.
    static std::string LevelTitle(int level, int goal);
    static std::string LevelCaption(int level);  // what else to know, or nothing
    static std::string LevelClearTitle(int level);
    void Start() override;  // builds the card, in progressive games only
    void Update() override;

  private:
    void Show(const std::string& big, const std::string& small, float seconds);
    int seenLevel_ = -1;
    bool seenChange_ = false;
    float shownFor_ = 0, showFor_ = 0;
};

// The banner on the game scene's canvas, between the HUD and the board. Its objects are made
// when a progressive game starts; other games get none.
void BuildLevelBanner(Scene& scene, GameObject* canvas);

}  // namespace hb::scenes
