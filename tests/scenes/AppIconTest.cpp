// The install icon: the background reaches every edge (launchers cut their own shape out of
// it), and each piece of the bloom shows its own colour on its face.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "scenes/AppIcon.h"
#include "scenes/Look.h"

namespace hb::look {
namespace {

std::array<int, 3> Pixel(const std::vector<uint8_t>& rgba, int size, float x, float y) {
    const size_t i = (static_cast<size_t>(std::lround(y)) * size + std::lround(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

std::array<int, 3> Bytes(Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

void ExpectNear(std::array<int, 3> got, std::array<int, 3> want, int tolerance, const char* what) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance) << what << " channel " << k;
}

class AppIconTest : public ::testing::TestWithParam<int> {};

TEST_P(AppIconTest, BackgroundToTheEdgesAndEachPieceInItsColour) {
    const int size = GetParam();
    const std::vector<uint8_t> icon = DrawAppIcon(size);
    ASSERT_EQ(icon.size(), static_cast<size_t>(size) * size * 4);
    for (size_t i = 3; i < icon.size(); i += 4)
        ASSERT_EQ(icon[i], 255) << "opaque everywhere";
    const auto bg = Bytes(BackgroundColor());
    ExpectNear(Pixel(icon, size, 0, 0), bg, 1, "top-left corner");
    ExpectNear(Pixel(icon, size, size - 1, size - 1), bg, 1, "bottom-right corner");
    ExpectNear(Pixel(icon, size, size / 2.0f, 2), bg, 1, "top edge");

    // The middle piece and its right-hand neighbour, on their flat faces.
    const float unit = 0.40f * size / (kCellSpacingX + kPieceRadius);
    const struct {
        float cx, cy;
        int colour;
    } faces[] = {{0, 0, 0}, {1, 0, 1}, {-1, 0, 4}};
    for (const auto& f : faces) {
        const float x = size / 2.0f + (f.cx + kFaceSamplePoint.x) * unit;
        const float y = size / 2.0f - (f.cy + kFaceSamplePoint.y) * unit;
        ExpectNear(Pixel(icon, size, x, y), Bytes(PieceBaseColor(f.colour)), 6, "piece face");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppIconTest, ::testing::Values(192, 512),
                         [](const auto& info) { return "Px" + std::to_string(info.param); });

}  // namespace
}  // namespace hb::look
