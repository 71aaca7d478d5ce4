// Script pieces shared by the ad tests (headless and in the window).
#pragma once

namespace hb::test {

// A plain six-colour game with twelve lone pieces: the first tap leads, two seconds later,
// to the offer, whose ad is then still loading.
inline constexpr const char* kPlainDeadEnd =
    "pref LevelSelected int 7\n"
    "board\n"
    " 2 3 4 5 . . .\n"
    "0 1 2 3 4 5 0 1\n"
    "load SampleScene\n"
    "settle\n"
    "tapcell 0 0\n"
    "wait 2\n";
// Then the ad has loaded.
inline constexpr const char* kAdLoaded = "wait 0.5\n";

}  // namespace hb::test
