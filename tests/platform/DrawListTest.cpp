// Measuring a frame before drawing it: a counting list stores nothing and counts what the
// same drawing adds, and a list sized for a frame holds it without moving.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/UI.h"
#include "platform/text/Font.h"

namespace hb {
namespace {

struct Drawing {
    const char* name;
    // Called twice for each case, once counted and once for real, so it must add the same things
    // both times.
    std::function<void(DrawList&)> draw;
};

// Three triangles over five vertices, numbered from zero; AddTriangles is given the base to place
// them after whatever the list already holds.
const std::vector<uint32_t> kMeshIndices = {0, 1, 2, 0, 2, 3, 2, 3, 4};

const Drawing kDrawings[] = {
    {"Rect", [](DrawList& l) { l.AddRect(1, 2, 30, 40, 0xff00ff00u); }},
    {"RoundedRect",
     [](DrawList& l) {
         uidraw::FillRoundedRect(l, {10, 10, 200, 80}, 20, {1, 0, 0, 1});
     }},
    {"RoundedRectSharpCorners",
     [](DrawList& l) {
         uidraw::FillRoundedRect(l, {10, 10, 200, 80}, 0, {1, 0, 0, 1}, 0);
     }},
    {"RoundedRectOfNoSize",
     [](DrawList& l) {
         // A width of zero is an edge case for the count: however little the real drawing adds,
         // the count has to say the same.
         uidraw::FillRoundedRect(l, {10, 10, 0, 80}, 20, {1, 0, 0, 1});
     }},
    {"Outline",
     [](DrawList& l) {
         uidraw::StrokeRoundedRect(l, {5, 5, 120, 60}, 12, 3, {1, 1, 1, 1});
     }},
    {"SoftCircle",
     [](DrawList& l) {
         uidraw::FillCircle(l, {50, 50}, 30, {0, 0, 1, 1}, 4);
     }},
    {"MeshTriangles",
     [](DrawList& l) {
         // Asked for while counting as well as while drawing, so the shape depends on VertexCount
         // working in both runs.
         const uint32_t base = l.VertexCount();
         for (int i = 0; i < 5; ++i)
             l.AddVertex(float(i), float(i * i), 0xffffffffu);
         l.AddTriangles(base, kMeshIndices);
     }},
    {"SeveralThingsInSpans",
     [](DrawList& l) {
         // Marks and closes spans during the count too. The test then checks that no span was left
         // behind by it.
         for (uint64_t key = 1; key <= 3; ++key) {
             const DrawList::SpanMark mark = l.MarkSpan();
             uidraw::FillCircle(l, {10.0f * key, 10}, 5, {1, 1, 1, 1});
             l.AddRect(0, 0, 4, 4, 0xffffffffu);
             l.CloseSpan(key, mark);
         }
     }},
};

class DrawCountTest : public ::testing::TestWithParam<Drawing> {};

TEST_P(DrawCountTest, CountingStoresNothingAndCountsWhatDrawingAdds) {
    DrawList list;
    list.AddRect(0, 0, 1, 1, 0xffffffffu);  // something already in the list stays as it is
    // A copy, since the sizes before the count are needed again after the real drawing.
    const std::vector<DrawVertex> before = list.vertices;
    list.BeginCount();
    GetParam().draw(list);
    const DrawList::Counts counted = list.EndCount();
    EXPECT_EQ(list.vertices.size(), before.size());
    // The six indices are the two triangles of the rectangle added before the count.
    EXPECT_EQ(list.indices.size(), 6u);
    EXPECT_TRUE(list.spans.empty());
    EXPECT_EQ(list.VertexCount(), before.size());  // the count is over with EndCount

    // The same drawing for real, on the same list. What it adds beyond the first rectangle must
    // equal the count exactly, both for vertices and for indices.
    GetParam().draw(list);
    EXPECT_EQ(counted.vertices, list.vertices.size() - before.size());
    EXPECT_EQ(counted.indices, list.indices.size() - 6u);
    // Every index must point at a stored vertex. A base left too high by the count would show
    // here.
    for (const uint32_t i : list.indices)
        ASSERT_LT(i, list.vertices.size());
}

INSTANTIATE_TEST_SUITE_P(Shapes, DrawCountTest, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return std::string(info.param.name); });

// Text counts a quad a character without laying anything out: never less than it draws,
// and no glyph baked by the count alone.
TEST(DrawCountTest, TextCountsAtLeastWhatItDraws) {
    Font font;
    std::string error;
    // Without a usable default font there is nothing to measure, so the test is skipped rather
    // than failed.
    if (!font.LoadDefault(&error)) GTEST_SKIP() << error;
    // The texts cover the awkward inputs: nothing at all, line breaks, a character of two bytes,
    // bytes that are not valid UTF-8, and spaces alone.
    for (const std::string text : {"", "score: 800", "two\nlines\n", "classic \xC2\xB7 4 colours",
                                   "bad \xff\xfe bytes", "   ", "+1250"}) {
        SCOPED_TRACE(text);
        DrawList list;
        font.Bind(list);
        // Read after Bind and before the count, so any glyph baked by the counting calls would
        // change it.
        const size_t baked = font.BakedGlyphCount();
        list.BeginCount();
        font.AppendText(list, text, 10, 100, 32, {1, 1, 1, 1});
        font.AppendTextInBox(list, text, 0, 0, 60, 20, 40, {1, 1, 1, 1});
        const DrawList::Counts counted = list.EndCount();
        EXPECT_EQ(font.BakedGlyphCount(), baked);
        EXPECT_TRUE(list.vertices.empty());

        font.AppendText(list, text, 10, 100, 32, {1, 1, 1, 1});
        font.AppendTextInBox(list, text, 0, 0, 60, 20, 40, {1, 1, 1, 1});
        // At least, not exactly: a count that is too high costs some room, while one that is too
        // low would let the list grow in the middle of a frame.
        EXPECT_GE(counted.vertices, list.vertices.size());
        EXPECT_GE(counted.indices, list.indices.size());
    }
}

TEST(DrawListTest, AFrameSizedAheadIsDrawnWithoutMovingTheList) {
    DrawList list;
    for (int i = 0; i < 100; ++i)
        list.AddRect(0, 0, 1, 1, 0xffffffffu);  // an earlier, smaller frame
    // Grows well past the earlier frame, then shrinks, then asks for slightly more than the
    // largest so far. The last step fails if room kept from the first is taken to be enough.
    for (const size_t quads : {size_t{3000}, size_t{2000}, size_t{3050}}) {
        SCOPED_TRACE(quads);
        list.Clear();
        // A rectangle takes four vertices and six indices, so 3000 of them need 12000 and 18000.
        list.ReserveFrame(quads * 4, quads * 6);
        // Taken after ReserveFrame, which may itself move the storage. From here on the same
        // address means that no AddRect made the vectors grow.
        const DrawVertex* vertices = list.vertices.data();
        const uint32_t* indices = list.indices.data();
        for (size_t q = 0; q < quads; ++q)
            list.AddRect(float(q), 0, float(q) + 1, 1, 0xffffffffu);
        EXPECT_EQ(list.vertices.data(), vertices);
        EXPECT_EQ(list.indices.data(), indices);
    }
}

TEST(DrawListTest, SizingAListThatHoldsAFrameKeepsWhatItHolds) {
    DrawList list;
    // Each rectangle carries its own number in the low bits of its colour, so lost or reordered
    // vertices can be told apart afterwards.
    for (int i = 0; i < 10; ++i)
        list.AddRect(float(i), 0, float(i) + 1, 1, 0xff000000u | uint32_t(i));
    const std::vector<DrawVertex> held = list.vertices;
    const std::vector<uint32_t> heldIndices = list.indices;
    // Far more than the 40 vertices and 60 indices held, so the storage has to grow while it is in
    // use. The sizes must stay as they were; only the capacity may rise.
    list.ReserveFrame(10000, 15000);
    ASSERT_EQ(list.vertices.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(list.vertices[i].rgba, held[i].rgba);
    EXPECT_EQ(list.indices, heldIndices);
    EXPECT_GE(list.vertices.capacity(), 10000u);
    EXPECT_GE(list.indices.capacity(), 15000u);
}

}  // namespace
}  // namespace hb
