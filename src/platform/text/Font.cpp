/*
 * Turns UTF-8 text into textured quads: glyphs are rasterised with stb_truetype the first time
 * each is needed at a given pixel size, packed into one alpha atlas and remembered by code point
 * and size. Loading goes through Adopt, which drops the previous font and atlas before it accepts
 * a new one. Drawing goes from AppendText to Bake, then Place, and to Grow when the rows run out.
 * An atlas that can grow no further is emptied at a later Bind, not in the middle of a list.
 * Measuring and drawing share the same advances, kerning and rounded sizes, so measured text lines
 * up with drawn text.
 */
#include "platform/text/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#if __has_include(<sys/mman.h>) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define HEXBLOOM_MAP_FONT 1
#else
#define HEXBLOOM_MAP_FONT 0
#endif

namespace hb {

namespace {

// Glyphs keep one empty texel around them so linear filtering never bleeds a neighbour in.
constexpr int kPadding = 1;
// A solid block in the atlas' top-left corner; untextured shapes sample its centre.
constexpr int kWhiteBlock = 4;
constexpr uint32_t kReplacement = 0xFFFD;

// The size fills the high 32 bits and the code point the low ones, so no two pairs collide: 'A'
// (0x41) at 32 pixels gives 0x2000000041.
uint64_t GlyphKey(uint32_t cp, int px) {
    return (uint64_t(px) << 32) | cp;
}

// The font file, read only. Mapped where the system can: its pages come from the file cache
// as glyphs are first baked and are never copied into the game's heap. Elsewhere it is read
// whole into a buffer of exactly its size. Bytes built into the program are borrowed as
// they are, never copied.
class FontFile {
  public:
    FontFile() = default;
    // A copy would unmap the same pages a second time when it closed.
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile() { Close(); }

    bool Open(const std::string& path) {
        Close();
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        bool ok = std::fseek(f, 0, SEEK_END) == 0;
        const long size = ok ? std::ftell(f) : -1;
        // The rewind matters to the buffered path below, which reads from the current position. A
        // failed ftell leaves size at -1 and ends up as an error here.
        ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
        if (ok && size == 0) {  // nothing to map; the caller finds it is no font
            std::fclose(f);
            return true;
        }
#if HEXBLOOM_MAP_FONT
        if (ok) {
            void* at =
                mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fileno(f), 0);
            if (at != MAP_FAILED) {
                mapped_ = at;
                size_ = static_cast<size_t>(size);
                // A mapping outlives the descriptor it was made from, so the file can be closed at
                // once.
                std::fclose(f);
                return true;
            }
        }
#endif
        // Reached without mmap support and also when mmap refuses the file. A short read counts as
        // failure, so a partly filled buffer is never handed on.
        if (ok) {
            bytes_.resize(static_cast<size_t>(size));
            ok = std::fread(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
            size_ = ok ? bytes_.size() : 0;
        }
        // Saved before fclose and Close, either of which may change errno; Load builds its message
        // from the value put back below.
        const int readError = errno;
        std::fclose(f);
        if (!ok) {
            Close();
            errno = readError ? readError : EIO;
        }
        return ok;
    }
    void Borrow(const unsigned char* bytes, size_t size) {
        Close();
        borrowed_ = bytes;
        size_ = size;
    }
    void Close() {
#if HEXBLOOM_MAP_FONT
        // Needs the length that was mapped, so this must come before size_ is set to zero.
        if (mapped_) munmap(mapped_, size_);
#endif
        mapped_ = nullptr;
        borrowed_ = nullptr;
        bytes_ = {};
        size_ = 0;
    }
    const unsigned char* data() const {
        if (borrowed_) return borrowed_;
        return mapped_ ? static_cast<const unsigned char*>(mapped_) : bytes_.data();
    }
    size_t size() const {
        return size_;
    }

  private:
    void* mapped_ = nullptr;
    const unsigned char* borrowed_ = nullptr;
    std::vector<unsigned char> bytes_;
    size_t size_ = 0;
};

// Splits at '\n' without copying.
template <typename F>
void ForEachLine(std::u32string_view text, F&& f) {
    // Text with n line breaks gives n + 1 calls: "a\n" yields "a" and an empty line, and empty
    // text yields one empty line. BlockHeight counts lines the same way.
    size_t start = 0;
    while (true) {
        const size_t end = text.find(U'\n', start);
        f(text.substr(start,
                      end == std::u32string_view::npos ? std::u32string_view::npos : end - start));
        if (end == std::u32string_view::npos) break;
        start = end + 1;
    }
}

}  // namespace

// Decodes strictly and never fails: a byte that does not begin a valid sequence becomes one U+FFFD
// and decoding resumes at the very next byte. The overlong pair C0 80 therefore gives two marks.
// For a valid one, E2 82 AC starts with cp = 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364,
// which is U+20AC.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Each code point uses up at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        int extra;
        uint32_t cp;
        if (c < 0x80) {
            extra = 0, cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text is rejected before any byte past it is read.
        bool ok = i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const uint8_t cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are as bad as a broken byte.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Holds the font bytes together with the stb_truetype state that points into them. It is handed
// over by unique_ptr and never copied, so those pointers stay valid until both go together.
struct Font::Impl {
    FontFile file;  // stb_truetype reads glyphs straight from it for as long as the font lives
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    // Remembers failed lookups too, with the substitute glyph. It is mutable because const
    // measuring fills it, so even const calls write to the font.
    mutable std::unordered_map<uint32_t, int> glyphIndex;

    int Index(uint32_t cp) const {
        auto it = glyphIndex.find(cp);
        if (it != glyphIndex.end()) return it->second;
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // A missing letter shows as a replacement mark rather than silently vanishing.
        if (g == 0 && cp != kReplacement) g = stbtt_FindGlyphIndex(&info, kReplacement);
        glyphIndex.emplace(cp, g);
        return g;
    }
};

Font::Font() : Font(Options{}) {}

Font::Font(const Options& options) : options_(options) {
    // The lower limits leave room for the white block, which ResetAtlas writes without checking,
    // and keep the growth limit from falling below the starting height.
    options_.atlasWidth = std::max(options_.atlasWidth, 16);
    options_.atlasHeight = std::max(options_.atlasHeight, 16);
    options_.maxAtlasHeight = std::max(options_.maxAtlasHeight, options_.atlasHeight);
    ResetAtlas();
}

// Defined here because destroying the Impl needs its complete type.
Font::~Font() = default;

bool Font::Load(const std::string& path, std::string* error) {
    auto impl = std::make_unique<Impl>();
    const bool read = impl->file.Open(path);
    // Taken before Adopt runs, since its clean-up may change errno.
    const int readError = errno;
    if (!read) {
        Adopt(nullptr, path, error);  // leaves the font unusable, as every failure does
        if (error) *error = "cannot read font file " + path + ": " + std::strerror(readError);
        return false;
    }
    return Adopt(std::move(impl), path, error);
}

// The bytes are borrowed, so the caller must keep them alive and unchanged for as long as this
// font uses them.
bool Font::LoadMemory(const unsigned char* bytes, size_t size, const std::string& name,
                      std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->file.Borrow(bytes, size);
    return Adopt(std::move(impl), name, error);
}

// Everything of the old font goes first, so a failure leaves no font rather than the previous one.
// Cached glyphs have to go as well: their keys hold only code point and size, and would otherwise
// return the old font's shapes.
bool Font::Adopt(std::unique_ptr<Impl> impl, const std::string& name, std::string* error) {
    data_ = nullptr;
    impl_.reset();
    glyphs_.clear();
    ResetAtlas();
    if (!impl) return false;
    const unsigned char* bytes = impl->file.data();
    // stb_truetype is not told the length, so the size is checked before it looks at the data. An
    // empty file, which Open accepts, is turned away here.
    const int offset = impl->file.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, bytes, offset)) {
        if (error) *error = "not a usable TrueType font: " + name;
        return false;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl_ = std::move(impl);
    data_ = impl_->file.data();
    return true;
}

bool Font::LoadDefault(std::string* error) {
    const std::string path = FindFontFile(error);
    return !path.empty() && Load(path, error);
}

// Gives a whole size from 1 to 2048, with halves rounded up: 14.5 becomes 15 and 0.4 becomes 1.
// Whole sizes keep the number of separately baked copies of a glyph down.
int Font::RoundSize(float pixelSize) {
    if (!(pixelSize >= 1.0f)) return 1;  // also catches NaN
    return static_cast<int>(std::min(std::lround(pixelSize), 2048L));
}

// Pixels per font unit, where px is the em size and not the height of a letter. With 2048 units to
// the em, 32 pixels give 1/64.
float Font::Scale(int px) const {
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(px));
}

float Font::Advance(uint32_t cp, int px) const {
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, impl_->Index(cp), &advance, &lsb);
    return advance * Scale(px);
}

float Font::Kern(uint32_t a, uint32_t b, int px) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, impl_->Index(a), impl_->Index(b)) * Scale(px);
}

// Must add up the same advances and kerning as the pen in AppendText, or centred and right-aligned
// lines would be off.
float Font::LineWidth(std::u32string_view line, int px) const {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        w += Advance(line[i], px);
        if (i + 1 < line.size()) w += Kern(line[i], line[i + 1], px);
    }
    return w;
}

float Font::MeasureText(std::string_view utf8, float pixelSize) const {
    if (!Loaded()) return 0;
    const int px = RoundSize(pixelSize);
    const std::u32string text = DecodeUtf8(utf8);
    float widest = 0;
    ForEachLine(text,
                [&](std::u32string_view line) { widest = std::max(widest, LineWidth(line, px)); });
    return widest;
}

float Font::LineHeight(float pixelSize) const {
    if (!Loaded()) return 0;
    // stb_truetype gives descent as a negative number below the baseline, so subtracting it adds.
    // Ascent 1900, descent -500 and no gap make 2400 units, or 37.5 pixels at a scale of 1/64.
    return (impl_->ascent - impl_->descent + impl_->lineGap) * Scale(RoundSize(pixelSize));
}

float Font::Ascent(float pixelSize) const {
    return Loaded() ? impl_->ascent * Scale(RoundSize(pixelSize)) : 0;
}

float Font::Descent(float pixelSize) const {
    return Loaded() ? -impl_->descent * Scale(RoundSize(pixelSize)) : 0;
}

float Font::BlockHeight(std::string_view utf8, float pixelSize) const {
    if (!Loaded()) return 0;
    // Counting bytes is enough, as no byte of a multi-byte UTF-8 sequence equals '\n'. The first
    // line takes ascent plus descent and each further one a full line height, so empty text still
    // has the height of one line.
    const auto lines = std::count(utf8.begin(), utf8.end(), '\n');
    return Ascent(pixelSize) + Descent(pixelSize) + lines * LineHeight(pixelSize);
}

// Returns the preferred size if it fits, otherwise a smaller whole size. It stops at 1 even when
// that is still too big for the box.
float Font::FitSize(std::string_view utf8, float maxWidth, float maxHeight,
                    float preferredPx) const {
    int px = RoundSize(preferredPx);
    if (!Loaded()) return static_cast<float>(px);
    auto fits = [&](int p) {
        return MeasureText(utf8, p) <= maxWidth && BlockHeight(utf8, p) <= maxHeight;
    };
    if (px <= 1 || fits(px)) return static_cast<float>(px);
    // Outlines scale linearly, so one proportional guess lands within a pixel or two; step
    // down from there.
    const float w = MeasureText(utf8, px), h = BlockHeight(utf8, px);
    float ratio = 1;
    if (w > 0) ratio = std::min(ratio, std::max(maxWidth, 0.0f) / w);
    if (h > 0) ratio = std::min(ratio, std::max(maxHeight, 0.0f) / h);
    // The preferred size is already known not to fit, hence the px - 1 limit. Text 300 wide at
    // size 40 in a width of 100 gives 40 / 3 = 13.3, rounded up to 14 and raised to 15, from where
    // the loop steps down.
    int guess = std::clamp(static_cast<int>(std::ceil(px * ratio)) + 1, 1, px - 1);
    while (guess > 1 && !fits(guess))
        --guess;
    return static_cast<float>(guess);
}

void Font::ResetAtlas() {
    atlas_.width = options_.atlasWidth;
    atlas_.height = options_.atlasHeight;
    atlas_.alpha.assign(size_t(atlas_.width) * atlas_.height, 0);
    for (int y = 0; y < kWhiteBlock; ++y)
        std::memset(&atlas_.alpha[size_t(y) * atlas_.width], 255, kWhiteBlock);
    // version rises with every change of the texels, layout only when texture coordinates already
    // handed out stop being right. Baking a glyph into free space raises version alone.
    ++atlas_.version;
    ++atlas_.layout;
    glyphs_.clear();
    // Packing starts to the right of the white block, and the first shelf is at least as tall as
    // the block and its padding, so no glyph overwrites it.
    shelfX_ = kWhiteBlock + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteBlock + kPadding;
}

void Font::Bind(DrawList& list) {
    // AppendText binds only a list that is not on this atlas yet, so a pending reset waits while
    // text is still being added to a list already bound.
    if (pendingReset_) {
        pendingReset_ = false;
        ResetAtlas();
    }
    list.atlas = &atlas_;
    list.whiteU = (kWhiteBlock / 2.0f) / atlas_.width;
    list.whiteV = (kWhiteBlock / 2.0f) / atlas_.height;
}

// Fills shelves from left to right, each as tall as its tallest glyph. With 64 columns and shelfX_
// at 50, a glyph 20 wide needs 21 and opens a new shelf. A failure for lack of rows leaves that
// new shelf open and empty, so the retry after Grow uses it instead of skipping another.
bool Font::Place(int w, int h, int& x, int& y) {
    const int pw = w + kPadding, ph = h + kPadding;
    if (pw > atlas_.width) return false;
    if (shelfX_ + pw > atlas_.width) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + ph > atlas_.height) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += pw;
    shelfHeight_ = std::max(shelfHeight_, ph);
    return true;
}

void Font::Grow(DrawList* list) {
    // Rows are appended at the bottom, so every baked glyph keeps its texel position; only
    // normalised v coordinates shrink, and quads already in the list are rescaled to match.
    const int oldHeight = atlas_.height;
    atlas_.height = std::min(oldHeight * 2, options_.maxAtlasHeight);
    atlas_.alpha.resize(size_t(atlas_.width) * atlas_.height, 0);
    ++atlas_.version;
    ++atlas_.layout;
    if (list && list->atlas == &atlas_) {
        // A texel in row 192 has v = 0.75 at height 256 and 0.375 at height 512, so k is 0.5
        // there.
        const float k = static_cast<float>(oldHeight) / atlas_.height;
        for (DrawVertex& v : list->vertices)
            v.v *= k;
        list->whiteV *= k;
    }
}

// Returns the cached glyph or rasterises it now. Passing the list lets Grow correct quads already
// in it when the atlas gets taller.
const Font::Glyph& Font::Bake(uint32_t cp, int px, DrawList* list) {
    static const Glyph kEmpty{};
    const uint64_t key = GlyphKey(cp, px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const int index = impl_->Index(cp);
    const float scale = Scale(px);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&impl_->info, index, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.offsetX = x0;
    g.offsetY = y0;
    // A blank such as a space takes no atlas room but is still cached, so it is not looked up
    // again.
    if (g.width > 0 && g.height > 0) {
        int ax, ay;
        // Growing adds rows and never columns, so a glyph wider than the atlas has to leave the
        // loop here. Otherwise each round makes the atlas taller until the glyph fits or the limit
        // is reached.
        while (!Place(g.width, g.height, ax, ay)) {
            if (atlas_.height >= options_.maxAtlasHeight || g.width + kPadding > atlas_.width) {
                // Full: this glyph is skipped for now and the atlas starts over with the
                // next frame's list (see Bind), when nothing drawn refers to old texels.
                pendingReset_ = true;
                // Not stored in glyphs_, so the next request for this glyph tries again.
                return kEmpty;
            }
            Grow(list);
        }
        g.atlasX = ax;
        g.atlasY = ay;
        stbtt_MakeGlyphBitmap(&impl_->info, &atlas_.alpha[size_t(ay) * atlas_.width + ax], g.width,
                              g.height, atlas_.width, scale, scale, index);
        ++atlas_.version;
    }
    return glyphs_.emplace(key, g).first->second;
}

// Sizes a counting pass without baking anything. Each character except a line break counts as a
// full quad, even a space, for which AppendText adds none: "a b\nc" counts 4 characters, so 16
// vertices and 24 indices.
void Font::CountText(DrawList& list, std::string_view utf8) const {
    if (!Loaded()) return;
    const std::u32string text = DecodeUtf8(utf8);
    const size_t glyphs =
        text.size() - static_cast<size_t>(std::count(text.begin(), text.end(), U'\n'));
    list.Count(4 * glyphs, 6 * glyphs);
}

void Font::AppendText(DrawList& list, std::string_view utf8, float x, float baselineY,
                      float pixelSize, Color color, TextAlign align) {
    if (list.Counting()) return CountText(list, utf8);
    if (!Loaded()) return;
    if (list.atlas != &atlas_) Bind(list);
    const int px = RoundSize(pixelSize);
    const uint32_t rgba = color.Packed();
    const std::u32string text = DecodeUtf8(utf8);
    const float lineHeight = LineHeight(static_cast<float>(px));
    int lineIndex = 0;
    ForEachLine(text, [&](std::u32string_view line) {
        // y grows upwards, so later lines are subtracted. Each baseline is rounded from the exact
        // position, which keeps errors from adding up: from 200 with a line height of 37.5 they
        // are 200, 163 and 125.
        const float baseline = std::round(baselineY - lineIndex++ * lineHeight);
        float pen = x;
        if (align != TextAlign::Left) {
            const float w = LineWidth(line, px);
            pen -= align == TextAlign::Center ? w * 0.5f : w;
        }
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = Bake(line[i], px, &list);
            if (g.width > 0) {
                // Read after Bake: a bake may have grown the atlas.
                const float invW = 1.0f / atlas_.width, invH = 1.0f / atlas_.height;
                // Only the quad is rounded, while the pen keeps its fraction, so spacing does not
                // drift along the line. Glyph offsets and sizes are whole, which puts the quad's
                // edges on whole positions and its texels one to one.
                const float gx0 = std::round(pen) + g.offsetX, gx1 = gx0 + g.width;
                // stb_truetype's box counts y downwards from the baseline. An offsetY of -20 and a
                // height of 24 on baseline 100 give a top of 120 and a bottom of 96.
                const float gyTop = baseline - g.offsetY, gyBottom = gyTop - g.height;
                const float u0 = g.atlasX * invW, u1 = (g.atlasX + g.width) * invW;
                const float vTop = g.atlasY * invH, vBottom = (g.atlasY + g.height) * invH;
                list.AddTexturedRect(gx0, gyBottom, gx1, gyTop, u0, vBottom, u1, vTop, rgba);
            }
            pen += Advance(line[i], px);
            if (i + 1 < line.size()) pen += Kern(line[i], line[i + 1], px);
        }
    });
}

// Fits the text to the box and centres it vertically; align sets only the horizontal anchor.
// Returns the size used, or 0 while counting or without a font.
float Font::AppendTextInBox(DrawList& list, std::string_view utf8, float x0, float y0, float x1,
                            float y1, float preferredPx, Color color, TextAlign align) {
    if (list.Counting()) {
        CountText(list, utf8);
        return 0;
    }
    if (!Loaded()) return 0;
    const float px = FitSize(utf8, x1 - x0, y1 - y0, preferredPx);
    const float top = (y0 + y1) * 0.5f + BlockHeight(utf8, px) * 0.5f;
    const float x = align == TextAlign::Left    ? x0
                    : align == TextAlign::Right ? x1
                                                : (x0 + x1) * 0.5f;
    // Moves from the top of the block down to the first baseline. In a box from 0 to 100, one line
    // with ascent 30 and descent 10 has its top at 70 and its baseline at 40, leaving 30 free
    // above and below.
    AppendText(list, utf8, x, top - Ascent(px), px, color, align);
    return px;
}

}  // namespace hb
