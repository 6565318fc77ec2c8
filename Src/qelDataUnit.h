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

#include <cstdint>
#include <list>
#include <map>
#include <string>

class IDrawer;

class CQELDataUnit : public AX_Ref<CQELDataUnit> {
public:
    CQELDataUnit();
    ~CQELDataUnit() override;

    // drawerType 0: GDI, 1: rendering library. Creates what is still null.
    void init(int drawerType);

    // ---- input (qelDataUnitInput.cpp) ----
    int inputdata(const void *data, int len, int type, int frameSeq);

    // ---- JSON documents (qelDataUnitJson.cpp) ----
    // 0 when the last member handled succeeded, else -1.
    int inputJsonData(const void *data, int len);

    // ---- draw (qelDataUnitDraw.cpp) ----
    int draw(void *device, HWND window, int frameSeq);

    // ---- element slots, pens, rule colours (qelDataUnitSlots.cpp) ----
    int initPens(int width);
    void releasePens();
    int setPen(int type, int style, int width, COLORREF colour);
    int setRuleColor(const RuleColor *colours, int count);
    int setLifeCount(int type, int lifeCount);
    int setEnable(int type, int enable);

    // ---- general configuration and display settings (qelDataUnitConfig.cpp) ----
    int QELGeneralConfig(int type, const void *data, int size);
    void setDefaultGeneralConfig(int type);
    int setTrackEx2Sharp(bool specialShape);
    void setTrackEx2Config(const int *config);
    void setRuleNameConfig(bool enable);

    // ---- display regions (qelDataUnitRegion.cpp) ----
    void SetQELEnlargeRegion(const RECT *rc, bool enable);
    void SetQELDisplayRegion(const RECT *rc, bool enable);
    void SetViewProportion(int widthProportion, int heightProportion);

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

    // first init still to set slot defaults and default display settings
    uint8_t m_bFirstInit = 1;

    // key/value store
    General::Korvane::CSFReadWriteMutex m_keyValueLock;
};
