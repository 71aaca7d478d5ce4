/*
 * Checks the game's generated sounds twice over: as clips held in memory, then as the output of a
 * running mixer. A table of clip makers feeds one shared set of checks on name, length, level,
 * offset and quiet ends, and single tests cover what the parameters, cue flags and 16-bit storage
 * promise. The mixer test plays a burst of effects into a WAV file and must let go of the device
 * before it reads that file back. Levels are fractions of full scale throughout, so in-memory and
 * recorded peaks compare directly.
 */
#include "scenes/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/AudioTestSupport.h"
#include "platform/audio/AudioDevice.h"

namespace hb {
namespace {

using namespace audiotest;

// The clip is built by calling make inside the test, not while the table is being registered. A
// null clipName means the clip must carry the case name itself.
struct ClipCase {
    const char* name;
    std::function<AudioClipPtr()> make;
    float minLength, maxLength;  // seconds
    bool loops;
    const char* clipName = nullptr;  // when the case name differs (two clips share a name)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClipCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class GameClip : public ::testing::TestWithParam<ClipCase> {};

// Goes through At to turn the stored 16-bit steps back into floats, which lets the limits in the
// tests be written as fractions of full scale.
std::vector<float> Wave(const AudioClip& clip) {
    std::vector<float> wave(clip.samples.size());
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = clip.At(i);
    return wave;
}

TEST_P(GameClip, IsCleanAndSafeToPlayAtFullVolume) {
    const ClipCase& c = GetParam();
    AudioClipPtr clip = c.make();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, c.clipName ? c.clipName : c.name);
    ASSERT_GT(clip->sampleRate, 0);
    // Has to stop the test here: the mean below divides by the sample count, and front() and
    // back() need at least one sample.
    ASSERT_FALSE(clip->samples.empty());
    EXPECT_GE(clip->Length(), c.minLength);
    EXPECT_LE(clip->Length(), c.maxLength);

    const std::vector<float> s = Wave(*clip);
    double sum = 0;
    float peak = 0;
    for (float x : s) {
        sum += x;
        peak = std::max(peak, std::abs(x));
    }
    EXPECT_LE(peak, 0.71f) << "one voice would leave too little headroom";
    EXPECT_GE(peak, 0.3f) << "normalised far below the others";
    EXPECT_LT(std::abs(sum / s.size()), 2e-3) << "DC offset";

    // Silent ends: a sound that starts or stops mid-wave clicks.
    const size_t edge = std::min<size_t>(8, s.size());
    // Because edge never exceeds the clip's size, the index counted back from the end cannot wrap
    // below zero, even for a clip shorter than 8 samples.
    for (size_t i = 0; i < edge; ++i) {
        EXPECT_LE(std::abs(s[i]), 0.02f) << "start, sample " << i;
        EXPECT_LE(std::abs(s[s.size() - 1 - i]), 0.02f) << "end, sample " << i;
    }
    // When looping, the last sample is followed by the first. The edge checks alone would let them
    // sit at 0.02 and -0.02, a step of 0.04, so the join has its own tighter limit.
    if (c.loops) {
        EXPECT_LE(std::abs(s.back() - s.front()), 0.01f) << "jump at the loop point";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, GameClip,
    ::testing::Values(
        ClipCase{"selectSFX", [] { return MakeSelectBlip(); }, 0.05f, 0.15f, false},
        ClipCase{"popSFX", [] { return MakePop(); }, 0.1f, 0.25f, false},
        ClipCase{"selectButtonSFX", [] { return MakeClick(); }, 0.02f, 0.08f, false},
        ClipCase{"music", [] { return MakeMusicLoop(); }, 8.0f, 30.0f, true},
        ClipCase{"menuSelectSFX", [] { return MakeMenuSounds().select; }, 0.2f, 0.6f, false,
                 "selectSFX"},
        ClipCase{"clickSFX", [] { return MakeMenuSounds().click; }, 0.03f, 0.12f, false},
        ClipCase{"chimeSFX", [] { return MakeMenuSounds().chime; }, 0.5f, 1.5f, false},
        ClipCase{"swishSFX", [] { return MakeMenuSounds().swish; }, 0.2f, 0.6f, false},
        ClipCase{"swishSlowSFX", [] { return MakeMenuSounds().swishSlow; }, 0.5f, 1.0f, false},
        ClipCase{"levelUpCue", [] { return MakeStingers().levelUp; }, 0.3f, 0.8f, false},
        ClipCase{"boardClearCue", [] { return MakeStingers().boardClear; }, 0.3f, 0.8f, false},
        ClipCase{"timesUpCue", [] { return MakeStingers().timesUp; }, 0.3f, 0.8f, false},
        ClipCase{"gameOverCue", [] { return MakeStingers().gameOver; }, 0.3f, 0.8f, false},
        ClipCase{"newBestCue", [] { return MakeStingers().newBest; }, 0.3f, 0.8f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero counts as positive here, so 5, 0, -5 is one crossing and not two. A steady tone crosses
// twice per cycle, which makes the count follow pitch for clips of equal length.
int ZeroCrossings(const AudioClip& clip) {
    int crossings = 0;
    for (size_t i = 1; i < clip.samples.size(); ++i)
        if ((clip.samples[i - 1] < 0) != (clip.samples[i] < 0)) ++crossings;
    return crossings;
}

TEST(Sounds, PitchParameterMovesThePitch) {
    BlipParams low, high;
    low.frequency = 440;
    high.frequency = 880;
    // Both blips keep the default length, so duration cancels out and 880 / 440 should give about
    // 2. The cast keeps the division from dropping its fraction.
    const double ratio = static_cast<double>(ZeroCrossings(*MakeSelectBlip(high))) /
                         ZeroCrossings(*MakeSelectBlip(low));
    EXPECT_NEAR(ratio, 2.0, 0.15);
}

TEST(Sounds, LengthParametersSetTheLength) {
    BlipParams blip;
    blip.length = 0.2f;
    PopParams pop;
    pop.length = 0.3f;
    ClickParams click;
    click.length = 0.06f;
    EXPECT_NEAR(MakeSelectBlip(blip)->Length(), 0.2f, 1e-3f);
    EXPECT_NEAR(MakePop(pop)->Length(), 0.3f, 1e-3f);
    EXPECT_NEAR(MakeClick(click)->Length(), 0.06f, 1e-3f);
}

// The loop must last exactly its bars, to the sample, or it drifts off the beat as it
// repeats; a faster tempo or more bars must still end in silence.
TEST(Sounds, MusicLoopLastsExactlyItsBars) {
    for (float tempo : {60.0f, 80.0f, 120.0f}) {
        MusicParams params;
        params.tempo = tempo;
        AudioClipPtr music = MakeMusicLoop(params);
        const double bars = static_cast<double>(params.chords.size());
        // One chord fills one bar. Four chords of four beats at tempo 120, for example, last 4 * 4
        // * 60 / 120 = 8 seconds, then times the sample rate. A tolerance of 0.5 leaves no room
        // for a whole sample too many or too few.
        const double expected = bars * params.beatsPerBar * 60.0 / tempo * music->sampleRate;
        EXPECT_NEAR(static_cast<double>(music->samples.size()), expected, 0.5) << tempo;
        EXPECT_LE(std::abs(music->At(0)), 0.02f) << tempo;
        EXPECT_LE(std::abs(music->At(music->samples.size() - 1)), 0.02f) << tempo;
    }
}

// The moments' stingers are cues of the look (left out of the rules' play counts), each
// its own phrase; the rules' sounds are not cues.
TEST(Sounds, StingersAreCuesEachItsOwn) {
    const Stingers st = MakeStingers();
    const AudioClipPtr all[] = {st.levelUp, st.boardClear, st.timesUp, st.gameOver, st.newBest};
    for (size_t a = 0; a < std::size(all); ++a) {
        ASSERT_TRUE(all[a]);
        EXPECT_TRUE(all[a]->cue) << all[a]->name;
        // Starting at a + 1 compares each pair once and never a clip with itself.
        for (size_t b = a + 1; b < std::size(all); ++b) {
            EXPECT_NE(all[a]->name, all[b]->name);
            EXPECT_NE(all[a]->samples, all[b]->samples) << all[a]->name << " " << all[b]->name;
        }
    }
    const GameSounds game = MakeGameSounds();
    for (const AudioClipPtr& c : {game.select, game.pop, game.click, game.music})
        EXPECT_FALSE(c->cue) << c->name;
}

TEST(Sounds, SameParametersGiveTheSameSound) {
    // Compares the sample contents of two separate calls, so noise that differed from call to call
    // would fail here.
    EXPECT_EQ(MakePop()->samples, MakePop()->samples);
    EXPECT_EQ(MakeClick()->samples, MakeClick()->samples);
}

// Clips keep 16-bit samples: each value goes to the nearest step, a value past full scale is
// held there rather than wrapping round to the other sign, and a NaN is silence.
TEST(Sounds, StoredSamplesAreRoundedAndHeldAtFullScale) {
    // Halves round away from zero: 0.5 * 32767 = 16383.5 is stored as 16384, and -0.5 as -16384.
    // The scale is symmetric, so even -7 stops at -32767 and not at -32768.
    const struct {
        float value;
        std::int16_t stored;
    } cases[] = {
        {0.0f, 0},         {1.0f, 32767},       {-1.0f, -32767},    {1.5f, 32767},
        {-7.0f, -32767},   {0.5f, 16384},       {-0.5f, -16384},    {1.4f / 32767, 1},
        {0.4f / 32767, 0}, {-0.6f / 32767, -1}, {std::nanf(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioClip::ToSample(c.value), c.stored) << c.value;
}

TEST(Sounds, PeakIsCappedWhateverIsAskedFor) {
    PopParams loud;
    loud.peak = 2.0f;
    AudioClipPtr pop = MakePop(loud);
    float peak = 0;
    for (float x : Wave(*pop))
        peak = std::max(peak, std::abs(x));
    // Rounding to 16 bits can lift a sample by up to half a step: 0.7 * 32767 = 22936.9 is stored
    // as 22937, just over 0.7.
    EXPECT_LE(peak, 0.7f + 0.5f / AudioClip::kFullScale);
}

// --- the sounds through a real mixer ----------------------------------------------------

class AudioMix : public ::testing::TestWithParam<bool> {};

// The group search asks for the selection blip once per piece it reaches, all in one frame,
// while a pop may start too. Merged, that mix stays clean with no limiter to help; the
// unmerged case shows the measurement does catch clipping.
TEST_P(AudioMix, BurstOfBlipsWithAPopClipsOnlyWhenUnmerged) {
    const bool merged = GetParam();
    // On a true result this run has nothing more to do; the playing and measuring below belong to
    // the run that gets false.
    if (RunWithForcedBackend("wave")) return;
    {
        AudioDeviceOptions options;
        // A limiter would hold the unmerged burst down and hide the clipping this test has to
        // measure.
        options.outputLimiter = false;
        auto audio = OpenForced(options);
        if (!audio) GTEST_SKIP();
        GameSounds sounds = MakeGameSounds();
        // Merged, all 20 requests share id 1 and collapse into one voice; unmerged, ids 100 to 119
        // keep 20 apart. With the pop under id 2 that makes 2 or 21 voices.
        for (int piece = 0; piece < 20; ++piece)
            audio->PlayOneShot(merged ? 1 : 100 + piece, sounds.select, "Effects");
        audio->PlayOneShot(2, sounds.pop, "Effects");
        audio->EndFrame();
        EXPECT_EQ(audio->ActiveVoices(), merged ? 2 : 21);
        // Each poll ends another frame before it reads the voice count, and the wait gives up
        // after 5 seconds.
        EXPECT_TRUE(WaitFor(
            [&] {
                audio->EndFrame();
                return audio->ActiveVoices() == 0;
            },
            5.0));
        // Keeps the device open a little past the last voice so that sound still on its way can
        // reach the file; the end of this scope then releases it before the file is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Wav wav = ReadWav(ChildWavPath());
    ASSERT_FALSE(wav.samples.empty());
    float peak = 0;
    size_t fullScale = 0;
    for (float x : wav.samples) {
        peak = std::max(peak, std::abs(x));
        if (std::abs(x) >= 0.999f) ++fullScale;
    }
    // The share is of everything in the file, quiet stretches included, so a longer tail dilutes
    // it: 100 full-scale samples are 0.002 of 50000 but only 0.001 of 100000.
    const double clippedShare = static_cast<double>(fullScale) / wav.samples.size();
    if (merged) {
        EXPECT_GT(peak, 0.3f) << "the sounds never reached the output";
        EXPECT_LE(peak, 1.0f);
        EXPECT_LT(clippedShare, 0.001) << "peak " << peak;
    } else {
        EXPECT_GE(clippedShare, 0.001) << "peak " << peak;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, AudioMix, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Merged" : "Unmerged"; });

}  // namespace
}  // namespace hb
