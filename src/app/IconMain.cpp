// hexbloom-icon: writes the page's install icons as PNG files, one per size.
//   hexbloom-icon SIZE FILE [SIZE FILE ...]
// The program's icon (scenes/Icon.h) on the background colour out to the edges, the bloom
// within the middle 80 % circle: launchers cut the square to their own shape ("maskable")
// and that circle is what every shape keeps. The browser build runs it under node.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

// Debian ships the PNG writer as a header only; its implementation lives here. It is not
// our code, so its warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "scenes/Icon.h"
#include "scenes/Look.h"

namespace {

std::vector<uint8_t> PageIcon(int size) {
    const int inner = std::max(1, size * 4 / 5);
    const std::vector<uint8_t> bloom = hb::scenes::DrawIcon(inner);
    const hb::Color bg = hb::look::BackgroundColor();
    const uint8_t back[3] = {static_cast<uint8_t>(bg.r * 255 + 0.5f),
                             static_cast<uint8_t>(bg.g * 255 + 0.5f),
                             static_cast<uint8_t>(bg.b * 255 + 0.5f)};
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    const int offset = (size - inner) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* d = &out[(static_cast<size_t>(y) * size + x) * 4];
            const int bx = x - offset, by = y - offset;
            const uint8_t* s = bx >= 0 && by >= 0 && bx < inner && by < inner
                                   ? &bloom[(static_cast<size_t>(by) * inner + bx) * 4]
                                   : nullptr;
            const float a = s ? s[3] / 255.0f : 0.0f;  // straight alpha over the background
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>((s ? s[k] : 0) * a + back[k] * (1 - a) + 0.5f);
            d[3] = 255;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: hexbloom-icon SIZE FILE [SIZE FILE ...]\n");
        return 2;
    }
    stbi_write_png_compression_level = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 4096) {
            std::fprintf(stderr, "hexbloom-icon: a size of 16 to 4096 pixels, not '%s'\n", argv[i]);
            return 2;
        }
        const auto rgba = PageIcon(size);
        if (!stbi_write_png(argv[i + 1], size, size, 4, rgba.data(), size * 4)) {
            std::fprintf(stderr, "hexbloom-icon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
