// The Ex2 layer through DRAW_DrawByRenderHandle and a recording drawer:
// pens by object type, host colours and the alarm look with its ageing,
// trajectories, the alarm-only and stop-draw switches, shapes, label anchors
// and the dot with a label. Input and drawing on two threads.
#include "Ex2Records.h"
#include "RecordingDrawer.h"

#include "IDrawer/IDrawer.h"
#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

std::vector<uint32_t> g_called; // object ids of draw-one-track calls

int recordCall(uint32_t, uint32_t objectId, int32_t, int32_t, const void *, int32_t, void *)
{
    g_called.push_back(objectId);
    return 0;
}

// A record whose only box comes from its box list (a second record has no
// main box of its own).
QelTrackEx2Info listed(uint8_t classId, uint32_t id, uint8_t objType, std::vector<std::vector<int16_t>> boxes)
{
    QelTrackEx2Info r = ex2Record(classId, id, objType);
    r.attrFlags |= kEx2AttrBoxList;
    r.boxListCount = static_cast<uint8_t>(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        for (int k = 0; k < 4; ++k)
            r.boxList[i][k] = boxes[i][k];
    return r;
}

struct Ex2Draw : ::testing::Test {
    RecordedPort port{9321};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8192, 8192);
        g_called.clear();
    }
    void input(const std::vector<QelTrackEx2Info> &records, uint32_t frame)
    {
        std::vector<uint8_t> buf = ex2Buffer(records);
        ASSERT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), static_cast<int>(buf.size()),
                                         static_cast<int>(frame)),
                  0);
    }
    void draw(uint32_t frame)
    {
        port.rec.clear();
        DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame));
    }
    // The pen selected when the first line or polyline was drawn.
    const void *shapePen() const
    {
        const void *pen = nullptr;
        for (const auto &c : port.rec.calls()) {
            if (c.op == "selectPen")
                pen = c.handles.empty() ? nullptr : c.handles[0];
            if (c.op == "drawLine" || c.op == "drawPolyline")
                return pen;
        }
        return nullptr;
    }
    void alarmFor(uint32_t objectId, int life)
    {
        DRAW_SetLifeCount(port.port(), 2, life);
        auto buf = std::make_unique<QelAlarmInfoArray>();
        std::memset(buf.get(), 0, sizeof *buf);
        buf->nAlarmNum = 1;
        buf->alarms[0].nEventType = objectId; // code 2: the event type names object "0.id"
        buf->alarms[0].nStatus = 1;
        ASSERT_EQ(DRAW_InputAlarmData(port.port(), 0, buf.get(), sizeof *buf), 0);
    }
};

TEST_F(Ex2Draw, PenBySlotOfTheObjectType)
{
    const struct {
        uint8_t objType;
        int slot; // -1: the default display pen
    } cases[] = {{1, 17},  {2, 18},  {16, 18}, {17, 19}, {22, 20},  {23, 21},
                 {45, 26}, {48, 33}, {50, 32}, {8, 45},  {174, 39}, {9, -1}};
    uint32_t frame = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.objType);
        u->m_trackEx2Map.clear();
        input({listed(1, 1, c.objType, {{1000, 1000, 100, 100}})}, frame);
        draw(frame++);
        const void *pen = shapePen();
        ASSERT_NE(pen, nullptr);
        if (c.slot >= 0) {
            EXPECT_EQ(pen, u->m_elementSlots[c.slot].pen);
        } else {
            ASSERT_NE(port.rec.pen(pen), nullptr);
            EXPECT_EQ(port.rec.pen(pen)->colour, u->m_elementSlots[1].colour);
        }
    }
}

TEST_F(Ex2Draw, HostColourThenAlarmLookBlinkingAsTheCountAges)
{
    input({listed(0, 42, 1, {{1000, 1000, 100, 100}})}, 10);
    DRAW_SetTrackObjectColor(port.port(), 0, 42, RGB(1, 2, 3), false, false);
    const void *own = u->m_objectStyleMap["0.42"].pen;
    ASSERT_NE(own, nullptr);
    draw(9); // frame 10 is near enough to show, not yet counted
    EXPECT_EQ(shapePen(), own);

    alarmFor(42, 2);
    ASSERT_EQ(u->m_trackEx2AlarmMap["0.42"], 2);
    draw(10); // count 2: the alarm look; the stored count drops to 1
    EXPECT_EQ(shapePen(), u->m_elementSlots[2].pen);
    EXPECT_EQ(u->m_trackEx2AlarmMap["0.42"], 1);
    draw(10); // the same frame again: not aged twice
    EXPECT_EQ(u->m_trackEx2AlarmMap["0.42"], 1);

    alarmFor(42, 3);
    draw(11); // a multiple of 3: the normal look
    EXPECT_EQ(shapePen(), own);
    EXPECT_EQ(u->m_trackEx2AlarmMap["0.42"], 2);
}

TEST_F(Ex2Draw, TrajectoryAndItsLastBox)
{
    DRAW_SetTrackEX2Sharp(port.port(), false);
    input({listed(1, 1, 5, {{100, 100, 10, 10}, {200, 300, 10, 10}, {400, 500, 50, 60}})}, 10);
    draw(10);
    const auto lines = port.rec.calls("drawLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<std::pair<int, int>>{{100, 100}, {200, 300}}));
    EXPECT_EQ(lines[1].points, (std::vector<std::pair<int, int>>{{200, 300}, {400, 500}}));
    const auto rects = port.rec.calls("drawPolyline");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].points.front(), (std::pair<int, int>{350, 440}));
    EXPECT_EQ(rects[0].points[2], (std::pair<int, int>{450, 560}));
}

TEST_F(Ex2Draw, AlarmOnlyAndStopDrawSwitches)
{
    DRAW_SetDrawOneTrackCallback(port.port(), recordCall, nullptr);
    DRAW_SetTrackEX2Sharp(port.port(), false);
    input({ex2Record(1, 5, 5), ex2Record(1, 7, 5, 2000, 2000)}, 10);

    DRAW_SetShowTrackType(port.port(), 1);
    draw(10);
    EXPECT_EQ(port.rec.count("drawPolyline"), 0u);
    EXPECT_EQ(g_called, (std::vector<uint32_t>{5, 7})); // the box callback still comes
    DRAW_SetShowTrackType(port.port(), 0);

    g_called.clear();
    DRAW_StopDrawTrackQel(port.port(), true);
    DRAW_SetTrackObjID(port.port(), 7);
    draw(10);
    const auto rects = port.rec.calls("drawPolyline");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].points.front(), (std::pair<int, int>{1900, 1900})); // object 7's box
    EXPECT_EQ(g_called, (std::vector<uint32_t>{5, 7}));
    DRAW_StopDrawTrackQel(port.port(), false);
    DRAW_SetTrackObjID(port.port(), -1);
    DRAW_SetDrawOneTrackCallback(port.port(), nullptr, nullptr);
}

TEST_F(Ex2Draw, SlotOffDrawsAndAgesNothing)
{
    input({ex2Record(0, 3, 5)}, 10);
    alarmFor(3, 5);
    DRAW_SetEnable(port.port(), 14, 0);
    draw(11);
    EXPECT_EQ(port.rec.count("drawLine"), 0u);
    EXPECT_EQ(u->m_trackEx2AlarmMap["0.3"], 5);
    EXPECT_EQ(u->m_trackEx2Map["0.3"].front().holdCount, 0);
}

TEST_F(Ex2Draw, ShapesByType)
{
    draw(1); // caches the window size
    port.rec.clear();
    const int16_t box[4] = {100, 200, 40, 20}; // l 60, r 140, t 180, b 220
    const struct {
        int type;
        size_t lines, polylines, fills;
    } cases[] = {{0, 0, 1, 0}, {1, 8, 0, 0}, {2, 16, 0, 0}, {3, 8, 4, 0}, {4, 0, 0, 0}, {5, 0, 0, 1}, {9, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        port.rec.clear();
        u->drawObjectShapeEx2(box, c.type, RGB(10, 20, 30), 77);
        EXPECT_EQ(port.rec.count("drawLine"), c.lines);
        EXPECT_EQ(port.rec.count("drawPolyline"), c.polylines);
        EXPECT_EQ(port.rec.count("fillPolygon"), c.fills);
    }
    port.rec.clear();
    u->drawObjectShapeEx2(box, 1, 0, 0);
    EXPECT_EQ(port.rec.calls("drawLine")[0].points, (std::vector<std::pair<int, int>>{{60, 180}, {80, 180}}));
    EXPECT_EQ(port.rec.calls("drawLine")[1].points, (std::vector<std::pair<int, int>>{{60, 180}, {60, 190}}));

    port.rec.clear();
    u->drawObjectShapeEx2(box, 3, 0, 0);
    EXPECT_EQ(port.rec.calls("drawPolyline")[0].points, (std::vector<std::pair<int, int>>{{60, 200}, {40, 200}}));

    port.rec.clear();
    u->drawObjectShapeEx2(box, 5, RGB(10, 20, 30), 77);
    const auto fill = port.rec.calls("fillPolygon")[0];
    EXPECT_EQ(fill.points.size(), 4u);
    EXPECT_EQ(std::vector<long long>(fill.ints.end() - 4, fill.ints.end()), (std::vector<long long>{10, 20, 30, 77}));

    // Type 2: a dotted pen of its own, selected and then given back.
    port.rec.clear();
    u->drawObjectShapeEx2(box, 2, RGB(9, 9, 9), 0);
    const auto made = port.rec.calls("createPen");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].ints, (std::vector<long long>{2, 1}));
    EXPECT_EQ(port.rec.count("deletePen"), 1u);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST_F(Ex2Draw, LabelAnchorsByPlacementMode)
{
    port.rec.setWindowSize(2048, 1024);
    draw(1);
    const int16_t box[4] = {500, 400, 50, 30};
    // fs 16 at width 2048: line height max(2048 x 16 >> 10, 14) = 32.
    const struct {
        uint8_t on;
        uint32_t mode;
        int x, y;
    } cases[] = {{0, 3, 555, 393}, {1, 0, 555, 393}, {1, 1, 450, 435}, {1, 2, 455, 375},
                 {1, 3, 450, 338}, {1, 4, 476, 334}, {1, 9, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        ObjectDisplayConfig cfg;
        cfg.text.fontSize = 16;
        cfg.text.colour = RGB(4, 5, 6);
        cfg.switchOn = c.on;
        cfg.text.posMode = c.mode;
        port.rec.clear();
        u->placeLabelEx2(cfg, box, "abcdef"); // measured 6 x 16 / 2 = 48 wide
        const auto s = port.rec.calls("drawString");
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].points, (std::vector<std::pair<int, int>>{{c.x, c.y}, {c.x + 100, c.y}}));
        EXPECT_EQ(s[0].colours[0], RGB(4, 5, 6));
    }
    port.rec.clear();
    u->placeLabelEx2(ObjectDisplayConfig{}, box, "");
    EXPECT_EQ(port.rec.count("drawString"), 0u);
}

TEST_F(Ex2Draw, DotWithALabel)
{
    port.rec.setWindowSize(2048, 1024);
    draw(1);
    ObjectDisplayConfig cfg;
    cfg.text.fontSize = 30;
    cfg.lineColour = RGB(1, 2, 3);
    port.rec.clear();
    u->drawLabelBoxEx2(POINT{100, 200}, cfg, "x");
    // r = (30 / 3) x 2048 / 1024 = 20; y' = 200 - 30 - 2.
    const auto e = port.rec.calls("drawEllipse");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].rects[0], (std::array<int, 4>{80, 180, 120, 220}));
    const auto s = port.rec.calls("drawString");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].points, (std::vector<std::pair<int, int>>{{125, 168}, {130, 168}}));
    EXPECT_EQ(port.rec.count("deleteBrush"), port.rec.count("createSolidBrush"));
}

TEST_F(Ex2Draw, SpeedAndPersonLabels)
{
    // The speed part of the label; not the size values that 0x80000 also carries.
    u->m_defaultObjectDisplay.flagWord = (u->m_defaultObjectDisplay.flagWord | 0x80) & ~0x8u;
    QelTrackEx2Info fast = ex2Record(1, 1, 5, 1000, 1000, 100, 50);
    fast.attrFlags = 0x40 | 0x80000; // speed; the label below the box
    fast.speed = 12;
    fast.speedUnit = 2;
    QelTrackEx2Info stranger = ex2Record(1, 2, 5, 3000, 3000, 100, 50);
    input({fast, stranger}, 10);
    QelEventObject o;
    o.bCandidates = 1;
    o.nCandidatesStatus = 2;
    u->m_personInfoCache.objects["1.2"] = o;
    draw(10);
    const auto s = port.rec.calls("drawString");
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(s[0].text, "12km/h");
    EXPECT_EQ(s[0].points[0], (std::pair<int, int>{900, 1055}));
    // The unknown person: the alarm look; its label is the person card's.
    bool alarmShape = false;
    const void *pen = nullptr;
    for (const auto &c : port.rec.calls()) {
        if (c.op == "selectPen")
            pen = c.handles[0];
        if (c.op == "drawLine" && c.points[0] == std::pair<int, int>{2900, 2950})
            alarmShape = pen == u->m_elementSlots[2].pen;
    }
    EXPECT_TRUE(alarmShape);
}

TEST_F(Ex2Draw, StylePensGoWithThePort)
{
    input({ex2Record(1, 1, 5)}, 10);
    DRAW_SetTrackObjectColor(port.port(), 1, 1, RGB(7, 8, 9), true, false);
    const void *own = u->m_objectStyleMap["1.1"].pen;
    ASSERT_NE(port.rec.pen(own), nullptr);
    draw(10); // the special shape comes on top: four outward ticks
    EXPECT_EQ(port.rec.count("drawPolyline"), 4u);
    port.close();
    EXPECT_TRUE(port.rec.pen(own)->deleted);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST(Ex2DrawThreads, InputAndDrawingOnTwoThreads)
{
    RecordedPort port(9331);
    ASSERT_TRUE(port.opened());
    port.rec.setWindowSize(640, 480);
    const int p = port.port();
    std::thread feeder([p] {
        for (uint32_t f = 1; f <= 150; ++f) {
            std::vector<QelTrackEx2Info> records;
            for (uint32_t id = 0; id < 4; ++id) {
                QelTrackEx2Info r = listed(1, id, 1, {{int16_t(f * 10), 500, 50, 50}, {int16_t(f * 10 + 5), 500, 50, 50}});
                r.operatorType = (f % 40 == 0 && id == 2) ? 3 : 0;
                records.push_back(r);
            }
            records.push_back(ex2Record(2, 9, 5, int16_t(f * 20)));
            std::vector<uint8_t> buf = ex2Buffer(records);
            DRAW_InputTrackDataEx2(p, 7, buf.data(), static_cast<int>(buf.size()), static_cast<int>(f));
        }
    });
    for (uint32_t f = 1; f <= 150; ++f)
        DRAW_DrawByRenderHandle(p, kHandle, static_cast<int>(f));
    feeder.join();
    // Past every record the hold runs out and every object goes.
    for (uint32_t f = 200; f < 220; ++f)
        DRAW_DrawByRenderHandle(p, kHandle, static_cast<int>(f));
    CQELDataUnit *u = port.unit();
    AX_Guard hold(u->m_trackLock);
    EXPECT_TRUE(u->m_trackEx2Map.empty());
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

} // namespace
