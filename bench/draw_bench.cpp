// Cost of one whole draw pass of a rule scene at 1920 x 1080 on each back
// end, as the rule count grows (8, 32, 128): lines with direction marks,
// regions with detect and exclude regions, fences, all with names.
#include "HostRecords.h"
#include "Targets.h"

#include "Tessaline.h"

#include <benchmark/benchmark.h>

namespace {

// Lays the rules out on an 8 by 8 grid over the 0 to 8191 range, with cells of 1023 and a margin
// of 60. Rule 9 falls in column 1, row 1, and spans 1083 to 1986 both ways. Rows wrap after 64
// rules, so with 128 each cell holds two.
std::vector<demo::HostRule> sceneRules(int count)
{
    std::vector<demo::HostRule> rules;
    const int perRow = 8;
    const int cell = 8191 / perRow;
    for (int i = 0; i < count; ++i) {
        const int x0 = (i % perRow) * cell + 60;
        const int y0 = ((i / perRow) % perRow) * cell + 60;
        const int x1 = x0 + cell - 120;
        const int y1 = y0 + cell - 120;
        demo::HostRule r;
        r.name = "rule " + std::to_string(i) + " 规则";
        // The three kinds take turns, so 8 rules give three lines, three regions and two fences.
        switch (i % 3) {
        case 0:
            r.type = 2;
            r.direction = 0;
            r.line = {{x0, (y0 + y1) / 2}, {x1, (y0 + y1) / 2}};
            break;
        case 1:
            r.type = 7;
            r.regions = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
            r.detectRegions = {{{x0 + 40, y0 + 40}, {x1 - 40, y0 + 40}, {x1 - 40, y1 - 40}}};
            r.excludeRegions = {{{x0 + 80, y0 + 80}, {x1 - 80, y0 + 80}, {x1 - 80, y1 - 80}}};
            break;
        default:
            r.type = 287;
            r.direction = 1;
            r.line = {{x0, y1}, {(x0 + x1) / 2, y0}, {x1, y1}};
            break;
        }
        rules.push_back(r);
    }
    return rules;
}

void BM_RulePass(benchmark::State &state)
{
    const demo::Backend backend = state.range(0) ? demo::Backend::Lumacore : demo::Backend::Gdi;
    const int count = static_cast<int>(state.range(1));
    // Gives each back end and count a port of its own: 708 for back end 0 with 8 rules, 1732 for
    // back end 1 with 32.
    const int port = 700 + static_cast<int>(state.range(0)) * 1000 + count;
    DRAW_SetStringEncodeType(1);
    DRAW_Open(port);
    demo::RuleArray array;
    std::string error;
    if (!array.build(sceneRules(count), false, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DRAW_InputRuleData(port, 0, array.header(), array.headerSize());
    auto target = demo::DrawTarget::create(backend, 1920, 1080);
    if (!target) {
        state.SkipWithError("no target");
        return;
    }
    // Runs before the loop, so preparing the target isn't timed.
    target->prepare(nullptr);
    int frame = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(target->draw(port, frame++));
    state.SetLabel(demo::backendName(backend));
    state.counters["rules"] = count;
    // The rate is rules times iterations over time; inverted, it is the time per rule, so a pass
    // of 64 microseconds with 32 rules gives 2 microseconds.
    state.counters["per_rule_us"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    DRAW_Close(port);
}

} // namespace

// Runs every pairing, six in all; the first argument picks the back end, 0 for Gdi and 1 for
// Lumacore.
BENCHMARK(BM_RulePass)->ArgsProduct({{0, 1}, {8, 32, 128}})->ArgNames({"backend", "rules"})->Unit(benchmark::kMicrosecond);
