#include "app/GameClient.h"

#include <cstdio>

#include "platform/SceneRenderer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/text/Font.h"
#include "scenes/Look.h"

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
    // No version over the picture: the title and the menu carry their own label, and the
    // game screen keeps its corners for the game.
    out.clearColor = look::BackgroundColor();
    engine_.MarkDrawn();
}

}  // namespace hb
