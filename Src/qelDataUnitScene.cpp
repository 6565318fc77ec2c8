// Scene control: reset, clean, idle ageing, refresh stamps and host texts.
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "Common/Log.h"
#include "VideoObject.h"

#include <cstring>
#include <new>
#include <string>

// The host's clears delete the tracks' pens at once; they wait for a running
// pass of the port, which may have one selected.
void CQELDataUnit::clearTracksAndPens()
{
    AX_Guard drawing(m_drawerLock);
    cleartrack();
    deleteRetiredPens();
}

// Clears one part of the scene by type; other types change nothing (the
// export gives the call's result by the type alone).
void CQELDataUnit::Reset(int type)
{
    switch (type) {
    case TESSALINE_RESET_TRACKS:
        clearTracksAndPens();
        break;
    case TESSALINE_RESET_ALARM_FLAGS:
        resetRuleTrackFlags();
        break;
    case TESSALINE_RESET_RULES:
        clearRule(true);
        clearExtRule();
        if (std::shared_ptr<CVideoObject> store = m_pVideoObject.load())
            store->clear();
        break;
    default:
        break;
    }
}

// Empties the scene one group at a time, each under its own lock. What the
// host set up stays: element slots and pens, display settings, callbacks,
// switches, the key/value store, host texts and IoT-box data.
void CQELDataUnit::Clean()
{
    clearRule(true);
    clearExtRule();
    if (std::shared_ptr<CVideoObject> store = m_pVideoObject.load())
        store->clear();

    clearTracksAndPens();
    resetRuleTrackFlags();

    clearAlarmMap();
    clearSmartMotion();

    {
        AX_Guard hold(m_velmLock);
        m_velmObjectMap.clear();
        m_velmAlarmMap.clear();
    }

    clearRuleStatData();
    clearAisShips();

    clearFlowStatLanes();
    clearHeatMapData();
    clearFlowStatList();
    clearPosData();
    clearWaterLevelData();

    m_nFrameSeq = 0;

    {
        AX_Guard hold(m_floorBoxLock);
        std::memset(m_floorBoxes, 0, sizeof m_floorBoxes);
        m_floorBoxCount = 0;
    }
    {
        AX_Guard hold(m_imageSummaryLock);
        std::memset(&m_imageSummary, 0, sizeof m_imageSummary);
    }
    clearVideoOverlayList();
    {
        AX_Guard hold(m_eventInfoLock);
        std::memset(m_eventInfo, 0, sizeof m_eventInfo);
    }
    clearSubTitles();

    {
        AX_Guard hold(m_ruleLock);
        m_ruleStateMap.clear();
        m_parkingTotal = -1;
        m_parkingSpare = -1;
    }
}

// A rule stored with life 255 and never stored again survives 255 calls and
// goes at the 256th. Extra rules do not age.
void CQELDataUnit::Idle()
{
    {
        AX_Guard hold(m_ruleLock);
        for (auto it = m_ruleList.begin(); it != m_ruleList.end();) {
            QelRuleInfo *rule = *it;
            if (--rule->nLifeCount < 0) {
                retireRule(rule);
                it = m_ruleList.erase(it);
            } else {
                ++it;
            }
        }
    }
    LOG_DEBUG("CQELDataUnit::Idle\n");
}

// The rule layer does not draw a rule while a non-zero drawing frame is below
// its stamp. Extra rules are not stamped.
void CQELDataUnit::Refresh(int frameSeq)
{
    AX_Guard hold(m_ruleLock);
    for (QelRuleInfo *rule : m_ruleList)
        rule->nFrameSeq = static_cast<uint32_t>(frameSeq);
}

// ---- host texts ----

// Each item with a text goes to its slot as UTF-8 (converted from the ANSI
// code page when the encoding setting says so); the host's array is only
// read. Items at index 30 and beyond are refused one by one by the store.
int CQELDataUnit::setTextItems(const TextDataItem *items, int count)
{
    if (!items)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (!items[i].text)
            continue;
        const std::string utf8 = hostTextToUtf8(items[i].text);
        TextDataItem item = items[i];
        item.text = utf8.c_str();
        inputUTF8TextData(i, count, item);
    }
    return 0;
}

// A slot keeps its buffer when the new text fits in it. An allocation
// failure leaves the slot with its new fields and no text.
int CQELDataUnit::inputUTF8TextData(int index, int count, const TextDataItem &item)
{
    LOG_DEBUG("inputUTF8TextData:%s, x:%ld, y:%ld\n", item.text ? item.text : "", long(item.x), long(item.y));
    if (index < 0 || index >= kMaxTextItems) {
        LOG_WARN("inputUTF8TextData failed. limited in %d.\n", kMaxTextItems);
        return -1;
    }
    AX_Guard hold(m_textItemsLock);
    m_nTextItemCount = count;
    HostTextSlot &slot = m_textItems[index];
    slot.item = item;
    slot.item.text = slot.text.get();
    slot.item.fontSize = hostFontSize(item.fontSize);
    if (!item.text)
        return 0;
    const size_t need = std::strlen(item.text) + 1;
    if (!slot.text || slot.capacity < need) {
        slot.text.reset(new (std::nothrow) char[need]);
        slot.capacity = slot.text ? need : 0;
        slot.item.text = slot.text.get();
        if (!slot.text) {
            LOG_ERROR("No enough memory.\n");
            return -1;
        }
    }
    std::memcpy(slot.text.get(), item.text, need);
    return 0;
}

// Types 6 and 8 drop the tracks and the Ex2 object styles with the pens
// made for them; other types do nothing.
void CQELDataUnit::clearQelConfigData(int clearType)
{
    if (clearType != TESSALINE_CLEAR_TRACK_STYLES && clearType != TESSALINE_CLEAR_TRACK_STYLES_8)
        return;
    AX_Guard drawing(m_drawerLock);
    AX_Guard hold(m_trackLock);
    for (auto &entry : m_trackMap) {
        deleteTrackPen(*entry.second);
        entry.second->m_bSpecialShape = 0;
    }
    m_trackMap.clear();
    releaseObjectStylePensEx2();
    m_objectStyleMap.clear();
    deleteRetiredPens();
}
