#include "scenes/MenuLook.h"

#include <cmath>
#include <memory>
#include <vector>

#include "scenes/Look.h"

namespace hb::look {

namespace {

Vector2 At(float r, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return {r * std::cos(a), r * std::sin(a)};
}

Color Fade(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// A few shapes are enough here: fans (convex shapes), rings and thick lines.
class Shapes {
  public:
    void Fan(Vector2 centre, Color centreColor, const std::vector<Vector2>& rim, Color rimColor) {
        const uint32_t c = Vertex(centre, centreColor);
        const uint32_t first = static_cast<uint32_t>(m_->vertices.size());
        for (const Vector2& p : rim)
            Vertex(p, rimColor);
        const uint32_t n = static_cast<uint32_t>(rim.size());
        for (uint32_t i = 0; i < n; ++i)
            m_->indices.insert(m_->indices.end(), {c, first + i, first + (i + 1) % n});
    }
    void Polygon(const std::vector<Vector2>& rim, Color color) {
        Vector2 c{};
        for (const Vector2& p : rim)
            c = c + p;
        Fan(c * (1.0f / static_cast<float>(rim.size())), color, rim, color);
    }
    void Circle(Vector2 c, float r, Color color, int n = 32) { Polygon(Ring(c, r, n), color); }
    void Annulus(Vector2 c, float outer, float inner, Color color, int n = 40) {
        const std::vector<Vector2> o = Ring(c, outer, n), in = Ring(c, inner, n);
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            Quad(o[i], o[j], in[j], in[i], color);
        }
    }
    void Line(Vector2 a, Vector2 b, float halfWidth, Color color) {
        const Vector2 d = b - a;
        const float len = d.Length();
        if (len <= 0) return;
        const Vector2 n{-d.y / len * halfWidth, d.x / len * halfWidth};
        Quad(a + n, b + n, b - n, a - n, color);
        Circle(a, halfWidth, color, 12);
        Circle(b, halfWidth, color, 12);
    }
    // A quad whose inner edge (a, b) has one colour and outer edge (c, d) another.
    void Band(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color inner, Color outer) {
        const uint32_t i = Vertex(a, inner), j = Vertex(b, inner), k = Vertex(c, outer),
                       l = Vertex(d, outer);
        m_->indices.insert(m_->indices.end(), {i, j, k, i, k, l});
    }
    // Scales everything drawn so far about the origin, then moves it.
    void Place(float scale, Vector2 at) {
        for (MeshVertex& v : m_->vertices)
            v.pos = {v.pos.x * scale + at.x, v.pos.y * scale + at.y, v.pos.z};
    }
    MeshPtr Done() {
        WeldVertices(*m_);
        return std::move(m_);
    }

    static std::vector<Vector2> Ring(Vector2 c, float r, int n) {
        std::vector<Vector2> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back(c + At(r, 360.0f * static_cast<float>(i) / static_cast<float>(n)));
        return pts;
    }

  private:
    uint32_t Vertex(Vector2 p, Color c) {
        m_->vertices.push_back({{p.x, p.y, 0}, c});
        return static_cast<uint32_t>(m_->vertices.size() - 1);
    }
    void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color) {
        const uint32_t i = Vertex(a, color), j = Vertex(b, color), k = Vertex(c, color),
                       l = Vertex(d, color);
        m_->indices.insert(m_->indices.end(), {i, j, k, i, k, l});
    }
    std::shared_ptr<Mesh> m_ = std::make_shared<Mesh>();
};

// Corners of a flat-topped hexagon: 0, 60, ..., 300 degrees.
std::vector<Vector2> FlatHex(float r, Vector2 c = {}) {
    std::vector<Vector2> pts;
    for (int k = 0; k < 6; ++k)
        pts.push_back(c + At(r, 60.0f * static_cast<float>(k)));
    return pts;
}

// Pointy-topped, for the little hexagons of the symbols.
std::vector<Vector2> PointyHex(float r, Vector2 c = {}) {
    std::vector<Vector2> pts;
    for (int k = 0; k < 6; ++k)
        pts.push_back(c + At(r, 30.0f + 60.0f * static_cast<float>(k)));
    return pts;
}

const Color kInk{1, 1, 1, 0.96f};

constexpr float kPipRadius = 0.085f;
constexpr float kPipSpacing = 0.2f;

}  // namespace

bool FaceHasPips(int face) {
    return face == 1 || face == 3;
}

FaceGroupLayout FaceGroup(int face) {
    // Worked out against kFaceGroupRadius (0.85): every row's outer corners stay inside it,
    // and the rows sit about the middle of the disc. The name, the widest row, sits lowest
    // where it still gets the most width; classic and additive carry the pip row between
    // symbol and name, with a smaller symbol, and their short names need less width.
    const float nameHeight = 0.36f;
    if (FaceHasPips(face)) return {0.6f, 0.27f, -0.17f, -0.43f, {1.2f, nameHeight}};
    return {0.68f, 0.26f, 0.0f, -0.26f, {1.45f, nameHeight}};
}

Vector2 PipPosition(int face, int k) {
    const float centre = 0.5f * static_cast<float>(kWheelFaces + 1);  // six slots
    return {kPipSpacing * (static_cast<float>(k) - centre), FaceGroup(face).pipsY};
}

Color FaceColor(int face) {
    // Classic amber, progressive orchid, additive jade, challenge vermilion, timed sky,
    // chill cobalt: six hues of the piece palette, far apart.
    static constexpr int kPalette[kWheelFaces] = {0, 6, 2, 5, 1, 4};
    const int i = ((face - 1) % kWheelFaces + kWheelFaces) % kWheelFaces;
    return PieceBaseColor(kPalette[i]);
}

MeshPtr FaceWedgeMesh(int face) {
    const Color base = FaceColor(face);
    const float r = kWheelRadius;
    // The object sits on the face's axis, straight up from the wheel's centre.
    const Vector2 o{0, -r * kFaceSymbolDistance};
    const Vector2 left = o + At(r, 120), right = o + At(r, 60);
    const Vector2 inset = o + At(r * 0.06f, 90);
    Shapes s;
    // A darker rim and a lighter body, with a gap of background between neighbours.
    const float gap = 0.05f;
    const Vector2 l2 = inset + (left - o) * 0.97f + Vector2{gap, 0};
    const Vector2 r2 = inset + (right - o) * 0.97f - Vector2{gap, 0};
    s.Fan(inset, Color(base.r * 0.55f, base.g * 0.55f, base.b * 0.55f), {r2, l2},
          Color(base.r * 0.8f, base.g * 0.8f, base.b * 0.8f));
    const Vector2 l3 = inset + (left - o) * 0.9f + Vector2{gap, 0.02f};
    const Vector2 r3 = inset + (right - o) * 0.9f - Vector2{gap, -0.02f};
    s.Fan(inset + Vector2{0, 0.25f}, Color(base.r * 0.78f, base.g * 0.78f, base.b * 0.78f),
          {r3, l3}, base);
    // A deeper disc under the upright group: the white symbol and name keep their contrast
    // on the light faces, and the group reads as one badge whichever way it stands.
    const Color deep = FaceBadgeColor(face);
    const Color rim(deep.r * 0.9f, deep.g * 0.9f, deep.b * 0.9f);
    s.Annulus(kFaceGroupCentre, kFaceGroupRadius + 0.05f, kFaceGroupRadius, Fade(rim, 0.6f), 48);
    s.Fan(kFaceGroupCentre, deep, Shapes::Ring(kFaceGroupCentre, kFaceGroupRadius, 48), rim);
    return s.Done();
}

Color FaceBadgeColor(int face) {
    // The face's own hue, only as dark as white text on it needs: the dark faces keep most
    // of their colour, the amber, jade and sky ones go deeper.
    const Color base = FaceColor(face);
    const Color white(1, 1, 1);
    for (float k = 0.8f; k > 0.2f; k -= 0.02f) {
        const Color c(base.r * k, base.g * k, base.b * k);
        if (ContrastRatio(white, c) >= kFaceBadgeContrast) return c;
    }
    return {base.r * 0.2f, base.g * 0.2f, base.b * 0.2f};
}

MeshPtr FaceSymbolMesh(int face) {
    Shapes s;
    const float w = 0.075f;  // half the stroke width; drawn about 1.0 across, then placed
    switch (face) {
        case 1:  // classic: a cluster of three pieces
            for (const Vector2 c :
                 {Vector2{-0.27f, -0.2f}, Vector2{0.27f, -0.2f}, Vector2{0, 0.26f}})
                s.Polygon(PointyHex(0.27f, c), kInk);
            break;
        case 2:  // progressive: steps rising to the right
            for (int i = 0; i < 3; ++i) {
                const float x = -0.42f + 0.3f * static_cast<float>(i);
                const float h = 0.3f + 0.25f * static_cast<float>(i);
                s.Polygon({{x, -0.4f}, {x + 0.24f, -0.4f}, {x + 0.24f, -0.4f + h}, {x, -0.4f + h}},
                          kInk);
            }
            break;
        case 3:  // additive: a new row laid on top, and a plus
            s.Line({-0.4f, -0.34f}, {0.4f, -0.34f}, w, kInk);
            s.Line({-0.4f, -0.1f}, {0.4f, -0.1f}, w, kInk);
            s.Line({0, 0.12f}, {0, 0.48f}, w, kInk);
            s.Line({-0.18f, 0.3f}, {0.18f, 0.3f}, w, kInk);
            break;
        case 4:  // challenge: a target
            s.Annulus({0, 0}, 0.46f, 0.33f, kInk);
            s.Annulus({0, 0}, 0.22f, 0.1f, kInk);
            s.Circle({0, 0}, 0.05f, kInk);
            break;
        case 5:  // timed: a clock
            s.Annulus({0, 0}, 0.46f, 0.35f, kInk);
            s.Line({0, 0}, {0, 0.26f}, w * 0.8f, kInk);
            s.Line({0, 0}, {0.19f, -0.1f}, w * 0.8f, kInk);
            break;
        default:  // chill: a loop without end
            s.Annulus({-0.22f, 0}, 0.24f, 0.12f, kInk);
            s.Annulus({0.22f, 0}, 0.24f, 0.12f, kInk);
            break;
    }
    const FaceGroupLayout layout = FaceGroup(face);
    s.Place(layout.symbolSize, {0, layout.symbolY});
    // The six slots of the colour count, faint, so four lit pips read as "four of six".
    if (FaceHasPips(face))
        for (int k = 1; k <= kWheelFaces; ++k)
            s.Polygon(PointyHex(kPipRadius, PipPosition(face, k)), Color(1, 1, 1, 0.26f));
    return s.Done();
}

MeshPtr FaceGlowMesh() {
    // A halo on the rim of the group's disc, brightest on the rim and fading to both sides:
    // the face lights up while its white symbol and name keep the deep disc behind them.
    const float r = kFaceGroupRadius;
    const std::vector<Vector2> inner = Shapes::Ring({}, r - 0.24f, 48),
                               rim = Shapes::Ring({}, r, 48),
                               outer = Shapes::Ring({}, r + 0.14f, 48);
    const Color lit(1, 1, 1, 0.6f), clear(1, 1, 1, 0);
    Shapes s;
    for (size_t i = 0; i < rim.size(); ++i) {
        const size_t j = (i + 1) % rim.size();
        s.Band(inner[i], inner[j], rim[j], rim[i], clear, lit);
        s.Band(rim[i], rim[j], outer[j], outer[i], lit, clear);
    }
    return s.Done();
}

MeshPtr PipMesh() {
    Shapes s;
    s.Polygon(PointyHex(kPipRadius), kInk);
    return s.Done();
}

MeshPtr PanelMesh() {
    Shapes s;
    const Color edge = Color::FromBytes(44, 52, 82), body = Color::FromBytes(27, 33, 56);
    s.Fan({0, 0}, body, FlatHex(kPanelRadius), edge);
    // Studs on the panel's corners, like bolts holding the wheel.
    for (int k = 0; k < 6; ++k)
        s.Circle(At(kPanelRadius * 0.91f, 60.0f * static_cast<float>(k)), 0.09f,
                 Color::FromBytes(92, 104, 148));
    return s.Done();
}

MeshPtr PanelGlowMesh() {
    // A halo band just outside the panel, brightest at the panel's edge and fading out.
    const std::vector<Vector2> o = FlatHex(kPanelRadius * 1.16f), in = FlatHex(kPanelRadius);
    const Color warm{1.0f, 0.72f, 0.38f, 0.22f};
    Shapes ring;
    for (int k = 0; k < 6; ++k) {
        const int j = (k + 1) % 6;
        ring.Band(in[k], in[j], o[j], o[k], warm, Fade(warm, 0));
    }
    return ring.Done();
}

MeshPtr PointerMesh() {
    Shapes s;
    s.Polygon({{-0.34f, 0.22f}, {0.34f, 0.22f}, {0, -0.26f}}, Color(1, 1, 1, 1));
    return s.Done();
}

MeshPtr HubMesh() {
    Shapes s;
    s.Polygon(FlatHex(0.62f), Color::FromBytes(22, 27, 46));
    s.Annulus({0, 0}, 0.5f, 0.4f, Color::FromBytes(255, 204, 128, 200), 36);
    s.Polygon(PointyHex(0.2f), Color::FromBytes(255, 204, 128));
    return s.Done();
}

}  // namespace hb::look
