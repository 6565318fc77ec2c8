// Key parsers of the named-region, image-summary and subtitle documents.
#include "DataParser/RegionDocumentParser.h"

#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Takes the minimum before narrowing to int, so a huge size cannot turn negative; cap must not be
// negative. A size of 40 with a cap of 32 gives 32.
int limitOf(const Json::Value &v, int cap) { return static_cast<int>(std::min<Json::ArrayIndex>(v.size(), cap)); }

// Only the JSON value true switches a box on; 1 or "true" do not.
uint32_t trueOnly(const Json::Value &v) { return v.isBool() && v.asBool() ? 1 : 0; }

// Relies on a zeroed box: a name or coordinate that is absent leaves its fields as they are.
void readFloorBox(const Json::Value &e, FloorBoxInfo &box)
{
    box.bBoxEnable = trueOnly(jsonMember(e, "BoxEnable"));
    box.bBoxNameEnable = trueOnly(jsonMember(e, "BoxNameEnable"));
    if (jsonHas(e, "BoxName"))
        copyJsonText(box.sBoxName, sizeof box.sBoxName, jsonAsText(jsonMember(e, "BoxName")));
    const Json::Value &coordinate = jsonMember(e, "coordinate");
    // The cap equals the length of box.points, so the two have to change together.
    if (!coordinate.isNull())
        ParserPoints(coordinate, limitOf(coordinate, QEL_FLOOR_BOX_POINTS), box.points, &box.nPointNum);
}

// An element without "Show" is left all zero but still counts in nItemNum, so whoever reads the
// items has to look at bShown.
void readSummaryItem(const Json::Value &e, ImageSummaryItem &item)
{
    const Json::Value &show = jsonMember(e, "Show");
    if (show.isNull())
        return;
    item.bShown = 1;
    if (jsonHas(e, "ID"))
        item.nId = static_cast<uint32_t>(jsonAsIntOrZero(jsonMember(e, "ID")));
    if (jsonHas(e, "Channel"))
        item.nChannel = static_cast<uint32_t>(jsonAsIntOrZero(jsonMember(e, "Channel")));
    if (jsonHas(e, "Move"))
        item.bMove = jsonAsFlag(jsonMember(e, "Move")) ? 1 : 0;
    const Json::Value &region = jsonMember(e, "Region");
    // A null region passes with a limit of 0; a region of another kind, such as an object, is
    // skipped and the point count stays 0.
    if (region.isNull() || region.isArray())
        ParserPoints(region, limitOf(region, QEL_SUMMARY_REGION_POINTS), item.region, &item.nRegionPointNum);
    const Json::Value &board = jsonMember(show, "Board");
    const Json::Value &colour = jsonMember(board, "Color");
    if (colour.isNull() || colour.isArray()) {
        // Each component keeps its low 8 bits: 300 is stored as 44.
        for (Json::ArrayIndex j = 0; j < 4; ++j)
            item.boardColor[j] = static_cast<uint8_t>(jsonAsIntOrZero(jsonElement(colour, j)));
    }
    if (jsonHas(board, "Type"))
        item.nBoardType = static_cast<uint8_t>(jsonAsIntOrZero(jsonMember(board, "Type")));
    if (jsonHas(show, "ViewName")) {
        std::string_view name = jsonAsText(jsonMember(show, "ViewName"));
        // A JSON text can hold a zero character written as an escape; the name ends before it.
        // Without one, find returns npos and substr keeps the whole name.
        name = name.substr(0, name.find('\0'));
        copyJsonText(item.sViewName, sizeof item.sViewName, name);
    }
}

// The module is copied before "info" is checked, so a line whose "info" has the wrong kind still
// carries its module. Of an "info" array only element 0 is used.
void readSubTitle(const Json::Value &e, SubTitleInfo &line)
{
    if (jsonHas(e, "module"))
        copyJsonText(line.sModule, sizeof line.sModule, jsonAsText(jsonMember(e, "module")));
    const Json::Value &info = jsonMember(e, "info");
    if (!info.isNull() && !info.isArray())
        return;
    const Json::Value &first = jsonElement(info, 0);
    if (jsonHas(first, "key"))
        copyJsonText(line.sKey, sizeof line.sKey, jsonAsText(jsonMember(first, "key")));
    if (jsonHas(first, "value"))
        copyJsonText(line.sValue, sizeof line.sValue, jsonAsText(jsonMember(first, "value")));
    const Json::Value &colour = jsonMember(first, "color");
    // The colour is taken whole or not at all: with only "r" and "g" given, all three components
    // stay 0.
    if (jsonHas(colour, "r") && jsonHas(colour, "g") && jsonHas(colour, "b")) {
        line.red = static_cast<uint8_t>(jsonAsUInt(jsonMember(colour, "r")));
        line.green = static_cast<uint8_t>(jsonAsUInt(jsonMember(colour, "g")));
        line.blue = static_cast<uint8_t>(jsonAsUInt(jsonMember(colour, "b")));
    }
}

} // namespace

bool ParserFloorIdentification(const char *text, CQELDataUnit *unit)
{
    if (!text)
        return false;
    Json::Value root;
    // A text that does not parse counts as handled here, whereas ParserImageSummary and
    // ParserSubTitles return false for it.
    return !parseJsonText(text, root) || ParserFloorIdentification(root, unit);
}

bool ParserFloorIdentification(const Json::Value &root, CQELDataUnit *unit)
{
    const Json::Value &list = jsonMember(root, "FloorIdentification");
    // A missing list passes this test and goes on to hand over 512 zeroed slots; only a value of
    // another kind stops before the callback.
    if (!list.isNull() && !list.isArray())
        return true;
    // The trailing () zeroes every slot, which readFloorBox needs, and nothrow turns a lack of
    // memory into the null tested below.
    std::unique_ptr<FloorBoxInfo[]> boxes(new (std::nothrow) FloorBoxInfo[QEL_MAX_FLOOR_BOXES]());
    if (!boxes)
        return false;
    const int n = limitOf(list, QEL_MAX_FLOOR_BOXES);
    for (int i = 0; i < n; ++i)
        readFloorBox(jsonElement(list, static_cast<Json::ArrayIndex>(i)), boxes[i]);
    // The length is fixed, 512 * 396 = 202752 bytes, however many regions were read.
    JsonDataCB(0x40, boxes.get(), QEL_MAX_FLOOR_BOXES * sizeof(FloorBoxInfo), unit);
    return true;
}

bool ParserImageSummary(const char *text, CQELDataUnit *unit)
{
    if (!text)
        return false;
    Json::Value root;
    return parseJsonText(text, root) && ParserImageSummary(root, unit);
}

bool ParserImageSummary(const Json::Value &root, CQELDataUnit *unit)
{
    const Json::Value &summary = jsonMember(root, "ImageSummary");
    // Checked before the allocation, so a document of another kind costs no block and causes no
    // callback.
    if (summary.isNull())
        return false;
    std::unique_ptr<ImageSummaryBlock> block(new (std::nothrow) ImageSummaryBlock());
    if (!block)
        return false;
    if (jsonHas(summary, "ID"))
        block->nSummaryId = static_cast<uint32_t>(jsonAsIntOrZero(jsonMember(summary, "ID")));
    if (jsonHas(summary, "Channel"))
        block->nChannel = static_cast<uint32_t>(jsonAsIntOrZero(jsonMember(summary, "Channel")));
    if (jsonHas(summary, "Move"))
        block->bMove = jsonAsFlag(jsonMember(summary, "Move")) ? 1 : 0;
    const Json::Value &images = jsonMember(summary, "RelativeImages");
    // A "RelativeImages" of another kind leaves nItemNum at 0, and the block with its own members
    // is still handed on.
    if (images.isNull() || images.isArray()) {
        // The cap of 32 keeps the count within both items and the 8-bit field.
        block->nItemNum = static_cast<uint8_t>(limitOf(images, QEL_MAX_SUMMARY_IMAGES));
        for (int k = 0; k < block->nItemNum; ++k)
            readSummaryItem(jsonElement(images, static_cast<Json::ArrayIndex>(k)), block->items[k]);
    }
    JsonDataCB(0x80, block.get(), sizeof(ImageSummaryBlock), unit);
    return true;
}

bool ParserSubTitles(const char *text, CQELDataUnit *unit)
{
    if (!text)
        return false;
    Json::Value root;
    return parseJsonText(text, root) && ParserSubTitles(root, unit);
}

// Unlike the floor regions, the block has as many records as there are lines, up to 16, so the
// receiver learns their number from the byte length.
bool ParserSubTitles(const Json::Value &root, CQELDataUnit *unit)
{
    const Json::Value &list = jsonMember(root, "SubTitles");
    if (!list.isNull() && !list.isArray())
        return false;
    const int n = limitOf(list, QEL_MAX_SUBTITLES);
    // One record at least, so that an empty list still has a block to hand on.
    std::unique_ptr<SubTitleInfo[]> lines(new (std::nothrow) SubTitleInfo[n > 0 ? n : 1]());
    if (!lines)
        return false;
    for (int k = 0; k < n; ++k)
        readSubTitle(jsonElement(list, static_cast<Json::ArrayIndex>(k)), lines[k]);
    // Three lines give 3 * 675 = 2025 bytes. An empty list gives length 0 with a pointer that is
    // not null.
    JsonDataCB(0x100, lines.get(), static_cast<uint32_t>(n * sizeof(SubTitleInfo)), unit);
    return true;
}
