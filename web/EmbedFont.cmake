# Writes the page's font into a C++ source as a byte array, so that it is linked into the
# module's data instead of into a file system: the page then needs no file system at all,
# and its script leaves out the whole emulated one (about 13 KB gzipped).
#   cmake -DFONT=HexbloomSans.ttf -DOUT=PageFontData.cpp -P EmbedFont.cmake
file(READ ${FONT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# 0xNN, per byte; a line break every 32 bytes keeps the file readable to tools.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp
"// Made by web/EmbedFont.cmake from the page's font; not edited by hand.
#include \"platform/web/PageFont.h\"

namespace hb {
const unsigned char kPageFont[] = {
${bytes}
};
const size_t kPageFontSize = ${size};
}  // namespace hb
")
# Only a changed font rebuilds what includes it.
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
