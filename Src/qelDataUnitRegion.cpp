// Display regions: the enlarge region (the window shows a zoomed part of the
// frame, so points stretch from that part to the whole window), the display
// region (the video fills only a part of the window, so points shrink into
// it) and the view proportion (the letterbox or pillarbox rectangle of the
// video's aspect ratio). Every layer maps its window points through
// convertRegionPoints after scaling.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cmath>
#include <cstdint>

namespace {

LONG extent(LONG from, LONG to)
{
    const int64_t d = static_cast<int64_t>(to) - from;
    return static_cast<LONG>(d > 0 ? d : -d);
}

// Truncation toward zero, saturated: a mapped value beyond the 32-bit range
// (a host region far outside the window) must not be undefined.
LONG truncToLong(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<LONG>(v);
}

// Display mode: |v| × extent as a 32-bit integer product (wrapping, as the
// 32-bit arithmetic does), then / size + origin in double precision.
LONG shrink(LONG v, LONG ext, int size, LONG origin)
{
    const uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    const int32_t product = static_cast<int32_t>(magnitude * static_cast<uint32_t>(ext));
    return truncToLong(static_cast<double>(product) / size + origin);
}

// Enlarge mode: (v - origin) × (size / extent) in single precision.
LONG stretch(LONG v, LONG origin, float factor)
{
    const float offset = static_cast<float>(static_cast<int64_t>(v) - origin);
    return truncToLong(static_cast<double>(offset * factor));
}

} // namespace

// The setters hold m_drawerLock: the pass maps every layer through the
// region and the drawer keeps a copy of the display region, so a frame sees
// the region either before or after a change, never half of one.
void CQELDataUnit::SetQELEnlargeRegion(const RECT *rc, bool enable)
{
    AX_Guard drawing(m_drawerLock);
    m_bEnlargeRegion = enable;
    if (enable && rc) {
        m_rcQelRegion = *rc;
        LOG_DEBUG("SetQELEnlargeRegion, left:%d, bottom:%d, right:%d, top:%d\n", int(rc->left), int(rc->bottom),
                  int(rc->right), int(rc->top));
    }
}

void CQELDataUnit::SetQELDisplayRegion(const RECT *rc, bool enable)
{
    AX_Guard drawing(m_drawerLock);
    m_bUseDisplayRegion = enable;
    if (enable && rc) {
        m_rcQelRegion = *rc;
        LOG_DEBUG("SetQELDisplayRegion, left:%d, bottom:%d, right:%d, top:%d\n", int(rc->left), int(rc->bottom),
                  int(rc->right), int(rc->top));
        if (m_pDrawer) {
            m_pDrawer->m_bDisplayRegion = true;
            m_pDrawer->m_rcDisplayRegion = *rc;
        }
    } else if (m_pDrawer) {
        m_pDrawer->m_bDisplayRegion = false;
    }
}

void CQELDataUnit::convertRegionPoints(POINT *pts, int count, int width, int height) const
{
    if (!pts || count < 1 || (!m_bEnlargeRegion && !m_bUseDisplayRegion) || width < 1 || height < 1)
        return;
    const RECT &r = m_rcQelRegion;
    const LONG rw = extent(r.left, r.right);
    const LONG rh = extent(r.top, r.bottom);
    if (m_bEnlargeRegion) {
        // A region without width or height has no part to enlarge: the
        // points stay where they are.
        if (rw == 0 || rh == 0)
            return;
        const float fx = static_cast<float>(width) / static_cast<float>(rw);
        const float fy = static_cast<float>(height) / static_cast<float>(rh);
        for (int i = 0; i < count; ++i) {
            pts[i].x = stretch(pts[i].x, r.left, fx);
            pts[i].y = stretch(pts[i].y, r.top, fy);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        pts[i].x = shrink(pts[i].x, rw, width, r.left);
        pts[i].y = shrink(pts[i].y, rh, height, r.top);
    }
}

void CQELDataUnit::convertRegionRect(RECT *rc, int width, int height) const
{
    // No size to map from: the rectangle stays as given.
    if (!rc || width < 1 || height < 1)
        return;
    const RECT &r = m_rcQelRegion;
    const LONG rw = extent(r.left, r.right);
    const LONG rh = extent(r.top, r.bottom);
    rc->left = shrink(rc->left, rw, width, r.left);
    rc->right = shrink(rc->right, rw, width, r.left);
    rc->top = shrink(rc->top, rh, height, r.top);
    rc->bottom = shrink(rc->bottom, rh, height, r.top);
}

void CQELDataUnit::SetViewProportion(int widthProportion, int heightProportion)
{
    AX_Guard drawing(m_drawerLock);
    if (!m_pDrawer)
        return;
    RECT window = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&window);
    const uint32_t W = static_cast<uint32_t>(window.right) - static_cast<uint32_t>(window.left);
    const uint32_t H = static_cast<uint32_t>(window.bottom) - static_cast<uint32_t>(window.top);
    if (W == 0 || H == 0) {
        LOG_WARN("SetViewProportion failed. hwnd rect is zero.\n");
        return;
    }
    if (widthProportion < 1 || heightProportion < 1) {
        m_bViewProportion = 0;
        return;
    }
    const uint32_t wp = static_cast<uint32_t>(widthProportion);
    const uint32_t hp = static_cast<uint32_t>(heightProportion);
    const uint32_t h = W * hp / wp;
    if (h > H) {
        // Narrower than the window: pillarbox.
        const uint32_t w = H * wp / hp;
        const LONG left = static_cast<int32_t>(W - w) / 2;
        m_rcViewProportion = {left, 0, static_cast<LONG>(static_cast<uint32_t>(left) + w), static_cast<LONG>(H)};
        m_nViewWidth = static_cast<int32_t>(w);
        m_nViewHeight = static_cast<int32_t>(H);
    } else {
        const LONG top = static_cast<int32_t>(H - h) / 2;
        m_rcViewProportion = {0, top, static_cast<LONG>(W), static_cast<LONG>(static_cast<uint32_t>(top) + h)};
        m_nViewWidth = static_cast<int32_t>(W);
        m_nViewHeight = static_cast<int32_t>(h);
    }
    m_bViewProportion = 1;
    // A render-library port keeps the rectangle until its switch to GDI.
    if (m_nDrawerType == 0)
        SetQELDisplayRegion(&m_rcViewProportion, true);
}
