// Ex2 input (DRAW_InputTrackDataEx2 type 7, DRAW_InputQELData code 14):
// record sizes, the masking of records of another size, storage per object
// and frame, selection records, removals and attribute blocks.
#include "Ex2Records.h"
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The data pointer is kept just to compare it with null. It must not be read after the callback
// has returned.
struct Removal {
    uint32_t classId, objectId;
    int32_t op, objType;
    const void *data;
    int32_t kind;
};
// Shared by the tests through the callback, which gets no user pointer, and emptied in SetUp.
std::vector<Removal> g_calls;

int recordCall(uint32_t classId, uint32_t objectId, int32_t op, int32_t objType, const void *data, int32_t kind,
               void *)
{
    g_calls.push_back({classId, objectId, op, objType, data, kind});
    return 0;
}

// SetUp leaves the removal callback unregistered. The one test that needs it registers it and
// takes it off again.
struct Ex2Input : ::testing::Test {
    RecordedPort port{9301};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        g_calls.clear();
    }
    // The result is handed back and not asserted here, so a test can check it beside the state it
    // left in the unit.
    int input(const std::vector<QelTrackEx2Info> &records, uint32_t frame)
    {
        std::vector<uint8_t> buf = ex2Buffer(records);
        return DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), static_cast<int>(buf.size()),
                                      static_cast<int>(frame));
    }
    std::vector<uint32_t> frames(const std::string &key)
    {
        std::vector<uint32_t> out;
        // find() leaves the map as it is, where the index operator would add an empty entry and
        // spoil later checks for an empty map. An unknown key gives an empty list.
        auto it = u->m_trackEx2Map.find(key);
        if (it != u->m_trackEx2Map.end())
            for (const TrackEx2Frame &f : it->second)
                out.push_back(f.frame);
        return out;
    }
};

TEST_F(Ex2Input, MainAndSecondRecordOfOneFrameShareItsSlots)
{
    // Type 2 goes into the main slot and type 1 into the second. Class 3 and object 7 form the key
    // "3.7", and since the frame is the same too, both records share one entry.
    EXPECT_EQ(input({ex2Record(3, 7, 2, 500), ex2Record(3, 7, 1, 600)}, 10), 0);
    ASSERT_EQ(frames("3.7"), (std::vector<uint32_t>{10}));
    const TrackEx2Frame &f = u->m_trackEx2Map["3.7"].front();
    EXPECT_TRUE(f.hasMain);
    EXPECT_TRUE(f.hasSecond);
    EXPECT_EQ(f.main.box[0], 500);
    EXPECT_EQ(f.second.box[0], 600);
    EXPECT_EQ(f.holdCount, 0);
}

TEST_F(Ex2Input, AnEarlierFrameDropsTheLaterOnes)
{
    // Frame 15 arrives after 20, so 20 is dropped and 10 stays. The stored frames thus remain in
    // rising order, and a source that jumps back leaves no later frames behind.
    for (uint32_t frame : {10u, 20u, 15u})
        EXPECT_EQ(input({ex2Record(1, 2, 5)}, frame), 0);
    EXPECT_EQ(frames("1.2"), (std::vector<uint32_t>{10, 15}));
}

TEST_F(Ex2Input, TheQelCodeReachesTheSameParser)
{
    // Class 0 is a valid part of the key and gives "0.9".
    std::vector<uint8_t> buf = ex2Buffer({ex2Record(0, 9, 2)});
    EXPECT_EQ(DRAW_InputQELData(port.port(), 14, buf.data(), static_cast<int>(buf.size()), 4), 0);
    EXPECT_EQ(frames("0.9"), (std::vector<uint32_t>{4}));
}

TEST_F(Ex2Input, RefusedBuffers)
{
    // The capture has to exist before the calls whose messages it is asked for.
    LogCapture cap;
    const std::vector<uint8_t> buf = ex2Buffer({ex2Record(1, 1, 2)});
    // Not a multiple of the first record's size.
    EXPECT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), 4095, 1), -1);
    // 4095 is one byte short of the single record of 4096, so the buffer does not divide evenly.
    EXPECT_TRUE(cap.contains("ParserTrackEx2 structSize:4096, pBuf->nStructSize:4096"));
    // A zero size.
    std::vector<uint8_t> zero(4096, 0);
    // A record size of 0 can neither divide the buffer nor lead on to a next record, so the whole
    // buffer is refused.
    EXPECT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, zero.data(), 4096, 1), -1);
    EXPECT_TRUE(cap.contains("pBuf->nStructSize:0"));
    EXPECT_TRUE(u->m_trackEx2Map.empty());

    // Slot 14 off: the parameter message, nothing stored.
    DRAW_SetEnable(port.port(), 14, 0);
    // The same buffer with its right size would be accepted if the slot were on. The refusal
    // therefore comes from the switch alone.
    EXPECT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), 4096, 1), -1);
    EXPECT_TRUE(cap.contains("ParserTrackEx2 input parameter invalid"));
    EXPECT_TRUE(u->m_trackEx2Map.empty());
}

TEST_F(Ex2Input, ARecordReachingPastTheBufferIsRefusedAfterTheOnesBefore)
{
    // 3072 and then 6144 both divide 6144, but the second record would end
    // 3072 bytes past the buffer.
    QelTrackEx2Info a = ex2Record(1, 1, 2);
    // The size in the first record's header is the one the whole buffer is divided by. At 3072 it
    // is smaller than the structure, and just that many bytes are copied in.
    a.nStructSize = 3072;
    std::vector<uint8_t> buf(6144, 0);
    std::memcpy(buf.data(), &a, 3072);
    QelTrackEx2Info b = ex2Record(1, 2, 2);
    // The record starts at byte 3072 and claims 6144, so it would end at 9216. Half of what it
    // claims is really in the buffer.
    b.nStructSize = 6144;
    std::memcpy(buf.data() + 3072, &b, 3072);
    LogCapture cap;
    // A failed input is not rolled back. The return value is -1, yet the first record stays
    // stored, so a caller cannot take -1 to mean that nothing has changed.
    EXPECT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), 6144, 3), -1);
    EXPECT_TRUE(cap.contains("pBuf->nStructSize:6144"));
    EXPECT_EQ(frames("1.1"), (std::vector<uint32_t>{3}));
    EXPECT_TRUE(frames("1.2").empty());
}

TEST_F(Ex2Input, RecordsOfAnotherSizeArePaddedAndMasked)
{
    // For a record of another size, sub-kind 0 keeps 0x10 and loses the other three bits.
    // Sub-kinds 1 and 2 keep all four.
    const uint32_t flags = 0x10 | 0x4000 | 0x10000 | 0x1000000;
    struct Case {
        uint8_t subKind;
        uint32_t keptFlags;
    } cases[] = {{0, 0x10}, {1, flags}, {2, flags}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subKind);
        u->m_trackEx2Map.clear();
        // A sub-kind 2 record whose index is already selected is not stored. Going back to -1
        // makes its index count as new.
        u->m_selectedIndexEx2 = -1;
        std::vector<uint8_t> buf(4000, 0xAB); // bytes past 4000 must not come from here
        QelTrackEx2Info r = ex2Record(2, 5, 2);
        r.nStructSize = 4000;
        r.subKind = c.subKind;
        r.attrFlags = flags;
        // Any non-null address will do for the two pointers. The stored record must hold null in
        // their place, whatever the host sent.
        r.attrBlockSmall = &r;
        r.attrBlockLarge = &r;
        buf[QEL_EX2_SELECTION_INDEX_OFFSET] = 0; // keep the selection index readable
        std::memcpy(buf.data(), &r, 4000);
        LogCapture cap;
        EXPECT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, buf.data(), 4000, 8), 0);
        EXPECT_TRUE(cap.contains("ParserTrackEx2 object size incompatibility detected (expect:4096 actual:4000). "
                                 "Consider updating the play library."));
        ASSERT_EQ(frames("2.5"), (std::vector<uint32_t>{8}));
        const QelTrackEx2Info &s = u->m_trackEx2Map["2.5"].front().main;
        EXPECT_EQ(s.attrFlags, c.keptFlags);
        EXPECT_EQ(s.attrBlockSmall, nullptr);
        EXPECT_EQ(s.attrBlockLarge, nullptr);
        // The record brought 4000 bytes, so the stored structure has 4096 - 4000 = 96 bytes at its
        // end that the host never supplied. They must be zero.
        const uint8_t *tail = reinterpret_cast<const uint8_t *>(&s) + 4000;
        EXPECT_EQ(std::vector<uint8_t>(tail, tail + 96), std::vector<uint8_t>(96, 0));
    }
}

TEST_F(Ex2Input, SelectionRecordsStoreOnlyANewIndex)
{
    QelTrackEx2Info sel = ex2Record(4, 40, 9);
    sel.subKind = 2;
    // The index is written through its byte offset in the record, and sub-kind 2 makes the parser
    // read it from there.
    reinterpret_cast<uint8_t *>(&sel)[QEL_EX2_SELECTION_INDEX_OFFSET] = 3;
    EXPECT_EQ(input({sel}, 1), 0);
    EXPECT_EQ(u->m_selectedObjectKey, "4.40");
    EXPECT_EQ(u->m_selectedIndexEx2, 3);
    EXPECT_EQ(frames("4.40"), (std::vector<uint32_t>{1}));

    // The same index again, from another object: nothing changes.
    QelTrackEx2Info again = sel;
    // Another object with the same index 3 is dropped as a whole: the selected key stays "4.40"
    // and no frame is stored. The input still returns 0, so the host is not told.
    again.objectId = 41;
    EXPECT_EQ(input({again}, 2), 0);
    EXPECT_EQ(u->m_selectedObjectKey, "4.40");
    EXPECT_TRUE(frames("4.41").empty());
}

TEST_F(Ex2Input, RemovalCallsBackAlsoForAnUnknownKeyAndIgnoresOtherOperators)
{
    DRAW_SetDrawOneTrackCallback(port.port(), recordCall, nullptr);
    ASSERT_EQ(input({ex2Record(1, 3, 2)}, 5), 0);
    // Drops whatever the first input reported, so that the count of 2 below covers the removals
    // alone.
    g_calls.clear();
    QelTrackEx2Info gone = ex2Record(1, 3, 2);
    gone.operatorType = 3;
    // This object was never stored. Its removal is reported all the same, with the class, id and
    // type of the record, so a host may hear of objects it never saw.
    QelTrackEx2Info unknown = ex2Record(6, 66, 1);
    unknown.operatorType = 3;
    QelTrackEx2Info odd = ex2Record(1, 4, 2);
    odd.operatorType = 9;
    LogCapture cap;
    EXPECT_EQ(input({gone, unknown, odd}, 6), 0);
    // An empty map proves two things: the stored object is gone, and the record with operator 9
    // was not stored.
    EXPECT_TRUE(u->m_trackEx2Map.empty());
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].classId, 6u);
    EXPECT_EQ(g_calls[1].objectId, 66u);
    EXPECT_EQ(g_calls[1].op, 3);
    EXPECT_EQ(g_calls[1].objType, 1);
    // A removal by record carries no box: the pointer is null and the kind is 0. A host has to
    // check this before it reads the data.
    EXPECT_EQ(g_calls[1].data, nullptr);
    EXPECT_EQ(g_calls[1].kind, 0);
    EXPECT_TRUE(cap.contains("Remove obj, OperatorType:3 objID:1.3 FrameNum:6"));
    EXPECT_TRUE(cap.contains("ignore obj, OperatorType:9 objID:1.4 FrameNum:6"));
    DRAW_SetDrawOneTrackCallback(port.port(), nullptr, nullptr);
}

TEST_F(Ex2Input, AttributeBlocksAreCopiedAtOnce)
{
    std::vector<uint8_t> small(QEL_EX2_ATTR_BLOCK_SMALL, 0x11);
    std::vector<uint8_t> large(QEL_EX2_ATTR_BLOCK_LARGE, 0x22);
    QelTrackEx2Info a = ex2Record(1, 1, 2);
    // The sub-kind selects the list: 3 takes the small block, 4 the large one.
    a.subKind = 3;
    a.attrBlockSmall = small.data();
    QelTrackEx2Info b = ex2Record(1, 2, 2);
    b.subKind = 4;
    b.attrBlockLarge = large.data();
    QelTrackEx2Info c = ex2Record(1, 3, 2);
    c.subKind = 4; // no pointer: logged, stored all the same
    LogCapture cap;
    EXPECT_EQ(input({a, b, c}, 12), 0);
    // Overwriting the host's memory after the call would turn the stored 0x11 bytes into zeros if
    // the unit had kept the pointer instead of a copy.
    small.assign(small.size(), 0); // the host's memory is not kept
    ASSERT_EQ(u->m_ex2AttrBlocksSmall.size(), 1u);
    ASSERT_EQ(u->m_ex2AttrBlocksLarge.size(), 1u);
    EXPECT_EQ(u->m_ex2AttrBlocksSmall.front().frame, 12u);
    // Nothing has been drawn yet, so the block still waits to be sent. Its frame is the frame of
    // the input.
    EXPECT_EQ(u->m_ex2AttrBlocksSmall.front().sent, 0);
    EXPECT_EQ(u->m_ex2AttrBlocksSmall.front().bytes, std::vector<uint8_t>(QEL_EX2_ATTR_BLOCK_SMALL, 0x11));
    EXPECT_EQ(u->m_ex2AttrBlocksLarge.front().bytes, large);
    EXPECT_TRUE(cap.contains("ATTR_0x96 flag set, but data pointer is null!"));
    EXPECT_EQ(frames("1.3"), (std::vector<uint32_t>{12}));
}

} // namespace
