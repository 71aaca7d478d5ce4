// The three power-up marks on every piece colour, unselected and selected, drawn through
// the real GL path: each must stand out from the face it sits on.
#include <gtest/gtest.h>

#include <string>

#include "RenderTestUtil.h"
#include "platform/desktop/DesktopBackend.h"
#include "scenes/Look.h"

namespace hb::look {
namespace {

using test::Image;
using test::Rgb;
using test::ToRgb;

class PowerupIconTest : public ::testing::Test {
  protected:
    static constexpr float kScale = 62;  // pixels per cell
    void SetUp() override {
        if (!test::HaveDisplay()) GTEST_SKIP() << "no display; run under tools/xvfb-run.sh";
        std::string error;
        ASSERT_TRUE(window_.Open({.width = 450, .height = 800}, &error)) << error;
    }
    // Colours 0-3 in the lower block, 4-7 in the upper; in each block a row per icon kind
    // (lightning, destroy, shuffle), unselected, then the same selected.
    static Vector2 Spot(int colour, int row) {
        return {75.0f + static_cast<float>(colour % 4) * 100.0f,
                40.0f + static_cast<float>(row + (colour / 4) * 6) * 62.0f};
    }
    Window window_;
};

TEST_F(PowerupIconTest, EveryMarkStandsOutOnEveryColour) {
    const MeshPtr icons[3] = {LightningIconMesh(), DestroyIconMesh(), ShuffleIconMesh()};
    // A point on each mark's bright fill, in local units.
    const Vector2 onFill[3] = {{0.10f, 0.2f}, {0.0f, 0.2f}, {-0.2f, 0.15f}};
    DrawList list;
    list.clearColor = BackgroundColor();
    for (int row = 0; row < 6; ++row) {
        const Color tint = row < 3 ? kUnselectedTint : Color(1, 1, 1);
        for (int c = 0; c < PieceColorCount(); ++c) {
            const Vector2 p = Spot(c, row);
            test::AppendMesh(list, *PieceMesh(c), p.x, p.y, kScale, tint);
            test::AppendMesh(list, *icons[row % 3], p.x, p.y, kScale);
        }
    }
    window_.Present(list);
    const std::string path = test::ShotPath("powerup_icons.png");
    ASSERT_TRUE(window_.SaveScreenshot(path));
    Image img;
    ASSERT_TRUE(img.Load(path));
    // Bright mark on a dark badge, and the badge apart from the face round it.
    const Vector2 onBadge[3] = {{-0.2f, 0.18f}, {-0.074f, 0.228f}, {0.0f, 0.27f}};
    for (int row = 0; row < 6; ++row) {
        for (int c = 0; c < PieceColorCount(); ++c) {
            const Vector2 p = Spot(c, row);
            auto at = [&](Vector2 local) {
                const Vector2 q = p + local * kScale;
                return img.AtBottomUp(static_cast<int>(q.x), static_cast<int>(q.y));
            };
            const Rgb fill = at(onFill[row % 3]);
            const Rgb badge = at(onBadge[row % 3]);
            const Rgb face = at(kFaceSamplePoint * 1.35f);
            EXPECT_GT(fill.Distance(badge), 200)
                << "mark " << row % 3 << " on colour " << c << ": " << fill << " on " << badge;
            EXPECT_GT(badge.Distance(face), 60) << "badge of mark " << row % 3 << " on colour " << c
                                                << ": " << badge << " on " << face;
        }
    }
}

}  // namespace
}  // namespace hb::look
