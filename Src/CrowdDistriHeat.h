// The statistics group of a port: the crowd-distribution configuration that
// the rule inputs fill from type-556 rules, the people-count text lines, the
// crowd heat-map images and the heat colour ramp, with the steps that turn
// a density grid into a heat-map bitmap.
//
// Every member of the group is guarded by the unit's statistics lock; the
// configuration has no lock of its own.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

// Display settings of one people-count line. x, y in 0..8191.
struct CrowdDistriEntry {
    uint32_t x;
    uint32_t y;
    int32_t fontSize;
    int32_t red;
    int32_t green;
    int32_t blue;
    int32_t format; // the format argument of IDrawer::drawMultiLineString
};

// Line 0 is the total; line k (1..8) the k-th crowd-distribution rule of the
// last rule list.
struct CrowdDistriConfig {
    static const int kMaxLines = 9;
    static const int kNameLen = 128;
    char names[kMaxLines][kNameLen]; // terminated; names[0] stays empty
    CrowdDistriEntry entries[kMaxLines];
    int32_t count; // lines in use: 1 + crowd-distribution rules, at most 9
};

// Creation values: names empty, x = y = 0, font size 24, colours 255, format 0, count 0.
void initCrowdDistriConfig(CrowdDistriConfig &config);

// One people-count line of the latest crowd-distribution input.
struct StatTextItem {
    std::unique_ptr<char[]> text; // UTF-8, terminated
    uint32_t x = 0;
    uint32_t y = 0;
    int32_t fontSize = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t format = 0;
};

// One heat-map image. bmp is an in-memory BMP file of bmpSize bytes
// (58-byte head, then 32-bit pixels bottom row first); bitmap is a DIB
// section of the same pixels for the GDI drawer. The image owns all three.
struct CrowdDistriHeatImage {
    CrowdDistriHeatImage() = default;
    CrowdDistriHeatImage(const CrowdDistriHeatImage &) = delete;
    CrowdDistriHeatImage &operator=(const CrowdDistriHeatImage &) = delete;
    ~CrowdDistriHeatImage();

    uint32_t frame = 0;
    int32_t bmpSize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::unique_ptr<uint8_t[]> grid; // width x height densities, first row at the top
    std::unique_ptr<uint8_t[]> bmp;
    HBITMAP bitmap = nullptr;
};

// The heat-map build. Stateless; the unit embeds one.
class CCrowdDistriHeat {
public:
    static const int kBmpHeadSize = 58; // file head, info head, one colour entry

    virtual ~CCrowdDistriHeat();

    // image: grid, width, height set and bmp a zeroed buffer of bmpSize
    // bytes. Fills bmp and makes the DIB section (bitmap stays null when
    // that fails). True.
    static bool buildHeatImage(CrowdDistriHeatImage &image);
    // grid (width x height) to bottom-up 32-bit pixels: coloured by the
    // ramp with alpha 128, densities 0..5 white with alpha 0. False for a
    // null pointer, an empty size or no memory.
    static bool heatToBgra(const uint8_t *grid, int width, int height, uint8_t *pixels);
    // Each density four times per pixel, rows reversed (grid row r to pixel row height - 1 - r).
    static bool grayToBgraFlipped(uint8_t *out, const uint8_t *grid, int width, int height);
    // Blue, green, red of the ramp entry of each pixel's first byte; alpha 255.
    static bool applyColorRamp(uint8_t *out, const uint8_t *gray, int width, int height);
    // A DIB section from the info head of bmp with its pixels copied in.
    static bool createHeatBitmap(const uint8_t *bmp, HBITMAP *out);
};

struct HeatRampColour {
    uint8_t red, green, blue;
};
// Indexed by density: black (0..5), blue, cyan, green, yellow, red.
extern const std::array<HeatRampColour, 256> s_heatColorRamp;
