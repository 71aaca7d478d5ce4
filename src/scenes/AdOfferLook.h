// How the offer's show-ad button tells its state: while the ad loads it is dimmed with a
// small turning busy mark; once the ad is ready it carries a play mark and a slow glow
// that invites a press.
#pragma once

#include "platform/UI.h"

namespace hb::scenes {

// Adds the marks to the show-ad button (a child drawn over its face).
void DecorateShowAdButton(Scene& scene, Button* button);

}  // namespace hb::scenes
