// The piece colours as players with each common kind of colour vision see them: every two
// colours that play together stay clearly apart, the symbols stand out on their pieces and
// the pieces on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "scenes/Look.h"
#include "scenes/MenuLook.h"

namespace hb::look {
namespace {

using Vec = std::array<float, 3>;
using Mat = std::array<Vec, 3>;

Vec Apply(const Mat& m, const Vec& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Full-severity dichromacy in linear RGB (Machado, Oliveira and Fernandes, 2009).
struct Vision {
    const char* name;
    Mat m;
};
const Vision kVisions[] = {
    {"Typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"Protan",
     {{{0.152286f, 1.052583f, -0.204868f},
       {0.114503f, 0.786281f, 0.099216f},
       {-0.003882f, -0.048116f, 1.051998f}}}},
    {"Deutan",
     {{{0.367322f, 0.860646f, -0.227968f},
       {0.280085f, 0.672501f, 0.047413f},
       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"Tritan",
     {{{1.255528f, -0.076749f, -0.178779f},
       {-0.078411f, 0.930809f, 0.147602f},
       {0.004733f, 0.691367f, 0.303900f}}}},
};

// OKLab of a colour as seen with a given vision: distances there track how different two
// colours look (0.1 is a clear difference at a glance).
Vec SeenLab(Color c, const Vision& v) {
    Vec rgb = Apply(v.m, {Linear(c.r), Linear(c.g), Linear(c.b)});
    for (float& x : rgb)
        x = std::clamp(x, 0.0f, 1.0f);
    const Mat toLms = {{{0.4122214708f, 0.5363325363f, 0.0514459929f},
                        {0.2119034982f, 0.6806995451f, 0.1073969566f},
                        {0.0883024619f, 0.2817188376f, 0.6299787005f}}};
    const Mat toLab = {{{0.2104542553f, 0.7936177850f, -0.0040720468f},
                        {1.9779984951f, -2.4285922050f, 0.4505937099f},
                        {0.0259040371f, 0.7827717662f, -0.8086757660f}}};
    Vec lms = Apply(toLms, rgb);
    for (float& x : lms)
        x = std::cbrt(x);
    return Apply(toLab, lms);
}

float Distance(const Vec& a, const Vec& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

Color Selected(int i) {
    const Color b = PieceBaseColor(i);  // times the white selection tint, clamped on screen
    return {std::min(b.r, 1.0f), std::min(b.g, 1.0f), std::min(b.b, 1.0f)};
}

class PaletteVisionTest : public ::testing::TestWithParam<Vision> {};

// The colour sets of the modes are the first 4, 5, 6 and 8 colours.
TEST_P(PaletteVisionTest, ColoursThatPlayTogetherStayApart) {
    const Vision& v = GetParam();
    // Typical vision gets a wider margin: the pairs players mixed up were typical ones.
    const float least = std::string(v.name) == "Typical" ? 0.15f : 0.09f;
    for (int n : {4, 5, 6, 8}) {
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) {
                const float d = Distance(SeenLab(PieceColor(a), v), SeenLab(PieceColor(b), v));
                EXPECT_GE(d, least) << v.name << ": colours " << a << " and " << b << " in the "
                                    << n << "-colour set";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Visions, PaletteVisionTest, ::testing::ValuesIn(kVisions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaletteTest, SymbolsHoldThreeToOneOnTheirPieceSelectedOrNot) {
    for (int i = 0; i < PieceColorCount(); ++i) {
        const Color face = PieceColor(i);
        EXPECT_GE(ContrastRatio(SymbolColor(face), face), 3.0f) << "colour " << i;
        // The whole mesh is untinted, symbol included, so selection scales both alike.
        const Color lit = Selected(i);
        const Color symbolLit = SymbolColor(PieceBaseColor(i));
        EXPECT_GE(ContrastRatio(symbolLit, lit), 3.0f) << "colour " << i << " selected";
    }
}

TEST(PaletteTest, PiecesAreVividAndStandClearOfTheBoard) {
    for (int i = 0; i < PieceColorCount(); ++i) {
        const Color c = PieceColor(i);
        const Vec lab = SeenLab(c, kVisions[0]);
        const float chroma = std::hypot(lab[1], lab[2]);
        if (i != 7) {  // pearl is the one pale colour
            EXPECT_GE(chroma, 0.12f) << "colour " << i << " is muted";
        }
        EXPECT_GE(std::max({c.r, c.g, c.b}), 0.69f) << "colour " << i;
        EXPECT_GE(ContrastRatio(c, BackgroundColor()), 3.5f) << "colour " << i;
        // The unselected tint brings the mesh's colour back to what the player should see.
        const Color back = PieceBaseColor(i) * kUnselectedTint;
        EXPECT_NEAR(back.r, c.r, 1e-5f);
        EXPECT_NEAR(back.g, c.g, 1e-5f);
        EXPECT_NEAR(back.b, c.b, 1e-5f);
    }
}

// The menu wheel's faces carry white symbols and names; on the light faces (amber, jade,
// sky) they read only on the deeper badge disc.
TEST(MenuFaceTest, WhiteSymbolAndNameReadOnEveryFaceBadge) {
    for (int face = 1; face <= kWheelFaces; ++face) {
        EXPECT_GE(ContrastRatio(Color(1, 1, 1), FaceBadgeColor(face)), 4.5f) << "face " << face;
    }
}

}  // namespace
}  // namespace hb::look
