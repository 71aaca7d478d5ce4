/*
 * Runs coroutines against game time. Start resumes a routine up to its first suspension; a timed
 * wait parks the routine's shared state in waits_, and ResumeDue, called after SetTime, wakes the
 * states whose time has come. Finishing and cancelling destroy the coroutine frame at once, while
 * the emptied records stay in alive_ and waits_ until a later sweep drops them.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <limits>

namespace hb {

Routine::~Routine() {
    if (state_ && state_->handle) {
        state_->handle.destroy();
        state_->handle = {};
    }
}

void WaitForSeconds::Suspend(const std::shared_ptr<RoutineState>& state) const noexcept {
    state->scheduler->WaitSeconds(state, seconds);
}

Scheduler::~Scheduler() {
    CancelAll();
}

Coroutine Scheduler::Start(Component* owner, Routine routine) {
    std::shared_ptr<RoutineState> state = routine.Release();
    state->scheduler = this;
    state->owner = owner;
    alive_.push_back(state);
    state->handle.resume();
    // A routine that never suspends is already done here; its record stays in alive_ until the
    // next sweep, and AliveCount skips it.
    if (state->done) Finish(*state);
    return Coroutine(state);
}

void Scheduler::WaitSeconds(const std::shared_ptr<RoutineState>& state, float seconds) {
    // The float 0.3 widens to about 0.300000012, slightly past 18 frames of 1/60 s; kTimeTolerance
    // absorbs the difference in ResumeDue.
    waits_.push_back({state, now_ + static_cast<double>(seconds), nextSeq_++});
}

double Scheduler::NextDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const TimedWait& w : waits_) {
        if (!w.state->cancelled) due = std::min(due, w.due);
    }
    return due;
}

void Scheduler::ResumeDue() {
    const uint64_t limit = nextSeq_;
    std::vector<TimedWait> due;
    std::vector<TimedWait> keep;
    keep.reserve(waits_.size());
    for (auto& w : waits_) {
        // Cancel leaves its entry in waits_, so the entry is dropped here before its destroyed
        // handle could be resumed.
        if (w.state->cancelled) continue;
        if (w.seq < limit && now_ >= w.due - kTimeTolerance) {
            due.push_back(std::move(w));
        } else {
            keep.push_back(std::move(w));
        }
    }
    // Waits begun while the due ones run are appended after the ones kept, so the list
    // stays in the order the waits began.
    waits_ = std::move(keep);
    for (auto& w : due)
        RunChain(std::move(w.state));

    std::erase_if(alive_, [](const auto& s) { return s->done || s->cancelled; });
}

void Scheduler::RunChain(std::shared_ptr<RoutineState> state) {
    while (state && !state->cancelled && !state->done) {
        state->handle.resume();
        if (!state->done) break;
        std::shared_ptr<RoutineState> next = std::move(state->awaiter);
        // The inner frame and its locals are gone before the awaiter resumes.
        Finish(*state);
        state = std::move(next);
    }
}

void Scheduler::Finish(RoutineState& state) {
    if (state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
}

void Scheduler::Cancel(RoutineState& state) {
    if (state.done || state.cancelled) return;
    // Set before the frame is destroyed, so destructors of its locals already see the routine as
    // cancelled.
    state.cancelled = true;
    Finish(state);
}

void Scheduler::CancelOwnedBy(const Component* owner) {
    CancelOwnedIf([owner](const Component* c) { return c == owner; });
}

void Scheduler::CancelOwnedIf(const std::function<bool(const Component*)>& doomed) {
    for (auto& s : alive_) {
        if (s->owner && doomed(s->owner)) Cancel(*s);
    }
    std::erase_if(alive_, [](const auto& s) { return s->done || s->cancelled; });
}

void Scheduler::CancelAll() {
    for (auto& s : alive_)
        Cancel(*s);
    alive_.clear();
    waits_.clear();
}

size_t Scheduler::AliveCount() const {
    return static_cast<size_t>(std::count_if(
        alive_.begin(), alive_.end(), [](const auto& s) { return !s->done && !s->cancelled; }));
}

}  // namespace hb
