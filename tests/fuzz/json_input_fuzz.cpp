// DRAW_InputJsonData with arbitrary bytes (the buffer carries no terminator
// of its own), on two ports that are both drawn after it: one on a
// rendering-library surface, one on a GDI memory window (DrawnPorts.h).
// After every input: the result is 0 or -1, and every stored
// rule keeps its counts within their tables and its extension block of a
// known kind; the counted points are read so that an over-read shows.
#include "DrawnPorts.h"

#include "Tessaline.h"

#include "Common/Log.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

DrawnPorts *g_ports = nullptr;
int g_frame = 0; // drawn frames count up, so that what ages by frame ages

void check(bool ok, const char *what) { fuzzCheck(ok, what); }

volatile int64_t g_sink;

void touchPoints(const QelPoint *points, int64_t count, int64_t limit, const char *what)
{
    check(count >= 0 && count <= limit, what);
    for (int64_t i = 0; i < count; ++i)
        g_sink = g_sink + points[i].x + points[i].y;
}

void touchRegions(const QelRegion *regions, int32_t count, int32_t limit, const char *what)
{
    check(count >= 0 && count <= limit, what);
    for (int32_t i = 0; i < count; ++i)
        touchPoints(regions[i].points, regions[i].nPointNum, QEL_MAX_POINT_NUM, what);
}

void checkRule(const QelRuleInfo &r)
{
    check(r.nLifeCount == 255, "life count of a stored rule");
    check(r.bEnable != 0, "a disabled rule was stored");
    touchPoints(r.detectLine, r.nDetectLinePointNum, QEL_MAX_POINT_NUM, "detect line");
    touchRegions(r.detectRegions, r.nDetectRegionNum, QEL_MAX_DETECT_REGION_NUM, "detect regions");
    touchRegions(r.ruleRegions, r.nRuleRegionNum, QEL_MAX_RULE_REGION_NUM, "rule regions");
    touchRegions(r.excludeRegions, r.nExcludeRegionNum, QEL_MAX_EXCLUDE_REGION_NUM, "exclude regions");
    check(r.nDirection >= -1 && r.nDirection <= 2, "direction");
    if (!r.pExtData)
        return;
    if (r.nRuleType == QEL_RULE_TYPE_LEVEL) {
        check(r.nExtDataSize == sizeof(QelRuleLevelBlock), "level block size");
        const auto *level = static_cast<const QelRuleLevelBlock *>(r.pExtData);
        touchPoints(level->virtualRuler.points, level->virtualRuler.nPointNum, QEL_MAX_POINT_NUM, "virtual ruler");
        touchPoints(level->levelPoints.points, level->levelPoints.nPointNum, QEL_MAX_POINT_NUM, "level points");
        check(std::memchr(level->sRuleName, 0, sizeof level->sRuleName) != nullptr, "level block name terminated");
    } else if (r.nRuleType == QEL_RULE_TYPE_LANE_SET) {
        // The size names the lanes the block holds, 1,056 bytes each.
        check(r.nExtDataSize % sizeof(HighwayLaneInfo) == 0 && r.nExtDataSize <= 8 * sizeof(HighwayLaneInfo),
              "lane block size");
        const auto *lanes = static_cast<const HighwayLaneBlock *>(r.pExtData);
        check(lanes->nLaneNum == r.nExtDataSize / sizeof(HighwayLaneInfo), "lane count matches the block size");
        for (uint32_t i = 0; i < lanes->nLaneNum; ++i)
            touchPoints(lanes->lanes[i].detectLine.points, lanes->lanes[i].detectLine.nPointNum, QEL_MAX_POINT_NUM,
                        "lane detect line");
    } else {
        check(r.nExtDataSize == sizeof(QelRuleStatBlock), "statistics block size");
        const auto *stat = static_cast<const QelRuleStatBlock *>(r.pExtData);
        touchPoints(stat->alertLineLeft.points, stat->alertLineLeft.nPointNum, QEL_MAX_POINT_NUM, "left alert line");
        touchPoints(stat->alertLineRight.points, stat->alertLineRight.nPointNum, QEL_MAX_POINT_NUM, "right alert line");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Debug lines for every input would make the run mostly file writes.
    if (getNubilogApi()->SetLogLevel)
        getNubilogApi()->SetLogLevel(TESSALINE_LOG_TAG, 4);
    g_ports = new DrawnPorts;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact copy, so that reading past the host's length is caught.
    std::vector<uint8_t> buffer(data, data + size);
    auto input = [&](int port) {
        int result = DRAW_InputJsonData(port, buffer.empty() ? nullptr : buffer.data(), int(buffer.size()), 1);
        check(result == 0 || result == -1, "result");
        UnitRef unit(port);
        AX_Guard hold(unit->m_ruleLock);
        check(unit->m_ruleList.size() <= CQELDataUnit::kMaxRules, "rule count");
        for (const QelRuleInfo *rule : unit->m_ruleList)
            checkRule(*rule);
    };
    g_ports->inputAndDraw(input, ++g_frame);
    return 0;
}
