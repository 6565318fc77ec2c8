// Cost of DRAW_InputJsonData for a realistic 32-rule "VideoAnalyseRule"
// document, beside jsoncpp parsing the same text alone: the ratio of the two
// is the pipeline's overhead over its parser (the classification parse, the
// rule parse, building the records and storing them).
#include "Tessaline.h"

#include <json/json.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::string points(std::initializer_list<std::pair<int, int>> pts)
{
    std::string s = "[";
    for (const auto &p : pts)
        s += (s.size() > 1 ? ",[" : "[") + std::to_string(p.first) + "," + std::to_string(p.second) + "]";
    return s + "]";
}

// 32 rules of the kinds a camera sends: lines with directions, regions with
// actions and exclude regions, counting lines, parking spaces and water
// levels, each named and with its Config, on a grid of cells.
std::string ruleDocument()
{
    std::string rules;
    const int cell = 8191 / 8;
    for (int i = 0; i < 32; ++i) {
        int x0 = (i % 8) * cell + 50, y0 = (i / 8) * cell + 50, x1 = x0 + cell - 100, y1 = y0 + cell - 100;
        std::string name =
            "\"Name\": \"rule " + std::to_string(i) + " 规则\", \"Enable\": true, \"Id\": " + std::to_string(i);
        std::string body;
        switch (i % 5) {
        case 0:
            body = "\"Type\": \"CrossLineDetection\", \"Config\": {\"DetectLine\": " + points({{x0, y0}, {x1, y1}}) +
                   ", \"Direction\": \"LeftToRight\", \"BlinkDetectLineEnable\": true}";
            break;
        case 1:
            body = "\"Type\": \"CrossRegionDetection\", \"Config\": {\"DetectRegion\": " +
                   points({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) + ", \"ExcludeRegion\": [" +
                   points({{x0 + 40, y0 + 40}, {x0 + 200, y0 + 40}, {x0 + 200, y0 + 200}}) +
                   "], \"Action\": [\"Cross\", \"Inside\"], \"Direction\": \"Both\"}";
            break;
        case 2:
            body = "\"Type\": \"NumberStat\", \"Config\": {\"DetectLine\": " + points({{x0, y1}, {x1, y1}}) +
                   ", \"Direction\": " + points({{x0, y0}, {x0, y1}}) + ", \"AreaID\": " + std::to_string(100 + i) +
                   "}";
            break;
        case 3:
            body = "\"Type\": \"ParkingStatusChangeDetection\", \"Config\": {\"ParkingGroup\": [{\"ParkingArray\": "
                   "[{\"Name\": \"P" +
                   std::to_string(i) + "a\", \"ID\": " + std::to_string(i * 2) +
                   ", \"Region\": " + points({{x0, y0}, {x0 + 300, y0}, {x0 + 300, y1}, {x0, y1}}) +
                   "}, {\"Name\": \"P" + std::to_string(i) + "b\", \"ID\": " + std::to_string(i * 2 + 1) +
                   ", \"Region\": " + points({{x0 + 400, y0}, {x1, y0}, {x1, y1}, {x0 + 400, y1}}) + "}]}]}";
            break;
        default:
            body = "\"Type\": \"NoRulerWaterLevelDetection\", \"Config\": {\"HighLevel\": 12.5, \"LowLevel\": 2.0,"
                   " \"RealRuler\": [0.5, 15.0], \"VirtualRuler\": " +
                   points({{x0, y0}, {x0, y1}}) + ", \"LevelPoints\": " + points({{x0, y1 - 100}, {x1, y1 - 100}}) +
                   "}";
            break;
        }
        rules += (i ? ",\n  {" : "\n  {") + name + ", " + body + "}";
    }
    return "{\"VideoAnalyseRule\": [" + rules + "\n]}";
}

const std::string &document()
{
    static const std::string s_text = ruleDocument();
    return s_text;
}

void BM_DrawInputJsonData32Rules(benchmark::State &state)
{
    const int port = 9108;
    DRAW_Open(port);
    const std::string &text = document();
    for (auto _ : state)
        benchmark::DoNotOptimize(DRAW_InputJsonData(port, text.data(), int(text.size()), 1));
    DRAW_Close(port);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DrawInputJsonData32Rules);

void BM_JsoncppParse32Rules(benchmark::State &state)
{
    const std::string &text = document();
    Json::CharReaderBuilder builder;
    for (auto _ : state) {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        benchmark::DoNotOptimize(reader->parse(text.data(), text.data() + text.size(), &root, nullptr));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsoncppParse32Rules);

} // namespace
