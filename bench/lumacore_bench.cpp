// Render-library drawer: the GDI bench's 1920 x 1080 frame of 200 labelled
// boxes on a Lumacore surface, text measuring with and without the layout
// cache, and one styled text with its box.
#include <benchmark/benchmark.h>

#include "IDrawer/LumacoreDrawer.h"

#include <lumacore.h>

#include <string>

namespace {

// Owns one surface for the length of a benchmark. Each benchmark declares it before the drawer, so
// the drawer is destroyed first, while the surface still exists. Don't copy it: both copies would
// destroy the same handle.
struct Surface1080 {
    Surface1080() : handle(LC_CreateSurface(1920, 1080)) {}
    ~Surface1080() { LC_DestroySurface(handle); }
    LcHandle handle;
};

void BM_LumacoreFrameOf200LabelledBoxes(benchmark::State &state)
{
    Surface1080 s;
    CLCDrawer drawer;
    void *pen = drawer.createPen(0, 2, RGB(0, 255, 0));
    std::string labels[200];
    for (int i = 0; i < 200; ++i)
        labels[i] = "car " + std::to_string(i) + " \xE8\xBD\xA6\xE8\xBE\x86";
    for (auto _ : state) {
        // Clearing to full transparency is inside the timed loop, so its cost is part of the frame
        // time; the GDI bench has no such step.
        LC_ClearSurface(s.handle, 0, 0, 0, 0);
        drawer.setDrawDevice(s.handle, nullptr);
        // Selected anew for every frame, because each iteration sets the device and ends with
        // restoreDrawer().
        drawer.selectPen(pen);
        for (int i = 0; i < 200; ++i) {
            int x = (i % 20) * 96, y = (i / 20) * 108;
            RECT rc = {x + 4, y + 20, x + 90, y + 100};
            drawer.drawRect(&rc, 0);
            POINT seg[2] = {{rc.left, rc.top}, {rc.right, rc.top}};
            drawer.drawString(labels[i].c_str(), seg, 2, RGB(255, 255, 0), 14, 0, 0, false);
        }
        drawer.restoreDrawer();
    }
    drawer.deletePen(pen);
    // Counts boxes, not frames: 10 iterations report 2000 items.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LumacoreFrameOf200LabelledBoxes)->Unit(benchmark::kMillisecond);

void BM_LumacoreTextMeasure(benchmark::State &state)
{
    Surface1080 s;
    CLCDrawer drawer;
    // The device is set once, outside the loop, so that the iterations time the measuring and the
    // building of the text alone.
    drawer.setDrawDevice(s.handle, nullptr);
    RECT rc;
    drawer.getWindowRect(&rc);
    // Distinct texts when state.range(0) is 1, so the layout cache misses.
    const bool distinct = state.range(0) != 0;
    int n = 0;
    float width = 0, height = 0;
    for (auto _ : state) {
        std::u16string text = u"Person \u884C\u4EBA ";
        if (distinct)
            for (char c : std::to_string(n++))
                text += char16_t(c);
        drawer.getTextWidthHeightW(text.c_str(), 16, &width, &height, 0);
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_LumacoreTextMeasure)->Arg(0)->Arg(1);

void BM_LumacoreStyledTextWithBox(benchmark::State &state)
{
    Surface1080 s;
    CLCDrawer drawer;
    drawer.setDrawDevice(s.handle, nullptr);
    DrawStringExInfo info;
    info.fontSize = 20;
    info.sizeFactor = 1.0f;
    info.textColor[0] = info.textColor[3] = 255;
    info.bBackground = true;
    info.bgColor[3] = 128;
    info.sizeMode = 1;
    // Text, anchor, direction and style are the same in every iteration, and the surface is not
    // cleared in between, so this times one repeated drawing over its own earlier result.
    const POINT anchor = {400, 300}, dir = {3, 1};
    for (auto _ : state)
        drawer.drawStringEx("Person \xE8\xA1\x8C\xE4\xBA\xBA 42", &anchor, &dir, &info);
}
BENCHMARK(BM_LumacoreStyledTextWithBox);

}  // namespace
