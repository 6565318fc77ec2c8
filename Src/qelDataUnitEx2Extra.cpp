// What hangs off the Ex2 layer besides ordinary objects: the queue records
// (polygons, queue line and length) and the records handed to the host's
// draw-extra callback (point record, object block, attribute blocks). The
// callback is called on the drawing thread with m_trackLock held; its data
// lives for the call only.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cstdio>
#include <cstring>

namespace {

// Gives the record's raw bytes, so that another layout laid over the same storage, such as
// QelEx2QueueRecord, can be read by its own offsets.
const uint8_t *bytesOf(const QelTrackEx2Info &r) { return reinterpret_cast<const uint8_t *>(&r); }

} // namespace

void CQELDataUnit::drawQueueLengthEx2(const QelTrackEx2Info &r)
{
    const uint8_t *rec = bytesOf(r);
    const int n = rec[offsetof(QelEx2QueueRecord, itemCount)];
    // The count is one byte of the input record, so it is bounded before it drives the loop and
    // the item offsets; zero items draw nothing.
    if (n < 1 || n > QEL_EX2_MAX_QUEUE_ITEMS || !m_pDrawer)
        return;
    const int32_t w = m_nWindowWidth, h = m_nWindowHeight;
    const int32_t dx = (w * 10) / 1024, dy = (w * 20) / 1024;
    // Record coordinates run on a scale of 8192 to the full extent: 4096 on a width of 1920 gives
    // 960.
    auto scaled = [&](const int16_t *p) {
        return POINT{static_cast<LONG>(p[0] * w / 8192), static_cast<LONG>(p[1] * h / 8192)};
    };
    // Draws one closed outline. Pen byte 0 leaves it out, 1 takes the track pen and any other
    // value the alarm pen; when that slot has no pen, no selection is made.
    auto polygon = [&](uint8_t penByte, const int16_t (*points)[2]) {
        if (penByte == 0)
            return;
        void *pen = penByte == 1 ? m_elementSlots[TESSALINE_ELEMENT_TRACK].pen : m_elementSlots[TESSALINE_ELEMENT_ALARM].pen;
        if (pen)
            m_pDrawer->selectPen(pen);
        POINT p[5];
        for (int k = 0; k < 4; ++k)
            p[k] = scaled(points[k]);
        p[4] = p[0];
        convertRegionPoints(p, 5, w, h);
        m_pDrawer->drawPolyline(p, 5);
    };

    for (int i = 0; i < n; ++i) {
        QelEx2QueueItem item;
        // The item is copied out because its byte offset need not suit the alignment of the
        // struct.
        std::memcpy(&item, rec + offsetof(QelEx2QueueRecord, items) + sizeof item * static_cast<size_t>(i),
                    sizeof item);
        polygon(item.penA, item.polygonA);
        polygon(item.penB, item.polygonB);

        POINT line[2] = {scaled(item.line), scaled(item.line + 2)};
        // Taken from the line before it is converted in place below. A line from (100,200) to
        // (300,220) at width 1920 has dx 18 and dy 37, so the text points are (182,163) and
        // (300,183).
        POINT text[2] = {{(line[0].x + line[1].x) / 2 - dx, line[0].y - dy}, {line[1].x, line[1].y - dy}};
        if (m_elementSlots[TESSALINE_ELEMENT_EX2_QUEUE_LINE].pen)
            m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_EX2_QUEUE_LINE].pen);
        convertRegionPoints(line, 2, w, h);
        m_pDrawer->drawLine(line[0], line[1]);

        std::string label = ex2CallbackText("qel.QueueLength");
        char value[16];
        std::snprintf(value, sizeof value, "%u", item.lengthCm / 100);
        label += value;
        convertRegionPoints(text, 2, w, h);
        m_pDrawer->drawString(label.c_str(), text, 2, 0x00FFFF, 16, 0, 0, false);
    }
}

// box is both input and output: it is sent as it came in, unless the record carries a box list,
// whose last entry then replaces it for the caller too.
void CQELDataUnit::notifyObjectPointEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, int16_t box[4],
                                        const TrackEx2Frame &s, uint32_t frame)
{
    if (c.specialShape != 4)
        return;
    const int n = ex2BoxListCount(r);
    if ((r.attrFlags & kEx2AttrBoxList) && n != 0) {
        int16_t current[4];
        std::memcpy(current, r.boxList[n - 1], sizeof current);
        const int pn = ex2BoxListCount(s.previous);
        // Only a drawing strictly between the two frames is interpolated. With frames 100 and 104,
        // drawing 101 gives t = 0.25, so 400 moving to 800 becomes 500.
        if (s.previousFrame != 0 && s.previousFrame < frame && frame < s.frame && pn > 0) {
            const float t =
                static_cast<float>(frame - s.previousFrame) / static_cast<float>(s.frame - s.previousFrame);
            for (int i = 0; i < 4; ++i) {
                const int16_t p = s.previous.boxList[pn - 1][i];
                current[i] = static_cast<int16_t>(static_cast<float>(current[i] - p) * t + static_cast<float>(p));
            }
        }
        scaleBoxEx2(current, box);
    }
    DrawExtraPointRecord point;
    std::memset(&point, 0, sizeof point);
    point.x = box[0];
    point.y = box[1];
    point.colour = m_elementSlots[TESSALINE_ELEMENT_ALARM].colour;
    // The pointer is loaded once, so the test and the call use the same callback even if it is
    // replaced meanwhile.
    if (const auto cb = drawExtraCB.load())
        cb(DRAW_EXTRA_KIND_POINT, &point, static_cast<int32_t>(sizeof point));
}

void CQELDataUnit::notifyObjectInfoEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, uint32_t frame)
{
    const auto cb = drawExtraCB.load();
    if (!cb)
        return;
    static const int16_t kNoBox[4] = {0, 0, 0, 0};
    const int n = ex2BoxListCount(r);
    const int16_t *source = kNoBox;
    // Main types use their own box; for the rest the last box-list entry comes before the
    // alternative box, and kNoBox is left when neither applies.
    if (isMainEx2Type(r.objType))
        source = r.box;
    else if ((r.attrFlags & kEx2AttrBoxList) && n != 0)
        source = r.boxList[n - 1];
    else if (r.attrFlags & kEx2AttrAltBox)
        source = r.altBox;

    DrawExtraObjectBlock block;
    // Clears fields and padding, since the block goes out as raw bytes.
    std::memset(&block, 0, sizeof block);
    block.objectId = r.objectId;
    block.objType = r.objType;
    block.classId = r.classId;
    scaleBoxEx2(source, block.box);
    block.lineColour = c.lineColour;
    block.frame = frame;
    block.attrFlags = r.attrFlags;
    const uint8_t *rec = bytesOf(r);
    // These runs are taken by fixed byte offset, so a change to the layout of QelTrackEx2Info
    // changes what the host receives.
    std::memcpy(block.vehicleBytes, rec + 76, sizeof block.vehicleBytes);
    std::memcpy(block.altBoxBytes, rec + 1356, sizeof block.altBoxBytes);
    std::memcpy(block.motionBytes, rec + 2460, sizeof block.motionBytes);
    std::memcpy(block.gpsBytes, rec + 2648, sizeof block.gpsBytes);
    cb(DRAW_EXTRA_KIND_EX2_OBJECT, &block, static_cast<int32_t>(sizeof block));
}

int CQELDataUnit::notifyExtraBlocksEx2(uint32_t frame)
{
    AX_Guard guard(m_trackLock);
    // Each new block reaches the host once, in order of arrival; the newest
    // is sent again while nothing newer exists.
    auto choose = [frame](std::list<TrackEx2AttrBlock> &list) -> const TrackEx2AttrBlock * {
        for (auto it = list.begin(); it != list.end();) {
            // Sent blocks older than the drawing are dropped until one qualifies. At drawing 12
            // with frame 10 sent and 11 unsent, 10 is erased and 11 returned; at 13 the lone 11 is
            // returned again.
            if (it->frame >= frame || list.size() == 1 || !it->sent) {
                it->sent = 1;
                return &*it;
            }
            it = list.erase(it);
        }
        // Reached only with a list that was empty on entry, because erasing stops at the last
        // block.
        return nullptr;
    };
    const TrackEx2AttrBlock *small = choose(m_ex2AttrBlocksSmall);
    const TrackEx2AttrBlock *large = choose(m_ex2AttrBlocksLarge);
    const auto cb = drawExtraCB.load();
    if (cb && small && small->bytes.size() == QEL_EX2_ATTR_BLOCK_SMALL)
        cb(DRAW_EXTRA_KIND_EX2_ATTR_SMALL, small->bytes.data(), QEL_EX2_ATTR_BLOCK_SMALL);
    if (cb && large && large->bytes.size() == QEL_EX2_ATTR_BLOCK_LARGE)
        cb(DRAW_EXTRA_KIND_EX2_ATTR_LARGE, large->bytes.data(), QEL_EX2_ATTR_BLOCK_LARGE);
    return 1;
}
