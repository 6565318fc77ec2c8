/* Lumacore: the rendering library that the drawing library's render-library
 * drawer draws through. One exported C function per ordinal of the import
 * table (the ordinal stands beside each name), then the host-side calls that
 * create, read and destroy surfaces, and the test hooks.
 *
 * Handles. A render handle names a surface made by LC_CreateSurface; a
 * texture handle names a texture made by ordinal 66. Both are opaque tokens,
 * never dereferenced: a null, unknown or destroyed handle makes a call do
 * nothing (or return an error code / zero where the call has a result), so a
 * stale handle or a device context of another back end is harmless.
 *
 * Records are read only during the call: every field and the font file path
 * are copied, so callers may hand stack temporaries and change their strings
 * afterwards. Texts are UTF-8; invalid sequences are drawn as U+FFFD.
 *
 * Threads: every call may be made from any thread; calls on one surface are
 * serialised by the surface's own lock; calls on different surfaces share
 * no lock (each thread has its own text machinery).
 */
#ifndef LUMACORE_H
#define LUMACORE_H

#ifdef _WIN32
#include <windows.h>
#else
#include <winlayer/types.h>
#endif

#include <stddef.h>
#include <stdint.h>

/* On Windows the exports and their ordinals come from a module-definition
 * file made from the ordinal comments below. */
#ifdef _WIN32
#define LUMACORE_API
#else
#define LUMACORE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void *LcHandle;
typedef void *LcTexture;

/* Pen of lines, outlines and polygon fills. Line styles are numbered as GDI
 * pen styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none,
 * 6 solid (others solid). A width of 0 or less strokes 1 pixel. */
typedef struct LcPenDesc {
    int32_t width;
    int32_t red, green, blue, alpha; /* 0..255 each */
    int32_t lineStyle;
    int32_t reserved0, reserved1;    /* 0 */
    const int32_t *fill;             /* {red, green, blue, alpha} or null: no fill */
} LcPenDesc;

#define LC_FONT_MODE_UNSET 0
#define LC_FONT_MODE_MULTILINE 1
#define LC_FONT_MODE_SINGLE 2
#define LC_FONT_MODE_FILE 3

/* Font of later texts and measures. size is the pixel height of a line;
 * glyphWidth and secondSize are kept (and journaled) but do not change the
 * glyphs. weight: 0 normal, else a CSS-like weight (700 bold). Modes 0..2
 * use the default faces "Noto Sans CJK SC, WenQuanYi Micro Hei" (cover CJK); mode 3 the face
 * of the font file (the default face when the file cannot be loaded). */
typedef struct LcFontDesc {
    int32_t mode;
    int32_t size;
    int32_t red, green, blue, alpha;
    int32_t glyphWidth;
    int32_t secondSize;
    int32_t weight;
    int32_t reserved;                /* 0 */
    const char *fontFile;            /* NUL-terminated path, mode 3 */
} LcFontDesc;

#define LC_FORMAT_BGRA8 5u

/* 32-bit pixels (bytes blue, green, red, alpha; straight alpha), width x 4
 * bytes a row, rows bottom-up. All other bytes are 0; a texture handle is
 * never laid out like this, so ordinal 44 takes either. */
typedef struct LcImageDesc {
    uint32_t tag;                    /* 0 */
    uint32_t format;                 /* LC_FORMAT_BGRA8 */
    uint8_t reserved0[16];
    const void *pixels;
    uint8_t reserved1[16];
    uint32_t width;
    uint8_t reserved2[8];
    uint32_t height;
    uint8_t reserved3[8];
    uint32_t width2;                 /* = width */
    uint8_t reserved4[8];
    uint32_t height2;                /* = height */
    uint8_t reserved5[144];
} LcImageDesc;

/* Parameter block of ordinal 66: all zero (no options exist yet). */
typedef struct LcTextureParams {
    uint32_t flags;
    uint32_t reserved[7];
} LcTextureParams;

#define LC_OK 0
#define LC_ERR_HANDLE 1                  /* null, unknown or destroyed handle */
#define LC_ERR_ARGUMENT 2                /* null record, bad size or format */
#define LC_ERR_MEMORY 3
#define LC_ERR_INJECTED 4                /* failure asked for by LC_InjectFailure (or its own code) */

#define LC_MAX_SIDE 16384                /* largest surface or texture side */
#define LC_MAX_POINTS 1000000            /* most points of one polyline or polygon */

/* ---- Ordinals ---------------------------------------------------------- */

/* 38 */ LUMACORE_API void LC_SetPen(LcHandle h, const LcPenDesc *pen);
/* 40 */ LUMACORE_API void LC_DrawPolyline(LcHandle h, const POINT *pts, int count);
/* 41: type 0 one head at pts[1], 1 heads at both ends; count 2; the head
 * grows with the pen width and scale. */
/* 41 */ LUMACORE_API void LC_DrawArrow(LcHandle h, int type, const POINT *pts, int count, float scale);
/* 43 */ LUMACORE_API void LC_DrawEllipse(LcHandle h, const RECT *rc);
/* 44: image = LcImageDesc* or a texture handle; stretched into target. An
 * image stretched over the whole unclipped surface is kept stretched by the
 * surface and copied while its pixels (or the texture's upload) stay the
 * same. */
/* 44 */ LUMACORE_API void LC_DrawImage(LcHandle h, const void *image, int reserved, const RECT *target);
/* 45: filled with the pen's fill colour, outline stroked with the pen. */
/* 45 */ LUMACORE_API void LC_FillPolygon(LcHandle h, const POINT *pts, int count);
/* 46 */ LUMACORE_API void LC_SetFont(LcHandle h, const LcFontDesc *font);
/* 47: the text's top-left corner at pos, rotated about pos by degrees
 * (counter-clockwise on screen); '\n' starts a new line. */
/* 47 */ LUMACORE_API void LC_DrawText(LcHandle h, const char *utf8, const POINT *pos, float degrees);
/* 56: {0, 0, width, height} of the text as ordinal 47 draws it relative to
 * its position; all zero for a bad handle or text. */
/* 56 */ LUMACORE_API RECT LC_MeasureText(LcHandle h, const char *utf8);
/* 66: a texture of width x height (format LC_FORMAT_BGRA8, fully
 * transparent) into *out. The texture belongs to no surface: it may be drawn
 * on any surface and lives until ordinal 67, whatever becomes of h. */
/* 66 */ LUMACORE_API int LC_CreateTexture(LcHandle h, int width, int height, int reserved, int format,
                                           LcTexture *out, const LcTextureParams *params);
/* 67: destroys a live texture, whether or not h is still alive. */
/* 67 */ LUMACORE_API void LC_DestroyTexture(LcHandle h, LcTexture texture);
/* 68: copies the image's pixels into the texture; sizes must match. */
/* 68 */ LUMACORE_API int LC_UpdateTexture(LcHandle h, const LcImageDesc *image, LcTexture texture);
/* 74: kept for the journal; drawing always composites source over
 * destination, so images and fills with alpha blend either way. */
/* 74 */ LUMACORE_API void LC_SetBlend(LcHandle h, int on);
/* 76 */ LUMACORE_API int LC_GetWidth(LcHandle h);
/* 77 */ LUMACORE_API int LC_GetHeight(LcHandle h);
/* 78: later drawing is clipped to rc (left, top inclusive; right, bottom
 * exclusive); null switches clipping off. */
/* 78 */ LUMACORE_API void LC_SetClipRect(LcHandle h, const RECT *rc);

/* ---- Host side --------------------------------------------------------- */

/* A transparent surface of width x height (1..LC_MAX_SIDE each); null when
 * the size is refused or memory runs out. */
LUMACORE_API LcHandle LC_CreateSurface(int width, int height);
/* Destroys the surface; textures made on it live on. */
LUMACORE_API void LC_DestroySurface(LcHandle h);
/* Fills the surface with one straight-alpha colour (no clip, no blending). */
LUMACORE_API void LC_ClearSurface(LcHandle h, int red, int green, int blue, int alpha);
/* Copies the pixels as premultiplied 8-bit blue, green, red, alpha, top row
 * first, `stride` bytes a row (at least width x 4) into dst of dstSize
 * bytes. LC_OK, or an error code when the handle or the buffer is refused. */
LUMACORE_API int LC_ReadPixels(LcHandle h, void *dst, int stride, size_t dstSize);
LUMACORE_API int LC_SavePng(LcHandle h, const char *path);

/* ---- Test hooks -------------------------------------------------------- */

/* One journaled ordinal call. Records are copied with their pointers
 * cleared; what they pointed to lands in the fields after them. */
#define LC_JOURNAL_POINTS 16
#define LC_JOURNAL_TEXT 256
typedef struct LcJournalEntry {
    int32_t ordinal;
    int32_t accepted;                /* handle and records passed the checks */
    LcHandle handle;
    int32_t args[4];                 /* ordinal-specific integers (count, type, on, ...) */
    float floatArg;                  /* angle of 47, scale of 41 */
    int32_t result;                  /* of 66 and 68 */
    int32_t hasPen, hasFont, hasRect, hasFill;
    LcPenDesc pen;
    int32_t fill[4];
    LcFontDesc font;
    char fontFile[LC_JOURNAL_TEXT];
    RECT rect;
    int32_t pointCount;              /* points stored (at most LC_JOURNAL_POINTS) */
    POINT points[LC_JOURNAL_POINTS];
    char text[LC_JOURNAL_TEXT];
    const void *image;
} LcJournalEntry;

/* The pixels of the image record of entry `index` (ordinal 44 with an
 * LcImageDesc that passed the checks), as handed in (LcImageDesc layout),
 * copied into dst of dstSize bytes; width and height into *width, *height.
 * 0 when the entry has no such image or dst is too small. */
LUMACORE_API int LC_JournalImage(int index, void *dst, size_t dstSize, int *width, int *height);

/* Starts a fresh journal (on) or stops and empties it (off). Off by default. */
LUMACORE_API void LC_JournalEnable(int on);
LUMACORE_API void LC_JournalClear(void);
/* Entries recorded so far (the journal keeps the first 100000). */
LUMACORE_API int LC_JournalCount(void);
/* Copies entry `index` into out; 0 when there is no such entry. */
LUMACORE_API int LC_JournalGet(int index, LcJournalEntry *out);

/* Textures alive in the process. */
LUMACORE_API int LC_LiveTextureCount(void);
/* The next `times` calls of ordinal 66 or 68 fail with `code` (0 times
 * clears). Other ordinals are refused. */
LUMACORE_API void LC_InjectFailure(int ordinal, int code, int times);

#ifdef __cplusplus
}

static_assert(sizeof(LcPenDesc) == 40, "LcPenDesc is 40 bytes");
static_assert(offsetof(LcPenDesc, lineStyle) == 20, "LcPenDesc line style");
static_assert(offsetof(LcPenDesc, reserved0) == 24, "LcPenDesc zero fields");
static_assert(offsetof(LcPenDesc, fill) == 32, "LcPenDesc fill pointer");
static_assert(sizeof(LcFontDesc) == 48, "LcFontDesc is 48 bytes");
static_assert(offsetof(LcFontDesc, red) == 8, "LcFontDesc colour");
static_assert(offsetof(LcFontDesc, glyphWidth) == 24, "LcFontDesc glyph width");
static_assert(offsetof(LcFontDesc, secondSize) == 28, "LcFontDesc second size");
static_assert(offsetof(LcFontDesc, weight) == 32, "LcFontDesc weight");
static_assert(offsetof(LcFontDesc, fontFile) == 40, "LcFontDesc font file");
static_assert(sizeof(LcImageDesc) == 232, "LcImageDesc is 232 bytes");
static_assert(offsetof(LcImageDesc, format) == 4, "LcImageDesc format");
static_assert(offsetof(LcImageDesc, pixels) == 24, "LcImageDesc pixels");
static_assert(offsetof(LcImageDesc, width) == 48, "LcImageDesc width");
static_assert(offsetof(LcImageDesc, height) == 60, "LcImageDesc height");
static_assert(offsetof(LcImageDesc, width2) == 72, "LcImageDesc second width");
static_assert(offsetof(LcImageDesc, height2) == 84, "LcImageDesc second height");
#endif

#endif
