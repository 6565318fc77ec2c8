// General configuration blocks and the display settings of rules and
// objects: the walk over the host's entries, the defaults, the three single
// switches and the lookups that pick the settings of one rule or object.
//
// Every stored setting is guarded by m_configLock. Applying an entry drops
// its cached pen, which a layer may be drawing with, so the walk and the
// default resets also hold m_drawerLock (taken first, as the draw pass does).
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cstring>
#include <new>
#include <string>

namespace {


const uint8_t kDefaultFontSize = 16;

// Cuts the name at 128 bytes, so a field that is full and has no terminator is still read within
// bounds. Storing and looking up both go through here; names that differ only after byte 128
// therefore share one entry.
std::string ruleNameKey(const char *name)
{
    return std::string(name, strnlen(name, 128));
}

// The stored mask is replaced at each call, while a value whose bit is clear keeps what it had. A
// mask with just the font size bit changes the size and the mask, and leaves colour and position
// alone.
void applyText(const DisplayTextConfig &from, uint32_t mask, DisplayTextConfig &to)
{
    to.mask = mask;
    if (mask & kTextMaskColour)
        to.colour = from.colour;
    if (mask & kTextMaskFontSize)
        to.fontSize = from.fontSize;
    if (mask & kTextMaskPosition) {
        to.posMode = from.posMode;
        to.posX = from.posX;
        to.posY = from.posY;
    }
}

} // namespace

// ---- entry application ----

void CQELDataUnit::applyRuleDisplayCfg(const RuleDisplayCfgEntry &e, RuleDisplayConfig &c)
{
    // These two have no mask bit: each entry overwrites them, even one sent only to change the
    // line width.
    c.hide = e.hide;
    c.placeOnLine = e.placeOnLine;
    c.lineMask = e.lineMask;
    // One bit covers both the colour and the fill alpha, so neither can be sent alone.
    if (e.lineMask & kLineMaskColour) {
        c.lineColour = e.lineColour;
        c.fillAlpha = e.fillAlpha;
    }
    if (e.lineMask & kLineMaskWidth)
        c.lineWidth = e.lineWidth;
    if (e.lineMask & kLineMaskStyle)
        c.lineStyle = e.lineStyle;
    if (e.lineMask & kLineMaskValue4)
        c.value4 = e.value4;
    if (e.lineMask & kLineMaskValue5)
        c.value5 = e.value5;
    if (e.lineMask & kLineMaskValue6)
        c.value6 = e.value6;
    // The next lookup makes the pen anew from the changed line.
    if (c.pen && m_pDrawer)
        m_pDrawer->deletePen(c.pen);
    // Null is what makes getRuleNameConfig create a pen. A handle left here would be deleted a
    // second time by the next entry.
    c.pen = nullptr;

    // One set of text fields serves both texts. The selector sends it to the name (1), the
    // statistics (2), both (3) or neither (0), and the hide flag follows the same choice.
    const DisplayTextConfig text = {e.textMask, e.textColour, hostFontSize(e.fontSize), e.posMode, e.posX, e.posY};
    if (e.textSelector & 1u) {
        c.hideName = e.textHide;
        applyText(text, e.textMask, c.name);
    }
    if (e.textSelector & 2u) {
        c.hideStat = e.textHide;
        applyText(text, e.textMask, c.stat);
    }
}

// Follows the mask scheme of applyRuleDisplayCfg, but with a single text that is updated by every
// entry, without a selector.
void CQELDataUnit::applyObjectDisplayCfg(const ObjectDisplayCfgEntry &e, ObjectDisplayConfig &c)
{
    c.hide = e.hide;
    c.flag2 = e.flag2;
    c.lineMask = e.lineMask;
    if (e.lineMask & kLineMaskColour) {
        c.lineColour = e.lineColour;
        c.fillAlpha = e.fillAlpha;
    }
    if (e.lineMask & kLineMaskWidth)
        c.lineWidth = e.lineWidth;
    if (e.lineMask & kLineMaskStyle)
        c.lineStyle = e.lineStyle;
    // For objects this bit carries specialShape; in a rule entry the same bit carries value4.
    if (e.lineMask & kLineMaskValue4)
        c.specialShape = e.specialShape;
    if (e.lineMask & kLineMaskValue5)
        c.value5 = e.value5;
    if (e.lineMask & kLineMaskValue6)
        c.value6 = e.value6;
    if (c.pen && m_pDrawer)
        m_pDrawer->deletePen(c.pen);
    c.pen = nullptr;

    const DisplayTextConfig text = {e.textMask, e.textColour, hostFontSize(e.fontSize), e.posMode, e.posX, e.posY};
    applyText(text, e.textMask, c.text);
    // The flag word is replaced whole, not merged. Applied to the default, it also overwrites the
    // bits that setTrackEx2Config put there.
    if (e.hasFlags) {
        c.flagWord = e.flagWord;
        for (int i = 0; i < 3; ++i)
            c.values[i] = e.values[i];
    }
    c.switchOn = e.switchOn != 0;
    // A zero label means no change, so an entry can replace a label but not clear it.
    if (e.label)
        c.label = e.label;
}

// A new entry starts as the default without its pen: each entry owns the
// pen it makes.
void CQELDataUnit::copyRuleDisplayConfig(const RuleDisplayConfig &from, RuleDisplayConfig &to)
{
    to = from;
    to.pen = nullptr;
}

// Copies field by field into a fresh object. flag2, values, switchOn and label are not inherited
// from the default; the entry applied next supplies flag2 and switchOn, and the others only if it
// carries them.
void CQELDataUnit::copyObjectDisplayConfig(const ObjectDisplayConfig &from, ObjectDisplayConfig &to)
{
    to = ObjectDisplayConfig();
    to.hide = from.hide;
    to.lineMask = from.lineMask;
    to.lineColour = from.lineColour;
    to.lineWidth = from.lineWidth;
    to.lineStyle = from.lineStyle;
    to.specialShape = from.specialShape;
    to.value5 = from.value5;
    to.value6 = from.value6;
    to.fillAlpha = from.fillAlpha;
    to.text = from.text;
    to.flagWord = from.flagWord;
}

// ---- the walk ----

namespace {

// Applies one entry to a map keyed by K: delete drops the key (and its pen),
// otherwise a new key starts from the default.
template <typename Map, typename Key, typename Entry, typename Copy, typename Apply>
void applyKeyed(Map &map, const Key &key, const Entry &e, IDrawer *drawer, Copy copy, Apply apply)
{
    auto it = map.find(key);
    if (e.del) {
        if (it != map.end()) {
            // The pen has to go before the erase, because the handle that deletePen needs is
            // stored in the entry.
            if (it->second.pen && drawer)
                drawer->deletePen(it->second.pen);
            map.erase(it);
        }
        return;
    }
    if (it == map.end()) {
        // The default is copied once, when the key is new. If its width is 2 then, an entry that
        // sets only a colour keeps width 2 even when the default later becomes 5.
        it = map.emplace(key, typename Map::mapped_type()).first;
        copy(it->second);
    }
    apply(it->second);
}

} // namespace

// For the two IoT box types size is a repeat count; for the display types it is the length of the
// data in bytes. Returns 0 when the whole input was walked, and -1 for bad parameters, an unknown
// type, a wrong entry size or lack of memory.
int CQELDataUnit::QELGeneralConfig(int type, const void *data, int size)
{
    if (!data || size < 1) {
        LOG_DEBUG("QELGeneralConfig invalid param\n");
        return -1;
    }
    if (type == TESSALINE_CONFIG_IOT_BOX_ASSETS || type == TESSALINE_CONFIG_IOT_BOX_SWITCH) {
        // One block, handed over once per count; the drawer lock keeps the
        // drawer (whose images a release frees) from being swapped meanwhile.
        AX_Guard pens(m_drawerLock);
        AX_Guard hold(m_configLock);
        for (int remaining = size; remaining >= 1; --remaining)
            setIotBoxConfig(type, data);
        return 0;
    }
    int entrySize;
    switch (type) {
    case TESSALINE_CONFIG_RULE_DISPLAY: entrySize = kRuleDisplayCfgEntrySize; break;
    case TESSALINE_CONFIG_OBJECT_DISPLAY:
    case TESSALINE_CONFIG_SMART_MOTION_DISPLAY: entrySize = kObjectDisplayCfgEntrySize; break;
    default: LOG_DEBUG("QELGeneralConfig: unkown nQELType\n"); return -1;
    }

    // Held over the whole walk, so a lookup sees the settings from before or after the call, not a
    // half-applied block. An entry that resets a default takes both locks again on this thread, so
    // they must allow re-entry.
    AX_Guard pens(m_drawerLock);
    AX_Guard hold(m_configLock);
    const unsigned char *p = static_cast<const unsigned char *>(data);
    try {
        // With entries of 200 bytes and a size of 450, remaining runs 450, 250, 50: two entries
        // are applied, then the last 50 bytes end the walk with -1.
        for (int remaining = size; remaining >= 1; remaining -= entrySize, p += entrySize) {
            // A partial last entry would be read past the host's buffer: it
            // is refused like an entry of the wrong size, unread, and the
            // whole entries before it stay applied.
            uint32_t entryField = 0;
            if (remaining >= entrySize)
                std::memcpy(&entryField, p, sizeof entryField);
            // Each entry begins with its own size. The preset 0 can never equal entrySize, which
            // is how a partial entry ends up here.
            if (entryField != static_cast<uint32_t>(entrySize)) {
                LOG_DEBUG("QELGeneralConfig:nCfgSize fits nQELType Error\n");
                return -1;
            }
            if (type == TESSALINE_CONFIG_RULE_DISPLAY) {
                RuleDisplayCfgEntry e;
                // Copied out because the host's pointer promises no alignment. The copy takes
                // sizeof e bytes while the check above covered entrySize, so the struct must not
                // be larger than that constant.
                std::memcpy(&e, p, sizeof e);
                handleRuleDisplayEntry(e);
            } else {
                ObjectDisplayCfgEntry e;
                std::memcpy(&e, p, sizeof e);
                handleObjectDisplayEntry(type, e);
            }
        }
    } catch (const std::bad_alloc &) {
        // Entries applied before the allocation failed stay in place.
        LOG_ERROR("Out of memory!\n");
        return -1;
    }
    return 0;
}

// The sub-type picks the target: 0 the default, 1 a rule name, 2 a numeric key. Another value is
// skipped without an error and the walk goes on.
void CQELDataUnit::handleRuleDisplayEntry(const RuleDisplayCfgEntry &e)
{
    auto copy = [this](RuleDisplayConfig &to) { copyRuleDisplayConfig(m_defaultRuleDisplay, to); };
    auto apply = [this, &e](RuleDisplayConfig &to) { applyRuleDisplayCfg(e, to); };
    switch (e.subType) {
    case 0:
        if (e.del)
            setDefaultGeneralConfig(TESSALINE_CONFIG_RULE_DISPLAY);
        else
            applyRuleDisplayCfg(e, m_defaultRuleDisplay);
        break;
    case 1: applyKeyed(m_ruleDisplayByName, ruleNameKey(e.ruleName), e, m_pDrawer, copy, apply); break;
    case 2: applyKeyed(m_ruleDisplayByKey, e.key, e, m_pDrawer, copy, apply); break;
    default: break;
    }
}

void CQELDataUnit::handleObjectDisplayEntry(int type, const ObjectDisplayCfgEntry &e)
{
    auto copy = [this](ObjectDisplayConfig &to) { copyObjectDisplayConfig(m_defaultObjectDisplay, to); };
    auto apply = [this, &e](ObjectDisplayConfig &to) { applyObjectDisplayCfg(e, to); };
    if (type == TESSALINE_CONFIG_SMART_MOTION_DISPLAY) {
        // Smart motion has no default of its own: new keys start from the object default, and
        // other sub-types are ignored.
        if (e.subType == 2)
            applyKeyed(m_smartMotionDisplay, static_cast<int32_t>(e.key16), e, m_pDrawer, copy, apply);
        return;
    }
    switch (e.subType) {
    case 0:
        if (e.del)
            setDefaultGeneralConfig(TESSALINE_CONFIG_OBJECT_DISPLAY);
        else
            applyObjectDisplayCfg(e, m_defaultObjectDisplay);
        break;
    case 1: applyKeyed(m_objectDisplayByKey, static_cast<int32_t>(e.key16), e, m_pDrawer, copy, apply); break;
    case 2:
        // The key must be built exactly as in getTrackEx2DisplayConfig, or the entry would not be
        // found.
        applyKeyed(m_objectDisplayByTrackKey, makeTrackKey(e.classId, e.objectId), e, m_pDrawer, copy, apply);
        break;
    case 3: applyKeyed(m_objectDisplayByByte, e.byteKey, e, m_pDrawer, copy, apply); break;
    default: break;
    }
}

// ---- defaults and switches ----

void CQELDataUnit::setDefaultGeneralConfig(int type)
{
    // Both locks are needed even for a direct call, since the reset deletes a pen as well as
    // rewriting the settings. A type other than these two changes nothing.
    AX_Guard pens(m_drawerLock);
    AX_Guard hold(m_configLock);
    if (type == TESSALINE_CONFIG_RULE_DISPLAY) {
        // The reset drops the default's pen; deleting it keeps it from leaking.
        if (m_defaultRuleDisplay.pen && m_pDrawer)
            m_pDrawer->deletePen(m_defaultRuleDisplay.pen);
        RuleDisplayConfig &c = m_defaultRuleDisplay;
        c = RuleDisplayConfig();
        c.placeOnLine = 1;
        c.lineColour = m_elementSlots[TESSALINE_ELEMENT_RULE].colour;
        c.lineWidth = m_nPenWidth;
        c.lineStyle = 0;
        c.name.colour = m_elementSlots[TESSALINE_ELEMENT_RULE].colour;
        c.name.fontSize = kDefaultFontSize;
        // Has to follow the name's colour and font size, which the statistics text takes over.
        c.stat = c.name;
    } else if (type == TESSALINE_CONFIG_OBJECT_DISPLAY) {
        if (m_defaultObjectDisplay.pen && m_pDrawer)
            m_pDrawer->deletePen(m_defaultObjectDisplay.pen);
        ObjectDisplayConfig &c = m_defaultObjectDisplay;
        c = ObjectDisplayConfig();
        // The reset discards flag bits set through setTrackEx2Config and turns the Value1 bit on
        // again; m_ex2Config keeps its values.
        c.flagWord |= kObjectFlagBit3 | kObjectFlagEx2Value1;
        c.flag2 = 0;
        c.specialShape = 1;
        c.text.colour = m_elementSlots[TESSALINE_ELEMENT_TRACK].colour;
        c.text.fontSize = kDefaultFontSize;
        c.lineColour = m_elementSlots[TESSALINE_ELEMENT_TRACK].colour;
        c.lineWidth = m_nPenWidth;
        c.lineStyle = 0;
    }
}

// The lookups read the default under m_configLock, so the two switches that
// write it take that lock too.
int CQELDataUnit::setTrackEx2Sharp(bool specialShape)
{
    AX_Guard hold(m_configLock);
    m_defaultObjectDisplay.specialShape = specialShape ? 1 : 0;
    return 1;
}

// config must point to at least four ints. The first three also drive flag bits of the default,
// and the fourth is just stored: {1, 0, 5, 0} sets the Value0 and Value2 bits and clears Value1.
void CQELDataUnit::setTrackEx2Config(const int *config)
{
    for (int i = 0; i < 4; ++i)
        m_ex2Config[i] = config[i];
    AX_Guard hold(m_configLock);
    uint32_t &flags = m_defaultObjectDisplay.flagWord;
    auto setBit = [&flags](uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
    setBit(kObjectFlagEx2Value2, config[2] != 0);
    setBit(kObjectFlagEx2Value0, config[0] != 0);
    setBit(kObjectFlagEx2Value1, config[1] != 0);
}

void CQELDataUnit::setRuleNameConfig(bool enable) { m_nRuleNameSwitch = enable; }

// ---- lookups ----

void CQELDataUnit::getRuleNameConfig(const char *ruleName, uint32_t ruleType, RuleDisplayConfig &out)
{
    AX_Guard hold(m_configLock);
    RuleDisplayConfig *c = &m_defaultRuleDisplay;
    auto byName = ruleName ? m_ruleDisplayByName.find(ruleNameKey(ruleName)) : m_ruleDisplayByName.end();
    if (byName != m_ruleDisplayByName.end()) {
        c = &byName->second;
    } else {
        auto byKey = m_ruleDisplayByKey.find(static_cast<int32_t>(ruleType));
        if (byKey != m_ruleDisplayByKey.end())
            c = &byKey->second;
    }
    // c points at the stored entry, so the pen is cached there and reused until an applied entry
    // or a reset drops it. Without a drawer it stays null and the next lookup tries again.
    if (!c->pen && m_pDrawer)
        c->pen = m_pDrawer->createPen(c->lineStyle, c->lineWidth, c->lineColour);
    // The copy shares the entry's pen. The caller must not delete it, and can rely on it only
    // while m_drawerLock keeps the walk from doing so.
    out = *c;
}

// The most specific entry wins: the single track, then the object type, then the level, then the
// default. A track with its own entry ignores a hide set for its type.
void CQELDataUnit::getTrackEx2DisplayConfig(uint8_t classId, int32_t objectId, uint8_t objectType, uint8_t level,
                                            ObjectDisplayConfig &out)
{
    AX_Guard hold(m_configLock);
    ObjectDisplayConfig *c = &m_defaultObjectDisplay;
    auto byTrack = m_objectDisplayByTrackKey.find(makeTrackKey(classId, objectId));
    auto byKey = m_objectDisplayByKey.find(objectType);
    auto byByte = m_objectDisplayByByte.find(level);
    if (byTrack != m_objectDisplayByTrackKey.end())
        c = &byTrack->second;
    else if (byKey != m_objectDisplayByKey.end())
        c = &byKey->second;
    else if (byByte != m_objectDisplayByByte.end())
        c = &byByte->second;
    if (!c->pen && m_pDrawer)
        c->pen = m_pDrawer->createPen(c->lineStyle, c->lineWidth, c->lineColour);
    out.copyFrom(*c);
}
