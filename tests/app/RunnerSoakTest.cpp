// A randomized soak through the real script runner: seeded boards, random taps (half of
// them followed by the popping second tap), and after every settle the board's bookkeeping
// is checked against itself. Pops, gravity, the feeds of the chill and additive modes, the
// move tests and the end of a game all run as in play; only the choice of cells is random.
// In the feeding modes some taps land while pieces are still being fed or revealed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptTestUtil.h"

namespace hb {
namespace {

using nlohmann::json;
using testing::ScriptWorld;

constexpr int kRounds = 25;
constexpr int kBoardPieces = 75;
constexpr int kAdditivePieces = 45;  // the additive heap starts six rows high

bool Additive(int mode) {
    return mode == 2 || mode == 8 || mode == 9;
}
bool Feeding(int mode) {
    return mode == 5 || Additive(mode);
}
// Long enough for the gravity of any pop; an end of the game during the settle freezes
// the board (isMoving stays set), so this is also what such a round costs.
constexpr const char* kSettle = "settle 5\n";

struct SoakCase {
    int mode;  // LevelSelected
    uint64_t seed;
};

void PrintTo(const SoakCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", seed " << c.seed;
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
    return "Mode" + std::to_string(info.param.mode) + "Seed" + std::to_string(info.param.seed);
}

std::string CellName(int x, int y) {
    return "( " + std::to_string(x) + ", " + std::to_string(y) + " )";
}

int RowWidth(int y) {
    return y % 2 == 0 ? 8 : 7;
}

class RunnerSoak : public ::testing::TestWithParam<SoakCase> {
  protected:
    // One piece of script against the shared engine; returns the state of its last dump.
    json Run(const std::string& script, const std::string& where, int* rc) {
        const ScriptWorld::Result r = world_.Run(script, GetParam().seed);
        *rc = r.rc;
        if (r.rc != 0) {
            lastError_ = r.err;
            return json();
        }
        const std::string line = LastLine(r.out);
        json state = json::parse(line, nullptr, false);
        EXPECT_FALSE(state.is_discarded()) << where << ": the dump is no JSON: " << line;
        return state;
    }

    json Dump(const std::string& where, const std::string& before = "") {
        int rc = 0;
        json state = Run(before + "dump\n", where, &rc);
        EXPECT_EQ(rc, 0) << where << ": " << lastError_;
        return state;
    }

    // A new game of the case's mode, on `layout` (a `board` command) or the seeded board,
    // settled.
    json NewGame(const std::string& layout, const std::string& where) {
        int rc = 0;
        json state = Run("pref LevelSelected int " + std::to_string(GetParam().mode) + "\n" +
                             layout + "load SampleScene\nsettle\ndump\n",
                         where, &rc);
        EXPECT_EQ(rc, 0) << where << ": " << lastError_;
        return state;
    }

    // The bottom three or four rows in random colours, about one cell in five empty; with
    // `powerups`, about one piece in six carries one.
    static std::string RandomLayout(std::mt19937& pick, int colours, bool powerups = false) {
        const int rows = 3 + static_cast<int>(pick() % 2);
        std::string layout = "board\n";
        for (int y = rows - 1; y >= 0; --y) {
            for (int x = 0; x < RowWidth(y); ++x) {
                layout += x ? " " : "";
                layout += pick() % 5 == 0 ? std::string(".")
                                          : std::to_string(pick() % static_cast<uint32_t>(colours));
                if (powerups && layout.back() != '.' && pick() % 6 == 0)
                    layout += "LDS"[pick() % 3];
            }
            layout += "\n";
        }
        return layout;
    }

    static std::string LastLine(const std::string& out) {
        std::string last, line;
        std::istringstream in(out);
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        return last;
    }

    ScriptWorld world_;
    std::string lastError_;
};

// The grid, the cell list, the rows and the piece count all tell the same story; and a
// board the runner calls settled has nothing left that could fall or slide.
void CheckBoard(const json& state, bool atRest, const std::string& where, int mode) {
    ASSERT_TRUE(state.is_object()) << where;
    const json& game = state["game"];
    ASSERT_TRUE(game.is_object()) << where << ": no game section";
    const int ySize = game["ySize"].get<int>();
    const json& cells = game["cells"];
    const json& rows = game["rows"];
    ASSERT_EQ(rows.size(), static_cast<size_t>(ySize)) << where;

    std::map<std::pair<int, int>, std::string> tokens;  // cell -> its token in `rows`
    std::set<std::string> names;
    for (const json& c : cells) {
        const int x = c["x"].get<int>(), y = c["y"].get<int>();
        const std::string name = c["name"].get<std::string>();
        EXPECT_EQ(name, CellName(x, y)) << where << ": a piece named after another cell";
        EXPECT_TRUE(names.insert(name).second) << where << ": two cells hold " << name;
        EXPECT_TRUE(x >= 0 && x < RowWidth(y) && y >= 0 && y < ySize)
            << where << ": a piece outside the board at " << name;
        EXPECT_FALSE(c["destroyed"].get<bool>()) << where << ": a popped piece left at " << name;
        EXPECT_TRUE(c["active"].get<bool>()) << where << ": a hidden piece at " << name;
        std::string token = std::to_string(c["color"].get<int>());
        if (!c["powerup"].is_null())
            token += static_cast<char>(std::toupper(c["powerup"].get<std::string>()[0]));
        tokens[{x, y}] = token;
    }
    EXPECT_EQ(game["pieceCount"].get<int>(), static_cast<int>(cells.size()))
        << where << ": the board object's children and the occupied cells differ";

    for (int y = 0; y < ySize; ++y) {
        std::istringstream row(rows[static_cast<size_t>(ySize - 1 - y)].get<std::string>());
        std::string token;
        int x = 0;
        for (; row >> token; ++x) {
            const auto it = tokens.find({x, y});
            EXPECT_EQ(token, it == tokens.end() ? "." : it->second)
                << where << ": rows and cells disagree at " << CellName(x, y);
        }
        EXPECT_EQ(x, RowWidth(y)) << where << ": row " << y << " has the wrong width";
    }

    if (!atRest) return;
    auto occupied = [&](int x, int y) { return tokens.count({x, y}) > 0; };
    if (mode == 5) {
        // A chill board at rest is fed through: no piece has an empty cell diagonally
        // above it. A fed piece may sit over a hole until the next pop moves gravity.
        for (const auto& [cell, token] : tokens) {
            const auto [x, y] = cell;
            if (y + 1 >= ySize) continue;
            const bool even = y % 2 == 0;
            const int leftX = even ? x - 1 : x, rightX = even ? x : x + 1;
            EXPECT_FALSE(leftX >= 0 && !occupied(leftX, y + 1))
                << where << ": fed, but the up-left cell of " << CellName(x, y) << " is empty";
            EXPECT_FALSE(rightX < RowWidth(y + 1) && !occupied(rightX, y + 1))
                << where << ": fed, but the up-right cell of " << CellName(x, y) << " is empty";
        }
        return;
    }
    for (const auto& [cell, token] : tokens) {
        const auto [x, y] = cell;
        if (y >= 1) {
            const bool even = y % 2 == 0;
            const int leftX = even ? x - 1 : x, rightX = even ? x : x + 1;
            const bool leftFree = leftX >= 0 && !occupied(leftX, y - 1);
            const bool rightFree = rightX < RowWidth(y - 1) && !occupied(rightX, y - 1);
            EXPECT_FALSE(leftFree || rightFree)
                << where << ": settled, but " << CellName(x, y) << " could still fall";
        } else {
            EXPECT_FALSE(x <= 2 && !occupied(x + 1, 0))
                << where << ": settled, but " << CellName(x, 0) << " could still slide right";
            EXPECT_FALSE(x >= 5 && !occupied(x - 1, 0))
                << where << ": settled, but " << CellName(x, 0) << " could still slide left";
        }
    }
}

TEST_P(RunnerSoak, BookkeepingHoldsThroughRandomPlay) {
    const SoakCase& c = GetParam();
    const std::string tag = "mode " + std::to_string(c.mode) + ", seed " + std::to_string(c.seed);
    std::mt19937 pick(static_cast<uint32_t>(c.seed * 1000 + static_cast<uint64_t>(c.mode)));
    // Odd seeds play small laid-out boards with holes in three colours, so that games also
    // end (offers, cleared boards) within the rounds; even seeds play the seeded full board
    // in the mode's own colours.
    const bool small = c.seed % 2 == 1;
    const int colours = 3;

    int games = 0, pieces = 0, pops = 0, popsThisGame = 0;
    json state;
    auto newGame = [&](const std::string& where) {
        state = NewGame(small ? RandomLayout(pick, colours, c.mode == 1) : std::string(), where);
        ASSERT_TRUE(state.is_object()) << where;
        ++games;
        popsThisGame = 0;
        pieces = state["game"]["pieceCount"].get<int>();
        CheckBoard(state, true, where, c.mode);
        if (!small) {
            EXPECT_EQ(pieces, Additive(c.mode) ? kAdditivePieces : kBoardPieces) << where;
        }
    };
    newGame(tag + ", start");
    ASSERT_FALSE(HasFatalFailure());

    for (int round = 1; round <= kRounds; ++round) {
        const std::string where = tag + ", round " + std::to_string(round);
        if (state["game"]["cells"].empty() && !state["game"]["flags"]["gameOver"].get<bool>()) {
            // Cleared by a pop: a move test still pending ends the game; give it its time.
            state = Dump(where + ", cleared board", "wait 2.5\n");
            ASSERT_TRUE(state.is_object()) << where;
            CheckBoard(state, false, where + ", cleared board", c.mode);
        }
        if (state["game"]["flags"]["gameOver"].get<bool>() || state["game"]["cells"].empty()) {
            newGame(where + ", new game");
            ASSERT_FALSE(HasFatalFailure());
        }
        auto tapOn = [](const json& cell) {
            return "tapcell " + std::to_string(cell["x"].get<int>()) + " " +
                   std::to_string(cell["y"].get<int>()) + "\n";
        };
        const json& cells = state["game"]["cells"];
        const json& cell = cells[pick() % cells.size()];
        const std::string tap = tapOn(cell);
        // A tap on a piece of the group selected in the round before pops that group at
        // once; otherwise it selects, and half of the time the second tap pops.
        const bool selected = cell["selected"].get<bool>();
        const bool second = pick() % 2 == 0 && !selected;
        // In the feeding modes, a third of the pops are followed, a few frames later, by
        // taps on a board still being fed (or revealed); in progressive games, on a board
        // still shuffling or falling.
        const bool during = (Feeding(c.mode) || c.mode == 1) && second && pick() % 3 == 0;
        std::string script = tap + (second ? tap : "");
        const int blocksBefore = state["hud"]["blocks"].get<int>();

        int rc = 0;
        if (during) {
            script += "frames " + std::to_string(1 + pick() % 12) + "\n";
            json mid = Run(script + "dump\n", where + ", feeding", &rc);
            // Two taps, one frame pair each, each aimed at the board as it is then: a
            // piece of a selected group if there is one (that tap pops), else any piece.
            for (int k = 0; k < 2; ++k) {
                ASSERT_EQ(rc, 0) << where << ":\n" << script << lastError_;
                ASSERT_TRUE(mid.is_object()) << where;
                const json& now = mid["game"]["cells"];
                if (now.empty()) break;
                json target = now[pick() % now.size()];
                for (const json& piece : now) {
                    if (piece["selected"].get<bool>()) {
                        target = piece;
                        break;
                    }
                }
                script = tapOn(target);
                mid = Run(script + "dump\n", where + ", tap while feeding", &rc);
            }
            ASSERT_EQ(rc, 0) << where << ":\n" << script << lastError_;
            script.clear();
        }
        script += std::string(kSettle) + "dump\n";
        json after = Run(script, where, &rc);
        bool atRest = true;
        if (rc != 0) {
            // The only way a settle may fail: a move test ended play while it waited.
            ASSERT_EQ(rc, 2) << where << ":\n" << script << lastError_;
            ASSERT_NE(lastError_.find("settle: the board was not at rest"), std::string::npos)
                << where << ":\n"
                << script << lastError_;
            after = Dump(where);
            ASSERT_TRUE(after.is_object()) << where;
            ASSERT_TRUE(after["game"]["flags"]["gameOver"].get<bool>())
                << where << ": settle timed out during play:\n"
                << script << lastError_;
            atRest = false;
        }
        ASSERT_TRUE(after.is_object()) << where;
        CheckBoard(after, atRest,
                   where + " (" + (second ? "two taps on " : "one tap on ") +
                       cell["name"].get<std::string>() + (during ? ", more while feeding" : "") +
                       ")",
                   c.mode);

        // Every piece gone was counted as popped; the feeding modes only ever add pieces, and
        // a lightning group may list a piece twice, which the pop counts twice.
        const int blocks = after["hud"]["blocks"].get<int>();
        const int accounted = blocks + after["game"]["pieceCount"].get<int>();
        if (Feeding(c.mode) || c.mode == 1) {
            EXPECT_GE(accounted, pieces) << where << ": a piece went without being popped";
        } else {
            EXPECT_EQ(accounted, pieces) << where;
        }
        if (blocks > blocksBefore) {
            ++pops;
            ++popsThisGame;
        }
        if (!second && !selected) {
            EXPECT_EQ(blocks, blocksBefore) << where << ": a first tap popped";
        }
        if (selected) {
            EXPECT_GT(blocks, blocksBefore) << where << ": a selected group stayed";
        }
        if (c.mode == 3) {
            EXPECT_EQ(after["hud"]["movesLeft"].get<int>(), 30 - popsThisGame)
                << where << ": every pop is one move";
        }
        // A game ends once, however many move tests find it over.
        int ends = 0;
        for (const json& line : after["log"])
            ends += line == "GameOver";
        EXPECT_LE(ends, games) << where;

        state = std::move(after);
        if (HasFailure()) break;
    }
    EXPECT_GT(pops, 0) << tag << ": a soak that never popped tested nothing";
}

std::vector<SoakCase> Cases() {
    std::vector<SoakCase> cases;
    for (int mode : {0, 7, 3, 2, 5, 8, 9, 1}) {
        for (uint64_t seed = 1; seed <= 12; ++seed)
            cases.push_back({mode, seed});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunnerSoak, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace hb
