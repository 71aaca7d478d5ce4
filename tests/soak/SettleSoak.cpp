// The long run of the scene-against-pure comparison: many random games of the plain,
// challenge and timed modes, at a chosen frame length, reported as counts.
//
//   settle_soak [--frames 30|60|144|jitter] [--pure-wait F] [--first-seed N] [--games N]
//
// Plays N games of each of the modes 0, 6, 7 (plain), 3 (challenge) and 4 (timed) with
// seeds N, N+1, ... and prints "pops P differing D games G ended E". At 60 frames a second
// (the game's fixed step) every pop must settle as the pure board says, and at 30 and 144
// as the pure board told the frames a wait lasts there (9, 44). `--pure-wait 18` holds
// every frame length against the 60-frame settle instead: the count of differing pops then
// answers whether the settled board depends on the frame length. Exit code 1 when a run
// that must match differs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/SceneSettle.h"

int main(int argc, char** argv) {
    using namespace hb::testing;
    FrameLength frames = FrameLength::Fixed60;
    uint64_t first = 1;
    int games = 100;
    int pureWait = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--frames") {
            frames = value == "30"       ? FrameLength::Fixed30
                     : value == "144"    ? FrameLength::Fixed144
                     : value == "jitter" ? FrameLength::Jittered
                                         : FrameLength::Fixed60;
        } else if (key == "--first-seed") {
            first = std::strtoull(value.c_str(), nullptr, 10);
        } else if (key == "--pure-wait") {
            pureWait = std::atoi(value.c_str());
        } else if (key == "--games") {
            games = std::atoi(value.c_str());
        }
    }
    // A jittered run has no one wait length; held against 60 frames it only counts.
    const bool mustMatch = pureWait == 0 && frames != FrameLength::Jittered;
    long pops = 0, differing = 0, played = 0, ended = 0;
    for (const int mode : {0, 6, 7, 3, 4}) {
        for (int g = 0; g < games; ++g) {
            const uint64_t seed = first + static_cast<uint64_t>(g);
            SceneSettle scene({mode, seed, frames, pureWait});
            const SettleResult r = scene.Play();
            pops += r.pops;
            differing += r.differences;
            ended += r.ended;
            ++played;
            if (r.differences && mustMatch)
                std::fprintf(stderr, "mode %d seed %llu: %s\n", mode,
                             static_cast<unsigned long long>(seed), r.firstDifference.c_str());
        }
    }
    std::printf("pops %ld differing %ld games %ld ended %ld\n", pops, differing, played, ended);
    return mustMatch && differing ? 1 : 0;
}
