// Text for the interface: one TrueType font, glyphs baked on demand into the draw list's
// alpha atlas, laid out in viewport pixels (origin bottom-left, y up).
//
// Glyphs are baked per whole pixel size, so text stays crisp whatever the screen's size or
// density: the interface asks for the size it needs on this screen and gets bitmaps made for
// exactly that size, never a scaled copy. Pure CPU code; the GL renderer uploads the atlas
// whenever its version changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/DrawList.h"

namespace hb {

// Finds the interface font (DejaVu Sans) at its usual Debian path, or else through
// fontconfig. Returns an empty string and sets `error` when it is not installed.
std::string FindFontFile(std::string* error);

enum class TextAlign { Left, Center, Right };

// Decodes UTF-8 into code points; malformed bytes become U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view utf8);

class Font {
  public:
    struct Options {
        // The atlas starts this size and grows in height, doubling, up to maxAtlasHeight.
        // A game screen's digits and words fill under a hundred rows at phone sizes.
        int atlasWidth = 1024, atlasHeight = 128;
        int maxAtlasHeight = 4096;
    };

    Font();
    explicit Font(const Options& options);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads and parses a TrueType file. On failure returns false, sets `error` and leaves
    // the font unusable (every call then measures 0 and draws nothing).
    bool Load(const std::string& path, std::string* error);
    // The same from a font already in memory (one built into the program): the bytes are
    // read in place, not copied, so they must outlive the font. `name` goes into errors.
    bool LoadMemory(const unsigned char* bytes, size_t size, const std::string& name,
                    std::string* error);
    // FindFontFile + Load.
    bool LoadDefault(std::string* error);
    bool Loaded() const { return data_ != nullptr; }

    // Pixel sizes are em sizes, rounded to whole pixels (at least 1) everywhere below.
    static int RoundSize(float pixelSize);

    // Width of the widest line of `utf8` (lines split at '\n').
    float MeasureText(std::string_view utf8, float pixelSize) const;
    // Distance between two baselines.
    float LineHeight(float pixelSize) const;
    // Height above the baseline of the tallest letters and depth below it (positive).
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    // Height of a block of text: first line's ascent, last line's descent and the line
    // spacing in between.
    float BlockHeight(std::string_view utf8, float pixelSize) const;
    // The largest whole pixel size, at most `preferredPx` and at least 1, at which the
    // whole block fits into maxWidth x maxHeight.
    float FitSize(std::string_view utf8, float maxWidth, float maxHeight, float preferredPx) const;

    // Points the draw list at this font's atlas and white texel. Call at the start of every
    // frame's list, before adding any vertices (AppendText binds an unbound list itself):
    // an atlas that filled up at its largest size is cleared here, when nothing refers to it.
    void Bind(DrawList& list);

    // Adds one textured quad per visible glyph. `x` is the left edge, centre or right edge
    // of every line depending on `align`; `baselineY` is the first line's baseline, later
    // lines go down by LineHeight. Glyph origins snap to whole pixels. A list that is
    // counting (DrawList::BeginCount) counts a quad for every character, the most the text
    // can draw, without laying anything out or baking a glyph.
    void AppendText(DrawList& list, std::string_view utf8, float x, float baselineY,
                    float pixelSize, Color color, TextAlign align = TextAlign::Left);
    // Lays the block out inside the box (x0, y0)-(x1, y1), bottom-left to top-right,
    // centred vertically and aligned horizontally, shrunk with FitSize if it does not fit.
    // Returns the size used (0 into a list that is counting, as AppendText counts).
    float AppendTextInBox(DrawList& list, std::string_view utf8, float x0, float y0, float x1,
                          float y1, float preferredPx, Color color,
                          TextAlign align = TextAlign::Center);

    const AtlasImage& Atlas() const { return atlas_; }
    // Number of glyph bitmaps baked so far (all sizes).
    size_t BakedGlyphCount() const { return glyphs_.size(); }

  private:
    struct Glyph {
        int atlasX = 0, atlasY = 0, width = 0, height = 0;  // bitmap in the atlas
        int offsetX = 0, offsetY = 0;  // top-left of the bitmap from the pen, y down
    };
    struct Impl;

    // Forgets the font held so far and parses the one `impl` holds (none: stays unloaded).
    bool Adopt(std::unique_ptr<Impl> impl, const std::string& name, std::string* error);
    void CountText(DrawList& list, std::string_view utf8) const;
    float Scale(int px) const;
    float Advance(uint32_t cp, int px) const;
    float Kern(uint32_t a, uint32_t b, int px) const;
    float LineWidth(std::u32string_view line, int px) const;
    const Glyph& Bake(uint32_t cp, int px, DrawList* list);
    bool Place(int w, int h, int& x, int& y);
    void Grow(DrawList* list);
    void ResetAtlas();

    Options options_;
    std::unique_ptr<Impl> impl_;
    const void* data_ = nullptr;  // non-null once loaded
    AtlasImage atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    // Shelf packer: glyphs fill rows left to right; a new row starts below the tallest.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool pendingReset_ = false;  // the atlas is full at its largest; start over at Bind
};

}  // namespace hb
