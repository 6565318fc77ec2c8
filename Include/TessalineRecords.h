/* Tessaline binary records: the layouts of the binary buffers a host builds
 * for the DRAW_Input* calls, and of the records the library hands back
 * through the draw-extra callback. Little-endian; offsets and sizes are
 * fixed (checked below). Include it after, or instead of, Tessaline.h when
 * building binary records.
 *
 * Coordinates of analytics geometry lie in 0..8191 on both axes, x from the
 * left, y from the top. */
#ifndef TESSALINE_RECORDS_H
#define TESSALINE_RECORDS_H

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define TESSALINE_RECORD_CHECK(cond, what) static_assert(cond, what)
#else
#define TESSALINE_RECORD_CHECK(cond, what) _Static_assert(cond, what)
#endif

/* One point of analytics geometry (8 bytes). */
typedef struct QelPoint {
    int32_t x;
    int32_t y;
} QelPoint;

/* A polygon or polyline (260 bytes): the first nPointNum (0..32) points count. */
typedef struct QelRegion {
    int32_t nPointNum;
    QelPoint points[32];
} QelRegion;

TESSALINE_RECORD_CHECK(sizeof(QelPoint) == 8, "QelPoint layout");
TESSALINE_RECORD_CHECK(sizeof(QelRegion) == 260, "QelRegion layout");

/* ---- Rule arrays: DRAW_InputRuleData (QelWebRule records) and
 * DRAW_InputRuleDataEx (QelWebRuleEx records) ------------------------------
 *
 * pData points to a QelWebRuleArray, nLen is its length (at least 16). The
 * header points to nRuleCnt records that follow one another without gaps,
 * each starting nStructSize bytes after the one before. When pRule points
 * into [pData, pData + nLen) the records must lie wholly inside that buffer;
 * otherwise pRule is the host's own memory holding nRuleCnt whole records.
 * A count of 0 removes every stored rule; any call first removes the stored
 * rules except lane rules and rules in alarm. A rule named like one stored
 * is dropped. Rule names follow DRAW_SetStringEncodeType. */
typedef struct QelWebRuleArray {
    int32_t reserved;   /* not read */
    int32_t nRuleCnt;
    const void *pRule;  /* first record */
} QelWebRuleArray;

TESSALINE_RECORD_CHECK(sizeof(QelWebRuleArray) == 16, "QelWebRuleArray layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleArray, nRuleCnt) == 4, "QelWebRuleArray layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleArray, pRule) == 8, "QelWebRuleArray layout");

/* Full form (35,172 bytes). */
typedef struct QelWebRule {
    uint32_t nStructSize;        /* 35172; at least 34945 */
    uint32_t nRuleType;
    uint32_t bEnable;            /* 0: the rule is not stored */
    int32_t nDirection;          /* -1 none, 0 enter, 1 leave, 2 both */
    uint8_t reserved1[700];
    char sRuleName[128];         /* terminated */
    int32_t nDetectLinePointNum; /* 0..32 */
    QelPoint detectLine[32];
    QelRegion ruleRegions[100];
    int32_t nRuleRegionNum;      /* 0..100 */
    QelRegion detectRegions[20];
    int32_t nDetectRegionNum;    /* 0..20 */
    QelRegion excludeRegions[10];
    int32_t nExcludeRegionNum;   /* 0..10 */
    int32_t nRuleId;
    QelPoint directionLine[2];
    QelPoint namePoint;          /* type 803 only; x < 0: none */
    uint8_t bBlinkOff;           /* non-zero: the rule never shows an alarm */
    uint8_t reserved2[227];
} QelWebRule;

TESSALINE_RECORD_CHECK(sizeof(QelWebRule) == 35172, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, sRuleName) == 716, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, nDetectLinePointNum) == 844, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, ruleRegions) == 1104, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, nRuleRegionNum) == 27104, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, detectRegions) == 27108, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, nDetectRegionNum) == 32308, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, excludeRegions) == 32312, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, nExcludeRegionNum) == 34912, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, nRuleId) == 34916, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, directionLine) == 34920, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, namePoint) == 34936, "QelWebRule layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRule, bBlinkOff) == 34944, "QelWebRule layout");

/* Compact form (4,484 bytes): one rule region and one detect region, whose
 * point counts tell whether the rule has them. */
typedef struct QelWebRuleEx {
    uint32_t nStructSize;        /* 4484; at least 4257 */
    uint32_t nRuleType;
    uint32_t bEnable;
    int32_t nDirection;
    uint8_t reserved1[700];
    char sRuleName[128];
    int32_t nDetectLinePointNum;
    QelPoint detectLine[32];
    QelRegion ruleRegion;
    QelRegion detectRegion;      /* its nPointNum is the detect region's point count */
    QelRegion excludeRegions[10];
    int32_t nExcludeRegionNum;
    int32_t nRuleId;
    QelPoint directionLine[2];
    QelPoint namePoint;
    uint8_t bBlinkOff;
    uint8_t reserved2[227];
} QelWebRuleEx;

TESSALINE_RECORD_CHECK(sizeof(QelWebRuleEx) == 4484, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, sRuleName) == 716, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, ruleRegion) == 1104, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, detectRegion) == 1364, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, excludeRegions) == 1624, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, nExcludeRegionNum) == 4224, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, nRuleId) == 4228, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, directionLine) == 4232, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, namePoint) == 4248, "QelWebRuleEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelWebRuleEx, bBlinkOff) == 4256, "QelWebRuleEx layout");

/* ---- Draw-extra callback records -------------------------------------- */

/* Kind 0, point record (32 bytes). x and y are window pixels when sent. */
typedef struct DrawExtraPointRecord {
    uint32_t tag;       /* 0 for Ex2 objects */
    int32_t x;
    int32_t y;
    COLORREF colour;
    uint8_t reserved[16];
} DrawExtraPointRecord;

TESSALINE_RECORD_CHECK(sizeof(DrawExtraPointRecord) == 32, "DrawExtraPointRecord layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraPointRecord, colour) == 12, "DrawExtraPointRecord layout");

/* ---- Object records: one detected object (692 bytes), as the host embeds
 * it in QelAlarmInfoEx and as the object list document is turned into.
 * Texts fill their field without a terminator when they are as long as it.
 * Boxes are left, top, right, bottom in 0..8191. Packed to 4 so that the two
 * 64-bit offsets keep the record at its host size. ------------------------ */
typedef struct QelTimeStamp {
    uint32_t year;        /* four digits */
    uint32_t month;       /* 1..12 */
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
    uint32_t millisecond;
    uint32_t reserved[2];
} QelTimeStamp;

TESSALINE_RECORD_CHECK(sizeof(QelTimeStamp) == 36, "QelTimeStamp layout");

#pragma pack(push, 4)
typedef struct QelObjectInfo {
    int32_t nObjectID;
    char sObjectType[128];
    int32_t nConfidence;
    int32_t nAction;
    int32_t boundingBox[4];
    int16_t nCenterX;
    int16_t nCenterY;
    int32_t nContourNum;          /* 0..16 */
    int16_t contour[16][2];       /* x, y */
    uint32_t nMainColor;
    char sText[128];
    char sCategory[62];
    uint16_t nCarLogoIndex;
    uint16_t nSubBrand;
    uint8_t reserved1[42];
    uint8_t bShotFrame;
    uint8_t bMainColor;
    uint8_t reserved2;
    uint8_t nTimeType;            /* 0 absolute, 1 relative */
    QelTimeStamp currentTime;
    QelTimeStamp startTime;
    QelTimeStamp endTime;
    int32_t originalBoundingBox[4];
    int32_t signBoundingBox[4];
    uint32_t nCurrentSequence;
    uint32_t nBeginSequence;
    uint32_t nEndSequence;
    int64_t nBeginFileOffset;
    int64_t nEndFileOffset;
    uint8_t colorSimilar[8];      /* one flag per colour code 0..7 */
    uint8_t reserved3[16];
    int32_t nRelativeID;
    char sSubText[20];
    uint16_t nBrandYear;
    uint8_t reserved4[2];
} QelObjectInfo;
#pragma pack(pop)

TESSALINE_RECORD_CHECK(sizeof(QelObjectInfo) == 692, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, nConfidence) == 132, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, boundingBox) == 140, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, nContourNum) == 160, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, nMainColor) == 228, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, sCategory) == 360, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, bShotFrame) == 468, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, currentTime) == 472, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, originalBoundingBox) == 580, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, nCurrentSequence) == 612, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, nBeginFileOffset) == 624, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, colorSimilar) == 640, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, nRelativeID) == 664, "QelObjectInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelObjectInfo, nBrandYear) == 688, "QelObjectInfo layout");

/* ---- Alarm buffers: DRAW_InputAlarmData (QelAlarmInfoArray, exactly 62,980
 * bytes) and DRAW_InputAlarmDataEx (QelAlarmInfoExArray, exactly 5,688,840
 * bytes) ------------------------------------------------------------------
 *
 * The first nAlarmNum (1..64) records count; a buffer of another length or
 * count is ignored and the call still returns 0. Each record names a rule
 * (by its name, in the encoding of DRAW_SetStringEncodeType) whose stored
 * rules then blink in the alarm look for the alarm life (DRAW_SetLifeCount
 * type 2; -1: the status is the life). DRAW_InputAlarmDataEx returns 1 when
 * a record holds more than 128 objects; the records before it are applied.
 * It writes into the host's buffer: nStatus = 1 for event type 4 when the
 * record has objects, nObjectClass = 0 for event types 769 and 770. The
 * buffers are read during the call only. */
typedef struct QelAlarmInfo {
    uint8_t reserved1[128];  /* not read */
    char sRuleName[128];     /* terminated unless full */
    uint32_t nEventType;
    uint8_t reserved2[716];  /* not read */
    uint32_t nStatus;        /* 0, 1, 2; any other value counts as 3 */
    uint8_t reserved3[4];    /* not read */
} QelAlarmInfo;

typedef struct QelAlarmInfoArray {
    int32_t nAlarmNum;       /* 1..64 */
    QelAlarmInfo alarms[64];
} QelAlarmInfoArray;

TESSALINE_RECORD_CHECK(sizeof(QelAlarmInfo) == 984, "QelAlarmInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfo, sRuleName) == 128, "QelAlarmInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfo, nEventType) == 256, "QelAlarmInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfo, nStatus) == 976, "QelAlarmInfo layout");
TESSALINE_RECORD_CHECK(sizeof(QelAlarmInfoArray) == 62980, "QelAlarmInfoArray layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoArray, alarms) == 4, "QelAlarmInfoArray layout");

typedef struct QelAlarmInfoEx {
    uint8_t reserved1[128];  /* not read */
    char sRuleName[128];     /* as in QelAlarmInfo */
    uint8_t bAlarmLook;      /* type-803 rules: non-zero gives the name point the alarm colour */
    uint8_t reserved2[27];   /* not read */
    uint32_t nStatus;        /* as in QelAlarmInfo */
    uint32_t nEventType;     /* 13: the object boxes blink as alarm rectangles */
    int32_t nObjectNum;      /* 0..128 */
    QelObjectInfo objects[128]; /* object id and bounding box are read */
    int32_t nObjectClass;    /* kind of the objects' tracks */
    uint8_t reserved3[12];   /* not read */
} QelAlarmInfoEx;

typedef struct QelAlarmInfoExArray {
    int32_t nAlarmNum;       /* 1..64 */
    int32_t reserved;        /* not read */
    QelAlarmInfoEx alarms[64];
} QelAlarmInfoExArray;

TESSALINE_RECORD_CHECK(sizeof(QelAlarmInfoEx) == 88888, "QelAlarmInfoEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoEx, sRuleName) == 128, "QelAlarmInfoEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoEx, bAlarmLook) == 256, "QelAlarmInfoEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoEx, nStatus) == 284, "QelAlarmInfoEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoEx, nEventType) == 288, "QelAlarmInfoEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoEx, nObjectNum) == 292, "QelAlarmInfoEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoEx, objects) == 296, "QelAlarmInfoEx layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoEx, nObjectClass) == 88872, "QelAlarmInfoEx layout");
TESSALINE_RECORD_CHECK(sizeof(QelAlarmInfoExArray) == 5688840, "QelAlarmInfoExArray layout");
TESSALINE_RECORD_CHECK(offsetof(QelAlarmInfoExArray, alarms) == 8, "QelAlarmInfoExArray layout");

/* ---- Track records: DRAW_InputTrackData, a whole number of QelTrackInfo
 * (232 bytes) back to back ------------------------------------------------ */
typedef struct QelTrackPoint {
    int16_t x;               /* centre */
    int16_t y;
    int16_t halfWidth;
    int16_t halfHeight;
} QelTrackPoint;

typedef struct QelTrackInfo {
    int32_t nObjectKind;     /* track key: kind "." object id */
    int32_t nObjectID;
    int32_t bBox;            /* non-zero: the box is stored and drawn */
    QelTrackPoint points[10];
    int32_t nPointNum;       /* 0..10 */
    int32_t nOperator;       /* 1, 2 create; 3 erase; 4 disable; else update */
    uint8_t reserved1[4];    /* not read */
    uint8_t nFlags;          /* bit 0 follow track; bit 7 points in 0..8191, else 0..1023 */
    uint8_t nKind;           /* handed to the draw-one-track callback */
    uint8_t nKindFlag;       /* with nKind 11: the alarm look */
    uint8_t reserved2[121];  /* not read */
    uint32_t nFrameSeq;      /* replaced by the input's frame */
} QelTrackInfo;

TESSALINE_RECORD_CHECK(sizeof(QelTrackPoint) == 8, "QelTrackPoint layout");
TESSALINE_RECORD_CHECK(sizeof(QelTrackInfo) == 232, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, points) == 12, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nPointNum) == 92, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nOperator) == 96, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nFlags) == 104, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nFrameSeq) == 228, "QelTrackInfo layout");

#endif
