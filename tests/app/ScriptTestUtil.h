// A small world for script tests: an engine with the game's scenes plus a few tiny ones
// that make input and random draws visible.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "scenes/Scenes.h"

namespace hb::testing {

// What the tiny scenes saw, frame by frame.
struct Seen {
    int playClicks = 0;
    std::vector<std::string> touches;  // "frame phase x y"
    std::vector<int> draws;
};

// Records every touch phase and position it sees.
class TouchRecorder : public Component {
  public:
    // Not owned and null by default. The scene builder sets it in the same statement that adds the
    // component, because Update dereferences it without a check.
    Seen* seen = nullptr;
    void Update() override {
        // Indexed by the numeric value of the touch phase, so the order here must match the
        // enum's.
        static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
        for (const Touch& t : engine().input().touches()) {
            std::ostringstream s;
            s << engine().frameCount() << ' ' << names[static_cast<int>(t.phase)] << ' '
              << t.position.x << ' ' << t.position.y;
            // One entry per touch per frame: a touch that began at (450, 800) in frame 12 is
            // stored as "12 began 450 800", and two touches in one frame share the frame number.
            seen->touches.push_back(s.str());
        }
    }
};

// Draws one integer from [0, 3) every frame.
class Dice : public Component {
  public:
    Seen* seen = nullptr;
    // One draw per update, so the n-th entry is the n-th draw. Another consumer of the engine's
    // random source in this scene would shift the sequence.
    void Update() override { seen->draws.push_back(engine().random().Range(0, 3)); }
};

// What a failed script run shows in a test's message: the runner's own line (it names the
// script line and, for an expect, the expected and the actual value) and the script lines
// around the one it names, numbered, that one marked. A scenario runs to 150 lines; the whole
// of it would bury the line that matters.
inline std::string ScriptFailure(const std::string& script, const std::string& err,
                                 int around = 2) {
    std::string out = err;
    if (!out.empty() && out.back() != '\n') out += '\n';
    int failed = 0;
    if (err.rfind("script:", 0) == 0) failed = std::atoi(err.c_str() + 7);
    if (failed <= 0) return out + "(no script line named)\n";
    std::istringstream in(script);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n < failed - around) continue;
        if (n > failed + around) break;
        char number[24];
        std::snprintf(number, sizeof number, "%s%5d  ", n == failed ? ">" : " ", n);
        out += number + line + "\n";
    }
    return out;
}

// The engine and the record live as long as the world and Run resets neither, so clicks, touches
// and draws add up over several runs. Use a new world for fresh counts.
class ScriptWorld {
  public:
    ScriptWorld() : seen(std::make_shared<Seen>()) {
        engine.log().echoToStderr = false;
        // The tiny scenes are appended after the game's own, which keep their build indexes.
        std::vector<SceneEntry> list = scenes::BuildList();
        // The builders run after this constructor has returned, so they copy this plain pointer.
        // It stays valid only while `seen` holds the same object.
        Seen* s = seen.get();
        list.push_back({"Empty", [](Scene&) {}});
        list.push_back(
            {"Controls", [s](Scene& scene) {
                 GameObject* canvas = scene.CreateObject("Canvas");
                 canvas->AddComponent<RectTransform>();
                 canvas->AddComponent<Canvas>();
                 // Play: 200 × 100 canvas units in the middle of the screen.
                 Button* play = AddButton(scene, canvas, "Play", {0, 0});
                 play->AddListener([s] { ++s->playClicks; });
                 GameObject* label = scene.CreateObject("PlayLabel", play->gameObject());
                 label->AddComponent<RectTransform>();
                 auto* text = label->AddComponent<Text>();
                 text->text = "play";
                 play->label = text;
                 // Only the object is switched off. It still exists in the scene, which gives
                 // scripts an inactive button to look for.
                 AddButton(scene, canvas, "Secret", {0, 300})->gameObject()->SetActive(false);
                 GameObject* sw = scene.CreateObject("Music", canvas);
                 auto* rt = sw->AddComponent<RectTransform>();
                 rt->anchoredPosition = {0, -300};
                 sw->AddComponent<SettingsSwitch>()->switchTag = "Music";
                 scene.CreateObject("Recorder")->AddComponent<TouchRecorder>()->seen = s;
             }});
        list.push_back({"Dice", [s](Scene& scene) {
                            scene.CreateObject("Dice")->AddComponent<Dice>()->seen = s;
                        }});
        engine.SetBuildList(std::move(list));
        UISystem::Install(engine);
    }

    struct Result {
        int rc = 0;
        std::string out, err;
    };

    // The seed is fixed unless a test passes another, so random draws don't depend on the time of
    // the run.
    Result Run(const std::string& script, uint64_t seed = 1) {
        ScriptOptions options;
        options.seed = seed;
        options.seedGiven = true;
        return Run(script, options, nullptr);
    }

    Result Run(const std::string& script, const ScriptOptions& options, ScriptHost* host) {
        std::istringstream in(script);
        std::ostringstream out, err;
        Result r;
        // Both streams are new for each call and read after the script returns, so the result
        // holds this run's text alone.
        r.rc = RunScript(engine, in, options, out, err, host);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    Engine engine;
    std::shared_ptr<Seen> seen;

  private:
    static Button* AddButton(Scene& scene, GameObject* canvas, const std::string& name,
                             Vector2 at) {
        GameObject* o = scene.CreateObject(name, canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = {200, 100};
        return o->AddComponent<Button>();
    }
};

}  // namespace hb::testing
