// Layer 13: the crowd heat map, drawn over the whole video (drawing thread,
// under m_statLock).
#include "qelDataUnit.h"

#include "IDrawer/IDrawer.h"

#include <iterator>

namespace {
const COLORREF kHeatKeyColour = 0xFFFFFF; // the pixels of densities 0..5
} // namespace

// The first image at or after the drawn frame is drawn; older ones go,
// but the newest image stays and is drawn when all are older.
int CQELDataUnit::drawHeatMap(uint32_t frame)
{
    AX_Guard hold(m_statLock);
    if (!m_pDrawer)
        return -1;
    auto it = m_heatImageList.begin();
    while (it != m_heatImageList.end() && (*it)->frame < frame && std::next(it) != m_heatImageList.end())
        it = m_heatImageList.erase(it);
    if (it == m_heatImageList.end())
        return 0;
    const CrowdDistriHeatImage &image = **it;
    const void *bitmap = m_nDrawerType == 0 ? static_cast<const void *>(image.bitmap)
                                            : static_cast<const void *>(image.bmp.get());
    blitHeatMap(bitmap, image.width, image.height);
    return 0;
}

int CQELDataUnit::blitHeatMap(const void *bitmap, int width, int height)
{
    if (!m_elementSlots[TESSALINE_ELEMENT_STATISTICS].enable)
        return 0;
    if (!m_pDrawer || !bitmap)
        return -1;
    if (m_nDrawerType != 0) {
        // The rendering library blends the translucent pixels itself.
        const RECT target = {0, 0, m_nWindowWidth, m_nWindowHeight};
        m_pDrawer->drawBitmap(bitmap, width, height, &target, false, false);
        return 0;
    }
    // GDI keys the empty pixels out; the coloured ones land opaque.
    RECT rc = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&rc);
    HDC target = m_pDrawer->getDC();
    HDC memory = CreateCompatibleDC(target);
    if (!memory)
        return -1;
    HGDIOBJ old = SelectObject(memory, const_cast<void *>(bitmap));
    TransparentBlt(target, 0, 0, rc.right - rc.left, rc.bottom - rc.top, memory, 0, 0, width, height, kHeatKeyColour);
    if (old)
        SelectObject(memory, old);
    DeleteDC(memory);
    return 0;
}
