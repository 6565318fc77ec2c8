// Event handling: the "Event" member of a JSON document turned into state of
// the unit (AIS ships, parking states, alarm counters and marks, person
// information, alarm rectangles).
#include "qelDataUnit.h"

#include "Common/Log.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>

namespace {

const int32_t kActionStop = 2;
const int32_t kClassBoat = 57;
const int32_t kEventAlarmRects = TESSALINE_EVENT_SMOKE_DETECTION;

// A field may use its full width with no terminator, so the length search stops at width. The view
// points into the caller's field and is good only while that event or ship stays in place.
std::string_view fieldText(const char *field, size_t width) { return std::string_view(field, strnlen(field, width)); }

// Copies text into a field, cut to width - 1 bytes and terminated.
void copyTerminated(char *field, size_t width, std::string_view text)
{
    // Width must be at least 1, or width - 1 wraps to a huge value. With width 15, a text of 20
    // bytes gives n = 14.
    const size_t n = text.size() < width - 1 ? text.size() : width - 1;
    if (n)
        std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, width - n);
}

bool isAnyOf(int32_t v, std::initializer_list<int32_t> values)
{
    for (int32_t x : values)
        if (v == x)
            return true;
    return false;
}

// Event kinds whose objects become tracks.
bool makesTracks(const QelEventInfo &e)
{
    const int32_t t = e.nType;
    const int32_t k = e.nClass;
    return isAnyOf(t, {14, 264, 296, 297, 302, 769, 770, 804}) ||
           isAnyOf(k, {17, 49, 89, 90, 91, 98, 102, 108, 125, 127, 158, 167, 168}) ||
           ((k == 111 || k == 159) && t != 805) || isAnyOf(t, {571, 591, 592, 796, 822}) ||
           (t >= 806 && t <= 816) || (k == 184 && e.bAbnormal == 1);
}

// The meaningful objects of an event: its count, held to the list it has.
size_t objectCount(const QelEventInfo &e)
{
    if (e.nObjectNum <= 0)
        return 0;
    const size_t n = static_cast<size_t>(e.nObjectNum);
    return n < e.objects.size() ? n : e.objects.size();
}

const char *tableText(int32_t v, const char *const *texts, int32_t count)
{
    return v >= 0 && v < count ? texts[v] : "未知";
}

} // namespace

// Parses the document into a list, merges ships and parking data, then applies alarms event by
// event. The result tells whether the document was parsed, not whether alarms were applied: a
// real-time boat crossing or a parking report ends the work early and still returns true.
bool CQELDataUnit::applyEvents(const Json::Value &root)
{
    // The list of the call before, when no other call has it: its 128
    // objects per event are not made and freed again for every document.
    std::unique_ptr<QelEventList> list(m_spareEventList.exchange(nullptr, std::memory_order_acquire));
    if (!list)
        list.reset(new (std::nothrow) QelEventList);
    if (!list)
        return false;
    if (!ParserEvent(root, list.get()))
        return false;
    // The order matters through the short circuit: when updateAisShip returns false,
    // updateParkingInfo is not called and no alarm of this document is applied.
    if (updateAisShip(*list) && updateParkingInfo(*list)) {
        for (uint32_t i = 0; i < list->nEventNum && i < list->events.size(); ++i)
            applyEventAlarms(list->events[i]);
    }
    // The list goes back for the next call. If a concurrent call put its own list there first,
    // that one comes out of the exchange and is deleted, so the slot holds at most one.
    delete m_spareEventList.exchange(list.release(), std::memory_order_acq_rel);
    return true;
}

// m_velmLock is taken halfway and held to the end, with m_trackLock and then m_alarmRectLock taken
// inside it. Code that needs several of these must take them in the same order, or two threads can
// block each other.
void CQELDataUnit::applyEventAlarms(const QelEventInfo &e)
{
    const int32_t life = m_elementSlots[TESSALINE_ELEMENT_ALARM].lifeCount;
    // The slot's life count wins unless it is -1, and a stop action replaces either. With life 50
    // and action 1 the count is 50; with life -1 it is 1; with action 2 it is m_cmd0Value in both
    // cases.
    int32_t count = life == -1 ? e.nAction : life;
    if (e.nAction == kActionStop)
        count = static_cast<int32_t>(m_cmd0Value);

    // This comes before the hasTrack test below, so a track it adds is found there and gets its
    // count directly.
    filterEventObjects(e);

    const std::string ruleName(fieldText(e.sRuleName, sizeof e.sRuleName));
    const std::string_view group = fieldText(e.sGroupName, sizeof e.sGroupName);
    {
        AX_Guard hold(m_ruleLock);
        for (QelRuleInfo *rule : m_ruleList) {
            // The loop goes on after a match, so rules sharing the name are all updated. A rule
            // with bBlinkOff set is passed over whole: no count, no statistics, no group name.
            if (std::strncmp(rule->sRuleName[0], e.sRuleName, QEL_RULE_NAME_LEN) != 0 || rule->bBlinkOff != 0)
                continue;
            rule->nAlarmCount = count;
            // The size is the sign that pExtData holds a QelRuleStatBlock; without this test the
            // cast could read another layout.
            if (rule->pExtData && rule->nExtDataSize == sizeof(QelRuleStatBlock)) {
                QelRuleStatBlock &stat = *static_cast<QelRuleStatBlock *>(rule->pExtData);
                if (rule->nRuleType == TESSALINE_EVENT_DENSITY_DETECTION) {
                    stat.nUnit = static_cast<uint32_t>(e.nUnit);
                    stat.nValue = static_cast<uint32_t>(e.nValue);
                } else if (rule->nRuleType == TESSALINE_EVENT_OBJECT_NUM_DETECTION) {
                    stat.values[2] = e.nNumber;
                }
            }
            if (!group.empty())
                copyTerminated(rule->sRuleName[1], QEL_RULE_NAME_LEN, group);
        }
    }

    {
        // This block ends before m_velmLock is taken: holding m_trackLock across it would reverse
        // the order used for the object loop below.
        AX_Guard hold(m_trackLock);
        clearPendingTrackAlarms();
    }

    AX_Guard velm(m_velmLock);
    // Entries with a zero count are swept out here; erase returns the next entry, so the walk
    // stays valid. A zero stored for an object below stays until a later event's sweep.
    for (auto it = m_velmAlarmMap.begin(); it != m_velmAlarmMap.end();)
        it = it->second == 0 ? m_velmAlarmMap.erase(it) : std::next(it);

    bool disabled = false;
    {
        AX_Guard hold(m_trackLock);
        forEachDisabledTrackAlarmRule([&](const std::string &listed) {
            if (disabled)
                return;
            LOG_DEBUG("%s %s\n", listed.c_str(), ruleName.c_str());
            if (listed == ruleName) {
                LOG_DEBUG("Find disable rule %s\n", ruleName.c_str());
                disabled = true;
            }
        });
    }

    const size_t objects = objectCount(e);
    {
        AX_Guard tracks(m_trackLock); // once for all objects, not once each
        for (size_t j = 0; j < objects; ++j) {
            const QelEventObject &o = e.objects[j];
            const std::string key = makeTrackKey(e.nClass, o.nObjectID);
            if (hasTrack(key)) {
                // The pending marks were emptied above and a key with a track
                // is never marked, so there is no pending mark to take back.
                if (!disabled)
                    setTrackAlarmCount(key, count);
            } else if (count != 0 && o.nObjectID > 0) {
                setPendingTrackAlarm(key, count);
            }
            // -1 means that no colour was sent. The mask clears the top byte, which a COLORREF
            // leaves zero. An object with its own colour does not get the Ex2 alarm count of the
            // branch below.
            if (o.nBoxColor != -1)
                setTrackObjectColor(e.nClass, o.nObjectID, static_cast<COLORREF>(o.nBoxColor) & 0x00FFFFFF, false,
                                    false);
            else if (hasTrackEx2(key) && !disabled)
                m_trackEx2AlarmMap[key] = count;
            // The cache's order list holds its keys from oldest to newest. A repeated key leaves
            // its old place before it goes to the back, so order and objects keep the same keys
            // without duplicates.
            if (o.bCandidates) {
                PersonInfoCache &cache = m_personInfoCache;
                if (cache.objects.count(key))
                    cache.order.remove(key);
                cache.objects[key] = o;
                cache.order.push_back(key);
                // This overrides a count set just above: an object with candidates starts without
                // the alarm flash.
                m_trackEx2AlarmMap[key] = 0;
                if (cache.objects.size() > kMaxPersonInfo) {
                    cache.objects.erase(cache.order.front());
                    cache.order.pop_front();
                }
            }
            m_velmAlarmMap[o.nObjectID] = count;
        }
    }

    AX_Guard rects(m_alarmRectLock);
    if (e.nType == kEventAlarmRects || e.nType == TESSALINE_EVENT_CROWD_DISTRI_MAP) {
        // The count is capped at the array size; 0 objects give 0 rectangles, which clears the
        // former ones. Events of other types leave m_showAlarm as it is.
        m_showAlarm.count = static_cast<int32_t>(objects < size_t(kMaxAlarmRects) ? objects : kMaxAlarmRects);
        m_showAlarm.blink = count;
        for (int32_t j = 0; j < m_showAlarm.count; ++j) {
            const int32_t *box = e.objects[j].box;
            RECT &rc = m_showAlarm.rects[j];
            rc = RECT{box[0], box[1], box[2], box[3]};
            LOG_DEBUG("m_showAlarm point:%ld,%ld,%ld,%ld\n", static_cast<long>(rc.bottom), static_cast<long>(rc.top),
                      static_cast<long>(rc.left), static_cast<long>(rc.right));
        }
    }
}

void CQELDataUnit::filterEventObjects(const QelEventInfo &e)
{
    const size_t objects = objectCount(e);
    if (objects == 0 || !makesTracks(e))
        return;
    for (size_t j = 0; j < objects; ++j) {
        const QelEventObject &o = e.objects[j];
        AlarmObject track = {};
        track.objectId = o.nObjectID;
        track.classId = e.nClass;
        std::memcpy(track.box, o.box, sizeof track.box);
        addAlarmObjectTrack(track);
    }
}

// False does not mean failure: it marks a real-time boat crossing, on which the caller skips
// parking and alarms. The loop still runs to the end, so later events in the list are merged as
// well.
bool CQELDataUnit::updateAisShip(const QelEventList &list)
{
    AX_Guard hold(m_aisLock);
    bool result = true;
    for (uint32_t i = 0; i < list.nEventNum && i < list.events.size(); ++i) {
        const QelEventInfo &e = list.events[i];
        // A count above the list's size gives no ships at all, where objectCount would cap it: 5
        // announced with room for 4 gives 0.
        const size_t ships = e.nAisNum > 0 && size_t(e.nAisNum) <= e.aisObjects.size() ? size_t(e.nAisNum) : 0;
        for (size_t k = 0; k < ships; ++k) {
            const QelAisObject &a = e.aisObjects[k];
            bool found = false;
            for (AisShipInfo &ship : m_aisShipList) {
                if (ship.nMMSI != a.nMMSI)
                    continue;
                found = true;
                // Zero or empty means not sent, here and for the fields below, so a partial report
                // keeps what earlier ones told.
                if (a.nStatus != 0)
                    ship.nStatus = a.nStatus;
                if (a.sId[0])
                    copyTerminated(ship.sMMSI, 15, fieldText(a.sId, sizeof a.sId));
                if (a.sBoatCode[0])
                    copyTerminated(ship.sShipName, 63, fieldText(a.sBoatCode, sizeof a.sBoatCode));
                if (a.nBoatType != 0)
                    ship.nShipType = a.nBoatType;
                if (a.nDirection != 0)
                    ship.nDirection = a.nDirection;
                if (a.nSpeed != 0)
                    ship.nSpeed = a.nSpeed;
                if (a.nCargoType != 0)
                    ship.nCargoState = a.nCargoType;
                getAisShipInfoText(ship);
            }
            if (found)
                continue;
            AisShipInfo ship;
            ship.nMMSI = a.nMMSI;
            ship.nStatus = a.nStatus;
            copyTerminated(ship.sMMSI, sizeof ship.sMMSI, fieldText(a.sId, sizeof a.sId));
            copyTerminated(ship.sShipName, sizeof ship.sShipName, fieldText(a.sBoatCode, sizeof a.sBoatCode));
            ship.nShipType = a.nBoatType;
            ship.nDirection = a.nDirection;
            ship.nSpeed = a.nSpeed;
            ship.nCargoState = a.nCargoType;
            ship.fValue = a.fValue;
            getAisShipInfoText(ship);
            m_aisShipList.push_back(std::move(ship));
        }

        if (e.nClass != kClassBoat || fieldText(e.sCode, sizeof e.sCode) != "CrossLineDetection")
            continue;
        if (fieldText(e.sEventType, sizeof e.sEventType) == "Real")
            result = false;
        bool found = false;
        // Crossing counters live in the same list as the ships but are found by rule name. The
        // number replaces the stored one and is not added to it.
        for (AisShipInfo &ship : m_aisShipList) {
            if (std::strncmp(ship.sRuleName, e.sRuleName, sizeof ship.sRuleName) == 0) {
                ship.nCrossCount = static_cast<uint32_t>(e.nNumber);
                found = true;
                break;
            }
        }
        if (!found) {
            AisShipInfo ship;
            copyTerminated(ship.sRuleName, sizeof ship.sRuleName, fieldText(e.sRuleName, sizeof e.sRuleName));
            ship.nCrossCount = static_cast<uint32_t>(e.nNumber);
            m_aisShipList.push_back(std::move(ship));
        }
    }
    return result;
}

// Looks at the first event alone. False means that the event was a parking report and is fully
// dealt with, so the caller applies no alarms.
bool CQELDataUnit::updateParkingInfo(const QelEventList &list)
{
    if (list.nEventNum == 0 || list.events.empty())
        return true;
    AX_Guard hold(m_ruleLock);
    const QelEventInfo &e = list.events[0];
    const std::string_view eventType = fieldText(e.sEventType, sizeof e.sEventType);
    if (eventType == "ParkingNum") {
        m_parkingTotal = e.nTotal;
        m_parkingSpare = e.nNumber;
        return false;
    }
    if (eventType == "ParkingLot") {
        const size_t objects = objectCount(e);
        for (size_t j = 0; j < objects; ++j)
            m_ruleStateMap[e.objects[j].nObjectID] = e.objects[j].nState;
        return false;
    }
    return true;
}

// The counts passed to tableText repeat the table lengths below; a table that grows needs its
// count changed too, or its new entries show as unknown.
void CQELDataUnit::getAisShipInfoText(AisShipInfo &ship)
{
    static const char *const kStatus[] = {"未知", "关闭", "正常"};
    static const char *const kShipType[] = {"未知", "渔船",   "挖泥船",   "军舰",     "帆船",   "高速船只", "客船",
                                            "货船", "其他", "散货船", "集装箱船", "危化品船", "工程船"};
    static const char *const kDirection[] = {"未知", "逆向", "正向"};
    static const char *const kCargo[] = {"未知", "空载", "正常", "超载"};
    const std::string_view mmsi = fieldText(ship.sMMSI, sizeof ship.sMMSI);
    const std::string_view name = fieldText(ship.sShipName, sizeof ship.sShipName);
    std::string text = "AIS状态 : ";
    text += tableText(ship.nStatus, kStatus, 3);
    text += "\nMMSI : ";
    text += mmsi.empty() ? std::string_view("未知") : mmsi;
    text += "\n船名 : ";
    text += name.empty() ? std::string_view("未知") : name;
    text += "\n船只类型 : ";
    text += tableText(ship.nShipType, kShipType, 13);
    text += "\n航行方向 : ";
    text += tableText(ship.nDirection, kDirection, 3);
    text += "\n速度 : " + std::to_string(ship.nSpeed) + " 米/秒";
    text += "\n载货类型 : ";
    text += tableText(ship.nCargoState, kCargo, 4);
    ship.displayText = std::move(text);
}

void CQELDataUnit::clearAisShips()
{
    AX_Guard hold(m_aisLock);
    // This removes the crossing counters too, since they share the list.
    m_aisShipList.clear();
}
