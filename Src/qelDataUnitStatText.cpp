// Layer 7: the people-count lines of the statistics input, then the host's
// texts of DRAW_InputTextData. Drawn at every pass, whatever the frame.
#include "qelDataUnit.h"

#include "IDrawer/IDrawer.h"

#include <cstring>

namespace {
const int kSlotStatTexts = TESSALINE_ELEMENT_RULE;

COLORREF lowBytesColour(int32_t red, int32_t green, int32_t blue)
{
    return RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
}
} // namespace

int CQELDataUnit::drawTextItems()
{
    const uint32_t width = static_cast<uint32_t>(m_nWindowWidth);
    const uint32_t height = static_cast<uint32_t>(m_nWindowHeight);
    if (m_elementSlots[kSlotStatTexts].enable && m_elementSlots[TESSALINE_ELEMENT_STATISTICS].enable) {
        AX_Guard hold(m_statLock);
        for (const StatTextItem &line : m_statTextItems) {
            // Lines stand in the 0..8191 space.
            POINT pt = {static_cast<LONG>((line.x * width) >> 13), static_cast<LONG>((line.y * height) >> 13)};
            convertRegionPoints(&pt, 1, m_nWindowWidth, m_nWindowHeight);
            if (m_pDrawer)
                m_pDrawer->drawMultiLineString(line.text.get(), pt, line.format,
                                               lowBytesColour(line.red, line.green, line.blue), line.fontSize,
                                               nullptr);
        }
    }

    // Host texts stand in window pixels. The stored count may exceed the table.
    AX_Guard hold(m_textItemsLock);
    for (int i = 0; i < m_nTextItemCount && i < kMaxTextItems; ++i) {
        const TextDataItem &item = m_textItems[i].item;
        if (!item.text)
            continue;
        POINT pt = {item.x, item.y};
        convertRegionPoints(&pt, 1, m_nWindowWidth, m_nWindowHeight);
        uint32_t background[4];
        std::memcpy(background, item.bgColor, sizeof background);
        if (m_pDrawer)
            m_pDrawer->drawMultiLineString(item.text, pt, item.format,
                                           lowBytesColour(item.red, item.green, item.blue), item.fontSize,
                                           item.bBackground ? background : nullptr);
    }
    return 0;
}
