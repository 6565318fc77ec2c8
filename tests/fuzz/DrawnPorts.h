// Two ports that every fuzz input goes to, each drawn after the input: one
// on a rendering-library surface, one switched to GDI on a memory window, so
// that whatever garbage the input stored is drawn by both back ends.
//
// After each frame: the pass completed (result 0 and the frame recorded,
// so no layer threw on the stored data), each port keeps its back end, and
// both targets keep their sizes and are read back whole.
#pragma once

#include <lumacore.h>

#include <functional>
#include <memory>

struct MemoryWindow;

class DrawnPorts {
public:
    static const int kRenderPort = 1;
    static const int kGdiPort = 2;

    // Opens both ports and switches the second to GDI.
    DrawnPorts();
    ~DrawnPorts();

    // Runs `input` once for each port, then draws frame `frame` on both.
    void inputAndDraw(const std::function<void(int port)> &input, int frame);

private:
    void drawOn(int port, int frame);
    LcHandle m_surface = nullptr;
    std::unique_ptr<MemoryWindow> m_window;
};

[[noreturn]] void fuzzFail(const char *what);
inline void fuzzCheck(bool ok, const char *what)
{
    if (!ok)
        fuzzFail(what);
}
