// The ad unit and the rewards in the real game scene, driven through the script runner
// with the test ad service; where a state is hard to reach by play (a game that ended
// while its offer was pending, an answer for another unit) the test sets it up directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "ads/AdScripts.h"
#include "app/ScriptTestUtil.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "pieces/MouseManager.h"

namespace hb {
namespace {

using nlohmann::json;
using test::kAdLoaded;
using test::kPlainDeadEnd;
using testing::ScriptWorld;

class AdFlowTest : public ::testing::Test {
  protected:
    // Runs a piece of script against the shared engine; fails the test unless it exits 0.
    std::string Run(const std::string& script) {
        ScriptOptions options;
        options.seedGiven = true;
        UseTestAds(world.engine, &options);
        const ScriptWorld::Result r = world.Run(script, options, nullptr);
        EXPECT_EQ(r.rc, 0) << testing::ScriptFailure(script, r.err);
        return r.out;
    }
    json Dump(const std::string& pointer) { return json::parse(Run("dump " + pointer + "\n")); }
    GameManager& game() { return *GameManager::instance; }
    AdManager& ads() { return *AdManager::instance; }

    ScriptWorld world;
};

TEST_F(AdFlowTest, ChallengeOutOfMovesWithPairsGetsFiveMoreMoves) {
    // The dead end of the out-of-moves scenario: thirty pops, groups still left.
    const char* dir = std::getenv("HEXBLOOM_TEST_DATA");
    ASSERT_TRUE(dir) << "HEXBLOOM_TEST_DATA names the tests folder";
    std::ifstream in(std::string(dir) + "/scenarios/gameover_challenge_out_of_moves.hbs");
    ASSERT_TRUE(in);
    std::stringstream deadEnd;
    deadEnd << in.rdbuf();
    Run(deadEnd.str() +
        "wait 0.5\n"
        "click ShowAdButton\n"
        "wait 1\n"
        "expect /ads/rewards 1\n"
        "expect /hud/movesLeft 5\n"
        "expect /hud/texts/countText \"moves left: 5\"\n"
        "expect /game/flags/canUpdateMoves true\n"
        "expect /game/flags/gameOver false\n"
        "expect /game/pieceCount 11\n"
        // Taps are taken again, and a pop is a move.
        "tapcell 0 0\n"
        "tapcell 0 0\n"
        "settle\n"
        "expect /game/pieceCount 9\n"
        "expect /hud/movesLeft 4\n"
        "expect /hud/texts/countText \"moves left: 4\"\n");
}

TEST_F(AdFlowTest, ProgressiveDropsAPowerUpPieceAboveTheHighestOpenPiece) {
    Run("pref LevelSelected int 1\n"
        "board\n"
        "0 1 2 3 0 1 2 3\n"
        "load SampleScene\n"
        "settle\n");
    // The goal is out of reach: the move test would offer the drop.
    game().GameOverAD();
    // The drop aims at row 1 above the right-most open piece of row 0: column 3, then
    // colour 2, then the second candidate icon.
    Run("expect /hud/texts/adText \"ADD POWER-UP\"\n"
        "wait 0.5\n"
        "rng 3 2 1\n"
        "click ShowAdButton\n"
        "wait 1\n"
        "expect /ads/rewards 1\n"
        "expect /hud/panels/adPanel false\n"
        "expect /game/flags/gameOver false\n"
        "expect /game/pieceCount 9\n"
        "settle\n"
        "expect /game/rows/8 \". . . 2L . . .\"\n");
}

TEST_F(AdFlowTest, ProgressiveDropOnATakenCellAddsNothingButPlayGoesOn) {
    // A full board without a pair: no piece is open, the drop aims at row 1, all taken.
    std::string board = "board\n";
    for (int y = 9; y >= 0; --y)
        board += y % 2 ? "2 3 2 3 2 3 2\n" : "0 1 0 1 0 1 0 1\n";
    Run("pref LevelSelected int 1\n" + board + "load SampleScene\nsettle\n");
    game().GameOverAD();
    Run("wait 0.5\n"
        "rng 4\n"
        "click ShowAdButton\n"
        "wait 1\n"
        "expect /ads/rewards 1\n"
        "expect /game/pieceCount 75\n"
        "expect /game/flags/gameOver false\n"
        "expect /game/flags/isMoving false\n");
}

TEST_F(AdFlowTest, GameThatEndedWhileItsOfferWasPendingIsNotRevived) {
    Run(std::string(kPlainDeadEnd) + kAdLoaded);
    ASSERT_TRUE(game().gameOverAD);
    Run("click ShowAdButton\n");
    // The game ends while the ad is showing, which voids the offer.
    game().gameOverAD = false;
    game().GameOver();
    Run("wait 1\n"
        "expect /ads/rewards 1\n"
        "expect /game/flags/gameOver true\n"
        "expect /game/flags/isMoving true\n"
        "expect /hud/panels/gameOverPanel true\n"
        "expect /game/pieceCount 12\n"
        "expect /hud/blocks 0\n");
}

TEST_F(AdFlowTest, EachCompletedShowGrantsTheRewardAgain) {
    // Kept as the rules say: nothing checks for a pending offer, so a second completion
    // (no service of ours sends one) clears again.
    Run(kPlainDeadEnd + std::string(kAdLoaded) +
        std::string("click ShowAdButton\nwait 1\nexpect /hud/blocks 10\n"));
    ads().OnShowComplete("Rewarded_Android", AdShowCompletion::Completed);
    EXPECT_EQ(GUIManager::instance->blocks, 20);
    EXPECT_EQ(ads().rewards, 2);
}

TEST_F(AdFlowTest, AnswersForAnotherUnitAreIgnored) {
    Run(kPlainDeadEnd);
    AdManager& unit = ads();
    unit.OnAdLoaded("Rewarded_iOS");
    EXPECT_TRUE(unit.firstStart);
    EXPECT_FALSE(unit._showAdButton->interactable);
    unit.OnShowComplete("Rewarded_iOS", AdShowCompletion::Completed);
    EXPECT_EQ(unit.rewards, 0);
    EXPECT_TRUE(game().gameOverAD);
    // Nor does a skipped or undetermined show of our own unit grant anything.
    unit.OnShowComplete("Rewarded_Android", AdShowCompletion::Skipped);
    unit.OnShowComplete("Rewarded_Android", AdShowCompletion::Unknown);
    EXPECT_EQ(unit.rewards, 0);
    EXPECT_EQ(game().PieceCount(), 12);
}

TEST_F(AdFlowTest, LeavingTheSceneTakesTheUnitsClickHandlerOff) {
    Run(std::string(kPlainDeadEnd) + kAdLoaded);
    Button* button = ads()._showAdButton.get();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->listenerCount(), 1);
    // The unit goes, the button stays (as a button kept by another scene would).
    Destroy(ads().gameObject());
    Run("frames 1\n");
    EXPECT_FALSE(AdManager::instance);
    EXPECT_EQ(button->listenerCount(), 0);
}

}  // namespace
}  // namespace hb
