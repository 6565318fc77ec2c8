// The selected Ex2 object: its newest selection record's numbered
// trajectory and lanes (two lines each, crossed by mark lines that turn to
// the alarm pen while a drawn object stands on them). The Ex2 layer of the
// same drawing fills the crossing list; this step empties it at every
// drawing, so that it never outgrows one drawing's objects.
#include "qelDataUnit.h"

#include "IDrawer/IDrawer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

// A mark count is cut to 76: the last of its 75 mark lines then takes its
// height from the two bytes after the lane's heights (the next lane's
// first), which still lie inside the record for every lane.
const int kMaxMarks = QEL_EX2_LANE_HEIGHTS + 2;
static_assert(offsetof(QelEx2SelectionRecord, lanes) + sizeof(QelEx2SelectionLane) * (QEL_EX2_MAX_LANES - 1) +
                      offsetof(QelEx2SelectionLane, heights) + 2 * (kMaxMarks - 1) <=
                  QEL_TRACK_EX2_SIZE,
              "mark heights stay inside the record");

int16_t laneHeight(const uint8_t *rec, int lane, int j)
{
    int16_t v;
    std::memcpy(&v,
                rec + offsetof(QelEx2SelectionRecord, lanes) + sizeof(QelEx2SelectionLane) * static_cast<size_t>(lane) +
                    offsetof(QelEx2SelectionLane, heights) + sizeof v * static_cast<size_t>(j),
                sizeof v);
    return v;
}

// Dashed lane lines: a dash of 15 pixels starts every 21 along the line.
const double kDashStep = 21;
const double kDashLength = 15;

struct Direction {
    double x = 0, y = 0;
};

Direction unitDirection(POINT a, POINT b)
{
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    if (len == 0)
        return {};
    return {static_cast<double>(dx) / len, static_cast<double>(dy) / len};
}

// Where the line through a with direction u crosses y = Y; (-1, -1) when it
// runs horizontally (or has no length) and so never crosses.
POINT crossingAt(POINT a, Direction u, int32_t Y)
{
    if (u.y == 0)
        return {-1, -1};
    const double x = ((static_cast<double>(a.y) - Y) * u.x - a.x * u.y) / -u.y;
    const double y = (-static_cast<double>(Y) * u.y) / -u.y;
    return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

// Above 0: c lies right of the line; below 0: left; 0: no answer.
int64_t sideOf(POINT c, POINT a, Direction u)
{
    const POINT x = crossingAt(a, u, c.y);
    if (x.x == -1 && x.y == -1)
        return 0;
    const int64_t d = static_cast<int64_t>(c.x) - x.x;
    return d == 0 ? 1 : d;
}

} // namespace

int CQELDataUnit::drawSelectedTrackEx2()
{
    AX_Guard guard(m_trackLock);
    if (m_selectedIndexEx2 == -1 || !m_elementSlots[TESSALINE_ELEMENT_RULE].enable || !m_pDrawer) {
        m_selectedCrossBoxesEx2.clear();
        return 0;
    }
    RECT rc = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&rc);
    const int64_t W = rc.right - rc.left, H = rc.bottom - rc.top;
    auto scale = [&](const int16_t *p) {
        return POINT{static_cast<LONG>(p[0] * W / 8192), static_cast<LONG>(p[1] * H / 8192)};
    };
    void *const pen = m_elementSlots[TESSALINE_ELEMENT_RULE].pen;
    const COLORREF colour = m_elementSlots[TESSALINE_ELEMENT_RULE].colour;
    m_pDrawer->selectPen(pen);

    TrackEx2FrameList &frames = m_trackEx2Map[m_selectedObjectKey];
    while (frames.size() > 1)
        frames.pop_front();
    if (!frames.empty()) {
        const uint8_t *rec = reinterpret_cast<const uint8_t *>(&frames.back().second);
        QelEx2SelectionRecord sel;
        std::memcpy(&sel, rec, sizeof sel);

        const int n = std::min<int>(sel.pointCount, QEL_EX2_MAX_POINTS);
        for (int i = 0; i < n; ++i) {
            const POINT p = scale(sel.points[i]);
            if (i != n - 1)
                m_pDrawer->drawLine(p, scale(sel.points[i + 1]));
            m_pDrawer->drawLine(p, POINT{p.x + 10, p.y});
            char text[16];
            const int32_t number = sel.numbers[i];
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(number));
            const POINT at[2] = {{p.x + 15, p.y}, {p.x + 25, p.y}};
            m_pDrawer->drawString(text, at, 2, colour, 16, 0, 0, false);
        }

        // Lanes past the fixed part lie over the trajectory: read each from
        // the record's bytes.
        const int lanes = std::min<int>(sel.laneCount, QEL_EX2_MAX_LANES);
        for (int k = 0; k < lanes; ++k) {
            QelEx2SelectionLane lane;
            std::memcpy(&lane, rec + offsetof(QelEx2SelectionRecord, lanes) + sizeof lane * static_cast<size_t>(k),
                        sizeof lane);
            const POINT a1 = scale(lane.left), a2 = scale(lane.left + 2), b1 = scale(lane.right),
                        b2 = scale(lane.right + 2);
            const Direction uA = unitDirection(a1, a2), uB = unitDirection(b1, b2);
            const int marks = std::min<int>(lane.markCount, kMaxMarks);
            for (int j = 0; j + 1 < marks; ++j) {
                const int32_t Y = static_cast<int32_t>(laneHeight(rec, k, j) * H / 8192);
                const POINT line[2] = {crossingAt(a1, uA, Y), crossingAt(b1, uB, Y)};
                for (const auto &e : m_selectedCrossBoxesEx2) {
                    const POINT c = {e[0], e[1]};
                    if (sideOf(c, a1, uA) > 0 && sideOf(c, b1, uB) < 0 && e[1] - e[3] <= Y && Y <= e[1] + e[3])
                        m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_ALARM].pen);
                }
                m_pDrawer->drawPolyline(line, 2);
                m_pDrawer->selectPen(pen);
                if (j == 0) {
                    const std::string text(lane.name, strnlen(lane.name, sizeof lane.name));
                    m_pDrawer->drawString(text.c_str(), line, 2, colour, 16, 0, 0, false);
                }
            }
            if (lane.solidLines) {
                m_pDrawer->drawLine(a1, a2);
                m_pDrawer->drawLine(b1, b2);
                continue;
            }
            auto dashed = [&](POINT from, POINT to, Direction u) {
                if (from.x == to.x)
                    return;
                // The stop test is met within length / step + 2 dashes (the
                // last may start past the line's end); the bound, one dash
                // beyond, only keeps a loop that would miss it from running on.
                const double len = std::hypot(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y));
                for (int d = 0; d <= len / kDashStep + 2; ++d) {
                    const POINT s = {static_cast<LONG>(from.x + kDashStep * d * u.x),
                                     static_cast<LONG>(from.y + kDashStep * d * u.y)};
                    const POINT e = {static_cast<LONG>(s.x + kDashLength * u.x),
                                     static_cast<LONG>(s.y + kDashLength * u.y)};
                    m_pDrawer->drawLine(s, e);
                    const int64_t next = static_cast<int64_t>(s.x + kDashStep * u.x);
                    if (std::llabs(to.x - s.x) + std::llabs(to.x - next) <= std::llabs(s.x - next))
                        break;
                }
            };
            dashed(a1, a2, uA);
            dashed(b1, b2, uB);
        }
    }
    m_selectedCrossBoxesEx2.clear();
    return 1;
}
