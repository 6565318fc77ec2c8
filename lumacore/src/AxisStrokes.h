// Axis-aligned strokes without a cairo call. Every cairo stroke takes a clip
// object from a pool shared by the whole process; with many surfaces drawn
// at once its atomics became the largest cost of a frame. Most strokes of
// an overlay are boxes and horizontal or vertical lines, whose pixels are
// those of a few corner and end pieces laid along straight runs: those
// pieces are stroked by cairo once (per width and direction) and kept, and
// later strokes are composited from them with the arithmetic cairo's own
// solid span filler uses, so that every pixel comes out as cairo gives it.
#pragma once

#include "Registry.h"

namespace lumacore {

// Draws the polyline with the surface's pen when it is one of these strokes
// (opaque solid pen, a straight line or a closed box, large enough that its
// ends do not meet, wholly inside the surface and its clip) and returns
// true; false, drawing nothing, for any other. Called with the surface
// locked.
bool drawAxisStroke(Surface &s, const POINT *pts, int count);

}  // namespace lumacore
