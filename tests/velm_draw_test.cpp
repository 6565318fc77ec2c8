// The VELM layer through DRAW_DrawByRenderHandle on the recording drawer:
// the elements and their pens, which record is drawn and when it expires,
// blinking from alarm objects, the name filter, ship labels and the kind-4
// draw-extra record, and input and drawing on threads at once. The window is 8192 x 4096, so x stays and y halves.
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);
using Points = std::vector<std::pair<int, int>>;

// Host memory of one VELM object; elements keep their order by type.
struct VelmScene {
    std::string name;
    std::deque<VelmCircle> circles;
    std::deque<std::vector<VelmPoint>> points;
    std::deque<VelmPolyline> lines;
    std::deque<VelmPolygon> polygons;
    std::deque<std::string> textBytes;
    std::deque<VelmText> texts;
    std::vector<VELM_OBJ_ELEMENT> elements;

    void circle(uint16_t x, uint16_t y, uint16_t r, uint8_t flags, uint8_t width, COLORREF line, COLORREF fill)
    {
        VelmCircle c = {};
        c.x = x, c.y = y, c.radius = r, c.flags = flags, c.penWidth = width;
        c.line[0] = GetRValue(line), c.line[1] = GetGValue(line), c.line[2] = GetBValue(line);
        c.fill[0] = GetRValue(fill), c.fill[1] = GetGValue(fill), c.fill[2] = GetBValue(fill);
        circles.push_back(c);
        elements.push_back({1, 20, &circles.back()});
    }
    template <typename Item>
    void pointList(std::deque<Item> &list, int32_t type, const Points &pts, uint8_t flags, uint8_t width,
                   COLORREF colour)
    {
        points.emplace_back();
        for (const auto &p : pts)
            points.back().push_back({static_cast<uint16_t>(p.first), static_cast<uint16_t>(p.second)});
        Item item = {};
        item.head.pointCount = static_cast<uint8_t>(pts.size());
        item.head.flags = flags;
        item.head.penWidth = width;
        item.head.colour[0] = GetRValue(colour), item.head.colour[1] = GetGValue(colour);
        item.head.colour[2] = GetBValue(colour);
        item.points = points.back().data();
        list.push_back(item);
        elements.push_back({type, 16, &list.back()});
    }
    void polyline(const Points &pts, uint8_t flags, uint8_t width, COLORREF c) { pointList(lines, 2, pts, flags, width, c); }
    void polygon(const Points &pts, uint8_t flags, uint8_t width, COLORREF c) { pointList(polygons, 3, pts, flags, width, c); }
    void text(const std::string &bytes, uint8_t encoding, uint16_t x, uint16_t y, COLORREF colour, uint8_t size)
    {
        textBytes.push_back(bytes);
        VelmText t = {};
        t.head.encoding = encoding, t.head.x = x, t.head.y = y, t.head.fontSize = size;
        t.head.colour[0] = GetRValue(colour), t.head.colour[1] = GetGValue(colour), t.head.colour[2] = GetBValue(colour);
        t.head.textLength = static_cast<uint16_t>(bytes.size());
        t.text = textBytes.back().data();
        texts.push_back(t);
        elements.push_back({4, 24, &texts.back()});
    }
    VelmObjData desc(int32_t id)
    {
        if (elements.empty())
            circle(0, 0, 0, 0, 1, 0, 0);
        VelmObjData d = {};
        d.velmID = id;
        d.op = 2;
        d.elementNum = static_cast<uint8_t>(elements.size());
        d.pElements = elements.data();
        d.nameLength = static_cast<uint16_t>(name.size());
        d.pName = name.data();
        return d;
    }
};

// What the draw-extra callback saw, copied during the call.
struct SeenRecord {
    int32_t kind = 0, size = 0;
    VelmObjectRecord rec = {};
    std::string name, firstText;
    int secondLinePointX = -1;
};

int seeRecord(int32_t kind, const void *data, int32_t size, void *user)
{
    auto &seen = *static_cast<std::vector<SeenRecord> *>(user);
    SeenRecord s;
    s.kind = kind, s.size = size;
    s.rec = *static_cast<const VelmObjectRecord *>(data);
    s.name.assign(s.rec.name, s.rec.nameLength);
    if (s.rec.textCount)
        s.firstText.assign(s.rec.texts[0].text, s.rec.texts[0].head.textLength);
    if (s.rec.polylineCount && s.rec.polylines[0].head.pointCount > 1)
        s.secondLinePointX = s.rec.polylines[0].points[1].x;
    seen.push_back(s);
    return 0;
}

struct VelmDraw : ::testing::Test {
    RecordedPort port{9402};
    CQELDataUnit *u = nullptr;
    std::vector<SeenRecord> seen;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8192, 4096);
        DRAW_SetDrawExtraCallback(port.port(), seeRecord, &seen);
    }
    int input(VelmScene &s, int32_t id, int frame)
    {
        VelmObjData d = s.desc(id);
        return DRAW_InputTrackDataEx2(port.port(), 22, &d, sizeof d, frame);
    }
    void draw(uint32_t frame)
    {
        port.rec.clear();
        seen.clear();
        ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame)), 0);
    }
    std::vector<COLORREF> polygonPenColours()
    {
        std::vector<COLORREF> out;
        for (const auto &c : port.rec.calls("createGeometricPen"))
            out.push_back(c.colours[0]);
        return out;
    }
};

TEST_F(VelmDraw, ElementsAreScaledMappedAndDrawnEachWithItsOwnPen)
{
    VelmScene s;
    s.circle(1000, 2000, 100, 0x11, 3, RGB(10, 20, 30), RGB(40, 50, 60)); // solid, filled
    s.circle(500, 500, 10, 0x02, 1, RGB(1, 1, 1), 0);                      // dashed outline
    s.polyline({{0, 0}, {100, 200}, {300, 400}}, 0x00, 2, RGB(7, 8, 9));   // no line style
    s.polygon({{100, 100}, {300, 100}, {300, 500}}, 0x01, 4, RGB(0, 255, 0));
    s.text("Hi", 0, 800, 1600, RGB(1, 2, 3), 20);
    s.text("\xCB\xCE\xCC\xE5", 1, 0, 0, RGB(1, 2, 3), 20);
    s.text("raw", 7, 0, 0, RGB(1, 2, 3), 20);
    ASSERT_EQ(input(s, 1, 1), 0);
    port.rec.setLineStyleValue(6);
    draw(1);

    const auto pens = port.rec.calls("createGeometricPen");
    ASSERT_EQ(pens.size(), 4u) << "circles, polyline, polygon; texts take no pen";
    const std::vector<std::pair<std::vector<long long>, COLORREF>> expected = {
        {{0, 3}, RGB(10, 20, 30)}, {{1, 1}, RGB(1, 1, 1)}, {{5, 2}, RGB(7, 8, 9)}, {{0, 4}, RGB(0, 255, 0)}};
    for (size_t i = 0; i < pens.size(); ++i) {
        EXPECT_EQ(pens[i].ints, expected[i].first) << i;
        EXPECT_EQ(pens[i].colours[0], expected[i].second) << i;
    }
    for (const auto &p : pens) {
        ASSERT_NE(port.rec.pen(p.handles[0]), nullptr);
        EXPECT_TRUE(port.rec.pen(p.handles[0])->deleted) << "every element pen is deleted";
    }
    EXPECT_EQ(port.rec.misuseCount(), 0);

    const auto brush = port.rec.calls("createSolidBrush");
    ASSERT_EQ(brush.size(), 1u);
    EXPECT_EQ(brush[0].ints, (std::vector<long long>{40, 50, 60}));
    EXPECT_EQ(port.rec.count("deleteBrush"), 1u);
    const auto filled = port.rec.calls("drawEllipse");
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].rects[0], (std::array<int, 4>{900, 900, 1100, 1100})) << "radius scaled by the width";
    EXPECT_EQ(filled[0].ints, (std::vector<long long>{1, 40, 50, 60, 255}));
    const auto outline = port.rec.calls("drawEllipseOutline");
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].rects[0], (std::array<int, 4>{490, 240, 510, 260}));

    const auto lines = port.rec.calls("drawLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (Points{{0, 0}, {100, 100}}));
    EXPECT_EQ(lines[1].points, (Points{{100, 100}, {300, 200}}));
    const auto poly = port.rec.calls("drawPolyline");
    ASSERT_EQ(poly.size(), 1u);
    EXPECT_EQ(poly[0].points, (Points{{100, 50}, {300, 50}, {300, 250}, {100, 50}})) << "closed";

    const auto texts = port.rec.calls("drawString");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Hi");
    EXPECT_EQ(texts[0].points, (Points{{800, 800}, {810, 800}}));
    EXPECT_EQ(texts[0].ints, (std::vector<long long>{2, 20, 0, 0, 0}));
    EXPECT_EQ(texts[0].colours[0], RGB(1, 2, 3));
    EXPECT_EQ(texts[1].text, "宋体") << "encoding 1 is ANSI";
    EXPECT_EQ(texts[2].text, "") << "unknown encodings draw an empty text";

    const auto styles = port.rec.calls("setLineStyle");
    ASSERT_FALSE(styles.empty());
    EXPECT_EQ(styles.back().ints, (std::vector<long long>{6})) << "the line style is put back";
}

TEST_F(VelmDraw, DisabledSlotsSkipTheirKind)
{
    struct Case {
        int slot;
        const char *op;
    };
    const Case cases[] = {{42, "drawEllipseOutline"}, {43, "drawLine"}, {44, "drawPolyline"}, {34, "drawString"}};
    VelmScene s;
    s.circle(500, 500, 10, 0x01, 1, 0, 0);
    s.polyline({{0, 0}, {10, 10}}, 1, 1, 0);
    s.polygon({{0, 0}, {10, 10}, {20, 0}}, 1, 1, 0);
    s.text("t", 0, 0, 0, 0, 12);
    ASSERT_EQ(input(s, 1, 1), 0);
    uint32_t frame = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        ASSERT_EQ(DRAW_SetEnable(port.port(), c.slot, 0), 0);
        draw(frame++);
        EXPECT_EQ(port.rec.count(c.op), 0u);
        for (const Case &other : cases) {
            if (other.slot != c.slot) {
                EXPECT_EQ(port.rec.count(other.op), 1u) << other.op;
            }
        }
        DRAW_SetEnable(port.port(), c.slot, 1);
    }
}

TEST_F(VelmDraw, TheRecordForTheFrameIsPickedAndAgesOut)
{
    struct Case {
        const char *what;
        std::vector<int> inputFrames;
        std::vector<uint32_t> drawn;
        std::vector<uint32_t> expectFrame; // frame of the record drawn, 0: the id is gone
    };
    const Case cases[] = {
        {"the first record at or after the frame", {10, 20}, {15, 15}, {20, 20}},
        {"a record of the frame drawn is kept", {10, 20}, {10}, {10}},
        {"five frames after its input", {10}, {10, 11, 12, 13, 14, 15}, {10, 10, 10, 10, 10, 0}},
        {"at most five distinct frames", {10}, {6, 7, 8, 9, 10, 11}, {10, 10, 10, 10, 10, 0}},
        {"a repeated frame counts once", {10}, {10, 10, 10, 10, 10, 10, 11}, {10, 10, 10, 10, 10, 10, 10}},
        {"the newest record stays however old", {3, 4}, {5, 6}, {4, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VelmScene s;
        s.polygon({{0, 0}, {10, 10}, {20, 0}}, 1, 1, 0);
        for (int f : c.inputFrames)
            ASSERT_EQ(input(s, 4, f), 0);
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            draw(c.drawn[i]);
            if (c.expectFrame[i] == 0) {
                EXPECT_TRUE(seen.empty()) << "drawn at " << c.drawn[i];
                EXPECT_EQ(port.rec.count("drawPolyline"), 0u);
                EXPECT_EQ(u->m_velmObjectMap.count(4), 0u);
                continue;
            }
            ASSERT_EQ(seen.size(), 1u) << "drawn at " << c.drawn[i];
            EXPECT_EQ(seen[0].rec.frame, c.expectFrame[i]) << "drawn at " << c.drawn[i];
            EXPECT_EQ(port.rec.count("drawPolyline"), 1u);
        }
        DRAW_Clean(port.port());
        AX_Guard hold(u->m_velmLock);
        ASSERT_TRUE(u->m_velmObjectMap.empty()) << "DRAW_Clean empties the VELM objects";
    }
}

TEST_F(VelmDraw, AnAlarmObjectBlinksInTheAlarmColour)
{
    ASSERT_EQ(DRAW_SetLifeCount(port.port(), 2, 4), 0);
    const COLORREF alarmColour = u->m_elementSlots[2].colour;
    const COLORREF own = RGB(0, 0, 200);
    ASSERT_NE(alarmColour, own);
    VelmScene s;
    s.polygon({{0, 0}, {10, 10}, {20, 0}}, 1, 1, own);
    ASSERT_EQ(input(s, 2, 1), 0);

    auto buf = std::make_unique<QelAlarmInfoExArray>();
    buf->nAlarmNum = 1;
    buf->alarms[0].nStatus = 1;
    buf->alarms[0].nObjectNum = 1;
    buf->alarms[0].objects[0].nObjectID = 2;
    ASSERT_EQ(DRAW_InputAlarmDataEx(port.port(), 0, buf.get(), sizeof *buf), 0);
    ASSERT_EQ(u->m_velmAlarmMap[2], 4);

    // Counts 4, 3, 2, 1 give alarm, plain, alarm, alarm; a repeated frame is plain and counts nothing.
    const std::vector<std::pair<uint32_t, COLORREF>> frames = {
        {1, alarmColour}, {1, own}, {2, own}, {3, alarmColour}, {4, alarmColour}, {5, own}};
    for (const auto &f : frames) {
        LogCapture cap;
        draw(f.first);
        EXPECT_EQ(polygonPenColours(), (std::vector<COLORREF>{f.second})) << "frame " << f.first;
    }
    EXPECT_EQ(u->m_velmAlarmMap[2], 0);
}

TEST_F(VelmDraw, TheNameFilterStopsDrawingButNotAgeingOrTheCallback)
{
    VelmScene boat, ship, unnamed;
    boat.name = "boat";
    ship.name = "ship";
    for (VelmScene *s : {&boat, &ship, &unnamed})
        s->polygon({{0, 0}, {10, 10}, {20, 0}}, 1, 1, 0);
    ASSERT_EQ(input(boat, 1, 1), 0);
    ASSERT_EQ(input(ship, 2, 1), 0);
    ASSERT_EQ(input(unnamed, 3, 1), 0);
    {
        AX_Guard hold(u->m_velmLock);
        u->m_ioctlStrings = {"other", "boat"};
    }
    draw(1);
    EXPECT_EQ(port.rec.count("drawPolyline"), 1u) << "only the listed name";
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].name, "boat");
    EXPECT_EQ(seen[2].name, "");
    EXPECT_EQ(u->m_velmObjectMap[2].front().rec.drawCount, 1) << "filtered objects still age";
}

TEST_F(VelmDraw, PolygonsOfAKnownShipGetItsLabel)
{
    {
        AX_Guard hold(u->m_aisLock);
        CQELDataUnit::AisShipInfo a, b;
        a.nMMSI = 412000001;
        a.displayText = "Ship A";
        b.nMMSI = 5;
        b.displayText = "Ship B";
        u->m_aisShipList.push_back(a);
        u->m_aisShipList.push_back(b);
    }
    VelmScene s, plain;
    s.polygon({{100, 100}, {300, 100}, {300, 500}}, 1, 1, 0);
    s.circle(10, 10, 1, 1, 1, 0, 0);
    plain.polygon({{0, 0}, {10, 10}, {20, 0}}, 1, 1, 0);
    ASSERT_EQ(input(s, 412000001, 1), 0);
    ASSERT_EQ(input(plain, 7, 1), 0);
    draw(1);

    const auto labels = port.rec.calls("drawStringEx");
    ASSERT_EQ(labels.size(), 1u) << "one ship, one polygon";
    EXPECT_EQ(labels[0].text, "Ship A");
    EXPECT_EQ(labels[0].points, (Points{{200, 250}, {1, 0}})) << "below the centre of the bounding box";
    EXPECT_EQ(labels[0].ints, (std::vector<long long>{14, 1, 2, 0, 1, 1}));
    EXPECT_EQ(labels[0].colours, (std::vector<COLORREF>{RGB(255, 255, 255), RGB(169, 169, 163), RGB(255, 255, 102)}));
}

TEST_F(VelmDraw, TheCallbackGetsTheStoredObjectAsAKind4Record)
{
    VelmScene s;
    s.name = "buoy";
    s.polyline({{1, 2}, {33, 4}}, 1, 1, 0);
    s.text("hello", 0, 0, 0, 0, 12);
    ASSERT_EQ(input(s, -9, 3), 0);
    draw(3);
    draw(4);
    ASSERT_EQ(seen.size(), 1u);
    const SeenRecord &r = seen[0];
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(r.size, 152);
    EXPECT_EQ(r.rec.velmID, -9);
    EXPECT_EQ(r.rec.frame, 3u);
    EXPECT_EQ(r.rec.lastDrawnFrame, 4u);
    EXPECT_EQ(r.rec.drawCount, 2);
    EXPECT_EQ(r.rec.op, 2u);
    EXPECT_EQ(r.name, "buoy");
    EXPECT_EQ(r.rec.circleCount, 0u);
    EXPECT_EQ(r.rec.polylineCount, 1u);
    EXPECT_EQ(r.secondLinePointX, 33);
    EXPECT_EQ(r.firstText, "hello");
}

} // namespace

namespace {

// Inputs, removals, ship updates and drawing on three threads: the VELM
// lock covers the copying and the layer, the AIS lock the ship list.
TEST(VelmThreads, InputShipsAndDrawingRunTogether)
{
    RecordedPort port(9403);
    ASSERT_TRUE(port.opened());
    CQELDataUnit *u = port.unit();
    port.rec.setWindowSize(800, 600);
    std::atomic<bool> stop{false};

    std::thread input([&] {
        for (int i = 0; i < 300; ++i) {
            VelmScene s;
            s.name = "n";
            s.polygon({{0, 0}, {100, 100}, {200, 0}}, 1, 1, 0);
            s.text("t", 0, 10, 10, 0, 12);
            VelmObjData d = s.desc(i % 7);
            d.op = i % 5 == 4 ? 3 : 2;
            DRAW_InputTrackDataEx2(port.port(), 22, &d, sizeof d, i / 3);
        }
        stop = true;
    });
    std::thread ships([&] {
        for (int i = 0; i < 300 && !stop; ++i) {
            AX_Guard hold(u->m_aisLock);
            if (u->m_aisShipList.size() > 3)
                u->m_aisShipList.pop_front();
            CQELDataUnit::AisShipInfo ship;
            ship.nMMSI = static_cast<uint32_t>(i % 7);
            ship.displayText = "ship";
            u->m_aisShipList.push_back(ship);
        }
    });
    for (int frame = 0; !stop; ++frame)
        DRAW_DrawByRenderHandle(port.port(), kHandle, frame / 2);
    input.join();
    ships.join();
    DRAW_DrawByRenderHandle(port.port(), kHandle, 1000);
    EXPECT_EQ(port.rec.misuseCount(), 0);
    AX_Guard hold(u->m_velmLock);
    EXPECT_TRUE(u->m_velmObjectMap.empty()) << "every record has expired by frame 1000";
}

} // namespace
