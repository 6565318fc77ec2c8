// The per-frame draw pass.
#include "qelDataUnit.h"

#include "Common/Log.h"

int CQELDataUnit::draw(void *device, HWND, int)
{
    if (!device) {
        LOG_ERROR("pRenderHandle is NULL.\n");
        return -1;
    }
    return 0;
}
