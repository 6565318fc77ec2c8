// DRAW_Ioctl: a few numeric settings kept for the host, the name filter of
// the VELM layer, and the hit test that tells the host which track or Ex2
// object lies under a point of the window.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"
#include "VideoObject.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Context size each command needs; kAnySize: one byte or more.
constexpr int kAnySize = -1;
constexpr int kValueSize = 4;
constexpr int kHitTestSize = static_cast<int>(sizeof(HitTestInfo));

struct CommandSize {
    int command;
    int size;
};
constexpr CommandSize kCommandSizes[] = {
    {TESSALINE_IOCTL_ALARM_COUNT, kValueSize},
    {TESSALINE_IOCTL_VALUE_1, kValueSize},
    {TESSALINE_IOCTL_NOTHING, kHitTestSize},
    {TESSALINE_IOCTL_VIDEO_OBJECT_3, kValueSize},
    {TESSALINE_IOCTL_VIDEO_OBJECT_4, kValueSize},
    {TESSALINE_IOCTL_HIT_TEST, kHitTestSize},
    {TESSALINE_IOCTL_VIDEO_OBJECT_INTERVAL, kValueSize},
    {TESSALINE_IOCTL_HIT_TEST_SCALED, kHitTestSize},
    {TESSALINE_IOCTL_ADD_NAME_FILTER, kAnySize},
};

// Required size of a command, or 0 for a command the port does not know.
int requiredSize(int command)
{
    for (const CommandSize &c : kCommandSizes)
        if (c.command == command)
            return c.size;
    return 0;
}

// The host's context carries no alignment promise: fields go through memcpy.
uint32_t readU32(const void *context, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t *>(context) + offset, sizeof v);
    return v;
}

void writeU32(void *context, size_t offset, uint32_t v)
{
    std::memcpy(static_cast<uint8_t *>(context) + offset, &v, sizeof v);
}

// Truncation toward zero, held inside the i32 range: host points far outside
// the window must not make the conversion undefined.
int32_t truncToI32(double v)
{
    if (!(v > static_cast<double>(std::numeric_limits<int32_t>::min())))
        return std::numeric_limits<int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// A point in 1/8192 of the window, mapped into the 8192 space of the view
// rectangle (which lies inside the window, centred).
int32_t mapAxis(int32_t c, int64_t window, int64_t view)
{
    const uint32_t margin = (static_cast<uint32_t>(window) - static_cast<uint32_t>(view)) / 2;
    return truncToI32((static_cast<double>(c) / 8192.0 * static_cast<double>(window) - margin) * 8192.0 /
                      static_cast<double>(view));
}

// Strictly inside, whichever way round the two bounds come.
bool strictlyBetween(int64_t v, int64_t a, int64_t b) { return std::min(a, b) < v && v < std::max(a, b); }

bool boxHit(int32_t x, int32_t y, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return strictlyBetween(x, left, right) && strictlyBetween(y, top, bottom);
}

// The box of an Ex2 record in 0..8191 ({cx, cy, hw, hh}); false: none. A box
// list flagged but empty has no last entry and gives no box.
bool ex2HitBox(const QelTrackEx2Info &r, int16_t box[4])
{
    const uint8_t flags = static_cast<uint8_t>(r.attrFlags); // the byte at offset 72
    if (flags & kEx2AttrBoxList) {
        const int n = ex2BoxListCount(r);
        if (n < 1)
            return false;
        std::memcpy(box, r.boxList[n - 1], 4 * sizeof(int16_t));
        return true;
    }
    if (flags & kEx2AttrAltBox) {
        std::memcpy(box, r.altBox, 4 * sizeof(int16_t));
        return true;
    }
    return false;
}

} // namespace

int32_t CQELDataUnit::hitTestScale(int command)
{
    static const int32_t scale = command == TESSALINE_IOCTL_HIT_TEST_SCALED ? 8192 : 1024;
    return scale;
}

int CQELDataUnit::ioctl(int command, void *context, int size)
{
    if (command == TESSALINE_IOCTL_CLEAR_NAME_FILTER) {
        AX_Guard hold(m_velmLock);
        m_ioctlStrings.clear();
        return 0;
    }
    if (!context || size < 1)
        return -1;
    const int required = requiredSize(command);
    if (required == 0 || (required != kAnySize && size != required))
        return -1;

    switch (command) {
    case TESSALINE_IOCTL_ALARM_COUNT:
        m_cmd0Value = readU32(context, 0);
        return 0;
    case TESSALINE_IOCTL_VALUE_1: {
        const uint32_t v = readU32(context, 0);
        m_cmd1Value = v == 0xFFFFFFFFu ? 25 : v;
        return 0;
    }
    case TESSALINE_IOCTL_NOTHING:
        return 0;
    case TESSALINE_IOCTL_VIDEO_OBJECT_3:
    case TESSALINE_IOCTL_VIDEO_OBJECT_4:
    case TESSALINE_IOCTL_VIDEO_OBJECT_INTERVAL:
        return videoObjectCommand(command, readU32(context, 0));
    case TESSALINE_IOCTL_HIT_TEST:
    case TESSALINE_IOCTL_HIT_TEST_SCALED:
        return hitTest(command, context);
    case TESSALINE_IOCTL_ADD_NAME_FILTER:
        try {
            AX_Guard hold(m_velmLock);
            m_ioctlStrings.emplace_back(static_cast<const char *>(context), static_cast<size_t>(size));
        } catch (const std::bad_alloc &) {
            LOG_ERROR("Out of memory!\n");
        }
        return 0;
    }
    return -1;
}

// The window and view are read under m_drawerLock (the drawer may be
// switched and the view set on other threads), the stores under m_trackLock;
// the two are not nested.
int CQELDataUnit::hitTest(int command, void *context)
{
    RECT window = {0, 0, 0, 0};
    RECT view;
    {
        AX_Guard drawing(m_drawerLock);
        if (!m_pDrawer)
            return 0;
        m_pDrawer->getWindowRect(&window);
        view = m_bViewProportion ? m_rcViewProportion : window;
    }
    const int64_t ww = static_cast<int64_t>(window.right) - window.left;
    const int64_t wh = static_cast<int64_t>(window.bottom) - window.top;
    const int64_t vw = static_cast<int64_t>(view.right) - view.left;
    const int64_t vh = static_cast<int64_t>(view.bottom) - view.top;
    if (ww == 0 || wh == 0 || vw == 0 || vh == 0)
        return -1;
    const int32_t x = mapAxis(static_cast<int32_t>(readU32(context, offsetof(HitTestInfo, x))), ww, vw);
    const int32_t y = mapAxis(static_cast<int32_t>(readU32(context, offsetof(HitTestInfo, y))), wh, vh);

    AX_Guard hold(m_trackLock);
    const int64_t scale = hitTestScale(command);
    for (const auto &entry : m_trackMap) {
        const RECT &b = entry.second->m_lastBox;
        if (boxHit(x, y, b.left * scale / 1024, b.top * scale / 1024, b.right * scale / 1024,
                   b.bottom * scale / 1024)) {
            writeU32(context, offsetof(HitTestInfo, objectId), static_cast<uint32_t>(getTrackKeyObjId(entry.first)));
            writeU32(context, offsetof(HitTestInfo, objectType), static_cast<uint32_t>(getTrackKeyType(entry.first)));
            return 0;
        }
    }
    for (const auto &entry : m_trackEx2Map) {
        if (entry.second.empty())
            continue;
        const TrackEx2Frame &latest = entry.second.back();
        const QelTrackEx2Info &r = latest.hasSecond ? latest.second : latest.main;
        int16_t box[4];
        if (!ex2HitBox(r, box))
            continue;
        if (boxHit(x, y, box[0] - box[2], box[1] - box[3], box[0] + box[2], box[1] + box[3])) {
            writeU32(context, offsetof(HitTestInfo, objectId), static_cast<uint32_t>(getTrackKeyObjId(entry.first)));
            writeU32(context, offsetof(HitTestInfo, objectType), static_cast<uint32_t>(getTrackKeyType(entry.first)));
            static_cast<uint8_t *>(context)[offsetof(HitTestInfo, ex2ObjectType)] = r.objType;
            return 0;
        }
    }
    return -1;
}

// Stored for the host only; nothing in the port reads them. A port without
// a video object store keeps nothing.
int CQELDataUnit::videoObjectCommand(int command, uint32_t value)
{
    std::shared_ptr<CVideoObject> store = m_pVideoObject.load();
    if (!store)
        return 0;
    switch (command) {
    case TESSALINE_IOCTL_VIDEO_OBJECT_3:
        m_cmd3Value = value;
        store->setCommand3Flag(value != 0 ? 1 : 0);
        break;
    case TESSALINE_IOCTL_VIDEO_OBJECT_4:
        m_cmd4Value = value;
        store->setCommand4Flag(value != 0 ? 1 : 0);
        break;
    case TESSALINE_IOCTL_VIDEO_OBJECT_INTERVAL:
        store->setInterval(value == 0 ? 30 : value);
        break;
    }
    return 0;
}
