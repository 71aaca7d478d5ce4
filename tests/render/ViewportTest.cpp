// The 9:16 letterbox and the cursor mapping into it.
#include <gtest/gtest.h>

#include "platform/gles/Viewport.h"

namespace hb {
namespace {

// Two tables of sizes drive these checks, with no window opened. The first compares FitViewport's
// rectangle with exact numbers, then with general rules for a non-empty framebuffer. The second
// passes FitViewport's result on to CursorToViewport, so a wrong fit shifts the cursor results
// too.
struct FitCase {
    // Ends up in the test's name, so it must be unique within its table and hold only letters,
    // digits or underscores.
    const char* name;
    int fbW, fbH;
    ViewportRect expected;
};

class FitViewportTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitViewportTest, LargestCentredPortrait) {
    const FitCase& c = GetParam();
    const ViewportRect r = FitViewport(c.fbW, c.fbH);
    EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    // Empty and Negative expect an all-zero rectangle, which breaks these rules: at -5 wide, the
    // right edge 0 would exceed fbW.
    if (c.fbW > 0 && c.fbH > 0) {
        // Inside the framebuffer, touching two opposite edges, bars equal within a pixel.
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, c.fbW);
        EXPECT_LE(r.y + r.height, c.fbH);
        EXPECT_TRUE(r.width == c.fbW || r.height == c.fbH);
        // An odd spare pixel goes to the right bar: 601 wide less 450 leaves 75 on the left and 76
        // on the right.
        EXPECT_LE(std::abs((c.fbW - r.x - r.width) - r.x), 1);
        EXPECT_LE(std::abs((c.fbH - r.y - r.height) - r.y), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FitViewportTest,
    ::testing::Values(FitCase{"Exact", 540, 960, {0, 0, 540, 960}},
                      FitCase{"ExactHighDpi", 1080, 1920, {0, 0, 1080, 1920}},
                      FitCase{"WiderBarsLeftRight", 600, 800, {75, 0, 450, 800}},
                      FitCase{"Landscape", 2560, 1440, {875, 0, 810, 1440}},
                      FitCase{"TallerBarsTopBottom", 1080, 2400, {0, 240, 1080, 1920}},
                      FitCase{"OddWide", 601, 801, {75, 0, 450, 801}},
                      FitCase{"OddTall", 541, 1001, {0, 20, 541, 961}},
                      FitCase{"OnePixel", 1, 1, {0, 0, 1, 1}},
                      FitCase{"Huge", 30000, 16000, {10500, 0, 9000, 16000}},
                      FitCase{"Empty", 0, 960, {0, 0, 0, 0}},
                      FitCase{"Negative", -5, 960, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last two arguments replace the default ratio: 1000 * 3 / 4 = 750 high, leaving 250 to split
// into 125 below and above.
TEST(FitViewportTest, OtherAspect) {
    EXPECT_EQ(FitViewport(1000, 1000, 4, 3), (ViewportRect{0, 125, 1000, 750}));
}

// The cursor comes in window units with y down from the top; the expected point is in framebuffer
// pixels with y up from the viewport's bottom-left.
struct CursorCase {
    const char* name;
    double cx, cy;
    int winW, winH, fbW, fbH;
    float expectX, expectY;
};

class CursorTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorTest, MapsToViewportBottomLeft) {
    const CursorCase& c = GetParam();
    const Vector2 p =
        CursorToViewport(c.cx, c.cy, c.winW, c.winH, c.fbW, c.fbH, FitViewport(c.fbW, c.fbH));
    EXPECT_FLOAT_EQ(p.x, c.expectX);
    EXPECT_FLOAT_EQ(p.y, c.expectY);
}

// Points in the bars are not clamped. TallWindowTopBar: 1200 - 60 = 1140 from the bottom, less the
// 120 bar, is 1020, above the viewport's 960.
INSTANTIATE_TEST_SUITE_P(
    Windows, CursorTest,
    ::testing::Values(
        // 600x800 window: viewport 450x800 starting at x = 75.
        CursorCase{"TopLeftOfViewport", 75, 0, 600, 800, 600, 800, 0, 800},
        CursorCase{"Centre", 300, 400, 600, 800, 600, 800, 225, 400},
        CursorCase{"InTheLeftBar", 10, 790, 600, 800, 600, 800, -65, 10},
        // The same window on a 2x screen: half the window units, same pixels.
        CursorCase{"HighDpiCentre", 150, 200, 300, 400, 600, 800, 225, 400},
        CursorCase{"HighDpiBottomRight", 262.5, 400, 300, 400, 600, 800, 450, 0},
        // Bars above and below: 540x1200 framebuffer, viewport 540x960 at y = 120.
        CursorCase{"TallWindow", 270, 600, 540, 1200, 540, 1200, 270, 480},
        CursorCase{"TallWindowTopBar", 0, 60, 540, 1200, 540, 1200, 0, 1020}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb
