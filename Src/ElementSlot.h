// One element type's display settings: whether that kind of overlay is shown,
// its pen colour, the pen made from it (owned, made by the port's drawer) and
// its life count. A port keeps one per element type 0..45.
#pragma once

#include <windows.h>

#include "../Include/TessalineConstants.h"

#include <cstdint>

struct ElementSlot {
    void *pen;          // null when none
    int32_t lifeCount;
    COLORREF colour;    // 0x00BBGGRR
    int32_t enable;     // 0 or not 0
};

const int kElementSlotCount = TESSALINE_ELEMENT_COUNT;
