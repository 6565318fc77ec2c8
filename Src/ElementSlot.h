// One element type's display settings: whether that kind of overlay is shown,
// its pen colour, the pen made from it (owned, made by the port's drawer) and
// its life count. A port keeps one per element type 0..45. The pen is
// replaced only under the unit's m_drawerLock; the other fields are set by
// the host's setters and read by parsers and layers on other threads.
#pragma once

#include <windows.h>

#include "../Include/TessalineConstants.h"
#include "Common/SharedValue.h"

#include <cstdint>

struct ElementSlot {
    void *pen = nullptr; // null when none
    Relaxed<int32_t> lifeCount;
    Relaxed<COLORREF> colour; // 0x00BBGGRR
    Relaxed<int32_t> enable;  // 0 or not 0
};

const int kElementSlotCount = TESSALINE_ELEMENT_COUNT;
