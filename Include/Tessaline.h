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

/* ---- Host callbacks -------------------------------------------------- */

/* An object was drawn or removed; data is a box or point list, or null. */
typedef int (*DrawOneTrackCBFunc)(uint32_t classId, uint32_t objectId, int32_t operation, int32_t objectType,
                                  const void *data, int32_t dataKind, void *user);
/* Writes the text of key (with the number n) into text, a zeroed 128-byte
 * buffer (*textSize is 128), NUL-terminated. */
typedef int (*TranslateCBFunc)(const char *key, int32_t n, char *text, int32_t *textSize, void *user);
/* Hands the host a record of one of the draw-extra kinds. */
typedef int (*DrawExtraCBFunc)(int32_t kind, const void *data, int32_t size, void *user);

/* ---- Life cycle ------------------------------------------------------ */
TESSALINE_API int DRAW_Startup(void);
TESSALINE_API void DRAW_Cleanup(void);
TESSALINE_API int DRAW_Open(int nPort);                 /* 1 opened; 0 already open */
TESSALINE_API int DRAW_Close(int nPort);                /* 0; -1 not open */
TESSALINE_API int DRAW_Reset(int nPort, int nType);     /* 1 when nType < 46, else 0 */
TESSALINE_API void DRAW_Clean(int nPort);
TESSALINE_API void DRAW_Idle(int nPort);
TESSALINE_API void DRAW_Pause(int nPort, bool bPause);
TESSALINE_API int DRAW_GetLastError(void);

/* ---- Input: -1 for a null buffer or nLen below 1, else the parser's result */
TESSALINE_API int DRAW_InputJsonData(int nPort, const void *pData, int nLen, int nFrameSeq);
TESSALINE_API int DRAW_InputRuleData(int nPort, int nReserved, const void *pData, int nLen);
TESSALINE_API int DRAW_InputRuleDataEx(int nPort, int nReserved, const void *pData, int nLen);
TESSALINE_API int DRAW_InputEventInfo(int nPort, int nReserved, const void *pData, int nLen);
TESSALINE_API int DRAW_InputTrackData(int nPort, int nReserved, const void *pData, int nLen, int nFrameSeq);
TESSALINE_API int DRAW_InputTrackDataEx2(int nPort, int nType, const void *pData, int nLen, int nFrameSeq);
/* Input type 5 writes two fields back into the host's records. */
TESSALINE_API int DRAW_InputAlarmData(int nPort, int nReserved, const void *pData, int nLen);
TESSALINE_API int DRAW_InputAlarmDataEx(int nPort, int nReserved, void *pData, int nLen);
TESSALINE_API int DRAW_InputQELData(int nPort, int nQELType, const void *pData, int nLen, int nFrameSeq);
TESSALINE_API int DRAW_InputMoveCheckData(int nPort, int nReserved, const void *pData, int nLen, int nFrameSeq);
/* Keeps copies of up to 30 texts. */
TESSALINE_API int DRAW_InputTextData(int nPort, const TextDataItem *pTextData, int nTextNumPos);
TESSALINE_API int DRAW_InputJpegData(int nPort, const void *pData, int nLen);

/* ---- Drawing --------------------------------------------------------- */
TESSALINE_API int DRAW_Draw(int nPort, HDC hDC, HWND hWnd, int nFrameSeq);
TESSALINE_API int DRAW_DrawByRenderHandle(int nPort, void *pRenderHandle, int nFrameSeq);
TESSALINE_API int DRAW_Refresh(int nPort, int nFrameSeq);

/* ---- Per-port settings ----------------------------------------------- */
TESSALINE_API int DRAW_SetRuleColor(int nPort, const RuleColor *pColors, int nRuleNum);
TESSALINE_API int DRAW_SetLifeCount(int nPort, int nType, int nLifeCount);
TESSALINE_API int DRAW_SetEnable(int nPort, int nType, int bEnable);
TESSALINE_API int DRAW_SetPen(int nPort, int nType, int nPenStyle, int nWidth, COLORREF nColor);
TESSALINE_API int DRAW_Ioctl(int nPort, int nCmdType, void *pContext, int nContextSize);
TESSALINE_API int DRAW_SetTime(int nPort, int nTime, int nObjectId);
TESSALINE_API void DRAW_SetShowType(int nPort, int nShowType);
TESSALINE_API void DRAW_SetRuleTrackAlarm(int nPort, const char *pRuleName, bool bEnable);
TESSALINE_API void DRAW_SetShowTrackType(int nPort, int nType);
TESSALINE_API void DRAW_SetFrameNum(int nPort, int nFrameSeq);
TESSALINE_API int DRAW_SetTrackObjectColor(int nPort, int nClassId, int nObjectId, COLORREF color, bool bSpecialShape,
                                           bool bSpecialSingle);
TESSALINE_API int DRAW_SetTrackEX2Sharp(int nPort, bool bSpecialShape);
TESSALINE_API void DRAW_SetTrackEx2Config(int nPort, const int *pConfig); /* 4 values */
TESSALINE_API void DRAW_SetRuleNameConfig(int nPort, bool bEnable);
TESSALINE_API void DRAW_SetQELEnlargeRegion(int nPort, const RECT *rectRegion, bool bEnable);
TESSALINE_API void DRAW_SetQELDisplayRegion(int nPort, const RECT *rectRegion, bool bEnable);
TESSALINE_API void DRAW_SetQELRegionDrawEnable(int nPort, bool bEnable);
TESSALINE_API void DRAW_SetViewProportion(int nPort, int nWidthProportion, int nHeightProportion);
/* Not supported on this platform: log a notice and do nothing. */
TESSALINE_API void DRAW_SetDrawSurfaceParam(int nPort, void *pParam);
TESSALINE_API void DRAW_SetDisplayScale(int nPort, void *pParam);
/* Returns 0 whatever the port makes of the block. */
TESSALINE_API int DRAW_QELGeneralConfig(int nPort, int nQELType, const void *pCfgData, int nCfgSize);
TESSALINE_API int DRAW_SetKeyValue(int nPort, int key, const void *pValue, int size);
TESSALINE_API void DRAW_ClearQELConfigData(int nPort, int nClearType);
TESSALINE_API void DRAW_StopDrawTrackQel(int nPort, bool bStop);
TESSALINE_API void DRAW_SetTrackObjID(int nPort, int nObjID);
TESSALINE_API void DRAW_SetVideoFrameRate(int nPort, int nFrameRate);

/* ---- Host callbacks (user is handed back unchanged) ------------------ */
TESSALINE_API void DRAW_SetDrawOneTrackCallback(int nPort, DrawOneTrackCBFunc pfn, void *pUser);
TESSALINE_API void DRAW_SetTranslateCallback(int nPort, TranslateCBFunc pfn, void *pUser);
TESSALINE_API void DRAW_SetDrawExtraCallback(int nPort, DrawExtraCBFunc pfn, void *pUser);

/* ---- Process-wide: language and text encoding ------------------------ */
TESSALINE_API void DRAW_SetStringEncodeType(int nStringEncodeType);
/* A JSON object of key to text; replaces the texts of existing keys. */
TESSALINE_API int DRAW_SetTranslateString(const char *languageBuffer);
TESSALINE_API void DRAW_SetLanguageEnvi(int languageType);

/* ---- Host extra elements: drawn at once on the target of the last draw */
TESSALINE_API int DRAW_ExtraString(int nPort, const char *pTextData, const ExtraStringInfo *pTextInfo,
                                   const POINT *pAnchor, float angle);
TESSALINE_API void DRAW_ExtraText(int nPort, const char *pTextData, POINT *pPoints, COLORREF color, int nFontSize,
                                  int nAlignMode, int nLineFeedLen, bool bDrawRect);
TESSALINE_API void DRAW_SetExtraElementInfo(int nPort, const ExtraElementInfo *pInfo);
TESSALINE_API void DRAW_ExtraEllipse(int nPort, RECT *pRect, COLORREF color);
TESSALINE_API void DRAW_ExtraPolyLine(int nPort, POINT *pPoints, int nPtCount, COLORREF color, int nWidth);
TESSALINE_API void DRAW_ExtraRectangle(int nPort, const RECT *pRect, COLORREF color, int nWidth);
TESSALINE_API void DRAW_ExtraBitmap(int nPort, const void *pBits, int nBmpWidth, int nBmpHeight, const RECT *pTarget,
                                    bool bTransparent);
TESSALINE_API void DRAW_ExtraSetFontFilePath(int nPort, const char *pFontFilePath);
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
