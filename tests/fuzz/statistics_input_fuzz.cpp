// Statistics (code 25) and water-level (code 28) buffers of arbitrary bytes
// on two ports, both drawn after each input: one on a rendering-library
// surface, one on a GDI memory window (DrawnPorts.h). After every input, on
// both ports: the stores keep their limits (50 heat images, 6 vehicle-count
// frames, 9 statistics lines, one water-level record of at most 16 gauges),
// every heat image's bitmap matches its grid, and the stored bytes are read
// so that an over-read shows.
#include "DrawnPorts.h"

#include "Tessaline.h"

#include "Common/Log.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

DrawnPorts *g_ports = nullptr;
volatile int64_t g_sink;

void check(bool ok, const char *what) { fuzzCheck(ok, what); }

void touch(const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        g_sink = g_sink + p[i];
}

void checkStatistics(CQELDataUnit &u)
{
    AX_Guard hold(u.m_statLock);
    check(u.m_heatImageList.size() <= CQELDataUnit::kMaxHeatImages, "heat images");
    check(u.m_flowStatEntryMap.size() <= CQELDataUnit::kMaxVehicleCountFrames, "vehicle-count frames");
    check(u.m_statTextItems.size() <= size_t(CrowdDistriConfig::kMaxLines), "statistics lines");
    for (const auto &img : u.m_heatImageList) {
        const size_t cells = size_t(img->width) * img->height;
        check(cells > 0 && img->bitmap, "a stored image has a grid and a bitmap");
        check(img->bmpSize == int32_t(58 + 4 * cells), "bitmap size");
        touch(img->grid.get(), cells);
        touch(img->bmp.get(), size_t(img->bmpSize));
    }
    for (const StatTextItem &line : u.m_statTextItems)
        check(std::strlen(line.text.get()) <= 127, "line text cut to 127 bytes");
}

void checkWaterLevel(CQELDataUnit &u)
{
    AX_Guard hold(u.m_waterLevelLock);
    check(u.m_binaryDataParser.m_waterLevelList.size() <= 1, "one water-level record");
    for (const WaterLevelInfo &r : u.m_binaryDataParser.m_waterLevelList) {
        check(r.version == 2 || r.version == 3, "water-level version");
        check(r.gaugeNum >= 1 && r.gaugeNum <= WaterLevelInfo::kMaxGauges, "gauge count");
        for (int i = r.gaugeNum; i < WaterLevelInfo::kMaxGauges; ++i) {
            const uint8_t *g = reinterpret_cast<const uint8_t *>(&r.gauges[i]);
            for (size_t b = 0; b < sizeof(WaterGaugeInfo); ++b)
                check(g[b] == 0, "gauges beyond the count stay zero");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (getNubilogApi()->SetLogLevel)
        getNubilogApi()->SetLogLevel(TESSALINE_LOG_TAG, 4);
    g_ports = new DrawnPorts;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int code = data[0] & 1 ? 28 : 25;
    const int frame = data[1];
    const size_t len = size - 2;
    // A block of exactly the buffer's size, so that a read past it is caught.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[len ? len : 1]);
    std::memcpy(buffer.get(), data + 2, len);
    auto input = [&](int port) {
        const int result = DRAW_InputQELData(port, code, buffer.get(), int(len), frame);
        check(result == 0 || result == -1, "input result");
    };
    g_ports->inputAndDraw(input, frame);
    for (int port : {DrawnPorts::kRenderPort, DrawnPorts::kGdiPort}) {
        UnitRef unit(port);
        check(bool(unit), "port open");
        checkStatistics(*unit.get());
        checkWaterLevel(*unit.get());
    }
    return 0;
}
