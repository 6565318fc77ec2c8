// IoT-box panels: the readings of the "Events" document drawn as panels of
// PNG assets (point marker, header with the device name, body with the
// reading) on the rendering-library drawer; general configuration types 40
// (assets, font size) and 41 (switch, panel flags).
#include "qelDataUnit.h"

#include "../Include/TessalineRecords.h"
#include "Common/Log.h"
#include "DataParser/IotBoxParser.h"
#include "IDrawer/IDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

// Turns device readings into image panels over the picture. parseIotBox rebuilds the item list for
// a document, while the panel states, keyed by iotBoxKeyHash, outlive it and carry flags and
// computed rects. setIotBoxConfig changes those flags and the shared folder and font size;
// drawIotBox lays out a panel again only when it is marked dirty or the size changed. Items and
// states are used under m_iotBoxLock, with s_iotBoxLock taken inside it, so that nesting order has
// to stay. Nothing is drawn until the slot is enabled, items are parsed and a folder is set.
std::string CQELDataUnit::s_iotBoxImagePath;
// Atomic because drawIotBox reads it after it has let go of s_iotBoxLock.
std::atomic<uint8_t> CQELDataUnit::s_iotBoxFontSize{16};
AX_Mutex CQELDataUnit::s_iotBoxLock;

namespace {

const uint8_t kDefaultIotBoxFontSize = 16;
// Used both for measuring and for drawStringEx, so the rects are computed with the factor the text
// is drawn with.
const float kIotBoxSizeFactor = 1.4f;

const char *const kIotBoxAssetNames[6] = {
    "/info_point.png",       "/info_header.png",       "/info.png",
    "/info_point_alarm.png", "/info_header_alarm.png", "/info_alarm.png",
};
// kAlarmAssets is an offset, not an asset: added to one of the first three it gives the alarm
// image, e.g. body 2 + 3 = 5, "/info_alarm.png".
enum { kAssetPoint, kAssetHeader, kAssetBody, kAlarmAssets };

template <typename T> T readField(const unsigned char *block, size_t offset)
{
    // Copied bytewise, so the host's block need not be aligned for T.
    T v;
    std::memcpy(&v, block + offset, sizeof v);
    return v;
}

// x strictly between the edges and y likewise, the edges in either order.
bool strictlyInside(const RECT &rc, int32_t x, int32_t y)
{
    // With edges 10 and 20 the hits are 11 to 19; a rect of zero width or height has none.
    const LONG x0 = std::min(rc.left, rc.right), x1 = std::max(rc.left, rc.right);
    const LONG y0 = std::min(rc.top, rc.bottom), y1 = std::max(rc.top, rc.bottom);
    return x > x0 && x < x1 && y > y0 && y < y1;
}

// Toggling flips only the body bit and ignores value: flags 3 become 7, then 3 again. Otherwise
// value replaces the whole set (0x1 point, 0x2 header, 0x4 body).
void changePanelFlags(CQELDataUnit::IotBoxPanelState &state, bool toggle, uint8_t value)
{
    if (toggle)
        state.flags ^= 0x4;
    else
        state.flags = value;
}

RECT measured(IDrawer *drawer, const std::string &text, int fontSize)
{
    RECT rc = {0, 0, 0, 0};
    drawer->measureText(text.c_str(), &rc, fontSize, int(kIotBoxSizeFactor * float(fontSize)));
    return rc;
}

} // namespace

uint64_t CQELDataUnit::iotBoxKeyHash(const IotBoxItem &item)
{
    // The reading and the alarm state stay out of the key, so a panel keeps its flags when only
    // those change; another position makes it a new panel.
    std::string key = item.channelName + item.deviceName;
    for (int32_t v : item.rect)
        key += std::to_string(v);
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void CQELDataUnit::setIotBoxConfig(int type, const void *block)
{
    if (!block)
        return;
    const unsigned char *p = static_cast<const unsigned char *>(block);
    AX_Guard hold(m_iotBoxLock);
    if (type == TESSALINE_CONFIG_IOT_BOX_ASSETS) {
        AX_Guard global(s_iotBoxLock);
        if (p[offsetof(QelIotBoxAssetsConfig, release)] != 0) {
            s_iotBoxImagePath.clear();
            s_iotBoxFontSize = kDefaultIotBoxFontSize;
            // The cache belongs to the drawer: without one there is nothing to release.
            for (std::string &path : m_iotBoxAssetPaths) {
                // The image is released by its path, so this has to come before the path is
                // cleared. The empty paths then make drawIotBox build the list anew.
                if (!path.empty() && m_pDrawer)
                    m_pDrawer->releaseImage(path.c_str());
                path.clear();
            }
            LOG_TRACE("IOTBOX release assets success!\n");
            return;
        }
        const char *folder = readField<const char *>(p, offsetof(QelIotBoxAssetsConfig, imagePath));
        // A null folder or a zero font size leaves the earlier value, so either can be set alone.
        if (folder)
            s_iotBoxImagePath = folder;
        const uint8_t fontSize = p[offsetof(QelIotBoxAssetsConfig, fontSize)];
        if (fontSize != 0)
            s_iotBoxFontSize = fontSize;
        LOG_TRACE("IOTBOX set success! imgPath:%s  fontsize:%u\n", s_iotBoxImagePath.c_str(),
                  unsigned(s_iotBoxFontSize.load()));
        return;
    }

    ElementSlot &slot = m_elementSlots[TESSALINE_ELEMENT_IOT_BOX];
    if (p[offsetof(QelIotBoxSwitchConfig, enable)] == 0) {
        slot.enable = 0;
        // The states go as well, so flags chosen before are lost and panels start from default
        // states after the next enable.
        m_IotBoxCommInfos.clear();
        m_iotBoxStates.clear();
        return;
    }
    if (slot.enable == 0)
        slot.enable = 1;
    const bool toggle = p[offsetof(QelIotBoxSwitchConfig, toggle)] != 0;
    const uint8_t value = p[offsetof(QelIotBoxSwitchConfig, flags)];
    const QelPoint *point = readField<const QelPoint *>(p, offsetof(QelIotBoxSwitchConfig, point));
    // Without a point the change goes to every state; with one it goes to the first panel whose
    // header rect, as last laid out, holds the point.
    if (!point) {
        for (auto &entry : m_iotBoxStates)
            changePanelFlags(entry.second, toggle, value);
        return;
    }
    const QelPoint at = *point;
    for (auto &entry : m_iotBoxStates) {
        if (strictlyInside(entry.second.headerRect, at.x, at.y)) {
            changePanelFlags(entry.second, toggle, value);
            return;
        }
    }
    LOG_DEBUG("IOTBOX  Point (%d,%d) not in any Rect!\n", at.x, at.y);
}

int CQELDataUnit::parseIotBox(const void *items, uint32_t size)
{
    AX_Guard hold(m_iotBoxLock);
    if (m_elementSlots[TESSALINE_ELEMENT_IOT_BOX].enable == 0)
        return 0;
    m_IotBoxCommInfos.clear();
    // A null pointer gives an empty list, and a trailing partial record is ignored.
    const size_t n = items ? size / sizeof(IotBoxCommInfo) : 0;
    const unsigned char *p = static_cast<const unsigned char *>(items);
    for (size_t i = 0; i < n; ++i) {
        IotBoxCommInfo in;
        std::memcpy(&in, p + i * sizeof in, sizeof in);
        IotBoxItem item;
        item.alarmEnable = in.alarmEnable;
        item.textAlign = in.textAlign;
        if (in.channelName)
            item.channelName = in.channelName;
        if (in.deviceName)
            item.deviceName = in.deviceName;
        if (in.text)
            item.text = in.text;
        // The bar separates lines: "T:20|H:50" is measured and drawn as two lines.
        std::replace(item.text.begin(), item.text.end(), '|', '\n');
        for (int k = 0; k < 4; ++k)
            item.rect[k] = static_cast<int32_t>(in.rect[k]);
        item.keyHash = iotBoxKeyHash(item);
        // A known panel keeps its flags but is laid out again, since its text may have another
        // size. States of panels missing from this document stay, so a returning panel finds its
        // flags.
        auto state = m_iotBoxStates.find(item.keyHash);
        if (state != m_iotBoxStates.end())
            state->second.layoutDirty = 1;
        else
            m_iotBoxStates.emplace(item.keyHash, IotBoxPanelState());
        m_IotBoxCommInfos.push_back(std::move(item));
    }
    LOG_INFO("IOTBOX parseIotBox, m_IotBoxCommInfos.size:%d\n", static_cast<int>(m_IotBoxCommInfos.size()));
    return 0;
}

void CQELDataUnit::layoutIotBoxPanel(const IotBoxItem &item, IotBoxPanelState &s, const IotBoxMetrics &k)
{
    const RECT &B = k.box;
    const float bw = float(B.right - B.left), bh = float(B.bottom - B.top);
    // Positions are in 1/8192 of the box: 4096 in a box 1920 wide with left edge 0 gives 960. Only
    // the first two rect values place the panel; the other two count in the key alone.
    const int x0 = int(float(item.rect[0]) * (1.0f / 8192.0f) * bw + float(B.left));
    const int y0 = int(float(item.rect[1]) * (1.0f / 8192.0f) * bh + float(B.top));
    s.anchor = {x0, y0};
    const int F = k.fontSize, P = k.P, E = k.E, Q = k.Q;

    // With F 16 and Q 20 side is 61.36, so the marker is about 50 wide and 61 high.
    const float side = float(double(Q + F) * 1.7045454545454546);
    s.pointRect = {x0, y0, int(x0 + 0.8266666666666667 * side), int(float(y0) + side)};

    const RECT head = measured(m_pDrawer, item.deviceName, F);
    const float headW = float(head.right - head.left);
    s.headerRect.left = x0 + P;
    s.headerRect.top = int(y0 + 1.5 * E);
    s.headerRect.right = int(float(s.pointRect.right) + headW + float(Q));
    s.headerRect.bottom = s.headerRect.top + Q + F;

    const RECT body = measured(m_pDrawer, item.text, F);
    const float bodyW = float(body.right - body.left), bodyH = float(body.bottom - body.top);
    // Q is twice P, the margin drawIotBox passes for the body, which leaves room for the text and
    // P on either side.
    s.bodyRect.left = s.pointRect.right - 2 * E;
    s.bodyRect.top = int(s.headerRect.bottom + 1.5 * E);
    s.bodyRect.right = int(float(s.bodyRect.left) + bodyW + float(Q));
    s.bodyRect.bottom = int(float(s.bodyRect.top) + bodyH + float(Q));

    // Below the window: the body goes above the header.
    if (s.bodyRect.bottom + 2 * E > m_nWindowHeight) {
        s.bodyRect.bottom = int(s.headerRect.top - 1.5 * E);
        // For a header from 900 to 936, E 6, Q 20 and a text 44 high, bottom is 891 and top 822.
        s.bodyRect.top = int((float(s.bodyRect.bottom) - bodyH - float(Q)) -
                             (0.12 * (s.headerRect.bottom - s.headerRect.top) + 0.5));
    }
    // Past the right edge: the point moves left, header and body grow to the left.
    const LONG over = std::max({LONG(0), s.headerRect.right - B.right, s.bodyRect.right - B.right});
    if (over > 0) {
        s.pointRect.left -= over;
        s.pointRect.right -= over;
        s.headerRect.left -= 2 * over;
        s.bodyRect.left -= 2 * over;
    }
    // Runs last, after the body has its final side of the header. The three rects move up together
    // and keep their distances; s.anchor stays where the reading lies.
    const LONG d = s.headerRect.bottom - B.bottom;
    if (d > 0) {
        for (RECT *rc : {&s.pointRect, &s.headerRect, &s.bodyRect}) {
            rc->top -= d;
            rc->bottom -= d;
        }
    }
}

int CQELDataUnit::drawIotBox()
{
    AX_Guard hold(m_iotBoxLock);
    if (m_IotBoxCommInfos.empty() || m_elementSlots[TESSALINE_ELEMENT_IOT_BOX].enable == 0 || !m_pDrawer)
        return 0;
    {
        // Another port may set or release the folder meanwhile.
        AX_Guard global(s_iotBoxLock);
        if (s_iotBoxImagePath.empty())
            return 0;
        // The six paths are filled together, so an empty first one stands for all of them.
        if (m_iotBoxAssetPaths[0].empty()) {
            for (int i = 0; i < 6; ++i)
                m_iotBoxAssetPaths[i] = s_iotBoxImagePath + kIotBoxAssetNames[i];
        }
    }
    const int W = m_nWindowWidth, H = m_nWindowHeight;
    const uint8_t baseSize = s_iotBoxFontSize;
    IotBoxMetrics k;
    k.box = m_bViewProportion ? m_rcViewProportion : RECT{0, 0, W, H};
    k.fontSize = IDrawer::adjustFontSize(baseSize, W, H, 0);
    // For font size 16: m is 5, P 10, E 6 and Q 20. E is rounded up to even, which keeps 1.5 * E
    // whole.
    k.m = int(std::ceil(0.3 * k.fontSize));
    k.P = 2 * k.m;
    k.E = k.m + (k.m & 1);
    k.Q = 4 * k.m;
    const POINT dir = {1, 0};

    for (const IotBoxItem &item : m_IotBoxCommInfos) {
        // Items with the same key share one state and so one layout.
        IotBoxPanelState &s = m_iotBoxStates[item.keyHash];
        if (m_bSizeChanged || s.layoutDirty) {
            s.layoutDirty = 0;
            layoutIotBoxPanel(item, s, k);
        }
        const int variant = item.alarmEnable ? kAlarmAssets : 0;
        DrawStringExInfo info;
        info.fontSize = baseSize;
        info.sizeFactor = kIotBoxSizeFactor;
        for (uint32_t &c : info.textColor)
            c = 255;
        if (s.flags & 0x2) {
            // The header goes first because the marker covers its left end. Its text also has to
            // precede the body, which puts an image path and margins into the same info.
            m_pDrawer->drawImage(m_iotBoxAssetPaths[kAssetHeader + variant], 0, &s.headerRect);
            const RECT head = measured(m_pDrawer, item.deviceName, k.fontSize);
            const double textH = double(head.bottom - head.top);
            const double headerH = double(s.headerRect.bottom - s.headerRect.top);
            // In a panel not shifted left, the text starts at the marker's right edge. It is
            // centred in the upper 88 percent of the header: text 22 high in a header of 36 starts
            // 4 below the top.
            const POINT at = {s.bodyRect.left + 2 * k.E, s.headerRect.top + int(-0.5 * (textH - 0.88 * headerH))};
            m_pDrawer->drawStringEx(item.deviceName.c_str(), &at, &dir, &info);
        }
        if (s.flags & 0x1)
            m_pDrawer->drawImage(m_iotBoxAssetPaths[kAssetPoint + variant], 0, &s.pointRect);
        if (s.flags & 0x4) {
            info.imagePath = m_iotBoxAssetPaths[kAssetBody + variant];
            for (int32_t &margin : info.margin)
                margin = k.P;
            const POINT at = {s.bodyRect.left, s.bodyRect.top};
            m_pDrawer->drawStringEx(item.text.c_str(), &at, &dir, &info);
        }
    }
    return 1;
}
