// The per-frame draw pass: the host's main loop calls it once per displayed
// frame. It holds the port's m_drawerLock from start to end (the drawers,
// their pens and the regions stay as they are for the whole frame); every
// layer takes its group's lock only for the time it reads its state, so
// input may be stored between two layers. Passes of different ports share
// no lock.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "ExtraDrawer.h"
#include "IDrawer/IDrawer.h"
#include "VideoObject.h"

#include <cstdint>
#include <exception>

namespace {

// A clip extent from two edges given in either order (host values: the
// difference is taken wide and capped, never overflowed).
int extentOf(LONG from, LONG to)
{
    const int64_t d = static_cast<int64_t>(to) - from;
    const int64_t e = d > 0 ? d : -d;
    return e > INT32_MAX ? INT32_MAX : static_cast<int>(e);
}

} // namespace

// The one-way switch: a port starts on the rendering-library drawer and
// moves to GDI the first time a window comes with the frame. The pens belong
// to the old drawer, so they go first; init(0) then makes the GDI drawer and
// rebuilds the pens from the slots, which keep the host's colours, enable
// flags and life counts (and re-creates whatever else of the port's objects
// it finds missing, so those must be gone before it runs).
//
// It holds m_drawerLock (the pass already does), so no other user of the
// drawers, the pens or the regions runs meanwhile. The track store reaches
// the drawer under m_trackLock alone, which is held here from the track
// pens' release to the new drawer. The flow panel and the video object store are dropped, not
// deleted: a call on another thread that copied its reference before keeps
// its object alive until it returns.
void CQELDataUnit::switchToGdiDrawer()
{
    AX_Guard drawing(m_drawerLock);
    releasePens();
    releaseWaterGaugePens();
    AX_Guard tracks(m_trackLock);
    releaseTrackPensOfDrawer();
    releaseObjectStylePensEx2();
    deleteRetiredPens();
    delete m_pDrawer;
    m_pDrawer = nullptr;
    delete m_pExtraDrawer; // its element info and pens go with it
    m_pExtraDrawer = nullptr;
    deleteFlowStatInfo(); // holds the old drawer; init makes it anew
    m_pVideoObject.store(nullptr); // its objects are lost with the old drawer
    init(0);
    m_nDrawerType = 0;
    LOG_TRACE("[CQELDataUnit::draw] switch drawer to GDI\n");
}

int CQELDataUnit::draw(void *device, HWND window, int frameSeq)
{
    if (!device) {
        LOG_ERROR("pRenderHandle is NULL.\n");
        return -1;
    }
    const uint32_t frame = static_cast<uint32_t>(frameSeq);
    // The layers draw with drawers, pens and regions that setter calls on
    // other threads may replace: those wait for the pass to end.
    AX_Guard drawing(m_drawerLock);
    try {
        if (window && m_nDrawerType != 0)
            switchToGdiDrawer();
        LOG_DEBUG("[CQELDataUnit::draw] DrawerType is %s\n", m_nDrawerType == 0 ? "GDI" : "Lumacore");
        // A port whose drawer could not be made still opens; it draws nothing.
        if (!m_pDrawer) {
            LOG_ERROR("CQELDataUnit::draw error! no drawer!\n");
            return -1;
        }
        m_pDrawer->setDrawDevice(device, window);
        attachExtraDrawer(device, window);

        RECT rc = {0, 0, 0, 0};
        m_pDrawer->getWindowRect(&rc);
        const int width = rc.right - rc.left;
        const int height = rc.bottom - rc.top;
        if (width == 0 || height == 0) {
            LOG_ERROR("CQELDataUnit::draw error! getWindowRect failed!\n");
            return -1;
        }
        if (width != m_nWindowWidth || height != m_nWindowHeight) {
            m_nWindowWidth = width;
            m_nWindowHeight = height;
            m_bSizeChanged = 1;
        } else {
            m_bSizeChanged = 0;
        }

        // A new GDI drawer starts without the view region: give it back.
        if (m_nDrawerType == 0 && m_bViewProportion)
            SetQELDisplayRegion(&m_rcViewProportion, true);
        if (m_bUseDisplayRegion && m_bRegionDrawEnable)
            m_pDrawer->setClipRect(m_rcQelRegion.left, m_rcQelRegion.top,
                                   extentOf(m_rcQelRegion.left, m_rcQelRegion.right),
                                   extentOf(m_rcQelRegion.top, m_rcQelRegion.bottom));

        drawLayers(frame);

        restoreExtraDrawer();
        m_pDrawer->restoreDrawer();
        m_nLastDrawFrame = frame;
    } catch (const std::exception &e) {
        LOG_ERROR("CQELDataUnit::draw throw exception: %s\n", e.what());
    } catch (...) {
        LOG_ERROR("CQELDataUnit::draw throw unknown exception\n");
    }
    return 0;
}

// The fixed layer order: later layers are drawn over earlier ones, and a
// layer that draws nothing does not stop the pass.
void CQELDataUnit::drawLayers(uint32_t frame)
{
    drawAlarmMap(frame);
    drawSmartMotion(frame);
    drawRule(frame);
    refreshVideoObject(frame);
    drawTrack(frame);
    drawPosData(frame);
    drawTextItems();
    drawFlowStat(frame);
    drawTrackEx2(frame);
    drawVelmData(frame);
    drawAlarmRect();
    drawTimeBoxes();
    drawHeatMap(frame);
    drawSelectedTrackEx2();
    notifyExtraBlocksEx2(frame);
    drawNamedRegions();
    drawColorPolygons();
    drawWaterLevel(frame);
    drawVideoOverlay(frame);
    drawPolylineSet();
    drawTextList();
    drawIotBox();
}

// The extra drawer follows the frame's target so that the host's extra
// elements land where the last frame was drawn; it keeps that target after
// the pass (a target the host has since destroyed draws nothing).
void CQELDataUnit::attachExtraDrawer(void *device, HWND window)
{
    if (m_pExtraDrawer && m_pExtraDrawer->m_ExDrawer)
        m_pExtraDrawer->m_ExDrawer->setDrawDevice(device, window);
}

void CQELDataUnit::restoreExtraDrawer()
{
    if (m_pExtraDrawer && m_pExtraDrawer->m_ExDrawer)
        m_pExtraDrawer->m_ExDrawer->restoreDrawer();
}
