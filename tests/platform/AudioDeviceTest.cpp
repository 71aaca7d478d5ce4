/*
 * Tests of the audio device's request counting, group gains, opening and voice handling. The first
 * tests use a silent device, which needs no output, so they check counts and parameters alone. The
 * opening tests take whatever output the machine offers and accept either live sound or silence
 * with a notice. The voice tests rerun themselves in a child process with an OpenAL backend
 * forced, because the backend is chosen once per process; there one-shots are requested, EndFrame
 * starts them, and ActiveVoices or the rendered wave file shows the outcome.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/AudioTestSupport.h"

namespace hb {
namespace {

using namespace audiotest;

// --- devices without sound ---------------------------------------------------------------

TEST(AudioSilent, CountsEveryRequestMergedOrNot) {
    auto audio = AudioDevice::Silent();
    AudioClipPtr blip = Tone("blip", 0.1f);
    AudioClipPtr pop = Tone("pop", 0.1f);

    for (int i = 0; i < 5; ++i)
        audio->PlayOneShot(1, blip, "Effects");  // merged into one
    audio->PlayOneShot(2, blip, "Effects");
    audio->PlayOneShot(1, pop, "Effects2", 0.5f);
    audio->PlayOneShot(1, nullptr, "Effects");  // nothing to play, nothing to count
    audio->EndFrame();
    audio->PlayOneShot(1, blip, "Effects");
    audio->EndFrame();

    // Five merged requests, one from player 2 and one in the next frame make 7: merging reduces
    // voices, not counts, and the null clip adds nothing.
    EXPECT_EQ(audio->PlayCount("blip"), 7);
    EXPECT_EQ(audio->PlayCount("pop"), 1);
    EXPECT_EQ(audio->PlayCount("never"), 0);
    EXPECT_EQ(audio->PlayCounts(), (std::map<std::string, int>{{"blip", 7}, {"pop", 1}}));
    EXPECT_EQ(audio->ActiveVoices(), 0);
    EXPECT_FALSE(audio->IsLive());

    int music = audio->PlayLoop(Tone("music", 1.0f), "Music", 0.8f);
    // Even a silent device hands out a positive loop handle and counts the request, so callers
    // need no special case, although the loop is not reported as playing.
    EXPECT_GT(music, 0);
    EXPECT_EQ(audio->PlayCount("music"), 1);
    EXPECT_FALSE(audio->IsLoopPlaying(music));
    audio->Stop(music);
    audio->Stop(music);  // twice, and unknown handles, are harmless
    audio->Stop(12345);

    audio->ResetCounts();
    EXPECT_TRUE(audio->PlayCounts().empty());
    EXPECT_EQ(audio->PlayCount("blip"), 0);
}

// Cues of the look are counted apart: the counts of the rules' sounds stay as they were.
TEST(AudioSilent, CuesAreCountedApartFromTheRulesSounds) {
    auto audio = AudioDevice::Silent();
    // The tone is copied into a clip of its own so that its `cue` flag can be set before it is
    // played.
    auto cue = std::make_shared<AudioClip>(*Tone("fanfare", 0.1f));
    cue->cue = true;
    audio->PlayOneShot(1, Tone("pop", 0.1f), "Effects");
    audio->PlayOneShot(1, cue, "Effects");
    audio->EndFrame();
    audio->PlayOneShot(1, cue, "Effects");
    // A cue is still found by name through PlayCount, but is left out of the PlayCounts map.
    // ResetCounts clears both kinds.
    EXPECT_EQ(audio->PlayCount("fanfare"), 2);
    EXPECT_EQ(audio->PlayCounts(), (std::map<std::string, int>{{"pop", 1}}));
    audio->ResetCounts();
    EXPECT_EQ(audio->PlayCount("fanfare"), 0);
}

// A level and the linear gain expected from it, which is 10^(db/20): -20 dB gives 10^-1 = 0.1, and
// minus infinity gives 0.
struct DbCase {
    float db;
    float gain;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the namespace of DbCase.
void PrintTo(const DbCase& c, std::ostream* os) {
    *os << c.db << " dB";
}

class AudioParameter : public ::testing::TestWithParam<DbCase> {};

TEST_P(AudioParameter, DecibelsSetTheGroupGain) {
    auto audio = AudioDevice::Silent();
    audio->SetParameter("Effects", GetParam().db);
    // A value no case uses, so a GetParameter that returned true without writing would be noticed.
    float db = 1234;
    ASSERT_TRUE(audio->GetParameter("Effects", &db));
    EXPECT_EQ(db, GetParam().db);
    // The tolerance is 0.1 % of the gain plus a small absolute part, which keeps some slack where
    // the expected gain is 0 or close to it.
    EXPECT_NEAR(audio->GroupGain("Effects"), GetParam().gain, GetParam().gain * 1e-3f + 1e-7f);
    EXPECT_FALSE(audio->GetParameter("Music", &db)) << "other groups are untouched";
    EXPECT_EQ(audio->GroupGain("Music"), 1.0f);
}

// "Minus6_0206dB", "MinusInfinitydB": case names take only letters, digits and '_'.
std::string LevelName(const ::testing::TestParamInfo<DbCase>& info) {
    // Builds the name from the printed number, character by character: "-6.0206" becomes "Minus",
    // "6", "_", "0206". The names must differ within the suite, which is why the sign is spelled
    // out: 6.0206 and -6.0206 are both cases.
    std::ostringstream s;
    s << info.param.db;
    std::string out;
    for (char c : s.str()) {
        if (c == '-') {
            out += "Minus";
        } else if (c == '.') {
            out += '_';
        } else if (c == 'i') {
            // Minus infinity prints as "-inf"; the 'i' yields the whole word, and 'n' and 'f'
            // match no branch and drop out.
            out += "Infinity";
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out + "dB";
}

INSTANTIATE_TEST_SUITE_P(Levels, AudioParameter,
                         ::testing::Values(DbCase{0.0f, 1.0f}, DbCase{-6.0206f, 0.5f},
                                           DbCase{6.0206f, 2.0f}, DbCase{-20.0f, 0.1f},
                                           DbCase{-92.1034f, 2.4822e-5f}, DbCase{-INFINITY, 0.0f}),
                         LevelName);

TEST(AudioParameters, UnsetReadsAsFalseAndNonsenseIsIgnored) {
    auto audio = AudioDevice::Silent();
    for (const char* group : {"Music", "Effects", "Effects2"}) {
        // A null output pointer is accepted here, as the group has no value to write.
        EXPECT_FALSE(audio->GetParameter(group, nullptr)) << group;
        EXPECT_EQ(audio->GroupGain(group), 1.0f) << group;
    }
    audio->SetParameter("Music", -10.0f);
    // NaN and plus infinity must leave the earlier -10 dB in place. Minus infinity is different:
    // it is a valid level, meaning gain 0.
    audio->SetParameter("Music", NAN);
    audio->SetParameter("Music", INFINITY);
    float db = 0;
    ASSERT_TRUE(audio->GetParameter("Music", &db));
    EXPECT_EQ(db, -10.0f);
}

bool IsOneNoticeLine(const std::string& notice) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    return notice.rfind("audio: ", 0) == 0 && notice.find('\n') == std::string::npos &&
           notice.find("playing silently") != std::string::npos;
}

// Whatever this machine has: either sound works and nothing is said, or it is silent and
// says so in one line. Either way the device takes requests.
TEST(AudioOpen, DefaultOutputIsLiveOrSilentWithOneNotice) {
    // Starts non-empty so that the live branch proves Open clears the string when there is nothing
    // to report.
    std::string notice = "untouched";
    auto audio = AudioDevice::Open(&notice);
    ASSERT_TRUE(audio);
    if (audio->IsLive()) {
        EXPECT_EQ(notice, "");
    } else {
        EXPECT_TRUE(IsOneNoticeLine(notice)) << notice;
    }
    EXPECT_EQ(audio->TakeNotice(), "") << "the notice went to the caller already";
    audio->PlayOneShot(1, Tone("blip", 0.05f), "Effects");
    audio->EndFrame();
    EXPECT_EQ(audio->PlayCount("blip"), 1);
}

TEST(AudioOpen, BackgroundOpenHandsOverOnce) {
    auto audio = AudioDevice::OpenAsync();
    ASSERT_TRUE(audio);
    audio->PlayOneShot(1, Tone("early", 0.05f), "Effects");  // may be dropped, still counted
    ASSERT_TRUE(WaitFor(
        [&] {
            // EndFrame is what takes over the output opened in the background, so the wait has to
            // keep calling it; polling IsOpening alone would not do.
            audio->EndFrame();
            return !audio->IsOpening();
        },
        10.0));
    EXPECT_EQ(audio->PlayCount("early"), 1);
    // TakeNotice empties the notice, hence the copy here and the empty result expected from the
    // second call below.
    const std::string notice = audio->TakeNotice();
    if (audio->IsLive()) {
        EXPECT_EQ(notice, "");
    } else {
        EXPECT_TRUE(IsOneNoticeLine(notice)) << notice;
    }
    EXPECT_EQ(audio->TakeNotice(), "");
}

// The probe runs in the background while the game goes on: whatever the game prints
// meanwhile must reach stderr, and the libraries' own probing noise must not.
TEST(AudioOpen, BackgroundProbeLosesNothingTheGamePrints) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the wasm build opens its audio without a thread, and node's stderr cannot "
                    "be redirected from inside the module";
#endif
    // Text still buffered belongs to the real stderr and must leave before the descriptor is
    // switched.
    std::fflush(stderr);
    const std::string path = testing::TempDir() + "hexbloom-audio-stderr.txt";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    // Keeps the real stderr reachable for the restore below. The redirection works on the
    // descriptor, not the stdio stream, so it also catches libraries that write to descriptor 2
    // directly.
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    dup2(file, STDERR_FILENO);
    close(file);

    auto audio = AudioDevice::OpenAsync();
    int written = 0;
    const bool opened = WaitFor(
        [&] {
            // Each poll prints a numbered line and flushes it, so writes fall at many moments of
            // the probe and a lost one can be named.
            std::fprintf(stderr, "game line %d\n", written++);
            std::fflush(stderr);
            audio->EndFrame();  // picks the opened output up
            return !audio->IsOpening();
        },
        10.0);
    // Stderr is flushed and restored before the assertion on `opened`, because a failed ASSERT
    // returns at once and would leave the rest of the run writing to the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    ASSERT_TRUE(opened);

    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < written; ++i)
        EXPECT_NE(text.find("game line " + std::to_string(i) + "\n"), std::string::npos)
            << "line " << i << " of " << written << " was lost";
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    EXPECT_EQ(text.find("AL lib"), std::string::npos) << text;
    std::remove(path.c_str());
}

// --- real voices on a forced OpenAL backend (see AudioTestSupport.h) -------------------

struct BackendCase {
    // Passed on as the forced OpenAL Soft driver, and also used in the test's name, so it must be
    // made of letters, digits or '_'.
    const char* drivers;
    bool allowFileOutput;
    bool async;
    bool live;
    // Text the notice must contain; it is looked at only when `live` is false.
    const char* noticeMentions;
};

void PrintTo(const BackendCase& c, std::ostream* os) {
    *os << c.drivers << (c.allowFileOutput ? ", file output allowed" : ", in play")
        << (c.async ? ", opened in the background" : "");
}

class AudioBackendChoice : public ::testing::TestWithParam<BackendCase> {};

// In play, outputs nobody hears mean silence and a notice; the wave writer counts as
// real sound only when asked for.
TEST_P(AudioBackendChoice, OnlyHeardOutputsCountAsSound) {
    const BackendCase& c = GetParam();
    // True in the parent, which has then already run this same test in a child and reported its
    // result. The rest of the body runs only in the child, where the call returns false.
    if (RunWithForcedBackend(c.drivers)) return;
    AudioDeviceOptions options;
    options.allowFileOutput = c.allowFileOutput;
    std::unique_ptr<AudioDevice> audio;
    std::string notice;
    if (c.async) {
        audio = AudioDevice::OpenAsync(options);
        ASSERT_TRUE(WaitFor(
            [&] {
                audio->EndFrame();
                return !audio->IsOpening();
            },
            10.0));
        notice = audio->TakeNotice();
    } else {
        audio = AudioDevice::Open(&notice, options);
    }
    EXPECT_EQ(audio->IsLive(), c.live);
    if (c.live) {
        EXPECT_EQ(notice, "");
        // One second long, so it is still sounding when the voices are counted.
        audio->PlayOneShot(1, Tone("tone", 1.0f), "Effects");
        audio->EndFrame();
        EXPECT_EQ(audio->ActiveVoices(), 1);
    } else {
        EXPECT_TRUE(IsOneNoticeLine(notice)) << notice;
        EXPECT_NE(notice.find(c.noticeMentions), std::string::npos) << notice;
    }
}

// Allowing file output makes only the wave writer count as live; the null backend stays silent
// with the option set, whichever way it is opened.
INSTANTIATE_TEST_SUITE_P(Forced, AudioBackendChoice,
                         ::testing::Values(BackendCase{"null", true, false, false, "null output"},
                                           BackendCase{"null", true, true, false, "null output"},
                                           BackendCase{"wave", false, false, false,
                                                       "wave-file writer"},
                                           BackendCase{"wave", true, false, true, ""},
                                           BackendCase{"wave", true, true, true, ""}),
                         [](const auto& info) {
                             const BackendCase& c = info.param;
                             return std::string(c.drivers) +
                                    (c.allowFileOutput ? "Allowed" : "InPlay") +
                                    (c.async ? "Async" : "");
                         });

TEST(AudioVoices, SamePlayInOneFrameIsOneVoice) {
    if (RunWithForcedBackend("wave")) return;
    auto audio = OpenForced();
    // OpenForced has already written its reason to the skip file, from which the parent skips the
    // test too.
    if (!audio) GTEST_SKIP();
    AudioClipPtr tone = Tone("tone", 1.0f);
    audio->PlayOneShot(1, tone, "Effects");
    audio->PlayOneShot(1, tone, "Effects");
    audio->EndFrame();
    EXPECT_EQ(audio->ActiveVoices(), 1);
    audio->PlayOneShot(1, tone, "Effects");  // the next frame's play overlaps the first
    audio->PlayOneShot(2, tone, "Effects");  // as does another player's
    audio->EndFrame();
    // One voice from the first frame plus two from the second. The four requests are counted in
    // full below, including the merged one.
    EXPECT_EQ(audio->ActiveVoices(), 3);
    EXPECT_EQ(audio->PlayCount("tone"), 4);
}

TEST(AudioVoices, LimitHoldsAndMusicIsNeverTakenOver) {
    if (RunWithForcedBackend("wave")) return;
    AudioDeviceOptions options;
    options.maxVoices = 8;
    auto audio = OpenForced(options);
    if (!audio) GTEST_SKIP();
    // The loop holds one of the 8 voices, so the 20 players of each frame compete for the other
    // seven.
    const int music = audio->PlayLoop(Tone("music", 0.5f, 220.0f), "Music", 1.0f);
    AudioClipPtr tone = Tone("tone", 0.3f);
    for (int frame = 0; frame < 3; ++frame) {
        for (int player = 0; player < 20; ++player)
            audio->PlayOneShot(player, tone, "Effects");
        audio->EndFrame();
        EXPECT_EQ(audio->ActiveVoices(), 8) << "frame " << frame;
        EXPECT_TRUE(audio->IsLoopPlaying(music)) << "frame " << frame;
    }
    // Finished one-shots give their voices back; the loop plays on until stopped.
    EXPECT_TRUE(WaitFor(
        [&] {
            audio->EndFrame();
            return audio->ActiveVoices() == 1;
        },
        5.0));
    EXPECT_TRUE(audio->IsLoopPlaying(music));
    audio->Stop(music);
    EXPECT_EQ(audio->ActiveVoices(), 0);
    // 3 frames of 20 players: requests count even when the limit left them without a voice of
    // their own.
    EXPECT_EQ(audio->PlayCount("tone"), 60);
}

// A finished voice is free again: a new play must take it rather than cut off a sound that
// is still playing.
TEST(AudioVoices, FinishedVoicesAreReusedBeforePlayingOnesAreTakenOver) {
    if (RunWithForcedBackend("wave")) return;
    AudioDeviceOptions options;
    options.maxVoices = 2;
    auto audio = OpenForced(options);
    if (!audio) GTEST_SKIP();
    audio->PlayOneShot(1, Tone("long", 2.0f), "Effects");
    audio->EndFrame();
    audio->PlayOneShot(2, Tone("short", 0.05f), "Effects");
    audio->EndFrame();
    ASSERT_EQ(audio->ActiveVoices(), 2);
    // Waits without EndFrame, so the count has to fall as soon as the short sound ends, while the
    // two-second one goes on.
    ASSERT_TRUE(WaitFor([&] { return audio->ActiveVoices() == 1; }, 5.0));
    audio->PlayOneShot(3, Tone("next", 1.0f), "Effects");
    audio->EndFrame();
    // Long and next make 2. Had the new play taken the long sound's voice, only 1 would be left.
    EXPECT_EQ(audio->ActiveVoices(), 2) << "the long sound was cut off";
}

// Muting the group must silence the music that is already playing, not just later plays.
TEST(AudioVoices, GroupChangeReachesPlayingVoices) {
    if (RunWithForcedBackend("wave")) return;
    {
        auto audio = OpenForced();
        if (!audio) GTEST_SKIP();
        audio->PlayLoop(Tone("music", 0.5f, 220.0f), "Music", 1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // This level is a gain of about 2.5e-5, which brings the tone's peak of 0.5 down to about
        // 1.2e-5, far below the 0.05 that counts as loud.
        audio->SetParameter("Music", -92.1034f);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }  // closing the device finishes the file
    Wav wav = ReadWav(ChildWavPath());
    ASSERT_GT(wav.sampleRate, 0);
    ASSERT_FALSE(wav.samples.empty());
    const auto loud = [](float x) { return std::abs(x) > 0.05f; };
    const auto first = std::find_if(wav.samples.begin(), wav.samples.end(), loud);
    // Found from the end, so `last.base()` points just past the last loud sample: the loud span
    // runs from `first` to there, and what follows is the quiet tail.
    const auto last = std::find_if(wav.samples.rbegin(), wav.samples.rend(), loud);
    ASSERT_NE(first, wav.samples.end()) << "the loop never played";
    // Samples are interleaved, so one second holds the sample rate times the channel count.
    const double rate = wav.sampleRate * wav.channels;
    const double loudSeconds = (std::distance(first, last.base())) / rate;
    const double quietSeconds = std::distance(wav.samples.rbegin(), last) / rate;
    // Each phase lasted about 0.3 s; asking for only 0.1 s leaves room for start-up delay and
    // buffering.
    EXPECT_GT(loudSeconds, 0.1);
    EXPECT_GT(quietSeconds, 0.1) << "the music kept playing after its group was muted";
    float after = 0;
    for (auto it = last.base(); it != wav.samples.end(); ++it)
        after = std::max(after, std::abs(*it));
    EXPECT_LT(after, 0.05f);
}

}  // namespace
}  // namespace hb
