// What the Ex2 layer hands the host's draw-extra callback (point records,
// object blocks, the host's attribute blocks, each with its kind and size)
// and how queue records are drawn.
#include "Ex2Records.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "Translate/Translate.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// DRAW_DrawByRenderHandle gets this number as its render handle. The tests never read through it,
// so it just has to be non-null.
void *const kHandle = reinterpret_cast<void *>(0x5678);

// Owns a copy of the delivered bytes, so a test can look at them after the drawing has returned
// and the library's buffer may be gone.
struct Delivery {
    int32_t kind;
    int32_t size;
    std::vector<uint8_t> bytes;
};

// The user pointer must be the vector of Delivery given at registration. Exactly size bytes are
// copied, so a wrong size from the library shows up in the size checks of the tests.
int recordExtra(int32_t kind, const void *data, int32_t size, void *user)
{
    const auto *p = static_cast<const uint8_t *>(data);
    static_cast<std::vector<Delivery> *>(user)->push_back({kind, size, std::vector<uint8_t>(p, p + size)});
    return 0;
}

// SetUp registers no callback, because one test needs drawings without any. A test that wants
// deliveries registers recordExtra with &got, and draw() then fills got.
struct Ex2Extra : ::testing::Test {
    RecordedPort port{9450};
    CQELDataUnit *u = nullptr;
    std::vector<Delivery> got;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        // At 8192 pixels a record coordinate equals a pixel, so expected positions can be written
        // as they stand in the records.
        port.rec.setWindowSize(8192, 8192);
    }
    void input(const std::vector<QelTrackEx2Info> &records, uint32_t frame)
    {
        std::vector<uint8_t> buf = ex2Buffer(records);
        // An ASSERT in a helper leaves the helper and not the test. After a failed input the test
        // goes on and draws whatever was stored.
        ASSERT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), static_cast<int>(buf.size()),
                                         static_cast<int>(frame)),
                  0);
    }
    void draw(uint32_t frame)
    {
        // Both logs are emptied first, so the counts in a test belong to one drawing and not to
        // the sum of them.
        port.rec.clear();
        got.clear();
        DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame));
    }
    // Returns copies in the order of delivery. Tests rely on that order when they pair the i-th
    // block with the i-th record.
    std::vector<Delivery> ofKind(int32_t kind) const
    {
        std::vector<Delivery> out;
        for (const Delivery &d : got)
            if (d.kind == kind)
                out.push_back(d);
        return out;
    }
};

TEST_F(Ex2Extra, PointRecordAndObjectBlock)
{
    DRAW_SetDrawExtraCallback(port.port(), recordExtra, &got);
    // Shape 4 brings the point records. NoPointRecordForOtherShapes shows that shape 0 sends none.
    u->m_defaultObjectDisplay.specialShape = 4;
    QelTrackEx2Info r = ex2Record(3, 77, 5, 1000, 2000, 100, 50);
    r.attrFlags = 0x1;
    r.vehicleType = 9;
    r.altBox[0] = 1234;
    r.gps[1] = 2.5;
    r.distanceCm = 321;
    input({r}, 10);
    draw(10);

    const auto points = ofKind(DRAW_EXTRA_KIND_POINT);
    ASSERT_EQ(points.size(), 1u);
    // The size is asserted before the memcpy, which reads straight from the delivered bytes and
    // needs them to be there.
    ASSERT_EQ(points[0].size, 32);
    DrawExtraPointRecord p;
    std::memcpy(&p, points[0].bytes.data(), sizeof p);
    EXPECT_EQ(p.tag, 0u);
    EXPECT_EQ(p.x, 1000);
    EXPECT_EQ(p.y, 2000);
    EXPECT_EQ(p.colour, u->m_elementSlots[2].colour);

    const auto blocks = ofKind(DRAW_EXTRA_KIND_EX2_OBJECT);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size, 1232);
    DrawExtraObjectBlock b;
    std::memcpy(&b, blocks[0].bytes.data(), sizeof b);
    EXPECT_EQ(b.objectId, 77u);
    EXPECT_EQ(b.objType, 5);
    EXPECT_EQ(b.classId, 3);
    EXPECT_EQ(std::vector<int16_t>(b.box, b.box + 4), (std::vector<int16_t>{1000, 2000, 100, 50}));
    EXPECT_EQ(b.frame, 10u);
    EXPECT_EQ(b.attrFlags, 0x1u);
    // The input worked on a copy of r, so r still serves as the reference. The block must repeat
    // the record's bytes 76..523, 1356..1483, 2460..2643 and 2648..2671 unchanged. Moving a field
    // in the record breaks these offsets.
    const auto *rec = reinterpret_cast<const uint8_t *>(&r);
    EXPECT_EQ(std::memcmp(b.vehicleBytes, rec + 76, 448), 0);
    EXPECT_EQ(std::memcmp(b.altBoxBytes, rec + 1356, 128), 0);
    EXPECT_EQ(std::memcmp(b.motionBytes, rec + 2460, 184), 0);
    EXPECT_EQ(std::memcmp(b.gpsBytes, rec + 2648, 24), 0);
    // vehicleBytes starts at record byte 76, so the vehicle type 9 at record byte 77 must appear
    // at index 1.
    EXPECT_EQ(b.vehicleBytes[77 - 76], 9);
    // ASSERT stops at the first byte that is not zero instead of reporting a long run of them.
    for (uint8_t v : b.reserved840)
        ASSERT_EQ(v, 0);
}

// Type 1 goes into the second slot of a frame, and none of these objects has a main record. The
// box then has to come from the box list (flag 0x10), from altBox (flag 0x80), or stay zero when
// neither flag is set.
TEST_F(Ex2Extra, BoxSourcesOfSecondRecords)
{
    DRAW_SetDrawExtraCallback(port.port(), recordExtra, &got);
    u->m_defaultObjectDisplay.specialShape = 4;
    QelTrackEx2Info listed = ex2Record(1, 1, 1);
    listed.attrFlags = 0x10;
    // With a count of 2 the last entry is index 1, and just that one is filled below. A box taken
    // from entry 0 would not give 700, 800.
    listed.boxListCount = 2;
    const int16_t last[4] = {700, 800, 10, 20};
    std::memcpy(listed.boxList[1], last, sizeof last);
    QelTrackEx2Info alt = ex2Record(1, 2, 1);
    alt.attrFlags = 0x80;
    const int16_t altBox[4] = {900, 950, 30, 40};
    std::memcpy(alt.altBox, altBox, sizeof altBox);
    QelTrackEx2Info bare = ex2Record(1, 3, 1);
    input({listed, alt, bare}, 10);
    draw(10);

    const auto points = ofKind(DRAW_EXTRA_KIND_POINT);
    const auto blocks = ofKind(DRAW_EXTRA_KIND_EX2_OBJECT);
    // Both counts are asserted because the loop indexes the vectors with 0 to 2.
    ASSERT_EQ(points.size(), 3u);
    ASSERT_EQ(blocks.size(), 3u);
    // The second row shows that the two deliveries differ: altBox reaches the object block, while
    // the point record stays at 0, 0. A box from the list reaches both.
    struct Expect {
        int x, y;
        std::vector<int16_t> box;
    } expect[] = {{700, 800, {700, 800, 10, 20}}, {0, 0, {900, 950, 30, 40}}, {0, 0, {0, 0, 0, 0}}};
    for (int i = 0; i < 3; ++i) {
        DrawExtraPointRecord p;
        std::memcpy(&p, points[i].bytes.data(), sizeof p);
        EXPECT_EQ(p.x, expect[i].x) << i;
        EXPECT_EQ(p.y, expect[i].y) << i;
        DrawExtraObjectBlock b;
        std::memcpy(&b, blocks[i].bytes.data(), sizeof b);
        EXPECT_EQ(std::vector<int16_t>(b.box, b.box + 4), expect[i].box) << i;
    }
}

TEST_F(Ex2Extra, NoPointRecordForOtherShapes)
{
    DRAW_SetDrawExtraCallback(port.port(), recordExtra, &got);
    // The shape decides about the point record alone. The object block is sent all the same, as
    // the second count shows.
    u->m_defaultObjectDisplay.specialShape = 0;
    input({ex2Record(1, 1, 5)}, 10);
    draw(10);
    EXPECT_EQ(ofKind(DRAW_EXTRA_KIND_POINT).size(), 0u);
    EXPECT_EQ(ofKind(DRAW_EXTRA_KIND_EX2_OBJECT).size(), 1u);
}

// Sub-kind 3 records with host blocks whose first byte tells them apart.
TEST_F(Ex2Extra, AttributeBlocksReachTheHostOnceInOrder)
{
    std::vector<uint8_t> first(QEL_EX2_ATTR_BLOCK_SMALL, 0), second(QEL_EX2_ATTR_BLOCK_SMALL, 0);
    first[0] = 10;
    second[0] = 20;
    // A mark in the last byte proves that the block arrives in its full length and not just with
    // its start.
    second[QEL_EX2_ATTR_BLOCK_SMALL - 1] = 0xEE;
    QelTrackEx2Info a = ex2Record(1, 1, 5);
    a.subKind = 3;
    a.attrBlockSmall = first.data();
    input({a}, 10);
    QelTrackEx2Info b = ex2Record(1, 2, 5);
    b.subKind = 3;
    b.attrBlockSmall = second.data();
    input({b}, 20);

    // Registering after both inputs shows that the blocks wait in the unit until drawings take
    // them out.
    DRAW_SetDrawExtraCallback(port.port(), recordExtra, &got);
    // One block goes out per drawing, oldest first: 10, then 20. The last block is not used up but
    // sent again by the later drawings. The drawn frame stays 15, so the block of frame 20 goes
    // out although its frame lies ahead.
    const int expected[] = {10, 20, 20, 20};
    for (int marker : expected) {
        draw(15);
        const auto blocks = ofKind(DRAW_EXTRA_KIND_EX2_ATTR_SMALL);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].size, QEL_EX2_ATTR_BLOCK_SMALL);
        EXPECT_EQ(blocks[0].bytes[0], marker);
        EXPECT_EQ(ofKind(DRAW_EXTRA_KIND_EX2_ATTR_LARGE).size(), 0u);
    }
    // got holds the last drawing's deliveries, and back() is the attribute block only because it
    // follows the object block in a drawing.
    EXPECT_EQ(got.back().bytes.back(), 0xEE);
}

TEST_F(Ex2Extra, AttributeBlocksAreWalkedWithoutACallback)
{
    std::vector<uint8_t> block(QEL_EX2_ATTR_BLOCK_LARGE, 0);
    // The frame number doubles as the object id, so three separate objects are stored, each with
    // one block.
    for (uint32_t frame : {10u, 20u, 30u}) {
        QelTrackEx2Info r = ex2Record(1, frame, 5);
        r.subKind = 4;
        r.attrBlockLarge = block.data();
        input({r}, frame);
    }
    EXPECT_EQ(u->m_ex2AttrBlocksLarge.size(), 3u);
    for (int i = 0; i < 4; ++i)
        draw(40);
    // Each drawing sends one: the two older ones are gone once sent.
    EXPECT_EQ(u->m_ex2AttrBlocksLarge.size(), 1u);
    // By the order seen in the test above, the third and fourth drawings both take the block of
    // frame 30. sent is still 1 then, so it is a mark and not a count.
    EXPECT_EQ(u->m_ex2AttrBlocksLarge.front().frame, 30u);
    EXPECT_EQ(u->m_ex2AttrBlocksLarge.front().sent, 1);
}

// A queue record: byte 72 counts its 48-byte items from byte 80.
QelTrackEx2Info queueRecord(int count, uint8_t penA, uint8_t penB, uint32_t lengthCm)
{
    // Within the 48-byte item, bytes 2 and 3 hold the pen values, 4..7 the length, 8..15 the line
    // and 16..31 and 32..47 two polygons of four x, y pairs. The first item is filled and no
    // other, whatever count says.
    QelTrackEx2Info r = ex2Record(1, 5, 18);
    auto *rec = reinterpret_cast<uint8_t *>(&r);
    std::memset(rec + 72, 0, 4);
    rec[72] = static_cast<uint8_t>(count);
    uint8_t *item = rec + 80;
    item[2] = penA;
    item[3] = penB;
    std::memcpy(item + 4, &lengthCm, 4);
    const int16_t line[4] = {1000, 2000, 3000, 2000};
    std::memcpy(item + 8, line, sizeof line);
    const int16_t polygon[8] = {100, 100, 200, 100, 200, 200, 100, 200};
    std::memcpy(item + 16, polygon, sizeof polygon);
    std::memcpy(item + 32, polygon, sizeof polygon);
    return r;
}

TEST_F(Ex2Extra, QueueLength)
{
    input({queueRecord(1, 0, 2, 1299)}, 10);
    draw(10);
    std::vector<std::string> seq;
    // A draw call is matched with its pen by remembering the latest selectPen, which holds until
    // the next one. This needs the unfiltered call list in its original order.
    const void *pen = nullptr;
    std::vector<const void *> pens;
    for (const auto &c : port.rec.calls()) {
        if (c.op == "selectPen")
            pen = c.handles[0];
        if (c.op == "drawPolyline" || c.op == "drawLine") {
            seq.push_back(c.op);
            pens.push_back(pen);
        }
    }
    // The polygon must come before the line. The assertion also covers the indexing of pens below.
    ASSERT_EQ(seq, (std::vector<std::string>{"drawPolyline", "drawLine"}));
    EXPECT_EQ(pens[0], u->m_elementSlots[2].pen);
    EXPECT_EQ(pens[1], u->m_elementSlots[15].pen);
    const auto poly = port.rec.calls("drawPolyline");
    // Four corners plus the first one again, which closes the outline.
    EXPECT_EQ(poly[0].points.size(), 5u);
    EXPECT_EQ(poly[0].points[4], poly[0].points[0]);
    const auto line = port.rec.calls("drawLine");
    EXPECT_EQ(line[0].points[0], (std::pair<int, int>{1000, 2000}));
    EXPECT_EQ(line[0].points[1], (std::pair<int, int>{3000, 2000}));
    const auto text = port.rec.calls("drawString");
    ASSERT_EQ(text.size(), 1u);
    // 1299 cm becomes whole metres by cutting off: 1299 / 100 = 12, not 13.
    EXPECT_EQ(text[0].text, translate("qel.QueueLength") + "12");
    // The offsets scale with the window: 81920 / 1024 = 80 and 163840 / 1024 = 160. The text
    // therefore runs from (1920, 1840) to (3000, 1840).
    const int dx = 8192 * 10 / 1024, dy = 8192 * 20 / 1024;
    EXPECT_EQ(text[0].points[0], (std::pair<int, int>{2000 - dx, 2000 - dy}));
    EXPECT_EQ(text[0].points[1], (std::pair<int, int>{3000, 2000 - dy}));
    EXPECT_EQ(text[0].colours[0], 0x00FFFFu);

    // Neither an empty count nor 6 draws anything. A count of 6 is not cut down to a smaller
    // number of items.
    for (int count : {0, 6}) {
        QelTrackEx2Info r = queueRecord(count, 1, 1, 500);
        r.objectId = static_cast<uint32_t>(100 + count);
        // The object from frame 10 would still be held at frame 11 and add its own calls to the
        // counts, so it has to go first.
        u->m_trackEx2Map.clear();
        input({r}, 11);
        draw(11);
        EXPECT_EQ(port.rec.count("drawPolyline") + port.rec.count("drawLine") + port.rec.count("drawString"), 0u)
            << count;
    }
}

} // namespace
