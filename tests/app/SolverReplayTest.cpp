// What `--solve` prints is what the game scores: each line, played through the script runner
// (each move's cell tapped twice, the board settling between moves, then waiting for play to
// stop), ends with exactly the printed score in the HUD. Sixty dealt boards: four, five and
// six colours (modes 0, 6, 7), seeds 1 to 20. The same for the board a script lays out.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ScriptTestUtil.h"
#include "app/Options.h"
#include "app/SolveCommand.h"

namespace hb {
namespace {

// Low enough to keep the suite quick; the lines are scored the same way at every effort.
constexpr int kEffort = 64;

struct Printed {
    OrderedJson json;
    int rc = 0;
};

Printed RunSolveCommand(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    EXPECT_TRUE(ParseOptions(args, &o, &error)) << error;
    std::ostringstream out, err;
    Printed p;
    p.rc = RunSolve(o, out, err);
    EXPECT_EQ(p.rc, 0) << err.str();
    const std::string text = out.str();
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
    p.json = OrderedJson::parse(text);
    return p;
}

// The script that plays a printed line from the scene's start.
std::string ReplayScript(const std::string& start, const OrderedJson& moves) {
    std::ostringstream s;
    s << start << "settle\n";
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i > 0) s << "settle\n";
        const int x = moves[i][0], y = moves[i][1];
        s << "tapcell " << x << ' ' << y << "\ntapcell " << x << ' ' << y << "\n";
    }
    // Play stops: the end of the game's test comes 2 s after the last tap on a board at rest.
    s << "wait 6\ndump /hud/score\ndump /game/flags/gameOver\n";
    return s.str();
}

struct Board {
    int mode;
    int seed;
};

class SolverReplay : public ::testing::TestWithParam<Board> {};

TEST_P(SolverReplay, ThePrintedLineScoresThePrintedScore) {
    const Board b = GetParam();
    const Printed p = RunSolveCommand({"--solve", "--level", std::to_string(b.mode), "--seed",
                                       std::to_string(b.seed), "--effort",
                                       std::to_string(kEffort)});
    ASSERT_EQ(p.json.size(), 6u);
    EXPECT_EQ(p.json["level"], b.mode);
    EXPECT_EQ(p.json["seed"], b.seed);
    EXPECT_EQ(p.json["effort"], kEffort);
    const int score = p.json["score"];
    ASSERT_FALSE(p.json["moves"].empty());

    testing::ScriptWorld world;
    const auto r = world.Run(ReplayScript("pref LevelSelected int " + std::to_string(b.mode) +
                                              "\nload SampleScene\n",
                                          p.json["moves"]),
                             static_cast<uint64_t>(b.seed));
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(score) + "\ntrue\n")
        << "cleared: " << p.json["cleared"];
}

std::vector<Board> Boards() {
    std::vector<Board> boards;
    for (int mode : {0, 6, 7})
        for (int seed = 1; seed <= 20; ++seed)
            boards.push_back({mode, seed});
    return boards;
}

INSTANTIATE_TEST_SUITE_P(Dealt, SolverReplay, ::testing::ValuesIn(Boards()),
                         [](const ::testing::TestParamInfo<Board>& info) {
                             return "Mode" + std::to_string(info.param.mode) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

TEST(SolverReplayTest, ALaidOutBoardFileIsSolvedAsTheScriptPlaysIt) {
    // A script's board block, with commands around it as a bug report would have them.
    const std::string layout =
        "board\n"
        ". . . . . . .\n"
        ". . . . . . . .\n"
        ". . . . . . .\n"
        ". . . . . . . .\n"
        ". . . . . . .\n"
        "2 2 . . . . . .\n"
        "1 1 0 0 3 3 3\n"
        "2 2 1 1 0 0 3 3\n"
        "0 0 1 2 2 1 1\n"
        "1 1 2 0 0 3 2 2\n";
    const std::string path = ::testing::TempDir() + "/solver-board.hbs";
    {
        std::ofstream f(path);
        f << "seed 7\npref LevelSelected int 0\n" << layout << "load SampleScene\n";
    }
    const Printed p = RunSolveCommand({"--solve", "--board", path, "--effort", "16"});
    std::remove(path.c_str());
    EXPECT_TRUE(p.json["level"].is_null());
    EXPECT_TRUE(p.json["seed"].is_null());
    ASSERT_FALSE(p.json["moves"].empty());

    testing::ScriptWorld world;
    const auto r =
        world.Run(ReplayScript("pref LevelSelected int 0\n" + layout + "load SampleScene\n",
                               p.json["moves"]));
    ASSERT_EQ(r.rc, 0) << r.err;
    const int score = p.json["score"];
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), std::to_string(score));
}

TEST(SolverReplayTest, ABoardFileWithoutABoardOrWithAMistakeIsRefused) {
    const std::string path = ::testing::TempDir() + "/solver-none.hbs";
    for (const std::string& text : {std::string("load SampleScene\n"), std::string("board\n1 2\n")}) {
        {
            std::ofstream f(path);
            f << text;
        }
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions({"--solve", "--board", path}, &o, &error)) << error;
        std::ostringstream out, err;
        EXPECT_EQ(RunSolve(o, out, err), 2) << text;
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace hb
