// A gamepad read as keys: each button once as it goes down, a direction again as it is
// held (after a delay, then at a steady rate), the stick only past its dead zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Gamepad.h"

namespace hb::testing {
namespace {

// One sample fed to PadKeys: the time in seconds as the test chooses it, and the pad as it stands
// then. No clock is read, so a case never has to wait.
struct Step {
    double at;
    PadState pad;
};

std::string Names(const std::vector<KeyPress>& keys) {
    std::string out;
    for (const KeyPress& k : keys) {
        switch (k.key) {
            case Key::Left: out += "L"; break;
            case Key::Right: out += "R"; break;
            case Key::Up: out += "U"; break;
            case Key::Down: out += "D"; break;
            case Key::Enter: out += "A"; break;
            case Key::Escape: out += "B"; break;
            case Key::Pause: out += "S"; break;
            // An unexpected key shows up as "?" and fails the comparison instead of dropping out
            // of it.
            default: out += "?"; break;
        }
    }
    return out;
}

// Connected with nothing pressed, so it means letting go. UnpluggedLetsGo passes a bare PadState{}
// for a pad that has gone.
PadState Pad() {
    PadState p;
    p.connected = true;
    return p;
}
PadState With(void (*set)(PadState&)) {
    PadState p = Pad();
    set(p);
    return p;
}

struct PadCase {
    const char* name;
    std::vector<Step> steps;
    const char* keys;  // what the steps pressed, in order
    bool heldAtEnd;
};

class PadKeysTest : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadKeysTest, PressesKeys) {
    const PadCase& c = GetParam();
    PadKeys keys;
    std::vector<KeyPress> out;
    // One PadKeys lives through the whole case and appends to one list, so `keys` describes the
    // case and not its last step.
    for (const Step& s : c.steps)
        keys.Sample(s.pad, s.at, &out);
    EXPECT_EQ(Names(out), c.keys);
    EXPECT_EQ(keys.Held(), c.heldAtEnd);
}

const PadState kA = With([](PadState& p) { p.a = true; });
const PadState kBStart = With([](PadState& p) { p.b = p.start = true; });
const PadState kPadUp = With([](PadState& p) { p.up = true; });
const PadState kStickRight = With([](PadState& p) { p.stickX = 0.9f; });
// Both axes are off centre, yet the case expects no press and Held() false.
const PadState kStickSoft = With([](PadState& p) { p.stickX = 0.3f; p.stickY = -0.4f; });
const PadState kStickDownLeft = With([](PadState& p) { p.stickX = -0.6f; p.stickY = -0.8f; });
const PadState kPadLeftStickRight = With([](PadState& p) { p.left = true; p.stickX = 1; });

// HeldDirectionRepeats takes five samples and expects three presses, so two samples must add
// nothing. In StickTakesItsStrongerAxis the stick is at -0.6 across and -0.8 down; 0.8 is larger,
// so "D" comes alone, without an "L".
INSTANTIATE_TEST_SUITE_P(
    Pad, PadKeysTest,
    ::testing::Values(
        PadCase{"AButtonOnceWhileHeld", {{0, kA}, {0.5, kA}, {1.0, kA}}, "A", true},
        PadCase{"AAgainAfterLettingGo", {{0, kA}, {0.1, Pad()}, {0.2, kA}}, "AA", true},
        PadCase{"BAndStartTogether", {{0, kBStart}}, "BS", true},
        PadCase{"HeldDirectionRepeats",
                {{0, kPadUp}, {0.39, kPadUp}, {0.4, kPadUp}, {0.5, kPadUp}, {0.55, kPadUp}},
                "UUU", true},
        PadCase{"StickPastItsDeadZone", {{0, kStickRight}, {0.1, Pad()}}, "R", false},
        PadCase{"StickInsideItsDeadZone", {{0, kStickSoft}}, "", false},
        PadCase{"StickTakesItsStrongerAxis", {{0, kStickDownLeft}}, "D", true},
        PadCase{"ThePadBeforeTheStick", {{0, kPadLeftStickRight}}, "L", true},
        PadCase{"ANewDirectionAtOnce", {{0, kPadUp}, {0.1, kStickRight}}, "UR", true},
        PadCase{"UnpluggedLetsGo", {{0, kA}, {0.1, PadState{}}, {0.2, kA}}, "AA", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::testing
