#include "scenes/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>

namespace hb {
namespace {

constexpr double kTwoPi = 6.283185307179586;

int SampleCount(float seconds, int sampleRate) {
    return std::max(1, static_cast<int>(std::lround(std::max(0.0f, seconds) * sampleRate)));
}

// Small, seeded and the same everywhere: the noise in a sound must not change between runs.
class Noise {
  public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) * (2.0f / 4294967296.0f) - 1.0f;
    }

  private:
    std::uint32_t state_;
};

// One-pole low-pass: takes the hiss out of the noise so it reads as a soft puff.
class LowPass {
  public:
    LowPass(float cutoff, int sampleRate)
        : k_(1.0f - static_cast<float>(std::exp(-kTwoPi * cutoff / sampleRate))) {}
    float operator()(float x) { return y_ += k_ * (x - y_); }

  private:
    float k_;
    float y_ = 0.0f;
};

// Removes any DC, fades both ends in and out with a raised cosine (so the first and last
// samples are silent) and scales the loudest sample to `peak`.
void Finish(std::vector<float>& s, float fadeIn, float fadeOut, float peak, int sampleRate) {
    if (s.empty()) return;
    double mean = 0;
    for (float x : s)
        mean += x;
    mean /= static_cast<double>(s.size());
    for (float& x : s)
        x -= static_cast<float>(mean);

    const int n = static_cast<int>(s.size());
    auto fade = [&](int count, bool atStart) {
        count = std::min(count, n / 2);
        for (int i = 0; i < count; ++i) {
            float w = 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi * 0.5 * i / count));
            s[atStart ? i : n - 1 - i] *= w;
        }
    };
    if (fadeIn > 0) fade(SampleCount(fadeIn, sampleRate), true);
    if (fadeOut > 0) fade(SampleCount(fadeOut, sampleRate), false);

    float loudest = 0;
    for (float x : s)
        loudest = std::max(loudest, std::abs(x));
    if (loudest > 0) {
        const float scale = std::clamp(peak, 0.0f, 0.7f) / loudest;
        for (float& x : s)
            x *= scale;
    }
}

// The clip keeps 16-bit samples: the synthesis works in float, and Finish has already left
// the headroom that keeps rounding from ever reaching full scale.
AudioClipPtr MakeClip(const char* name, int sampleRate, const std::vector<float>& wave) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = sampleRate;
    clip->SetSamples(wave);
    return clip;
}

// --- the music: a dozen seconds of chords, so the inner loop has to be cheap ---

struct Partial {
    float ratio = 1.0f;
    float level = 1.0f;
    float cents = 0.0f;  // detune, for the slow beating that makes a pad sound warm
};

struct NoteShape {
    float attack = 0.01f;   // seconds, linear rise
    float decay = 0.0f;     // seconds, time constant of an exponential fall; 0 holds
    float release = 0.05f;  // seconds, linear fall to silence at the note's end
};

float MidiToHz(int note) {
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// A stretch of the loop being worked out: `out` holds samples from..from + out.size() of a
// loop `length` samples long. The music is made a stretch at a time so its float working
// copy never needs the whole loop's room next to the 16-bit clip.
struct LoopWindow {
    std::vector<float>& out;
    std::vector<float>& tone;  // one note's partials before its envelope, reused note to note
    int length;
    int from;
};

// Adds notes struck together (one note, or a whole chord) into the loop. Writes wrap around
// the end, so a tail that runs past the loop point carries on at the start exactly as it
// would on the next pass. Only what falls in the window is written.
void AddNotes(const LoopWindow& window, int sampleRate, double start, double length,
              std::span<const int> notes, float level, std::span<const Partial> partials,
              const NoteShape& shape) {
    std::vector<float>& out = window.out;
    std::vector<float>& tone = window.tone;
    const int n = window.length;
    const int first = static_cast<int>(std::lround(start * sampleRate));
    const int count = static_cast<int>(std::lround(length * sampleRate));
    const int attack = std::max(1, static_cast<int>(shape.attack * sampleRate));
    const int release = std::clamp(static_cast<int>(shape.release * sampleRate), 1, count);
    const float fall =
        shape.decay > 0 ? static_cast<float>(std::exp(-1.0 / (shape.decay * sampleRate))) : 1.0f;
    if (count <= 0 || notes.empty() || n <= 0) return;
    const int begin = ((first % n) + n) % n;
    const int windowEnd = window.from + static_cast<int>(out.size());
    // The note covers begin..begin + count, and past the loop point 0..begin + count - n.
    const bool reaches = (begin < windowEnd && begin + count > window.from) ||
                         (begin + count > n && begin + count - n > window.from);
    if (!reaches) return;

    // Sines come from the recurrence sin(x + w) = 2 cos(w) sin(x) - sin(x - w), run as four
    // interleaved chains a quarter apart (step 4w): no sin() per sample, and the four
    // chains do not wait on each other. Double keeps a long low note at its level.
    const int padded = (count + 3) & ~3;
    tone.assign(padded, 0.0f);
    for (int note : notes) {
        for (const Partial& p : partials) {
            const double hz = MidiToHz(note) * p.ratio * std::pow(2.0, p.cents / 1200.0);
            if (hz >= 0.45 * sampleRate) continue;  // would fold back as a harsh alias
            const double w = kTwoPi * hz / sampleRate;
            const double twoCos = 2.0 * std::cos(4 * w);
            const float gain = level * p.level;
            double now[4], before[4];
            for (int j = 0; j < 4; ++j) {
                now[j] = std::sin(j * w);
                before[j] = std::sin((j - 4) * w);
            }
            for (int i = 0; i < padded; i += 4) {
                for (int j = 0; j < 4; ++j) {
                    tone[i + j] += gain * static_cast<float>(now[j]);
                    const double next = twoCos * now[j] - before[j];
                    before[j] = now[j];
                    now[j] = next;
                }
            }
        }
    }

    float decay = 1.0f;
    int at = begin;
    for (int i = 0; i < count; ++i) {
        float env = decay;
        if (i < attack) env *= static_cast<float>(i) / attack;
        const int left = count - i;
        if (left < release) env *= static_cast<float>(left) / release;
        if (at >= window.from && at < windowEnd) out[at - window.from] += env * tone[i];
        decay *= fall;
        if (++at == n) at = 0;
    }
}

}  // namespace

AudioClipPtr MakeSelectBlip(const BlipParams& p) {
    const int n = SampleCount(p.length, p.sampleRate);
    std::vector<float> s(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / p.sampleRate;
        const double hz = p.frequency * std::pow(2.0, p.glide / 12.0 * t / p.length);
        double env = std::exp(-std::max(0.0, t - p.attack) / p.decay);
        if (t < p.attack) env *= t / p.attack;
        s[i] = static_cast<float>(env * (std::sin(phase) + p.overtone * std::sin(2 * phase)));
        phase += kTwoPi * hz / p.sampleRate;
    }
    Finish(s, 0.0015f, 0.015f, p.peak, p.sampleRate);
    return MakeClip("selectSFX", p.sampleRate, s);
}

AudioClipPtr MakePop(const PopParams& p) {
    const int n = SampleCount(p.length, p.sampleRate);
    std::vector<float> s(n);
    Noise noise(p.seed);
    LowPass soften(p.noiseCutoff, p.sampleRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / p.sampleRate;
        const double hz =
            p.endFrequency + (p.startFrequency - p.endFrequency) * std::exp(-t / p.drop);
        double env = std::exp(-t / p.decay);
        if (t < p.attack) env *= t / p.attack;
        const double tone = std::sin(phase) + p.body * std::sin(2 * phase);
        const double puff = p.noise * std::exp(-t / p.noiseDecay) * soften(noise.Next());
        s[i] = static_cast<float>(env * tone + (t < p.attack ? t / p.attack : 1.0) * puff);
        phase += kTwoPi * hz / p.sampleRate;
    }
    Finish(s, 0.001f, 0.02f, p.peak, p.sampleRate);
    return MakeClip("popSFX", p.sampleRate, s);
}

AudioClipPtr MakeClick(const ClickParams& p) {
    const int n = SampleCount(p.length, p.sampleRate);
    std::vector<float> s(n);
    Noise noise(p.seed);
    LowPass soften(6000.0f, p.sampleRate);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / p.sampleRate;
        const double rise = t < p.attack ? t / p.attack : 1.0;
        const double tick = std::exp(-t / p.decay) * std::sin(kTwoPi * p.frequency * t);
        const double knock =
            p.knockLevel * std::exp(-t / p.knockDecay) * std::sin(kTwoPi * p.knock * t);
        const double edge = p.noise * std::exp(-t / (0.5 * p.decay)) * soften(noise.Next());
        s[i] = static_cast<float>(rise * (tick + knock + edge));
    }
    Finish(s, 0.001f, 0.008f, p.peak, p.sampleRate);
    return MakeClip("selectButtonSFX", p.sampleRate, s);
}

AudioClipPtr MakeMusicLoop(const MusicParams& p) {
    const int bars = static_cast<int>(p.chords.size());
    const double beat = 60.0 / std::max(1.0f, p.tempo);
    const double bar = beat * std::max(1, p.beatsPerBar);
    const int n = std::max(1, static_cast<int>(std::lround(bar * bars * p.sampleRate)));
    if (bars == 0) return MakeClip("music", p.sampleRate, std::vector<float>(n));

    static constexpr Partial kPad[] = {{1.0f, 0.5f, -5.0f}, {1.0f, 0.5f, 5.0f}, {2.0f, 0.1f, 0}};
    static constexpr Partial kPluck[] = {{1.0f, 1.0f, 0}, {2.0f, 0.25f, 0}, {3.0f, 0.06f, 0}};
    static constexpr Partial kBass[] = {{1.0f, 1.0f, 0}, {2.0f, 0.18f, 0}};
    const NoteShape padShape{0.45f, 0.0f, 0.8f};
    const NoteShape lastPadShape{0.45f, 0.0f, 1.1f};
    const NoteShape pluckShape{0.006f, 0.22f, 0.08f};
    const NoteShape bassShape{0.04f, 1.6f, 0.25f};
    const double eighth = beat / 2;
    const int steps = std::max(1, p.beatsPerBar) * 2;

    // Every note, with only what falls in `window` written.
    auto play = [&](const LoopWindow& window) {
        for (int b = 0; b < bars; ++b) {
            const MusicChord& chord = p.chords[b];
            const double start = b * bar;
            const bool last = b == bars - 1;
            // Pads overlap into the next bar so the chords hand over smoothly; the last one
            // fades out by the loop point instead.
            const double padLength = last ? bar : bar + 0.5;
            AddNotes(window, p.sampleRate, start, padLength, chord.pad, 0.16f * p.padLevel, kPad,
                     last ? lastPadShape : padShape);
            const int bass[] = {chord.bass};
            AddNotes(window, p.sampleRate, start, bar, bass, 0.35f * p.bassLevel, kBass, bassShape);
            if (chord.arp.empty() || p.arpPattern.empty()) continue;
            for (int k = 0; k < steps; ++k) {
                if (last && k >= steps - p.arpRestAtEnd) break;
                const int pick = p.arpPattern[k % p.arpPattern.size()];
                if (pick < 0) continue;  // a rest
                const int note[] = {chord.arp[pick % chord.arp.size()]};
                const double length = std::min(0.6, last ? bar - k * eighth : 0.6);
                AddNotes(window, p.sampleRate, start + k * eighth, length, note, 0.2f * p.arpLevel,
                         kPluck, pluckShape);
            }
        }
    };
    // The loop a quarter at a time, twice: first for its level (the mean and the extremes
    // that Finish would find), then for the samples, each stretch stored as soon as it is
    // made. No fades: the loop's ends are silent by arrangement, and a fade would dip every
    // pass.
    constexpr int kStretches = 4;
    const int stretch = (n + kStretches - 1) / kStretches;
    std::vector<float> out, tone;
    auto each = [&](auto&& use) {
        for (int from = 0; from < n; from += stretch) {
            out.assign(static_cast<size_t>(std::min(stretch, n - from)), 0.0f);
            play(LoopWindow{out, tone, n, from});
            use(from);
        }
    };
    double sum = 0;
    float low = 0, high = 0;
    each([&](int) {
        for (float x : out) {
            sum += x;
            low = std::min(low, x);
            high = std::max(high, x);
        }
    });
    const float mean = static_cast<float>(sum / n);
    const float loudest = std::max(high - mean, mean - low);
    const float scale = loudest > 0 ? std::clamp(p.peak, 0.0f, 0.7f) / loudest : 1.0f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = "music";
    clip->sampleRate = p.sampleRate;
    clip->samples.resize(static_cast<size_t>(n));
    each([&](int from) {
        for (size_t i = 0; i < out.size(); ++i)
            clip->samples[static_cast<size_t>(from) + i] =
                AudioClip::ToSample((out[i] - mean) * scale);
    });
    return clip;
}

AudioClipPtr MakeStinger(const StingerParams& p, const char* name) {
    const int n = SampleCount(p.length, p.sampleRate);
    std::vector<float> s(static_cast<size_t>(n));
    const double nyquist = 0.45 * p.sampleRate;  // a partial above it would fold back down
    for (const StingerNote& note : p.notes) {
        const double f = MidiToHz(note.note);
        const double second = 2 * f < nyquist ? p.warmth : 0.0;
        const double third = 3 * f < nyquist ? 0.3 * p.warmth : 0.0;
        const int from = std::clamp(static_cast<int>(note.start * p.sampleRate), 0, n);
        for (int i = from; i < n; ++i) {
            const double u = static_cast<double>(i - from) / p.sampleRate;
            // A quick strike, then a ring that dies away; higher partials die faster.
            const double strike = std::min(1.0, u / 0.003);
            const double ring = std::exp(-u / p.decay);
            const double v = std::sin(kTwoPi * f * u) + second * ring * std::sin(kTwoPi * 2 * f * u) +
                             third * ring * ring * std::sin(kTwoPi * 3 * f * u);
            s[static_cast<size_t>(i)] += static_cast<float>(note.level * strike * ring * v);
        }
    }
    Finish(s, 0.004f, 0.06f, p.peak, p.sampleRate);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = p.sampleRate;
    clip->SetSamples(s);
    clip->cue = true;
    return clip;
}

Stingers MakeStingers() {
    // All in C, so a moment sits with the music's chords whatever bar it lands on; quick,
    // so it marks the moment and is gone.
    StingerParams levelUp{{{72, 0.0f}, {76, 0.06f}, {79, 0.12f}}, 0.4f, 0.12f};
    StingerParams boardClear{{{72, 0.0f}, {76, 0.05f}, {79, 0.1f}, {84, 0.15f}}, 0.5f, 0.14f};
    // Two low notes falling a fifth: the clock has stopped.
    StingerParams timesUp{{{67, 0.0f}, {60, 0.13f}}, 0.4f, 0.12f, 0.5f};
    StingerParams gameOver{{{67, 0.0f}, {63, 0.13f}, {60, 0.26f, 0.9f}}, 0.5f, 0.14f, 0.25f};
    StingerParams newBest{
        {{72, 0.0f, 0.8f}, {79, 0.07f, 0.8f}, {84, 0.14f}, {88, 0.23f, 0.6f}}, 0.6f, 0.18f};
    return Stingers{MakeStinger(levelUp, "levelUpCue"), MakeStinger(boardClear, "boardClearCue"),
                    MakeStinger(timesUp, "timesUpCue"), MakeStinger(gameOver, "gameOverCue"),
                    MakeStinger(newBest, "newBestCue")};
}

GameSounds MakeGameSounds() {
    return GameSounds{MakeSelectBlip(), MakePop(), MakeClick(), MakeMusicLoop(), MakeStingers()};
}


AudioClipPtr MakeSwish(const SwishParams& p, const char* name) {
    const int n = SampleCount(p.length, p.sampleRate);
    std::vector<float> s(n);
    Noise noise(p.seed);
    // Two one-pole stages give a gentler slope than one; the cutoff follows a half sine.
    float y1 = 0, y2 = 0;
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double arc = std::sin(kTwoPi * 0.5 * u);
        const double cutoff = p.lowCutoff + (p.highCutoff - p.lowCutoff) * arc * arc;
        const float k = 1.0f - static_cast<float>(std::exp(-kTwoPi * cutoff / p.sampleRate));
        y1 += k * (noise.Next() - y1);
        y2 += k * (y1 - y2);
        s[i] = static_cast<float>(arc * y2);
    }
    Finish(s, 0.01f, 0.03f, p.peak, p.sampleRate);
    return MakeClip(name, p.sampleRate, s);
}

AudioClipPtr MakeChime(const ChimeParams& p) {
    const int n = SampleCount(p.length, p.sampleRate);
    std::vector<float> s(n);
    struct Bell {
        float ratio, level, decayShare;
    };
    static constexpr Bell kBell[] = {
        {1.0f, 1.0f, 1.0f}, {2.76f, 0.45f, 0.45f}, {5.40f, 0.2f, 0.25f}, {0.5f, 0.2f, 1.4f}};
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / p.sampleRate;
        double v = 0;
        for (const Bell& b : kBell) {
            v += b.level * std::exp(-t / (p.decay * b.decayShare)) *
                 std::sin(kTwoPi * p.frequency * b.ratio * t);
        }
        s[i] = static_cast<float>(v);
    }
    Finish(s, 0.002f, 0.2f, p.peak, p.sampleRate);
    return MakeClip("chimeSFX", p.sampleRate, s);
}

AudioClipPtr MakeConfirm() {
    constexpr int rate = 44100;
    constexpr double kNotes[][2] = {{659.26, 0.0}, {987.77, 0.09}};  // E5, then B5
    const int n = SampleCount(0.42f, rate);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (const auto& note : kNotes) {
            const double u = t - note[1];
            if (u < 0) continue;
            const double env = std::min(1.0, u / 0.004) * std::exp(-u / 0.11);
            v += env * (std::sin(kTwoPi * note[0] * u) + 0.3 * std::sin(kTwoPi * 2 * note[0] * u));
        }
        s[i] = static_cast<float>(v);
    }
    Finish(s, 0.001f, 0.05f, 0.6f, rate);
    return MakeClip("selectSFX", rate, s);
}

MenuSounds MakeMenuSounds() {
    // The stop tap: a deeper, woodier cousin of the button click.
    ClickParams wood;
    wood.frequency = 1400.0f;
    wood.knock = 420.0f;
    wood.knockLevel = 0.9f;
    wood.knockDecay = 0.02f;
    wood.length = 0.07f;
    auto click = std::make_shared<AudioClip>(*MakeClick(wood));
    click->name = "clickSFX";
    SwishParams slow;
    slow.length = 0.75f;
    slow.highCutoff = 2200.0f;
    slow.seed = 4;
    return MenuSounds{MakeConfirm(), click, MakeChime(), MakeSwish(),
                      MakeSwish(slow, "swishSlowSFX")};
}

}  // namespace hb
