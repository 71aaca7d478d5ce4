// The piece colours as players with each common kind of colour vision see them: every two
// colours that play together stay clearly apart, the symbols stand out on their pieces and
// the pieces on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/SoftRaster.h"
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
// Linear RGB of a colour as seen with a given vision.
Vec SeenLinear(Color c, const Vision& v) {
    Vec rgb = Apply(v.m, {Linear(c.r), Linear(c.g), Linear(c.b)});
    for (float& x : rgb)
        x = std::clamp(x, 0.0f, 1.0f);
    return rgb;
}

Vec SeenLab(Color c, const Vision& v) {
    const Vec rgb = SeenLinear(c, v);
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

// CIELAB (D65) of a drawn pixel as seen with a given vision: the CIE76 distance in it is
// the usual figure for "a different colour" (about 2 is just noticeable, 20 is plain).
Vec SeenCieLab(Color c, const Vision& v) {
    const Vec rgb = SeenLinear(c, v);
    const Mat toXyz = {{{0.4124564f, 0.3575761f, 0.1804375f},
                        {0.2126729f, 0.7151522f, 0.0721750f},
                        {0.0193339f, 0.1191920f, 0.9503041f}}};
    const Vec xyz = Apply(toXyz, rgb);
    const Vec white = {0.95047f, 1.0f, 1.08883f};
    auto f = [](float t) {
        return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16) / 116;
    };
    const float fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The faces of a six-colour board as drawn: each colour once at the unselected tint and
// once selected (the white tint), read back from the pixels where the flat face shows.
struct DrawnFaces {
    std::array<Color, 6> plain, selected;
};
const DrawnFaces& SixColourBoard() {
    static const DrawnFaces faces = [] {
        constexpr float kScale = 40;
        constexpr int kW = 6 * 48, kH = 2 * 48;
        SoftCanvas canvas(kW, kH);
        auto centre = [](int colour, int row) {
            return Vector2{24.0f + 48.0f * static_cast<float>(colour),
                           24.0f + 48.0f * static_cast<float>(row)};
        };
        for (int i = 0; i < 6; ++i) {
            canvas.DrawMesh(*PieceMesh(i), kScale, centre(i, 0), kUnselectedTint);
            canvas.DrawMesh(*PieceMesh(i), kScale, centre(i, 1), Color(1, 1, 1, 1));
        }
        const std::vector<uint8_t> rgba = canvas.Rgba8();  // top row first
        auto read = [&](int colour, int row) {
            const Vector2 p = centre(colour, row) + kFaceSamplePoint * kScale;
            const size_t x = static_cast<size_t>(p.x), y = static_cast<size_t>(kH - 1 - p.y);
            const uint8_t* px = &rgba[(y * kW + x) * 4];
            return Color::FromBytes(px[0], px[1], px[2]);
        };
        DrawnFaces out;
        for (int i = 0; i < 6; ++i) {
            out.plain[static_cast<size_t>(i)] = read(i, 0);
            out.selected[static_cast<size_t>(i)] = read(i, 1);
        }
        return out;
    }();
    return faces;
}

// A selection brightens a piece without turning it into another colour: on the drawn
// board every selected face stays far from every other colour, selected or not (a gold
// selected amber once sat 8.9 from an unselected lemon), and the unselected pairs too.
TEST_P(PaletteVisionTest, SelectedFacesOnASixColourBoardKeepTheirColour) {
    const Vision& v = GetParam();
    const bool typical = std::string(v.name) == "Typical";
    const float least = typical ? 20.0f : 10.0f;
    const DrawnFaces& faces = SixColourBoard();
    for (size_t a = 0; a < 6; ++a) {
        const Vec lit = SeenCieLab(faces.selected[a], v);
        for (size_t b = 0; b < 6; ++b) {
            if (b == a) continue;
            EXPECT_GE(Distance(lit, SeenCieLab(faces.selected[b], v)), least)
                << v.name << ": selected " << a << " against selected " << b;
            EXPECT_GE(Distance(lit, SeenCieLab(faces.plain[b], v)), least)
                << v.name << ": selected " << a << " against " << b;
            if (b > a) {
                // Amber against lemon under deutan vision was the closest unselected pair.
                EXPECT_GE(Distance(SeenCieLab(faces.plain[a], v), SeenCieLab(faces.plain[b], v)),
                          typical ? 30.0f : 15.0f)
                    << v.name << ": " << a << " against " << b;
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
