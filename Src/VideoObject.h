// CVideoObject: the port's store of "ObjectList" objects, kept per object id
// with the frame from which each record is valid. Each refresh makes the
// records that have come due current and removes objects that disappeared.
// It draws nothing; its state shows in its log lines and in setTime's result.
//
// Every method takes the store's own lock (re-entrant), so host input and
// the drawing thread's refresh exclude each other.
#pragma once

#include "Common/AX_Mutex.h"
#include "TessalineRecords.h"

#include <cstdint>
#include <list>
#include <map>

class IDrawer;

struct QueuedObject {
    QelObjectInfo info;
    uint32_t frame; // valid from this drawn frame on
};

struct VideoObjectEntry {
    int32_t currentFrame = -1; // -1 until a record becomes current
    QelObjectInfo current{};
    std::list<QueuedObject> queue; // arrival order
    int32_t life = 10;             // kept for the host, never read
};

class CVideoObject {
public:
    CVideoObject() = default;
    virtual ~CVideoObject() = default;
    CVideoObject(const CVideoObject &) = delete;
    CVideoObject &operator=(const CVideoObject &) = delete;

    // records: nBytes of whole QelObjectInfo records, queued for frame. A
    // record with object id 0 empties the store and ends the input. 0, or -1
    // for a null block or a size that is not a positive multiple of 692.
    int inputData(const void *records, int nBytes, uint32_t frame);
    // Once per drawn frame: applies the records due at frame (only when the
    // frame changed), then logs the current objects.
    void refresh(uint32_t frame);
    void clear();
    // 0; -2 for time < 0; -3 for an object id that is not stored.
    int setTime(int time, int objectId);
    void printObjects();

    // Values the host sets through DRAW_Ioctl; nothing here reads them.
    void setCommand3Flag(uint8_t flag);
    void setCommand4Flag(uint8_t flag);
    void setInterval(uint32_t interval);
    void setDrawer(IDrawer *drawer);

    // Read-only views for diagnostics and tests.
    size_t objectCount();
    bool hasTime(int32_t objectId);
    // Copies the entry of objectId into *out; false when it is not stored.
    bool entry(int32_t objectId, VideoObjectEntry *out);
    uint8_t command3Flag();
    uint8_t command4Flag();
    uint32_t interval();
    IDrawer *drawer();

private:
    std::map<int32_t, VideoObjectEntry> m_objects;
    std::map<int32_t, int32_t> m_times;
    AX_Mutex m_lock;
    uint8_t m_bCommand4 = 1;
    uint8_t m_bCommand3 = 1;
    uint32_t m_nLastFrame = 0;
    uint32_t m_nInterval = 30;
    IDrawer *m_pDrawer = nullptr; // the unit's, not owned
};
