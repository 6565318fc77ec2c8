/* Tessaline: draws video-analytics overlays on video windows.
 *
 * One port per video window. Open it with DRAW_Open, hand it the stream's
 * analytics data (binary records and JSON documents) with the DRAW_Input*
 * calls, and for every displayed frame call DRAW_Draw (device context and
 * window: GDI) or DRAW_DrawByRenderHandle (render-library handle).
 *
 * Threads: every call may come from any host thread; a port's state is
 * guarded by its own locks, and a port closed while another thread's call is
 * still running lives until that call returns. The library creates no threads.
 *
 * Pointers: unless a call says otherwise, every pointer the host passes is
 * owned by the host and read only during the call.
 *
 * Closed ports: a per-port call on a port that is not open does nothing and
 * returns -1 (DRAW_SetKeyValue: -2, DRAW_SetTrackEX2Sharp: 0, DRAW_Open's
 * failure: 0).
 *
 * Texts: the texts of the extra-element calls and JSON documents are UTF-8;
 * rule names of binary records, DRAW_SetRuleTrackAlarm's rule name and the
 * texts of DRAW_InputTextData follow DRAW_SetStringEncodeType (0, the
 * default: the ANSI code page; otherwise UTF-8). */
#ifndef TESSALINE_H
#define TESSALINE_H

#include <windows.h>

#include "TessalineConstants.h"

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define TESSALINE_API __declspec(dllexport)
#else
#define TESSALINE_API __attribute__((visibility("default")))
#endif

/* ---- Host records ---------------------------------------------------- */

/* Text description of DRAW_ExtraString (108 bytes). */
typedef struct ExtraStringInfo {
    int32_t fontSize;
    int32_t fontSizeMode;    /* 0 by width, 1 by diagonal, 8 unscaled */
    int32_t alignMode;       /* 0..5 */
    float sizeFactor;        /* second font size = fontSize x factor */
    int32_t textColor[4];    /* red, green, blue, alpha 0..255 */
    int32_t bgColor[4];
    int32_t bBackground;     /* non-zero: draw the background box */
    int32_t borderWidth;
    int32_t reserved;        /* not read */
    int32_t borderColor[4];
    int32_t margin[4];       /* left, top, right, bottom */
    int32_t offset[4];       /* anchor offsets left, top, right, bottom */
} ExtraStringInfo;

/* One entry of DRAW_SetRuleColor (8 bytes). */
typedef struct RuleColor {
    uint32_t ruleType;
    COLORREF color;
} RuleColor;

/* Context of DRAW_Ioctl commands 6 and 8 (128 bytes). In: x, y in 1/8192 of
 * the window. Out: objectId (over x), objectType and, for Ex2 hits, the
 * object type byte. */
typedef struct HitTestInfo {
    union {
        int32_t x;
        uint32_t objectId;
    };
    int32_t y;
    uint8_t reserved1[88];
    uint32_t objectType;
    uint8_t ex2ObjectType;
    uint8_t reserved2[27];
} HitTestInfo;

/* Element record of DRAW_SetExtraElementInfo (104 bytes); only fillColor is read. */
typedef struct ExtraElementInfo {
    uint8_t reserved1[16];
    const uint32_t *fillColor; /* null: no fill */
    uint8_t reserved2[80];
} ExtraElementInfo;

/* One host text of DRAW_InputTextData (56 bytes). */
typedef struct TextDataItem {
    const char *text;   /* null: skipped */
    int32_t x, y;       /* window pixels */
    int32_t fontSize;
    int32_t red, green, blue;
    int32_t format;
    int32_t bBackground;
    uint8_t bgColor[16];
} TextDataItem;

/* ---- Host callbacks --------------------------------------------------
 * Each runs on the host thread whose call caused it (the drawing thread
 * during DRAW_Draw / DRAW_DrawByRenderHandle, the input thread when a track
 * record erases a track), while the port holds the lock of the layer that
 * calls it. A callback may read its arguments and do its own work; it must
 * not change what that layer is walking: the draw-one-track callback must
 * not input, reset, clean or clear the port's tracks, nor close the port.
 * Pointers handed to a callback are valid only until it returns. The result
 * of every callback is ignored. */

/* An object was drawn or removed: classId and objectId are its key,
 * operation its operator (QEL_TRACK_OP_ERASE: erased), data its points or
 * box and dataKind how many (a track's point count, 1 for a box; null and 0
 * when erased). */
typedef int (*DrawOneTrackCBFunc)(uint32_t classId, uint32_t objectId, int32_t operation, int32_t objectType,
                                  const void *data, int32_t dataKind, void *user);
/* Writes the text of key (with the number n) into text, a zeroed 128-byte
 * buffer (*textSize is 128), NUL-terminated; an empty text gives an empty
 * label. Called for a few count, queue-length, size and motion labels. */
typedef int (*TranslateCBFunc)(const char *key, int32_t n, char *text, int32_t *textSize, void *user);
/* Hands the host a record of one of the draw-extra kinds (see
 * TessalineRecords.h); size is its length in bytes. */
typedef int (*DrawExtraCBFunc)(int32_t kind, const void *data, int32_t size, void *user);

/* ---- Life cycle ------------------------------------------------------ */
/* Logs the version banner and creates the port registry (any per-port call
 * creates it too, so calling it is optional). Returns 0. */
TESSALINE_API int DRAW_Startup(void);
/* Does nothing; the registry releases the ports still open at unload. */
TESSALINE_API void DRAW_Cleanup(void);
/* Opens port nPort (any number; one per video window): 1 opened, 0 already
 * open or out of memory. A new port draws through the rendering library
 * until its first DRAW_Draw with a window. */
TESSALINE_API int DRAW_Open(int nPort);
/* Releases the IoT-box images (for every port: the process-wide image
 * folder is emptied and the panel font size goes back to 16), then closes
 * the port: 0, or -1 when it was not open. A call still running on another
 * thread keeps the port's state alive until it returns. */
TESSALINE_API int DRAW_Close(int nPort);
/* Clears by type (TessalineReset; other types clear nothing): 1 when
 * nType < 46, else 0, whatever was cleared. */
TESSALINE_API int DRAW_Reset(int nPort, int nType);
/* Empties the scene: rules, tracks, alarms, grids, objects, statistics,
 * panels, regions, subtitles, parking texts; the input frame becomes 0.
 * Keeps element slots, pens, callbacks, settings, the key/value store, host
 * texts and IoT-box data. */
TESSALINE_API void DRAW_Clean(int nPort);
/* Takes one life from every stored rule and removes the rules left with none. */
TESSALINE_API void DRAW_Idle(int nPort);
/* Pauses the hold count of Ex2 objects (paused video keeps them drawn). */
TESSALINE_API void DRAW_Pause(int nPort, bool bPause);
/* Always 0. */
TESSALINE_API int DRAW_GetLastError(void);

/* ---- Input -------------------------------------------------------------
 * Every input call reads its buffer during the call only (nLen bytes; each
 * record's size and count is checked) and returns -1 for a null buffer or
 * nLen below 1, else the parser's result. nFrameSeq is the number of the
 * video frame the data belongs to; it stamps the stored records, and the
 * draw calls compare it with the frame they draw (see DRAW_Draw). Input may
 * come on any thread while another thread draws. */

/* A UTF-8 JSON document (its top-level keys name its kinds): 0 when the
 * last kind handled was taken, else -1. */
TESSALINE_API int DRAW_InputJsonData(int nPort, const void *pData, int nLen, int nFrameSeq);
/* A QelWebRuleArray of full rule records. Every call first removes the
 * stored rules (all of them when the array holds no rule, else all but lane
 * rules and rules in alarm), even when the array is then refused; a rule
 * named like a stored one is dropped. 0 taken, 1 refused. */
TESSALINE_API int DRAW_InputRuleData(int nPort, int nReserved, const void *pData, int nLen);
/* As DRAW_InputRuleData, with compact rule records. */
TESSALINE_API int DRAW_InputRuleDataEx(int nPort, int nReserved, const void *pData, int nLen);
/* Copies the event-info block (at most its first 3,740 bytes). Returns 1. */
TESSALINE_API int DRAW_InputEventInfo(int nPort, int nReserved, const void *pData, int nLen);
/* QelTrackInfo records: 0 taken, -1 refused. A record that erases a track
 * calls the draw-one-track callback on this thread. */
TESSALINE_API int DRAW_InputTrackData(int nPort, int nReserved, const void *pData, int nLen, int nFrameSeq);
/* nType is a TessalineEx2Type (its own numbering; any other number hands
 * the buffer to the timestamped boxes). */
TESSALINE_API int DRAW_InputTrackDataEx2(int nPort, int nType, const void *pData, int nLen, int nFrameSeq);
/* QelAlarmInfo records: 0, also when a buffer of the wrong size is ignored. */
TESSALINE_API int DRAW_InputAlarmData(int nPort, int nReserved, const void *pData, int nLen);
/* QelAlarmInfoEx records: 0, or 1 when an entry holds more than 128
 * objects. Writes two fields back into the host's records. */
TESSALINE_API int DRAW_InputAlarmDataEx(int nPort, int nReserved, void *pData, int nLen);
/* nQELType is a TessalineInputCode, passed on unchanged: the parser's
 * result, -1 for an unknown code. The only way to input statistics. */
TESSALINE_API int DRAW_InputQELData(int nPort, int nQELType, const void *pData, int nLen, int nFrameSeq);
/* A move-check grid: 0. */
TESSALINE_API int DRAW_InputMoveCheckData(int nPort, int nReserved, const void *pData, int nLen, int nFrameSeq);
/* Keeps copies of the texts of items 0..29 (converted from the ANSI code
 * page unless DRAW_SetStringEncodeType said UTF-8), drawn by every frame
 * until replaced; the host's array is not changed. 0; -1 for a null array
 * (even on a closed port). */
TESSALINE_API int DRAW_InputTextData(int nPort, const TextDataItem *pTextData, int nTextNumPos);
/* Does nothing: 0, whatever the port. */
TESSALINE_API int DRAW_InputJpegData(int nPort, const void *pData, int nLen);

/* ---- Drawing -------------------------------------------------------------
 * Draws the overlay of video frame nFrameSeq onto the target and returns 0
 * (also when a layer failed), or -1 for a null target or one of zero width
 * or height. Callbacks run on the calling thread during the call.
 *
 * Frames: a frame of 0 carries no frame number (rule frame stamps are then
 * ignored). A track is never drawn on the frame it was first input on, nor
 * before it; it is drawn while the drawn frame is at most 5 past its last
 * input, and removed when drawn later than that. Frame numbers compare
 * unsigned, so drawing frames 0 to 4 removes every track that has had an
 * input frame, unless DRAW_SetTrackObjectColor gave it a colour of its own.
 *
 * Back end: a port draws through the rendering library until its first
 * DRAW_Draw with a non-null window; that call switches it to GDI for good
 * (pens are made again; the video objects and the traffic-flow panel start
 * empty). Images, styled texts and IoT-box panels are drawn only through
 * the rendering library. A device context without a window does not switch. */
TESSALINE_API int DRAW_Draw(int nPort, HDC hDC, HWND hWnd, int nFrameSeq);
/* pRenderHandle is a render surface of the rendering library; never switches
 * the port to GDI. */
TESSALINE_API int DRAW_DrawByRenderHandle(int nPort, void *pRenderHandle, int nFrameSeq);
/* Stamps the stored rules with nFrameSeq: they are drawn from that frame on
 * (and at frame 0). Returns 0. */
TESSALINE_API int DRAW_Refresh(int nPort, int nFrameSeq);

/* ---- Per-port settings ---------------------------------------------------
 * The plain setters store their value as given, without a range check; a
 * setter may be called from any thread, and the next draw uses the value. */

/* Copies nRuleNum entries (at most 50): a rule of a listed type is drawn in
 * that colour. 1; -1 for no entries or no drawer. */
TESSALINE_API int DRAW_SetRuleColor(int nPort, const RuleColor *pColors, int nRuleNum);
/* The life count of element slot nType (TessalineElement); for
 * TESSALINE_ELEMENT_ALARM the drawings an alarm blinks. 0; 1 when nType >= 46. */
TESSALINE_API int DRAW_SetLifeCount(int nPort, int nType, int nLifeCount);
/* Shows or hides element slot nType; TESSALINE_ELEMENT_ALL: every slot and
 * the traffic-flow panel; TESSALINE_ELEMENT_FLOW_STAT_PANEL: that panel. 0;
 * 1 when nType >= 46. */
TESSALINE_API int DRAW_SetEnable(int nPort, int nType, int bEnable);
/* The pen of element slot nType: style as GDI pen styles, colour 0x00BBGGRR
 * (style -1: the slot's colour at width 3). At the switch to GDI the slot
 * pens are made again in their colours, style 0 and the last width set. 0;
 * 1 when nType >= 46 or the pen cannot be made; -1 without a drawer. */
TESSALINE_API int DRAW_SetPen(int nPort, int nType, int nPenStyle, int nWidth, COLORREF nColor);
/* A TessalineIoctl command with its context of nContextSize bytes, read
 * (and for hit tests written) during the call: 0 done or hit, -1 refused,
 * wrong size or no hit. */
TESSALINE_API int DRAW_Ioctl(int nPort, int nCmdType, void *pContext, int nContextSize);
/* Sets the time of a video object: 0; -2 for a negative time; -3 for an
 * unknown object. */
TESSALINE_API int DRAW_SetTime(int nPort, int nTime, int nObjectId);
/* TessalineShow bits (default TESSALINE_SHOW_DEFAULT). */
TESSALINE_API void DRAW_SetShowType(int nPort, int nShowType);
/* bEnable false: alarms of the named rule no longer mark tracks; true undoes
 * one such call. The name follows DRAW_SetStringEncodeType. */
TESSALINE_API void DRAW_SetRuleTrackAlarm(int nPort, const char *pRuleName, bool bEnable);
/* A TessalineShowTrack value. */
TESSALINE_API void DRAW_SetShowTrackType(int nPort, int nType);
/* The frame number handed with JSON object lists to the video objects. */
TESSALINE_API void DRAW_SetFrameNum(int nPort, int nFrameSeq);
/* Gives the track or Ex2 object of key (nClassId, nObjectId) a colour and
 * shape of its own; such a track is not removed as stale. The result of the
 * store; -1 for object id 0. DRAW_ClearQELConfigData drops these styles. */
TESSALINE_API int DRAW_SetTrackObjectColor(int nPort, int nClassId, int nObjectId, COLORREF color, bool bSpecialShape,
                                           bool bSpecialSingle);
/* The default shape of Ex2 objects: 1; 0 on a closed port. */
TESSALINE_API int DRAW_SetTrackEX2Sharp(int nPort, bool bSpecialShape);
/* Reads 4 values (a null pointer is ignored). */
TESSALINE_API void DRAW_SetTrackEx2Config(int nPort, const int *pConfig);
/* Shows or hides rule names. */
TESSALINE_API void DRAW_SetRuleNameConfig(int nPort, bool bEnable);
/* One region of the window (window pixels, copied): enlarge, the video shows
 * that part of the frame zoomed to the window; display, the video occupies
 * that part of the window. The overlay is mapped to match. */
TESSALINE_API void DRAW_SetQELEnlargeRegion(int nPort, const RECT *rectRegion, bool bEnable);
TESSALINE_API void DRAW_SetQELDisplayRegion(int nPort, const RECT *rectRegion, bool bEnable);
/* Clips drawing to the display region while both are enabled. */
TESSALINE_API void DRAW_SetQELRegionDrawEnable(int nPort, bool bEnable);
/* The aspect ratio of the video: the overlay is mapped into the letterbox or
 * pillarbox rectangle the video occupies in the window. */
TESSALINE_API void DRAW_SetViewProportion(int nPort, int nWidthProportion, int nHeightProportion);
/* Not supported on this platform: log a notice and do nothing. */
TESSALINE_API void DRAW_SetDrawSurfaceParam(int nPort, void *pParam);
TESSALINE_API void DRAW_SetDisplayScale(int nPort, void *pParam);
/* A configuration block of type nQELType (TessalineConfig), read during the
 * call: 0 whatever the port makes of it; -1 on a closed port. */
TESSALINE_API int DRAW_QELGeneralConfig(int nPort, int nQELType, const void *pCfgData, int nCfgSize);
/* Stores a copy of size bytes under key (TessalineKey names the keys that
 * are read); a null value or size 0 erases the key. 0; -2 on a closed port. */
TESSALINE_API int DRAW_SetKeyValue(int nPort, int key, const void *pValue, int size);
/* A TessalineClear type; other types do nothing. */
TESSALINE_API void DRAW_ClearQELConfigData(int nPort, int nClearType);
/* Draws only the followed object (DRAW_SetTrackObjID) of the smart-motion and
 * Ex2 layers. */
TESSALINE_API void DRAW_StopDrawTrackQel(int nPort, bool bStop);
/* The followed object id (-1: none). */
TESSALINE_API void DRAW_SetTrackObjID(int nPort, int nObjID);
/* Frames per second of the video (default 25); Ex2 objects are held for
 * rate x 5 / 25 drawings after their last record. */
TESSALINE_API void DRAW_SetVideoFrameRate(int nPort, int nFrameRate);

/* ---- Host callbacks: pfn and pUser are kept until replaced or the port
 * closes (null pfn: none); pUser is handed back unchanged. */
TESSALINE_API void DRAW_SetDrawOneTrackCallback(int nPort, DrawOneTrackCBFunc pfn, void *pUser);
TESSALINE_API void DRAW_SetTranslateCallback(int nPort, TranslateCBFunc pfn, void *pUser);
TESSALINE_API void DRAW_SetDrawExtraCallback(int nPort, DrawExtraCBFunc pfn, void *pUser);

/* ---- Process-wide: language and text encoding ------------------------
 * Written without a lock: set them before other threads hand in texts. */

/* TessalineEncoding of host texts in binary records and DRAW_InputTextData. */
TESSALINE_API void DRAW_SetStringEncodeType(int nStringEncodeType);
/* A JSON object of label key to text, read during the call; replaces the
 * texts of existing keys of the current language. 1 taken; 0 for null or a
 * document that does not parse. */
TESSALINE_API int DRAW_SetTranslateString(const char *languageBuffer);
/* TessalineLanguage of the labels. */
TESSALINE_API void DRAW_SetLanguageEnvi(int languageType);

/* ---- Host extra elements -------------------------------------------------
 * Each is drawn at once on the target that the port's last draw call
 * attached, in the caller's coordinates (window pixels): call them after
 * that draw, on the drawing thread, before the frame is shown. Texts are
 * UTF-8; every pointer is read during the call only. */

/* A styled text at pAnchor, rotated by angle (-90..90 degrees); drawn only
 * through the rendering library. 0; -1 for a null argument, an angle out of
 * range or a closed port. */
TESSALINE_API int DRAW_ExtraString(int nPort, const char *pTextData, const ExtraStringInfo *pTextInfo,
                                   const POINT *pAnchor, float angle);
TESSALINE_API void DRAW_ExtraText(int nPort, const char *pTextData, POINT *pPoints, COLORREF color, int nFontSize,
                                  int nAlignMode, int nLineFeedLen, bool bDrawRect);
/* Only fillColor is looked at: non-null fills later GDI ellipses in their
 * own colour. */
TESSALINE_API void DRAW_SetExtraElementInfo(int nPort, const ExtraElementInfo *pInfo);
TESSALINE_API void DRAW_ExtraEllipse(int nPort, RECT *pRect, COLORREF color);
TESSALINE_API void DRAW_ExtraPolyLine(int nPort, POINT *pPoints, int nPtCount, COLORREF color, int nWidth);
TESSALINE_API void DRAW_ExtraRectangle(int nPort, const RECT *pRect, COLORREF color, int nWidth);
/* 32-bit pixels of nBmpWidth x nBmpHeight stretched into pTarget; drawn
 * only through the rendering library. */
TESSALINE_API void DRAW_ExtraBitmap(int nPort, const void *pBits, int nBmpWidth, int nBmpHeight, const RECT *pTarget,
                                    bool bTransparent);
/* The font file of later texts on the rendering library (the path is
 * copied). */
TESSALINE_API void DRAW_ExtraSetFontFilePath(int nPort, const char *pFontFilePath);
/* Writes the size the text would take at nFontSize into *pWidth, *pHeight. */
TESSALINE_API void DRAW_ExtraGetTextWidthHeight(int nPort, const char *pTextData, int nFontSize, float *pWidth,
                                                float *pHeight);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(ExtraStringInfo) == 108, "ExtraStringInfo is 108 bytes");
static_assert(offsetof(ExtraStringInfo, sizeFactor) == 12, "ExtraStringInfo.sizeFactor");
static_assert(offsetof(ExtraStringInfo, bgColor) == 32, "ExtraStringInfo.bgColor");
static_assert(offsetof(ExtraStringInfo, bBackground) == 48, "ExtraStringInfo.bBackground");
static_assert(offsetof(ExtraStringInfo, borderColor) == 60, "ExtraStringInfo.borderColor");
static_assert(offsetof(ExtraStringInfo, margin) == 76, "ExtraStringInfo.margin");
static_assert(offsetof(ExtraStringInfo, offset) == 92, "ExtraStringInfo.offset");
static_assert(sizeof(RuleColor) == 8, "RuleColor is 8 bytes");
static_assert(sizeof(HitTestInfo) == 128, "HitTestInfo is 128 bytes");
static_assert(offsetof(HitTestInfo, y) == 4, "HitTestInfo.y");
static_assert(offsetof(HitTestInfo, objectType) == 96, "HitTestInfo.objectType");
static_assert(offsetof(HitTestInfo, ex2ObjectType) == 100, "HitTestInfo.ex2ObjectType");
static_assert(sizeof(ExtraElementInfo) == 104, "ExtraElementInfo is 104 bytes");
static_assert(offsetof(ExtraElementInfo, fillColor) == 16, "ExtraElementInfo.fillColor");
static_assert(sizeof(TextDataItem) == 56, "TextDataItem is 56 bytes");
static_assert(offsetof(TextDataItem, x) == 8, "TextDataItem.x");
static_assert(offsetof(TextDataItem, format) == 32, "TextDataItem.format");
static_assert(offsetof(TextDataItem, bgColor) == 40, "TextDataItem.bgColor");
#endif

#endif
