#include "scenes/Look.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace hb::look {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Width of the feathered edges, in local units: a pixel or a little more at the sizes the
// board is shown at (60 to 120 pixels a cell).
constexpr float kEdgeFeather = 0.018f;

Color Mul(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

Vector2 Polar(float radius, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return {radius * std::cos(a), radius * std::sin(a)};
}

// Corner k of a pointy-top hexagon: corner 0 at the top, counter-clockwise.
Vector2 HexCorner(float radius, int k) {
    return Polar(radius, 90.0f + 60.0f * k);
}

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Collects triangles for one mesh in drawing order.
class MeshBuilder {
  public:
    explicit MeshBuilder(float z = 0) : z_(z) {}

    uint32_t Vertex(Vector2 p, Color c) {
        mesh_->vertices.push_back({{p.x, p.y, z_}, c});
        return static_cast<uint32_t>(mesh_->vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    }

    // A convex or star-shaped polygon as a fan around `centre`; each rim point has its own
    // colour, the centre another, and the colours blend in between.
    void Fan(Vector2 centre, Color centreColor, const std::vector<Vector2>& rim,
             const std::vector<Color>& rimColors) {
        const uint32_t c = Vertex(centre, centreColor);
        const uint32_t first = static_cast<uint32_t>(mesh_->vertices.size());
        for (size_t i = 0; i < rim.size(); ++i)
            Vertex(rim[i], rimColors[i % rimColors.size()]);
        for (uint32_t i = 0; i < rim.size(); ++i)
            Triangle(c, first + i, first + (i + 1) % static_cast<uint32_t>(rim.size()));
    }
    void Fan(Vector2 centre, const std::vector<Vector2>& rim, Color color) {
        Fan(centre, color, rim, {color});
        Feather(rim, color);
    }

    // While set, every one-colour shape gets a feathered edge this wide: a band fading
    // from its colour to transparent just outside its outline, so slanted and curved edges
    // come out smooth without multisampling. About a pixel at the game's sizes.
    void SetFeather(float width) { feather_ = width; }

    // The feather band outside a closed outline (either winding); `inward` puts it inside
    // instead, for the edge of a hole.
    void Feather(const std::vector<Vector2>& ring, Color color, bool inward = false) {
        const size_t n = ring.size();
        if (feather_ <= 0 || n < 3) return;
        float area = 0;
        for (size_t i = 0; i < n; ++i)
            area += Cross(ring[i], ring[(i + 1) % n]);
        // Outward normal of an edge: to the right of its direction on a counter-clockwise ring.
        const float side = (area > 0) != inward ? 1.0f : -1.0f;
        std::vector<Vector2> out;
        for (size_t i = 0; i < n; ++i) {
            const Vector2 a = ring[(i + n - 1) % n], p = ring[i], c = ring[(i + 1) % n];
            auto normal = [side](Vector2 d) {
                const float len = std::max(d.Length(), 1e-9f);
                return Vector2{d.y / len * side, -d.x / len * side};
            };
            const Vector2 n1 = normal(p - a), n2 = normal(c - p);
            Vector2 m = n1 + n2;
            const float len = m.Length();
            m = len > 1e-6f ? m * (1.0f / len) : n1;
            // Mitred, so the band keeps its width along both edges; capped at sharp tips.
            const float k = std::min(1.0f / std::max(m.x * n1.x + m.y * n1.y, 1e-3f), 3.0f);
            out.push_back(p + m * (feather_ * k));
        }
        const std::vector<Color> solid(n, color), clear(n, WithAlpha(color, 0));
        Band(out, ring, clear, solid);
    }

    // Any simple polygon (counter-clockwise or clockwise) by ear clipping; for the
    // concave shapes of the icons.
    void Polygon(std::vector<Vector2> pts, Color color) {
        if (pts.size() < 3) return;
        float area = 0;
        for (size_t i = 0; i < pts.size(); ++i)
            area += Cross(pts[i], pts[(i + 1) % pts.size()]);
        if (area < 0) std::reverse(pts.begin(), pts.end());
        std::vector<uint32_t> idx;
        for (const Vector2& p : pts)
            idx.push_back(Vertex(p, color));
        std::vector<size_t> remaining(pts.size());
        for (size_t i = 0; i < pts.size(); ++i)
            remaining[i] = i;
        size_t guard = 0;
        while (remaining.size() > 3 && guard++ < 10000) {
            bool clipped = false;
            for (size_t i = 0; i < remaining.size(); ++i) {
                const size_t ia = remaining[(i + remaining.size() - 1) % remaining.size()];
                const size_t ib = remaining[i];
                const size_t ic = remaining[(i + 1) % remaining.size()];
                const Vector2 a = pts[ia], b = pts[ib], c = pts[ic];
                if (Cross(b - a, c - b) <= 1e-7f) continue;  // reflex corner
                bool inside = false;
                for (size_t j : remaining) {
                    if (j == ia || j == ib || j == ic) continue;
                    const Vector2 p = pts[j];
                    if (Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 &&
                        Cross(a - c, p - c) >= 0) {
                        inside = true;
                        break;
                    }
                }
                if (inside) continue;
                Triangle(idx[ia], idx[ib], idx[ic]);
                remaining.erase(remaining.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            if (!clipped) break;
        }
        if (remaining.size() == 3)
            Triangle(idx[remaining[0]], idx[remaining[1]], idx[remaining[2]]);
        Feather(pts, color);
    }

    // The band between two rings of equal point count, each quad with its own colours at
    // the outer and inner edge (for bevels and inner shadows).
    void Band(const std::vector<Vector2>& outer, const std::vector<Vector2>& inner,
              const std::vector<Color>& outerColors, const std::vector<Color>& innerColors) {
        const size_t n = outer.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const uint32_t a = Vertex(outer[i], outerColors[i]),
                           b = Vertex(outer[j], outerColors[i]);
            const uint32_t c = Vertex(inner[j], innerColors[i]),
                           d = Vertex(inner[i], innerColors[i]);
            Triangle(a, b, c);
            Triangle(a, c, d);
        }
    }

    void Disc(Vector2 centre, float radius, Color color, int segments = 40) {
        std::vector<Vector2> rim;
        for (int i = 0; i < segments; ++i)
            rim.push_back(centre + Polar(radius, 360.0f * i / segments));
        Fan(centre, rim, color);
    }

    void Annulus(Vector2 centre, float outerR, float innerR, Color color, int segments = 40) {
        std::vector<Vector2> o, in;
        for (int i = 0; i < segments; ++i) {
            o.push_back(centre + Polar(outerR, 360.0f * i / segments));
            in.push_back(centre + Polar(innerR, 360.0f * i / segments));
        }
        const std::vector<Color> cs(segments, color);
        Band(o, in, cs, cs);
        Feather(o, color);
        Feather(in, color, true);
    }

    // A thick line through the points with round joins and caps; closed for outlines.
    void Stroke(const std::vector<Vector2>& pts, bool closed, float halfWidth, Color color) {
        const size_t n = pts.size();
        const size_t segments = closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const Vector2 a = pts[i], b = pts[(i + 1) % n];
            const Vector2 d = b - a;
            const float len = d.Length();
            if (len <= 0) continue;
            const Vector2 nrm{-d.y / len * halfWidth, d.x / len * halfWidth};
            const uint32_t v0 = Vertex(a + nrm, color), v1 = Vertex(b + nrm, color);
            const uint32_t v2 = Vertex(b - nrm, color), v3 = Vertex(a - nrm, color);
            Triangle(v0, v1, v2);
            Triangle(v0, v2, v3);
        }
        for (const Vector2& p : pts)
            Disc(p, halfWidth, color, 16);
    }

    // A soft spot: opaque-ish centre fading to nothing at the ellipse's edge.
    void Glow(Vector2 centre, float rx, float ry, Color color, int segments = 32) {
        std::vector<Vector2> rim;
        for (int i = 0; i < segments; ++i) {
            const Vector2 p = Polar(1, 360.0f * i / segments);
            rim.push_back(centre + Vector2{p.x * rx, p.y * ry});
        }
        Fan(centre, color, rim, {WithAlpha(color, 0)});
    }

    MeshPtr Done() {
        WeldVertices(*mesh_);
        return std::move(mesh_);
    }
    // Welds, then lets `finish` change the welded mesh in place before it is shared.
    template <typename Finish>
    MeshPtr Done(Finish&& finish) {
        WeldVertices(*mesh_);
        finish(*mesh_);
        return std::move(mesh_);
    }
    // For what the renderer may leave out (see Mesh).
    Mesh& Edit() { return *mesh_; }

  private:
    float z_;
    float feather_ = 0;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

std::vector<Vector2> Hexagon(float radius, Vector2 offset = {}) {
    std::vector<Vector2> pts;
    for (int k = 0; k < 6; ++k)
        pts.push_back(offset + HexCorner(radius, k));
    return pts;
}

// Light falls from the top-left: how lit an edge facing `normalDegrees` is, -1..1.
float Lit(float normalDegrees) {
    const Vector2 n = Polar(1, normalDegrees);
    const Vector2 light = Polar(1, 120.0f);
    return n.x * light.x + n.y * light.y;
}

// Outward normal of hexagon edge k (between corners k and k+1).
float EdgeNormal(int k) {
    return 120.0f + 60.0f * k;
}

// Regular star with `points` tips, first tip straight up.
std::vector<Vector2> Star(int points, float outerR, float innerR, Vector2 c = {}) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i)
        pts.push_back(c + Polar(i % 2 ? innerR : outerR, 90.0f + 180.0f * i / points));
    return pts;
}

// Round symbols take 24 sides: a symbol is a third of a piece across, so even on a large
// full-screen piece its sides stray from the true circle by a third of a pixel, under the
// feathered edge; every piece on the board is drawn again whenever something near it moves,
// and on a CPU rasteriser each triangle costs about as much as the pixels it covers.
constexpr int kSymbolSides = 24;

// The symbol of colour i, centred on the origin, about 0.36 across.
void AddSymbol(MeshBuilder& b, int i, Vector2 c, Color color) {
    switch (i) {
        case 0:  // circle
            b.Disc(c, 0.165f, color, kSymbolSides);
            break;
        case 1: {  // triangle, point up, centred on its area
            b.Fan(c,
                  {c + Vector2{0, 0.2f}, c + Vector2{-0.19f, -0.13f}, c + Vector2{0.19f, -0.13f}},
                  color);
            break;
        }
        case 2:  // square
            b.Fan(c,
                  {c + Vector2{-0.14f, -0.14f}, c + Vector2{0.14f, -0.14f},
                   c + Vector2{0.14f, 0.14f}, c + Vector2{-0.14f, 0.14f}},
                  color);
            break;
        case 3:  // diamond
            b.Fan(c,
                  {c + Vector2{0, 0.2f}, c + Vector2{-0.15f, 0}, c + Vector2{0, -0.2f},
                   c + Vector2{0.15f, 0}},
                  color);
            break;
        case 4:  // five-pointed star
            b.Fan(c, Star(5, 0.2f, 0.085f, c), color);
            break;
        case 5: {  // plus
            const float l = 0.18f, w = 0.06f;
            b.Fan(c,
                  {c + Vector2{-l, -w}, c + Vector2{l, -w}, c + Vector2{l, w}, c + Vector2{-l, w}},
                  color);
            b.Fan(c,
                  {c + Vector2{-w, -l}, c + Vector2{w, -l}, c + Vector2{w, l}, c + Vector2{-w, l}},
                  color);
            break;
        }
        case 6:  // ring
            b.Annulus(c, 0.175f, 0.095f, color, kSymbolSides);
            break;
        default: {  // crescent: the outer arc round the left, an inner arc back
            const float r = 0.18f, meet = 58.0f, shift = 0.075f;
            c = c + Vector2{0.03f, 0};  // its weight sits left: nudge it to look centred
            std::vector<Vector2> pts;
            for (int k = 0; k <= 24; ++k)
                pts.push_back(c + Polar(r, meet + (360 - 2 * meet) * k / 24));
            // The inner circle is centred further right and passes through both tips.
            const Vector2 inner = c + Vector2{shift, 0};
            const Vector2 tip = pts.front() - inner;
            const float innerR = tip.Length();
            const float tipAngle = std::atan2(tip.y, tip.x) * 180 / kPi;
            for (int k = 23; k >= 1; --k)
                pts.push_back(inner + Polar(innerR, tipAngle + (360 - 2 * tipAngle) * k / 24));
            b.Polygon(pts, color);
            break;
        }
    }
}

// Bright fill with a dark outline: the outline is the fill's own shape stroked wide and
// drawn first, so only its outer half shows.
const Color kIconFill = Color::FromBytes(255, 253, 244);
const Color kIconOutline = Color::FromBytes(18, 20, 32);
constexpr float kIconOutlineHalf = 0.045f;

// Every power-up mark sits on a dark round badge: a bright mark on a dark disc reads the
// same on all eight faces, pearl and yellow included, while the face's colour still shows
// all round it. A faint light rim lifts the badge off dark faces.
constexpr float kIconBadgeRadius = 0.31f;
void IconBadge(MeshBuilder& b) {
    b.Disc({0, 0}, kIconBadgeRadius, WithAlpha(kIconOutline, 0.86f));
    b.Annulus({0, 0}, kIconBadgeRadius, kIconBadgeRadius - 0.022f,
              WithAlpha(Color(1, 1, 1), 0.32f));
}

void OutlinedPolygon(MeshBuilder& b, const std::vector<Vector2>& pts, Color fill) {
    b.Stroke(pts, true, kIconOutlineHalf, kIconOutline);
    b.Polygon(pts, kIconOutline);
    b.Polygon(pts, fill);
}

}  // namespace

Color BackgroundColor() {
    return Color::FromBytes(17, 22, 38);
}

int PieceColorCount() {
    return 8;
}

Color PieceColor(int i) {
    // Spread over hue and lightness: the pairs that dichromats see along one axis (amber,
    // lemon and jade; sky and jade; jade and red) differ clearly in lightness. A selection
    // lights a piece past full red, so amber must stay orange when its green rises with
    // it: a redder amber and a fuller lemon keep a selected amber from reading as lemon.
    static const std::array<Color, 8> kColors = {
        Color::FromBytes(255, 129, 24),   // amber
        Color::FromBytes(80, 210, 255),   // sky
        Color::FromBytes(24, 185, 115),   // jade
        Color::FromBytes(254, 222, 10),   // lemon
        Color::FromBytes(52, 112, 255),   // cobalt
        Color::FromBytes(238, 16, 16),    // red
        Color::FromBytes(194, 38, 180),   // orchid
        Color::FromBytes(238, 240, 246),  // pearl
    };
    const int n = static_cast<int>(kColors.size());
    return kColors[((i % n) + n) % n];
}

namespace {
Color Untinted(Color seen) {
    return {seen.r / kUnselectedTint.r, seen.g / kUnselectedTint.g, seen.b / kUnselectedTint.b,
            seen.a};
}
float Channel(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float RelativeLuminance(Color c) {
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
}  // namespace

Color PieceBaseColor(int i) {
    return Untinted(PieceColor(i));
}

Color SymbolColor(Color face) {
    // Deep rather than pale: a pale symbol loses its contrast when a selection brightens
    // the face, a deep one gains.
    return Mul(face, 0.2f);
}

float ContrastRatio(Color a, Color b) {
    float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}

MeshPtr PieceMesh(int colourIndex) {
    const int index = ((colourIndex % PieceColorCount()) + PieceColorCount()) % PieceColorCount();
    // Built in the colours the player sees; the vertices are untinted at the end.
    const Color base = PieceColor(index);
    const float r = kPieceRadius;
    const float faceR = r * 0.84f;
    MeshBuilder b;

    // Soft contact shadow just below the piece, on the slot.
    b.Fan({0, -0.035f}, WithAlpha(Color(0, 0, 0), 0.45f), Hexagon(r * 1.02f, {0, -0.035f}),
          {WithAlpha(Color(0, 0, 0), 0.0f)});
    b.Fan({0, -0.03f}, Hexagon(r, {0, -0.03f}), WithAlpha(Color(0, 0, 0), 0.35f));

    // Bevel: six slanted faces, each shaded by how it faces the light.
    const std::vector<Vector2> outer = Hexagon(r), inner = Hexagon(faceR);
    std::vector<Color> outerColors, innerColors;
    for (int k = 0; k < 6; ++k) {
        const float lit = Lit(EdgeNormal(k));
        const Color shade =
            lit >= 0 ? Mix(base, Color(1, 1, 1), 0.38f * lit) : Mul(base, 1.0f + 0.42f * lit);
        outerColors.push_back(Mul(shade, 0.92f));
        innerColors.push_back(shade);
    }
    b.Band(outer, inner, outerColors, innerColors);
    // A crisp dark line round the very edge keeps neighbours apart even at a glance.
    b.Band(Hexagon(r), Hexagon(r * 0.975f), std::vector<Color>(6, Mul(base, 0.5f)),
           std::vector<Color>(6, Mul(base, 0.62f)));
    b.SetFeather(kEdgeFeather);
    b.Feather(Hexagon(r), Mul(base, 0.5f));
    b.SetFeather(0);

    // The face: flat base colour, so the piece's colour is unmistakable.
    b.Fan({0, 0}, inner, base);

    // Symbol in a deep shade of the face; an embossed lip below it catches the light.
    const Color symbol = SymbolColor(base);
    const Color lip = Mix(base, Color(1, 1, 1), 0.45f);
    const Vector2 centre{0, 0.0f};
    b.SetFeather(kEdgeFeather);
    AddSymbol(b, index, centre + Vector2{0, -0.022f}, lip);
    AddSymbol(b, index, centre, symbol);
    b.SetFeather(0);

    // Gloss over the upper face: a soft ellipse that fades out to its rim, where 16 sides
    // look as round as more.
    b.Glow({-0.06f, 0.27f}, 0.27f, 0.1f, WithAlpha(Color(1, 1, 1), 0.28f), 16);
    // Bevel and face together are an opaque hexagon: it hides its inscribed circle.
    b.Edit().opaqueRadius = r * std::sqrt(3.0f) / 2;
    // Welded in those colours, then untinted in place.
    return b.Done([](Mesh& mesh) {
        for (MeshVertex& v : mesh.vertices)
            v.color = Untinted(v.color);
    });
}

MeshPtr TileMesh() {
    const float r = kTileRadius;
    const Color rim = Color::FromBytes(40, 50, 78);
    const Color floor = Color::FromBytes(27, 34, 56);
    MeshBuilder b;
    // A faint lighter edge around the slot, as if cut into the board.
    b.SetFeather(kEdgeFeather);
    b.Fan({0, 0}, Hexagon(r), rim);
    b.SetFeather(0);
    // Sunken floor with an inner shadow along its top edges, fading toward the middle.
    const float floorR = r * 0.92f;
    b.Fan({0, 0}, Hexagon(floorR), floor);
    std::vector<Color> edge, mid;
    for (int k = 0; k < 6; ++k) {
        const float lit = Lit(EdgeNormal(k));  // top edges face the light: in shadow inside
        edge.push_back(lit > 0 ? Mul(floor, 1.0f - 0.5f * lit) : Mix(floor, rim, -0.6f * lit));
        mid.push_back(floor);
    }
    b.Band(Hexagon(floorR), Hexagon(floorR * 0.78f), edge, mid);
    // Under a piece only the rim and the shadowed edge of the floor can show: the same
    // shapes on the same corners, without the floor's middle that the piece hides.
    MeshBuilder covered;
    covered.Band(Hexagon(r), Hexagon(floorR), std::vector<Color>(6, rim),
                 std::vector<Color>(6, rim));
    covered.SetFeather(kEdgeFeather);  // the rim's soft outer edge shows as well
    covered.Feather(Hexagon(r), rim);
    covered.SetFeather(0);
    covered.Band(Hexagon(floorR), Hexagon(floorR * 0.78f), edge, mid);
    b.Edit().whenCovered = covered.Done();
    b.Edit().coveredRadius = floorR * 0.78f;  // the hole's corners
    return b.Done();
}

MeshPtr LightningIconMesh() {
    MeshBuilder b(kIconZ);
    IconBadge(b);
    // A zig-zag bolt leaning right, 0.42 wide and 0.64 tall.
    const std::vector<Vector2> bolt = {
        {0.04f, 0.33f},   {0.21f, 0.33f},   {0.08f, 0.07f},   {0.19f, 0.07f},
        {-0.10f, -0.33f}, {-0.02f, -0.04f}, {-0.16f, -0.04f},
    };
    OutlinedPolygon(b, bolt, Color::FromBytes(255, 246, 196));
    // A white core down its spine reads as a flash rather than a flat sticker.
    b.Polygon({{0.08f, 0.28f}, {0.15f, 0.28f}, {0.03f, 0.03f}, {0.0f, 0.0f}}, kIconFill);
    return b.Done();
}

MeshPtr DestroyIconMesh() {
    MeshBuilder b(kIconZ);
    IconBadge(b);
    // An uneven ten-point blast with a hot core.
    std::vector<Vector2> burst;
    const float tips[10] = {0.29f, 0.22f, 0.3f, 0.24f, 0.28f, 0.21f, 0.3f, 0.23f, 0.27f, 0.25f};
    for (int i = 0; i < 20; ++i) {
        const float radius = i % 2 ? 0.14f : tips[i / 2];
        burst.push_back(Polar(radius, 90.0f + 18.0f * i + (i % 2 ? 0 : 4.0f * ((i / 2) % 3 - 1))));
    }
    b.Stroke(burst, true, kIconOutlineHalf, kIconOutline);
    b.Fan({0, 0}, burst, kIconOutline);
    b.Fan({0, 0}, burst, kIconFill);
    b.Fan({0, 0}, Star(10, 0.15f, 0.09f), Color::FromBytes(255, 214, 120));
    b.Disc({0, 0}, 0.07f, Color::FromBytes(255, 150, 70));
    return b.Done();
}

MeshPtr ShuffleIconMesh() {
    MeshBuilder b(kIconZ);
    IconBadge(b);
    // Two arrows running left to right that swap places, the second crossing over the
    // first; each is outlined on its own so the crossing reads as over-and-under.
    const float half = 0.05f;
    auto arrow = [&](float fromY, float toY) {
        const std::vector<Vector2> shaft = {
            {-0.26f, fromY}, {-0.12f, fromY}, {0.08f, toY}, {0.13f, toY}};
        const std::vector<Vector2> head = {
            {0.12f, toY + 0.11f}, {0.28f, toY}, {0.12f, toY - 0.11f}};
        b.Stroke(shaft, false, half + kIconOutlineHalf, kIconOutline);
        b.Stroke(head, true, kIconOutlineHalf, kIconOutline);
        b.Fan({0.17f, toY}, head, kIconOutline);
        b.Stroke(shaft, false, half, kIconFill);
        b.Fan({0.17f, toY}, head, kIconFill);
    };
    arrow(-0.15f, 0.15f);
    arrow(0.15f, -0.15f);
    return b.Done();
}

PopEffectLook DefaultPopEffectLook() {
    // A quick, light burst: shards fly a cell or two and are gone in under a second.
    return {.count = 14,
            .speedMin = 2.0f,
            .speedMax = 4.6f,
            .life = 0.8f,
            .sizeMin = 0.16f,
            .sizeMax = 0.30f,
            .gravity = -5.5f};
}

}  // namespace hb::look
