// Queue and selection records built from their public structs reach the
// drawing with every field where the struct puts it: what is drawn is
// derived from the struct's fields, so a layout that disagrees with the
// library's reading shows as a wrong point, pen or text.
#include "Ex2Records.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "Translate/Translate.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);
using P = std::pair<int, int>;

struct Ex2Bodies : ::testing::Test {
    RecordedPort port{9470};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8192, 8192); // picture space and pixels coincide
    }
    // The header through .info, as for any Ex2 record.
    static QelTrackEx2Record record(uint8_t classId, uint32_t objectId, uint8_t objType, uint8_t subKind)
    {
        QelTrackEx2Record r;
        std::memset(&r, 0, sizeof r);
        r.info = ex2Record(classId, objectId, objType);
        r.info.subKind = subKind;
        return r;
    }
    void input(const QelTrackEx2Record &r, int frame)
    {
        ASSERT_EQ(DRAW_InputTrackDataEx2(port.port(), TESSALINE_EX2_OBJECTS, &r, static_cast<int>(sizeof r), frame),
                  0);
    }
    // Each drawPolyline and drawLine with the pen selected at the time.
    std::vector<std::pair<RecordingDrawer::Call, const void *>> strokes() const
    {
        std::vector<std::pair<RecordingDrawer::Call, const void *>> out;
        const void *pen = nullptr;
        for (const auto &c : port.rec.calls()) {
            if (c.op == "selectPen")
                pen = c.handles[0];
            if (c.op == "drawPolyline" || c.op == "drawLine")
                out.push_back({c, pen});
        }
        return out;
    }
};

std::vector<P> closedPolygon(const int16_t (*points)[2])
{
    std::vector<P> out;
    for (int k = 0; k < 4; ++k)
        out.push_back({points[k][0], points[k][1]});
    out.push_back(out.front());
    return out;
}

TEST_F(Ex2Bodies, QueueRecord)
{
    // Items of every pen combination; each polygon a different quadrilateral.
    struct Item {
        uint8_t penA, penB;
        uint32_t lengthCm;
        int16_t y;
    };
    const std::vector<Item> items = {{1, 0, 1350, 1000}, {0, 2, 420, 2500}, {2, 1, 99, 4000}, {1, 1, 100000, 5500}};
    QelTrackEx2Record r = record(4, 18, TESSALINE_EX2_OBJ_QUEUE, TESSALINE_EX2_SUB_OBJECT);
    r.queue.itemCount = static_cast<uint8_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        QelEx2QueueItem &q = r.queue.items[i];
        const int16_t y = items[i].y;
        q.penA = items[i].penA;
        q.penB = items[i].penB;
        q.lengthCm = items[i].lengthCm;
        const int16_t line[4] = {1000, y, 3000, static_cast<int16_t>(y + 100)};
        std::memcpy(q.line, line, sizeof line);
        const int16_t a[4][2] = {{900, y}, {3100, y}, {3200, static_cast<int16_t>(y + 700)}, {800, static_cast<int16_t>(y + 650)}};
        const int16_t b[4][2] = {{1500, y}, {2500, y}, {2600, static_cast<int16_t>(y + 400)}, {1400, static_cast<int16_t>(y + 420)}};
        std::memcpy(q.polygonA, a, sizeof a);
        std::memcpy(q.polygonB, b, sizeof b);
    }
    input(r, 10);
    port.rec.clear();
    DRAW_DrawByRenderHandle(port.port(), kHandle, 10);

    std::vector<std::pair<std::vector<P>, const void *>> want;
    std::vector<std::string> wantTexts;
    auto penOf = [&](uint8_t b) { return b == 1 ? u->m_elementSlots[1].pen : u->m_elementSlots[2].pen; };
    for (size_t i = 0; i < items.size(); ++i) {
        const QelEx2QueueItem &q = r.queue.items[i];
        if (q.penA)
            want.push_back({closedPolygon(q.polygonA), penOf(q.penA)});
        if (q.penB)
            want.push_back({closedPolygon(q.polygonB), penOf(q.penB)});
        want.push_back({{{q.line[0], q.line[1]}, {q.line[2], q.line[3]}}, u->m_elementSlots[15].pen});
        wantTexts.push_back(translate("qel.QueueLength") + std::to_string(q.lengthCm / 100));
    }
    const auto got = strokes();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first.points, want[i].first) << "stroke " << i;
        EXPECT_EQ(got[i].second, want[i].second) << "stroke " << i;
    }
    const auto texts = port.rec.calls("drawString");
    ASSERT_EQ(texts.size(), wantTexts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, wantTexts[i]);
        EXPECT_EQ(texts[i].points[1], (P{r.queue.items[i].line[2], r.queue.items[i].line[3] - 8192 * 20 / 1024}));
    }
}

// A solid lane with two mark lines, its points given by the struct.
QelEx2SelectionLane solidLane(int16_t x, const char *name)
{
    QelEx2SelectionLane lane;
    std::memset(&lane, 0, sizeof lane);
    lane.solidLines = 1;
    const int16_t left[4] = {x, 500, x, 7500}, right[4] = {static_cast<int16_t>(x + 800), 500,
                                                          static_cast<int16_t>(x + 800), 7500};
    std::memcpy(lane.left, left, sizeof left);
    std::memcpy(lane.right, right, sizeof right);
    std::memcpy(lane.name, name, std::min(std::strlen(name), sizeof lane.name)); // unterminated when full
    lane.markCount = 3;
    lane.heights[0] = 2000;
    lane.heights[1] = 6000;
    lane.heights[2] = 7000; // the last height is not read
    return lane;
}

// Where the library must have drawn a solid lane: its two lines and a mark
// line across at each height but the last.
void expectLane(const std::vector<RecordingDrawer::Call> &lines, const std::vector<RecordingDrawer::Call> &marks,
                const QelEx2SelectionLane &lane)
{
    auto has = [](const std::vector<RecordingDrawer::Call> &calls, P a, P b) {
        for (const auto &c : calls)
            if (c.points.size() == 2 && c.points[0] == a && c.points[1] == b)
                return true;
        return false;
    };
    EXPECT_TRUE(has(lines, {lane.left[0], lane.left[1]}, {lane.left[2], lane.left[3]})) << lane.name;
    EXPECT_TRUE(has(lines, {lane.right[0], lane.right[1]}, {lane.right[2], lane.right[3]})) << lane.name;
    for (int j = 0; j + 1 < lane.markCount; ++j)
        EXPECT_TRUE(has(marks, {lane.left[0], lane.heights[j]}, {lane.right[0], lane.heights[j]}))
            << lane.name << " mark " << j;
}

TEST_F(Ex2Bodies, SelectionRecord)
{
    QelTrackEx2Record r = record(9, 1, 1, TESSALINE_EX2_SUB_SELECTION);
    r.selection.selectionIndex = 1;
    r.selection.pointCount = 3;
    const int16_t points[3][2] = {{6000, 7000}, {6200, 6000}, {6500, 5000}};
    std::memcpy(r.selection.points, points, sizeof points);
    r.selection.numbers[0] = 41;
    r.selection.numbers[1] = 42;
    r.selection.numbers[2] = -1; // a 16-bit value read as signed and widened
    r.selection.laneCount = QEL_EX2_SELECTION_LANES;
    const char *names[QEL_EX2_SELECTION_LANES] = {"L1", "L2", "L3", "L4", "a name of 19 chars!"};
    for (int k = 0; k < QEL_EX2_SELECTION_LANES; ++k)
        r.selection.lanes[k] = solidLane(static_cast<int16_t>(200 + 1100 * k), names[k]);
    input(r, 10);
    DRAW_DrawByRenderHandle(port.port(), kHandle, 10);
    port.rec.clear();
    ASSERT_EQ(u->drawSelectedTrackEx2(), 1);

    std::vector<std::string> texts;
    for (const auto &c : port.rec.calls("drawString"))
        texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"41", "42", "4294967295", "L1", "L2", "L3", "L4",
                                               "a name of 19 chars!"}));
    const auto lines = port.rec.calls("drawLine");
    EXPECT_EQ(lines.front().points, (std::vector<P>{{6000, 7000}, {6200, 6000}}));
    const auto marks = port.rec.calls("drawPolyline");
    EXPECT_EQ(marks.size(), 2u * QEL_EX2_SELECTION_LANES);
    for (const QelEx2SelectionLane &lane : r.selection.lanes)
        expectLane(lines, marks, lane);
}

TEST_F(Ex2Bodies, LanesBeyondTheFixedPartLieOverTheTrajectory)
{
    QelTrackEx2Record r = record(9, 2, 1, TESSALINE_EX2_SUB_SELECTION);
    r.selection.selectionIndex = 2;
    r.selection.laneCount = QEL_EX2_MAX_LANES;
    const QelEx2SelectionLane last = solidLane(5000, "last");
    uint8_t *bytes = reinterpret_cast<uint8_t *>(&r);
    std::memcpy(bytes + offsetof(QelEx2SelectionRecord, lanes) + sizeof last * (QEL_EX2_MAX_LANES - 1), &last,
                sizeof last);
    input(r, 10);
    port.rec.clear();
    ASSERT_EQ(u->drawSelectedTrackEx2(), 1);
    const auto strings = port.rec.calls("drawString");
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, "last");
    expectLane(port.rec.calls("drawLine"), port.rec.calls("drawPolyline"), last);
}

} // namespace
