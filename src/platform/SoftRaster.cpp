/*
 * Rasterises triangles on the CPU into a float buffer that is finer than the picture by samples_
 * in both directions. DrawMesh blends into this buffer with premultiplied alpha, so the order of
 * calls is the order of layers. Rgba8 then averages each pixel's block of samples and converts to
 * straight alpha, leaving the buffer unchanged, so drawing may go on afterwards.
 */
#include "platform/SoftRaster.h"

#include <algorithm>
#include <cmath>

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
    // Scale and offset are turned from pixels into samples: with scale 10, offset 5 and 4 samples,
    // mesh x = 2 is pixel 25 and lands at 20 + 40 * 2 = sample 100.
    const float s = scale * static_cast<float>(samples_);
    const Vector2 o{offset.x * static_cast<float>(samples_),
                    offset.y * static_cast<float>(samples_)};
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const MeshVertex* v[3];
        Vector2 p[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = mesh.indices[t + static_cast<size_t>(k)];
            // A bad index ends the whole mesh; triangles drawn before it stay.
            if (i >= mesh.vertices.size()) return;
            v[k] = &mesh.vertices[i];
            p[k] = {o.x + s * v[k]->pos.x, o.y + s * v[k]->pos.y};
        }
        const float area =
            (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        // The area is the divisor of the weights below, so slivers without area are skipped.
        if (std::fabs(area) < 1e-12f) continue;
        // The bounding box is cut to the canvas, which keeps buffer indices in range; a triangle
        // wholly outside leaves an empty loop.
        const int x0 =
            std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        const int x1 =
            std::min(w - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        const int y0 =
            std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        const int y1 =
            std::min(h - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                // Barycentric weights from the edge functions; either winding counts.
                const float w0 =
                    ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
                const float w1 =
                    ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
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
                // Source-over on premultiplied values: half-transparent red over opaque white
                // gives red 0.5 + 0.5 = 1, green 0 + 0.5 = 0.5 and alpha 0.5 + 0.5 = 1.
                d[0] = r * a + d[0] * (1 - a);
                d[1] = g * a + d[1] * (1 - a);
                d[2] = b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
        }
    }
}

std::vector<uint8_t> SoftCanvas::Rgba8() const {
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
            // Dividing by alpha undoes the premultiplication, so empty samples do not darken
            // edges. With 2 × 2 samples, one of them opaque red, a = 0.25: red is 1 / 4 / 0.25 =
            // 1, stored as 255, and alpha is stored as 64. A fully empty pixel skips the division
            // and becomes zero.
            for (int k = 0; k < 3; ++k)
                d[k] = byte(a > 0 ? sum[k] / n / a : 0);
            d[3] = byte(a);
        }
    }
    return out;
}

}  // namespace hb
