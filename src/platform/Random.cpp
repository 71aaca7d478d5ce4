/*
 * Advances a 64-bit state one step per raw draw and shapes the result into bounded integers or
 * floats, with queued integers answering integer draws first.
 */
#include "platform/Random.h"

namespace hb {

// PCG32 (XSH RR): small, fast, and the same on every compiler and standard library.
void RandomSource::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    Next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    Next();
}

uint32_t RandomSource::Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask matters when rot is 0: an unmasked left shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int RandomSource::Range(int min, int max) {
    if (!queue_.empty()) {
        const int v = queue_.front();
        queue_.pop_front();
        const bool ok = max <= min ? v == min : (v >= min && v < max);
        if (!ok) {
            // The first bad value's message stays until ClearError; later ones are still consumed.
            if (error_.empty()) {
                error_ = "queued value " + std::to_string(v) + " is outside the draw's range [" +
                         std::to_string(min) + ", " + std::to_string(max) + ")";
            }
            return min;
        }
        return v;
    }
    if (max <= min) return min;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps the draw unbiased.
    const uint32_t limit = static_cast<uint32_t>(-span) % span;
    // For a span of 6, limit is 2^32 mod 6 = 4, so draws 0 to 3 are retried and the remaining
    // count divides evenly by 6.
    uint32_t r;
    do {
        r = Next();
    } while (r < limit);
    return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

float RandomSource::Range(float min, float max) {
    const float u = static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
    return min + (max - min) * u;
}

}  // namespace hb
