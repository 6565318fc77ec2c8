/*
 * Computes the points of arrow heads, corner lines, direction marks and rectangle sides, without
 * drawing or keeping state. directionMarkEnds and lineDirectionHeads belong together: the first
 * fixes which end is P and which is Q, and the second picks the end to get a head by that same
 * convention. Changing the order of the ends in one turns arrows round unless the other follows.
 */
#include "DrawGeometry.h"

#include "../Common/MathConstants.h"

#include <cmath>
#include <cstdint>

namespace {
}

bool arrowHeadPoints(POINT from, POINT to, int size, POINT *head1, POINT *head2)
{
    if (from.x == to.x && from.y == to.y)
        return false;
    double dy = double(from.y) - to.y, dx = double(from.x) - to.x;
    // A vertical segment gives +-90 degrees, as the quotient's infinity would.
    double theta = dx == 0 ? (dy > 0 ? kPi / 2 : -kPi / 2) : std::atan(dy / dx);
    // atan covers only half a turn, so side turns the strokes back toward from. For (0,0) to
    // (100,0) and size 10, side is -1 and both heads lie near x 91, about 5 above and below the
    // line.
    double side = to.x > from.x ? -1.0 : 1.0;
    double a1 = theta - kPi / 6, a2 = theta + kPi / 6;
    *head1 = {LONG(to.x + side * size * std::cos(a1)), LONG(to.y + side * size * std::sin(a1))};
    *head2 = {LONG(to.x + side * size * std::cos(a2)), LONG(to.y + side * size * std::sin(a2))};
    return true;
}

// The sums are formed in 64 bits because three times a LONG can overflow. For x from 0 to 10, q1
// gets 10 / 4 = 2 and q3 gets 30 / 4 = 7.
void cornerLinePoints(POINT a, POINT b, POINT *q1, POINT *q3)
{
    *q1 = {LONG((3 * int64_t(a.x) + b.x) / 4), LONG((3 * int64_t(a.y) + b.y) / 4)};
    *q3 = {LONG((int64_t(a.x) + 3 * int64_t(b.x)) / 4), LONG((int64_t(a.y) + 3 * int64_t(b.y)) / 4)};
}

void directionMarkEnds(POINT a, POINT b, float mx, float my, int length, POINT *p, POINT *q)
{
    const float l = float(length);
    // Handled apart because the slope below would divide by zero; P is the left end here, and the
    // upper end in the other cases.
    if (a.x == b.x) {
        *p = {LONG(a.x - int64_t(length)), LONG(my)};
        *q = {LONG(a.x + int64_t(length)), LONG(my)};
        return;
    }
    float k = float(a.y - int64_t(b.y)) / float(a.x - int64_t(b.x));
    float theta = std::atan(std::fabs(k));
    float s = l * std::sin(theta), c = l * std::cos(theta);
    // Slope 1 through (50,50) with length 10 gives s = c = 7.07, so P is (57,42) and Q is (42,57).
    if (k > 0) {
        *p = {LONG(mx + s), LONG(my - c)};
        *q = {LONG(mx - s), LONG(my + c)};
    } else if (k < 0) {
        *p = {LONG(mx - s), LONG(my - c)};
        *q = {LONG(mx + s), LONG(my + c)};
    } else {
        *p = {LONG(mx), LONG(my - l)};
        *q = {p->x, LONG(p->y + 2 * int64_t(length))};
    }
}

int lineDirectionHeads(POINT a, POINT b, int mode)
{
    if (mode != 0 && mode != 1)
        return 3;
    // A vertical segment going up counts as rightward. Mode 0 thus marks the right-hand side on
    // screen when going from a to b, and mode 1 the left-hand side; swapping a and b swaps the
    // end.
    bool rightward = a.x < b.x || (a.x == b.x && b.y < a.y);
    bool onQ = rightward ? mode == 0 : mode == 1;
    return onQ ? 1 : 2;
}

int rectModePoints(const RECT &rc, int mode, POINT *pts)
{
    const POINT lt = {rc.left, rc.top}, rt = {rc.right, rc.top}, rb = {rc.right, rc.bottom}, lb = {rc.left, rc.bottom};
    // Joined in order, mode 0 closes the rectangle, 1 leaves out the top, 2 the left side, and 3
    // gives only the right and bottom sides.
    switch (mode) {
    case 0: pts[0] = lt; pts[1] = rt; pts[2] = rb; pts[3] = lb; pts[4] = lt; return 5;
    case 1: pts[0] = rt; pts[1] = rb; pts[2] = lb; pts[3] = lt; return 4;
    case 2: pts[0] = lt; pts[1] = rt; pts[2] = rb; pts[3] = lb; return 4;
    case 3: pts[0] = rt; pts[1] = rb; pts[2] = lb; return 3;
    default: return 0;
    }
}
