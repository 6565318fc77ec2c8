// Sources of drawing without cairo's process-wide pattern pool. Setting a
// colour with cairo_set_source_rgba, or an image with
// cairo_set_source_surface, takes a pattern from one pool shared by every
// thread and gives the previous one back; once many threads draw, the
// pool's atomics bounce between cores on every call. Patterns made once and
// kept (solid ones per thread, a surface's under the surface's lock) are
// set by taking a reference that only the drawing thread touches.
//
// Preconditions: cr is the calling thread's for the rest of the call (a
// surface under its lock, or a context of the thread's own); the context
// lets the reference go before the call returns (every draw restores its
// state), so no two threads touch a pattern at once.
#pragma once

#include <cairo.h>

#include <algorithm>

namespace lumacore {

// A colour channel as the records carry it (any int) made 0..255.
inline int clampByte(int v) { return std::min(255, std::max(0, v)); }

// Sets the colour (channels 0..255, already clamped) as cr's source: the
// same pattern cairo_set_source_rgba makes of each channel / 255.
void setSolidSource(cairo_t *cr, int red, int green, int blue, int alpha);

// Sets pattern, a surface pattern of an image (its matrix is replaced), as
// cr's source with the image's top-left corner at (x, y): what
// cairo_set_source_surface (cr, image, x, y) does, without a new pattern.
void setSurfaceSource(cairo_t *cr, cairo_pattern_t *pattern, double x, double y);

// A surface pattern of image (holding a reference to it), or null when
// memory runs out.
cairo_pattern_t *surfacePattern(cairo_surface_t *image);

}  // namespace lumacore
