/*
 * Creates the back end chosen by number with a non-throwing new; the caller owns the drawer and
 * must delete it.
 */
#include "IDrawer.h"

#include "../Common/Log.h"
#include "GDIDrawer.h"
#include "LumacoreDrawer.h"

#include <new>

IDrawer *IDrawer::createDrawer(int type)
{
    IDrawer *drawer = nullptr;
    if (type == 0)
        drawer = new (std::nothrow) CGDIDrawer();
    if (type == 1)
        drawer = new (std::nothrow) CLCDrawer;
    if (!drawer)
        LOG_ERROR("Out of memory!\n");
    return drawer;
}
