#include "scenes/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "scenes/Look.h"

namespace hb::look {

namespace {

// Triangles filled into an oversampled float image, then averaged down: smooth edges
// without any anti-aliasing logic of our own.
constexpr int kOversample = 4;

struct Image {
    int w, h;
    std::vector<float> rgb;  // w * h * 3, linear in the colours' own space
    void Fill(Color c) {
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = c.r;
            rgb[i + 1] = c.g;
            rgb[i + 2] = c.b;
        }
    }
};

float Edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// One triangle with colours blended across it, drawn over what is there (source-over).
void FillTriangle(Image& img, Vector2 p0, Vector2 p1, Vector2 p2, Color c0, Color c1, Color c2) {
    const float area = Edge(p0, p1, p2);
    if (std::fabs(area) < 1e-9f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
    const int x1 = std::min(img.w - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
    const int y1 = std::min(img.h - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vector2 p{x + 0.5f, y + 0.5f};
            const float w0 = Edge(p1, p2, p) / area, w1 = Edge(p2, p0, p) / area,
                        w2 = Edge(p0, p1, p) / area;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float a = w0 * c0.a + w1 * c1.a + w2 * c2.a;
            float* d = &img.rgb[(static_cast<size_t>(y) * img.w + x) * 3];
            const float r = w0 * c0.r + w1 * c1.r + w2 * c2.r;
            const float g = w0 * c0.g + w1 * c1.g + w2 * c2.g;
            const float b = w0 * c0.b + w1 * c1.b + w2 * c2.b;
            d[0] += (r - d[0]) * a;
            d[1] += (g - d[1]) * a;
            d[2] += (b - d[2]) * a;
        }
    }
}

// A mesh at `centre` (image pixels), `unit` pixels per local unit, y flipped to point down.
void DrawMesh(Image& img, const Mesh& mesh, Vector2 centre, float unit, Color tint) {
    auto at = [&](uint32_t i) {
        const Vector3& p = mesh.vertices[i].pos;
        return Vector2{centre.x + p.x * unit, centre.y - p.y * unit};
    };
    auto colour = [&](uint32_t i) {
        const Color& c = mesh.vertices[i].color;
        return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
    };
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        const uint32_t a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
        FillTriangle(img, at(a), at(b), at(c), colour(a), colour(b), colour(c));
    }
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<uint8_t> DrawAppIcon(int size) {
    size = std::max(1, size);
    Image img{size * kOversample, size * kOversample, {}};
    img.rgb.resize(static_cast<size_t>(img.w) * img.h * 3);
    img.Fill(BackgroundColor());

    // Seven cells of the board's lattice: the middle one and its six neighbours. Their
    // outer corners reach 1 + kPieceRadius units out, which is put at 40 % of the size.
    const float unit = 0.40f * img.w / (kCellSpacingX + kPieceRadius);
    const Vector2 middle{img.w * 0.5f, img.h * 0.5f};
    const Vector2 cells[7] = {{0, 0},     {1, 0},     {0.5f, 0.86f}, {-0.5f, 0.86f},
                              {-1, 0},    {-0.5f, -0.86f}, {0.5f, -0.86f}};
    for (int i = 0; i < 7; ++i) {
        // Selected pieces are drawn untinted (white): the bloom is lit up.
        const Vector2 c{middle.x + cells[i].x * unit, middle.y - cells[i].y * unit};
        DrawMesh(img, *PieceMesh(i), c, unit, Color(1, 1, 1, 1));
    }

    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    const float n = static_cast<float>(kOversample * kOversample);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kOversample; ++sy) {
                for (int sx = 0; sx < kOversample; ++sx) {
                    const float* s = &img.rgb[(static_cast<size_t>(y * kOversample + sy) * img.w +
                                               x * kOversample + sx) * 3];
                    sum[0] += s[0];
                    sum[1] += s[1];
                    sum[2] += s[2];
                }
            }
            uint8_t* d = &out[(static_cast<size_t>(y) * size + x) * 4];
            d[0] = Byte(sum[0] / n);
            d[1] = Byte(sum[1] / n);
            d[2] = Byte(sum[2] / n);
            d[3] = 255;
        }
    }
    return out;
}

}  // namespace hb::look
