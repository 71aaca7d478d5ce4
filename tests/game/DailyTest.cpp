// The daily board's seed, the day's record (best and streak) and the line a player shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Daily.h"

namespace hb {
namespace {

// Checks the daily game's date arithmetic, record keeping and share text as plain functions, with
// no scene. Dates are YYYY-MM-DD strings throughout. A record passes by value through StartDay
// when a game begins and EndGame when it is over, and the caller keeps what they return.
TEST(DailyTest, TheSeedIsTheDateAsANumber) {
    EXPECT_EQ(DailySeed("2027-01-02"), 20270102u);
    EXPECT_EQ(DailySeed("1999-12-31"), 19991231u);
    // What a broken preferences file or a mistyped option may hold: no seed.
    for (const char* broken : {"", "today", "2027-01", "2027/01/02", "-2027-01-02", "2027--02"})
        EXPECT_EQ(DailySeed(broken), 0u) << '"' << broken << '"';
}

// The century years test the full leap rule: 2100 divides by 100 but not by 400, so March follows
// 28 February, while 2000 divides by 400 and has a 29th.
TEST(DailyTest, TheDayBeforeCrossesMonthsYearsAndLeapDays) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2027-01-02", "2027-01-01"}, {"2027-01-01", "2026-12-31"},
        {"2027-03-01", "2027-02-28"}, {"2028-03-01", "2028-02-29"},
        {"2100-03-01", "2100-02-28"}, {"2000-03-01", "2000-02-29"},
        {"2027-05-01", "2027-04-30"},
    };
    for (const auto& [day, before] : cases)
        EXPECT_EQ(DayBefore(day), before) << day;
}

TEST(DailyTest, TheStreakRunsOverDaysInARowAndStartsAgainAfterAMissedDay) {
    struct Case {
        const char* what;
        DailyRecord kept;
        std::string today;
        DailyRecord expected;
    };
    // A new date clears the best to 0. The streak grows by one only when the kept date is the day
    // before today; a gap or a later kept date starts it again at 1, and the same date leaves the
    // record as it is.
    const std::vector<Case> cases = {
        {"the first daily game", {"", 0, 0}, "2027-01-02", {"2027-01-02", 0, 1}},
        {"again the same day", {"2027-01-02", 41200, 3}, "2027-01-02", {"2027-01-02", 41200, 3}},
        {"the next day", {"2027-01-01", 41200, 3}, "2027-01-02", {"2027-01-02", 0, 4}},
        {"over the new year", {"2026-12-31", 100, 9}, "2027-01-01", {"2027-01-01", 0, 10}},
        {"a day missed", {"2026-12-31", 41200, 3}, "2027-01-02", {"2027-01-02", 0, 1}},
        {"the clock set back", {"2027-01-05", 41200, 3}, "2027-01-02", {"2027-01-02", 0, 1}},
    };
    for (const Case& c : cases) {
        const DailyRecord r = StartDay(c.kept, c.today);
        EXPECT_EQ(r.date, c.expected.date) << c.what;
        EXPECT_EQ(r.best, c.expected.best) << c.what;
        EXPECT_EQ(r.streak, c.expected.streak) << c.what;
    }
}

TEST(DailyTest, TheDaysBestOnlyRises) {
    DailyRecord r{"2027-01-02", 0, 1};
    r = EndGame(r, 30000);
    EXPECT_EQ(r.best, 30000);
    r = EndGame(r, 12000);
    EXPECT_EQ(r.best, 30000);
    EXPECT_EQ(r.streak, 1);
}

TEST(DailyTest, TheSharedLineGroupsThousands) {
    EXPECT_EQ(ShareLine("2027-01-02", 41200, 48600),
              "Hexbloom daily 2027-01-02: 41,200 \u00b7 par 48,600");
    // Without a par the line ends after the score, separator included.
    EXPECT_EQ(ShareLine("2027-01-02", 950, std::nullopt), "Hexbloom daily 2027-01-02: 950");
    // The values sit around the places where a comma is added: 999 has none, 1000 has one, 1234567
    // two.
    const std::vector<std::pair<int, std::string>> numbers = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {29900, "29,900"}, {1234567, "1,234,567"}};
    for (const auto& [n, text] : numbers)
        EXPECT_EQ(GroupedNumber(n), text);
}

}  // namespace
}  // namespace hb
