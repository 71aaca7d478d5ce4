// The big moments on the real game scene: what the offer says once its ad is out, time's
// up from the frame the clock stops, a new best and a challenge's reason on the end, the
// level banner, and the stingers that mark them, none of which changes the game.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ScriptTestUtil.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "game/NumberText.h"
#include "platform/Scene.h"
#include "platform/audio/AudioDevice.h"
#include "scenes/HudWidgets.h"
#include "scenes/Moments.h"
#include "scenes/PowerupEffects.h"

namespace hb::testing {
namespace {

using scenes::CardLines;
using scenes::GameMoments;

class MomentsTest : public ::testing::Test {
  protected:
    void Script(const std::string& text) {
        ScriptOptions options;
        options.seed = 1;
        options.seedGiven = true;
        UseTestAds(world.engine, &options);
        const ScriptWorld::Result r = world.Run(text, options, nullptr);
        ASSERT_EQ(r.rc, 0) << r.err << r.out;
    }
    Scene& S() const { return *world.engine.activeScene(); }
    GameMoments* Moments() const {
        GameObject* o = S().FindIncludingInactive("BoardEffects");
        return o ? o->GetComponent<GameMoments>() : nullptr;
    }
    std::string Line(const char* card, size_t i) const {
        const auto* lines = S().FindIncludingInactive(card)->GetComponent<CardLines>();
        return lines && i < lines->lines.size() ? lines->lines[i].text : std::string();
    }
    Text* Label(const char* name) const {
        return S().FindIncludingInactive(name)->GetComponent<Text>();
    }
    int Cues(const char* name) { return world.engine.audio().PlayCount(name); }

    ScriptWorld world;
};

TEST(MomentTexts, NumbersGroupThousandsWithACommaAndLinesReadAsSentences) {
    for (const auto& [value, text] :
         std::initializer_list<std::pair<long long, const char*>>{{0, "0"},
                                                                  {999, "999"},
                                                                  {1000, "1,000"},
                                                                  {41200, "41,200"},
                                                                  {1234567, "1,234,567"},
                                                                  {-1200, "-1,200"},
                                                                  {LLONG_MIN, "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(Grouped(value), text);
    EXPECT_EQ(GameMoments::ScoreAndBest(12400, 38000), "score 12,400 \xC2\xB7 best 38,000");
    EXPECT_EQ(GameMoments::ScoreAndBest(38000, 38000), "score 38,000 \xC2\xB7 best 38,000");
    EXPECT_EQ(GameMoments::ScoreAndBest(41200, 38000), "new best! 41,200");
    EXPECT_EQ(GameMoments::MissedAd(AdMiss::NotWatched),
              "No reward: the ad was not watched to the end.");
    EXPECT_EQ(GameMoments::MissedAd(AdMiss::None), "");
    EXPECT_EQ(GameMoments::Balanced("No ad to show right now."), "No ad to show right now.");
    EXPECT_EQ(GameMoments::Balanced("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");  // nowhere to break
    EXPECT_EQ(GameMoments::StuckLine(true), "No moves left.");
    EXPECT_EQ(GameMoments::StuckLine(false), "No groups left.");
    EXPECT_EQ(scenes::LevelBanner::LevelTitle(1, 30000), "level 1 \xC2\xB7 reach 30,000");
}

// However the ad ends without a reward, the offer says why, keeps the score and best on
// show, and makes restart the main way on; the rules' button and texts stay as they were.
struct MissCase {
    const char* name;
    const char* answer;  // what the test ads do
    const char* caption;
};

class OfferMissTest : public MomentsTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(OfferMissTest, OfferSaysWhyAndPointsOn) {
    const MissCase& c = GetParam();
    Script(std::string("pref LevelSelected int 7\npref HighScore7 int 41200\nboard\n") +
           " 2 3 4 5 . . .\n0 1 2 3 4 5 0 1\nload SampleScene\nsettle\nad " + c.answer +
           "\ntapcell 0 0\nwait 2\n");
    ASSERT_TRUE(GUIManager::instance->adPanel->activeSelf());
    auto* restart = S().FindIncludingInactive("AdRestartButton")->GetComponent<Button>();
    EXPECT_EQ(Label("AdCaption")->text, "watch an ad to get");
    EXPECT_EQ(restart->normalColor, scenes::ui::kSecondary);
    EXPECT_EQ(Line("AdCard", 1), "score 0 \xC2\xB7 best 41,200");

    Script("wait 0.5\nclick ShowAdButton\nwait 1.5\n");
    ASSERT_TRUE(GUIManager::instance->adPanel->activeSelf());
    EXPECT_EQ(Label("AdCaption")->text, c.caption);
    EXPECT_FLOAT_EQ(Label("AdText")->opacity, 0.35f);
    EXPECT_EQ(Label("AdText")->text, "CLEAR 5 HEX");
    EXPECT_FALSE(S().FindIncludingInactive("ShowAdButton")->GetComponent<Button>()->interactable);
    EXPECT_EQ(restart->normalColor, scenes::ui::kAccent);
    EXPECT_EQ(Line("AdCard", 1), "score 0 \xC2\xB7 best 41,200");
    Script("click AdRestartButton\nframes 1\nexpect /game/pieceCount 75\n");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OfferMissTest,
    ::testing::Values(MissCase{"Skip", "skip", "No reward: the ad was\nnot watched to the end."},
                      MissCase{"FailedLoad", "fail-load", "No ad to show right now."},
                      MissCase{"FailedShow", "fail-show", "No ad to show right now."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MomentsTest, TimesUpShowsFromTheFrameTheClockStopsUntilTheOffer) {
    Script("pref LevelSelected int 4\nboard\n0 0 1 2 3 4 5 1\nload SampleScene\nsettle\n"
           "wait 29\n");
    const GameManager* game = GameManager::instance.get();
    ASSERT_TRUE(game->isCountingDown);
    int frames = 0;
    while (game->timerCount > 0 && frames++ < 200) {
        EXPECT_FALSE(Moments()->TimesUpShown()) << game->timerCount;
        Script("frames 1\n");
    }
    ASSERT_EQ(game->timerCount, 0.0f);
    EXPECT_TRUE(Moments()->TimesUpShown());
    EXPECT_EQ(Cues("timesUpCue"), 1);
    // The rules' own sounds are what they were: the cue is not one of them.
    Script("expect /sounds {\"music\": 1}\n");
    Script("wait 2\nexpect /game/flags/gameOverAD true\n");
    EXPECT_FALSE(Moments()->TimesUpShown());
    EXPECT_EQ(Cues("timesUpCue"), 1);
    EXPECT_EQ(Cues("gameOverCue"), 0);  // the clock's stinger said it already
}

// The progressive end names a new best its title ("game over") does not; a stored best
// above the score names none. The board was cleared, so its stinger plays, not the end's.
struct EndCase {
    const char* name;
    int storedBest;
    const char* note;
    int newBestCues;
};

class ProgressiveEndTest : public MomentsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ProgressiveEndTest, NewBestShowsBesideTheRulesTitle) {
    const EndCase& c = GetParam();
    Script("pref LevelSelected int 1\npref HighScore1 int " + std::to_string(c.storedBest) +
           "\nboard\n. . . 2 2 . . .\nload SampleScene\nsettle\ntapcell 3 0\ntapcell 3 0\n"
           "frames 3\nexpect /hud/texts/gameOverText \"game over\"\n");
    EXPECT_EQ(Line("GameOverCard", 0), c.note);
    EXPECT_EQ(Cues("newBestCue"), c.newBestCues);
    EXPECT_EQ(Cues("boardClearCue"), 1);
    EXPECT_EQ(Cues("gameOverCue"), 0);
    EXPECT_EQ(Label("FinalScoreText")->text, "score: 3,400");
    // The level banner of the first level gives way to the end's card.
    EXPECT_FALSE(S().FindIncludingInactive("LevelBannerCard")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Bests, ProgressiveEndTest,
                         ::testing::Values(EndCase{"NoneStored", 0, "new best!", 1},
                                           EndCase{"Beaten", 3399, "new best!", 1},
                                           EndCase{"Equalled", 3400, "", 0},
                                           EndCase{"Above", 9000, "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MomentsTest, ChallengeOfferSaysWhichWayPlayGotStuck) {
    Script("pref LevelSelected int 3\nboard\n0 1 2 3 0 1 2 3\nload SampleScene\nsettle\n"
           "tapcell 0 0\nwait 2.5\nexpect /hud/texts/gameOverAdText \"no more moves\"\n");
    ASSERT_TRUE(GUIManager::instance->adPanel->activeSelf());
    EXPECT_EQ(GUIManager::instance->movesLeft, 30);
    EXPECT_EQ(Line("AdCard", 0), "No groups left.");
    EXPECT_EQ(Cues("gameOverCue"), 1);
    GUIManager::instance->movesLeft = 0;
    Script("frames 1\n");
    EXPECT_EQ(Line("AdCard", 0), "No moves left.");
}

TEST_F(MomentsTest, BannerNamesTheLevelBeingPlayedAndTheHudKeepsItsWrittenLine) {
    Script("pref LevelSelected int 1\nload SampleScene\nframes 2\n"
           "expect /hud/texts/proMinScoreText \"level 2: 30000\"\n");
    EXPECT_EQ(Label("LevelBannerTitle")->text, "level 1 \xC2\xB7 reach 30,000");
    auto* cues = Moments()->cues.get();
    ASSERT_TRUE(cues);
    EXPECT_EQ(cues->outputGroup, "Effects");  // the sound switch mutes the stingers
}

}  // namespace
}  // namespace hb::testing
