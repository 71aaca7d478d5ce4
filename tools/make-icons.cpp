// Draws the program's icon at the icon theme's sizes, at build time:
//   hexbloom_icons OUTDIR NAME
// writes OUTDIR/hicolor/NxN/apps/NAME.png for every size.
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "scenes/Icon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR NAME\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1], name = argv[2];
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dir =
            out + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::string path = dir + "/" + name + ".png";
        const std::vector<uint8_t> rgba = hb::scenes::DrawIcon(size);
        if (ec || !stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4)) {
            std::fprintf(stderr, "hexbloom_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
