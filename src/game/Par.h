// Par: the solver's score for a board as dealt, worked out while the game goes on, in a way
// that never holds up a frame: on a thread of its own on the desktop, in slices of a frame
// each where there are no threads (the browser), or a fixed amount of work a frame in a
// scripted run, so that a replay shows par at the same frame every time. The result is the
// same in all three.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/Solver.h"

namespace hb {

class ParWork {
  public:
    ParWork(const BoardState& board, SolverRules rules, int effort = kParEffort);
    ~ParWork();  // stops and waits for the thread, if any
    ParWork(const ParWork&) = delete;
    ParWork& operator=(const ParWork&) = delete;

    // Whether this build can run the work on a thread.
    static bool ThreadsAvailable();
    // Runs the rest on a thread of its own (where ThreadsAvailable()).
    void StartThread();
    // On the caller's thread: about `pops` pops of work, or work until `seconds` have passed.
    void StepPops(int64_t pops);
    void StepFor(double seconds);

    // The usual way to run it, beside the frames of a scene: Begin once the first frame is
    // out (on the desktop this starts the thread), then OnFrame every frame. `scripted`: a
    // script's fixed-step run, where the work goes by frames instead of time.
    void Begin(bool scripted);
    void OnFrame(bool scripted);

    // The par, once the search is over.
    std::optional<int> Result() const;
    std::optional<SolverLine> Line() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hb
