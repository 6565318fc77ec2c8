/* GDI handle table, stock objects, surfaces, object creation, selection
 * and deletion, and memory DCs. */
#include "gdi_p.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <shared_mutex>
#include <unordered_map>

namespace winlayer {

namespace {

/* The handle table, split into shards by handle id. Each shard's
 * reader-writer lock guards its map and its id counter: lookups (most calls
 * of a frame) share it, and a thread makes its handles in a shard of its own
 * (the shard is part of the id), so that the creations and deletions of
 * concurrent frames do not meet.
 *
 * A shard's handles are looked up by many threads when one thread made them
 * for all (a host's DCs made on its UI thread): even a shared lock writes
 * its lock word, so each thread keeps the objects it found, as weak
 * references, and uses one again while its shard has removed nothing since.
 * `removals` counts the shard's removals, on a cache line of its own so that
 * readers of it do not meet the lock's writers. */
constexpr uintptr_t kShardCount = 64;
struct alignas(64) Shard {
    std::shared_mutex lock;
    uintptr_t next = 1;
    std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
    // The shard's objects not yet destroyed (other than windows), counted
    // apart from other shards' so that threads do not write one count.
    std::atomic<int> live{0};
    alignas(64) std::atomic<uint64_t> removals{0}; // written under lock
};
Shard *shards()
{
    static auto *all = new Shard[kShardCount];
    return all;
}
Shard &shardOf(uintptr_t handle) { return shards()[(handle >> 4) % kShardCount]; }
// A thread's shard: the lowest one no live thread has, taken at its first
// handle and given back when it ends (shared only past 64 live threads).
class HomeShard {
public:
    HomeShard()
    {
        std::lock_guard<std::mutex> lock(poolLock());
        std::vector<bool> &taken = pool();
        auto it = std::find(taken.begin(), taken.end(), false);
        m_index = it == taken.end() ? m_spill++ % kShardCount : uintptr_t(it - taken.begin());
        if (it != taken.end())
            *it = true;
        else
            m_shared = true;
    }
    ~HomeShard()
    {
        if (m_shared)
            return;
        std::lock_guard<std::mutex> lock(poolLock());
        pool()[m_index] = false;
    }
    HomeShard(const HomeShard &) = delete;
    HomeShard &operator=(const HomeShard &) = delete;
    uintptr_t index() const { return m_index; }

private:
    static std::mutex &poolLock()
    {
        static auto *m = new std::mutex();
        return *m;
    }
    static std::vector<bool> &pool()
    {
        static auto *p = new std::vector<bool>(kShardCount, false);
        return *p;
    }
    static inline uintptr_t m_spill = 0; // guarded by poolLock
    uintptr_t m_index;
    bool m_shared = false;
};
thread_local uintptr_t t_homeShard = kShardCount; // none until the thread's first handle
uintptr_t homeShard()
{
    thread_local HomeShard home;
    t_homeShard = home.index();
    return t_homeShard;
}

} // namespace

Object::~Object()
{
    if (counted)
        shardOf(handle).live.fetch_sub(1, std::memory_order_relaxed);
}

void *addHandle(const std::shared_ptr<Object> &object)
{
    const uintptr_t home = homeShard();
    Shard &shard = shards()[home];
    if (object->kind != Kind::Window) {
        object->counted = true;
        shard.live.fetch_add(1, std::memory_order_relaxed);
    }
    std::unique_lock<std::shared_mutex> lock(shard.lock);
    // Ids are never reused, so a stale handle stays unknown.
    uintptr_t value = ((shard.next++ * kShardCount + home) << 4) | uintptr_t(object->kind);
    object->handle = value;
    shard.objects[value] = object;
    return reinterpret_cast<void *>(value);
}

namespace {

// A thread's objects found in the table, by handle.
struct FoundObject {
    uintptr_t handle = 0;
    uint64_t removals = 0; // the shard's count when it was found
    std::weak_ptr<Object> object;
};
constexpr int kFoundBits = 6; // 64 slots
FoundObject &foundSlot(uintptr_t handle)
{
    thread_local FoundObject found[size_t(1) << kFoundBits];
    // The low bits of an id are its shard: the slot is a hash's top bits.
    return found[(uint64_t(handle >> 4) * 0x9E3779B97F4A7C15u) >> (64 - kFoundBits)];
}

Object *stockObject(uintptr_t handle);

// A pointer to an object that lives as long as the process: it owns
// nothing, so copies of it write no count.
template <typename T> std::shared_ptr<T> immortal(T *o) { return std::shared_ptr<T>(std::shared_ptr<T>(), o); }

} // namespace

std::shared_ptr<Object> lookupHandle(const void *handle)
{
    if (!handle)
        return nullptr;
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (Object *o = stockObject(value))
        return immortal(o);
    Shard &shard = shardOf(value);
    // The thread's own shard is one other threads seldom read.
    FoundObject *found = (value >> 4) % kShardCount == t_homeShard ? nullptr : &foundSlot(value);
    if (found && found->handle == value && found->removals == shard.removals.load(std::memory_order_acquire))
        if (std::shared_ptr<Object> o = found->object.lock())
            return o;
    std::shared_lock<std::shared_mutex> lock(shard.lock);
    auto it = shard.objects.find(value);
    if (it == shard.objects.end())
        return nullptr;
    if (found) {
        found->handle = value;
        found->removals = shard.removals.load(std::memory_order_relaxed);
        found->object = it->second;
    }
    return it->second;
}

std::shared_ptr<Object> removeHandle(const void *handle)
{
    if (!handle)
        return nullptr;
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    Shard &shard = shardOf(value);
    std::shared_ptr<Object> o;
    {
        std::unique_lock<std::shared_mutex> lock(shard.lock);
        auto it = shard.objects.find(value);
        if (it == shard.objects.end())
            return nullptr;
        o = std::move(it->second);
        shard.objects.erase(it);
        shard.removals.fetch_add(1, std::memory_order_release);
    }
    return o;
}

std::shared_ptr<const RegionData> regionData(const Region &region)
{
    std::lock_guard<std::mutex> lock(region.mutex);
    return region.data;
}

void setRegionData(Region &region, std::shared_ptr<const RegionData> data)
{
    std::lock_guard<std::mutex> lock(region.mutex);
    region.data = std::move(data);
}

std::shared_ptr<Dc> liveDc(HDC hdc)
{
    std::shared_ptr<Dc> dc = lookup<Dc>(hdc, Kind::Dc);
    return dc && !dc->dead ? dc : nullptr;
}

namespace {

/* Stock objects live as long as the process and are not in the table:
 * their ids (1 .. kStockCount) lie below any shard's first one, so a lookup
 * finds them without a lock, and they are handed out without a count, which
 * every thread would otherwise write. */
constexpr int kStockPens = 3, kStockBrushes = 6;
constexpr uintptr_t kStockCount = kStockPens + kStockBrushes + 2; // and the font and the bitmap
static_assert(kStockCount < kShardCount, "shards make ids from kShardCount up");

struct Stock {
    Stock()
    {
        for (int i = 0; i < kStockPens; ++i) {
            auto *p = add(new Pen());
            p->colour = i == 0 ? RGB(255, 255, 255) : 0;
            p->style = i == 2 ? PS_NULL : PS_SOLID;
            pens[i] = immortal(p);
            handles[WHITE_PEN + i] = reinterpret_cast<void *>(p->handle);
        }
        const COLORREF brushColours[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                          0};
        for (int i = 0; i < kStockBrushes; ++i) {
            auto *b = add(new Brush());
            b->null = i == NULL_BRUSH;
            b->colour = i < 5 ? brushColours[i] : 0;
            brushes[i] = immortal(b);
            handles[i] = reinterpret_cast<void *>(b->handle);
        }
        font = immortal(add(new Font()));
        font->lf.lfHeight = 16;
        font->lf.lfWeight = FW_BOLD;
        std::strcpy(font->lf.lfFaceName, "System");
        handles[SYSTEM_FONT] = reinterpret_cast<void *>(font->handle);
        bitmap = immortal(add(new Bitmap()));
        bitmap->surface = std::make_shared<Surface>(1, 1, false);
    }
    template <typename T> T *add(T *o)
    {
        o->stock = true;
        objects[count] = o;
        o->handle = ((count + 1) << 4) | uintptr_t(o->kind);
        ++count;
        return o;
    }
    std::shared_ptr<Pen> pens[kStockPens];
    std::shared_ptr<Brush> brushes[kStockBrushes];
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;
    void *handles[SYSTEM_FONT + 1] = {};
    Object *objects[kStockCount] = {};
    uintptr_t count = 0;
};

Stock &stock()
{
    static Stock *s = new Stock();
    return *s;
}

Object *stockObject(uintptr_t handle)
{
    const uintptr_t id = handle >> 4;
    if (id == 0 || id > kStockCount)
        return nullptr;
    Object *o = stock().objects[id - 1];
    return o->handle == handle ? o : nullptr;
}

} // namespace

std::shared_ptr<Dc> newDc(std::shared_ptr<Surface> target)
{
    auto dc = std::make_shared<Dc>();
    dc->target = std::move(target);
    dc->pen = stockPen(BLACK_PEN);
    dc->brush = stockBrush(WHITE_BRUSH);
    dc->font = stockFont();
    return dc;
}

bool validSize(int w, int h) { return w > 0 && h > 0 && w <= 16384 && h <= 16384; }

int liveObjectCount()
{
    int live = 0;
    for (uintptr_t i = 0; i < kShardCount; ++i)
        live += shards()[i].live.load(std::memory_order_relaxed);
    return live;
}

std::shared_ptr<Pen> stockPen(int which) { return stock().pens[which - WHITE_PEN]; }
std::shared_ptr<Brush> stockBrush(int which) { return stock().brushes[which]; }
std::shared_ptr<Font> stockFont()
{
    Stock &s = stock();
    static std::once_flag once;
    std::call_once(once, [&] { resolveFontFace(*s.font); });
    return s.font;
}
std::shared_ptr<Bitmap> stockBitmap() { return stock().bitmap; }

Surface::Surface(int w, int h, bool bottomUpRows) : width(w), height(h), bottomUp(bottomUpRows)
{
    if (!validSize(w, h))
        return;
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w);
    data = static_cast<unsigned char *>(std::calloc(size_t(stride), size_t(h)));
    if (!data)
        return;
    cairo_surface_t *s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, w, h, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    surface = s;
}

Surface::~Surface()
{
    if (surface)
        cairo_surface_destroy(surface);
    std::free(data);
}

uint32_t *Surface::row(int y) const
{
    int memoryRow = bottomUp ? height - 1 - y : y;
    return reinterpret_cast<uint32_t *>(data + size_t(memoryRow) * size_t(stride));
}

namespace {

// A thread's solid patterns by colour, one per slot (a colour evicts the
// one that shares its slot). Only the thread's own contexts reference them.
class SolidPatterns {
public:
    SolidPatterns() = default;
    SolidPatterns(const SolidPatterns &) = delete;
    SolidPatterns &operator=(const SolidPatterns &) = delete;
    ~SolidPatterns()
    {
        for (const Slot &s : m_slots)
            if (s.pattern)
                cairo_pattern_destroy(s.pattern);
    }
    cairo_pattern_t *get(COLORREF c)
    {
        Slot &s = m_slots[(uint32_t(c) * 0x9E3779B1u) >> (32 - kSlotBits)];
        if (!s.pattern || s.colour != c) {
            if (s.pattern)
                cairo_pattern_destroy(s.pattern);
            s.pattern = cairo_pattern_create_rgb(GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
            s.colour = c;
        }
        return s.pattern;
    }

private:
    struct Slot {
        COLORREF colour = 0;
        cairo_pattern_t *pattern = nullptr;
    };
    static constexpr int kSlotBits = 8; // 256 slots
    Slot m_slots[1 << kSlotBits];
};

} // namespace

void setColour(cairo_t *cr, COLORREF c)
{
    thread_local SolidPatterns patterns;
    cairo_set_source(cr, patterns.get(c & 0xFFFFFF));
}

void addRegionPath(cairo_t *cr, const RegionData &region)
{
    // GDI takes a pixel into a region when its top-left corner lies inside,
    // or on a left or top edge; cairo samples pixel centres. So the outline
    // moves half a pixel, less cairo's smallest step up and left, which
    // turns a corner on a right or bottom edge out (and changes nothing for
    // rectangles).
    const double shift = 0.5 - 1.0 / 256;
    for (const auto &poly : region.polygons) {
        if (poly.empty())
            continue;
        cairo_move_to(cr, poly[0].x + shift, poly[0].y + shift);
        for (size_t i = 1; i < poly.size(); ++i)
            cairo_line_to(cr, poly[i].x + shift, poly[i].y + shift);
        cairo_close_path(cr);
    }
}

RegionData makeRegion(std::vector<std::vector<POINT>> polygons, int fillMode)
{
    RegionData r;
    r.fillMode = fillMode;
    bool first = true;
    for (const auto &poly : polygons)
        for (const POINT &p : poly) {
            if (first) {
                r.box = {p.x, p.y, p.x, p.y};
                first = false;
            }
            r.box.left = std::min(r.box.left, p.x);
            r.box.top = std::min(r.box.top, p.y);
            r.box.right = std::max(r.box.right, p.x);
            r.box.bottom = std::max(r.box.bottom, p.y);
        }
    r.polygons = std::move(polygons);
    return r;
}

void setDeviceSpace(cairo_t *cr, const Surface &target)
{
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (target.bottomUp) {
        // Draw in top-down coordinates on bottom-up memory.
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, target.height);
        cairo_set_matrix(cr, &flip);
    }
}

Dc::~Dc() { dropContext(*this); }

void dropContext(const Dc &dc)
{
    if (dc.context)
        cairo_destroy(dc.context);
    dc.context = nullptr;
}

Painter::Painter(const Dc &dc) : m_dc(dc)
{
    if (!dc.context) {
        dc.context = cairo_create(dc.target->surface);
        setDeviceSpace(dc.context, *dc.target);
    }
    cr = dc.context;
    cairo_save(cr);
    if (dc.clip) {
        addRegionPath(cr, *dc.clip);
        cairo_set_fill_rule(cr, dc.clip->fillMode == ALTERNATE ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
}

Painter::~Painter()
{
    cairo_restore(cr);
    cairo_new_path(cr);
    // An error sticks to a context: the next call starts on a new one.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        dropContext(m_dc);
}

} // namespace winlayer

using namespace winlayer;

extern "C" {

int GetBkMode(HDC hdc)
{
    auto dc = liveDc(hdc);
    if (!dc)
        return 0;
    std::lock_guard<std::mutex> lock(dc->mutex);
    return dc->bkMode;
}

int SetBkMode(HDC hdc, int mode)
{
    auto dc = liveDc(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    std::lock_guard<std::mutex> lock(dc->mutex);
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    auto dc = liveDc(hdc);
    if (!dc)
        return CLR_INVALID;
    std::lock_guard<std::mutex> lock(dc->mutex);
    COLORREF previous = dc->textColour;
    dc->textColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    auto dc = liveDc(hdc);
    if (!dc)
        return CLR_INVALID;
    std::lock_guard<std::mutex> lock(dc->mutex);
    COLORREF previous = dc->bkColour;
    dc->bkColour = colour & 0xFFFFFF;
    return previous;
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    auto pen = std::make_shared<Pen>();
    int s = style & PS_STYLE_MASK;
    pen->style = (style < 0 || s > PS_INSIDEFRAME) ? PS_SOLID : s;
    pen->width = width < 1 ? 1 : std::min(width, kMaxPenWidth);
    if (pen->width > 1 && pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT)
        pen->style = PS_SOLID;
    pen->colour = colour & 0xFFFFFF;
    return static_cast<HPEN>(addHandle(pen));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD styleCount, const DWORD *styles)
{
    (void)styles;
    if (!brush || brush->lbStyle != BS_SOLID || styleCount != 0)
        return nullptr;
    auto pen = std::make_shared<Pen>();
    DWORD s = style & PS_STYLE_MASK;
    pen->style = s > PS_INSIDEFRAME ? PS_SOLID : int(s);
    pen->geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    pen->width = width < 1 ? 1 : int(std::min<DWORD>(width, kMaxPenWidth));
    if (!pen->geometric && pen->width != 1)
        return nullptr; // cosmetic pens are one pixel wide
    pen->colour = brush->lbColor & 0xFFFFFF;
    return static_cast<HPEN>(addHandle(pen));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto brush = std::make_shared<Brush>();
    brush->colour = colour & 0xFFFFFF;
    return static_cast<HBRUSH>(addHandle(brush));
}

HFONT CreateFontIndirectA(const LOGFONTA *lf)
{
    if (!lf)
        return nullptr;
    auto font = std::make_shared<Font>();
    font->lf = *lf;
    font->lf.lfFaceName[31] = 0;
    resolveFontFace(*font);
    return static_cast<HFONT>(addHandle(font));
}

HGDIOBJ GetStockObject(int which)
{
    if (which < 0 || which > SYSTEM_FONT)
        return nullptr;
    stockFont();
    return stock().handles[which];
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    auto dc = liveDc(hdc);
    std::shared_ptr<Object> o = lookupHandle(object);
    if (!dc || !o)
        return nullptr;
    std::lock_guard<std::mutex> lock(dc->mutex);
    // An object deleted while selected gives back its old handle, which no
    // longer selects anything.
    auto handleOf = [](const std::shared_ptr<Object> &prev) -> HGDIOBJ {
        return prev ? reinterpret_cast<HGDIOBJ>(prev->handle) : nullptr;
    };
    switch (o->kind) {
    case Kind::Pen: {
        std::shared_ptr<Object> prev = dc->pen;
        dc->pen = std::static_pointer_cast<Pen>(o);
        return handleOf(prev);
    }
    case Kind::Brush: {
        std::shared_ptr<Object> prev = dc->brush;
        dc->brush = std::static_pointer_cast<Brush>(o);
        return handleOf(prev);
    }
    case Kind::Font: {
        std::shared_ptr<Object> prev = dc->font;
        dc->font = std::static_pointer_cast<Font>(o);
        return handleOf(prev);
    }
    case Kind::Bitmap: {
        if (!dc->memory)
            return nullptr;
        auto bitmap = std::static_pointer_cast<Bitmap>(o);
        if (!bitmap->surface || !bitmap->surface->ok())
            return nullptr;
        std::shared_ptr<Object> prev = dc->bitmap;
        dc->bitmap = bitmap;
        if (dc->target != bitmap->surface)
            dropContext(*dc);
        dc->target = bitmap->surface;
        return handleOf(prev);
    }
    case Kind::Region: {
        auto data = regionData(*std::static_pointer_cast<Region>(o));
        dc->clip = data;
        return reinterpret_cast<HGDIOBJ>(uintptr_t(data->empty() ? NULLREGION : SIMPLEREGION));
    }
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object)
{
    std::shared_ptr<Object> o = lookupHandle(object);
    if (!o || o->kind == Kind::Dc || o->kind == Kind::Window)
        return FALSE;
    if (o->stock)
        return TRUE;
    // A DC that still holds the object keeps it alive until it selects another.
    return removeHandle(object) ? TRUE : FALSE;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT kind)
{
    auto dc = liveDc(hdc);
    if (!dc)
        return nullptr;
    std::shared_ptr<Object> current;
    {
        std::lock_guard<std::mutex> lock(dc->mutex);
        if (kind == OBJ_PEN)
            current = dc->pen;
        else if (kind == OBJ_BRUSH)
            current = dc->brush;
        else if (kind == OBJ_FONT)
            current = dc->font;
        else if (kind == OBJ_BITMAP)
            current = dc->bitmap;
    }
    return current ? reinterpret_cast<HGDIOBJ>(current->handle) : nullptr;
}

HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc && !liveDc(hdc))
        return nullptr;
    auto bitmap = stockBitmap();
    auto dc = newDc(bitmap->surface);
    dc->memory = true;
    dc->bitmap = bitmap;
    return static_cast<HDC>(addHandle(dc));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    if (!liveDc(hdc) || !validSize(width, height))
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->surface = std::make_shared<Surface>(width, height, false);
    if (!bitmap->surface->ok())
        return nullptr;
    return static_cast<HBITMAP>(addHandle(bitmap));
}

BOOL DeleteDC(HDC hdc)
{
    auto dc = lookup<Dc>(hdc, Kind::Dc);
    if (!dc || !dc->memory)
        return FALSE;
    removeHandle(hdc);
    std::lock_guard<std::mutex> lock(dc->mutex);
    dc->dead = true;
    return TRUE;
}

} // extern "C"
