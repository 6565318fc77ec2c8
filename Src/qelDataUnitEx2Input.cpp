// Ex2 object input (code 14): self-sized Ex2 records kept per object and
// frame, selection records and the attribute blocks they may point at.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>

namespace {

const uint32_t kRecordSize = QEL_TRACK_EX2_SIZE;
// nStructSize is read from the host's bytes, so at least this much of a
// record must lie in the buffer before it is looked at.
const uint32_t kSizeFieldEnd = offsetof(QelTrackEx2Info, nStructSize) + sizeof(uint32_t);

// Copies the field because the position in the buffer need not be aligned; the caller must have
// checked that kSizeFieldEnd bytes are there.
uint32_t readStructSize(const uint8_t *at)
{
    uint32_t s = 0;
    std::memcpy(&s, at + offsetof(QelTrackEx2Info, nStructSize), sizeof s);
    return s;
}

} // namespace

// Walks records back to back, stepping by each one's declared size. A bad size ends the walk with
// -1, but records handled before it stay in effect.
int CQELDataUnit::ParserTrackEx2(const uint8_t *data, int len, uint32_t frame)
{
    AX_Guard guard(m_trackLock);
    const int32_t enabled = m_elementSlots[TESSALINE_ELEMENT_EX2_OBJECTS].enable;
    if (!data || len < 1 || !enabled) {
        LOG_ERROR("ParserTrackEx2 input parameter invalid %p %d %d %d\n", static_cast<const void *>(data), len,
                  enabled, static_cast<int>(frame));
        return -1;
    }
    // One heap record is reused for each step of the walk; a failed allocation returns -1 instead
    // of throwing.
    std::unique_ptr<QelTrackEx2Info> work(new (std::nothrow) QelTrackEx2Info);
    if (!work) {
        LOG_ERROR("ParserTrackEx2 Not Enough Memory!\n");
        return -1;
    }

    const uint32_t total = static_cast<uint32_t>(len);
    uint32_t offset = 0;
    while (offset < total) {
        const uint32_t left = total - offset;
        // Too few bytes left read as size 0, which the test below refuses before it divides; a
        // size of 0 would also keep offset from advancing.
        const uint32_t s = left >= kSizeFieldEnd ? readStructSize(data + offset) : 0;
        // A record must also end inside the buffer: after a shorter record a
        // size that divides len may still reach past its end.
        if (s == 0 || total % s != 0 || s > left) {
            LOG_ERROR("ParserTrackEx2 structSize:%d, pBuf->nStructSize:%d\n", static_cast<int>(kRecordSize),
                      static_cast<int>(s));
            return -1;
        }
        QelTrackEx2Info &rec = *work;
        // Clearing first leaves the tail of a shorter record as zeros and removes what the last
        // record left.
        std::memset(&rec, 0, sizeof rec);
        // A longer record is cut to the known size; the rest is skipped because offset advances by
        // s.
        std::memcpy(&rec, data + offset, s < kRecordSize ? s : kRecordSize);
        if (s != kRecordSize) {
            LOG_WARN("ParserTrackEx2 object size incompatibility detected (expect:%d actual:%d). Consider updating "
                     "the play library.\n",
                     static_cast<int>(kRecordSize), static_cast<int>(s));
            if (rec.subKind != TESSALINE_EX2_SUB_OBJECT_UNMASKED && rec.subKind != TESSALINE_EX2_SUB_SELECTION)
                rec.attrFlags &= ~kEx2AttrVersionMasked;
            // With another size these bytes can't be taken for pointers, so parseTrackEx2Attrs
            // finds null and copies nothing.
            rec.attrBlockSmall = nullptr;
            rec.attrBlockLarge = nullptr;
        }

        const std::string key = makeTrackKey(rec.classId, static_cast<int32_t>(rec.objectId));
        // Operator types below 3 store, 3 removes, and higher ones are logged and passed over.
        if (rec.operatorType < 3) {
            // Creates the entry for a new key. If a repeated selection is then not stored, the
            // list stays empty and selectTrackFrameEx2 answers -2 for it.
            TrackEx2FrameList &list = m_trackEx2Map[key];
            bool store = true;
            if (rec.subKind == TESSALINE_EX2_SUB_SELECTION) {
                const int32_t index =
                    reinterpret_cast<const uint8_t *>(&rec)[offsetof(QelEx2SelectionRecord, selectionIndex)];
                // Only a change of index selects: a first record with index 3 moves the selection
                // to its key and is stored, a second one with 3 is dropped, whatever its key.
                if (index == m_selectedIndexEx2) {
                    store = false;
                } else {
                    m_selectedObjectKey = key;
                    m_selectedIndexEx2 = index;
                }
            } else if (rec.subKind == TESSALINE_EX2_SUB_ATTR_SMALL || rec.subKind == TESSALINE_EX2_SUB_ATTR_LARGE) {
                parseTrackEx2Attrs(frame, rec);
            }
            if (store)
                pushTrackFrameEx2(list, frame, rec);
        } else if (rec.operatorType == 3) {
            LOG_DEBUG("Remove obj, OperatorType:%d objID:%s FrameNum:%d\n", 3, key.c_str(), static_cast<int>(frame));
            removeObjectStyleEx2(key);
            m_trackEx2Map.erase(key);
            // Unlike expireTrackEx2, this passes a null box and takes the class, id and type from
            // the record.
            if (const auto cb = drawOneTrackCB.load())
                cb(rec.classId, rec.objectId, 3, rec.objType, nullptr, 0);
        } else {
            LOG_DEBUG("ignore obj, OperatorType:%d objID:%s FrameNum:%d\n", rec.operatorType, key.c_str(),
                      static_cast<int>(frame));
        }
        offset += s;
    }
    return 0;
}

// Keeps the list in rising frame order with one entry per frame, holding a main and a second
// record. With 10, 12 and 14 stored, a record for 12 updates 12 and drops 14; one for 11 drops 12
// and 14 and is appended.
int CQELDataUnit::pushTrackFrameEx2(TrackEx2FrameList &list, uint32_t frame, const QelTrackEx2Info &record)
{
    const bool main = isMainEx2Type(record.objType);
    bool found = false;
    for (auto it = list.begin(); it != list.end();) {
        if (it->frame == frame) {
            // New data for the frame restarts the hold that selectTrackFrameEx2 counts.
            it->holdCount = 0;
            if (main) {
                it->main = record;
                it->hasMain = true;
            } else {
                // The plate field may be full: print it bounded.
                LOG_DEBUG("plateInfo: %.*s\n", static_cast<int>(sizeof it->second.plateText),
                          it->second.plateText);
                it->second = record;
                it->hasSecond = true;
            }
            found = true;
            ++it;
        } else if (it->frame < frame) {
            ++it;
        } else {
            // A record for an earlier frame drops every later one.
            it = list.erase(it);
        }
    }
    if (found)
        return 0;
    try {
        // Appending keeps the order, since every entry left is for an earlier frame.
        TrackEx2Frame &f = list.emplace_back();
        f.frame = frame;
        if (main) {
            f.main = record;
            f.hasMain = true;
        } else {
            f.second = record;
            f.hasSecond = true;
        }
    } catch (const std::exception &e) {
        LOG_ERROR("PUSH_BACK failed! %s\n", e.what());
        return -1;
    } catch (...) {
        LOG_ERROR("TRY_PUSH_BACK failed!\n");
        return -1;
    }
    return 0;
}

// Queues a copy of the attribute block for notifyExtraBlocksEx2. The record must be of one of the
// two attribute kinds, as anything but small is taken as large.
void CQELDataUnit::parseTrackEx2Attrs(uint32_t frame, const QelTrackEx2Info &record)
{
    const bool small = record.subKind == TESSALINE_EX2_SUB_ATTR_SMALL;
    const void *src = small ? record.attrBlockSmall : record.attrBlockLarge;
    if (!src) {
        LOG_ERROR(small ? "ATTR_0x95 flag set, but data pointer is null!\n"
                        : "ATTR_0x96 flag set, but data pointer is null!\n");
        return;
    }
    const size_t size = small ? QEL_EX2_ATTR_BLOCK_SMALL : QEL_EX2_ATTR_BLOCK_LARGE;
    std::list<TrackEx2AttrBlock> &blocks = small ? m_ex2AttrBlocksSmall : m_ex2AttrBlocksLarge;
    try {
        // The host's block lives only for this call: copy it now.
        TrackEx2AttrBlock block;
        block.frame = frame;
        const uint8_t *bytes = static_cast<const uint8_t *>(src);
        // The pointer carries no length: the host's block must hold the full constant size for its
        // kind.
        block.bytes.assign(bytes, bytes + size);
        blocks.push_back(std::move(block));
    } catch (const std::exception &e) {
        LOG_ERROR("PUSH_BACK failed! %s\n", e.what());
    }
}

void CQELDataUnit::removeObjectStyleEx2(const std::string &key)
{
    auto it = m_objectStyleMap.find(key);
    if (it == m_objectStyleMap.end())
        return;
    // The pen is handed over first, because its handle is lost with the entry.
    retirePen(it->second.pen);
    m_objectStyleMap.erase(it);
}

void CQELDataUnit::releaseObjectStylePensEx2()
{
    // Takes the lock itself, while removeObjectStyleEx2 leaves that to its caller. The entries
    // stay in the map.
    AX_Guard guard(m_trackLock);
    for (auto &entry : m_objectStyleMap)
        retirePen(entry.second.pen);
}
