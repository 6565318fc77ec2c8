/* A minimal host in C: opens a port, hands it a rule and a track, draws two
 * frames on a render surface, saves the last one as a PNG and checks that
 * something was drawn. Usage: tessaline-example-c [OUT.png] */
#include <Tessaline.h>
#include <TessalineRecords.h>
#include <lumacore.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define WIDTH 640
#define HEIGHT 360
#define PORT 1

/* Analytics coordinates lie in 0..8191 on both axes. */
static const char kRules[] =
    "{\"VideoAnalyseRule\": [{\"Name\": \"Gate\", \"Enable\": true, \"Type\": \"CrossLineDetection\", \"Id\": 1,"
    " \"Config\": {\"DetectLine\": [[1000, 6000], [7000, 6000]], \"Direction\": [[4000, 5400], [4000, 6600]]}}]}";

/* Pixels that are not the opaque black the surface was cleared to. */
static long drawnPixels(LcHandle surface)
{
    size_t size = (size_t)WIDTH * HEIGHT * 4;
    unsigned char *pixels = malloc(size);
    long count = 0;
    size_t i;
    if (!pixels || LC_ReadPixels(surface, pixels, WIDTH * 4, size) != LC_OK) {
        free(pixels);
        return -1;
    }
    for (i = 0; i < size; i += 4)
        if (pixels[i] || pixels[i + 1] || pixels[i + 2])
            ++count;
    free(pixels);
    return count;
}

int main(int argc, char **argv)
{
    const char *out = argc > 1 ? argv[1] : "example-c.png";
    QelTrackInfo track;
    LcHandle surface;
    long drawn;
    int frame;

    DRAW_Startup();
    if (DRAW_Open(PORT) != 1) {
        fprintf(stderr, "DRAW_Open failed\n");
        return 1;
    }
    DRAW_SetLanguageEnvi(TESSALINE_LANGUAGE_ENGLISH);
    DRAW_SetShowType(PORT, TESSALINE_SHOW_DEFAULT);
    DRAW_SetEnable(PORT, TESSALINE_ELEMENT_OBJECT_ID, 1);
    DRAW_SetPen(PORT, TESSALINE_ELEMENT_TRACK, 0, 2, RGB(255, 200, 0));

    /* The same as DRAW_InputJsonData: DRAW_InputQELData takes any input code. */
    if (DRAW_InputQELData(PORT, TESSALINE_INPUT_JSON, kRules, (int)strlen(kRules), 1) != 0)
        fprintf(stderr, "the rule document was refused\n");

    /* One track with one box, handed in with input frame 10. A track is drawn
     * from the frame after its first input on, for 5 frames after its last. */
    memset(&track, 0, sizeof track);
    track.nObjectKind = 1;
    track.nObjectID = 42;
    track.bBox = 1;
    track.nPointNum = 1;
    track.nOperator = QEL_TRACK_OP_CREATE;
    track.nFlags = QEL_TRACK_FLAG_8192; /* points in 0..8191 */
    track.points[0].x = 4000;
    track.points[0].y = 3500;
    track.points[0].halfWidth = 600;
    track.points[0].halfHeight = 1200;
    DRAW_InputTrackData(PORT, 0, &track, (int)sizeof track, 10);

    surface = LC_CreateSurface(WIDTH, HEIGHT);
    if (!surface) {
        fprintf(stderr, "LC_CreateSurface failed\n");
        return 1;
    }
    for (frame = 11; frame <= 12; ++frame) {
        LC_ClearSurface(surface, 0, 0, 0, 255);
        if (DRAW_DrawByRenderHandle(PORT, surface, frame) != 0)
            fprintf(stderr, "frame %d was not drawn\n", frame);
    }
    drawn = drawnPixels(surface);
    if (LC_SavePng(surface, out) != LC_OK)
        fprintf(stderr, "could not write %s\n", out);
    LC_DestroySurface(surface);
    DRAW_Close(PORT);
    DRAW_Cleanup();

    printf("%s: %ld pixels drawn\n", out, drawn);
    return drawn > 0 ? 0 : 1;
}
