// Layers of single deployments: point-of-sale receipts (layer 6), water
// gauges (layer 18), and two geometries drawn inside the rule layer: the
// alarm-level points of water-level rules and the lanes of the lane set.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"
#include "Translate/Translate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <string>

namespace {

// Slot 2 (alarms) also switches the receipts on and lends its pen to the
// gauge markers.
const size_t kReceiptText = 2048;
// A ruler never gets more ticks than this: a host step far below the value
// range would otherwise keep the drawing thread in the tick loop.
const int kMaxRulerTicks = 8192;

// The field may fill its width without a terminator; strnlen keeps the read inside it.
std::string fieldText(const char *field, size_t width) { return std::string(field, strnlen(field, width)); }

// Appends piece when it fits with the terminator; false when it does not.
bool appendIfFits(char *buffer, size_t size, const char *piece)
{
    const size_t used = std::strlen(buffer);
    const size_t add = std::strlen(piece);
    // The 1 is for the terminator: with 2040 characters in a buffer of 2048, a piece of 7 fits and
    // one of 8 does not. A piece that does not fit leaves the buffer as it was, never half
    // written.
    if (used + add + 1 > size)
        return false;
    std::memcpy(buffer + used, piece, add + 1);
    return true;
}

// 0..255 from a receipt colour value; negative (not given) is full.
int receiptChannel(float v)
{
    // Written as a negation so that NaN also gives 255.
    if (!(v >= 0.0f))
        return 255;
    // Larger values wrap instead of being clamped: 300 gives 44.
    return static_cast<int>(static_cast<uint64_t>(v) % 256u);
}

std::string formatValue(const char *format, double v, const char *unit)
{
    char out[64];
    // The format has to take a double and then a string, e.g. "%0.3f%s" with 1.5 and "m" gives
    // "1.500m". Longer results are cut at 63 characters.
    std::snprintf(out, sizeof out, format, v, unit);
    return out;
}

ObjectDisplayConfig labelStyle(int fontSize)
{
    ObjectDisplayConfig style;
    style.lineColour = RGB(255, 0, 0);
    style.text.colour = 0x0000FF;
    style.text.fontSize = fontSize;
    return style;
}

} // namespace

// ---- receipts ---------------------------------------------------------------

void CQELDataUnit::appendRuleLine(char *buffer)
{
    // Adds 56 equals signs and a line break to a terminated text. The buffer must hold
    // kReceiptText bytes; when it runs full the line ends early, still terminated.
    size_t used = std::strlen(buffer);
    for (int i = 0; i <= 56 && used + 1 < kReceiptText; ++i) {
        buffer[used++] = i < 56 ? '=' : '\n';
        buffer[used] = '\0';
    }
}

int CQELDataUnit::drawPosData(uint32_t frame)
{
    AX_Guard hold(m_receiptLock);
    for (auto it = m_posReceiptMap.begin(); it != m_posReceiptMap.end();) {
        // The last entry is kept even when it is older than the frame, so the latest receipt stays
        // on screen until another follows. With keys 10, 20 and 30 in that order, frame 25 drops
        // 10 and 20 and draws 30; frame 40 still draws 30.
        const bool last = std::next(it) == m_posReceiptMap.end();
        if (it->first < frame && !last) {
            it = m_posReceiptMap.erase(it);
            continue;
        }
        drawPosReceipt(*it->second);
        break;
    }
    return 0;
}

void CQELDataUnit::drawPosReceipt(const PosReceiptBlock &block)
{
    if (!m_pDrawer || !m_elementSlots[TESSALINE_ELEMENT_ALARM].enable || block.nReceiptNum < 1)
        return;
    const PosReceipt &r = block.receipts[0];
    if (r.bNoData)
        return;
    const uint32_t w = static_cast<uint32_t>(m_nWindowWidth);
    const uint32_t h = static_cast<uint32_t>(m_nWindowHeight);
    POINT pos = {24, 24};
    // A rect without width or height leaves the default corner 24, 24. Otherwise its first corner
    // is scaled from 1/8192 of the window: 4096 at width 1920 gives 960.
    if (r.rect[0] != r.rect[2] && r.rect[1] != r.rect[3])
        pos = {static_cast<LONG>((r.rect[0] * w) >> 13), static_cast<LONG>((r.rect[1] * h) >> 13)};

    std::unique_ptr<char[]> text(new (std::nothrow) char[kReceiptText]);
    std::unique_ptr<char[]> names(new (std::nothrow) char[kReceiptText]);
    if (!text || !names)
        return;
    // Both forms are built side by side, t as the table and n as the list of names, because only
    // the items themselves show which one applies.
    char *t = text.get();
    char *n = names.get();
    n[0] = '\0';
    std::snprintf(t, kReceiptText, "%12s%12s%12s%12s\n", "Item", "Unit Price", "Oty", "Amount");
    appendRuleLine(t);

    // Items that carry only a name, up to the first with any value, are a
    // plain list of names; once a value appears the receipt is a table.
    bool namesOnly = true;
    const int items = r.nItemNum < 0 ? 0 : std::min(r.nItemNum, PosReceipt::kMaxItems);
    for (int i = 0; i < items; ++i) {
        const PosReceiptItem &item = r.items[i];
        const std::string name = fieldText(item.sName, sizeof item.sName);
        const std::string price = fieldText(item.sPrice, sizeof item.sPrice);
        const std::string quantity = fieldText(item.sQuantity, sizeof item.sQuantity);
        const std::string amount = fieldText(item.sAmount, sizeof item.sAmount);
        if (namesOnly) {
            // A unit is enough to make the receipt a table, although no column prints it.
            if (price.empty() && quantity.empty() && amount.empty() && item.sUnit[0] == '\0') {
                if (!appendIfFits(n, kReceiptText, (name + "\n").c_str()))
                    break;
            } else {
                namesOnly = false;
            }
        }
        char line[4 * 128 + 8];
        std::snprintf(line, sizeof line, "%12s%12s%12s%12s\n", name.c_str(), price.c_str(), quantity.c_str(),
                      amount.c_str());
        // A full table ends the loop only once it is known to be the form used; until then the
        // shorter list of names may still take items. With fields of up to 12 characters, the
        // heading and the rule line take 106 characters and a row 49, so 39 rows fit.
        if (!appendIfFits(t, kReceiptText, line) && !namesOnly)
            break;
    }
    if (namesOnly) {
        // Both buffers have the same size, so the copy fits. A receipt without items also ends
        // here, with an empty text instead of a bare heading.
        std::memcpy(t, n, std::strlen(n) + 1);
    } else {
        appendRuleLine(t);
        char total[30];
        std::snprintf(total, sizeof total, "%s", fieldText(r.sTotalPrice, sizeof r.sTotalPrice).c_str());
        const std::string inner = std::string("Total") + ":" + total;
        char line[64];
        std::snprintf(line, sizeof line, "%32s\n", inner.c_str());
        // The result is not needed: when the table has filled the buffer, the total line is left
        // out.
        appendIfFits(t, kReceiptText, line);
    }
    const COLORREF colour = RGB(receiptChannel(r.colourComponent(0)), receiptChannel(r.colourComponent(1)),
                                receiptChannel(r.colourComponent(2)));
    convertRegionPoints(&pos, 1, m_nWindowWidth, m_nWindowHeight);
    m_pDrawer->drawMultiLineString(t, pos, 0, colour, static_cast<int>(r.nFontSize), nullptr);
}

// ---- water gauges -----------------------------------------------------------

void CQELDataUnit::releaseWaterGaugePens()
{
    AX_Guard hold(m_waterLevelLock);
    for (void *&pen : m_waterGaugePens) {
        // The handles come from m_pDrawer; without a drawer they are only forgotten.
        if (pen && m_pDrawer)
            m_pDrawer->deletePen(pen);
        pen = nullptr;
    }
}

int CQELDataUnit::drawWaterLevel(uint32_t frame)
{
    const ElementSlot &slot = m_elementSlots[TESSALINE_ELEMENT_WATER_LEVEL];
    // A slot that is switched off still draws while its lifeCount is not zero.
    if (!m_pDrawer || (!slot.enable && slot.lifeCount == 0))
        return 0;
    AX_Guard hold(m_waterLevelLock);
    if (m_binaryDataParser.m_waterLevelList.empty())
        return 0;
    // Only the newest record is shown, and it is copied under the lock.
    const WaterLevelInfo record = m_binaryDataParser.m_waterLevelList.back();
    if (record.version != 2 && record.version != 3) {
        LOG_INFO("Invalid param,nVersion:%d\n", record.version);
        return 0;
    }
    // The panel's time runs only while new frames are drawn.
    const DWORD now = GetTickCount();
    // A repeated frame or the first call restarts the interval, so it adds nothing: ticks 1000 and
    // 1040 on successive new frames add 40, while five seconds on one frame add 0. The unsigned
    // subtraction below also holds when the tick count wraps.
    if (frame == m_nLastDrawFrame || m_waterLevelLastTick == 0)
        m_waterLevelLastTick = now;
    m_waterLevelShownMs += now - m_waterLevelLastTick;
    m_waterLevelLastTick = now;
    // Whole seconds are compared: with a limit of 5 the panel is still drawn at 4999 ms and gone
    // at 5000.
    if (static_cast<int32_t>(m_waterLevelShownMs / 1000) >= static_cast<int32_t>(m_waterLevelShowSeconds))
        return 0;

    RECT rc = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&rc);
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    // The pen of the layers after this one is given back once the gauges
    // are drawn, so that a gauge pen is never deleted while selected.
    void *before = nullptr;
    // Set by the first gauge that selects a pen, so that later gauges do not overwrite the pen to
    // be restored with one of their own.
    bool saved = false;
    const int gauges = record.gaugeNum < WaterLevelInfo::kMaxGauges ? record.gaugeNum : WaterLevelInfo::kMaxGauges;
    for (int g = 0; g < gauges; ++g)
        drawWaterGauge(record, g, width, height, before, saved);
    if (saved)
        m_pDrawer->selectPen(before);
    return 0;
}

void CQELDataUnit::drawWaterGauge(const WaterLevelInfo &record, int index, int width, int height, void *&restore,
                                  bool &saved)
{
    const WaterGaugeInfo &gauge = record.gauges[index];
    // The pen was made for this index in an earlier pass and is replaced, since the colour kind
    // may have changed. It goes even when the kind below draws nothing.
    if (m_waterGaugePens[index]) {
        m_pDrawer->deletePen(m_waterGaugePens[index]);
        m_waterGaugePens[index] = nullptr;
    }
    // As COLORREF values, kind 1 is blue and kind 2 red. With another kind the gauge is skipped
    // before a pen is created.
    COLORREF colour = 0;
    if (gauge.nColorKind == 1)
        colour = 0xFF0000;
    else if (gauge.nColorKind == 2)
        colour = 0x0000FF;
    else
        return;
    m_waterGaugePens[index] = m_pDrawer->createPen(0, 3, colour);
    void *previous = m_pDrawer->selectPen(m_waterGaugePens[index]);
    if (!saved) {
        restore = previous;
        saved = true;
    }

    // A -1 in either coordinate leaves out the text only; the ruler or the marks below are still
    // drawn.
    if (gauge.textPoint[0] != -1 && gauge.textPoint[1] != -1) {
        const LONG x = gauge.textPoint[0] * width / 8192;
        const LONG y = gauge.textPoint[1] * height / 8192;
        const POINT at[2] = {{x, y}, {x + 20, y}};
        std::string text = translate("qel.WaterValue") + ":" + formatValue("%0.3f%s", gauge.fWaterLevel, "m");
        if (gauge.nInfoKind == 0) {
            static const char *const kStatus[4] = {"com.Unknow", "com.Normal", "qel.HigtWaterLevel",
                                                   "qel.LowWaterLevel"};
            text += "\n" + translate("qel.WaterStatus") + ":";
            // A status outside the table leaves the label without a value instead of reading past
            // it.
            if (gauge.nWaterStatus < 4)
                text += translate(kStatus[gauge.nWaterStatus]);
        } else if (gauge.nInfoKind == 1) {
            text += "\n" + translate("qel.WaterSpeed") + ":" + formatValue("%0.3f%s", gauge.fWaterSpeed, "m/s");
            // Negative values are left out and zero is printed.
            const struct {
                float value;
                const char *key;
                const char *unit;
            } extra[3] = {{gauge.fSectionSpeed, "qel.CrossSectionSpeed", "m/s"},
                          {gauge.fCurrentFlow, "qel.CurrentTraffic", "m3/s"},
                          {gauge.fTotalFlow, "qel.AccumulatedTraffic", "m3/s"}};
            for (const auto &e : extra)
                if (e.value >= 0)
                    text += "\n" + translate(e.key) + ":" + formatValue("%0.3f%s", e.value, e.unit);
        }
        m_pDrawer->drawString(text.c_str(), at, 2, colour, 18, 0, 0, false);
    }

    // Version 2 has a ruler with ticks between the two points; version 3, the other one
    // drawWaterLevel lets through, has just a labelled mark at each point.
    if (record.version == 2) {
        drawWaterRuler(gauge, colour, width, height);
        return;
    }
    const int16_t *marks[2] = {gauge.rulerPoint1, gauge.rulerPoint2};
    const float values[2] = {gauge.fRulerValue1, gauge.fRulerValue2};
    for (int k = 0; k < 2; ++k) {
        if (marks[k][0] == -1 || marks[k][1] == -1)
            continue;
        const POINT at = {(marks[k][0] * m_nWindowWidth) >> 13, (marks[k][1] * m_nWindowHeight) >> 13};
        std::ostringstream value;
        // The stream prints without trailing zeros, so 1.50 appears as "1.5", unlike the fixed
        // decimals of the ruler.
        value << values[k];
        // This replaces the gauge pen selected above; drawWaterLevel puts the earlier pen back
        // after the last gauge.
        m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_ALARM].pen);
        drawLabelBoxEx2(at, labelStyle(20), value.str());
    }
}

// Ticks run from the first point toward the second, one per step of the
// value range, each labelled with its value; the second point gets the end
// tick.
void CQELDataUnit::drawWaterRuler(const WaterGaugeInfo &gauge, COLORREF colour, int width, int height)
{
    const POINT p1 = {gauge.rulerPoint1[0] * width / 8192, gauge.rulerPoint1[1] * height / 8192};
    const POINT p2 = {gauge.rulerPoint2[0] * width / 8192, gauge.rulerPoint2[1] * height / 8192};
    m_pDrawer->drawLine(p1, p2);
    const double dx = p1.x - p2.x;
    const double dy = p1.y - p2.y;
    // A level ruler gets its line but no ticks. Two equal points end here too, which keeps length
    // above zero for the divisions below.
    if (dy == 0)
        return;
    // cos and sin of the ruler's angle, exact for an upright ruler.
    const double length = std::sqrt(dx * dx + dy * dy);
    const double cosA = dx / length;
    const double sinA = dy / length;
    const float step = gauge.fRulerStep == 0 ? 0.01f : gauge.fRulerStep;
    // The number of steps, not necessarily whole. Values 0 and 1 with step 0.25 give 4; equal
    // values give 0 and leave just the end tick.
    const float n = std::fabs(gauge.fRulerValue1 - gauge.fRulerValue2) / step;
    // A host step far below the value range gives an absurd offset (or NaN):
    // hold it to something a window can show.
    const double half = n == 0 ? 0.0 : std::fabs(length / n * sinA) * 0.5;
    const LONG offset = std::isfinite(half) ? static_cast<LONG>(std::min(half, 1.0e6)) : 0;
    auto tick = [&](POINT base, float value) {
        m_pDrawer->drawLine(base, POINT{base.x + 10, base.y});
        const POINT at[2] = {{base.x + 10, base.y - offset}, {base.x + 25, base.y - offset}};
        m_pDrawer->drawString(formatValue("%0.2f%s", value, "m").c_str(), at, 2, colour, 18, 0, 0, false);
    };
    for (int k = 0; k < n && k < kMaxRulerTicks; ++k) {
        // dx and dy are p1 minus p2, so subtracting moves toward p2. From y 300 to y 100 with 4
        // steps the ticks lie at 300, 250, 200 and 150.
        const double along = k * length / n;
        const POINT base = {static_cast<LONG>(p1.x - cosA * along), static_cast<LONG>(p1.y - sinA * along)};
        tick(base, gauge.fRulerValue1 + step * k);
    }
    // The loop stops before n, so the end tick is drawn here, with the given value instead of a
    // sum of steps.
    tick(p2, gauge.fRulerValue2);
}

// ---- geometries of the rule layer (under m_ruleLock) ------------------------

void CQELDataUnit::drawAlarmLevelPoints(const void *levelBlock, COLORREF colour, int fontSize)
{
    // The block is taken as a QelRuleLevelBlock without a check of its type, so the caller has to
    // pass the right one. A ruler that does not have exactly two points draws nothing, level
    // points included.
    const QelRuleLevelBlock *block = static_cast<const QelRuleLevelBlock *>(levelBlock);
    if (!block || !m_pDrawer || block->virtualRuler.nPointNum != 2)
        return;
    m_pDrawer->setBlend(true);
    POINT ruler[2];
    convertPointList(ruler, block->virtualRuler.points, 2);
    m_pDrawer->drawPolyline(ruler, 2);
    const std::string name = fieldText(block->sRuleName, sizeof block->sRuleName);
    m_pDrawer->drawString(name.c_str(), ruler, 2, colour, fontSize, 0, 0, false);

    void *pen = m_pDrawer->createPen(0, 3, 0x0000FF);
    void *before = m_pDrawer->selectPen(pen);
    // The count comes from the block and is held to the size of the point array.
    const int points = std::min<uint32_t>(block->levelPoints.nPointNum, QEL_MAX_POINT_NUM);
    const ObjectDisplayConfig style = labelStyle(12);
    for (int k = 0; k < points; ++k) {
        POINT at;
        convertPointList(&at, &block->levelPoints.points[k], 1);
        drawLabelBoxEx2(at, style, translate("qel.AlarmLevel") + std::to_string(k + 1));
    }
    // The earlier pen is selected again before the delete, so the pen is not in use when it goes.
    m_pDrawer->selectPen(before);
    if (pen)
        m_pDrawer->deletePen(pen);
}

void CQELDataUnit::drawHighwayLanes(const void *laneBlock)
{
    const HighwayLaneBlock *block = static_cast<const HighwayLaneBlock *>(laneBlock);
    if (!block || !m_pDrawer)
        return;
    const int savedStyle = m_pDrawer->getLineStyle();
    // These index counts and points, so they have to match the order in which ConvertHighWayPoint
    // fills its four lists.
    enum { kLeft, kRight, kDetect, kPre };
    int counts[4][kMaxHighwayLanes] = {};
    // Each list holds the points of the lanes back to back, with counts giving the share of each
    // lane.
    POINT points[4][kMaxHighwayLanes * QEL_MAX_POINT_NUM];
    if (!ConvertHighWayPoint(*block, counts, points))
        return;
    // Creates a pen, runs draw with it, then selects the previous pen before deleting this one.
    // The drawing happens inside the call, so the lambdas may hold references to the lane's
    // locals.
    auto withPen = [&](int style, int width, COLORREF colour, auto &&draw) {
        void *pen = m_nDrawerType == 0 ? m_pDrawer->createGeometricPen(style, width, colour)
                                       : m_pDrawer->createPen(style, width, colour);
        void *before = m_pDrawer->selectPen(pen);
        draw();
        m_pDrawer->selectPen(before);
        if (pen)
            m_pDrawer->deletePen(pen);
    };
    const int lanes = std::min<uint32_t>(block->nLaneNum, kMaxHighwayLanes);
    int first[4] = {0, 0, 0, 0}; // each list's first point of the lane
    for (int lane = 0; lane < lanes; ++lane) {
        const HighwayLaneInfo &info = block->lanes[lane];
        const POINT *pts[4];
        int cnt[4];
        for (int k = 0; k < 4; ++k) {
            pts[k] = points[k] + first[k];
            cnt[k] = counts[k][lane];
            // Has to advance for every lane and list, drawn or not, or later lanes would start at
            // the wrong point. Left counts 3 and 2 put lane 0 at point 0 and lane 1 at point 3.
            first[k] += cnt[k];
        }
        auto boundary = [&](int k, uint32_t dotted, COLORREF colour) {
            withPen(dotted ? 1 : 0, 3, colour, [&] {
                m_pDrawer->drawPolyline(pts[k], cnt[k]);
                // The arrow follows the last segment, so it needs two points.
                if (cnt[k] >= 2)
                    m_pDrawer->drawArrow(pts[k][cnt[k] - 2], pts[k][cnt[k] - 1], 10);
            });
        };
        boundary(kLeft, info.bLeftDotted, info.leftColour);
        boundary(kRight, info.bRightDotted, info.rightColour);
        if (cnt[kPre] > 0) {
            withPen(0, 3, 0x0000FF, [&] { m_pDrawer->drawPolyline(pts[kPre], cnt[kPre]); });
            if (cnt[kLeft] > 0 && cnt[kRight] > 0) {
                withPen(1, 1, 0xFFFFFF, [&] {
                    // Joins the two boundaries at their first and last points, closing the lane's
                    // outline. Both lists must have points, because the index of the last one is
                    // the count minus 1.
                    m_pDrawer->drawLine(pts[kLeft][0], pts[kRight][0]);
                    m_pDrawer->drawLine(pts[kLeft][cnt[kLeft] - 1], pts[kRight][cnt[kRight] - 1]);
                });
            }
        }
        if (cnt[kDetect] > 0)
            withPen(0, 3, 0x00FFFF, [&] { m_pDrawer->drawPolyline(pts[kDetect], cnt[kDetect]); });
    }
    // Puts back the line style read at the start; the early returns above come before a pen is
    // selected.
    m_pDrawer->setLineStyle(savedStyle);
}
