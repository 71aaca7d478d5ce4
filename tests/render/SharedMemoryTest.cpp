// Frames drawn in part reach the window through memory shared with the X server: the
// window must show exactly the picture a whole redraw and swap would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/ShmPresenter.h"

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

TEST(SharedMemoryTest, TheWindowShowsWhatAWholeRedrawWould) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    std::string error;
    Window whole;
    ASSERT_TRUE(whole.Open({.width = 450, .height = 800, .drawOnlyChanges = false}, &error))
        << error;
    whole.Present(test::KeptPictureBoard(2));
    Image expected;
    std::string path = test::ShotPath("shm_whole.png");
    ASSERT_TRUE(whole.SaveShownPicture(path));
    ASSERT_TRUE(expected.Load(path));
    whole.Close();

    Window kept;
    ASSERT_TRUE(kept.Open({.width = 450, .height = 800}, &error)) << error;
    if (!kept.DrawsOnlyChanges()) GTEST_SKIP() << "this driver does not keep the picture";
    for (int step = 0; step <= 2; ++step)
        kept.Present(test::KeptPictureBoard(step));
    if (!kept.ShowsThroughSharedMemory())
        GTEST_SKIP() << "this driver or display swaps (GL on a GPU, or no shared memory)";
    EXPECT_LT(kept.LastDrawnArea(), 450L * 800 / 10) << "the last frame was drawn in part";
    Image seen;
    path = test::ShotPath("shm_partial.png");
    ASSERT_TRUE(kept.SaveShownPicture(path));
    ASSERT_TRUE(seen.Load(path));
    ASSERT_EQ(seen.rgb.size(), expected.rgb.size());
    EXPECT_EQ(test::DifferingBytes(seen, expected), 0);
}

// The driver takes a new window size only at a swap, and frames shown through shared memory
// do not swap: after going full screen, the window must still show the whole new picture.
TEST(SharedMemoryTest, AResizedWindowShowsTheWholeNewPicture) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    std::string error;
    auto fullscreen = [](Window& w) {
        const int before = w.FramebufferWidth();
        w.SetFullscreen(true);
        // The new size arrives with the window system's events.
        for (int i = 0; i < 200 && w.FramebufferWidth() == before; ++i)
            w.WaitEvents(0.05);
        return w.FramebufferWidth() != before;
    };
    Window kept;
    ASSERT_TRUE(kept.Open({.width = 450, .height = 800}, &error)) << error;
    if (!kept.DrawsOnlyChanges()) GTEST_SKIP() << "this driver does not keep the picture";
    kept.Present(test::KeptPictureBoard(0));
    kept.Present(test::KeptPictureBoard(1));
    if (!kept.ShowsThroughSharedMemory())
        GTEST_SKIP() << "this driver or display swaps (GL on a GPU, or no shared memory)";
    if (!fullscreen(kept)) GTEST_SKIP() << "this display cannot go full screen";
    kept.Present(test::KeptPictureBoard(1));
    kept.Present(test::KeptPictureBoard(2));  // drawn in part again, at the new size
    Image seen, expected;
    std::string path = test::ShotPath("shm_resized.png");
    ASSERT_TRUE(kept.SaveShownPicture(path));
    ASSERT_TRUE(seen.Load(path));
    kept.Close();

    Window whole;
    ASSERT_TRUE(whole.Open({.width = 450, .height = 800, .drawOnlyChanges = false}, &error))
        << error;
    whole.Present(test::KeptPictureBoard(2));  // shown before the resize, as in the game
    ASSERT_TRUE(fullscreen(whole));
    whole.Present(test::KeptPictureBoard(2));
    path = test::ShotPath("shm_resized_whole.png");
    ASSERT_TRUE(whole.SaveShownPicture(path));
    ASSERT_TRUE(expected.Load(path));
    ASSERT_EQ(seen.width, expected.width);
    ASSERT_EQ(seen.height, expected.height);
    EXPECT_EQ(test::DifferingBytes(seen, expected), 0);
}

}  // namespace
}  // namespace hb
