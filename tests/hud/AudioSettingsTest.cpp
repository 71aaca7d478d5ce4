// The audio set-up from the stored switches, and the on/off handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "hud/AudioSettings.h"
#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"

namespace hb {
namespace {

// 20 * ln(0.01) = 20 * -4.60517, about -92.1034; a base-ten logarithm would give -40. The literal
// is rounded to four decimals, so comparisons with it allow 1e-3.
constexpr float kOffDb = -92.1034f;

class AudioSettingsTest : public ::testing::Test {
  protected:
    // Passes on the mixer's own "not set" answer as nullopt, so a parameter nobody has touched
    // stays distinct from one set to 0 dB, which means full level.
    std::optional<float> Param(const char* name) const {
        float db = 0;
        if (!mixer.GetFloat(name, &db)) return std::nullopt;
        return db;
    }
    // Must stay declared before the mixer, which takes its address: members are built in this
    // order and destroyed in reverse.
    Engine engine;
    AudioMixer mixer{&engine};
};

TEST_F(AudioSettingsTest, OffIsTwentyNaturalLogsOfOneHundredth) {
    EXPECT_EQ(audio::LevelToDecibels(1.0f), 0.0f);
    EXPECT_NEAR(audio::LevelToDecibels(0.01f), kOffDb, 1e-3f);
    EXPECT_EQ(audio::LevelToDecibels(0.01f), 20.0f * std::log(0.01f));
}

TEST_F(AudioSettingsTest, FirstRunTurnsEverythingOnAndWritesBothKeys) {
    audio::CheckSoundPref(mixer);
    EXPECT_EQ(Param("Music"), 0.0f);
    EXPECT_EQ(Param("Effects"), 0.0f);
    EXPECT_EQ(Param("Effects2"), 0.0f);
    EXPECT_EQ(engine.prefs().GetString("MusicSwitch"), "true");
    EXPECT_EQ(engine.prefs().GetString("SoundsSwitch"), "true");
}

// A null key and an empty one are different cases: null is never stored, while "" is stored as a
// value that matches neither switch word.
struct StoredCase {
    const char* name;
    const char* music;                        // null: key absent
    const char* sounds;                       // null: key absent
    std::optional<float> musicDb, effectsDb;  // nullopt: parameter never set
};

class StoredSwitchTest : public AudioSettingsTest,
                         public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSwitchTest, EachChannelFollowsItsKey) {
    const StoredCase& c = GetParam();
    if (c.music) engine.prefs().SetString("MusicSwitch", c.music);
    if (c.sounds) engine.prefs().SetString("SoundsSwitch", c.sounds);
    // Taken after the case's own writes and before the call, so any later difference comes from
    // CheckSoundPref.
    const auto ints = engine.prefs().Ints();
    const auto strings = engine.prefs().Strings();

    audio::CheckSoundPref(mixer);

    // An expected nullopt demands that the parameter is still unset; 0 dB would fail there.
    auto near = [](std::optional<float> got, std::optional<float> want) {
        if (!want) return !got.has_value();
        return got.has_value() && std::fabs(*got - *want) < 1e-3f;
    };
    EXPECT_TRUE(near(Param("Music"), c.musicDb));
    EXPECT_TRUE(near(Param("Effects"), c.effectsDb));
    EXPECT_TRUE(near(Param("Effects2"), c.effectsDb));
    // Only a first run writes; an odd value is not repaired.
    EXPECT_EQ(engine.prefs().Ints(), ints);
    EXPECT_EQ(engine.prefs().Strings(), strings);
}

// In soundsAbsent the stored music key alone rules out a first run: Music goes to 0 dB, both
// effects parameters stay unset and the missing key is not written. "True" shows that matching is
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredSwitchTest,
    ::testing::Values(StoredCase{"musicOffSoundsOn", "false", "true", kOffDb, 0.0f},
                      StoredCase{"musicOnSoundsOff", "true", "false", 0.0f, kOffDb},
                      StoredCase{"bothOff", "false", "false", kOffDb, kOffDb},
                      StoredCase{"soundsAbsent", "true", nullptr, 0.0f, std::nullopt},
                      StoredCase{"soundsOddCase", "true", "True", 0.0f, std::nullopt},
                      StoredCase{"musicOdd", "1", "true", std::nullopt, 0.0f},
                      StoredCase{"musicEmpty", "", "false", std::nullopt, kOffDb}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps share one mixer, so their order matters: Effects is still unset after SoundOff because
// no set-up ran, and Music must keep the 0 dB from SoundOn when the effects go off.
TEST_F(AudioSettingsTest, HandlersSetTheMixerAndLeaveTheStoreAlone) {
    engine.prefs().SetString("MusicSwitch", "true");
    const auto strings = engine.prefs().Strings();
    audio::SoundOff(mixer);
    EXPECT_NEAR(*Param("Music"), kOffDb, 1e-3f);
    EXPECT_FALSE(Param("Effects"));
    audio::SoundOn(mixer);
    EXPECT_EQ(Param("Music"), 0.0f);
    audio::EffectsOff(mixer);
    EXPECT_NEAR(*Param("Effects"), kOffDb, 1e-3f);
    EXPECT_NEAR(*Param("Effects2"), kOffDb, 1e-3f);
    EXPECT_EQ(Param("Music"), 0.0f);
    audio::EffectsOn(mixer);
    EXPECT_EQ(Param("Effects2"), 0.0f);
    EXPECT_EQ(engine.prefs().Strings(), strings);
}

}  // namespace
}  // namespace hb
