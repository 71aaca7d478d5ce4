// The look of the board: piece colours, symbols, slots and power-up icons, drawn through the
// real GL path and checked in the screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RenderTestUtil.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/text/Font.h"
#include "scenes/Look.h"

namespace hb::look {
namespace {

using test::Image;
using test::Rgb;
using test::ToRgb;

TEST(LookMeshTest, PiecesFitTheirCellsWithAGap) {
    const float halfWidth = kPieceRadius * std::sqrt(3.0f) / 2;
    for (int i = 0; i < PieceColorCount(); ++i) {
        const MeshPtr m = PieceMesh(i);
        ASSERT_TRUE(m && !m->indices.empty());
        EXPECT_EQ(m->indices.size() % 3, 0u);
        for (uint32_t idx : m->indices)
            ASSERT_LT(idx, m->vertices.size());
        // Opaque parts stay inside the hexagon (the shadow may peek out below).
        for (const MeshVertex& v : m->vertices) {
            if (v.color.a < 0.99f) continue;
            EXPECT_LE(std::abs(v.pos.x), halfWidth + 1e-4f);
            EXPECT_LE(std::abs(v.pos.y), kPieceRadius + 1e-4f);
        }
    }
    // Neighbours in a row and across rows keep a visible but thin gap.
    const float rowGap = kCellSpacingX - 2 * halfWidth;
    const float diagonal = std::hypot(0.5f * kCellSpacingX, kCellSpacingY);
    const float diagGap = diagonal - 2 * halfWidth;
    for (float gap : {rowGap, diagGap}) {
        EXPECT_GT(gap, 0.04f);
        EXPECT_LT(gap, 0.1f);
    }
    EXPECT_GE(kTileRadius, kPieceRadius);
    EXPECT_LT(kTileRadius * std::sqrt(3.0f), kCellSpacingX);  // slots never overlap
}

TEST(LookMeshTest, IconsAreDistinctAndSitInFront) {
    const MeshPtr icons[] = {LightningIconMesh(), DestroyIconMesh(), ShuffleIconMesh()};
    for (const MeshPtr& m : icons) {
        ASSERT_TRUE(m && !m->indices.empty());
        const Vector3 lo = m->BoundsMin(), hi = m->BoundsMax();
        EXPECT_GT(hi.x - lo.x, 0.4f);
        EXPECT_LT(hi.x - lo.x, 0.7f);
        EXPECT_LT(hi.y - lo.y, 0.8f);
        for (const MeshVertex& v : m->vertices)
            EXPECT_EQ(v.pos.z, kIconZ);
    }
    EXPECT_NE(icons[0]->vertices.size(), icons[1]->vertices.size());
    EXPECT_NE(icons[1]->vertices.size(), icons[2]->vertices.size());
    const PopEffectLook pop = DefaultPopEffectLook();
    EXPECT_GT(pop.count, 0);
    EXPECT_LE(pop.speedMin, pop.speedMax);
    EXPECT_LE(pop.sizeMin, pop.sizeMax);
    EXPECT_GT(pop.life, 0.2f);
    EXPECT_LT(pop.life, 3.0f);  // gone well before the next move settles
}

double Luma(const Rgb& c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// A board as the game shows it: slots everywhere, pieces in most, one group selected,
// power-up marks on three pieces, the eight colours side by side in the bottom rows.
class LookScreenshotTest : public ::testing::Test {
  protected:
    static constexpr float kScale = 78;  // pixels per cell
    static constexpr int kCols = 5, kRows = 8;

    void SetUp() override {
        if (!test::HaveDisplay()) GTEST_SKIP() << "no display; run under tools/xvfb-run.sh";
        std::string error;
        ASSERT_TRUE(window_.Open({.width = 450, .height = 800}, &error)) << error;
        ASSERT_TRUE(font_.LoadDefault(&error)) << error;
    }
    Vector2 Cell(int col, int row) const {
        const float x0 = (450 - (kCols + 0.5f) * kScale) / 2 + kScale / 2;
        return {x0 + (col + (row % 2 ? 0.5f : 0)) * kScale, 90 + row * kCellSpacingY * kScale};
    }
    Window window_;
    Font font_;
};

TEST_F(LookScreenshotTest, PiecesShowTheirColoursOnADarkerBoard) {
    DrawList list;
    list.clearColor = BackgroundColor();
    font_.Bind(list);
    // Cells (col, row) -> colour, -1 for an empty slot. Rows 0 and 1 hold the eight colours
    // in order, the rest is a plausible mid-game board.
    const int board[kRows][kCols] = {{0, 1, 2, 3, -1}, {4, 5, 6, 7, -1}, {2, 2, 5, 1, 1},
                                     {3, 2, 5, 0, 1},  {3, 6, 6, 0, 4},  {7, 6, 4, 4, -1},
                                     {-1, 7, 3, 0, 5}, {-1, -1, 3, 1, 5}};
    const MeshPtr tile = TileMesh();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            test::AppendMesh(list, *tile, Cell(c, r).x, Cell(c, r).y, kScale);
    auto selected = [](int c, int r) {
        return (r == 4 && (c == 1 || c == 2)) || (r == 5 && c == 1);
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            if (board[r][c] < 0) continue;
            const Color tint = selected(c, r) ? Color(1, 1, 1) : kUnselectedTint;
            test::AppendMesh(list, *PieceMesh(board[r][c]), Cell(c, r).x, Cell(c, r).y, kScale,
                             tint);
        }
    }
    test::AppendMesh(list, *LightningIconMesh(), Cell(2, 3).x, Cell(2, 3).y, kScale);
    test::AppendMesh(list, *DestroyIconMesh(), Cell(4, 4).x, Cell(4, 4).y, kScale);
    test::AppendMesh(list, *ShuffleIconMesh(), Cell(3, 6).x, Cell(3, 6).y, kScale);
    font_.AppendText(list, "Hexbloom", 225, 740, 44, Color(0.93f, 0.95f, 1.0f), TextAlign::Center);
    font_.AppendText(list, "Level 3   Score 1 240", 225, 700, 20, Color(0.6f, 0.66f, 0.8f),
                     TextAlign::Center);
    window_.Present(list);
    const std::string path = test::ShotPath("look_board.png");
    ASSERT_TRUE(window_.SaveScreenshot(path));
    Image img;
    ASSERT_TRUE(img.Load(path));

    // Each colour's face shows its base colour times the tint.
    std::vector<Rgb> faces;
    for (int i = 0; i < PieceColorCount(); ++i) {
        const Vector2 c = Cell(i % 4, i / 4);
        const Rgb seen = img.AtBottomUp(static_cast<int>(c.x + kFaceSamplePoint.x * kScale),
                                        static_cast<int>(c.y + kFaceSamplePoint.y * kScale));
        const Rgb expected = ToRgb(PieceBaseColor(i) * kUnselectedTint);
        EXPECT_LE(seen.MaxDiff(expected), 3)
            << "colour " << i << " seen " << seen << " expected " << expected;
        faces.push_back(seen);
    }
    // Pairwise distinct, even dimmed.
    double closest = 1e9;
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b)
            closest = std::min(closest, faces[a].Distance(faces[b]));
    EXPECT_GT(closest, 40) << "two piece colours are too alike";
    // The empty slots are darker than every piece and lighter than the background.
    const Rgb slot = img.AtBottomUp(static_cast<int>(Cell(4, 0).x), static_cast<int>(Cell(4, 0).y));
    for (const Rgb& f : faces)
        EXPECT_LT(Luma(slot) + 30, Luma(f)) << f;
    EXPECT_GT(Luma(slot), Luma(ToRgb(BackgroundColor())));
    // The symbol differs from its face in lightness, so colour alone is never the cue.
    // Sampled on the symbol: its middle, but on the band of the ring and the crescent.
    const Vector2 onSymbol[8] = {{0, 0}, {0, 0}, {0, 0},      {0, 0},
                                 {0, 0}, {0, 0}, {0, 0.135f}, {-0.1f, 0}};
    for (int i = 0; i < PieceColorCount(); ++i) {
        const Vector2 c = Cell(i % 4, i / 4) + onSymbol[i] * kScale;
        const Rgb symbol = img.AtBottomUp(static_cast<int>(c.x), static_cast<int>(c.y));
        EXPECT_GT(std::abs(Luma(symbol) - Luma(faces[i])), 40) << "symbol of colour " << i;
    }
    // A selected piece is brighter than the same colour unselected.
    const Rgb selectedFace =
        img.AtBottomUp(static_cast<int>(Cell(1, 4).x + kFaceSamplePoint.x * kScale),
                       static_cast<int>(Cell(1, 4).y + kFaceSamplePoint.y * kScale));
    EXPECT_GT(Luma(selectedFace), Luma(faces[6]) + 30);
}

TEST_F(LookScreenshotTest, PieceAndSymbolEdgesAreSmooth) {
    DrawList list;
    list.clearColor = BackgroundColor();
    font_.Bind(list);
    // One piece at the size a 540 x 960 window shows it (60 pixels a cell).
    constexpr float kCell = 60;
    const Vector2 at{225, 400};
    test::AppendMesh(list, *PieceMesh(0), at.x, at.y, kCell, kUnselectedTint);
    window_.Present(list);
    const std::string path = test::ShotPath("look_edge.png");
    ASSERT_TRUE(window_.SaveScreenshot(path));
    Image img;
    ASSERT_TRUE(img.Load(path));
    const Rgb bg = ToRgb(BackgroundColor());
    const Rgb rim = ToRgb(PieceColor(0) * Color(0.5f, 0.5f, 0.5f));
    // Down each column across the slanted top edges, the first pixel off the background
    // is part covered: a blend darker than the piece's rim, not a hard step into it.
    int columns = 0, soft = 0;
    for (int x = static_cast<int>(at.x - 0.4f * kCell); x <= at.x + 0.4f * kCell; ++x) {
        if (std::abs(x - at.x) < 3) continue;  // the top corner
        for (int y = static_cast<int>(at.y + kCell); y > at.y; --y) {
            const Rgb p = img.AtBottomUp(x, y);
            if (p.MaxDiff(bg) <= 6) continue;
            ++columns;
            if (Luma(p) > Luma(bg) + 6 && Luma(p) < Luma(rim) - 6) ++soft;
            break;
        }
    }
    ASSERT_GT(columns, 30);
    EXPECT_GT(soft, columns / 2) << "the edges are stair-stepped: " << soft << " of " << columns;
}

}  // namespace
}  // namespace hb::look
