// Many video windows at once: N ports, each drawn by a thread of its own on
// a 1920 x 1080 target of its own, for N = 1, 2, 4, 8, 16 on both back ends
// (render surfaces and GDI memory windows), with the reference scene on
// every port. Reports frames per second over all ports and, from N = 2 on,
// the ratio to the N = 1 run of the same back end in this process (frames
// per second over wall time, timed around the benchmark loop).
//
// The workers live for the whole benchmark (per-thread state such as text
// machinery is built once, as in a player), and each iteration lets every
// worker draw kFramesPerRound frames of its port. The target is not cleared
// between frames: clearing is the host's cost, not the library's.
#include "reference_scene.h"

#include "Targets.h"

#include "Tessaline.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kFramesPerRound = 3;
constexpr int kFirstPort = 4000;

// N threads that run job(i) once per round; run() returns when all are done.
class Workers {
public:
    Workers(int n, std::function<void(int)> job) : m_job(std::move(job))
    {
        for (int i = 0; i < n; ++i)
            m_threads.emplace_back([this, i] { loop(i); });
    }
    ~Workers()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
            ++m_round;
        }
        m_start.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    void run()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_pending = int(m_threads.size());
        ++m_round;
        m_start.notify_all();
        m_done.wait(hold, [this] { return m_pending == 0; });
    }

private:
    void loop(int i)
    {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_start.wait(hold, [&] { return m_round != seen; });
                seen = m_round;
                if (m_stop)
                    return;
            }
            m_job(i);
            std::lock_guard<std::mutex> hold(m_lock);
            if (--m_pending == 0)
                m_done.notify_one();
        }
    }

    std::function<void(int)> m_job;
    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_start, m_done;
    uint64_t m_round = 0;
    int m_pending = 0;
    bool m_stop = false;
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
    Workers workers(n, [&](int i) {
        for (int f = 0; f < kFramesPerRound; ++f)
            targets[size_t(i)]->draw(base + i, refscene::kFrame);
    });
    workers.run(); // first frames: caches, font maps, the drawer switch of GDI ports
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    for (auto _ : state)
        workers.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = processCpuSeconds() - cpuStart;
    const double frames = double(state.iterations()) * n * kFramesPerRound;
    const double fps = seconds > 0 ? frames / seconds : 0;
    state.counters["fps"] = fps;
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
