// Whole scenes drawn through the demo host on both back ends, checked by a
// few pixel probes: ink where a rule's line runs, none inside empty places.
// Probes allow a couple of pixels of slack (pen width, anti-aliasing).
#include "HostRecords.h"
#include "ScenePlayer.h"
#include "Targets.h"

#include "Tessaline.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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

} // namespace
