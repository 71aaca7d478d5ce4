// What each command of a script reads into: the table of commands is only worth its rows if
// every row lands its arguments in the right fields, with the right defaults.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptParser.h"

namespace hb::script {
namespace {

// One row of the table: a script line and everything the parser should make of it. Fields a
// command does not use are written out as empty or false, so a row also fails when an argument
// lands in a field it should leave alone.
struct GoodLine {
    const char* name;
    std::string line;
    Op op;
    std::vector<long long> ints;
    std::vector<double> reals;
    std::string text;
    // Its meaning depends on the command: true when `settle` or `swipe` had its time written out,
    // or when `screenshot` was followed by `window`.
    bool flag;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoodLine.
void PrintTo(const GoodLine& c, std::ostream* os) {
    *os << c.name;
}

class GoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLineTest, LandsInItsFields) {
    const GoodLine& c = GetParam();
    std::istringstream in("\n" + c.line + "\n");
    Reader reader(in);
    Command cmd;
    ASSERT_TRUE(reader.Next(&cmd)) << reader.error();
    EXPECT_EQ(cmd.op, c.op);
    EXPECT_EQ(cmd.line, 2);
    EXPECT_EQ(cmd.ints, c.ints);
    EXPECT_EQ(cmd.reals, c.reals);
    EXPECT_EQ(cmd.text, c.text);
    EXPECT_EQ(cmd.flag, c.flag);
    EXPECT_FALSE(reader.Next(&cmd));
    // The end of the script and a mistake both make Next return false; only Failed tells them
    // apart.
    EXPECT_FALSE(reader.Failed()) << reader.error();
}

// The Default rows and their partners show how an omitted time differs from a given one: `settle`
// gives 30 with the flag false. A swipe time of 0 stays 0 with the flag true and is not replaced
// by 0.2.
INSTANTIATE_TEST_SUITE_P(
    Commands, GoodLineTest,
    ::testing::Values(
        GoodLine{"Screen", "screen 540 960", Op::Screen, {540, 960}, {}, "", false},
        GoodLine{"Dt", "dt 0.02", Op::Dt, {}, {0.02}, "", false},
        GoodLine{"PrefInt", "pref LevelSelected int -3", Op::PrefInt, {-3}, {}, "LevelSelected",
                 false},
        GoodLine{"Unpref", "unpref Music", Op::Unpref, {}, {}, "Music", false},
        GoodLine{"Rng", "rng 3 -1 0", Op::Rng, {3, -1, 0}, {}, "", false},
        GoodLine{"Load", "load SampleScene", Op::Load, {}, {}, "SampleScene", false},
        GoodLine{"Frames", "frames 0", Op::Frames, {0}, {}, "", false},
        GoodLine{"Wait", "wait 1.5", Op::Wait, {}, {1.5}, "", false},
        GoodLine{"SettleDefault", "settle", Op::Settle, {}, {30.0}, "", false},
        GoodLine{"SettleLimit", "settle 2", Op::Settle, {}, {2.0}, "", true},
        GoodLine{"TapCell", "tapcell 7 9", Op::TapCell, {7, 9}, {}, "", false},
        GoodLine{"Tap", "tap 10.5 -2", Op::Tap, {}, {10.5, -2.0}, "", false},
        GoodLine{"ClickKeepsSpaces", "click Play   Again  ", Op::Click, {}, {}, "Play   Again",
                 false},
        GoodLine{"TouchMove", "touch move 3 4", Op::TouchMove, {}, {3.0, 4.0}, "", false},
        GoodLine{"SwipeDefault", "swipe 1 2 3 4", Op::Swipe, {}, {1, 2, 3, 4, 0.2}, "", false},
        GoodLine{"SwipeTimed", "swipe 1 2 3 4 0", Op::Swipe, {}, {1, 2, 3, 4, 0.0}, "", true},
        GoodLine{"Ad", "ad fail-show", Op::Ad, {}, {}, "fail-show", false},
        GoodLine{"DumpAll", "dump", Op::Dump, {}, {}, "", false},
        GoodLine{"DumpPointer", "dump /game/score", Op::Dump, {}, {}, "/game/score", false},
        GoodLine{"Expect", "expect /frame 5", Op::Expect, {}, {}, "/frame", false},
        GoodLine{"Screenshot", "screenshot a.png", Op::Screenshot, {}, {}, "a.png", false},
        GoodLine{"ScreenshotWindow", "screenshot a.png window", Op::Screenshot, {}, {}, "a.png",
                 true}));

// These commands fill `seed`, `value` or `json`, for which the table has no column.
TEST(ScriptParser, ReadsTheValuesOfTheOddCommands) {
    std::istringstream in(
        "seed 18446744073709551615\n"
        "pref Name str \"  # kept\"\n"
        "touch up 0 0\n"
        "expect /ui {\"a\": [1, 2]}\n");
    Reader reader(in);
    Command c;
    ASSERT_TRUE(reader.Next(&c)) << reader.error();
    EXPECT_EQ(c.op, Op::Seed);
    // The largest unsigned 64-bit number does not fit into the signed `ints`, so a seed has a
    // field of its own.
    EXPECT_EQ(c.seed, 18446744073709551615ull);
    ASSERT_TRUE(reader.Next(&c)) << reader.error();
    EXPECT_EQ(c.op, Op::PrefStr);
    EXPECT_EQ(c.text, "Name");
    // Inside quotes the leading spaces survive and `#` starts no comment.
    EXPECT_EQ(c.value, "  # kept");
    ASSERT_TRUE(reader.Next(&c)) << reader.error();
    EXPECT_EQ(c.op, Op::TouchUp);
    ASSERT_TRUE(reader.Next(&c)) << reader.error();
    EXPECT_EQ(c.op, Op::Expect);
    // The value is taken to the end of the line, so the spaces within the JSON do not split it
    // into arguments.
    EXPECT_EQ(c.json, nlohmann::ordered_json::parse(R"({"a": [1, 2]})"));
}

}  // namespace
}  // namespace hb::script
