// The solver: how strong it is against simple players, how long a board takes at the
// default effort, how fast a hint answers, and how long the slices of par's work last where
// it runs between frames.
//
// Strength: 60 dealt boards (four, five and six colours: modes 0, 6 and 7, seeds 1 to 20).
// The goal: at the default effort the solver averages at least 1.3 times the better of the
// two greedy players, and clears at least as many boards. The table is printed; a missed
// goal fails the case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "game/Deal.h"
#include "game/Par.h"
#include "game/Solver.h"

namespace hb {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Board {
    int mode;
    uint64_t seed;
    BoardState state;
};

std::vector<Board> StrengthBoards() {
    std::vector<Board> boards;
    for (int mode : {0, 6, 7})
        for (uint64_t seed = 1; seed <= 20; ++seed)
            boards.push_back({mode, seed, DealtBoard(mode, seed)});
    return boards;
}

struct Outcome {
    int score = 0;
    bool cleared = false;
};

// A player that picks one group of the list each turn.
using Pick = std::function<int(const BoardState&, const GroupList&, const ScoreTally&)>;

Outcome Play(BoardState b, const Pick& pick) {
    ScoreTally score;
    GroupList groups;
    for (b.ListGroups(groups); !groups.empty(); b.ListGroups(groups)) {
        const Group& g = groups[pick(b, groups, score)];
        b.Pop(g.cells);
        score.Pop(g.size);
    }
    return {EndScore(score, b.PieceCount(), {}), b.PieceCount() == 0};
}

// Largest group first (the first of equals).
int Largest(const BoardState&, const GroupList& groups, const ScoreTally&) {
    int best = 0;
    for (int i = 1; i < groups.size(); ++i)
        if (groups[i].size > groups[best].size) best = i;
    return best;
}

// Highest immediate score first: what the pop adds, with the end of the game it brings.
int Greediest(const BoardState& b, const GroupList& groups, const ScoreTally& score) {
    int best = 0, bestGain = -1;
    for (int i = 0; i < groups.size(); ++i) {
        const BoardState after = b.Popped(groups[i].cells);
        ScoreTally s = score;
        s.Pop(groups[i].size);
        const int gain = after.HasMove() ? s.score() : EndScore(s, after.PieceCount(), {});
        if (gain > bestGain) {
            bestGain = gain;
            best = i;
        }
    }
    return best;
}

struct Column {
    const char* name;
    std::function<Outcome(const BoardState&)> play;
};

// Runs every board of a column on its own thread pool (the boards are independent).
std::vector<Outcome> RunColumn(const std::vector<Board>& boards, const Column& c) {
    std::vector<Outcome> out(boards.size());
    const size_t workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (size_t w = 0; w < workers; ++w) {
        pool.emplace_back([&, w] {
            for (size_t i = w; i < boards.size(); i += workers)
                out[i] = c.play(boards[i].state);
        });
    }
    for (std::thread& t : pool)
        t.join();
    return out;
}

void BM_SolverStrength(benchmark::State& state) {
    const std::vector<Board> boards = StrengthBoards();
    const int efforts[] = {kHintEffort, kParEffort, kDefaultSolveEffort};
    std::vector<Column> columns = {
        {"random",
         [](const BoardState& b) {
             uint64_t r = 12345;
             return Play(b, [&r](const BoardState&, const GroupList& g, const ScoreTally&) {
                 r = r * 6364136223846793005ull + 1442695040888963407ull;
                 return static_cast<int>((r >> 33) % static_cast<uint64_t>(g.size()));
             });
         }},
        {"greedy-largest", [](const BoardState& b) { return Play(b, Largest); }},
        {"greedy-score", [](const BoardState& b) { return Play(b, Greediest); }},
    };
    char names[3][32];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(names[i], sizeof names[i], "solver e=%d", efforts[i]);
        const int e = efforts[i];
        columns.push_back({names[i], [e](const BoardState& b) {
                               const SolverLine l = Solve(b, e);
                               return Outcome{l.score, l.cleared};
                           }});
    }
    for (auto _ : state) {
        std::vector<std::vector<Outcome>> results;
        for (const Column& c : columns)
            results.push_back(RunColumn(boards, c));

        std::printf("\n%-16s", "mean score");
        for (const Column& c : columns)
            std::printf(" %15s", c.name);
        std::printf("\n");
        double means[8] = {};
        int clears[8] = {};
        for (int mode : {0, 6, 7}) {
            std::printf("mode %d (%d col.) ", mode, mode == 0 ? 4 : mode == 6 ? 5 : 6);
            for (size_t c = 0; c < columns.size(); ++c) {
                double sum = 0;
                int n = 0;
                for (size_t i = 0; i < boards.size(); ++i) {
                    if (boards[i].mode != mode) continue;
                    sum += results[c][i].score;
                    ++n;
                }
                std::printf(" %15.0f", sum / n);
            }
            std::printf("\n");
        }
        for (size_t c = 0; c < columns.size(); ++c) {
            for (const Outcome& o : results[c]) {
                means[c] += o.score;
                clears[c] += o.cleared ? 1 : 0;
            }
            means[c] /= static_cast<double>(boards.size());
        }
        std::printf("%-16s", "all 60");
        for (size_t c = 0; c < columns.size(); ++c)
            std::printf(" %15.0f", means[c]);
        std::printf("\n%-16s", "boards cleared");
        for (size_t c = 0; c < columns.size(); ++c)
            std::printf(" %15d", clears[c]);
        const double greedy = std::max(means[1], means[2]);
        const int greedyClears = std::max(clears[1], clears[2]);
        const size_t d = columns.size() - 1;
        std::printf("\nsolver at the default effort (%d): %.2f x the better greedy player\n\n",
                    kDefaultSolveEffort, means[d] / greedy);
        state.counters["ratio"] = means[d] / greedy;
        state.counters["cleared"] = clears[d];
        state.counters["greedyCleared"] = greedyClears;
        if (means[d] < 1.3 * greedy || clears[d] < greedyClears)
            state.SkipWithError("the solver misses its strength goal");
    }
}
BENCHMARK(BM_SolverStrength)->Iterations(1)->Unit(benchmark::kSecond);

// The default effort on one core: the slowest of the 60 boards (goal: at most 30 s).
void BM_SolveDefaultEffort(benchmark::State& state) {
    const std::vector<Board> boards = StrengthBoards();
    for (auto _ : state) {
        double slowest = 0, total = 0;
        for (const Board& b : boards) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(Solve(b.state, kDefaultSolveEffort));
            const double ms = Ms(Clock::now() - t0);
            slowest = std::max(slowest, ms);
            total += ms;
        }
        state.counters["slowest_ms"] = slowest;
        state.counters["mean_ms"] = total / static_cast<double>(boards.size());
        if (slowest > 30000) state.SkipWithError("a board took more than 30 s");
    }
}
BENCHMARK(BM_SolveDefaultEffort)->Iterations(1)->Unit(benchmark::kSecond);

// A hint from a full board, the slowest case: every board of the 60 (goal: 100 ms).
void BM_HintLatency(benchmark::State& state) {
    const std::vector<Board> boards = StrengthBoards();
    double slowest = 0;
    for (auto _ : state) {
        for (const Board& b : boards) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(Solve(b.state, kHintEffort));
            slowest = std::max(slowest, Ms(Clock::now() - t0));
        }
    }
    state.counters["slowest_ms"] = slowest;
    if (slowest > 100) state.SkipWithError("a hint took more than 100 ms");
}
BENCHMARK(BM_HintLatency)->Unit(benchmark::kMillisecond);

// Par in slices of 2 ms, as the browser runs it: the longest slice and the work in all.
void BM_ParSlices(benchmark::State& state) {
    const std::vector<Board> boards = StrengthBoards();
    double longest = 0, cpu = 0;
    int slices = 0, worstSlices = 0;
    for (auto _ : state) {
        for (const Board& b : boards) {
            ParWork par(b.state, {});
            int n = 0;
            const auto start = Clock::now();
            while (!par.Result()) {
                const auto t0 = Clock::now();
                par.StepFor(0.002);
                longest = std::max(longest, Ms(Clock::now() - t0));
                ++n;
            }
            cpu = std::max(cpu, Ms(Clock::now() - start));
            slices += n;
            worstSlices = std::max(worstSlices, n);
        }
    }
    state.counters["longest_slice_ms"] = longest;
    state.counters["slowest_par_ms"] = cpu;
    state.counters["most_slices"] = worstSlices;
    if (longest > 2.0) {
        static char why[64];
        std::snprintf(why, sizeof why, "a slice ran %.3f ms", longest);
        state.SkipWithError(why);
    }
}
BENCHMARK(BM_ParSlices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hb
