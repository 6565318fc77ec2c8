// DRAW_Ioctl: context sizes of every command, the stored values, the VELM
// name filter, and the hit test over tracks and Ex2 objects (box scale,
// edges, view proportion, which record of an Ex2 object is tested).
#include "Ex2Records.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TrackEx2.h"
#include "VideoObject.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

enum Context { kNull, kBuffer };

struct SizeCase {
    int command;
    Context context;
    int size;
    int result;
};

// A port without a drawer: the hit test answers 0 there without searching.
TEST(IoctlCommands, ContextSizeOfEveryCommand)
{
    RecordedPort port(9701, false);
    ASSERT_TRUE(port.opened());
    const SizeCase cases[] = {
        {0, kBuffer, 3, -1}, {0, kBuffer, 4, 0},   {0, kBuffer, 5, -1},   {0, kNull, 4, -1},
        {1, kBuffer, 3, -1}, {1, kBuffer, 4, 0},   {1, kNull, 4, -1},
        {2, kBuffer, 127, -1}, {2, kBuffer, 128, 0}, {2, kBuffer, 129, -1}, {2, kNull, 128, -1},
        {3, kBuffer, 3, -1}, {3, kBuffer, 4, 0},   {3, kNull, 4, -1},
        {4, kBuffer, 3, -1}, {4, kBuffer, 4, 0},   {4, kNull, 4, -1},
        {6, kBuffer, 127, -1}, {6, kBuffer, 128, 0}, {6, kBuffer, 129, -1}, {6, kNull, 128, -1},
        {7, kBuffer, 3, -1}, {7, kBuffer, 4, 0},   {7, kNull, 4, -1},
        {8, kBuffer, 4, -1}, {8, kBuffer, 128, 0}, {8, kNull, 128, -1},
        {9, kBuffer, 0, -1}, {9, kBuffer, -1, -1}, {9, kBuffer, 1, 0},   {9, kBuffer, 200, 0}, {9, kNull, 1, -1},
        {10, kNull, 0, 0},   {10, kNull, -5, 0},   {10, kBuffer, 4, 0},
        {5, kBuffer, 4, -1}, {11, kBuffer, 4, -1}, {-1, kBuffer, 4, -1}, {5, kBuffer, 128, -1},
    };
    for (const SizeCase &c : cases) {
        std::vector<uint8_t> buf(256, 0);
        void *ctx = c.context == kNull ? nullptr : buf.data();
        EXPECT_EQ(DRAW_Ioctl(port.port(), c.command, ctx, c.size), c.result)
            << "command " << c.command << " size " << c.size << (c.context == kNull ? " null" : "");
    }
    EXPECT_EQ(DRAW_Ioctl(9702, 0, nullptr, 4), -1) << "closed port";
}

TEST(IoctlCommands, ValuesAreStoredOnlyFromAContextOfTheRightSize)
{
    RecordedPort port(9703);
    ASSERT_TRUE(port.opened());
    CQELDataUnit *u = port.unit();
    uint32_t v = 7;
    EXPECT_EQ(DRAW_Ioctl(port.port(), 0, &v, 3), -1);
    EXPECT_EQ(u->m_cmd0Value, 0u);
    EXPECT_EQ(DRAW_Ioctl(port.port(), 0, &v, 4), 0);
    EXPECT_EQ(u->m_cmd0Value, 7u);

    EXPECT_EQ(DRAW_Ioctl(port.port(), 1, &v, 4), 0);
    EXPECT_EQ(u->m_cmd1Value, 7u);
    v = 0xFFFFFFFFu;
    EXPECT_EQ(DRAW_Ioctl(port.port(), 1, &v, 4), 0);
    EXPECT_EQ(u->m_cmd1Value, 25u);

    // The context need not be aligned.
    uint8_t raw[8] = {0, 9, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DRAW_Ioctl(port.port(), 0, raw + 1, 4), 0);
    EXPECT_EQ(u->m_cmd0Value, 9u);
}

TEST(IoctlCommands, VideoObjectStoreValues)
{
    RecordedPort port(9708);
    ASSERT_TRUE(port.opened());
    CQELDataUnit *u = port.unit();
    ASSERT_NE(u->m_pVideoObject.load(), nullptr);
    CVideoObject &store = *u->m_pVideoObject.load();
    struct Case {
        int command;
        uint32_t value;
        uint32_t cmd3, cmd4;
        uint8_t flag3, flag4;
        uint32_t interval;
    } cases[] = {
        {3, 0, 0, 1, 0, 1, 30},   {3, 5, 5, 1, 1, 1, 30},  {4, 0, 5, 0, 1, 0, 30},
        {4, 2, 5, 2, 1, 1, 30},   {7, 12, 5, 2, 1, 1, 12}, {7, 0, 5, 2, 1, 1, 30},
    };
    for (const Case &c : cases) {
        uint32_t v = c.value;
        EXPECT_EQ(DRAW_Ioctl(port.port(), c.command, &v, 4), 0);
        EXPECT_EQ(u->m_cmd3Value, c.cmd3) << c.command << " " << c.value;
        EXPECT_EQ(u->m_cmd4Value, c.cmd4) << c.command << " " << c.value;
        EXPECT_EQ(store.command3Flag(), c.flag3) << c.command << " " << c.value;
        EXPECT_EQ(store.command4Flag(), c.flag4) << c.command << " " << c.value;
        EXPECT_EQ(store.interval(), c.interval) << c.command << " " << c.value;
    }

    // Without a store the commands succeed and keep nothing.
    u->m_pVideoObject.store(nullptr);
    for (int command : {3, 4, 7}) {
        uint32_t v = 77;
        EXPECT_EQ(DRAW_Ioctl(port.port(), command, &v, 4), 0) << command;
    }
    EXPECT_EQ(u->m_cmd3Value, 5u);
    EXPECT_EQ(u->m_cmd4Value, 2u);
}

TEST(IoctlCommands, NameFilterTexts)
{
    RecordedPort port(9704, false);
    ASSERT_TRUE(port.opened());
    CQELDataUnit *u = port.unit();
    const char five[5] = {'a', 'b', '\0', 'c', 'd'};
    EXPECT_EQ(DRAW_Ioctl(port.port(), 9, const_cast<char *>(five), 5), 0);
    char ship[] = "ship";
    EXPECT_EQ(DRAW_Ioctl(port.port(), 9, ship, 4), 0);
    ASSERT_EQ(u->m_ioctlStrings.size(), 2u);
    EXPECT_EQ(u->m_ioctlStrings.front(), std::string(five, 5)) << "the zero byte stays part of the text";
    EXPECT_EQ(u->m_ioctlStrings.back(), "ship");
    EXPECT_EQ(DRAW_Ioctl(port.port(), 10, nullptr, 0), 0);
    EXPECT_TRUE(u->m_ioctlStrings.empty());
}

// ---- hit test ----

constexpr uint8_t kFill = 0xAB;

struct HitResult {
    int ret;
    uint32_t objectId;
    uint32_t objectType;
    uint8_t ex2Type;
    bool othersUntouched; // every byte the hit test may not write
};

HitResult hitAt(int port, int command, int32_t x, int32_t y)
{
    uint8_t ctx[128];
    std::memset(ctx, kFill, sizeof ctx);
    std::memcpy(ctx, &x, 4);
    std::memcpy(ctx + 4, &y, 4);
    uint8_t before[128];
    std::memcpy(before, ctx, sizeof ctx);
    HitResult r;
    r.ret = DRAW_Ioctl(port, command, ctx, sizeof ctx);
    std::memcpy(&r.objectId, ctx, 4);
    std::memcpy(&r.objectType, ctx + 96, 4);
    r.ex2Type = ctx[100];
    r.othersUntouched = true;
    for (size_t i = 4; i < sizeof ctx; ++i)
        if ((i < 96 || i > 100) && ctx[i] != before[i])
            r.othersUntouched = false;
    return r;
}

struct IoctlHitTest : ::testing::Test {
    RecordedPort port{9705};
    CQELDataUnit *u = nullptr;
    int32_t scale = 0;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8192, 8192); // window points and the 8192 space coincide
        scale = CQELDataUnit::hitTestScale(6); // whatever the process settled on
    }
    void addTrack(CQELDataUnit::TrackMap &map, const std::string &key, RECT box)
    {
        auto t = std::make_unique<CTrackList>();
        t->m_lastBox = box;
        map[key] = std::move(t);
    }
    // A stored box edge in the 8192 space of the hit test.
    int32_t scaled(int32_t v) const { return static_cast<int32_t>(static_cast<int64_t>(v) * scale / 1024); }
    int input(const std::vector<QelTrackEx2Info> &records, uint32_t frame)
    {
        std::vector<uint8_t> buf = ex2Buffer(records);
        return DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), static_cast<int>(buf.size()),
                                      static_cast<int>(frame));
    }
};

QelTrackEx2Info withBoxList(QelTrackEx2Info r, std::vector<std::array<int16_t, 4>> boxes)
{
    r.attrFlags |= kEx2AttrBoxList;
    r.boxListCount = static_cast<uint8_t>(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        std::memcpy(r.boxList[i], boxes[i].data(), sizeof r.boxList[i]);
    return r;
}

QelTrackEx2Info withAltBox(QelTrackEx2Info r, std::array<int16_t, 4> box)
{
    r.attrFlags |= kEx2AttrAltBox;
    std::memcpy(r.altBox, box.data(), sizeof r.altBox);
    return r;
}

TEST_F(IoctlHitTest, TrackBoxesStrictlyInsideEitherWayRound)
{
    addTrack(u->m_trackMap, "3.17", RECT{100, 200, 300, 400});
    addTrack(u->m_trackMap, "4.18", RECT{900, 900, 700, 700}); // bounds reversed
    struct Case {
        const char *what;
        int32_t x, y;
        int ret;
        uint32_t id, type;
    } cases[] = {
        {"inside", scaled(200), scaled(300), 0, 17, 3},
        {"just inside the corner", scaled(100) + 1, scaled(200) + 1, 0, 17, 3},
        {"left edge", scaled(100), scaled(300), -1, 0, 0},
        {"right edge", scaled(300), scaled(300), -1, 0, 0},
        {"top edge", scaled(200), scaled(200), -1, 0, 0},
        {"bottom edge", scaled(200), scaled(400), -1, 0, 0},
        {"outside", scaled(500), scaled(500), -1, 0, 0},
        {"reversed box", scaled(800), scaled(800), 0, 18, 4},
    };
    for (int command : {6, 8})
        for (const Case &c : cases) {
            const HitResult r = hitAt(port.port(), command, c.x, c.y);
            EXPECT_EQ(r.ret, c.ret) << c.what << " command " << command;
            EXPECT_TRUE(r.othersUntouched) << c.what;
            EXPECT_EQ(r.ex2Type, kFill) << c.what << ": tracks leave the type byte";
            if (c.ret == 0) {
                EXPECT_EQ(r.objectId, c.id) << c.what;
                EXPECT_EQ(r.objectType, c.type) << c.what;
            } else {
                EXPECT_EQ(r.objectId, static_cast<uint32_t>(c.x)) << c.what << ": a miss leaves the point";
            }
        }
}

TEST_F(IoctlHitTest, FirstTrackInKeyOrderWinsAndFollowTracksAreNotSearched)
{
    addTrack(u->m_followTrackMap, "1.1", RECT{0, 0, 1000, 1000});
    EXPECT_EQ(hitAt(port.port(), 6, scaled(500), scaled(500)).ret, -1);
    addTrack(u->m_trackMap, "2.7", RECT{0, 0, 1000, 1000});
    addTrack(u->m_trackMap, "10.5", RECT{0, 0, 1000, 1000}); // "10.5" sorts before "2.7"
    const HitResult r = hitAt(port.port(), 6, scaled(500), scaled(500));
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.objectId, 5u);
    EXPECT_EQ(r.objectType, 10u);
}

TEST_F(IoctlHitTest, Ex2ObjectsByTheirNewestRecord)
{
    // Frame 10 in the alternative box, frame 20 (the newest) in its box list's last entry.
    ASSERT_EQ(input({withAltBox(ex2Record(7, 42, 5), {4000, 4000, 100, 100})}, 10), 0);
    ASSERT_EQ(input({withBoxList(ex2Record(7, 42, 5), {{6000, 6000, 50, 50}, {1000, 2000, 100, 200}})}, 20), 0);
    ASSERT_EQ(u->m_trackEx2Map["7.42"].size(), 2u);

    HitResult r = hitAt(port.port(), 6, 1000, 2000);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.objectId, 42u);
    EXPECT_EQ(r.objectType, 7u);
    EXPECT_EQ(r.ex2Type, 5);
    EXPECT_TRUE(r.othersUntouched);
    EXPECT_EQ(hitAt(port.port(), 8, 1099, 2199).ret, 0) << "Ex2 boxes are not scaled";
    EXPECT_EQ(hitAt(port.port(), 6, 1100, 2000).ret, -1) << "right edge";
    EXPECT_EQ(hitAt(port.port(), 6, 1000, 1800).ret, -1) << "top edge";
    EXPECT_EQ(hitAt(port.port(), 6, 6000, 6000).ret, -1) << "only the last box of the list";
    EXPECT_EQ(hitAt(port.port(), 6, 4000, 4000).ret, -1) << "an older frame";
}

TEST_F(IoctlHitTest, Ex2SecondRecordAndRecordsWithoutABox)
{
    // Frame 10: main record with a box, second record (type 9) with its own alternative box.
    ASSERT_EQ(input({withAltBox(ex2Record(3, 8, 2), {2000, 2000, 100, 100}),
                     withAltBox(ex2Record(3, 8, 9), {5000, 5000, 100, 100})},
                    10),
              0);
    HitResult r = hitAt(port.port(), 6, 5000, 5000);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.ex2Type, 9);
    EXPECT_EQ(hitAt(port.port(), 6, 2000, 2000).ret, -1) << "the main record is not tested beside a second";

    // No box flag, and a box list flagged with no entry (its alternative box is not taken).
    ASSERT_EQ(input({ex2Record(4, 1, 5, 3000, 3000, 100, 100)}, 10), 0);
    QelTrackEx2Info empty = withAltBox(withBoxList(ex2Record(4, 2, 5), {}), {7000, 7000, 100, 100});
    ASSERT_EQ(input({empty}, 10), 0);
    EXPECT_EQ(hitAt(port.port(), 6, 3000, 3000).ret, -1);
    EXPECT_EQ(hitAt(port.port(), 6, 7000, 7000).ret, -1);
}

TEST_F(IoctlHitTest, TracksAreSearchedBeforeEx2Objects)
{
    ASSERT_EQ(input({withAltBox(ex2Record(1, 1, 5), {4000, 4000, 4000, 4000})}, 10), 0);
    addTrack(u->m_trackMap, "9.9", RECT{0, 0, scale == 1024 ? 8191 : 1023, scale == 1024 ? 8191 : 1023});
    const HitResult r = hitAt(port.port(), 6, 4000, 4000);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.objectId, 9u);
    EXPECT_EQ(r.ex2Type, kFill);
}

TEST_F(IoctlHitTest, PointMappedIntoTheViewProportion)
{
    ASSERT_EQ(input({withAltBox(ex2Record(2, 3, 5), {1024, 4096, 10, 10})}, 10), 0);
    // A 6144-wide view centred in the 8192 window: window x 1792 is view x 1024.
    EXPECT_EQ(hitAt(port.port(), 6, 1792, 4096).ret, -1);
    u->m_rcViewProportion = RECT{1024, 0, 7168, 8192};
    u->m_bViewProportion = 1;
    EXPECT_EQ(hitAt(port.port(), 6, 1792, 4096).ret, 0);
    EXPECT_EQ(hitAt(port.port(), 6, 1024, 4096).ret, -1);
    // Points far outside the window stay misses.
    EXPECT_EQ(hitAt(port.port(), 6, INT32_MAX, INT32_MIN).ret, -1);
    u->m_rcViewProportion = RECT{1024, 0, 1024, 8192};
    EXPECT_EQ(hitAt(port.port(), 6, 1792, 4096).ret, -1) << "an empty view";
}

TEST_F(IoctlHitTest, EmptyWindowAndNoDrawer)
{
    addTrack(u->m_trackMap, "1.1", RECT{0, 0, 8191, 8191});
    port.rec.setWindowSize(0, 8192);
    EXPECT_EQ(hitAt(port.port(), 6, 100, 100).ret, -1);
    port.rec.setWindowSize(8192, 0);
    EXPECT_EQ(hitAt(port.port(), 6, 100, 100).ret, -1);

    RecordedPort bare(9706, false);
    ASSERT_TRUE(bare.opened());
    addTrack(bare.unit()->m_trackMap, "1.1", RECT{0, 0, 8191, 8191});
    const HitResult r = hitAt(bare.port(), 6, 100, 100);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.objectId, 100u) << "the context stays as it was";
    EXPECT_EQ(r.objectType, 0xABABABABu);
}

// The box scale is settled by the first hit test of the process; each case
// runs in a fresh process (the threadsafe style re-executes the binary).
int firstHitTestFixesTheScale(int first)
{
    const int other = first == 6 ? 8 : 6;
    RecordedPort port(9707);
    if (!port.opened())
        return 10;
    port.rec.setWindowSize(8192, 8192);
    auto t = std::make_unique<CTrackList>();
    t->m_lastBox = RECT{100, 100, 200, 200}; // 100..200 at 1024, 800..1600 at 8192
    port.unit()->m_trackMap["1.2"] = std::move(t);
    const int32_t atFirst = first == 6 ? 150 : 1000;
    const int32_t atOther = first == 6 ? 1000 : 150;
    if (hitAt(port.port(), first, atFirst, atFirst).ret != 0)
        return 11;
    if (hitAt(port.port(), other, atFirst, atFirst).ret != 0)
        return 12;
    if (hitAt(port.port(), other, atOther, atOther).ret != -1)
        return 13;
    return 0;
}

TEST(IoctlHitScale, FirstHitTestOfTheProcessFixesTheScale)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int first : {6, 8})
        EXPECT_EXIT(std::exit(firstHitTestFixesTheScale(first)), ::testing::ExitedWithCode(0), "")
            << "first command " << first;
}

} // namespace
