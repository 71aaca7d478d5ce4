// Every frame is measured before it is drawn, and the measure holds: the draw list is sized
// once at the start of the frame and never has to grow while the frame is drawn, through
// the game's real flows (selections, pops with their shards and points, panels, the ad
// offer, the urgent timer, the menu's wheel and the start-up scenes).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "ScriptTestUtil.h"
#include "platform/DrawDamage.h"
#include "platform/SceneRenderer.h"
#include "platform/text/Font.h"

namespace hb::testing {
namespace {

// Draws every frame the script runs into one list kept from frame to frame, as a window
// does, and notes any frame that drew more than it was measured at, or drew it wrong.
class MeasuringHost : public ScriptHost {
  public:
    explicit MeasuringHost(Font* font) : font_(font) {}
    void AfterFrame(Engine& e) override {
        Scene* scene = e.activeScene();
        if (!scene) return;
        const SceneDrawStats stats = BuildSceneDrawList(*scene, nullptr, font_, list_);
        ++frames;
        most = std::max(most, list_.vertices.size());
        // Measuring must not disturb where each thing's vertices start.
        if (!WellSpanned(list_) || list_.spans.empty()) ++miswiredFrames;
        if ((list_.vertices.size() > stats.measured.vertices ||
             list_.indices.size() > stats.measured.indices) &&
            ++overrunFrames <= 3) {
            std::ostringstream s;
            s << scene->name() << " frame " << e.frameCount() << ": drew " << list_.vertices.size()
              << " vertices, " << list_.indices.size() << " indices; measured "
              << stats.measured.vertices << ", " << stats.measured.indices << "\n";
            overruns += s.str();
        }
    }
    int frames = 0, overrunFrames = 0, miswiredFrames = 0;
    size_t most = 0;
    std::string overruns;  // the first few frames that drew more than measured

  private:
    Font* font_;
    DrawList list_;
};

struct Flow {
    const char* name;
    const char* script;
};

const Flow kFlows[] = {
    {"SelectPopAndPause",
     "pref LevelSelected int 7\n"
     "board\n4 4 4 1 2 3 5\n4 4 0 1 2 3 5 0\n"
     "load SampleScene\nsettle\ntapcell 0 0\nframes 20\ntapcell 0 0\n"
     "frames 12\nexpect /hud/score 1250\nsettle\nclick PauseButton\nframes 2\n"
     "click PauseButton\nframes 30\n"},
    {"BoardClearAndGameOver",
     "pref LevelSelected int 0\n"
     "board\n1 1 1 1 1 1 1\n0 0 0 0 0 0 0 0\n"
     "load SampleScene\nsettle\ntapcell 0 0\ntapcell 0 0\nsettle\n"
     "tapcell 0 0\ntapcell 0 0\nframes 24\nwait 3\n"},
    {"AdOffer",
     "pref LevelSelected int 6\n"
     "board\n3 4 3 4 3 4 3\n0 1 2 0 1 2 0 1\n"
     "load SampleScene\nsettle\ntapcell 0 0\nwait 2.5\n"},
    {"TimedUrgent", "pref LevelSelected int 4\nload SampleScene\nsettle\nwait 26.2\n"},
    {"MenuWheel",
     "load MenuScreen\nframes 2\nclick WheelFace6\nwait 4\n"
     "swipe 600 700 300 700 0.1\nwait 1.2\n"},
    {"IntroTitleMenu", "load IntroScene\nwait 6\n"},
};

class FrameMeasureTest : public ::testing::TestWithParam<Flow> {};

TEST_P(FrameMeasureTest, NoFrameDrawsMoreThanItWasMeasuredAt) {
    Font font;
    std::string error;
    if (!font.LoadDefault(&error)) GTEST_SKIP() << error;
    const std::string script = GetParam().script;

    ScriptWorld world;
    MeasuringHost host(&font);
    ScriptOptions options;
    options.seed = 3;
    options.seedGiven = true;
    UseTestAds(world.engine, &options);
    const ScriptWorld::Result r = world.Run(script, options, &host);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_GT(host.frames, 60);
    EXPECT_GT(host.most, 500u);  // real frames, with text and shapes in them
    EXPECT_EQ(host.overrunFrames, 0) << host.overruns;
    EXPECT_EQ(host.miswiredFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(Flows, FrameMeasureTest, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::testing
