// The browser build's interface font: a subset of DejaVu Sans holding just the glyphs the
// game draws, embedded in the module's file system at this path when the page is built
// (see web/CMakeLists.txt). A page has no fontconfig to ask.
#include "platform/text/Font.h"

#include <sys/stat.h>

namespace hb {

namespace {
constexpr const char* kEmbeddedFont = "/font/HexbloomSans.ttf";
}

std::string FindFontFile(std::string* error) {
    struct stat st {};
    if (::stat(kEmbeddedFont, &st) == 0 && S_ISREG(st.st_mode)) return kEmbeddedFont;
    if (error) *error = std::string("the page was built without its font ") + kEmbeddedFont;
    return {};
}

}  // namespace hb
