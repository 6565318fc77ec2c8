// The track layer through a recording drawer: box geometry in both record
// scales, the display-region mapping, the removal of stale tracks, the blink
// sequence of an alarm, the show-track type, boxes without size, object-id
// texts, the draw-one-track callback, follow tracks, custom colours with
// their pens (also across the switch to GDI), and input racing the drawing.
#include "LogCapture.h"
#include "MemoryWindow.h"
#include "RecordingDrawer.h"
#include "ScenePlayer.h"
#include "TrackRecords.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"
#include "winlayer/host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

using Pts = std::vector<std::pair<int, int>>;

// Each test gets a freshly opened port with a 1024 x 512 window, on which a coordinate in 1/1024
// units keeps its x and halves its y. The callback is registered up front, so a test can also
// check that it was not called.
struct TrackDraw : ::testing::Test {
    RecordedPort port{9402};
    CQELDataUnit *u = nullptr;
    TrackCallbacks cb;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(1024, 512);
        DRAW_SetDrawOneTrackCallback(port.port(), &TrackCallbacks::record, &cb);
    }
    int input(const std::vector<QelTrackInfo> &batch, int frame)
    {
        return DRAW_InputTrackData(port.port(), 0, batch.data(), trackBytes(batch), frame);
    }
    // Earlier calls are forgotten first, so that expectations see this one drawing. What the
    // recorder knows of its pens stays, and tests ask for deleted pens after later drawings.
    int draw(uint32_t frame)
    {
        port.rec.clear();
        cb.calls.clear();
        return DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame));
    }
    // The map owns the track, so the pointer is good only until a drawing, an input or a reset
    // removes the entry. Look the track up again after such a call.
    CTrackList *track(const std::string &key)
    {
        auto it = u->m_trackMap.find(key);
        return it == u->m_trackMap.end() ? nullptr : it->second.get();
    }
    std::vector<Pts> polylines() const
    {
        std::vector<Pts> out;
        for (const auto &c : port.rec.calls("drawPolyline"))
            out.push_back(c.points);
        return out;
    }
    // The pen selected when the first polyline was drawn.
    const void *penOfFirstBox() const
    {
        const void *pen = nullptr;
        for (const auto &c : port.rec.calls()) {
            // The latest selection before the first box counts. The result is null when no box was
            // drawn, or when none had a pen selected before it.
            if (c.op == "selectPen")
                pen = c.handles[0];
            if (c.op == "drawPolyline" || c.op == "drawCornerLine")
                return pen;
        }
        return nullptr;
    }
    // Slot 1 holds the pen of ordinary tracks and slot 2 the one of the alarm look.
    const void *slotPen(int type) const { return u->m_elementSlots[type].pen; }
};

const QelTrackPoint kPoint = {512, 256, 100, 50};
// kPoint in the 1/1024 scale on 1024 x 512: centre (512, 128), half sizes 100, 25.
const Pts kBox = {{412, 103}, {612, 103}, {612, 153}, {412, 153}, {412, 103}};

TEST_F(TrackDraw, TheFlagBitChoosesTheScaleOfTheBox)
{
    struct Case {
        const char *what;
        uint8_t flags;
        Pts box;
        // The box remembered in the track is in record units, not pixels: 256 +- 50 gives 206 and
        // 306, while the drawn y runs from 103 to 153. On the fine scale it shows the cut to whole
        // 1/1024 steps: 100 / 8 = 12, and (64 - 12) x 8 = 416 instead of 412.
        RECT units;
    };
    const Case cases[] = {
        {"0..1023", 0x00, kBox, {412, 206, 612, 306}},
        // 512 x 1024 / 8192 = 64, 256 x 512 / 8192 = 16, half sizes 12 and 3.
        {"0..8191", 0x80, {{52, 13}, {76, 13}, {76, 19}, {52, 19}, {52, 13}}, {416, 208, 608, 304}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the track of the previous case, with its history in the other scale,
        // would still be there.
        DRAW_Reset(port.port(), 1);
        input({trackRecord(3, 7, 1, {kPoint}, c.flags)}, 100);
        draw(101);
        EXPECT_EQ(polylines(), std::vector<Pts>{c.box});
        EXPECT_EQ(penOfFirstBox(), slotPen(1));
        const RECT &b = track("3.7")->m_lastBox;
        EXPECT_EQ((std::vector<long>{b.left, b.top, b.right, b.bottom}),
                  (std::vector<long>{c.units.left, c.units.top, c.units.right, c.units.bottom}));
    }
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST_F(TrackDraw, BoxesAreMappedIntoTheDisplayRegion)
{
    RECT region = {100, 50, 612, 306}; // half the window, moved
    DRAW_SetQELDisplayRegion(port.port(), &region, true);
    input({trackRecord(3, 7, 1, {kPoint})}, 100);
    draw(101);
    // Each edge is scaled to the size of the region and then moved by its corner: x 412 / 2 + 100
    // = 306, and y 206 x 256 / 1024 = 51.5, cut to 51, + 50 = 101.
    EXPECT_EQ(polylines(), (std::vector<Pts>{{{306, 101}, {406, 101}, {406, 126}, {306, 126}, {306, 101}}}));
}

TEST_F(TrackDraw, StaleTracksAreRemovedByTheUnsignedFiveFrameRule)
{
    struct Case {
        uint32_t frame;
        bool kept;
    };
    // Last update at 100: frame 105 still draws, 106 removes; frames 0 to 4
    // lie "below" 100 - 5 only in unsigned arithmetic, and remove it too.
    const Case cases[] = {{101, true}, {105, true}, {106, false}, {0, false}, {1, false}, {3, false}, {4, false},
                          {5, true}};
    // For frame 3 the limit 3 - 5 wraps to 4294967294, far above the last update at 100, so the
    // track goes. Frame 5 gives a limit of 0 and keeps it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        DRAW_Reset(port.port(), 1);
        input({trackRecord(3, 7, 1, {kPoint}), trackRecord(3, 8, 1, {kPoint})}, 100);
        // The pending count is set after the input, because an accepted input empties this map.
        u->m_trackAlarmMap["3.7"] = 2;
        DRAW_SetTrackObjectColor(port.port(), 3, 8, RGB(9, 9, 9), false, false);
        draw(c.frame);
        EXPECT_EQ(track("3.7") != nullptr, c.kept);
        EXPECT_EQ(u->m_trackAlarmMap.count("3.7") != 0, c.kept) << "its pending count goes with it";
        EXPECT_NE(track("3.8"), nullptr) << "a track with a colour of its own is never stale";
    }
}

// The counter is lowered before the look is chosen, and the alarm pen is used while the new value
// is not a multiple of 3. From 6 the drawings see 5 and 4 (alarm), 3 (normal), 2 and 1 (alarm),
// then 0, where it stays.
TEST_F(TrackDraw, AnAlarmBlinksTwoDrawingsOnAndOneOff)
{
    input({trackRecord(3, 7, 1, {kPoint})}, 100);
    track("3.7")->m_nAlarmCount = 6;
    std::vector<const void *> pens;
    for (int frame = 101; frame <= 107; ++frame) {
        // Operator 0 updates the track without an alarm of its own. This keeps the last update at
        // the drawn frame, so the five-frame rule does not remove the track at 106, when its
        // counter has run out.
        input({trackRecord(3, 7, 0, {kPoint})}, frame);
        draw(static_cast<uint32_t>(frame));
        pens.push_back(penOfFirstBox());
    }
    const void *a = slotPen(2), *n = slotPen(1);
    // Counters 5, 4, 3, 2, 1, 0, 0 after each drawing's decrement.
    EXPECT_EQ(pens, (std::vector<const void *>{a, a, n, a, a, n, n}));

    // A second drawing of the same frame does not age the alarm.
    track("3.7")->m_nAlarmCount = 5;
    draw(107);
    EXPECT_EQ(track("3.7")->m_nAlarmCount, 5u);
}

// The look comes from the kind and flag in the record; the test enters no alarm and sets no
// counter.
TEST_F(TrackDraw, KindElevenWithFlagOneShowsTheAlarmLook)
{
    QelTrackInfo r = trackRecord(3, 7, 1, {kPoint});
    r.nKind = 11;
    r.nKindFlag = 1;
    input({r}, 100);
    draw(101);
    EXPECT_EQ(penOfFirstBox(), slotPen(2));
}

TEST_F(TrackDraw, ShowTrackTypeOneDrawsOnlyTracksInAlarmAndKeepsTheOthers)
{
    DRAW_SetShowTrackType(port.port(), 1);
    input({trackRecord(3, 7, 1, {kPoint}), trackRecord(3, 8, 1, {{100, 100, 10, 10}})}, 100);
    // The first drawing lowers the counter to 1 and still shows the box, the second lowers it to 0
    // and hides it. Both frames lie within five of the input at 100, so neither track goes stale
    // and a missing box can only come from the show type.
    track("3.8")->m_nAlarmCount = 2;
    draw(101);
    ASSERT_EQ(polylines().size(), 1u);
    // 100 - 10 = 90 in x, and half of that, 45, in y. This is the box of 3.8, so 3.7 is the one
    // left out.
    EXPECT_EQ(polylines()[0][0], (std::pair<int, int>{90, 45}));
    draw(102);
    EXPECT_TRUE(polylines().empty()) << "3.8's counter has run out";
    EXPECT_NE(track("3.7"), nullptr);
    EXPECT_NE(track("3.8"), nullptr);
}

// One record with two points and one with zero half sizes are drawn together. The callback
// receives all points of the record, while the box is placed at the last of them; the track
// without size reaches neither the callback nor the texts.
TEST_F(TrackDraw, TheCallbackGetsTheNewestRecordAndAZeroBoxDrawsNothing)
{
    DRAW_SetEnable(port.port(), 9, 1);
    QelTrackInfo r = trackRecord(3, 7, 1, {{100, 100, 10, 10}, kPoint});
    r.nKind = 0x85;
    input({r, trackRecord(4, 9, 1, {{300, 300, 0, 0}})}, 100);
    draw(101);
    ASSERT_EQ(cb.calls.size(), 1u) << "not for the box without size";
    const TrackCallbacks::Call &c = cb.calls[0];
    EXPECT_EQ(c.classId, 3u);
    EXPECT_EQ(c.objectId, 7u);
    EXPECT_EQ(c.operation, 1);
    // The kind is passed on as a signed byte: 0x85 is 133 and arrives as -123.
    EXPECT_EQ(c.objectType, static_cast<int8_t>(0x85));
    EXPECT_EQ(c.dataKind, 2);
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_EQ(c.points[1].x, 512);
    EXPECT_EQ(c.points[1].halfHeight, 50);
    EXPECT_EQ(polylines(), std::vector<Pts>{kBox}) << "the box stands at the last point taken";

    auto texts = port.rec.calls("drawString");
    ASSERT_EQ(texts.size(), 1u) << "no id either for the box without size";
    EXPECT_EQ(texts[0].text, "7");
    // The text is laid along the top edge of the box, from its left to its right corner.
    EXPECT_EQ(texts[0].points, (Pts{{412, 103}, {612, 103}}));
    EXPECT_EQ(texts[0].colours[0], u->m_elementSlots[3].colour);
    EXPECT_EQ(texts[0].ints[1], 16) << "font size";
}

// x 1024 maps to pixel 1024, one past the last column of the window. The rejected point must not
// leave its half size of 50 behind either: the box spans 100 +- 10, not 100 +- 50.
TEST_F(TrackDraw, PointsBeyondTheTargetOrAfterTheFrameAreNotTaken)
{
    // The newest record's second point lies right of the window: the box
    // stays at the first point, with the first entry's half sizes.
    input({trackRecord(3, 7, 1, {{100, 100, 10, 10}, {1024, 100, 50, 50}})}, 100);
    draw(101);
    EXPECT_EQ(polylines(), (std::vector<Pts>{{{90, 45}, {110, 45}, {110, 55}, {90, 55}, {90, 45}}}));

    // A record stamped after the drawn frame is not taken either.
    DRAW_Reset(port.port(), 1);
    input({trackRecord(3, 7, 1, {{100, 100, 10, 10}})}, 100);
    input({trackRecord(3, 7, 0, {{200, 200, 10, 10}})}, 103);
    draw(102);
    // With the newer record taken, the corner would be at 190, 95. Frame 102 is close enough to
    // 100 for the older record to be drawn still.
    EXPECT_EQ(polylines()[0][0], (std::pair<int, int>{90, 45}));
}

TEST_F(TrackDraw, DisabledTracksAndTheShowTypeBitDrawNothing)
{
    input({trackRecord(3, 7, 1, {kPoint})}, 100);
    // Operator 4 stores its point like an update but disables the track, so a missing box is not
    // due to missing data.
    input({trackRecord(3, 7, 4, {kPoint})}, 101);
    draw(101);
    EXPECT_TRUE(polylines().empty());
    // Operator 0 enables the track again. From here on an empty drawing is the work of the show
    // type alone.
    input({trackRecord(3, 7, 0, {kPoint})}, 102);
    // 3 lacks the bit of value 4 that 7 has. Without it the callback is held back together with
    // the box, and the track stays stored, so the drawing with 7 shows it without a new input.
    DRAW_SetShowType(port.port(), 3);
    draw(102);
    EXPECT_TRUE(polylines().empty());
    EXPECT_TRUE(cb.calls.empty());
    DRAW_SetShowType(port.port(), 7);
    draw(102);
    EXPECT_EQ(polylines().size(), 1u);
}

// Two records share the key 3.7, and the one with flag 0x01 goes into the map of follow tracks.
// While it is there the ordinary 3.7 is neither drawn nor reported, which leaves one polyline and
// one callback, both for 3.8.
TEST_F(TrackDraw, TheFollowTrackIsDrawnWithCornersInsteadOfItsOrdinaryTrack)
{
    input({trackRecord(3, 7, 1, {kPoint}), trackRecord(3, 7, 1, {kPoint}, 0x01), trackRecord(3, 8, 1, {kPoint})},
          100);
    draw(101);
    auto corners = port.rec.calls("drawCornerLine");
    // One call for each side of the box, starting with the top edge and ending with the left one.
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0].points, (Pts{{412, 103}, {612, 103}}));
    EXPECT_EQ(corners[3].points, (Pts{{412, 153}, {412, 103}}));
    EXPECT_EQ(penOfFirstBox(), slotPen(2));
    EXPECT_EQ(polylines().size(), 1u) << "3.8 only: 3.7 is followed";
    EXPECT_EQ(cb.calls.size(), 1u) << "no callback for follow tracks";

    // Not updated within the hold of 50 frames, the follow track goes.
    draw(151);
    EXPECT_TRUE(u->m_followTrackMap.empty());
}

TEST_F(TrackDraw, CustomColoursBringTheirPenTicksAndSingleSelection)
{
    input({trackRecord(3, 7, 1, {kPoint}), trackRecord(3, 8, 1, {{100, 100, 10, 10}})}, 100);
    // 3.8 gets its colour first, so that it has a pen to lose when 3.7 is selected alone. The
    // pointer is kept because the track forgets it in that step.
    DRAW_SetTrackObjectColor(port.port(), 3, 8, RGB(7, 7, 7), false, false);
    const void *other = track("3.8")->m_pCustomPen;
    EXPECT_EQ(DRAW_SetTrackObjectColor(port.port(), 3, 7, RGB(200, 10, 10), true, true), 0);
    const void *pen = track("3.7")->m_pCustomPen;
    ASSERT_NE(port.rec.pen(pen), nullptr);
    EXPECT_EQ(port.rec.pen(pen)->colour, RGB(200, 10, 10));
    EXPECT_EQ(port.rec.pen(pen)->width, u->m_nPenWidth);
    EXPECT_TRUE(port.rec.pen(other)->deleted) << "special single: the other tracks lose their pens";
    EXPECT_EQ(track("3.8")->m_bSpecialShape, 0);
    EXPECT_EQ(track("3.8")->m_pCustomPen, nullptr);

    draw(101);
    // The tick length is the smaller half size in pixels, 25, not 50 as in record units. Each tick
    // starts at the middle of a side and points outwards, as from 412 to 387 on the left.
    auto lines = polylines();
    ASSERT_EQ(lines.size(), 6u) << "3.7: box and four ticks; 3.8: box";
    EXPECT_EQ(lines[1], (Pts{{412, 128}, {387, 128}})) << "left tick, min(100, 25) long";
    EXPECT_EQ(lines[2], (Pts{{512, 153}, {512, 178}}));
    EXPECT_EQ(lines[3], (Pts{{612, 128}, {637, 128}}));
    EXPECT_EQ(lines[4], (Pts{{512, 103}, {512, 78}}));
    EXPECT_EQ(penOfFirstBox(), pen);

    // Released for the rule store, the track takes the slot pen and ages;
    // its pen goes at the next pass, which may still have had it selected.
    u->releaseTrackPen("3.7");
    // Deleting the pen at once could pull it from a drawer that still has it selected, so the
    // release only detaches it and the next drawing deletes it.
    EXPECT_FALSE(port.rec.pen(pen)->deleted);
    draw(102);
    EXPECT_TRUE(port.rec.pen(pen)->deleted);
    EXPECT_EQ(penOfFirstBox(), slotPen(1));
    // Frame 110 is more than five past the input at 100. With their colours gone, neither track is
    // exempt from the stale rule any longer.
    draw(110);
    EXPECT_TRUE(u->m_trackMap.empty());
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

TEST_F(TrackDraw, AlarmObjectTracksLiveAsLongAsTheirAlarm)
{
    DRAW_SetLifeCount(port.port(), 2, 3);
    // make_unique clears the whole array, so the fields not set below are zero.
    auto buf = std::make_unique<QelAlarmInfoExArray>();
    buf->nAlarmNum = 1;
    QelAlarmInfoEx &r = buf->alarms[0];
    r.nStatus = 1;
    r.nEventType = 769;
    r.nObjectNum = 1;
    r.objects[0].nObjectID = 15;
    const int32_t box[4] = {1600, 800, 2400, 1600};
    std::memcpy(r.objects[0].boundingBox, box, sizeof box);
    DRAW_InputAlarmDataEx(port.port(), 0, buf.get(), sizeof *buf);
    ASSERT_NE(track("0.15"), nullptr);
    EXPECT_EQ(track("0.15")->m_nAlarmCount, 3u);

    draw(0);
    EXPECT_EQ(polylines().size(), 1u);
    EXPECT_EQ(track("0.15")->m_nAlarmCount, 3u) << "frame 0 does not age an alarm";
    // Frame 500 is far beyond the five-frame rule for a track last updated at 0. A running counter
    // keeps the track; each new frame lowers it from 3 to 2, 1 and then 0, where the track is
    // removed without being drawn again.
    draw(500);
    EXPECT_EQ(polylines().size(), 1u) << "counter 2: drawn, whatever the frame";
    draw(501);
    EXPECT_EQ(polylines().size(), 1u);
    draw(502);
    EXPECT_TRUE(polylines().empty());
    EXPECT_EQ(track("0.15"), nullptr) << "removed when its counter runs out";
}

// A pen belongs to the drawer that made it, so a change of back end must delete it through the old
// drawer and make it again through the new one. The track keeps its custom colour across the
// change, since the new pen is made from it.
TEST_F(TrackDraw, CustomPensGoWithTheOldDrawerAndComeBackFromTheNewOne)
{
    MemoryWindow win(320, 240);
    ASSERT_TRUE(win.dc);
    input({trackRecord(3, 7, 1, {kPoint})}, 100);
    DRAW_SetTrackObjectColor(port.port(), 3, 7, RGB(200, 10, 10), false, false);
    // The address is kept to ask the recorder about this pen after the track has let go of it.
    const void *recorded = track("3.7")->m_pCustomPen;
    ASSERT_NE(recorded, nullptr);

    EXPECT_EQ(DRAW_Draw(port.port(), win.dc, win.wnd, 101), 0);
    EXPECT_EQ(u->m_nDrawerType, 0);
    EXPECT_TRUE(port.rec.pen(recorded)->deleted) << "deleted by the drawer that made it";
    EXPECT_EQ(port.rec.livePens(), 0u);
    EXPECT_EQ(port.rec.misuseCount(), 0);
    CTrackList *t = track("3.7");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->m_bCustomColour);
    // The new pen can be expected only if the unit holds a drawer after the call.
    if (u->m_pDrawer) {
        EXPECT_NE(t->m_pCustomPen, nullptr) << "made again by the GDI drawer";
    }
}

// The bundled tracks file through the demo host on both back ends: ink on
// the box edges in the track colour, then in the alarm colour for the track
// an alarm named, and none inside a box.
TEST(TrackScene, TrackedBoxesInkOnBothBackEnds)
{
    demo::ScenePlayer player;
    // The pictures must be kept for the pixel checks below.
    player.setKeepPictures(true);
    const char *script = "size 1024 512\n"
                         "open 32\n"
                         "life 2 30\n"
                         "tracks street.tracks 100\n"
                         "draw 101 normal\n"
                         "alarm 1 5 Wander\n"
                         "draw 102 alarm\n";
    ASSERT_TRUE(player.playText(script, "probe", TESSALINE_SOURCE_DIR "/samples")) << player.error();
    // Two draw commands, each on two back ends.
    ASSERT_EQ(player.frames().size(), 4u);
    // Searches a square of 5 x 5 pixels, so that a line may be up to two pixels off or softened at
    // its edge on one of the back ends.
    auto near = [](const demo::Picture &pic, int x, int y, bool (*pred)(uint32_t)) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (pred(pic.at(x + dx, y + dy)))
                    return true;
        return false;
    };
    // Pixels are 0xRRGGBB. The limits leave room for blended edges but still tell the two track
    // colours apart.
    auto green = [](uint32_t p) { return ((p >> 8) & 0xFF) > 150 && ((p >> 16) & 0xFF) < 110 && (p & 0xFF) < 110; };
    auto red = [](uint32_t p) { return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110; };
    auto black = [](uint32_t p) { return (p & 0xFFFFFF) == 0; };
    for (const auto &f : player.frames()) {
        SCOPED_TRACE(std::string(demo::backendName(f.backend)) + " " + f.name);
        EXPECT_EQ(f.result, 0);
        const demo::Picture &pic = f.picture;
        // Track 3.1502 at (470, 800) +-(80, 55) in 0..1023: its left edge.
        EXPECT_TRUE(near(pic, 390, 400, green));
        // The middle of the box must keep the black background: boxes are outlines and are not
        // filled.
        EXPECT_TRUE(black(pic.at(470, 400)));
        // Track 0.5 at (260, 680) +-(22, 62): its left edge at x 238.
        EXPECT_TRUE(near(pic, 238, 340, f.name == "alarm" ? red : green));
    }
}

// Input, erasure, recolouring and drawing meet on one port. The test checks no picture, just that
// the recorder counts no misuse and the histories keep their limit.
TEST(TrackDrawThreads, TrackInputWhileAnotherThreadDraws)
{
    RecordedPort port(9403);
    ASSERT_TRUE(port.opened());
    port.rec.setWindowSize(640, 360);
    TrackCallbacks cb;
    DRAW_SetDrawOneTrackCallback(port.port(), &TrackCallbacks::record, &cb);
    std::atomic<bool> done{false};
    std::thread drawer([&] {
        // The drawn frame wraps at 300 and does not follow the input, so drawings also hit frame 0
        // and frames far from the last update, and remove tracks while the other thread feeds
        // them.
        for (int frame = 1; !done.load(); ++frame)
            DRAW_DrawByRenderHandle(port.port(), kHandle, frame % 300);
    });
    for (int frame = 1; frame <= 300; ++frame) {
        std::vector<QelTrackInfo> batch;
        // Each id is erased once in 40 frames, at a different frame for each, and created again by
        // operator 1 in the next batch.
        for (int id = 0; id < 8; ++id)
            batch.push_back(trackRecord(3, id, (frame + id) % 40 == 0 ? 3 : 1,
                                        {{int16_t(frame % 1000), int16_t(id * 100), 20, 20}}));
        DRAW_InputTrackData(port.port(), 0, batch.data(), trackBytes(batch), frame);
        // Recolouring replaces pens while the drawer may be using them; every second time the
        // track also gets the special shape.
        if (frame % 50 == 0)
            DRAW_SetTrackObjectColor(port.port(), 3, frame % 8, RGB(frame % 256, 0, 0), frame % 100 == 0, false);
    }
    // The flag ends the loop, and the join makes sure that no drawing is running when the results
    // are read.
    done = true;
    drawer.join();
    EXPECT_EQ(port.rec.misuseCount(), 0);
    CQELDataUnit *u = port.unit();
    AX_Guard hold(u->m_trackLock);
    for (const auto &entry : u->m_trackMap)
        EXPECT_LE(entry.second->m_history.size(), 49u);
}

} // namespace
