/*
 * Works out text layout before a drawer draws: font sizes scaled to the surface, the angle and
 * anchor for text along a polyline, the anchor's shift away from the edges, and the cutting of
 * long lines. No state is kept between calls. calcTextAngle and adjustTextAnchor take y as
 * pointing up and run in that order; wrapping then asks the drawer for widths, in the font size
 * the text will have. The point-in-region tests stand apart from this path.
 */
#include "TextLayout.h"

#include "../Common/Log.h"
#include "../Common/MathConstants.h"
#include "IDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const char s_fontFaceNames[kFontFaceCount][32] = {
    "\xCB\xCE\xCC\xE5",                 // GBK of 宋体
    "\xBA\xDA\xCC\xE5",                 // GBK of 黑体
    "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA", // GBK of 微软雅黑
    "\xB7\xC2\xCB\xCE",                 // GBK of 仿宋
    "FixedSys",
    "Tahoma",
    "Montserrat Regular",
};

namespace {


double toRadians(double degrees) { return degrees * kPi / 180.0; }

} // namespace

void copyFontFaceName(char *faceField, int fontType)
{
    if (!faceField)
        return;
    if (fontType < 0 || fontType >= kFontFaceCount)
        fontType = kDefaultFontType;
    // Clearing 32 bytes and copying 31 leaves a terminator whatever the entry holds, so faceField
    // needs 32 bytes.
    std::memset(faceField, 0, 32);
    std::memcpy(faceField, s_fontFaceNames[fontType], 31);
}

int surfaceFontSize(int fontSize, int surfaceWidth, int flags)
{
    if (flags & TEXT_FLAG_UNSCALED)
        return fontSize;
    int64_t w = surfaceWidth;
    // Narrow surfaces get a boost of 1.3, capped so that widths from 788 to 1024 all keep the full
    // size. For fontSize 20, width 600 gives 15, 800 gives 20 and 1920 gives 37.
    if (w < 1024)
        w = std::min<int64_t>(int64_t(double(surfaceWidth) * 1.3), 1024);
    return int(int64_t(fontSize) * w / 1024);
}

int widthScaledFontSize(int fontSize, int surfaceWidth) { return int(int64_t(fontSize) * surfaceWidth / 1024); }

int IDrawer::adjustFontSize(int fontSize, int width, int height, int mode)
{
    if (fontSize < 1 || width < 1 || height < 1) {
        LOG_ERROR("IDrawer::adjustFontSize failed! nFontSize=%d, nWidth=%d, nHeight=%d\n", fontSize, width, height);
        return 128;
    }
    if (mode == 8)
        return fontSize;
    if (mode == 0) {
        double w = width >= 1024 ? double(width) : std::min(width * 1.3, 1024.0);
        return int(w / 1024.0 * fontSize + 0.5);
    }
    if (mode == 1) {
        // On 1920 x 1080 the diagonal is twice ref, so f is log10(2) + 1, about 1.301, and
        // fontSize 20 becomes 26. On very small surfaces the logarithm drives f below zero, hence
        // the floor.
        static const double ref = std::sqrt(4852800.0) * 0.5;
        double diagonal = std::sqrt(double(width) * width + double(height) * height);
        double f = std::log10(diagonal / ref) + 1.0;
        const double floor = double(0.1f);
        if (f <= floor)
            f = floor;
        return int(fontSize * f + 0.5);
    }
    return 0;
}

int calcTextAngle(POINT *anchor, float *angle, const POINT *pts, int count, int flags)
{
    if (!anchor || !angle || !pts || count < 2)
        return -1;
    int chosen = -1;
    float radians = 0.0f;
    // Compared whole, not as a bit: with another flag added, the longest segment is used instead.
    if (flags == TEXT_FLAG_FIRST_SEGMENT) {
        chosen = 0;
        radians = std::atan2(float(pts[0].y - pts[1].y), float(pts[0].x - pts[1].x));
    } else {
        float longest = 0.0f;
        for (int i = 0; i + 1 < count; ++i) {
            float dx = float(pts[i].x - pts[i + 1].x);
            float dy = float(pts[i].y - pts[i + 1].y);
            float length = std::sqrt(dx * dx + dy * dy);
            // Of equal segments the first wins, and if all points coincide none is chosen and the
            // call fails.
            if (length - longest > 0.0001f) {
                longest = length;
                chosen = i;
                radians = std::atan2(dy, dx);
            }
        }
        if (chosen < 0)
            return -1;
    }
    float degrees = float(double(radians * 180.0f) / kPi);
    const POINT &p = pts[chosen];
    const POINT &q = pts[chosen + 1];
    bool vertical = (degrees >= 89.999999 && degrees <= 90.000001) || (degrees >= -90.000001 && degrees <= -89.999999);
    if (vertical)
        *anchor = p.y > q.y ? p : q;
    else
        *anchor = p.x < q.x ? p : q;
    // Folds the angle into -90 up to, but not including, 90, so text is not upside down. From (0,
    // 0) to (100, 100) the difference first minus second gives -135, which becomes 45, starting at
    // the left point. Vertical text becomes -90 and reads down from the higher point.
    if (degrees >= -180.0f && degrees < -90.0f)
        degrees += 180.0f;
    else if (degrees >= 90.0f && degrees <= 180.0f)
        degrees -= 180.0f;
    *angle = degrees;
    return 0;
}

void adjustTextAnchor(POINT *anchor, float angle, int lineHeight, int flags, int width, int height)
{
    if (!anchor)
        return;
    const int h = lineHeight;
    const int x = anchor->x;
    const int absY = std::abs(anchor->y);
    bool move = false;
    int sign = 0;
    int step = h;
    double direction = angle;
    if (angle >= -90.0f && angle <= -60.0f) {
        if (x < 2 * h) {
            move = true;
            sign = 1;
            direction = angle + 90.0;
        } else if (width - x < 2 * h) {
            sign = -1;
        }
    } else if (angle > -60.0f && angle < 60.0f) {
        if (absY < 2 * h) {
            sign = -1;
        } else if (height - absY < 2 * h) {
            // At angle 0 with lineHeight 20, height 1080 and y = -1060, the bottom is 20 away, so
            // the anchor moves up 22 to -1038.
            move = true;
            sign = 1;
            direction = angle + 90.0;
            step = h + 2;
        } else if (x < 2 * h && angle != 0.0f) {
            move = true;
        }
    } else if (angle >= 60.0f && angle <= 90.0f) {
        if (x < 2 * h) {
            sign = -1;
        } else if (width - x < 2 * h) {
            move = true;
            sign = 1;
        } else if (height - absY < 2 * h) {
            move = true;
        }
    }
    if (move) {
        anchor->x += int(std::cos(toRadians(direction)) * step);
        anchor->y += int(std::sin(toRadians(direction)) * step);
    }
    if (flags == TEXT_FLAG_SHIFT_ACROSS) {
        double across = toRadians(angle + 90.0);
        // sign is -1 near an edge where the usual side has no room, which turns the shift to the
        // other side; 0 counts as 1.
        int distance = sign != 0 ? sign * step : step;
        anchor->x += int(std::cos(across) * distance);
        anchor->y += int(std::sin(across) * distance);
    }
}

void wrapText(const WideString &line, int maxWidth, std::vector<WideString> *pieces,
              const TextWidthFn &measure)
{
    if (!pieces)
        return;
    const float limit = float(maxWidth);
    if (maxWidth < 1 || measure(line) <= limit) {
        pieces->push_back(line);
        return;
    }
    WideString rest = line;
    while (!rest.empty()) {
        // Halve until the piece fits, then grow by one until the next would not. Ten characters 10
        // wide with maxWidth 35: 5 fails, 2 fits, 3 fits, 4 fails; the pieces are 3, 3, 3 and 1.
        // Each cut is at least 1, so the loop ends even when nothing fits.
        size_t n = rest.size() / 2;
        while (n > 0 && measure(rest.substr(0, n)) > limit)
            n /= 2;
        size_t cut;
        if (n == 0) {
            // Nothing fits: the first character (with its low surrogate) goes alone.
            cut = (rest.size() > 1 && rest[0] >= 0xD800 && rest[0] <= 0xDBFF) ? 2 : 1;
        } else {
            size_t m = n + 1;
            while (m < rest.size() && measure(rest.substr(0, m)) <= limit)
                ++m;
            cut = m - 1;
        }
        pieces->push_back(rest.substr(0, cut));
        rest.erase(0, cut);
        if (!rest.empty() && measure(rest) <= limit) {
            pieces->push_back(rest);
            break;
        }
    }
}

void wrapText(IDrawer &drawer, const WideString &line, int fontSize, int maxWidth,
              std::vector<WideString> *pieces, int flags)
{
    wrapText(line, maxWidth, pieces, [&](const WideString &text) {
        float w = 0.0f, h = 0.0f;
        drawer.getTextWidthHeightW(text.c_str(), fontSize, &w, &h, flags);
        return w;
    });
}

bool isPointInPolygon(POINT p, const std::vector<POINT> &ring)
{
    if (ring.size() < 2)
        return false;
    int winding = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        const POINT &v = ring[i];
        const POINT &w = ring[i + 1];
        // 32-bit wrap-around arithmetic, without signed overflow.
        uint32_t a = uint32_t(w.x) - uint32_t(v.x), b = uint32_t(p.y) - uint32_t(v.y);
        uint32_t c = uint32_t(p.x) - uint32_t(v.x), d = uint32_t(w.y) - uint32_t(v.y);
        int32_t isLeft = int32_t(a * b - c * d);
        // Each edge includes its lower end in y and excludes the upper, so a corner shared by two
        // edges counts once and level edges not at all.
        if (v.y <= p.y && p.y < w.y && isLeft > 0)
            ++winding;
        else if (w.y <= p.y && p.y < v.y && isLeft < 0)
            --winding;
    }
    return winding != 0;
}

bool isPointInRegion(const POINT *pts, int count, POINT p)
{
    if (!pts || count < 1)
        return false;
    std::vector<POINT> ring(pts, pts + count);
    // Edges run between neighbours, so the ring must be closed. If it already is, the extra edge
    // has no length and adds nothing.
    ring.push_back(pts[0]);
    return isPointInPolygon(p, ring);
}
