// Frames drawn in part reach the window through memory shared with the X server: the
// window must show exactly the picture a whole redraw and swap would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/ShmPresenter.h"
#include "scenes/Look.h"

namespace hb {
namespace {

using test::Image;

// A 2 x 2 block read bottom-up lands top-down at its place in a 4 x 3 image with padded
// rows, and nothing else in the image is touched.
TEST(PackRowsTest, PlacesTheBlockFlippedAndInTheVisualsByteOrder) {
    // GL rows from the bottom: (r, g, b, a) per pixel.
    const std::vector<uint8_t> rgba = {
        1, 2, 3, 255, 4, 5, 6, 255,     // bottom row
        7, 8, 9, 255, 10, 11, 12, 255,  // top row
    };
    const int stride = 4 * 4 + 8, height = 3;
    for (const bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "read as RGBA" : "read as BGRA");
        std::vector<uint8_t> image(size_t(stride) * height, 0xEE);
        PackRows(rgba.data(), 2, 2, swap, image.data(), stride, /*x=*/1, /*y=*/1, height);
        auto at = [&](int x, int y) { return &image[size_t(y) * stride + size_t(x) * 4]; };
        auto expect = [&](int x, int y, std::vector<uint8_t> bgr) {
            const uint8_t* p = at(x, y);
            if (!swap) std::swap(bgr[0], bgr[2]);  // copied as it was read
            EXPECT_EQ(std::vector<uint8_t>(p, p + 3), bgr) << "at " << x << "," << y;
        };
        // GL row 1 (the block's bottom) is the image's row 1 of 3, row 2 is image row 0.
        expect(1, 1, {3, 2, 1});
        expect(2, 1, {6, 5, 4});
        expect(1, 0, {9, 8, 7});
        expect(2, 0, {12, 11, 10});
        int untouched = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < stride; ++x) {
                const bool inBlock = y < 2 && x >= 4 && x < 12;
                untouched += !inBlock && image[size_t(y) * stride + x] == 0xEE;
            }
        EXPECT_EQ(untouched, stride * height - 2 * 8);
    }
}

DrawList Board(int step) {
    DrawList list;
    list.clearColor = look::BackgroundColor();
    for (int i = 0; i < 30; ++i) {
        const float x = 50.0f + (i % 6) * 66.0f, y = 150.0f + (i / 6) * 60.0f;
        const DrawList::SpanMark mark = list.MarkSpan();
        // Step 1 selects piece 7; step 2 moves piece 20 and drops piece 3.
        if (step >= 2 && i == 3) continue;
        const float dy = step >= 2 && i == 20 ? -31.0f : 0.0f;
        const Color tint = step >= 1 && i == 7 ? Color(1, 1, 1) : look::kUnselectedTint;
        test::AppendMesh(list, *look::PieceMesh(i % 6), x, y + dy, 60, tint);
        list.CloseSpan(100 + i, mark);
    }
    return list;
}

TEST(SharedMemoryTest, TheWindowShowsWhatAWholeRedrawWould) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    std::string error;
    Window whole;
    ASSERT_TRUE(whole.Open({.width = 450, .height = 800, .drawOnlyChanges = false}, &error))
        << error;
    whole.Present(Board(2));
    Image expected;
    std::string path = test::ShotPath("shm_whole.png");
    ASSERT_TRUE(whole.SaveShownPicture(path));
    ASSERT_TRUE(expected.Load(path));
    whole.Close();

    Window kept;
    ASSERT_TRUE(kept.Open({.width = 450, .height = 800}, &error)) << error;
    if (!kept.DrawsOnlyChanges()) GTEST_SKIP() << "this driver does not keep the picture";
    for (int step = 0; step <= 2; ++step)
        kept.Present(Board(step));
    if (!kept.ShowsThroughSharedMemory())
        GTEST_SKIP() << "this driver or display swaps (GL on a GPU, or no shared memory)";
    EXPECT_LT(kept.LastDrawnArea(), 450L * 800 / 10) << "the last frame was drawn in part";
    Image seen;
    path = test::ShotPath("shm_partial.png");
    ASSERT_TRUE(kept.SaveShownPicture(path));
    ASSERT_TRUE(seen.Load(path));
    ASSERT_EQ(seen.rgb.size(), expected.rgb.size());
    int differ = 0;
    for (size_t i = 0; i < seen.rgb.size(); ++i)
        differ += seen.rgb[i] != expected.rgb[i];
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace hb
