// Alarm inputs (codes 2 and 5) and the alarm state they set: alarm counters
// on rules, tracks, Ex2 and VELM objects, the alarm rectangles and their
// layer, and the tracks made from alarm objects.
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

const int kMaxAlarms = 64;
const int kMaxAlarmObjects = 128;
const uint32_t kEventAlarmStatus = TESSALINE_EVENT_PASTE_DETECTION;  // its objects set the record's status to 1
const uint32_t kEventAlarmRects = TESSALINE_EVENT_SMOKE_DETECTION;  // its object boxes blink as alarm rectangles
const uint32_t kEventObjectTrackA = TESSALINE_EVENT_FINANCE_CONTRABAND_DETECT;
const uint32_t kEventObjectTrackB = TESSALINE_EVENT_FINANCE_CASH_TRANSACTION;

// Status 0, 1 and 2 are states of their own; anything else is state 3.
int alarmState(uint32_t status) { return status <= 2 ? static_cast<int>(status) : 3; }

// The alarm counter: the slot-2 life, or the state when the life is -1;
// the state that ends an alarm takes the command-0 value instead.
int32_t alarmCounter(int32_t life, int state, int endState, uint32_t cmd0Value)
{
    if (state == endState)
        return static_cast<int32_t>(cmd0Value);
    return life == -1 ? state : life;
}

// The record count of an alarm buffer, or 0 when it is out of 1..64.
int alarmCount(const void *data)
{
    int32_t count;
    std::memcpy(&count, data, sizeof count);
    return count >= 1 && count <= kMaxAlarms ? count : 0;
}

// A name field of 128 bytes (terminated unless full) as UTF-8, cut to the
// 128 bytes that rule names are compared over.
std::string alarmRuleName(const char *field)
{
    const std::string raw(field, strnlen(field, QEL_RULE_NAME_LEN));
    std::string name = hostTextToUtf8(raw.c_str());
    if (name.size() > static_cast<size_t>(QEL_RULE_NAME_LEN))
        name.resize(QEL_RULE_NAME_LEN);
    return name;
}

std::string ruleNameText(const QelRuleInfo &rule)
{
    return std::string(rule.sRuleName[0], strnlen(rule.sRuleName[0], QEL_RULE_NAME_LEN));
}

bool sameRuleName(const QelRuleInfo &rule, const std::string &name)
{
    return strncmp(rule.sRuleName[0], name.c_str(), QEL_RULE_NAME_LEN) == 0;
}

// v x extent / 8192, truncated; wide so that a host value far outside
// 0..8191 cannot overflow.
LONG scaleAlarm(int32_t v, int32_t extent)
{
    return static_cast<LONG>(static_cast<int64_t>(v) * extent / 8192);
}

} // namespace

// ---- inputs --------------------------------------------------------------

int CQELDataUnit::inputAlarmData(const void *data, int len)
{
    if (!data || len != static_cast<int>(sizeof(QelAlarmInfoArray)))
        return 0;
    const int count = alarmCount(data);
    const uint8_t *records = static_cast<const uint8_t *>(data) + offsetof(QelAlarmInfoArray, alarms);
    for (int i = 0; i < count; ++i) {
        // The host's buffer promises no alignment: each record is read from a copy.
        QelAlarmInfo record;
        std::memcpy(&record, records + i * sizeof(QelAlarmInfo), sizeof record);
        addAlarm(record.nEventType, record, alarmState(record.nStatus));
    }
    return 0;
}

int CQELDataUnit::inputAlarmDataEx(void *data, uint32_t len)
{
    if (!data || len != sizeof(QelAlarmInfoExArray))
        return 0;
    const int count = alarmCount(data);
    if (count == 0)
        return 0;
    uint8_t *records = static_cast<uint8_t *>(data) + offsetof(QelAlarmInfoExArray, alarms);
    // The records are read from an aligned copy; the two write-backs go
    // into the copy and into the host's record.
    std::unique_ptr<QelAlarmInfoEx> record(new QelAlarmInfoEx);
    for (int i = 0; i < count; ++i) {
        uint8_t *host = records + i * sizeof(QelAlarmInfoEx);
        std::memcpy(record.get(), host, sizeof(QelAlarmInfoEx));
        const int32_t objects = record->nObjectNum;
        if (objects > kMaxAlarmObjects)
            return 1;
        if (objects < 1) {
            addAlarmEx(-1, *record, alarmState(record->nStatus));
            continue;
        }
        const uint32_t eventType = record->nEventType;
        for (int j = 0; j < objects; ++j) {
            const QelObjectInfo &object = record->objects[j];
            if (eventType == kEventAlarmStatus) {
                record->nStatus = 1;
                std::memcpy(host + offsetof(QelAlarmInfoEx, nStatus), &record->nStatus, sizeof record->nStatus);
            }
            if (eventType == kEventObjectTrackA || eventType == kEventObjectTrackB) {
                AlarmObject track = {};
                track.objectId = object.nObjectID;
                track.classId = 0;
                std::memcpy(track.box, object.boundingBox, sizeof track.box);
                addAlarmObjectTrack(track);
                record->nObjectClass = 0;
                std::memcpy(host + offsetof(QelAlarmInfoEx, nObjectClass), &record->nObjectClass,
                            sizeof record->nObjectClass);
            }
            addAlarmEx(object.nObjectID, *record, alarmState(record->nStatus));
        }
    }
    return 0;
}

// ---- alarm state ---------------------------------------------------------

int CQELDataUnit::addAlarm(uint32_t eventType, const QelAlarmInfo &record, int state)
{
    const std::string name = alarmRuleName(record.sRuleName);
    LOG_DEBUG("addAlarm %d %d\n", 0, static_cast<int>(eventType));
    const int32_t count = alarmCounter(m_elementSlots[TESSALINE_ELEMENT_ALARM].lifeCount, state, 0, m_cmd0Value);
    const int32_t objectId = static_cast<int32_t>(eventType);
    const std::string key = makeTrackKey(0, objectId);

    {
        AX_Guard hold(m_ruleLock);
        for (QelRuleInfo *rule : m_ruleList) {
            LOG_DEBUG("addAlarmrule %s %s\n", ruleNameText(*rule).c_str(), name.c_str());
            if (sameRuleName(*rule, name) && rule->bBlinkOff == 0)
                rule->nAlarmCount = count;
        }
    }

    AX_Guard hold(m_trackLock);
    clearPendingTrackAlarms();
    forEachTrackKey([&key](const std::string &track) {
        LOG_DEBUG("track object map info %s %s\n", track.c_str(), key.c_str());
    });
    bool disabled = false;
    forEachDisabledTrackAlarmRule([&](const std::string &listed) { disabled = disabled || listed == name; });
    if (hasTrack(key)) {
        if (disabled) {
            LOG_DEBUG("Find disable rule %s\n", name.c_str());
        } else {
            LOG_ERROR("test s %s\n", name.c_str());
            setTrackAlarmCount(key, count);
            LOG_DEBUG("here4\n");
        }
    } else if (objectId > 0) {
        setPendingTrackAlarm(key, count);
    }
    if (hasTrackEx2(key)) {
        if (disabled)
            LOG_DEBUG("Find disable rule %s\n", name.c_str());
        else
            m_trackEx2AlarmMap[key] = count;
    }
    return 0;
}

int CQELDataUnit::addAlarmEx(int32_t objectId, const QelAlarmInfoEx &record, int state)
{
    LOG_DEBUG("addAlarmEx param %d %d\n", objectId, record.nObjectClass);
    const std::string name = alarmRuleName(record.sRuleName);
    const int32_t count = alarmCounter(m_elementSlots[TESSALINE_ELEMENT_ALARM].lifeCount, state, 2, m_cmd0Value);
    const std::string key = makeTrackKey(record.nObjectClass, objectId);

    {
        AX_Guard hold(m_ruleLock);
        for (QelRuleInfo *rule : m_ruleList) {
            if (!sameRuleName(*rule, name))
                continue;
            if (rule->bBlinkOff == 0)
                rule->nAlarmCount = count;
            if (rule->nRuleType == QEL_RULE_TYPE_PARKING_NAME) {
                AX_Guard names(m_ruleNameConfigLock);
                // Only a rule that has a name point has a record to colour.
                auto it = m_ruleNamePointMap.find(ruleNameText(*rule));
                if (it != m_ruleNamePointMap.end())
                    it->second.colour =
                        m_elementSlots[record.bAlarmLook ? TESSALINE_ELEMENT_ALARM : TESSALINE_ELEMENT_TRACK].colour;
            }
        }
    }

    {
        AX_Guard hold(m_trackLock);
        bool disabled = false;
        forEachDisabledTrackAlarmRule([&](const std::string &listed) {
            LOG_DEBUG("already disable rule %s %s\n", listed.c_str(), name.c_str());
            if (listed == name) {
                LOG_DEBUG("Find disable rule %s\n", name.c_str());
                disabled = true;
            }
        });
        clearPendingTrackAlarms();
        if (hasTrack(key)) {
            if (!disabled)
                setTrackAlarmCount(key, count);
        } else if (count != 0 && objectId > 0) {
            setPendingTrackAlarm(key, count);
        }
        if (hasTrackEx2(key) && !disabled)
            m_trackEx2AlarmMap[key] = count;
    }

    if (record.nEventType == kEventAlarmRects) {
        AX_Guard hold(m_alarmRectLock);
        // The inputs never hand on more than 128 objects; a record from
        // elsewhere is held to what the rectangles can take.
        const int32_t objects = record.nObjectNum;
        m_showAlarm.count = objects < 0 ? 0 : (objects > kMaxAlarmRects ? kMaxAlarmRects : objects);
        m_showAlarm.blink = count;
        for (int i = 0; i < m_showAlarm.count; ++i) {
            const int32_t *box = record.objects[i].boundingBox;
            RECT &rc = m_showAlarm.rects[i];
            rc = RECT{box[0], box[1], box[2], box[3]};
            LOG_DEBUG("m_showAlarm point:%ld,%ld,%ld,%ld\n", static_cast<long>(rc.bottom), static_cast<long>(rc.top),
                      static_cast<long>(rc.left), static_cast<long>(rc.right));
        }
    }

    {
        AX_Guard hold(m_velmLock);
        m_velmAlarmMap[objectId] = count;
        for (auto it = m_velmAlarmMap.begin(); it != m_velmAlarmMap.end();)
            it = it->second == 0 ? m_velmAlarmMap.erase(it) : std::next(it);
    }
    return 0;
}

int CQELDataUnit::addAlarmObjectTrack(const AlarmObject &object)
{
    if (object.objectId < 0)
        return -2;
    // One point in the 1/1024 scale (flag byte 0): the box centre and half
    // sizes, from 0..8191 values; wide so that host values cannot overflow.
    const int64_t x0 = object.box[0], y0 = object.box[1], x1 = object.box[2], y1 = object.box[3];
    QelTrackInfo track = {};
    track.nObjectKind = object.classId;
    track.nObjectID = object.objectId;
    track.bBox = 1;
    track.nPointNum = 1;
    track.nOperator = 1;
    track.points[0].x = static_cast<int16_t>((x0 + x1) / 16);
    track.points[0].y = static_cast<int16_t>((y0 + y1) / 16);
    track.points[0].halfWidth = static_cast<int16_t>(std::llabs(x1 - x0) / 16);
    track.points[0].halfHeight = static_cast<int16_t>(std::llabs(y1 - y0) / 16);
    // Frame 0 and a last update of 0: the track lives as long as its alarm.
    m_nFrameSeq = 0;
    parserTrackEx(&track, sizeof track, true);
    return 0;
}

int CQELDataUnit::resetRuleTrackFlags()
{
    {
        AX_Guard hold(m_ruleLock);
        for (QelRuleInfo *rule : m_ruleList)
            rule->nAlarmCount = 0;
    }
    AX_Guard hold(m_trackLock);
    resetTrackAlarmCounts();
    clearPendingTrackAlarms();
    return 0;
}

// ---- the alarm-rectangle layer -------------------------------------------

int CQELDataUnit::drawAlarmRect()
{
    if (!m_pDrawer)
        return 0;
    AX_Guard hold(m_alarmRectLock);
    const int32_t w = m_nWindowWidth;
    const int32_t h = m_nWindowHeight;
    AlarmRects &alarm = m_showAlarm;
    // The slot-2 pen is selected only around rectangles that are drawn: the
    // pen selected before may have been deleted by a setter since the last
    // pass, so it is selected back only when this layer replaced it.
    if (alarm.count >= 1 && alarm.blink > 0 && alarm.blink % 3 != 0) {
        void *previous = m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_ALARM].pen);
        for (int i = 0; i < alarm.count; ++i) {
            const RECT &rc = alarm.rects[i];
            LOG_DEBUG("alarm_rect point:%d,%d,%d,%d,%d\n", static_cast<int>(rc.bottom), static_cast<int>(rc.left),
                      static_cast<int>(rc.right), static_cast<int>(rc.top), alarm.blink);
            const LONG left = scaleAlarm(rc.left, w);
            const LONG right = scaleAlarm(rc.right, w);
            const LONG top = scaleAlarm(rc.top, h);
            const LONG bottom = scaleAlarm(rc.bottom, h);
            POINT pts[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
            convertRegionPoints(pts, 5, w, h);
            m_pDrawer->drawPolyline(pts, 5);
        }
        m_pDrawer->selectPen(previous);
    }
    // Counted down at every pass, rectangles or not; a negative life stops
    // at the bottom of the range instead of overflowing.
    if (alarm.blink != INT32_MIN)
        --alarm.blink;
    return 0;
}

// ---- track store interface -----------------------------------------------
// The track store's maps (qelDataUnitTracks.cpp) and the Ex2 object map.

void CQELDataUnit::forEachTrackKey(const std::function<void(const std::string &)> &visit)
{
    for (const auto &entry : m_trackMap)
        visit(entry.first);
}

void CQELDataUnit::forEachDisabledTrackAlarmRule(const std::function<void(const std::string &)> &visit)
{
    for (const std::string &name : m_disabledTrackAlarmRules)
        visit(name);
}

bool CQELDataUnit::hasTrack(const std::string &key) { return m_trackMap.count(key) != 0; }

void CQELDataUnit::setTrackAlarmCount(const std::string &key, int32_t count)
{
    auto found = m_trackMap.find(key);
    if (found != m_trackMap.end())
        found->second->m_nAlarmCount = static_cast<uint32_t>(count);
}

void CQELDataUnit::clearPendingTrackAlarms() { m_trackAlarmMap.clear(); }
void CQELDataUnit::setPendingTrackAlarm(const std::string &key, int32_t count) { m_trackAlarmMap[key] = count; }

void CQELDataUnit::resetTrackAlarmCounts()
{
    for (auto &entry : m_trackMap)
        entry.second->m_nAlarmCount = 0;
}

bool CQELDataUnit::hasTrackEx2(const std::string &key) { return m_trackEx2Map.count(key) != 0; }
