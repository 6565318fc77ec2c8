// DRAW_InputRuleData, DRAW_InputRuleDataEx and DRAW_InputQELData with
// arbitrary bytes and codes, plus ageing and stamps between them.
//
// Input: byte 0 picks the call (0 rules, 1 compact rules, 2 any code, 3 idle
// and refresh), byte 1 the code (signed) or the idle count, bytes 2..5 the
// frame; the rest is the buffer, handed over in a block of its exact size.
// A rule header's record address is made to point into that block (at the
// fuzzer's offset; 0 stays null), since an address elsewhere is the host's
// memory and not ours to check.
//
// Each input goes to two ports, and both are drawn after it: one on a
// rendering-library surface, one on a GDI memory window (DrawnPorts.h).
// After every input: the stored counts stay within 1001 rules and 100 extra
// rules, every stored rule keeps its counts within their tables (its counted
// points are read so that an over-read shows), a zero-count array leaves no
// rule, and a partial clear leaves only lane rules and rules in alarm of
// what was stored before, ahead of the new ones.
#include "DrawnPorts.h"

#include "Tessaline.h"

#include "Common/Log.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

DrawnPorts *g_ports = nullptr;

void check(bool ok, const char *what) { fuzzCheck(ok, what); }

volatile int64_t g_sink;

void touchPoints(const QelPoint *points, int64_t count, const char *what)
{
    check(count >= 0 && count <= QEL_MAX_POINT_NUM, what);
    for (int64_t i = 0; i < count; ++i)
        g_sink = g_sink + points[i].x + points[i].y;
}

void touchRegions(const QelRegion *regions, int32_t count, int32_t limit, const char *what)
{
    check(count >= 0 && count <= limit, what);
    for (int32_t i = 0; i < count; ++i)
        touchPoints(regions[i].points, regions[i].nPointNum, what);
}

void checkRule(const QelRuleInfo &r)
{
    check(r.nLifeCount >= 0 && r.nLifeCount <= 255, "life count");
    check(r.bEnable != 0, "a disabled rule was stored");
    check(strnlen(r.sRuleName[0], QEL_RULE_NAME_LEN) <= 126, "name cut to 126 bytes");
    touchPoints(r.detectLine, r.nDetectLinePointNum, "detect line");
    touchRegions(r.detectRegions, r.nDetectRegionNum, QEL_MAX_DETECT_REGION_NUM, "detect regions");
    touchRegions(r.ruleRegions, r.nRuleRegionNum, QEL_MAX_RULE_REGION_NUM, "rule regions");
    touchRegions(r.excludeRegions, r.nExcludeRegionNum, QEL_MAX_EXCLUDE_REGION_NUM, "exclude regions");
    if (r.pExtData)
        check(r.nExtDataSize == sizeof(QelRuleStatBlock), "only statistics blocks come from binary rules");
}

bool isRuleCode(int code) { return code == 11 || code == 29; }

// Buffers of these codes carry addresses of further host records (Ex2
// attribute blocks, rule-statistics groups, VELM elements): arbitrary bytes
// there would be arbitrary host memory, not ours to check.
bool carriesHostAddresses(int code) { return code == 14 || code == 22 || code == 24; }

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
    if (size < 6)
        return 0;
    const int op = data[0] % 4;
    const int arg = static_cast<int8_t>(data[1]);
    int32_t frame;
    std::memcpy(&frame, data + 2, 4);
    const size_t len = size - 6;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[len ? len : 1]);
    std::memcpy(buffer.get(), data + 6, len);

    const int code = op == 0 ? 11 : op == 1 ? 29 : arg;
    if (op == 2 && carriesHostAddresses(code))
        return 0;
    const bool rules = op != 3 && isRuleCode(code);
    if (rules && len >= sizeof(QelWebRuleArray)) {
        uint64_t at;
        std::memcpy(&at, buffer.get() + offsetof(QelWebRuleArray, pRule), sizeof at);
        const uint8_t *first = at ? buffer.get() + at % len : nullptr;
        std::memcpy(buffer.get() + offsetof(QelWebRuleArray, pRule), &first, sizeof first);
    }
    int32_t count = 1;
    if (len >= 8)
        std::memcpy(&count, buffer.get() + offsetof(QelWebRuleArray, nRuleCnt), sizeof count);

    auto input = [&](int port) {
        UnitRef unit(port);
        check(bool(unit), "port open");
        std::vector<const QelRuleInfo *> survivors;
        {
            AX_Guard hold(unit->m_ruleLock);
            for (const QelRuleInfo *r : unit->m_ruleList)
                if (r->nRuleType == QEL_RULE_TYPE_LANE_SET || r->nAlarmCount != 0)
                    survivors.push_back(r);
        }

        int result;
        switch (op) {
        case 0: result = DRAW_InputRuleData(port, 0, buffer.get(), static_cast<int>(len)); break;
        case 1: result = DRAW_InputRuleDataEx(port, 0, buffer.get(), static_cast<int>(len)); break;
        case 2: result = DRAW_InputQELData(port, code, buffer.get(), static_cast<int>(len), frame); break;
        default:
            for (int i = 0; i < (arg & 0x7F); ++i)
                DRAW_Idle(port);
            result = DRAW_Refresh(port, frame);
            break;
        }
        if (rules)
            check(len == 0 ? result == -1 : result == 0 || result == 1, "rule input result");

        AX_Guard hold(unit->m_ruleLock);
        check(unit->m_ruleList.size() <= CQELDataUnit::kMaxRules, "rule count");
        check(unit->m_extRuleList.size() <= CQELDataUnit::kMaxExtRules, "extra rule count");
        for (const QelRuleInfo *r : unit->m_ruleList)
            checkRule(*r);
        if (rules && len >= 8) {
            if (count == 0) {
                check(unit->m_ruleList.empty(), "a zero-count array leaves no rule");
            } else {
                check(unit->m_ruleList.size() >= survivors.size(), "a partial clear keeps lane rules and alarms");
                auto it = unit->m_ruleList.begin();
                for (const QelRuleInfo *kept : survivors)
                    check(*it++ == kept, "a partial clear keeps lane rules and alarms, first");
                // Whatever follows was stored by this call.
                for (; it != unit->m_ruleList.end(); ++it)
                    check((*it)->nLifeCount == 255 && (*it)->nFrameSeq == static_cast<uint32_t>(unit->m_nFrameSeq),
                          "a partial clear removes everything else");
            }
        }
    };
    g_ports->inputAndDraw(input, frame);
    return 0;
}
