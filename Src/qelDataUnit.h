// CQELDataUnit: the whole state of one port (its scene, settings, drawers,
// callbacks and the locks of each state group). Created by the port
// registry, destroyed by the release of its last reference. Its methods live
// in qelDataUnit*.cpp, one file per topic.
//
// Locks: each group lock guards only its group. Nesting order: rule lock,
// then rule-name configuration lock, then configuration lock; rule lock, then
// track lock; track lock, then configuration lock; VELM lock, then AIS lock.
// Members marked "no lock" are plain values written by setters and read by
// the draw.
#pragma once

#include "../Include/Tessaline.h"
#include "Common/AX_Mutex.h"
#include "Common/SFReadWriteMutex.h"
#include "DisplayConfig.h"
#include "ElementSlot.h"
#include "qelRuleInfo.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

class IDrawer;

class CQELDataUnit : public AX_Ref<CQELDataUnit> {
public:
    CQELDataUnit();
    ~CQELDataUnit() override;

    // drawerType 0: GDI, 1: rendering library. Creates what is still null.
    void init(int drawerType);

    // ---- input (qelDataUnitInput.cpp) ----
    // Selects the parser of one host buffer by its input type code, stamps
    // m_nFrameSeq for the codes that carry a frame and returns the parser's
    // result; -1 for a null buffer, len below 1 or an unknown code. Nothing
    // thrown by a parser leaves it. Host thread, unit reference held.
    int inputdata(const void *data, int len, int type, int frameSeq);
    // Code 37: the first min(len, 3740) bytes become the event-info block. 1.
    int inputEventInfo(const void *data, int len);

    // ---- binary rule input (qelDataUnitRuleInput.cpp) ----
    // data/len: a QelWebRuleArray (Include/TessalineRecords.h). Records that
    // start inside [data, data + len) must lie wholly inside it. 0 when the
    // array was walked (or held no record, or memory ran out), 1 for a short
    // header, a null record address or a bad record; the records before a
    // bad one stay stored. The caller has cleared the store (clearRule).
    int parserWebRule(const void *data, int len);
    int parserWebRuleEx(const void *data, int len);

    // ---- parsers of inputs not built yet; each refuses as it will for a bad
    // buffer until its topic's file gets its body ----
    int parserTrackEx(const void *data, uint32_t len, bool forced); // qelDataUnitTrackInput.cpp
    int inputMoveCheckData(const void *data, int len);              // qelDataUnitGridInput.cpp
    int inputTimeBoxData(const void *data, int len);
    int inputRuleStatData(const void *data, int len);
    int parserSmartMotion(const void *data, int len);
    int inputVideoOverlay(const void *data, int len);
    void clearRuleStatData();                                            // empties m_ruleStatList
    int parserVelmData(const void *data, uint32_t len, uint32_t frameSeq); // qelDataUnitVelmInput.cpp
    int ParserTrackEx2(const uint8_t *data, int len, uint32_t frame);      // qelDataUnitEx2Input.cpp
    int inputStatisticsData(const void *data, int len, uint32_t frame);    // qelDataUnitStatisticsInput.cpp
    // Code 28 once slot 28 is enabled: parse, then keep only the newest
    // record (qelDataUnitWaterLevelInput.cpp).
    int inputWaterLevel(const void *data, int len, uint32_t frame);

    // ---- rule store (qelDataUnitRules.cpp) ----
    // Each takes m_ruleLock (then, inside it, m_trackLock); a record handed
    // in belongs to the store (stored or freed) when the call returns. All 0.
    int addRule(QelRuleInfo *rule);    // dropped: same name stored, disabled, 1001 held
    int addExtRule(QelRuleInfo *rule); // same name: overwrites the stored one in place
    int clearRule(bool all);           // not all: keeps lane rules and rules in alarm
    int clearExtRule();
    int releaseTrackPen(std::string trackKey); // under m_trackLock
    // Ageing and stamping of the stored rules: Idle and Refresh (qelDataUnitScene.cpp).

    // ---- JSON documents (qelDataUnitJson.cpp) ----
    // 0 when the last member handled succeeded, else -1.
    int inputJsonData(const void *data, int len);
    // "VideoAnalyseRule": clears the stored rules (wholly when the document
    // has no usable rule list) and stores its up to 32 rules. text is the
    // whole zero-terminated document. False when it does not parse or memory
    // runs out.
    bool parserRule(const char *text);

    // ---- draw pass (qelDataUnitDraw.cpp) ----
    // One frame: attach the drawers, switch to GDI on the first window,
    // size and clip, run the 22 layers in their fixed order, end the pass.
    // 0 after a pass (or a caught exception); -1 for a null handle, a port
    // without a drawer or a target of zero width or height.
    int draw(void *device, HWND window, int frameSeq);
    // The layers in pass order. Each takes its own group lock; their
    // results are not looked at. Layers whose scene is not stored yet draw
    // nothing.
    int drawAlarmMap(uint32_t frame);
    int drawSmartMotion(uint32_t frame);
    int drawRule(uint32_t frame); // qelDataUnitRuleDraw.cpp
    int refreshVideoObject(uint32_t frame);
    int drawTrack(uint32_t frame);
    int drawPosData(uint32_t frame);
    int drawTextItems();
    int drawFlowStat(uint32_t frame);
    int drawTrackEx2(uint32_t frame);
    int drawVelmData(uint32_t frame);
    int drawAlarmRect();
    int drawTimeBoxes();
    int drawHeatMap(uint32_t frame);
    int drawSelectedTrackEx2();
    int notifyExtraBlocksEx2(uint32_t frame);
    int drawNamedRegions();
    int drawColorPolygons();
    int drawWaterLevel(uint32_t frame);
    int drawVideoOverlay(uint32_t frame);
    int drawPolylineSet();
    int drawTextList();
    int drawIotBox();
    // Pass helpers (qelDataUnitDraw.cpp).
    void switchToGdiDrawer();
    void drawLayers(uint32_t frame);
    void attachExtraDrawer(void *device, HWND window);
    void restoreExtraDrawer();

    // ---- rule layer (qelDataUnitRuleDraw.cpp; all under m_ruleLock) ----
    // Window points of one line or region, scaled and mapped; the spare
    // point lets a closed polyline repeat its first point in place.
    struct RulePoints {
        int count = 0;
        POINT pts[QEL_MAX_POINT_NUM + 1];
    };
    // One rule's geometry in window pixels, for the target size it was
    // scaled to. Region counts are cut to their tables.
    struct RuleGeometry {
        int width = 0;
        int height = 0;
        RulePoints line;
        RulePoints ruleRegions[QEL_MAX_RULE_REGION_NUM];
        RulePoints detectRegions[QEL_MAX_DETECT_REGION_NUM];
        RulePoints excludeRegions[QEL_MAX_EXCLUDE_REGION_NUM];
        int ruleRegionCount = 0;
        int detectRegionCount = 0;
        int excludeRegionCount = 0;
        POINT dirLine[2] = {};
    };
    int drawruleunit(QelRuleInfo *rule, uint32_t frame); // 0
    // Scales (c x extent + 4095) / 8191 to the drawer's target and maps the
    // points through the display regions; false (logged) when the rule has
    // no usable geometry.
    bool convertRulePoint(const QelRuleInfo &rule, RuleGeometry &out);
    // The two alert lines of a type-573 rule's statistics block.
    bool convertExtDataLinePoint(const QelRuleInfo &rule, RulePoints lines[2]);
    // The lane set's lines: per list (left, right, detect, pre line) the
    // point count of each lane and all lanes' points one after the other.
    static const int kMaxHighwayLanes = 8;
    bool ConvertHighWayPoint(const HighwayLaneBlock &block, int counts[4][kMaxHighwayLanes],
                             POINT points[4][kMaxHighwayLanes * QEL_MAX_POINT_NUM]);
    // Rule scaling to the cached window size, without the region mapping.
    void convertPointList(POINT *out, const QelPoint *in, int count);
    // Four 16-bit values in 0..8191 to window pixels (v x size / 8192): the
    // first and third with the cached width, the others with the height.
    void convertRect(const int16_t in[4], int16_t out[4]);
    // The statistics text of a rule, appended to text; false: none to show.
    bool drawRuleStatText(const QelRuleInfo *rule, std::string &text, uint32_t frame);
    // The water-level rule's alarm-level points and the lane set's lanes.
    void drawAlarmLevelPoints(const void *levelBlock, COLORREF colour, int fontSize);
    void drawHighwayLanes(const void *laneBlock);
    // Where a text stands: up to a closed region's points.
    struct TextPlace {
        int count = 0;
        POINT pts[QEL_MAX_POINT_NUM + 1];
    };
    TextPlace textPlace(const RuleGeometry &g, const DisplayTextConfig &text, bool placeOnLine);
    bool drawRuleGeometry(const QelRuleInfo &rule, RuleGeometry &g, int32_t alarmAtStart, int fillAlpha);
    void drawRuleNames(const QelRuleInfo &rule, RuleGeometry &g, const RuleDisplayConfig &cfg, COLORREF colour);
    void drawParkingNames(const QelRuleInfo &rule, RuleGeometry &g, COLORREF colour, int fontSize);
    void drawClosed(RulePoints &list);
    void notifyRuleNamePoint(const std::string &ruleName); // m_ruleNameConfigLock inside
    RuleGeometry m_ruleGeometry; // scratch of the rule layer
    // Parking states by region id and the lot's totals (-1: none), written
    // by the event handling under m_ruleLock.
    std::map<int32_t, int32_t> m_ruleStateMap;
    int32_t m_parkingTotal = -1;
    int32_t m_parkingSpare = -1;

    // ---- element slots, pens, rule colours (qelDataUnitSlots.cpp) ----
    // Pens that a layer may hold (slot pens, rule-colour pens, the cached
    // pens of the display settings) are replaced and deleted only under
    // m_penLock; the draw pass holds it from its first to its last layer.
    int initPens(int width); // 0, or -1 (logged) when a slot pen is missing
    void releasePens();      // every pen of the current drawer
    int setPen(int type, int style, int width, COLORREF colour);
    int setRuleColor(const RuleColor *colours, int count);
    int setLifeCount(int type, int lifeCount);
    int setEnable(int type, int enable);
    // Pen of the last rule-colour entry for ruleType, or null. Caller holds m_penLock.
    void *ruleColorPen(uint32_t ruleType) const;

    // ---- general configuration and display settings (qelDataUnitConfig.cpp) ----
    int QELGeneralConfig(int type, const void *data, int size);
    void setDefaultGeneralConfig(int type);
    int setTrackEx2Sharp(bool specialShape);
    void setTrackEx2Config(const int *config);
    void setRuleNameConfig(bool enable);
    // Entry application; the caller holds m_configLock.
    void applyRuleDisplayCfg(const RuleDisplayCfgEntry &entry, RuleDisplayConfig &config);
    void applyObjectDisplayCfg(const ObjectDisplayCfgEntry &entry, ObjectDisplayConfig &config);
    void copyRuleDisplayConfig(const RuleDisplayConfig &from, RuleDisplayConfig &to);
    void copyObjectDisplayConfig(const ObjectDisplayConfig &from, ObjectDisplayConfig &to);
    void handleRuleDisplayEntry(const RuleDisplayCfgEntry &entry);
    void handleObjectDisplayEntry(int type, const ObjectDisplayCfgEntry &entry);
    // Display lookups: the most specific entry, its pen made when missing,
    // copied to out (the copy's pen stays the entry's). They take
    // m_configLock; callers hold their group lock first (rule or track lock).
    // ruleName: name 0 of the rule record (128 bytes, terminated unless full).
    void getRuleNameConfig(const char *ruleName, uint32_t ruleType, RuleDisplayConfig &out);
    // classId, objectId, objectType, level: bytes 0, 36, 48 and 51 of the Ex2 record.
    void getTrackEx2DisplayConfig(uint8_t classId, int32_t objectId, uint8_t objectType, uint8_t level,
                                  ObjectDisplayConfig &out);

    // ---- display regions (qelDataUnitRegion.cpp) ----
    void SetQELEnlargeRegion(const RECT *rc, bool enable);
    void SetQELDisplayRegion(const RECT *rc, bool enable);
    void SetViewProportion(int widthProportion, int heightProportion);
    // Maps window points (scaled to width x height) into the enlarge or
    // display region; nothing when neither is on or the size is below 1.
    void convertRegionPoints(POINT *pts, int count, int width, int height) const;
    // The display-region mapping of one rectangle, whatever the flags.
    void convertRegionRect(RECT *rc, int width, int height) const;

    // ---- scene control (qelDataUnitScene.cpp) ----
    void Reset(int type);
    void Clean();
    void Idle();
    void Refresh(int frameSeq);
    int setTextItems(const TextDataItem *items, int count);
    void clearQelConfigData(int clearType);

    // ---- tracks (qelDataUnitTracks.cpp) ----
    void setRuleTrackAlarm(const char *ruleName, bool enable);
    int setTrackObjectColor(int classId, int objectId, COLORREF colour, bool specialShape, bool specialSingle);

    // ---- ioctl, key/value, video objects (qelDataUnitIoctl.cpp) ----
    int ioctl(int command, void *context, int size);
    int setKeyValue(int key, const void *value, int size);
    int setTime(int time, int objectId);

    // ---- host extra elements (qelDataUnitExtra.cpp) ----
    void ExtraText(const char *text, POINT *points, COLORREF colour, int fontSize, int alignMode, int lineFeedLen,
                   bool drawRect);
    void setExtraElementInfo(const ExtraElementInfo *info);
    void ExtraEllipse(RECT *rc, COLORREF colour);
    void ExtraPolyLine(POINT *points, int count, COLORREF colour, int width);
    void ExtraRectangle(const RECT *rc, COLORREF colour, int width);
    void ExtraBitmap(const void *bits, int width, int height, const RECT *target, bool transparent);
    void ExtraSetFontFilePath(const char *path);
    void ExtraGetTextWidthHeight(const char *text, int fontSize, float *width, float *height);

    // ======== state ========

    // group locks
    AX_Mutex m_ruleLock;
    AX_Mutex m_trackLock;
    AX_Mutex m_alarmRectLock;
    AX_Mutex m_alarmMapLock;
    AX_Mutex m_smartMotionLock;
    AX_Mutex m_ruleStatLock;
    AX_Mutex m_aisLock;
    AX_Mutex m_receiptLock;
    AX_Mutex m_velmLock;
    AX_Mutex m_configLock;
    AX_Mutex m_ruleNameConfigLock;
    AX_Mutex m_videoOverlayLock;
    AX_Mutex m_statLock;

    // frames (no lock)
    int32_t m_nFrameSeq = 0;
    int32_t m_nFrameNum = 0;
    uint32_t m_nLastDrawFrame = 0;

    // command values (no lock)
    uint32_t m_cmd0Value = 0;
    uint32_t m_cmd1Value = 25;
    uint32_t m_cmd3Value = 1;
    uint32_t m_cmd4Value = 1;

    // window (written by the draw)
    int32_t m_nWindowWidth = 0;
    int32_t m_nWindowHeight = 0;
    uint8_t m_bSizeChanged = 0;

    // drawers and objects
    IDrawer *m_pDrawer = nullptr;
    int32_t m_nDrawerType = 1;
    const char *m_pFontFilePath = nullptr; // the caller's pointer, kept as given

    // display settings (no lock)
    int32_t m_nShowType = 7;
    int32_t m_nShowTrackType = 0;
    int32_t m_ex2Config[4] = {0, 1, 0, 0};
    int32_t m_nRuleNameSwitch = 1;

    // regions (no lock)
    uint8_t m_bEnlargeRegion = 0;
    uint8_t m_bUseDisplayRegion = 0;
    uint8_t m_bRegionDrawEnable = 0;
    RECT m_rcQelRegion = {0, 0, 0, 0};
    RECT m_rcViewProportion = {0, 0, 0, 0};
    uint8_t m_bViewProportion = 0;
    int32_t m_nViewWidth = 0;
    int32_t m_nViewHeight = 0;

    // host callbacks (no lock)
    DrawOneTrackCBFunc drawOneTrackCBFunc = nullptr;
    TranslateCBFunc translateCBFunc = nullptr;
    DrawExtraCBFunc drawExtraCBFunc = nullptr;
    void *drawOneTrackCBUser = nullptr;
    void *translateCBUser = nullptr;
    void *drawExtraCBUser = nullptr;

    // Ex2 play (no lock)
    uint8_t m_bStopDraw = 0;
    uint32_t m_lastHeldEx2Id = 0;
    int32_t m_nFollowObjId = -1;
    int32_t m_nVideoFrameRate = 25;
    uint8_t m_bPause = 0;

    // ---- element slots, pens, rule colours (qelDataUnitSlots.cpp) ----
    static const int kRuleColorMax = 50;
    ElementSlot m_elementSlots[kElementSlotCount] = {}; // no lock (pens: m_penLock)
    int32_t m_nPenWidth = 3;
    COLORREF m_idTextColour = 0;    // copy of slot 3's colour
    COLORREF m_alarmTextColour = 0; // copy of slot 2's colour
    std::unique_ptr<RuleColor[]> m_pRuleColors; // kRuleColorMax entries once made
    void *m_ruleColorPens[kRuleColorMax] = {};
    int32_t m_nRuleColorNum = 0;
    AX_Mutex m_penLock; // outermost: taken before any group lock

    // ---- display settings (qelDataUnitConfig.cpp; m_configLock) ----
    RuleDisplayConfig m_defaultRuleDisplay;
    std::map<int32_t, RuleDisplayConfig> m_ruleDisplayByKey;
    std::map<std::string, RuleDisplayConfig> m_ruleDisplayByName;
    ObjectDisplayConfig m_defaultObjectDisplay;
    std::map<int32_t, ObjectDisplayConfig> m_objectDisplayByKey;
    std::map<std::string, ObjectDisplayConfig> m_objectDisplayByTrackKey;
    std::map<uint8_t, ObjectDisplayConfig> m_objectDisplayByByte;
    std::map<int32_t, ObjectDisplayConfig> m_smartMotionDisplay;

    // ---- rule store (qelDataUnitRules.cpp; m_ruleLock) ----
    static const size_t kMaxRules = 1001;
    static const size_t kMaxExtRules = 100;
    std::list<QelRuleInfo *> m_ruleList;    // owned, in order of arrival
    std::list<QelRuleInfo *> m_extRuleList; // owned extra rules
    // Point records of type-803 rules by rule name (m_ruleNameConfigLock).
    std::map<std::string, DrawExtraPointRecord> m_ruleNamePointMap;

    // ---- event-info block (qelDataUnitInput.cpp; m_eventInfoLock) ----
    static const int kEventInfoSize = 3740;
    AX_Mutex m_eventInfoLock;
    alignas(8) uint8_t m_eventInfo[kEventInfoSize] = {};

    // first init still to set slot defaults and default display settings
    uint8_t m_bFirstInit = 1;

    // key/value store
    General::Korvane::CSFReadWriteMutex m_keyValueLock;

    // ---- alarm state and alarm rectangles (qelDataUnitAlarms.cpp) ----
    // An alarm names a rule and, through an object, a track: it sets the
    // alarm counters of the named rules, tracks, Ex2 and VELM objects, and
    // for event type 13 the alarm rectangles; the layers run them down. The
    // count is the slot-2 life count (life -1: the state); the state that
    // ends an alarm (0 for code 2, 2 for code 5) takes the command-0 value
    // instead. Host input thread. Locks: the rule lock (rule-name configuration lock
    // nested) is released before the track lock is taken, then the
    // alarm-rectangle lock and the VELM lock, one at a time.
    //
    // Codes 2 and 5. data/len: a QelAlarmInfoArray / QelAlarmInfoExArray of
    // exactly its size, else ignored. 0; inputAlarmDataEx 1 when a record
    // holds more than 128 objects (the records before stay applied). Code 5
    // writes status and object class back into the host's records.
    int inputAlarmData(const void *data, int len);
    int inputAlarmDataEx(void *data, uint32_t len);
    // One alarm of code 2; state: the status mapped to 0..3. 0.
    int addAlarm(uint32_t eventType, const QelAlarmInfo &record, int state);
    // One object of an alarm of code 5 (objectId -1: the record has none). 0.
    int addAlarmEx(int32_t objectId, const QelAlarmInfoEx &record, int state);
    // An alarm object made into a track: frame 0, last update 0, so that it
    // is drawn while its alarm counter lasts. -2 for a negative id, else 0.
    struct AlarmObject {
        int32_t objectId;
        int32_t classId;
        int32_t reserved[2]; // not read
        int32_t box[4];      // x0, y0, x1, y1 in 0..8191
    };
    int addAlarmObjectTrack(const AlarmObject &object);
    // DRAW_Reset type 2: alarm counters of stored rules and ordinary tracks
    // to 0, pending track counts dropped (extra rules, follow tracks kept). 0.
    int resetRuleTrackFlags();

    // Alarm rectangles of the last alarm of event type 13 (m_alarmRectLock),
    // drawn by drawAlarmRect with the slot-2 pen; the blink counter drops at
    // every pass.
    static const int kMaxAlarmRects = 128;
    struct AlarmRects {
        int32_t count = 0;  // 0..kMaxAlarmRects
        int32_t blink = 0;  // blink counter: the alarm look while > 0 and not a multiple of 3
        RECT rects[kMaxAlarmRects] = {}; // left, top, right, bottom in 0..8191
    };
    AlarmRects m_showAlarm;
    std::map<std::string, int32_t> m_trackEx2AlarmMap; // Ex2 object key -> count (m_trackLock)
    std::map<int32_t, int32_t> m_velmAlarmMap;         // VELM object id -> count (m_velmLock)

    // ---- track store interface (qelDataUnitAlarms.cpp) ----
    // What the alarm state asks of the track and Ex2 stores. But for
    // makeTrackKey each does nothing (finds nothing) until those stores are
    // built, which then take these bodies over. Callers hold m_trackLock.
    // Track key: kind, ".", object id, both in signed decimal.
    static std::string makeTrackKey(int32_t kind, int32_t objectId);
    void forEachTrackKey(const std::function<void(const std::string &)> &visit); // of m_trackMap
    // The names of m_disabledTrackAlarmRules.
    void forEachDisabledTrackAlarmRule(const std::function<void(const std::string &)> &visit);
    bool hasTrack(const std::string &key);                          // m_trackMap holds key
    void setTrackAlarmCount(const std::string &key, int32_t count); // that track's alarm counter
    void clearPendingTrackAlarms();                                   // m_trackAlarmMap emptied
    void setPendingTrackAlarm(const std::string &key, int32_t count); // m_trackAlarmMap[key]
    void resetTrackAlarmCounts();                                     // ordinary tracks only
    bool hasTrackEx2(const std::string &key); // m_trackEx2Map holds key
};
