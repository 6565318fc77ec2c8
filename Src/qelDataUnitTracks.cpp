// The track store: per tracked object the recent records of the track
// input, filed by track key in the ordinary or the follow-mode map; pending
// alarm counts for tracks not seen yet; rule names kept away from tracks;
// and the host's colours of single tracks.
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

const int32_t kOperatorCreate = QEL_TRACK_OP_CREATE;
const int32_t kOperatorCreateToo = QEL_TRACK_OP_CREATE_TOO;
const int32_t kOperatorErase = QEL_TRACK_OP_ERASE;
const int32_t kOperatorDisable = QEL_TRACK_OP_DISABLE;

// The leading decimal digits (with an optional sign) of text, as strtol
// reads them, held to the int range.
int leadingInt(const char *text)
{
    const long v = std::strtol(text, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}

} // namespace

std::string CQELDataUnit::makeTrackKey(int32_t kind, int32_t objectId)
{
    // Written in place rather than joined from three texts: every event
    // object and every track input makes one.
    char key[24];
    char *end = std::to_chars(key, key + 11, kind).ptr;
    *end++ = '.';
    end = std::to_chars(end, key + sizeof key, objectId).ptr;
    return std::string(key, end);
}

int CQELDataUnit::getTrackKeyObjId(std::string key)
{
    const size_t dot = key.find('.');
    if (dot == std::string::npos)
        return -1;
    return leadingInt(key.c_str() + dot + 1);
}

int CQELDataUnit::getTrackKeyType(std::string key)
{
    const size_t dot = key.find('.');
    if (dot == std::string::npos)
        return 0;
    key.resize(dot);
    return leadingInt(key.c_str());
}

void CQELDataUnit::deleteTrackPen(CTrackList &track) { retirePen(track.m_pCustomPen); }

void CQELDataUnit::retirePen(void *&pen)
{
    if (!pen)
        return;
    try {
        m_retiredPens.push_back(pen);
    } catch (const std::bad_alloc &) {
        LOG_ERROR("Out of memory!\n"); // the pen is lost rather than pulled from under the pass
    }
    pen = nullptr;
}

void CQELDataUnit::deleteRetiredPens()
{
    AX_Guard hold(m_trackLock);
    if (m_pDrawer)
        for (void *pen : m_retiredPens)
            m_pDrawer->deletePen(pen);
    m_retiredPens.clear();
}

int CQELDataUnit::putTrackIntoMap(TrackMap &map, const QelTrackInfo &record)
{
    const std::string key = makeTrackKey(record.nObjectKind, record.nObjectID);
    const uint32_t frame = static_cast<uint32_t>(m_nFrameSeq);
    CTrackList *track = nullptr;
    try {
        auto found = map.find(key);
        if (found != map.end()) {
            track = found->second.get();
            if (record.nOperator == kOperatorErase) {
                deleteTrackPen(*track);
                m_trackAlarmMap.erase(key);
                map.erase(found);
                LOG_DEBUG("trackerase 1 %s\n", key.c_str());
                if (const auto cb = drawOneTrackCB.load())
                    cb(static_cast<uint32_t>(record.nObjectKind),
                       static_cast<uint32_t>(record.nObjectID), kOperatorErase,
                       static_cast<int8_t>(record.nKind), nullptr, 0);
                return 0;
            }
            if (record.nPointNum != 0) {
                track->push(record);
                track->m_nLastUpdateFrame = frame;
                if (track->m_history.size() >= CTrackList::kMaxHistory) {
                    track->m_history.pop_front();
                    track->m_nFirstFrame = track->m_history.front().nFrameSeq;
                }
            }
            if (record.nOperator == kOperatorDisable) {
                LOG_DEBUG("enable false %s %p\n", key.c_str(), static_cast<void *>(track));
                track->m_bEnable = 0;
            } else {
                LOG_DEBUG("enable true %s %p\n", key.c_str(), static_cast<void *>(track));
                track->m_bEnable = 1;
            }
        } else {
            if (record.nOperator != kOperatorCreate && record.nOperator != kOperatorCreateToo)
                return 0;
            std::unique_ptr<CTrackList> made(new (std::nothrow) CTrackList);
            if (!made) {
                LOG_ERROR("Out of memory!\n");
                return 0;
            }
            made->m_nFirstFrame = frame;
            if (record.bBox != 0)
                made->push(record);
            made->m_bEnable = 1;
            made->m_nLastUpdateFrame = frame;
            track = made.get();
            map[key] = std::move(made);
        }
    } catch (const std::bad_alloc &) {
        // The record is dropped; the batch goes on with the next one.
        LOG_ERROR("Out of memory!\n");
        return 0;
    }
    auto pending = m_trackAlarmMap.find(key);
    if (pending != m_trackAlarmMap.end()) {
        LOG_DEBUG("here2\n");
        track->m_nAlarmCount = static_cast<uint32_t>(pending->second);
    }
    return 0;
}

int CQELDataUnit::cleartrack()
{
    AX_Guard hold(m_trackLock);
    for (auto &entry : m_trackMap)
        deleteTrackPen(*entry.second);
    m_trackMap.clear();
    m_followTrackMap.clear();
    LOG_DEBUG("cleartrack\n");
    m_trackEx2Map.clear();
    m_trackAlarmMap.clear();
    return 0;
}

int CQELDataUnit::releaseTrackPen(std::string trackKey)
{
    AX_Guard hold(m_trackLock);
    auto found = m_trackMap.find(trackKey);
    if (found == m_trackMap.end())
        return 0;
    // The track goes back to the slot pen and ages like any other.
    CTrackList &track = *found->second;
    deleteTrackPen(track);
    track.m_bCustomColour = false;
    return 0;
}

void CQELDataUnit::releaseTrackPensOfDrawer()
{
    AX_Guard hold(m_trackLock);
    for (auto &entry : m_trackMap)
        deleteTrackPen(*entry.second);
}

void CQELDataUnit::setRuleTrackAlarm(const char *ruleName, bool enable)
{
    if (!ruleName)
        return;
    const std::string name = hostTextToUtf8(ruleName);
    LOG_DEBUG("entry setRuleTrackAlarm %p\n", static_cast<void *>(this));
    AX_Guard hold(m_trackLock);
    if (!enable) {
        LOG_DEBUG("pushback rule %s\n", name.c_str());
        m_disabledTrackAlarmRules.push_back(name);
        return;
    }
    // One enable lifts one listing of the name.
    for (auto it = m_disabledTrackAlarmRules.begin(); it != m_disabledTrackAlarmRules.end(); ++it) {
        LOG_DEBUG("erase compare %s %s\n", it->c_str(), name.c_str());
        if (*it == name) {
            LOG_DEBUG("erase rule %s\n", name.c_str());
            m_disabledTrackAlarmRules.erase(it);
            return;
        }
    }
}

int CQELDataUnit::setTrackObjectColor(int classId, int objectId, COLORREF colour, bool specialShape,
                                      bool specialSingle)
{
    const std::string key = makeTrackKey(classId, objectId);
    AX_Guard hold(m_trackLock);
    auto found = m_trackMap.find(key);
    if (found != m_trackMap.end()) {
        CTrackList &track = *found->second;
        track.m_colour = colour;
        track.m_bSpecialShape = specialShape ? 1 : 0;
        track.m_bCustomColour = true;
        deleteTrackPen(track);
        if (m_pDrawer)
            track.m_pCustomPen = m_pDrawer->createPen(0, m_nPenWidth, colour);
        if (specialSingle) {
            for (auto &entry : m_trackMap) {
                if (entry.second.get() == &track)
                    continue;
                deleteTrackPen(*entry.second);
                entry.second->m_bCustomColour = false;
                entry.second->m_bSpecialShape = specialShape ? 0 : 1;
            }
        }
    }
    if (specialSingle) {
        for (auto &entry : m_objectStyleMap)
            retirePen(entry.second.pen);
        m_objectStyleMap.clear();
    }
    if (m_trackEx2Map.count(key) != 0) {
        Ex2ObjectStyle &style = m_objectStyleMap[key];
        retirePen(style.pen);
        style.colour = colour;
        if (m_pDrawer)
            style.pen = m_pDrawer->createPen(0, m_nPenWidth, colour);
        style.specialShape = specialShape ? 1 : 0;
    }
    return 0;
}

// The event handling calls setTrackObjectColor under the track lock; the
// host's call takes the drawer lock first, so the pens it replaces go at once.
int CQELDataUnit::hostSetTrackObjectColor(int classId, int objectId, COLORREF colour, bool specialShape,
                                          bool specialSingle)
{
    AX_Guard drawing(m_drawerLock);
    const int result = setTrackObjectColor(classId, objectId, colour, specialShape, specialSingle);
    deleteRetiredPens();
    return result;
}
