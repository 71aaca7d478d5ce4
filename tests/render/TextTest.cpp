// Text layout and glyph baking, no window needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/Font.h"

namespace hb {
namespace {

class TextTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        path_ = FindFontFile(&error);
        ASSERT_FALSE(path_.empty()) << error;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font_.Load(path_, &error)) << error;
    }
    static std::string path_;
    Font font_;
};
std::string TextTest::path_;

TEST_F(TextTest, FindsDejaVuSans) {
    EXPECT_NE(path_.find("DejaVuSans"), std::string::npos);
}

TEST_F(TextTest, WidthsFollowTheLetters) {
    EXPECT_LT(font_.MeasureText("ii", 32), font_.MeasureText("WW", 32));
    EXPECT_EQ(font_.MeasureText("", 32), 0);
    // Concatenation adds up, give or take the kerning between the two halves.
    const float a = font_.MeasureText("Hex", 32), b = font_.MeasureText("bloom", 32);
    EXPECT_NEAR(font_.MeasureText("Hexbloom", 32), a + b, 32 * 0.1f);
    // Kerning is applied: "AV" is tighter than "A" and "V" side by side.
    EXPECT_LT(font_.MeasureText("AV", 48),
              font_.MeasureText("A", 48) + font_.MeasureText("V", 48) - 0.5f);
}

TEST_F(TextTest, WidthScalesWithSizeWithinAPixel) {
    const std::string text = "Level 12 - Score 4 580";
    const float w10 = font_.MeasureText(text, 10);
    for (int px : {20, 37, 80})
        EXPECT_NEAR(font_.MeasureText(text, px), w10 * px / 10.0f, 1.0f);
    // Sizes round to whole pixels so every size has its own crisp bitmaps.
    EXPECT_EQ(font_.MeasureText(text, 20.3f), font_.MeasureText(text, 20));
}

TEST_F(TextTest, MultiLineBlocks) {
    const float px = 24;
    EXPECT_EQ(font_.MeasureText("short\na much longer line", px),
              font_.MeasureText("a much longer line", px));
    const float one = font_.BlockHeight("A", px), three = font_.BlockHeight("A\nB\nC", px);
    EXPECT_NEAR(three - one, 2 * font_.LineHeight(px), 1e-3f);
    EXPECT_GT(font_.LineHeight(px), px);  // line spacing exceeds the em
}

TEST_F(TextTest, FitSizeShrinksUntilTheBlockFits) {
    struct Case {
        const char* text;
        float maxW, maxH, preferred;
    };
    for (const Case& c :
         {Case{"Hexbloom", 1000, 1000, 40}, Case{"A rather long sentence", 120, 100, 40},
          Case{"one\ntwo\nthree", 500, 60, 48}, Case{"W", 1, 1, 30}}) {
        SCOPED_TRACE(c.text);
        const float px = font_.FitSize(c.text, c.maxW, c.maxH, c.preferred);
        EXPECT_LE(px, c.preferred);
        EXPECT_GE(px, 1);
        EXPECT_EQ(px, std::round(px));
        if (px > 1) {
            EXPECT_LE(font_.MeasureText(c.text, px), c.maxW);
            EXPECT_LE(font_.BlockHeight(c.text, px), c.maxH);
        }
        // The largest that fits: one pixel more would not (unless we already had our wish).
        if (px < c.preferred) {
            EXPECT_TRUE(font_.MeasureText(c.text, px + 1) > c.maxW ||
                        font_.BlockHeight(c.text, px + 1) > c.maxH);
        }
    }
}

// Renders the glyph quads of `list` from `first` on into a coverage image: for each quad,
// the alpha the atlas holds under each of its pixels, keyed by position relative to the
// first quad's corner so two lists can be compared.
std::vector<uint8_t> QuadTexels(const DrawList& list, size_t firstVertex) {
    std::vector<uint8_t> out;
    const AtlasImage& atlas = *list.atlas;
    for (size_t q = firstVertex; q + 3 < list.vertices.size(); q += 4) {
        const DrawVertex& a = list.vertices[q];      // bottom-left
        const DrawVertex& c = list.vertices[q + 2];  // top-right
        const int x0 = static_cast<int>(std::lround(a.u * atlas.width));
        const int x1 = static_cast<int>(std::lround(c.u * atlas.width));
        const int yTop = static_cast<int>(std::lround(c.v * atlas.height));
        const int yBottom = static_cast<int>(std::lround(a.v * atlas.height));
        EXPECT_EQ(x1 - x0, std::lround(c.x - a.x));
        EXPECT_EQ(yBottom - yTop, std::lround(c.y - a.y));
        for (int y = yTop; y < yBottom; ++y)
            for (int x = x0; x < x1; ++x)
                out.push_back(atlas.alpha[size_t(y) * atlas.width + x]);
    }
    return out;
}

TEST(FontAtlasTest, GrowingKeepsEveryQuadPointingAtItsGlyph) {
    std::string error;
    Font font(Font::Options{.atlasWidth = 128, .atlasHeight = 64, .maxAtlasHeight = 4096});
    ASSERT_TRUE(font.LoadDefault(&error)) << error;
    DrawList list;
    font.Bind(list);
    const uint32_t white = Color(1, 1, 1).Packed();
    list.AddRect(0, 0, 4, 4, white);  // an untextured shape from before the growth
    font.AppendText(list, "Hexbloom", 10, 100, 28, Color(1, 1, 1));
    const std::vector<uint8_t> before = QuadTexels(list, 4);
    ASSERT_FALSE(before.empty());
    const int heightBefore = font.Atlas().height;
    const uint64_t versionBefore = font.Atlas().version;
    const uint64_t layoutBefore = font.Atlas().layout;

    // Many sizes of the alphabet overflow the small atlas several times over.
    for (int px = 20; px <= 60; px += 4)
        font.AppendText(list, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, 400, px, Color(1, 1, 1));
    EXPECT_GT(font.Atlas().height, heightBefore);
    EXPECT_GT(font.Atlas().version, versionBefore);
    EXPECT_GT(font.Atlas().layout, layoutBefore) << "growing changes every quad's v";
    EXPECT_EQ(list.atlas, &font.Atlas());

    // The quads added before the growth still sample the same texels...
    std::vector<uint8_t> after = QuadTexels(list, 4);
    after.resize(before.size());
    EXPECT_EQ(after, before);
    // ...and so does the same text drawn after it, through the cached glyphs.
    DrawList again;
    font.Bind(again);
    font.AppendText(again, "Hexbloom", 10, 100, 28, Color(1, 1, 1));
    EXPECT_EQ(QuadTexels(again, 0), before);
    // The white texel and the rectangle's uvs still hit solid white.
    const auto alphaAt = [&](float u, float v) {
        const AtlasImage& a = font.Atlas();
        return a.alpha[size_t(v * a.height) * a.width + size_t(u * a.width)];
    };
    EXPECT_EQ(alphaAt(list.whiteU, list.whiteV), 255);
    EXPECT_EQ(alphaAt(list.vertices[0].u, list.vertices[0].v), 255);
}

TEST(FontAtlasTest, FullAtlasStartsOverAtTheNextList) {
    std::string error;
    Font font(Font::Options{.atlasWidth = 64, .atlasHeight = 64, .maxAtlasHeight = 64});
    ASSERT_TRUE(font.LoadDefault(&error)) << error;
    DrawList list;
    font.Bind(list);
    font.AppendText(list, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 100, 30, Color(1, 1, 1));
    const size_t bakedWhenFull = font.BakedGlyphCount();
    EXPECT_LT(list.vertices.size(), 26u * 4);  // letters that no longer fit are skipped
    // A new list begins with a fresh atlas and the text fits again, letter by letter.
    list.Clear();
    font.Bind(list);
    EXPECT_EQ(font.BakedGlyphCount(), 0u);
    font.AppendText(list, "XYZ", 0, 100, 30, Color(1, 1, 1));
    EXPECT_EQ(list.vertices.size(), 3u * 4);
    EXPECT_GT(bakedWhenFull, 0u);
}

TEST(FontTest, MissingFileIsAnErrorNotACrash) {
    Font font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/NoSuchFont.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/NoSuchFont.ttf"), std::string::npos);
    EXPECT_FALSE(font.Loaded());
    DrawList list;
    font.AppendText(list, "nothing", 0, 0, 20, Color(1, 1, 1));
    EXPECT_TRUE(list.vertices.empty());
    EXPECT_EQ(font.MeasureText("nothing", 20), 0);

    // A file that exists but is no font.
    EXPECT_FALSE(font.Load("/proc/self/status", &error));
    EXPECT_NE(error.find("TrueType"), std::string::npos);
}

// The page's font is built into the module and read in place: it must lay out exactly as the
// same font read from its file, and bytes that are no font must leave nothing usable behind
// (not the font loaded before them either).
TEST_F(TextTest, AFontInMemoryLaysOutAsItsFile) {
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);

    Font memory;
    std::string error;
    ASSERT_TRUE(memory.LoadMemory(bytes.data(), bytes.size(), "test bytes", &error)) << error;
    for (const char* text : {"Score 1234", "Wäve → “bloom”", "two\nlines"}) {
        EXPECT_EQ(memory.MeasureText(text, 23), font_.MeasureText(text, 23)) << text;
        DrawList a, b;
        memory.AppendText(a, text, 5, 50, 23, Color(1, 1, 1));
        font_.AppendText(b, text, 5, 50, 23, Color(1, 1, 1));
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << text;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            EXPECT_EQ(a.vertices[i].x, b.vertices[i].x) << text << " vertex " << i;
            EXPECT_EQ(a.vertices[i].y, b.vertices[i].y) << text << " vertex " << i;
            EXPECT_EQ(a.vertices[i].u, b.vertices[i].u) << text << " vertex " << i;
            EXPECT_EQ(a.vertices[i].v, b.vertices[i].v) << text << " vertex " << i;
        }
    }

    const unsigned char noFont[16] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    EXPECT_FALSE(memory.LoadMemory(noFont, sizeof noFont, "test bytes", &error));
    EXPECT_NE(error.find("test bytes"), std::string::npos);
    EXPECT_FALSE(memory.Loaded());
    EXPECT_EQ(memory.MeasureText("nothing", 20), 0);
    EXPECT_FALSE(memory.LoadMemory(bytes.data(), 0, "empty", &error));
    EXPECT_FALSE(memory.Loaded());
}

TEST(Utf8Test, DecodesAndReplacesBrokenBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    const Case cases[] = {
        {"Hex", U"Hex"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},  // two-byte
        {"\xE2\x98\x85", U"\u2605"},              // three-byte
        {"\xF0\x9F\x8C\xB8", U"\U0001F338"},      // four-byte
        {"a\xFF"
         "b",
         U"a\uFFFD"
         "b"},                                    // invalid lead byte
        {"\xC3", U"\uFFFD"},                      // truncated at the end
        {"\xE2\x98z", U"\uFFFD\uFFFDz"},          // truncated in the middle
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST_F(TextTest, AlignmentAndLinesPlaceQuads) {
    DrawList left, right, center;
    font_.AppendText(left, "Hexbloom", 200, 100, 30, Color(1, 1, 1), TextAlign::Left);
    font_.AppendText(right, "Hexbloom", 200, 100, 30, Color(1, 1, 1), TextAlign::Right);
    font_.AppendText(center, "Hexbloom", 200, 100, 30, Color(1, 1, 1), TextAlign::Center);
    auto minMaxX = [](const DrawList& l) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : l.vertices)
            lo = std::min(lo, v.x), hi = std::max(hi, v.x);
        return std::pair{lo, hi};
    };
    const float w = font_.MeasureText("Hexbloom", 30);
    EXPECT_NEAR(minMaxX(left).first, 200, 3);
    EXPECT_NEAR(minMaxX(right).second, 200, 3);
    EXPECT_NEAR((minMaxX(center).first + minMaxX(center).second) / 2, 200, 3);
    // Ink is the advance width less the outer letters' side bearings.
    const float ink = minMaxX(left).second - minMaxX(left).first;
    EXPECT_LE(ink, w);
    EXPECT_GE(ink, w - 0.2f * 30);

    // y grows upwards: the second line lies below the first, and "g" dips below the
    // baseline while "H" stands on it.
    DrawList two;
    font_.AppendText(two, "H\ng", 0, 300, 30, Color(1, 1, 1));
    ASSERT_EQ(two.vertices.size(), 8u);
    EXPECT_NEAR(two.vertices[0].y, 300, 1);  // H's bottom on the first baseline
    const float secondBaseline = std::round(300 - font_.LineHeight(30));
    EXPECT_LT(two.vertices[4].y, secondBaseline - 3);  // g's descender
    EXPECT_GT(two.vertices[6].y, secondBaseline);      // g's top above its baseline
    EXPECT_LT(two.vertices[6].y, 300);
    for (const auto& v : two.vertices)
        EXPECT_EQ(v.x, std::round(v.x));  // crisp: whole pixels
}

}  // namespace
}  // namespace hb
