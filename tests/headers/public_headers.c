/* The public headers as a C host sees them: compiled as C11 with warnings as
 * errors, and as C99, where the anonymous union of HitTestInfo and the record
 * layout checks are extensions. */
#include <Tessaline.h>
#include <TessalineRecords.h>
#include <lumacore.h>

/* The named constants must be usable where C wants integer constants. */
static const int kCodes[] = {TESSALINE_INPUT_JSON, TESSALINE_EX2_OBJECTS, TESSALINE_ELEMENT_COUNT,
                             TESSALINE_IOCTL_HIT_TEST, TESSALINE_EVENT_CROSS_LINE_DETECTION};

int tessalinePublicHeadersCheck(void)
{
    HitTestInfo hit = {0};
    hit.x = 4096;
    hit.y = kCodes[0];
    return DRAW_Ioctl(0, TESSALINE_IOCTL_HIT_TEST, &hit, (int)sizeof hit) + (int)hit.objectId;
}
