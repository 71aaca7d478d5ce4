#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include "platform/text/Font.h"

namespace hb {

namespace {

constexpr const char* kPackagedPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The font is the system's own copy, under its own licence (Bitstream Vera with the DejaVu
// changes in the public domain; see LICENSE): we load it, we never ship it.
// Asks fontconfig for DejaVu Sans. fontconfig always answers with its best match, which may
// be another family entirely, so the answer only counts when the family really is ours.
std::string AskFontconfig() {
    if (!FcInit()) return {};
    std::string result;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    if (pattern) {
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &res);
        if (match) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                std::string(reinterpret_cast<const char*>(family)) == "DejaVu Sans") {
                result = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // Nothing else in the game talks to fontconfig: hand its caches back right away rather
    // than keep them for the whole run.
    FcFini();
    return result;
}

}  // namespace

std::string FindFontFile(std::string* error) {
    // The packaged place first: a look at one file, where starting fontconfig reads its
    // whole configuration and caches (about 8 ms, the slowest step of a start but the
    // window's own). fontconfig finds the font wherever else it was installed.
    if (IsRegularFile(kPackagedPath)) return kPackagedPath;
    std::string path = AskFontconfig();
    if (IsRegularFile(path)) return path;
    if (error) {
        *error = "the DejaVu Sans font is not installed (looked through fontconfig and at " +
                 std::string(kPackagedPath) + "); install the fonts-dejavu-core package";
    }
    return {};
}

}  // namespace hb
