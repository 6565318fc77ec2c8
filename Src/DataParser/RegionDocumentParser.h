// "FloorIdentification", "ImageSummary" and "SubTitles" documents: the named
// floor regions, the related images of a summary picture and the subtitle
// lines of a port, each drawn whole on every frame until the next document
// of its kind replaces it.
//
// The records live only inside the library and are built zeroed, so fields
// that a document does not give are 0. Texts hold the first bytes of a UTF-8
// text and have no terminator when they fill their field.
//
// The key parsers take the whole zero-terminated document (or the document
// already parsed, the same without the parse), build their block without
// throwing, hand it to JsonDataCB (flags 0x40, 0x80, 0x100) and free
// it when the callback returns; they touch only their document and block.
#pragma once

#include "../../Include/TessalineRecords.h" // QelPoint

#include <cstddef>
#include <cstdint>

class CQELDataUnit;
namespace Json {
class Value;
}

constexpr int QEL_MAX_FLOOR_BOXES = 512;
constexpr int QEL_FLOOR_BOX_POINTS = 32;
constexpr int QEL_MAX_SUMMARY_IMAGES = 32;
constexpr int QEL_SUMMARY_REGION_POINTS = 64;
constexpr int QEL_MAX_SUBTITLES = 16;

// One named region.
struct FloorBoxInfo {
    char sBoxName[128];
    QelPoint points[QEL_FLOOR_BOX_POINTS];
    uint32_t nPointNum;      // 0..32
    uint32_t bBoxEnable;     // 0 or 1
    uint32_t bBoxNameEnable; // 0 or 1
};

// One related image of a summary picture.
struct ImageSummaryItem {
    uint32_t nId;
    uint32_t nChannel;
    uint32_t nRegionPointNum; // 0..64
    uint8_t bMove;
    uint8_t nBoardType;
    uint8_t boardColor[4];    // in the order of the JSON array
    QelPoint region[QEL_SUMMARY_REGION_POINTS];
    char sViewName[128];
    uint8_t bShown;           // 1 when the element had "Show"
};

struct ImageSummaryBlock {
    uint32_t nSummaryId;
    uint32_t nChannel;
    uint8_t bMove;
    uint8_t nItemNum;         // 0..32
    ImageSummaryItem items[QEL_MAX_SUMMARY_IMAGES];
};

// One subtitle line: "key:value" in its colour.
struct SubTitleInfo {
    char sModule[128];
    char sKey[32];
    char sValue[512];
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

static_assert(sizeof(FloorBoxInfo) == 396, "FloorBoxInfo layout");
static_assert(offsetof(FloorBoxInfo, points) == 128, "FloorBoxInfo layout");
static_assert(offsetof(FloorBoxInfo, nPointNum) == 384, "FloorBoxInfo layout");
static_assert(offsetof(FloorBoxInfo, bBoxNameEnable) == 392, "FloorBoxInfo layout");
static_assert(offsetof(ImageSummaryItem, bMove) == 12, "ImageSummaryItem layout");
static_assert(offsetof(ImageSummaryItem, boardColor) == 14, "ImageSummaryItem layout");
static_assert(offsetof(ImageSummaryItem, region) == 20, "ImageSummaryItem layout");
static_assert(offsetof(ImageSummaryItem, sViewName) == 532, "ImageSummaryItem layout");
static_assert(offsetof(ImageSummaryItem, bShown) == 660, "ImageSummaryItem layout");
static_assert(sizeof(ImageSummaryItem) == 664, "ImageSummaryItem layout");
static_assert(offsetof(ImageSummaryBlock, nItemNum) == 9, "ImageSummaryBlock layout");
static_assert(offsetof(ImageSummaryBlock, items) == 12, "ImageSummaryBlock layout");
static_assert(sizeof(ImageSummaryBlock) == 12 + 32 * 664, "ImageSummaryBlock layout");
static_assert(offsetof(SubTitleInfo, sKey) == 128, "SubTitleInfo layout");
static_assert(offsetof(SubTitleInfo, sValue) == 160, "SubTitleInfo layout");
static_assert(offsetof(SubTitleInfo, red) == 672, "SubTitleInfo layout");
static_assert(sizeof(SubTitleInfo) == 675, "SubTitleInfo layout");

// Always all 512 slots (elements beyond the array stay zero). False for no
// text or no memory; true, with nothing handed on, for a text that does not
// parse or a "FloorIdentification" that is not an array.
bool ParserFloorIdentification(const char *text, CQELDataUnit *unit);
bool ParserFloorIdentification(const Json::Value &root, CQELDataUnit *unit);
// False for no text, a text that does not parse, no "ImageSummary" or no memory.
bool ParserImageSummary(const char *text, CQELDataUnit *unit);
bool ParserImageSummary(const Json::Value &root, CQELDataUnit *unit);
// The first 16 lines, also none. False for no text, a text that does not
// parse, a "SubTitles" that is not an array or no memory.
bool ParserSubTitles(const char *text, CQELDataUnit *unit);
bool ParserSubTitles(const Json::Value &root, CQELDataUnit *unit);
