// The command line, and where a run keeps its preferences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace hb {
namespace {

Options Parse(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    EXPECT_TRUE(ParseOptions(args, &o, &error)) << error;
    return o;
}

TEST(OptionsTest, OnlyPlayingTouchesThePlayersPreferenceFile) {
    EXPECT_FALSE(PrefsInMemory(Parse({})));
    EXPECT_FALSE(PrefsInMemory(Parse({"--level", "3"})));
    EXPECT_TRUE(PrefsInMemory(Parse({"--headless", "--script", "a.hbs"})));
    EXPECT_TRUE(PrefsInMemory(Parse({"--script", "a.hbs"}))) << "a script in a window";
    EXPECT_FALSE(PrefsInMemory(Parse({"--script", "a.hbs", "--prefs", "/tmp/p.json"})));
}

TEST(OptionsTest, MistakesAreRefusedWithAReason) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--size", "10x10"},
                                                 {"--size", "wide"},
                                                 {"--level"},
                                                 {"--level", "two"},
                                                 {"--headless"},
                                                 {"--after", "-1"},
                                                 {"--prefs", ""},
                                                 {"--bogus"}}) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, &o, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace hb
