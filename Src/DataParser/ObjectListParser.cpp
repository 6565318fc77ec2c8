// "ObjectList" documents into QelObjectInfo records.
#include "DataParser/ObjectListParser.h"

#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/NameCodeTables.h"
#include "TessalineRecords.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// The analytics send their UTC seconds shifted by eight hours.
constexpr int32_t kUtcShift = 28800;

// JsonCpp's size() counts the members of an object as well as the elements of an array, so callers
// pair this test with a size check before they read by position.
bool isArrayOrObject(const Json::Value &v) { return v.isArray() || v.isObject(); }

// A point array element: x and y from elements 0 and 1, cut to 16 bits.
void readPoint(const Json::Value &v, int16_t *x, int16_t *y)
{
    *x = static_cast<int16_t>(jsonAsIntOrZero(jsonElement(v, 0)));
    *y = static_cast<int16_t>(jsonAsIntOrZero(jsonElement(v, 1)));
}

// std::localtime shares one result buffer across the process.
std::mutex s_localTimeLock;

// The local calendar fields of the second converted last. The objects of one
// frame mostly share their seconds, and the C library reads the time zone
// afresh for every conversion; one document's stamps share one memo.
struct LocalTimeMemo {
    bool valid = false;
    std::time_t when = 0;
    std::tm fields = {};
};

// Converts through the memo: a call for the same second as the last one returns the stored fields
// without the lock or the C library. The pointer leads into the memo, so its contents hold only
// until a call with another second. Null when the C library cannot convert the second.
const std::tm *localFields(std::time_t when, LocalTimeMemo &memo)
{
    if (!memo.valid || memo.when != when) {
        // The lock has to cover the copy below as well as the call, since tm points into the
        // shared buffer that the next conversion overwrites.
        std::lock_guard<std::mutex> hold(s_localTimeLock);
        const std::tm *tm = std::localtime(&when);
        // A failed conversion leaves the memo invalid, so the same second is tried again next time
        // and stale fields are not returned.
        memo.valid = tm != nullptr;
        memo.when = when;
        if (tm)
            memo.fields = *tm;
    }
    return memo.valid ? &memo.fields : nullptr;
}

// "UTC" and "UTCMS" are read independently: a stamp with only "UTCMS" gets its milliseconds and
// keeps the calendar fields it had, 0 in a freshly cleared record.
void readTimeStamp(const Json::Value &v, QelTimeStamp *stamp, LocalTimeMemo &memo)
{
    const Json::Value &utc = jsonMember(v, "UTC");
    if (!utc.isNull()) {
        // Subtracts in unsigned arithmetic, where wrapping is defined. A "UTC" of 28800 gives t =
        // 0, the epoch; 28799 gives -1, and the calendar fields stay 0.
        const int32_t t = static_cast<int32_t>(static_cast<uint32_t>(jsonAsIntOrZero(utc)) - uint32_t(kUtcShift));
        // Clears the milliseconds too, so "UTCMS" has to be read after this block.
        std::memset(stamp, 0, sizeof *stamp);
        if (t >= 0) {
            if (const std::tm *tm = localFields(t, memo)) {
                // std::tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0
                // becomes year 2024, month 1.
                stamp->year = static_cast<uint32_t>(tm->tm_year + 1900);
                stamp->month = static_cast<uint32_t>(tm->tm_mon + 1);
                stamp->day = static_cast<uint32_t>(tm->tm_mday);
                stamp->hour = static_cast<uint32_t>(tm->tm_hour);
                stamp->minute = static_cast<uint32_t>(tm->tm_min);
                stamp->second = static_cast<uint32_t>(tm->tm_sec);
            }
        }
    }
    const Json::Value &ms = jsonMember(v, "UTCMS");
    if (!ms.isNull())
        stamp->millisecond = static_cast<uint32_t>(jsonAsIntOrZero(ms));
}

void readColourSimilar(const Json::Value &v, uint8_t flags[8])
{
    const int32_t code = nameCode(s_objectColorTable, jsonAsText(v));
    // An unknown name has code -1; the test keeps the index inside the eight flags.
    if (code >= 0 && code < 8)
        flags[code] = 1;
}

// The value passes through a floating number and the cast drops any fraction: 1024.9 becomes 1024.
int64_t readOffset(const Json::Value &v) { return static_cast<int64_t>(jsonAsFloat(v)); }

} // namespace

bool ParserBoundingBox(const Json::Value &value, int32_t box[4])
{
    // Cleared before the checks, so that a rejected value leaves zeros and not an earlier box.
    std::memset(box, 0, 4 * sizeof box[0]);
    if (!value.isArray() || value.size() != 4)
        return false;
    for (Json::ArrayIndex k = 0; k < 4; ++k)
        box[k] = jsonAsIntOrZero(value[k]);
    return true;
}

namespace {

// The members of a list element that the parser reads, found in one pass.
#define QEL_OBJECT_KEYS(X) \
    X(ObjectID) X(RelativeID) X(ObjectType) X(Category) X(Confidence) X(Action) X(BoundingBox) X(Center) \
    X(Contour) X(MainColor) X(Text) X(SubText) X(ShotFrame) X(CurrentTimeStamp) X(StartTimeStamp) \
    X(EndTimeStamp) X(OriginalBoundingBox) X(Sign) X(CurrentSequence) X(BeginSequence) X(EndSequence) \
    X(BeginFileOffset) X(EndFileOffset) X(TimeType) X(ColorSimilar) X(UpperBodyColorSimilar) \
    X(LowerBodyColorSimilar) X(SubBrand) X(BrandYear) X(CarLogoIndex)
// The one list supplies both the names to search for and the ObjectKey indices such as kObjectID.
// A further member is added to the list and then read as e[k...] in fillObject.
QEL_JSON_KEY_TABLE(QEL_OBJECT_KEYS, ObjectKey, kObjectKeyCount, kObjectKeyNames)
#undef QEL_OBJECT_KEYS

const JsonKeySet &objectKeys()
{
    // Built once, on the first call; C++ makes the initialisation of a local static safe between
    // threads.
    static const JsonKeySet s_keys(kObjectKeyNames);
    return s_keys;
}

// The worker behind ParserObject and ParserObjectList. The memo comes from the caller, so that a
// whole list can share one; the record is cleared here, so its earlier contents do not matter.
bool fillObject(const Json::Value &element, QelObjectInfo *r, LocalTimeMemo &memo)
{
    if (!r)
        return false;
    const JsonMembers<kObjectKeyCount> e(element, objectKeys());
    std::memset(r, 0, sizeof *r);
    r->nObjectID = jsonAsIntOrZero(e[kObjectID]);
    r->nRelativeID = jsonAsIntOrZero(e[kRelativeID]);
    copyJsonText(r->sObjectType, sizeof r->sObjectType, jsonAsText(e[kObjectType]));
    copyJsonText(r->sCategory, sizeof r->sCategory, jsonAsText(e[kCategory]));
    r->nConfidence = jsonAsIntOrZero(e[kConfidence]);
    const Json::Value &action = e[kAction];
    // An absent action keeps the 0 from the clearing, while a name that the table lacks is stored
    // as -1.
    if (!action.isNull())
        r->nAction = nameCode(s_objectActionTable, jsonAsText(action));

    const Json::Value &box = e[kBoundingBox];
    // Lets longer arrays through, but ParserBoundingBox takes exactly four elements: an array of
    // five leaves the box 0.
    if (box.size() >= 4)
        ParserBoundingBox(box, r->boundingBox);
    const Json::Value &centre = e[kCenter];
    if (centre.isArray() && centre.size() >= 2)
        readPoint(centre, &r->nCenterX, &r->nCenterY);
    const Json::Value &contour = e[kContour];
    const Json::ArrayIndex count = contour.size() < 16 ? contour.size() : 16;
    // Counts slots, not valid points. An element that is no point keeps its slot at (0, 0), so
    // later points stay at their JSON index; of 20 elements the first 16 are kept.
    r->nContourNum = static_cast<int32_t>(count);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value &p = jsonElement(contour, i);
        if (isArrayOrObject(p) && p.size() >= 2)
            readPoint(p, &r->contour[i][0], &r->contour[i][1]);
    }
    const Json::Value &colour = e[kMainColor];
    if (isArrayOrObject(colour) && colour.size() >= 4) {
        // Packed as given: components above 255 spill into their neighbours.
        uint32_t packed = 0;
        // The shifts are 24, 16, 8 and 0, so [1, 2, 3, 4] packs to 0x01020304.
        for (Json::ArrayIndex k = 0; k < 4; ++k)
            packed |= static_cast<uint32_t>(jsonAsIntOrZero(jsonElement(colour, k))) << (24 - 8 * k);
        r->nMainColor = packed;
        // Tells a given colour that packs to 0 from an absent one.
        r->bMainColor = 1;
    }
    copyJsonText(r->sText, sizeof r->sText, jsonAsText(e[kText]));
    copyJsonText(r->sSubText, sizeof r->sSubText, jsonAsText(e[kSubText]));
    r->bShotFrame = jsonAsFlag(e[kShotFrame]) ? 1 : 0;

    // Pairs each key with its destination through a pointer to member, so one loop serves all
    // three stamps.
    static const struct {
        ObjectKey key;
        QelTimeStamp QelObjectInfo::*stamp;
    } kStamps[] = {{kCurrentTimeStamp, &QelObjectInfo::currentTime},
                   {kStartTimeStamp, &QelObjectInfo::startTime},
                   {kEndTimeStamp, &QelObjectInfo::endTime}};
    for (const auto &s : kStamps) {
        const Json::Value &v = e[s.key];
        if (!v.isNull())
            readTimeStamp(v, &(r->*s.stamp), memo);
    }

    const Json::Value &original = e[kOriginalBoundingBox];
    if (isArrayOrObject(original) && original.size() >= 4)
        ParserBoundingBox(original, r->originalBoundingBox);
    const Json::Value &signBox = jsonMember(e[kSign], "BoundingBox");
    if (isArrayOrObject(signBox) && signBox.size() >= 4)
        ParserBoundingBox(signBox, r->signBoundingBox);

    r->nCurrentSequence = jsonAsUInt(e[kCurrentSequence]);
    r->nBeginSequence = jsonAsUInt(e[kBeginSequence]);
    r->nEndSequence = jsonAsUInt(e[kEndSequence]);
    r->nBeginFileOffset = readOffset(e[kBeginFileOffset]);
    r->nEndFileOffset = readOffset(e[kEndFileOffset]);

    const Json::Value &timeType = e[kTimeType];
    if (timeType.isString() && jsonAsText(timeType) == "Relative")
        r->nTimeType = 1;

    // The three colours share one flag array, and readColourSimilar only sets flags: the result is
    // their union and no longer tells which part had which colour.
    readColourSimilar(e[kColorSimilar], r->colorSimilar);
    readColourSimilar(e[kUpperBodyColorSimilar], r->colorSimilar);
    readColourSimilar(e[kLowerBodyColorSimilar], r->colorSimilar);

    // The casts keep the low 16 bits: 65541 would be stored as 5.
    r->nSubBrand = static_cast<uint16_t>(jsonAsUInt(e[kSubBrand]));
    r->nBrandYear = static_cast<uint16_t>(jsonAsUInt(e[kBrandYear]));
    r->nCarLogoIndex = static_cast<uint16_t>(jsonAsUInt(e[kCarLogoIndex]));
    return true;
}

} // namespace

bool ParserObject(const Json::Value &e, QelObjectInfo *r)
{
    // A fresh memo for each call, so conversions are shared only among the three stamps of this
    // object.
    LocalTimeMemo memo;
    return fillObject(e, r, memo);
}

bool ParserObjectList(const char *text, CQELDataUnit *unit)
{
    if (!text)
        return false;
    Json::Value root;
    return !parseJsonText(text, root) || ParserObjectList(root, unit);
}

bool ParserObjectList(const Json::Value &root, CQELDataUnit *unit)
{
    const Json::Value &list = jsonMember(root, "ObjectList");
    const Json::ArrayIndex n = list.size();
    if (n == 0)
        return true;
    // The callback takes the byte length in 32 bits.
    if (n > UINT32_MAX / sizeof(QelObjectInfo))
        return false;
    const uint32_t bytes = static_cast<uint32_t>(n * sizeof(QelObjectInfo));
    QelObjectInfo *records = static_cast<QelObjectInfo *>(std::calloc(n, sizeof(QelObjectInfo)));
    if (!records)
        return false;
    LocalTimeMemo memo;
    // An element that cannot be read still takes its record, so record i belongs to list element
    // i.
    for (Json::ArrayIndex i = 0; i < n; ++i)
        fillObject(jsonElement(list, i), &records[i], memo);
    JsonDataCB(0x4, records, bytes, unit);
    std::free(records);
    return true;
}
