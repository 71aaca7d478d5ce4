// The daily board: one classic five-colour board a day, dealt from the date, the same for
// every player on every build; and what the game keeps about it (the day's best score and
// the run of days played in a row).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hb {

// The keys that keep the daily record.
inline constexpr const char* kDailyDateKey = "DailyDate";    // string
inline constexpr const char* kDailyBestKey = "DailyBest";    // int
inline constexpr const char* kDailyStreakKey = "DailyStreak";  // int

// The mode of the daily board: classic, five colours.
inline constexpr int kDailyLevel = 6;

// The seed of a date's board: 2027-01-02 deals from 20270102. The date is YYYY-MM-DD.
uint64_t DailySeed(const std::string& date);
// Today's date on the device's own clock, YYYY-MM-DD.
std::string LocalDate();
// The day before a YYYY-MM-DD date.
std::string DayBefore(const std::string& date);

// What the game keeps about the daily board (DailyDate, DailyBest, DailyStreak).
struct DailyRecord {
    std::string date;  // the last day played, "" before the first
    int best = 0;      // the best score of that day
    int streak = 0;    // days in a row played up to it
};

// The record once a game of `today`'s board starts: a new day starts its best at 0 and
// carries the streak on from yesterday, or starts it again at 1 after a missed day.
DailyRecord StartDay(const DailyRecord& kept, const std::string& today);
// The record once a game of the day ends with `score`.
DailyRecord EndGame(const DailyRecord& kept, int score);

// The line a player shares: "Hexbloom daily 2027-01-02: 41,200 · par 48,600" (no par part
// while par is not known).
std::string ShareLine(const std::string& date, int score, std::optional<int> par);
// 48600 as "48,600".
std::string GroupedNumber(int n);

// The daily game under way, if the game scene plays one: set by the menu's daily choice,
// kept over restarts (which deal the same board again), ended by the menu.
struct DailyGame {
    std::string date;
    uint64_t seed = 0;
};
std::optional<DailyGame>& CurrentDailyGame();

}  // namespace hb
