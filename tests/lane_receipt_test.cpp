// Receipt and lane documents: the POSExchange parser on its own, and both
// documents through DRAW_InputJsonData into the receipt store and the rule
// store (limits, malformed members, replacement of the lane set).
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "DataParser/LaneDocumentParser.h"
#include "DataParser/PosReceiptParser.h"
#include "Tessaline.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct BlockFree {
    void operator()(PosReceiptBlock *b) const { std::free(b); }
};
using BlockPtr = std::unique_ptr<PosReceiptBlock, BlockFree>;

BlockPtr parsed(const std::string &doc, bool *ok)
{
    BlockPtr b(static_cast<PosReceiptBlock *>(std::malloc(sizeof(PosReceiptBlock))));
    resetPosReceiptBlock(*b);
    *ok = ParserPosExchange(doc.c_str(), *b);
    return b;
}

std::string repeat(const std::string &piece, int n, const char *sep = ",")
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? sep : "") + piece;
    return out;
}

TEST(PosReceiptParser, OneSaleWithDefaults)
{
    bool ok = false;
    auto b = parsed(R"({"Event":[{"Code":"POSExchange","Action":"Pulse","Data":{
        "ItemList":[{"Name":"Tea","Price":"3.50","Quantity":"2","Amount":"7.00","Unit":"cup"}],
        "TotalPrice":"7.00"}}]})",
                    &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(b->nReceiptNum, 1u);
    const PosReceipt &r = b->receipts[0];
    EXPECT_STREQ(r.sAction, "Pulse");
    EXPECT_EQ(r.nItemNum, 1);
    EXPECT_STREQ(r.items[0].sName, "Tea");
    EXPECT_STREQ(r.items[0].sUnit, "cup");
    EXPECT_STREQ(r.sTotalPrice, "7.00");
    EXPECT_EQ(r.nFontSize, 24u);
    EXPECT_EQ(r.bNoData, 0);
    for (float c : r.colour)
        EXPECT_EQ(c, -1.0f);
}

struct ParserCase {
    const char *name;
    std::string doc;
    bool result;
    uint32_t receipts;
};

TEST(PosReceiptParser, DocumentsAndCounts)
{
    const std::string pos = R"({"Code":"POSExchange","Data":{}})";
    const ParserCase cases[] = {
        {"no Data is counted", R"({"Event":[{"Code":"POSExchange"}]})", true, 1},
        {"other kind first", R"({"Event":[{"Code":"FaceDetection"}]})", false, 0},
        {"other kind after", R"({"Event":[)" + pos + R"(,{"Code":"FaceDetection"}]})", false, 1},
        {"no Code skipped", R"({"Event":[{"Data":{}},)" + pos + "]}", true, 1},
        {"longer code", R"({"Event":[{"Code":"POSExchangeV2"}]})", true, 1},
        {"short code", R"({"Event":[{"Code":"POS"}]})", false, 0},
        {"code not a text", R"({"Event":[{"Code":5}]})", false, 0},
        {"70 events keep 64", "{\"Event\":[" + repeat(pos, 70) + "]}", true, 64},
        {"no Event", R"({"Other":1})", false, 0},
        {"not JSON", "{\"Event\":[", false, 0},
        {"Event an object", R"({"Event":{"Code":"POSExchange"}})", false, 0},
    };
    for (const ParserCase &c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        auto b = parsed(c.doc, &ok);
        EXPECT_EQ(ok, c.result);
        EXPECT_EQ(b->nReceiptNum, c.receipts);
    }
    PosReceiptBlock *none = nullptr;
    BlockPtr b(static_cast<PosReceiptBlock *>(std::calloc(1, sizeof(PosReceiptBlock))));
    none = b.get();
    EXPECT_FALSE(ParserPosExchange(nullptr, *none));
}

TEST(PosReceiptParser, MemberLimitsAndConversions)
{
    bool ok = false;
    const std::string item = R"({"Name":")" + std::string(200, 'n') + R"(","Price":1.5})";
    auto b = parsed(R"({"Event":[{"Code":"POSExchange","Action":")" + std::string(300, 'a') +
                        R"(","Data":{"ItemList":[)" + repeat(item, 80) + R"(],"TotalPrice":")" +
                        std::string(200, 't') +
                        R"(","FrontColor":[255,128,0],"Rect":{"Left":10,"Top":20.7},"FontSize":true}}]})",
                    &ok);
    ASSERT_TRUE(ok);
    const PosReceipt &r = b->receipts[0];
    EXPECT_EQ(r.nItemNum, 64);
    EXPECT_EQ(std::string(r.items[63].sName, 128), std::string(128, 'n')); // full, not terminated
    EXPECT_EQ(r.items[63].sPrice[0], '\0');                               // a number is no text
    EXPECT_EQ(std::strlen(r.sAction), 127u);
    EXPECT_EQ(std::strlen(r.sTotalPrice), 127u);
    EXPECT_EQ(r.colour[0], 0.0f); // element 3 is absent
    EXPECT_EQ(r.colour[1], 255.0f);
    EXPECT_EQ(r.colour[2], 128.0f);
    EXPECT_EQ(r.colour[3], 0.0f);
    EXPECT_EQ(r.rect[0], 10u);
    EXPECT_EQ(r.rect[1], 20u);
    EXPECT_EQ(r.rect[2], 0u);
    EXPECT_EQ(r.rect[3], 0u);
    EXPECT_EQ(r.nFontSize, 1u);
}

// ---- receipts through the JSON input ----------------------------------------

struct ReceiptInput : ::testing::Test {
    RecordedPort port{9731};
    CQELDataUnit *u = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
    }
    int input(const std::string &doc, int frame)
    {
        return DRAW_InputJsonData(port.port(), doc.c_str(), int(doc.size()), frame);
    }
    std::vector<uint32_t> frames()
    {
        AX_Guard hold(u->m_receiptLock);
        std::vector<uint32_t> out;
        for (const auto &e : u->m_posReceiptMap)
            out.push_back(e.first);
        return out;
    }
};

const std::string kSale = R"({"Event":[{"Code":"POSExchange","Data":{"TotalPrice":"9"}}]})";

TEST_F(ReceiptInput, StoredUnderTheInputFrame)
{
    input(kSale, 100);
    input(kSale, 100); // the block of a frame is reused
    input(kSale, 200);
    input(R"({"Event":[{"Code":"FaceDetection"}]})", 300);
    EXPECT_EQ(frames(), (std::vector<uint32_t>{100, 200}));
    AX_Guard hold(u->m_receiptLock);
    EXPECT_STREQ(u->m_posReceiptMap.at(200)->receipts[0].sTotalPrice, "9");
}

// A new frame keeps a block only when its document gives a receipt: the
// first event read that has a code must be a sale, and so must every later one.
TEST_F(ReceiptInput, NewFrameKeepsABlockOnlyForReceipts)
{
    std::string uncoded;
    for (int i = 0; i < 64; ++i)
        uncoded += R"({"Data":{}},)";
    const std::string sale = R"({"Code":"POSExchange","Data":{"TotalPrice":"9"}})";
    struct Case {
        const char *id;
        std::string events;
        bool kept;
    };
    const Case cases[] = {
        {"one sale", sale, true},
        {"an uncoded event first", R"({"Data":{}},)" + sale, true},
        {"a longer sale code", R"({"Code":"POSExchangeRefund"})", true},
        {"a shorter code", R"({"Code":"POSExchang"})", false},
        {"another kind first", R"({"Code":"FaceDetection"},)" + sale, false},
        {"another kind after", sale + R"(,{"Code":"FaceDetection"})", false},
        {"no coded event", R"({"Data":{}})", false},
        {"the sale beyond the 64 read", uncoded + sale, false},
        {"no events", "", false},
    };
    int frame = 1000;
    for (const Case &c : cases) {
        ++frame;
        input(R"({"Event":[)" + c.events + "]}", frame);
        const std::vector<uint32_t> kept = frames();
        EXPECT_EQ(std::find(kept.begin(), kept.end(), uint32_t(frame)) != kept.end(), c.kept) << c.id;
    }
}

TEST_F(ReceiptInput, ReusedBlockIsRefilled)
{
    input(kSale, 100);
    // A failing document leaves the reused block, now without receipts.
    EXPECT_EQ(u->inputPosData(R"({"Event":[{"Code":"Other"}]})"), -1);
    ASSERT_EQ(frames(), (std::vector<uint32_t>{100}));
    AX_Guard hold(u->m_receiptLock);
    EXPECT_EQ(u->m_posReceiptMap.at(100)->nReceiptNum, 0u);
}

TEST_F(ReceiptInput, FiftyBlocksAreClearedWhole)
{
    for (int f = 1; f <= 50; ++f)
        input(kSale, f);
    EXPECT_EQ(frames().size(), 50u);
    input(kSale, 51);
    EXPECT_EQ(frames(), (std::vector<uint32_t>{51}));
    EXPECT_EQ(u->clearPosData(), 0);
    EXPECT_TRUE(frames().empty());
}

TEST_F(ReceiptInput, SlotTwoOffStoresNothing)
{
    DRAW_SetEnable(port.port(), 2, 0);
    EXPECT_EQ(u->inputPosData(kSale.c_str()), 0);
    EXPECT_TRUE(frames().empty());
}

// ---- lanes through the JSON input --------------------------------------------

struct LaneInput : ::testing::Test {
    RecordedPort port{9732};
    CQELDataUnit *u = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
    }
    int input(const std::string &doc, int frame = 5)
    {
        return DRAW_InputJsonData(port.port(), doc.c_str(), int(doc.size()), frame);
    }
    // The stored lane-set rules (copies of their lane blocks).
    std::vector<std::pair<QelRuleInfo, HighwayLaneBlock>> laneSets()
    {
        AX_Guard hold(u->m_ruleLock);
        std::vector<std::pair<QelRuleInfo, HighwayLaneBlock>> out;
        for (const QelRuleInfo *r : u->m_ruleList) {
            if (r->nRuleType != QEL_RULE_TYPE_LANE_SET)
                continue;
            auto e = std::make_unique<std::pair<QelRuleInfo, HighwayLaneBlock>>();
            e->first = *r;
            std::memcpy(&e->second, r->pExtData, sizeof(HighwayLaneBlock));
            out.push_back(*e);
        }
        return out;
    }
};

std::string points(int n, int base = 0)
{
    std::string out = "[";
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + std::string("[") + std::to_string(base + i) + "," + std::to_string(base + 2 * i) + "]";
    return out + "]";
}

TEST_F(LaneInput, LaneSetReplacesTheStoredOne)
{
    EXPECT_EQ(input(R"({"Lanes":[{"LeftLineType":"WhiteDotted","RightLineType":"BlueSolid","LeftLine":)" +
                    points(3) + R"(,"PreLine":[[1,2]]}]})",
                    7),
              0);
    auto sets = laneSets();
    ASSERT_EQ(sets.size(), 1u);
    const QelRuleInfo &r = sets[0].first;
    EXPECT_EQ(r.bEnable, 1u);
    EXPECT_EQ(r.nFrameSeq, 7u);
    EXPECT_EQ(r.nExtDataSize, sizeof(HighwayLaneInfo));
    EXPECT_EQ(r.nSelfSize, 0u);
    EXPECT_EQ(r.sRuleName[0][0], '\0');
    const HighwayLaneBlock &b = sets[0].second;
    ASSERT_EQ(b.nLaneNum, 1u);
    EXPECT_EQ(b.lanes[0].leftColour, 0xFFFFFFu);
    EXPECT_EQ(b.lanes[0].bLeftDotted, 1u);
    EXPECT_EQ(b.lanes[0].rightColour, 0xFF0000u);
    EXPECT_EQ(b.lanes[0].bRightDotted, 0u);
    EXPECT_EQ(b.lanes[0].leftLine.nPointNum, 3);
    EXPECT_EQ(b.lanes[0].leftLine.points[2].y, 4);
    EXPECT_EQ(b.lanes[0].preLine.nPointNum, 1);
    EXPECT_EQ(b.lanes[0].rightLine.nPointNum, 0);

    // Empty and null lane lists replace it with an empty lane set; a "Lanes"
    // object or a text that does not parse leaves it.
    for (const char *doc : {R"({"Lanes":[]})", R"({"Lanes":null})"}) {
        SCOPED_TRACE(doc);
        input(R"({"Lanes":[{}]})");
        input(doc);
        sets = laneSets();
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].second.nLaneNum, 0u);
        EXPECT_EQ(sets[0].first.nExtDataSize, 0u);
    }
    input(R"({"Lanes":[{},{}]})");
    EXPECT_EQ(input(R"({"Lanes":{"LeftLine":[]}})"), 0);
    EXPECT_TRUE(ParserLanes("{\"Lanes\":[", u));
    EXPECT_FALSE(ParserLanes(nullptr, u));
    sets = laneSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].second.nLaneNum, 2u);
}

TEST_F(LaneInput, LimitsAndMalformedMembers)
{
    std::string lanes;
    for (int i = 0; i < 10; ++i)
        lanes += (i ? "," : "") + std::string(R"({"LeftLineType":"Yellow","LeftLine":)") + points(1, i) + "}";
    input(R"({"Lanes":[)" + lanes + "]}");
    auto sets = laneSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].second.nLaneNum, 8u);
    EXPECT_EQ(sets[0].first.nExtDataSize, 8448u);
    EXPECT_EQ(sets[0].second.lanes[7].leftLine.points[0].x, 7);
    EXPECT_EQ(sets[0].second.lanes[7].leftColour, 0x00FFFFu);
    EXPECT_EQ(sets[0].second.lanes[8].leftLine.nPointNum, 0); // the 9th is not read

    input(R"({"Lanes":[{"LeftLineType":"yellow","RightLineType":7,"LeftLine":)" + points(40) +
          R"(,"DetectLine":[[1,1],5,[3,3]],"RightLine":"no","PreLine":{"a":1}}]})");
    sets = laneSets();
    ASSERT_EQ(sets.size(), 1u);
    const HighwayLaneInfo &lane = sets[0].second.lanes[0];
    EXPECT_EQ(lane.leftColour, 0xFFFFFFu);
    EXPECT_EQ(lane.bLeftDotted, 0u);
    EXPECT_EQ(lane.rightColour, 0xFFFFFFu);
    EXPECT_EQ(lane.leftLine.nPointNum, 32);
    EXPECT_EQ(lane.leftLine.points[31].x, 31);
    EXPECT_EQ(lane.detectLine.nPointNum, 1);
    EXPECT_EQ(lane.rightLine.nPointNum, 0);
}

TEST_F(LaneInput, OtherRulesStay)
{
    input(R"({"VideoAnalyseRule":[{"Name":"gate","Type":"CrossLineDetection","DetectLine":[[1,1],[9,9]]}]})");
    size_t before = 0;
    {
        AX_Guard hold(u->m_ruleLock);
        before = u->m_ruleList.size();
    }
    input(R"({"Lanes":[{}]})");
    input(R"({"Lanes":[{},{}]})");
    AX_Guard hold(u->m_ruleLock);
    EXPECT_EQ(u->m_ruleList.size(), before + 1);
}

} // namespace
