// The move-check grid, video-overlay grid, smart-motion and time-box layers
// through the recording drawer: which stored grid a frame draws and which it
// frees, cell geometry, side modes and colours, time-box outlines and texts,
// smart-motion boxes, pens, expiry and the draw-one-track reports.
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "DisplayConfig.h"
#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

using Bytes = std::vector<uint8_t>;
using Rect = std::array<int, 4>;

// Four header bytes, then the cells: grid(2, 1, {3}) gives the bytes 2, 1, 0, 0, 3.
Bytes grid(uint8_t columns, uint8_t rows, const Bytes &payload)
{
    Bytes b(4 + payload.size());
    b[0] = columns;
    b[1] = rows;
    std::copy(payload.begin(), payload.end(), b.begin() + 4);
    return b;
}

struct TrackReport {
    uint32_t classId;
    uint32_t objectId;
    int32_t op;
    int32_t type;
    std::array<int16_t, 4> box;
    int32_t kind;
};

int recordTrack(uint32_t classId, uint32_t objectId, int32_t op, int32_t type, const void *data, int32_t kind,
                void *user)
{
    TrackReport r = {classId, objectId, op, type, {}, kind};
    std::memcpy(r.box.data(), data, sizeof r.box);
    static_cast<std::vector<TrackReport> *>(user)->push_back(r);
    return 0;
}

// The tests send input and draw through the exported functions, then read the result from the
// recorder and the stored state from u, which belongs to port and must not be used beyond it.
struct GridDraw : ::testing::Test {
    RecordedPort port{9602};
    CQELDataUnit *u = nullptr;
    std::vector<TrackReport> reports;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        // Move-check grids start out disabled; without this the type 7 inputs would be dropped.
        DRAW_SetEnable(port.port(), 7, 1);
        port.rec.setWindowSize(1000, 600);
    }

    void input(int type, const Bytes &b, int frame)
    {
        DRAW_InputQELData(port.port(), type, b.data(), static_cast<int>(b.size()), frame);
    }
    // Clears the recorder first, so rects(), modes() and the counts speak of the last frame alone.
    // It returns void because ASSERT_EQ needs that, and a failure in it does not stop the calling
    // test.
    void draw(uint32_t frame)
    {
        port.rec.clear();
        ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame)), 0);
    }
    std::vector<Rect> rects() const
    {
        std::vector<Rect> out;
        for (const auto &c : port.rec.calls("drawRect"))
            out.push_back(c.rects[0]);
        return out;
    }
    std::vector<long long> modes() const
    {
        std::vector<long long> out;
        for (const auto &c : port.rec.calls("drawRect"))
            out.push_back(c.ints[0]);
        return out;
    }
    void motion(uint32_t id, std::array<uint16_t, 4> box, uint8_t type, int frame)
    {
        // The message is a head with the object count in byte 1, followed by one object. The box
        // holds left, top, right and bottom on a scale of 8192 to the window.
        Bytes b(sizeof(MotionData) + sizeof(MotionObjData));
        b[1] = 1;
        MotionObjData o = {};
        o.nObjectID = id;
        std::memcpy(o.box, box.data(), sizeof o.box);
        o.nObjectType = type;
        std::memcpy(b.data() + sizeof(MotionData), &o, sizeof o);
        input(23, b, frame);
    }
    void trackReports() { DRAW_SetDrawOneTrackCallback(port.port(), recordTrack, &reports); }
};

// Grid 100 is one cell over the window, grid 110 two columns: the rectangle
// count tells which was drawn.
TEST_F(GridDraw, FrameSelectsTheLastGridAtOrBeforeIt)
{
    // A move-check grid packs its cells as bits, so the payload 3 sets two cells, while the
    // overlay grid spends a byte on each and needs {1, 1}.
    input(7, grid(1, 1, {1}), 100);
    input(7, grid(2, 1, {3}), 110);
    input(36, grid(1, 1, {1}), 100);
    input(36, grid(2, 1, {1, 1}), 110);
    struct Step {
        uint32_t frame;
        size_t moveCheckRects; // 0: not drawn
        size_t overlayCells;
        size_t storedAfter;    // in each list
    };
    // The order of the steps matters: drawing frame 111 frees grid 100, so a later step could not
    // go back to it.
    const Step steps[] = {
        {99, 0, 0, 2},  // before every grid: nothing drawn, nothing freed
        {105, 1, 1, 2}, // grid 100
        {111, 2, 2, 1}, // grid 110; grid 100 freed
        {135, 2, 2, 1}, // 25 frames on: still drawn
        {136, 0, 2, 1}, // the move-check grid stops, stays stored; the overlay goes on
        {5000, 0, 2, 1},
    };
    for (const Step &s : steps) {
        draw(s.frame);
        EXPECT_EQ(rects().size(), s.moveCheckRects) << s.frame;
        EXPECT_EQ(port.rec.count("fillPolygon"), s.overlayCells) << s.frame;
        EXPECT_EQ(u->m_AlarmMap.size(), s.storedAfter) << s.frame;
        EXPECT_EQ(u->m_VideoOverlayList.size(), s.storedAfter) << s.frame;
    }
}

TEST_F(GridDraw, MoveCheckCellsLeaveSharedSidesToTheirNeighbours)
{
    struct Case {
        const char *name;
        Bytes buffer;
        std::vector<Rect> rects;
        std::vector<long long> modes;
    };
    // Cells come out row by row, and the mode tells which sides are left to a set neighbour: 1 for
    // the cell above, 2 for the cell to the left, 3 for both, as in the last cell of the 2 x 2
    // case. In the 1 x 3 case 0x05 sets rows 0 and 2, which do not touch, so both get 0.
    const Case cases[] = {
        {"2 x 2 all set", grid(2, 2, {0x0F}),
         {{0, 0, 500, 300}, {500, 0, 1000, 300}, {0, 300, 500, 600}, {500, 300, 1000, 600}},
         {0, 2, 1, 3}},
        // Bits 0 and 5 of a 3 x 2 raster: row 0 column 0, row 1 column 2;
        // 1000 / 3 cells truncate at 333 and 666.
        {"bit order", grid(3, 2, {0x21}), {{0, 0, 333, 300}, {666, 300, 1000, 600}}, {0, 0}},
        {"column below a set cell", grid(1, 3, {0x05}), {{0, 0, 1000, 200}, {0, 400, 1000, 600}}, {0, 0}},
        {"columns byte 200", grid(200, 1, {0xFF}), {}, {}},
        {"rows byte 0", grid(1, 0, {0xFF}), {}, {}},
    };
    for (const Case &c : cases) {
        u->clearAlarmMap();
        input(7, c.buffer, 10);
        draw(10);
        EXPECT_EQ(rects(), c.rects) << c.name;
        EXPECT_EQ(modes(), c.modes) << c.name;
        EXPECT_EQ(port.rec.count("selectPen"), 0u) << c.name << ": drawn with the pen selected";
    }
}

TEST_F(GridDraw, VideoOverlayCellsAreFilledColumnByColumn)
{
    // 2 columns x 3 rows; byte c x 3 + r: byte 4 is column 1, row 1.
    input(36, grid(2, 3, {0, 0, 0, 0, 9, 0}), 1);
    // Column 1 of 2 spans 500 to 1000 of the 1000 pixels, and row 1 of 3 spans 200 to 400 of the
    // 600.
    draw(1);
    auto fills = port.rec.calls("fillPolygon");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].ints, (std::vector<long long>{0, 4, 0, 0, 0, 255}));
    EXPECT_EQ(fills[0].points, (std::vector<std::pair<int, int>>{{500, 200}, {1000, 200}, {1000, 400}, {500, 400}}));
    auto pens = port.rec.calls("selectPen");
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens[0].handles[0], u->m_elementSlots[36].pen);

    // More cells than a payload holds (127 x 127): not drawn.
    u->clearVideoOverlayList();
    // 127 x 127 is 16129 cells against the 12288 bytes a stored grid keeps, so the cells past the
    // end would have no byte of their own.
    input(36, grid(127, 127, Bytes(12288, 1)), 2);
    draw(2);
    EXPECT_EQ(port.rec.count("fillPolygon"), 0u);
}

TEST_F(GridDraw, TimeBoxesAreOutlinedWithTheirTimeAbove)
{
    port.rec.setWindowSize(1920, 1080);
    TimeBoxInfo t = {};
    // The box is centre and half size on the 8192 scale: (4096 - 1024) x 1920 / 8192 = 720 is the
    // left side and (4096 + 1024) x 1920 / 8192 = 1200 the right one.
    t.box[0] = 4096;
    t.box[1] = 4096;
    t.box[2] = 1024;
    t.box[3] = 1024;
    // Hours start at bit 12, minutes at bit 6, and seconds take the lowest six bits.
    t.nTime = (8u << 12) | (5u << 6) | 9u;
    Bytes b(sizeof t);
    std::memcpy(b.data(), &t, sizeof t);
    input(16, b, 0);
    draw(7);
    auto lines = port.rec.calls("drawPolyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points,
              (std::vector<std::pair<int, int>>{{720, 405}, {1200, 405}, {1200, 675}, {720, 675}, {720, 405}}));
    auto texts = port.rec.calls("drawString");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "08:05:09");
    EXPECT_EQ(texts[0].points, (std::vector<std::pair<int, int>>{{720, 366}, {1200, 366}})) << "39 pixels above";
    EXPECT_EQ(texts[0].ints, (std::vector<long long>{2, 16, 0, 0, 0}));
    EXPECT_EQ(texts[0].colours[0], 0x00FF00u);

    draw(8);
    EXPECT_EQ(port.rec.count("drawPolyline"), 1u) << "drawn every frame until replaced";
}

TEST_F(GridDraw, SmartMotionObjectLivesFourFramesPastItsEntry)
{
    trackReports();
    // This window gives one pixel per unit across and half a pixel down, so the box's 2000 and
    // 5000 are drawn at 1000 and 2500. The report stays in units: its centre is (1000 + 3000) / 2
    // = 2000 and (2000 + 5000) / 2 = 3500.
    port.rec.setWindowSize(8192, 4096);
    motion(5, {1000, 2000, 3000, 5000}, 0, 50);
    for (uint32_t frame = 50; frame <= 54; ++frame) {
        reports.clear();
        draw(frame);
        EXPECT_EQ(rects(), (std::vector<Rect>{{1000, 1000, 3000, 2500}})) << frame;
        ASSERT_EQ(reports.size(), 1u) << frame;
        EXPECT_EQ(reports[0].op, 0);
        EXPECT_EQ(reports[0].box, (std::array<int16_t, 4>{2000, 3500, 1000, 1500})) << "centre and half sizes";
        EXPECT_EQ(reports[0].kind, 1);
    }
    reports.clear();
    // Frame 55 is five past the entry. The object leaves the map, and the callback is told of its
    // end as op 3 with a zero box.
    draw(55);
    EXPECT_TRUE(rects().empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].objectId, 5u);
    EXPECT_EQ(reports[0].op, 3);
    EXPECT_EQ(reports[0].box, (std::array<int16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(u->m_lastHeldEx2Id, 5u);
    EXPECT_TRUE(u->m_smartMotionMap.empty());
}

TEST_F(GridDraw, SmartMotionDrawsTheFirstEntryNotOlderThanTheFrame)
{
    port.rec.setWindowSize(8192, 8192);
    motion(1, {10, 10, 20, 20}, 0, 50);
    motion(1, {30, 30, 40, 40}, 0, 52);
    // Frame 51 is past the entry of 50, so that one goes and the entry of 52 is drawn one frame
    // early. Were it the object's only entry, the one of 50 would still be drawn up to frame 54.
    draw(51);
    EXPECT_EQ(rects(), (std::vector<Rect>{{30, 30, 40, 40}}));
    EXPECT_EQ(u->m_smartMotionMap[1].size(), 1u) << "the older entry is freed";
    draw(60);
    EXPECT_TRUE(u->m_smartMotionMap.empty()) << "the last entry expires";
}

TEST_F(GridDraw, SmartMotionStopDrawBoxesOnlyTheFollowedObject)
{
    trackReports();
    motion(7, {0, 0, 100, 100}, 0, 1);
    motion(8, {0, 0, 200, 200}, 0, 1);
    DRAW_StopDrawTrackQel(port.port(), true);
    DRAW_SetTrackObjID(port.port(), 7);
    // The test stays on frame 1 throughout, so no object expires and the number of boxes depends
    // on the two switches alone.
    draw(1);
    EXPECT_EQ(rects().size(), 1u);
    EXPECT_EQ(reports.size(), 2u) << "every object is reported";
    DRAW_SetTrackObjID(port.port(), -1);
    draw(1);
    EXPECT_TRUE(rects().empty());
    DRAW_StopDrawTrackQel(port.port(), false);
    draw(1);
    EXPECT_EQ(rects().size(), 2u);
}

TEST_F(GridDraw, SmartMotionPenBySlotOrDisplayEntry)
{
    motion(1, {0, 0, 100, 100}, 1, 1);
    motion(2, {0, 0, 100, 100}, 2, 1);
    motion(3, {0, 0, 100, 100}, 9, 1);
    draw(1);
    auto selected = port.rec.calls("selectPen");
    ASSERT_EQ(selected.size(), 3u);
    // Objects are drawn by rising id, so the three selections belong to types 1, 2 and 9 in turn.
    // Type 9 has no display entry yet and is drawn with the pen of slot 1.
    EXPECT_EQ(selected[0].handles[0], u->m_elementSlots[18].pen);
    EXPECT_EQ(selected[1].handles[0], u->m_elementSlots[17].pen);
    EXPECT_EQ(selected[2].handles[0], u->m_elementSlots[1].pen);

    // A display entry for type 9 makes its own pen at its first drawing.
    ObjectDisplayCfgEntry e = {};
    e.size = kObjectDisplayCfgEntrySize;
    e.subType = 2;
    e.key16 = 9;
    e.lineMask = kLineMaskColour | kLineMaskWidth | kLineMaskStyle;
    e.lineColour = RGB(1, 2, 3);
    e.lineWidth = 5;
    e.lineStyle = 2;
    DRAW_QELGeneralConfig(port.port(), 23, &e, sizeof e);
    draw(2);
    auto made = port.rec.calls("createPen");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].ints, (std::vector<long long>{2, 5}));
    EXPECT_EQ(made[0].colours[0], RGB(1, 2, 3));
    selected = port.rec.calls("selectPen");
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[2].handles[0], u->m_smartMotionDisplay[9].pen);
    draw(3);
    EXPECT_EQ(port.rec.count("createPen"), 0u) << "the entry keeps its pen";
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

// A display region over the right half of the window's top half: every
// layer's points shrink into it.
TEST_F(GridDraw, EveryLayerMapsItsPointsIntoTheDisplayRegion)
{
    // The rectangle is left, top, right, bottom, so a point of the 1000 x 600 window moves to (100
    // + x / 2, y / 2). Each layer below gets a shape that fills the window and must therefore come
    // out as the region's own corners.
    const RECT region = {100, 0, 600, 300};
    u->SetQELDisplayRegion(&region, true);
    input(7, grid(1, 1, {1}), 1);
    input(36, grid(1, 1, {1}), 1);
    motion(1, {0, 0, 8192, 8192}, 0, 1);
    TimeBoxInfo t = {};
    t.box[0] = t.box[1] = t.box[2] = t.box[3] = 4096;
    Bytes b(sizeof t);
    std::memcpy(b.data(), &t, sizeof t);
    input(16, b, 0);
    draw(1);
    EXPECT_EQ(rects(), (std::vector<Rect>{{100, 0, 600, 300}, {100, 0, 600, 300}})) << "grid cell, motion box";
    auto fills = port.rec.calls("fillPolygon");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].points, (std::vector<std::pair<int, int>>{{100, 0}, {600, 0}, {600, 300}, {100, 300}}));
    auto lines = port.rec.calls("drawPolyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points,
              (std::vector<std::pair<int, int>>{{100, 0}, {600, 0}, {600, 300}, {100, 300}, {100, 0}}));
}

TEST_F(GridDraw, SmartMotionSlotOffDrawsAndReportsNothing)
{
    trackReports();
    DRAW_SetEnable(port.port(), 23, 0);
    motion(1, {0, 0, 100, 100}, 0, 1);
    // Frame 100 is far beyond the four frames an entry lives, yet the entry stays stored: expiry
    // is part of drawing the layer, and a disabled layer is skipped. The input itself is accepted
    // with the slot off.
    draw(100);
    EXPECT_TRUE(rects().empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(u->m_smartMotionMap.size(), 1u) << "kept for when the slot is on again";
}

} // namespace
