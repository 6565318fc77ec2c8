// GDI drawer: a 1920 x 1080 frame of 200 labelled boxes, and text measuring.
#include <benchmark/benchmark.h>

#include "IDrawer/GDIDrawer.h"

#include <winlayer/host.h>

#include <string>

namespace {

// Owns a memory window and the DC taken from it. The DC is released before the window it belongs
// to is destroyed, so keep that order. A copy would release both twice.
struct Window1080 {
    Window1080()
    {
        RECT rc = {0, 0, 1920, 1080};
        hwnd = WinlayerCreateMemoryWindow(&rc, &rc);
        hdc = WinlayerGetDC(hwnd);
    }
    ~Window1080()
    {
        WinlayerReleaseDC(hwnd, hdc);
        WinlayerDestroyWindow(hwnd);
    }
    HWND hwnd;
    HDC hdc;
};

void BM_GdiFrameOf200LabelledBoxes(benchmark::State &state)
{
    Window1080 w;
    CGDIDrawer drawer;
    void *pen = drawer.createPen(PS_SOLID, 2, RGB(0, 255, 0));
    std::string labels[200];
    // Labels are built before the timed loop, so string formatting stays out of the frame time.
    for (int i = 0; i < 200; ++i)
        labels[i] = "car " + std::to_string(i) + " \xE8\xBD\xA6\xE8\xBE\x86";
    for (auto _ : state) {
        drawer.setDrawDevice(w.hdc, w.hwnd);
        void *old = drawer.selectPen(pen);
        for (int i = 0; i < 200; ++i) {
            // 20 columns of 96 and 10 rows of 108 fill 1920 x 1080 exactly: box 57 is column 17,
            // row 2, so its cell starts at (1632, 216).
            int x = (i % 20) * 96, y = (i / 20) * 108;
            RECT rc = {x + 4, y + 20, x + 90, y + 100};
            drawer.drawRect(&rc, 0);
            POINT seg[2] = {{rc.left, rc.top}, {rc.right, rc.top}};
            drawer.drawString(labels[i].c_str(), seg, 2, RGB(255, 255, 0), 14, 0, 0, false);
        }
        // Puts the earlier pen back, so ours is no longer selected when deletePen() runs after the
        // loop.
        drawer.selectPen(old);
        drawer.restoreDrawer();
    }
    drawer.deletePen(pen);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_GdiFrameOf200LabelledBoxes)->Unit(benchmark::kMillisecond);

void BM_GdiTextMeasure(benchmark::State &state)
{
    Window1080 w;
    CGDIDrawer drawer;
    drawer.setDrawDevice(w.hdc, w.hwnd);
    // Distinct texts when state.range(0) is 1, so the layout cache misses.
    const bool distinct = state.range(0) != 0;
    int n = 0;
    float width = 0, height = 0;
    for (auto _ : state) {
        // Building the text is timed for both arguments; argument 1 also pays for the digits.
        std::u16string text = u"Person \u884C\u4EBA ";
        if (distinct)
            for (char c : std::to_string(n++))
                text += char16_t(c);
        drawer.getTextWidthHeightW(text.c_str(), 16, &width, &height, 0);
        benchmark::DoNotOptimize(width);
    }
    drawer.restoreDrawer();
}
BENCHMARK(BM_GdiTextMeasure)->Arg(0)->Arg(1);

} // namespace
