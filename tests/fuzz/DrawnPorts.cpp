/*
 * Gives one fuzz input to two ports and draws both, aborting at the first expectation that fails.
 * The constructor makes a surface and a memory window of the same size, opens the ports and moves
 * one to GDI with a first draw. After that, inputAndDraw hands the input to both ports before
 * either draws, and drawOn checks the result, the unit's state and the target's pixels.
 */
#include "DrawnPorts.h"

#include "MemoryWindow.h"

#include "Tessaline.h"

#include "qelData.h"
#include "qelDataUnit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
const int kWidth = 64;
const int kHeight = 48;
volatile uint64_t g_pixelSum;
} // namespace

void fuzzFail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

DrawnPorts::DrawnPorts()
    : m_surface(LC_CreateSurface(kWidth, kHeight)), m_window(std::make_unique<MemoryWindow>(kWidth, kHeight))
{
    fuzzCheck(m_surface && m_window->dc, "targets made");
    DRAW_Open(kRenderPort);
    DRAW_Open(kGdiPort);
    fuzzCheck(DRAW_Draw(kGdiPort, m_window->dc, m_window->wnd, 1) == 0, "switch to GDI");
}

DrawnPorts::~DrawnPorts()
{
    // The ports are closed while both targets still exist; m_window is freed after this body, as a
    // member.
    DRAW_Close(kRenderPort);
    DRAW_Close(kGdiPort);
    LC_DestroySurface(m_surface);
}

void DrawnPorts::inputAndDraw(const std::function<void(int port)> &input, int frame)
{
    input(kRenderPort);
    input(kGdiPort);
    drawOn(kRenderPort, frame);
    drawOn(kGdiPort, frame);
}

void DrawnPorts::drawOn(int port, int frame)
{
    const bool gdi = port == kGdiPort;
    const int result = gdi ? DRAW_Draw(port, m_window->dc, m_window->wnd, frame)
                           : DRAW_DrawByRenderHandle(port, m_surface, frame);
    fuzzCheck(result == 0, "a frame on a target with a size is drawn");
    {
        UnitRef unit(port);
        fuzzCheck(bool(unit), "port open");
        fuzzCheck(unit->m_nDrawerType == (gdi ? 0 : 1), "the port keeps its back end");
        // A frame can be negative, so the compare is unsigned: -1 is looked for as 4294967295.
        fuzzCheck(unit->m_nLastDrawFrame == uint32_t(frame), "the pass completed: no layer threw");
    }
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    if (gdi) {
        fuzzCheck(WinlayerReadPixels(m_window->wnd, pixels.data(), pixels.size()), "window read back");
        RECT client = {};
        fuzzCheck(GetClientRect(m_window->wnd, &client) && client.right == kWidth && client.bottom == kHeight,
                  "window keeps its size");
    } else {
        fuzzCheck(LC_ReadPixels(m_surface, pixels.data(), kWidth * 4, pixels.size() * 4) == LC_OK,
                  "surface read back");
        fuzzCheck(LC_GetWidth(m_surface) == kWidth && LC_GetHeight(m_surface) == kHeight, "surface keeps its size");
    }
    uint64_t sum = 0;
    for (uint32_t p : pixels)
        sum += p;
    // The volatile store keeps the compiler from dropping the loop that reads the pixels.
    g_pixelSum = g_pixelSum + sum;
}
