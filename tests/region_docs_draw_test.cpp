// The subtitle, named-region, image-summary and event-info layers through a
// recording drawer: polygons, texts, fonts and pens; the configuration clear
// of DRAW_ClearQELConfigData and the line offset of the trajectory drawing.
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TrackList.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Only passed on as the render handle; the tests do not read through it.
void *const kHandle = reinterpret_cast<void *>(0x5151);
using Pts = std::vector<std::pair<int, int>>;

struct RegionDocsDraw : ::testing::Test {
    RecordedPort port{9461};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8192, 4096); // named regions and summaries: x stays, y halves
    }
    // Every document is entered for frame 1, the same number draw() uses, so frame matching plays
    // no part in these tests.
    int input(const std::string &text) { return DRAW_InputJsonData(port.port(), text.c_str(), int(text.size()), 1); }
    void draw()
    {
        port.rec.clear();
        DRAW_DrawByRenderHandle(port.port(), kHandle, 1);
    }
    std::vector<RecordingDrawer::Call> calls(const char *op) const { return port.rec.calls(op); }
    // Event-info scaling: (v x extent + 4095) / 8191.
    static std::pair<int, int> ev(int x, int y) { return {(x * 8192 + 4095) / 8191, (y * 4096 + 4095) / 8191}; }
    // Sets the count and that many points. Entries behind the count keep their old values, so an
    // empty list switches a line off without wiping it.
    static void setLine(EventInfoLine &line, const Pts &pts)
    {
        line.nPointNum = int32_t(pts.size());
        for (size_t i = 0; i < pts.size(); ++i)
            line.points[i] = QelPoint{pts[i].first, pts[i].second};
    }
    // This call reports success with 1, whereas DRAW_InputJsonData reports it with 0.
    void inputEventInfo(const EventInfoBlock &b) { ASSERT_EQ(DRAW_InputEventInfo(port.port(), 0, &b, int(sizeof b)), 1); }
};

TEST_F(RegionDocsDraw, SubtitlesAreDrawnTwentySixPixelsApartEachInItsColour)
{
    ASSERT_EQ(input(R"({"SubTitles": [
        {"info": [{"key": "Speed", "value": "12", "color": {"r": 255, "g": 0, "b": 0}}]},
        {"info": [{"key": "Lane", "value": "2", "color": {"r": 0, "g": 255, "b": 0}}]},
        {"info": [{"key": "Gate", "value": "B", "color": {"r": 0, "g": 0, "b": 255}}]}]})"),
              0);
    // Pens made before the drawing stay alive, so the number is compared before and after instead
    // of with zero.
    const size_t livePens = port.rec.livePens();
    draw();
    const auto texts = calls("drawString");
    ASSERT_EQ(texts.size(), 3u);
    const char *expect[] = {"Speed:12", "Lane:2", "Gate:B"};
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, expect[i]);
        // The lines start at y 10, 36 and 62. Both points of a segment share that height and lie
        // 10 pixels apart.
        EXPECT_EQ(texts[i].points, (Pts{{10, 10 + 26 * i}, {20, 10 + 26 * i}}));
        EXPECT_EQ(texts[i].ints, (std::vector<long long>{2, 16, 8, 0, 0}));
        EXPECT_EQ(texts[i].colours[0], colours[i]);
    }
    const auto pens = calls("createPen");
    ASSERT_EQ(pens.size(), 3u);
    EXPECT_EQ(pens[1].ints, (std::vector<long long>{0, 3}));
    EXPECT_EQ(pens[1].colours[0], colours[1]);
    EXPECT_EQ(port.rec.livePens(), livePens); // every line's pen deleted
    EXPECT_EQ(port.rec.misuseCount(), 0);

    // The pens and texts come from the stored subtitles, so clearing them must leave the next
    // frame without any text.
    u->clearSubTitles();
    draw();
    EXPECT_EQ(port.rec.count("drawString"), 0u);
}

TEST_F(RegionDocsDraw, NamedRegionsAreClosedOutlinesWithTheirNamesAtOneFontSize)
{
    // Region 0: 1000 x 800 pixels, a name too wide for a third of it at 14
    // (the recorder measures 7 pixels per character at 14). Region 1: a short
    // name. Region 2: outlined only, its long name hidden, not counted.
    const std::string longName(60, 'x');
    ASSERT_EQ(input(R"({"FloorIdentification": [
        {"BoxEnable": true, "BoxNameEnable": true, "BoxName": ")" + longName + R"(",
         "coordinate": [[0, 0], [1000, 0], [1000, 1600], [0, 1600]]},
        {"BoxEnable": true, "BoxNameEnable": true, "BoxName": "Dock",
         "coordinate": [[2000, 2000], [4000, 2000], [4000, 4000]]},
        {"BoxEnable": true, "BoxName": ")" + std::string(200, 'y') + R"(", "coordinate": [[10, 10], [20, 10]]},
        {"BoxEnable": false, "BoxNameEnable": true, "BoxName": "Off", "coordinate": [[1, 1], [2, 2]]}]})"),
              0);
    draw();
    const auto lines = calls("drawPolyline");
    ASSERT_EQ(lines.size(), 3u);
    // The first point is repeated at the end to close the outline, and 1600 becomes 800 because
    // the window is half as high as the coordinate range.
    EXPECT_EQ(lines[0].points, (Pts{{0, 0}, {1000, 0}, {1000, 800}, {0, 800}, {0, 0}}));
    EXPECT_EQ(lines[1].points, (Pts{{2000, 1000}, {4000, 1000}, {4000, 2000}, {2000, 1000}}));
    // Even two points are closed, which gives a line there and back. The fourth region has its box
    // switched off, so it adds neither outline nor name.
    EXPECT_EQ(lines[2].points, (Pts{{10, 5}, {20, 5}, {10, 5}}));
    const auto texts = calls("drawString");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, longName);
    EXPECT_EQ(texts[1].text, "Dock");
    for (const auto &t : texts) {
        // At size 14 the long name would be 60 x 7 = 420 pixels, more than the 333 that are a
        // third of its region. The smaller size holds for both names, although "Dock" would fit at
        // 14.
        EXPECT_EQ(t.ints, (std::vector<long long>{2, 9, 24, 0, 0}));
        EXPECT_EQ(t.colours[0], COLORREF(0x00FFFF));
    }
    // A name is placed along the first edge of its region, here 2000,2000 to 4000,2000 with y
    // halved.
    EXPECT_EQ(texts[1].points, (Pts{{2000, 1000}, {4000, 1000}}));
    const auto selected = calls("selectPen");
    ASSERT_FALSE(selected.empty());
    // The outlines use the pen of element 3, owned by its slot, rather than one made for each
    // drawing.
    EXPECT_EQ(selected.back().handles[0], u->m_elementSlots[3].pen);

    // Without the long name the size stays 14.
    ASSERT_EQ(input(R"({"FloorIdentification": [{"BoxEnable": true, "BoxNameEnable": true, "BoxName": "Dock",
                        "coordinate": [[2000, 2000], [4000, 2000], [4000, 4000]]}]})"),
              0);
    draw();
    ASSERT_EQ(calls("drawString").size(), 1u);
    EXPECT_EQ(calls("drawString")[0].ints[1], 14);
}

TEST_F(RegionDocsDraw, ImageSummaryItemsAreOutlinedInTheirBoardColour)
{
    ASSERT_EQ(input(R"({"ImageSummary": {"RelativeImages": [
        {"Show": {"Board": {"Color": [9, 10, 20, 30]}, "ViewName": "tri"}, "Region": [[0, 0], [100, 0], [100, 200]]},
        {"Show": {"Board": {"Color": [0, 1, 2, 3]}, "ViewName": "Gate"},
         "Region": [[0, 0], [100, 0], [100, 200], [0, 200]]},
        {"Region": [[0, 0], [5, 0], [5, 5]]}]}})"),
              0);
    // The document is already stored, so the empty drawing below is due to element 35 being off;
    // switching it on needs no new input.
    DRAW_SetEnable(port.port(), 35, 0);
    draw();
    EXPECT_EQ(port.rec.count("drawPolyline"), 0u);

    DRAW_SetEnable(port.port(), 35, 1);
    const size_t livePens = port.rec.livePens();
    draw();
    const auto lines = calls("drawPolyline");
    ASSERT_EQ(lines.size(), 2u); // the third item has no "Show"
    EXPECT_EQ(lines[0].points, (Pts{{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
    EXPECT_EQ(lines[1].points.size(), 5u);
    const auto texts = calls("drawString");
    ASSERT_EQ(texts.size(), 1u); // three points: no name
    EXPECT_EQ(texts[0].text, "Gate");
    EXPECT_EQ(texts[0].points, (Pts{{0, 100}, {100, 100}})); // fourth point to third
    EXPECT_EQ(texts[0].ints, (std::vector<long long>{2, 16, 0, 0, 0}));
    // The first of the four colour numbers is skipped: 0,1,2,3 gives red 1, green 2, blue 3, and
    // for the pen below 9,10,20,30 gives 10,20,30.
    EXPECT_EQ(texts[0].colours[0], RGB(1, 2, 3));
    const auto pens = calls("createPen");
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0].colours[0], RGB(10, 20, 30));
    EXPECT_EQ(port.rec.livePens(), livePens);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST_F(RegionDocsDraw, EventInfoLineBTakesTheDirectionAndTheNameRunsAlongTheLastList)
{
    // Zeroed first, so lists and objects that a test does not fill have a count of 0.
    EventInfoBlock b = {};
    std::strcpy(b.sText, "Intrusion");
    b.nDirection = 1;
    setLine(b.lines[0], {{10, 10}, {20, 20}});                   // arrow: not drawn, direction done
    setLine(b.lines[1], Pts(25, {1, 1}));                        // line A: too long
    setLine(b.lines[2], {{100, 100}, {8191, 100}});              // line B
    setLine(b.region, {{0, 0}, {4000, 0}, {4000, 4000}});        // region
    inputEventInfo(b);
    draw();
    const auto lines = calls("drawPolyline");
    ASSERT_EQ(lines.size(), 2u);
    // Line B stays open with its two points, whereas the region below is closed with a fourth.
    EXPECT_EQ(lines[0].points, (Pts{ev(100, 100), ev(8191, 100)}));
    EXPECT_EQ(lines[1].points, (Pts{ev(0, 0), ev(4000, 0), ev(4000, 4000), ev(0, 0)}));
    const auto dirs = calls("drawLineDirection");
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0].ints, (std::vector<long long>{1, 30}));
    // The direction was already shown on line B, so the region gets none although it is drawn as
    // well.
    EXPECT_EQ(port.rec.count("drawRegionDirection"), 0u);
    EXPECT_EQ(port.rec.count("drawArrow"), 0u);
    const auto texts = calls("drawString");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Intrusion");
    EXPECT_EQ(texts[0].points, (Pts{ev(0, 0), ev(4000, 0)})); // B's count, the region's points
    EXPECT_EQ(texts[0].colours[0], COLORREF(0xFF0000));
    const void *rulePen = u->m_defaultRuleDisplay.pen;
    ASSERT_NE(rulePen, nullptr);
    // With no rule set for this event the default rule display's pen is the one selected last.
    EXPECT_EQ(calls("selectPen").back().handles[0], rulePen);
}

TEST_F(RegionDocsDraw, EventInfoWithoutDirectionDrawsTheRegionThenTheArrow)
{
    EventInfoBlock b = {};
    std::strcpy(b.sText, "Zone");
    // With -1 no direction is marked on any line or region, which leaves the first list free to be
    // drawn as an arrow.
    b.nDirection = -1;
    setLine(b.lines[0], {{10, 10}, {20, 20}});
    setLine(b.region, {{0, 0}, {4000, 0}, {4000, 4000}});
    inputEventInfo(b);
    draw();
    EXPECT_EQ(port.rec.count("drawLineDirection") + port.rec.count("drawRegionDirection"), 0u);
    // One polyline is the closed region, the other the arrow's shaft; the arrow head is a call of
    // its own.
    ASSERT_EQ(port.rec.count("drawPolyline"), 2u);
    const auto arrows = calls("drawArrow");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].points, (Pts{ev(10, 10), ev(20, 20)}));
    EXPECT_EQ(arrows[0].ints[0], 10);
    const auto texts = calls("drawString");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].ints[0], 4); // the region's closed count; the buffer now holds the arrow
    EXPECT_EQ(texts[0].points[0], ev(10, 10));

    // Now there is a direction but no line to carry it, so it goes to the region: three points,
    // without the closing one, and direction 2.
    b.nDirection = 2;
    setLine(b.lines[0], {});
    inputEventInfo(b);
    draw();
    const auto region = calls("drawRegionDirection");
    ASSERT_EQ(region.size(), 1u);
    EXPECT_EQ(region[0].ints, (std::vector<long long>{3, 2, 20}));
}

TEST_F(RegionDocsDraw, EventInfoShapeItemsStopAtTheBlocksSixteen)
{
    EventInfoBlock b = {};
    // The block has room for sixteen objects, so a count of 1000 must be cut to that or the loop
    // would read behind the block.
    b.nObjectNum = 1000;
    for (auto &o : b.objects)
        o.nPointNum = 21; // too long: skipped
    b.objects[0].nPointNum = 2;
    // The first point is left at 0,0 from the zeroed block, so this makes a diagonal over the
    // whole range.
    b.objects[0].points[1] = QelPoint{8191, 8191};
    const int32_t box[4] = {4096, 2048, 8192, 8192};
    std::memcpy(b.objects[0].box, box, sizeof box);
    // An object without points still has its box and an empty polyline drawn, which makes two of
    // each below.
    b.objects[1].nPointNum = 0;
    inputEventInfo(b);
    draw();
    const auto rects = calls("drawRect");
    ASSERT_EQ(rects.size(), 2u);
    // Boxes scale by 8192, so x is unchanged and y is halved: 2048 becomes 1024. Points scale by
    // 8191 with rounding, as ev() does.
    EXPECT_EQ(rects[0].rects[0], (std::array<int, 4>{4096, 1024, 8192, 4096}));
    EXPECT_EQ(rects[0].ints[0], 0);
    const auto lines = calls("drawPolyline");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (Pts{ev(0, 0), ev(8191, 8191)}));
    EXPECT_EQ(calls("selectPen").back().handles[0], u->m_defaultObjectDisplay.pen);
    EXPECT_EQ(port.rec.count("drawString"), 0u); // no line: no name
}

TEST_F(RegionDocsDraw, ClearConfigDataTypesSixAndEightDropTracksAndStyles)
{
    // Stores one track and one object style, each with a pen of its own, and returns both handles
    // so they can be checked once their owners are gone. The lock is released on return, before
    // the clear is called.
    auto fill = [&] {
        AX_Guard hold(u->m_trackLock);
        auto track = std::make_unique<CTrackList>();
        track->m_pCustomPen = u->m_pDrawer->createPen(0, 3, RGB(1, 2, 3));
        track->m_bSpecialShape = 1;
        void *trackPen = track->m_pCustomPen;
        u->m_trackMap["1.1"] = std::move(track);
        u->m_objectStyleMap["2.2"].pen = u->m_pDrawer->createPen(0, 3, RGB(4, 5, 6));
        return std::make_pair(trackPen, u->m_objectStyleMap["2.2"].pen);
    };
    const auto pens = fill();
    // These types must leave both maps alone; 7 matters most, as it lies between the two that
    // clear them.
    for (int type : {0, 7, 9}) {
        DRAW_ClearQELConfigData(port.port(), type);
        EXPECT_EQ(u->m_trackMap.size(), 1u) << type;
        EXPECT_EQ(u->m_objectStyleMap.size(), 1u) << type;
    }
    DRAW_ClearQELConfigData(port.port(), 6);
    EXPECT_TRUE(u->m_trackMap.empty());
    EXPECT_TRUE(u->m_objectStyleMap.empty());
    EXPECT_TRUE(port.rec.pen(pens.first)->deleted);
    EXPECT_TRUE(port.rec.pen(pens.second)->deleted);

    const auto again = fill();
    // Type 8 has to do the same as type 6, so the maps are filled again with new pens first.
    DRAW_ClearQELConfigData(port.port(), 8);
    EXPECT_TRUE(u->m_trackMap.empty());
    EXPECT_TRUE(port.rec.pen(again.second)->deleted);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST(RegionDocsGeometry, DistanceToLineIsTheHorizontalOffsetFromTheCrossing)
{
    // The result is the point's x minus the x where the line crosses the point's height. With a at
    // 10,0 and the point at 50,0 the crossing is at 10, giving 40; left of the line it is
    // negative. A horizontal line has no single crossing and gives 0, which is why a point on a
    // sloping or vertical line gives 1 instead. In the last case the difference is 2147483648, one
    // more than fits, so the result stops at INT32_MAX.
    struct Case {
        const char *id;
        POINT a, b, p;
        int32_t expected;
    } cases[] = {
        {"vertical line, point right of it", {10, 0}, {10, 100}, {25, 50}, 15},
        {"vertical line, point left of it", {10, 0}, {10, 100}, {4, 50}, -6},
        {"point on the line gives 1", {10, 0}, {10, 100}, {10, 50}, 1},
        {"diagonal, point level with a", {10, 0}, {110, 100}, {50, 0}, 40},
        {"diagonal, point level with b", {0, 0}, {100, 50}, {130, 50}, 30},
        {"horizontal to the right", {0, 5}, {100, 5}, {30, 40}, 0},
        {"horizontal to the left", {100, 5}, {0, 5}, {30, 40}, 0},
        {"zero length", {7, 7}, {7, 7}, {30, 40}, 0},
        {"crossing at -1 for the point -1, -1", {-1, 0}, {-1, 10}, {-1, -1}, 0},
        {"far host points do not overflow", {INT32_MIN, 0}, {INT32_MAX, 1}, {0, 0}, INT32_MAX},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CQELDataUnit::distanceToLine(c.a, c.b, c.p), c.expected) << c.id;
}

// Documents replace the blocks while frames draw them: each layer reads its
// block under the block's lock, so a frame sees one document or the other.
TEST(RegionDocsThreads, DocumentsReplaceBlocksWhileFramesDrawThem)
{
    RecordedPort port{9471};
    ASSERT_TRUE(port.opened());
    port.rec.setWindowSize(1920, 1080);
    // The image summary is drawn only with element 35 on; without it the last document would be
    // stored but not read by a frame.
    DRAW_SetEnable(port.port(), 35, 1);
    // The second document empties the subtitles the first one fills, so frames meet the list
    // growing and shrinking.
    const std::string docs[] = {
        R"({"SubTitles": [{"info": [{"key": "k", "value": "v", "color": {"r": 1, "g": 2, "b": 3}}]}]})",
        R"({"SubTitles": []})",
        R"({"FloorIdentification": [{"BoxEnable": true, "BoxNameEnable": true, "BoxName": "A",
            "coordinate": [[0, 0], [100, 0], [100, 100]]}]})",
        R"({"ImageSummary": {"RelativeImages": [{"Show": {}, "Region": [[0, 0], [9, 0], [9, 9], [0, 9]]}]}})",
    };
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            const std::string &d = docs[i % 4];
            DRAW_InputJsonData(port.port(), d.c_str(), int(d.size()), i);
            EventInfoBlock b = {};
            b.lines[2].nPointNum = 2;
            // Alternates between -1 and 0, so the event is drawn both without and with a
            // direction.
            b.nDirection = i % 2 - 1;
            DRAW_InputEventInfo(port.port(), 0, &b, int(sizeof b));
        }
    });
    for (int i = 0; i < 200; ++i)
        DRAW_DrawByRenderHandle(port.port(), kHandle, i);
    // The writer uses the documents and the port by reference, so it must end before they go and
    // before the recorder's count is read.
    writer.join();
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

} // namespace
