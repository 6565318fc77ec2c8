// Host input records for tests, one builder per kind, as a host fills them
// for the DRAW_Input* calls and DRAW_QELGeneralConfig (the rule, track and
// Ex2 builders are in WebRuleBuffer.h, TrackRecords.h and Ex2Records.h).
//
//   auto alarms = alarmBuffer({{"rule 1"}});
//   DRAW_InputAlarmData(port, 0, alarms.get(), sizeof *alarms);
//   auto grid = gridBuffer(4, 4, 16);
//   DRAW_InputMoveCheckData(port, 0, grid.data(), int(grid.size()), frame);
#pragma once

#include "DisplayConfig.h"
#include "TessalineRecords.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// ---- Alarm records (codes 2 and 5) ----

struct Alarm {
    std::string rule;
    uint32_t status = 1;
    uint32_t eventType = 0;
};

inline std::unique_ptr<QelAlarmInfoArray> alarmBuffer(const std::vector<Alarm> &alarms)
{
    auto buf = std::make_unique<QelAlarmInfoArray>();
    buf->nAlarmNum = static_cast<int32_t>(alarms.size());
    for (size_t i = 0; i < alarms.size(); ++i) {
        QelAlarmInfo &r = buf->alarms[i];
        // A name of 128 bytes or more is cut there, and no terminating zero is written.
        std::memcpy(r.sRuleName, alarms[i].rule.data(), std::min<size_t>(alarms[i].rule.size(), 128));
        r.nEventType = alarms[i].eventType;
        r.nStatus = alarms[i].status;
    }
    return buf;
}

// One record of a code-5 buffer; objects get ids 1, 2, ... unless given.
inline void setAlarmEx(QelAlarmInfoEx &r, const Alarm &a, int32_t objects, int32_t objectClass = 0)
{
    std::memcpy(r.sRuleName, a.rule.data(), std::min<size_t>(a.rule.size(), 128));
    r.nStatus = a.status;
    r.nEventType = a.eventType;
    // The stated count is stored unchanged, while ids go into the first 128 objects only: with
    // objects = 200 the record says 200 and holds ids 1 to 128.
    r.nObjectNum = objects;
    r.nObjectClass = objectClass;
    for (int32_t j = 0; j < objects && j < 128; ++j)
        r.objects[j].nObjectID = j + 1;
}

inline std::unique_ptr<QelAlarmInfoExArray> alarmExBuffer(int32_t count)
{
    auto buf = std::make_unique<QelAlarmInfoExArray>();
    buf->nAlarmNum = count;
    return buf;
}

// ---- Move-check and video-overlay grids (codes 7 and 36), time boxes (16), smart motion (23) ----

inline std::vector<uint8_t> gridBuffer(uint8_t columns, uint8_t rows, size_t payload, uint8_t fill = 0xA5)
{
    // The size comes from payload and not from columns x rows, so a test can make a grid too short
    // or too long. gridBuffer(4, 4, 16) gives 20 bytes; bytes 2 and 3 keep the fill value like the
    // payload.
    std::vector<uint8_t> b(4 + payload, fill);
    b[0] = columns;
    b[1] = rows;
    return b;
}

// The records lie back to back without a head, so no boxes give an empty buffer; the copy is
// skipped then because data() may be null.
inline std::vector<uint8_t> timeBoxes(const std::vector<TimeBoxInfo> &boxes)
{
    std::vector<uint8_t> b(boxes.size() * sizeof(TimeBoxInfo));
    if (!boxes.empty())
        std::memcpy(b.data(), boxes.data(), b.size());
    return b;
}

inline TimeBoxInfo timeBox(int16_t cx, int16_t cy, int16_t hw, int16_t hh, uint32_t time)
{
    TimeBoxInfo t = {};
    t.box[0] = cx;
    t.box[1] = cy;
    t.box[2] = hw;
    t.box[3] = hh;
    t.nTime = time;
    return t;
}

struct MotionObj {
    uint32_t id;
    uint16_t box[4];
    uint8_t type;
};

inline std::vector<uint8_t> motionBuffer(const std::vector<MotionObj> &objects, uint8_t count)
{
    // The head is zero but for its byte 1, the count, which is a separate argument so that it can
    // disagree with the number of records.
    std::vector<uint8_t> b(sizeof(MotionData) + objects.size() * sizeof(MotionObjData));
    b[1] = count;
    for (size_t i = 0; i < objects.size(); ++i) {
        MotionObjData o = {};
        o.nObjectID = objects[i].id;
        std::memcpy(o.box, objects[i].box, sizeof o.box);
        o.nObjectType = objects[i].type;
        std::memcpy(b.data() + sizeof(MotionData) + i * sizeof o, &o, sizeof o);
    }
    return b;
}

inline std::vector<uint8_t> motionBuffer(const std::vector<MotionObj> &objects)
{
    // The count is a single byte: 255 objects are the most it can state, and 256 would wrap to 0.
    return motionBuffer(objects, static_cast<uint8_t>(objects.size()));
}

// ---- Statistics (code 25): crowd counts, region proportions, vehicle counts ----

inline std::vector<uint8_t> crowdBuffer(uint16_t subType, uint16_t total, const std::vector<uint16_t> &counts,
                                        uint16_t w, uint16_t h, uint8_t density = 100)
{
    // Everything starts as density; head, counts and grid size then overwrite the front, leaving
    // just the w x h cells at that value. Two counts and a 3 x 3 grid give 12 + 4 + 4 + 9 = 29
    // bytes.
    std::vector<uint8_t> b(sizeof(QelCrowdStatHead) + 2 * counts.size() + 4 + size_t(w) * h, density);
    QelCrowdStatHead head = {};
    head.nSubType = subType;
    head.nTotalNum = total;
    head.nRegionNum = uint16_t(counts.size());
    std::memcpy(b.data(), &head, sizeof head);
    std::memcpy(b.data() + sizeof head, counts.data(), 2 * counts.size());
    uint16_t size[2] = {w, h};
    std::memcpy(b.data() + sizeof head + 2 * counts.size(), size, sizeof size);
    return b;
}

inline std::vector<uint8_t> proportionBuffer(const std::vector<QelRegionProportionEntry> &entries)
{
    std::vector<uint8_t> b(sizeof(QelRegionProportionHead) + entries.size() * sizeof(QelRegionProportionEntry));
    // The head carries the total length with itself included: two entries give 8 + 2 * 12 = 32.
    // The entries' own size fields are copied as given, so a test can falsify them.
    QelRegionProportionHead head = {7, 0, int32_t(b.size())};
    std::memcpy(b.data(), &head, sizeof head);
    if (!entries.empty())
        std::memcpy(b.data() + sizeof head, entries.data(), entries.size() * sizeof entries[0]);
    return b;
}

inline std::vector<uint8_t> vehicleBuffer(const std::vector<QelVehicleCountEntry> &entries)
{
    std::vector<uint8_t> b(8 + entries.size() * sizeof(QelVehicleCountEntry));
    b[0] = 81;
    if (!entries.empty())
        std::memcpy(b.data() + 8, entries.data(), entries.size() * sizeof entries[0]);
    return b;
}

// size is what the entry claims, not what it occupies: vehicle(3, 9, 12) still takes a full record
// in the buffer.
inline QelVehicleCountEntry vehicle(uint8_t ruleId, uint16_t count, uint16_t size = 16)
{
    QelVehicleCountEntry e = {};
    e.nSize = size;
    e.nRuleId = ruleId;
    e.nVehicleNum = count;
    return e;
}

// A crowd input (sub-type 40) without regions over a w x h grid.
inline std::vector<uint8_t> heatBuffer(uint16_t w, uint16_t h, const std::vector<uint8_t> &grid)
{
    // Without regions no counts lie between head and grid size, so width is at 12, height at 14
    // and the cells at 16. The grid is copied whole, whatever w x h says.
    std::vector<uint8_t> b(sizeof(QelCrowdStatHead) + 4 + grid.size());
    b[0] = 40;
    std::memcpy(&b[12], &w, 2);
    std::memcpy(&b[14], &h, 2);
    std::memcpy(&b[16], grid.data(), grid.size());
    return b;
}

// ---- Water level (code 28) ----

inline std::vector<uint8_t> waterBuffer(uint8_t version, uint8_t count, size_t len = 0)
{
    // A len of 0 means the exact size, 8 + 64 * count. Another value must cover the 8-byte head
    // and may cut records off.
    std::vector<uint8_t> b(len ? len : 8 + 64 * size_t(count), 0xEE); // unread bytes not zero
    QelWaterLevelHead head = {version, count, {}};
    std::memcpy(b.data(), &head, sizeof head);
    // Only records that fit whole are written: with count 3 and len 140 the second ends at 136 and
    // fits, the third would end at 200.
    for (size_t i = 0; i < count && 8 + 64 * (i + 1) <= b.size(); ++i) {
        WaterGaugeInfo g;
        // Reading the 0xEE bytes first leaves that pattern in each field that is not set below.
        std::memcpy(&g, &b[8 + 64 * i], sizeof g);
        g.rulerPoint1[0] = int16_t(100 + i);
        g.rulerPoint1[1] = 200;
        g.rulerPoint2[0] = 300;
        g.rulerPoint2[1] = -1;
        g.nShowSeconds = uint32_t(10 + i);
        g.fWaterLevel = 1.5f;
        g.nWaterStatus = 2;
        g.nColorKind = 1;
        g.nInfoKind = 1;
        g.fRulerValue1 = 0.5f;
        g.fRulerValue2 = 4.5f;
        g.fRulerStep = 0.0f;
        g.textPoint[0] = 50;
        g.textPoint[1] = 60;
        g.fWaterSpeed = 2.0f;
        g.fSectionSpeed = -1.0f;
        g.fCurrentFlow = 3.0f;
        g.fTotalFlow = 4.0f;
        std::memcpy(&b[8 + 64 * i], &g, sizeof g);
    }
    return b;
}

// ---- VELM objects (code 24) ----

// A descriptor with the host memory it points to.
struct VelmHostObject {
    VelmObjData desc = {};
    std::vector<VELM_OBJ_ELEMENT> elements;
    std::string name;
    VelmCircle circle = {};
    VelmPoint linePoints[3] = {{100, 200}, {300, 400}, {500, 600}};
    VelmPolyline line = {};
    VelmPoint polyPoints[2] = {{7, 8}, {9, 10}};
    VelmPolygon polygon = {};
    std::string textBytes = "Hi!";
    VelmText text = {};

    // The descriptors point into this same object, so it must stay in place while they are used: a
    // copy's line would still point at the first object's linePoints.
    explicit VelmHostObject(int32_t id, uint8_t op = 2, const std::string &objName = "boat") : name(objName)
    {
        desc.velmID = id;
        desc.op = op;
        circle.radius = 50;
        circle.line[0] = 1;
        line.head.pointCount = 3;
        line.points = linePoints;
        polygon.head.pointCount = 2;
        polygon.points = polyPoints;
        text.head.textLength = 3;
        text.text = textBytes.data();
    }
    // Elements of the given types, in that order; 9 is a circle without data.
    VelmObjData &with(const std::vector<int32_t> &types)
    {
        // Replaces the elements of an earlier call. pElements is set after the last push_back,
        // because growing the vector may move them.
        elements.clear();
        for (int32_t t : types) {
            const void *data = t == 1 ? static_cast<const void *>(&circle)
                               : t == 2 ? static_cast<const void *>(&line)
                               : t == 3 ? static_cast<const void *>(&polygon)
                               : t == 4 ? static_cast<const void *>(&text)
                                        : static_cast<const void *>(&circle);
            // Type 9 goes in as type 1 with null data, but its second field still shows the 9: 49,
            // where a plain circle has 41.
            elements.push_back({t == 9 ? 1 : t, 40 + t, t == 9 ? nullptr : data});
        }
        if (elements.empty())
            elements.push_back({1, 20, &circle}); // read as the first element only
        desc.elementNum = static_cast<uint8_t>(types.size());
        desc.pElements = elements.data();
        desc.nameLength = static_cast<uint16_t>(name.size());
        desc.pName = name.data();
        return desc;
    }
};

// ---- Display configuration blocks of DRAW_QELGeneralConfig types 3 and 14 ----

inline RuleDisplayCfgEntry ruleEntry(uint32_t subType)
{
    RuleDisplayCfgEntry e;
    // memset also clears padding, which matters because block copies the entry's raw bytes.
    std::memset(&e, 0, sizeof e);
    e.size = 260;
    e.subType = subType;
    return e;
}

inline ObjectDisplayCfgEntry objectEntry(uint32_t subType)
{
    ObjectDisplayCfgEntry e;
    std::memset(&e, 0, sizeof e);
    e.size = 136;
    e.subType = subType;
    return e;
}

// Appends sizeof(Entry) bytes for each entry, whatever its size field says; the entries of one
// block share one type.
template <typename Entry> inline std::vector<unsigned char> block(std::initializer_list<Entry> entries)
{
    std::vector<unsigned char> b;
    for (const Entry &e : entries) {
        const auto *p = reinterpret_cast<const unsigned char *>(&e);
        b.insert(b.end(), p, p + sizeof e);
    }
    return b;
}

// ---- Images (DRAW_ExtraBitmap) ----

// A w x h BMP file of one colour, 32 bits per pixel (opaque) or 24.
inline std::vector<uint8_t> solidBmp(int w, int h, int bits, COLORREF colour)
{
    const int bpp = bits / 8;
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and get 12.
    const int rowBytes = (w * bpp + 3) & ~3;
    std::vector<uint8_t> file(54 + size_t(rowBytes) * h, 0);
    BITMAPFILEHEADER fh = {0x4D42, uint32_t(file.size()), 0, 0, 54};
    BITMAPINFOHEADER ih = {40, w, h, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(file.data(), &fh, 14);
    std::memcpy(file.data() + 14, &ih, 40);
    // BMP stores blue first. With 24 bits just the first three bytes are copied and the 255 is
    // left out.
    const uint8_t px[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(file.data() + 54 + size_t(y) * rowBytes + size_t(x) * bpp, px, size_t(bpp));
    return file;
}
