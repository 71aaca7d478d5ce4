// hexbloom-icon: writes the game's icon as PNG files, one per size.
//   hexbloom-icon SIZE FILE [SIZE FILE ...]
// The browser build runs it (under node) to make the page's install icons.
#include <cstdio>
#include <cstdlib>
#include <string>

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

#include "scenes/AppIcon.h"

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
        const auto rgba = hb::look::DrawAppIcon(size);
        if (!stbi_write_png(argv[i + 1], size, size, 4, rgba.data(), size * 4)) {
            std::fprintf(stderr, "hexbloom-icon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
