#include "app/GameClient.h"

#include <cstdio>

#include "platform/SceneRenderer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/text/Font.h"
#include "scenes/Look.h"
#include "scenes/Scenes.h"

namespace hb {

void GameClient::Frame(double dt, const RawInput& input, int w, int h) {
    engine_.Frame(dt, input, w, h);
    // Ctrl+Q leaves from anywhere; preferences are already on disk (written on every change).
    if (engine_.input().keyDown(Key::Q, true)) engine_.Quit();
    if (audio_) {
        // The output opens in the background; say once if it could not.
        const std::string notice = audio_->TakeNotice();
        if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
    }
}

void GameClient::BuildDrawList(DrawList& out) {
    Scene* scene = engine_.activeScene();
    if (scene) {
        BuildSceneDrawList(*scene, nullptr, font_, out);
    } else {
        out.Clear();
        if (font_) font_->Bind(out);
    }
    out.clearColor = look::BackgroundColor();
    // The title and the menus carry it; the game screen keeps its corners for the game.
    const bool inGame = scene && scene->name() == scenes::kSampleScene;
    if (showVersion && !inGame && font_ && font_->Loaded()) {
        const float px = std::max(11.0f, engine_.screenHeight() / 80.0f);
        font_->AppendText(out, "Hexbloom " HEXBLOOM_VERSION, px * 0.6f, px * 0.5f, px,
                          Color(1, 1, 1, 0.35f));
    }
    engine_.MarkDrawn();
}

}  // namespace hb
