// The selected Ex2 object: numbered trajectory, lanes with mark lines that
// turn to the alarm pen under a drawn object, solid and dashed lane lines,
// counts beyond the record's fields, and the crossing list kept bounded.
#include "Ex2Records.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An arbitrary non-null number stands for the host's render handle. The drawer behind the port is
// a recorder, so these tests create no surface for it.
void *const kHandle = reinterpret_cast<void *>(0x5678);

// Copies the two bytes instead of writing through an int16_t pointer, so any offset in the byte
// record will do, whatever its alignment.
void put16(uint8_t *p, int16_t v) { std::memcpy(p, &v, 2); }

// A selection record (subKind 2) with its index, built from raw bytes.
struct Selection {
    // rec points into this object's own r, so r has to be declared first. A copied Selection would
    // still write through rec into the object it was copied from.
    QelTrackEx2Info r = ex2Record(9, 1, 1);
    uint8_t *rec = reinterpret_cast<uint8_t *>(&r);

    // Clearing bytes 72 to 75 also zeroes the lane count at byte 74, so a fresh selection has no
    // lanes until lane() is called.
    explicit Selection(uint8_t index)
    {
        r.subKind = 2;
        std::memset(rec + 72, 0, 4);
        rec[73] = index;
    }
    // Writes point i and sets the count at byte 1016 to i + 1, so points must be added in rising
    // order: the last call decides how many there are. Coordinates take four bytes each from 1020
    // and numbers two bytes each from 1580, which leaves room for (1580 - 1020) / 4 = 140 points.
    void point(int i, int16_t x, int16_t y, int16_t number)
    {
        rec[1016] = static_cast<uint8_t>(i + 1);
        put16(rec + 1020 + 4 * i, x);
        put16(rec + 1022 + 4 * i, y);
        put16(rec + 1580 + 2 * i, number);
    }
    // Fills lane k and sets the lane count to k + 1, so the highest lane has to come last. a and b
    // are the two side lines as x, y, x, y from top to bottom, and marks are the heights of the
    // lines drawn across.
    uint8_t *lane(int k, const int16_t a[4], const int16_t b[4], const char *name, std::vector<int16_t> marks,
                  bool solid)
    {
        rec[74] = static_cast<uint8_t>(k + 1);
        uint8_t *l = rec + 80 + 188 * k;
        // The solid flag sits three bytes ahead of the lane's coordinates, at record byte 77 for
        // lane 0.
        l[-3] = solid;
        for (int i = 0; i < 4; ++i) {
            put16(l + 2 * i, a[i]);
            put16(l + 8 + 2 * i, b[i]);
        }
        // The name has bytes 16 to 34 before the mark count at 35, so it may hold at most 18
        // characters and its terminator.
        std::strcpy(reinterpret_cast<char *>(l + 16), name);
        l[35] = static_cast<uint8_t>(marks.size());
        for (size_t j = 0; j < marks.size(); ++j)
            put16(l + 36 + 2 * j, marks[j]);
        return l;
    }
};

// Feeds records through the public input call, then runs the selected-object layer directly and
// reads what the recorder saw. In an 8192 by 8192 window the recorded points equal the record's
// coordinates, so expected values can be written down unscaled.
struct Ex2Selected : ::testing::Test {
    RecordedPort port{9460};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8192, 8192);
    }
    // Sends one record as a whole input buffer. A failed ASSERT_EQ leaves this helper and not the
    // calling test, which then runs on without the record.
    void input(const QelTrackEx2Info &r, uint32_t frame)
    {
        std::vector<uint8_t> buf = ex2Buffer({r});
        ASSERT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), static_cast<int>(buf.size()),
                                         static_cast<int>(frame)),
                  0);
    }
    // Clears the recorder first, so that counts taken afterwards belong to this one pass. The
    // result is 1 when a selection was drawn and 0 when there was none.
    int drawSelected()
    {
        port.rec.clear();
        return u->drawSelectedTrackEx2();
    }
    // The pen selected at each drawPolyline.
    std::vector<const void *> polylinePens() const
    {
        // Replays the calls in order and notes the pen in force at each polyline. A null entry
        // means that no pen had been selected before it.
        std::vector<const void *> out;
        const void *pen = nullptr;
        for (const auto &c : port.rec.calls()) {
            if (c.op == "selectPen")
                pen = c.handles[0];
            if (c.op == "drawPolyline")
                out.push_back(pen);
        }
        return out;
    }
};

const int16_t kLeft[4] = {1000, 0, 1000, 8000};  // vertical, top to bottom
const int16_t kRight[4] = {3000, 0, 3000, 8000};
// The slanted sides shift 400 to the right over a height of 8000 and stay 2000 apart, so the left
// one is at x = 1000 + 400 * y / 8000.
const int16_t kSlantLeft[4] = {1000, 0, 1400, 8000};
const int16_t kSlantRight[4] = {3000, 0, 3400, 8000};

TEST_F(Ex2Selected, NothingWithoutASelection)
{
    // The box is put in by hand to show that the list is emptied even when the pass finds nothing
    // to draw.
    u->m_selectedCrossBoxesEx2.push_back({1, 2, 3, 4});
    EXPECT_EQ(drawSelected(), 0);
    EXPECT_EQ(port.rec.count("drawLine") + port.rec.count("drawString"), 0u);
    EXPECT_TRUE(u->m_selectedCrossBoxesEx2.empty());
}

TEST_F(Ex2Selected, NumberedTrajectory)
{
    Selection s(1);
    s.point(0, 100, 100, 5);
    s.point(1, 200, 300, 6);
    s.point(2, 400, 300, 7);
    input(s.r, 10);
    DRAW_DrawByRenderHandle(port.port(), kHandle, 10); // the draw pass reaches this layer
    // The record is still in the map after a full pass, which is why drawSelected can draw it
    // again below.
    EXPECT_EQ(u->m_trackEx2Map.count("9.1"), 1u);
    ASSERT_EQ(drawSelected(), 1);
    const auto lines = port.rec.calls("drawLine");
    using P = std::pair<int, int>;
    std::vector<std::pair<P, P>> got;
    for (const auto &c : lines)
        got.push_back({c.points[0], c.points[1]});
    // Three points give five lines: two joining segments and, at each point, a tick 10 long to the
    // right. The segment leaving a point comes before that point's tick, and the last point has a
    // tick alone.
    EXPECT_EQ(got, (std::vector<std::pair<P, P>>{{{100, 100}, {200, 300}},
                                                  {{100, 100}, {110, 100}},
                                                  {{200, 300}, {400, 300}},
                                                  {{200, 300}, {210, 300}},
                                                  {{400, 300}, {410, 300}}}));
    const auto texts = port.rec.calls("drawString");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "5");
    EXPECT_EQ(texts[2].text, "7");
    // The number is placed beyond the tick, from x + 15 to x + 25 at the point's own height: 400
    // becomes 415 and 425.
    EXPECT_EQ(texts[2].points[0], (P{415, 300}));
    EXPECT_EQ(texts[2].points[1], (P{425, 300}));
    EXPECT_EQ(texts[0].colours[0], u->m_elementSlots[3].colour);
}

TEST_F(Ex2Selected, MarkLinesAndTheAlarmPen)
{
    Selection s(1);
    s.lane(0, kSlantLeft, kSlantRight, "lane one", {1000, 3000, 5000, 7000}, true);
    input(s.r, 10);
    // A drawn object between the lines whose box spans the first mark only.
    u->m_selectedCrossBoxesEx2.push_back({2000, 1000, 100, 200});
    ASSERT_EQ(drawSelected(), 1);
    const auto polys = port.rec.calls("drawPolyline");
    ASSERT_EQ(polys.size(), 3u) << "the last height is not used";
    // y 1000 crosses the left line at x 1000 + 400 * 1000 / 8000.
    EXPECT_EQ(polys[0].points[0], (std::pair<int, int>{1050, 1000}));
    EXPECT_EQ(polys[0].points[1], (std::pair<int, int>{3050, 1000}));
    // Slot 2 holds the alarm pen and slot 3 the rule pen. The box touches the line at 1000, so the
    // lines at 3000 and 5000 keep the rule pen.
    EXPECT_EQ(polylinePens(), (std::vector<const void *>{u->m_elementSlots[2].pen, u->m_elementSlots[3].pen,
                                                         u->m_elementSlots[3].pen}));
    const auto texts = port.rec.calls("drawString");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "lane one");
    EXPECT_EQ(port.rec.count("drawLine"), 2u) << "solid lines";
    EXPECT_TRUE(u->m_selectedCrossBoxesEx2.empty());

    // An object outside the lane leaves every mark line in the rule pen.
    input(s.r, 11);
    // The previous pass emptied the list, so a box is added again. Its x of 500 is left of the
    // left side, which is at 1050 at this height.
    u->m_selectedCrossBoxesEx2.push_back({500, 1000, 100, 200});
    drawSelected();
    EXPECT_EQ(polylinePens(), (std::vector<const void *>(3, u->m_elementSlots[3].pen)));
}

TEST_F(Ex2Selected, DashedAndVerticalLaneLines)
{
    Selection vertical(1);
    vertical.lane(0, kLeft, kRight, "v", {}, false);
    input(vertical.r, 10);
    drawSelected();
    EXPECT_EQ(port.rec.count("drawLine"), 0u) << "vertical lines are not dashed";

    Selection solid(2);
    solid.lane(0, kLeft, kRight, "v", {}, true);
    input(solid.r, 11);
    drawSelected();
    EXPECT_EQ(port.rec.count("drawLine"), 2u);

    Selection slanted(3);
    const int16_t a[4] = {0, 0, 420, 0}; // horizontal: 20 dashes of 15 every 21
    // This side is vertical and adds no lines, so every line recorded below is a dash of a.
    const int16_t b[4] = {1000, 0, 1000, 10};
    slanted.lane(0, a, b, "h", {}, false);
    input(slanted.r, 12);
    drawSelected();
    const auto dashes = port.rec.calls("drawLine");
    ASSERT_FALSE(dashes.empty());
    EXPECT_EQ(dashes[0].points[0], (std::pair<int, int>{0, 0}));
    EXPECT_EQ(dashes[0].points[1], (std::pair<int, int>{15, 0}));
    EXPECT_EQ(dashes[1].points[0], (std::pair<int, int>{21, 0}));
    // A dash of 15 and a gap of 6 make a step of 21, and 420 / 21 = 20 dashes. The limit leaves
    // room for one more.
    EXPECT_LE(dashes.size(), 21u);
    EXPECT_LE(dashes.back().points[0].first, 420);
}

// Dashes go on until the line's end x lies between a dash's start and the
// next one's, even when that start lies past the line's end.
TEST_F(Ex2Selected, DashedLineEndsWhereItsEndXIsReached)
{
    using XY = std::pair<int, int>;
    // Each row gives the number of dashes and the ends of the first and last one. For the slanted
    // line from (100, 100) to (400, 500) the direction is (0.6, 0.8), so a step of 21 moves (12.6,
    // 16.8). After 23 steps the start is (389.8, 486.4), cut to (389, 486), and the dash of 15
    // adds (9, 12) to reach (398, 498).
    const struct {
        const char *name;
        int16_t a[4];
        size_t dashes;
        XY first[2], last[2];
    } cases[] = {
        {"near vertical", {500, 0, 502, 500}, 25, {{500, 0}, {500, 14}}, {{502, 503}, {502, 517}}},
        {"long near vertical", {1000, 0, 1001, 8000}, 382, {{1000, 0}, {1000, 14}}, {{1001, 8000}, {1001, 8014}}},
        {"near vertical leftwards", {502, 0, 500, 500}, 2, {{502, 0}, {501, 14}}, {{501, 20}, {500, 34}}},
        {"horizontal", {0, 0, 420, 0}, 20, {{0, 0}, {15, 0}}, {{399, 0}, {414, 0}}},
        {"horizontal leftwards", {420, 0, 0, 0}, 20, {{420, 0}, {405, 0}}, {{21, 0}, {6, 0}}},
        {"slanted", {100, 100, 400, 500}, 24, {{100, 100}, {109, 112}}, {{389, 486}, {398, 498}}},
        {"slanted up and left", {600, 700, 100, 200}, 34, {{600, 700}, {589, 689}}, {{109, 209}, {98, 198}}},
    };
    const int16_t vertical[4] = {3000, 0, 3000, 8000}; // not dashed
    // Each case takes a new index and the next frame number, and its input and draw pass use the
    // same frame. The pass must record the dashes of that case alone.
    uint8_t index = 1;
    uint32_t frame = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Selection s(index++);
        s.lane(0, c.a, vertical, "d", {}, false);
        input(s.r, frame);
        port.rec.clear();
        ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame++)), 0);
        const auto lines = port.rec.calls("drawLine");
        ASSERT_EQ(lines.size(), c.dashes);
        EXPECT_EQ(lines.front().points, (std::vector<XY>{c.first[0], c.first[1]}));
        EXPECT_EQ(lines.back().points, (std::vector<XY>{c.last[0], c.last[1]}));
    }
}

TEST_F(Ex2Selected, CountsBeyondTheRecordAreBounded)
{
    Selection s(1);
    // 255 is the largest value these count bytes can hold. The pass has to stop at 140 points, 21
    // lanes and 75 mark lines a lane instead of reading on.
    s.rec[1016] = 255;
    s.rec[74] = 255;
    for (int k = 0; k < 21; ++k)
        s.rec[80 + 188 * k + 35] = 255;
    input(s.r, 10);
    ASSERT_EQ(drawSelected(), 1);
    // 140 numbered points, 21 lanes of 75 mark lines each, every lane named.
    EXPECT_EQ(port.rec.count("drawPolyline"), 21u * 75u);
    EXPECT_EQ(port.rec.count("drawString"), 140u + 21u);
}

TEST_F(Ex2Selected, CrossingListStaysBoundedWithTheRuleSlotOff)
{
    Selection s(1);
    input(s.r, 10);
    input(ex2Record(1, 2, 5), 10);
    u->m_elementSlots[3].enable = 0;
    // All passes draw the same frame with slot 3 disabled. If the list were emptied only where the
    // rule lines are drawn, it would grow with each pass, so it is checked after every one.
    for (int i = 0; i < 5; ++i) {
        DRAW_DrawByRenderHandle(port.port(), kHandle, 10);
        EXPECT_TRUE(u->m_selectedCrossBoxesEx2.empty());
    }
}

} // namespace
