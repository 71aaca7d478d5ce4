// Scene start: the mode table, the board as built, the reveal, the scale and the camera fit.
#include <cmath>
#include <set>

#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

// Starts whole games through BoardFixture and checks the state that the start leaves in the
// GameManager, the scene's objects and the camera. Each test sets its inputs first (row count,
// random seed, screen size, marker place), then calls StartGame, then reads the grid with At,
// ColourAt and Occupied or looks the objects up by name. StartGame has already run one frame when
// it returns, so one piece is out of `board` and shown by then; the counts here allow for it. The
// mode, trim and camera tests run once per row of their case tables.
struct ModeCase {
    const char* name;
    int levelSelected;
    int level;
    bool chal, timed, prog, addit, chill;
    const char* panelShown;  // the HUD panel the mode switches to
};

// BoardFixture already brings in gtest's Test class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base and make the fixture ambiguous.
class ModeTableTest : public BoardFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTableTest, SetsColoursFlagsAndPanel) {
    const ModeCase& m = GetParam();
    // A fatal failure inside StartGame returns from StartGame alone. The macro ends this test as
    // well, before `game` is used.
    ASSERT_NO_FATAL_FAILURE(StartGame(m.levelSelected));
    EXPECT_EQ(game->levelNum, static_cast<float>(m.levelSelected));
    EXPECT_EQ(game->level, m.level);
    EXPECT_EQ(game->chalMode, m.chal);
    EXPECT_EQ(game->timedMode, m.timed);
    EXPECT_EQ(game->progMode, m.prog);
    EXPECT_EQ(game->additMode, m.addit);
    EXPECT_EQ(game->chillMode, m.chill);
    EXPECT_EQ(game->timerCount, m.timed ? 30.0f : 0.0f);
    // Exactly one of the four panels may be active. The lookup has to include inactive objects,
    // since three of them are switched off in every mode.
    for (const char* panel : {"ScorePanel", "CountPanel", "TimePanel", "ProgPanel"}) {
        GameObject* o = engine.activeScene()->FindIncludingInactive(panel);
        EXPECT_EQ(o->activeSelf(), std::string(panel) == m.panelShown) << panel;
    }

    // Colour numbers stay below `level`; a value outside the table leaves 0 colours, so
    // every draw gives colour 0.
    std::set<int> colours;
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            if (At(x, y)) colours.insert(ColourAt(x, y));
        }
    }
    // The set is ordered, so rbegin is the highest colour drawn: at most 3 for level 4. With level
    // 0 the bound is max(1, 0) = 1, which still admits colour 0.
    EXPECT_LT(*colours.rbegin(), std::max(1, m.level));
    if (m.level == 0) {
        EXPECT_EQ(colours, std::set<int>{0});
    } else {
        // More than one colour shows that the pieces are really drawn from the range and not all
        // given the same number.
        EXPECT_GT(colours.size(), 1u);
    }
}

// The selected number does not rise with the colour count: plain games are 0, 6 and 7 for 4, 5 and
// 6 colours, additive ones 2, 8 and 9. The numbers 10 and -1 lie just past either end of the
// table. The names become test name suffixes, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTableTest,
    ::testing::Values(ModeCase{"Plain4", 0, 4, false, false, false, false, false, "ScorePanel"},
                      ModeCase{"Progressive", 1, 4, false, false, true, false, false, "ProgPanel"},
                      ModeCase{"Additive4", 2, 4, false, false, false, true, false, "ScorePanel"},
                      ModeCase{"Challenge", 3, 6, true, false, false, false, false, "CountPanel"},
                      ModeCase{"Timed", 4, 6, false, true, false, false, false, "TimePanel"},
                      ModeCase{"Chill", 5, 4, false, false, false, false, true, "ScorePanel"},
                      ModeCase{"Plain5", 6, 5, false, false, false, false, false, "ScorePanel"},
                      ModeCase{"Plain6", 7, 6, false, false, false, false, false, "ScorePanel"},
                      ModeCase{"Additive5", 8, 5, false, false, false, true, false, "ScorePanel"},
                      ModeCase{"Additive6", 9, 6, false, false, false, true, false, "ScorePanel"},
                      ModeCase{"Ten", 10, 0, false, false, false, false, false, "ScorePanel"},
                      ModeCase{"MinusOne", -1, 0, false, false, false, false, false, "ScorePanel"}),
    [](const auto& info) { return std::string(info.param.name); });

using BoardTest = BoardFixture;

TEST_F(BoardTest, BuildsNamedHiddenPiecesOverTiles) {
    ASSERT_NO_FATAL_FAILURE(StartGame(0));
    // Ten rows, five even ones of 8 cells and five odd ones of 7: 5 * 8 + 5 * 7 = 75.
    EXPECT_EQ(game->PieceCount(), 75);
    GameObject* tileGrid = engine.activeScene()->Find("Tile Grid");
    ASSERT_NE(tileGrid, nullptr);
    EXPECT_EQ(tileGrid->transform().childCount(), 75);
    EXPECT_EQ(tileGrid->transform().parent(), nullptr);

    for (int y = 0; y < ySize; ++y) {
        // Runs to 8 in every row, not to RowWidth, so that it also reaches (7, y) of the odd rows
        // and can show that cell to be empty.
        for (int x = 0; x < 8; ++x) {
            if (x == 7 && y % 2 == 1) {
                EXPECT_FALSE(At(x, y)) << "odd rows hold 7 cells";
                continue;
            }
            const Piece p = At(x, y);
            ASSERT_TRUE(p) << x << "," << y;
            EXPECT_EQ(p->name, "( " + std::to_string(x) + ", " + std::to_string(y) + " )");
            EXPECT_EQ(p->transform().parent(), &boardObject->transform());
            const Ref<GameObject> t = game->tiles(x, y);
            EXPECT_EQ(t->name,
                      "Effect at ( " + std::to_string(x) + ", " + std::to_string(y) + " )");
            EXPECT_EQ(t->transform().parent(), &tileGrid->transform());

            // Board coordinates: the cell position; tiles sit 0.2 behind in z.
            const Vector3 lp = p->transform().localPosition();
            const Vector3 cell = game->CellPosition(x, y);
            EXPECT_NEAR(lp.x, cell.x, 1e-5f);
            EXPECT_NEAR(lp.y, cell.y, 1e-5f);
            EXPECT_NEAR(lp.z, 0.0f, 1e-6f);
            EXPECT_NEAR(t->transform().localPosition().z, -0.2f, 1e-5f);
        }
    }
    // The grid's steps follow from these corners: 1 between columns, half a cell to the right on
    // odd rows (-0.483 + 0.5 = 0.017) and 0.86 between rows (1.11 + 0.86 = 1.97).
    EXPECT_EQ(game->CellPosition(0, 0), Vector3(-0.483f, 1.11f, 0));
    EXPECT_NEAR(game->CellPosition(1, 0).x, 0.517f, 1e-6f);
    EXPECT_NEAR(game->CellPosition(0, 1).x, 0.017f, 1e-6f);
    EXPECT_NEAR(game->CellPosition(0, 1).y, 1.97f, 1e-6f);
    EXPECT_EQ(GameManager::PieceName(3, 10), "( 3, 10 )");
    EXPECT_EQ(GameManager::TileName(3, 10), "Effect at ( 3, 10 )");

    // Canvas 1600 units high: the scale, on the board and the tiles alike.
    EXPECT_FLOAT_EQ(game->scale, 1600.584f / 1600.0f);
    EXPECT_FLOAT_EQ(boardObject->transform().localScale().x, game->scale);
    EXPECT_FLOAT_EQ(tileGrid->transform().localScale().y, game->scale);

    // The first frame revealed exactly one piece; the rest wait hidden in `board`.
    EXPECT_EQ(game->board.size(), 74u);
    // Counts the active children of the board, so the 74 waiting pieces and the one shown account
    // for all 75.
    int shown = 0;
    for (int i = 0; i < game->PieceCount(); ++i) {
        shown += boardObject->transform().GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(BoardTest, RevealsOnePiecePerFrameThenRequestsGravity) {
    ASSERT_NO_FATAL_FAILURE(StartGame(0));
    // Starts at 2 because StartGame ran frame 1. After frame n, 75 - n pieces wait: 73 after frame
    // 2, none after frame 75. isShifting is read before each frame, so it must hold right up to
    // the last reveal.
    for (int frame = 2; frame <= 75; ++frame) {
        EXPECT_TRUE(game->isShifting);
        Frame();
        EXPECT_EQ(static_cast<int>(game->board.size()), 75 - frame);
    }
    // The frame that revealed the last piece also settled the reveal.
    EXPECT_FALSE(game->isShifting);
    // hexAvail is the request for a gravity scan; it is raised in the frame of the last reveal and
    // taken back by the next one.
    EXPECT_TRUE(game->hexAvail);
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            EXPECT_TRUE(At(x, y)->activeSelf());
    }
    // The scan of the next frame finds a full board and ends at once.
    Frame();
    EXPECT_FALSE(game->isMoving);
    EXPECT_FALSE(game->hexAvail);
}

struct TrimCase {
    int levelSelected;
    int ySize;
    int pieces;  // after the first frame
    int topRow;  // highest row still holding pieces
};

class AdditiveStartTest : public BoardFixture, public ::testing::WithParamInterface<TrimCase> {};

// Six rows hold 3 * 8 + 3 * 7 = 45 pieces; a board of four rows has nothing to trim and keeps 2 *
// 8 + 2 * 7 = 30. The tiles are counted in pairs of rows, 15 to a pair, plus 8 for an unpaired
// last row, which is an even one: 7 rows give 3 * 15 + 8 = 53.
TEST_P(AdditiveStartTest, KeepsRowsZeroToFive) {
    ySize = GetParam().ySize;
    ASSERT_NO_FATAL_FAILURE(StartGame(GetParam().levelSelected));
    EXPECT_EQ(game->PieceCount(), GetParam().pieces);
    EXPECT_EQ(Occupied(), GetParam().pieces);
    // The added 1 is the piece the first frame revealed. The sum also shows that no trimmed piece
    // is left waiting in `board`.
    EXPECT_EQ(static_cast<int>(game->board.size()) + 1, GetParam().pieces);
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            EXPECT_EQ(static_cast<bool>(At(x, y)), y <= GetParam().topRow) << x << "," << y;
        }
    }
    // The upper rows keep their tiles.
    EXPECT_EQ(engine.activeScene()->Find("Tile Grid")->transform().childCount(),
              ySize / 2 * 15 + (ySize % 2) * 8);
}

// Mode 0 is the control: a game that is not additive keeps all ten rows.
INSTANTIATE_TEST_SUITE_P(Rows, AdditiveStartTest,
                         ::testing::Values(TrimCase{2, 10, 45, 5}, TrimCase{9, 12, 45, 5},
                                           TrimCase{8, 7, 45, 5}, TrimCase{2, 6, 45, 5},
                                           TrimCase{2, 4, 30, 3}, TrimCase{0, 10, 75, 9}),
                         [](const auto& info) {
                             // Mode 2 comes up with several row counts, so the name needs both
                             // numbers to stay unique.
                             return "Mode" + std::to_string(info.param.levelSelected) + "Rows" +
                                    std::to_string(info.param.ySize);
                         });

TEST_F(BoardTest, ProgressiveStartGivesTwoDifferentPiecesOnePowerUpEach) {
    for (uint64_t seed : {1u, 2u, 3u, 17u, 99u}) {
        // Seeded before the start, because the start draws the colours and the power-up pieces; a
        // failing seed can then be run again.
        engine.random().Seed(seed);
        ASSERT_NO_FATAL_FAILURE(StartGame(1));
        EXPECT_FALSE(game->proglvlchanged);
        int withPowerUp = 0;
        for (int i = 0; i < game->PieceCount(); ++i) {
            auto* m =
                boardObject->transform().GetChild(i)->gameObject()->GetComponent<MouseManager>();
            // The flags add up as 0 or 1, so a piece with a power-up must show exactly one icon
            // and a piece without one must show none.
            const int icons = m->shuffleIcon->activeSelf() + m->lightningIcon->activeSelf() +
                              m->destroyIcon->activeSelf();
            EXPECT_EQ(icons, m->powerupActive ? 1 : 0);
            withPowerUp += m->powerupActive ? 1 : 0;
        }
        // Pieces are counted here, not power-ups: if both landed on the same piece, the count
        // would be 1.
        EXPECT_EQ(withPowerUp, 2) << "seed " << seed;
        EXPECT_EQ(game->savedFirstPos, At(0, 0)->transform().localPosition());
        EXPECT_EQ(game->savedScale, Vector3(1, 1, 1));
    }
}

struct FitCase {
    const char* name;
    int width, height;
    Vector2 anchor, offset;
};

class CameraFitTest : public BoardFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CameraFitTest, ShowsTheTileBoxCentreAtTheMarker) {
    const FitCase& f = GetParam();
    // The screen and the marker must be set before StartGame, since the scale and the camera
    // position are worked out during the start.
    screenWidth = f.width;
    screenHeight = f.height;
    boxAnchor = f.anchor;
    boxOffset = f.offset;
    ASSERT_NO_FATAL_FAILURE(StartGame(0));

    // The canvas is 900 units wide on any screen and its height follows the aspect: 900 x 1950
    // gives 1950, 1200 x 1600 gives 900 * 1600 / 1200 = 1200.
    const float canvasHeight = 900.0f * static_cast<float>(f.height) / static_cast<float>(f.width);
    EXPECT_FLOAT_EQ(game->scale, 1600.584f / canvasHeight);

    // The tiles' box (the pieces are hidden while it is taken), centred on the marker.
    GameObject* tileGrid = engine.activeScene()->Find("Tile Grid");
    // Starts as an empty box at the origin and grows over each tile's renderer, giving a box to
    // hold GetBound's centre against.
    Bounds b{{}, {}};
    for (int i = 0; i < tileGrid->transform().childCount(); ++i) {
        b.Encapsulate(tileGrid->transform()
                          .GetChild(i)
                          ->gameObject()
                          ->GetComponent<MeshRenderer>()
                          ->bounds());
    }
    const Vector3 c = game->GetBound(tileGrid).center;
    EXPECT_NEAR(c.x, b.center.x, 1e-4f);
    EXPECT_NEAR(c.y, b.center.y, 1e-4f);
    // Compares in screen pixels: the projected centre of the tiles has to fall on the marker to
    // within 0.01.
    const Vector3 shown = cam->WorldToScreenPoint(c);
    const Vector3 marker = box->transform().position();
    EXPECT_NEAR(shown.x, marker.x, 0.01f);
    EXPECT_NEAR(shown.y, marker.y, 0.01f);
    EXPECT_FLOAT_EQ(cam->transform().position().z, -10.0f);
}

// The cases move one thing at a time from the centred one: the anchor, then the offset on a taller
// screen, then the aspect.
INSTANTIATE_TEST_SUITE_P(
    Screens, CameraFitTest,
    ::testing::Values(FitCase{"Centre", 900, 1600, {0.5f, 0.5f}, {0, 0}},
                      FitCase{"LowerPart", 900, 1600, {0.5f, 0.37f}, {0, 0}},
                      FitCase{"OffsetTallScreen", 900, 1950, {0.5f, 0.5f}, {60, -140}},
                      FitCase{"WideScreen", 1200, 1600, {0.5f, 0.5f}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, GetBlockPosFindsOnlyPiecesOnTheGrid) {
    ASSERT_NO_FATAL_FAILURE(StartGame(0));
    EXPECT_TRUE(game->GetBlockPos(At(5, 3)) == At(5, 3));
    // A null piece and an object that is not on the grid both give a null result.
    EXPECT_FALSE(game->GetBlockPos(Piece{}));
    EXPECT_FALSE(game->GetBlockPos(Piece{box}));
}

}  // namespace
}  // namespace hb::testing
