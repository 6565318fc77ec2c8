// IoT-box panels and conveyor status: the "Events" readings and the
// conveyor events of "Event" through the JSON input, configuration types 40
// and 41, the release on close, the panel layout (recording drawer), the
// assets on a Lumacore surface, and the conveyor values in the rule text.
#include "DataParser/IotBoxParser.h"
#include "LogCapture.h"
#include "LumacoreProbe.h"
#include "RecordingDrawer.h"
#include "TempDir.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "Translate/Translate.h"
#include "qelData.h"
#include "qelDataUnit.h"
#include "winlayer/host.h"

#include <cairo/cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

int inputJson(int port, const std::string &doc)
{
    return DRAW_InputJsonData(port, doc.c_str(), static_cast<int>(doc.size()) + 1, 1);
}

void setSwitch(int port, uint8_t enable, const QelPoint *point = nullptr, uint8_t toggle = 0, uint8_t flags = 0,
               int count = 1)
{
    QelIotBoxSwitchConfig c = {};
    c.enable = enable;
    c.point = point;
    c.toggle = toggle;
    c.flags = flags;
    DRAW_QELGeneralConfig(port, 41, &c, count);
}

void setAssets(int port, const char *folder, uint8_t fontSize)
{
    QelIotBoxAssetsConfig c = {};
    c.imagePath = folder;
    c.fontSize = fontSize;
    DRAW_QELGeneralConfig(port, 40, &c, 1);
}

// One "Events" document with one IoT-box event holding `readings`.
std::string iotDoc(const std::string &readings, const std::string &code = "IotboxComm")
{
    return "{\"Events\": [{\"Code\": \"" + code + "\", \"Data\": {\"RealtimeData\": [" + readings + "]}}]}";
}

using Rect4 = std::array<int, 4>;
Rect4 r4(const RECT &rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }

struct IotBoxPort : ::testing::Test {
    RecordedPort port{9610};
    CQELDataUnit *u = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(1024, 768);
        setSwitch(port.port(), 1, nullptr, 0, 7);
    }
    CQELDataUnit::IotBoxPanelState &state(size_t item)
    {
        return u->m_iotBoxStates.at(u->m_IotBoxCommInfos.at(item).keyHash);
    }
    void draw(int frame = 1) { ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, frame), 0); }
};

} // namespace

TEST(IotBoxParser, ConveyorEvents)
{
    struct Case {
        const char *doc;
        bool result;
        uint32_t flags;
        int32_t state;
        float loading, runoff, clog;
        int32_t direction;
    } cases[] = {
        {R"({"Event": [{"Code": "ConveyorBeltNonLoad", "Data": {"LoadingRate": 0.5}}]})", true, 1, 0, 0.5f, 0, 0, 0},
        {R"({"Event": [{"Code": "MaterialFlowStatusDetection"}]})", true, 0, 0, 0, 0, 0, 0},
        {R"({"Event": [{"Code": "MaterialFlowStatusDetection", "Data": {"State": 2}}]})", true, 0, 2, 0, 0, 0, 0},
        {R"({"Event": [{"Code": "ConveyorBlockDetection", "Data": {"ClogRate": 3}}, {"Code": "FaceDetection"}]})",
         false, 4, 0, 0, 0, 3, 0},
        {R"({"Event": [{"Code": "ConveyorBeltRunOff", "Data": {"RunoffDirection": 4.7}}]})", true, 2, 0, 0, 0, 0, 4},
        {R"({"Event": [{"Code": "ConveyorBeltRunOff", "Data": {"RunoffRate": 0.25}}, {"Data": {}}]})", true, 2, 0, 0,
         0.25f, 0, 0},
        {R"({"Event": [{"Code": "ConveyorBeltNonLoad", "Data": {}}]})", false, 0, 0, 0, 0, 0, 0},
        {R"({"Event": [{"Code": 797}]})", false, 0, 0, 0, 0, 0, 0},
        {R"({"Events": []})", false, 0, 0, 0, 0, 0, 0},
        {"{\"Event\": [", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ConveyorStatusInfo s = {};
        EXPECT_EQ(ParserConveyorEvent(c.doc, &s), c.result) << c.doc;
        EXPECT_EQ(s.flags, c.flags) << c.doc;
        EXPECT_EQ(s.state, c.state) << c.doc;
        EXPECT_FLOAT_EQ(s.loadingRate, c.loading) << c.doc;
        EXPECT_FLOAT_EQ(s.runoffRate, c.runoff) << c.doc;
        EXPECT_FLOAT_EQ(s.clogRate, c.clog) << c.doc;
        EXPECT_EQ(s.runoffDirection, c.direction) << c.doc;
    }
    ConveyorStatusInfo s = {};
    EXPECT_FALSE(ParserConveyorEvent(nullptr, &s));
    EXPECT_FALSE(ParserConveyorEvent("{}", nullptr));
}

TEST(IotBoxParser, ConveyorEventsStopAfterSixtyFour)
{
    // 64 loading events, then one of a kind not handled: never reached.
    std::string doc = "{\"Event\": [";
    for (int i = 0; i < 64; ++i)
        doc += "{\"Code\": \"ConveyorBeltNonLoad\", \"Data\": {\"LoadingRate\": " + std::to_string(i) + "}},";
    for (int i = 0; i < 6; ++i)
        doc += std::string(i ? "," : "") + "{\"Code\": \"FaceDetection\"}";
    doc += "]}";
    ConveyorStatusInfo s = {};
    EXPECT_TRUE(ParserConveyorEvent(doc.c_str(), &s));
    EXPECT_FLOAT_EQ(s.loadingRate, 63.0f);
}

TEST(IotBoxParser, EventsWithoutTextOrNotParsing)
{
    EXPECT_FALSE(ParserEvents(nullptr, nullptr));
    EXPECT_TRUE(ParserEvents("{\"Events\": [", nullptr));
    EXPECT_TRUE(ParserEvents("{\"Events\": {\"Code\": \"IotboxComm\"}}", nullptr));
}

TEST(IotBoxParser, KeyHashIsFnv1aOfNamesAndRectValues)
{
    CQELDataUnit::IotBoxItem item;
    item.channelName = "ch";
    item.deviceName = "dev";
    item.rect[0] = 10, item.rect[1] = 20, item.rect[2] = 30, item.rect[3] = 40;
    EXPECT_EQ(CQELDataUnit::iotBoxKeyHash(item), 13498525251606848081ull);
}

TEST_F(IotBoxPort, ReadingsBecomeItemsOnlyWhileSwitchedOn)
{
    LogCapture cap;
    const std::string two = "{\"Events\": [{\"Code\": \"IotboxComm\", \"Data\": {\"RealtimeData\": [{\"Text\": \"a\"}]}},"
                            "{\"Code\": \"iotboxcomm\", \"Data\": {\"RealtimeData\": [{\"Text\": \"x\"}]}},"
                            "{\"Code\": \"IotboxComm\", \"Data\": {\"RealtimeData\": [{\"Text\": \"b\"}, {}]}}]}";
    EXPECT_EQ(inputJson(port.port(), two), 0);
    // One list per event, in array order; the event in other letter case skipped.
    EXPECT_EQ(cap.count("IOTBOX parseIotBox, m_IotBoxCommInfos.size:1"), 1u);
    EXPECT_EQ(cap.count("IOTBOX parseIotBox, m_IotBoxCommInfos.size:2"), 1u);
    ASSERT_EQ(u->m_IotBoxCommInfos.size(), 2u);
    EXPECT_EQ(u->m_IotBoxCommInfos[0].text, "b");
    EXPECT_EQ(u->m_iotBoxStates.size(), 1u) << "the text is not part of the key";

    setSwitch(port.port(), 0);
    EXPECT_TRUE(u->m_IotBoxCommInfos.empty());
    EXPECT_TRUE(u->m_iotBoxStates.empty());
    EXPECT_EQ(u->m_elementSlots[41].enable, 0);
    inputJson(port.port(), iotDoc("{\"Text\": \"a\"}"));
    EXPECT_TRUE(u->m_IotBoxCommInfos.empty()) << "ignored while the switch is off";
}

TEST_F(IotBoxPort, ReadingFields)
{
    inputJson(port.port(),
              iotDoc(R"({"Rect": [1, 2, 3], "DeviceName": "d", "AlarmEnable": 1},)"
                     R"({"Rect": [10, 20, 30, 40], "TextAlign": 258, "ChannelName": "c", "Text": "up|down"},)"
                     R"({"Rect": [-1, 2.9, "3", true], "AlarmEnable": "x", "Text": 5})"));
    ASSERT_EQ(u->m_IotBoxCommInfos.size(), 3u);
    const auto &a = u->m_IotBoxCommInfos[0];
    EXPECT_EQ(std::vector<int>(a.rect, a.rect + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(a.channelName, "");
    EXPECT_EQ(a.deviceName, "d");
    EXPECT_EQ(a.alarmEnable, 1);
    const auto &b = u->m_IotBoxCommInfos[1];
    EXPECT_EQ(std::vector<int>(b.rect, b.rect + 4), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(b.textAlign, 2);
    EXPECT_EQ(b.channelName, "c");
    EXPECT_EQ(b.text, "up\ndown");
    const auto &c = u->m_IotBoxCommInfos[2];
    EXPECT_EQ(std::vector<int>(c.rect, c.rect + 4), (std::vector<int>{-1, 2, 0, 1}));
    EXPECT_EQ(c.alarmEnable, 1);
    EXPECT_EQ(c.text, "");
}

TEST_F(IotBoxPort, EventsHandingNothingOnKeepEarlierItems)
{
    inputJson(port.port(), iotDoc("{\"Text\": \"kept\"}"));
    ASSERT_EQ(u->m_IotBoxCommInfos.size(), 1u);
    for (const std::string &doc : {iotDoc(""), std::string(R"({"Events": [{"Code": "IotboxComm"}]})"),
                                  std::string(R"({"Events": [{"Code": "IotboxComm", "Data": {"RealtimeData": 3}}]})")}) {
        inputJson(port.port(), doc);
        ASSERT_EQ(u->m_IotBoxCommInfos.size(), 1u) << doc;
        EXPECT_EQ(u->m_IotBoxCommInfos[0].text, "kept");
    }
}

TEST_F(IotBoxPort, StatesAreSharedByKeyAndKeepTheirFlags)
{
    const std::string a = R"({"ChannelName": "c", "DeviceName": "d", "Rect": [1, 2, 3, 4]})";
    setAssets(port.port(), "/assets", 0);
    inputJson(port.port(), iotDoc(a + "," + a));
    EXPECT_EQ(u->m_iotBoxStates.size(), 1u);
    setSwitch(port.port(), 1, nullptr, 0, 2);
    draw();
    EXPECT_EQ(state(0).layoutDirty, 0);
    inputJson(port.port(), iotDoc(a + R"(, {"ChannelName": "c", "DeviceName": "d", "Rect": [1, 2, 3, 5]})"));
    ASSERT_EQ(u->m_iotBoxStates.size(), 2u);
    EXPECT_EQ(state(0).flags, 2) << "a recurring key keeps its flags";
    EXPECT_EQ(state(0).layoutDirty, 1) << "and is laid out again";
    EXPECT_EQ(state(1).flags, 7);
}

TEST_F(IotBoxPort, LayoutAndDrawCalls)
{
    setAssets(port.port(), "/assets", 0);
    inputJson(port.port(), iotDoc(R"({"DeviceName": "dev", "Text": "v1", "Rect": [4096, 2048, 0, 0]},)"
                                  R"({"DeviceName": "dev", "Text": "v1", "Rect": [4096, 8000, 0, 0], "AlarmEnable": 1},)"
                                  R"({"DeviceName": "dev", "Text": "v1", "Rect": [8000, 2048, 0, 0]})"));
    port.rec.clear();
    draw();
    // Font size 16 at width 1024: m 5, P 10, E 6, Q 20.
    const auto &mid = state(0);
    EXPECT_EQ(mid.anchor.x, 512);
    EXPECT_EQ(mid.anchor.y, 192);
    EXPECT_EQ(r4(mid.pointRect), (Rect4{512, 192, 562, 253}));
    EXPECT_EQ(r4(mid.headerRect), (Rect4{522, 201, 606, 237}));
    EXPECT_EQ(r4(mid.bodyRect), (Rect4{550, 246, 586, 282}));
    // Near the bottom: the body above the header, then all moved up to the edge.
    EXPECT_EQ(r4(state(1).pointRect), (Rect4{512, 723, 562, 784}));
    EXPECT_EQ(r4(state(1).headerRect), (Rect4{522, 732, 606, 768}));
    EXPECT_EQ(r4(state(1).bodyRect), (Rect4{550, 682, 586, 723}));
    // Near the right edge (overflow 70): the point moves left, header and body grow left.
    EXPECT_EQ(r4(state(2).pointRect), (Rect4{930, 192, 980, 253}));
    EXPECT_EQ(r4(state(2).headerRect), (Rect4{870, 201, 1094, 237}));
    EXPECT_EQ(r4(state(2).bodyRect), (Rect4{898, 246, 1074, 282}));

    const auto images = port.rec.calls("drawImage");
    ASSERT_EQ(images.size(), 6u);
    EXPECT_EQ(images[0].text, "/assets/info_header.png");
    EXPECT_EQ(images[0].rects[0], (Rect4{522, 201, 606, 237}));
    EXPECT_EQ(images[1].text, "/assets/info_point.png");
    EXPECT_EQ(images[2].text, "/assets/info_header_alarm.png");
    EXPECT_EQ(images[3].text, "/assets/info_point_alarm.png");
    const auto texts = port.rec.calls("drawStringEx");
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].text, "dev");
    EXPECT_EQ(texts[0].points[0], (std::pair<int, int>{562, 208}));
    EXPECT_EQ(texts[0].points[1], (std::pair<int, int>{1, 0}));
    EXPECT_EQ(texts[0].ints[0], 16);
    EXPECT_EQ(texts[0].colours[0], RGB(255, 255, 255));
    EXPECT_EQ(texts[1].text, "v1");
    EXPECT_EQ(texts[1].points[0], (std::pair<int, int>{550, 246}));

    // Unchanged size and keys: the next frame keeps the layouts.
    state(0).pointRect.left = 1;
    draw(2);
    EXPECT_EQ(state(0).pointRect.left, 1);
}

TEST_F(IotBoxPort, NothingDrawnWithoutFolderItemsOrSwitch)
{
    LogCapture cap;
    inputJson(port.port(), iotDoc(R"({"DeviceName": "dev", "Text": "v"})"));
    port.rec.clear();
    draw();
    EXPECT_EQ(port.rec.count("drawImage") + port.rec.count("drawStringEx") + port.rec.count("measureText"), 0u);
    EXPECT_TRUE(u->m_iotBoxAssetPaths[0].empty());
    setAssets(port.port(), "/assets", 0);
    setSwitch(port.port(), 0);
    draw(2);
    EXPECT_EQ(port.rec.count("drawImage"), 0u);
}

TEST_F(IotBoxPort, PointTogglesTheBodyOfThePanelUnderIt)
{
    LogCapture cap;
    setAssets(port.port(), "/assets", 0);
    inputJson(port.port(), iotDoc(R"({"DeviceName": "a", "Rect": [0, 0, 0, 0]}, {"DeviceName": "b", "Rect": [4096, 4096, 0, 0]})"));
    draw();
    const RECT h = state(1).headerRect;
    const QelPoint inside = {(h.left + h.right) / 2, (h.top + h.bottom) / 2};
    setSwitch(port.port(), 1, &inside, 1);
    EXPECT_EQ(state(1).flags, 3);
    EXPECT_EQ(state(0).flags, 7);
    setSwitch(port.port(), 1, &inside, 1);
    EXPECT_EQ(state(1).flags, 7);
    const QelPoint edge = {h.left, (h.top + h.bottom) / 2};
    setSwitch(port.port(), 1, &edge, 0, 1);
    EXPECT_EQ(state(1).flags, 7) << "the edge is not inside";
    EXPECT_TRUE(cap.contains("IOTBOX  Point (" + std::to_string(edge.x) + "," + std::to_string(edge.y) +
                             ") not in any Rect!"));
    // Without a point every panel changes; a count of 2 hands the block over twice.
    setSwitch(port.port(), 1, nullptr, 1, 0, 2);
    EXPECT_EQ(state(0).flags, 7);
    setSwitch(port.port(), 1, nullptr, 1, 0, 3);
    EXPECT_EQ(state(0).flags, 3);
    EXPECT_EQ(state(1).flags, 3);
    port.rec.clear();
    draw(2);
    EXPECT_EQ(port.rec.count("drawStringEx"), 2u) << "headers only";
}

TEST(IotBoxConfig, FolderFontSizeAndReleaseOnClose)
{
    LogCapture cap;
    RecordedPort a(9611), b(9612);
    ASSERT_TRUE(a.opened() && b.opened());
    for (RecordedPort *p : {&a, &b}) {
        p->rec.setWindowSize(1024, 768);
        setSwitch(p->port(), 1);
        inputJson(p->port(), iotDoc(R"({"DeviceName": "d", "Text": "t"})"));
    }
    setAssets(a.port(), "/one", 20);
    EXPECT_TRUE(cap.contains("IOTBOX set success! imgPath:/one  fontsize:20"));
    setAssets(a.port(), nullptr, 0);
    EXPECT_TRUE(cap.contains("IOTBOX set success! imgPath:/one  fontsize:20")) << "byte 0 keeps the size";
    EXPECT_EQ(cap.count("IOTBOX set success! imgPath:/one  fontsize:20"), 2u);
    ASSERT_EQ(DRAW_DrawByRenderHandle(a.port(), kHandle, 1), 0);
    ASSERT_EQ(DRAW_DrawByRenderHandle(b.port(), kHandle, 1), 0);
    EXPECT_EQ(a.rec.calls("drawStringEx").at(0).ints[0], 20);

    setAssets(a.port(), "/two", 0);
    b.rec.clear();
    ASSERT_EQ(DRAW_DrawByRenderHandle(b.port(), kHandle, 2), 0);
    EXPECT_EQ(b.rec.calls("drawImage").at(0).text, "/one/info_header.png") << "paths built before stay";

    a.rec.clear();
    a.close();
    const auto released = a.rec.calls("releaseImage");
    ASSERT_EQ(released.size(), 6u);
    EXPECT_EQ(released[0].text, "/one/info_point.png");
    EXPECT_EQ(released[5].text, "/one/info_alarm.png");
    EXPECT_TRUE(cap.contains("IOTBOX release assets success!"));
    EXPECT_TRUE(CQELDataUnit::s_iotBoxImagePath.empty());
    EXPECT_EQ(CQELDataUnit::s_iotBoxFontSize.load(), 16);
    b.rec.clear();
    ASSERT_EQ(DRAW_DrawByRenderHandle(b.port(), kHandle, 3), 0);
    EXPECT_EQ(b.rec.count("drawImage"), 0u) << "no port draws panels until a folder is set again";
    // A port never opened: no release for anyone.
    setAssets(b.port(), "/three", 0);
    EXPECT_EQ(DRAW_Close(9613), -1);
    EXPECT_EQ(CQELDataUnit::s_iotBoxImagePath, "/three");
    b.close();
    EXPECT_TRUE(CQELDataUnit::s_iotBoxImagePath.empty());
}

TEST(IotBoxConfig, PortWithoutDrawerReleasesPathsOnly)
{
    RecordedPort p(9614, false);
    ASSERT_TRUE(p.opened());
    p.unit()->m_iotBoxAssetPaths[0] = "/x/info_point.png";
    QelIotBoxAssetsConfig release = {};
    release.release = 1;
    EXPECT_EQ(DRAW_QELGeneralConfig(p.port(), 40, &release, 1), 0);
    EXPECT_TRUE(p.unit()->m_iotBoxAssetPaths[0].empty());
}

namespace {

// A solid PNG of one colour, written with cairo.
void writeSolidPng(const std::string &path, double r, double g, double b)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

} // namespace

TEST(IotBoxPixels, PanelsDrawTheirAssetsOnLumacore)
{
    const int kPort = 9615;
    TempDir dir;
    writeSolidPng(dir.file("info_point.png"), 1, 0, 0);
    writeSolidPng(dir.file("info_header.png"), 0, 1, 0);
    writeSolidPng(dir.file("info.png"), 0, 0, 1);
    writeSolidPng(dir.file("info_point_alarm.png"), 1, 1, 0);
    writeSolidPng(dir.file("info_header_alarm.png"), 0, 1, 1);
    writeSolidPng(dir.file("info_alarm.png"), 1, 0, 1);
    ASSERT_EQ(DRAW_Open(kPort), 1);
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    setAssets(kPort, folder.c_str(), 0);
    setSwitch(kPort, 1);
    inputJson(kPort, iotDoc(R"({"DeviceName": "dev", "Text": "one|two", "Rect": [1024, 1024, 0, 0]},)"
                            R"({"DeviceName": "dev", "Text": "x", "Rect": [5000, 1024, 0, 0], "AlarmEnable": 1})"));
    LcTestSurface s(640, 480);
    ASSERT_EQ(DRAW_DrawByRenderHandle(kPort, s.handle(), 1), 0);
    CQELDataUnit *u = nullptr;
    {
        UnitRef ref(kPort);
        ASSERT_TRUE(ref);
        u = ref.get();
    }
    for (int i = 0; i < 2; ++i) {
        const auto &st = u->m_iotBoxStates.at(u->m_IotBoxCommInfos[i].keyHash);
        const LcRgb point = i ? LcRgb{255, 255, 0} : LcRgb{255, 0, 0};
        const LcRgb header = i ? LcRgb{0, 255, 255} : LcRgb{0, 255, 0};
        const LcRgb body = i ? LcRgb{255, 0, 255} : LcRgb{0, 0, 255};
        EXPECT_TRUE(s.near(st.pointRect.left + 2, st.pointRect.top + 2, point, 40)) << i;
        EXPECT_TRUE(s.near(st.headerRect.right - 3, st.headerRect.top + 2, header, 40)) << i;
        EXPECT_TRUE(s.near(st.bodyRect.left + 2, st.bodyRect.bottom - 2, body, 40)) << i;
    }
    // The two-line body is taller than the one-line one.
    const RECT twoLines = u->m_iotBoxStates.at(u->m_IotBoxCommInfos[0].keyHash).bodyRect;
    const RECT oneLine = u->m_iotBoxStates.at(u->m_IotBoxCommInfos[1].keyHash).bodyRect;
    EXPECT_GT(twoLines.bottom - twoLines.top, (oneLine.bottom - oneLine.top) * 3 / 2);
    EXPECT_EQ(DRAW_Close(kPort), 0);
}

namespace {

// A solid 16 x 16 BMP file (24-bit, bottom-up) of one colour.
void writeSolidBmp(const TempDir &dir, const std::string &name, uint8_t r, uint8_t g, uint8_t b)
{
    const uint32_t side = 16, row = side * 3, pixelBytes = row * side, offset = 54, size = offset + pixelBytes;
    std::vector<uint8_t> f(size, 0);
    auto put32 = [&f](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    f[26] = 1;  // planes
    f[28] = 24; // bits per pixel
    put32(34, pixelBytes);
    for (uint32_t p = 0; p < side * side; ++p) {
        f[offset + p * 3] = b;
        f[offset + p * 3 + 1] = g;
        f[offset + p * 3 + 2] = r;
    }
    dir.write(name, std::string(f.begin(), f.end()));
}

} // namespace

// A host that resizes its window destroys its render surface and makes a new
// one; the port's cached asset textures must draw on the new surface.
TEST(IotBoxPixels, AssetsStillDrawAfterTheHostReplacesItsSurface)
{
    const int kPort = 9617;
    TempDir dir;
    writeSolidPng(dir.file("info_point.png"), 1, 0, 0);
    writeSolidPng(dir.file("info_header.png"), 0, 1, 0);
    writeSolidBmp(dir, "info.png", 0, 0, 255); // a bitmap under the asset's name
    ASSERT_EQ(DRAW_Open(kPort), 1);
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    setAssets(kPort, folder.c_str(), 0);
    setSwitch(kPort, 1);
    inputJson(kPort, iotDoc(R"({"DeviceName": "dev", "Text": "one", "Rect": [1024, 1024, 0, 0]})"));
    {
        LcTestSurface first(640, 480);
        ASSERT_EQ(DRAW_DrawByRenderHandle(kPort, first.handle(), 1), 0);
    }
    LcTestSurface second(640, 480);
    ASSERT_EQ(DRAW_DrawByRenderHandle(kPort, second.handle(), 2), 0);
    RECT pointRect, bodyRect;
    {
        UnitRef ref(kPort);
        ASSERT_TRUE(ref);
        const auto &st = ref.get()->m_iotBoxStates.at(ref.get()->m_IotBoxCommInfos.at(0).keyHash);
        pointRect = st.pointRect;
        bodyRect = st.bodyRect;
    }
    EXPECT_TRUE(second.near(pointRect.left + 2, pointRect.top + 2, {255, 0, 0}, 40)) << "the point image";
    EXPECT_TRUE(second.near(bodyRect.left + 2, bodyRect.bottom - 2, {0, 0, 255}, 40)) << "the bitmap";
    EXPECT_EQ(DRAW_Close(kPort), 0);
}

TEST(IotBoxConveyor, StatusReachesTheRuleText)
{
    RecordedPort port(9616);
    ASSERT_TRUE(port.opened());
    CQELDataUnit *u = port.unit();
    DRAW_SetEnable(port.port(), 2, 1);
    QelRuleInfo *belt = newRuleInfo();
    belt->bEnable = 1;
    belt->nRuleType = 795;
    belt->nSubType = 797;
    std::strcpy(belt->sRuleName[0], "belt");
    u->addRule(belt);
    QelRuleInfo *flow = newRuleInfo();
    flow->bEnable = 1;
    flow->nRuleType = 818;
    std::strcpy(flow->sRuleName[0], "flow");
    u->addRule(flow);

    inputJson(port.port(), R"({"Event": [{"Code": "ConveyorBeltNonLoad", "Data": {"LoadingRate": 0.5}},)"
                           R"({"Code": "ConveyorBeltRunOff", "Data": {"RunoffRate": 0.75}}]})");
    EXPECT_EQ(u->m_conveyorFlags, 0x9u);
    EXPECT_FLOAT_EQ(u->m_loadingRate, 0.5f);
    EXPECT_FLOAT_EQ(u->m_runoffRate, 0.0f) << "no run-off rule is stored";
    EXPECT_EQ(u->m_conveyorFlowStatus, 0) << "the zeroed state counts as given";
    std::string text;
    {
        AX_Guard hold(u->m_ruleLock);
        EXPECT_TRUE(u->drawRuleStatText(belt, text, 1));
    }
    EXPECT_NE(text.find(translate("qel.LoadingRate") + ":0.50 "), std::string::npos) << text;

    // A document with an event of another kind applies nothing.
    inputJson(port.port(), R"({"Event": [{"Code": "ConveyorBeltNonLoad", "Data": {"LoadingRate": 0.9}},)"
                           R"({"Code": "FaceDetection"}]})");
    EXPECT_FLOAT_EQ(u->m_loadingRate, 0.5f);
    // Slot 2 off: nothing stored.
    DRAW_SetEnable(port.port(), 2, 0);
    inputJson(port.port(), R"({"Event": [{"Code": "ConveyorBeltNonLoad", "Data": {"LoadingRate": 0.9}}]})");
    EXPECT_FLOAT_EQ(u->m_loadingRate, 0.5f);
}

TEST(IotBoxThreads, InputConfigurationAndDrawOverlap)
{
    RecordedPort a(9620), b(9621);
    ASSERT_TRUE(a.opened() && b.opened());
    a.rec.setWindowSize(1024, 768);
    setSwitch(a.port(), 1);
    const int kRounds = 200;
    std::thread drawer([&] {
        for (int i = 0; i < kRounds; ++i)
            DRAW_DrawByRenderHandle(a.port(), kHandle, i + 1);
    });
    std::thread input([&] {
        const QelPoint pt = {600, 220};
        for (int i = 0; i < kRounds; ++i) {
            inputJson(a.port(), iotDoc(R"({"DeviceName": "dev", "Text": "v|w", "Rect": [4096, )" +
                                       std::to_string(i % 3 * 1000) + ", 0, 0]}"));
            setSwitch(a.port(), 1, &pt, 1);
        }
    });
    std::thread folder([&] {
        QelIotBoxAssetsConfig release = {};
        release.release = 1;
        for (int i = 0; i < kRounds; ++i) {
            setAssets(b.port(), "/assets", static_cast<uint8_t>(12 + i % 8));
            if (i % 4 == 3)
                DRAW_QELGeneralConfig(b.port(), 40, &release, 1);
        }
    });
    drawer.join();
    input.join();
    folder.join();
    CQELDataUnit *u = a.unit();
    AX_Guard hold(u->m_iotBoxLock);
    EXPECT_EQ(u->m_IotBoxCommInfos.size(), 1u);
    EXPECT_EQ(u->m_iotBoxStates.size(), 3u);
}

TEST(IotBoxGdi, LayoutIsComputedButNoImageIsLoaded)
{
    const int kPort = 9617;
    ASSERT_EQ(DRAW_Open(kPort), 1);
    RECT outer = {0, 0, 320, 240}, client = {0, 0, 320, 240};
    HWND wnd = WinlayerCreateMemoryWindow(&outer, &client);
    ASSERT_NE(wnd, nullptr);
    HDC dc = WinlayerGetDC(wnd);
    setAssets(kPort, "/assets", 0);
    setSwitch(kPort, 1);
    inputJson(kPort, iotDoc(R"({"DeviceName": "dev", "Text": "v", "Rect": [100, 100, 0, 0]})"));
    LogCapture cap;
    EXPECT_EQ(DRAW_Draw(kPort, dc, wnd, 1), 0);
    {
        UnitRef u(kPort);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->m_nDrawerType, 0);
        AX_Guard hold(u->m_iotBoxLock);
        const auto &st = u->m_iotBoxStates.at(u->m_IotBoxCommInfos.at(0).keyHash);
        EXPECT_EQ(st.layoutDirty, 0);
        EXPECT_EQ(st.anchor.x, 3);
        EXPECT_EQ(u->m_iotBoxAssetPaths[2], "/assets/info.png");
    }
    EXPECT_FALSE(cap.contains("/assets/info")) << "the GDI drawer loads no image";
    WinlayerReleaseDC(wnd, dc);
    WinlayerDestroyWindow(wnd);
    EXPECT_EQ(DRAW_Close(kPort), 0);
}
