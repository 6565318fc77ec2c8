// "ObjectList" documents through DRAW_InputJsonData: each element becomes one
// object record, read back from the port's video object store.
#include "DataParser/ObjectListParser.h"
#include "RecordingDrawer.h"
#include "Tessaline.h"
#include "TessalineRecords.h"
#include "VideoObject.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

// Feeds JSON text to an opened port and compares the records that reach its video object store
// with the expected fields. Most tests go through parse, which wraps a few members into a document
// for object 1, hands it to input and fetches the result with record; a few call the parser
// functions directly. The store lives as long as the fixture, so later documents in a test meet
// what earlier ones left there. Many checks compare raw bytes, which also proves that fields not
// named in the document stay zero.
struct ObjectList : ::testing::Test {
    RecordedPort port{9410};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use u and
        // the store without checking them again.
        ASSERT_TRUE(port.opened());
        u = port.unit();
        ASSERT_NE(u->m_pVideoObject.load(), nullptr);
    }
    int input(const std::string &text) { return DRAW_InputJsonData(port.port(), text.data(), int(text.size()), 0); }
    // The newest record queued for object id, as the store received it.
    QelObjectInfo record(int32_t id)
    {
        VideoObjectEntry e;
        QelObjectInfo out{};
        // The back of the queue is the latest record, which lets a test parse object 1 repeatedly
        // and see the last document's values. A missing object fails the test but still returns a
        // zeroed record, so the remaining checks run.
        if (u->m_pVideoObject.load()->entry(id, &e) && !e.queue.empty())
            out = e.queue.back().info;
        else
            ADD_FAILURE() << "object " << id << " not stored";
        return out;
    }
    // One element of object 1 with the given members.
    QelObjectInfo parse(const std::string &members)
    {
        // The comma is added only when members follow: an empty string gives an element with
        // nothing but its ObjectID, which is how a test asks for the defaults.
        EXPECT_EQ(input("{\"ObjectList\": [{\"ObjectID\": 1" + (members.empty() ? "" : ", " + members) + "}]}"), 0);
        return record(1);
    }
};

bool allZero(const void *p, size_t n)
{
    const unsigned char *b = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i])
            return false;
    return true;
}

TEST_F(ObjectList, ListElementsBecomeRecordsInOrder)
{
    ASSERT_EQ(input(R"({"ObjectList": [{"ObjectID": 3, "Confidence": 80}, {"ObjectID": 4, "RelativeID": 9}]})"), 0);
    EXPECT_EQ(u->m_pVideoObject.load()->objectCount(), 2u);
    EXPECT_EQ(record(3).nConfidence, 80);
    EXPECT_EQ(record(4).nRelativeID, 9);
}

TEST_F(ObjectList, EmptyListOrUnparsableTextHandsNothingOn)
{
    // One object is stored first, so the final count of 1 shows that the calls below neither added
    // nor cleared anything. An empty list and broken text still return true; here false is the
    // answer to a null text.
    ASSERT_EQ(input(R"({"ObjectList": [{"ObjectID": 5}]})"), 0);
    EXPECT_TRUE(ParserObjectList(R"({"ObjectList": []})", u));
    EXPECT_TRUE(ParserObjectList("{\"ObjectList\": [", u));
    EXPECT_FALSE(ParserObjectList(nullptr, u));
    EXPECT_EQ(u->m_pVideoObject.load()->objectCount(), 1u);
}

TEST_F(ObjectList, ElementWithoutIdClearsTheStore)
{
    // Two objects go in first so that a count of 0 proves the clearing. Had object 7 been read
    // after it, the count would be 1.
    ASSERT_EQ(input(R"({"ObjectList": [{"ObjectID": 5}, {"ObjectID": 6}]})"), 0);
    ASSERT_EQ(input(R"({"ObjectList": [{"Confidence": 1}, {"ObjectID": 7}]})"), 0);
    EXPECT_EQ(u->m_pVideoObject.load()->objectCount(), 0u); // id 0 clears, the rest is not read
}

TEST_F(ObjectList, ActionCodes)
{
    // An unknown name and a value that is not a string both give -1, while a missing member leaves
    // 0.
    const struct {
        const char *member;
        int32_t code;
    } cases[] = {
        {R"("Action": "Appear")", 1}, {R"("Action": "Disappear")", 5}, {R"("Action": "Rename")", 8},
        {R"("Action": "Vanish")", -1}, {R"("Action": 5)", -1},         {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.member).nAction, c.code) << c.member;
}

TEST_F(ObjectList, Boxes)
{
    // A box needs an array of exactly four elements, or it stays zero as a whole. Within such an
    // array a fraction zeroes its own place only: [1.5, 2, 3, 4] gives 0, 2, 3, 4.
    const struct {
        const char *member;
        int32_t box[4];
    } cases[] = {
        {R"("BoundingBox": [10, 20, 30, 40])", {10, 20, 30, 40}},
        {R"("BoundingBox": [1, 2, 3, 4, 5])", {0, 0, 0, 0}},
        {R"("BoundingBox": [1.5, 2, 3, 4])", {0, 2, 3, 4}},
        {R"("BoundingBox": {"a": 1, "b": 2, "c": 3, "d": 4})", {0, 0, 0, 0}},
        {R"("BoundingBox": [1, 2, 3])", {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        const QelObjectInfo r = parse(c.member);
        EXPECT_EQ(std::memcmp(r.boundingBox, c.box, sizeof c.box), 0) << c.member;
    }
    // The box inside Sign has a field of its own and must not reach the object's boundingBox.
    QelObjectInfo r = parse(R"("OriginalBoundingBox": [5, 6, 7, 8], "Sign": {"BoundingBox": [1, 2, 3, 4]})");
    EXPECT_EQ(r.originalBoundingBox[0], 5);
    EXPECT_EQ(r.originalBoundingBox[3], 8);
    EXPECT_EQ(r.signBoundingBox[1], 2);
    EXPECT_TRUE(allZero(r.boundingBox, sizeof r.boundingBox));
}

TEST_F(ObjectList, BoundingBoxHelperClearsFirst)
{
    // The nines play the part of old contents: the helper must wipe them even when it returns
    // false.
    int32_t box[4] = {9, 9, 9, 9};
    EXPECT_FALSE(ParserBoundingBox(Json::Value("text"), box));
    EXPECT_TRUE(allZero(box, sizeof box));
}

TEST_F(ObjectList, CentreAndContour)
{
    QelObjectInfo r = parse(R"("Center": [70000, 5])");
    // The centre keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(r.nCenterX, int16_t(70000 & 0xFFFF));
    EXPECT_EQ(r.nCenterY, 5);
    r = parse(R"("Center": {"x": 3, "y": 4})");
    EXPECT_EQ(r.nCenterX, 0);
    EXPECT_EQ(r.nCenterY, 0);

    std::string twenty = "\"Contour\": [";
    for (int i = 0; i < 20; ++i)
        twenty += (i ? ", [" : "[") + std::to_string(i) + ", " + std::to_string(100 + i) + "]";
    // Of the twenty points (0, 100) to (19, 119) the first 16 are kept, so the last slot holds
    // (15, 115).
    r = parse(twenty + "]");
    EXPECT_EQ(r.nContourNum, 16);
    EXPECT_EQ(r.contour[15][0], 15);
    EXPECT_EQ(r.contour[15][1], 115);

    // A malformed point keeps its slot as (0, 0) and is counted, so the points after it do not
    // move up.
    r = parse(R"("Contour": [[1, 2], "x", [5, 6]])");
    EXPECT_EQ(r.nContourNum, 3);
    EXPECT_EQ(r.contour[1][0], 0);
    EXPECT_EQ(r.contour[1][1], 0);
    EXPECT_EQ(r.contour[2][0], 5);
}

TEST_F(ObjectList, MainColourPacksFourComponents)
{
    QelObjectInfo r = parse(R"("MainColor": [1, 2, 3, 4])");
    // The first component lands in the highest byte and the fourth in the lowest.
    EXPECT_EQ(r.nMainColor, 0x01020304u);
    EXPECT_EQ(r.bMainColor, 1);
    // Three components count as no colour: both the value and its flag stay 0.
    r = parse(R"("MainColor": [1, 2, 3])");
    EXPECT_EQ(r.nMainColor, 0u);
    EXPECT_EQ(r.bMainColor, 0);
}

TEST_F(ObjectList, TextsAreCutToTheirFields)
{
    const std::string long200(200, 'a');
    QelObjectInfo r = parse("\"Text\": \"" + long200 + "\", \"SubText\": \"abcdefghijklmnopqrstuvwxyz\", "
                            "\"ObjectType\": \"Vehicle\", \"Category\": \"" + std::string(70, 'c') + "\"");
    // A text that fills its field leaves no room for a terminator, so the string is built from the
    // field's size; a C string comparison could read past it. The 26 letters are cut to 20 and the
    // 70 to 62 in the same way.
    EXPECT_EQ(std::string(r.sText, sizeof r.sText), std::string(128, 'a')); // no terminator
    EXPECT_EQ(std::string(r.sSubText, sizeof r.sSubText), "abcdefghijklmnopqrst");
    EXPECT_STREQ(r.sObjectType, "Vehicle");
    EXPECT_EQ(std::string(r.sCategory, sizeof r.sCategory), std::string(62, 'c'));
    EXPECT_EQ(r.nCarLogoIndex, 0); // the category does not spill into its neighbour
}

TEST_F(ObjectList, TimeStamps)
{
    const std::time_t zero = 0;
    // Copied at once, because localtime returns a shared buffer that a later call may overwrite.
    // Comparing with local time keeps the test independent of the machine's time zone.
    const std::tm local = *std::localtime(&zero);
    // 28800 seconds are taken off before the conversion, so this value stands for second 0.
    QelObjectInfo r = parse(R"("CurrentTimeStamp": {"UTC": 28800})");
    EXPECT_EQ(r.currentTime.year, uint32_t(local.tm_year + 1900));
    EXPECT_EQ(r.currentTime.month, uint32_t(local.tm_mon + 1));
    EXPECT_EQ(r.currentTime.day, uint32_t(local.tm_mday));
    EXPECT_EQ(r.currentTime.hour, uint32_t(local.tm_hour));
    EXPECT_EQ(r.currentTime.millisecond, 0u);

    // 100 - 28800 is negative, and such a stamp is left entirely zero.
    r = parse(R"("CurrentTimeStamp": {"UTC": 100})");
    EXPECT_TRUE(allZero(&r.currentTime, sizeof r.currentTime));
    // Milliseconds are taken even without a UTC second, and the date then stays zero.
    r = parse(R"("CurrentTimeStamp": {"UTCMS": 250})");
    EXPECT_EQ(r.currentTime.millisecond, 250u);
    EXPECT_EQ(r.currentTime.year, 0u);

    // 86400 - 28800 = 57600 is 16:00 UTC on 1 January 1970, far enough from midnight to be in 1970
    // in every time zone.
    r = parse(R"("StartTimeStamp": {"UTC": 86400, "UTCMS": 10})");
    EXPECT_EQ(r.startTime.millisecond, 10u);
    EXPECT_EQ(r.startTime.year, 1970u);
    EXPECT_TRUE(allZero(&r.currentTime, sizeof r.currentTime));
    EXPECT_TRUE(allZero(&r.endTime, sizeof r.endTime));
}

// Each stamp of a document is converted from its own second, also when its
// neighbours share theirs.
TEST_F(ObjectList, StampsOfOneDocumentTakeTheirOwnSeconds)
{
    // The list mixes equal neighbours, a second 40 days later and one too small to convert. End
    // stamps take it in reverse, so object 1 has 32400 and 100, and a conversion reused for the
    // wrong second would show.
    const int32_t utc[] = {32400, 32400, 28800 + 40 * 86400 + 59, 32400, 100};
    const int n = int(sizeof utc / sizeof utc[0]);
    std::string list;
    for (int i = 0; i < n; ++i)
        list += std::string(i ? "," : "") + "{\"ObjectID\": " + std::to_string(i + 1) +
                ", \"CurrentTimeStamp\": {\"UTC\": " + std::to_string(utc[i]) +
                "}, \"EndTimeStamp\": {\"UTC\": " + std::to_string(utc[n - 1 - i]) + "}}";
    ASSERT_EQ(input("{\"ObjectList\": [" + list + "]}"), 0);
    auto expectStamp = [](const QelTimeStamp &stamp, int32_t seconds, int id) {
        QelTimeStamp want{};
        // Mirrors the expected conversion: below 28800 the wanted stamp stays zero. The byte
        // comparison covers the milliseconds as well, which must be 0 since no document here gives
        // them.
        const std::time_t t = seconds - 28800;
        if (t >= 0) {
            const std::tm local = *std::localtime(&t);
            want.year = uint32_t(local.tm_year + 1900);
            want.month = uint32_t(local.tm_mon + 1);
            want.day = uint32_t(local.tm_mday);
            want.hour = uint32_t(local.tm_hour);
            want.minute = uint32_t(local.tm_min);
            want.second = uint32_t(local.tm_sec);
        }
        EXPECT_EQ(std::memcmp(&stamp, &want, sizeof want), 0) << "object " << id << ", UTC " << seconds;
    };
    for (int i = 0; i < n; ++i) {
        const QelObjectInfo r = record(i + 1);
        expectStamp(r.currentTime, utc[i], i + 1);
        expectStamp(r.endTime, utc[n - 1 - i], i + 1);
    }
}

TEST_F(ObjectList, FlagsSequencesAndOffsets)
{
    // Numbers are cut toward zero, so 7.9 gives 7 and -2.7 gives -2; true counts as 1 and a quoted
    // number as 0. Values too wide for a field keep their low bits: 65537 in two bytes gives 1.
    // The file offsets hold more than 32 bits.
    const struct {
        const char *member;
        size_t offset;
        size_t width;
        int64_t value;
    } cases[] = {
        {R"("TimeType": "Relative")", offsetof(QelObjectInfo, nTimeType), 1, 1},
        {R"("TimeType": 1)", offsetof(QelObjectInfo, nTimeType), 1, 0},
        {R"("ShotFrame": "yes")", offsetof(QelObjectInfo, bShotFrame), 1, 1},
        {R"("CurrentSequence": 7.9)", offsetof(QelObjectInfo, nCurrentSequence), 4, 7},
        {R"("EndSequence": true)", offsetof(QelObjectInfo, nEndSequence), 4, 1},
        {R"("BeginSequence": "3")", offsetof(QelObjectInfo, nBeginSequence), 4, 0},
        {R"("BeginFileOffset": 5000000000)", offsetof(QelObjectInfo, nBeginFileOffset), 8, 5000000000LL},
        {R"("BeginFileOffset": true)", offsetof(QelObjectInfo, nBeginFileOffset), 8, 1},
        {R"("EndFileOffset": -2.7)", offsetof(QelObjectInfo, nEndFileOffset), 8, -2},
        {R"("SubBrand": 65537)", offsetof(QelObjectInfo, nSubBrand), 2, 1},
        {R"("BrandYear": 2024)", offsetof(QelObjectInfo, nBrandYear), 2, 2024},
        {R"("CarLogoIndex": 12)", offsetof(QelObjectInfo, nCarLogoIndex), 2, 12},
    };
    for (const auto &c : cases) {
        const QelObjectInfo r = parse(c.member);
        int64_t got = 0;
        // Copying the field's bytes to the front of a zeroed 64-bit integer gives its value on a
        // little-endian machine.
        std::memcpy(&got, reinterpret_cast<const unsigned char *>(&r) + c.offset, c.width);
        // Extends the sign of a narrower field: for width 4 the upper 32 bits are set. Width 8
        // needs no extension and must stay out, since a shift by 64 is undefined.
        if (c.width < 8 && c.value < 0)
            got |= ~((int64_t(1) << (8 * c.width)) - 1);
        EXPECT_EQ(got, c.value) << c.member;
    }
}

TEST_F(ObjectList, ColourSimilarFlags)
{
    const QelObjectInfo r = parse(R"("ColorSimilar": "Red", "LowerBodyColorSimilar": "White", )"
                                  R"("UpperBodyColorSimilar": "Mauve")");
    // The three members share these eight flags: Red and White set the first and the last, and the
    // unknown Mauve sets none.
    const uint8_t expected[8] = {1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(r.colorSimilar, expected, 8), 0);
}

TEST_F(ObjectList, MalformedMembersReadAsZero)
{
    const QelObjectInfo r = parse(R"("ObjectType": 5, "Confidence": "high", "Contour": 3, "Center": [1], )"
                                  R"("MainColor": "red", "Text": null, "Sign": [1, 2, 3, 4])");
    // Comparing the whole record shows that a member of the wrong type leaves no trace, neither in
    // counts nor in flags, and does not spoil the ObjectID beside it.
    QelObjectInfo expected{};
    expected.nObjectID = 1;
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);
}

TEST(ObjectListParser, NonObjectElementGivesZeroRecord)
{
    QelObjectInfo r;
    // Filled with a non-zero pattern so that the zeros found afterwards must come from
    // ParserObject. A number in place of an object still returns true; a null record returns
    // false.
    std::memset(&r, 0xAB, sizeof r);
    EXPECT_TRUE(ParserObject(Json::Value(42), &r));
    EXPECT_TRUE(allZero(&r, sizeof r));
    EXPECT_FALSE(ParserObject(Json::Value(Json::objectValue), nullptr));
}

} // namespace
