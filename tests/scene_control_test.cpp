// Scene control: what DRAW_Reset and DRAW_Clean clear and what they leave,
// the refresh stamp seen by a draw, the host-text table, and the plain
// setters.
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Common/Encoding.h"
#include "Tessaline.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fills a unit with scene content and host settings, calls the public control functions, and looks
// at the unit's members to see what went and what stayed. SceneControl covers reset, clean and
// refresh, counting recorded drawPolyline calls where the effect on a draw matters. HostTexts
// covers the table behind DRAW_InputTextData and switches the global encoding for its tests,
// restoring it afterwards. The setter test compares each field before and after its call. Ports
// 9902 and 9906 are not opened, so they stand for closed ones.
void *const kHandle = reinterpret_cast<void *>(0x9abc);

QelRuleInfo *lineRule(const char *name)
{
    QelRuleInfo *r = newRuleInfo();
    // Copies at most 127 bytes, so the last byte of the field is left as newRuleInfo made it.
    std::strncpy(r->sRuleName[0], name, QEL_RULE_NAME_LEN - 1);
    r->nRuleType = 2;
    r->bEnable = 1;
    r->nDirection = -1;
    // One two-point line makes one drawPolyline call for a drawn rule, which is what drawnLines()
    // counts.
    r->nDetectLinePointNum = 2;
    r->detectLine[0] = {100, 100};
    r->detectLine[1] = {4000, 4000};
    return r;
}

// Serves just for its address, which is compared after the clean.
int callback(uint32_t, uint32_t, int32_t, int32_t, const void *, int32_t, void *) { return 0; }

struct SceneControl : ::testing::Test {
    RecordedPort port{9901};
    CQELDataUnit *u = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8191, 8191);
    }
    // A little of every group that the clears reach and that is stored today.
    void fillScene()
    {
        u->addRule(lineRule("r"));
        u->addExtRule(lineRule("x"));
        // The rule has to be in the list first, as the count is written to the stored object.
        // ResetByType empties the lists after each case, so this is a new rule every time.
        u->m_ruleList.front()->nAlarmCount = 5;
        u->m_trackAlarmMap["1.2"] = 4;
        u->m_velmAlarmMap[3] = 2;
        u->m_velmObjectMap[3].emplace_back();
        u->m_ruleStateMap[1] = 1;
        u->m_parkingTotal = 10;
        u->m_parkingSpare = 4;
        u->m_nFrameSeq = 77;
        u->m_eventInfo[0] = 'e';
        u->m_AlarmMap.emplace_back();
        u->m_VideoOverlayList.emplace_back();
        u->m_smartMotionMap[1].emplace_back();
        u->m_ruleStatList.emplace_back();
        u->m_floorBoxCount = 1;
        u->m_subTitleCount = 1;
        // Sets every byte to 1, which makes nItemNum differ from the 0 expected after a clean.
        std::memset(&u->m_imageSummary, 1, sizeof u->m_imageSummary);
    }
    int drawnLines(uint32_t frame)
    {
        // Earlier calls are dropped so that the count belongs to this one draw.
        port.rec.clear();
        DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame));
        return static_cast<int>(port.rec.count("drawPolyline"));
    }
};

TEST_F(SceneControl, ResetByType)
{
    struct Case {
        int type;
        int result;
        bool rulesGone, alarmsZero, tracksGone;
    };
    // Types 1 and 2 drop the track alarms, and 2 also zeroes the rules' alarm counts; 3 removes
    // the rules but leaves the track alarms. 0, 45 and -1 are accepted without touching any of
    // these, while 46 and 100 are refused with 0.
    const Case cases[] = {
        {1, 1, false, false, true}, {2, 1, false, true, true},    {3, 1, true, false, false},
        {0, 1, false, false, false}, {45, 1, false, false, false}, {-1, 1, false, false, false},
        {46, 0, false, false, false}, {100, 0, false, false, false},
    };
    for (const Case &c : cases) {
        fillScene();
        EXPECT_EQ(DRAW_Reset(port.port(), c.type), c.result) << c.type;
        EXPECT_EQ(u->m_ruleList.empty(), c.rulesGone) << c.type;
        EXPECT_EQ(u->m_extRuleList.empty(), c.rulesGone) << c.type;
        // front() on an empty list is undefined, so the alarm count is read where the rules are
        // expected to remain.
        if (!c.rulesGone) {
            EXPECT_EQ(u->m_ruleList.front()->nAlarmCount, c.alarmsZero ? 0 : 5) << c.type;
        }
        EXPECT_EQ(u->m_trackAlarmMap.empty(), c.tracksGone) << c.type;
        // Most types leave the rules in place; they are removed here so the next case does not
        // inherit them.
        u->clearRule(true);
        u->clearExtRule();
    }
    // -1 tells a closed port from the 0 of a refused type.
    EXPECT_EQ(DRAW_Reset(9902, 1), -1) << "a closed port";
}

TEST_F(SceneControl, CleanEmptiesTheSceneAndKeepsTheSetup)
{
    DRAW_SetPen(port.port(), 3, 0, 2, RGB(1, 2, 3));
    DRAW_SetEnable(port.port(), 9, 1);
    DRAW_SetDrawOneTrackCallback(port.port(), callback, this);
    DRAW_SetShowType(port.port(), 3);
    const int32_t kv = 0;
    DRAW_SetKeyValue(port.port(), 0x102001, &kv, 4);
    TextDataItem item = {};
    item.text = "host";
    DRAW_InputTextData(port.port(), &item, 1);
    // The pen pointer is kept to show that the clean leaves the same pen in the slot and does not
    // build an equal one.
    const void *slotPen = u->m_elementSlots[3].pen;
    fillScene();

    DRAW_Clean(port.port());

    EXPECT_TRUE(u->m_ruleList.empty());
    EXPECT_TRUE(u->m_extRuleList.empty());
    EXPECT_TRUE(u->m_trackAlarmMap.empty());
    EXPECT_TRUE(u->m_velmAlarmMap.empty());
    EXPECT_TRUE(u->m_velmObjectMap.empty());
    EXPECT_TRUE(u->m_ruleStateMap.empty());
    // The parking numbers go back to -1, not to 0 like the counters below.
    EXPECT_EQ(u->m_parkingTotal, -1);
    EXPECT_EQ(u->m_parkingSpare, -1);
    EXPECT_EQ(u->m_nFrameSeq, 0);
    EXPECT_EQ(u->m_eventInfo[0], 0);
    EXPECT_TRUE(u->m_AlarmMap.empty());
    EXPECT_TRUE(u->m_VideoOverlayList.empty());
    EXPECT_TRUE(u->m_smartMotionMap.empty());
    EXPECT_TRUE(u->m_ruleStatList.empty());
    EXPECT_EQ(u->m_floorBoxCount, 0);
    EXPECT_EQ(u->m_subTitleCount, 0);
    EXPECT_EQ(u->m_imageSummary.nItemNum, 0);
    EXPECT_EQ(drawnLines(1), 0);

    EXPECT_EQ(u->m_elementSlots[3].colour, RGB(1, 2, 3));
    EXPECT_EQ(u->m_elementSlots[3].pen, slotPen);
    EXPECT_EQ(u->m_elementSlots[9].enable, 1);
    // Function and user pointer are loaded together as one value, so each check reads a matching
    // pair.
    EXPECT_EQ(u->drawOneTrackCB.load().func, &callback);
    EXPECT_EQ(u->drawOneTrackCB.load().user, this);
    EXPECT_EQ(u->m_nShowType, 3);
    // The stored value is itself 0, so the true in the pair is what proves that the key survived.
    EXPECT_EQ(u->getKeyValue(0x102001), std::make_pair(true, 0));
    ASSERT_NE(u->m_textItems[0].item.text, nullptr);
    EXPECT_STREQ(u->m_textItems[0].item.text, "host");
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST_F(SceneControl, RefreshedRulesWaitForTheirFrame)
{
    u->addRule(lineRule("r"));
    ASSERT_EQ(DRAW_Refresh(port.port(), 100), 0);
    // The rule carries stamp 100: a draw of frame 99 leaves it out and a draw of frame 100 shows
    // it.
    EXPECT_EQ(drawnLines(99), 0);
    EXPECT_EQ(drawnLines(100), 1);
    EXPECT_EQ(drawnLines(0), 1) << "frame 0 ignores the stamps";
    EXPECT_EQ(DRAW_Refresh(9902, 100), -1);
}

// ---- host texts ----

struct HostTexts : ::testing::Test {
    RecordedPort port{9903};
    CQELDataUnit *u = nullptr;
    // Starts at 0, so TearDown still sets a defined value if SetUp stops at its assertion before
    // saving the real one.
    int savedEncoding = 0;
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        savedEncoding = s_stringEncodeType;
        DRAW_SetStringEncodeType(1);
    }
    void TearDown() override { DRAW_SetStringEncodeType(savedEncoding); }
};

TEST_F(HostTexts, ThirtySlotsAndTheHostsArrayUntouched)
{
    std::vector<std::string> texts;
    // All strings are added before the items take their c_str() pointers; a vector that grew later
    // could move the strings and leave those pointers dangling.
    for (int i = 0; i < 35; ++i)
        texts.push_back("text " + std::to_string(i));
    std::vector<TextDataItem> items(35);
    for (int i = 0; i < 35; ++i) {
        items[size_t(i)] = TextDataItem{};
        items[size_t(i)].text = texts[size_t(i)].c_str();
        items[size_t(i)].x = i;
        items[size_t(i)].y = 2 * i;
        items[size_t(i)].fontSize = 20;
        items[size_t(i)].red = 255;
        // A different value per item in a high index shows that the colour array is copied well
        // past its first bytes.
        items[size_t(i)].bgColor[15] = uint8_t(i);
    }
    items[3].text = nullptr; // skipped
    LogCapture cap;
    EXPECT_EQ(DRAW_InputTextData(port.port(), items.data(), 35), 0);
    // Items 30 to 34 find no slot, and each of them logs its own message.
    EXPECT_EQ(cap.count("inputUTF8TextData failed. limited in 30.\n"), 5u);
    EXPECT_TRUE(cap.contains("inputUTF8TextData:text 29, x:29, y:58\n"));
    // The count is the number handed in, 35, not the 30 slots that exist, so it cannot serve alone
    // as a bound for walking them.
    EXPECT_EQ(u->m_nTextItemCount, 35);
    for (int i = 0; i < 30; ++i) {
        const TextDataItem &slot = u->m_textItems[i].item;
        if (i == 3) {
            EXPECT_EQ(slot.text, nullptr);
            continue;
        }
        ASSERT_NE(slot.text, nullptr) << i;
        EXPECT_STREQ(slot.text, texts[size_t(i)].c_str());
        EXPECT_NE(slot.text, texts[size_t(i)].c_str()) << "an owned copy";
        EXPECT_EQ(slot.x, i);
        EXPECT_EQ(slot.y, 2 * i);
        EXPECT_EQ(slot.fontSize, 20);
        EXPECT_EQ(slot.bgColor[15], uint8_t(i));
    }
    // The host's items must still point at the host's own strings; item 3 is left out because the
    // test made it null.
    for (int i = 0; i < 35; ++i) {
        if (i != 3) {
            EXPECT_EQ(items[size_t(i)].text, texts[size_t(i)].c_str());
        }
    }

    // Fewer items later: the count drops, the slots beyond stay.
    EXPECT_EQ(DRAW_InputTextData(port.port(), items.data(), 2), 0);
    EXPECT_EQ(u->m_nTextItemCount, 2);
    EXPECT_STREQ(u->m_textItems[20].item.text, "text 20");
}

TEST_F(HostTexts, ShorterTextReusesTheSlotsBuffer)
{
    TextDataItem item = {};
    item.text = "a rather long text";
    DRAW_InputTextData(port.port(), &item, 1);
    // The address is kept to tell reuse from a new buffer: 5 characters fit where 18 were stored,
    // so the pointer must not change.
    const char *buffer = u->m_textItems[0].item.text;
    item.text = "short";
    DRAW_InputTextData(port.port(), &item, 1);
    EXPECT_EQ(u->m_textItems[0].item.text, buffer);
    EXPECT_STREQ(buffer, "short");
    item.text = "a text longer than the first one was";
    DRAW_InputTextData(port.port(), &item, 1);
    // The text of 36 characters outgrows the buffer, so the content is checked through the slot;
    // the old pointer may no longer be valid.
    EXPECT_STREQ(u->m_textItems[0].item.text, "a text longer than the first one was");
}

TEST_F(HostTexts, AnsiTextsAreStoredAsUtf8)
{
    TextDataItem item = {};
    item.text = "\xC4\xE3\xBA\xC3"; // GBK
    // Type 0 has the four GBK bytes converted, two characters that take six bytes in UTF-8. Back
    // at type 1 the three bytes are stored unchanged.
    DRAW_SetStringEncodeType(0);
    DRAW_InputTextData(port.port(), &item, 1);
    EXPECT_STREQ(u->m_textItems[0].item.text, "\xE4\xBD\xA0\xE5\xA5\xBD");
    DRAW_SetStringEncodeType(1);
    item.text = "\xE4\xB8\xAD"; // already UTF-8
    DRAW_InputTextData(port.port(), &item, 1);
    EXPECT_STREQ(u->m_textItems[0].item.text, "\xE4\xB8\xAD");
}

TEST(HostTextsPort, NullArrayOrClosedPort)
{
    TextDataItem item = {};
    item.text = "x";
    EXPECT_EQ(DRAW_InputTextData(9904, nullptr, 1), -1);
    EXPECT_EQ(DRAW_InputTextData(9904, &item, 1), -1);
    ASSERT_EQ(DRAW_Open(9904), 1);
    // A null array is refused on an open port too, while a count of 0 or below with a real array
    // is accepted.
    EXPECT_EQ(DRAW_InputTextData(9904, nullptr, 1), -1);
    EXPECT_EQ(DRAW_InputTextData(9904, &item, 0), 0);
    EXPECT_EQ(DRAW_InputTextData(9904, &item, -4), 0);
    DRAW_Close(9904);
}

// ---- plain setters ----

TEST(SceneSetters, StoreTheirValuesAsGiven)
{
    RecordedPort port(9905);
    ASSERT_TRUE(port.opened());
    const int p = port.port();
    CQELDataUnit *u = port.unit();
    struct Case {
        const char *name;
        // The readers return long long so that flags and numbers of either sign fit one table.
        // They capture the unit by reference and run while the port is still open.
        std::function<long long()> read;
        long long initial;
        std::function<void()> set;
        long long after;
    };
    const Case cases[] = {
        {"show type", [&] { return u->m_nShowType; }, 7, [&] { DRAW_SetShowType(p, -9); }, -9},
        {"show-track type", [&] { return u->m_nShowTrackType; }, 0, [&] { DRAW_SetShowTrackType(p, 1000); }, 1000},
        {"frame number", [&] { return u->m_nFrameNum; }, 0, [&] { DRAW_SetFrameNum(p, -3); }, -3},
        {"region drawing", [&] { return u->m_bRegionDrawEnable; }, 0, [&] { DRAW_SetQELRegionDrawEnable(p, true); },
         1},
        {"stop drawing", [&] { return u->m_bStopDraw; }, 0, [&] { DRAW_StopDrawTrackQel(p, true); }, 1},
        {"followed object", [&] { return u->m_nFollowObjId; }, -1, [&] { DRAW_SetTrackObjID(p, 0); }, 0},
        {"frame rate", [&] { return u->m_nVideoFrameRate; }, 25, [&] { DRAW_SetVideoFrameRate(p, -1); }, -1},
        {"pause", [&] { return u->m_bPause; }, 0, [&] { DRAW_Pause(p, true); }, 1},
    };
    for (const Case &c : cases) {
        // The default is checked just before its setter runs; each case has its own field, so the
        // order of the cases does not matter. Values such as -9, 1000 and -3 must come back
        // unchanged, with no clamping.
        EXPECT_EQ(c.read(), c.initial) << c.name;
        c.set();
        EXPECT_EQ(c.read(), c.after) << c.name;
    }
    // A closed port takes nothing and touches nothing.
    DRAW_SetShowType(9906, 1);
    // These setters give no result to check; the test is that calling them on a port without a
    // unit returns normally.
    DRAW_Pause(9906, true);
}

} // namespace
