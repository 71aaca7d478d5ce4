// The shuffle, frame by frame: collecting, the arming step, one hide a frame, dealing out
// half of the rest a frame, one show a frame, and the settle step.
#include <set>

#include "game/ProgFixture.h"

namespace hb::testing {
namespace {

class ShuffleTest : public ProgFixture {
  protected:
    // Frames after a pop, noted at the end of each frame.
    struct Step {
        size_t hidden;  // entries left in shuffleRemove
        size_t unplaced;
        size_t unshown;
        bool shifting, hexAvail, canShuffle;
    };
    Step Note() const {
        return {game->shuffleRemove.size(), game->shuffle.size(), game->reactivate.size(),
                game->isShifting,           game->hexAvail,       game->canShuffle};
    }
    // Pops the lone piece at `cell` with two taps; returns the frames from the pop on until
    // the settle step has run (the pop's own frame first).
    std::vector<Step> PopAndFollow(Cell cell, int limit = 400) {
        Tap(cell.x, cell.y);
        Press(cell.x, cell.y);
        std::vector<Step> steps{Note()};
        input.mouseHeld = false;
        for (int n = 0; n < limit; ++n) {
            Frame();
            steps.push_back(Note());
            const Step& s = steps.back();
            if (s.hidden == 0 && s.unplaced == 0 && s.unshown == 0 && !s.shifting) break;
        }
        return steps;
    }
    // Collected cells with the pieces that held them, noted right after the pop.
    std::vector<std::pair<Cell, Piece>> Collected() const {
        std::vector<std::pair<Cell, Piece>> out;
        for (size_t i = 0; i < game->shuffleCoor.size(); ++i)
            out.push_back({game->shuffleCoor[i], game->shuffle[i]});
        return out;
    }
};

TEST_F(ShuffleTest, FortySurvivorsDealTwentyTenFiveThreeOneOneAndSettleInFrame84) {
    ySize = 6;
    // 41 pieces: rows 0 to 4 full and three in row 5; the shuffle piece alone in colour 3.
    std::vector<std::string> rows = DeadBoard(6);
    rows[0] = "0 1 2 . . . .";
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, rows));
    ASSERT_TRUE(Settle());
    // Make (3, 2) the shuffle piece; it has no same-coloured neighbour on a dead board.
    Give(3, 2, 'S');
    ASSERT_EQ(game->PieceCount(), 41);

    Tap(3, 2);
    Press(3, 2);
    const std::vector<std::pair<Cell, Piece>> collected = Collected();
    ASSERT_EQ(collected.size(), 40u);
    EXPECT_FALSE(game->hexAvail);
    EXPECT_FALSE(game->canShuffle) << "the popped piece is still a child in the pop's frame";
    input.mouseHeld = false;

    int firstHide = -1, settle = -1;
    std::vector<size_t> dealt;
    size_t unplaced = 40;
    for (int frame = 1; frame <= 200 && settle < 0; ++frame) {
        Frame();
        const Step s = Note();
        if (firstHide < 0 && s.hidden < 40) firstHide = frame;
        if (s.unplaced < unplaced) {
            dealt.push_back(unplaced - s.unplaced);
            unplaced = s.unplaced;
        }
        if (firstHide > 0 && s.hidden == 0 && s.unplaced == 0 && s.unshown == 0 && !s.shifting) {
            settle = frame;
            EXPECT_TRUE(s.hexAvail);
        }
        if (frame == 1) {
            EXPECT_TRUE(s.canShuffle) << "armed the frame after the pop";
        }
        if (firstHide > 0 && frame == firstHide + 10) {
            // Taps are ignored while the shuffle runs.
            Tap(0, 0);
            frame += 2;
            EXPECT_TRUE(game->adjacents.empty());
            EXPECT_FALSE(MMAt(0, 0)->isSelected);
        }
    }
    EXPECT_EQ(firstHide, 2);
    EXPECT_EQ(dealt, (std::vector<size_t>{20, 10, 5, 3, 1, 1}));
    ASSERT_GT(settle, 0);
    EXPECT_EQ(settle - firstHide + 1, 84);

    // Every collected cell holds exactly one collected piece, named and placed after it;
    // the popped piece's cell waits for gravity.
    EXPECT_FALSE(At(3, 2));
    std::set<const GameObject*> pieces;
    for (const auto& [cell, original] : collected) {
        const Piece p = At(cell.x, cell.y);
        ASSERT_TRUE(p) << cell.x << "," << cell.y;
        EXPECT_TRUE(p->activeSelf());
        pieces.insert(p.get());
        EXPECT_EQ(p->name, GameManager::PieceName(cell.x, cell.y));
        EXPECT_NEAR(p->transform().localPosition().x, game->CellPosition(cell.x, cell.y).x, 1e-4f);
        EXPECT_NEAR(p->transform().localPosition().y, game->CellPosition(cell.x, cell.y).y, 1e-4f);
    }
    std::set<const GameObject*> originals;
    for (const auto& entry : collected)
        originals.insert(entry.second.get());
    EXPECT_EQ(pieces, originals);
    ASSERT_TRUE(SettleGravity());
    ExpectConsistentGrid();
}

TEST_F(ShuffleTest, OneSurvivorDoesEverythingInOneFrameAndStaysPut) {
    ySize = 2;
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, {". . . . . . .", ". . . 0S 1 . . ."}));
    ASSERT_TRUE(Settle());
    const Piece survivor = At(4, 0);
    const std::vector<Step> steps = PopAndFollow({3, 0});
    // Pop, arming, then one frame: hidden, dealt, shown and settled.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[1].canShuffle);
    EXPECT_EQ(steps[1].hidden, 1u);
    EXPECT_EQ(steps[2].hidden, 0u);
    EXPECT_EQ(steps[2].unplaced, 0u);
    EXPECT_EQ(steps[2].unshown, 0u);
    EXPECT_FALSE(steps[2].shifting);
    EXPECT_TRUE(steps[2].hexAvail);
    EXPECT_TRUE(At(4, 0) == survivor);
    EXPECT_TRUE(survivor->activeSelf());
}

TEST_F(ShuffleTest, TwoShufflePiecesInOnePopStartOneShuffle) {
    ySize = 2;
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, {". . . . . . .", ". . 1 0S 0S 2 . ."}));
    ASSERT_TRUE(Settle());
    Tap(3, 0);
    EXPECT_EQ(Cells(game->adjacents).size(), 2u);
    Press(3, 0);
    EXPECT_EQ(Cells(game->shuffle), (std::vector<Cell>{{2, 0}, {5, 0}}));
    EXPECT_EQ(game->shuffleCoor, (std::vector<Cell>{{2, 0}, {5, 0}}));
    input.mouseHeld = false;
    ASSERT_TRUE(SettleGravity());
    EXPECT_EQ(game->PieceCount(), 2);
    ExpectConsistentGrid();
}

// A pop is taken while single moves of an earlier pop still wait out their delay (the
// flags read "at rest" between a scan's settled end and the move's end). When that pop
// holds a shuffle piece, nothing may fall while the shuffle runs: a piece that left its
// collected cell would be dealt into another one as well and stand in two cells.
TEST_F(ShuffleTest, GravityStillUnderWayWaitsForTheShuffle) {
    // A destroy piece low on the right opens a hole that the pieces above fill over many
    // moves; the shuffle piece sits alone in the far corner, where nothing moves.
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, DeadBoard(10, {{{5, 1}, "D"}, {{0, 0}, "S"}})));
    ASSERT_TRUE(Settle());
    Tap(5, 1);
    Tap(5, 1);
    ASSERT_EQ(game->PieceCount(), 75 - 7);

    auto acceptsTaps = [this] { return !game->isShifting && !game->isMoving && !game->gameOver; };
    bool poppedWhileFalling = false;
    for (int n = 0; n < 2000 && !poppedWhileFalling; ++n) {
        if (!(acceptsTaps() && game->PendingMoves() > 0 && At(0, 0))) {
            Frame();
            continue;
        }
        if (!MMAt(0, 0)->isSelected) {
            Tap(0, 0);
            continue;
        }
        Press(0, 0);
        poppedWhileFalling = !game->shuffleRemove.empty() && game->PendingMoves() > 0;
        Release();
    }
    ASSERT_TRUE(poppedWhileFalling) << "no pop of the shuffle piece while pieces were falling";
    ASSERT_TRUE(SettleGravity());
    ExpectConsistentGrid();
}

// A level clear can land in the middle of a shuffle: the move test armed by an earlier
// tap is not held off by it. The next level's board arrives a second later, maybe while the
// shuffle is still hiding and dealing out the destroyed pieces; the shuffle must run out
// and the new board must come through whole.
struct ClearCase {
    const char* name;
    int wait;           // frames between the lone tap and the shuffle's first tap
    bool beforeArming;  // the clear comes in the pop's own frame
};

class LevelClearDuringShuffleTest : public ShuffleTest,
                                    public ::testing::WithParamInterface<ClearCase> {};

TEST_P(LevelClearDuringShuffleTest, LeavesTheNextBoardWhole) {
    const ClearCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, DeadBoard(10, {{{3, 4}, "S"}})));
    ASSERT_TRUE(Settle());
    gui->extra = 30000;  // the goal is reached with the next pop

    Tap(0, 0);  // selects nothing, but its move test runs two seconds later
    Frames(c.wait);
    Tap(3, 4);
    Press(3, 4);
    input.mouseHeld = false;
    ASSERT_EQ(game->shuffleRemove.size(), 74u);
    EXPECT_EQ(game->proglvlchanged, c.beforeArming);
    bool cleared = game->proglvlchanged;
    for (int n = 0; n < 20 && !cleared; ++n) {
        Frame();
        cleared = game->proglvlchanged;
    }
    ASSERT_TRUE(cleared) << "the level clear came during the shuffle";
    EXPECT_GT(game->shuffleRemove.size(), 60u) << "still hiding";
    EXPECT_EQ(Plays("popSFX"), 2);

    ASSERT_TRUE(Settle());
    EXPECT_EQ(game->progLV, 2);
    EXPECT_TRUE(game->shuffleRemove.empty());
    EXPECT_TRUE(game->shuffle.empty());
    EXPECT_TRUE(game->reactivate.empty());
    EXPECT_EQ(game->PieceCount(), 75);
    ExpectConsistentGrid();
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            EXPECT_TRUE(At(x, y) && At(x, y)->activeSelf()) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Timing, LevelClearDuringShuffleTest,
                         ::testing::Values(ClearCase{"WhileHiding", 110, false},
                                           ClearCase{"InThePopFrame", 116, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::testing
