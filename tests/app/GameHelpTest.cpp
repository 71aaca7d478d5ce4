// The solver in the game: the board a mode and seed deal, the hint, par on the end cards and
// the daily board, all through scripts and the state dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTestUtil.h"
#include "game/Daily.h"
#include "game/Deal.h"
#include "game/Solver.h"
#include "platform/Scene.h"

namespace hb {
namespace {

using testing::ScriptWorld;

// The pref line comes before the load, so the choice is already stored when the scene starts. The
// text ends in a newline, so callers append their commands straight after it.
std::string Start(int mode) {
    return "pref LevelSelected int " + std::to_string(mode) + "\nload SampleScene\n";
}

// The lines of a script run's output, one dump each.
std::vector<OrderedJson> Dumps(const ScriptWorld::Result& r) {
    std::vector<OrderedJson> out;
    size_t at = 0;
    // Each pass cuts one line and moves past its newline: for "{}\n[]\n" the newlines are found at
    // 2 and 5, the next search starts at 6, finds nothing and ends the loop with two dumps. Text
    // after the last newline would be dropped. Callers assert the count before they index the
    // result.
    for (size_t nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
        out.push_back(OrderedJson::parse(r.out.substr(at, nl - at)));
    return out;
}

// Gives back a copy of the first control with that name, or a JSON null when there is none, which
// callers test with is_null().
OrderedJson Control(const OrderedJson& dump, const std::string& name) {
    for (const OrderedJson& c : dump["ui"]["controls"])
        if (c["name"] == name) return c;
    return nullptr;
}

std::string LabelText(ScriptWorld& w, const std::string& name) {
    // Inactive objects are searched too, so a label on a card that is not showing can still be
    // read.
    GameObject* o = w.engine.activeScene()->FindIncludingInactive(name);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    // A missing label gives a text that is never empty, so a check that a label is "" cannot pass
    // just because the object was not found.
    return t ? t->text : "(no label " + name + ")";
}

// Taps every move of a line, the board settling between moves, then waits for the end.
std::string PlayLine(const SolverLine& line) {
    std::string s;
    for (size_t i = 0; i < line.moves.size(); ++i) {
        // The cells of a later move refer to the board after the earlier pops have settled, so the
        // wait goes between moves. None goes before the first, so the caller settles the board
        // itself. Moves (2,0) and (1,1) become two taps on 2 0, settle, two taps on 1 1, then the
        // final wait.
        if (i > 0) s += "settle\n";
        const std::string cell = std::to_string(line.moves[i].x) + " " +
                                 std::to_string(line.moves[i].y);
        s += "tapcell " + cell + "\ntapcell " + cell + "\n";
    }
    return s + "wait 6\n";
}

std::vector<Cell> GroupCells(const BoardState& b, Cell c) {
    std::vector<Cell> cells;
    // The cells keep the order ForEach visits them in. The hint's cells are compared as JSON
    // arrays, where order counts.
    b.GroupAt(c).cells.ForEach([&](Cell k) { cells.push_back(k); });
    return cells;
}

OrderedJson CellsJson(const std::vector<Cell>& cells) {
    // Starting from array() makes an empty list come out as [] and not as null.
    OrderedJson a = OrderedJson::array();
    for (const Cell& c : cells)
        a.push_back(OrderedJson::array({c.x, c.y}));
    return a;
}

TEST(GameHelpTest, DealtBoardIsTheBoardTheSceneDeals) {
    for (int mode : {0, 3, 4, 6, 7}) {
        for (uint64_t seed : {1ull, 99ull, 20270102ull}) {
            // A fresh world for each mode and seed, fifteen runs in all, so no prefs or scene
            // carry over from one deal to the next.
            ScriptWorld w;
            const auto r = w.Run(Start(mode) + "frames 1\ndump /game/rows\n", seed);
            ASSERT_EQ(r.rc, 0) << r.err;
            EXPECT_EQ(OrderedJson::parse(r.out), OrderedJson(DealtBoard(mode, seed).Rows()))
                << "mode " << mode << " seed " << seed;
        }
    }
}

TEST(GameHelpTest, TheHintOutlinesTheBestNextGroupUntilTheNextTap) {
    const BoardState board = DealtBoard(6, 3);
    // Mode 6 and seed 3 here must stay the same as those given to the script below, or the
    // expected group would come from another board.
    const SolverLine best = Solve(board, kHintEffort);
    ASSERT_FALSE(best.moves.empty());
    const std::vector<Cell> group = GroupCells(board, best.moves.front());
    // A cell outside the group, for the tap that ends the hint.
    Cell other{-1, -1};
    // A negative x means nothing has been picked yet, so the first occupied cell outside the group
    // is kept and later ones are passed over.
    board.Occupied().ForEach([&](Cell c) {
        if (other.x < 0 && !board.GroupAt(best.moves.front()).cells.Has(c)) other = c;
    });

    ScriptWorld w;
    const std::string tap = std::to_string(other.x) + " " + std::to_string(other.y);
    // Four dumps: before the hint, with it shown, after the tap, and after asking again. The one
    // tap pops nothing, so the same group is expected again. The last two clicks come in a row to
    // check that a second request leaves the hint up.
    const auto r = w.Run(Start(6) + "settle\ndump /hint\nclick HintButton\ndump\ntapcell " + tap +
                             "\ndump /hint\nclick HintButton\nclick HintButton\ndump /hint\n",
                         3);
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::vector<OrderedJson> d = Dumps(r);
    ASSERT_EQ(d.size(), 4u);
    // Compared as text, so the order of the keys is checked as well as their values.
    EXPECT_EQ(ToJsonText(d[0]), R"({"shown":false,"cells":[],"score":0})");

    const OrderedJson& shown = d[1];
    EXPECT_EQ(shown["hint"]["shown"], true);
    EXPECT_EQ(shown["hint"]["cells"], CellsJson(group));
    EXPECT_EQ(shown["hint"]["score"], PopPoints(static_cast<int>(group.size())));
    // Not a selection: the rules saw no tap.
    EXPECT_EQ(shown["game"]["lists"]["adjacents"].size(), 0u);
    for (const OrderedJson& c : shown["game"]["cells"])
        EXPECT_EQ(c["selected"], false);

    // The next tap on the board ends it, and is a tap as usual.
    EXPECT_EQ(d[2]["shown"], false);
    EXPECT_EQ(d[2]["cells"].size(), 0u);
    // Asked again on the same board, it is the same group, and one hint all told.
    EXPECT_EQ(d[3]["shown"], true);
    EXPECT_EQ(d[3]["cells"], CellsJson(group));
    EXPECT_EQ(LabelText(w, "GameOverCardHints"), "") << "written when the game ends";
}

TEST(GameHelpTest, TheHintControlIsThereInClassicChallengeAndTimedGamesOnly) {
    const std::vector<std::pair<int, bool>> modes = {{0, true},  {1, false}, {2, false},
                                                     {3, true},  {4, true},  {5, false},
                                                     {6, true},  {7, true},  {8, false},
                                                     {9, false}};
    for (const auto& [mode, shown] : modes) {
        ScriptWorld w;
        const auto r = w.Run(Start(mode) + "frames 1\ndump\n");
        ASSERT_EQ(r.rc, 0) << r.err;
        const OrderedJson d = OrderedJson::parse(r.out);
        const OrderedJson hint = Control(d, "HintButton");
        // The control must be in the dump for every mode; where it is not offered it is there with
        // shown set to false.
        ASSERT_FALSE(hint.is_null()) << "mode " << mode;
        EXPECT_EQ(hint["shown"], shown) << "mode " << mode;
        EXPECT_EQ(Control(d, "ShareButton")["shown"], false) << "mode " << mode;
        // This holds for mode 5 too, the level a daily game reports: reaching it through the
        // stored choice does not make the game a daily one.
        EXPECT_TRUE(d["daily"].is_null());
    }
}

TEST(GameHelpTest, ParIsTheSolversScoreForTheDealtBoardAndTheEndCardsShowIt) {
    struct Case {
        int mode;
        uint64_t seed;
        SolverRules rules;
        const char* card;
    };
    // A classic game played to its end, and a challenge whose 30 moves count.
    const std::vector<Case> cases = {{7, 5, {}, "GameOverCard"}, {3, 2, {30, false}, "AdCard"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        const BoardState board = DealtBoard(c.mode, c.seed);
        const int par = Solve(board, kParEffort, c.rules).score;
        // A separate search at effort 4 supplies the moves to play. Its score may differ from par,
        // so the final score is checked against this line and the card's label against par.
        const SolverLine line = Solve(board, 4, c.rules);

        ScriptWorld w;
        // Par is dumped after one frame, when it is not ready, and again once the board has
        // settled. The single click on the hint is what the card later counts as "1 hint".
        const auto r = w.Run(Start(c.mode) + "frames 1\ndump /par\nsettle\ndump /par\nclick HintButton\n" +
                                 PlayLine(line) + "dump\n",
                             c.seed);
        ASSERT_EQ(r.rc, 0) << r.err;
        const std::vector<OrderedJson> d = Dumps(r);
        ASSERT_EQ(d.size(), 3u);
        EXPECT_EQ(ToJsonText(d[0]), R"({"ready":false,"score":0})") << "nothing before the frames";
        EXPECT_EQ(d[1]["ready"], true);
        EXPECT_EQ(d[1]["score"], par);
        EXPECT_EQ(d[2]["hud"]["score"], line.score);
        EXPECT_EQ(d[2]["game"]["flags"]["gameOver"], true);
        EXPECT_EQ(LabelText(w, std::string(c.card) + "Par"), "par " + GroupedNumber(par));
        EXPECT_EQ(LabelText(w, std::string(c.card) + "Hints"), "1 hint");
    }
}

TEST(GameHelpTest, TheDailyBoardIsDealtFromTheDateKeptOverRestartsAndShared) {
    const std::string today = LocalDate();
    const uint64_t seed = DailySeed(today);
    const BoardState board = DealtBoard(kDailyLevel, seed);
    const int par = Solve(board, kParEffort).score;
    const SolverLine line = Solve(board, 4);

    // The run itself gets seed 1, so the rows match only if the deal takes its seed from the date.
    // The stored best of 99999 belongs to yesterday and must give way to 0, while the streak goes
    // from 4 to 5.
    ScriptWorld w;
    // Played yesterday too, four days in a row, and the stored choice is another mode.
    const auto r = w.Run(
        "pref LevelSelected int 2\npref DailyDate str " + DayBefore(today) +
            "\npref DailyStreak int 4\npref DailyBest int 99999\nload MenuScreen\nframes 2\n"
            "dump\nwait 3\nclick DailyButton\nframes 2\ndump\nsettle\nclick PauseButton\n"
            "click PauseRestartButton\nframes 2\ndump /game/rows\nsettle\n" +
            PlayLine(line) + "click ShareButton\ndump\nload MenuScreen\nframes 2\ndump\n",
        1);
    ASSERT_EQ(r.rc, 0) << r.err;
    // In order: the menu, the daily game, the rows after a restart, the finished game with its
    // score shared, and the menu again.
    const std::vector<OrderedJson> d = Dumps(r);
    ASSERT_EQ(d.size(), 5u);

    // The menu: the daily control, par shown before play.
    EXPECT_EQ(d[0]["scene"], "MenuScreen");
    EXPECT_FALSE(Control(d[0], "DailyButton").is_null());
    EXPECT_TRUE(d[0]["daily"].is_null());

    const OrderedJson& game = d[1];
    EXPECT_EQ(game["scene"], "SampleScene");
    EXPECT_EQ(game["game"]["level"], 5);
    EXPECT_EQ(game["game"]["rows"], OrderedJson(board.Rows()));
    EXPECT_EQ(game["daily"]["date"], today);
    EXPECT_EQ(game["daily"]["seed"], seed);
    EXPECT_EQ(game["daily"]["best"], 0) << "a new day";
    EXPECT_EQ(game["daily"]["streak"], 5);
    EXPECT_EQ(game["prefs"]["ints"]["LevelSelected"], 2) << "the stored choice stays";

    EXPECT_EQ(d[2], OrderedJson(board.Rows())) << "restart deals the same board";

    const OrderedJson& end = d[3];
    EXPECT_EQ(end["game"]["flags"]["gameOver"], true);
    EXPECT_EQ(end["hud"]["score"], line.score);
    EXPECT_EQ(end["daily"]["best"], line.score);
    EXPECT_EQ(end["prefs"]["ints"]["HighScore6"], line.score);
    EXPECT_EQ(end["prefs"]["strings"]["DailyDate"], today);
    EXPECT_EQ(Control(end, "ShareButton")["shown"], true);
    // The engine still holds the shared text after the menu has loaded, so it can be read once the
    // script is over.
    EXPECT_EQ(w.engine.lastShared(), ShareLine(today, line.score, par));

    EXPECT_EQ(d[4]["scene"], "MenuScreen");
    EXPECT_TRUE(d[4]["daily"].is_null());
}

TEST(GameHelpTest, TheMenuShowsTheDailyParBeforePlay) {
    const int par = Solve(DealtBoard(kDailyLevel, DailySeed(LocalDate())), kParEffort).score;
    ScriptWorld w;
    const auto r = w.Run("load MenuScreen\nframes 1\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(LabelText(w, "DailyParText"), "") << "nothing before the first frame is out";
    // The second run carries on in the same world: it loads nothing, and the menu from the first
    // run gets the frames it needs to fill in the label.
    const auto more = w.Run("wait 3\n");
    ASSERT_EQ(more.rc, 0) << more.err;
    EXPECT_EQ(LabelText(w, "DailyParText"), "par " + GroupedNumber(par));
}

}  // namespace
}  // namespace hb
