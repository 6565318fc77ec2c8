// A render library that draws nothing and records every ordinal call in the
// journal of lumacore.h (the same journal code as the Linux library), so that
// a Windows host can check what the drawing library asked for. Surfaces and
// textures are counter tokens with a size; the real render library is the
// player's.
#include "../../lumacore/src/Journal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

using namespace lumacore;

namespace {

// Guards the maps, the token counter and the injection settings. It is not recursive, so a
// function must not hold it while it calls surfaceSize or takeInjected.
std::mutex g_lock;
std::map<uintptr_t, SIZE> g_surfaces;
std::map<uintptr_t, uintptr_t> g_textures; // texture -> owning surface
// Surfaces and textures draw from one counter that only goes up, so a destroyed handle is not
// handed out again and a texture cannot be mistaken for a surface. Starting above zero keeps
// tokens apart from null.
uintptr_t g_nextToken = 0x1000;
// There is one pending failure at a time; g_injectTimes counts how often it is still to be given.
int g_injectOrdinal = 0, g_injectCode = 0, g_injectTimes = 0;

// Handles serve only as map keys and are not dereferenced here.
uintptr_t token(const void *h) { return reinterpret_cast<uintptr_t>(h); }

// Doubles as the test for a live surface. For an unknown handle *out is left untouched, so callers
// set their size to zero first.
bool surfaceSize(LcHandle h, SIZE *out = nullptr)
{
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_surfaces.find(token(h));
    if (it == g_surfaces.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

// Uses up one injected failure for this ordinal. With times 2, the next two calls that get here
// fail and the third goes on. Callers take 0 as nothing pending.
int takeInjected(int ordinal)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_injectTimes <= 0 || g_injectOrdinal != ordinal)
        return 0;
    --g_injectTimes;
    return g_injectCode;
}

} // namespace

extern "C" {

// The other recording calls follow this pattern: the arguments are noted before the checks, and
// accept() is reached only when they pass, so a refused call can still be told apart in the
// journal.
void LC_SetPen(LcHandle h, const LcPenDesc *pen)
{
    JournalEntry rec(38, h);
    rec.pen(pen);
    if (surfaceSize(h) && pen)
        rec.accept();
}

void LC_DrawPolyline(LcHandle h, const POINT *pts, int count)
{
    JournalEntry rec(40, h);
    rec.args(count);
    // count is checked before the points are recorded, because it decides how many are read from
    // pts. A count of 0 is accepted.
    if (!surfaceSize(h) || !pts || count < 0 || count > LC_MAX_POINTS)
        return;
    rec.accept();
    rec.points(pts, count);
}

void LC_DrawArrow(LcHandle h, int type, const POINT *pts, int count, float scale)
{
    JournalEntry rec(41, h);
    rec.args(type, count);
    rec.floatArg(scale);
    if (!surfaceSize(h) || !pts || count < 2 || (type != 0 && type != 1))
        return;
    rec.accept();
    rec.points(pts, count);
}

void LC_DrawEllipse(LcHandle h, const RECT *rc)
{
    JournalEntry rec(43, h);
    rec.rect(rc);
    if (surfaceSize(h) && rc)
        rec.accept();
}

void LC_DrawImage(LcHandle h, const void *image, int reserved, const RECT *target)
{
    JournalEntry rec(44, h);
    rec.args(reserved);
    rec.image(image);
    rec.rect(target);
    if (surfaceSize(h) && image && target)
        rec.accept();
}

void LC_FillPolygon(LcHandle h, const POINT *pts, int count)
{
    JournalEntry rec(45, h);
    rec.args(count);
    if (!surfaceSize(h) || !pts || count < 0 || count > LC_MAX_POINTS)
        return;
    rec.accept();
    rec.points(pts, count);
}

void LC_SetFont(LcHandle h, const LcFontDesc *font)
{
    JournalEntry rec(46, h);
    rec.font(font);
    if (surfaceSize(h) && font)
        rec.accept();
}

void LC_DrawText(LcHandle h, const char *utf8, const POINT *pos, float degrees)
{
    JournalEntry rec(47, h);
    rec.text(utf8);
    // A null position is skipped, yet the text and angle of the refused call are still noted.
    if (pos)
        rec.points(pos, 1);
    rec.floatArg(degrees);
    if (surfaceSize(h) && utf8 && pos)
        rec.accept();
}

// A fixed advance of 8 pixels a byte and a line of 16: enough for layout.
RECT LC_MeasureText(LcHandle h, const char *utf8)
{
    JournalEntry rec(56, h);
    rec.text(utf8);
    RECT out = {0, 0, 0, 0};
    if (!surfaceSize(h) || !utf8)
        return out;
    rec.accept();
    // An empty string is accepted but measures 0 by 0, without the line height. "abc" gives 24 by
    // 16, and a three-byte UTF-8 character counts as 24 wide.
    if (*utf8) {
        out.right = LONG(std::min<size_t>(strlen(utf8), 4096) * 8);
        out.bottom = 16;
    }
    rec.rect(&out);
    return out;
}

// Clears *out first, so every failure leaves a null texture. The injected failure is asked for
// last, so a call with a bad handle or argument does not use it up.
int LC_CreateTexture(LcHandle h, int width, int height, int reserved, int format, LcTexture *out,
                     const LcTextureParams *params)
{
    JournalEntry rec(66, h);
    rec.args(width, height, reserved, format);
    int result = LC_OK;
    if (out)
        *out = nullptr;
    if (!surfaceSize(h))
        result = LC_ERR_HANDLE;
    else if (!out || format != int(LC_FORMAT_BGRA8) || (params && params->flags != 0) || width < 1 ||
             height < 1 || width > LC_MAX_SIDE || height > LC_MAX_SIDE)
        result = LC_ERR_ARGUMENT;
    else if (int injected = takeInjected(66))
        result = injected;
    else {
        // Locked only now, after surfaceSize and takeInjected have each released the mutex.
        std::lock_guard<std::mutex> hold(g_lock);
        uintptr_t t = g_nextToken++;
        g_textures[t] = token(h);
        *out = reinterpret_cast<LcTexture>(t);
        rec.accept();
    }
    rec.result(result);
    return result;
}

void LC_DestroyTexture(LcHandle h, LcTexture texture)
{
    JournalEntry rec(67, h);
    rec.image(texture);
    std::lock_guard<std::mutex> hold(g_lock);
    // Looks in g_surfaces directly because the lock is already held. The texture is erased only if
    // the surface is known.
    if (g_surfaces.count(token(h)) && g_textures.erase(token(texture)))
        rec.accept();
}

int LC_UpdateTexture(LcHandle h, const LcImageDesc *image, LcTexture texture)
{
    JournalEntry rec(68, h);
    rec.image(texture);
    int result = LC_OK;
    // Both lookups share one lock, which the inner scope releases before takeInjected needs it.
    bool known;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        known = g_surfaces.count(token(h)) && g_textures.count(token(texture));
    }
    // Unlike in LC_CreateTexture, the injected failure comes before the image check, so a call
    // with a null image uses one up too.
    if (!known)
        result = LC_ERR_HANDLE;
    else if (int injected = takeInjected(68))
        result = injected;
    else if (!image || image->format != LC_FORMAT_BGRA8 || !image->pixels)
        result = LC_ERR_ARGUMENT;
    if (result == LC_OK)
        rec.accept();
    rec.result(result);
    return result;
}

void LC_SetBlend(LcHandle h, int on)
{
    JournalEntry rec(74, h);
    rec.args(on);
    if (surfaceSize(h))
        rec.accept();
}

int LC_GetWidth(LcHandle h)
{
    JournalEntry rec(76, h);
    // An unknown handle leaves the zero in place, so the call returns 0 and is recorded without
    // accept().
    SIZE size = {0, 0};
    if (surfaceSize(h, &size))
        rec.accept();
    rec.result(int(size.cx));
    return int(size.cx);
}

int LC_GetHeight(LcHandle h)
{
    JournalEntry rec(77, h);
    SIZE size = {0, 0};
    if (surfaceSize(h, &size))
        rec.accept();
    rec.result(int(size.cy));
    return int(size.cy);
}

void LC_SetClipRect(LcHandle h, const RECT *rc)
{
    JournalEntry rec(78, h);
    rec.rect(rc);
    // Only the surface decides: a null rectangle is accepted here, unlike in LC_DrawEllipse.
    if (surfaceSize(h))
        rec.accept();
}

LcHandle LC_CreateSurface(int width, int height)
{
    // Sides outside 1 to LC_MAX_SIDE give null. Neither this call nor LC_DestroySurface writes a
    // journal entry.
    if (width < 1 || height < 1 || width > LC_MAX_SIDE || height > LC_MAX_SIDE)
        return nullptr;
    std::lock_guard<std::mutex> hold(g_lock);
    uintptr_t t = g_nextToken++;
    g_surfaces[t] = SIZE{width, height};
    return reinterpret_cast<LcHandle>(t);
}

void LC_DestroySurface(LcHandle h)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_surfaces.erase(token(h)))
        return;
    // Drops the textures the surface owned, which would otherwise stay in LC_LiveTextureCount.
    // erase returns the next entry, so the loop goes on from a valid iterator.
    for (auto it = g_textures.begin(); it != g_textures.end();)
        it = it->second == token(h) ? g_textures.erase(it) : std::next(it);
}

// No pixels here: the host calls that read them refuse.
void LC_ClearSurface(LcHandle, int, int, int, int) {}
int LC_ReadPixels(LcHandle, void *, int, size_t) { return LC_ERR_HANDLE; }
int LC_SavePng(LcHandle, const char *) { return LC_ERR_HANDLE; }

int LC_LiveTextureCount(void)
{
    std::lock_guard<std::mutex> hold(g_lock);
    return int(g_textures.size());
}

void LC_InjectFailure(int ordinal, int code, int times)
{
    // Only these two ordinals ask takeInjected. Any other is ignored and leaves a pending failure
    // as it was; an accepted one replaces it, and times of 0 or less switches it off.
    if (ordinal != 66 && ordinal != 68)
        return;
    std::lock_guard<std::mutex> hold(g_lock);
    g_injectOrdinal = ordinal;
    g_injectCode = code;
    g_injectTimes = times;
}

} // extern "C"
