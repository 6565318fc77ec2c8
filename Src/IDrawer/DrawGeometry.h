// Shape geometry shared by both drawers: arrow heads, corner lines,
// direction marks and the rectangle sides by mode. Pure arithmetic on window
// pixels (y downwards); the drawers draw what these return.
#pragma once

#include <windows.h>

// The two head points of an arrow at `to` pointing back toward `from`: two
// strokes of length size at 30 degrees on either side. False when from == to.
bool arrowHeadPoints(POINT from, POINT to, int size, POINT *head1, POINT *head2);

// q1 = (3a + b) / 4 and q3 = (a + 3b) / 4, truncated toward zero.
void cornerLinePoints(POINT a, POINT b, POINT *q1, POINT *q3);

// Ends P and Q of a mark of length 2 x length across the segment a-b through
// the midpoint (mx, my).
void directionMarkEnds(POINT a, POINT b, float mx, float my, int length, POINT *p, POINT *q);

// Which end of a line direction mark gets a head: 1 = Q, 2 = P, 3 = both.
int lineDirectionHeads(POINT a, POINT b, int mode);

// Corner points of rc for drawRect's mode (up to 5 into pts); the count, 0
// for an unknown mode.
int rectModePoints(const RECT &rc, int mode, POINT *pts);
