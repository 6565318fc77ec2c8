// The statistics text next to a rule: people and object counts, entries and
// exits, car numbers, region proportions, conveyor-belt states and boat
// counts, from the statistics that other inputs keep in the unit. Called by
// the rule layer with m_ruleLock held; the other group locks are taken one at
// a time.
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "Common/Log.h"
#include "Translate/Translate.h"

#include <cstdio>
#include <cstring>

namespace {

const int32_t kCongestionGateKey = TESSALINE_KEY_CONGESTION_CAR_NUMBER;
const int kTranslateBufferSize = 128;
// The size includes the terminator, so one piece contributes at most 29 bytes of text, label,
// value and separators together.
const size_t kConveyorPieceSize = 30;

// A conveyor piece is formatted into 30 bytes; a cut never leaves half a
// UTF-8 character behind.
void appendPiece(std::string &text, const char *format, const std::string &label, const char *value)
{
    char piece[kConveyorPieceSize];
    int n = std::snprintf(piece, sizeof piece, format, label.c_str(), value);
    if (n < 0)
        return;
    // snprintf returns the length the full text would have had, while strnlen gives what actually
    // fits, so n above len means the piece was cut.
    size_t len = strnlen(piece, sizeof piece);
    if (static_cast<size_t>(n) > len) {
        // Steps back over continuation bytes to the last lead byte, then drops that character if
        // its bytes are not all there. With len 29 and a three-byte character starting at index
        // 27, start stops at 28, only 2 of 3 bytes are present, and len becomes 27. A character
        // that ends exactly at the cut is kept.
        size_t start = len;
        while (start > 0 && (static_cast<unsigned char>(piece[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0 && (static_cast<unsigned char>(piece[start - 1]) & 0x80)) {
            const unsigned char lead = static_cast<unsigned char>(piece[start - 1]);
            const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (len - (start - 1) < need)
                len = start - 1;
        }
    }
    text.append(piece, len);
}

void appendRate(std::string &text, const std::string &label, float rate)
{
    // The longest float printed with two decimals takes 43 characters, so the number is never cut
    // here; only appendPiece shortens the result.
    char value[kConveyorPieceSize * 2];
    std::snprintf(value, sizeof value, "%.2f", static_cast<double>(rate));
    appendPiece(text, "%s:%s ", label, value);
}

// The exact size match is what permits the cast of pExtData to QelRuleStatBlock in
// drawRuleStatText.
bool hasStatBlock(const QelRuleInfo &rule)
{
    return rule.pExtData && rule.nExtDataSize == sizeof(QelRuleStatBlock);
}

} // namespace

std::string CQELDataUnit::ruleStatLabel(const char *key)
{
    // Loaded once, so the test and the call below use the same callback even if another one is set
    // in between.
    const auto callback = translateCB.load();
    if (!callback)
        return translate(key);
    // Zeroed first, so a callback that writes nothing yields an empty label. The length is taken
    // from the buffer, not from the size handed back.
    char buffer[kTranslateBufferSize] = {};
    int32_t size = kTranslateBufferSize;
    callback(key, 32, buffer, &size);
    // The host may fill all 128 bytes: the label ends there at the latest.
    const std::string label(buffer, strnlen(buffer, sizeof buffer));
    return s_stringEncodeType == 0 ? ansiToUtf8(label.c_str()) : label;
}

// Appends to text and returns whether any of the low eight flag bits is set. The flow status does
// not count towards the result: with status 1 and flags 0 its piece is appended and the result is
// still false.
bool CQELDataUnit::conveyorStatText(std::string &text)
{
    static const char *const kFlowKeys[] = {"qel.Unknown", "qel.Powdery", "qel.Block"};
    static const char *const kDirectionKeys[] = {"com.Unknow", "qel.Front", "qel.Back", "com.Left",
                                                 "med.Right",  "qel.Top",   "qel.Bottom"};
    const int32_t status = m_conveyorFlowStatus;
    if (status >= 0 && status <= 2)
        appendPiece(text, "%s:%s ", translate("qel.FlowStatus"), translate(kFlowKeys[status]).c_str());
    const uint32_t flags = m_conveyorFlags;
    if (flags & 0x1)
        appendRate(text, translate("qel.LoadingRate"), m_loadingRate);
    if (flags & 0x2) {
        appendRate(text, translate("qel.RunoffRate"), m_runoffRate);
        // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and fails
        // the test against 6, the last index of kDirectionKeys.
        const uint32_t direction = static_cast<uint32_t>(m_runoffDirection);
        if (direction <= 6)
            appendPiece(text, "%s:%s ", translate("qel.RunoffDirection"), translate(kDirectionKeys[direction]).c_str());
    }
    if (flags & 0x4)
        appendRate(text, translate("qel.ClogRate"), m_clogRate);
    return (flags & 0xFF) != 0;
}

// Appends to text without clearing it. The rule type selects one source of statistics, and true
// can also come back with nothing appended, when the counts are negative.
bool CQELDataUnit::drawRuleStatText(const QelRuleInfo *rule, std::string &text, uint32_t frame)
{
    if (!rule)
        return false;
    const uint32_t type = rule->nRuleType;
    const int32_t regionId = rule->ids[0];

    if (type == TESSALINE_EVENT_REGION_PROPORTION_DETECTION) {
        AX_Guard hold(m_statLock);
        for (const auto &entry : m_flowStatList) {
            if (entry && static_cast<int32_t>(entry->nRuleId) == regionId) {
                text += translate("qel.RegionProportion") + ":" + std::to_string(entry->nProportion) + "%";
                return true;
            }
        }
        return false;
    }

    if (type == TESSALINE_EVENT_CONGESTION_DETECTION || type == TESSALINE_EVENT_VEHICLE_LIMIT_DETECTION) {
        // Four zero bytes under the gate key hide the car numbers.
        const std::pair<bool, int32_t> gate = getKeyValue(kCongestionGateKey);
        AX_Guard hold(m_statLock);
        if (m_flowStatEntryMap.empty())
            return false;
        // Drops entries keyed below the current frame, even when the gate hides the text. With
        // frame 100, keys 98 and 99 go and 100 stays. The map is shared state, so a later call
        // with a smaller frame no longer finds them.
        for (auto it = m_flowStatEntryMap.begin(); it != m_flowStatEntryMap.end();)
            it = static_cast<uint32_t>(it->first) < frame ? m_flowStatEntryMap.erase(it) : std::next(it);
        if (gate.first && gate.second == 0)
            return false;
        // Pruning may have removed everything, and begin() below must not be dereferenced on an
        // empty map.
        if (m_flowStatEntryMap.empty())
            return false;
        // Only the map's first remaining entry is searched; a region absent from it gives false
        // even if another entry has it.
        for (const QelVehicleCountEntry &entry : m_flowStatEntryMap.begin()->second) {
            if (static_cast<int32_t>(entry.nRuleId) == regionId) {
                text += translate("com.CarNum") + ":" + std::to_string(entry.nVehicleNum) + translate("qel.Uint");
                return true;
            }
        }
        return false;
    }

    if (type == TESSALINE_EVENT_MATERIAL_FLOW_STATUS_DETECTION ||
        (type == TESSALINE_EVENT_CONVEYER_BELT_DETECTION && rule->nSubType >= TESSALINE_EVENT_CONVEYOR_BELT_NON_LOAD &&
                                              rule->nSubType <= TESSALINE_EVENT_CONVEYOR_BLOCK_DETECTION))
        return conveyorStatText(text);

    if (type == TESSALINE_EVENT_CROSS_LINE_DETECTION) {
        AX_Guard hold(m_aisLock);
        for (const AisShipInfo &ship : m_aisShipList) {
            // Ships are matched by rule name, not by region id.
            if (std::strncmp(ship.sRuleName, rule->sRuleName[0], QEL_RULE_NAME_LEN) == 0) {
                text += ruleStatLabel("qel.Count") + ":" + std::to_string(static_cast<int32_t>(ship.nCrossCount));
                return true;
            }
        }
        return false;
    }

    const bool countType = type == TESSALINE_EVENT_QUEUE_DETECTION || type == TESSALINE_EVENT_MAN_NUM_DETECTION ||
                           type == TESSALINE_EVENT_OBJECT_NUM_DETECTION;
    if ((type != TESSALINE_EVENT_NUMBER_STAT && !countType) || !hasStatBlock(*rule))
        return false;
    // Points into the rule's own block, so values written here persist between calls: a slot
    // without a matching node keeps its earlier number. The caller's m_ruleLock covers these
    // writes.
    int32_t *values = static_cast<QelRuleStatBlock *>(rule->pExtData)->values;
    {
        AX_Guard hold(m_ruleStatLock);
        for (const RuleStatNode &node : m_ruleStatList) {
            if (node.ruleType != type || static_cast<int32_t>(node.ruleId) != regionId)
                continue;
            // Queue and people counts go to slot 2 whatever their statIndex. The other types use a
            // one-based index, so an object count shows up below only if it arrives with statIndex
            // 3.
            if (type == TESSALINE_EVENT_QUEUE_DETECTION || type == TESSALINE_EVENT_MAN_NUM_DETECTION)
                values[2] = static_cast<int32_t>(node.value);
            else if (node.statIndex >= 1 && node.statIndex <= 8)
                values[node.statIndex - 1] = static_cast<int32_t>(node.value);
        }
    }
    if (countType) {
        // A negative count means there is nothing to show yet, but the rule still counts as
        // handled.
        if (values[2] < 0)
            return true;
        text += ruleStatLabel(type == TESSALINE_EVENT_OBJECT_NUM_DETECTION ? "qel.Count" : "com.PeopleNum") + ":" +
                std::to_string(values[2]);
        return true;
    }
    // The order follows statIndex minus one: index 4 is stored in values[3] and labelled
    // com.Passed.
    static const char *const kNumberStatKeys[8] = {"com.Enter",       "com.Leave",       "qel.InsideNumber",
                                                   "com.Passed",      "qel.RepeatEnter", "qel.RepeatLeave",
                                                   "qel.UmbrellaEnter", "qel.UmbrellaLeave"};
    for (int i = 0; i < 8; ++i) {
        // Zero is printed; only negative slots are left out.
        if (values[i] < 0)
            continue;
        LOG_DEBUG("translateCBFunc:%p\n", reinterpret_cast<void *>(translateCB.load().func));
        text += ruleStatLabel(kNumberStatKeys[i]) + ":" + std::to_string(values[i]) + "  ";
    }
    return true;
}
