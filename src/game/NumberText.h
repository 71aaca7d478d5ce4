// How the game's own numbers read: thousands grouped with a comma ("41,200"), so a score
// is taken in at a glance. The rules' written texts keep their own forms ("score: 29900",
// "00000"); everything else the player reads (the HUD's best, the panels' lines, the menu's
// cards, the banners) goes through here, so one number never shows in two ways.
#pragma once

#include <string>

namespace hb {

inline std::string Grouped(long long v) {
    // Digits of the magnitude, worked out unsigned so the most negative value has one too.
    const unsigned long long magnitude =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    const std::string digits = std::to_string(magnitude);
    std::string out = v < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace hb
