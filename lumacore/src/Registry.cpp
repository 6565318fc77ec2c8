/*
 * Hands out tokens for surfaces and textures, turns tokens back into shared pointers, and holds
 * the pixel helpers that drawing relies on. A create call builds the object first, then gives it
 * an id and enters it in its table; a find call decodes the token and asks the thread's cache
 * before the table. Destroying only removes the object from the table, so a call that already
 * holds a shared pointer can finish. Drawing code locks a surface through LockedSurface, then
 * opens a DrawScope or calls compositeOver. Injected failures sit apart under a mutex of their
 * own.
 */
#include "Registry.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace lumacore {
namespace {

// Tokens: (id << 3) | tag. The low bits keep them misaligned, so no token is
// ever mistaken for a record pointer (ordinal 44 takes both).
constexpr uintptr_t kSurfaceTag = 2;
constexpr uintptr_t kTextureTag = 3;
// 2^26 pixels, for example 8192 x 8192, which is 256 MiB at four bytes a pixel.
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

std::shared_mutex g_registryLock;
// Shared by both kinds and guarded by the registry lock. It starts at 1 because 0 marks an unused
// cache slot.
uint64_t g_nextId = 1;
std::unordered_map<uint64_t, std::shared_ptr<Surface>> g_surfaces;
std::unordered_map<uint64_t, std::shared_ptr<Texture>> g_textures;
// Bumped (under the write lock) whenever an object is registered or leaves.
std::atomic<uint64_t> g_epoch{0};

// The last objects of one kind a thread looked up. Weak references: a
// cached object destroyed meanwhile is not kept alive by the cache.
template <typename T> struct ThreadCache {
    static constexpr int kSlots = 8;
    struct Slot {
        uint64_t id = 0;
        std::weak_ptr<T> object;
    };
    // Differs from the starting value of g_epoch, so a thread's first lookup goes to the table.
    uint64_t epoch = ~uint64_t(0);
    Slot slots[kSlots];
    int next = 0;
};

// Tries the thread's slots while the epoch stands still, and otherwise empties them and reads the
// table. An id that is not found is not cached, so it takes the shared lock each time. Id 0 may
// match an unused slot, whose empty weak reference gives null too.
template <typename T>
std::shared_ptr<T> lookup(uint64_t id, const std::unordered_map<uint64_t, std::shared_ptr<T>> &table,
                          ThreadCache<T> &cache)
{
    // Read before the table. If an object leaves in between, the slot is stamped with the old
    // epoch and thrown away at the next lookup; reading the epoch afterwards could keep a removed
    // object findable for as long as some call holds it.
    const uint64_t epoch = g_epoch.load(std::memory_order_acquire);
    if (cache.epoch == epoch) {
        for (auto &slot : cache.slots)
            if (slot.id == id)
                return slot.object.lock();  // null only when destroyed since: the epoch moves then
    } else {
        cache = ThreadCache<T>();
        cache.epoch = epoch;
    }
    std::shared_ptr<T> found;
    {
        std::shared_lock<std::shared_mutex> hold(g_registryLock);
        auto it = table.find(id);
        if (it == table.end())
            return nullptr;
        found = it->second;
    }
    // Slots are refilled in turn, so a ninth object replaces the one cached first.
    auto &slot = cache.slots[cache.next];
    cache.next = (cache.next + 1) % ThreadCache<T>::kSlots;
    slot.id = id;
    slot.object = found;
    return found;
}

// Checks the form only: 43 has low bits 3, so it passes as a texture token with id 5 and fails as
// a surface token. Whether id 5 is alive is for the tables to say.
bool tokenId(const void *p, uintptr_t tag, uint64_t *id)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    if (!v || (v & 7) != tag)
        return false;
    *id = v >> 3;
    return true;
}

// Id 5 becomes 42 for a surface (40 | 2) and 43 for a texture (40 | 3).
void *token(uint64_t id, uintptr_t tag)
{
    return reinterpret_cast<void *>(static_cast<uintptr_t>(id << 3) | tag);
}

bool sizeAllowed(int width, int height)
{
    return width >= 1 && height >= 1 && width <= LC_MAX_SIDE && height <= LC_MAX_SIDE &&
           uint64_t(width) * uint64_t(height) <= kMaxPixels;
}

struct Injection {
    int code = 0;
    int times = 0;
};
std::mutex g_injectLock;
Injection g_inject66, g_inject68;

}  // namespace

// Also runs for a surface that createSurface gave up on halfway, so each member may still be null.
// The pixman image goes before the cairo image, whose memory it uses without owning it.
Surface::~Surface()
{
    if (pixels)
        pixman_image_unref(pixels);
    if (stretched.pattern)
        cairo_pattern_destroy(stretched.pattern);
    if (stretched.image)
        cairo_surface_destroy(stretched.image);
    if (cr)
        cairo_destroy(cr);
    if (image)
        cairo_surface_destroy(image);
}

Texture::~Texture()
{
    if (image)
        cairo_surface_destroy(image);
}

std::shared_ptr<Surface> createSurface(int width, int height)
{
    if (!sizeAllowed(width, height))
        return nullptr;
    std::shared_ptr<Surface> s(new (std::nothrow) Surface);
    if (!s)
        return nullptr;
    // Cairo reports failure through the status of the object it returns, not through null. On the
    // early returns below, the shared pointer frees whatever was made so far.
    s->image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s->image) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    s->cr = cairo_create(s->image);
    if (cairo_status(s->cr) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    s->pixels = pixmanImageOf(s->image);
    if (!s->pixels)
        return nullptr;
    cairo_set_antialias(s->cr, CAIRO_ANTIALIAS_GOOD);
    s->width = width;
    s->height = height;
    // Taken only now, so that allocating the pixels does not hold up lookups in other threads.
    std::unique_lock<std::shared_mutex> hold(g_registryLock);
    s->id = g_nextId++;
    g_surfaces[s->id] = s;
    g_epoch.fetch_add(1, std::memory_order_release);
    return s;
}

void destroySurface(LcHandle h)
{
    uint64_t id;
    if (!tokenId(h, kSurfaceTag, &id))
        return;
    // The surface dies outside the lock, once in-flight calls let it go.
    // Textures made on it stay: they belong to no surface.
    std::shared_ptr<Surface> gone;
    std::unique_lock<std::shared_mutex> hold(g_registryLock);
    auto it = g_surfaces.find(id);
    if (it == g_surfaces.end())
        return;
    gone = it->second;
    g_surfaces.erase(it);
    // Makes every thread drop its cached references. Without it, a find could still return this
    // surface while another call keeps it alive.
    g_epoch.fetch_add(1, std::memory_order_release);
    hold.unlock();
}

std::shared_ptr<Surface> findSurface(LcHandle h)
{
    uint64_t id;
    if (!tokenId(h, kSurfaceTag, &id))
        return nullptr;
    thread_local ThreadCache<Surface> cache;
    return lookup(id, g_surfaces, cache);
}

LcHandle surfaceHandle(const Surface &s) { return token(s.id, kSurfaceTag); }

std::shared_ptr<Texture> createTexture(int width, int height)
{
    if (!sizeAllowed(width, height))
        return nullptr;
    std::shared_ptr<Texture> t(new (std::nothrow) Texture);
    if (!t)
        return nullptr;
    t->image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(t->image) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    t->width = width;
    t->height = height;
    std::unique_lock<std::shared_mutex> hold(g_registryLock);
    t->id = g_nextId++;
    g_textures[t->id] = t;
    g_epoch.fetch_add(1, std::memory_order_release);
    return t;
}

// Looks at the tag bits alone, so it is also true for a texture already destroyed; findTexture
// tells whether it is alive.
bool isTextureToken(const void *p)
{
    uint64_t id;
    return tokenId(p, kTextureTag, &id);
}

std::shared_ptr<Texture> findTexture(LcTexture t)
{
    uint64_t id;
    if (!tokenId(t, kTextureTag, &id))
        return nullptr;
    thread_local ThreadCache<Texture> cache;
    return lookup(id, g_textures, cache);
}

bool destroyTexture(LcTexture t)
{
    uint64_t id;
    if (!tokenId(t, kTextureTag, &id))
        return false;
    std::shared_ptr<Texture> gone;  // dies after the lock is released
    std::unique_lock<std::shared_mutex> hold(g_registryLock);
    auto it = g_textures.find(id);
    if (it == g_textures.end())
        return false;
    gone = it->second;
    g_textures.erase(it);
    g_epoch.fetch_add(1, std::memory_order_release);
    hold.unlock();
    return true;
}

LcTexture textureHandle(const Texture &t) { return token(t.id, kTextureTag); }

int liveTextureCount()
{
    std::shared_lock<std::shared_mutex> hold(g_registryLock);
    return static_cast<int>(g_textures.size());
}

// The shared pointer keeps the surface, and so its mutex, in existence while this waits for the
// lock. The members are destroyed in reverse order, so the mutex is unlocked before the surface
// can be freed.
LockedSurface::LockedSurface(LcHandle h) : m_surface(findSurface(h))
{
    if (m_surface)
        m_hold = std::unique_lock<std::mutex>(m_surface->lock);
}

DrawScope::DrawScope(Surface &s) : m_cr(s.cr)
{
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    if (s.clip) {
        const RECT &c = s.clipRect;
        // The edges are widened to double before subtracting, since right - left can overflow an
        // int for extreme rectangles.
        cairo_rectangle(m_cr, c.left, c.top, double(c.right) - c.left, double(c.bottom) - c.top);
        cairo_clip(m_cr);
    }
}

DrawScope::~DrawScope() { cairo_restore(m_cr); }

// Cuts the source rectangle down to the surface and the clip, in 64 bits so that far-off positions
// do not wrap. With x = -10, width 50 and a surface 100 wide, x0 is 0 and x1 is 40: 40 columns are
// drawn, starting at source column 10.
void compositeOver(Surface &s, pixman_image_t *src, int width, int height, int64_t x, int64_t y)
{
    int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    int64_t x1 = std::min<int64_t>(x + width, s.width), y1 = std::min<int64_t>(y + height, s.height);
    if (s.clip) {
        const RECT &c = s.clipRect;
        x0 = std::max<int64_t>(x0, c.left);
        y0 = std::max<int64_t>(y0, c.top);
        x1 = std::min<int64_t>(x1, c.right);
        y1 = std::min<int64_t>(y1, c.bottom);
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    const int w = int(x1 - x0), h = int(y1 - y0);
    // Pixman writes to the pixels behind cairo's back, so cairo must finish its pending drawing
    // first and be told afterwards which area changed.
    cairo_surface_flush(s.image);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, s.pixels, int(x0 - x), int(y0 - y), 0, 0, int(x0),
                             int(y0), w, h);
    cairo_surface_mark_dirty_rectangle(s.image, int(x0), int(y0), w, h);
}

pixman_image_t *pixmanImageOf(cairo_surface_t *image)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(image),
                                    cairo_image_surface_get_height(image),
                                    reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(image)),
                                    cairo_image_surface_get_stride(image));
}

// The sides are compared as unsigned values before the casts, so a huge width cannot turn into a
// negative int and slip into sizeAllowed.
bool validImageDesc(const LcImageDesc *image)
{
    return image && image->tag == 0 && image->format == LC_FORMAT_BGRA8 && image->pixels &&
           image->width == image->width2 && image->height == image->height2 &&
           image->width <= uint32_t(LC_MAX_SIDE) && image->height <= uint32_t(LC_MAX_SIDE) &&
           sizeAllowed(int(image->width), int(image->height));
}

cairo_surface_t *imageFromDesc(const LcImageDesc *image)
{
    if (!validImageDesc(image))
        return nullptr;
    const int w = int(image->width), h = int(image->height);
    cairo_surface_t *out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_surface_flush(out);
    uint8_t *dst = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    const uint8_t *src = static_cast<const uint8_t *>(image->pixels);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = src + size_t(h - 1 - y) * size_t(w) * 4;  // bottom-up rows
        uint32_t *d = reinterpret_cast<uint32_t *>(dst + size_t(y) * stride);
        for (int x = 0; x < w; ++x, s += 4) {
            uint32_t a = s[3];
            // Adding 127 rounds to the nearest value: a channel of 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100. At alpha 255 the channel is unchanged, and at alpha 0 it becomes
            // 0.
            uint32_t r = (s[2] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[0] * a + 127) / 255;
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

// Each call that returns a code uses up one of the armed times, so times = 2 fails the next two
// calls for that ordinal.
int takeInjectedFailure(int ordinal)
{
    std::lock_guard<std::mutex> hold(g_injectLock);
    Injection *inj = ordinal == 66 ? &g_inject66 : ordinal == 68 ? &g_inject68 : nullptr;
    if (!inj || inj->times <= 0)
        return 0;
    --inj->times;
    return inj->code;
}

}  // namespace lumacore

using namespace lumacore;

extern "C" {

int LC_LiveTextureCount(void) { return liveTextureCount(); }

void LC_InjectFailure(int ordinal, int code, int times)
{
    std::lock_guard<std::mutex> hold(g_injectLock);
    Injection *inj = ordinal == 66 ? &g_inject66 : ordinal == 68 ? &g_inject68 : nullptr;
    if (!inj)
        return;
    // A code of 0 would read as no failure, so it is replaced. A new call overwrites what was
    // armed before, and times of 0 or less disarms it.
    inj->code = code ? code : LC_ERR_INJECTED;
    inj->times = times > 0 ? times : 0;
}

}  // extern "C"
