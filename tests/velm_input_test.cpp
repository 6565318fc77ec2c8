// VELM object input through DRAW_InputTrackDataEx2 type 22 and
// DRAW_InputQELData 24: the refusals (each leaving the stored objects as
// they were), the operators, and that an object is a whole copy of the
// host's memory.
#include "HostInputs.h"
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct VelmInput : ::testing::Test {
    RecordedPort port{9401};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
    }
    int input(const VelmObjData &d, int frame = 1)
    {
        return DRAW_InputTrackDataEx2(port.port(), 22, &d, sizeof d, frame);
    }
    size_t stored(int32_t id)
    {
        AX_Guard hold(u->m_velmLock);
        auto it = u->m_velmObjectMap.find(id);
        return it == u->m_velmObjectMap.end() ? 0 : it->second.size();
    }
};

TEST_F(VelmInput, RefusalsStoreNothingAndKeepEarlierObjects)
{
    struct Case {
        const char *what;
        std::vector<int32_t> types;
        const char *log;
        void (*spoil)(VelmHostObject &);
    };
    const Case cases[] = {
        {"no element address", {1}, "VELM_OBJ_ELEMENT data is null\n",
         [](VelmHostObject &h) { h.desc.pElements = nullptr; }},
        {"first element without data", {9, 1}, "VELM_OBJ_ELEMENT data is null\n", nullptr},
        {"third element of type 5", {1, 2, 5, 4}, "VELM_OBJ_ELEMENT data invalid, element type:5, length:45\n",
         nullptr},
        {"element of type 0", {0}, "VELM_OBJ_ELEMENT data invalid, element type:0, length:40\n", nullptr},
        {"later element without data", {1, 9}, "VELM_OBJ_ELEMENT data is null\n", nullptr},
        {"polyline points missing", {2}, "VELM_OBJ_ELEMENT data is null\n",
         [](VelmHostObject &h) { h.line.points = nullptr; }},
        {"polygon points missing", {3}, "VELM_OBJ_ELEMENT data is null\n",
         [](VelmHostObject &h) { h.polygon.points = nullptr; }},
        {"text bytes missing", {4}, "VELM_OBJ_ELEMENT data is null\n",
         [](VelmHostObject &h) { h.text.text = nullptr; }},
    };
    VelmHostObject earlier(5);
    ASSERT_EQ(input(earlier.with({1})), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VelmHostObject h(5);
        h.with(c.types);
        if (c.spoil)
            c.spoil(h);
        LogCapture cap;
        EXPECT_EQ(input(h.desc), -1);
        EXPECT_TRUE(cap.contains(c.log));
        EXPECT_EQ(stored(5), 1u) << "the earlier object stays, nothing of this one is added";
    }
    VelmHostObject fresh(6);
    fresh.with({1, 5});
    EXPECT_EQ(input(fresh.desc), -1);
    EXPECT_EQ(u->m_velmObjectMap.count(6), 0u) << "no empty entry for a refused new id";
}

TEST_F(VelmInput, BuffersOfAnyOtherSizeThan32AreRefused)
{
    VelmHostObject h(1);
    h.with({1});
    unsigned char buf[33] = {};
    std::memcpy(buf, &h.desc, sizeof h.desc);
    for (int len : {31, 33}) {
        LogCapture cap;
        EXPECT_EQ(DRAW_InputTrackDataEx2(port.port(), 22, buf, len, 1), -1) << len;
        EXPECT_TRUE(cap.contains("Input VELM data ERROR!\n")) << len;
    }
    LogCapture cap;
    EXPECT_EQ(u->parserVelmData(nullptr, 32, 1), -1);
    EXPECT_TRUE(cap.contains("Input VELM data ERROR!\n"));
    EXPECT_TRUE(u->m_velmObjectMap.empty());
}

TEST_F(VelmInput, OperatorsAddRemoveOrDoNothing)
{
    VelmHostObject a(3, 2), b(3, 0), other(4, 2);
    EXPECT_EQ(input(a.with({1}), 10), 0);
    EXPECT_EQ(input(b.with({}), 11), 0) << "no elements: stored empty";
    EXPECT_EQ(input(other.with({1}), 12), 0);
    ASSERT_EQ(stored(3), 2u);
    EXPECT_EQ(u->m_velmObjectMap[3].front().rec.frame, 10u) << "arrival order";
    EXPECT_EQ(u->m_velmObjectMap[3].back().rec.frame, 11u);
    EXPECT_EQ(u->m_velmObjectMap[3].back().rec.op, 0u);
    EXPECT_TRUE(u->m_velmObjectMap[3].back().circles.empty());

    VelmHostObject none(3, 1), unknown(99, 3), removeAll(3, 3);
    EXPECT_EQ(input(none.with({1})), 0);
    EXPECT_EQ(input(unknown.with({})), 0);
    EXPECT_EQ(stored(3), 2u) << "operator 1 does nothing";
    EXPECT_EQ(u->m_velmObjectMap.size(), 2u) << "removing an unknown id changes nothing";
    EXPECT_EQ(input(removeAll.with({})), 0);
    EXPECT_EQ(u->m_velmObjectMap.count(3), 0u);
    EXPECT_EQ(stored(4), 1u);
}

TEST_F(VelmInput, AnObjectIsACopyOfAllItsElements)
{
    VelmHostObject h(8, 2, "ship-1");
    h.circle.x = 1234;
    h.with({4, 1, 2, 3, 2});
    EXPECT_EQ(DRAW_InputQELData(port.port(), 24, &h.desc, sizeof h.desc, 77), 0);
    // The host reuses its memory after the call.
    std::memset(h.linePoints, 0, sizeof h.linePoints);
    h.textBytes.assign("xyz");
    h.name.assign("gone!!");
    h.circle.x = 0;

    ASSERT_EQ(stored(8), 1u);
    const VelmObject &o = u->m_velmObjectMap[8].front();
    EXPECT_EQ(o.rec.velmID, 8);
    EXPECT_EQ(o.rec.frame, 77u);
    EXPECT_EQ(o.rec.lastDrawnFrame, 0u);
    EXPECT_EQ(o.rec.drawCount, 0);
    EXPECT_EQ(o.name, "ship-1");
    ASSERT_EQ(o.circles.size(), 1u);
    EXPECT_EQ(o.circles[0].x, 1234);
    ASSERT_EQ(o.polylines.size(), 2u);
    ASSERT_EQ(o.polylines[0].points.size(), 3u);
    EXPECT_EQ(o.polylines[0].points[2].x, 500);
    EXPECT_EQ(o.polylines[1].points[0].y, 200);
    ASSERT_EQ(o.polygons.size(), 1u);
    EXPECT_EQ(o.polygons[0].points.size(), 2u);
    ASSERT_EQ(o.texts.size(), 1u);
    EXPECT_EQ(o.texts[0].text, "Hi!");
    EXPECT_EQ(u->m_nFrameSeq, 0) << "the frame stamps the object only";

    VelmHostObject unnamed(9);
    unnamed.with({});
    unnamed.desc.pName = nullptr;
    EXPECT_EQ(input(unnamed.desc), 0);
    EXPECT_EQ(u->m_velmObjectMap[9].front().name, "") << "a length without an address gives no name";
}

} // namespace
