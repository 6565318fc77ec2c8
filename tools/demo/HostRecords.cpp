/*
 * Turns the demo host's rules and alarms into the fixed-size records that the drawing library
 * takes. For rules, every limit is checked first, then each record is zeroed and filled, and last
 * a header is pointed at the record array. The copy helpers do no bounds checks of their own and
 * rely on that order. Alarms take a simpler path into one byte buffer, where surplus entries and
 * long names are cut instead of refused.
 */
#include "HostRecords.h"

#include <algorithm>
#include <cstring>

namespace demo {

namespace {

// The target must have room for all of pts; fits() has held lines and regions to 32 points before
// this runs.
void copyPoints(QelPoint *to, const std::vector<HostPoint> &pts)
{
    for (size_t i = 0; i < pts.size(); ++i)
        to[i] = QelPoint{pts[i].x, pts[i].y};
}

void copyRegion(QelRegion &to, const std::vector<HostPoint> &pts)
{
    to.nPointNum = static_cast<int32_t>(pts.size());
    copyPoints(to.points, pts);
}

// Stops at the first limit broken and leaves a message naming the rule in error. These limits are
// what keeps the later copies inside the record arrays.
bool fits(const HostRule &r, size_t maxRule, size_t maxDetect, std::string &error)
{
    const std::string rule = "rule \"" + r.name + "\": ";
    auto check = [&](const std::vector<std::vector<HostPoint>> &regions, size_t max, const char *what) {
        if (regions.size() > max) {
            error = rule + "more than " + std::to_string(max) + " " + what;
            return false;
        }
        for (const auto &region : regions)
            if (region.size() > 32) {
                error = rule + "a region with more than 32 points";
                return false;
            }
        return true;
    };
    if (r.line.size() > 32) {
        error = rule + "a line with more than 32 points";
        return false;
    }
    // Counted in bytes, not characters: 42 three-byte characters take 126 and fit, 43 take 129 and
    // do not.
    if (r.name.size() > 127) {
        error = rule + "name longer than 127 bytes";
        return false;
    }
    return check(r.regions, maxRule, "rule regions") && check(r.detectRegions, maxDetect, "detect regions") &&
           check(r.excludeRegions, 10, "exclude regions");
}

// The fields both wire forms share.
template <typename Record> void fillCommon(Record &rec, const HostRule &r)
{
    // Must come first: it clears the unused slots and supplies the zero that ends sRuleName, since
    // the name is copied without one.
    std::memset(&rec, 0, sizeof rec);
    rec.nStructSize = sizeof rec;
    rec.nRuleType = r.type;
    rec.bEnable = r.enable;
    rec.nDirection = r.direction;
    std::memcpy(rec.sRuleName, r.name.data(), r.name.size());
    rec.nDetectLinePointNum = static_cast<int32_t>(r.line.size());
    copyPoints(rec.detectLine, r.line);
    for (size_t k = 0; k < r.excludeRegions.size(); ++k)
        copyRegion(rec.excludeRegions[k], r.excludeRegions[k]);
    rec.nExcludeRegionNum = static_cast<int32_t>(r.excludeRegions.size());
    rec.nRuleId = r.id;
    rec.directionLine[0] = QelPoint{r.dirLine[0].x, r.dirLine[0].y};
    rec.directionLine[1] = QelPoint{r.dirLine[1].x, r.dirLine[1].y};
    rec.namePoint = QelPoint{r.namePoint.x, r.namePoint.y};
    rec.bBlinkOff = r.blinkOff;
}

} // namespace

bool RuleArray::build(const std::vector<HostRule> &rules, bool compact, std::string &error)
{
    m_full.clear();
    m_compact.clear();
    // All rules are checked before any record is made, so one bad rule refuses the whole set. The
    // compact form has room for one rule region and one detect region, the full form for 100 and
    // 20.
    for (const HostRule &r : rules)
        if (!fits(r, compact ? 1 : 100, compact ? 1 : 20, error))
            return false;
    if (compact) {
        m_compact.resize(rules.size());
        for (size_t i = 0; i < rules.size(); ++i) {
            QelWebRuleEx &rec = m_compact[i];
            fillCommon(rec, rules[i]);
            // A missing region keeps the point count of 0 from the zero fill.
            if (!rules[i].regions.empty())
                copyRegion(rec.ruleRegion, rules[i].regions[0]);
            if (!rules[i].detectRegions.empty())
                copyRegion(rec.detectRegion, rules[i].detectRegions[0]);
        }
    } else {
        m_full.resize(rules.size());
        for (size_t i = 0; i < rules.size(); ++i) {
            QelWebRule &rec = m_full[i];
            const HostRule &r = rules[i];
            fillCommon(rec, r);
            for (size_t k = 0; k < r.regions.size(); ++k)
                copyRegion(rec.ruleRegions[k], r.regions[k]);
            rec.nRuleRegionNum = static_cast<int32_t>(r.regions.size());
            for (size_t k = 0; k < r.detectRegions.size(); ++k)
                copyRegion(rec.detectRegions[k], r.detectRegions[k]);
            rec.nDetectRegionNum = static_cast<int32_t>(r.detectRegions.size());
        }
    }
    m_header = QelWebRuleArray{};
    m_header.nRuleCnt = static_cast<int32_t>(rules.size());
    // pRule points into this object's own vector, so it holds only while the object lives and
    // until the next build. With no rules it stays null beside a count of 0.
    if (!rules.empty())
        m_header.pRule = compact ? static_cast<const void *>(m_compact.data()) : m_full.data();
    return true;
}

std::vector<uint8_t> buildAlarmBuffer(const std::vector<HostAlarm> &alarms)
{
    std::vector<uint8_t> buf(sizeof(QelAlarmInfoArray), 0);
    auto *array = reinterpret_cast<QelAlarmInfoArray *>(buf.data());
    // Of 70 alarms the first 64 are kept. The buffer has the same size for any number, with unused
    // entries zero.
    const size_t count = alarms.size() < 64 ? alarms.size() : 64;
    array->nAlarmNum = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        QelAlarmInfo &rec = array->alarms[i];
        const std::string &name = alarms[i].ruleName;
        // Copies at most one byte less than the field, so the zeroed last byte still ends a name
        // that was cut.
        std::memcpy(rec.sRuleName, name.data(), std::min(name.size(), sizeof rec.sRuleName - 1));
        rec.nEventType = alarms[i].eventType;
        rec.nStatus = alarms[i].status;
    }
    return buf;
}

} // namespace demo
