// Name-code tables: telling names and codes, the exact-match rules, and the
// hash index agreeing with a first-match walk over every row.
#include "DataParser/NameCodeTables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// A table together with its row count, which is lost once the array is held as a pointer. The id
// only labels failures.
struct NamedTable {
    const char *id;
    const NameCodeEntry *rows;
    size_t count;
};

// The first three tables must stay in front: the closing-row test picks them by index, as the ones
// that end in an empty name with code -1.
const NamedTable kTables[] = {
    {"eventType", s_eventTypeTable, std::size(s_eventTypeTable)},
    {"classType", s_classTypeTable, std::size(s_classTypeTable)},
    {"direction", s_directionTable, std::size(s_directionTable)},
    {"objectAction", s_objectActionTable, std::size(s_objectActionTable)},
    {"objectColor", s_objectColorTable, std::size(s_objectColorTable)},
    {"eventAction", s_eventActionTable, std::size(s_eventActionTable)},
};

// The name is a std::string, so it can carry a zero byte and its full length; a C string would end
// at "Both" and match.
struct CodeCase {
    const NameCodeEntry *table;
    std::string name;
    int32_t code;
};

} // namespace

TEST(JsonNameCodes, NamesGiveTheirCodes)
{
    // Several names may share a code, and one name may have different codes in different tables:
    // "FaceDetection" is 26 as an event type and 11 as a class. Case, a trailing blank or a mere
    // prefix prevents a match. An empty name gives -1 except among the event actions, where it is
    // a real row with code 3.
    const CodeCase cases[] = {
        {s_eventTypeTable, "StereoManNumDetection", 526},
        {s_eventTypeTable, "ManNumDetection", 526},
        {s_eventTypeTable, "TrafficVehicleInBusRoute", 283},
        {s_eventTypeTable, "TrafficBacking", 293},
        {s_eventTypeTable, "FaceDetection", 26},
        {s_eventTypeTable, "FaceAnalysis", 26},
        {s_eventTypeTable, "TrafficU-Turn", 261},
        {s_eventTypeTable, "GenerateGraphDetection", 612},
        {s_eventTypeTable, "VehiclePostureDetection", 824},
        {s_eventTypeTable, "crosslinedetection", -1},
        {s_eventTypeTable, "CrossLineDetection ", -1},
        {s_eventTypeTable, "CrossLine", -1},
        {s_eventTypeTable, "", -1},
        {s_classTypeTable, "SDTraffic", 43},
        {s_classTypeTable, "Panovix", 105},
        {s_classTypeTable, "BoatDetection", 57},
        {s_classTypeTable, "FaceDetection", 11},
        {s_classTypeTable, "MotionDetect", 190},
        {s_classTypeTable, "", -1},
        {s_directionTable, "Enter", 0},
        {s_directionTable, "LeftToRight", 0},
        {s_directionTable, "Leave", 1},
        {s_directionTable, "Both", 2},
        {s_directionTable, "", -1},
        {s_directionTable, "both", -1},
        {s_objectActionTable, "Appear", 1},
        {s_objectActionTable, "Rename", 8},
        {s_objectActionTable, "", -1},
        {s_objectColorTable, "Black", 6},
        {s_objectColorTable, "Red", 0},
        {s_objectColorTable, "black", -1},
        {s_eventActionTable, "", 3},
        {s_eventActionTable, "Pulse", 0},
        {s_eventActionTable, "pulse", -1},
        {s_eventActionTable, "Stop", 2},
        // A text with a zero byte inside is not the name before it.
        {s_directionTable, std::string("Both\0x", 6), -1},
    };
    for (const CodeCase &c : cases)
        EXPECT_EQ(nameCode(c.table, c.name), c.code) << "'" << c.name << "'";
}

TEST(JsonNameCodes, EventTypeCodeMarksUnknownNames)
{
    EXPECT_EQ(eventTypeCode("VideoAbnormalDetection"), 19u);
    EXPECT_EQ(eventTypeCode("NoRulerWaterLevelDetection"), 821u);
    EXPECT_EQ(eventTypeCode("All"), 1u);
    // Unknown names give the marker value here, not the -1 that nameCode returns for them. The
    // empty name gives it as well, although the table has a closing row for it.
    EXPECT_EQ(eventTypeCode("NoSuchDetection"), QEL_UNKNOWN_EVENT_TYPE);
    EXPECT_EQ(eventTypeCode(""), QEL_UNKNOWN_EVENT_TYPE);
}

TEST(JsonNameCodes, IndexAgreesWithFirstMatchWalk)
{
    for (const NamedTable &t : kTables) {
        for (size_t i = 0; i < t.count; ++i) {
            // The plain walk serves as the reference. It finds row i itself at the latest, so the
            // expected pointer is never null.
            const NameCodeEntry *first = nullptr;
            for (size_t j = 0; j < t.count && !first; ++j)
                if (std::string(t.rows[j].name) == t.rows[i].name)
                    first = &t.rows[j];
            // Compares row addresses, not codes: if a name occurs twice, the index must return the
            // earlier row even when both codes are equal.
            EXPECT_EQ(findNameCode(t.rows, t.rows[i].name), first) << t.id << " row " << i;
        }
    }
}

TEST(JsonNameCodes, ClosingRowsAndCounts)
{
    // The counts include the closing row, so adding or removing a row means changing the number
    // here.
    EXPECT_EQ(std::size(s_eventTypeTable), 178u);
    EXPECT_EQ(std::size(s_classTypeTable), 135u);
    for (const NamedTable &t : {kTables[0], kTables[1], kTables[2]}) {
        // Because of this row, looking up an empty name finds an entry with code -1 instead of
        // nothing.
        EXPECT_STREQ(t.rows[t.count - 1].name, "") << t.id;
        EXPECT_EQ(t.rows[t.count - 1].code, -1) << t.id;
    }
    // Colours and event actions: the code is the row position.
    for (size_t i = 0; i < std::size(s_objectColorTable); ++i)
        EXPECT_EQ(s_objectColorTable[i].code, int32_t(i));
    // The empty action, code 3, must therefore stay the fourth row; a row inserted before it would
    // shift the codes.
    for (size_t i = 0; i < std::size(s_eventActionTable); ++i)
        EXPECT_EQ(s_eventActionTable[i].code, int32_t(i));
}
