// The track input and the track store through DRAW_InputTrackData: buffers
// refused by size, frame or slot, frame stamping, create / update / disable /
// erase with the removal callback, the history limit, track keys, pending
// alarm marks from the alarm inputs, alarm-object tracks, rules kept away
// from tracks and the clears.
#include "LogCapture.h"
#include "RecordingDrawer.h"
#include "TrackRecords.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test an open port and direct access to the maps of its unit, so that the store can be
// checked without drawing.
struct TrackInput : ::testing::Test {
    RecordedPort port{9401};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        DRAW_SetStringEncodeType(1);
    }
    // The encoding is set without a port, so it would otherwise stay in force for the tests that
    // run after this one.
    void TearDown() override { DRAW_SetStringEncodeType(0); }

    int input(const std::vector<QelTrackInfo> &batch, int frame)
    {
        return DRAW_InputTrackData(port.port(), 0, batch.data(), trackBytes(batch), frame);
    }
    CTrackList *track(const std::string &key)
    {
        auto it = u->m_trackMap.find(key);
        return it == u->m_trackMap.end() ? nullptr : it->second.get();
    }
    // One alarm of code 5 naming objects of a class.
    int alarmEx(const char *rule, int32_t objectClass, const std::vector<int32_t> &ids, uint32_t eventType = 1)
    {
        auto buf = std::make_unique<QelAlarmInfoExArray>();
        buf->nAlarmNum = 1;
        QelAlarmInfoEx &r = buf->alarms[0];
        // Copying one byte less than the field keeps the zero that make_unique left at its end,
        // however long the name is.
        std::strncpy(r.sRuleName, rule, sizeof r.sRuleName - 1);
        r.nStatus = 1;
        r.nEventType = eventType;
        r.nObjectClass = objectClass;
        r.nObjectNum = static_cast<int32_t>(ids.size());
        // The number of ids must not exceed the objects an alarm record has room for; nothing here
        // checks it.
        for (size_t i = 0; i < ids.size(); ++i) {
            r.objects[i].nObjectID = ids[i];
            const int32_t box[4] = {1600, 800, 2400, 1600};
            std::memcpy(r.objects[i].boundingBox, box, sizeof box);
        }
        return DRAW_InputAlarmDataEx(port.port(), 0, buf.get(), sizeof *buf);
    }
};

const QelTrackPoint kPoint = {512, 256, 40, 20};

// A record is 232 bytes, so two make 464 and a length must be a whole multiple: 465 and 116 are
// refused entirely, with no record taken from the front. Frame 0 is refused too, and so is any
// input while element 1 is disabled.
TEST_F(TrackInput, BuffersAreRefusedBySizeFrameOrDisabledSlot)
{
    const std::vector<QelTrackInfo> two = {trackRecord(3, 1, 1, {kPoint}), trackRecord(3, 2, 1, {kPoint})};
    struct Case {
        const char *what;
        int len;
        int frame;
        int slotEnable;
        int result;
        size_t tracks;
    };
    const Case cases[] = {
        {"two whole records", 464, 9, 1, 0, 2},
        {"one byte over", 465, 9, 1, -1, 0},
        {"half a record", 116, 9, 1, -1, 0},
        {"no frame sequence number", 464, 0, 1, -1, 0},
        {"track element disabled", 464, 9, 0, -1, 0},
    };
    // Larger than the longest length claimed below, so even the case of 465 bytes describes memory
    // that exists.
    std::vector<uint8_t> bytes(466);
    std::memcpy(bytes.data(), two.data(), 464);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DRAW_Reset(port.port(), 1);
        DRAW_SetEnable(port.port(), 1, c.slotEnable);
        // The mark is set anew for each case. It has to survive a refused input and vanish with an
        // accepted one.
        u->m_trackAlarmMap["5.5"] = 3;
        EXPECT_EQ(DRAW_InputTrackData(port.port(), 0, bytes.data(), c.len, c.frame), c.result);
        EXPECT_EQ(u->m_trackMap.size(), c.tracks);
        EXPECT_EQ(u->m_trackAlarmMap.empty(), c.result == 0) << "only an accepted input drops the pending marks";
    }
}

// An alarm of this event type makes its own track, at frame 0, which the public input would
// refuse. The key uses class 0, not the class 7 of the alarm.
TEST_F(TrackInput, AlarmObjectTracksAreForcedInAtFrameZeroUnlessTheSlotIsDisabled)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    EXPECT_EQ(alarmEx("Cash", 7, {15}, 769), 0);
    CTrackList *t = track("0.15");
    ASSERT_NE(t, nullptr) << "the object's track, under class 0";
    EXPECT_EQ(t->m_nFirstFrame, 0u);
    EXPECT_EQ(t->m_nLastUpdateFrame, 0u);
    ASSERT_EQ(t->m_history.size(), 1u);
    const QelTrackInfo &r = t->m_history.back();
    EXPECT_EQ(r.nFrameSeq, 0u);
    // Box 1600,800 .. 2400,1600 in 0..8191 as one point in 0..1023.
    EXPECT_EQ(r.points[0].x, 250);
    EXPECT_EQ(r.points[0].y, 150);
    EXPECT_EQ(r.points[0].halfWidth, 50);
    EXPECT_EQ(r.points[0].halfHeight, 50);
    EXPECT_EQ(t->m_nAlarmCount, 30u) << "the alarm marks the track it just made";

    DRAW_Reset(port.port(), 1);
    DRAW_SetEnable(port.port(), 1, 0);
    alarmEx("Cash", 7, {15}, 769);
    EXPECT_TRUE(u->m_trackMap.empty());
}

TEST_F(TrackInput, RecordsAreStampedAndSortedIntoTheirMaps)
{
    QelTrackInfo ordinary = trackRecord(3, 1, 1, {kPoint});
    // A value unlike the frame passed in, so that a record stored without being stamped is
    // noticed.
    ordinary.nFrameSeq = 77777;
    const QelTrackInfo follow = trackRecord(3, 2, 1, {kPoint}, 0x01);
    EXPECT_EQ(input({ordinary, follow}, 42), 0);
    ASSERT_NE(track("3.1"), nullptr);
    EXPECT_EQ(track("3.1")->m_history.back().nFrameSeq, 42u) << "the host's frame value is replaced";
    // Flag bit 0x01 sends the record to the follow map instead of the ordinary one, not to both.
    EXPECT_EQ(u->m_trackMap.count("3.2"), 0u);
    ASSERT_EQ(u->m_followTrackMap.count("3.2"), 1u);
    EXPECT_EQ(u->m_followTrackMap["3.2"]->m_nFirstFrame, 42u);
}

TEST_F(TrackInput, OperatorsCreateUpdateDisableAndErase)
{
    TrackCallbacks cb;
    DRAW_SetDrawOneTrackCallback(port.port(), &TrackCallbacks::record, &cb);

    // On a key that is not stored these operators do nothing, and the erase among them does not
    // reach the callback either.
    for (int op : {0, 3, 4, 5})
        input({trackRecord(3, 7, op, {kPoint})}, 10);
    EXPECT_TRUE(u->m_trackMap.empty()) << "only operators 1 and 2 make a track";

    input({trackRecord(3, 7, 2, {kPoint})}, 10);
    CTrackList *t = track("3.7");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nFirstFrame, 10u);
    EXPECT_EQ(t->m_nLastUpdateFrame, 10u);
    EXPECT_EQ(t->m_bEnable, 1);

    input({trackRecord(3, 7, 4, {kPoint})}, 11);
    EXPECT_EQ(t->m_bEnable, 0) << "disabled, not removed";
    EXPECT_EQ(t->m_history.size(), 2u);
    // Enabling does not depend on points, but the history and the last update do: with none in the
    // record, both stay as frame 11 left them.
    input({trackRecord(3, 7, 9, {})}, 12);
    EXPECT_EQ(t->m_bEnable, 1) << "any other operator enables again";
    EXPECT_EQ(t->m_history.size(), 2u) << "no points: nothing pushed";
    EXPECT_EQ(t->m_nLastUpdateFrame, 11u);
    EXPECT_TRUE(cb.calls.empty());

    QelTrackInfo erase = trackRecord(3, 7, 3, {});
    erase.nKind = 0xF5;
    LogCapture cap;
    // The erase frees the track, so t must not be used from here on.
    input({erase}, 13);
    EXPECT_EQ(u->m_trackMap.count("3.7"), 0u);
    EXPECT_TRUE(cap.contains("trackerase 1 3.7\n"));
    ASSERT_EQ(cb.calls.size(), 1u);
    const TrackCallbacks::Call &c = cb.calls[0];
    EXPECT_EQ(c.classId, 3u);
    EXPECT_EQ(c.objectId, 7u);
    EXPECT_EQ(c.operation, 3);
    // 0xF5 is 245, and as a signed byte 245 - 256 = -11.
    EXPECT_EQ(c.objectType, -11) << "byte 105 read as signed";
    EXPECT_FALSE(c.hasData);
    EXPECT_EQ(c.dataKind, 0);
    EXPECT_EQ(c.user, &cb);
}

// Of 60 records the last 49 stay, so the oldest is 60 - 49 + 1 = 12. The first frame moves with it
// and no longer tells when the track was created.
TEST_F(TrackInput, HistoryKeeps49RecordsAndTheFirstFrameFollowsTheOldest)
{
    for (int frame = 1; frame <= 60; ++frame)
        input({trackRecord(3, 7, frame == 1 ? 1 : 0, {{int16_t(frame), 10, 5, 5}})}, frame);
    CTrackList *t = track("3.7");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->m_history.size(), 49u);
    EXPECT_EQ(t->m_history.front().nFrameSeq, 12u);
    EXPECT_EQ(t->m_history.back().points[0].x, 60);
    EXPECT_EQ(t->m_nFirstFrame, 12u);
    EXPECT_EQ(t->m_nLastUpdateFrame, 60u);
}

TEST_F(TrackInput, KeysAreBuiltFromSignedValues)
{
    // The smallest 32-bit value has no positive counterpart, so it would expose a key built by
    // negating the id.
    input({trackRecord(-1, 1502, 1, {kPoint}), trackRecord(3, INT32_MIN, 1, {kPoint})}, 5);
    EXPECT_EQ(u->m_trackMap.count("-1.1502"), 1u);
    EXPECT_EQ(u->m_trackMap.count("3.-2147483648"), 1u);

    struct Case {
        const char *key;
        int type;
        int objId;
    };
    // A key without a dot gives type 0 and id -1. The number after the first dot ends at the first
    // character that is not a digit, so "4.9x.2" yields 9.
    const Case cases[] = {{"3.1502", 3, 1502}, {"-1.-7", -1, -7}, {"", 0, -1}, {"12", 0, -1}, {"4.9x.2", 4, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CQELDataUnit::getTrackKeyType(c.key), c.type);
        EXPECT_EQ(CQELDataUnit::getTrackKeyObjId(c.key), c.objId);
    }
}

TEST_F(TrackInput, APendingAlarmMarkReachesATrackOfTheNextBatchOnly)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    // 3.7 does not exist yet, so the alarm leaves its life count, 30, under that key. The next
    // accepted batch hands it to the track it creates and drops whatever is left.
    alarmEx("Intrusion", 3, {7});
    EXPECT_EQ(u->m_trackAlarmMap, (std::map<std::string, int32_t>{{"3.7", 30}})) << "a track not seen yet";

    LogCapture cap;
    input({trackRecord(3, 7, 1, {kPoint}), trackRecord(3, 8, 1, {kPoint})}, 20);
    ASSERT_NE(track("3.7"), nullptr);
    EXPECT_EQ(track("3.7")->m_nAlarmCount, 30u);
    EXPECT_EQ(track("3.8")->m_nAlarmCount, 0u);
    EXPECT_TRUE(cap.contains("here2\n"));
    EXPECT_TRUE(u->m_trackAlarmMap.empty()) << "the batch ends the pending marks";

    // A known track is marked at once; a later batch keeps its counter.
    DRAW_SetLifeCount(port.port(), 2, 12);
    alarmEx("Intrusion", 3, {8});
    EXPECT_EQ(track("3.8")->m_nAlarmCount, 12u);
    EXPECT_TRUE(u->m_trackAlarmMap.empty());
    // The batch clears the pending marks but not the counter of a track that is already marked.
    input({trackRecord(3, 8, 0, {kPoint})}, 21);
    EXPECT_EQ(track("3.8")->m_nAlarmCount, 12u);

    // An object id of 0 is never pending.
    alarmEx("Intrusion", 3, {0});
    EXPECT_TRUE(u->m_trackAlarmMap.empty());
}

// The list may hold a name more than once, and a rule stays disabled until each listing is lifted:
// two disables need two enables before its alarm reaches 3.7.
TEST_F(TrackInput, RulesListedAsDisabledKeepTheirAlarmsAwayFromTracks)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    input({trackRecord(3, 7, 1, {kPoint})}, 20);
    DRAW_SetRuleTrackAlarm(port.port(), "Fence", false);
    DRAW_SetRuleTrackAlarm(port.port(), "Fence", false);
    EXPECT_EQ(u->m_disabledTrackAlarmRules, (std::list<std::string>{"Fence", "Fence"}));
    alarmEx("Fence", 3, {7});
    EXPECT_EQ(track("3.7")->m_nAlarmCount, 0u);

    DRAW_SetRuleTrackAlarm(port.port(), "Fence", true);
    EXPECT_EQ(u->m_disabledTrackAlarmRules.size(), 1u) << "one enable lifts one listing";
    alarmEx("Fence", 3, {7});
    EXPECT_EQ(track("3.7")->m_nAlarmCount, 0u);
    DRAW_SetRuleTrackAlarm(port.port(), "Fence", true);
    // A null name is accepted and lifts nothing; the alarm below still finds the list as the
    // previous call left it.
    DRAW_SetRuleTrackAlarm(port.port(), nullptr, true);
    alarmEx("Fence", 3, {7});
    EXPECT_EQ(track("3.7")->m_nAlarmCount, 30u);
}

TEST_F(TrackInput, ResetOneAndCleanDropEveryTrackAndItsPen)
{
    for (int clearBy : {0, 1}) {
        SCOPED_TRACE(clearBy ? "DRAW_Clean" : "DRAW_Reset 1");
        input({trackRecord(3, 7, 1, {kPoint}), trackRecord(3, 8, 1, {kPoint}, 0x01)}, 20);
        DRAW_SetTrackObjectColor(port.port(), 3, 7, RGB(1, 2, 3), false, false);
        // The pen is noted now because the track that knows it is about to be dropped. The
        // recorder can still report it after its deletion.
        const void *pen = track("3.7")->m_pCustomPen;
        ASSERT_NE(pen, nullptr);
        // Set after the input above, which would have emptied the map.
        u->m_trackAlarmMap["3.9"] = 4;
        if (clearBy)
            DRAW_Clean(port.port());
        else
            EXPECT_EQ(DRAW_Reset(port.port(), 1), 1);
        EXPECT_TRUE(u->m_trackMap.empty());
        EXPECT_TRUE(u->m_followTrackMap.empty());
        EXPECT_TRUE(u->m_trackAlarmMap.empty());
        ASSERT_NE(port.rec.pen(pen), nullptr);
        EXPECT_TRUE(port.rec.pen(pen)->deleted);
    }
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

// Reset 2 ends alarms but removes no track: 3.7 is still found afterwards, with its counter at 0.
// Pending marks go as well, while the follow track keeps its 9.
TEST_F(TrackInput, ResetTwoEndsTheAlarmsOfOrdinaryTracksOnly)
{
    input({trackRecord(3, 7, 1, {kPoint}), trackRecord(3, 8, 1, {kPoint}, 0x01)}, 20);
    track("3.7")->m_nAlarmCount = 9;
    u->m_followTrackMap["3.8"]->m_nAlarmCount = 9;
    u->m_trackAlarmMap["3.9"] = 4;
    DRAW_Reset(port.port(), 2);
    EXPECT_EQ(track("3.7")->m_nAlarmCount, 0u);
    EXPECT_EQ(u->m_followTrackMap["3.8"]->m_nAlarmCount, 9u);
    EXPECT_TRUE(u->m_trackAlarmMap.empty());
}

} // namespace
