// The CPU cost of one menu frame while the wheel spins (and while a face turns): the frame
// itself (input, updates, animators, the labels that follow the faces) and the draw list.
// At 60 frames a second the whole budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "menus/MouseDrag.h"
#include "platform/Engine.h"
#include "platform/SceneRenderer.h"
#include "platform/Services.h"
#include "platform/UI.h"
#include "platform/text/Font.h"
#include "scenes/Scenes.h"

namespace hb {
namespace {

struct MenuFixture {
    Engine engine;
    Font font;
    bool haveFont = false;
    MenuFixture() {
        engine.SetBuildList(scenes::BuildList());
        UISystem::Install(engine);
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetScreenSize(1080, 1920);
        engine.LoadSceneNow(scenes::kMenuScreen);
        std::string error;
        haveFont = font.LoadDefault(&error);
        for (int i = 0; i < 10; ++i)
            engine.FrameFixed(RawInput{});
    }
    void Frame(DrawList& list) {
        engine.FrameFixed(RawInput{});
        BuildSceneDrawList(*engine.activeScene(), nullptr, haveFont ? &font : nullptr, list);
        engine.MarkDrawn();
    }
};

// The wheel spinning as the menu opens: every frame turns both hexagons and moves the six
// name labels.
void BM_MenuFrameSpinning(benchmark::State& state) {
    MenuFixture f;
    DrawList list;
    for (auto _ : state) {
        f.Frame(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_MenuFrameSpinning)->Unit(benchmark::kMicrosecond);

// A face turn after a swipe: the turn step, the turning animation and its events.
void BM_MenuFrameTurning(benchmark::State& state) {
    MenuFixture f;
    GameObject* hex = f.engine.activeScene()->Find("mainHex");
    GameObject* face = f.engine.activeScene()->Find("WheelFace1");
    const Vector3 at = f.engine.activeScene()
                           ->Find("Main Camera")
                           ->GetComponent<Camera>()
                           ->WorldToScreenPoint(face->transform().position());
    RawInput tap;
    tap.mouseHeld = true;
    tap.mouseX = at.x;
    tap.mouseY = at.y;
    f.engine.FrameFixed(tap);
    for (int i = 0; i < 240; ++i)
        f.engine.FrameFixed(RawInput{});
    auto* drag = hex->GetComponent<MouseDrag>();
    DrawList list;
    for (auto _ : state) {
        if (!drag->cooldownActivated) drag->turnRight = true;
        f.Frame(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_MenuFrameTurning)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hb
