// CQELDataUnit: the whole state of one port (its scene, settings, drawers,
// callbacks and the locks of each state group). Created by the port
// registry, destroyed by the release of its last reference. Its methods live
// in qelDataUnit*.cpp, one file per topic. Any host thread may call any
// method at any moment; the draw passes of different ports share no lock.
//
// Lock map. Every lock a port's calls take, what it guards, and the order in
// which two are nested (outer first). All AX_Mutex locks are re-entrant.
//
//   registry lock (CQELData::m_lock)   the port map. Held while a new unit
//                                      is initialised and while a closed
//                                      unit is destroyed, so it comes before
//                                      every lock of the unit.
//   AX_Ref count lock                  the reference count; a leaf.
//   m_drawerLock   outermost lock of the unit. Guards m_pDrawer,
//                  m_pExtraDrawer, every pen the layers select (slot pens,
//                  rule-colour table and pens, pen of each display setting),
//                  the regions and view proportion (with the drawer's own
//                  region copy), the cached window size, the font path and
//                  the first-init flag, and the deletion of the track
//                  store's retired pens. Held by the whole draw pass (the GDI
//                  switch included), the extra-element calls, the pen and
//                  general-configuration setters, the region setters and the
//                  hit test's window read.
//   group locks    one state group each, held by the input that stores and
//                  the layer that reads it: m_ruleLock, m_trackLock (tracks,
//                  Ex2 objects and their pens, selection, person cache),
//                  m_alarmRectLock, m_alarmMapLock, m_smartMotionLock,
//                  m_ruleStatLock, m_aisLock, m_receiptLock, m_velmLock
//                  (VELM maps and m_ioctlStrings), m_configLock (display
//                  settings), m_ruleNameConfigLock, m_videoOverlayLock,
//                  m_statLock (statistics, heat map, crowd configuration),
//                  m_eventInfoLock, m_textItemsLock, m_timeBoxLock,
//                  m_waterLevelLock (with the gauge pens), m_iotBoxLock,
//                  m_floorBoxLock, m_imageSummaryLock, m_subTitleLock.
//   m_keyValueLock reader-writer lock of m_keyValueMap (each entry has its
//                  own std::mutex for its bytes, a leaf).
//   own locks      CFlowStatInfo::m_lock (its lanes), CVideoObject::m_lock
//                  (its maps): taken alone, or inside m_drawerLock (and
//                  m_trackLock in the GDI switch).
//   s_iotBoxLock   process-wide IoT-box asset folder, only inside m_iotBoxLock.
//   Guarded<> locks (Common/SharedValue.h): leaves, held only to copy or
//                  replace their value (host callbacks, the references to
//                  the flow-statistics panel and the video object store).
//
// Nesting, outer to inner (a pair not listed is never nested):
//   m_drawerLock before every lock below it;
//   m_ruleLock before m_ruleNameConfigLock, m_trackLock, m_statLock,
//     m_aisLock, m_ruleStatLock and m_keyValueLock;
//   m_ruleNameConfigLock, m_trackLock, m_smartMotionLock, m_eventInfoLock
//     before m_configLock;
//   m_trackLock before m_statLock (the GDI switch re-running init);
//   m_configLock before m_iotBoxLock (general configuration types 40, 41);
//   m_velmLock before m_aisLock, m_trackLock and m_alarmRectLock;
//   m_iotBoxLock before s_iotBoxLock;
//   any of the above before the translation lock, the drawers' own locks
//     and the Guarded<> leaves.
//
// Plain settings that setters write while the draw and the inputs read them
// are Relaxed<> values (whole, never torn); a value whose parts change
// together is a Guarded<> record. Members not marked otherwise below are
// guarded by the lock their section names.
#pragma once

#include "../Include/Tessaline.h"
#include "Common/AX_Mutex.h"
#include "Common/SFReadWriteMutex.h"
#include "Common/SharedValue.h"
#include "DataParser/JsonEventParser.h"
#include "DisplayConfig.h"
#include "ElementSlot.h"
#include "TrackList.h"
#include "KeyValue.h"
#include "qelRuleInfo.h"
#include "TrackEx2.h"
#include "CrowdDistriHeat.h"
#include "DataParser/BinaryDataParser.h"
#include "DataParser/PosReceiptParser.h"
#include "VelmRecords.h"
#include "DataParser/RegionDocumentParser.h"
#include "DataParser/VideoAnalyseRuleParser.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class IDrawer;
class CVideoObject;
class CFlowStatInfo;
class CExtraDrawer;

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

    // ---- parsers of the other binary inputs, each in its topic's file ----
    int parserTrackEx(const void *data, uint32_t len, bool forced); // qelDataUnitTrackInput.cpp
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
    int releaseTrackPen(std::string trackKey); // under m_trackLock (qelDataUnitTracks.cpp)
    // Under m_ruleLock: frees a record the store drops, or keeps it as a
    // spare when a rule document filled it (m_parsedRules).
    void retireRule(QelRuleInfo *rule);
    void keepSpareRule(QelRuleInfo *rule); // a spare, or freed when 32 are kept
    void freeSpareRules();                 // takes m_ruleLock
    // Ageing and stamping of the stored rules: Idle and Refresh (qelDataUnitScene.cpp).

    // ---- JSON documents (qelDataUnitJson.cpp) ----
    // 0 when the last member handled succeeded, else -1.
    int inputJsonData(const void *data, int len);
    // "VideoAnalyseRule": clears the stored rules (wholly when the document
    // has no usable rule list) and stores its up to 32 rules. root is the
    // whole parsed document. False when memory runs out.
    bool parserRule(const Json::Value &root);

    // ---- draw pass (qelDataUnitDraw.cpp) ----
    // One frame: attach the drawers, switch to GDI on the first window,
    // size and clip, run the 22 layers in their fixed order, end the pass.
    // Holds m_drawerLock throughout, so setters that replace pens, regions
    // or drawers wait for the pass; input may still be stored between two
    // layers, each of which holds only its group lock.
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
    // m_drawerLock, which the draw pass holds from its first to its last layer.
    int initPens(int width); // 0, or -1 (logged) when a slot pen is missing
    void releasePens();      // every pen of the current drawer
    int setPen(int type, int style, int width, COLORREF colour);
    int setRuleColor(const RuleColor *colours, int count);
    int setLifeCount(int type, int lifeCount);
    int setEnable(int type, int enable);
    // Pen of the last rule-colour entry for ruleType, or null. Caller holds m_drawerLock.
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

    // ---- track store (qelDataUnitTracks.cpp; everything under m_trackLock) ----
    // Ordinary and follow-mode tracks by track key, pending alarm counts of
    // tracks not seen yet (emptied after every track batch) and the rule
    // names whose alarms do not mark tracks. A track's custom pen is made
    // under m_trackLock, which the track layer holds while it draws, and
    // retired when dropped (see retirePen).
    typedef std::map<std::string, std::unique_ptr<CTrackList>> TrackMap;
    TrackMap m_trackMap;
    TrackMap m_followTrackMap;
    std::map<std::string, int32_t> m_trackAlarmMap;
    std::list<std::string> m_disabledTrackAlarmRules;
    // Track key: kind, ".", object id, both in signed decimal.
    static std::string makeTrackKey(int32_t kind, int32_t objectId);
    static int getTrackKeyObjId(std::string key); // after the first "."; -1 without one
    static int getTrackKeyType(std::string key);  // before the first "."; 0 without one
    // Files one record stamped with m_nFrameSeq: creates (operators 1, 2),
    // erases (3, telling the draw-one-track callback on this thread),
    // disables (4) or updates a track. Caller holds m_trackLock. 0.
    int putTrackIntoMap(TrackMap &map, const QelTrackInfo &record);
    int cleartrack(); // every track and its pen, and the pending counts. 0
    void setRuleTrackAlarm(const char *ruleName, bool enable);
    int setTrackObjectColor(int classId, int objectId, COLORREF colour, bool specialShape, bool specialSingle);
    // DRAW_SetTrackObjectColor: the same under m_drawerLock, then the pens it
    // dropped are deleted.
    int hostSetTrackObjectColor(int classId, int objectId, COLORREF colour, bool specialShape, bool specialSingle);
    // Before the drawer goes: the custom pens are dropped; the tracks keep
    // their colours and the layer makes the pens again through the next
    // drawer.
    void releaseTrackPensOfDrawer();
    // Pens of the track store (custom track pens, Ex2 object styles) are
    // made under m_trackLock alone, but dropped ones are only retired there:
    // the pass may still have one selected into the host's DC, and a pen
    // deleted while selected is lost. The retired pens are deleted under
    // m_drawerLock with m_trackLock held: by the track layer at every pass,
    // by hostSetTrackObjectColor, DRAW_ClearQELConfigData, DRAW_Reset 1 and
    // DRAW_Clean, by the GDI switch and by the destructor.
    void deleteTrackPen(CTrackList &track); // retires its custom pen
    void retirePen(void *&pen);             // caller holds m_trackLock; pen becomes null
    void deleteRetiredPens();               // caller holds m_drawerLock; takes m_trackLock
    void clearTracksAndPens();              // DRAW_Reset 1, DRAW_Clean: cleartrack, then the pens
    std::vector<void *> m_retiredPens;      // m_trackLock

    // ---- track layer (qelDataUnitTrackDraw.cpp; under m_trackLock) ----
    // The draw-one-track callback runs inside the walk over the track maps
    // (the lock is re-entrant): it must not change this port's tracks.
    // drawTrackUnit / drawFollowTrack: 0 drawn or nothing to draw, -1
    // skipped, -2 stale (the caller removes the track).
    std::string selectFollowTrackKey(uint32_t frame); // empty when none
    int drawTrackUnit(CTrackList &track, uint32_t frame);
    int drawFollowTrack(CTrackList &track, uint32_t frame);

    // ---- ioctl commands and hit testing (qelDataUnitIoctlCommands.cpp) ----
    // Each command's context size is checked before the context is touched:
    // -1 for a null context, a size below 1 (both but for command 10), a
    // size other than the command's or an unknown command.
    int ioctl(int command, void *context, int size);
    // Commands 6 and 8: context is a whole HitTestInfo. Takes m_trackLock.
    // 0 for a hit (or a port without a drawer), -1 for none.
    int hitTest(int command, void *context);
    // Scale of the stored track boxes for every hit test of the process, set
    // by the first call: 1024 when its command is 6, 8192 when 8.
    static int32_t hitTestScale(int command);
    // Commands 3, 4 and 7: the values and flags of the video object store. 0.
    int videoObjectCommand(int command, uint32_t value);

    // ---- key/value, video objects (qelDataUnitIoctl.cpp) ----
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
    // A host font size cut to +-kMaxHostFontSize: no surface is larger, and
    // the drawers scale sizes by the surface width in 32-bit integers.
    static constexpr int kMaxHostFontSize = 16384;
    static int hostFontSize(int fontSize);

    // ======== state ========

    // group locks (see the lock map at the top)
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

    // frames
    Relaxed<int32_t> m_nFrameSeq{0};       // stamped by every input thread
    Relaxed<int32_t> m_nFrameNum{0};       // DRAW_SetFrameNum
    Relaxed<uint32_t> m_nLastDrawFrame{0}; // written by a completed pass

    // command values of DRAW_Ioctl
    Relaxed<uint32_t> m_cmd0Value{0};
    Relaxed<uint32_t> m_cmd1Value{25};
    Relaxed<uint32_t> m_cmd3Value{1};
    Relaxed<uint32_t> m_cmd4Value{1};

    // ---- m_drawerLock and what it guards ----
    AX_Mutex m_drawerLock;
    // window size cached by the pass (the target every layer scales to)
    int32_t m_nWindowWidth = 0;
    int32_t m_nWindowHeight = 0;
    uint8_t m_bSizeChanged = 0;
    // The drawer. Replaced only by the GDI switch, which also holds
    // m_trackLock, so the track store may reach it under m_trackLock alone
    // to make its own pens (it retires them, see retirePen).
    IDrawer *m_pDrawer = nullptr;
    const char *m_pFontFilePath = nullptr; // the caller's pointer, kept as given
    // regions (setters, the pass and the mapping of every layer)
    uint8_t m_bEnlargeRegion = 0;
    uint8_t m_bUseDisplayRegion = 0;
    RECT m_rcQelRegion = {0, 0, 0, 0};
    RECT m_rcViewProportion = {0, 0, 0, 0};
    uint8_t m_bViewProportion = 0;
    int32_t m_nViewWidth = 0;
    int32_t m_nViewHeight = 0;

    // 1 rendering library, 0 GDI; written once, by the switch
    Relaxed<int32_t> m_nDrawerType{1};
    Relaxed<uint8_t> m_bRegionDrawEnable{0};

    // display settings
    Relaxed<int32_t> m_nShowType{7};
    Relaxed<int32_t> m_nShowTrackType{0};
    Relaxed<int32_t> m_ex2Config[4] = {0, 1, 0, 0}; // four independent switches
    Relaxed<int32_t> m_nRuleNameSwitch{1};

    // Host callbacks. A function and its user pointer are one record,
    // replaced whole by its DRAW_Set*Callback and copied whole before a
    // call, so a call never pairs a new function with an old pointer.
    template <typename F> struct HostCallback {
        F func = nullptr;
        void *user = nullptr;
        explicit operator bool() const { return func != nullptr; }
        // The host's arguments; the user pointer goes last.
        template <typename... A> void operator()(A &&...args) const { func(std::forward<A>(args)..., user); }
    };
    Guarded<HostCallback<DrawOneTrackCBFunc>> drawOneTrackCB;
    Guarded<HostCallback<TranslateCBFunc>> translateCB;
    Guarded<HostCallback<DrawExtraCBFunc>> drawExtraCB;

    // Ex2 play
    Relaxed<uint8_t> m_bStopDraw{0};
    Relaxed<uint32_t> m_lastHeldEx2Id{0};
    Relaxed<int32_t> m_nFollowObjId{-1};
    Relaxed<int32_t> m_nVideoFrameRate{25};
    Relaxed<uint8_t> m_bPause{0};

    // ---- element slots, pens, rule colours (qelDataUnitSlots.cpp) ----
    // Slot pens, the rule-colour table and its pens: m_drawerLock. Slot
    // enable flags, life counts and colours, the pen width and the text
    // colours are Relaxed: the parsers read them without that lock.
    static const int kRuleColorMax = 50;
    ElementSlot m_elementSlots[kElementSlotCount] = {};
    Relaxed<int32_t> m_nPenWidth{3};
    Relaxed<COLORREF> m_idTextColour{0};    // copy of slot 3's colour
    Relaxed<COLORREF> m_alarmTextColour{0}; // copy of slot 2's colour
    std::unique_ptr<RuleColor[]> m_pRuleColors; // kRuleColorMax entries once made
    void *m_ruleColorPens[kRuleColorMax] = {};
    int32_t m_nRuleColorNum = 0;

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
    // Records that rule documents filled (parserRule), while the store holds
    // them, and up to QEL_MAX_JSON_RULE_NUM of them that it has dropped
    // since: the next document fills those in place rather than 47 KB
    // records made, zeroed and copied afresh each time.
    std::unordered_set<const QelRuleInfo *> m_parsedRules;
    std::vector<QelRuleInfo *> m_spareRules;
    // Point records of type-803 rules by rule name (m_ruleNameConfigLock).
    std::map<std::string, DrawExtraPointRecord> m_ruleNamePointMap;

    // ---- event-info block (qelDataUnitInput.cpp; m_eventInfoLock) ----
    static const int kEventInfoSize = 3740;
    AX_Mutex m_eventInfoLock;
    alignas(8) uint8_t m_eventInfo[kEventInfoSize] = {};

    // first init still to set slot defaults and default display settings
    uint8_t m_bFirstInit = 1; // m_drawerLock once the port is open

    // ---- key/value store (qelDataUnitIoctl.cpp) ----
    // Any key, any bytes; entries are made once and kept until erased, so a
    // reader may convert its entry under the read side of m_keyValueLock.
    General::Korvane::CSFReadWriteMutex m_keyValueLock;
    std::unordered_map<int32_t, QelKeyValue> m_keyValueMap;
    // The entry of key as an i32 (QelKeyValue::convert); {false, 0} when
    // absent. Takes the read side of m_keyValueLock; any thread.
    std::pair<bool, int32_t> getKeyValue(int32_t key);

    // ---- host extra elements (qelDataUnitExtra.cpp, ExtraDrawer.h) ----
    // Owned; made by init, re-made by the switch to GDI. Used only under
    // m_drawerLock (extra calls, the draw pass and its switch).
    CExtraDrawer *m_pExtraDrawer = nullptr;

    // ---- host texts (qelDataUnitScene.cpp) ----
    // The texts of DRAW_InputTextData: 30 slots, each with the host's fields
    // and an owned UTF-8 copy of its text (item.text points at it; null when
    // none). Written on the host's thread, read by the host-text layer; both
    // hold m_textItemsLock, so a draw never sees a half-written slot. The
    // count is the host's item count, which may exceed kMaxTextItems.
    static const int kMaxTextItems = 30;
    struct HostTextSlot {
        TextDataItem item = {};
        std::unique_ptr<char[]> text;
        size_t capacity = 0; // bytes of text
    };
    HostTextSlot m_textItems[kMaxTextItems];
    int32_t m_nTextItemCount = 0;
    AX_Mutex m_textItemsLock;
    // Stores one host text (already UTF-8) into slot index: -1 for an index
    // of 30 or more (logged) or when its copy cannot be made.
    int inputUTF8TextData(int index, int count, const TextDataItem &item);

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
    // What the alarm state asks of the track and Ex2 stores (the key is
    // makeTrackKey's). Callers hold m_trackLock.
    void forEachTrackKey(const std::function<void(const std::string &)> &visit); // of m_trackMap
    // The names of m_disabledTrackAlarmRules.
    void forEachDisabledTrackAlarmRule(const std::function<void(const std::string &)> &visit);
    bool hasTrack(const std::string &key);                          // m_trackMap holds key
    void setTrackAlarmCount(const std::string &key, int32_t count); // that track's alarm counter
    void clearPendingTrackAlarms();                                   // m_trackAlarmMap emptied
    void setPendingTrackAlarm(const std::string &key, int32_t count); // m_trackAlarmMap[key]
    void resetTrackAlarmCounts();                                     // ordinary tracks only
    bool hasTrackEx2(const std::string &key); // m_trackEx2Map holds key

    // ---- Ex2 objects (qelDataUnitEx2Input.cpp, qelDataUnitEx2Frames.cpp,
    // qelDataUnitEx2Draw.cpp; all under m_trackLock) ----
    // Code 14: self-sized QelTrackEx2Info records, kept per object and frame.
    // 0 when the whole buffer was walked, -1 for a bad buffer, a record size
    // that does not divide len, or no memory (records before stay stored).
    int pushTrackFrameEx2(TrackEx2FrameList &list, uint32_t frame, const QelTrackEx2Info &record);
    void parseTrackEx2Attrs(uint32_t frame, const QelTrackEx2Info &record);
    void removeObjectStyleEx2(const std::string &key); // its pen deleted, entry erased
    // Every style pen deleted through the drawer of the moment (entries kept
    // without a pen). Before the drawer goes: destruction, the GDI switch.
    void releaseObjectStylePensEx2();
    // Frame selection: 0 draw *out, -1 skip this drawing, -2 remove the object.
    // key: the object's track key (its id part is kept as the last held id).
    int selectTrackFrameEx2(uint32_t frame, const std::string &key, TrackEx2FrameList &list, TrackEx2Frame **out);
    void expireTrackEx2(const std::string &key); // callback, style and object removed
    void filterTrackLevelEx2();
    int32_t holdLimitEx2() const; // (frame rate x 5) / 25, at least 1
    // The drawn box of a selected frame in window pixels, interpolated
    // between the frame before and the selected one; notifies the host.
    void frameBoxEx2(const TrackEx2Frame &s, uint32_t frame, int16_t box[4]);
    void scaleBoxEx2(const int16_t in[4], int16_t out[4]); // v x window extent / 8192
    // Drawing helpers of the layer; boxes {cx, cy, hw, hh} in window pixels.
    bool drawTrackLineEx2(const QelTrackEx2Info &r, ObjectDisplayConfig &c, int16_t box[4], const TrackEx2Frame &s,
                          uint32_t frame);
    void drawTrackPointsEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c);
    void drawObjectShapeEx2(const int16_t box[4], int shapeType, COLORREF colour, uint8_t alpha);
    void placeLabelEx2(const ObjectDisplayConfig &c, const int16_t box[4], const std::string &text);
    void drawLabelBoxEx2(POINT pt, const ObjectDisplayConfig &c, const std::string &text);
    // Label texts and draw-extra records, called by the layer in their
    // places (qelDataUnitEx2Labels.cpp, qelDataUnitEx2Extra.cpp).
    struct Ex2TypeInfo {
        uint32_t objectId;
        uint8_t objType;
        uint8_t classId;
        int16_t box[4]; // the record's own 0..8191 box
    };
    void appendTypeTextEx2(const Ex2TypeInfo &info, const ObjectDisplayConfig &c, std::string &label);
    void appendAttrLabelEx2(const QelTrackEx2Info &r, ObjectDisplayConfig &c, const int16_t box[4],
                            std::string &label);
    void notifyObjectPointEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, int16_t box[4],
                              const TrackEx2Frame &s, uint32_t frame);
    void notifyObjectInfoEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, uint32_t frame);
    void drawQueueLengthEx2(const QelTrackEx2Info &r);
    // The person card of an object with face-recognition candidates; the
    // card stands for the label, which it empties.
    void drawPersonInfoEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label,
                           const int16_t box[4]);

    // ---- Ex2 label pieces (qelDataUnitEx2Labels.cpp), queue length and
    // draw-extra records (qelDataUnitEx2Extra.cpp), the selected object
    // (qelDataUnitEx2Selected.cpp); all under m_trackLock ----
    // The title of key through the host's translation callback (its text
    // taken as ANSI), or translate(key) without one.
    std::string ex2CallbackText(const char *key);
    void appendPlateTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label);
    void appendColorCodeTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label);
    void appendHumanAttrTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label);
    void drawDurationTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, const int16_t box[4]);
    void appendNonMotorTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label);
    void appendSizeTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label);
    // May recolour c's text and draw the label as a dot (then label is emptied).
    void appendMotionTextEx2(const QelTrackEx2Info &r, const int16_t box[4], ObjectDisplayConfig &c,
                             std::string &label);
    void appendGpsTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label);
    void appendVehicleTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label);

    std::map<std::string, TrackEx2FrameList> m_trackEx2Map; // track key -> frames, ascending
    std::string m_selectedObjectKey;
    int32_t m_selectedIndexEx2 = -1; // -1: no selection
    std::vector<std::array<int32_t, 4>> m_selectedCrossBoxesEx2; // drawn boxes while a selection stands
    std::list<TrackEx2AttrBlock> m_ex2AttrBlocksSmall; // subKind 3 blocks
    std::list<TrackEx2AttrBlock> m_ex2AttrBlocksLarge; // subKind 4 blocks
    std::map<std::string, Ex2ObjectStyle> m_objectStyleMap; // written by setTrackObjectColor
    uint32_t m_lastEx2DrawFrame = 0; // frame of the last Ex2 walk: alarm counts age once per frame

    // ---- grids, time boxes, rule statistics, smart motion
    // (qelDataUnitGridInput.cpp: inputs; qelDataUnitGridDraw.cpp: layers) ----
    // Move-check (code 7) and video-overlay (code 36) grids, one node per
    // input, stamped with m_nFrameSeq. Columns and rows are the host's bytes
    // 0 and 1 (the layers read them as signed). The cell block is always
    // kGridCellBytes long; bytes the input did not fill are zero.
    static constexpr size_t kGridCellBytes = 12288;
    static constexpr size_t kMaxGridNodes = 100;
    struct GridFrameNode {
        uint32_t frame = 0;
        uint8_t columns = 0;
        uint8_t rows = 0;
        std::unique_ptr<uint8_t[]> cells;
    };
    std::list<GridFrameNode> m_AlarmMap;         // move-check grids (m_alarmMapLock)
    std::list<GridFrameNode> m_VideoOverlayList; // video-overlay grids (m_videoOverlayLock)

    // Time boxes of the last code-16 input (m_timeBoxLock, taken by the input
    // and by drawTimeBoxes so that a draw never sees a half-written table).
    static constexpr int kMaxTimeBoxes = 255;
    struct TimeBoxItem {
        int16_t box[4] = {}; // centre x, centre y, half width, half height in 0..8191
        char text[20] = {};  // "hh:mm:ss", terminated
    };
    TimeBoxItem m_timeBoxes[kMaxTimeBoxes];
    int32_t m_timeBoxCount = 0; // 0..kMaxTimeBoxes
    AX_Mutex m_timeBoxLock;

    // Per-rule statistic values of the last code-22 input (m_ruleStatLock);
    // read by drawRuleStatText.
    struct RuleStatNode {
        uint16_t groupWord = 0;
        uint16_t ruleType = 0;
        uint16_t ruleId = 0;
        uint16_t statIndex = 0; // 1..8
        uint32_t value = 0;
    };
    std::list<RuleStatNode> m_ruleStatList;

    // Smart-motion objects (code 23) by object id, each with its entries in
    // arrival order (m_smartMotionLock). Boxes are left, top, right, bottom
    // in 0..8191. drawSmartMotion takes m_configLock inside m_smartMotionLock
    // and calls the draw-one-track callback with m_smartMotionLock held.
    struct SmartMotionEntry {
        uint32_t frame = 0;
        uint32_t left = 0;
        uint32_t top = 0;
        uint32_t right = 0;
        uint32_t bottom = 0;
        int8_t type = 0;
    };
    std::map<uint32_t, std::list<SmartMotionEntry>> m_smartMotionMap;

    // Inputs (host thread, from inputdata). Codes 7 and 36: 0; a buffer of
    // 4 bytes or less, a disabled slot (7 or 36) or a full list stores
    // nothing. Code 16: 1 when stored, 0 for a length that is not a whole
    // number of records. Code 22: 1 when stored, 0 when refused or out of
    // memory (the nodes made so far stay). Code 23: 0, or -1 (logged) for a
    // short buffer or a length that does not match its object count.
    int inputMoveCheckData(const void *data, int len);
    int inputVideoOverlay(const void *data, int len);
    int inputTimeBoxData(const void *data, int len);
    int inputRuleStatData(const void *data, int len);
    int parserSmartMotion(const void *data, int len);
    void clearRuleStatData(); // empties m_ruleStatList under its lock

    // One grid over the whole target (the caller holds its grid lock);
    // columns and rows below 1 draw nothing. 0.
    int drawAlarmMapGrid(const uint8_t *bits, int columns, int rows);
    int drawVideoOverlayGrid(const uint8_t *bytes, int columns, int rows);
    // Overlay list clears for DRAW_Clean and the destructor, each under its
    // store's lock. 0.
    int clearAlarmMap();
    int clearSmartMotion();
    int clearVideoOverlayList();

    // ---- traffic-flow statistics (qelDataUnitFlowStat.cpp) ----
    // The panel is made by init (with the unit's drawer at that time) and
    // dropped by the destructor and by the switch to GDI, before init runs
    // again. The handlers are JsonDataCB's for flags 0x8 and 0x10. Every
    // user copies the reference first: a panel the switch drops lives on
    // until the last call that reached it ends (its lanes then go with it).
    Guarded<std::shared_ptr<CFlowStatInfo>> m_pFlowStatInfo; // its own lock inside
    void initFlowStatInfo();   // when missing; logs "Out of memory!\n" on failure
    void deleteFlowStatInfo();
    void clearFlowStatLanes(); // the panel's 16 lanes zeroed, when it exists
    // One FlowStatRuleArray into extra rules of type 281: -1 for a null
    // block, one of another size or memory running out, else 0.
    int inputTrafficFlowStat(const void *block, uint32_t size);
    // Whole LaneFlowInfo records: the first 16 into the panel. 0.
    int inputTrafficFlowStatInfo(const void *block, uint32_t size);

    // ---- statistics input and crowd heat map (qelDataUnitStatisticsInput.cpp,
    // qelDataUnitHeatMap.cpp, CrowdDistriHeat.h; all under m_statLock) ----
    // Code 25 sub-types 7 and 81: region proportions and vehicle counts for
    // the rule statistics text. data/len: the whole code-25 buffer.
    int inputFlowStatList(const uint8_t *data, int len);                 // 0, -1
    int inputFlowStatEntries(const uint8_t *data, int len, uint32_t frame); // 0
    // Sub-types 40 and 61: people-count lines and one heat image. 0, -1.
    int inputCrowdDistri(const uint8_t *data, int len, uint32_t frame);
    // One heat image over the whole target: bitmap is the image's BMP
    // buffer on the rendering library, its HBITMAP on GDI. 0, -1.
    int blitHeatMap(const void *bitmap, int width, int height);
    int clearHeatMapData(); // heat images and statistics lines; 0
    int clearFlowStatList();  // region proportions; 0
    // Crowd-distribution rule k (1..8) of the rule list being stored: its
    // name (128 bytes, terminated unless full) and the first point of its
    // first rule region. Takes m_statLock; nothing when k is out of range
    // or the port has no configuration.
    void setCrowdDistriRule(int k, const char *name, const QelPoint &firstPoint);
    static constexpr size_t kMaxHeatImages = 50;         // the 50th clears the list at the next input
    static constexpr size_t kMaxVehicleCountFrames = 6;
    std::vector<StatTextItem> m_statTextItems;
    std::list<std::unique_ptr<CrowdDistriHeatImage>> m_heatImageList; // arrival order
    std::list<std::unique_ptr<QelRegionProportionEntry>> m_flowStatList;
    std::map<int32_t, std::vector<QelVehicleCountEntry>> m_flowStatEntryMap; // by frame
    CCrowdDistriHeat m_crowdDistriHeat;
    std::unique_ptr<CrowdDistriConfig> m_pCrowdDistriConfig; // made by init, kept by the GDI switch

    // ---- water level (qelDataUnitWaterLevelInput.cpp; m_waterLevelLock) ----
    // The parser keeps the newest accepted record (m_waterLevelList); the
    // panel's display time is counted by the water-level layer.
    CBinaryDataParser m_binaryDataParser;
    AX_Mutex m_waterLevelLock;
    uint32_t m_waterLevelShowSeconds = 0; // from the first gauge of the record
    uint32_t m_waterLevelShownMs = 0;
    DWORD m_waterLevelLastTick = 0;
    int clearWaterLevelData(); // empties the list, resets both counters; 0

    // ---- event handling (qelDataUnitEvents.cpp) ----
    // The "Event" member of a JSON document: ships for the AIS list, parking
    // states for the rule layer, then per event the alarm counters of the
    // named rules, their statistics values, the alarm marks of the involved
    // tracks, Ex2 and VELM objects, tracks made from alarm objects, person
    // information and the alarm rectangles. Host input thread. Locks: the
    // AIS lock alone, the rule lock alone, then the VELM lock with the track
    // lock and the alarm-rectangle lock taken inside it.
    // root: the whole parsed document. False when it gives no event.
    bool applyEvents(const Json::Value &root);
    // The event list of the last call that parsed one, kept for the next
    // (taken and given back by exchange, so calls at once each have their own).
    std::atomic<QelEventList *> m_spareEventList{nullptr};
    // False when a boat crossing event says "Real" (the rule pass is skipped).
    bool updateAisShip(const QelEventList &list);
    // False when the first event is a parking event (the rule pass is skipped).
    bool updateParkingInfo(const QelEventList &list);
    // The objects of the event kinds that make tracks go to addAlarmObjectTrack.
    void filterEventObjects(const QelEventInfo &event);
    void applyEventAlarms(const QelEventInfo &event);
    // One ship of the AIS list (m_aisLock); read by the VELM layer and the
    // rule statistics text. Texts are terminated.
    struct AisShipInfo {
        char sRuleName[128] = {}; // crossing entries only
        uint32_t nCrossCount = 0; // number of the rule's last boat crossing event
        uint32_t nMMSI = 0;       // key of ship entries
        int32_t nStatus = 0;      // 0 unknown, 1 off, 2 normal
        char sMMSI[16] = {};
        char sShipName[64] = {};
        int32_t nShipType = 0;    // 0..12
        int32_t nDirection = 0;   // 0 unknown, 1 against, 2 along
        int32_t nSpeed = 0;       // metres per second
        int32_t nCargoState = 0;  // 0 unknown, 1 empty, 2 normal, 3 overloaded
        double fValue = 0;
        std::string displayText;  // UTF-8, seven lines
    };
    static void getAisShipInfoText(AisShipInfo &ship);
    void clearAisShips(); // DRAW_Clean and the destructor
    std::list<AisShipInfo> m_aisShipList;
    // Person information of the latest face-recognition objects by track key
    // (m_trackLock), with the keys in the order of their last store; at most
    // kMaxPersonInfo entries. Read by the Ex2 labels.
    static const size_t kMaxPersonInfo = 1024;
    struct PersonInfoCache {
        std::unordered_map<std::string, QelEventObject> objects;
        std::list<std::string> order;
    };
    PersonInfoCache m_personInfoCache;

    // ---- rule statistics text (qelDataUnitRuleStatText.cpp) ----
    // The label of a key: the host's translation callback when set (its text
    // taken from ANSI when s_stringEncodeType is 0), else translate(key).
    std::string ruleStatLabel(const char *key);
    bool conveyorStatText(std::string &text);
    // Conveyor status, written by the rule-status input under m_ruleLock and
    // read by the rule statistics text: bit 0 loading rate shown, bit 1
    // run-off rate and direction, bit 2 clog rate, bit 3 a type-818 rule stored.
    uint32_t m_conveyorFlags = 0;
    int32_t m_conveyorFlowStatus = -1; // -1 none, 0 unknown, 1 powdery, 2 block
    float m_loadingRate = 0;
    float m_runoffRate = 0;
    int32_t m_runoffDirection = 0; // 0..6
    float m_clogRate = 0;

    // ---- VELM objects (qelDataUnitVelmInput.cpp, qelDataUnitVelmDraw.cpp) ----
    // By object id, each id's objects in arrival order (m_velmLock); the
    // input adds and removes them, the VELM layer picks, ages and trims them.
    std::map<int32_t, std::list<VelmObject>> m_velmObjectMap;
    // Name filter of the VELM layer, written by DRAW_Ioctl 9 and 10 (m_velmLock).
    std::list<std::string> m_ioctlStrings;

    // ---- receipts, lane set, water gauges (qelDataUnitReceiptLaneInput.cpp,
    // qelDataUnitPanelDraw.cpp) ----
    // Receipts by input frame (m_receiptLock): at most 50 blocks, then all
    // cleared at the next input; the layer frees blocks of passed frames.
    struct PosReceiptBlockFree {
        void operator()(PosReceiptBlock *block) const;
    };
    std::map<uint32_t, std::unique_ptr<PosReceiptBlock, PosReceiptBlockFree>> m_posReceiptMap;
    // root: the whole parsed "Event" document; the text form parses a
    // zero-terminated text first. 0 (stored, or no receipt in it) or -1 (not
    // parsed, or no memory).
    int inputPosData(const Json::Value &root);
    int inputPosData(const char *text);
    int clearPosData(); // every block, under m_receiptLock; 0
    void drawPosReceipt(const PosReceiptBlock &block); // caller holds m_receiptLock
    // Adds 56 '=' and a line feed to a zero-terminated text of 2,048 bytes,
    // each character while it fits.
    static void appendRuleLine(char *buffer);
    // Flag 0x20 of the JSON result callback: block is the parser's lane-set
    // rule (and its HighwayLaneBlock); replaces the stored lane set. 0, or -1
    // when memory runs out first.
    int inputLanes(const void *block, uint32_t size);
    // One pen per water gauge, remade at every drawing (m_waterLevelLock).
    void *m_waterGaugePens[WaterLevelInfo::kMaxGauges] = {};
    void releaseWaterGaugePens(); // through the drawer, before it goes
    // restore/saved: the pen selected before the first gauge pen, to give back.
    void drawWaterGauge(const WaterLevelInfo &record, int index, int width, int height, void *&restore, bool &saved);
    void drawWaterRuler(const WaterGaugeInfo &gauge, COLORREF colour, int width, int height);

    // ---- IoT-box panels (qelDataUnitIotBox.cpp) ----
    // The readings of the latest IoT-box data and the panel state of each
    // reading's key, under m_iotBoxLock (input threads and the draw). The
    // process-wide asset folder is guarded by s_iotBoxLock, which is taken
    // only inside a unit's m_iotBoxLock. Element slot 41's enable flag is
    // the feature switch.
    struct IotBoxItem {
        uint8_t alarmEnable = 0; // not 0: the alarm variants of the images
        uint8_t textAlign = 0;
        std::string channelName;
        std::string deviceName;  // header text
        int32_t rect[4] = {};    // 0..8191; the first two place the panel
        std::string text;        // body text, '|' turned into line feeds
        uint64_t keyHash = 0;
    };
    struct IotBoxPanelState {
        POINT anchor = {0, 0};
        RECT pointRect = {0, 0, 0, 0};
        RECT headerRect = {0, 0, 0, 0}; // also the hit area of type 41
        RECT bodyRect = {0, 0, 0, 0};
        uint8_t flags = 7;       // bit 0 point, bit 1 header, bit 2 body
        uint8_t layoutDirty = 1;
    };
    // 64-bit FNV-1a of channel name, device name and the four rect values
    // in signed decimal, without separators.
    static uint64_t iotBoxKeyHash(const IotBoxItem &item);
    // General configuration types 40 (assets, font size) and 41 (switch,
    // panel flags); block: the host's block as handed to QELGeneralConfig.
    void setIotBoxConfig(int type, const void *block);
    // JSON result handler of flag 0x400: whole IotBoxCommInfo records; their
    // texts are read during the call only. 0.
    int parseIotBox(const void *items, uint32_t size);
    // The rectangles of one panel in box B of the layer (metrics of drawIotBox).
    struct IotBoxMetrics {
        RECT box;
        int fontSize; // F
        int m, P, E, Q;
    };
    void layoutIotBoxPanel(const IotBoxItem &item, IotBoxPanelState &state, const IotBoxMetrics &k);
    AX_Mutex m_iotBoxLock;
    std::vector<IotBoxItem> m_IotBoxCommInfos;
    std::unordered_map<uint64_t, IotBoxPanelState> m_iotBoxStates;
    std::array<std::string, 6> m_iotBoxAssetPaths; // point, header, body, then their alarm variants
    static std::string s_iotBoxImagePath;           // s_iotBoxLock
    static std::atomic<uint8_t> s_iotBoxFontSize;   // 16 at load; read by the layer without the lock
    static AX_Mutex s_iotBoxLock;

    // ---- conveyor status input (qelDataUnitRuleStatus.cpp) ----
    // The conveyor and material-flow events of a JSON "Event" document into
    // the conveyor status of the stored conveyor rules, under m_ruleLock.
    // 1 when stored, 0 when slot 2 is off or the document gives no status.
    int inputRuleStatus(const Json::Value &root);

    // ---- named regions, image summary, subtitles, event-info shapes
    // (qelDataUnitRegionDocs.cpp: stores; qelDataUnitRegionDocsDraw.cpp: layers) ----
    // JsonDataCB's handlers for flags 0x40, 0x80 and 0x100: each replaces its
    // store whole under its lock, taking the whole records of block (at most
    // the store's). 0.
    int inputFloorIdentification(const void *block, uint32_t size);
    int inputImageSummary(const void *block, uint32_t size);
    int inputSubTitles(const void *block, uint32_t size);
    void clearSubTitles(); // DRAW_Clean: the 16 lines zeroed, count 0
    // The font size that fits name within a third of a region's width
    // (points 0-1) and height (points 0-2): 14, 19, ... 99 minus 5, or 104.
    int fitRegionFontSize(const std::string &name, const POINT *points);
    // The horizontal offset of p from the line through a and b, 1 instead
    // of 0; 0 for a horizontal line or one of zero length.
    static int32_t distanceToLine(POINT a, POINT b, POINT p);
    FloorBoxInfo m_floorBoxes[QEL_MAX_FLOOR_BOXES] = {};
    int32_t m_floorBoxCount = 0; // 0..QEL_MAX_FLOOR_BOXES
    AX_Mutex m_floorBoxLock;
    ImageSummaryBlock m_imageSummary = {};
    AX_Mutex m_imageSummaryLock;
    SubTitleInfo m_subTitles[QEL_MAX_SUBTITLES] = {};
    int32_t m_subTitleCount = 0; // 0..QEL_MAX_SUBTITLES
    AX_Mutex m_subTitleLock;

    // ---- video object store (VideoObject.h; its own lock) ----
    // Null when it could not be made. JsonDataCB's flag 0x4 handler queues
    // object records into it for m_nFrameNum. Replaced by the GDI switch;
    // every user copies the reference first, so a store the switch drops
    // lives on until the last call that reached it ends.
    Guarded<std::shared_ptr<CVideoObject>> m_pVideoObject;
    int inputObjectList(const void *block, uint32_t size);
};
