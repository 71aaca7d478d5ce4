// How much heap the game itself holds: every operator new and delete of this benchmark binary
// is counted, and each case reports the bytes live once its scene is up and drawn (the scene,
// its shared meshes and sounds, the font with its atlas, one draw list) and the peak on the
// way there. Headless, so no driver's memory is in it. Goal: at most 2 MB (2,000,000 bytes)
// either way; a case over it fails with both figures in bytes instead of reporting them.
//
//   build/bench/hexbloom_bench --benchmark_filter=Heap
//
// Run it on its own like that: other benchmarks leave their scenes' shared assets behind,
// and the counts here are of the whole process (the benchmark library's few kilobytes too).
// Counts are in binary units (1 M = 1 MiB); goal_room is what the peak leaves of the goal,
// in decimal units like the goal. To see what is live, run one case under heaptrack
// with HEXBLOOM_HEAP_EXIT=1: the process leaves at the measuring point, so heaptrack's leaks
// are the live blocks with their call stacks.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "BenchGame.h"
#include "platform/DrawList.h"
#include "platform/SceneRenderer.h"
#include "platform/text/Font.h"

namespace {

std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};

// Each block carries its size in front, so delete knows what it frees whatever form it takes.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size, std::size_t align) {
    const std::size_t header = align > kHeader ? align : kHeader;
    void* base = nullptr;
    if (align > kHeader) {
        const std::size_t total = (size + header + align - 1) / align * align;
        base = std::aligned_alloc(align, total);
    } else {
        base = std::malloc(size + header);
    }
    if (!base) throw std::bad_alloc();
    char* p = static_cast<char*>(base) + header;
    reinterpret_cast<std::size_t*>(p)[-1] = size;
    reinterpret_cast<std::size_t*>(p)[-2] = header;
    const long long live = gLive += static_cast<long long>(size);
    long long peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Free(void* p) noexcept {
    if (!p) return;
    const std::size_t size = static_cast<std::size_t*>(p)[-1];
    const std::size_t header = static_cast<std::size_t*>(p)[-2];
    gLive -= static_cast<long long>(size);
    std::free(static_cast<char*>(p) - header);
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size, kHeader);
}
void* operator new[](std::size_t size) {
    return Allocate(size, kHeader);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, kHeader);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, kHeader);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Free(p);
}

namespace hb {
namespace {

// Runs `bringUp` (which must leave its scene up and drawn) and reports the heap it holds.
template <typename BringUp>
void MeasureHeap(benchmark::State& state, BringUp bringUp) {
    long long live = 0, peak = 0;
    for (auto _ : state) {
        gPeak = gLive.load();
        bringUp([&] {
            live = gLive.load();
            peak = gPeak.load();
            // Under heaptrack, leaving here makes its list of leaks the list of what is live.
            if (std::getenv("HEXBLOOM_HEAP_EXIT")) std::_Exit(0);
        });
    }
    constexpr long long kGoal = 2'000'000;
    if (peak > kGoal) {
        const std::string what = "over the 2 MB goal: peak " + std::to_string(peak) +
                                 " bytes, live " + std::to_string(live) + " bytes";
        state.SkipWithError(what.c_str());
        return;
    }
    using benchmark::Counter;
    state.counters["live"] =
        Counter(static_cast<double>(live), Counter::kDefaults, Counter::kIs1024);
    state.counters["peak"] =
        Counter(static_cast<double>(peak), Counter::kDefaults, Counter::kIs1024);
    state.counters["goal_room"] = static_cast<double>(kGoal - peak);
}

// A first frame's draw list with the real font, as the window would draw it.
void Draw(Engine& engine, Font& font, DrawList& list) {
    BuildSceneDrawList(*engine.activeScene(), nullptr, font.Loaded() ? &font : nullptr, list);
    engine.MarkDrawn();
}

void BM_HeapGameScene(benchmark::State& state) {
    MeasureHeap(state, [&](auto measure) {
        Font font;
        std::string error;
        if (!font.LoadDefault(&error)) state.SkipWithError(error.c_str());
        GameFixture game(static_cast<int>(state.range(0)), 1);
        DrawList list;
        Draw(game.engine, font, list);
        measure();
        // What the draw list and the atlas hold depends on these.
        state.counters["vertices"] = static_cast<double>(list.vertices.size());
        state.counters["indices"] = static_cast<double>(list.indices.size());
        state.counters["atlas_rows"] = static_cast<double>(font.Atlas().height);
    });
}
BENCHMARK(BM_HeapGameScene)->Arg(7)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeapMenuScene(benchmark::State& state) {
    MeasureHeap(state, [&](auto measure) {
        Font font;
        std::string error;
        if (!font.LoadDefault(&error)) state.SkipWithError(error.c_str());
        Engine engine;
        engine.SetBuildList(scenes::BuildList());
        UISystem::Install(engine);
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetScreenSize(900, 1600);
        engine.LoadSceneNow(scenes::kMenuScreen);
        DrawList list;
        for (int i = 0; i < 30; ++i) {
            engine.FrameFixed(RawInput{});
            Draw(engine, font, list);
        }
        measure();
    });
}
BENCHMARK(BM_HeapMenuScene)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hb
