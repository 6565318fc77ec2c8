// Whole scenes drawn through the demo host on both back ends, checked by a
// few pixel probes: ink where a rule's line runs, none inside empty places.
// Probes allow a couple of pixels of slack (pen width, anti-aliasing).
#include "HostRecords.h"
#include "RecordFile.h"
#include "ScenePlayer.h"
#include "Targets.h"

#include "Tessaline.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using demo::Backend;
using demo::Picture;

const char *const kSamples = TESSALINE_SOURCE_DIR "/samples";

int red(uint32_t p) { return (p >> 16) & 0xFF; }
int green(uint32_t p) { return (p >> 8) & 0xFF; }
int blue(uint32_t p) { return p & 0xFF; }
bool isBlue(uint32_t p) { return blue(p) > 150 && red(p) < 110 && green(p) < 110; }
bool isRed(uint32_t p) { return red(p) > 150 && blue(p) < 110 && green(p) < 110; }
bool isBlack(uint32_t p) { return red(p) < 20 && green(p) < 20 && blue(p) < 20; }

// Some pixel within `slack` of (x, y) passes.
template <typename Pred> bool near(const Picture &pic, int x, int y, Pred pred, int slack = 2)
{
    for (int dy = -slack; dy <= slack; ++dy)
        for (int dx = -slack; dx <= slack; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < pic.width && py < pic.height && pred(pic.at(px, py)))
                return true;
        }
    return false;
}

// Window pixel of a picture-space coordinate, as the rule layer scales it.
int px(int c, int extent) { return (c * extent + 4095) / 8191; }

// The scenes switch the process-wide name encoding; the defaults come back.
struct DemoScene : ::testing::Test {
    void TearDown() override
    {
        DRAW_SetStringEncodeType(0);
        DRAW_SetLanguageEnvi(0);
    }
};

// Every bundled scene plays on both back ends without an error: no unknown
// command, no DRAW_ call failing where the scene does not expect it, ink on
// every frame not marked blank, and a description for the index page.
TEST_F(DemoScene, EverySampleScenePlays)
{
    std::vector<std::string> scenes;
    for (const auto &entry : std::filesystem::directory_iterator(kSamples))
        if (entry.path().extension() == ".scene")
            scenes.push_back(entry.path().string());
    std::sort(scenes.begin(), scenes.end());
    ASSERT_FALSE(scenes.empty());
    for (const std::string &scene : scenes) {
        SCOPED_TRACE(scene);
        demo::ScenePlayer player;
        EXPECT_TRUE(player.playFile(scene)) << player.error();
        ASSERT_FALSE(player.frames().empty());
        bool gdi = false, lumacore = false;
        for (const auto &f : player.frames()) {
            EXPECT_FALSE(f.about.empty()) << f.name;
            (f.backend == Backend::Gdi ? gdi : lumacore) = true;
        }
        EXPECT_TRUE(gdi && lumacore) << "a scene shows both back ends";
        DRAW_SetStringEncodeType(0);
        DRAW_SetLanguageEnvi(0);
    }
}

TEST_F(DemoScene, RulesInkWhereTheyRunOnBothBackEnds)
{
    demo::ScenePlayer player;
    player.setKeepPictures(true);
    const char *script = "size 640 360\n"
                         "encoding 1\n"
                         "open 31\n"
                         "rules rule_types.rules\n"
                         "draw 1 probe\n";
    ASSERT_TRUE(player.playText(script, "probe", kSamples)) << player.error();
    ASSERT_EQ(player.frames().size(), 2u);
    for (const auto &f : player.frames()) {
        SCOPED_TRACE(demo::backendName(f.backend));
        EXPECT_EQ(f.result, 0);
        const Picture &pic = f.picture;
        ASSERT_EQ(pic.width, 640);
        // "Intrusion": box (2308,330)-(3836,1618), its top edge in the slot-3 blue.
        EXPECT_TRUE(near(pic, px(3072, 640), px(330, 360), isBlue));
        EXPECT_TRUE(near(pic, px(2308, 640), px(1000, 360), isBlue));
        // Its inside, away from the name and the direction mark, is untouched.
        EXPECT_TRUE(isBlack(pic.at(px(3500, 640), px(1300, 360))));
        // "Cross line": line at y 974 from x 260 to 1788.
        EXPECT_TRUE(near(pic, px(1500, 640), px(974, 360), isBlue));
        // The audio rule shows only in alarm: its cell stays empty.
        EXPECT_TRUE(isBlack(pic.at(px(7168, 640), px(1000, 360))));
        EXPECT_TRUE(isBlack(pic.at(px(7932, 640), px(330, 360))));
        // "Wander": the detect region in the slot-30 orange, inside the rule's box.
        EXPECT_TRUE(near(pic, px(5120, 640), px(6474 + 150, 360), [](uint32_t p) {
            return red(p) > 180 && green(p) > 40 && green(p) < 140 && blue(p) < 60;
        }));
    }
}

TEST_F(DemoScene, DisplayRegionShrinksTheOverlayIntoIt)
{
    demo::ScenePlayer player;
    player.setKeepPictures(true);
    const char *script = "size 640 360\n"
                         "encoding 1\n"
                         "open 32\n"
                         "displayregion 320 180 640 360\n"
                         "regiondraw 1\n"
                         "rules rule_types.rules\n"
                         "draw 1 region\n";
    ASSERT_TRUE(player.playText(script, "region", kSamples)) << player.error();
    for (const auto &f : player.frames()) {
        SCOPED_TRACE(demo::backendName(f.backend));
        const Picture &pic = f.picture;
        // The "Intrusion" top edge, mapped into the lower right quarter.
        const int x = 320 + px(3072, 640) / 2, y = 180 + px(330, 360) / 2;
        EXPECT_TRUE(near(pic, x, y, isBlue));
        // Where it stands without the region, nothing is drawn now.
        EXPECT_FALSE(near(pic, px(3072, 640), px(330, 360), isBlue));
        // Nothing outside the region at all.
        bool ink = false;
        for (int py = 0; py < 170 && !ink; py += 3)
            for (int qx = 0; qx < 640 && !ink; qx += 3)
                ink = !isBlack(pic.at(qx, py));
        EXPECT_FALSE(ink);
    }
}

TEST_F(DemoScene, AlarmLookBlinksInTheAlarmColour)
{
    for (Backend backend : {Backend::Gdi, Backend::Lumacore}) {
        SCOPED_TRACE(demo::backendName(backend));
        const int port = 33;
        ASSERT_EQ(DRAW_Open(port), 1);
        demo::HostRule rule;
        rule.type = 3;
        rule.name = "gate";
        rule.regions.push_back({{1000, 1000}, {7000, 1000}, {7000, 7000}, {1000, 7000}});
        demo::RuleArray array;
        std::string error;
        ASSERT_TRUE(array.build({rule}, false, error)) << error;
        DRAW_InputRuleData(port, 0, array.header(), array.headerSize());
        {
            UnitRef unit(port);
            AX_Guard hold(unit->m_ruleLock);
            ASSERT_EQ(unit->m_ruleList.size(), 1u);
            unit->m_ruleList.front()->nAlarmCount = 2;
        }
        auto target = demo::DrawTarget::create(backend, 320, 240);
        ASSERT_TRUE(target);
        const int x = px(4000, 320), y = px(1000, 240);
        const bool expectRed[] = {true, true, false}; // counters 2, 1, then over
        for (int frame = 1; frame <= 3; ++frame) {
            target->prepare(nullptr);
            ASSERT_EQ(target->draw(port, frame), 0);
            Picture pic = target->read();
            EXPECT_EQ(near(pic, x, y, isRed), expectRed[frame - 1]) << "frame " << frame;
            EXPECT_EQ(near(pic, x, y, isBlue), !expectRed[frame - 1]) << "frame " << frame;
        }
        DRAW_Close(port);
    }
}

// A records file written to a temporary path of its own (tests run in
// parallel processes) and loaded.
struct RecordsText {
    demo::RecordFile file;
    std::string error;
    bool load(const std::string &text)
    {
        static int count = 0;
        const std::string path = ::testing::TempDir() + "/demo_records_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(++count) + ".rec";
        std::ofstream(path) << text;
        return file.load(path, error);
    }
};

TEST(DemoRecords, FieldsLandWhereTheHeaderPutsThem)
{
    RecordsText r;
    ASSERT_TRUE(r.load("record RuleStatHead head\n  nGroupNum 1\n  pGroups @groups\nend\n"
                       "record RuleStatGroup groups\n  nRuleType 291\n  pItems @items\n  nItemNum 2\nend\n"
                       "record RuleStatItem items\n  nRuleId 4\n  nValue 0x10\nend\n"
                       "record RuleStatItem items\n  nRuleId 5\n  nValue -1\nend\n"
                       "record QelAlarmInfoExArray alarm\n  nAlarmNum 1\n  alarms[0].sRuleName Gate 闸门\n"
                       "  alarms[0].objects[1].boundingBox 1 2 3 4\nend\n"
                       "record EventInfoBlock event\n  region.points 10 20 30 40\n  lines[2].nPointNum 2\nend\n"
                       "record QelTrackEx2Info car\n  plateText gbk:京A\n  boxList[1] 5 6 7 8\n"
                       "  gps 30.5 120.25\nend\n"
                       "record ObjectDisplayCfgEntry cfg\n  lineColour rgb:FF8000\n  label shown\nend\n"
                       "values u16 tail\n  64 36\nend\nvalues u8 tail\n  1 2 3\nend\n"))
        << r.error;
    const auto &head = *reinterpret_cast<const RuleStatHead *>(r.file.buffer("head")->data());
    ASSERT_EQ(head.nGroupNum, 1);
    ASSERT_EQ(head.pGroups[0].nRuleType, 291);
    ASSERT_EQ(head.pGroups[0].nItemNum, 2);
    EXPECT_EQ(head.pGroups[0].pItems[1].nRuleId, 5);
    EXPECT_EQ(head.pGroups[0].pItems[1].nValue, 0xFFFFFFFFu);
    EXPECT_EQ(head.pGroups[0].pItems[0].nValue, 16u);

    const auto &alarm = *reinterpret_cast<const QelAlarmInfoExArray *>(r.file.buffer("alarm")->data());
    EXPECT_EQ(r.file.buffer("alarm")->size(), sizeof(QelAlarmInfoExArray));
    EXPECT_STREQ(alarm.alarms[0].sRuleName, "Gate 闸门");
    EXPECT_EQ(alarm.alarms[0].objects[1].boundingBox[3], 4);
    EXPECT_EQ(alarm.alarms[0].objects[0].boundingBox[0], 0);

    const auto &event = *reinterpret_cast<const EventInfoBlock *>(r.file.buffer("event")->data());
    EXPECT_EQ(event.region.points[1].x, 30);
    EXPECT_EQ(event.lines[2].nPointNum, 2);
    EXPECT_EQ(event.lines[1].nPointNum, 0);

    const auto &car = *reinterpret_cast<const QelTrackEx2Info *>(r.file.buffer("car")->data());
    EXPECT_STREQ(car.plateText, "\xBE\xA9" "A"); // GBK
    EXPECT_EQ(car.boxList[1][0], 5);
    EXPECT_EQ(car.boxList[0][0], 0);
    EXPECT_EQ(car.gps[1], 120.25);

    const auto &cfg = *reinterpret_cast<const ObjectDisplayCfgEntry *>(r.file.buffer("cfg")->data());
    EXPECT_EQ(cfg.lineColour, RGB(0xFF, 0x80, 0x00));
    EXPECT_STREQ(cfg.label, "shown");

    const std::vector<uint8_t> tail = {64, 0, 36, 0, 1, 2, 3};
    EXPECT_EQ(*r.file.buffer("tail"), tail);
}

TEST(DemoRecords, BadLinesNameTheirLine)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"record NoSuchType x\nend\n", ":1: unknown record type NoSuchType"},
        {"record QelPoint p\n  z 1\nend\n", ":2: QelPoint has no field z"},
        {"record QelPoint p\n  x 1 2\nend\n", ":2: x: expected 1 to 1 values"},
        {"record QelRegion r\n  points[32] 1 2\nend\n", ":2: points[32]: index out of range"},
        {"record QelRegion r\n  points[0].x one\nend\n", ":2: points[0].x: not a number: one"},
        {"record QelAlarmInfo a\n  sRuleName.x 1\nend\n", ":2: sRuleName.x: x is not inside a record"},
        {"record QelWaterLevelHead h\n  nVersion 2\n", ": the last record has no \"end\""},
        {"values u64 v\nend\n", ":1: unknown value type u64"},
        {"end\n", ":1: \"end\" outside a record"},
        {"record RuleStatHead h\n  pGroups @nowhere\nend\n", ": no buffer named nowhere"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        RecordsText r;
        EXPECT_FALSE(r.load(c.text));
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

} // namespace
