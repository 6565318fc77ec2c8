// A Windows host of the drawing library, run under Wine: it loads
// Tessaline.dll as a player would (import library, DLL beside it), opens
// ports, feeds a JSON rule document and binary tracks, draws with DRAW_Draw
// on a memory DC of a real window and with DRAW_DrawByRenderHandle on the
// recording render library, and checks results, pixels, the recorded calls
// and the log file that Nubilog.dll wrote beside the library.
// With --without-logger it checks only that a folder without Nubilog.dll
// works silently, with --errors-only that a log level of 4 set beside the
// library keeps the call lines out of the log. Prints one line per failed
// check and "N passed, N failed" at the end; the exit status is 0 only when
// every check passed.
#include "Tessaline.h"
#include "lumacore.h"

#include "../support/TrackRecords.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

int g_passed = 0, g_failed = 0;

void check(bool ok, const char *what, ...)
{
    if (ok) {
        ++g_passed;
        return;
    }
    ++g_failed;
    va_list args;
    va_start(args, what);
    std::printf("FAILED: ");
    std::vprintf(what, args);
    std::printf("\n");
    va_end(args);
}

constexpr int kWidth = 640, kHeight = 360;
constexpr COLORREF kRulePen = RGB(255, 0, 255);
constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr int kRuleSlot = 3;

// One line rule and one region rule in 0..8191 picture coordinates.
const char kRules[] = R"({
  "VideoAnalyseRule": [
    {"Name": "Exit line 出口", "Enable": true, "Type": "CrossLineDetection", "Id": 3,
     "Config": {"DetectLine": [[4300, 5200], [7000, 5200]]}},
    {"Name": "Zone", "Enable": true, "Type": "CrossRegionDetection", "Id": 4,
     "Config": {"DetectRegion": [[800, 800], [3200, 800], [3200, 3200], [800, 3200]]}}
  ]
})";

// Window pixel of a rule coordinate, as rules are scaled.
int rulePx(int c, int extent) { return (c * extent + 4095) / 8191; }

std::string libraryFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Tessaline.dll"), path, MAX_PATH);
    std::string s(path);
    size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
}

std::string readFile(const std::string &path)
{
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// ---- the port frame ---------------------------------------------------------

void checkPortFrame()
{
    struct Case {
        const char *call;
        std::function<int()> run;
        int expected;
    };
    const int open = 11, closed = 12;
    const Case cases[] = {
        {"DRAW_Startup", [] { return DRAW_Startup(); }, 0},
        {"DRAW_Open of a new port", [&] { return DRAW_Open(open); }, 1},
        {"DRAW_Open of an open port", [&] { return DRAW_Open(open); }, 0},
        {"DRAW_Reset type 1", [&] { return DRAW_Reset(open, 1); }, 1},
        {"DRAW_Reset type 100", [&] { return DRAW_Reset(open, 100); }, 0},
        {"DRAW_Reset of a closed port", [&] { return DRAW_Reset(closed, 1); }, -1},
        {"DRAW_SetKeyValue of a closed port", [&] { return DRAW_SetKeyValue(closed, 1, nullptr, 0); }, -2},
        {"DRAW_SetTrackEX2Sharp of a closed port", [&] { return int(DRAW_SetTrackEX2Sharp(closed, true)); }, 0},
        {"DRAW_Draw without a DC", [&] { return DRAW_Draw(open, nullptr, nullptr, 1); }, -1},
        {"DRAW_DrawByRenderHandle without a handle", [&] { return DRAW_DrawByRenderHandle(open, nullptr, 1); }, -1},
        {"DRAW_Close of a closed port", [&] { return DRAW_Close(closed); }, -1},
        {"DRAW_Close of an open port", [&] { return DRAW_Close(open); }, 0},
        {"DRAW_Open after close", [&] { return DRAW_Open(open); }, 1},
        {"DRAW_Close again", [&] { return DRAW_Close(open); }, 0},
    };
    for (const Case &c : cases) {
        int got = c.run();
        check(got == c.expected, "%s: %d, expected %d", c.call, got, c.expected);
    }
}

// Rules by JSON, one track by its binary record, on an open port.
bool feedScene(int port)
{
    DRAW_SetPen(port, kRuleSlot, PS_SOLID, 3, kRulePen);
    int json = DRAW_InputJsonData(port, kRules, int(sizeof kRules - 1), 1);
    check(json >= 0, "DRAW_InputJsonData: %d", json);
    std::vector<QelTrackInfo> tracks = {trackRecord(3, 7, 1, {{512, 256, 40, 20}})};
    int tr = DRAW_InputTrackData(port, 0, tracks.data(), trackBytes(tracks), 100);
    check(tr >= 0, "DRAW_InputTrackData: %d", tr);
    return json >= 0 && tr >= 0;
}

// ---- GDI: a memory DC of a real window ----------------------------------------

struct MemoryTarget {
    HWND wnd = nullptr;
    HDC windowDc = nullptr, dc = nullptr;
    HBITMAP bitmap = nullptr, old = nullptr;
    uint32_t *bits = nullptr;

    MemoryTarget()
    {
        wnd = CreateWindowExA(0, "STATIC", "tessaline", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        if (!wnd)
            return;
        windowDc = GetDC(wnd);
        dc = CreateCompatibleDC(windowDc);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight; // top row first
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void *p = nullptr;
        bitmap = CreateDIBSection(windowDc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t *>(p);
        if (bitmap)
            old = static_cast<HBITMAP>(SelectObject(dc, bitmap));
    }
    ~MemoryTarget()
    {
        if (old)
            SelectObject(dc, old);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        if (windowDc)
            ReleaseDC(wnd, windowDc);
        if (wnd)
            DestroyWindow(wnd);
    }
    bool ok() const { return wnd && dc && bits; }
    void clear()
    {
        GdiFlush();
        for (int i = 0; i < kWidth * kHeight; ++i)
            bits[i] = 0;
    }
    // As COLORREF (0x00BBGGRR); the DIB holds 0x00RRGGBB.
    COLORREF at(int x, int y) const
    {
        uint32_t p = bits[y * kWidth + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Some pixel within slack of (x, y) has the colour.
    bool colourNear(int x, int y, COLORREF c, int slack = 2) const
    {
        for (int dy = -slack; dy <= slack; ++dy)
            for (int dx = -slack; dx <= slack; ++dx) {
                int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < kWidth && py < kHeight && at(px, py) == c)
                    return true;
            }
        return false;
    }
};

void checkGdiFrame()
{
    const int port = 21;
    MemoryTarget target;
    check(target.ok(), "a window with a 32-bit memory DC under Wine");
    if (!target.ok() || DRAW_Open(port) != 1)
        return;
    if (feedScene(port)) {
        target.clear();
        int r = DRAW_Draw(port, target.dc, target.wnd, 101);
        GdiFlush();
        check(r == 0, "DRAW_Draw on the memory DC: %d", r);
        // The line rule runs at y 5200 from x 4300 to 7000, the region's top at y 800.
        const int lineY = rulePx(5200, kHeight);
        for (int x : {rulePx(4700, kWidth), rulePx(5650, kWidth), rulePx(6600, kWidth)})
            check(target.colourNear(x, lineY, kRulePen), "line rule in the slot colour at (%d, %d)", x, lineY);
        const int top = rulePx(800, kHeight);
        check(target.colourNear(rulePx(2000, kWidth), top, kRulePen), "region rule's top edge at y %d", top);
        // Inside the region and in an empty corner nothing is drawn.
        check(target.at(rulePx(2000, kWidth), rulePx(2600, kHeight)) == kBackground, "inside the region untouched");
        check(target.at(kWidth - 5, 5) == kBackground, "empty corner untouched");
        // The track box, centred at (512, 256) of 1024 with half sizes 40 x 20.
        const int boxTop = (256 - 20) * kHeight / 1024, boxX = 512 * kWidth / 1024;
        bool ink = false;
        for (int dy = -3; dy <= 3 && !ink; ++dy)
            ink = target.at(boxX, boxTop + dy) != kBackground;
        check(ink, "track box top edge near (%d, %d)", boxX, boxTop);
        // Drawing the same frame again gives the same pixels.
        std::vector<uint32_t> first(target.bits, target.bits + kWidth * kHeight);
        target.clear();
        DRAW_Draw(port, target.dc, target.wnd, 101);
        GdiFlush();
        check(std::memcmp(first.data(), target.bits, first.size() * 4) == 0, "the same frame drawn twice");
    }
    check(DRAW_Close(port) == 0, "DRAW_Close of the GDI port");
}

// ---- render handle: the recording render library --------------------------

std::vector<LcJournalEntry> journal()
{
    std::vector<LcJournalEntry> out(static_cast<size_t>(LC_JournalCount()));
    for (size_t i = 0; i < out.size(); ++i)
        LC_JournalGet(int(i), &out[i]);
    return out;
}

void checkRenderFrame()
{
    const int port = 31;
    LcHandle surface = LC_CreateSurface(kWidth, kHeight);
    check(surface != nullptr, "a recording surface");
    if (!surface || DRAW_Open(port) != 1)
        return;
    if (feedScene(port)) {
        LC_JournalEnable(1);
        int r = DRAW_DrawByRenderHandle(port, surface, 101);
        std::vector<LcJournalEntry> calls = journal();
        LC_JournalEnable(0);
        check(r == 0, "DRAW_DrawByRenderHandle: %d", r);
        bool sizeRead = false, penSet = false, line = false, name = false, unknownHandle = false;
        const int y = rulePx(5200, kHeight), x0 = rulePx(4300, kWidth), x1 = rulePx(7000, kWidth);
        auto close = [](LONG a, int b) { return a - b <= 2 && b - a <= 2; };
        for (const LcJournalEntry &e : calls) {
            unknownHandle |= e.handle != surface || !e.accepted;
            sizeRead |= e.ordinal == 76 && e.result == kWidth;
            penSet |= e.ordinal == 38 && e.pen.red == 255 && e.pen.green == 0 && e.pen.blue == 255;
            if (e.ordinal == 40 && e.pointCount >= 2)
                for (int i = 0; i + 1 < e.pointCount; ++i)
                    line |= close(e.points[i].x, x0) && close(e.points[i].y, y) && close(e.points[i + 1].x, x1) &&
                            close(e.points[i + 1].y, y);
            name |= e.ordinal == 47 && std::strstr(e.text, "Exit line \xE5\x87\xBA\xE5\x8F\xA3") != nullptr;
        }
        check(!calls.empty(), "the draw called the render library by ordinal");
        check(!unknownHandle, "every call on the host's handle, accepted");
        check(sizeRead, "surface width read (ordinal 76)");
        check(penSet, "the slot colour handed as a pen (ordinal 38)");
        check(line, "the line rule as a polyline (%d, %d)-(%d, %d) (ordinal 40)", x0, y, x1, y);
        check(name, "the rule name in UTF-8 (ordinal 47)");
    }
    check(DRAW_Close(port) == 0, "DRAW_Close of the render port");
    LC_DestroySurface(surface);
}

// ---- the log file -------------------------------------------------------------

void checkLogFile()
{
    const std::string folder = libraryFolder() + "korvane_log\\";
    check(GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES, "log folder %s", folder.c_str());
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "Tessaline_*.log").c_str(), &found);
    check(h != INVALID_HANDLE_VALUE, "a Tessaline_DATE.log file in %s", folder.c_str());
    if (h == INVALID_HANDLE_VALUE)
        return;
    FindClose(h);
    const char *const lines[] = {"Tessaline Version: ", "DRAW_Open nPort:11", "DRAW_Close nPort:12",
                                 "DRAW_Draw nPort:21", "DRAW_DrawByRenderHandle nPort:31"};
    // Debug lines reach the file within 50 ms of their call: wait for the last.
    std::string text = readFile(folder + found.cFileName);
    for (int wait = 0; wait < 100 && text.find(lines[4]) == std::string::npos; ++wait) {
        Sleep(20);
        text = readFile(folder + found.cFileName);
    }
    for (const char *line : lines)
        check(text.find(line) != std::string::npos, "log line \"%s\"", line);
}

// Run from a folder without Nubilog.dll: every call works, nothing is logged
// and no log folder is made.
void checkWithoutLogger()
{
    check(DRAW_Startup() == 0 && DRAW_Open(41) == 1 && DRAW_Close(41) == 0, "the calls without a logger");
    const std::string folder = libraryFolder();
    check(GetFileAttributesA((folder + "Nubilog.dll").c_str()) == INVALID_FILE_ATTRIBUTES, "no Nubilog.dll in %s",
          folder.c_str());
    check(GetFileAttributesA((folder + "korvane_log").c_str()) == INVALID_FILE_ATTRIBUTES,
          "no log folder made without a logger");
}

// Run beside a KorvaneConfig.ini of "loglevel=4" (error, in Windows line
// ends): the logger is bound and its folder made, but the calls' debug and
// info lines are not written.
void checkErrorsOnly()
{
    check(DRAW_Startup() == 0 && DRAW_Open(51) == 1 && DRAW_Open(51) == 0 && DRAW_Close(51) == 0,
          "the calls at log level 4");
    const std::string folder = libraryFolder() + "korvane_log\\";
    check(GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES, "log folder %s", folder.c_str());
    std::string text;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "Tessaline_*.log").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        text = readFile(folder + found.cFileName);
    }
    check(text.find("DRAW_Open nPort:51") == std::string::npos, "no debug line at log level 4");
    check(text.find("Tessaline Version: ") == std::string::npos, "no info line at log level 4");
}

} // namespace

int main(int argc, char **argv)
{
    // The checks of the other folders the run script lays out.
    const struct {
        const char *flag;
        void (*run)();
    } modes[] = {{"--without-logger", checkWithoutLogger}, {"--errors-only", checkErrorsOnly}};
    bool special = false;
    for (const auto &m : modes)
        if (argc > 1 && std::strcmp(argv[1], m.flag) == 0) {
            m.run();
            special = true;
        }
    if (!special) {
        checkPortFrame();
        checkGdiFrame();
        checkRenderFrame();
        checkLogFile();
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
