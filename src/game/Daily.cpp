/*
 * Turns calendar dates into the daily board's seed, its streak and the text a player shares. Dates
 * travel as text and are parsed into year, month and day, either packed into a seed or converted
 * to a day count and back to step over month and year ends. The record functions return a new
 * record and store nothing, while the game under way lives in one process-wide optional.
 */
#include "game/Daily.h"

#include <cstdio>
#include <ctime>

#include "game/NumberText.h"

namespace hb {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian, integers only).
int64_t DaysFromCivil(int y, int m, int d) {
    // Years count from March here, so a leap day falls at the year's end and shifts no later
    // month.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days before the month, with March as 0: April gives (153 + 2) / 5 = 31, May (306 + 2) / 5 =
    // 61.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
    // 400-year era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y), m, d);
    return text;
}

// Reads one to `most` digits at `p` into `*out`, and moves `p` past them.
bool Digits(const char*& p, int most, int* out) {
    int n = 0, v = 0;
    for (; n < most && *p >= '0' && *p <= '9'; ++n)
        v = v * 10 + (*p++ - '0');
    *out = v;
    return n > 0;
}

// "YYYY-MM-DD" (or shorter numbers); what follows the day is not read. By hand rather
// than with sscanf, which would bring the C library's whole scanner into the page.
bool Parse(const std::string& date, int* y, int* m, int* d) {
    const char* p = date.c_str();
    // Each step runs only if the one before succeeded, so a short text stops at its terminator and
    // is never read past.
    return Digits(p, 4, y) && *p++ == '-' && Digits(p, 2, m) && *p++ == '-' && Digits(p, 2, d);
}

}  // namespace

uint64_t DailySeed(const std::string& date) {
    int y = 0, m = 0, d = 0;
    if (!Parse(date, &y, &m, &d)) return 0;
    return static_cast<uint64_t>(y) * 10000 + static_cast<uint64_t>(m) * 100 +
           static_cast<uint64_t>(d);
}

std::string LocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string DayBefore(const std::string& date) {
    int y = 0, m = 0, d = 0;
    if (!Parse(date, &y, &m, &d)) return "";
    // For 2027-03-01 the count less one converts back to 2027-02-28.
    return CivilFromDays(DaysFromCivil(y, m, d) - 1);
}

DailyRecord StartDay(const DailyRecord& kept, const std::string& today) {
    // Another game on the same day keeps its best and does not lengthen the streak.
    if (kept.date == today) return kept;
    DailyRecord r;
    r.date = today;
    r.best = 0;
    r.streak = !kept.date.empty() && kept.date == DayBefore(today) ? kept.streak + 1 : 1;
    return r;
}

DailyRecord EndGame(const DailyRecord& kept, int score) {
    DailyRecord r = kept;
    if (score > r.best) r.best = score;
    return r;
}

std::string GroupedNumber(int n) { return Grouped(n); }

std::string ShareLine(const std::string& date, int score, std::optional<int> par) {
    std::string line = "Hexbloom daily " + date + ": " + GroupedNumber(score);
    // Tests whether par is present, not its value, so a par of 0 is still printed.
    if (par) line += " \u00b7 par " + GroupedNumber(*par);
    return line;
}

// Callers get a reference to the single shared value, so assigning or resetting it changes what
// later callers see.
std::optional<DailyGame>& CurrentDailyGame() {
    static std::optional<DailyGame> game;
    return game;
}

}  // namespace hb
