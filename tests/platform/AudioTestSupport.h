// Helpers for tests that play through OpenAL: test tones, waiting, and running a test on a
// forced OpenAL Soft backend whose mix can be measured.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/audio/AudioDevice.h"

extern char** environ;

namespace hb::audiotest {

inline AudioClipPtr Tone(const std::string& name, float seconds, float hz = 440.0f,
                         float peak = 0.5f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    std::vector<float> wave(static_cast<size_t>(seconds * clip->sampleRate));
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = peak * static_cast<float>(std::sin(6.283185307 * hz * i / 44100.0));
    clip->SetSamples(wave);
    return clip;
}

// Calls `body` once per millisecond until it returns true or `seconds` pass.
template <typename F>
bool WaitFor(F body, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (body()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return body();
}

// --- real voices on a forced OpenAL backend ----------------------------------------------
//
// OpenAL Soft picks its backends once per process, from the environment. A test that needs
// a particular backend runs again in a child copy of this program with the backend forced;
// the wave writer renders the mix to a mono float file we can measure.

inline const char* ForcedBackend() {
    return std::getenv("HB_TEST_AL_BACKEND");
}
inline std::string ChildWavPath() {
    return std::getenv("HB_TEST_AL_WAV");
}

inline void SkipInChild(const std::string& why) {
    std::ofstream(std::getenv("HB_TEST_AL_SKIP")) << why;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// In the parent: runs the current test in a child with `drivers` forced, reports how it went
// and returns true. In the child: returns false, so the test body runs.
inline bool RunWithForcedBackend(const std::string& drivers) {
    if (ForcedBackend()) return false;
#ifdef __EMSCRIPTEN__
    // The wasm build's OpenAL is Web Audio's, with no wave writer to force, and node cannot
    // start a child of it.
    [&] { GTEST_SKIP() << "no OpenAL Soft backend to force under node (" << drivers << ")"; }();
    return true;
#endif
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    std::string stem = ::testing::TempDir() + "hb_audio_" + std::to_string(getpid()) + "_" +
                       std::to_string(reinterpret_cast<std::uintptr_t>(info));
    const std::string conf = stem + ".conf", wav = stem + ".wav", skip = stem + ".skip",
                      log = stem + ".log";
    std::ofstream(conf) << "[general]\nchannels = mono\nsample-type = float32\n"
                        << "[wave]\nfile = " << wav << "\n";
    std::remove(skip.c_str());

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "HB_TEST_AL_", 11) != 0)
            env.emplace_back(*e);
    env.push_back("ALSOFT_DRIVERS=" + drivers);
    env.push_back("ALSOFT_CONF=" + conf);
    env.push_back("HB_TEST_AL_BACKEND=" + drivers);
    env.push_back("HB_TEST_AL_WAV=" + wav);
    env.push_back("HB_TEST_AL_SKIP=" + skip);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=" + test,
                brief = "--gtest_brief=1";
    char* argv[] = {self.data(), filter.data(), brief.data(), nullptr};

    // The child's report is shown only when it fails.
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    posix_spawn_file_actions_addopen(&output, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&output, 1, 2);
    pid_t child = 0;
    int status = 0;
    EXPECT_EQ(posix_spawn(&child, self.c_str(), &output, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&output);
    if (child > 0) {
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << test << " failed with OpenAL backend '" << drivers << "' (status " << status
            << "):\n"
            << ReadFile(log);
    }
    const std::string why = ReadFile(skip);
    for (const std::string& path : {conf, wav, skip, log})
        std::remove(path.c_str());
    if (!why.empty()) [&] { GTEST_SKIP() << why; }();
    return true;
}

// Opens the forced backend in the child; null (and a skip) when it cannot be had here.
inline std::unique_ptr<AudioDevice> OpenForced(AudioDeviceOptions options = {}) {
    options.allowFileOutput = true;
    std::string notice;
    auto audio = AudioDevice::Open(&notice, options);
    if (!audio->IsLive()) {
        SkipInChild("no OpenAL output even when forced: " + notice);
        return nullptr;
    }
    return audio;
}

struct Wav {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved
};

// Reads the wave writer's output: 16-bit or float PCM, plain or extensible header.
inline Wav ReadWav(const std::string& path) {
    const std::string bytes = ReadFile(path);
    Wav wav;
    auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return wav;
    unsigned format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            format = u16(body);
            wav.channels = static_cast<int>(u16(body + 2));
            wav.sampleRate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
            if (format == 0xFFFE && size >= 26) format = u16(body + 24);  // sub-format
        } else if (id == "data") {
            if (size == 0 || body + size > bytes.size()) size = bytes.size() - body;
            if (format == 3 && bits == 32) {
                wav.samples.resize(size / 4);
                std::memcpy(wav.samples.data(), bytes.data() + body, wav.samples.size() * 4);
            } else if (format == 1 && bits == 16) {
                for (size_t i = 0; i + 1 < size; i += 2)
                    wav.samples.push_back(static_cast<std::int16_t>(u16(body + i)) / 32768.0f);
            }
            break;
        }
        at = body + size + (size & 1);
    }
    return wav;
}

}  // namespace hb::audiotest
