// The special overlays through a recording drawer: receipts (text layout,
// position, colour, which frame's block is drawn), water gauges (texts,
// ruler ticks, markers, display time, pens), the alarm-level points of a
// water-level rule and the lanes of the lane set.
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "Translate/Translate.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// An arbitrary non-null value; the tests only pass it on as the render handle and do not read
// through it.
void *const kHandle = reinterpret_cast<void *>(0x5678);
using XY = std::pair<int, int>;

// Googletest builds a new fixture for each test, so every test opens port 9741 anew and does not
// see the blocks another test stored.
struct Overlay : ::testing::Test {
    RecordedPort port{9741};
    CQELDataUnit *u = nullptr;
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so the tests can use u without
        // checking it.
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(1920, 1080);
    }
    // Passes the text with its length and returns the call's result, which the tests expect to be
    // 0 for an accepted document. The frame is the number the document is stored under.
    int json(const std::string &doc, int frame)
    {
        return DRAW_InputJsonData(port.port(), doc.c_str(), int(doc.size()), frame);
    }
    // The recording is emptied first, so calls() afterwards holds this one drawing only. A failed
    // ASSERT leaves just this helper; the test itself runs on.
    void draw(int frame)
    {
        port.rec.clear();
        ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, frame), 0);
    }
    std::vector<RecordingDrawer::Call> calls(const char *op) { return port.rec.calls(op); }
};

// ---- receipts ---------------------------------------------------------------

std::string sale(const std::string &items, const std::string &extra = "")
{
    // extra is spliced in behind "TotalPrice" inside "Data", so a non-empty value has to begin
    // with its own comma.
    return R"({"Event":[{"Code":"POSExchange","Data":{"ItemList":[)" + items + R"(],"TotalPrice":"7.00")" + extra +
           "}}]})";
}

// The rule is 56 characters wide, while the four columns of 12 come to 48; the two widths are
// independent.
const std::string kRule = std::string(56, '=') + "\n";
// Right-aligns a text in a column of 12. The text must not be longer than that, since the
// subtraction is unsigned; the longest one used is "Unit Price" with 10.
std::string col(const std::string &s) { return std::string(12 - s.size(), ' ') + s; }

TEST_F(Overlay, ReceiptTexts)
{
    // "Oty" is the heading as it is drawn, so the expected text has to spell it the same way.
    const std::string header = col("Item") + col("Unit Price") + col("Oty") + col("Amount") + "\n" + kRule;
    // Items that carry names alone give a plain list without heading or total. One further value
    // in any item turns the whole receipt into a table, even a "Unit", which has no column of its
    // own; the missing values become blank columns. An empty item list still gives one drawing
    // call, with empty text.
    const struct {
        const char *name;
        std::string items;
        std::string text;
    } cases[] = {
        {"table", R"({"Name":"Tea","Price":"3.50","Quantity":"2","Amount":"7.00"})",
         header + col("Tea") + col("3.50") + col("2") + col("7.00") + "\n" + kRule + std::string(22, ' ') +
             "Total:7.00\n"},
        {"names only", R"({"Name":"Tea"},{"Name":"Bun"})", "Tea\nBun\n"},
        {"names, then a value", R"({"Name":"Tea"},{"Name":"Bun","Unit":"pc"})",
         header + col("Tea") + col("") + col("") + col("") + "\n" + col("Bun") + col("") + col("") + col("") + "\n" +
             kRule + std::string(22, ' ') + "Total:7.00\n"},
        {"no items", "", ""},
    };
    int frame = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the previous case's block would still be stored, and the single text
        // expected below could come from it.
        u->clearPosData();
        ASSERT_EQ(json(sale(c.items), frame), 0);
        draw(frame++);
        auto texts = calls("drawMultiLineString");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        // With no "Rect" and no "FontSize" in the document the defaults apply: position 24,24,
        // size 24 and white.
        EXPECT_EQ(texts[0].points[0], XY(24, 24));
        EXPECT_EQ(texts[0].ints, (std::vector<long long>{0, 24}));
        EXPECT_EQ(texts[0].colours[0], RGB(255, 255, 255));
        EXPECT_EQ(texts[0].handles[0], nullptr);
    }
}

TEST_F(Overlay, ReceiptTextStaysInItsBuffer)
{
    // 64 names of 40 characters are 2560 characters before any padding or price, so the text
    // cannot fit in 2048 and has to be cut.
    std::string items;
    for (int i = 0; i < 64; ++i)
        items += (i ? "," : "") + std::string(R"({"Name":")") + std::string(40, 'n') + R"(","Price":"1"})";
    json(sale(items), 3);
    draw(3);
    auto texts = calls("drawMultiLineString");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0].text.size(), 2048u);
    EXPECT_EQ(texts[0].text.find("Total"), std::string::npos); // no room left for it
}

TEST_F(Overlay, ReceiptPlaceColourAndFrames)
{
    json(sale(R"({"Name":"A","Price":"1"})", R"(,"Rect":{"Left":4096,"Top":2048,"Right":8191,"Bottom":8191},)"
                                             R"("FrontColor":[255,128,300,9],"FontSize":30)"),
         100);
    json(sale(R"({"Name":"B","Price":"1"})"), 200);
    // Frame 150 lies between the two stored blocks. The one for 200 is drawn and the one for 100
    // is dropped, so later draws have only 200 left to choose from.
    draw(150);
    auto texts = calls("drawMultiLineString");
    ASSERT_EQ(texts.size(), 1u);
    // None of the headings contains a capital B, so finding one proves that the second receipt was
    // drawn.
    EXPECT_NE(texts[0].text.find("B"), std::string::npos);
    {
        // The map is read under the lock that guards it. The extra scope releases the lock before
        // the next draw, which needs it too.
        AX_Guard hold(u->m_receiptLock);
        ASSERT_EQ(u->m_posReceiptMap.size(), 1u);
        EXPECT_EQ(u->m_posReceiptMap.begin()->first, 200u);
    }
    draw(900); // the last block stays drawn
    EXPECT_EQ(calls("drawMultiLineString").size(), 1u);

    u->clearPosData();
    json(sale(R"({"Name":"A","Price":"1"})", R"(,"Rect":{"Left":4096,"Top":2048,"Right":8191,"Bottom":8191},)"
                                             R"("FrontColor":[255,128,300,9],"FontSize":30)"),
         300);
    draw(300);
    texts = calls("drawMultiLineString");
    ASSERT_EQ(texts.size(), 1u);
    // The rectangle is in units of about 8192 per window side: 4096 of 1920 pixels gives 960 and
    // 2048 of 1080 gives 270. Only the left top corner shows in the text's position.
    EXPECT_EQ(texts[0].points[0], XY(960, 270));
    EXPECT_EQ(texts[0].colours[0], RGB(255, 128, 44)); // elements 0, 1, 2; 300 wraps
    EXPECT_EQ(texts[0].ints[1], 30);

    u->clearPosData();
    json(R"({"Event":[{"Code":"POSExchange"}]})", 400); // no data: not drawn
    draw(400);
    EXPECT_TRUE(calls("drawMultiLineString").empty());
}

TEST_F(Overlay, ReceiptColourIsComponentsZeroToTwo)
{
    // The first three cases set one component each, so an exchange of red and blue would show; a
    // white or grey sample would hide it.
    const struct {
        const char *frontColour; // the "FrontColor" member, empty: absent
        COLORREF drawn;
    } cases[] = {
        {"[255,0,0]", RGB(255, 0, 0)},
        {"[0,255,0]", RGB(0, 255, 0)},
        {"[0,0,255]", RGB(0, 0, 255)},
        {"[10,20,30,40]", RGB(10, 20, 30)},
        {"[255,128,0]", RGB(255, 128, 0)},
        {"[7]", RGB(7, 0, 0)}, // absent components read as 0
        {"", RGB(255, 255, 255)},
    };
    int frame = 500;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frontColour);
        u->clearPosData();
        // An empty string stands for a receipt without the member, which must give the default
        // white rather than the black of three absent components.
        const std::string member = *c.frontColour ? std::string(R"(,"FrontColor":)") + c.frontColour : "";
        ASSERT_EQ(json(sale(R"({"Name":"A","Price":"1"})", member), frame), 0);
        draw(frame++);
        const auto texts = calls("drawMultiLineString");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].colours[0], c.drawn);
    }
}

// ---- water gauges -----------------------------------------------------------

WaterGaugeInfo gauge(uint8_t colourKind)
{
    WaterGaugeInfo g = {};
    // A coordinate of -1 marks a point as not set. Each test then sets only the points it wants
    // drawn, so the calls it counts come from those alone.
    g.rulerPoint1[0] = g.rulerPoint1[1] = -1;
    g.rulerPoint2[0] = g.rulerPoint2[1] = -1;
    g.textPoint[0] = g.textPoint[1] = -1;
    g.nShowSeconds = 5;
    g.nColorKind = colourKind;
    // Kind 0 asks for the status text and kind 1 for the speeds and flows; 9 is neither, so no
    // such lines are added unless a test chooses them.
    g.nInfoKind = 9;
    return g;
}

struct Water : Overlay {
    void SetUp() override
    {
        // The base has to run first: it opens the port, and it sets a 1920 x 1080 window that the
        // next line replaces.
        Overlay::SetUp();
        port.rec.setWindowSize(8192, 8192); // gauge points are window pixels
    }
    // Builds the binary record as data type 18: a head of 8 bytes, then 64 bytes for each gauge
    // without gaps. The gauge count in the head is one byte, so at most 255 gauges can be
    // described.
    void input(uint8_t version, const std::vector<WaterGaugeInfo> &gauges, int frame = 1)
    {
        std::vector<uint8_t> b(8 + 64 * gauges.size());
        QelWaterLevelHead head = {version, uint8_t(gauges.size()), {}};
        std::memcpy(b.data(), &head, sizeof head);
        std::memcpy(b.data() + 8, gauges.data(), 64 * gauges.size());
        ASSERT_EQ(DRAW_InputTrackDataEx2(port.port(), 18, b.data(), int(b.size()), frame), 0);
    }
    // Texts in the order they were drawn, which lets a test compare the order of the gauges as
    // well as their wording.
    std::vector<std::string> strings()
    {
        std::vector<std::string> out;
        for (const auto &c : calls("drawString"))
            out.push_back(c.text);
        return out;
    }
};

TEST_F(Water, GaugeTexts)
{
    WaterGaugeInfo status = gauge(1);
    status.textPoint[0] = 800;
    status.textPoint[1] = 900;
    status.fWaterLevel = 1.5f;
    status.nInfoKind = 0;
    status.nWaterStatus = 2;
    WaterGaugeInfo speed = gauge(2);
    speed.textPoint[0] = 10;
    speed.textPoint[1] = 20;
    speed.nInfoKind = 1;
    speed.fWaterSpeed = 2;
    // A negative value leaves its line out, while the total flow of 0 below is still printed as
    // 0.000m3/s. Zero is a reading; -1 means there is none.
    speed.fSectionSpeed = -1;
    speed.fCurrentFlow = 3;
    speed.fTotalFlow = 0;
    // This gauge has a valid text position, so its colour kind 0 is the only reason for it to be
    // missing from the results.
    WaterGaugeInfo hidden = gauge(0);
    hidden.textPoint[0] = hidden.textPoint[1] = 5;
    input(3, {status, speed, hidden});
    draw(1);
    const std::string value = translate("qel.WaterValue") + ":";
    EXPECT_EQ(strings(), (std::vector<std::string>{
                             value + "1.500m\n" + translate("qel.WaterStatus") + ":" + translate("qel.HigtWaterLevel"),
                             value + "0.000m\n" + translate("qel.WaterSpeed") + ":2.000m/s\n" +
                                 translate("qel.CurrentTraffic") + ":3.000m3/s\n" +
                                 translate("qel.AccumulatedTraffic") + ":0.000m3/s",
                         }));
    auto texts = calls("drawString");
    ASSERT_EQ(texts.size(), 2u);
    // A text is placed by a segment: it starts at the gauge's text point and the second point lies
    // 20 pixels to the right at the same height.
    EXPECT_EQ(texts[0].points, (std::vector<XY>{{800, 900}, {820, 900}}));
    // A COLORREF holds blue in its high byte, so kind 1 is blue here and kind 2, below, is red.
    EXPECT_EQ(texts[0].colours[0], 0xFF0000u);
    EXPECT_EQ(texts[1].colours[0], 0x0000FFu);
    EXPECT_EQ(texts[0].ints, (std::vector<long long>{2, 18, 0, 0, 0}));
    // One pen per drawn gauge; kind 0 gets none.
    auto pens = calls("createPen");
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0].ints, (std::vector<long long>{0, 3}));
}

TEST_F(Water, VersionTwoRuler)
{
    WaterGaugeInfo g = gauge(1);
    g.rulerPoint1[0] = 100;
    g.rulerPoint1[1] = 500;
    g.rulerPoint2[0] = 100;
    g.rulerPoint2[1] = 100;
    g.fRulerValue1 = 0;
    g.fRulerValue2 = 4;
    g.fRulerStep = 1;
    input(2, {g});
    draw(1);
    std::vector<std::vector<XY>> lines;
    for (const auto &c : calls("drawLine"))
        lines.push_back(c.points);
    // The ruler runs 400 pixels for the values 0 to 4, so a step of 1 is 100 pixels. The ruler
    // itself comes first, then a tick of 10 pixels at each step, both ends included.
    EXPECT_EQ(lines, (std::vector<std::vector<XY>>{{{100, 500}, {100, 100}},
                                                    {{100, 500}, {110, 500}},
                                                    {{100, 400}, {110, 400}},
                                                    {{100, 300}, {110, 300}},
                                                    {{100, 200}, {110, 200}},
                                                    {{100, 100}, {110, 100}}}));
    EXPECT_EQ(strings(), (std::vector<std::string>{"0.00m", "1.00m", "2.00m", "3.00m", "4.00m"}));
    // The label for 1.00 belongs to the tick at y 400. It starts at the tick's outer end, x 110,
    // and sits 50 pixels higher.
    EXPECT_EQ(calls("drawString")[1].points, (std::vector<XY>{{110, 350}, {125, 350}}));

    // Upward and sideways rulers: the ticks follow the ruler; a flat one
    // gets its line only.
    g.rulerPoint1[1] = 100;
    // The second point now has the larger y. The values 0 to 2 over 200 pixels again give 100
    // pixels a step, this time counted downwards from y 100.
    g.rulerPoint2[1] = 300;
    g.fRulerValue2 = 2;
    input(2, {g});
    draw(2);
    lines.clear();
    for (const auto &c : calls("drawLine"))
        lines.push_back(c.points);
    EXPECT_EQ(lines, (std::vector<std::vector<XY>>{
                         {{100, 100}, {100, 300}}, {{100, 100}, {110, 100}}, {{100, 200}, {110, 200}}, {{100, 300}, {110, 300}}}));
    g.rulerPoint2[1] = 100;
    g.rulerPoint2[0] = 900;
    input(2, {g});
    draw(3);
    EXPECT_EQ(calls("drawLine").size(), 1u);
    // A step far below the range is bounded.
    g.rulerPoint2[0] = 100;
    g.rulerPoint2[1] = 900;
    g.fRulerValue2 = 1e9f;
    // The range of 1e9 divided by this step would be 1e18 ticks, so without a bound the drawing
    // would practically not end.
    g.fRulerStep = 1e-9f;
    input(2, {g});
    draw(4);
    EXPECT_LE(calls("drawLine").size(), 8192u + 2);
}

TEST_F(Water, VersionThreeMarkers)
{
    // In version 3 the two ruler points are separate markers, each with its own value as label,
    // and no ruler is drawn between them.
    WaterGaugeInfo g = gauge(1);
    g.rulerPoint1[0] = 4096;
    g.rulerPoint1[1] = 2048;
    g.fRulerValue1 = 2.5f;
    g.fRulerValue2 = 1.0f / 3;
    g.rulerPoint2[0] = 0; // y stays -1: no second marker
    input(3, {g});
    draw(1);
    auto dots = calls("drawEllipse");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].ints, (std::vector<long long>{1, 255, 0, 0, 255}));
    // The marker's value is written in short form, without the two decimals and the unit of the
    // version 2 labels. The value of one third must not appear, as its marker is incomplete.
    EXPECT_EQ(strings(), (std::vector<std::string>{"2.5"}));
    EXPECT_EQ(calls("drawString")[0].ints[1], 20);
}

TEST_F(Water, DisplayTimeRunsWithNewFrames)
{
    // This gauge has no point set, so the pen made for it is the only sign that it was drawn. The
    // tests below count pens for that reason.
    input(3, {gauge(1)}, 1);
    draw(7);
    EXPECT_EQ(calls("createPen").size(), 1u);
    // Ten seconds ago, but the same frame is drawn again: no time passes.
    u->m_waterLevelLastTick = GetTickCount() - 10000;
    draw(7);
    EXPECT_EQ(calls("createPen").size(), 1u);
    // The tick is set back again so that this step does not depend on what the draw before did to
    // it. Frame 8 is new, so the ten seconds now count and exceed the five the gauge is shown for.
    u->m_waterLevelLastTick = GetTickCount() - 10000;
    draw(8);
    EXPECT_TRUE(calls("createPen").empty());
    input(3, {gauge(1)}, 2); // a new record restarts the time
    draw(9);
    EXPECT_EQ(calls("createPen").size(), 1u);

    // The record was renewed just above and still has display time left, so what hides it is
    // element 28 being disabled with its life count at 0.
    DRAW_SetEnable(port.port(), 28, 0);
    u->m_elementSlots[28].lifeCount = 0;
    draw(10);
    EXPECT_TRUE(calls("createPen").empty());
}

TEST_F(Water, UnsupportedVersionIsLoggedAtEveryDrawing)
{
    {
        // The record goes straight into the parser's list, past the input call, so that the check
        // made while drawing is the one under test. The lock is released before the draw.
        AX_Guard hold(u->m_waterLevelLock);
        WaterLevelInfo info = {};
        info.version = 5;
        info.gaugeNum = 1;
        u->m_binaryDataParser.m_waterLevelList.assign(1, info);
        // Display time has to be left over, or the record could be passed over as expired before
        // its version matters.
        u->m_waterLevelShowSeconds = 5;
    }
    LogCapture cap;
    draw(1);
    EXPECT_TRUE(cap.contains("Invalid param,nVersion:5"));
    EXPECT_TRUE(calls("createPen").empty());
}

TEST_F(Water, GaugePensGoWithTheirDrawer)
{
    input(3, {gauge(1), gauge(2)});
    draw(1);
    auto first = calls("createPen");
    ASSERT_EQ(first.size(), 2u);
    draw(2); // remade: the earlier ones are deleted
    // Pens can be looked up by handle even after the recording was cleared by the second draw, so
    // their deletion can still be checked.
    for (const auto &c : first)
        EXPECT_TRUE(port.rec.pen(c.handles[0])->deleted);
    auto second = calls("createPen");
    ASSERT_EQ(second.size(), 2u);
    // The pens belong to the recording drawer. They have to be deleted through it before it is
    // replaced, as another drawer could not release them.
    u->switchToGdiDrawer();
    for (const auto &c : second)
        EXPECT_TRUE(port.rec.pen(c.handles[0])->deleted);
    // The entries are emptied too, so no later drawing or cleanup picks up a handle of the drawer
    // that is gone.
    for (void *pen : u->m_waterGaugePens)
        EXPECT_EQ(pen, nullptr);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST_F(Water, GaugePensGoWithTheUnit)
{
    input(3, {gauge(1)});
    draw(1);
    // The handles are copied out before the port closes. After that u must not be used; the
    // recorder is still there and knows whether the pen was deleted.
    auto made = calls("createPen");
    ASSERT_EQ(made.size(), 1u);
    port.close();
    EXPECT_TRUE(port.rec.pen(made[0].handles[0])->deleted);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

// ---- alarm-level points ---------------------------------------------------------

TEST_F(Overlay, AlarmLevelPoints)
{
    // drawAlarmLevelPoints is called directly, without a frame around it, so the test gives the
    // unit its window size itself. With 8191 the stored points come out unchanged.
    u->m_nWindowWidth = 8191;
    u->m_nWindowHeight = 8191;
    QelRuleLevelBlock block = {};
    std::strcpy(block.sRuleName, "river");
    block.virtualRuler.nPointNum = 2;
    block.virtualRuler.points[0] = {10, 20};
    block.virtualRuler.points[1] = {10, 800};
    block.levelPoints.nPointNum = 99; // more than stored: the 32 are read
    for (int i = 0; i < QEL_MAX_POINT_NUM; ++i)
        block.levelPoints.points[i] = {100, 100 + i};
    port.rec.clear();
    u->drawAlarmLevelPoints(&block, 0x123456, 17);
    EXPECT_EQ(calls("setBlend")[0].ints[0], 1);
    auto lines = calls("drawPolyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<XY>{{10, 20}, {10, 800}}));
    auto texts = calls("drawString");
    // One text for the rule name and one for each of the 32 stored points. The colour and size
    // passed in are used for the name; the level labels are red at size 12 regardless.
    ASSERT_EQ(texts.size(), 33u);
    EXPECT_EQ(texts[0].text, "river");
    EXPECT_EQ(texts[0].colours[0], 0x123456u);
    EXPECT_EQ(texts[0].ints[1], 17);
    EXPECT_EQ(texts[1].text, translate("qel.AlarmLevel") + "1");
    EXPECT_EQ(texts[32].text, translate("qel.AlarmLevel") + "32");
    EXPECT_EQ(texts[1].colours[0], 0x0000FFu);
    EXPECT_EQ(texts[1].ints[1], 12);
    auto pens = calls("createPen");
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].colours[0], 0x0000FFu);
    EXPECT_TRUE(port.rec.pen(pens[0].handles[0])->deleted);

    port.rec.clear();
    // The virtual ruler must have exactly the two points used above; with three nothing is drawn,
    // not even the name. A null block is ignored in the same way.
    block.virtualRuler.nPointNum = 3;
    u->drawAlarmLevelPoints(&block, 0, 12);
    u->drawAlarmLevelPoints(nullptr, 0, 12);
    EXPECT_TRUE(port.rec.calls().empty());
}

// ---- highway lanes ----------------------------------------------------------

TEST_F(Overlay, HighwayLanes)
{
    port.rec.setWindowSize(8191, 8191); // rule points are window pixels
    json(R"({"Lanes":[{"LeftLineType":"WhiteDotted","RightLineType":"Yellow",
        "LeftLine":[[10,10],[10,100],[10,200]],"RightLine":[[50,10],[50,200]],
        "PreLine":[[10,150],[50,150]],"DetectLine":[[10,120],[50,120]]}]})",
         1);
    port.rec.setLineStyleValue(4);
    draw(1);
    std::vector<std::string> seen;
    for (const auto &c : port.rec.calls()) {
        // Each call becomes one line: a pen with its style, width and colour, a shape with its
        // points. Comparing the lines checks both the order and which pen was made before which
        // shape.
        if (c.op == "createPen" || c.op == "createGeometricPen")
            seen.push_back(c.op + " " + std::to_string(c.ints[0]) + "," + std::to_string(c.ints[1]) + " " +
                           std::to_string(c.colours[0]));
        else if (c.op == "drawPolyline" || c.op == "drawArrow" || c.op == "drawLine") {
            std::string s = c.op;
            for (const auto &p : c.points)
                s += " " + std::to_string(p.first) + "," + std::to_string(p.second);
            seen.push_back(s);
        }
    }
    // The lane pens start with the dashed left line's.
    const auto start = std::find(seen.begin(), seen.end(), "createPen 1,3 16777215");
    ASSERT_NE(start, seen.end());
    // Pens made earlier in the frame are dropped, so only the lane drawing is compared.
    seen.erase(seen.begin(), start);
    // Colours are decimal: 16777215 is white, 65535 yellow and 255 red. Each arrow follows the
    // last segment of its line, 10,100 to 10,200 on the left. The thin dashed lines join the first
    // points of both sides and then their last points.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "createPen 1,3 16777215", "drawPolyline 10,10 10,100 10,200", "drawArrow 10,100 10,200",
                        "createPen 0,3 65535", "drawPolyline 50,10 50,200", "drawArrow 50,10 50,200",
                        "createPen 0,3 255", "drawPolyline 10,150 50,150", "createPen 1,1 16777215",
                        "drawLine 10,10 50,10", "drawLine 10,200 50,200", "createPen 0,3 65535",
                        "drawPolyline 10,120 50,120"}));
    auto styles = calls("setLineStyle");
    ASSERT_FALSE(styles.empty());
    // The lanes change the line style while drawing, and the last change must put back the 4 that
    // was set before.
    EXPECT_EQ(styles.back().ints[0], 4);
    auto pens = calls("createPen");
    ASSERT_GE(pens.size(), 5u);
    // A lane makes five pens: left line, right line, red line, joining lines and detection line.
    // Counting from the end leaves out pens made earlier in the frame, which may live longer.
    for (size_t i = pens.size() - 5; i < pens.size(); ++i)
        EXPECT_TRUE(port.rec.pen(pens[i].handles[0])->deleted);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST_F(Overlay, HighwayLanesOnGdiAndLaneLimit)
{
    port.rec.setWindowSize(8191, 8191);
    std::string lanes;
    for (int i = 0; i < 10; ++i)
        lanes += (i ? "," : "") + std::string(R"({"LeftLine":[[1,1],[2,2]],"RightLine":[[3,3]]})");
    json(R"({"Lanes":[)" + lanes + "]}", 1);
    u->m_nDrawerType = 0; // the GDI drawer's pens are geometric
    draw(1);
    // Of the ten lanes eight are drawn, with two lines each. The right lines have a single point
    // and still give a polyline, so the arrows come from the eight left lines alone.
    EXPECT_EQ(calls("drawPolyline").size(), 16u);
    EXPECT_EQ(calls("drawArrow").size(), 8u); // a one-point line gets no arrow
    EXPECT_EQ(calls("createGeometricPen").size(), 16u);
    for (const auto &c : calls("createGeometricPen"))
        EXPECT_TRUE(port.rec.pen(c.handles[0])->deleted);

    // Element 27 switches the lanes; the stored document stays, yet the next frame makes no lane
    // pens.
    DRAW_SetEnable(port.port(), 27, 0);
    draw(2);
    EXPECT_TRUE(calls("createGeometricPen").empty());
}

} // namespace

namespace {

// Receipts and water-level records stored while another thread draws: each
// side holds the group's lock, so the draw sees whole blocks and records.
TEST(SpecialOverlayThreads, InputWhileDrawing)
{
    RecordedPort port{9742};
    ASSERT_TRUE(port.opened());
    CQELDataUnit *u = port.unit();
    port.rec.setWindowSize(640, 480);
    // Both inputs are built before the thread starts and only read afterwards, so the thread can
    // share them by reference without a lock.
    std::vector<uint8_t> water(8 + 64);
    QelWaterLevelHead head = {3, 1, {}};
    std::memcpy(water.data(), &head, sizeof head);
    WaterGaugeInfo g = gauge(1);
    std::memcpy(water.data() + 8, &g, sizeof g);
    const std::string doc = sale(R"({"Name":"Tea","Price":"1"})");

    std::thread input([&] {
        for (int i = 0; i < 60; ++i) {
            u->inputPosData(doc.c_str());
            u->inputWaterLevel(water.data(), int(water.size()), uint32_t(i));
        }
    });
    for (int f = 1; f <= 60; ++f)
        DRAW_DrawByRenderHandle(port.port(), kHandle, f);
    // The thread uses local variables of this test, so it has to end before they do; the checks
    // below also need all input finished.
    input.join();
    EXPECT_EQ(port.rec.misuseCount(), 0);
    AX_Guard hold(u->m_receiptLock);
    // Sixty receipts were put in, and the map has to stay bounded at 50 however the two threads
    // interleave.
    EXPECT_LE(u->m_posReceiptMap.size(), 50u);
}

} // namespace
