// The browser build has no font file to find: a page has no fontconfig to ask, and the page
// links its font into the module as data instead (platform/web/PageFont.h, loaded with
// Font::LoadMemory). The programs of this build that run under node (the headless runner,
// the unit tests) go without text, as a desktop without the font does.
#include "platform/text/Font.h"

namespace hb {

std::string FindFontFile(std::string* error) {
    if (error) *error = "no font file in the browser build (the page has its font built in)";
    return {};
}

}  // namespace hb
