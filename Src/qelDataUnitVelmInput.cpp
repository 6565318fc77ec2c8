// VELM object input (code 24): a VelmObjData descriptor and the host memory
// it points to, copied whole into a VelmObject or not stored at all.
#include "qelDataUnit.h"

#include "Common/Log.h"

#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace {

// Why a descriptor was refused; the parser logs and stores nothing.
enum class VelmRefusal { None, NullData, BadType };

// Serves polylines and polygons alike. An empty list is accepted whatever its point address, while
// a counted list without points gives false. By then the caller has already added the list to obj,
// so a false result leaves a half-filled object that must be thrown away, as the parser does by
// returning early.
template <typename Head>
bool copyPoints(VelmObject::PointList<Head> &item, const Head &head, const VelmPoint *points)
{
    item.head = head;
    if (head.pointCount == 0)
        return true;
    if (!points)
        return false;
    item.points.assign(points, points + head.pointCount);
    return true;
}

// Copies the elements into obj. Throws what the containers throw.
VelmRefusal copyElements(VelmObject &obj, const VELM_OBJ_ELEMENT *elements, int count, const VELM_OBJ_ELEMENT *&bad)
{
    // A count of zero or less copies nothing and still returns None.
    for (int i = 0; i < count; ++i) {
        const VELM_OBJ_ELEMENT &e = elements[i];
        // Set before the checks, so after a refusal it names the refused element. It points into
        // the host's array, not into obj.
        bad = &e;
        if (e.type < 1 || e.type > 4)
            return VelmRefusal::BadType;
        // A host element without data (or a list without its points) would
        // be read through a null address.
        if (!e.data)
            return VelmRefusal::NullData;
        // The range check above leaves only 1 to 4, so default means type 4, the texts.
        switch (e.type) {
        case 1:
            obj.circles.push_back(*static_cast<const VelmCircle *>(e.data));
            break;
        case 2: {
            const VelmPolyline &src = *static_cast<const VelmPolyline *>(e.data);
            obj.polylines.emplace_back();
            if (!copyPoints(obj.polylines.back(), src.head, src.points))
                return VelmRefusal::NullData;
            break;
        }
        case 3: {
            const VelmPolygon &src = *static_cast<const VelmPolygon *>(e.data);
            obj.polygons.emplace_back();
            if (!copyPoints(obj.polygons.back(), src.head, src.points))
                return VelmRefusal::NullData;
            break;
        }
        default: {
            const VelmText &src = *static_cast<const VelmText *>(e.data);
            if (src.head.textLength != 0 && !src.text)
                return VelmRefusal::NullData;
            obj.texts.emplace_back();
            obj.texts.back().head = src.head;
            // The length decides what is copied, not a terminator. A null text gets here only with
            // length 0, and the empty literal then gives assign a valid address.
            obj.texts.back().text.assign(src.text ? src.text : "", src.head.textLength);
            break;
        }
        }
    }
    return VelmRefusal::None;
}

} // namespace

int CQELDataUnit::parserVelmData(const void *data, uint32_t len, uint32_t frameSeq)
{
    if (!data || len != sizeof(VelmObjData)) {
        LOG_ERROR("Input VELM data ERROR!\n");
        return -1;
    }
    VelmObjData in;
    // The local copy can be read whatever the alignment of data. Its pointers still lead to host
    // memory, which is why the elements are copied below.
    std::memcpy(&in, data, sizeof in);

    AX_Guard hold(m_velmLock);
    // Removes the whole list kept under the id and needs no elements. An id that isn't stored also
    // returns 0.
    if (in.op == 3) {
        m_velmObjectMap.erase(in.velmID);
        return 0;
    }
    // Any other operation is ignored but reported as success.
    if (in.op != 0 && in.op != 2)
        return 0;

    // Everything is built in a local object first, so a refusal or an exception halfway drops it
    // and leaves the objects already stored under the id untouched.
    try {
        VelmObject obj;
        obj.rec.velmID = in.velmID;
        obj.rec.frame = frameSeq;
        obj.rec.op = in.op;
        if (in.nameLength != 0 && in.pName)
            obj.name.assign(in.pName, in.nameLength);

        if (!in.pElements || !in.pElements[0].data) {
            LOG_ERROR("VELM_OBJ_ELEMENT data is null\n");
            return -1;
        }
        const VELM_OBJ_ELEMENT *bad = nullptr;
        switch (copyElements(obj, in.pElements, in.elementNum, bad)) {
        case VelmRefusal::None:
            break;
        case VelmRefusal::NullData:
            LOG_ERROR("VELM_OBJ_ELEMENT data is null\n");
            return -1;
        case VelmRefusal::BadType:
            LOG_ERROR("VELM_OBJ_ELEMENT data invalid, element type:%d, length:%d\n", bad->type, bad->length);
            return -1;
        }
        // Once the id's list exists, the splice cannot fail.
        std::list<VelmObject> single;
        // Operations 0 and 2 both append, so earlier objects with the same id stay in front of the
        // new one.
        single.push_back(std::move(obj));
        std::list<VelmObject> &objects = m_velmObjectMap[in.velmID];
        objects.splice(objects.end(), single);
    } catch (const std::exception &e) {
        LOG_ERROR("PUSH_BACK failed! %s\n", e.what());
        return -1;
    } catch (...) {
        LOG_ERROR("TRY_PUSH_BACK failed!\n");
        return -1;
    }
    return 0;
}

// Rebuilds the pointer form of the object on each call. The result points into this object's own
// containers, so it holds only until they change or record() runs again.
const VelmObjectRecord &VelmObject::record()
{
    m_polylineViews.clear();
    for (const auto &p : polylines)
        m_polylineViews.push_back({p.head, p.points.data()});
    m_polygonViews.clear();
    for (const auto &p : polygons)
        m_polygonViews.push_back({p.head, p.points.data()});
    m_textViews.clear();
    for (const auto &t : texts)
        m_textViews.push_back({t.head, t.text.c_str()});

    // Addresses are taken only after the view lists are complete, because a push_back may move
    // their storage.
    rec.nameLength = static_cast<uint32_t>(name.size());
    rec.name = name.c_str();
    rec.circles = circles.data();
    rec.circleCount = static_cast<uint32_t>(circles.size());
    rec.polylines = m_polylineViews.data();
    rec.polylineCount = static_cast<uint32_t>(m_polylineViews.size());
    rec.polygons = m_polygonViews.data();
    rec.polygonCount = static_cast<uint32_t>(m_polygonViews.size());
    rec.texts = m_textViews.data();
    rec.textCount = static_cast<uint32_t>(m_textViews.size());
    return rec;
}
