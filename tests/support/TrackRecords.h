// Track records as a host builds them for DRAW_InputTrackData, and a
// recorder of the draw-one-track callback.
//
//   std::vector<QelTrackInfo> batch = {trackRecord(3, 7, 1, {{512, 256, 40, 20}})};
//   DRAW_InputTrackData(port, 0, batch.data(), trackBytes(batch), 100);
#pragma once

#include "TessalineRecords.h"

#include <cstring>
#include <mutex>
#include <vector>

// One record: kind, object id, operator, points {x, y, half width, half
// height}; the point count and the box flag follow the points unless set.
inline QelTrackInfo trackRecord(int32_t kind, int32_t id, int32_t op, const std::vector<QelTrackPoint> &points,
                                uint8_t flags = 0)
{
    QelTrackInfo r;
    std::memset(&r, 0, sizeof r);
    r.nObjectKind = kind;
    r.nObjectID = id;
    r.nOperator = op;
    r.nFlags = flags;
    r.bBox = points.empty() ? 0 : 1;
    r.nPointNum = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size() && i < 10; ++i)
        r.points[i] = points[i];
    return r;
}

inline int trackBytes(const std::vector<QelTrackInfo> &batch)
{
    return static_cast<int>(batch.size() * sizeof(QelTrackInfo));
}

// What the draw-one-track callback was handed, call by call.
struct TrackCallbacks {
    struct Call {
        uint32_t classId;
        uint32_t objectId;
        int32_t operation;
        int32_t objectType;
        bool hasData;
        int32_t dataKind;
        std::vector<QelTrackPoint> points; // the first dataKind entries when data is a point list
        void *user;
    };
    std::mutex lock;
    std::vector<Call> calls;

    static int record(uint32_t classId, uint32_t objectId, int32_t operation, int32_t objectType, const void *data,
                      int32_t dataKind, void *user)
    {
        auto *self = static_cast<TrackCallbacks *>(user);
        Call c{classId, objectId, operation, objectType, data != nullptr, dataKind, {}, user};
        const auto *pts = static_cast<const QelTrackPoint *>(data);
        for (int32_t i = 0; pts && i < dataKind && i < 10; ++i)
            c.points.push_back(pts[i]);
        std::lock_guard<std::mutex> hold(self->lock);
        self->calls.push_back(c);
        return 0;
    }
};
