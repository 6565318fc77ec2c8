// Ex2 frame selection through input and DRAW_DrawByRenderHandle: which
// stored frame a drawing shows, the hold counts by frame rate, class and
// type, the pause flag, the removal callback, interpolation and the level
// filter. Shapes are drawn as plain rectangles in an 8192-pixel window, so
// a drawn rectangle shows the box in record coordinates.
#include "Ex2Records.h"
#include "RecordingDrawer.h"

#include "DisplayConfig.h"
#include "Tessaline.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

// box stays empty unless the callback got data of kind 1. A test can thus tell a zero box from no
// box.
struct Call {
    uint32_t classId, objectId;
    int32_t op, objType;
    std::vector<int16_t> box;
};
// A global because the callback is registered with a null user pointer. It outlives a test, so
// SetUp empties it.
std::vector<Call> g_calls;

int recordCall(uint32_t classId, uint32_t objectId, int32_t op, int32_t objType, const void *data, int32_t kind,
               void *)
{
    Call c{classId, objectId, op, objType, {}};
    // Data of kind 1 is read as four 16-bit values. They are copied here because the pointer is
    // not kept beyond the call.
    if (data && kind == 1) {
        const int16_t *b = static_cast<const int16_t *>(data);
        c.box.assign(b, b + 4);
    }
    g_calls.push_back(c);
    return 0;
}

// The callback is registered for the life of a test and taken off in TearDown. input() stores
// records, draw() turns one drawing into rectangle strings, and g_calls collects what the host
// would hear.
struct Ex2Frames : ::testing::Test {
    RecordedPort port{9311};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8192, 8192);
        DRAW_SetTrackEX2Sharp(port.port(), false); // shape 0: the closed rectangle
        DRAW_SetDrawOneTrackCallback(port.port(), recordCall, nullptr);
        g_calls.clear();
    }
    void TearDown() override { DRAW_SetDrawOneTrackCallback(port.port(), nullptr, nullptr); }

    void input(const std::vector<QelTrackEx2Info> &records, uint32_t frame)
    {
        std::vector<uint8_t> buf = ex2Buffer(records);
        ASSERT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), static_cast<int>(buf.size()),
                                         static_cast<int>(frame)),
                  0);
    }
    // The rectangles of one drawing, as "left,top,right,bottom".
    std::vector<std::string> draw(uint32_t frame)
    {
        port.rec.clear();
        DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame));
        std::vector<std::string> out;
        // A closed rectangle has five points, and points 0 and 2 are opposite corners. Polylines
        // of another length are left out.
        for (const auto &c : port.rec.calls("drawPolyline"))
            if (c.points.size() == 5)
                out.push_back(std::to_string(c.points[0].first) + "," + std::to_string(c.points[0].second) + "," +
                              std::to_string(c.points[2].first) + "," + std::to_string(c.points[2].second));
        return out;
    }
    // Drawings from `from` on until the object is gone; how many drew it.
    int drawnUntilRemoved(uint32_t from, int most = 100)
    {
        int drawn = 0;
        // The cap ends the loop for an object that is never removed. An empty drawing counts as
        // the removal, so the start must be a frame at which the object can already be shown.
        for (uint32_t f = from; f < from + static_cast<uint32_t>(most); ++f) {
            if (draw(f).empty())
                return drawn;
            ++drawn;
        }
        return drawn;
    }
    int removals() const
    {
        // The callback is also called for objects that are drawn. Operator 3 marks the removals
        // among those calls.
        int n = 0;
        for (const Call &c : g_calls)
            n += c.op == 3;
        return n;
    }
};

TEST_F(Ex2Frames, HoldLimitsByRateClassAndType)
{
    // The expected counts follow rate / 5 in whole numbers plus the drawing of frame 100, which is
    // not counted: 25 gives 5 + 1 = 6 and 50 gives 10 + 1 = 11. Rate 4 would give 0 and is raised
    // to 1, hence 2. Class V gets 10 even at rate 25. Type 20 counts frame 100 too, so 30 drawings
    // are all it gets.
    struct Case {
        const char *what;
        int rate;
        uint8_t classId;
        uint8_t secondType; // 0: main record only
        int drawn;          // drawings from frame 100 on before the removal
    } cases[] = {
        {"rate 25: counted at 101..105", 25, 1, 0, 6},
        {"rate 4: limit raised to 1", 4, 1, 0, 2},
        {"negative rate: removed at once", -5, 1, 0, 0},
        {"rate 50: 10", 50, 1, 0, 11},
        {"class V: 10", 25, 'V', 0, 11},
        {"second record of class V", 25, 'V', 1, 11},
        {"second record of type 20: 30, counting its own frame", 25, 1, 20, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        u->m_trackEx2Map.clear();
        g_calls.clear();
        DRAW_SetVideoFrameRate(port.port(), c.rate);
        std::vector<QelTrackEx2Info> records = {ex2Record(c.classId, 77, 5)};
        // The same class and id in the same buffer put this record into the frame entry of the
        // main record. The longer limit then applies to the object as a whole.
        if (c.secondType)
            records.push_back(ex2Record(c.classId, 77, c.secondType));
        input(records, 100);
        EXPECT_EQ(drawnUntilRemoved(100), c.drawn);
        EXPECT_TRUE(u->m_trackEx2Map.empty());
        ASSERT_EQ(removals(), 1);
        // A removal by expiry names the object id but neither class nor type. It still hands over
        // a box of zeros as kind 1, unlike a removal by record, which hands over a null pointer.
        const Call &gone = g_calls.back();
        EXPECT_EQ(gone.classId, 0u);
        EXPECT_EQ(gone.objectId, 77u);
        EXPECT_EQ(gone.objType, 0);
        EXPECT_EQ(gone.box, (std::vector<int16_t>{0, 0, 0, 0}));
    }
}

TEST_F(Ex2Frames, ARecordOfTheSameFrameResetsTheCount)
{
    // Drawing frame 100 itself does not count. Frames 101 to 104 do, which makes 4.
    input({ex2Record(1, 5, 5)}, 100);
    for (uint32_t f = 100; f <= 104; ++f)
        draw(f);
    EXPECT_EQ(u->m_trackEx2Map["1.5"].front().holdCount, 4);
    // This second record joins the stored frame 100 instead of opening a new entry, and its
    // arrival alone sets the count back to 0.
    input({ex2Record(1, 5, 1)}, 100);
    EXPECT_EQ(u->m_trackEx2Map["1.5"].front().holdCount, 0);
}

TEST_F(Ex2Frames, PauseStopsTheCountButForType20)
{
    input({ex2Record(1, 1, 5)}, 100);
    QelTrackEx2Info second = ex2Record(1, 2, 20);
    // The first object has a main record alone, the second also one of type 20. Both go through
    // the same paused drawings, so the type makes the difference.
    input({ex2Record(1, 2, 5), second}, 100);
    DRAW_Pause(port.port(), true);
    for (uint32_t f = 101; f <= 140; ++f)
        draw(f);
    ASSERT_EQ(u->m_trackEx2Map.count("1.1"), 1u);
    EXPECT_EQ(u->m_trackEx2Map["1.1"].front().holdCount, 0);
    EXPECT_EQ(u->m_trackEx2Map.count("1.2"), 0u); // counted to 30 all the same
    DRAW_Pause(port.port(), false);
}

TEST_F(Ex2Frames, TheFirstFrameAtOrAfterTheDrawingIsShownAndInterpolated)
{
    // The boxes are centre x, centre y, half width and half height.
    input({ex2Record(1, 9, 5, 1000, 2000, 100, 200)}, 10);
    input({ex2Record(1, 9, 5, 2000, 3000, 300, 400)}, 20);
    input({ex2Record(1, 9, 5, 4000, 5000, 500, 600)}, 30);
    // Halfway from the frame-20 box to the frame-30 box.
    EXPECT_EQ(draw(25), (std::vector<std::string>{"2600,3500,3400,4500"}));
    // Drawing frame 25 dropped frames 10 and 20. Frame 20 lives on as previousFrame, the start of
    // the interpolation: t = (25 - 20) / (30 - 20) = 0.5 gives centre (3000, 4000) and half sizes
    // 400 and 500.
    const TrackEx2FrameList &list = u->m_trackEx2Map["1.9"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().frame, 30u);
    EXPECT_EQ(list.front().previousFrame, 20u);
    // The callback gets the record's own box, not the interpolated one.
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().box, (std::vector<int16_t>{4000, 5000, 500, 600}));
    // At the frame itself: no interpolation.
    EXPECT_EQ(draw(30), (std::vector<std::string>{"3500,4400,4500,5600"}));
}

TEST_F(Ex2Frames, InterpolationInAnyWindowTruncatesTheScaledValues)
{
    // Record coordinates span 8192, so x = 1000 becomes 1000 x 1000 / 8192 = 122 and y = 1000
    // becomes 1000 x 500 / 8192 = 61, both cut off. With the half sizes 12 and 6 the rectangle is
    // 162 - 12, 101 - 6, 162 + 12, 101 + 6.
    port.rec.setWindowSize(1000, 500);
    input({ex2Record(1, 9, 5, 1000, 1000, 100, 100)}, 10);
    input({ex2Record(1, 9, 5, 2000, 3000, 100, 100)}, 13);
    // Scaled: prev (122, 61, 12, 6), current (244, 183, 12, 6); t = 1/3.
    // x = trunc(122 x 1/3 + 122) = 162; y = trunc(122 / 3 + 61) = 101.
    EXPECT_EQ(draw(11), (std::vector<std::string>{"150,95,174,107"}));
}

TEST_F(Ex2Frames, AFrameTooFarAheadIsSkippedNotCounted)
{
    // At frame 34 the stored frame is 6 ahead and is not shown, at 35 it is 5 ahead and is. The
    // object stays stored while it waits, and no drawing before its own frame adds to the hold
    // count.
    input({ex2Record(1, 3, 5)}, 40);
    EXPECT_TRUE(draw(34).empty());
    EXPECT_EQ(u->m_trackEx2Map.count("1.3"), 1u);
    EXPECT_EQ(draw(35).size(), 1u);
    EXPECT_EQ(u->m_trackEx2Map["1.3"].front().holdCount, 0);
}

TEST_F(Ex2Frames, LevelFilterKeepsTheLowestLevel)
{
    ObjectDisplayCfgEntry e;
    // Zeroing the whole entry gives the settings not named here a known value. The size goes in
    // afterwards, or it would be wiped.
    std::memset(&e, 0, sizeof e);
    e.size = kObjectDisplayCfgEntrySize;
    e.subType = 0;
    e.flag2 = 1;
    DRAW_QELGeneralConfig(port.port(), 14, &e, sizeof e);
    // Subtype 0 has to reach the default display settings. Without this check a refused entry
    // would look like a broken filter further down.
    ASSERT_EQ(u->m_defaultObjectDisplay.flag2, 1);
    // Objects 10 to 13 get these levels in turn. The lowest is 1, so 11 and 12 stay, since a tie
    // keeps both, while 10 and 13 leave the map itself and are not merely hidden.
    const uint8_t levels[] = {3, 1, 1, 2};
    for (uint32_t i = 0; i < 4; ++i) {
        QelTrackEx2Info r = ex2Record(1, 10 + i, 5);
        r.level = levels[i];
        input({r}, 50);
    }
    draw(50);
    std::vector<std::string> keys;
    for (const auto &kv : u->m_trackEx2Map)
        keys.push_back(kv.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"1.11", "1.12"}));
}

} // namespace
