// The menu's way to the daily board: today's date, its par before play, and the choice that
// starts it.
#pragma once

#include <memory>
#include <string>

#include "game/Par.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace hb {

class DailyEntry : public Component {
  public:
    Ref<Text> parText;  // "par 48,600" once known

    std::string date;  // today's, by the local clock
    uint64_t seed = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The daily control: plays today's board.
    void Play();

  private:
    std::unique_ptr<ParWork> par_;
    int framesSeen_ = 0;
};

}  // namespace hb
