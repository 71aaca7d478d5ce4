// The browser backend's arithmetic: where the 9:16 picture sits on a phone, where a finger
// lands in it, that no tap is lost between frames, and the clock across a hidden page.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/web/WebLoop.h"
#include "platform/web/WebPage.h"

namespace hb {
namespace {

struct SafeCase {
    const char* name;
    int fbW, fbH;
    double ratio;
    SafeInsets insets;
    ViewportRect expected;
};

class SafeViewportTest : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeViewportTest, LargestNineBySixteenInsideTheUncoveredPart) {
    const SafeCase& c = GetParam();
    EXPECT_EQ(SafeViewport(c.fbW, c.fbH, c.ratio, c.insets), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, SafeViewportTest,
    ::testing::Values(
        // 412 x 915 CSS px at 2.625: taller than 9:16, bars above and below.
        SafeCase{"TallPhoneNoInsets", 1082, 2402, 2.625, {}, {0, 239, 1082, 1923}},
        // A notch of 32 CSS px on top and a home bar of 24 below move the picture within
        // what is left (still wide enough for the whole width).
        SafeCase{"NotchAndHomeBar", 1082, 2402, 2.625, {32, 0, 24, 0}, {0, 229, 1082, 1923}},
        // Landscape: bars left and right; side insets of a notch turned sideways.
        SafeCase{"LandscapeWithSideNotch", 2402, 1082, 2.625, {0, 0, 0, 40},
                 {949, 0, 608, 1082}},
        // Insets that leave nothing are a broken style, not a reason to hide the game.
        SafeCase{"InsetsLargerThanTheScreen", 900, 1600, 1.0, {2000, 0, 0, 0}, {0, 0, 900, 1600}},
        SafeCase{"NegativeAndNaNInsetsCountAsNone", 900, 1600, 1.0, {-5, NAN, 0, 0},
                 {0, 0, 900, 1600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasToViewport, FlipsToBottomLeftAndScalesByThePixelRatio) {
    // 412 x 915 CSS px at a ratio of 2: the picture is 824 x 1464 with 183 px bars.
    const ViewportRect vp = SafeViewport(824, 1830, 2.0, {});
    ASSERT_EQ(vp, (ViewportRect{0, 183, 824, 1464}));
    // The picture's top-left corner, 91.5 CSS px down the page, is its top row...
    const Vector2 topLeft = CanvasToViewport(0, 91.5, 2.0, 1830, vp);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 1464);
    // ...its bottom-right corner is (width, 0), and a tap on a bar falls outside it.
    const Vector2 bottomRight = CanvasToViewport(412, 823.5, 2.0, 1830, vp);
    EXPECT_FLOAT_EQ(bottomRight.x, 824);
    EXPECT_FLOAT_EQ(bottomRight.y, 0);
    EXPECT_LT(CanvasToViewport(200, 900, 2.0, 1830, vp).y, 0);
}

TEST(TouchLatch, AFingerThatWentDownAndUpBetweenFramesIsSeenOnce) {
    TouchLatch latch;
    const ViewportRect vp{0, 0, 100, 200};
    latch.Down(7, 10, 20);
    latch.Up(7, 11, 21);
    const auto first = latch.Sample(1, 200, vp);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].id, 7);
    EXPECT_FLOAT_EQ(first[0].x, 11);
    EXPECT_FLOAT_EQ(first[0].y, 179);
    EXPECT_TRUE(latch.Sample(1, 200, vp).empty());
    EXPECT_TRUE(latch.Empty());
}

TEST(TouchLatch, TwoFingersMoveAndLiftOnTheirOwn) {
    TouchLatch latch;
    const ViewportRect vp{0, 0, 100, 100};
    latch.Down(1, 10, 10);
    latch.Down(2, 50, 50);
    EXPECT_EQ(latch.Sample(1, 100, vp).size(), 2u);
    latch.Move(2, 60, 40);
    latch.Up(1, 10, 10);
    auto s = latch.Sample(1, 100, vp);
    ASSERT_EQ(s.size(), 2u);  // the lifted one is still reported this once
    EXPECT_FLOAT_EQ(s[1].x, 60);
    s = latch.Sample(1, 100, vp);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].id, 2);
    latch.Up(2, 60, 40);
    latch.Sample(1, 100, vp);
    EXPECT_TRUE(latch.Empty());
}

TEST(TouchLatch, AnIdReusedWithinOneFrameWaitsForTheNextSample) {
    TouchLatch latch;
    const ViewportRect vp{0, 0, 100, 100};
    latch.Down(0, 10, 10);
    latch.Up(0, 10, 10);
    latch.Down(0, 80, 80);  // a second quick tap, same id
    auto s = latch.Sample(1, 100, vp);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FLOAT_EQ(s[0].x, 10);
    s = latch.Sample(1, 100, vp);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FLOAT_EQ(s[0].x, 80);
}

TEST(WebClock, FirstFrameAndTheFrameAfterAHiddenSpellAreNormalLength) {
    WebClock clock;
    EXPECT_DOUBLE_EQ(clock.Tick(1000), kWebResumeDt);
    EXPECT_NEAR(clock.Tick(1016), 0.016, 1e-9);
    // A stall is capped.
    EXPECT_DOUBLE_EQ(clock.Tick(3016), kWebMaxFrameDt);
    // Hidden for a minute: the game sees one ordinary frame, then real time again.
    clock.Freeze();
    EXPECT_DOUBLE_EQ(clock.Tick(63016), kWebResumeDt);
    EXPECT_NEAR(clock.Tick(63032), 0.016, 1e-9);
    // A clock that runs backwards never hands out a negative frame.
    EXPECT_DOUBLE_EQ(clock.Tick(60000), 0.0);
}

TEST(WebClock, AHeldClockRunsFramesOfNoLengthAndLetGoCountsOnlyTheTimeSince) {
    WebClock clock;
    clock.Tick(1000);
    clock.Hold(true);
    for (double now : {1016.0, 1032.0, 2500.0})
        EXPECT_DOUBLE_EQ(clock.Tick(now), 0.0) << now;
    clock.Hold(false);
    // The held stretch never reaches the game: only the 16 ms since the last held frame.
    EXPECT_NEAR(clock.Tick(2516), 0.016, 1e-9);
    // Held across a hidden spell, the first frame back is of no length too.
    clock.Hold(true);
    clock.Freeze();
    EXPECT_DOUBLE_EQ(clock.Tick(9000), 0.0);
    clock.Hold(false);
    EXPECT_NEAR(clock.Tick(9016), 0.016, 1e-9);
}

TEST(DrawPacer, ASoftwareGlDrawsEveryThirdFrameOfA60HzDisplayAndAnyFrameAfterAPause) {
    // Animation frames of a 60 Hz display, a little uneven as browsers deliver them.
    const double frames[] = {1000,   1016.9, 1033.2, 1050.1, 1066.6, 1083.5,
                             1100.0, 1116.4, 1133.5, 1150.2, 1166.4};
    auto drawnOf = [&](DrawPacer pacer) {
        std::vector<double> drawn;
        for (double now : frames) {
            if (!pacer.Due(now)) continue;
            pacer.Drew(now);
            drawn.push_back(now);
        }
        return drawn;
    };
    EXPECT_EQ(drawnOf(DrawPacer()), std::vector<double>(std::begin(frames), std::end(frames)));
    EXPECT_EQ(drawnOf(DrawPacer(kSoftwareGlDrawInterval)),
              (std::vector<double>{1000, 1050.1, 1100.0, 1150.2}));
    // The third frame draws even when it comes a little early, so a picture never slips
    // to the fourth; the first and second never do.
    DrawPacer pacer(kSoftwareGlDrawInterval);
    pacer.Drew(1000);
    EXPECT_FALSE(pacer.Due(1016.7));
    EXPECT_FALSE(pacer.Due(1033.4));
    EXPECT_TRUE(pacer.Due(1049.6));
    // Nothing to draw for a while (a settled board): the next change shows at once.
    EXPECT_TRUE(pacer.Due(2500));
}

}  // namespace
}  // namespace hb
