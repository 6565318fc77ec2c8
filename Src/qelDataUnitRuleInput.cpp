// Binary rule input: QelWebRule (full) and QelWebRuleEx (compact) arrays
// turned into stored QelRuleInfo rules.
//
// The array header names the first record by address. When that address
// lies inside the buffer handed in, the walk is bounded by the buffer's
// length; otherwise the records are the host's own memory, which carries no
// length, and the count and size fields are all there is to go by. Every
// field is read by copy, so records need no alignment.
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "Common/Log.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct RuleDeleter {
    void operator()(QelRuleInfo *rule) const { freeRuleInfo(rule); }
};
using RulePtr = std::unique_ptr<QelRuleInfo, RuleDeleter>;

template <typename T> T readAt(const uint8_t *base, size_t offset)
{
    T value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

int32_t clampCount(int32_t count, int32_t max) { return std::clamp(count, 0, max); }

// Copies a point list of count points (clamped to 32) from the record.
int32_t copyPoints(QelPoint *to, const uint8_t *from, int32_t count)
{
    const int32_t n = clampCount(count, QEL_MAX_POINT_NUM);
    std::memcpy(to, from, sizeof(QelPoint) * static_cast<size_t>(n));
    return n;
}

// A whole QelRegion of the record, its point count clamped to 32.
void copyRegion(QelRegion &to, const uint8_t *from)
{
    std::memcpy(&to, from, sizeof to);
    to.nPointNum = clampCount(to.nPointNum, QEL_MAX_POINT_NUM);
}

void copyRegions(QelRegion *to, const uint8_t *from, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        copyRegion(to[i], from + sizeof(QelRegion) * static_cast<size_t>(i));
}

// The two wire forms differ in their minimum record size and their geometry.
template <typename Record> struct WebRuleForm;

template <> struct WebRuleForm<QelWebRule> {
    static constexpr const char *kArrayLog = "parserWebRule pArray:%p pRule:%p nRuleCnt:%d\n";
    // The size field must be above this; below the read extent the fields
    // read would run past the record.
    static constexpr uint32_t kSizeFloor = 34916;
    static constexpr uint32_t kReadExtent = offsetof(QelWebRule, bBlinkOff) + 1;
};

template <> struct WebRuleForm<QelWebRuleEx> {
    static constexpr const char *kArrayLog = "parserWebRuleEx pArray:%p pRule:%p nRuleCnt:%d\n";
    static constexpr uint32_t kSizeFloor = 4228;
    static constexpr uint32_t kReadExtent = offsetof(QelWebRuleEx, bBlinkOff) + 1;
};

void logRecord(const QelWebRule *, const uint8_t *rec, const char *name)
{
    LOG_DEBUG("parserWebRule nRuleType:%d, sRuleName:%s, bEnable:%d, nDetectLinePointNum:%d, nRuleRegionNum:%d, "
              "nDetectRegionNum:%d, nExcludeRegionNum:%d\n",
              readAt<int32_t>(rec, offsetof(QelWebRule, nRuleType)), name,
              readAt<int32_t>(rec, offsetof(QelWebRule, bEnable)),
              readAt<int32_t>(rec, offsetof(QelWebRule, nDetectLinePointNum)),
              readAt<int32_t>(rec, offsetof(QelWebRule, nRuleRegionNum)),
              readAt<int32_t>(rec, offsetof(QelWebRule, nDetectRegionNum)),
              readAt<int32_t>(rec, offsetof(QelWebRule, nExcludeRegionNum)));
}

void logRecord(const QelWebRuleEx *, const uint8_t *rec, const char *name)
{
    LOG_DEBUG("parserWebRuleEx nRuleType:%d, sRuleName:%s, bEnable:%d, nDetectLinePointNum:%d, "
              "nDetectRegionPointNum:%d\n",
              readAt<int32_t>(rec, offsetof(QelWebRuleEx, nRuleType)), name,
              readAt<int32_t>(rec, offsetof(QelWebRuleEx, bEnable)),
              readAt<int32_t>(rec, offsetof(QelWebRuleEx, nDetectLinePointNum)),
              readAt<int32_t>(rec, offsetof(QelWebRuleEx, ruleRegion)));
}

// Geometry of a rule other than type 19.
void copyGeometry(const QelWebRule *, const uint8_t *rec, QelRuleInfo &rule)
{
    rule.nRuleRegionNum = clampCount(readAt<int32_t>(rec, offsetof(QelWebRule, nRuleRegionNum)),
                                     QEL_MAX_RULE_REGION_NUM);
    copyRegions(rule.ruleRegions, rec + offsetof(QelWebRule, ruleRegions), rule.nRuleRegionNum);
    rule.nDetectRegionNum = clampCount(readAt<int32_t>(rec, offsetof(QelWebRule, nDetectRegionNum)),
                                       QEL_MAX_DETECT_REGION_NUM);
    copyRegions(rule.detectRegions, rec + offsetof(QelWebRule, detectRegions), rule.nDetectRegionNum);
    std::memcpy(rule.directionLine, rec + offsetof(QelWebRule, directionLine), sizeof rule.directionLine);
    rule.nExcludeRegionNum = clampCount(readAt<int32_t>(rec, offsetof(QelWebRule, nExcludeRegionNum)),
                                        QEL_MAX_EXCLUDE_REGION_NUM);
    copyRegions(rule.excludeRegions, rec + offsetof(QelWebRule, excludeRegions), rule.nExcludeRegionNum);
}

// The compact form's one rule region and one detect region count when they
// have points.
void copyGeometry(const QelWebRuleEx *, const uint8_t *rec, QelRuleInfo &rule)
{
    const uint8_t *region = rec + offsetof(QelWebRuleEx, ruleRegion);
    rule.ruleRegions[0].nPointNum = copyPoints(rule.ruleRegions[0].points, region + 4, readAt<int32_t>(region, 0));
    rule.nRuleRegionNum = rule.ruleRegions[0].nPointNum > 0 ? 1 : 0;
    region = rec + offsetof(QelWebRuleEx, detectRegion);
    rule.detectRegions[0].nPointNum =
        copyPoints(rule.detectRegions[0].points, region + 4, readAt<int32_t>(region, 0));
    rule.nDetectRegionNum = rule.detectRegions[0].nPointNum > 0 ? 1 : 0;
    std::memcpy(rule.directionLine, rec + offsetof(QelWebRuleEx, directionLine), sizeof rule.directionLine);
    rule.nExcludeRegionNum = clampCount(readAt<int32_t>(rec, offsetof(QelWebRuleEx, nExcludeRegionNum)),
                                        QEL_MAX_EXCLUDE_REGION_NUM);
    copyRegions(rule.excludeRegions, rec + offsetof(QelWebRuleEx, excludeRegions), rule.nExcludeRegionNum);
}

template <typename Record> int parseWebRules(CQELDataUnit &unit, const void *data, int len)
{
    using Form = WebRuleForm<Record>;
    if (!data || len < static_cast<int>(sizeof(QelWebRuleArray)))
        return 1;
    const uint8_t *header = static_cast<const uint8_t *>(data);
    const int32_t count = readAt<int32_t>(header, offsetof(QelWebRuleArray, nRuleCnt));
    const uint8_t *first = readAt<const uint8_t *>(header, offsetof(QelWebRuleArray, pRule));
    if (!first)
        return 1;
    LOG_DEBUG(Form::kArrayLog, data, static_cast<const void *>(first), count);
    if (count < 1)
        return 0;

    const uintptr_t begin = reinterpret_cast<uintptr_t>(header);
    const uintptr_t end = begin + static_cast<uintptr_t>(len);
    uintptr_t at = reinterpret_cast<uintptr_t>(first);
    const bool bounded = at >= begin && at < end;
    const Record *form = nullptr; // selects the form's overloads
    int crowdRules = 0;           // type-556 records of this array

    for (int32_t i = 0; i < count; ++i) {
        if (bounded && end - at < sizeof(uint32_t))
            return 1;
        const uint8_t *rec = reinterpret_cast<const uint8_t *>(at);
        const uint32_t size = readAt<uint32_t>(rec, 0);
        if (size <= Form::kSizeFloor || size < Form::kReadExtent || size > static_cast<uint32_t>(INT32_MAX))
            return 1;
        if (bounded && end - at < size)
            return 1;

        RulePtr rule(newRuleInfo());
        if (!rule) {
            LOG_ERROR("Out of memory!\n");
            return 0;
        }
        rule->nFrameSeq = static_cast<uint32_t>(unit.m_nFrameSeq);
        rule->bEnable = readAt<uint32_t>(rec, offsetof(Record, bEnable));
        rule->nRuleType = readAt<uint32_t>(rec, offsetof(Record, nRuleType));
        rule->bBlinkOff = readAt<uint8_t>(rec, offsetof(Record, bBlinkOff));
        rule->nDirection = readAt<int32_t>(rec, offsetof(Record, nDirection));

        // The name field holds at most 128 bytes, terminated or not.
        const char *field = reinterpret_cast<const char *>(rec + offsetof(Record, sRuleName));
        const std::string raw(field, strnlen(field, QEL_RULE_NAME_LEN));
        const std::string name = hostTextToUtf8(raw.c_str());
        std::memcpy(rule->sRuleName[0], name.data(), std::min<size_t>(name.size(), QEL_RULE_NAME_LEN - 2));
        logRecord(form, rec, raw.c_str());

        if (rule->nRuleType == QEL_RULE_TYPE_FULL_FRAME) {
            setFullFrameRegion(rule->ruleRegions[0]);
            rule->nRuleRegionNum = 1;
        } else {
            rule->ids[0] = readAt<int32_t>(rec, offsetof(Record, nRuleId));
            rule->nDetectLinePointNum =
                copyPoints(rule->detectLine, rec + offsetof(Record, detectLine),
                           readAt<int32_t>(rec, offsetof(Record, nDetectLinePointNum)));
            copyGeometry(form, rec, *rule);
        }

        const QelPoint namePoint = readAt<QelPoint>(rec, offsetof(Record, namePoint));
        if (rule->nRuleType == QEL_RULE_TYPE_PARKING_NAME && namePoint.x >= 0) {
            AX_Guard hold(unit.m_ruleNameConfigLock);
            DrawExtraPointRecord &point = unit.m_ruleNamePointMap[std::string(rule->sRuleName[0])];
            point.x = namePoint.x;
            point.y = namePoint.y;
            point.colour = unit.m_elementSlots[TESSALINE_ELEMENT_TRACK].colour;
        }
        // The record's first rule-region point, counted or not (same offset in both forms).
        static_assert(offsetof(QelWebRule, ruleRegions) == offsetof(QelWebRuleEx, ruleRegion), "rule region");
        const size_t firstPoint = offsetof(QelWebRule, ruleRegions) + offsetof(QelRegion, points);
        if (rule->nRuleType == QEL_RULE_TYPE_CROWD_MAP)
            unit.setCrowdDistriRule(++crowdRules, rule->sRuleName[0], readAt<QelPoint>(rec, firstPoint));

        unit.addRule(rule.release());
        at += size;
    }
    return 0;
}

} // namespace

int CQELDataUnit::parserWebRule(const void *data, int len) { return parseWebRules<QelWebRule>(*this, data, len); }

int CQELDataUnit::parserWebRuleEx(const void *data, int len)
{
    return parseWebRules<QelWebRuleEx>(*this, data, len);
}
