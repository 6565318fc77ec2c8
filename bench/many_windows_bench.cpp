// Many video windows at once: N ports, each drawn by a thread of its own on
// a 1920 x 1080 target of its own, for N = 1, 2, 4, 8, 16 on both back ends
// (render surfaces and GDI memory windows), with the reference scene on
// every port. Reports frames per second over all ports, the slowest port's
// frames per second and, from N = 2 on, the ratio to the N = 1 run of the
// same back end in this process.
//
// The workers live for the whole benchmark (per-thread state such as text
// machinery is built once, as in a player) and draw their ports frame after
// frame, each at its own pace, as a player's windows do: no window waits for
// another. (A barrier after every few frames would make all windows wait for
// the slowest and, with more threads than cores, leave cores idle at every
// round.) The benchmark counts the frames finished while it runs; a frame
// in progress at either end is counted by the side it ends on, which is off
// by at most one frame per port. The target is not cleared between frames:
// clearing is the host's cost, not the library's.
#include "reference_scene.h"

#include "Targets.h"

#include "Tessaline.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kFirstPort = 4000;
constexpr auto kSlice = std::chrono::milliseconds(20); // one benchmark iteration

// N threads that run frame(i) over and over from the first call of
// waitFirstFrames() until destroyed, each counting what it finished.
class Workers {
public:
    Workers(int n, std::function<void(int)> frame) : m_frame(std::move(frame)), m_counts(size_t(n))
    {
        for (int i = 0; i < n; ++i)
            m_threads.emplace_back([this, i] { loop(i); });
    }
    ~Workers()
    {
        m_stop.store(true);
        for (std::thread &t : m_threads)
            t.join();
    }
    // Returns once every worker has drawn its first frame (caches, font
    // maps, the drawer switch of GDI ports).
    void waitFirstFrames()
    {
        for (const Count &c : m_counts)
            while (c.frames.load(std::memory_order_acquire) == 0)
                std::this_thread::yield();
    }
    std::vector<uint64_t> frames() const
    {
        std::vector<uint64_t> out;
        for (const Count &c : m_counts)
            out.push_back(c.frames.load(std::memory_order_relaxed));
        return out;
    }

private:
    struct alignas(64) Count { // a line each: the counters are not shared work
        std::atomic<uint64_t> frames{0};
    };
    void loop(int i)
    {
        while (!m_stop.load(std::memory_order_relaxed)) {
            m_frame(i);
            m_counts[size_t(i)].frames.fetch_add(1, std::memory_order_release);
        }
    }

    std::function<void(int)> m_frame;
    std::vector<Count> m_counts;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
};

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::map<int, double> &singleWindowFps() // by back end
{
    static std::map<int, double> fps;
    return fps;
}

void BM_ManyWindows(benchmark::State &state)
{
    refscene::loggerAtWarnings();
    const demo::Backend backend = state.range(0) ? demo::Backend::Lumacore : demo::Backend::Gdi;
    const int n = int(state.range(1));
    const int base = kFirstPort + int(state.range(0)) * 100;
    std::vector<std::unique_ptr<demo::DrawTarget>> targets;
    for (int i = 0; i < n; ++i) {
        std::string error;
        if (DRAW_Open(base + i) != 1 || !refscene::feed(base + i, i, error)) {
            state.SkipWithError(("scene refused: " + error).c_str());
            return;
        }
        targets.push_back(demo::DrawTarget::create(backend, refscene::kWidth, refscene::kHeight));
        if (!targets.back()) {
            state.SkipWithError("no target");
            return;
        }
        targets.back()->prepare(nullptr);
    }
    auto workers = std::make_unique<Workers>(n, [&](int i) { targets[size_t(i)]->draw(base + i, refscene::kFrame); });
    workers->waitFirstFrames();
    const std::vector<uint64_t> before = workers->frames();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    for (auto _ : state)
        std::this_thread::sleep_for(kSlice);
    const std::vector<uint64_t> after = workers->frames();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = processCpuSeconds() - cpuStart;
    workers.reset(); // the ports close below, after their last frame
    double frames = 0, slowest = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        const double f = double(after[i] - before[i]);
        frames += f;
        slowest = i == 0 ? f : std::min(slowest, f);
    }
    const double fps = seconds > 0 ? frames / seconds : 0;
    state.counters["fps"] = fps;
    // A player wants every window served, not only many frames in all.
    state.counters["slowest_window_fps"] = seconds > 0 ? slowest / seconds : 0;
    // On a machine shared with other work, fewer cores than windows may be
    // free: the CPU cost of a frame tells waiting and contention apart from
    // a lack of cores.
    state.counters["cores_busy"] = seconds > 0 ? cpu / seconds : 0;
    state.counters["cpu_ms_per_frame"] = frames > 0 ? cpu / frames * 1e3 : 0;
    // The N = 1 run of the back end comes first in the table.
    double &one = singleWindowFps()[int(state.range(0))];
    if (n == 1)
        one = fps;
    if (one > 0)
        state.counters["x_one_window"] = fps / one;
    state.SetLabel(demo::backendName(backend));
    for (int i = 0; i < n; ++i)
        DRAW_Close(base + i);
}

} // namespace

BENCHMARK(BM_ManyWindows)
    ->ArgsProduct({{1, 0}, {1, 2, 4, 8, 16}})
    ->ArgNames({"lumacore", "windows"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
