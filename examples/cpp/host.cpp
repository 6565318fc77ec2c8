// A minimal host in C++: the C example's steps, with the surface and the port
// held by owners that release them, and a draw-one-track callback that
// counts the tracks drawn. Usage: tessaline-example-cpp [OUT.png]
#include <Tessaline.h>
#include <TessalineRecords.h>
#include <lumacore.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kWidth = 640, kHeight = 360, kPort = 2;

const std::string kRules = R"({"VideoAnalyseRule": [{"Name": "Zone", "Enable": true, "Type": "CrossRegionDetection",
  "Id": 1, "Config": {"DetectRegion": [[1500, 1500], [6500, 1500], [6500, 6500], [1500, 6500]]}}]})";

struct SurfaceDeleter {
    void operator()(void *s) const { LC_DestroySurface(s); }
};
using Surface = std::unique_ptr<void, SurfaceDeleter>;

// Closes the port on every path out.
struct Port {
    explicit Port(int n) : number(n), open(DRAW_Open(n) == 1) {}
    ~Port()
    {
        if (open)
            DRAW_Close(number);
    }
    int number;
    bool open;
};

// Runs on the thread that draws, with the port's track lock held: it may
// read its arguments but must not call back into the port's tracks.
int countTrack(uint32_t, uint32_t, int32_t, int32_t, const void *, int32_t, void *user)
{
    ++*static_cast<int *>(user);
    return 0;
}

long drawnPixels(void *surface)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    if (LC_ReadPixels(surface, pixels.data(), kWidth * 4, pixels.size()) != LC_OK)
        return -1;
    long count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        count += pixels[i] || pixels[i + 1] || pixels[i + 2];
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string out = argc > 1 ? argv[1] : "example-cpp.png";
    DRAW_Startup();
    long drawn = 0;
    int tracksDrawn = 0;
    {
        Port port(kPort);
        if (!port.open) {
            std::fprintf(stderr, "DRAW_Open failed\n");
            return 1;
        }
        DRAW_SetLanguageEnvi(TESSALINE_LANGUAGE_ENGLISH);
        DRAW_SetDrawOneTrackCallback(kPort, countTrack, &tracksDrawn);
        DRAW_SetPen(kPort, TESSALINE_ELEMENT_RULE, 0, 3, RGB(0, 160, 255));
        DRAW_InputJsonData(kPort, kRules.data(), static_cast<int>(kRules.size()), 1);

        QelTrackInfo track{};
        track.nObjectKind = 1;
        track.nObjectID = 7;
        track.bBox = 1;
        track.nPointNum = 1;
        track.nOperator = QEL_TRACK_OP_CREATE;
        track.nFlags = QEL_TRACK_FLAG_8192;
        track.points[0] = {4000, 4000, 500, 900};
        DRAW_InputTrackData(kPort, 0, &track, static_cast<int>(sizeof track), 20);

        Surface surface(LC_CreateSurface(kWidth, kHeight));
        if (!surface) {
            std::fprintf(stderr, "LC_CreateSurface failed\n");
            return 1;
        }
        LC_ClearSurface(surface.get(), 0, 0, 0, 255);
        DRAW_DrawByRenderHandle(kPort, surface.get(), 21);
        drawn = drawnPixels(surface.get());
        if (LC_SavePng(surface.get(), out.c_str()) != LC_OK)
            std::fprintf(stderr, "could not write %s\n", out.c_str());
    }
    DRAW_Cleanup();
    std::printf("%s: %ld pixels drawn, %d track callbacks\n", out.c_str(), drawn, tracksDrawn);
    return drawn > 0 && tracksDrawn > 0 ? 0 : 1;
}
