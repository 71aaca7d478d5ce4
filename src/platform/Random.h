// The game's random source: seedable, the same sequence on every platform, with an
// optional queue of scripted integer draws in front of it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace hb {

class RandomSource {
  public:
    explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform over [min, max); `min` when max <= min. A queued value is returned first;
    // one outside the draw's range is reported through error() and `min` is returned.
    int Range(int min, int max);
    // Uniform over [min, max].
    float Range(float min, float max);
    // Raw 32 random bits (not affected by the queue).
    uint32_t Next();

    void Queue(int value) { queue_.push_back(value); }
    void ClearQueue() { queue_.clear(); }
    size_t queued() const { return queue_.size(); }
    const std::string& error() const { return error_; }
    void ClearError() { error_.clear(); }

  private:
    uint64_t state_ = 0, inc_ = 0;
    std::deque<int> queue_;
    std::string error_;
};

}  // namespace hb
