// Parsers of the IoT-box readings ("Events") and of the conveyor status
// events ("Event").
#include "DataParser/IotBoxParser.h"

#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/NameCodeTables.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char kIotBoxEventCode[] = "IotboxComm";
const Json::ArrayIndex kMaxConveyorEvents = 64;


bool isIotBoxEvent(const Json::Value &event)
{
    const Json::Value &code = jsonMember(event, "Code");
    return code.isString() && code.asString() == kIotBoxEventCode;
}

} // namespace

bool ParserEvents(const char *text, CQELDataUnit *unit)
{
    if (!text)
        return false;
    Json::Value root;
    return !parseJsonText(text, root) || ParserEvents(root, unit);
}

bool ParserEvents(const Json::Value &root, CQELDataUnit *unit)
{
    const Json::Value &events = jsonMember(root, "Events");
    if (!events.isNull() && !events.isArray())
        return true;
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        const Json::Value &event = events[i];
        if (isIotBoxEvent(event))
            ParserIotboxRealtimeData(event, unit);
    }
    return true;
}

bool ParserIotboxRealtimeData(const Json::Value &event, CQELDataUnit *unit)
{
    if (!jsonHas(event, "Data"))
        return false;
    const Json::Value &data = jsonMember(jsonMember(event, "Data"), "RealtimeData");
    if (!data.isNull() && !data.isArray())
        return false;
    const Json::ArrayIndex n = data.size();
    // The block size is a 32-bit count of bytes.
    if (n > UINT32_MAX / sizeof(IotBoxCommInfo))
        return false;
    // Reserved whole: the items point into these strings until the callback ends.
    std::vector<std::string> texts;
    texts.reserve(size_t(n) * 3);
    std::vector<IotBoxCommInfo> items;
    items.reserve(n);
    auto keepText = [&texts](const Json::Value &v) {
        texts.emplace_back(jsonAsText(v));
        return texts.back().c_str();
    };
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value &reading = data[i];
        IotBoxCommInfo item;
        std::memset(&item, 0, sizeof item);
        if (jsonHas(reading, "AlarmEnable"))
            item.alarmEnable = jsonAsFlag(jsonMember(reading, "AlarmEnable")) ? 1 : 0;
        if (jsonHas(reading, "ChannelName"))
            item.channelName = keepText(jsonMember(reading, "ChannelName"));
        if (jsonHas(reading, "DeviceName"))
            item.deviceName = keepText(jsonMember(reading, "DeviceName"));
        const Json::Value &rect = jsonMember(reading, "Rect");
        if (rect.isArray() && rect.size() == 4) {
            for (Json::ArrayIndex k = 0; k < 4; ++k)
                item.rect[k] = jsonAsUInt(rect[k]);
        }
        if (jsonHas(reading, "Text"))
            item.text = keepText(jsonMember(reading, "Text"));
        if (jsonHas(reading, "TextAlign"))
            item.textAlign = static_cast<uint8_t>(jsonAsUInt(jsonMember(reading, "TextAlign")) & 0xFF);
        items.push_back(item);
    }
    if (items.empty())
        return false;
    JsonDataCB(QEL_JSON_IOTBOX_FLAG, items.data(), static_cast<uint32_t>(items.size() * sizeof(IotBoxCommInfo)),
               unit);
    return true;
}

bool ParserConveyorEvent(const char *text, ConveyorStatusInfo *status)
{
    if (!text || !status)
        return false;
    Json::Value root;
    return parseJsonText(text, root) && ParserConveyorEvent(root, status);
}

bool ParserConveyorEvent(const Json::Value &root, ConveyorStatusInfo *status)
{
    if (!status || !jsonHas(root, "Event"))
        return false;
    const Json::Value &events = jsonMember(root, "Event");
    const Json::ArrayIndex count = events.size() < kMaxConveyorEvents ? events.size() : kMaxConveyorEvents;
    int32_t lastCode = -1;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value &event = jsonElement(events, i);
        if (!jsonHas(event, "Code"))
            continue;
        const int32_t code = nameCode(s_eventTypeTable, jsonAsText(jsonMember(event, "Code")));
        lastCode = code;
        const Json::Value &data = jsonMember(event, "Data");
        switch (code) {
        case TESSALINE_EVENT_CONVEYOR_BELT_NON_LOAD:
            if (jsonHas(data, "LoadingRate")) {
                status->loadingRate = static_cast<float>(jsonAsFloat(jsonMember(data, "LoadingRate")));
                status->flags |= 0x1;
            }
            break;
        case TESSALINE_EVENT_CONVEYOR_BELT_RUN_OFF:
            if (jsonHas(data, "RunoffRate")) {
                status->runoffRate = static_cast<float>(jsonAsFloat(jsonMember(data, "RunoffRate")));
                status->flags |= 0x2;
            }
            if (jsonHas(data, "RunoffDirection")) {
                status->runoffDirection = jsonAsInt(jsonMember(data, "RunoffDirection"));
                status->flags |= 0x2;
            }
            break;
        case TESSALINE_EVENT_CONVEYOR_BLOCK_DETECTION:
            if (jsonHas(data, "ClogRate")) {
                status->clogRate = static_cast<float>(jsonAsFloat(jsonMember(data, "ClogRate")));
                status->flags |= 0x4;
            }
            break;
        case TESSALINE_EVENT_MATERIAL_FLOW_STATUS_DETECTION:
            if (jsonHas(data, "State"))
                status->state = jsonAsInt(jsonMember(data, "State"));
            break;
        default: return false;
        }
    }
    return status->flags != 0 || lastCode == TESSALINE_EVENT_MATERIAL_FLOW_STATUS_DETECTION;
}
