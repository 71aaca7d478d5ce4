// A small line at the foot of the screen that tells the player what the preference store has
// to say: that best scores can't be saved (and why), for as long as that holds, or that a
// damaged settings file was kept aside, for the first moments of the run. Hidden otherwise.
#pragma once

#include <string>

#include "platform/Components.h"
#include "platform/UI.h"

namespace hb {

class PrefsNotice : public Component {
  public:
    Ref<GameObject> panel;  // shown while there is something to say
    Ref<Text> label;
    // How long into the run news from opening the store stays up, in seconds of game time.
    float startNoticeSeconds = 12;

    void Update() override;
    // What the notice says now, "" for nothing.
    std::string Current() const;
};

}  // namespace hb
