// Playing with keys alone: the board cursor taps exactly as a finger does, moves over the
// board the way a player expects, follows its piece, and gives the keys to a panel while
// one is up; panels, the end of a game and the menu wheel answer keys too.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ScriptTestUtil.h"
#include "app/StateDump.h"

namespace hb::testing {
namespace {

// Two rows: colour 1 over colour 0, both whole.
const char* kTwoRows =
    "pref LevelSelected int 7\nboard\n1 1 1 1 1 1 1\n0 0 0 0 0 0 0 0\nload SampleScene\nsettle\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(BoardCursor, TwoEntersMatchTwoTapcellsFrameForFrame) {
    // Three rows so that the pop brings gravity; the ring goes down to the bottom row
    // first, and the other script spends the same frames waiting.
    const std::string start =
        "pref LevelSelected int 7\nboard\n2 2 2 2 2 2 2 2\n1 1 1 1 1 1 1\n0 0 0 0 0 0 0 0\n"
        "load SampleScene\nsettle\n";
    const std::string watch = Repeat("frames 1\ndump\n", 45);
    ScriptWorld probe;
    const auto where = probe.Run(start + "key Right\nkey Down\nkey Down\ndump /focus/cell\n");
    ASSERT_EQ(where.rc, 0) << where.err;
    const OrderedJson cell = OrderedJson::parse(where.out);
    ASSERT_TRUE(cell.is_array()) << where.out;
    EXPECT_EQ(cell[1], 0);
    const std::string tapcell =
        "tapcell " + std::to_string(cell[0].get<int>()) + " " + std::to_string(cell[1].get<int>()) + "\n";

    ScriptWorld keys, taps;
    const auto a = keys.Run(start + "key Right\nkey Down\nkey Down\ndump\nkey Enter\ndump\n" +
                            watch + "key Enter\ndump\n" + watch + watch);
    const auto b = taps.Run(start + "frames 6\ndump\n" + tapcell + "dump\n" + watch + tapcell +
                            "dump\n" + watch + watch);
    ASSERT_EQ(a.rc, 0) << a.err;
    ASSERT_EQ(b.rc, 0) << b.err;
    const auto la = Lines(a.out), lb = Lines(b.out);
    ASSERT_EQ(la.size(), lb.size());
    for (size_t i = 0; i < la.size(); ++i) {
        OrderedJson da = OrderedJson::parse(la[i]), db = OrderedJson::parse(lb[i]);
        // Only where the ring is differs: the pointer never shows one.
        da.erase("focus");
        db.erase("focus");
        ASSERT_EQ(ToJsonText(da), ToJsonText(db)) << "dump " << i;
    }
    // The pop happened, and gravity moved the rows above down.
    const OrderedJson last = OrderedJson::parse(la.back());
    EXPECT_EQ(last["hud"]["blocks"], 8);
    EXPECT_EQ(last["game"]["rows"][9].get<std::string>().find('0'), std::string::npos);
}

struct MoveCase {
    const char* name;
    const char* start;  // the cell tapped first: the first key shows the ring there
    const char* keys;   // one key name after another
    const char* cell;   // where the ring ends, as the dump prints it
};

class CursorMoves : public ::testing::TestWithParam<MoveCase> {};

// Row 2 holds one piece at the left end, row 1 one at each end, row 0 is whole; nothing
// can fall, so the holes stay.
TEST_P(CursorMoves, StepsOverEmptyCells) {
    const MoveCase& c = GetParam();
    std::string script =
        "pref LevelSelected int 7\nboard\n4 . . . . . . .\n2 . . . . . 3\n0 1 0 1 0 1 0 1\n"
        "load SampleScene\nsettle\nexpect /game/rows/7 \"4 . . . . . . .\"\n"
        "expect /game/rows/8 \"2 . . . . . 3\"\n";
    script += std::string("tapcell ") + c.start + "\nkey Enter\n";  // shows the ring
    std::istringstream keys(c.keys);
    for (std::string k; keys >> k;)
        script += "key " + k + "\n";
    script += "dump /focus/cell\n";
    ScriptWorld world;
    const auto r = world.Run(script);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, std::string(c.cell) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Board, CursorMoves,
    ::testing::Values(
        MoveCase{"ShownOnTheLastTappedPiece", "6 1", "", "[6,1]"},
        MoveCase{"RightSkipsTheEmptyRow", "0 1", "Right", "[6,1]"},
        MoveCase{"LeftAtTheEndStays", "0 0", "Left", "[0,0]"},
        MoveCase{"AlongTheRowWithLetters", "0 0", "D D A", "[1,0]"},
        MoveCase{"UpToTheOnlyPieceOfTheNextRow", "6 1", "Up", "[0,2]"},
        MoveCase{"UpPastTheTopStays", "0 2", "W", "[0,2]"},
        MoveCase{"DownKeepsTheColumn", "0 2", "Down", "[0,1]"},
        MoveCase{"DownFromHalfACellLeansToTheMiddle", "6 1", "S", "[6,0]"},
        // Up from (3, 0) finds its two cells empty and goes to the row's nearest piece;
        // down again, the nearer of the two cells under it wins over the old column.
        MoveCase{"UpOverEmptyCellsThenDownToANeighbour", "3 0", "Up Down", "[1,0]"},
        MoveCase{"TheColumnBreaksTiesOfTheTwoCells", "7 0", "Up Up Down Down", "[1,0]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardCursor, FirstPressShowsNearTheCentreAndAPointerHidesIt) {
    ScriptWorld world;
    const auto r = world.Run(std::string(kTwoRows) +
                             "expect /focus {\"cell\": null, \"control\": null}\n"
                             "key Left\nexpect /focus/cell [3,1]\n"
                             "key Left\nexpect /focus/cell [2,1]\n"
                             "move 100 100\nexpect /focus/cell null\n"
                             // Shown again by the next press, not moved by it: nothing was
                             // tapped, so near the centre again.
                             "key Right\nexpect /focus/cell [3,1]\n"
                             "expect /game/cells/8/selected false\n");
    EXPECT_EQ(r.rc, 0) << r.err;
}

TEST(BoardCursor, FollowsItsPieceAndLeavesAPoppedOne) {
    ScriptWorld world;
    const auto r = world.Run(std::string(kTwoRows) +
                             "key Right\nkey Down\nexpect /focus/cell [3,0]\n"
                             "key Enter\nexpect /game/cells/3/selected true\n"
                             "key Enter\nexpect /hud/blocks 8\n"
                             // Its piece popped: the nearest one above takes the ring...
                             "expect /focus/cell [2,1]\n"
                             // ...and the ring rides it down.
                             "settle\nexpect /game/rows/9 \"1 1 1 1 1 1 1 .\"\n"
                             "expect /focus/cell [2,0]\n");
    EXPECT_EQ(r.rc, 0) << r.err;
}

TEST(BoardCursor, KeysGoToThePanelWhileTheGameIsPaused) {
    ScriptWorld world;
    const auto r = world.Run(
        std::string(kTwoRows) +
        "key Right\nkey Escape\nexpect /hud/panels/pauseText true\n"
        "expect /focus {\"cell\": null, \"control\": null}\n"
        // Enter shows the panel's focus; it taps nothing on the board.
        "key Enter\nexpect /focus/control \"MusicToggle\"\nexpect /game/cells/11/selected false\n"
        "key Tab\nexpect /focus/control \"SoundsToggle\"\n"
        "key Down\nexpect /focus/control \"MotionToggle\"\n"
        "key Tab\nexpect /focus/control \"ResumeButton\"\n"
        "key Right\nexpect /focus/control \"PauseRestartButton\"\n"
        "key Tab\nexpect /focus/control \"PauseMenuButton\"\n"
        "key Tab\nexpect /focus/control \"MusicToggle\"\n"
        "key Up\nexpect /focus/control \"PauseMenuButton\"\n"
        "key Left\nkey Left\nkey Left\nexpect /focus/control \"MotionToggle\"\n"
        "key Space\nexpect /prefs/strings/MotionSwitch \"false\"\n"
        "key Tab\nkey Enter\nexpect /hud/panels/pauseText false\n"
        // Back on the board: the ring is where it was.
        "expect /focus {\"cell\": [3, 1], \"control\": null}\n"
        "key Enter\nexpect /game/cells/11/selected true\n");
    EXPECT_EQ(r.rc, 0) << r.err;
}

TEST(PanelKeys, EscapeLeavesTheOfferAndTheGameOverForTheMenu) {
    // A lone piece: the offer first; a board cleared by keys: the game over.
    const std::string offer =
        "pref LevelSelected int 0\nboard\n0 1 2 . . . . .\nload SampleScene\nsettle\n"
        "key Enter\nkey Enter\nwait 2.1\nexpect /hud/panels/adPanel true\n"
        "expect /focus/cell null\nkey Escape\nframes 1\nexpect /scene \"MenuScreen\"\n"
        "expect /focus {\"cell\": null, \"control\": null}\n";
    const std::string over =
        "pref LevelSelected int 0\nboard\n0 0 . . . . . .\nload SampleScene\nsettle\n"
        "key Enter\nkey Enter\nkey Enter\nsettle\nwait 2.1\n"
        "expect /hud/panels/gameOverPanel true\n"
        "key Tab\nexpect /focus/control \"RestartButton\"\n"
        "key Escape\nframes 1\nexpect /scene \"MenuScreen\"\n";
    for (const std::string& script : {offer, over}) {
        ScriptWorld world;
        const auto r = world.Run(script);
        EXPECT_EQ(r.rc, 0) << r.err;
    }
}

TEST(MenuKeys, AnArrowStopsTheSpinningWheelOnTheNextFaceThatWay) {
    for (const auto& [key, way] : {std::pair{"Right", 1}, std::pair{"Left", -1}}) {
        ScriptWorld world;
        const auto z = world.Run("load MenuScreen\nframes 40\ndump /menu/zOffset\n");
        ASSERT_EQ(z.rc, 0) << z.err;
        const double at = std::stod(z.out) / 60.0;
        const int face = way > 0 ? static_cast<int>(std::floor(at)) + 1
                                 : static_cast<int>(std::ceil(at)) - 1;
        const int expected = ((face % 6) + 6) % 6 * 60;
        ScriptWorld menu;
        const auto r = menu.Run(std::string("load MenuScreen\nframes 39\nkey ") + key +
                                "\nexpect /menu/angleToRotate " + std::to_string(expected) +
                                "\nexpect /menu/mainHex/isRotating false\n"
                                "frames 600\nexpect /menu/mainHex/isChecked true\n");
        EXPECT_EQ(r.rc, 0) << key << ": " << r.err;
    }
}

}  // namespace
}  // namespace hb::testing

namespace hb::testing {
namespace {

// A slow frame (a busy phone, a loaded machine) can carry the turn to the top past the
// narrow window it stops in; it stops at its face all the same, as at sixty frames a second.
TEST(MenuWheel, StopsAtItsFaceEvenWhenAFrameStepsOverTheWindow) {
    for (const char* dt : {"0.0166667", "0.1", "0.25"}) {
        for (int face = 1; face <= 6; ++face) {
            ScriptWorld world;
            const auto r = world.Run(std::string("dt ") + dt + "\nload MenuScreen\nframes 3\n"
                                     "click WheelFace" + std::to_string(face) +
                                     "\nwait 20\nexpect /menu/mainHex/isChecked true\n"
                                     "expect /menu/z " + std::to_string((face - 1) * 60) +
                                     "\nexpect /menu/index " + std::to_string(face - 1) + "\n");
            EXPECT_EQ(r.rc, 0) << "dt " << dt << ", face " << face << ": " << r.err;
        }
    }
}

}  // namespace
}  // namespace hb::testing
