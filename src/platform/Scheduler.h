// Runs the timed sequences (see Routine.h). One scheduler per engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Routine.h"

namespace hb {

class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the routine's first step inside this call, then keeps it until it finishes.
    Coroutine Start(Component* owner, Routine routine);

    // The game time of the current frame; waits begun now end at least `seconds` later.
    void SetTime(double now) { now_ = now; }
    double Now() const { return now_; }

    // Resumes every routine whose wait is over, in the order the waits began. A wait that
    // begins during this call is never due in it. A routine that finishes hands over at
    // once to the routine awaiting it.
    void ResumeDue();

    // Ends the routines of a component whose object is going away.
    void CancelOwnedBy(const Component* owner);
    // One pass over the live routines for a whole batch of components going away.
    void CancelOwnedIf(const std::function<bool(const Component*)>& doomed);
    void CancelAll();

    // Routines started and not yet finished or cancelled.
    size_t AliveCount() const;
    // Game time at which the earliest timed wait ends; +infinity when none is waiting.
    double NextDue() const;

    // Used by WaitForSeconds.
    void WaitSeconds(const std::shared_ptr<RoutineState>& state, float seconds);

    // Two times compare equal within this tolerance, so that 0.3 s is exactly 18 frames
    // of 1/60 s even though neither is exact in binary.
    static constexpr double kTimeTolerance = 1e-6;

  private:
    struct TimedWait {
        std::shared_ptr<RoutineState> state;
        double due;
        uint64_t seq;
    };

    // Resumes `state` and then every awaiter that its completion releases.
    void RunChain(std::shared_ptr<RoutineState> state);
    // Destroys the routine's frame (finished or not).
    void Finish(RoutineState& state);
    void Cancel(RoutineState& state);

    double now_ = 0;
    uint64_t nextSeq_ = 0;
    std::vector<TimedWait> waits_;  // in the order the waits began
    std::vector<std::shared_ptr<RoutineState>> alive_;
};

}  // namespace hb
