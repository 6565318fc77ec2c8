// Text layout rules shared by both drawers: the GDI face table, the surface
// font size, the angle and anchor of a text along a segment, wrapping a line
// at a pixel width, and the point-in-region test. Nothing here draws or
// touches a device; IDrawer::adjustFontSize (declared in IDrawer.h) is
// defined beside these.
//
// Points handed to calcTextAngle and adjustTextAnchor have y negated (y
// upwards), so that angles count counter-clockwise on screen.
#pragma once

#include "../Common/Encoding.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IDrawer;

// drawString flags (1 and 4 are compared for equality, the others are bits).
enum TextFlags : int {
    TEXT_FLAG_SHIFT_ACROSS = 1,
    TEXT_FLAG_FIRST_SEGMENT = 4,
    TEXT_FLAG_UNSCALED = 8,
    TEXT_FLAG_CENTRE = 16,
    TEXT_FLAG_END_ALIGN = 32,
};

constexpr int kFontFaceCount = 7;
constexpr int kDefaultFontType = 5;
// NUL-padded 32-byte fields; the Chinese names are GBK-encoded.
extern const char s_fontFaceNames[kFontFaceCount][32];

// Copies the face of `fontType` (the default face when out of range) into a
// 32-byte LOGFONTA face field: at most 31 characters, NUL-terminated.
void copyFontFaceName(char *faceField, int fontType);

// S x W' / 1024 with W' = W when W >= 1024, else min(trunc(W x 1.3), 1024);
// S itself when `flags` has TEXT_FLAG_UNSCALED.
int surfaceFontSize(int fontSize, int surfaceWidth, int flags);
// (S x W) / 1024 without the 1.3 rule.
int widthScaledFontSize(int fontSize, int surfaceWidth);

// Angle (degrees, folded into [-90, 90)) and start point of a text along the
// longest segment of pts (or segment 0-1 for flags exactly 4). 0, or -1 when
// there is no segment (fewer than 2 points, or all points equal).
int calcTextAngle(POINT *anchor, float *angle, const POINT *pts, int count, int flags);

// Moves the anchor away from the frame edges of a width x height surface and
// applies flag 1 (shift across the text by one line height).
void adjustTextAnchor(POINT *anchor, float angle, int lineHeight, int flags, int width, int height);

// Width in pixels of a NUL-terminated UTF-16 text.
using TextWidthFn = std::function<float(const WideString &)>;

// Splits one line into pieces no wider than maxWidth (never for maxWidth < 1).
// A character wider than maxWidth on its own becomes a piece of its own; the
// pieces keep every character in order.
void wrapText(const WideString &line, int maxWidth, std::vector<WideString> *pieces,
              const TextWidthFn &measure);
// The same, measuring with drawer.getTextWidthHeightW(fontSize, flags).
void wrapText(IDrawer &drawer, const WideString &line, int fontSize, int maxWidth,
              std::vector<WideString> *pieces, int flags);

// Winding-number test on a closed ring (last point equal to the first);
// points on an edge are outside; a ring of fewer than 2 points holds nothing.
bool isPointInPolygon(POINT p, const std::vector<POINT> &ring);
// The count points of pts as a closed ring. False for null pts or count < 1.
bool isPointInRegion(const POINT *pts, int count, POINT p);
