/*
 * Sets colours and images as cairo sources from patterns that are made once and reused. Each
 * thread keeps its own table of solid patterns, so lookups need no lock. Surface patterns are made
 * here but owned by the caller, who passes them back each time they are drawn.
 */
#include "Sources.h"

#include <cstdint>
#include <unordered_map>

namespace lumacore {
namespace {

// A frame uses a few dozen colours; a thread that meets more starts over.
constexpr size_t kSolidLimit = 256;

// Owns one reference to each pattern in the map, given back when the table is cleared or its
// thread ends.
class SolidPatterns {
public:
    ~SolidPatterns() { clear(); }

    cairo_pattern_t *get(int red, int green, int blue, int alpha)
    {
        // One byte per channel: 255, 128, 0, 255 packs to 0xFF8000FF. A channel outside 0..255
        // would spill into its neighbours and fetch another colour's pattern.
        const uint32_t key = uint32_t(red) << 24 | uint32_t(green) << 16 | uint32_t(blue) << 8 | uint32_t(alpha);
        auto it = m_patterns.find(key);
        if (it != m_patterns.end())
            return it->second;
        cairo_pattern_t *p = cairo_pattern_create_rgba(red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0);
        if (cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) {
            cairo_pattern_destroy(p);
            return nullptr;
        }
        // A context may still hold a cleared pattern: its reference keeps it.
        if (m_patterns.size() >= kSolidLimit)
            clear();
        m_patterns.emplace(key, p);
        return p;
    }

private:
    void clear()
    {
        for (auto &e : m_patterns)
            cairo_pattern_destroy(e.second);
        m_patterns.clear();
    }

    std::unordered_map<uint32_t, cairo_pattern_t *> m_patterns;
};

}  // namespace

void setSolidSource(cairo_t *cr, int red, int green, int blue, int alpha)
{
    thread_local SolidPatterns patterns;
    // If no pattern could be made, cairo's own call is used instead.
    if (cairo_pattern_t *p = patterns.get(red, green, blue, alpha))
        cairo_set_source(cr, p);
    else
        cairo_set_source_rgba(cr, red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0);
}

void setSurfaceSource(cairo_t *cr, cairo_pattern_t *pattern, double x, double y)
{
    cairo_matrix_t m;
    // A pattern's matrix maps drawing coordinates to image coordinates, hence the minus signs:
    // with x = 10, drawing column 10 reads image column 0.
    cairo_matrix_init_translate(&m, -x, -y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
}

cairo_pattern_t *surfacePattern(cairo_surface_t *image)
{
    cairo_pattern_t *p = cairo_pattern_create_for_surface(image);
    if (cairo_pattern_status(p) == CAIRO_STATUS_SUCCESS)
        return p;
    cairo_pattern_destroy(p);
    return nullptr;
}

}  // namespace lumacore
