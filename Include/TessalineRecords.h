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

#include "TessalineConstants.h"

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

/* ---- Draw-extra callback: kinds and the Ex2 object block ---------------- *
 * Kind 0: DrawExtraPointRecord. Kind 1: DrawExtraObjectBlock. Kinds 2 and 3:
 * the host's own Ex2 attribute blocks (QEL_EX2_ATTR_BLOCK_SMALL and _LARGE
 * bytes) handed back once each. Every record is valid during the call only. */
#define DRAW_EXTRA_KIND_POINT 0
#define DRAW_EXTRA_KIND_EX2_OBJECT 1
#define DRAW_EXTRA_KIND_EX2_ATTR_SMALL 2
#define DRAW_EXTRA_KIND_EX2_ATTR_LARGE 3

/* Kind 1 (1232 bytes): one drawn Ex2 object. The byte ranges are copies of
 * the QelTrackEx2Info record at the offsets named. */
typedef struct DrawExtraObjectBlock {
    uint32_t objectId;
    uint8_t objType;
    uint8_t classId;
    int16_t box[4];          /* window pixels: centre x, centre y, half width, half height */
    uint8_t reserved14[2];
    COLORREF lineColour;     /* as the object is drawn */
    uint32_t frame;          /* drawing frame */
    uint8_t reserved24[28];
    uint32_t attrFlags;
    uint8_t vehicleBytes[448];  /* record bytes 76..523 */
    uint8_t altBoxBytes[128];   /* record bytes 1356..1483 */
    uint8_t motionBytes[184];   /* record bytes 2460..2643 */
    uint8_t gpsBytes[24];       /* record bytes 2648..2671 */
    uint8_t reserved840[392];
} DrawExtraObjectBlock;

TESSALINE_RECORD_CHECK(sizeof(DrawExtraObjectBlock) == 1232, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, box) == 6, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, lineColour) == 16, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, frame) == 20, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, attrFlags) == 52, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, vehicleBytes) == 56, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, altBoxBytes) == 504, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, motionBytes) == 632, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, gpsBytes) == 816, "DrawExtraObjectBlock layout");
TESSALINE_RECORD_CHECK(offsetof(DrawExtraObjectBlock, reserved840) == 840, "DrawExtraObjectBlock layout");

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
    int32_t nOperator;       /* QEL_TRACK_OP_ */
    uint8_t reserved1[4];    /* not read */
    uint8_t nFlags;          /* QEL_TRACK_FLAG_ bits */
    uint8_t nKind;           /* handed to the draw-one-track callback */
    uint8_t nKindFlag;       /* with nKind 11: the alarm look */
    uint8_t reserved2[121];  /* not read */
    uint32_t nFrameSeq;      /* replaced by the input's frame */
} QelTrackInfo;

/* nOperator: any value not listed updates the track. */
#define QEL_TRACK_OP_UPDATE 0
#define QEL_TRACK_OP_CREATE 1        /* creates the track, or updates it */
#define QEL_TRACK_OP_CREATE_TOO 2    /* the same */
#define QEL_TRACK_OP_ERASE 3
#define QEL_TRACK_OP_DISABLE 4       /* kept, not drawn */
/* nFlags, read from the newest record of the track. */
#define QEL_TRACK_FLAG_FOLLOW 0x01   /* a follow-mode track, drawn with corner brackets */
#define QEL_TRACK_FLAG_8192 0x80     /* points in 0..8191, else in 0..1023 */

TESSALINE_RECORD_CHECK(sizeof(QelTrackPoint) == 8, "QelTrackPoint layout");
TESSALINE_RECORD_CHECK(sizeof(QelTrackInfo) == 232, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nObjectID) == 4, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, bBox) == 8, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, points) == 12, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nPointNum) == 92, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nOperator) == 96, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nFlags) == 104, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nKind) == 105, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nKindFlag) == 106, "QelTrackInfo layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackInfo, nFrameSeq) == 228, "QelTrackInfo layout");

/* ---- Ex2 objects: DRAW_InputTrackDataEx2 type 7 / DRAW_InputQELData 14 ----
 *
 * One self-sized record per object and frame; a buffer holds records one
 * after the other. Boxes are {centre x, centre y, half width, half height}
 * in 0..8191. Queue records (objType 18) and selection records (subKind 2)
 * keep this header and lay a body of their own from offset 72 (below). */
#define QEL_TRACK_EX2_SIZE 4096
#define QEL_EX2_MAX_BOX_LIST 32
#define QEL_EX2_AUX_GROUPS 4
#define QEL_EX2_AUX_BOXES 4
#define QEL_EX2_ATTR_BLOCK_SMALL 22964  /* subKind 3, pointer at 3784 */
#define QEL_EX2_ATTR_BLOCK_LARGE 205536 /* subKind 4, pointer at 3792 */

typedef struct QelTrackEx2Info {
    uint8_t classId;             /* key, first half; 'V' holds 10 draws */
    uint8_t reserved1[35];
    uint32_t objectId;           /* key, second half */
    int16_t box[4];
    uint8_t objType;             /* 2, 5: main record; 18 queue */
    uint8_t reserved49;
    uint8_t operatorType;        /* 0..2 store, 3 remove, else ignored */
    uint8_t level;
    uint32_t nStructSize;        /* 4096 in this layout */
    uint8_t reserved56;
    uint8_t subKind;             /* 0, 1 object; 2 selection; 3, 4 with attribute block */
    uint8_t reserved58[14];
    uint32_t attrFlags;          /* optional parts present */
    uint8_t vehicleColorValid;
    uint8_t vehicleType;
    uint16_t vehicleBrand;
    uint8_t vehicleColor[3];     /* red, green, blue */
    uint8_t reserved83[5];
    int16_t vehicleBox[4];
    uint8_t carLogo;
    uint8_t reserved97[107];
    uint8_t plateEncoding;       /* 0 ANSI, 1 4-byte units */
    uint8_t plateLength;
    uint8_t reserved206[2];
    char plateText[252];
    uint8_t colorValid;
    uint8_t reserved461[4];
    uint8_t colorBgr[3];         /* blue, green, red */
    char colorCode[4];
    uint8_t reserved472[2];
    uint16_t colorWidthScale;
    uint8_t colorLogo;
    uint8_t reserved477[48];
    uint8_t boxListCount;        /* at most 32 */
    uint8_t trajectoryAlarm;     /* 1: the trajectory in the alarm pen */
    uint8_t reserved527;
    int16_t boxList[QEL_EX2_MAX_BOX_LIST][4]; /* oldest first */
    uint8_t reserved784[508];
    uint8_t speedUnit;           /* 0 px/s, 1 cm/s, 2 km/h */
    uint8_t reserved1293;
    uint16_t speed;
    uint8_t reserved1296[60];
    int16_t altBox[4];
    uint8_t reserved1364[56];
    uint8_t humanAttrs[20];
    uint8_t reserved1440[300];
    uint8_t auxCounts[QEL_EX2_AUX_GROUPS]; /* at most 4 each */
    int16_t auxBoxes[QEL_EX2_AUX_GROUPS][QEL_EX2_AUX_BOXES][4];
    uint8_t reserved1872[125];
    uint8_t personNameLength;
    char personName[63];
    uint8_t personKindLength;
    char personKind[127];
    uint8_t captionLength;
    char caption[254];
    uint32_t duration;           /* seconds */
    uint8_t reserved2448[12];
    uint8_t nonMotorColor[3];
    uint8_t reserved2463;
    uint8_t nonMotorKind;        /* 1 bicycle, 2 tricycle, 3 two-wheeler */
    uint8_t riderCount;
    uint8_t reserved2466[50];
    uint16_t lengthM;
    uint8_t heightM;
    uint8_t speedMps;
    uint16_t distanceM;
    uint8_t reserved2522[50];
    uint16_t distanceCm;
    int16_t angle;               /* hundredths of a degree */
    uint16_t speedKmh100;
    uint8_t motionKind;          /* 0 unknown, 1 human, 2 motor vehicle */
    uint8_t reserved2579;
    uint16_t motionId;
    uint8_t reserved2582[30];
    uint8_t secondIdValid;
    uint8_t reserved2613[3];
    uint32_t secondId;
    uint8_t reserved2620[28];
    double gps[2];
    uint8_t reserved2664[1120];
    const void *attrBlockSmall;  /* valid during the input call only */
    const void *attrBlockLarge;
    uint8_t reserved3800[296];
} QelTrackEx2Info;

TESSALINE_RECORD_CHECK(sizeof(QelTrackEx2Info) == QEL_TRACK_EX2_SIZE, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, objectId) == 36, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, box) == 40, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, objType) == 48, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, operatorType) == 50, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, level) == 51, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, nStructSize) == 52, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, subKind) == 57, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, attrFlags) == 72, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, vehicleBox) == 88, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, carLogo) == 96, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, plateEncoding) == 204, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, plateText) == 208, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, colorValid) == 460, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, colorBgr) == 465, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, colorWidthScale) == 474, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, colorLogo) == 476, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, boxListCount) == 525, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, boxList) == 528, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, speedUnit) == 1292, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, speed) == 1294, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, altBox) == 1356, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, humanAttrs) == 1420, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, auxCounts) == 1740, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, auxBoxes) == 1744, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, personNameLength) == 1997, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, personKindLength) == 2061, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, captionLength) == 2189, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, duration) == 2444, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, nonMotorColor) == 2460, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, nonMotorKind) == 2464, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, lengthM) == 2516, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, distanceM) == 2520, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, distanceCm) == 2572, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, motionKind) == 2578, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, motionId) == 2580, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, secondIdValid) == 2612, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, secondId) == 2616, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, gps) == 2648, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, attrBlockSmall) == 3784, "QelTrackEx2Info layout");
TESSALINE_RECORD_CHECK(offsetof(QelTrackEx2Info, attrBlockLarge) == 3792, "QelTrackEx2Info layout");

/* Queue records (objType TESSALINE_EX2_OBJ_QUEUE) and selection records
 * (subKind TESSALINE_EX2_SUB_SELECTION) are QelTrackEx2Info records of 4,096
 * bytes whose header (the fields before attrFlags: key, objType,
 * operatorType, nStructSize, subKind) is that of QelTrackEx2Info; from
 * offset 72 on they carry a body of their own. QelTrackEx2Record overlays
 * the three: write the header through .info, the body through .queue or
 * .selection. */
#define QEL_TRACK_EX2_HEAD_SIZE 72
#define QEL_EX2_MAX_QUEUE_ITEMS 5

/* One queue: two polygons, the queue line and its length (48 bytes). A pen
 * byte of 0 leaves its polygon out, 1 draws it with the track pen, any
 * other value with the alarm pen. Points are {x, y}. */
typedef struct QelEx2QueueItem {
    uint8_t reserved0[2];
    uint8_t penA;
    uint8_t penB;
    uint32_t lengthCm;           /* shown in whole metres */
    int16_t line[4];             /* x1, y1, x2, y2 */
    int16_t polygonA[4][2];
    int16_t polygonB[4][2];
} QelEx2QueueItem;

TESSALINE_RECORD_CHECK(sizeof(QelEx2QueueItem) == 48, "QelEx2QueueItem layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2QueueItem, penA) == 2, "QelEx2QueueItem layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2QueueItem, penB) == 3, "QelEx2QueueItem layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2QueueItem, lengthCm) == 4, "QelEx2QueueItem layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2QueueItem, line) == 8, "QelEx2QueueItem layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2QueueItem, polygonA) == 16, "QelEx2QueueItem layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2QueueItem, polygonB) == 32, "QelEx2QueueItem layout");

/* Queue record: an itemCount outside 1..5 draws nothing. */
typedef struct QelEx2QueueRecord {
    uint8_t head[QEL_TRACK_EX2_HEAD_SIZE]; /* the QelTrackEx2Info header */
    uint8_t itemCount;
    uint8_t reserved73[7];
    QelEx2QueueItem items[QEL_EX2_MAX_QUEUE_ITEMS];
    uint8_t reserved320[3776];
} QelEx2QueueRecord;

TESSALINE_RECORD_CHECK(sizeof(QelEx2QueueRecord) == QEL_TRACK_EX2_SIZE, "QelEx2QueueRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2QueueRecord, itemCount) == 72, "QelEx2QueueRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2QueueRecord, items) == 80, "QelEx2QueueRecord layout");

/* One lane of a selection record (188 bytes): two lines (x1, y1, x2, y2),
 * solid or dashed, crossed by mark lines at the given heights (0..8191 down
 * the picture). markCount heights give markCount - 1 mark lines, the lane's
 * name on the first; the last height is not read. */
#define QEL_EX2_LANE_HEIGHTS 74
#define QEL_EX2_LANE_NAME_CHARS 19

typedef struct QelEx2SelectionLane {
    uint8_t reserved0;
    uint8_t solidLines;          /* 0: dashed lines (a vertical one is left out) */
    uint8_t reserved2[2];
    int16_t left[4];
    int16_t right[4];
    char name[QEL_EX2_LANE_NAME_CHARS]; /* not terminated when it fills the field */
    uint8_t markCount;
    int16_t heights[QEL_EX2_LANE_HEIGHTS];
} QelEx2SelectionLane;

TESSALINE_RECORD_CHECK(sizeof(QelEx2SelectionLane) == 188, "QelEx2SelectionLane layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionLane, solidLines) == 1, "QelEx2SelectionLane layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionLane, left) == 4, "QelEx2SelectionLane layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionLane, right) == 12, "QelEx2SelectionLane layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionLane, name) == 20, "QelEx2SelectionLane layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionLane, markCount) == 39, "QelEx2SelectionLane layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionLane, heights) == 40, "QelEx2SelectionLane layout");

/* Selection record: selects the object of its key (a new selectionIndex
 * replaces the selection, a repeated one is ignored) and carries the lanes
 * and the numbered trajectory drawn for it. The fixed part holds
 * QEL_EX2_SELECTION_LANES lanes beside the trajectory. Lanes are laid one
 * after the other from offsetof(lanes): a laneCount above 5 (at most
 * QEL_EX2_MAX_LANES) goes on over the trajectory fields, lane k at
 * offsetof(QelEx2SelectionRecord, lanes) + 188 * k, and those bytes are then
 * read both ways. Trajectory point i is points[i], labelled numbers[i]. */
#define QEL_EX2_SELECTION_LANES 5
#define QEL_EX2_MAX_LANES 21
#define QEL_EX2_MAX_POINTS 140

typedef struct QelEx2SelectionRecord {
    uint8_t head[QEL_TRACK_EX2_HEAD_SIZE]; /* the QelTrackEx2Info header */
    uint8_t reserved72;
    uint8_t selectionIndex;
    uint8_t laneCount;
    uint8_t reserved75;
    QelEx2SelectionLane lanes[QEL_EX2_SELECTION_LANES];
    uint8_t pointCount;          /* cut to QEL_EX2_MAX_POINTS */
    uint8_t reserved1017[3];
    int16_t points[QEL_EX2_MAX_POINTS][2];
    int16_t numbers[QEL_EX2_MAX_POINTS];
    uint8_t reserved1860[2236];
} QelEx2SelectionRecord;

TESSALINE_RECORD_CHECK(sizeof(QelEx2SelectionRecord) == QEL_TRACK_EX2_SIZE, "QelEx2SelectionRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionRecord, selectionIndex) == 73, "QelEx2SelectionRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionRecord, laneCount) == 74, "QelEx2SelectionRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionRecord, lanes) == 76, "QelEx2SelectionRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionRecord, pointCount) == 1016, "QelEx2SelectionRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionRecord, points) == 1020, "QelEx2SelectionRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionRecord, numbers) == 1580, "QelEx2SelectionRecord layout");
TESSALINE_RECORD_CHECK(offsetof(QelEx2SelectionRecord, lanes) + QEL_EX2_MAX_LANES * sizeof(QelEx2SelectionLane) <=
                           QEL_TRACK_EX2_SIZE,
                       "QelEx2SelectionRecord lanes");

typedef union QelTrackEx2Record {
    QelTrackEx2Info info;
    QelEx2QueueRecord queue;
    QelEx2SelectionRecord selection;
} QelTrackEx2Record;

TESSALINE_RECORD_CHECK(sizeof(QelTrackEx2Record) == QEL_TRACK_EX2_SIZE, "QelTrackEx2Record layout");

/* The two bytes by offset, for code that writes the record as bytes. */
#define QEL_EX2_SELECTION_INDEX_OFFSET offsetof(QelEx2SelectionRecord, selectionIndex)
#define QEL_EX2_QUEUE_COUNT_OFFSET offsetof(QelEx2QueueRecord, itemCount)

/* ---- Grids, time boxes, rule statistics and smart motion:
 * DRAW_InputMoveCheckData (move-check grid), DRAW_InputTrackDataEx2 types 3
 * (time boxes), 19 (rule statistics), 21 (smart motion) and 25
 * (video-overlay grid). Buffers are read during the call only. ----------- */

/* Grid buffer: this head, then the cell payload (up to 12,288 bytes are
 * taken; a longer buffer is cut). Move-check grids: one bit per cell, row
 * by row, least significant bit first. Video-overlay grids: one byte per
 * cell, column by column, non-zero marks the cell. Columns and rows count
 * up to 127; a buffer of 4 bytes or less is ignored. */
typedef struct QelGridHead {
    uint8_t nColumns;
    uint8_t nRows;
    uint8_t reserved[2];     /* not read */
} QelGridHead;

TESSALINE_RECORD_CHECK(sizeof(QelGridHead) == 4, "QelGridHead layout");

/* Time boxes: a whole number of TimeBoxInfo; the first 255 are kept. Each
 * input replaces the boxes before it. */
typedef struct TimeBoxInfo {
    uint8_t reserved1[4];    /* not read */
    int16_t box[4];          /* centre x, centre y, half width, half height */
    uint32_t nTime;          /* hour bits 12..16, minute 6..11, second 0..5 */
    uint8_t reserved2[8];    /* not read */
} TimeBoxInfo;

TESSALINE_RECORD_CHECK(sizeof(TimeBoxInfo) == 24, "TimeBoxInfo layout");
TESSALINE_RECORD_CHECK(offsetof(TimeBoxInfo, box) == 4, "TimeBoxInfo layout");
TESSALINE_RECORD_CHECK(offsetof(TimeBoxInfo, nTime) == 12, "TimeBoxInfo layout");

/* Rule statistics: nLen is a whole multiple of 24; only the first head is
 * read. Its groups and their items lie in the host's memory (a null address
 * holds none). Each input replaces the statistics before it. */
typedef struct RuleStatItem {
    uint16_t nRuleId;
    uint16_t nStatIndex;     /* 1..8 */
    uint32_t nValue;
    uint8_t reserved[4];     /* not read */
} RuleStatItem;

typedef struct RuleStatGroup {
    uint16_t nGroupWord;
    uint16_t nRuleType;
    uint8_t reserved1[4];    /* not read */
    const RuleStatItem *pItems;
    uint16_t nItemNum;
    uint8_t reserved2[6];    /* not read */
} RuleStatGroup;

typedef struct RuleStatHead {
    uint8_t reserved1[2];    /* not read */
    uint16_t nGroupNum;
    uint8_t reserved2[4];    /* not read */
    const RuleStatGroup *pGroups;
    uint8_t reserved3[8];    /* not read */
} RuleStatHead;

TESSALINE_RECORD_CHECK(sizeof(RuleStatItem) == 12, "RuleStatItem layout");
TESSALINE_RECORD_CHECK(offsetof(RuleStatItem, nValue) == 4, "RuleStatItem layout");
TESSALINE_RECORD_CHECK(sizeof(RuleStatGroup) == 24, "RuleStatGroup layout");
TESSALINE_RECORD_CHECK(offsetof(RuleStatGroup, pItems) == 8, "RuleStatGroup layout");
TESSALINE_RECORD_CHECK(offsetof(RuleStatGroup, nItemNum) == 16, "RuleStatGroup layout");
TESSALINE_RECORD_CHECK(sizeof(RuleStatHead) == 24, "RuleStatHead layout");
TESSALINE_RECORD_CHECK(offsetof(RuleStatHead, nGroupNum) == 2, "RuleStatHead layout");
TESSALINE_RECORD_CHECK(offsetof(RuleStatHead, pGroups) == 8, "RuleStatHead layout");

/* Smart motion: this head, then exactly nObjectNum MotionObjData (nLen is
 * 8 + 20 x nObjectNum). Boxes are left, top, right, bottom in 0..8191. An
 * object is drawn up to 4 frames after its last input. */
typedef struct MotionObjData {
    uint32_t nObjectID;
    uint16_t box[4];
    uint8_t nObjectType;
    uint8_t reserved[7];     /* not read */
} MotionObjData;

typedef struct MotionData {
    uint8_t reserved1;       /* not read */
    uint8_t nObjectNum;
    uint8_t reserved2[6];    /* not read */
} MotionData;

TESSALINE_RECORD_CHECK(sizeof(MotionObjData) == 20, "MotionObjData layout");
TESSALINE_RECORD_CHECK(offsetof(MotionObjData, box) == 4, "MotionObjData layout");
TESSALINE_RECORD_CHECK(offsetof(MotionObjData, nObjectType) == 12, "MotionObjData layout");
TESSALINE_RECORD_CHECK(sizeof(MotionData) == 8, "MotionData layout");
TESSALINE_RECORD_CHECK(offsetof(MotionData, nObjectNum) == 1, "MotionData layout");

/* ---- Statistics: DRAW_InputQELData type 25 --------------------------------
 *
 * The first 16-bit word selects the layout. Sub-types 40 and 61 (crowd
 * distribution): a QelCrowdStatHead, then nRegionNum 16-bit people counts,
 * then the 16-bit grid width W and height H, then W x H density bytes (0..255)
 * row by row, first row at the top; the buffer holds 16 + 2n + W x H bytes.
 * Sub-type 7: a QelRegionProportionHead whose nTotalLen (header included)
 * covers the QelRegionProportionEntry records that follow it, each advanced
 * over by its own nSize (at least 12). Sub-type 81: 8 header bytes, then
 * QelVehicleCountEntry records of 16 bytes up to the buffer's length. */
typedef struct QelCrowdStatHead {
    uint16_t nSubType;       /* 40 or 61 */
    uint8_t reserved[6];     /* not read */
    uint16_t nTotalNum;      /* people in the whole picture */
    uint16_t nRegionNum;     /* people counts that follow */
} QelCrowdStatHead;

typedef struct QelRegionProportionHead {
    uint16_t nSubType;       /* 7 */
    uint16_t reserved;       /* not read */
    int32_t nTotalLen;       /* bytes, this header included */
} QelRegionProportionHead;

typedef struct QelRegionProportionEntry {
    uint16_t nSize;          /* bytes of this entry */
    uint8_t reserved1[2];
    uint8_t nRuleId;
    uint8_t reserved2[3];
    uint16_t nProportion;    /* percent */
    uint8_t reserved3[2];
} QelRegionProportionEntry;

typedef struct QelVehicleCountEntry {
    uint16_t nSize;          /* 16 */
    uint8_t reserved1;
    uint8_t nRuleId;
    uint8_t reserved2[4];
    uint16_t nVehicleNum;
    uint8_t reserved3[6];
} QelVehicleCountEntry;

TESSALINE_RECORD_CHECK(sizeof(QelCrowdStatHead) == 12, "QelCrowdStatHead layout");
TESSALINE_RECORD_CHECK(offsetof(QelCrowdStatHead, nTotalNum) == 8, "QelCrowdStatHead layout");
TESSALINE_RECORD_CHECK(offsetof(QelCrowdStatHead, nRegionNum) == 10, "QelCrowdStatHead layout");
TESSALINE_RECORD_CHECK(sizeof(QelRegionProportionHead) == 8, "QelRegionProportionHead layout");
TESSALINE_RECORD_CHECK(offsetof(QelRegionProportionHead, nTotalLen) == 4, "QelRegionProportionHead layout");
TESSALINE_RECORD_CHECK(sizeof(QelRegionProportionEntry) == 12, "QelRegionProportionEntry layout");
TESSALINE_RECORD_CHECK(offsetof(QelRegionProportionEntry, nRuleId) == 4, "QelRegionProportionEntry layout");
TESSALINE_RECORD_CHECK(offsetof(QelRegionProportionEntry, nProportion) == 8, "QelRegionProportionEntry layout");
TESSALINE_RECORD_CHECK(sizeof(QelVehicleCountEntry) == 16, "QelVehicleCountEntry layout");
TESSALINE_RECORD_CHECK(offsetof(QelVehicleCountEntry, nRuleId) == 3, "QelVehicleCountEntry layout");
TESSALINE_RECORD_CHECK(offsetof(QelVehicleCountEntry, nVehicleNum) == 8, "QelVehicleCountEntry layout");

/* ---- Water level: DRAW_InputTrackDataEx2 type 18 --------------------------
 * A QelWaterLevelHead, then nGaugeNum WaterGaugeInfo records: the buffer is
 * 8 + 64 x nGaugeNum bytes (up to 63 more are not read). Points lie in
 * 0..8191; floats are IEEE single precision. */
typedef struct QelWaterLevelHead {
    uint8_t nVersion;        /* 2 or 3 */
    uint8_t nGaugeNum;       /* 1..16 */
    uint8_t reserved[6];     /* not read */
} QelWaterLevelHead;

typedef struct WaterGaugeInfo {
    int16_t rulerPoint1[2];  /* x, y; version 3: the first marker, -1 none */
    int16_t rulerPoint2[2];  /* version 3: the second marker */
    uint32_t nShowSeconds;   /* first gauge only: how long the panel stays */
    float fWaterLevel;
    uint8_t nWaterStatus;    /* 0..3 */
    uint8_t nColorKind;      /* 1 blue, 2 red; other values: not drawn */
    uint8_t nInfoKind;       /* 0 status line; 1 speed and traffic lines */
    uint8_t reserved1;       /* not read */
    float fRulerValue1;      /* ruler value at the first point */
    float fRulerValue2;      /* at the second point */
    float fRulerStep;        /* 0 counts as 0.01 */
    int16_t textPoint[2];    /* x, y; -1 in either: no text */
    float fWaterSpeed;       /* m/s */
    float fSectionSpeed;     /* m/s, shown when >= 0 */
    float fCurrentFlow;      /* m3/s, shown when >= 0 */
    float fTotalFlow;        /* shown when >= 0 */
    uint8_t reserved2[12];   /* not read */
} WaterGaugeInfo;

TESSALINE_RECORD_CHECK(sizeof(QelWaterLevelHead) == 8, "QelWaterLevelHead layout");
TESSALINE_RECORD_CHECK(sizeof(WaterGaugeInfo) == 64, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, nShowSeconds) == 8, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, fWaterLevel) == 12, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, nWaterStatus) == 16, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, nInfoKind) == 18, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, fRulerValue1) == 20, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, fRulerStep) == 28, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, textPoint) == 32, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, fWaterSpeed) == 36, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, fTotalFlow) == 48, "WaterGaugeInfo layout");
TESSALINE_RECORD_CHECK(offsetof(WaterGaugeInfo, reserved2) == 52, "WaterGaugeInfo layout");

/* ---- Event info: DRAW_InputEventInfo --------------------------------------
 * One block of 3,740 bytes; a shorter buffer is taken with the rest zero, a
 * longer one cut. Points lie in 0..8191. */
typedef struct EventInfoLine {
    int32_t nPointNum;       /* drawn when 2..20 */
    QelPoint points[20];
} EventInfoLine;

typedef struct EventInfoObject {
    uint8_t reserved[4];     /* not read */
    int32_t box[4];          /* left, top, right, bottom */
    int32_t nPointNum;       /* outline, drawn when at most 20 */
    QelPoint points[20];
} EventInfoObject;

typedef struct EventInfoBlock {
    char sText[128];         /* terminated */
    int32_t nDirection;      /* negative: none */
    uint8_t reserved[4];     /* not read */
    EventInfoLine lines[3];
    EventInfoLine region;
    int32_t nObjectNum;      /* 0..16 */
    EventInfoObject objects[16];
} EventInfoBlock;

TESSALINE_RECORD_CHECK(sizeof(EventInfoLine) == 164, "EventInfoLine layout");
TESSALINE_RECORD_CHECK(sizeof(EventInfoObject) == 184, "EventInfoObject layout");
TESSALINE_RECORD_CHECK(offsetof(EventInfoObject, nPointNum) == 20, "EventInfoObject layout");
TESSALINE_RECORD_CHECK(sizeof(EventInfoBlock) == 3740, "EventInfoBlock layout");
TESSALINE_RECORD_CHECK(offsetof(EventInfoBlock, nDirection) == 128, "EventInfoBlock layout");
TESSALINE_RECORD_CHECK(offsetof(EventInfoBlock, lines) == 136, "EventInfoBlock layout");
TESSALINE_RECORD_CHECK(offsetof(EventInfoBlock, region) == 628, "EventInfoBlock layout");
TESSALINE_RECORD_CHECK(offsetof(EventInfoBlock, nObjectNum) == 792, "EventInfoBlock layout");
TESSALINE_RECORD_CHECK(offsetof(EventInfoBlock, objects) == 796, "EventInfoBlock layout");

/* ---- VELM objects: DRAW_InputTrackDataEx2 type 22 / DRAW_InputQELData 24 --
 * One VelmObjData (exactly 32 bytes) per call. It and everything it points
 * to are read during the call only; the library keeps copies. Coordinates
 * and radii lie in 0..8191; colours are red, green, blue bytes. */
typedef struct VelmPoint {
    uint16_t x;
    uint16_t y;
} VelmPoint;

/* Element type 1: a circle (20 bytes). Line flags, here and below: bit 0
 * solid, else bit 1 dashed, else no line; bit 4 of a circle: filled. */
typedef struct VelmCircle {
    uint8_t reserved0;
    uint8_t penWidth;
    uint8_t flags;
    uint8_t reserved3;
    uint16_t radius;         /* scaled by the window width */
    uint8_t reserved6[2];
    uint16_t x;              /* centre */
    uint16_t y;
    uint8_t reserved12;
    uint8_t line[3];         /* red, green, blue */
    uint8_t reserved16;
    uint8_t fill[3];
} VelmCircle;

/* Element type 2: a polyline (16 bytes): pointCount points at points. */
typedef struct VelmPolylineHead {
    uint8_t reserved0;
    uint8_t pointCount;
    uint8_t penWidth;
    uint8_t flags;
    uint8_t reserved4;
    uint8_t colour[3];
} VelmPolylineHead;

typedef struct VelmPolyline {
    VelmPolylineHead head;
    const VelmPoint *points;
} VelmPolyline;

/* Element type 3: a closed polygon (24 bytes). */
typedef struct VelmPolygonHead {
    uint8_t reserved0;
    uint8_t pointCount;
    uint8_t penWidth;
    uint8_t flags;
    uint8_t reserved4;
    uint8_t colour[3];
    uint8_t reserved8[8];
} VelmPolygonHead;

typedef struct VelmPolygon {
    VelmPolygonHead head;
    const VelmPoint *points;
} VelmPolygon;

/* Element type 4: a text (24 bytes): textLength bytes at text, no
 * terminator needed. */
typedef struct VelmTextHead {
    uint8_t reserved0;
    uint8_t encoding;        /* 0 UTF-8, 1 ANSI, others: drawn empty */
    uint8_t reserved2[2];
    uint16_t x;
    uint16_t y;
    uint8_t reserved8;
    uint8_t colour[3];
    uint8_t fontSize;
    uint8_t reserved13;
    uint16_t textLength;
} VelmTextHead;

typedef struct VelmText {
    VelmTextHead head;
    const char *text;
} VelmText;

/* One element (16 bytes): data points to a VelmCircle, VelmPolyline,
 * VelmPolygon or VelmText by type 1..4. */
typedef struct VELM_OBJ_ELEMENT {
    int32_t type;
    int32_t length;          /* reported in errors only */
    const void *data;
} VELM_OBJ_ELEMENT;

/* The input buffer (32 bytes). Operator 0 or 2 adds an object to the id's
 * objects, 3 removes all of the id's objects, other values do nothing. */
typedef struct VelmObjData {
    int32_t velmID;
    uint8_t reserved4[2];
    uint8_t op;
    uint8_t elementNum;
    const VELM_OBJ_ELEMENT *pElements;
    uint16_t nameLength;     /* bytes at pName, no terminator needed */
    uint8_t reserved18[6];
    const char *pName;
} VelmObjData;

/* Draw-extra kind 4, VELM object record (152 bytes): the stored object as
 * drawn at this frame, valid during the callback only. The element arrays
 * are the library's copies (their point and text pointers too); name is
 * terminated. */
typedef struct VelmObjectRecord {
    int32_t velmID;
    uint32_t frame;          /* of its input */
    uint32_t lastDrawnFrame;
    uint32_t op;
    int32_t drawCount;       /* distinct frames it was drawn on */
    uint32_t nameLength;
    const char *name;
    const VelmCircle *circles;
    uint32_t circleCount;
    uint32_t reserved44;
    const VelmPolyline *polylines;
    uint32_t polylineCount;
    uint32_t reserved60;
    const VelmPolygon *polygons;
    uint32_t polygonCount;
    uint32_t reserved76;
    const VelmText *texts;
    uint32_t textCount;
    uint8_t reserved92[60];
} VelmObjectRecord;

TESSALINE_RECORD_CHECK(sizeof(VelmPoint) == 4, "VelmPoint layout");
TESSALINE_RECORD_CHECK(sizeof(VelmCircle) == 20, "VelmCircle layout");
TESSALINE_RECORD_CHECK(offsetof(VelmCircle, radius) == 4, "VelmCircle layout");
TESSALINE_RECORD_CHECK(offsetof(VelmCircle, x) == 8, "VelmCircle layout");
TESSALINE_RECORD_CHECK(offsetof(VelmCircle, line) == 13, "VelmCircle layout");
TESSALINE_RECORD_CHECK(offsetof(VelmCircle, fill) == 17, "VelmCircle layout");
TESSALINE_RECORD_CHECK(sizeof(VelmPolylineHead) == 8, "VelmPolylineHead layout");
TESSALINE_RECORD_CHECK(sizeof(VelmPolyline) == 16, "VelmPolyline layout");
TESSALINE_RECORD_CHECK(offsetof(VelmPolyline, points) == 8, "VelmPolyline layout");
TESSALINE_RECORD_CHECK(sizeof(VelmPolygonHead) == 16, "VelmPolygonHead layout");
TESSALINE_RECORD_CHECK(sizeof(VelmPolygon) == 24, "VelmPolygon layout");
TESSALINE_RECORD_CHECK(offsetof(VelmPolygon, points) == 16, "VelmPolygon layout");
TESSALINE_RECORD_CHECK(sizeof(VelmTextHead) == 16, "VelmTextHead layout");
TESSALINE_RECORD_CHECK(offsetof(VelmTextHead, x) == 4, "VelmTextHead layout");
TESSALINE_RECORD_CHECK(offsetof(VelmTextHead, colour) == 9, "VelmTextHead layout");
TESSALINE_RECORD_CHECK(offsetof(VelmTextHead, fontSize) == 12, "VelmTextHead layout");
TESSALINE_RECORD_CHECK(offsetof(VelmTextHead, textLength) == 14, "VelmTextHead layout");
TESSALINE_RECORD_CHECK(sizeof(VelmText) == 24, "VelmText layout");
TESSALINE_RECORD_CHECK(sizeof(VELM_OBJ_ELEMENT) == 16, "VELM_OBJ_ELEMENT layout");
TESSALINE_RECORD_CHECK(offsetof(VELM_OBJ_ELEMENT, data) == 8, "VELM_OBJ_ELEMENT layout");
TESSALINE_RECORD_CHECK(sizeof(VelmObjData) == 32, "VelmObjData layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjData, op) == 6, "VelmObjData layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjData, elementNum) == 7, "VelmObjData layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjData, pElements) == 8, "VelmObjData layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjData, nameLength) == 16, "VelmObjData layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjData, pName) == 24, "VelmObjData layout");
TESSALINE_RECORD_CHECK(sizeof(VelmObjectRecord) == 152, "VelmObjectRecord layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjectRecord, name) == 24, "VelmObjectRecord layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjectRecord, circles) == 32, "VelmObjectRecord layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjectRecord, polylines) == 48, "VelmObjectRecord layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjectRecord, polygons) == 64, "VelmObjectRecord layout");
TESSALINE_RECORD_CHECK(offsetof(VelmObjectRecord, texts) == 80, "VelmObjectRecord layout");

/* ---- Display settings: DRAW_QELGeneralConfig blocks of types 3, 14, 23 --
 * nCfgSize is the block's length in bytes: entries of one kind back to back,
 * applied in order, read without alignment. An entry whose size field is
 * wrong stops the block, and so does a partial last entry (left unread); the
 * entries before it stay applied. A new keyed entry starts from the default
 * entry's settings; masks say which of the entry's values are taken. */

/* Type 3: one rule display entry (260 bytes). */
typedef struct RuleDisplayCfgEntry {
    uint32_t size;         /* must be 260 */
    uint32_t subType;      /* 0 the default, 1 by rule name, 2 by integer key (the rule type); others skipped */
    int32_t key;           /* sub-type 2 */
    char ruleName[128];    /* sub-type 1; NUL-terminated unless it fills the field */
    uint8_t hide;
    uint8_t del;           /* not 0: removes the entry (sub-type 0: resets the default) */
    uint8_t reserved142[2];
    uint32_t lineMask;     /* bit 0 line colour and fill alpha, 1 width, 2 style, 3 value 4, 4 value 5, 5 value 6 */
    COLORREF lineColour;
    int32_t lineWidth;
    int32_t lineStyle;
    uint32_t value4;       /* values 4 to 6 are stored, not drawn */
    uint8_t value5;
    uint8_t value6;
    uint8_t fillAlpha;
    uint8_t reserved167[13];
    uint32_t textSelector; /* bit 0 the name text, bit 1 the statistics text */
    uint8_t textHide;      /* hides the selected texts */
    uint8_t placeOnLine;   /* the texts go along the detect line */
    uint8_t reserved186[2];
    uint32_t textMask;     /* bit 0 colour, bit 1 font size, bit 2 position */
    COLORREF textColour;
    int32_t fontSize;
    uint32_t posMode;
    int32_t posX;
    int32_t posY;
    uint8_t reserved212[48];
} RuleDisplayCfgEntry;

/* Types 14 (Ex2 objects) and 23 (smart-motion objects): one object display
 * entry (136 bytes). */
typedef struct ObjectDisplayCfgEntry {
    uint32_t size;         /* must be 136 */
    uint32_t subType;      /* 14: 0 the default, 1 by key16, 2 by track key (classId, objectId), 3 by byteKey;
                              23: 2 only, by key16; others skipped */
    int32_t objectId;
    uint16_t classId;
    uint16_t key16;
    uint8_t hide;
    uint8_t del;           /* not 0: removes the entry (sub-type 0: resets the default) */
    uint8_t byteKey;
    uint8_t flag2;
    uint32_t lineMask;     /* bits as in RuleDisplayCfgEntry; bit 3 takes specialShape */
    COLORREF lineColour;
    int32_t lineWidth;
    int32_t lineStyle;
    uint32_t specialShape;
    uint8_t value5;
    uint8_t value6;
    uint8_t fillAlpha;
    uint8_t reserved43[13];
    uint32_t textMask;     /* bit 0 colour, bit 1 font size, bit 2 position */
    COLORREF textColour;
    int32_t fontSize;
    uint32_t posMode;
    int32_t posX;
    int32_t posY;
    uint8_t reserved80[16];
    uint32_t hasFlags;     /* not 0: take flagWord and values */
    uint32_t flagWord;
    uint32_t values[3];
    uint32_t switchOn;     /* not 0: sets the entry's switch, 0 clears it */
    const char *label;     /* NUL-terminated, copied; null keeps the entry's text */
    uint8_t reserved128[8];
} ObjectDisplayCfgEntry;

TESSALINE_RECORD_CHECK(sizeof(RuleDisplayCfgEntry) == 260, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, subType) == 4, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, key) == 8, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, ruleName) == 12, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, hide) == 140, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, del) == 141, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, lineMask) == 144, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, lineColour) == 148, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, lineWidth) == 152, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, lineStyle) == 156, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, value4) == 160, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, value5) == 164, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, value6) == 165, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, fillAlpha) == 166, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, textSelector) == 180, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, textHide) == 184, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, placeOnLine) == 185, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, textMask) == 188, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, textColour) == 192, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, fontSize) == 196, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, posMode) == 200, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, posX) == 204, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(RuleDisplayCfgEntry, posY) == 208, "RuleDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(sizeof(ObjectDisplayCfgEntry) == 136, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, subType) == 4, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, objectId) == 8, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, classId) == 12, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, key16) == 14, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, hide) == 16, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, del) == 17, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, byteKey) == 18, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, flag2) == 19, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, lineMask) == 20, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, lineColour) == 24, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, lineWidth) == 28, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, lineStyle) == 32, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, specialShape) == 36, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, value5) == 40, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, value6) == 41, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, fillAlpha) == 42, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, textMask) == 56, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, textColour) == 60, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, fontSize) == 64, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, posMode) == 68, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, posX) == 72, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, posY) == 76, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, hasFlags) == 96, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, flagWord) == 100, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, values) == 104, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, switchOn) == 116, "ObjectDisplayCfgEntry layout");
TESSALINE_RECORD_CHECK(offsetof(ObjectDisplayCfgEntry, label) == 120, "ObjectDisplayCfgEntry layout");

/* ---- IoT-box panels: DRAW_QELGeneralConfig blocks of types 40 and 41 ----
 * nCfgSize counts blocks; each block is read through its fields only, so a
 * host may pass the first 25 (type 40) or 18 (type 41) bytes alone. */

/* Type 40: the panel assets and font size. */
typedef struct QelIotBoxAssetsConfig {
    uint8_t release;       /* not 0: release the assets, 0: set */
    uint8_t reserved0[7];
    const char *imagePath; /* NUL-terminated folder of the PNG assets; null: unchanged */
    uint8_t reserved1[8];
    uint8_t fontSize;      /* 0: unchanged */
    uint8_t reserved2[7];
} QelIotBoxAssetsConfig;

/* Type 41: the panel switch and the panel flags (bit 0 point, bit 1 header,
 * bit 2 body). */
typedef struct QelIotBoxSwitchConfig {
    uint8_t enable;        /* 0: panels off, every reading and panel dropped */
    uint8_t reserved0[7];
    const QelPoint *point; /* window pixels: the panel whose header holds it; null: all panels */
    uint8_t toggle;        /* not 0: flip the body bit */
    uint8_t flags;         /* stored when toggle is 0 */
    uint8_t reserved1[6];
} QelIotBoxSwitchConfig;

TESSALINE_RECORD_CHECK(sizeof(QelIotBoxAssetsConfig) == 32, "QelIotBoxAssetsConfig layout");
TESSALINE_RECORD_CHECK(offsetof(QelIotBoxAssetsConfig, imagePath) == 8, "QelIotBoxAssetsConfig layout");
TESSALINE_RECORD_CHECK(offsetof(QelIotBoxAssetsConfig, fontSize) == 24, "QelIotBoxAssetsConfig layout");
TESSALINE_RECORD_CHECK(sizeof(QelIotBoxSwitchConfig) == 24, "QelIotBoxSwitchConfig layout");
TESSALINE_RECORD_CHECK(offsetof(QelIotBoxSwitchConfig, point) == 8, "QelIotBoxSwitchConfig layout");
TESSALINE_RECORD_CHECK(offsetof(QelIotBoxSwitchConfig, toggle) == 16, "QelIotBoxSwitchConfig layout");
TESSALINE_RECORD_CHECK(offsetof(QelIotBoxSwitchConfig, flags) == 17, "QelIotBoxSwitchConfig layout");

#endif
