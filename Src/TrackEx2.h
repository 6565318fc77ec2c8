// The Ex2 object store: per object (track key) a list of frames, each with
// the object's main record (objType 2 or 5), its second record (any other
// type) and a copy of the frame before it for interpolation. Guarded by the
// unit's track lock.
#pragma once

#include "../Include/TessalineRecords.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

struct TrackEx2Frame {
    int32_t holdCount = 0;       // draws counted by the hold rules
    uint32_t frame = 0;          // input frame of the records
    uint32_t previousFrame = 0;  // set when frame selection drops the frame before
    bool hasMain = false;
    bool hasSecond = false;
    QelTrackEx2Info main = {};
    QelTrackEx2Info second = {};
    QelTrackEx2Info previous = {};
};

using TrackEx2FrameList = std::list<TrackEx2Frame>;

// One attribute block copied out of the host's memory during the input.
struct TrackEx2AttrBlock {
    uint8_t sent = 0;
    uint32_t frame = 0;
    std::vector<uint8_t> bytes; // QEL_EX2_ATTR_BLOCK_SMALL or _LARGE bytes
};

// A colour of the host's own for one Ex2 object (DRAW_SetTrackObjectColor).
struct Ex2ObjectStyle {
    void *pen = nullptr; // made by the unit's drawer
    COLORREF colour = 0;
    uint8_t specialShape = 0;
};

inline bool isMainEx2Type(uint8_t objType) { return objType == 2 || objType == 5; }

// Box lists and auxiliary groups cut to what their fields hold.
inline int ex2BoxListCount(const QelTrackEx2Info &r)
{
    return r.boxListCount > QEL_EX2_MAX_BOX_LIST ? QEL_EX2_MAX_BOX_LIST : r.boxListCount;
}
inline int ex2AuxCount(const QelTrackEx2Info &r, int group)
{
    const int n = r.auxCounts[group];
    return n > QEL_EX2_AUX_BOXES ? QEL_EX2_AUX_BOXES : n;
}

// Bits of attrFlags.
enum : uint32_t {
    kEx2AttrBoxList = 0x10,
    kEx2AttrSpeed = 0x40,
    kEx2AttrAltBox = 0x80,
    kEx2AttrAuxBoxes = 0x1000,
    kEx2AttrSizeBelow = 0x80000,
    // Fields a record of another size may not carry where this layout has them.
    kEx2AttrVersionMasked = 0x019D4000,
};
