#include "IDrawer.h"

#include "../Common/Log.h"

IDrawer *IDrawer::createDrawer(int type)
{
    IDrawer *drawer = nullptr;
    (void)type;
    if (!drawer)
        LOG_ERROR("Out of memory!\n");
    return drawer;
}
