// The desktop window, the GL renderer and the frame loop, checked through screenshots.
// Needs a display; CTest runs this under tools/xvfb-run.sh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderTestUtil.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/text/Font.h"

namespace hb {
namespace {

using test::Image;
using test::Rgb;
using test::ToRgb;

const Color kBackground = Color::FromBytes(20, 24, 40);
const Color kRed = Color::FromBytes(230, 40, 40);
const Color kGreen = Color::FromBytes(40, 200, 90);

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::HaveDisplay()) GTEST_SKIP() << "no display; run under tools/xvfb-run.sh";
    }
    // 600x800 is wider than 9:16: the viewport is 450x800 with 75-pixel bars either side.
    void Open(bool allow32 = true) {
        std::string error;
        ASSERT_TRUE(
            window_.Open({.width = 600, .height = 800, .allow32BitIndices = allow32}, &error))
            << error;
        ASSERT_EQ(window_.FramebufferWidth(), 600);
        ASSERT_EQ(window_.FramebufferHeight(), 800);
        ASSERT_EQ(window_.Viewport(), (ViewportRect{75, 0, 450, 800}));
    }
    Image Shot(const std::string& name, bool whole) {
        const std::string path = test::ShotPath(name);
        Image img;
        EXPECT_TRUE(window_.SaveScreenshot(path, whole));
        EXPECT_TRUE(img.Load(path)) << path;
        return img;
    }
    Window window_;
};

TEST_F(WindowTest, PresentsRectanglesAndTextInsideTheLetterbox) {
    Open();
    Font font;
    std::string error;
    ASSERT_TRUE(font.LoadDefault(&error)) << error;
    DrawList list;
    list.clearColor = kBackground;
    font.Bind(list);
    list.AddRect(50, 50, 150, 150, kRed.Packed());      // bottom-left of the viewport
    list.AddRect(300, 600, 400, 700, kGreen.Packed());  // top-right
    list.AddRect(-100, 300, 20, 340, kGreen.Packed());  // pokes out into the left bar
    font.AppendText(list, "Hexbloom", 40, 400, 48, Color(1, 1, 1));
    window_.Present(list);

    const Image whole = Shot("window_whole.png", true);
    ASSERT_EQ(whole.width, 600);
    ASSERT_EQ(whole.height, 800);
    const Rgb bg = ToRgb(kBackground);
    EXPECT_LE(whole.AtBottomUp(75 + 100, 100).MaxDiff(ToRgb(kRed)), 1);
    EXPECT_LE(whole.AtBottomUp(75 + 350, 650).MaxDiff(ToRgb(kGreen)), 1);
    // Bars stay background, also where a shape reaches past the viewport's edge.
    for (int y : {5, 320, 795}) {
        EXPECT_LE(whole.AtBottomUp(10, y).MaxDiff(bg), 1) << y;
        EXPECT_LE(whole.AtBottomUp(590, y).MaxDiff(bg), 1) << y;
    }
    EXPECT_LE(whole.AtBottomUp(75 + 10, 320).MaxDiff(ToRgb(kGreen)), 1);
    EXPECT_LE(whole.AtBottomUp(60, 320).MaxDiff(bg), 1);

    const Image vp = Shot("window_viewport.png", false);
    ASSERT_EQ(vp.width, 450);
    ASSERT_EQ(vp.height, 800);
    EXPECT_LE(vp.AtBottomUp(100, 100).MaxDiff(ToRgb(kRed)), 1);
    EXPECT_LE(vp.AtBottomUp(350, 650).MaxDiff(ToRgb(kGreen)), 1);
    EXPECT_LE(vp.AtBottomUp(225, 250).MaxDiff(bg), 1);
    // The text: plenty of bright pixels on its line, none just above or below it.
    const float width = font.MeasureText("Hexbloom", 48);
    int ink = 0, white = 0, stray = 0;
    for (int x = 40; x < 40 + static_cast<int>(width); ++x) {
        for (int y = 400; y < 400 + 36; ++y) {
            const Rgb c = vp.AtBottomUp(x, y);
            ink += c.MaxDiff(bg) > 40;
            white += c.r > 240 && c.g > 240 && c.b > 240;
        }
        for (int y : {400 - 20, 400 + 60})
            stray += vp.AtBottomUp(x, y).MaxDiff(bg) > 1;
    }
    EXPECT_GT(ink, 600);
    EXPECT_GT(white, 200);  // stems render fully opaque, not just smudged
    EXPECT_EQ(stray, 0);
}

// A list too big for 16-bit indices whose triangles reach across the whole vertex range:
// a checkerboard of small quads with their corners stored in four separate runs.
DrawList BigCheckerboard() {
    DrawList list;
    list.clearColor = kBackground;
    const int cols = 150, rows = 200;  // 30 000 quads, 120 000 vertices
    const float cw = 450.0f / cols, ch = 800.0f / rows;
    const size_t n = size_t(cols) * rows;
    list.vertices.resize(n * 4);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const size_t q = size_t(r) * cols + c;
            const uint32_t color = ((r + c) % 2 ? kRed : kGreen).Packed();
            const float x0 = c * cw, y0 = r * ch, x1 = x0 + cw, y1 = y0 + ch;
            list.vertices[q] = {x0, y0, 0, 0, color};
            list.vertices[n + q] = {x1, y0, 0, 0, color};
            list.vertices[2 * n + q] = {x1, y1, 0, 0, color};
            list.vertices[3 * n + q] = {x0, y1, 0, 0, color};
            const uint32_t a = q, b = n + q, cc = 2 * n + q, d = 3 * n + q;
            list.AddTriangle(a, b, cc);
            list.AddTriangle(a, cc, d);
        }
    }
    // One translucent sheet on top: drawing order must survive the batching.
    const uint32_t sheet = Color(1, 1, 1, 0.5f).Packed();
    list.AddRect(100, 100, 350, 700, sheet);
    return list;
}

TEST_F(WindowTest, SixteenBitBatchesDrawTheSamePicture) {
    const DrawList list = BigCheckerboard();
    Open(true);
    window_.Present(list);
    const Image wide = Shot("batch_wide.png", false);
    const bool had32 = window_.Uses32BitIndices();
    window_.Close();

    Open(false);
    EXPECT_FALSE(window_.Uses32BitIndices());
    window_.Present(list);
    EXPECT_GE(window_.LastBatchCount(), 2);
    const Image narrow = Shot("batch_narrow.png", false);
    ASSERT_EQ(narrow.rgb.size(), wide.rgb.size());
    if (had32) {
        EXPECT_TRUE(narrow.rgb == wide.rgb) << "16-bit batches differ from one 32-bit draw";
    }
    // Either way the picture is right: checker cells outside the sheet, blended inside.
    const Rgb sheetOverGreen = {(40 + 255) / 2, (200 + 255) / 2, (90 + 255) / 2};
    EXPECT_LE(narrow.AtBottomUp(1, 2).MaxDiff(ToRgb(kGreen)), 1);       // cell (0, 0)
    EXPECT_LE(narrow.AtBottomUp(4, 2).MaxDiff(ToRgb(kRed)), 1);         // cell (1, 0)
    EXPECT_LE(narrow.AtBottomUp(151, 402).MaxDiff(sheetOverGreen), 2);  // cell (50, 100)
}

// A game that redraws only on chosen frames.
class CountingClient : public FrameClient {
  public:
    void Frame(double dt, const RawInput&, int w, int h) override {
        dts.push_back(dt);
        width = w, height = h;
        ++frames;
    }
    bool NeedsRedraw() const override { return frames == 4; }
    void BuildDrawList(DrawList& out) override {
        ++builds;
        builtOnFrame.push_back(frames);
        out.clearColor = kBackground;
        out.AddRect(0, 0, 100, 100, (frames >= 4 ? kGreen : kRed).Packed());
    }
    bool QuitRequested() const override { return quitAfter > 0 && frames >= quitAfter; }

    std::vector<double> dts;
    std::vector<int> builtOnFrame;
    int frames = 0, builds = 0, width = 0, height = 0, quitAfter = 0;
};

TEST_F(WindowTest, LoopDrawsOnlyWhenAskedAndTakesTheScreenshot) {
    Open();
    CountingClient client;
    LoopOptions options;
    options.fixedStep = 0.05;
    options.screenshotPath = test::ShotPath("loop.png");
    options.screenshotAfter = 0.5;
    std::vector<std::string> phases;
    options.onPhase = [&](const char* p) { phases.push_back(p); };
    ASSERT_EQ(RunDesktopLoop(window_, client, options), 0);

    EXPECT_EQ(client.frames, 10);  // 10 x 0.05 s of game time
    for (double dt : client.dts)
        EXPECT_EQ(dt, 0.05);
    EXPECT_EQ(client.width, 450);
    EXPECT_EQ(client.height, 800);
    // The first frame, the frame that asked, and at most one for the window being exposed.
    ASSERT_GE(client.builds, 2);
    EXPECT_LE(client.builds, 3);
    EXPECT_EQ(client.builtOnFrame.front(), 1);
    EXPECT_NE(std::find(client.builtOnFrame.begin(), client.builtOnFrame.end(), 4),
              client.builtOnFrame.end());
    EXPECT_EQ(phases, std::vector<std::string>{"first frame"});
    Image shot;
    ASSERT_TRUE(shot.Load(options.screenshotPath));
    EXPECT_LE(shot.AtBottomUp(50, 50).MaxDiff(ToRgb(kGreen)), 1);  // the latest picture
}

TEST_F(WindowTest, LoopEndsWhenTheGameQuitsAndLimitsDt) {
    Open();
    CountingClient client;
    client.quitAfter = 5;
    EXPECT_EQ(RunDesktopLoop(window_, client, {}), 0);
    EXPECT_EQ(client.frames, 5);
    for (double dt : client.dts) {
        EXPECT_GE(dt, 0);
        EXPECT_LE(dt, kMaxFrameDt);
    }
}

// Pumps window events until the framebuffer has the wanted size or a few seconds pass.
bool WaitForFramebuffer(Window& w, int width, int height) {
    for (int i = 0; i < 300; ++i) {
        if (w.FramebufferWidth() == width && w.FramebufferHeight() == height) return true;
        w.WaitEvents(0.01);
    }
    return false;
}

TEST_F(WindowTest, FullscreenAndBackKeepsTheLetterboxAndTheWindowedSize) {
    Open();
    window_.TakeDamage();
    window_.SetFullscreen(true);
    EXPECT_TRUE(window_.Fullscreen());
    // Xvfb's one screen is 1280x1024: a landscape monitor, so bars left and right.
    ASSERT_TRUE(WaitForFramebuffer(window_, 1280, 1024))
        << window_.FramebufferWidth() << "x" << window_.FramebufferHeight();
    EXPECT_EQ(window_.Viewport(), (ViewportRect{352, 0, 576, 1024}));
    EXPECT_TRUE(window_.TakeDamage());  // the game must redraw at the new size
    EXPECT_FALSE(window_.TakeDamage());

    window_.ToggleFullscreen();
    EXPECT_FALSE(window_.Fullscreen());
    ASSERT_TRUE(WaitForFramebuffer(window_, 600, 800));
    EXPECT_EQ(window_.Viewport(), (ViewportRect{75, 0, 450, 800}));
}

// Runs `f` with no display in the environment, then restores it.
template <typename F>
void WithoutDisplay(F&& f) {
    std::string saved[2];
    bool had[2] = {};
    const char* names[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
    for (int i = 0; i < 2; ++i) {
        if (const char* v = std::getenv(names[i])) had[i] = true, saved[i] = v;
        ::unsetenv(names[i]);
    }
    f();
    for (int i = 0; i < 2; ++i)
        if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
}

TEST(WindowNoDisplayTest, FailsWithOneLinePointingAtHeadless) {
    WithoutDisplay([] {
        Window window;
        std::string error;
        EXPECT_FALSE(window.Open({}, &error));
        EXPECT_FALSE(window.IsOpen());
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    });
}

}  // namespace
}  // namespace hb
