// Drawing less without drawing differently: the renderer's passes keep the list's order,
// and a slot under a piece draws only what the piece leaves showing.
#include <gtest/gtest.h>

#include <functional>

#include <string>

#include "RenderTestUtil.h"
#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneRenderer.h"
#include "platform/SpriteSheet.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/gles/GlRenderer.h"
#include "platform/text/Font.h"
#include "scenes/Look.h"

namespace hb {
namespace {

using test::Image;
using test::Rgb;
using test::ToRgb;

// What the window shows, saved as `name` and read back.
Image Shot(Window& w, const char* name) {
    Image img;
    const std::string path = test::ShotPath(name);
    EXPECT_TRUE(w.SaveScreenshot(path));
    EXPECT_TRUE(img.Load(path));
    return img;
}

// --- which pass a triangle takes ----------------------------------------------------------

struct PassCase {
    const char* name;
    uint8_t alpha[3];
    bool textured;
    GlRenderer::Pass pass;
};

class PassOfTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassOfTest, OnlyUntexturedFullyOpaqueTrianglesSkipBlending) {
    const PassCase& c = GetParam();
    DrawList list;
    list.whiteU = 0.5f;
    list.whiteV = 0.25f;
    for (int k = 0; k < 3; ++k) {
        const uint32_t rgba = 0x203040u | (uint32_t(c.alpha[k]) << 24);
        if (c.textured && k == 1)
            list.AddVertex(float(k), 0, 0.1f, 0.1f, rgba);
        else
            list.AddVertex(float(k), 0, rgba);
    }
    list.AddTriangle(0, 1, 2);
    EXPECT_EQ(GlRenderer::PassOf(list, list.indices.data()), c.pass);
}

INSTANTIATE_TEST_SUITE_P(
    Triangles, PassOfTest,
    ::testing::Values(PassCase{"Opaque", {255, 255, 255}, false, GlRenderer::Pass::Opaque},
                      PassCase{
                          "OneCornerSeeThrough", {255, 254, 255}, false, GlRenderer::Pass::Blended},
                      PassCase{"Shadow", {100, 0, 0}, false, GlRenderer::Pass::Blended},
                      PassCase{"OpaqueGlyph", {255, 255, 255}, true, GlRenderer::Pass::Text}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a slot under a piece -------------------------------------------------------------------

// A camera, one slot and one piece on top of it; the piece's offset, tint and drawing order
// vary.
struct CoverCase {
    const char* name;
    Vector3 pieceOffset;
    float pieceAlpha;
    int pieceOrder;  // the slot draws at 0
    bool covered;
};

class CoveredSlotTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoveredSlotTest, DrawsItsCoveredFormOnlyWhenThePieceHidesTheFloor) {
    const CoverCase& c = GetParam();
    Engine engine;
    engine.SetBuildList({{"Empty", [](Scene&) {}}});
    ASSERT_TRUE(engine.LoadSceneNow("Empty"));
    Scene& scene = *engine.activeScene();
    scene.CreateObject("Camera")->AddComponent<Camera>()->orthographicSize = 4;
    GameObject* slot = scene.CreateObject("Tile");
    slot->transform().SetLocalPosition({1, 2, 0});
    slot->AddComponent<MeshRenderer>()->mesh = look::TileMesh();
    GameObject* piece = scene.CreateObject("Piece");
    piece->transform().SetLocalPosition(Vector3{1, 2, 0} + c.pieceOffset);
    auto* r = piece->AddComponent<MeshRenderer>();
    r->mesh = look::PieceMesh(2);
    r->sortingOrder = c.pieceOrder;
    r->SetColor(Color(0.7f, 0.7f, 0.7f, c.pieceAlpha));

    DrawList list;
    const SceneDrawStats stats = BuildSceneDrawList(scene, nullptr, nullptr, list);
    EXPECT_EQ(stats.meshes, 2);
    EXPECT_EQ(stats.covered, c.covered ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pieces, CoveredSlotTest,
                         ::testing::Values(CoverCase{"SettledOnIt", {}, 1, 10, true},
                                           CoverCase{"AHairOff", {0.01f, -0.01f, 0}, 1, 10, true},
                                           CoverCase{
                                               "HalfwayThrough", {0.3f, -0.5f, 0}, 1, 10, false},
                                           CoverCase{"SeeThrough", {}, 0.5f, 10, false},
                                           CoverCase{"DrawnUnderneath", {}, 1, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The covered form draws the same pixels as the whole slot wherever the piece leaves any
// showing: a board of slots with pieces on them looks the same either way, drawn as
// triangles (the window) or from sprites (the page, which keeps the whole form).
TEST(CoveredSlotPictureTest, SlotsUnderPiecesLookTheSame) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    Window window;
    std::string error;
    ASSERT_TRUE(window.Open({.width = 450, .height = 800}, &error)) << error;
    const MeshPtr tile = look::TileMesh();
    ASSERT_TRUE(tile->whenCovered);
    std::vector<MeshPtr> pieces;
    for (int c = 0; c < 6; ++c)
        pieces.push_back(look::PieceMesh(c));
    SpriteSheet sheet;
    auto list = [&](bool coveredForm, SpriteSheet* sprites) {
        DrawList list;
        list.clearColor = look::BackgroundColor();
        list.sprites = sprites;
        if (sprites) sprites->BeginFrame();
        const float scale = 61.0f;  // not a round number: edges fall between pixels
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 24; ++i) {
                const float x = 60.0f + (i % 6) * 66.3f + (i / 6 % 2) * 33.1f;
                const float y = 120.0f + (i / 6) * 57.7f;
                const Matrix4 at = Matrix4::TRS({x, y, 0}, {}, {scale, scale, 1});
                if (pass == 0) {
                    AppendMeshTo(list, coveredForm ? tile->whenCovered : tile, at, Color(1, 1, 1));
                } else {
                    AppendMeshTo(list, pieces[size_t(i % 6)], at, look::kUnselectedTint);
                }
            }
        }
        return list;
    };
    for (int f = 0; f < 24; ++f)
        list(f % 2 == 0, &sheet);  // every sprite of both boards drawn ahead
    ASSERT_EQ(list(true, &sheet).vertices.size(), 48u * 4) << "every slot and piece a quad";
    for (SpriteSheet* sprites : {static_cast<SpriteSheet*>(nullptr), &sheet}) {
        SCOPED_TRACE(sprites ? "sprites" : "triangles");
        auto board = [&](bool coveredForm) {
            window.Present(list(coveredForm, sprites));
            Image img;
            const std::string path = test::ShotPath(std::string(sprites ? "sprite_" : "") +
                                                    (coveredForm ? "covered_form.png" : "whole_slots.png"));
            EXPECT_TRUE(window.SaveScreenshot(path));
            EXPECT_TRUE(img.Load(path));
            return img;
        };
        const Image whole = board(false), covered = board(true);
        ASSERT_EQ(whole.rgb.size(), covered.rgb.size());
        EXPECT_EQ(test::DifferingBytes(whole, covered), 0);
    }
}

// Opaque shapes, see-through ones and text, interleaved: each run of one pass keeps its
// place, so what is drawn later stays on top.
TEST(PassOrderPictureTest, InterleavedPassesKeepTheListOrder) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    Window window;
    std::string error;
    ASSERT_TRUE(window.Open({.width = 450, .height = 800}, &error)) << error;
    Font font;
    ASSERT_TRUE(font.LoadDefault(&error)) << error;
    const Color red = Color::FromBytes(230, 40, 40), green = Color::FromBytes(40, 200, 90);
    DrawList list;
    list.clearColor = Color::FromBytes(20, 24, 40);
    font.Bind(list);
    // Opaque, and long enough for its own unblended run: 10 x 10 squares.
    for (int k = 0; k < 100; ++k) {
        const float x = 50.0f + (k % 10) * 20.0f, y = 50.0f + (k / 10) * 20.0f;
        list.AddRect(x, y, x + 20, y + 20, red.Packed());
    }
    list.AddRect(100, 100, 300, 300, Color(1, 1, 1, 0.5f).Packed());  // blended over it
    list.AddRect(150, 150, 200, 200, green.Packed());                 // opaque on top
    font.AppendText(list, "I", 20, 400, 60, Color(1, 1, 1));          // text
    list.AddRect(10, 380, 200, 480, red.Packed());                    // hides the text
    window.Present(list);
    // The long opaque run, the sheet and green square (a short opaque run drawn with the
    // blended shapes), the text, the red bar over it.
    EXPECT_EQ(window.LastBatchCount(), 4);
    const std::string path = test::ShotPath("pass_order.png");
    ASSERT_TRUE(window.SaveScreenshot(path));
    Image img;
    ASSERT_TRUE(img.Load(path));
    const Rgb over = {(230 + 255) / 2, (40 + 255) / 2, (40 + 255) / 2};
    EXPECT_LE(img.AtBottomUp(75, 75).MaxDiff(ToRgb(red)), 1);
    EXPECT_LE(img.AtBottomUp(125, 125).MaxDiff(over), 2);
    EXPECT_LE(img.AtBottomUp(175, 175).MaxDiff(ToRgb(green)), 1);
    int notRed = 0;
    for (int y = 385; y < 475; ++y)
        for (int x = 15; x < 195; ++x)
            notRed += img.AtBottomUp(x, y).MaxDiff(ToRgb(red)) > 1;
    EXPECT_EQ(notRed, 0) << "text drawn before a shape must stay under it";
}

// A kept picture redrawn only where things changed ends up exactly as a whole redraw of
// the same frame, and a change to one piece redraws a small part of the screen.
TEST(KeptPictureTest, RedrawingOnlyWhatChangedGivesTheWholePicture) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    const auto frame = test::KeptPictureBoard;
    std::string error;
    Window whole;
    ASSERT_TRUE(whole.Open({.width = 450, .height = 800, .drawOnlyChanges = false}, &error))
        << error;
    whole.Present(frame(2));
    const Image expected = Shot(whole, "kept_whole.png");
    whole.Close();

    Window kept;
    ASSERT_TRUE(kept.Open({.width = 450, .height = 800}, &error)) << error;
    if (!kept.DrawsOnlyChanges()) GTEST_SKIP() << "this driver does not keep the picture";
    kept.Present(frame(0));
    EXPECT_EQ(kept.LastDrawnArea(), 450L * 800);
    kept.Present(frame(1));
    EXPECT_GT(kept.LastDrawnArea(), 0);
    EXPECT_LT(kept.LastDrawnArea(), 450L * 800 / 50) << "one piece is a small part";
    kept.Present(frame(2));
    const Image seen = Shot(kept, "kept_partial.png");
    ASSERT_EQ(seen.rgb.size(), expected.rgb.size());
    EXPECT_EQ(test::DifferingBytes(seen, expected), 0);
    kept.Present(frame(2));
    EXPECT_EQ(kept.LastDrawnArea(), 0) << "nothing changed, nothing drawn";
}

// A score's new digit bakes a glyph into the atlas' free space: only the text that shows
// it is drawn again, and the picture is the one a whole redraw gives. (Glyphs that move,
// as when the atlas grows, still redraw everything.)
TEST(KeptPictureTest, ANewlyBakedGlyphRedrawsOnlyItsText) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    std::string error;
    Font font;
    ASSERT_TRUE(font.LoadDefault(&error)) << error;
    auto frame = [&](const char* score) {
        DrawList list;
        list.clearColor = look::BackgroundColor();
        font.Bind(list);
        for (int i = 0; i < 12; ++i) {
            const DrawList::SpanMark mark = list.MarkSpan();
            test::AppendMesh(list, *look::PieceMesh(i % 6), 60.0f + (i % 6) * 66.0f,
                             200.0f + (i / 6) * 60.0f, 60, look::kUnselectedTint);
            list.CloseSpan(100 + i, mark);
        }
        const DrawList::SpanMark mark = list.MarkSpan();
        font.AppendText(list, score, 40, 700, 40, Color(1, 1, 1));
        list.CloseSpan(1, mark);
        return list;
    };
    Window kept;
    ASSERT_TRUE(kept.Open({.width = 450, .height = 800}, &error)) << error;
    if (!kept.DrawsOnlyChanges()) GTEST_SKIP() << "this driver does not keep the picture";
    const DrawList first = frame("1,200");
    kept.Present(first);
    const uint64_t version = font.Atlas().version, layout = font.Atlas().layout;
    const DrawList second = frame("1,800");
    ASSERT_GT(font.Atlas().version, version) << "the 8 is a new glyph";
    ASSERT_EQ(font.Atlas().layout, layout);
    kept.Present(second);
    EXPECT_GT(kept.LastDrawnArea(), 0);
    EXPECT_LT(kept.LastDrawnArea(), 450L * 800 / 20) << "only the score is drawn again";
    Image seen, expected;
    std::string path = test::ShotPath("baked_partial.png");
    ASSERT_TRUE(kept.SaveScreenshot(path));
    ASSERT_TRUE(seen.Load(path));
    kept.Close();

    Window whole;
    ASSERT_TRUE(whole.Open({.width = 450, .height = 800, .drawOnlyChanges = false}, &error))
        << error;
    whole.Present(second);
    path = test::ShotPath("baked_whole.png");
    ASSERT_TRUE(whole.SaveScreenshot(path));
    ASSERT_TRUE(expected.Load(path));
    ASSERT_EQ(seen.rgb.size(), expected.rgb.size());
    EXPECT_EQ(test::DifferingBytes(seen, expected), 0);
}

// The board of the kept-picture test on slots, each slot and piece a span of its own, drawn
// as the page draws them (from `sheet` where there is one). `piece(i, &offset, &tint)` moves
// and tints piece i.
DrawList SlotBoard(const std::vector<MeshPtr>& meshes, SpriteSheet* sheet,
                   const std::function<void(int, Vector2*, Color*)>& piece) {
    DrawList list;
    list.clearColor = look::BackgroundColor();
    list.sprites = sheet;
    if (sheet) sheet->BeginFrame();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 30; ++i) {
            Vector2 offset;
            Color tint(1, 1, 1);
            if (pass == 1) piece(i, &offset, &tint);
            const float x = 50.0f + (i % 6) * 66.0f + offset.x;
            const float y = 150.0f + (i / 6) * 60.0f + offset.y;
            const DrawList::SpanMark mark = list.MarkSpan();
            AppendMeshTo(list, pass == 0 ? meshes[6] : meshes[size_t(i % 6)],
                         Matrix4::TRS({x, y, 0}, {}, {60, 60, 1}), tint);
            list.CloseSpan((pass == 0 ? 200 : 100) + i, mark);
        }
    }
    return list;
}

// The six pieces' meshes, then the slot's.
std::vector<MeshPtr> BoardMeshes() {
    std::vector<MeshPtr> meshes;
    for (int c = 0; c < 6; ++c)
        meshes.push_back(look::PieceMesh(c));
    meshes.push_back(look::TileMesh());
    return meshes;
}

// Pieces and slots drawn from the sprite sheet (as the page draws them) look as their
// triangles do, and a kept picture redrawn in part from sprites is the whole redraw's.
TEST(SpritePictureTest, SpritesLookLikeTheirTrianglesAndRedrawInPartExactly) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    const std::vector<MeshPtr> meshes = BoardMeshes();
    // Step 1 selects piece 7; step 2 also moves piece 20 by 31.4 pixels.
    auto board = [&](SpriteSheet* sheet, int step) {
        return SlotBoard(meshes, sheet, [&](int i, Vector2* offset, Color* tint) {
            offset->y = step >= 2 && i == 20 ? -31.4f : 0.0f;
            *tint = step >= 1 && i == 7 ? Color(1, 1, 1) : look::kUnselectedTint;
        });
    };
    // Every mesh, tint and scale of the board in the sheet: one is drawn a frame.
    SpriteSheet sheet;
    for (int f = 0; f < 40; ++f)
        board(&sheet, f % 3);
    ASSERT_EQ(board(&sheet, 2).vertices.size(), 60u * 4) << "every slot and piece a quad";

    std::string error;
    Window whole;
    ASSERT_TRUE(whole.Open({.width = 450, .height = 800, .drawOnlyChanges = false}, &error))
        << error;
    whole.Present(board(nullptr, 1));
    const Image triangles = Shot(whole, "sprites_triangles.png");
    whole.Present(board(&sheet, 1));
    const Image sprites = Shot(whole, "sprites_whole.png");
    whole.Present(board(&sheet, 2));
    const Image expected = Shot(whole, "sprites_whole_moved.png");
    whole.Close();
    // The same picture but for the edges' smoothing (sprites are drawn 16 samples a pixel):
    // no pixel far off (a piece a pixel out of place, or in the wrong tint, would have
    // hundreds), and only edge pixels off at all.
    ASSERT_EQ(sprites.rgb.size(), triangles.rgb.size());
    int off = 0, farOff = 0;
    for (int y = 0; y < sprites.height; ++y) {
        for (int x = 0; x < sprites.width; ++x) {
            const int d = sprites.AtBottomUp(x, y).MaxDiff(triangles.AtBottomUp(x, y));
            off += d > 8;
            farOff += d > 96;
        }
    }
    EXPECT_EQ(farOff, 0);
    EXPECT_LT(off, sprites.width * sprites.height * 3 / 100) << off << " pixels differ by more than 8";

    Window kept;
    ASSERT_TRUE(kept.Open({.width = 450, .height = 800}, &error)) << error;
    if (!kept.DrawsOnlyChanges()) GTEST_SKIP() << "this driver does not keep the picture";
    kept.Present(board(&sheet, 0));
    kept.Present(board(&sheet, 1));
    EXPECT_LT(kept.LastDrawnArea(), 450L * 800 / 50) << "one piece's new tint is a small part";
    kept.Present(board(&sheet, 2));
    const Image seen = Shot(kept, "sprites_partial.png");
    ASSERT_EQ(seen.rgb.size(), expected.rgb.size());
    EXPECT_EQ(test::DifferingBytes(seen, expected), 0);
}

// A frame drawn in part from a backdrop of the still slots is the whole redraw's, byte for
// byte.
TEST(BackdropPictureTest, RectanglesDrawnFromABackdropGiveTheWholePicture) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    const std::vector<MeshPtr> meshes = BoardMeshes();
    // The slots never change; piece 7 flashes and piece 12 shuffles at every frame, and in
    // the last one piece 20 moves by 31.4 pixels too.
    SpriteSheet sheet;
    auto board = [&](int f, bool last) {
        return SlotBoard(meshes, &sheet, [&](int i, Vector2* offset, Color* tint) {
            *offset = {i == 12 ? float(f % 3) : 0.0f, last && i == 20 ? -31.4f : 0.0f};
            *tint = i == 7 && f % 2 ? Color(1, 1, 1) : look::kUnselectedTint;
        });
    };
    constexpr int kFrames = int(KeptPicture::kBackdropAge) + 10;
    std::string error;
    Window whole;
    ASSERT_TRUE(whole.Open({.width = 450, .height = 800, .drawOnlyChanges = false}, &error))
        << error;
    for (int f = 0; f < kFrames; ++f)
        board(f, false);  // every sprite in the sheet before the picture is taken
    whole.Present(board(kFrames, true));
    const Image expected = Shot(whole, "backdrop_whole.png");
    whole.Close();

    Window kept;
    ASSERT_TRUE(kept.Open({.width = 450, .height = 800, .keepBackdrop = true}, &error)) << error;
    if (!kept.DrawsOnlyChanges()) GTEST_SKIP() << "this driver does not keep the picture";
    for (int f = 0; f < kFrames; ++f)
        kept.Present(board(f, false));
    kept.Present(board(kFrames, true));
    EXPECT_GE(kept.BackdropSpans(), 30u) << "the slots at least";
    const Image seen = Shot(kept, "backdrop_partial.png");
    ASSERT_EQ(seen.rgb.size(), expected.rgb.size());
    EXPECT_EQ(test::DifferingBytes(seen, expected), 0);
}

}  // namespace
}  // namespace hb
