// What changed between two frames: the rectangles a kept picture must draw again.
#include "platform/DrawDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hb {

// Readable rectangles in failure messages.
void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "[" << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1 << ")";
}

namespace {

// A frame of three things: squares at x 10, 100 and 200, keyed 1, 2, 3.
struct Square {
    // Handed to CloseSpan as the identity of the span, so two frames can tell that a square moved
    // from one square going and another appearing.
    uint64_t key;
    float x, y;
    // Cases that leave the colour out share this one, so a case that gives another colour differs
    // in colour alone.
    uint32_t rgba = 0xff2040ffu;
};

// Each square becomes one span: the mark is taken before its triangles are added and the span is
// closed after them, so the span covers exactly that square. Anything added to the list afterwards
// lies outside the spans.
DrawList Frame(const std::vector<Square>& squares) {
    DrawList list;
    for (const Square& s : squares) {
        const DrawList::SpanMark mark = list.MarkSpan();
        list.AddRect(s.x, s.y, s.x + 20, s.y + 20, s.rgba);
        list.CloseSpan(s.key, mark);
    }
    return list;
}

// The squares are 20 wide and far apart (10..30, 100..120 and 200..220 across), so the damage of
// one never touches another and the expected rectangles stay separate.
const std::vector<Square> kBefore = {{1, 10, 10}, {2, 100, 10}, {3, 200, 10}};

// One row of the table: kBefore is compared with the list `after` builds. The rectangles count
// only when `partial` is true; with false the caller has to draw the whole frame.
struct DamageCase {
    const char* name;
    // A function, not a finished list, so each frame is built inside the running test.
    std::function<DrawList()> after;
    bool partial;
    std::vector<PixelRect> rects;
};

class FindDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FindDamageTest, DamagesExactlyWhatAppearedWentOrChanged) {
    const DamageCase& c = GetParam();
    // Starts with a leftover rectangle on purpose: the Unchanged case expects an empty result, so
    // it fails if FindDamage adds to the vector without emptying it first.
    std::vector<PixelRect> rects{{1, 2, 3, 4}};
    const bool partial = FindDamage(Frame(kBefore), c.after(), 4, &rects);
    EXPECT_EQ(partial, c.partial);
    if (partial) {
        EXPECT_EQ(rects, c.rects);
    }
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Frames, FindDamageTest,
    ::testing::Values(
        DamageCase{"Unchanged", [] { return Frame(kBefore); }, true, {}},
        DamageCase{"Recoloured",
                   [] {
                       // Square 2 covers 100..120 by 10..30. The expected damage is one pixel
                       // larger on each side, which gives 99..121 by 9..31.
                       return Frame({{1, 10, 10}, {2, 100, 10, 0xffffffffu}, {3, 200, 10}});
                   },
                   true,
                   {{99, 9, 121, 31}}},
        DamageCase{"Moved",
                   [] {
                       // The same key at a new y gives two rectangles: the old place has to be
                       // painted over as well as the new one, or the square would be seen twice.
                       return Frame({{1, 10, 10}, {2, 100, 50}, {3, 200, 10}});
                   },
                   true,
                   {{99, 9, 121, 31}, {99, 49, 121, 71}}},  // where it was, where it is
        DamageCase{"Gone",
                   [] {
                       // A key missing from the new frame damages the place it left. Keys 1 and 3
                       // keep their order, so the comparison still works out as partial.
                       return Frame({{1, 10, 10}, {3, 200, 10}});
                   },
                   true,
                   {{99, 9, 121, 31}}},
        DamageCase{"Appeared",
                   [] {
                       // The new key stands between 2 and 3, not at the end. The keys both frames
                       // share still follow each other in the same order, so only the newcomer's
                       // place is damaged.
                       return Frame({{1, 10, 10}, {2, 100, 10}, {4, 300, 300}, {3, 200, 10}});
                   },
                   true,
                   {{299, 299, 321, 321}}},
        DamageCase{"SameThingUnderANewKey",  // drawn the same: still damage, to be safe
                   [] {
                       // Key 2 went and key 5 came on the same spot, so both give the same
                       // rectangle, and the two are expected folded into one.
                       return Frame({{1, 10, 10}, {5, 100, 10}, {3, 200, 10}});
                   },
                   true,
                   {{99, 9, 121, 31}}},
        DamageCase{"OrderSwapped",
                   [] {
                       // Each square is where it was, but list order decides what is painted over
                       // what, so a changed order of shared keys asks for a whole redraw.
                       return Frame({{1, 10, 10}, {3, 200, 10}, {2, 100, 10}});
                   },
                   false,
                   {}},
        DamageCase{"KeyTwice",
                   [] {
                       // With two spans under key 1 there is no telling which one matches the old
                       // span, so no partial answer is given.
                       return Frame({{1, 10, 10}, {1, 100, 10}});
                   },
                   false,
                   {}},
        DamageCase{"TrianglesOutsideAnySpan",
                   [] {
                       // Added after the last span was closed, this rectangle has no key to be
                       // compared by. A partial answer would leave it unnoticed.
                       DrawList list = Frame(kBefore);
                       list.AddRect(0, 0, 5, 5, 0xffffffffu);
                       return list;
                   },
                   false,
                   {}},
        DamageCase{"NewClearColour",
                   [] {
                       // The clear colour shows wherever nothing is drawn, so changing it can
                       // touch far more than the squares.
                       DrawList list = Frame(kBefore);
                       list.clearColor = Color(1, 0, 0);
                       return list;
                   },
                   false,
                   {}},
        DamageCase{"MarginsVeiled",  // only a whole redraw reaches the letterbox bands
                   [] {
                       DrawList list = Frame(kBefore);
                       list.VeilMargins({0, 0, 0, 0.5f});
                       return list;
                   },
                   false,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one tracker through a run of frames. Every call to Next both compares with the
// remembered frame and replaces it, so the order of the calls below matters.
TEST(DamageTrackerTest, RemembersTheFrameOnScreenUntilToldToForget) {
    DamageTracker tracker;
    std::vector<PixelRect> rects;
    EXPECT_FALSE(tracker.Next(Frame(kBefore), 4, &rects)) << "nothing on screen yet";
    const DrawList moved = Frame({{1, 10, 10}, {2, 100, 50}, {3, 200, 10}});
    std::vector<PixelRect> expected;
    // The tracker has to agree with a direct comparison of the same two frames, so the expected
    // rectangles come from FindDamage instead of being written out again.
    ASSERT_TRUE(FindDamage(Frame(kBefore), moved, 4, &expected));
    EXPECT_TRUE(tracker.Next(moved, 4, &rects));
    EXPECT_EQ(rects, expected);
    // The same list again gives a partial redraw of nothing, which shows that the call before
    // stored `moved` as the frame on screen.
    EXPECT_TRUE(tracker.Next(moved, 4, &rects));
    EXPECT_TRUE(rects.empty());
    tracker.Forget();
    EXPECT_FALSE(tracker.Next(moved, 4, &rects));
    DrawList unspanned = moved;
    // Without spans the triangles belong to no key, so this frame cannot be compared. It is
    // remembered all the same, which makes the next call fail too, although `moved` itself is well
    // formed.
    unspanned.spans.clear();
    EXPECT_FALSE(tracker.Next(unspanned, 4, &rects));
    EXPECT_FALSE(tracker.Next(moved, 4, &rects)) << "the frame before could not be compared";
}

TEST(DamageTrackerTest, OnlyTheTrianglesThatReachTheRectanglesAreDrawnAgain) {
    DamageTracker tracker;
    std::vector<PixelRect> rects;
    const DrawList frame = Frame(kBefore);
    tracker.Next(frame, 4, &rects);
    std::vector<uint32_t> indices;
    // The first rectangle overlaps square 2 at 105..110 by 10..12, the second overlaps square 3 at
    // 215..220 by 25..30. Square 1 ends at x 30, well short of both.
    tracker.IndicesReaching(frame, {{105, 0, 110, 12}, {215, 25, 230, 40}}, &indices);
    const DrawSpan& second = frame.spans[1];
    const DrawSpan& third = frame.spans[2];
    // Both triangles of each square are expected, even though a corner or a strip of the top edge
    // is all that is hit. The index ranges are half open, from firstIndex up to but without
    // endIndex.
    std::vector<uint32_t> expected(frame.indices.begin() + second.firstIndex,
                                   frame.indices.begin() + second.endIndex);
    expected.insert(expected.end(), frame.indices.begin() + third.firstIndex,
                    frame.indices.begin() + third.endIndex);
    EXPECT_EQ(indices, expected) << "the first square is nowhere near";
}

TEST(DamageTrackerTest, OfAThingReachedInPartOnlyTheTrianglesThatReachAreDrawn) {
    // One thing of three squares in a row (x 0..20, 40..60, 80..100), two triangles each.
    DrawList row;
    // One mark and one close around all three squares make a single span, so picking squares apart
    // has to happen triangle by triangle, not by span.
    const DrawList::SpanMark mark = row.MarkSpan();
    for (float x : {0.f, 40.f, 80.f})
        row.AddRect(x, 0, x + 20, 20, 0xff2040ffu);
    row.CloseSpan(7, mark);
    // Three squares of two triangles with three indices each. The helper below relies on six
    // indices per square.
    ASSERT_EQ(row.indices.size(), 18u);
    DamageTracker tracker;
    std::vector<PixelRect> rects;
    tracker.Next(row, 4, &rects);
    // Square n owns indices n*6 up to n*6+6, so {0, 2} gives entries 0..5 followed by 12..17.
    auto triangles = [&](std::initializer_list<int> squares) {
        std::vector<uint32_t> out;
        for (int sq : squares)
            out.insert(out.end(), row.indices.begin() + sq * 6, row.indices.begin() + sq * 6 + 6);
        return out;
    };
    struct Case {
        std::vector<PixelRect> rects;
        std::vector<uint32_t> expected;
    };
    // In the second case 19..42 overlaps the first square by one pixel and the middle one by two.
    // The last case misses in both directions: it lies in the gap 20..40 and starts at y 50, while
    // the row ends at 20.
    const Case cases[] = {
        {{{45, 5, 50, 10}}, triangles({1})},                    // inside the middle square
        {{{19, 5, 42, 10}}, triangles({0, 1})},                 // the gap and both edges
        {{{85, 0, 90, 5}, {0, 0, 5, 5}}, triangles({0, 2})},    // list order, not rect order
        {{{-10, -10, 200, 200}}, triangles({0, 1, 2})},         // the whole thing
        {{{30, 50, 40, 60}}, {}},                               // above the row
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> indices;
        tracker.IndicesReaching(row, c.rects, &indices);
        EXPECT_EQ(indices, c.expected) << "first rect " << c.rects[0].x0 << "," << c.rects[0].y0;
        // For a single rectangle the one list from IndicesReachingEach must equal what
        // IndicesReaching gives. `indices` still holds the earlier result here, so the match also
        // needs the call to replace its contents.
        std::vector<std::vector<uint32_t>> each;
        tracker.IndicesReachingEach(row, {c.rects[0]}, &each);
        ASSERT_EQ(each.size(), 1u);
        tracker.IndicesReaching(row, {c.rects[0]}, &indices);
        EXPECT_EQ(each[0], indices);
    }
}

// Ten still slots (keys 1..10) under three pieces: 100 sits on slot 1 and moves a pixel
// each frame; 101 and 102 stay, 101 until frame `moves101` where it moves once for good;
// slot 5 changes colour in frame `slot5` alone.
DrawList SlotsAndPieces(int frame, int moves101 = 1 << 30, int slot5 = -1) {
    // The slots go in first and so form the start of the list, ahead of the pieces. The defaults
    // switch the extras off: no test reaches frame 1 << 30, and no frame is -1.
    std::vector<Square> things;
    for (uint64_t k = 1; k <= 10; ++k)
        things.push_back({k, 30.0f * float(k), 10, k == 5 && frame == slot5 ? 0xff00ff00u : 0xff2040ffu});
    // x alternates between 30 and 31, so this piece differs between any two neighbouring frames
    // and damages slot 1, which covers 30..50.
    things.push_back({100, 30.0f + float(frame % 2), 12});
    things.push_back({101, 120, frame >= moves101 ? 80.0f : 50.0f});
    things.push_back({102, 200, 50});
    return Frame(things);
}

// Whether a rectangle of the plan draws any of the first `spans` spans of the list.
bool NamesAny(const DrawList& list, size_t spans, const KeptPicture& kept) {
    // Vertices are numbered in list order, so an index below the end of the last span in question
    // belongs to one of the first spans. `spans` must be at least 1.
    const uint32_t end = list.spans[spans - 1].endVertex;
    return std::any_of(kept.Indices().begin(), kept.Indices().end(), [&](const auto& indices) {
        return std::any_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < end; });
    });
}

TEST(KeptPictureTest, TheThingsAtTheStartThatStayStillGoIntoTheBackdrop) {
    constexpr uint32_t kAge = KeptPicture::kBackdropAge;
    KeptPicture kept;
    kept.KeepBackdrop(true);
    // Frames 0 to kAge - 1 are too early for a backdrop, so slot 1 is drawn again each time piece
    // 100 moves over it.
    for (uint32_t f = 0; f < kAge; ++f) {
        const DrawList frame = SlotsAndPieces(static_cast<int>(f));
        const bool partial = kept.Plan(frame, 4, f == 0);
        EXPECT_EQ(kept.BackdropPlan().spans, 0u) << "frame " << f;
        if (f > 0) {
            ASSERT_TRUE(partial);
            EXPECT_TRUE(NamesAny(frame, 1, kept)) << "the slot under the piece";
        }
    }
    // Still for long enough: the slots before the moving piece; once drawn, kept.
    DrawList frame = SlotsAndPieces(kAge);
    ASSERT_TRUE(kept.Plan(frame, 4, false));
    EXPECT_TRUE(kept.BackdropPlan().redraw);
    // Ten and not more: the eleventh span is the moving piece 100. The still pieces 101 and 102
    // come after it in the list and cannot join.
    EXPECT_EQ(kept.BackdropPlan().spans, 10u);
    EXPECT_EQ(kept.BackdropPlan().endIndex, frame.spans[9].endIndex);
    EXPECT_FALSE(NamesAny(frame, 10, kept)) << "the backdrop shows the slots";
    frame = SlotsAndPieces(kAge + 1);
    ASSERT_TRUE(kept.Plan(frame, 4, false));
    // The backdrop drawn a frame earlier is still good, so it is kept at the same ten spans
    // without another redraw.
    EXPECT_FALSE(kept.BackdropPlan().redraw);
    EXPECT_EQ(kept.BackdropPlan().spans, 10u);

    // A slot that changes drops it, until the slots have been still as long again.
    const int changed = kAge + 2;
    // Slot 5 changes twice, to green in frame `changed` and back in the next. Stillness therefore
    // counts from changed + 1, and the backdrop returns kAge frames later, at changed + kAge + 1,
    // just after this loop.
    for (int f = changed; f <= changed + int(kAge); ++f) {
        frame = SlotsAndPieces(f, 1 << 30, changed);
        ASSERT_TRUE(kept.Plan(frame, 4, false));
        EXPECT_EQ(kept.BackdropPlan().spans, 0u) << "frame " << f;
        EXPECT_TRUE(NamesAny(frame, 1, kept));
    }
    frame = SlotsAndPieces(changed + kAge + 1, 1 << 30, changed);
    ASSERT_TRUE(kept.Plan(frame, 4, false));
    EXPECT_TRUE(kept.BackdropPlan().redraw);
    EXPECT_EQ(kept.BackdropPlan().spans, 10u);

    // A frame drawn whole (the picture was lost) drops it too; without a backdrop, none.
    kept.Plan(SlotsAndPieces(200), 4, true);
    EXPECT_EQ(kept.BackdropPlan().spans, 0u);
    kept.KeepBackdrop(false);
    for (int f = 201; f < 300; ++f)
        kept.Plan(SlotsAndPieces(f), 4, false);
    EXPECT_EQ(kept.BackdropPlan().spans, 0u);
}

TEST(KeptPictureTest, ABackdropThatLostAThingToAChangeNeverHoldsItAgain) {
    // The pieces move last in the list: 100 moves every frame, so the slots alone can stay;
    // put it last and the still pieces 101 and 102 join the slots at first.
    auto frame = [](int f, int moves101) {
        std::vector<Square> things;
        for (uint64_t k = 1; k <= 10; ++k)
            things.push_back({k, 30.0f * float(k), 10});
        things.push_back({101, 120, f >= moves101 ? 80.0f : 50.0f});
        things.push_back({102, 200, 50});
        things.push_back({100, 30.0f + float(f % 2), 12});
        return Frame(things);
    };
    // The move has to come after the twelve-span backdrop has formed, so kBackdropAge must stay
    // below this number for the checks at the end to hold.
    constexpr int kMoves = 50;
    KeptPicture kept;
    kept.KeepBackdrop(true);
    std::vector<uint32_t> spans;
    for (int f = 0; f < 200; ++f) {
        kept.Plan(frame(f, kMoves), 4, f == 0);
        // One entry per frame, so the index into `spans` is the frame number.
        spans.push_back(kept.BackdropPlan().spans);
    }
    EXPECT_EQ(spans[int(KeptPicture::kBackdropAge)], 12u) << "slots and the two still pieces";
    EXPECT_EQ(spans[kMoves], 0u) << "piece 101 moved";
    EXPECT_EQ(spans.back(), 10u) << "the slots; 101 has been still since, but it changed once";
}

TEST(DrawListTest, VeilsOverTheMarginsStackAndClearWithTheList) {
    DrawList list;
    list.clearColor = Color(0.2f, 0.4f, 0.6f);
    EXPECT_EQ(list.MarginColor(), Color(0.2f, 0.4f, 0.6f, 1));
    list.VeilMargins({0, 0, 0, 0.5f});
    // Half-opaque black leaves half of each channel: 0.2 becomes 0.1 and 0.6 becomes 0.3.
    const Color once = list.MarginColor();
    EXPECT_NEAR(once.r, 0.1f, 1e-6f);
    EXPECT_NEAR(once.b, 0.3f, 1e-6f);
    list.VeilMargins({1, 1, 1, 1});  // an opaque card hides the dim under it
    EXPECT_EQ(list.MarginColor(), Color(1, 1, 1, 1));
    list.BeginCount();  // measuring a frame lays nothing
    // Opaque black would turn the margin black if it counted, so the unchanged white below shows
    // that it was ignored.
    list.VeilMargins({0, 0, 0, 1});
    list.EndCount();
    EXPECT_EQ(list.MarginColor(), Color(1, 1, 1, 1));
    // Clear takes the veils away but leaves clearColor as it was set.
    list.Clear();
    EXPECT_EQ(list.MarginColor(), Color(0.2f, 0.4f, 0.6f, 1));
}

TEST(MergeRectsTest, FoldsOverlapsThenTheCheapestPairsDownToTheLimit) {
    // The last rectangle has no width and lies inside the first, so it must leave no trace.
    // Folding the overlapping pair leaves four, one over the limit; joining 100..110 with 112..120
    // adds just 20 to the covered area, the least of any pair.
    std::vector<PixelRect> rects = {{0, 0, 10, 10},    {5, 5, 15, 15},    {100, 0, 110, 10},
                                    {112, 0, 120, 10}, {0, 200, 10, 210}, {3, 3, 3, 9}};
    MergeRects(rects, 3);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (PixelRect{0, 0, 15, 15}));     // the overlapping two
    EXPECT_EQ(rects[1], (PixelRect{100, 0, 120, 10}));  // the closest pair
    EXPECT_EQ(rects[2], (PixelRect{0, 200, 10, 210}));  // far away: on its own
    MergeRects(rects, 1);
    EXPECT_EQ(rects, (std::vector<PixelRect>{{0, 0, 120, 210}}));
}

}  // namespace
}  // namespace hb
