// The group search, the selection sound and the pop, driven by real taps.
#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

class GroupsTest : public BoardFixture {
  protected:
    void StartMarked(int mode, const std::vector<Cell>& zeros) {
        ASSERT_NO_FATAL_FAILURE(StartGame(mode, MarkedBoard(ySize, zeros)));
        ASSERT_TRUE(Settle());
    }
};

TEST_F(GroupsTest, LonePieceSelectsNothingAndStaysSilent) {
    ASSERT_NO_FATAL_FAILURE(StartMarked(0, {{3, 2}}));
    Tap(3, 2);
    EXPECT_TRUE(game->adjacents.empty());
    EXPECT_FALSE(MMAt(3, 2)->isSelected);
    EXPECT_FALSE(MMAt(3, 2)->isMatch);
    EXPECT_FALSE(MouseManager::previousSelected);
    EXPECT_EQ(Plays("selectSFX"), 0);
}

TEST_F(GroupsTest, PairSelectsTappedPieceFirstAndPlaysThreeTimes) {
    ASSERT_NO_FATAL_FAILURE(StartMarked(0, {{3, 2}, {4, 2}}));
    Tap(4, 2);
    EXPECT_EQ(Cells(game->adjacents), (std::vector<Cell>{{4, 2}, {3, 2}}));
    // One selection run with the tapped piece alone, then one with both.
    EXPECT_EQ(Plays("selectSFX"), 3);
    for (Cell c : {Cell{3, 2}, Cell{4, 2}}) {
        MouseManager* m = MMAt(c.x, c.y);
        EXPECT_TRUE(m->isSelected);
        EXPECT_TRUE(m->isMatch);
        EXPECT_EQ(m->rend->material().color, MouseManager::selectedColour);
    }
    EXPECT_FALSE(MMAt(5, 2)->rend->hasOwnMaterial()) << "untouched pieces keep the shared material";
    EXPECT_TRUE(MouseManager::previousSelected == MMAt(3, 2));
}

struct OrderCase {
    const char* name;
    Cell tapped;
    std::vector<Cell> others;    // the rest of the colour-0 pieces
    std::vector<Cell> expected;  // `adjacents` after the tap
};

class SearchOrderTest : public GroupsTest, public ::testing::WithParamInterface<OrderCase> {};

// The search visits down-left, down-right, up-left, up-right, left, right on even rows and
// down-right, down-left, up-right, up-left, left, right on odd rows, depth first; a piece
// joins the group once its own step is done. Two candidates that are not neighbours of each
// other come out as (second, tapped, first); a triangle shows which diagonal came first.
TEST_P(SearchOrderTest, FollowsTheNeighbourOrder) {
    const OrderCase& c = GetParam();
    std::vector<Cell> zeros = c.others;
    zeros.push_back(c.tapped);
    ASSERT_NO_FATAL_FAILURE(StartMarked(0, zeros));
    Tap(c.tapped.x, c.tapped.y);
    EXPECT_EQ(Cells(game->adjacents), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Neighbours, SearchOrderTest,
    ::testing::Values(
        OrderCase{"EvenDownLeftBeforeRight", {3, 2}, {{2, 1}, {4, 2}}, {{4, 2}, {3, 2}, {2, 1}}},
        OrderCase{
            "EvenDownLeftBeforeDownRight", {3, 2}, {{2, 1}, {3, 1}}, {{3, 1}, {3, 2}, {2, 1}}},
        OrderCase{"OddDownRightBeforeDownLeft", {3, 3}, {{4, 2}, {3, 2}}, {{3, 2}, {3, 3}, {4, 2}}},
        OrderCase{"EvenUpLeftBeforeUpRight", {3, 2}, {{2, 3}, {3, 3}}, {{3, 3}, {3, 2}, {2, 3}}},
        OrderCase{"OddUpRightBeforeUpLeft", {3, 3}, {{4, 4}, {3, 4}}, {{3, 4}, {3, 3}, {4, 4}}},
        OrderCase{"OddLeftBeforeRight", {3, 3}, {{2, 3}, {4, 3}}, {{4, 3}, {3, 3}, {2, 3}}},
        OrderCase{"EvenDownLeft", {3, 2}, {{2, 1}}, {{3, 2}, {2, 1}}},
        OrderCase{"OddDownRight", {3, 3}, {{4, 2}}, {{3, 3}, {4, 2}}},
        OrderCase{"BottomCorner", {0, 0}, {{1, 0}}, {{0, 0}, {1, 0}}},
        OrderCase{"EvenRightEdgeUpLeft", {7, 2}, {{6, 3}}, {{7, 2}, {6, 3}}},
        OrderCase{"OddRightEdgeDownRight", {6, 9}, {{7, 8}}, {{6, 9}, {7, 8}}},
        OrderCase{"TopRowLeft", {6, 9}, {{5, 9}}, {{6, 9}, {5, 9}}},
        OrderCase{"EvenHasNoUpperRightDiagonal", {3, 2}, {{4, 3}}, {}},
        OrderCase{"OddHasNoLowerLeftDiagonal", {3, 3}, {{2, 2}}, {}},
        OrderCase{"SameRowGap", {3, 2}, {{5, 2}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupsTest, PopOfFiveCountsFiveAndPlaysOnce) {
    const std::vector<Cell> group{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    ASSERT_NO_FATAL_FAILURE(StartMarked(0, group));
    Tap(0, 0);
    ASSERT_EQ(game->adjacents.size(), 5u);
    PieceList popped = game->adjacents;

    Tap(2, 0);  // any member pops the whole group
    EXPECT_EQ(game->blocksDestroyed, 5);
    EXPECT_EQ(gui->blocks, 5);
    EXPECT_EQ(Plays("popSFX"), 1);
    EXPECT_TRUE(game->adjacents.empty());
    // The score saw the popped pieces still among the board's children; they were gone
    // when the frame ended.
    EXPECT_EQ(gui->childCount, 75);
    for (const Piece& p : popped)
        EXPECT_FALSE(p);
    EXPECT_EQ(game->PieceCount(), 70);
    EXPECT_EQ(Occupied(), 70);
}

struct PopModeCase {
    const char* name;
    int levelSelected;
    bool canUpdateMoves;
    int movesLeft;
    bool additCheck;
};

class PopModeTest : public GroupsTest, public ::testing::WithParamInterface<PopModeCase> {};

TEST_P(PopModeTest, CountsMovesAndAsksForARow) {
    const PopModeCase& m = GetParam();
    ySize = 6;
    ASSERT_NO_FATAL_FAILURE(StartMarked(m.levelSelected, {{3, 2}, {4, 2}}));
    game->canUpdateMoves = m.canUpdateMoves;
    Tap(3, 2);
    EXPECT_EQ(gui->movesLeft, 30);
    EXPECT_FALSE(game->additCheck);
    Tap(3, 2);
    EXPECT_EQ(gui->movesLeft, m.movesLeft);
    EXPECT_EQ(game->additCheck, m.additCheck);
}

INSTANTIATE_TEST_SUITE_P(Modes, PopModeTest,
                         ::testing::Values(PopModeCase{"Plain", 0, true, 30, false},
                                           PopModeCase{"Challenge", 3, true, 29, false},
                                           PopModeCase{"ChallengeNotCounting", 3, false, 30, false},
                                           PopModeCase{"Additive", 2, true, 30, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::testing
