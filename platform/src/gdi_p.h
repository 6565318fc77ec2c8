/* Internal objects of the GDI layer: the handle table, DCs and their
 * surfaces, and the cairo painting helper shared by the gdi_*.cpp files.
 *
 * Locks: the handle table lock is taken alone and briefly. A drawing call
 * takes its DC's lock, then the lock of the surface it draws on (a blit takes
 * both DCs' locks together, then both surfaces' locks together). Objects
 * selected into a DC are held by shared_ptr, so a handle deleted meanwhile
 * never leaves the DC pointing at freed memory. */
#ifndef WINLAYER_GDI_P_H
#define WINLAYER_GDI_P_H

#include <windows.h>

#include <cairo.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace winlayer {

enum class Kind : uint8_t { Pen = 1, Brush, Font, Region, Bitmap, Dc, Window };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object();
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;
    const Kind kind;
    bool stock = false;
    bool counted = false;
    uintptr_t handle = 0; // kept after a delete: SelectObject gives it back
};

// Widest pen drawn: wider ones cover any surface this layer makes from
// several thousand pixels away, and their ends would cost width² to set.
constexpr int kMaxPenWidth = 10000;

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID; // PS_SOLID .. PS_INSIDEFRAME
    int width = 1;        // 1 .. kMaxPenWidth
    COLORREF colour = 0;
    bool geometric = false;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    bool null = false;
    COLORREF colour = 0;
};

struct FontFace; // gdi_text.cpp
struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTA lf{};
    std::shared_ptr<const FontFace> face; // shared by fonts of equal LOGFONTA
};

struct RegionData {
    std::vector<std::vector<POINT>> polygons;
    int fillMode = WINDING;
    RECT box{0, 0, 0, 0}; // bounding box, right/bottom exclusive
    bool empty() const { return box.right <= box.left || box.bottom <= box.top; }
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    mutable std::mutex mutex;               // guards data
    std::shared_ptr<const RegionData> data; // replaced whole (GetClipRgn)
};

/* A magnified colour-keyed copy of a part of a surface, in the device space
 * of the destination it was painted on (gdi_blit.cpp). It stands for the
 * same blit again while the part's pixels are those it was made from. */
struct ScaledCopy {
    ScaledCopy() = default;
    ScaledCopy(const ScaledCopy &) = delete;
    ScaledCopy &operator=(const ScaledCopy &) = delete;
    ~ScaledCopy()
    {
        if (image)
            cairo_surface_destroy(image);
    }
    std::vector<uint32_t> source; // the part's pixels, top row first
    int xs, ys, sw, sh;           // the part
    COLORREF key;
    int x, y, w, h;               // where it went
    int targetWidth, targetHeight;
    bool targetBottomUp;
    cairo_surface_t *image = nullptr; // ARGB32 of the destination's size
    // The parts of image that hold a pixel not clear, in its device space:
    // all that painting it changes.
    std::vector<cairo_rectangle_int_t> ink;
    // The same pixels as boxes of one pixel value, in memory rows, when each
    // of image's pixels is opaque or clear: what painting it sets, written
    // straight into a destination that does not clip.
    struct Run {
        int x, y, w, h;
        uint32_t pixel;
    };
    std::vector<Run> runs;
    bool hasRuns = false;
};

/* A 32-bit pixel surface (cairo RGB24 over our own memory or cairo's). */
struct Surface {
    Surface(int w, int h, bool bottomUp);
    ~Surface();
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    bool ok() const { return surface != nullptr; }
    uint32_t *row(int y) const; // top-down row y
    std::mutex mutex; // guards the pixels and scaled
    cairo_surface_t *surface = nullptr;
    unsigned char *data = nullptr;
    int width, height, stride = 0;
    bool bottomUp; // memory rows run bottom-up (DIB section with biHeight > 0)
    // The last magnified colour-keyed copy of a part of this surface, with
    // the source pixels it was made from (gdi_blit.cpp).
    std::unique_ptr<ScaledCopy> scaled;
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    std::shared_ptr<Surface> surface;
};

struct Window;
struct Dc : Object {
    Dc() : Object(Kind::Dc) {}
    ~Dc() override;
    std::mutex mutex; // guards the members below
    bool dead = false;
    bool memory = false;
    std::shared_ptr<Surface> target;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap; // memory DCs
    std::shared_ptr<const RegionData> clip;
    int bkMode = OPAQUE;
    COLORREF bkColour = RGB(255, 255, 255);
    COLORREF textColour = RGB(0, 0, 0);
    POINT position{0, 0};
    int64_t dashPhase = 0; // cosmetic dash position carried along a polyline
    // The Painter's context on target, kept between calls in its first state
    // (a context made per call costs cairo's process-wide pools); dropped
    // when target changes.
    mutable cairo_t *context = nullptr;
};

struct Window : Object {
    Window() : Object(Kind::Window) {}
    RECT windowRect{0, 0, 0, 0};
    int clientWidth = 0, clientHeight = 0;
    std::shared_ptr<Surface> surface;
    std::mutex mutex; // guards dcs
    std::vector<HDC> dcs;
};

/* Handle table. */
void *addHandle(const std::shared_ptr<Object> &object);
std::shared_ptr<Object> lookupHandle(const void *handle);
std::shared_ptr<Object> removeHandle(const void *handle);
template <typename T> std::shared_ptr<T> lookup(const void *handle, Kind kind)
{
    std::shared_ptr<Object> o = lookupHandle(handle);
    if (!o || o->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(o);
}
std::shared_ptr<const RegionData> regionData(const Region &region);
void setRegionData(Region &region, std::shared_ptr<const RegionData> data);
std::shared_ptr<Dc> liveDc(HDC hdc); // null for unknown or stale DCs
std::shared_ptr<Dc> newDc(std::shared_ptr<Surface> target); // with a new DC's defaults
bool validSize(int width, int height); // 1..16384 each
int liveObjectCount();

/* Stock objects (made once). */
std::shared_ptr<Pen> stockPen(int which);
std::shared_ptr<Brush> stockBrush(int which);
std::shared_ptr<Font> stockFont();
std::shared_ptr<Bitmap> stockBitmap();

/* A cairo context on a DC's target with the DC's clip; antialiasing off,
 * so that shapes cover whole pixels as GDI's do. Hold the DC's and the
 * surface's locks while it lives. It is the DC's kept context, handed back
 * in its first state (state and path) when the Painter ends. */
struct Painter {
    explicit Painter(const Dc &dc);
    ~Painter();
    Painter(const Painter &) = delete;
    Painter &operator=(const Painter &) = delete;
    cairo_t *cr;

private:
    const Dc &m_dc;
};
void dropContext(const Dc &dc); // call with the DC locked, before its target changes
// Antialiasing off and top-down coordinates on the target, as a Painter has.
void setDeviceSpace(cairo_t *cr, const Surface &target);
// The colour as the source, from patterns kept per thread (made per call,
// they would cost cairo's process-wide pattern pool).
void setColour(cairo_t *cr, COLORREF colour);
void addRegionPath(cairo_t *cr, const RegionData &region);
RegionData makeRegion(std::vector<std::vector<POINT>> polygons, int fillMode);

/* Text (gdi_text.cpp). */
void resolveFontFace(Font &font);

} // namespace winlayer

#endif
