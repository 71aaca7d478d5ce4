// The frame body the backends call: one engine frame, and the scene's draw list when
// something drawn has changed.
#pragma once

#include <string>

#include "platform/Backend.h"
#include "platform/Engine.h"

namespace hb {

class Font;
class AudioDevice;

class GameClient : public FrameClient {
  public:
    GameClient(Engine& engine, Font* font, AudioDevice* audio = nullptr)
        : engine_(engine), font_(font), audio_(audio) {}

    void Frame(double dt, const RawInput& input, int viewportWidth, int viewportHeight) override;
    bool NeedsRedraw() const override { return engine_.NeedsRedraw(); }
    void BuildDrawList(DrawList& out) override;
    bool QuitRequested() const override { return engine_.quitRequested(); }
    double SecondsUntilNextFrame() const override {
        return engine_.NextFrameDue() - engine_.time();
    }

  private:
    Engine& engine_;
    Font* font_;
    AudioDevice* audio_;
};

}  // namespace hb
