// Element slots, pens and rule colours.
//
// The draw pass reads the slot pens, the rule-colour pens and the cached
// display pens while the host's setter calls may replace them from another
// thread. A pen is therefore replaced or deleted only under m_drawerLock, which
// the draw pass holds around its layers; slot colours, life counts and
// enable flags are relaxed values that the parsers read without that lock.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "FlowStatInfo.h"
#include "IDrawer/IDrawer.h"

#include <new>

namespace {

struct SlotDefault {
    int type;
    int32_t enable;
    COLORREF colour;
};

// Slots enabled or coloured at the first init; every other slot starts at 0.
const SlotDefault kSlotDefaults[] = {
    {0, 1, 0},         {1, 1, 0x00FF00},  {2, 1, 0x0000FF},  {3, 1, 0xFF0000},  {7, 0, 0},
    {9, 0, 0},         {13, 0, 0},        {14, 1, 0},        {15, 0, 0xD670DA}, {17, 0, 0xFFCC00},
    {18, 0, 0x00D8E1}, {19, 0, 0x00FF24}, {20, 0, 0x0080FF}, {21, 0, 0xFF80FF}, {23, 1, 0},
    {25, 1, 0},        {26, 0, 0xFF0080}, {27, 1, 0},        {28, 1, 0},        {30, 1, 0x0057FF},
    {31, 1, 0xFFFFFF}, {32, 0, 0x00FF00}, {33, 0, 0xFF0080}, {34, 1, 0},        {35, 1, 0},
    {36, 1, 0x000000}, {38, 1, 0},        {39, 0, 0x00FF00}, {41, 0, 0},        {42, 1, 0},
    {43, 1, 0},        {44, 1, 0},        {45, 0, 0xDE5492},
};

// The slots that own a pen, in the order they are made.
const int kPenSlots[] = {3, 1, 2, 15, 17, 18, 19, 20, 21, 32, 26, 33, 39, 30, 31, 36, 45};

bool validSlot(int type) { return type >= 0 && type < kElementSlotCount; }

} // namespace

int CQELDataUnit::initPens(int width)
{
    AX_Guard hold(m_drawerLock);
    if (m_bFirstInit) {
        for (ElementSlot &slot : m_elementSlots)
            slot = ElementSlot{};
        for (const SlotDefault &d : kSlotDefaults) {
            m_elementSlots[d.type].enable = d.enable;
            m_elementSlots[d.type].colour = d.colour;
        }
    }
    bool missing = false;
    for (int type : kPenSlots) {
        ElementSlot &slot = m_elementSlots[type];
        if (m_pDrawer) {
            if (slot.pen)
                m_pDrawer->deletePen(slot.pen);
            slot.pen = m_pDrawer->createPen(0, width, slot.colour);
        }
        missing = missing || !slot.pen;
    }
    // The rule-colour pens follow the drawer too: they are made anew from
    // the stored entries, so the rule layer never holds an old drawer's pen.
    if (m_pDrawer && m_pRuleColors) {
        for (int i = 0; i < m_nRuleColorNum && i < kRuleColorMax; ++i) {
            if (m_ruleColorPens[i])
                m_pDrawer->deletePen(m_ruleColorPens[i]);
            m_ruleColorPens[i] = m_pDrawer->createPen(0, 3, m_pRuleColors[i].color);
        }
    }
    if (missing) {
        LOG_ERROR("Initial Pens Failed!\n");
        return -1;
    }
    return 0;
}

void CQELDataUnit::releasePens()
{
    AX_Guard hold(m_drawerLock);
    if (m_pDrawer) {
        for (ElementSlot &slot : m_elementSlots) {
            if (slot.pen)
                m_pDrawer->deletePen(slot.pen);
            slot.pen = nullptr;
        }
        for (void *&pen : m_ruleColorPens) {
            if (pen)
                m_pDrawer->deletePen(pen);
            pen = nullptr;
        }
    }
    AX_Guard config(m_configLock);
    auto release = [this](void *&pen) {
        if (pen && m_pDrawer)
            m_pDrawer->deletePen(pen);
        pen = nullptr;
    };
    release(m_defaultObjectDisplay.pen);
    release(m_defaultRuleDisplay.pen);
    for (auto &e : m_objectDisplayByKey)
        release(e.second.pen);
    for (auto &e : m_objectDisplayByTrackKey)
        release(e.second.pen);
    for (auto &e : m_objectDisplayByByte)
        release(e.second.pen);
    for (auto &e : m_ruleDisplayByKey)
        release(e.second.pen);
    for (auto &e : m_ruleDisplayByName)
        release(e.second.pen);
    for (auto &e : m_smartMotionDisplay)
        release(e.second.pen);
}

int CQELDataUnit::setPen(int type, int style, int width, COLORREF colour)
{
    if (!validSlot(type))
        return 1;
    AX_Guard hold(m_drawerLock);
    if (!m_pDrawer)
        return -1;
    ElementSlot &slot = m_elementSlots[type];
    // Style -1 remakes the pen in the slot's colour at width 3.
    const bool restyle = style != -1;
    const COLORREF penColour = restyle ? colour : slot.colour.load();
    const int penWidth = restyle ? width : 3;
    // The new pen is made before the old one goes: a pen the drawer cannot
    // make leaves the slot as it was.
    void *pen = m_pDrawer->createPen(style, penWidth, penColour);
    if (!pen)
        return 1;
    if (slot.pen)
        m_pDrawer->deletePen(slot.pen);
    slot.pen = pen;
    if (restyle) {
        slot.colour = colour;
        m_nPenWidth = width;
        if (type == 3)
            m_idTextColour = colour;
        if (type == 2 || type == 4)
            m_alarmTextColour = colour;
    }
    if (type == 3 || type == 1) {
        AX_Guard config(m_configLock);
        void *configPen = m_pDrawer->createPen(style, penWidth, penColour);
        if (type == 3) {
            RuleDisplayConfig &c = m_defaultRuleDisplay;
            if (c.pen)
                m_pDrawer->deletePen(c.pen);
            c.pen = configPen;
            c.lineColour = penColour;
            c.lineWidth = penWidth;
            c.lineStyle = style;
            c.stat.colour = penColour;
        } else {
            ObjectDisplayConfig &c = m_defaultObjectDisplay;
            if (c.pen)
                m_pDrawer->deletePen(c.pen);
            c.pen = configPen;
            c.lineColour = penColour;
            c.lineWidth = penWidth;
            c.lineStyle = style;
            c.text.colour = penColour;
        }
    }
    return 0;
}

int CQELDataUnit::setRuleColor(const RuleColor *colours, int count)
{
    if (!colours || count < 1)
        return -1;
    AX_Guard hold(m_drawerLock);
    // The table holds kRuleColorMax entries, one per pen; more are cut.
    if (count > kRuleColorMax)
        count = kRuleColorMax;
    m_nRuleColorNum = count;
    if (!m_pRuleColors)
        m_pRuleColors.reset(new (std::nothrow) RuleColor[kRuleColorMax]());
    if (!m_pRuleColors || !m_pDrawer)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (m_ruleColorPens[i])
            m_pDrawer->deletePen(m_ruleColorPens[i]);
        m_pRuleColors[i] = colours[i];
        m_ruleColorPens[i] = m_pDrawer->createPen(0, 3, m_pRuleColors[i].color);
    }
    return 1;
}

void *CQELDataUnit::ruleColorPen(uint32_t ruleType) const
{
    void *pen = nullptr;
    if (!m_pRuleColors)
        return nullptr;
    for (int i = 0; i < m_nRuleColorNum && i < kRuleColorMax; ++i)
        if (m_pRuleColors[i].ruleType == ruleType)
            pen = m_ruleColorPens[i];
    return pen;
}

int CQELDataUnit::setLifeCount(int type, int lifeCount)
{
    if (!validSlot(type))
        return 1;
    m_elementSlots[type].lifeCount = lifeCount;
    return 0;
}

// Type 13 switches the flow-statistics panel once the unit keeps that
// object; until then slot 13 takes the flag, as for a port without it.
int CQELDataUnit::setEnable(int type, int enable)
{
    const std::shared_ptr<CFlowStatInfo> panel = m_pFlowStatInfo.load();
    if (type == -1) {
        for (ElementSlot &slot : m_elementSlots)
            slot.enable = enable;
        if (panel)
            panel->m_bEnable = enable;
        return 0;
    }
    if (type == 13 && panel) {
        panel->m_bEnable = enable;
        return 0;
    }
    if (!validSlot(type))
        return 1;
    m_elementSlots[type].enable = enable;
    return 0;
}
