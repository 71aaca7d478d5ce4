// Helpers for the tests that draw into a real window and read the picture back.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace hb::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int MaxDiff(const Rgb& o) const {
        return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)});
    }
    double Distance(const Rgb& o) const {
        return std::sqrt(
            double((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b)));
    }
    int Sum() const { return r + g + b; }
};

inline Rgb ToRgb(Color c) {
    auto q = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255)); };
    return {q(c.r), q(c.g), q(c.b)};
}

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A PNG read back from disk; At() counts rows from the top, as the file stores them.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + size_t(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Same point with y counted from the bottom, as draw lists do.
    Rgb AtBottomUp(int x, int y) const { return At(x, height - 1 - y); }
};

// Window tests need an X or Wayland display; without one they skip (CTest runs them under
// tools/xvfb-run.sh).
inline bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Where screenshots go: HEXBLOOM_SHOT_DIR when set (to keep and look at them), else the
// test temp folder.
inline std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("HEXBLOOM_SHOT_DIR");
    std::string base = dir && *dir ? std::string(dir) : ::testing::TempDir();
    if (!base.empty() && base.back() != '/') base += '/';
    return base + name;
}

}  // namespace hb::test

#include "platform/DrawList.h"
#include "platform/Mesh.h"

namespace hb::test {

// Puts a mesh into a draw list the simplest way: local units times `scale` pixels, centred
// at (cx, cy), vertex colours times the material tint.
inline void AppendMesh(DrawList& list, const Mesh& mesh, float cx, float cy, float scale,
                       Color tint = Color(1, 1, 1)) {
    const uint32_t first = static_cast<uint32_t>(list.vertices.size());
    for (const MeshVertex& v : mesh.vertices)
        list.AddVertex(cx + v.pos.x * scale, cy + v.pos.y * scale, (v.color * tint).Packed());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        list.AddTriangle(first + mesh.indices[i], first + mesh.indices[i + 1],
                         first + mesh.indices[i + 2]);
}

// Bytes that differ between two pictures of the same size.
inline int DifferingBytes(const Image& a, const Image& b) {
    int differ = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        differ += a.rgb[i] != b.rgb[i];
    return differ;
}

}  // namespace hb::test

#include "scenes/Look.h"

namespace hb::test {

// Thirty pieces in spans of their own, for the kept-picture tests. Step 1 selects piece 7;
// step 2 also moves piece 20 and drops piece 3.
inline DrawList KeptPictureBoard(int step) {
    DrawList list;
    list.clearColor = look::BackgroundColor();
    for (int i = 0; i < 30; ++i) {
        const float x = 50.0f + (i % 6) * 66.0f, y = 150.0f + (i / 6) * 60.0f;
        const DrawList::SpanMark mark = list.MarkSpan();
        if (step >= 2 && i == 3) continue;
        const float dy = step >= 2 && i == 20 ? -31.0f : 0.0f;
        const Color tint = step >= 1 && i == 7 ? Color(1, 1, 1) : look::kUnselectedTint;
        AppendMesh(list, *look::PieceMesh(i % 6), x, y + dy, 60, tint);
        list.CloseSpan(100 + i, mark);
    }
    return list;
}

}  // namespace hb::test
