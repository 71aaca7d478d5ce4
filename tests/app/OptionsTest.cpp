// The command line, and where a run keeps its preferences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace hb {
namespace {

// Checks success with EXPECT, since GoogleTest's ASSERT macros return without a value and so can't
// be used in a function that returns Options. A refused command line therefore marks the test
// failed, prints the reason and still hands back whatever was parsed so far.
Options Parse(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    EXPECT_TRUE(ParseOptions(args, &o, &error)) << error;
    return o;
}

// The deciding argument is the script: with one, preferences stay in memory whether or not there
// is a window. Without one, a plain start or a chosen level uses the file.
TEST(OptionsTest, OnlyPlayingTouchesThePlayersPreferenceFile) {
    EXPECT_FALSE(PrefsInMemory(Parse({})));
    EXPECT_FALSE(PrefsInMemory(Parse({"--level", "3"})));
    EXPECT_TRUE(PrefsInMemory(Parse({"--headless", "--script", "a.hbs"})));
    EXPECT_TRUE(PrefsInMemory(Parse({"--script", "a.hbs"}))) << "a script in a window";
    // A path given by hand outranks the script rule, so a scripted run can still read and write a
    // real file.
    EXPECT_FALSE(PrefsInMemory(Parse({"--script", "a.hbs", "--prefs", "/tmp/p.json"})));
}

TEST(OptionsTest, MistakesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // "" only checks that there is one
    };
    // Many rows sit just past a limit. 18446744073709551616 is 2^64, one more than a 64-bit seed
    // holds, so it must be refused and not wrap to 0; 1e999 overflows a double to infinity; 2027
    // is no leap year, so 29 February needs a calendar check and not just a pattern match. Rows
    // for --solve cover both too little (a level without a seed) and too much (a seeded level plus
    // --daily).
    const std::vector<Case> cases = {
        {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT (64 to 16384 each), not '10x10'"},
        {{"--size", "wide"}, ""},
        {{"--level"}, "option --level needs a value"},
        {{"--level", "two"}, "--level takes 0 to 9, not 'two'"},
        // Out of range: saved once, it used to spoil every later start.
        {{"--level", "10"}, "--level takes 0 to 9, not '10'"},
        {{"--level", "-1"}, "--level takes 0 to 9, not '-1'"},
        {{"--level", "99999999999999999999"}, "--level takes 0 to 9, not '99999999999999999999'"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed takes a whole number from 0 to 18446744073709551615, not "
         "'18446744073709551616'"},
        {{"--headless"}, ""},
        {{"--after", "-1"}, "--after takes a number of seconds, 0 or more, not '-1'"},
        {{"--prefs", ""}, "--prefs needs a file path"},
        {{"--bogus"}, "unknown option '--bogus'"},
        // Numbers are digits alone: no spaces, signs or base prefixes slip through.
        {{"--level=+3"}, "--level takes 0 to 9, not '+3'"},
        {{"--level="}, "--level takes 0 to 9, not ''"},
        {{"--after=0x10"}, "--after takes a number of seconds, 0 or more, not '0x10'"},
        {{"--after", "inf"}, "--after takes a number of seconds, 0 or more, not 'inf'"},
        {{"--size", "+64x64"}, "--size takes WIDTHxHEIGHT (64 to 16384 each), not '+64x64'"},
        // Echoed values stay on one line, escaped.
        {{"--level", "1\n2"}, "--level takes 0 to 9, not '1\\n2'"},
        {{"--bo\rgus=1"}, "unknown option '--bo\\rgus'"},
        {{"--prefs="}, "--prefs needs a file path"},
        {{"--headless=yes", "--script", "a"}, "option --headless takes no value, not 'yes'"},
        {{"-x"}, "unknown option '-x'"},
        {{"level"}, "unknown option 'level'"},
        // After "--" come operands, and the game takes none.
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--level", "2", "--", "a.hbs"}, "unexpected argument 'a.hbs'"},
        {{"--solve"}, "--solve needs one board: --level N --seed S, --board FILE or --daily"},
        {{"--solve", "--level", "6"}, ""},
        {{"--solve", "--level", "6", "--seed", "1", "--daily"}, ""},
        {{"--solve", "--board", "b.hbs", "--seed", "1"}, ""},
        {{"--solve", "--daily", "--level", "0"}, ""},
        {{"--solve", "--daily", "2027-02-29"}, "--daily takes a date as YYYY-MM-DD, not '2027-02-29'"},
        {{"--solve", "--daily", "2027-1-2"}, ""},
        {{"--solve", "--daily", "tomorrow"}, ""},
        {{"--solve", "--daily", "--effort", "0"}, "--effort takes 1 to 4096, not '0'"},
        {{"--effort", "5"}, "--board and --effort go with --solve"},
        {{"--solve", "--daily", "--effort", " 5"}, "--effort takes 1 to 4096, not ' 5'"},
        {{"--solve", "--daily", "2027-01-0\x1b"},
         "--daily takes a date as YYYY-MM-DD, not '2027-01-0\\x1b'"},
        // Numbers are whole and bare: nothing the C library would quietly skip or take.
        {{"--level", " 3"}, "--level takes 0 to 9, not ' 3'"},
        {{"--level", "3 "}, "--level takes 0 to 9, not '3 '"},
        {{"--level", "\n3"}, "--level takes 0 to 9, not '\\n3'"},
        {{"--seed", " 7"}, "--seed takes a whole number from 0 to 18446744073709551615, not ' 7'"},
        {{"--size", " 64x64"}, "--size takes WIDTHxHEIGHT (64 to 16384 each), not ' 64x64'"},
        {{"--size", "64x 64"}, "--size takes WIDTHxHEIGHT (64 to 16384 each), not '64x 64'"},
        {{"--after", " 1"}, "--after takes a number of seconds, 0 or more, not ' 1'"},
        {{"--after", "0x10"}, "--after takes a number of seconds, 0 or more, not '0x10'"},
        {{"--after", "1e999"}, "--after takes a number of seconds, 0 or more, not '1e999'"},
        // What the player typed comes back escaped, on one line.
        {{"--level", "\x1b[2J"}, "--level takes 0 to 9, not '\\x1b[2J'"},
        {{"--bo\ngus"}, "unknown option '--bo\\ngus'"},
    };
    for (const Case& c : cases) {
        // Names the failing row by its first two arguments. Each row needs at least one, because
        // the first is read without a check.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // Fresh for each row, so a message left by the row before can't satisfy the check that a
        // reason was given.
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, &o, &error));
        EXPECT_FALSE(error.empty());
        // Rows with no expected text leave the wording free, but must still be refused with some
        // message.
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error);
        }
        // Matters most for rows whose argument holds a real line break, such as 1, newline, 2: the
        // message must show it as a backslash and an n.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(OptionsTest, TakesAValueAfterAnEqualsSignOrAsTheNextArgument) {
    EXPECT_EQ(Parse({"--level=4"}).level, 4);
    // A closing "--" with nothing after it is accepted; only an operand behind it is an error.
    EXPECT_EQ(Parse({"--level", "4", "--"}).level, 4);
    const Options o = Parse({"--headless", "--script=-", "--seed=12", "--prefs=/tmp/a=b.json",
                             "--size=600x800", "--after=0.5", "--verbose"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.seed, 12u);
    EXPECT_EQ(o.prefsPath, "/tmp/a=b.json") << "only the first '=' splits";
    EXPECT_EQ(o.width, 600);
    EXPECT_EQ(o.height, 800);
    // 0.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(o.screenshotAfter, 0.5);
    EXPECT_TRUE(o.verbose);
    // A value that looks like an option is still the value, as the next argument.
    EXPECT_EQ(Parse({"--script", "--", "--headless"}).script, "--");
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_FALSE(Parse({}).verbose) << "quiet unless asked";
}

// The accepted ends of the ranges whose next values out, such as level 10 or seed 2^64, are
// refused above.
TEST(OptionsTest, TakesTheWholeRangeOfLevelsAndSeeds) {
    EXPECT_EQ(Parse({"--level", "0"}).level, 0);
    EXPECT_EQ(Parse({"--level", "9"}).level, 9);
    // Needs unsigned 64-bit parsing: a signed one stops at 9223372036854775807.
    EXPECT_EQ(Parse({"--seed", "18446744073709551615"}).seed, UINT64_MAX);
    EXPECT_EQ(Parse({"--after", "0.5"}).screenshotAfter, 0.5);
    // The smallest width and the largest height at once; the width is covered only by the parse
    // succeeding.
    EXPECT_EQ(Parse({"--size", "64x16384"}).height, 16384);
}

TEST(OptionsTest, SolveTakesOneBoardAndAnEffort) {
    const Options dealt = Parse({"--solve", "--level", "3", "--seed", "9", "--effort", "4096"});
    EXPECT_TRUE(dealt.solve);
    EXPECT_EQ(dealt.level, 3);
    EXPECT_EQ(dealt.seed, 9u);
    EXPECT_EQ(dealt.effort, 4096);
    // A laid-out board may say which mode it is played in.
    EXPECT_EQ(Parse({"--solve", "--board", "b.hbs", "--level", "3"}).boardFile, "b.hbs");
    // The daily date is optional, also before another option.
    const Options today = Parse({"--solve", "--daily", "--effort", "2"});
    EXPECT_TRUE(today.daily);
    // An empty date beside a set daily flag means none was given, and shows that --effort was not
    // swallowed as the date.
    EXPECT_EQ(today.dailyDate, "");
    // The date comes before --solve here, so what goes with --solve can't be judged until all
    // arguments are read. 2028 is a leap year, which makes this the valid twin of the refused
    // 2027-02-29.
    EXPECT_EQ(Parse({"--daily", "2028-02-29", "--solve"}).dailyDate, "2028-02-29");
    EXPECT_EQ(Parse({"--solve", "--daily=2028-02-29", "--effort=7"}).dailyDate, "2028-02-29");
}

}  // namespace
}  // namespace hb
