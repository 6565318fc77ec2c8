// Cost of DRAW_InputJsonData beside jsoncpp parsing the same text alone, for
// four documents a camera sends (bench/data): 32 rules, 8 events of 16
// objects, 200 objects of one frame, traffic-flow rules with their lanes'
// statistics. Each iteration times one jsoncpp parse and one library call,
// alternately, so that both see the same machine load; the counters give the
// library's time over jsoncpp's ("ratio") and the throughput of each.
// Argument 1 runs at the logger's default level, where every debug line is
// written to the log file; argument 0 at info level, where the logger drops
// them, so that the figures show the pipeline without the file writes.
//
// jsoncpp parses with the library's reader settings (no comments kept, the
// same depth limit) and a reader made per text, as the library does.
#include "Tessaline.h"

#include "Common/Log.h"
#include "DataParser/JsonReadHelpers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// The documents lie in data/ beside this file (the build names sources by
// their full paths).
std::string readDocument(const char *name)
{
    std::string path = __FILE__;
    path = path.substr(0, path.find_last_of('/') + 1) + "data/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

int input(int port, const std::string &text) { return DRAW_InputJsonData(port, text.data(), int(text.size()), 1); }

// before: sets the port up once; between: runs untimed after every call.
void runDocument(benchmark::State &state, const char *file, void (*before)(int port), void (*between)(int port))
{
    const int port = 9108;
    const std::string text = readDocument(file);
    const bool debugLines = state.range(0) != 0;
    DRAW_Open(port);
    if (getNubilogApi()->SetLogLevel)
        getNubilogApi()->SetLogLevel(TESSALINE_LOG_TAG, debugLines ? 0 : 2);
    if (before)
        before(port);
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = QEL_JSON_STACK_LIMIT;
    double jsoncppTime = 0, libraryTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
            Json::Value root;
            benchmark::DoNotOptimize(reader->parse(text.data(), text.data() + text.size(), &root, nullptr));
        }
        jsoncppTime += seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(input(port, text));
        const double t = seconds(start);
        libraryTime += t;
        state.SetIterationTime(t);
        if (between)
            between(port);
    }
    DRAW_Close(port);
    if (getNubilogApi()->SetLogLevel)
        getNubilogApi()->SetLogLevel(TESSALINE_LOG_TAG, 0);
    const double bytes = double(state.iterations()) * double(text.size());
    state.counters["bytes"] = double(text.size());
    state.counters["ratio"] = libraryTime / jsoncppTime;
    state.counters["MB/s"] = bytes / libraryTime / 1e6;
    state.counters["jsoncpp_MB/s"] = bytes / jsoncppTime / 1e6;
}

// The events name rules of the rule document, as a camera's would.
void loadRules(int port) { input(port, readDocument("video_analyse_rule_32.json")); }

// The same ids every call would queue up behind one another in the object
// store; an object without an id empties it.
void clearObjects(int port) { input(port, "{\"ObjectList\": [{}]}"); }

void BM_JsonVideoAnalyseRule32(benchmark::State &state)
{
    runDocument(state, "video_analyse_rule_32.json", nullptr, nullptr);
}
void BM_JsonEvent8x16(benchmark::State &state) { runDocument(state, "event_8x16.json", loadRules, nullptr); }
void BM_JsonObjectList200(benchmark::State &state)
{
    runDocument(state, "object_list_200.json", nullptr, clearObjects);
}
void BM_JsonTrafficFlowStatLanes(benchmark::State &state)
{
    runDocument(state, "traffic_flow_stat_lanes.json", nullptr, nullptr);
}

BENCHMARK(BM_JsonVideoAnalyseRule32)->ArgName("debuglog")->Arg(1)->Arg(0)->UseManualTime();
BENCHMARK(BM_JsonEvent8x16)->ArgName("debuglog")->Arg(1)->Arg(0)->UseManualTime();
BENCHMARK(BM_JsonObjectList200)->ArgName("debuglog")->Arg(1)->Arg(0)->UseManualTime();
BENCHMARK(BM_JsonTrafficFlowStatLanes)->ArgName("debuglog")->Arg(1)->Arg(0)->UseManualTime();

} // namespace
