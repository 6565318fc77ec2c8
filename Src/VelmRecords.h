// VelmObject: one stored VELM object (a copy of a host's VelmObjData with
// everything it pointed to), kept in CQELDataUnit::m_velmObjectMap under the
// VELM lock. The scalar fields live in the host-visible VelmObjectRecord;
// record() points its arrays at this object's own copies, so it is valid
// only until the object changes or goes.
#pragma once

#include "../Include/TessalineRecords.h"

#include <cstdint>
#include <string>
#include <vector>

struct VelmObject {
    // An element with a point list: the head, then the copied points.
    template <typename Head>
    struct PointList {
        Head head;
        std::vector<VelmPoint> points;
    };
    struct TextItem {
        VelmTextHead head;
        std::string text;
    };

    VelmObjectRecord rec = {}; // velmID, frame, lastDrawnFrame, op, drawCount
    std::string name;
    std::vector<VelmCircle> circles;
    std::vector<PointList<VelmPolylineHead>> polylines;
    std::vector<PointList<VelmPolygonHead>> polygons;
    std::vector<TextItem> texts;

    // The draw-extra kind-4 record (may allocate: std::bad_alloc).
    const VelmObjectRecord &record();

private:
    std::vector<VelmPolyline> m_polylineViews;
    std::vector<VelmPolygon> m_polygonViews;
    std::vector<VelmText> m_textViews;
};
