#include "platform/SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hb {

// Sizes below 1 are raised to 1. The buffer size reads the members, not the parameters, which
// works because premultiplied_ is declared after them: 32 × 32 at 4 samples gives 128 × 128 × 4 =
// 65536 floats.
SoftCanvas::SoftCanvas(int width, int height, int samples)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      samples_(std::max(1, samples)),
      premultiplied_(
          static_cast<size_t>(width_ * samples_) * static_cast<size_t>(height_ * samples_) * 4,
          0.0f) {}

void SoftCanvas::DrawMesh(const Mesh& mesh, float scale, Vector2 offset, Color tint) {
    const int w = width_ * samples_, h = height_ * samples_;
    const float s = scale * static_cast<float>(samples_);
    const Vector2 o{offset.x * static_cast<float>(samples_),
                    offset.y * static_cast<float>(samples_)};
    // Corners on a grid of 1/256 of a sample and edges tested in whole numbers: two
    // triangles that share an edge see exactly the same line, so every sample on it falls
    // to exactly one of them (floating point would leave some to neither).
    constexpr int64_t kGrid = 256;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const MeshVertex* v[3];
        int64_t px[3], py[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = mesh.indices[t + static_cast<size_t>(k)];
            if (i >= mesh.vertices.size()) return;
            v[k] = &mesh.vertices[i];
            px[k] = std::llround((o.x + s * v[k]->pos.x) * static_cast<double>(kGrid));
            py[k] = std::llround((o.y + s * v[k]->pos.y) * static_cast<double>(kGrid));
        }
        int64_t area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        if (area == 0) continue;
        // Either winding: turned counter-clockwise, the inside is left of every edge.
        if (area < 0) {
            std::swap(px[1], px[2]);
            std::swap(py[1], py[2]);
            std::swap(v[1], v[2]);
            area = -area;
        }
        // A sample exactly on an edge two triangles share belongs to one of them, as GL's
        // rule has it: to the triangle for which the edge runs down (or, level, leftwards).
        // Without this, a see-through mesh blends twice along every inner edge.
        bool owns[3];
        for (int k = 0; k < 3; ++k) {
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            owns[k] = py[b] < py[a] || (py[b] == py[a] && px[b] < px[a]);
        }
        auto cell = [&](int64_t g) { return static_cast<int>(g / kGrid); };
        const int x0 = std::max(0, cell(std::min({px[0], px[1], px[2]})));
        const int x1 = std::min(w - 1, cell(std::max({px[0], px[1], px[2]})));
        const int y0 = std::max(0, cell(std::min({py[0], py[1], py[2]})));
        const int y1 = std::min(h - 1, cell(std::max({py[0], py[1], py[2]})));
        const double invArea = 1.0 / static_cast<double>(area);
        for (int y = y0; y <= y1; ++y) {
            const int64_t sy = y * kGrid + kGrid / 2;  // the sample's centre
            for (int x = x0; x <= x1; ++x) {
                const int64_t sx = x * kGrid + kGrid / 2;
                // Edge functions: e[k] for the edge facing vertex k, positive inside.
                int64_t e[3];
                bool inside = true;
                for (int k = 0; k < 3 && inside; ++k) {
                    const int a = (k + 1) % 3, b = (k + 2) % 3;
                    e[k] = (px[b] - px[a]) * (sy - py[a]) - (py[b] - py[a]) * (sx - px[a]);
                    inside = e[k] > 0 || (e[k] == 0 && owns[k]);
                }
                if (!inside) continue;
                const float w0 = static_cast<float>(static_cast<double>(e[0]) * invArea);
                const float w1 = static_cast<float>(static_cast<double>(e[1]) * invArea);
                const float w2 = 1.0f - w0 - w1;
                const Color& c0 = v[0]->color;
                const Color& c1 = v[1]->color;
                const Color& c2 = v[2]->color;
                const float a = Clamp01((w0 * c0.a + w1 * c1.a + w2 * c2.a) * tint.a);
                if (a <= 0) continue;
                const float r = Clamp01((w0 * c0.r + w1 * c1.r + w2 * c2.r) * tint.r);
                const float g = Clamp01((w0 * c0.g + w1 * c1.g + w2 * c2.g) * tint.g);
                const float b = Clamp01((w0 * c0.b + w1 * c1.b + w2 * c2.b) * tint.b);
                float* d = &premultiplied_[(static_cast<size_t>(y) * static_cast<size_t>(w) +
                                            static_cast<size_t>(x)) *
                                           4];
                d[0] = r * a + d[0] * (1 - a);
                d[1] = g * a + d[1] * (1 - a);
                d[2] = b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
        }
    }
}

std::vector<uint8_t> SoftCanvas::Rgba8() const {
    return Bytes(false);
}

std::vector<uint8_t> SoftCanvas::Rgba8Premultiplied() const {
    return Bytes(true);
}

std::vector<uint8_t> SoftCanvas::Bytes(bool premultiplied) const {
    std::vector<uint8_t> out(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    const int w = width_ * samples_, h = height_ * samples_;
    const float n = static_cast<float>(samples_ * samples_);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < samples_; ++sy) {
                for (int sx = 0; sx < samples_; ++sx) {
                    const size_t i =
                        (static_cast<size_t>(y * samples_ + sy) * static_cast<size_t>(w) +
                         static_cast<size_t>(x * samples_ + sx)) *
                        4;
                    for (int k = 0; k < 4; ++k)
                        sum[k] += premultiplied_[i + static_cast<size_t>(k)];
                }
            }
            (void)h;
            const float a = sum[3] / n;
            // Rows run top-down in the output, bottom-up on the canvas.
            uint8_t* d = &out[(static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
                               static_cast<size_t>(x)) *
                              4];
            for (int k = 0; k < 3; ++k)
                d[k] = byte(premultiplied ? sum[k] / n : a > 0 ? sum[k] / n / a : 0);
            d[3] = byte(a);
        }
    }
    return out;
}

}  // namespace hb
