/*
 * Runs whole scripts as text through a headless engine and checks the exit code, the dumps on
 * stdout, the error line on stderr and the engine's state afterwards. A test usually builds a
 * fresh ScriptWorld, calls Run and reads `rc`, `out` and `err`; the world's `seen` holds the
 * clicks, touches and draws its small scenes noticed. A script is read to its end before its first
 * command runs, so reading mistakes leave the engine at frame 0. Code 0 is success, 1 a failed
 * expect, 2 a mistake or a command that could not be carried out, and 128 plus the signal a
 * stopped run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "app/ScriptTestUtil.h"
#include "platform/PrefStore.h"
#include "prefs/Prefs.h"

namespace hb {
namespace {

using testing::ScriptWorld;

// --- mistakes in a script -------------------------------------------------------------

struct BadScript {
    // Becomes part of the test's name, so it must be unique within its suite and consist of
    // characters GoogleTest accepts there.
    const char* name;
    // A std::string because some rows build their script from tens of thousands of repeated
    // characters.
    std::string script;
    // 2 for a mistake in the script, 1 for a well-formed `expect` whose value differs.
    int rc;
    const char* message;  // the whole first line of stderr
};

// Keeps a failing row's report short: without it GoogleTest would print the raw bytes of the
// struct.
void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.name;
}

// Serves both suites below; they differ only in when the mistake is noticed, and the check is the
// same.
class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, FailsWithItsLineAndReason) {
    ScriptWorld world;
    const BadScript& c = GetParam();
    const auto r = world.Run(c.script);
    EXPECT_EQ(r.rc, c.rc);
    // Comparing the whole of stderr, with its one line end, also fails a run that carries on after
    // the first mistake and reports a second one.
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
}

// Mistakes found while reading: nothing runs.
INSTANTIATE_TEST_SUITE_P(
    Reading, BadScriptTest,
    ::testing::Values(
        BadScript{"UnknownCommand", "frames 1\n\n# fine\nfly 3\n", 2,
                  "script:4: unknown command 'fly'"},
        BadScript{"WordForNumber", "frames ten", 2,
                  "script:1: frames: expected a whole number from 0 to 1000000, got 'ten'"},
        BadScript{"NegativeFrames", "frames -1", 2,
                  "script:1: frames: expected a whole number from 0 to 1000000, got '-1'"},
        BadScript{"HugeFrames", "frames 99999999999999999999999", 2,
                  "script:1: frames: expected a whole number from 0 to 1000000, got "
                  "'99999999999999999999999'"},
        BadScript{"MissingArgument", "tap 5", 2,
                  "script:1: tap: missing arguments (usage: tap PX PY)"},
        BadScript{"ExtraArgument", "frames 1 2", 2,
                  "script:1: frames: too many arguments, '2' is extra (usage: frames N)"},
        BadScript{"HexSeconds", "wait 0x10", 2,
                  "script:1: wait: expected a decimal number of seconds, got '0x10'"},
        BadScript{"InfiniteSeconds", "wait inf", 2,
                  "script:1: wait: expected a decimal number of seconds, got 'inf'"},
        BadScript{"NegativeWait", "wait -0.5", 2, "script:1: wait: the time cannot be negative"},
        BadScript{"ZeroStep", "dt 0", 2,
                  "script:1: dt: a frame lasts from 0.000001 to 1 seconds, got '0'"},
        BadScript{"PrefKind", "pref a float 1", 2,
                  "script:1: pref: the kind is 'int' or 'str', got 'float'"},
        BadScript{"PrefOverflow", "pref a int 2147483648", 2,
                  "script:1: pref int value: expected a whole number from -2147483648 to "
                  "2147483647, got '2147483648'"},
        BadScript{"PrefOpenQuote", "pref a str \"open", 2,
                  "script:1: pref: a quoted text must be one complete JSON string, got "
                  "'\"open'"},
        BadScript{"RngWithoutValues", "rng", 2,
                  "script:1: rng: missing arguments (usage: rng V ...)"},
        BadScript{"SeedNegative", "seed -3", 2,
                  "script:1: seed: expected a whole number from 0 to 18446744073709551615, got "
                  "'-3'"},
        BadScript{"ExpectBareWord", "expect /scene SampleScene", 2,
                  "script:1: expect: bad JSON value 'SampleScene' (strings need double quotes)"},
        BadScript{"ExpectPointerWithoutSlash", "expect scene 1", 2,
                  "script:1: bad JSON pointer 'scene' (it starts with '/', and '~' is written "
                  "~0, '/' ~1)"},
        BadScript{"DumpBadEscape", "dump /a~2", 2,
                  "script:1: bad JSON pointer '/a~2' (it starts with '/', and '~' is written "
                  "~0, '/' ~1)"},
        BadScript{"AdOutcome", "ad maybe", 2,
                  "script:1: ad: unknown outcome 'maybe' (complete, skip, fail-load or "
                  "fail-show)"},
        BadScript{"TouchPhase", "touch tap 1 2", 2,
                  "script:1: touch: the phase is down, move or up, got 'tap'"},
        BadScript{"KeyUnknown", "key Shift", 2,
                  "script:1: key: unknown key 'Shift' (Right, Left, Up, Down, Enter, Escape, "
                  "Space, Tab, F11 or a letter A-Z)"},
        BadScript{"KeyLowerCaseLetter", "key q", 2,
                  "script:1: key: unknown key 'q' (Right, Left, Up, Down, Enter, Escape, "
                  "Space, Tab, F11 or a letter A-Z)"},
        BadScript{"KeyModifier", "key Q alt", 2,
                  "script:1: key: expected 'ctrl' after the key, got 'alt'"},
        BadScript{"MoveOneCoordinate", "move 10", 2,
                  "script:1: move: missing arguments (usage: move PX PY)"},
        BadScript{"ScreenshotWord", "screenshot a.png all", 2,
                  "script:1: screenshot: expected 'window' after the file, got 'all'"},
        BadScript{"StrayRow", "0 1 2 3 4 5 0 1", 2,
                  "script:1: a board row outside a board (rows follow a 'board' line directly)"},
        BadScript{"BoardWithoutRows", "board\nload Empty", 2,
                  "script:1: board needs its rows on the following lines, top row first"},
        BadScript{"BoardBadCell", "board\n0 1 2 3 4 5 6 7X", 2,
                  "script:2: bad board cell '7X' (a colour 0-9, '.' for no piece, or a colour "
                  "followed by L, D or S)"},
        BadScript{"BoardShortRow", "board\n0 0 0\nload Empty", 2,
                  "script:2: board row 0 has 3 cells, it needs 8 (rows count from 0 at the "
                  "bottom; even rows hold 8, odd rows 7)"},
        // Top row first: with two rows the first line is row 1, which holds 7.
        BadScript{"BoardRowsUpsideDown", "board\n0 0 0 0 0 0 0 0\n# bottom\n1 1 1 1 1 1 1\n", 2,
                  "script:2: board row 1 has 8 cells, it needs 7 (rows count from 0 at the "
                  "bottom; even rows hold 8, odd rows 7)"},
        BadScript{"ControlCharacters", "fr\x01mes 1", 2, "script:1: unknown command 'fr\\x01mes'"},
        // Bytes that are not UTF-8 are escaped; whole UTF-8 characters are shown as they are.
        BadScript{"BinaryBytes",
                  "frames 1\n\x7f"
                  "ELF\xff\xfe\xc3\xa9\xe2\x82 1",
                  2, "script:2: unknown command '\\x7fELF\\xff\\xfe\xc3\xa9\\xe2\\x82'"},
        BadScript{"OverlongLine", "frames 1\n" + std::string(65537, 'a') + "\n", 2,
                  "script:2: line longer than 65536 characters"},
        BadScript{"LongestLineIsFine", "# " + std::string(65534, 'a') + "\nfly", 2,
                  "script:2: unknown command 'fly'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mistakes found while running: the lines before them have run.
INSTANTIATE_TEST_SUITE_P(
    Running, BadScriptTest,
    ::testing::Values(
        BadScript{
            "UnknownScene", "load Nowhere", 2,
            "script:1: unknown scene 'Nowhere' (scenes: IntroScene, TitleScreen, SampleScene, "
            "MenuScreen, Empty, Controls, Dice)"},
        BadScript{"UnknownControl", "load Controls\nclick Nope", 2,
                  "script:2: click: no control named 'Nope' in this scene"},
        BadScript{"HiddenControl", "load Controls\nclick Secret", 2,
                  "script:2: click: the control 'Secret' is not shown"},
        BadScript{"PointerNotInDump", "load Empty\ndump /game/level", 2,
                  "script:2: no value at /game/level in the dump"},
        BadScript{"IndexPastEnd", "load Controls\nexpect /ui/controls/9/name \"x\"", 2,
                  "script:2: no value at /ui/controls/9/name in the dump"},
        BadScript{"MoveWhilePressed", "load Controls\ntouch down 1 1\nmove 5 5", 2,
                  "script:3: move: the pointer is pressed (a hover has no press)"},
        BadScript{"SettleWithoutBoard", "load Empty\nsettle", 2,
                  "script:2: settle needs the game scene (no board here)"},
        BadScript{"TapCellWithoutBoard", "load Empty\ntapcell 0 0", 2,
                  "script:2: tapcell needs the game scene (no board here)"},
        BadScript{"TapCellBeforeStart", "load SampleScene\ntapcell 0 0", 2,
                  "script:2: tapcell: the board is not built yet (run a frame after load)"},
        BadScript{"TapCellOffBoard", "load SampleScene\nframes 1\ntapcell 7 1", 2,
                  "script:3: tapcell: cell (7, 1) is outside the board"},
        BadScript{"ScreenshotHeadless", "screenshot a.png", 2,
                  "script:1: screenshot: screenshots need the window backend (run without "
                  "--headless)"},
        BadScript{"NoAdService", "ad skip", 2, "script:1: ad: this build has no test ad service"},
        BadScript{"LiftWithoutTouch", "touch up 1 1", 2,
                  "script:1: touch: no finger is down (start with 'touch down')"},
        BadScript{"TapWhileTouching", "touch down 1 1\ntap 5 5", 2,
                  "script:2: a touch is still down (lift it with 'touch up')"},
        BadScript{"WaitTooLong", "dt 0.000001\nwait 10", 2,
                  "script:2: 10 s is more than 1000000 frames at a frame length of 1e-06 s"},
        BadScript{"QueuedDrawOutOfRange", "load Dice\nrng 2 7\nframes 3", 2,
                  "script:3: random draw: queued value 7 is outside the draw's range [0, 3)"},
        BadScript{"SettleTimeout", "load SampleScene\nsettle 0.1", 2,
                  "script:2: settle: the board was not at rest after 0.1 s (isShifting, "
                  "board)"},
        BadScript{"BoardTallerThanScene",
                  "board\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n"
                  "0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n"
                  "0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n"
                  "load SampleScene",
                  2, "script:1: board has 12 rows, but scene SampleScene holds 10"},
        // Four colours in plain mode 0: a laid-out colour 5 is named at the load, which is
        // when the mode is known (the pref may come after the board).
        BadScript{"BoardColourOutOfRange",
                  "board\n0 0 0 0 0 0 0\n0 0 0 0 0 5 0 0\npref LevelSelected int 0\n"
                  "load SampleScene\nframes 2",
                  2,
                  "script:5: board (line 3) has colour 5 in cell (5, 0), but mode 0 has colours "
                  "0 to 3"},
        // A value that selects no mode leaves the draws to say what went wrong.
        BadScript{"BoardColourInUnknownMode",
                  "pref LevelSelected int 12\nboard\n9 0 0 0 0 0 0 0\nload SampleScene\n"
                  "frames 2",
                  2, "script:5: random draw: queued value 9 is outside the draw's range [0, 0)"},
        BadScript{"ExpectMismatch", "frames 3\nexpect /frame 5\ndump /frame", 1,
                  "script:2: expected 5 at /frame, got 3"},
        BadScript{"ExpectTypeMismatch", "load Empty\nexpect /scene 0", 1,
                  "script:2: expected 0 at /scene, got \"Empty\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The typo stands on the last line, behind two good commands. If lines ran as they were read,
// there would be a 5 on stdout and five frames on the counter.
TEST(ScriptRunner, ReadsTheWholeScriptBeforeRunningAnything) {
    ScriptWorld world;
    const auto r = world.Run("frames 5\ndump /frame\nfrmaes 2\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(world.engine.frameCount(), 0u);
}

// This script has no reading mistake, so it does start and runs one frame. The `expect` then ends
// it, and the `dump` behind it must print nothing.
TEST(ScriptRunner, StopsAtTheFirstFailedExpect) {
    ScriptWorld world;
    const auto r = world.Run("frames 1\nexpect /frame 2\ndump /frame\n");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "");
}

TEST(ScriptRunner, AFailedLongScriptIsShownByItsFailingLineAndNeighbours) {
    // A scenario-sized script whose 75th line is an expect that fails.
    std::string script;
    for (int i = 1; i <= 150; ++i)
        script += i == 75 ? "expect /frame 999\n" : "frames 1 # line " + std::to_string(i) + "\n";
    ScriptWorld world;
    const auto r = world.Run(script);
    ASSERT_EQ(r.rc, 1);
    // ScriptFailure takes the line number from the `script:75:` prefix, repeats the message and
    // shows that line behind a `>` with up to two lines on either side.
    EXPECT_EQ(testing::ScriptFailure(script, r.err),
              "script:75: expected 999 at /frame, got 74\n"
              "    73  frames 1 # line 73\n"
              "    74  frames 1 # line 74\n"
              ">   75  expect /frame 999\n"
              "    76  frames 1 # line 76\n"
              "    77  frames 1 # line 77\n");
    // The first line and the last have their two neighbours on one side only.
    EXPECT_EQ(testing::ScriptFailure("frames 1\nwait x\n", "script:2: bad\n"),
              "script:2: bad\n     1  frames 1\n>    2  wait x\n");
    // Without a `script:N:` prefix there is no line to point at, so the message is followed by a
    // note and no excerpt.
    EXPECT_EQ(testing::ScriptFailure("frames 1\n", "cannot read\n"),
              "cannot read\n(no script line named)\n");
}

// --- numbers and the dump ------------------------------------------------------------

TEST(StateDump, FormatsFloatsWithSixSignificantDigits) {
    // The limit is six significant digits, not six decimals: 123456789 becomes 1.23457e+08.
    // Negative zero loses its sign, so two equal states give the same text, and infinity becomes
    // null because JSON has no number for it.
    const std::vector<std::pair<double, const char*>> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {30.0, "30"},
        {0.2, "0.2"},
        {12.0 / 60.0, "0.2"},  // the time of frame 12
        {1.000365f, "1.00037"},
        {-0.483f, "-0.483"},
        {1.0 / 3.0, "0.333333"},
        {1e-5, "1e-05"},
        {123456789.0, "1.23457e+08"},
        {1e300 * 1e300, "null"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(FormatNumber(v), text) << v;
    // The text is compact and keeps the order of the keys, here b before a. The é is written as
    // its UTF-8 bytes, while the line break stays escaped, so one value takes exactly one line.
    EXPECT_EQ(ToJsonText(OrderedJson::parse(R"({"b":[1,2.5,true,null],"a":"\u00e9\n"})")),
              "{\"b\":[1,2.5,true,null],\"a\":\"\xc3\xa9\\n\"}");
}

// A script's author copies numbers from a dump, which shows six digits. A comparison of the full
// doubles would reject such copies, so the match has to allow for the rounding and for no more
// than that.
TEST(StateDump, MatchesNumbersToThePrintedDigits) {
    struct Case {
        const char* expected;
        double actual;
        bool match;
    };
    // Worked through: 12.0 / 60.0 prints as 0.2 and matches, but 0.200001 differs from 0.2 in the
    // sixth digit and does not. An expected 0 gives no slack either: 1e-7 is a different value.
    const std::vector<Case> cases = {
        {"1.00036", 1.000365f, true},  // on the rounding boundary: both neighbours hold
        {"1.00037", 1.000365f, true},
        {"1.000365", 1.000365f, true},
        {"1.00035", 1.000365f, false},
        {"1.00038", 1.000365f, false},
        {"0.2", 12.0 / 60.0, true},
        {"0.200001", 0.2, false},
        {"3", 3.0, true},
        {"3.5", 3.0, false},
        {"0", 0.0, true},
        {"0", 1e-7, false},
    };
    for (const Case& c : cases) {
        // The first argument plays the value written in the script, the second the one found in
        // the dump.
        EXPECT_EQ(JsonMatches(OrderedJson::parse(c.expected), OrderedJson(c.actual)), c.match)
            << c.expected << " vs " << c.actual;
    }
    // Whole numbers compare exactly; kinds never mix; objects ignore key order.
    EXPECT_FALSE(JsonMatches(OrderedJson(1000000), OrderedJson(1000001)));
    // A flag and a count stay apart, so a script must write `true` for a flag and not 1.
    EXPECT_FALSE(JsonMatches(OrderedJson(true), OrderedJson(1)));
    // A section the scene lacks is null, and this keeps it from passing for a zero.
    EXPECT_FALSE(JsonMatches(OrderedJson(nullptr), OrderedJson(0)));
    // 1 and 1.0 do match: whole numbers and reals count as the same kind, as the dump may hold
    // either for one quantity.
    EXPECT_TRUE(JsonMatches(OrderedJson::parse(R"({"a":1,"b":[2,"x"]})"),
                            OrderedJson::parse(R"({"b":[2,"x"],"a":1.0})")));
    // A matching beginning is not enough; the lengths must agree.
    EXPECT_FALSE(JsonMatches(OrderedJson::parse("[1,2]"), OrderedJson::parse("[1,2,3]")));
    // A key the expected object does not name is a mismatch. An `expect` on an object therefore
    // has to list every field, or point at a single one.
    EXPECT_FALSE(
        JsonMatches(OrderedJson::parse(R"({"a":1})"), OrderedJson::parse(R"({"a":1,"b":2})")));
}

TEST(StateDump, KeepsItsSectionsInOrderAndNullsWhatTheSceneLacks) {
    ScriptWorld world;
    const auto r = world.Run("load Controls\nframes 2\ndump\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    // OrderedJson keeps the keys as they stand in the text. The library's default json type sorts
    // them, and the order checked below would be lost.
    const OrderedJson d = OrderedJson::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items())
        keys.push_back(k);
    // The list is exact, so a section added to the dump, removed from it or moved within it needs
    // a change here.
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "buildIndex", "frame", "time", "prefs",
                                              "log", "sounds", "mixer", "game", "hud", "ui", "menu",
                                              "splash", "music", "ads", "hint", "par", "daily",
                                              "focus"}));
    EXPECT_EQ(d["scene"], "Controls");
    // Scenes count from 0 in the order the unknown-scene message lists them: IntroScene is 0,
    // Empty 4 and Controls 5.
    EXPECT_EQ(d["buildIndex"], 5);
    // A section with nothing to show is null and not left out. Its own pointer still finds a
    // value, while one that goes deeper, such as /game/level, is an error.
    EXPECT_TRUE(d["game"].is_null());
    EXPECT_TRUE(d["hud"].is_null());
    EXPECT_TRUE(d["ads"].is_null());
    EXPECT_TRUE(d["hint"].is_null());
    EXPECT_TRUE(d["par"].is_null());
    EXPECT_TRUE(d["daily"].is_null());
    EXPECT_TRUE(d["focus"].is_null());
    // Unlike the sections above, the mixer keeps its object and its three names here, and only the
    // values are null.
    EXPECT_EQ(ToJsonText(d["mixer"]), R"({"Music":null,"Effects":null,"Effects2":null})");
    // Every control in creation order, shown or not, with its label.
    EXPECT_EQ(ToJsonText(d["ui"]),
              R"({"controls":[{"name":"Play","shown":true,"interactable":true,"text":"play"},)"
              R"({"name":"Secret","shown":false,"interactable":true,"text":""},)"
              R"({"name":"Music","shown":true,"interactable":true,"text":""}]})");
    // The switch stored its state when it was first shown.
    EXPECT_EQ(ToJsonText(d["prefs"]), R"({"ints":{},"strings":{"MusicSwitch":"true"}})");
}

TEST(ScriptRunner, WritesPreferencesAndDumpsByPointer) {
    ScriptWorld world;
    // An unquoted text runs to the comment and loses the spaces before it but keeps those between
    // its words. Quotes are needed for a text that starts with spaces, contains `#` or is empty.
    // In a pointer the name a/b is written a~1b, because a plain slash would start the next step.
    const auto r = world.Run(
        "\xEF\xBB\xBF"  // a byte-order mark from the editor
        "pref b int -7\n"
        "pref a/b int 1\n"
        "pref quoted str \"  a # b\"\n"
        "pref plain str hello  world   # not part of it\n"
        "pref empty str \"\"\n"
        "pref gone int 3\n"
        "unpref gone\n"
        "dump /prefs\n"
        "dump /prefs/ints/a~1b\n"
        "expect /prefs/strings {\"plain\": \"hello  world\", \"quoted\": \"  a # b\", "
        "\"empty\": \"\"}\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    // The names come out sorted, a/b before b although b was set first, and the removed `gone` has
    // left no trace. The `expect` names its strings in another order and still holds.
    EXPECT_EQ(r.out,
              "{\"ints\":{\"a/b\":1,\"b\":-7},\"strings\":{\"empty\":\"\",\"plain\":\"hello  "
              "world\",\"quoted\":\"  a # b\"}}\n1\n");
}

// --- time and input ---------------------------------------------------------------------

TEST(ScriptRunner, WaitsWholeFramesOfGameTime) {
    ScriptWorld world;
    // A wait runs as many frames as it takes to reach the time, and 0 takes none. 0.3 s at 60 a
    // second must give 18 and not 19 through a rounding error; 0.25 s at 0.1 takes 3, so the count
    // goes from 18 to 21 and the time from 0.3 to 0.6. A new screen size leaves the clock alone.
    const auto r = world.Run(
        "wait 0.3\ndump /frame\n"  // exactly 18 frames at 60 a second
        "wait 0\ndump /frame\n"
        "dt 0.1\nwait 0.25\ndump /frame\n"  // 3 frames of 0.1 reach 0.25
        "expect /time 0.6\n"
        "screen 450 800\nframes 1\nexpect /time 0.7\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "18\n18\n21\n");
    EXPECT_EQ(world.engine.screenWidth(), 450);
}

TEST(ScriptRunner, ClicksAndTapsGoThroughTheInterface) {
    ScriptWorld world;
    // Play sits in the middle of the 900 × 1600 screen, 200 × 100 pixels.
    const auto r = world.Run(
        "load Controls\nframes 1\nclick Play\ntap 450 800\ntap 320 800\ntap 545 845\n"
        "dump /frame\nclick Music\ndump /prefs/strings/MusicSwitch\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    // The button covers x 350 to 550 and y 750 to 850. The click by name and the taps at (450,
    // 800) and (545, 845) hit it, which makes three.
    EXPECT_EQ(world.seen->playClicks, 3);  // the tap at x 320 is beside the button
    // A click or a tap takes two frames, one for the press and one for the release: 1 + 4 × 2 = 9.
    // The tap that misses takes its two as well. The click on Music then turns the stored "true"
    // into "false".
    EXPECT_EQ(r.out, "9\n\"false\"\n");
}

TEST(ScriptRunner, TouchesAndSwipesReportTheirPhases) {
    ScriptWorld world;
    // Each `touch` command runs a frame of its own, and a plain frame with the finger down is
    // reported as stationary. Lifting at the finger's last place takes one frame; lifting
    // elsewhere takes two, since the move must be seen before the end.
    const auto r = world.Run(
        "load Controls\n"
        "touch down 10 20\nframes 1\ntouch move 30 40\ntouch up 30 40\n"
        "touch down 0 0\ntouch up 5 0\n"  // a lift elsewhere moves the finger there first
        "swipe 0 0 90 30 0.05\n");        // three steps of one frame each at 60 a second
    ASSERT_EQ(r.rc, 0) << r.err;
    // The swipe lasts 0.05 s × 60 = 3 steps, so each moves the finger by (90, 30) / 3 = (30, 10).
    // The press before them and the lift after them have frames of their own, which makes five
    // reports from 8 to 12.
    EXPECT_EQ(world.seen->touches,
              (std::vector<std::string>{"1 began 10 20", "2 stationary 10 20", "3 moved 30 40",
                                        "4 ended 30 40", "5 began 0 0", "6 moved 5 0",
                                        "7 ended 5 0", "8 began 0 0", "9 moved 30 10",
                                        "10 moved 60 20", "11 moved 90 30", "12 ended 90 30"}));
}

// The three worlds get the same starting seed, 5. The first queues three values, the second runs
// as it is, and the third replaces the seed from within the script.
TEST(ScriptRunner, QueuedDrawsComeFirstThenTheSeed) {
    ScriptWorld a, b, c;
    ASSERT_EQ(a.Run("load Dice\nrng 2 0 1\nframes 40\n", 5).rc, 0);
    ASSERT_EQ(b.Run("load Dice\nframes 40\n", 5).rc, 0);
    ASSERT_EQ(c.Run("seed 9\nload Dice\nframes 40\n", 5).rc, 0);
    // Has to stop the test when it fails, because the iterators below reach past the third draw.
    ASSERT_EQ(a.seen->draws.size(), 40u);
    EXPECT_EQ(std::vector<int>(a.seen->draws.begin(), a.seen->draws.begin() + 3),
              (std::vector<int>{2, 0, 1}));
    // After the queue the seeded source takes over, from where it stood.
    EXPECT_EQ(std::vector<int>(a.seen->draws.begin() + 3, a.seen->draws.end()),
              std::vector<int>(b.seen->draws.begin(), b.seen->draws.end() - 3));
    // If the script's `seed 9` were ignored, both worlds would draw from seed 5 and the lists
    // would be equal.
    EXPECT_NE(b.seen->draws, c.seen->draws);
}

// A window backend's part: every frame presented, screenshots, its own viewport size.
class RecordingHost : public ScriptHost {
  public:
    // Adds one entry for each frame, so the list gives both the number of frames handed over and
    // the size each of them ran with.
    void AfterFrame(Engine& e) override {
        sizes.push_back(std::to_string(e.screenWidth()) + "x" + std::to_string(e.screenHeight()));
    }
    // Together with ViewportHeight this replaces the size a script sets with `screen`.
    int ViewportWidth() const override { return 540; }
    int ViewportHeight() const override { return 960; }
    bool Screenshot(Engine& e, const std::string& path, bool wholeWindow,
                    std::string* error) override {
        // The frame number is noted along with the path to show at which point of the script the
        // picture is asked for, and that asking runs no frame.
        shots.push_back(path + (wholeWindow ? " window" : "") + " @" +
                        std::to_string(e.frameCount()));
        // Plays a file that cannot be written. The host supplies only the reason; the line number
        // and the command's name in front of it come from the runner.
        if (path == "full.png") {
            *error = "cannot write screenshot 'full.png'";
            return false;
        }
        return true;
    }
    // `shots` also keeps the request that fails, since it is noted before the failure is decided.
    std::vector<std::string> sizes, shots;
};

TEST(ScriptRunner, HandsFramesAndScreenshotsToTheHost) {
    ScriptWorld world;
    RecordingHost host;
    const auto r = world.Run(
        "screen 300 600\nframes 2\nscreenshot a.png\ntap 1 1\n"
        "screenshot b.png window\nscreenshot full.png\nframes 1\n",
        ScriptOptions{}, &host);
    // The failed screenshot ends the run, so the `frames 1` behind it does not count: two frames
    // and the two of the tap make the four sizes below.
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err, "script:6: screenshot: cannot write screenshot 'full.png'\n");
    // The window's own size wins over the script's screen.
    EXPECT_EQ(host.sizes, std::vector<std::string>(4, "540x960"));
    // Picture a is taken after two frames. The tap adds two more, and both later requests see
    // frame 4.
    EXPECT_EQ(host.shots, (std::vector<std::string>{"a.png @2", "b.png window @4", "full.png @4"}));
}

TEST(ScriptRunner, TellsTheAdServiceWhatToDo) {
    ScriptWorld world;
    std::vector<std::string> outcomes;
    ScriptOptions options;
    // The callback answers whether the outcome could be set. On false the runner takes the text in
    // `error` as the reason and ends the script with code 2.
    options.setAdOutcome = [&](const std::string& outcome, std::string* error) {
        outcomes.push_back(outcome);
        if (outcome == "fail-show") *error = "no ad unit in this scene";
        return outcome != "fail-show";
    };
    const auto r =
        world.Run("ad skip\nad complete\nad fail-load\nad fail-show\n", options, nullptr);
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err, "script:4: ad: no ad unit in this scene\n");
    // All four spellings get past the reader and arrive unchanged and in order, the refused one
    // included.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"skip", "complete", "fail-load", "fail-show"}));
}

// --- the game scene ----------------------------------------------------------------------

// Colours 0..5 in plain mode 7; the three bottom rows laid out, everything above empty.
constexpr const char* kLayout =
    "pref LevelSelected int 7\n"
    "board\n"
    "5 4 3 2 1 0 5 4\n"
    "0L 1 2 3D 4 5 0S\n"
    "1 . 2 2 3 3 4 4\n"
    "load SampleScene\n";

TEST(ScriptRunner, LaysOutTheBoardBeforeTheFirstReveal) {
    ScriptWorld world;
    // The first dump has to come after exactly one frame, while the pieces still wait to be
    // revealed; after `settle` that list would be empty.
    const auto r = world.Run(std::string(kLayout) +
                             "frames 1\n"
                             "dump /game/lists/board\n"
                             "settle\n"
                             "dump /game/rows\n"
                             "dump /game/pieceCount\n"
                             "dump /game/cells/0\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    std::istringstream lines(r.out);
    std::string board, rows, count, cell;
    // Each dump writes one line, so four reads take the four dumps apart in the order of the
    // script.
    std::getline(lines, board);
    std::getline(lines, rows);
    std::getline(lines, count);
    std::getline(lines, cell);
    // The first frame revealed one of the 22 laid-out pieces.
    EXPECT_EQ(board, "21");
    // The hole at (1, 0) pulls pieces down, so only the shape of what stands is certain:
    // 22 pieces, nothing above row 2.
    EXPECT_EQ(count, "22");
    // The rows come top row first, so index 0 is row 9 and index 9 is row 0.
    const OrderedJson r9 = OrderedJson::parse(rows);
    ASSERT_EQ(r9.size(), 10u);
    // Indices 0 to 6 are rows 9 down to 3. An even index is an odd row with seven cells, an odd
    // index an even row with eight.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r9[i], (i % 2 == 0) ? ". . . . . . ." : ". . . . . . . .") << i;
    }
    // The cells count the other way from the rows: 0 is the left cell of the bottom row.
    const OrderedJson c = OrderedJson::parse(cell);
    EXPECT_EQ(c["x"], 0);
    EXPECT_EQ(c["y"], 0);
    EXPECT_EQ(c["name"], "( 0, 0 )");
}

TEST(ScriptRunner, LayoutWithoutHolesStandsAsWritten) {
    ScriptWorld world;
    // With every cell of the three rows filled nothing can fall, so the exact rows can be checked.
    // Cell 8 is the first one of row 1, because row 0 takes 0 to 7; its `0L` has to show as colour
    // 0 with the lightning power-up.
    const auto r = world.Run(
        "pref LevelSelected int 7\n"
        "board\n"
        "5 4 3 2 1 0 5 4\n"
        "0L 1 2 3D 4 5 0S\n"
        "1 0 2 2 3 3 4 4\n"
        "load SampleScene\n"
        "settle\n"
        "dump /game/rows/7\ndump /game/rows/8\ndump /game/rows/9\n"
        "expect /game/cells/8 {\"x\": 0, \"y\": 1, \"name\": \"( 0, 1 )\", \"color\": 0, "
        "\"active\": true, \"selected\": false, \"match\": false, \"destroyed\": false, "
        "\"canMove\": true, \"powerup\": \"lightning\", \"pos\": [0.017, 1.97, 0]}\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "\"5 4 3 2 1 0 5 4\"\n\"0L 1 2 3D 4 5 0S\"\n\"1 0 2 2 3 3 4 4\"\n");
}

TEST(ScriptRunner, LayoutTakesBackTheProgressivePowerUps) {
    ScriptWorld world;
    // Progressive mode hands two power-ups out while building; the layout lists none.
    std::string script = "pref LevelSelected int 1\nboard\n";
    // Counts down because a layout is written from the top row. Even rows need eight cells and odd
    // rows seven, or the reader turns the board away.
    for (int y = 9; y >= 0; --y)
        script += (y % 2 == 0) ? "0 1 2 3 0 1 2 3\n" : "3 2 1 0 3 2 1\n";
    script += "load SampleScene\nsettle\ndump /game/rows\n";
    const auto r = world.Run(script);
    ASSERT_EQ(r.rc, 0) << r.err;
    // A power-up shows in the rows as one of these letters behind its colour, so finding none of
    // them means that no piece has kept one.
    EXPECT_EQ(r.out.find_first_of("LDS"), std::string::npos) << r.out;
    // The bottom row as written shows that the layout was really applied; an empty board would
    // have passed the check for letters too.
    EXPECT_EQ(OrderedJson::parse(r.out)[9], "0 1 2 3 0 1 2 3");
}

TEST(ScriptRunner, TapCellNeedsAPieceInTheCell) {
    ScriptWorld world;
    const auto r = world.Run(std::string(kLayout) + "settle\ntapcell 0 5\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err, "script:8: tapcell: cell (0, 5) holds no piece\n");
}

TEST(ScriptRunner, LayoutAppliesToOneLoadOnly) {
    ScriptWorld world;
    // The second load deals a full board again: five rows of eight and five of seven make 75
    // pieces.
    const auto r = world.Run(std::string(kLayout) +
                             "frames 1\nexpect /game/pieceCount 22\n"
                             "load SampleScene\nsettle\nexpect /game/pieceCount 75\n");
    EXPECT_EQ(r.rc, 0) << r.err;
}

TEST(ScriptRunner, TapsReachTheBoard) {
    ScriptWorld world;
    // Row 0 is a single group of eight. The first tap selects the whole group, which is why cell 7
    // is checked although cell 3 was tapped; the second tap pops it. The seven pieces of row 1
    // remain, and the HUD counts eight blocks.
    const auto r = world.Run(
        "pref LevelSelected int 7\nboard\n1 1 1 1 1 1 1\n0 0 0 0 0 0 0 0\nload SampleScene\n"
        "settle\ntapcell 3 0\nexpect /game/cells/7/selected true\n"
        "tapcell 3 0\nsettle\nexpect /game/pieceCount 7\nexpect /hud/blocks 8\n");
    EXPECT_EQ(r.rc, 0) << r.err;
}

TEST(ScriptRunner, SameScriptSameBytes) {
    // Covers a deal, two double taps with the falls after them and a full dump, so anything that
    // depends on more than the script and the seed would show as a difference.
    const std::string script =
        "pref LevelSelected int 7\nload SampleScene\nsettle\n"
        "tapcell 3 0\ntapcell 3 0\nsettle\ntapcell 4 2\ntapcell 4 2\nsettle\ndump\n";
    ScriptWorld a, b, c;
    const auto ra = a.Run(script, 42), rb = b.Run(script, 42), rc = c.Run(script, 43);
    ASSERT_EQ(ra.rc, 0) << ra.err;
    ASSERT_EQ(rb.rc, 0) << rb.err;
    EXPECT_EQ(ra.out, rb.out);
    // Another seed must change the output, or the equality above would say nothing about the
    // random draws.
    EXPECT_NE(ra.out, rc.out);
}

// A stream that cannot rewind and never ends: what `--script -` sees from a pipe, or
// `--script /dev/zero`. Counts what was taken from it.
class EndlessBuf : public std::streambuf {
  public:
    // The pattern must not be empty, or the loop that fills a chunk would never end.
    explicit EndlessBuf(std::string pattern) : pattern_(std::move(pattern)) {}
    // Counts whole chunks as they are handed out, so it can run ahead of what the reader has used
    // by part of one chunk.
    size_t taken = 0;

  protected:
    // Called when the current chunk is used up. It repeats the pattern until there are at least
    // 4096 bytes, for instance 456 × 9 = 4104 for `frames 1 `, and it never reports an end.
    int_type underflow() override {
        chunk_.clear();
        while (chunk_.size() < 4096)
            chunk_ += pattern_;
        taken += chunk_.size();
        // Must follow the loop: appending can move the string's storage, and the stream would then
        // read through stale pointers.
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        // The conversion keeps a byte such as 0xff apart from the end-of-file value, which a plain
        // char might equal.
        return traits_type::to_int_type(chunk_[0]);
    }

  private:
    // `chunk_` owns the bytes the stream is reading, so it may change only in underflow, once they
    // are used up.
    std::string pattern_, chunk_;
};

// The same script through a pipe-like stream: no seeking back.
class PipeBuf : public std::streambuf {
  public:
    // The whole text is the read area from the start. When it is used up, the base class's
    // underflow reports the end, so none is needed here.
    explicit PipeBuf(std::string bytes) : bytes_(std::move(bytes)) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

  protected:
    // -1 is how a stream buffer says that it cannot seek; tellg passes it on. The base class
    // answers the same, and writing it out makes the property explicit.
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override {
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(off_type(-1)); }

  private:
    // Holds the bytes the read area points into, so it must not change after the constructor.
    std::string bytes_;
};

TEST(ScriptRunner, StopsReadingAtTheFirstOverlongLine) {
    // Three kinds of endless line: null bytes, one long word, and words that begin like a valid
    // command. None contains a line end, so a reader that first collected the whole line would
    // never return.
    for (const char* pattern : {"\0", "x", "frames 1 "}) {
        SCOPED_TRACE(pattern);
        // strlen gives 0 for the pattern that is just a null byte; the max turns that into 1, so
        // the byte itself is repeated.
        EndlessBuf buf(std::string(pattern, std::max<size_t>(1, std::strlen(pattern))));
        std::istream in(&buf);
        ScriptWorld world;
        std::ostringstream out, err;
        EXPECT_EQ(RunScript(world.engine, in, ScriptOptions{}, out, err), 2);
        EXPECT_EQ(err.str(), "script:1: line longer than 65536 characters\n");
        // The allowance covers two chunks of 4096. For "x" the limit is reached after 16 chunks,
        // and seeing the character beyond it takes a 17th: 69632 bytes, below 65536 + 8192 =
        // 73728.
        EXPECT_LT(buf.taken, script::kMaxLineLength + 8192) << "read no further than the limit";
        EXPECT_EQ(world.engine.frameCount(), 0u);
    }
}

TEST(ScriptRunner, AScriptThatCannotRewindRunsTheSame) {
    // The first load depends on the seed and the second on a layout, so the outputs agree only if
    // seed, commands and board rows all survive the reading.
    const std::string script =
        "seed 7\nload SampleScene\nframes 3\ndump /game/rows/0\nboard\n. . . . . . . .\n"
        "load SampleScene\nsettle\ndump /game/pieceCount\n";
    ScriptWorld seekable;
    const auto expected = seekable.Run(script);
    ASSERT_EQ(expected.rc, 0) << expected.err;

    PipeBuf buf(script);
    std::istream in(&buf);
    // Makes sure the stream really has no position to go back to; otherwise the comparison below
    // would prove nothing.
    ASSERT_EQ(in.tellg(), std::streampos(-1));
    ScriptWorld piped;
    std::ostringstream out, err;
    EXPECT_EQ(RunScript(piped.engine, in, ScriptOptions{}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), expected.out);

    // And a mistake at its end still stops it before anything runs.
    PipeBuf bad("frames 5\ndump /frame\nfrmaes 2\n");
    std::istream badIn(&bad);
    ScriptWorld world;
    std::ostringstream badOut, badErr;
    // Finding the mistake takes reading to the end, and this stream cannot be read twice. What was
    // read must therefore be kept until the run starts.
    EXPECT_EQ(RunScript(world.engine, badIn, ScriptOptions{}, badOut, badErr), 2);
    EXPECT_EQ(badOut.str(), "");
    EXPECT_EQ(world.engine.frameCount(), 0u);
}

TEST(ScriptRunner, AStopSignalEndsTheRunAfterItsFrame) {
    ScriptWorld world;
    ScriptOptions options;
    // Answers 0 while there is no signal and 15 from the fifth frame on. The first command ends at
    // frame 3 and is not disturbed; the second is stopped after two of its 100 frames.
    options.stopSignal = [&] { return world.engine.frameCount() >= 5 ? 15 : 0; };
    const auto r = world.Run("frames 3\ndump /frame\nframes 100\ndump /frame\n", options, nullptr);
    // The shell's custom for a process ended by a signal: 128 + 15 = 143.
    EXPECT_EQ(r.rc, 128 + 15);
    EXPECT_EQ(r.out, "3\n");
    EXPECT_EQ(r.err, "script:3: stopped by signal 15\n");
    EXPECT_EQ(world.engine.frameCount(), 5u);
}

// --level: the run plays its mode; the stored choice changes only through the menu.
TEST(ScriptRunner, ALevelOverrideLastsTheRunAndTheMenuEndsIt) {
    ScriptWorld world;
    // The override two lines below names no engine, so this world's engine has to be the current
    // one first.
    world.engine.MakeCurrent();
    // Differs from the override and from the menu's later choice, so 2, 4 and 6 each show where a
    // value came from.
    world.engine.prefs().SetInt("LevelSelected", 2);
    prefs::OverrideLevelSelected(4);
    // The dump's preferences show the stored 2 while the game and the HUD play 4, and the high
    // score looked up is the one of mode 4. Reloading the scene keeps the override; pressing the
    // menu's play button stores 6, and the next game follows it.
    const auto r = world.Run(
        "load SampleScene\nframes 2\n"
        "expect /game/levelNum 4\nexpect /hud/levelNum 4\nexpect /game/flags/timedMode true\n"
        "expect /prefs/ints/LevelSelected 2\nexpect /prefs/ints/HighScore4 0\n"
        // A restart loads the scene again: still the shortcut's mode.
        "load SampleScene\nframes 2\nexpect /game/levelNum 4\n"
        // The menu's choice: classic with five colours.
        "load MenuScreen\nframes 2\nclick WheelFace1\nwait 3\nclick SubLevelUp\nclick PlayButton\n"
        "frames 2\n"
        "expect /scene \"SampleScene\"\nexpect /game/levelNum 6\n"
        "expect /prefs/ints/LevelSelected 6\n");
    EXPECT_EQ(r.rc, 0) << r.err;
    // The menu's choice removes the override and does not just hide it, so later loads go by the
    // stored value.
    EXPECT_FALSE(world.engine.prefs().IsOverridden("LevelSelected"));
}

// --- garbage in, a clean exit out --------------------------------------------------------

TEST(ScriptRunner, GarbageNeverCrashes) {
    // Mixes real commands, fitting arguments and near misses such as `0x1F` or an open bracket.
    // Purely random text would fail at the command's name and hardly reach the parsing of
    // arguments or the run itself.
    const std::vector<std::string> words = {"seed",
                                            "screen",
                                            "dt",
                                            "pref",
                                            "unpref",
                                            "rng",
                                            "board",
                                            "load",
                                            "frames",
                                            "wait",
                                            "settle",
                                            "tapcell",
                                            "tap",
                                            "click",
                                            "touch",
                                            "swipe",
                                            "ad",
                                            "dump",
                                            "expect",
                                            "screenshot",
                                            "down",
                                            "move",
                                            "up",
                                            "int",
                                            "str",
                                            "window",
                                            "SampleScene",
                                            "Controls",
                                            "Empty",
                                            "Dice",
                                            "Play",
                                            "/game",
                                            "/ui/controls/0",
                                            "/frame",
                                            "/",
                                            "~",
                                            "0",
                                            "1",
                                            "2",
                                            "-1",
                                            "7",
                                            "0.5",
                                            "1e9",
                                            "99999999999999999999",
                                            "0x1F",
                                            "nan",
                                            "-0",
                                            "\"",
                                            "\"x\"",
                                            "{",
                                            "[1,",
                                            "null",
                                            "#",
                                            ".",
                                            "0L",
                                            "5S",
                                            "9D",
                                            "\t",
                                            "\x7f",
                                            "\xff",
                                            "0 1 2 3 4 5 0 1",
                                            "1 2 3 4 5 0 1"};
    // A fixed seed gives the same 300 scripts in every run. The standard defines this generator's
    // numbers exactly, and the remainders below avoid the distributions, whose results may differ
    // between libraries.
    std::mt19937 rng(1234);
    for (int iteration = 0; iteration < 300; ++iteration) {
        std::string script;
        const int lines = 1 + static_cast<int>(rng() % 8);
        for (int l = 0; l < lines; ++l) {
            // 0 to 5 words; none at all leaves an empty line, which is valid.
            const int n = static_cast<int>(rng() % 6);
            for (int w = 0; w < n; ++w) {
                if (w) script += ' ';
                if (rng() % 10 == 0) {
                    // About one word in ten is a single raw byte of any value, including null and
                    // the line end, which splits the line in two.
                    script += static_cast<char>(rng() % 256);
                } else {
                    script += words[rng() % words.size()];
                }
            }
            script += '\n';
        }
        // A new world for each script, so a failure can be repeated from the printed script alone.
        ScriptWorld world;
        const auto r = world.Run(script);
        ASSERT_TRUE(r.rc == 0 || r.rc == 1 || r.rc == 2) << script;
        if (r.rc != 0) {
            // rfind with position 0 looks only at the start, so this asks whether the message
            // begins with the script's name.
            ASSERT_EQ(r.err.rfind("script:", 0), 0u) << script << "\n" << r.err;
            // The first line end must be the last character: one complete line, whatever bytes the
            // script contained.
            ASSERT_EQ(r.err.find('\n'), r.err.size() - 1) << script << "\n" << r.err;
        } else {
            // A script that happens to be valid must leave stderr empty.
            ASSERT_EQ(r.err, "") << script;
        }
    }
}

}  // namespace
}  // namespace hb
