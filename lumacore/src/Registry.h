// The live surfaces and textures behind the opaque handles, and the scoped
// lookup every call starts with. Handles are tokens made from a counter, so
// a destroyed handle never names a later object and is never dereferenced.
//
// Locks: the registry's reader-writer lock guards the two tables; creating
// and destroying take it for writing, a lookup that misses its thread's
// cache takes it for reading. Each thread remembers the objects it looked up
// last, valid while the registry's epoch (bumped by every create and
// destroy) is unchanged, so the calls of a frame on a known surface take no
// shared lock at all. Surface::lock guards one surface, Texture::lock one
// texture. Order: registry, then a surface, then a texture.
#pragma once

#include "lumacore.h"

#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumacore {

struct FontState {
    LcFontDesc desc = {};  // fontFile cleared; the path is in file
    std::string file;
};

struct Surface {
    uint64_t id = 0;
    int width = 0;
    int height = 0;
    cairo_surface_t *image = nullptr;
    cairo_t *cr = nullptr;
    pixman_image_t *pixels = nullptr;  // over image's pixels, for compositeOver
    std::mutex lock;                   // guards everything below, and the pixels of image

    LcPenDesc pen = {};  // fill cleared; the colour is in fill
    bool hasFill = false;
    int32_t fill[4] = {};
    FontState font;
    bool blend = false;
    bool clip = false;
    RECT clipRect = {0, 0, 0, 0};

    // The last image stretched over the whole surface, kept stretched, and
    // what it was made from: an image record's pixels (a copy) or a
    // texture's id and upload count.
    struct Stretched {
        cairo_surface_t *image = nullptr;
        cairo_pattern_t *pattern = nullptr;  // of image, made with it
        int sourceWidth = 0, sourceHeight = 0;
        std::vector<uint8_t> sourcePixels;
        uint64_t texture = 0, upload = 0;
        std::vector<RECT> inked;  // the parts with any pixel not fully transparent
    } stretched;

    ~Surface();
};

// Independent of surfaces: drawable on any surface, alive until ordinal 67.
struct Texture {
    uint64_t id = 0;
    int width = 0;
    int height = 0;
    cairo_surface_t *image = nullptr;  // premultiplied copy of the last upload
    uint64_t upload = 0;               // uploads so far
    std::mutex lock;                   // guards image and upload

    ~Texture();
};

// Creates and registers; null when out of memory or the size is refused.
std::shared_ptr<Surface> createSurface(int width, int height);
void destroySurface(LcHandle h);
std::shared_ptr<Surface> findSurface(LcHandle h);
LcHandle surfaceHandle(const Surface &s);

std::shared_ptr<Texture> createTexture(int width, int height);
std::shared_ptr<Texture> findTexture(LcTexture t);
bool isTextureToken(const void *p);
// Unregisters the texture; false when it was not alive.
bool destroyTexture(LcTexture t);
LcTexture textureHandle(const Texture &t);
int liveTextureCount();

// The surface of a handle, locked for the rest of the call.
class LockedSurface {
public:
    explicit LockedSurface(LcHandle h);
    explicit operator bool() const { return m_surface != nullptr; }
    Surface *operator->() const { return m_surface.get(); }
    Surface &operator*() const { return *m_surface; }

private:
    std::shared_ptr<Surface> m_surface;
    std::unique_lock<std::mutex> m_hold;
};

// Saves the cairo state and applies the surface's clip; restores at the end.
class DrawScope {
public:
    explicit DrawScope(Surface &s);
    ~DrawScope();
    DrawScope(const DrawScope &) = delete;
    DrawScope &operator=(const DrawScope &) = delete;

private:
    cairo_t *m_cr;
};

// Sets pen as cr's stroke (colour, width, joins, caps, dashes); false for
// the null style, which strokes nothing.
bool applyPen(cairo_t *cr, const LcPenDesc &pen);
// The path of a polyline through pixel centres, as GDI draws lines.
void pathPolyline(cairo_t *cr, const POINT *pts, int count, bool close);

// Composites src (premultiplied, width x height) over the surface with its
// top-left corner at (x, y), inside the surface's clip: the pixels that
// painting it at that whole-pixel offset inside a DrawScope gives, without
// the clip and pattern objects cairo takes per call from process-wide
// pools. Called with the surface locked.
void compositeOver(Surface &s, pixman_image_t *src, int width, int height, int64_t x, int64_t y);

// A pixman image over the pixels of a cairo ARGB32 image (which must
// outlive it), or null when memory runs out.
pixman_image_t *pixmanImageOf(cairo_surface_t *image);

// A premultiplied cairo image of a bottom-up straight-alpha BGRA image, or
// null when the record is refused (its sizes, format or pixels).
cairo_surface_t *imageFromDesc(const LcImageDesc *image);
bool validImageDesc(const LcImageDesc *image);

// Failure injection for ordinals 66 and 68: the code to fail with, or 0.
int takeInjectedFailure(int ordinal);

}  // namespace lumacore
