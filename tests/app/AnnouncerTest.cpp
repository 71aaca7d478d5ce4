// What a screen reader hears as a game goes: the mode, the score after each pop, the
// quarters of the time, the offer, and the end with the score and whether it is a best.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTestUtil.h"
#include "scenes/Announcer.h"

namespace hb::testing {
namespace {

using Said = std::vector<std::string>;

// Each call plays its script in a world of its own and returns the announcements by value, since
// the world ends with the call. A failing script is reported without stopping, so the caller's
// comparison still runs.
Said Heard(const std::string& script) {
    ScriptWorld world;
    const auto r = world.Run(script);
    EXPECT_EQ(r.rc, 0) << r.err;
    return world.engine.announcements();
}

// The pair scores 400 and emptying the board adds 3,000, hence two score lines. The whole list is
// compared, so a repeated or extra announcement fails too.
TEST(Announcer, ACleanedBoardIsAGameOverWithANewBest) {
    EXPECT_EQ(Heard("pref LevelSelected int 0\nboard\n0 0 . . . . . .\nload SampleScene\nsettle\n"
                  "tapcell 3 0\ntapcell 3 0\nsettle\nwait 2.1\n"
                  "expect /hud/panels/gameOverPanel true\n"),
              (Said{"classic \xC2\xB7 4 colours: select a group, then select it again to pop it",
                    "score 400", "score 3,400", "game over, score 3,400, new best"}));
}

TEST(Announcer, ABestNotBeatenIsNotCalledOne) {
    // The stored best for mode 0 is far above the 3,400 this game reaches.
    const Said said = Heard(
        "pref LevelSelected int 0\npref HighScore0 int 999999\nboard\n0 0 . . . . . .\n"
        "load SampleScene\nsettle\ntapcell 3 0\ntapcell 3 0\nsettle\nwait 2.1\n");
    // Must stop the test here, as back() on an empty list is undefined.
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "game over, score 3,400");
}

TEST(Announcer, TheOfferAndTheTimesQuarters) {
    // Three lone pieces leave no group, so one tap brings the offer; it names 3 because fewer than
    // five remain.
    EXPECT_EQ(Heard("pref LevelSelected int 0\nboard\n0 1 2 . . . . .\nload SampleScene\nsettle\n"
                  "tapcell 3 0\nwait 2.1\nexpect /hud/panels/adPanel true\n"),
              (Said{"classic \xC2\xB7 4 colours: select a group, then select it again to pop it",
                    "no more moves: watch an ad to get CLEAR 3 HEX, or restart, or go to the "
                    "menu"}));
    // Sixteen seconds pass the quarters at 22.5 and 15 but not the one at 7.5.
    const Said timed = Heard("pref LevelSelected int 4\nload SampleScene\nsettle\nwait 16\n");
    EXPECT_EQ(timed, (Said{"timed: select a group, then select it again to pop it",
                           "22 seconds left", "15 seconds left"}));
}

TEST(Announcer, GroupsThousands) {
    // Both sides of the first comma, then zeros kept inside a group, then two commas.
    for (const auto& [n, text] : {std::pair{0, "0"}, std::pair{999, "999"}, std::pair{1000, "1,000"},
                                  std::pair{41200, "41,200"}, std::pair{1234567, "1,234,567"}}) {
        EXPECT_EQ(scenes::Announcer::Grouped(n), text);
    }
}

}  // namespace
}  // namespace hb::testing
