/*
 * Computes a synthetic analytics scene and hands it to one port. feed() sets the port's switches,
 * then builds and submits rules, alarms, tracks, Ex2 objects and the heat map in turn, stopping at
 * the first refusal. The builders use no randomness or shared state, so equal variants and counts
 * give equal scenes. Alarms are tied to rules by name. loggerAtWarnings() is separate and acts on
 * the process's logger, not on a port.
 */
#include "reference_scene.h"

#include "Ex2Records.h"
#include "HostRecords.h"
#include "TrackRecords.h"

#include "Tessaline.h"
#include "TessalineRecords.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace refscene {
namespace {

// Ex2 attribute bits a host sets: the plate text, the box list (trail).
constexpr uint32_t kEx2PlatePresent = 0x4;
constexpr uint32_t kEx2BoxListPresent = 0x10;
constexpr int kSlotAlarm = 2;       // the alarm look
constexpr int kSlotTrackId = 9;     // object-id text of tracks
constexpr int kSlotHeatMap = 25;
// Never runs out; after the first drawing (which ages it by one) it stays at
// 1000000, not a multiple of 3: the alarm look, frame after frame.
constexpr int kAlarmLife = 1000001;
constexpr int kCrowdInput = 25;
constexpr uint16_t kCrowdSubType = 40;

// Lays the rules out in a grid, alternating lines (even i) and four-cornered regions (odd i). The
// lines' direction alternates too: 0 for i = 0, 4, 8 and 2 for i = 2, 6, 10.
std::vector<demo::HostRule> rules(int variant, int count)
{
    std::vector<demo::HostRule> out;
    // Cells are 1023 x 2047 units. The row height comes from kRules, not count, so a lighter scene
    // keeps the same cells and leaves the lower rows empty, while more than 32 rules would run
    // past 8191.
    const int perRow = 8, cellX = 8191 / perRow, cellY = 8191 / (kRules / perRow);
    for (int i = 0; i < count; ++i) {
        // With variant 0, rule 31 (column 7, row 3) spans x 7241 to 8064 and y 6261 to 8008. Each
        // variant step adds 7 to x, so variants up to 18 stay within 8191.
        const int x0 = (i % perRow) * cellX + 80 + variant * 7, y0 = (i / perRow) * cellY + 120 + variant * 5;
        const int x1 = x0 + cellX - 200, y1 = y0 + cellY - 300;
        demo::HostRule r;
        r.name = "rule " + std::to_string(i) + " 规则";
        if (i % 2 == 0) {
            r.type = 2; // cross line, with its direction mark
            r.direction = i % 4 == 0 ? 0 : 2;
            r.line = {{x0, (y0 + y1) / 2}, {x1, (y0 + y1) / 2 + 200}};
        } else {
            r.type = 7; // region with a direction
            r.direction = 1;
            r.regions = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
        }
        out.push_back(r);
    }
    return out;
}

// Each trail runs towards its grid position and ends there: track 0 of variant 0 goes (17, 36),
// (21, 38), (25, 40). Ids start at 1000, apart from the Ex2 objects' 500.
std::vector<QelTrackInfo> tracks(int variant, int count)
{
    std::vector<QelTrackInfo> out;
    for (int i = 0; i < count; ++i) {
        // 20 x 10 grid over 0..1023, three points of trail each.
        const int16_t x = int16_t(25 + (i % 20) * 50 + variant), y = int16_t(40 + (i / 20) * 98 + variant);
        out.push_back(trackRecord(3, 1000 + i, 1,
                                  {{int16_t(x - 8), int16_t(y - 4), 16, 24},
                                   {int16_t(x - 4), int16_t(y - 2), 16, 24},
                                   {x, y, 16, 24}}));
    }
    return out;
}

std::vector<QelTrackEx2Info> ex2Objects(int variant, int count)
{
    std::vector<QelTrackEx2Info> out;
    for (int i = 0; i < count; ++i) {
        const int cx = 600 + (i % 5) * 1600 + variant * 11, cy = 900 + (i / 5) * 1900 + variant * 9;
        QelTrackEx2Info r = ex2Record(1, uint32_t(500 + i), 5, int16_t(cx), int16_t(cy), 220, 160);
        r.attrFlags = kEx2PlatePresent | kEx2BoxListPresent;
        std::snprintf(r.plateText, sizeof r.plateText, "B%05d", 12000 + i);
        r.boxListCount = kEx2TrailBoxes;
        for (int k = 0; k < kEx2TrailBoxes; ++k) {
            // For k = 0, back is 7 and the box lies 420 left of and 280 above the object; for k =
            // 7, back is 0 and the box is at the object itself.
            const int back = kEx2TrailBoxes - 1 - k; // oldest first, ending at the object
            r.boxList[k][0] = int16_t(cx - back * 60);
            r.boxList[k][1] = int16_t(cy - back * 40);
            r.boxList[k][2] = 220;
            r.boxList[k][3] = 160;
        }
        out.push_back(r);
    }
    return out;
}

// Byte layout: the head, width and height as two 16-bit values, then 64 x 36 = 2304 one-byte
// cells, row by row. The extra 4 in the size is for the width and height.
std::vector<uint8_t> heatMap(int variant)
{
    std::vector<uint8_t> b(sizeof(QelCrowdStatHead) + 4 + kHeatWidth * kHeatHeight, 0);
    QelCrowdStatHead head = {};
    head.nSubType = kCrowdSubType;
    std::memcpy(b.data(), &head, sizeof head);
    const uint16_t w = kHeatWidth, h = kHeatHeight;
    std::memcpy(&b[sizeof head], &w, 2);
    std::memcpy(&b[sizeof head + 2], &h, 2);
    uint8_t *grid = &b[sizeof head + 4];
    // Warm spots on an empty field (empty cells are keyed out on GDI).
    for (int y = 0; y < kHeatHeight; ++y)
        for (int x = 0; x < kHeatWidth; ++x) {
            // The pattern repeats every 16 columns and 12 rows, which gives 4 x 3 spots; variant
            // shifts them sideways.
            const int dx = (x + variant) % 16 - 8, dy = y % 12 - 6;
            const int d2 = dx * dx + dy * dy;
            // A centre is 255 and the outermost warm cell, at d2 = 9, is 75. The cut-off also
            // keeps the value from going below zero and wrapping in the cast.
            grid[y * kHeatWidth + x] = uint8_t(d2 < 10 ? 255 - d2 * 20 : 0);
        }
    return b;
}

} // namespace

// The DRAW_Input calls report success with 0. On a refusal, what was already submitted stays on
// the port; nothing is rolled back here.
bool feed(int port, int variant, std::string &error, const Counts &counts)
{
    DRAW_SetStringEncodeType(1);
    DRAW_SetEnable(port, kSlotAlarm, 1);
    DRAW_SetEnable(port, kSlotTrackId, 1);
    DRAW_SetEnable(port, kSlotHeatMap, 1);
    DRAW_SetLifeCount(port, kSlotAlarm, kAlarmLife);

    const std::vector<demo::HostRule> ruleList = rules(variant, counts.rules);
    demo::RuleArray array;
    if (!array.build(ruleList, false, error))
        return false;
    if (DRAW_InputRuleData(port, 0, array.header(), array.headerSize()) != 0) {
        error = "rules refused";
        return false;
    }
    std::vector<demo::HostAlarm> alarms;
    // Spreads the alarms evenly over the rules: 32 / 4 = 8 picks rules 0, 8, 16 and 24. With
    // blinkingRules at 0 the loop body, and so the division, never runs.
    for (int i = 0; i < counts.blinkingRules && i < counts.rules; ++i)
        alarms.push_back({ruleList[size_t(i * (counts.rules / counts.blinkingRules))].name, 0, 1});
    std::vector<uint8_t> alarmBuffer = demo::buildAlarmBuffer(alarms);
    if (DRAW_InputAlarmData(port, 0, alarmBuffer.data(), int(alarmBuffer.size())) != 0) {
        error = "alarms refused";
        return false;
    }
    std::vector<QelTrackInfo> trackList = tracks(variant, counts.tracks);
    if (DRAW_InputTrackData(port, 0, trackList.data(), trackBytes(trackList), kInputFrame) != 0) {
        error = "tracks refused";
        return false;
    }
    std::vector<uint8_t> ex2 = ex2Buffer(ex2Objects(variant, counts.ex2Objects));
    if (DRAW_InputTrackDataEx2(port, 7, ex2.data(), int(ex2.size()), kInputFrame) != 0) {
        error = "Ex2 objects refused";
        return false;
    }
    std::vector<uint8_t> heat = heatMap(variant);
    if (DRAW_InputQELData(port, kCrowdInput, heat.data(), int(heat.size()), kInputFrame) != 0) {
        error = "heat map refused";
        return false;
    }
    return true;
}

void loggerAtWarnings()
{
    // The static initialiser runs once per process, even with several callers, and its outcome is
    // kept: a failed first attempt is not repeated.
    static const bool done = [] {
        // RTLD_NOLOAD finds the logger only if it is already loaded, so this never brings in a
        // second one; otherwise h is null and the level stays as it was.
        void *h = dlopen(TESSALINE_BIN_DIR "/Nubilog.dll", RTLD_NOW | RTLD_NOLOAD);
        auto setLevel = h ? reinterpret_cast<int (*)(const char *, int32_t)>(dlsym(h, "NUBILOG_SetLogLevel")) : nullptr;
        return setLevel && setLevel("TESSALINE", 3) == 0;
    }();
    (void)done;
}

} // namespace refscene
