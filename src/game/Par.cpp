#include "game/Par.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define HEXBLOOM_PAR_THREAD 1
#endif

namespace hb {

namespace {
#ifdef HEXBLOOM_PAR_THREAD
// The thread's work between two looks at a stop request: a few tenths of a millisecond.
constexpr int64_t kPopsPerCheck = 64;
#endif
// A scripted run works on par by a fixed amount a frame, so that a replay shows it at the
// same frame every time: a few milliseconds' worth, done within the board's reveal.
constexpr int64_t kScriptedPopsPerFrame = 8000;
// Where there are no threads, par takes at most this much of a frame: 2 ms, less a margin
// for the clock (a browser's moves in steps of 0.1 ms, so a slice may read 0.1 ms short and
// a unit 0.1 ms quick) and for a unit slower than any seen before it.
constexpr double kSliceSeconds = 0.0015;
}  // namespace

struct ParWork::Impl {
    Solver solver;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    mutable std::mutex lock;
    std::optional<SolverLine> line;
    // The longest single unit of work seen so far, kept over slices.
    std::chrono::steady_clock::duration longestUnit{};
#ifdef HEXBLOOM_PAR_THREAD
    std::thread thread;
#endif

    Impl(const BoardState& board, SolverRules rules, int effort) : solver(board, effort, rules) {}

    // One bounded piece of the search; keeps the answer once it is over.
    bool Work(int64_t pops) {
        if (finished) return true;
        if (!solver.Step(pops)) return false;
        std::lock_guard<std::mutex> g(lock);
        line = solver.best();
        finished = true;
        return true;
    }
};

ParWork::ParWork(const BoardState& board, SolverRules rules, int effort)
    : impl_(std::make_unique<Impl>(board, rules, effort)) {}

ParWork::~ParWork() {
    impl_->stop = true;
#ifdef HEXBLOOM_PAR_THREAD
    if (impl_->thread.joinable()) impl_->thread.join();
#endif
}

bool ParWork::ThreadsAvailable() {
#ifdef HEXBLOOM_PAR_THREAD
    return true;
#else
    return false;
#endif
}

void ParWork::StartThread() {
#ifdef HEXBLOOM_PAR_THREAD
    if (impl_->thread.joinable() || impl_->finished) return;
    Impl* impl = impl_.get();
    impl_->thread = std::thread([impl] {
        while (!impl->stop && !impl->Work(kPopsPerCheck)) {
        }
    });
#endif
}

void ParWork::StepPops(int64_t pops) {
#ifdef HEXBLOOM_PAR_THREAD
    if (impl_->thread.joinable()) return;  // the thread has it
#endif
    impl_->Work(pops);
}

void ParWork::StepFor(double seconds) {
#ifdef HEXBLOOM_PAR_THREAD
    if (impl_->thread.joinable()) return;
#endif
    // One unit at a time (a board and its playout), stopping before a unit that might not
    // fit in what is left of the slice; always one, so that a slow unit seen once (the
    // system took the core away) never stops the work for good.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto budget = std::chrono::duration<double>(seconds);
    auto& longest = impl_->longestUnit;
    auto now = start;
    do {
        if (impl_->Work(1)) return;
        const auto after = Clock::now();
        longest = std::max(longest, after - now);
        now = after;
    } while (now - start + longest < budget);
}

void ParWork::Begin(bool scripted) {
    if (!scripted && ThreadsAvailable()) StartThread();
}

void ParWork::OnFrame(bool scripted) {
    if (impl_->finished) return;
    if (scripted)
        StepPops(kScriptedPopsPerFrame);
    else if (!ThreadsAvailable())
        StepFor(kSliceSeconds);
}

std::optional<int> ParWork::Result() const {
    if (!impl_->finished) return std::nullopt;
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->line ? std::optional<int>(impl_->line->score) : std::nullopt;
}

std::optional<SolverLine> ParWork::Line() const {
    if (!impl_->finished) return std::nullopt;
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->line;
}

}  // namespace hb
