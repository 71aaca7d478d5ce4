// Gravity frame by frame: which piece moves where, how scans pace themselves, and when
// gravity counts as over.
#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

struct StepCase {
    const char* name;
    std::vector<std::string> rows;  // top row first; ySize = number of rows
    Cell from, to;                  // the first move; from.x < 0: nothing moves
    std::vector<std::string> settled;
};

class FirstMoveTest : public BoardFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FirstMoveTest, MovesThenSettles) {
    const StepCase& c = GetParam();
    ySize = static_cast<int>(c.rows.size());
    ASSERT_NO_FATAL_FAILURE(StartGame(0, c.rows));
    RunReveal();
    ASSERT_EQ(Rows(), c.rows);

    const Piece moving = c.from.x >= 0 ? At(c.from.x, c.from.y) : Piece{};
    Frame();  // the first scan: one move, made at once
    if (moving) {
        EXPECT_TRUE(At(c.to.x, c.to.y) == moving);
        EXPECT_FALSE(At(c.from.x, c.from.y));
        EXPECT_EQ(moving->name, GameManager::PieceName(c.to.x, c.to.y));
        EXPECT_TRUE(game->isMoving);
    } else {
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_FALSE(game->isMoving);
        EXPECT_FALSE(game->hexAvail);
    }
    ASSERT_TRUE(SettleGravity());
    EXPECT_EQ(Rows(), c.settled);
    EXPECT_TRUE(Movable().empty());
    ExpectConsistentGrid();
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FirstMoveTest,
    ::testing::Values(
        StepCase{"EvenRowPrefersDownLeft",
                 {". . . . 2 . . .", "1 1 1 . . 1 1", "1 1 1 1 1 1 1 1"},
                 {4, 2},
                 {3, 1},
                 {". . . . . . . .", "1 1 1 2 . 1 1", "1 1 1 1 1 1 1 1"}},
        StepCase{"OddRowPrefersDownLeft",
                 {". . . 2 . . .", "1 1 1 . . 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"},
                 {3, 3},
                 {3, 2},
                 {". . . . . . .", "1 1 1 2 . 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"}},
        StepCase{"DownRightWhenDownLeftIsTaken",
                 {". . . . 2 . . .", "1 1 1 1 . 1 1", "1 1 1 1 1 1 1 1"},
                 {4, 2},
                 {4, 1},
                 {". . . . . . . .", "1 1 1 1 2 1 1", "1 1 1 1 1 1 1 1"}},
        StepCase{"LeftEdgeHasOnlyDownRight",
                 {"2 . . . . . . .", ". 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"},
                 {0, 2},
                 {0, 1},
                 {". . . . . . . .", "2 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"}},
        StepCase{"RightEdgeHasOnlyDownLeft",
                 {". . . . . . . 2", "1 1 1 1 1 1 .", "1 1 1 1 1 1 1 1"},
                 {7, 2},
                 {6, 1},
                 {". . . . . . . .", "1 1 1 1 1 1 2", "1 1 1 1 1 1 1 1"}},
        StepCase{"BottomColumnZeroSlidesRight",
                 {"2 . 1 1 1 1 1 1"},
                 {0, 0},
                 {1, 0},
                 {". 2 1 1 1 1 1 1"}},
        StepCase{
            "BottomColumnTwoSlidesRight", {"1 3 2 . 1 1 1 1"}, {2, 0}, {3, 0}, {". 1 3 2 1 1 1 1"}},
        StepCase{
            "BottomColumnFiveSlidesLeft", {"1 1 1 1 . 2 3 1"}, {5, 0}, {4, 0}, {"1 1 1 1 2 3 1 ."}},
        StepCase{"BottomRightEdgeSlidesToTheMiddle",
                 {". . . . . . . 2"},
                 {7, 0},
                 {6, 0},
                 {". . . . 2 . . ."}},
        StepCase{"BottomLeftEdgeSlidesToTheMiddle",
                 {"2 . . . . . . ."},
                 {0, 0},
                 {1, 0},
                 {". . . 2 . . . ."}},
        StepCase{"ColumnThreeNeverSlides", {". . . 2 . . . ."}, {-1, -1}, {}, {". . . 2 . . . ."}},
        StepCase{"ColumnFourNeverSlides", {". . . . 2 . . ."}, {-1, -1}, {}, {". . . . 2 . . ."}},
        StepCase{"HolesAtTheEndsStay", {". 1 2 1 2 1 2 ."}, {-1, -1}, {}, {". 1 2 1 2 1 2 ."}},
        StepCase{"BothEndsMeetInTheMiddle",
                 {". . . . . . . .", ". . . . . . .", "1 . . . . . . 2"},
                 {0, 0},
                 {1, 0},
                 {". . . . . . . .", ". . . . . . .", ". . . 1 2 . . ."}}),
    [](const auto& info) { return std::string(info.param.name); });

class GravityTest : public BoardFixture {};

TEST_F(GravityTest, OneMovePerRowPerScan) {
    ySize = 3;
    ASSERT_NO_FATAL_FAILURE(StartGame(0, {". . 2 . . 3 . .", "1 . 1 1 . 1 1", "1 1 1 1 1 1 1 1"}));
    RunReveal();
    const Piece second = At(5, 2);
    Frame();
    EXPECT_TRUE(At(1, 1));
    EXPECT_TRUE(At(5, 2) == second) << "the scan went on with the row above";
    Frame();  // the next scan reaches it
    EXPECT_TRUE(At(4, 1) == second);
}

TEST_F(GravityTest, LonePieceStepsOncePerFrameAcrossScans) {
    std::vector<std::string> rows(10, ". . . . . . .");
    for (size_t i = 1; i < rows.size(); i += 2)
        rows[i] = ". . . . . . . .";
    rows[0] = "2 . . . . . .";  // cell (0, 9)
    ASSERT_NO_FATAL_FAILURE(StartGame(0, rows));
    RunReveal();
    const Piece p = At(0, 9);
    std::vector<Cell> path;
    for (int y = 8; y >= 0; --y)
        path.push_back({0, y});
    path.insert(path.end(), {{1, 0}, {2, 0}, {3, 0}});
    for (const Cell& c : path) {
        Frame();
        ASSERT_TRUE(At(c.x, c.y) == p) << "expected at " << c.x << "," << c.y;
        EXPECT_TRUE(game->isMoving);
    }
    Frame();  // a scan that finds nothing ends at once, settled
    EXPECT_TRUE(At(3, 0) == p);
    EXPECT_FALSE(game->isMoving);
    EXPECT_FALSE(game->hexAvail);
    EXPECT_GT(engine.scheduler().AliveCount(), 0u) << "earlier moves are still waiting";
    Frames(30);
    EXPECT_TRUE(At(3, 0) == p);
    EXPECT_EQ(engine.scheduler().AliveCount(), 0u);
}

// A scan that launched a move waits 0.3 s (18 frames) for it and then goes on with the row
// above the one it moved in, while the move's own new scan starts again from the bottom.
TEST_F(GravityTest, ResumedScanGoesOnWithTheRowAboveAfterEighteenFrames) {
    ySize = 4;
    ASSERT_NO_FATAL_FAILURE(
        StartGame(0, {"1 . . . . . .", "2 2 3 0 . . 1 .", "1 2 3 . 1 2 3", "1 2 3 0 1 2 3 0"}));
    RunReveal();
    const Piece top = At(0, 3), middle = At(2, 2), right = At(6, 2), low = At(1, 1);
    Frame();  // g1: (3, 2) drops into (3, 1); its scan now waits
    ASSERT_TRUE(At(3, 1));
    Frame();  // g2: nothing else can move; gravity looks settled
    EXPECT_FALSE(game->isMoving);
    EXPECT_FALSE(game->hexAvail);

    Frames(3);  // g3..g5: open holes that no running scan will look at
    for (Cell c : {Cell{0, 2}, Cell{1, 2}, Cell{2, 0}, Cell{6, 1}})
        RemoveCell(c.x, c.y);
    Frames(13);  // to g18
    EXPECT_TRUE(At(0, 3) == top);
    EXPECT_TRUE(At(1, 1) == low);

    Frame();  // g19: the g1 move's wait is over
    EXPECT_TRUE(At(2, 0) == low) << "the new scan took the lowest movable piece";
    EXPECT_TRUE(At(0, 2) == top) << "the resumed scan went on with row 3";
    EXPECT_TRUE(At(2, 2) == middle) << "row 2 was not looked at again";
    EXPECT_TRUE(At(6, 2) == right) << "nor the rest of row 2";
    ASSERT_TRUE(SettleGravity());
    EXPECT_TRUE(Movable().empty());
    ExpectConsistentGrid();
}

// The bottom-row pass reads its bound after every wait. When it resumes after sliding
// column 6, another scan waiting in an odd row has left `xSize` at 7, so column 7 is not
// looked at by this pass.
TEST_F(GravityTest, BottomPassReadsItsBoundAfterTheWait) {
    ySize = 2;
    ASSERT_NO_FATAL_FAILURE(StartGame(0, {"1 2 3 . . . .", "1 2 3 1 2 . 3 1"}));
    const Piece corner = At(7, 0), left = At(0, 1);
    GameManager::MM(corner)->canMove = false;
    RunReveal();
    Frame();  // g1: (6, 0) slides into (5, 0); the scan waits at column 6
    ASSERT_TRUE(At(5, 0));
    Frame();  // g2: settled
    ASSERT_FALSE(game->hexAvail);
    Frames(3);
    GameManager::MM(corner)->canMove = true;
    RemoveCell(1, 0);  // (0, 1) can drop now
    Frames(13);        // to g18
    ASSERT_TRUE(At(7, 0) == corner);

    Frame();  // g19: the new scan moves (0, 1) and waits in row 1; the old one resumes
    EXPECT_TRUE(At(1, 0) == left);
    EXPECT_TRUE(At(7, 0) == corner);
    Frame();  // g20: the dispatcher's scan gets to it
    EXPECT_TRUE(At(6, 0) == corner);
}

TEST_F(GravityTest, HeldPieceIsNeverChosenButASingleMoveTakesIt) {
    ySize = 4;
    ASSERT_NO_FATAL_FAILURE(
        StartGame(0, {". . . 2 . . .", "1 1 1 . . 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"}));
    const Piece held = At(3, 3);
    GameManager::MM(held)->canMove = false;
    RunReveal();
    ASSERT_TRUE(SettleGravity());
    EXPECT_TRUE(At(3, 3) == held);

    // Started for the empty cell below it, the move walks up its column index and takes the
    // first piece above an empty cell.
    game->StartCoroutine(game->ShiftHexDown(3, 2, 0.3f));
    EXPECT_TRUE(At(3, 2) == held);
    EXPECT_EQ(held->name, "( 3, 2 )");
    EXPECT_TRUE(game->isMoving);
    ASSERT_TRUE(SettleGravity());
    EXPECT_TRUE(At(3, 2) == held);
}

TEST_F(GravityTest, PopInAFullBoardIsFollowedByGravity) {
    std::vector<std::string> rows;
    for (int y = ySize - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            const bool group = x == 3 && y <= 2;  // (3, 0), (3, 1), (3, 2)
            line += std::string(x ? " " : "") + (group ? "0" : std::to_string(1 + (x + y) % 3));
        }
        rows.push_back(line);
    }
    ASSERT_NO_FATAL_FAILURE(StartGame(0, rows));
    ASSERT_TRUE(SettleGravity());
    Tap(3, 1);
    ASSERT_EQ(game->adjacents.size(), 3u);
    Tap(3, 1);
    ASSERT_TRUE(SettleGravity());
    EXPECT_EQ(game->PieceCount(), 72);
    EXPECT_TRUE(Movable().empty());
    ExpectConsistentGrid();
    // Three holes can only rest as one in row 8 under two in row 9: below that, all full.
    for (int y = 0; y < ySize - 2; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            EXPECT_TRUE(At(x, y)) << x << "," << y;
    }
}

// A move still waiting from earlier gravity resumes in the very frame of a pop: its new scan
// counts the popped cells as free, but a move cannot take them before the frame ends.
class PopFrameTest : public GravityTest {
  protected:
    // A pair of 0s at (0, 0) (1, 0) under a full board; (5, 4) drops at g1 and that move
    // waits until g19, while gravity looks settled from g2 on. Runs to g18 with the pair
    // selected.
    void StartUpToThePopFrame(const std::string& topRow, const std::string& rowThree) {
        ySize = 5;
        ASSERT_NO_FATAL_FAILURE(StartGame(
            0, {topRow, rowThree, "2 3 1 2 3 1 2 3", "3 1 2 3 1 2 3", "0 0 1 2 3 1 2 3"}));
        if (At(0, 4)) GameManager::MM(At(0, 4))->canMove = false;
        RunReveal();
        Frame();  // g1
        ASSERT_TRUE(At(5, 3));
        Frame();  // g2: settled, taps are taken again
        ASSERT_FALSE(game->isMoving);
        Frames(2);
        Tap(0, 0);  // g5, g6: select the pair
        ASSERT_EQ(game->adjacents.size(), 2u);
        Frames(12);  // to g18
        ASSERT_FALSE(game->isMoving);
        ASSERT_FALSE(game->hexAvail);
    }
};

// The scan launches a move for the hole under (0, 1); the move cannot take it, goes up its
// column index and takes the first piece above an empty cell, here a held one.
TEST_F(PopFrameTest, PoppedCellIsFreeForTheScanButNotEmptyForTheMove) {
    ASSERT_NO_FATAL_FAILURE(StartUpToThePopFrame("1 . . . . 2 . .", ". 2 3 1 2 . 3"));
    const Piece above = At(0, 1), held = At(0, 4);
    Press(1, 0);  // g19
    EXPECT_TRUE(At(0, 1) == above);
    EXPECT_TRUE(At(0, 3) == held);
    Release();
    ASSERT_TRUE(SettleGravity());
    EXPECT_TRUE(At(0, 0) && At(1, 0));
    ExpectConsistentGrid();
}

// Here the scan finds nothing it can move and ends settled in the pop frame; gravity must
// still run for those holes once they are empty.
TEST_F(PopFrameTest, PopInTheFrameAWaitingMoveResumesStillGetsGravity) {
    ASSERT_NO_FATAL_FAILURE(StartUpToThePopFrame(". . . . . 2 . .", "1 2 3 1 2 . 3"));
    const Piece above = At(0, 1);
    Press(1, 0);  // g19
    EXPECT_TRUE(At(0, 1) == above) << "nothing could move into a cell popped this frame";
    EXPECT_TRUE(game->hexAvail);
    Release();
    ASSERT_TRUE(SettleGravity());
    EXPECT_TRUE(At(0, 0));
    EXPECT_TRUE(At(1, 0));
    EXPECT_TRUE(Movable().empty());
    ExpectConsistentGrid();
    EXPECT_EQ(game->PieceCount(), 28);
}

}  // namespace
}  // namespace hb::testing
