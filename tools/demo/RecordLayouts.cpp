// The field tables of the public record types, taken from the headers with
// offsetof and the members' own types: a records file names fields, never
// offsets. Reserved members are left out; they stay zero.
#include "RecordFile.h"

#include "Tessaline.h"
#include "TessalineRecords.h"

#include <cstring>
#include <type_traits>

namespace demo {

namespace {

// Derives a field entry from the member's type alone. For int32_t[3][2] the size is 24, elemSize 4
// and rowSize 8, so an index picks one of the three rows.
template <typename M> FieldLayout field(const char *name, size_t offset, const StructLayout *sub = nullptr)
{
    using E = std::remove_all_extents_t<M>;
    FieldKind kind = FieldKind::Int;
    // Array dimensions are stripped but pointers are not, so a char pointer counts as Pointer and
    // a char array as Text. Only plain char is text: arrays of uint8_t stay Int and take numbers.
    if (std::is_pointer_v<E>)
        kind = FieldKind::Pointer;
    else if (std::is_same_v<E, char>)
        kind = FieldKind::Text;
    else if (std::is_floating_point_v<E>)
        kind = FieldKind::Float;
    else if (std::is_class_v<E>)
        kind = FieldKind::Struct;
    // A member that is no array has one row as large as itself, so setField accepts index 0 on it
    // and nothing higher.
    size_t row = sizeof(M);
    if constexpr (std::is_array_v<M>)
        row = sizeof(std::remove_extent_t<M>);
    return FieldLayout{name, offset, sizeof(M), sizeof(E), row, kind, std::is_signed_v<E>, sub};
}

// S stands for the struct being described and is expanded where F is used, so each table defines
// it first and undefines it afterwards. The stringised member name is the word that a records file
// has to use.
#define F(f) field<decltype(S::f)>(#f, offsetof(S, f))
// For members of struct type, which need the layout of their parts: F would leave sub null, and
// setField dereferences it for that kind. As it takes the layout's address, the nested table has
// to stand above its user.
#define N(f, layout) field<decltype(S::f)>(#f, offsetof(S, f), &layout)
// The + 1 skips the leading k, so kQelPoint is looked up as "QelPoint"; a table variable must
// therefore be k followed by the exact type name. The size is that of the whole struct, so members
// without an entry are still allotted, as zeros.
#define LAYOUT(var, ...) const StructLayout var = {#var + 1, sizeof(S), {__VA_ARGS__}}

#define S QelPoint
// Stands first because several later tables nest it through N.
LAYOUT(kQelPoint, F(x), F(y));
#undef S
#define S QelRegion
// Counts such as nPointNum are ordinary fields. Giving points does not set them, so a records file
// has to state both.
LAYOUT(kQelRegion, F(nPointNum), N(points, kQelPoint));
#undef S
#define S QelTimeStamp
LAYOUT(kQelTimeStamp, F(year), F(month), F(day), F(hour), F(minute), F(second), F(millisecond));
#undef S
#define S QelObjectInfo
// The three times share one layout, so "startTime.hour" and "endTime.hour" differ only in the
// offset of the outer field.
LAYOUT(kQelObjectInfo, F(nObjectID), F(sObjectType), F(nConfidence), F(nAction), F(boundingBox), F(nCenterX),
       F(nCenterY), F(nContourNum), F(contour), F(nMainColor), F(sText), F(sCategory), F(nCarLogoIndex), F(nSubBrand),
       F(bShotFrame), F(bMainColor), F(nTimeType), N(currentTime, kQelTimeStamp), N(startTime, kQelTimeStamp),
       N(endTime, kQelTimeStamp), F(originalBoundingBox), F(signBoundingBox), F(nCurrentSequence),
       F(nBeginSequence), F(nEndSequence), F(nBeginFileOffset), F(nEndFileOffset), F(colorSimilar), F(nRelativeID),
       F(sSubText), F(nBrandYear));
#undef S
#define S QelAlarmInfo
LAYOUT(kQelAlarmInfo, F(sRuleName), F(nEventType), F(nStatus));
#undef S
#define S QelAlarmInfoArray
// An element is reached by index: "alarms[2].nStatus" is the offset of alarms plus twice the size
// of QelAlarmInfo plus the offset of nStatus.
LAYOUT(kQelAlarmInfoArray, F(nAlarmNum), N(alarms, kQelAlarmInfo));
#undef S
#define S QelAlarmInfoEx
// Nesting goes several levels deep; from QelAlarmInfoExArray the path
// "alarms.objects.startTime.hour" passes through four tables, each part without an index meaning
// the first element.
LAYOUT(kQelAlarmInfoEx, F(sRuleName), F(bAlarmLook), F(nStatus), F(nEventType), F(nObjectNum),
       N(objects, kQelObjectInfo), F(nObjectClass));
#undef S
#define S QelAlarmInfoExArray
LAYOUT(kQelAlarmInfoExArray, F(nAlarmNum), N(alarms, kQelAlarmInfoEx));
#undef S
#define S QelTrackPoint
LAYOUT(kQelTrackPoint, F(x), F(y), F(halfWidth), F(halfHeight));
#undef S
#define S QelTrackInfo
LAYOUT(kQelTrackInfo, F(nObjectKind), F(nObjectID), F(bBox), N(points, kQelTrackPoint), F(nPointNum), F(nOperator),
       F(nFlags), F(nKind), F(nKindFlag), F(nFrameSeq));
#undef S
#define S QelTrackEx2Info
LAYOUT(kQelTrackEx2Info, F(classId), F(objectId), F(box), F(objType), F(operatorType), F(level), F(nStructSize),
       F(subKind), F(attrFlags), F(vehicleColorValid), F(vehicleType), F(vehicleBrand), F(vehicleColor),
       F(vehicleBox), F(carLogo), F(plateEncoding), F(plateLength), F(plateText), F(colorValid), F(colorBgr),
       F(colorCode), F(colorWidthScale), F(colorLogo), F(boxListCount), F(trajectoryAlarm), F(boxList),
       F(speedUnit), F(speed), F(altBox), F(humanAttrs), F(auxCounts), F(auxBoxes), F(personNameLength),
       F(personName), F(personKindLength), F(personKind), F(captionLength), F(caption), F(duration),
       F(nonMotorColor), F(nonMotorKind), F(riderCount), F(lengthM), F(heightM), F(speedMps), F(distanceM),
       F(distanceCm), F(angle), F(speedKmh100), F(motionKind), F(motionId), F(secondIdValid), F(secondId), F(gps),
       F(attrBlockSmall), F(attrBlockLarge));
#undef S
#define S QelEx2QueueItem
LAYOUT(kQelEx2QueueItem, F(penA), F(penB), F(lengthCm), F(line), F(polygonA), F(polygonB));
#undef S
#define S QelEx2QueueRecord
LAYOUT(kQelEx2QueueRecord, F(itemCount), N(items, kQelEx2QueueItem));
#undef S
#define S QelEx2SelectionLane
LAYOUT(kQelEx2SelectionLane, F(solidLines), F(left), F(right), F(name), F(markCount), F(heights));
#undef S
#define S QelEx2SelectionRecord
LAYOUT(kQelEx2SelectionRecord, F(selectionIndex), F(laneCount), N(lanes, kQelEx2SelectionLane), F(pointCount),
       F(points), F(numbers));
#undef S
#define S QelTrackEx2Record
// Joins three tables defined above, so one record block can fill all parts with paths that begin
// with info, queue or selection.
LAYOUT(kQelTrackEx2Record, N(info, kQelTrackEx2Info), N(queue, kQelEx2QueueRecord),
       N(selection, kQelEx2SelectionRecord));
#undef S
#define S QelGridHead
// Covers the head of a payload. The data behind it comes from a values block or further records of
// the same buffer name, which load() appends directly after the head.
LAYOUT(kQelGridHead, F(nColumns), F(nRows));
#undef S
#define S TimeBoxInfo
LAYOUT(kTimeBoxInfo, F(box), F(nTime));
#undef S
#define S RuleStatItem
LAYOUT(kRuleStatItem, F(nRuleId), F(nStatIndex), F(nValue));
#undef S
#define S RuleStatGroup
// The items sit in a buffer of their own, and pItems names it as "@BUFFER"; nItemNum has to be
// written to match the number of records placed there.
LAYOUT(kRuleStatGroup, F(nGroupWord), F(nRuleType), F(pItems), F(nItemNum));
#undef S
#define S RuleStatHead
LAYOUT(kRuleStatHead, F(nGroupNum), F(pGroups));
#undef S
#define S MotionObjData
LAYOUT(kMotionObjData, F(nObjectID), F(box), F(nObjectType));
#undef S
#define S MotionData
LAYOUT(kMotionData, F(nObjectNum));
#undef S
#define S QelCrowdStatHead
LAYOUT(kQelCrowdStatHead, F(nSubType), F(nTotalNum), F(nRegionNum));
#undef S
#define S QelRegionProportionHead
LAYOUT(kQelRegionProportionHead, F(nSubType), F(nTotalLen));
#undef S
#define S QelRegionProportionEntry
// nSize is not filled in from the layout; like the other fields it stays zero unless the file sets
// it.
LAYOUT(kQelRegionProportionEntry, F(nSize), F(nRuleId), F(nProportion));
#undef S
#define S QelVehicleCountEntry
LAYOUT(kQelVehicleCountEntry, F(nSize), F(nRuleId), F(nVehicleNum));
#undef S
#define S QelWaterLevelHead
LAYOUT(kQelWaterLevelHead, F(nVersion), F(nGaugeNum));
#undef S
#define S WaterGaugeInfo
LAYOUT(kWaterGaugeInfo, F(rulerPoint1), F(rulerPoint2), F(nShowSeconds), F(fWaterLevel), F(nWaterStatus),
       F(nColorKind), F(nInfoKind), F(fRulerValue1), F(fRulerValue2), F(fRulerStep), F(textPoint), F(fWaterSpeed),
       F(fSectionSpeed), F(fCurrentFlow), F(fTotalFlow));
#undef S
#define S EventInfoLine
LAYOUT(kEventInfoLine, F(nPointNum), N(points, kQelPoint));
#undef S
#define S EventInfoObject
LAYOUT(kEventInfoObject, F(box), F(nPointNum), N(points, kQelPoint));
#undef S
#define S EventInfoBlock
// lines and region use the same nested layout, so their points are written in the same way.
LAYOUT(kEventInfoBlock, F(sText), F(nDirection), N(lines, kEventInfoLine), N(region, kEventInfoLine), F(nObjectNum),
       N(objects, kEventInfoObject));
#undef S
#define S VelmPoint
LAYOUT(kVelmPoint, F(x), F(y));
#undef S
#define S VelmCircle
LAYOUT(kVelmCircle, F(penWidth), F(flags), F(radius), F(x), F(y), F(line), F(fill));
#undef S
#define S VelmPolylineHead
// The head is a type of its own as well as a member of VelmPolyline, so a file can write only the
// head and append points as a value list.
LAYOUT(kVelmPolylineHead, F(pointCount), F(penWidth), F(flags), F(colour));
#undef S
#define S VelmPolyline
LAYOUT(kVelmPolyline, N(head, kVelmPolylineHead), F(points));
#undef S
#define S VelmPolygonHead
LAYOUT(kVelmPolygonHead, F(pointCount), F(penWidth), F(flags), F(colour));
#undef S
#define S VelmPolygon
LAYOUT(kVelmPolygon, N(head, kVelmPolygonHead), F(points));
#undef S
#define S VelmTextHead
LAYOUT(kVelmTextHead, F(encoding), F(x), F(y), F(colour), F(fontSize), F(textLength));
#undef S
#define S VelmText
LAYOUT(kVelmText, N(head, kVelmTextHead), F(text));
#undef S
#define S VELM_OBJ_ELEMENT
// The type's capitals and underscores recur in the variable because the lookup name is cut from
// it.
LAYOUT(kVELM_OBJ_ELEMENT, F(type), F(length), F(data));
#undef S
#define S VelmObjData
LAYOUT(kVelmObjData, F(velmID), F(op), F(elementNum), F(pElements), F(nameLength), F(pName));
#undef S
#define S RuleDisplayCfgEntry
LAYOUT(kRuleDisplayCfgEntry, F(size), F(subType), F(key), F(ruleName), F(hide), F(del), F(lineMask), F(lineColour),
       F(lineWidth), F(lineStyle), F(value4), F(value5), F(value6), F(fillAlpha), F(textSelector), F(textHide),
       F(placeOnLine), F(textMask), F(textColour), F(fontSize), F(posMode), F(posX), F(posY));
#undef S
#define S ObjectDisplayCfgEntry
LAYOUT(kObjectDisplayCfgEntry, F(size), F(subType), F(objectId), F(classId), F(key16), F(hide), F(del), F(byteKey),
       F(flag2), F(lineMask), F(lineColour), F(lineWidth), F(lineStyle), F(specialShape), F(value5), F(value6),
       F(fillAlpha), F(textMask), F(textColour), F(fontSize), F(posMode), F(posX), F(posY), F(hasFlags),
       F(flagWord), F(values), F(switchOn), F(label));
#undef S
#define S QelIotBoxAssetsConfig
LAYOUT(kQelIotBoxAssetsConfig, F(release), F(imagePath), F(fontSize));
#undef S
#define S QelIotBoxSwitchConfig
LAYOUT(kQelIotBoxSwitchConfig, F(enable), F(point), F(toggle), F(flags));
#undef S
#define S ExtraStringInfo
// The extrastring command accepts a buffer only when its size equals that of this struct, so it
// must hold exactly one such record.
LAYOUT(kExtraStringInfo, F(fontSize), F(fontSizeMode), F(alignMode), F(sizeFactor), F(textColor), F(bgColor),
       F(bBackground), F(borderWidth), F(borderColor), F(margin), F(offset));
#undef S
#define S TextDataItem
// Several records under one buffer name form the array for the texts command, which gets its item
// count by dividing the buffer size by the size of this struct.
LAYOUT(kTextDataItem, F(text), F(x), F(y), F(fontSize), F(red), F(green), F(blue), F(format), F(bBackground),
       F(bgColor));
#undef S
#define S RuleColor
LAYOUT(kRuleColor, F(ruleType), F(color));
#undef S

#undef LAYOUT
#undef N
#undef F

// findLayout searches this list and nothing else, so a new table has to be entered here too before
// a records file can use its type.
const StructLayout *const kLayouts[] = {
    &kQelPoint, &kQelRegion, &kQelTimeStamp, &kQelObjectInfo, &kQelAlarmInfo, &kQelAlarmInfoArray,
    &kQelAlarmInfoEx, &kQelAlarmInfoExArray, &kQelTrackPoint, &kQelTrackInfo, &kQelTrackEx2Info, &kQelEx2QueueItem,
    &kQelEx2QueueRecord, &kQelEx2SelectionLane, &kQelEx2SelectionRecord, &kQelTrackEx2Record, &kQelGridHead,
    &kTimeBoxInfo, &kRuleStatItem, &kRuleStatGroup, &kRuleStatHead, &kMotionObjData, &kMotionData,
    &kQelCrowdStatHead, &kQelRegionProportionHead, &kQelRegionProportionEntry, &kQelVehicleCountEntry,
    &kQelWaterLevelHead, &kWaterGaugeInfo, &kEventInfoLine, &kEventInfoObject, &kEventInfoBlock, &kVelmPoint,
    &kVelmCircle, &kVelmPolylineHead, &kVelmPolyline, &kVelmPolygonHead, &kVelmPolygon, &kVelmTextHead,
    &kVelmText, &kVELM_OBJ_ELEMENT, &kVelmObjData, &kRuleDisplayCfgEntry, &kObjectDisplayCfgEntry,
    &kQelIotBoxAssetsConfig, &kQelIotBoxSwitchConfig, &kExtraStringInfo, &kTextDataItem, &kRuleColor,
};

} // namespace

// Compares names exactly, including case. The result points at an object with static lifetime, so
// callers may keep it.
const StructLayout *findLayout(const std::string &name)
{
    for (const StructLayout *layout : kLayouts)
        if (name == layout->name)
            return layout;
    return nullptr;
}

} // namespace demo
