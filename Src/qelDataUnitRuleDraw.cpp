// The rule layer: every stored analytics rule with its detect line, regions,
// direction marks, names and statistics texts, in its normal look or, while
// its alarm counter lasts, blinking in the alarm look (two drawings on, one
// off). Runs under the rule lock; the draw pass holds the drawer lock around it,
// so the slot, rule-colour and display pens stay valid while drawn with.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"
#include "Translate/Translate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const int kLinePoints = QEL_MAX_POINT_NUM;
const int kRuleNameBytes = QEL_RULE_NAME_LEN;

// These types carry a name and a state per rule region, so drawRuleNames hands them to
// drawParkingNames instead of writing one name for the whole rule.
bool isParkingType(uint32_t type)
{
    return type == TESSALINE_EVENT_TRAFFIC_PARKING_SPACE_PARKING ||
           type == TESSALINE_EVENT_TRAFFIC_PARKING_SPACE_NO_PARKING ||
           type == TESSALINE_EVENT_PARKING_STATUS_CHANGE_DETECTION || type == TESSALINE_EVENT_PARKING_DETECTION ||
           type == TESSALINE_EVENT_PARKING_LOT_STATUS_DETECTION;
}

// (v × extent + 4095) / 8191 in 32-bit arithmetic: the product wraps as a
// 32-bit product does (a host value far outside 0..8191 must not be
// undefined behaviour), the quotient is truncated toward zero.
LONG scaleRule(int32_t v, int32_t extent)
{
    // Adding 4095, half the divisor, rounds non-negative values to the nearest pixel: at 1920
    // pixels, v = 3 gives 5760 + 4095 = 9855, and 9855 / 8191 = 1, where plain division would give
    // 0. v = 8191 gives exactly 1920.
    const int32_t num = static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(extent) + 4095u);
    return num / 8191;
}

POINT scalePoint(const QelPoint &p, int w, int h) { return POINT{scaleRule(p.x, w), scaleRule(p.y, h)}; }

// A negative count reads as an empty list, so damaged counts never reach a loop or an array index.
int clampCount(int32_t count, int max) { return count < 0 ? 0 : (count > max ? max : count); }

// A name of the record as a terminated text (a name that fills its 128
// bytes has no terminator).
std::string nameText(const char *name) { return std::string(name, strnlen(name, kRuleNameBytes)); }

// Writes the points below the clamped count and leaves the rest of out.pts as it was. The lists
// are reused from rule to rule, so readers must go by count.
void scaleList(CQELDataUnit::RulePoints &out, const QelPoint *in, int32_t count, int max, int w, int h)
{
    out.count = clampCount(count, max);
    for (int i = 0; i < out.count; ++i)
        out.pts[i] = scalePoint(in[i], w, h);
}

// A list whose points are all (0, 0) counts as not set, and so does an empty one.
bool anyPoint(const CQELDataUnit::RulePoints &list)
{
    for (int i = 0; i < list.count; ++i)
        if (list.pts[i].x != 0 || list.pts[i].y != 0)
            return true;
    return false;
}

} // namespace

// ---- conversions ---------------------------------------------------------

bool CQELDataUnit::convertRulePoint(const QelRuleInfo &rule, RuleGeometry &g)
{
    // All counts come from the host's record and are clamped once here; the loops below and the
    // counts stored in g use the clamped values.
    const int ruleRegions = clampCount(rule.nRuleRegionNum, QEL_MAX_RULE_REGION_NUM);
    const int detectRegions = clampCount(rule.nDetectRegionNum, QEL_MAX_DETECT_REGION_NUM);
    const int excludeRegions = clampCount(rule.nExcludeRegionNum, QEL_MAX_EXCLUDE_REGION_NUM);
    // A detect line of fewer than two points is not enough on its own, but it passes when the rule
    // has a region. Drawing code must therefore cope with a line of one point.
    if (clampCount(rule.nDetectLinePointNum, kLinePoints) < 2 && ruleRegions == 0 && detectRegions == 0 &&
        excludeRegions == 0) {
        LOG_WARN("convertRulePoint failed, num is invalid!\n");
        return false;
    }
    RECT rc = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    // Kept with the geometry because textPlace later scales configured text positions with the
    // same window size.
    g.width = w;
    g.height = h;

    scaleList(g.line, rule.detectLine, rule.nDetectLinePointNum, kLinePoints, w, h);
    g.ruleRegionCount = ruleRegions;
    g.detectRegionCount = detectRegions;
    g.excludeRegionCount = excludeRegions;
    bool any = anyPoint(g.line);
    for (int i = 0; i < ruleRegions; ++i) {
        scaleList(g.ruleRegions[i], rule.ruleRegions[i].points, rule.ruleRegions[i].nPointNum, kLinePoints, w, h);
        any = any || anyPoint(g.ruleRegions[i]);
    }
    for (int i = 0; i < detectRegions; ++i) {
        scaleList(g.detectRegions[i], rule.detectRegions[i].points, rule.detectRegions[i].nPointNum, kLinePoints,
                  w, h);
        any = any || anyPoint(g.detectRegions[i]);
    }
    for (int i = 0; i < excludeRegions; ++i) {
        scaleList(g.excludeRegions[i], rule.excludeRegions[i].points, rule.excludeRegions[i].nPointNum,
                  kLinePoints, w, h);
        any = any || anyPoint(g.excludeRegions[i]);
    }
    // The direction line does not count toward any: a rule that has nothing but a direction line
    // is rejected below.
    g.dirLine[0] = scalePoint(rule.directionLine[0], w, h);
    g.dirLine[1] = scalePoint(rule.directionLine[1], w, h);
    if (!any) {
        LOG_WARN("convertRulePoint failed, rule point is invalid!\n");
        return false;
    }

    // The mapping has to follow the zero test. In display mode it adds the region's origin, so
    // with a left edge of 100 an unset x of 0 would become 100 and pass as a real point.
    convertRegionPoints(g.line.pts, g.line.count, w, h);
    convertRegionPoints(g.dirLine, 2, w, h);
    for (int i = 0; i < ruleRegions; ++i)
        convertRegionPoints(g.ruleRegions[i].pts, g.ruleRegions[i].count, w, h);
    for (int i = 0; i < detectRegions; ++i)
        convertRegionPoints(g.detectRegions[i].pts, g.detectRegions[i].count, w, h);
    for (int i = 0; i < excludeRegions; ++i)
        convertRegionPoints(g.excludeRegions[i].pts, g.excludeRegions[i].count, w, h);
    return true;
}

// Fills lines[0] with the left and lines[1] with the right alert line. On false the contents are
// not fit for drawing, as they may be untouched or not yet mapped to the region.
bool CQELDataUnit::convertExtDataLinePoint(const QelRuleInfo &rule, RulePoints lines[2])
{
    // Type 573 carries its alert lines in a statistics block.
    if (!rule.pExtData || rule.nExtDataSize < sizeof(QelRuleStatBlock))
        return false;
    const QelRuleStatBlock &block = *static_cast<const QelRuleStatBlock *>(rule.pExtData);
    RECT rc = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    const QelRuleLine *from[2] = {&block.alertLineLeft, &block.alertLineRight};
    bool any = false;
    for (int k = 0; k < 2; ++k) {
        // The count is unsigned here and is compared before the cast. Cast first, a huge value
        // would turn negative and clampCount would drop the line instead of capping it.
        const int count = from[k]->nPointNum > static_cast<uint32_t>(kLinePoints) ? kLinePoints
                                                                                   : static_cast<int>(from[k]->nPointNum);
        scaleList(lines[k], from[k]->points, count, kLinePoints, w, h);
        any = any || anyPoint(lines[k]);
    }
    if (!any) {
        LOG_WARN("convertExtDataLinePoint failed, point is invalid!\n");
        return false;
    }
    for (int k = 0; k < 2; ++k)
        convertRegionPoints(lines[k].pts, lines[k].count, w, h);
    return true;
}

// Packs the points of all lanes by kind: index 0 is left lines, 1 right lines, 2 detect lines, 3
// pre lines. If two lanes have left lines of 3 and 2 points, counts[0] starts 3, 2 and points[0]
// holds them at 0..2 and 3..4. Entries of counts beyond the block's lanes are not written.
bool CQELDataUnit::ConvertHighWayPoint(const HighwayLaneBlock &block, int counts[4][kMaxHighwayLanes],
                                       POINT points[4][kMaxHighwayLanes * QEL_MAX_POINT_NUM])
{
    const int lanes = block.nLaneNum > static_cast<uint32_t>(kMaxHighwayLanes) ? kMaxHighwayLanes
                                                                                : static_cast<int>(block.nLaneNum);
    const int w = m_nWindowWidth;
    const int h = m_nWindowHeight;
    // Next free index per kind. Lanes and points per list are both capped, so it cannot pass the
    // end of the array.
    int used[4] = {0, 0, 0, 0};
    bool any = false;
    for (int lane = 0; lane < lanes; ++lane) {
        const HighwayLaneInfo &info = block.lanes[lane];
        const QelRegion *lists[4] = {&info.leftLine, &info.rightLine, &info.detectLine, &info.preLine};
        for (int k = 0; k < 4; ++k) {
            const int n = clampCount(lists[k]->nPointNum, kLinePoints);
            counts[k][lane] = n;
            for (int i = 0; i < n; ++i) {
                POINT &p = points[k][used[k] + i];
                p = scalePoint(lists[k]->points[i], w, h);
                any = any || p.x != 0 || p.y != 0;
            }
            used[k] += n;
        }
    }
    if (!any) {
        LOG_WARN("ConvertHighWayPoint failed, high way point is invalid!\n");
        return false;
    }
    // Only the filled part of each row is mapped, again after the zero test.
    for (int k = 0; k < 4; ++k)
        convertRegionPoints(points[k], used[k], w, h);
    return true;
}

// The caller guarantees room for count points. It uses the unit's stored window size instead of
// asking the drawer.
void CQELDataUnit::convertPointList(POINT *out, const QelPoint *in, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = scalePoint(in[i], m_nWindowWidth, m_nWindowHeight);
}

// Order is x, y, x, y, hence the alternating sizes. It divides by 8192 and truncates, unlike
// scaleRule: 4096 on a height of 1080 gives 540.
void CQELDataUnit::convertRect(const int16_t in[4], int16_t out[4])
{
    const int32_t sizes[4] = {m_nWindowWidth, m_nWindowHeight, m_nWindowWidth, m_nWindowHeight};
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<int16_t>(static_cast<int32_t>(in[i]) * sizes[i] / 8192);
}

// ---- the layer -----------------------------------------------------------

int CQELDataUnit::drawRule(uint32_t frame)
{
    if (!m_pDrawer)
        return 0;
    // Held for the whole drawing, because the lists hold plain pointers and inputLanes retires
    // rules under this same lock.
    AX_Guard hold(m_ruleLock);
    // Rules in alarm go last, so that they are drawn on top.
    std::stable_partition(m_ruleList.begin(), m_ruleList.end(),
                          [](const QelRuleInfo *r) { return r->nAlarmCount == 0; });
    for (QelRuleInfo *rule : m_ruleList) {
        const std::string name = nameText(rule->sRuleName[0]);
        LOG_DEBUG("Draw One Rule.%s %d %d %d %d\n", name.c_str(), rule->nFrameSeq, rule->nRuleType, frame,
                  rule->bEnable);
        // Frame 0 draws without regard to the rule's frame. Otherwise a rule waits for its frame:
        // one stored with frame 8 is skipped at frame 5 and drawn from 8 on.
        if ((frame != 0 && frame < rule->nFrameSeq) || !rule->bEnable) {
            LOG_ERROR("not need to drawrule\n");
            continue;
        }
        LOG_DEBUG("Draw One Rule.%s %d %d\n", name.c_str(), rule->nFrameSeq, rule->nRuleType);
        drawruleunit(rule, frame);
        if (m_elementSlots[TESSALINE_ELEMENT_RULE].enable &&
            rule->nRuleType == TESSALINE_EVENT_PARKING_STATUS_CHANGE_DETECTION)
            notifyRuleNamePoint(name);
        // Must come after drawruleunit, which compares this field with frame to age the alarm
        // counter once per frame. Set earlier, the two would always match and the counter would
        // stand still except at frame 0.
        rule->nLastDrawFrame = frame;
    }
    // Drawn after the stored rules and so on top of them. They are not sorted by alarm and do not
    // trigger notifyRuleNamePoint.
    for (QelRuleInfo *rule : m_extRuleList) {
        if ((frame != 0 && frame < rule->nFrameSeq) || !rule->bEnable)
            continue;
        drawruleunit(rule, frame);
        rule->nLastDrawFrame = frame;
    }
    return 0;
}

// The host's point record of a type-803 rule, its position scaled to the
// window; the stored record keeps its 0..8191 values.
void CQELDataUnit::notifyRuleNamePoint(const std::string &name)
{
    AX_Guard hold(m_ruleNameConfigLock);
    auto it = m_ruleNamePointMap.find(name);
    // A rule name without a point record causes no callback.
    if (it == m_ruleNamePointMap.end())
        return;
    DrawExtraPointRecord copy = it->second;
    copy.x = scaleRule(copy.x, m_nWindowWidth);
    copy.y = scaleRule(copy.y, m_nWindowHeight);
    // Loaded once, so the null test and the call use the same pointer even if the host replaces
    // the callback in between. The callback gets a pointer to a local copy, valid only during the
    // call.
    if (const auto cb = drawExtraCB.load())
        cb(0, &copy, static_cast<int32_t>(sizeof copy));
}

// Writes the first point again just past the last one but leaves count alone, so closing a list
// twice gives the same outline. pts needs one place more than the largest count.
void CQELDataUnit::drawClosed(RulePoints &list)
{
    if (list.count < 1)
        return;
    list.pts[list.count] = list.pts[0];
    m_pDrawer->drawPolyline(list.pts, list.count + 1);
}

// Where a rule's name or statistics text stands: a point of the display
// settings (position mode 2), the detect line, or rule region 0 closed.
CQELDataUnit::TextPlace CQELDataUnit::textPlace(const RuleGeometry &g, const DisplayTextConfig &text,
                                                bool placeOnLine)
{
    TextPlace place;
    // The configured position uses the same 0..8191 scale as rule points. The second point is set
    // 20 pixels to the right after the region mapping, so the run of the text keeps its length
    // under zoom.
    if (text.posMode == 2) {
        place.pts[0] = POINT{scaleRule(text.posX, g.width), scaleRule(text.posY, g.height)};
        convertRegionPoints(place.pts, 1, g.width, g.height);
        place.pts[1] = POINT{place.pts[0].x + 20, place.pts[0].y};
        place.count = 2;
        return place;
    }
    const RulePoints *from = nullptr;
    bool closed = false;
    // The line is preferred if the setting asks for it and it has points; next comes region 0. If
    // region 0 is missing or empty, the line is used even when it is empty too, which gives count
    // 0, so callers test the count before drawing.
    if (placeOnLine && g.line.count >= 1)
        from = &g.line;
    else if (g.ruleRegionCount == 0 || g.ruleRegions[0].count == 0)
        from = &g.line;
    else {
        from = &g.ruleRegions[0];
        closed = true;
    }
    place.count = from->count;
    std::copy(from->pts, from->pts + from->count, place.pts);
    if (closed) {
        place.pts[place.count] = from->pts[0];
        ++place.count;
    }
    return place;
}

// Works in a fixed order: settings, alarm look and ageing, pen, conversion of the points,
// geometry, detect and exclude regions, then texts. The pen chosen for the rule is selected again
// after steps that switch to another one.
int CQELDataUnit::drawruleunit(QelRuleInfo *rule, uint32_t frame)
{
    const uint32_t type = rule->nRuleType;
    if (type == TESSALINE_EVENT_FACE_RECOGNITION) {
        LOG_DEBUG("rule is EVENT_TYPE_FACERECOGNITION. Not Draw!\n");
        return 0;
    }
    RuleDisplayConfig cfg;
    getRuleNameConfig(rule->sRuleName[0], type, cfg);
    const ElementSlot &alarmSlot = m_elementSlots[TESSALINE_ELEMENT_ALARM];
    // The value before ageing. With a counter of 1 the rule is aged to 0 below, yet
    // drawRuleGeometry still receives 1, so an audio rule is shown on its last alarm drawing.
    const int32_t alarmAtStart = rule->nAlarmCount;
    LOG_DEBUG("drawruleunit %d %d\n", alarmAtStart, alarmSlot.enable.load());

    // Look: the alarm look while the counter is not a multiple of 3, so the
    // alarm colour shows two drawings on and one off; each new frame (every
    // drawing at frame 0) ages the counter by one.
    void *pen = cfg.pen;
    COLORREF nameColour = cfg.name.colour;
    COLORREF statColour = cfg.stat.colour;
    int fillAlpha = 0;
    bool alarmLook = false;
    // The counter ages only while alarms are being shown. With the slot or the show flag off it
    // keeps its value, and the blinking resumes when both are on again.
    if (alarmAtStart != 0 && alarmSlot.enable && (m_nShowType & TESSALINE_SHOW_ALARMS)) {
        // Traced from 5: 5 and 4 show the alarm look, 3 the normal one, 2 and 1 the alarm look
        // again, and at 0 the alarm is over. The fill alpha stays 0 outside the alarm look.
        if (alarmAtStart % 3 != 0) {
            alarmLook = true;
            pen = alarmSlot.pen;
            nameColour = statColour = m_alarmTextColour;
            fillAlpha = cfg.fillAlpha;
        }
        // A negative counter (a negative alarm life) blinks on and never
        // ends; it stops at the bottom of the range instead of overflowing.
        if ((frame == 0 || frame != rule->nLastDrawFrame) && rule->nAlarmCount != INT32_MIN)
            --rule->nAlarmCount;
    }
    // With the display of all rules switched off, a rule appears just in the alarm drawings of its
    // blink. This test and the hide test come after the ageing, so the alarm of an undrawn rule
    // still runs out.
    if (!(m_nShowType & TESSALINE_SHOW_ALL_RULES) && !alarmLook)
        return 0;
    if (cfg.hide)
        return 0;
    // A pen set for the rule type replaces the alarm pen as well; such a rule then shows its alarm
    // through the text colours and the fill, not through its lines.
    if (void *own = ruleColorPen(type))
        pen = own;
    m_pDrawer->selectPen(pen);

    // One member buffer serves all rules. These two types skip convertRulePoint, so it is reset,
    // or the regions and line of the rule drawn before would appear again. The window size is
    // still filled in for textPlace.
    RuleGeometry &g = m_ruleGeometry;
    if (type == QEL_RULE_TYPE_LANE_SET || type == TESSALINE_EVENT_NO_RULER_WATER_LEVEL_DETECTION) {
        g = RuleGeometry{};
        RECT rc = {0, 0, 0, 0};
        m_pDrawer->getWindowRect(&rc);
        g.width = rc.right - rc.left;
        g.height = rc.bottom - rc.top;
    } else if (!convertRulePoint(*rule, g)) {
        LOG_WARN("convertRulePoint failed!\n");
        m_pDrawer->selectPen(pen);
        return 0;
    }

    // Read once, so the geometry and the texts of one drawing agree even if the host switches the
    // slot meanwhile.
    const bool rulesOn = m_elementSlots[TESSALINE_ELEMENT_RULE].enable != 0;
    bool hideName = cfg.hideName != 0;
    if (type == TESSALINE_EVENT_NO_RULER_WATER_LEVEL_DETECTION) {
        if (m_elementSlots[TESSALINE_ELEMENT_ALARM_LEVEL_POINT].enable)
            drawAlarmLevelPoints(rule->pExtData, nameColour, cfg.name.fontSize);
        else
            m_pDrawer->setBlend(false);
    } else if (type == QEL_RULE_TYPE_LANE_SET) {
        // With the lanes drawn, the rule's own name is suppressed. The pen is selected again for
        // the steps that follow.
        if (m_elementSlots[TESSALINE_ELEMENT_HIGHWAY_LANES].enable) {
            drawHighwayLanes(rule->pExtData);
            hideName = true;
            m_pDrawer->selectPen(pen);
        }
    } else if (rulesOn) {
        // False ends the whole rule for this drawing, including its detect and exclude regions and
        // its texts.
        if (!drawRuleGeometry(*rule, g, alarmAtStart, fillAlpha))
            return 0;
    }

    // Detect and exclude regions in their own pens.
    if (g.detectRegionCount > 0 && m_elementSlots[TESSALINE_ELEMENT_DETECT_REGION].enable) {
        m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_DETECT_REGION].pen);
        for (int i = 0; i < g.detectRegionCount; ++i)
            drawClosed(g.detectRegions[i]);
        m_pDrawer->selectPen(pen);
    }
    if (g.excludeRegionCount > 0 && m_elementSlots[TESSALINE_ELEMENT_EXCLUDE_REGION].enable) {
        m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_EXCLUDE_REGION].pen);
        for (int i = 0; i < g.excludeRegionCount; ++i)
            drawClosed(g.excludeRegions[i]);
        m_pDrawer->selectPen(pen);
    }
    // The rule slot governs the ordinary geometry and the texts. Detect and exclude regions, lanes
    // and water-level points follow slots of their own and are already drawn at this point.
    if (!rulesOn) {
        m_pDrawer->selectPen(pen);
        return 0;
    }

    if (!cfg.hideStat) {
        TextPlace place = textPlace(g, cfg.stat, cfg.placeOnLine);
        std::string text;
        if (drawRuleStatText(rule, text, frame) && place.count > 0)
            m_pDrawer->drawString(text.c_str(), place.pts, place.count, statColour, cfg.stat.fontSize, 1, 0, false);
    }
    if (!hideName)
        drawRuleNames(*rule, g, cfg, nameColour);
    m_pDrawer->selectPen(pen);
    return 0;
}

// Geometry by rule type; false when the rule is done for this drawing
// (an audio rule out of alarm shows nothing at all).
bool CQELDataUnit::drawRuleGeometry(const QelRuleInfo &rule, RuleGeometry &g, int32_t alarmAtStart, int fillAlpha)
{
    IDrawer *d = m_pDrawer;
    const uint32_t type = rule.nRuleType;
    const int32_t direction = rule.nDirection;
    // Cases that return have drawn everything for their type. Those that break go on to the
    // general drawing below.
    switch (type) {
    case TESSALINE_EVENT_CROSS_FENCE_DETECTION:
        d->drawPolyline(g.line.pts, g.line.count);
        // Each segment gets its own direction mark, so a line of 4 points has 3. The rule regions
        // of this type are drawn as open lines, not closed outlines.
        for (int i = 0; i + 1 < g.line.count; ++i)
            d->drawLineDirection(g.line.pts[i], g.line.pts[i + 1], direction, 30);
        for (int i = 0; i < g.ruleRegionCount; ++i)
            d->drawPolyline(g.ruleRegions[i].pts, g.ruleRegions[i].count);
        return true;
    case TESSALINE_EVENT_AUDIO_ABNORMAL_DETECTION:
        LOG_DEBUG("EVENT_TYPE_VIDEOABNORMALDETECTION not show\n");
        if (alarmAtStart == 0)
            return false;
        for (int i = 0; i < g.ruleRegionCount; ++i)
            drawClosed(g.ruleRegions[i]);
        return true;
    case TESSALINE_EVENT_AIRPLANE_DETECT:
        // The line is used with exactly two points. Region points are read in pairs: four points
        // give the segments 0-1 and 2-3, and an odd last point is left out.
        if (g.line.count == 2) {
            d->drawLine(g.line.pts[0], g.line.pts[1]);
            d->drawArrow(g.line.pts[0], g.line.pts[1], 10);
        }
        for (int i = 0; i < g.ruleRegionCount; ++i)
            for (int k = 0; k + 1 < g.ruleRegions[i].count; k += 2)
                d->drawLine(g.ruleRegions[i].pts[k], g.ruleRegions[i].pts[k + 1]);
        return true;
    case TESSALINE_EVENT_FINANCE_CONTRABAND_DETECT:
    case TESSALINE_EVENT_FINANCE_CASH_TRANSACTION:
    case TESSALINE_EVENT_STEREO_BANK_NOTES_DETECTION:
        drawClosed(g.line);
        for (int i = 0; i < g.ruleRegionCount; ++i)
            drawClosed(g.ruleRegions[i]);
        return true;
    case TESSALINE_EVENT_ELEVATOR_ABNORMAL:
        // The alert lines are an addition: whether or not they convert, the rule's line and
        // regions are drawn below.
        if (rule.pExtData) {
            RulePoints lines[2];
            if (convertExtDataLinePoint(rule, lines)) {
                d->drawPolyline(lines[0].pts, lines[0].count);
                d->drawPolyline(lines[1].pts, lines[1].count);
            }
        }
        break;
    default:
        break;
    }

    // Keeps the direction to a single mark: the first segment of the detect line comes first, then
    // the first rule region, then the separate direction line.
    bool markDrawn = false;
    if (g.line.count > 0) {
        d->drawPolyline(g.line.pts, g.line.count);
        // A mark needs a segment: a one-point line has none.
        if (direction >= 0 && g.line.count >= 2) {
            d->drawLineDirection(g.line.pts[0], g.line.pts[1], direction, 30);
            markDrawn = true;
        }
    }
    for (int i = 0; i < g.ruleRegionCount; ++i) {
        RulePoints &region = g.ruleRegions[i];
        // The fill takes the place of the outline and uses at most the first four points.
        // fillAlpha is nonzero only in the alarm look, so the fill blinks along with the alarm.
        if (type == TESSALINE_EVENT_FIRE_WARNING && fillAlpha != 0)
            d->fillPolygon(0, region.pts, std::min(region.count, 4), 255, 0, 0, fillAlpha);
        else
            drawClosed(region);
        if (direction >= 0 && !markDrawn) {
            d->drawRegionDirection(region.pts, region.count, direction, 20);
            markDrawn = true;
        }
    }
    // Equal ends mean that no direction line was set. This is also reached with a negative
    // direction, as no mark was drawn then.
    if (!markDrawn && (g.dirLine[0].x != g.dirLine[1].x || g.dirLine[0].y != g.dirLine[1].y)) {
        d->drawLine(g.dirLine[0], g.dirLine[1]);
        d->drawArrow(g.dirLine[0], g.dirLine[1], 10);
    }
    return true;
}

void CQELDataUnit::drawRuleNames(const QelRuleInfo &rule, RuleGeometry &g, const RuleDisplayConfig &cfg,
                                 COLORREF colour)
{
    IDrawer *d = m_pDrawer;
    const uint32_t type = rule.nRuleType;
    const int fontSize = cfg.name.fontSize;
    if (type == TESSALINE_EVENT_CROWD_DISTRI_MAP)
        return;
    if (type == TESSALINE_EVENT_AIRPLANE_DETECT) {
        // The name runs along the first two points of region 0, whatever position the settings
        // give.
        if (g.ruleRegionCount > 0 && g.ruleRegions[0].count >= 2)
            d->drawString(nameText(rule.sRuleName[0]).c_str(), g.ruleRegions[0].pts, 2, colour, fontSize, 0, 0,
                          false);
        return;
    }
    if (isParkingType(type)) {
        drawParkingNames(rule, g, colour, fontSize);
        return;
    }
    // These two types ignore the position settings too: the name follows region 0 without its
    // closing point, and is left out if there is no such region.
    if (type == TESSALINE_EVENT_FINANCE_CONTRABAND_DETECT || type == TESSALINE_EVENT_FINANCE_CASH_TRANSACTION) {
        if (g.ruleRegionCount > 0 && g.ruleRegions[0].count > 0)
            d->drawString(nameText(rule.sRuleName[0]).c_str(), g.ruleRegions[0].pts, g.ruleRegions[0].count, colour,
                          fontSize, 0, 0, false);
        return;
    }
    TextPlace place = textPlace(g, cfg.name, cfg.placeOnLine);
    std::string text = nameText(rule.sRuleName[0]);
    // The counter is read after ageing, so the posture is already missing on the drawing that
    // takes it from 1 to 0. It does not follow the blink: on a drawing in the normal look it is
    // still added.
    if ((type == TESSALINE_EVENT_CROWD_POSTURE_DETECTION || type == TESSALINE_EVENT_VEHICLE_POSTURE_DETECTION) &&
        rule.nAlarmCount >= 1) {
        // In alarm the posture follows the name.
        std::string second = nameText(rule.sRuleName[1]);
        // Reached when both names fill their 128 bytes; then no text is drawn, not even the first
        // name.
        if (text.size() + second.size() >= 256)
            return;
        text += second;
    }
    // A rule without geometry (a water-level rule) has nowhere to put it.
    if (place.count > 0)
        d->drawString(text.c_str(), place.pts, place.count, colour, fontSize, 0, 0, false);
}

// Each parking space with its name and state, then the totals of the lot.
void CQELDataUnit::drawParkingNames(const QelRuleInfo &rule, RuleGeometry &g, COLORREF colour, int fontSize)
{
    IDrawer *d = m_pDrawer;
    // Index i links region, name and id of one parking space, so the three arrays of the record
    // must stay in step.
    for (int i = 0; i < g.ruleRegionCount; ++i) {
        std::string text = nameText(rule.sRuleName[i]);
        auto state = m_ruleStateMap.find(rule.ids[i]);
        // An id without a stored state gets the bare name. States 0, 1 and 2 pick the key at that
        // index; another value adds just the space.
        if (state != m_ruleStateMap.end()) {
            static const char *const kStateKeys[] = {"qel.Unknown", "qel.Occupy", "qel.Spare"};
            text += " ";
            if (state->second >= 0 && state->second <= 2)
                text += translate(kStateKeys[state->second]);
        }
        d->drawString(text.c_str(), g.ruleRegions[i].pts, g.ruleRegions[i].count, colour, fontSize, 4, 0, false);
    }
    // -1 marks a number not yet known; the totals are written only when both are there.
    if (m_parkingTotal == -1 || m_parkingSpare == -1)
        return;
    const std::string text = translate("qel.TotalParkingSpace") + ":" + std::to_string(m_parkingTotal) + " " +
                             translate("qel.SpareParkingSpace") + ":" + std::to_string(m_parkingSpare);
    // 1024 of 8192 is an eighth of the window: at 1920 x 1080 the text runs from (0, 135) to (240,
    // 135).
    const int y = (m_nWindowHeight * 1024) >> 13;
    const POINT at[2] = {{0, y}, {(m_nWindowWidth * 1024) >> 13, y}};
    // A COLORREF keeps blue in its high byte, so this value is blue, not red.
    d->drawString(text.c_str(), at, 2, 0xFF0000, 16, 0, 0, false);
}

// ---- texts and overlays that other parts of the unit draw ----------------
// The water-level alarm points and the highway lanes are in
// qelDataUnitPanelDraw.cpp, the rule statistics text in
// qelDataUnitRuleStatText.cpp.
