// A randomized soak of the ad offer through the real script runner, in every mode that
// offers one: random taps on small laid-out boards until play is stuck, then every offer
// is answered by a random outcome (complete, skip, fail-load, fail-show). After each step
// the board's bookkeeping must hold, and each outcome must do exactly what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScriptTestUtil.h"

namespace hb {
namespace {

using nlohmann::json;
using testing::ScriptWorld;

constexpr int kRounds = 60;
constexpr const char* kOutcomes[] = {"complete", "skip", "fail-load", "fail-show"};

struct SoakCase {
    int mode;  // LevelSelected
    uint64_t seed;
};

void PrintTo(const SoakCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", seed " << c.seed;
}

int RowWidth(int y) {
    return y % 2 == 0 ? 8 : 7;
}

class AdSoak : public ::testing::TestWithParam<SoakCase> {
  protected:
    // Runs script against the shared engine and returns its last dump (null on failure).
    json Run(const std::string& script, int* rc, std::string* err) {
        ScriptOptions options;
        options.seed = GetParam().seed;
        options.seedGiven = true;
        UseTestAds(world_.engine, &options);
        const ScriptWorld::Result r = world_.Run(script, options, nullptr);
        *rc = r.rc;
        *err = r.err;
        std::string last, line;
        std::istringstream in(r.out);
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        return r.rc == 0 ? json::parse(last, nullptr, false) : json();
    }
    json MustRun(const std::string& script, const std::string& where) {
        int rc = 0;
        std::string err;
        json state = Run(script, &rc, &err);
        EXPECT_EQ(rc, 0) << where << ": " << testing::ScriptFailure(script, err);
        return state;
    }

    // The bottom two or three rows, about one cell in four empty: small enough that play
    // gets stuck within a few rounds.
    static std::string RandomLayout(std::mt19937& pick, uint32_t colours) {
        const int rows = 2 + static_cast<int>(pick() % 2);
        std::string layout = "board\n";
        for (int y = rows - 1; y >= 0; --y) {
            for (int x = 0; x < RowWidth(y); ++x) {
                layout += x ? " " : "";
                layout += pick() % 4 == 0 ? std::string(".") : std::to_string(pick() % colours);
            }
            layout += "\n";
        }
        return layout;
    }

    ScriptWorld world_;
};

// Every piece sits in the cell it is named after, once; none is left popped or hidden;
// the piece count is the number of occupied cells.
void CheckBoard(const json& state, const std::string& where) {
    ASSERT_TRUE(state.is_object()) << where;
    const json& game = state["game"];
    std::set<std::string> names;
    for (const json& c : game["cells"]) {
        const std::string name = c["name"].get<std::string>();
        EXPECT_EQ(name, "( " + std::to_string(c["x"].get<int>()) + ", " +
                            std::to_string(c["y"].get<int>()) + " )")
            << where;
        EXPECT_TRUE(names.insert(name).second) << where << ": two cells hold " << name;
        EXPECT_FALSE(c["destroyed"].get<bool>()) << where << ": a popped piece left at " << name;
    }
    EXPECT_EQ(game["pieceCount"].get<int>(), static_cast<int>(game["cells"].size())) << where;
}

int Count(const json& log, const std::string& prefix) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const json& l) {
        return l.get<std::string>().rfind(prefix, 0) == 0;
    }));
}

TEST_P(AdSoak, EveryOfferAnsweredByARandomOutcomeDoesWhatItSays) {
    const SoakCase& c = GetParam();
    const std::string tag = "mode " + std::to_string(c.mode) + ", seed " + std::to_string(c.seed);
    std::mt19937 pick(static_cast<uint32_t>(c.seed * 7919 + static_cast<uint64_t>(c.mode)));
    const bool plain = c.mode == 0 || c.mode == 7;
    const bool additive = c.mode == 9;
    // Three colours, except in additive games: their rows bring pairs so often that only
    // the mode's six colours leave a board without a group now and then.
    const uint32_t colours = additive ? 6 : 3;

    json state;
    // The outcome is chosen before play can reach an offer: the offer's load is asked for
    // the moment it opens, and the show later, both under the outcome set then.
    std::string outcome = "complete";
    int offers = 0, granted = 0, loadFails = 0, showFails = 0;
    int cleared = 0, startPieces = 0;  // plain modes: pieces the rewards took
    auto newGame = [&](const std::string& where) {
        state = MustRun("pref LevelSelected int " + std::to_string(c.mode) + "\n" +
                            RandomLayout(pick, colours) + "load SampleScene\nsettle\ndump\n",
                        where);
        startPieces = state.is_object() ? state["game"]["pieceCount"].get<int>() : 0;
        cleared = 0;
    };
    newGame(tag + ", start");

    for (int round = 1; round <= kRounds && !HasFailure(); ++round) {
        const std::string where = tag + ", round " + std::to_string(round);
        ASSERT_TRUE(state.is_object()) << where;
        const json& game = state["game"];
        const json& hud = state["hud"];
        const bool offer = hud["panels"]["adPanel"].get<bool>();

        if (offer) {
            ++offers;
            const int pieces = game["pieceCount"].get<int>();
            const int blocks = hud["blocks"].get<int>();
            const int rewards = state["ads"]["rewards"].get<int>();
            const bool extraMoves = c.mode == 3 && hud["movesLeft"].get<int>() == 0 &&
                                    game["lists"]["hasNeighbors"].get<int>() > 0;
            const bool clearsPieces = plain || additive || (c.mode == 3 && !extraMoves);
            const std::string at = where + ", offer answered by " + outcome;
            json after = MustRun("wait 0.5\nclick ShowAdButton\nwait 1.2\ndump\n", at);
            ASSERT_TRUE(after.is_object()) << at;
            CheckBoard(after, at);
            const json& g = after["game"];
            const json& h = after["hud"];
            // One log line per failure, whenever in the offer it came.
            loadFails += outcome == "fail-load";
            showFails += outcome == "fail-show";
            EXPECT_EQ(Count(after["log"], "Error loading Ad Unit Rewarded_Android: NoFill - "),
                      loadFails)
                << at;
            EXPECT_EQ(Count(after["log"], "Error loading Ad Unit "), loadFails) << at;
            EXPECT_EQ(
                Count(after["log"], "Error showing Ad Unit Rewarded_Android: VideoPlayerError - "),
                showFails)
                << at;
            EXPECT_EQ(Count(after["log"], "Error showing Ad Unit "), showFails) << at;
            if (outcome != "complete") {
                // Nothing granted: the offer stays, the board stays frozen as it was.
                EXPECT_EQ(after["ads"]["rewards"].get<int>(), rewards) << at;
                EXPECT_TRUE(h["panels"]["adPanel"].get<bool>()) << at;
                EXPECT_TRUE(g["flags"]["gameOver"].get<bool>()) << at;
                EXPECT_EQ(g["pieceCount"].get<int>(), pieces) << at;
                EXPECT_EQ(h["blocks"].get<int>(), blocks) << at;
                newGame(at + ", new game");
                continue;
            }
            ++granted;
            EXPECT_EQ(after["ads"]["rewards"].get<int>(), rewards + 1) << at;
            EXPECT_FALSE(h["panels"]["adPanel"].get<bool>()) << at;
            EXPECT_FALSE(g["flags"]["gameOverAD"].get<bool>()) << at;
            const int take = std::min(pieces, 5);
            if (clearsPieces) {
                EXPECT_EQ(h["blocks"].get<int>(), blocks + 2 * take)
                    << at << ": every cleared piece counts twice";
            }
            if (plain) {
                EXPECT_EQ(g["pieceCount"].get<int>(), pieces - take) << at;
                cleared += take;
            }
            if (extraMoves) {
                EXPECT_EQ(h["movesLeft"].get<int>(), 5) << at;
            }
            if (c.mode == 3 && !extraMoves) {
                EXPECT_FALSE(g["flags"]["canUpdateMoves"].get<bool>()) << at;
                EXPECT_EQ(h["movesLeft"].get<int>(), hud["movesLeft"].get<int>()) << at;
            }
            if (c.mode == 4) {
                const float t = g["timerCount"].get<float>();
                EXPECT_TRUE(t > 13.5f && t <= 15.0f) << at << ": timer " << t;
                EXPECT_TRUE(g["flags"]["isCountingDown"].get<bool>()) << at;
            }
            if (c.mode == 1) {
                const int added = g["pieceCount"].get<int>() - pieces;
                EXPECT_TRUE(added == 0 || added == 1) << at << ": the drop added " << added;
            }
            // Play goes on, unless the reward emptied the board.
            if (g["pieceCount"].get<int>() > 0) {
                EXPECT_FALSE(g["flags"]["gameOver"].get<bool>()) << at;
            }
            state = std::move(after);
            continue;
        }

        if (game["flags"]["gameOver"].get<bool>() || game["cells"].empty()) {
            if (game["cells"].empty() && !game["flags"]["gameOver"].get<bool>()) {
                state = MustRun("wait 2.5\ndump\n", where + ", cleared board");
                ASSERT_TRUE(state.is_object()) << where;
                if (state["hud"]["panels"]["adPanel"].get<bool>()) continue;
            }
            newGame(where + ", new game");
            continue;
        }

        const json& cells = game["cells"];
        if (c.mode == 4 && pick() % 4 == 0) {
            // Timed mode: let the clock run out, which offers more time while a pair is left.
            outcome = kOutcomes[pick() % 4];
            state = MustRun("ad " + outcome + "\nwait 33\ndump\n", where + ", clock runs out");
            continue;
        }
        const json& cell = cells[pick() % cells.size()];
        const std::string tap = "tapcell " + std::to_string(cell["x"].get<int>()) + " " +
                                std::to_string(cell["y"].get<int>()) + "\n";
        // A tap on the group selected before pops it at once; otherwise half of the time
        // the second tap pops.
        const bool second = pick() % 2 == 0 && !cell["selected"].get<bool>();
        outcome = kOutcomes[pick() % 4];
        const std::string script =
            "ad " + outcome + "\n" + tap + (second ? tap : "") + "settle 5\nwait 2.1\ndump\n";
        int rc = 0;
        std::string err;
        json after = Run(script, &rc, &err);
        if (rc != 0) {
            // A settle may only fail because the game stopped (an offer, or its end).
            ASSERT_NE(err.find("settle: the board was not at rest"), std::string::npos)
                << where << ": " << err;
            after = MustRun("dump\n", where);
            ASSERT_TRUE(after.is_object()) << where;
            ASSERT_TRUE(after["game"]["flags"]["gameOver"].get<bool>()) << where << ": " << err;
        }
        CheckBoard(after, where);
        if (plain) {
            EXPECT_EQ(after["hud"]["blocks"].get<int>() + after["game"]["pieceCount"].get<int>(),
                      startPieces + cleared)
                << where << ": every piece gone was counted (those of a reward twice)";
        }
        state = std::move(after);
    }
    // Progressive games meet their offer once they fall short of a level's goal; additive
    // rows seldom leave a board without a group before it reaches the top (their offer has
    // its own scenario).
    if (c.mode != 1 && !additive) {
        EXPECT_GT(offers, 0) << tag << ": a soak that never met an offer tested nothing";
    }
    RecordProperty("offers", offers);
    RecordProperty("granted", granted);
}

std::vector<SoakCase> Cases() {
    std::vector<SoakCase> cases;
    for (int mode : {0, 7, 9, 3, 4, 1}) {
        for (uint64_t seed = 1; seed <= 10; ++seed)
            cases.push_back({mode, seed});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, AdSoak, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SoakCase>& info) {
                             return "Mode" + std::to_string(info.param.mode) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace hb
