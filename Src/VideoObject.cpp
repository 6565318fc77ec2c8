// The video object store (see VideoObject.h).
#include "VideoObject.h"

#include "Common/Log.h"

#include <cstring>

namespace {

// The action code of an object that has left the scene.
constexpr int32_t kActionDisappear = 5;

} // namespace

// Takes a whole number of records or nothing: at 692 bytes a record, 1384 bytes give two, while
// 700 leave a remainder of 8 and return -1 with the store untouched. The lock covers the whole
// batch, so a refresh on another thread sees all of it or none.
int CVideoObject::inputData(const void *records, int nBytes, uint32_t frame)
{
    if (!records || nBytes < 1 || nBytes % static_cast<int>(sizeof(QelObjectInfo)) != 0)
        return -1;
    AX_Guard hold(m_lock);
    const int count = nBytes / static_cast<int>(sizeof(QelObjectInfo));
    const unsigned char *bytes = static_cast<const unsigned char *>(records);
    for (int i = 0; i < count; ++i) {
        QueuedObject item;
        // Copied as bytes, so the host's block needs no particular alignment.
        std::memcpy(&item.info, bytes + static_cast<size_t>(i) * sizeof(QelObjectInfo), sizeof item.info);
        item.frame = frame;
        const int32_t id = item.info.nObjectID;
        // Records after the zero id are dropped too, and the call still returns 0: ids 4, 0, 9
        // leave no object stored.
        if (id == 0) {
            m_objects.clear();
            break;
        }
        auto found = m_objects.find(id);
        if (found == m_objects.end()) {
            VideoObjectEntry &e = m_objects[id];
            e.queue.push_back(item);
            continue;
        }
        VideoObjectEntry &e = found->second;
        e.life = 10;
        // A front record queued for frame 0 gives way to the next record of its object: a queue of
        // [0] that receives frame 7 becomes [7].
        if (!e.queue.empty() && e.queue.front().frame == 0)
            e.queue.pop_front();
        e.queue.push_back(item);
    }
    return 0;
}

void CVideoObject::refresh(uint32_t frame)
{
    AX_Guard hold(m_lock);
    if (frame != m_nLastFrame) {
        m_nLastFrame = frame;
        for (auto it = m_objects.begin(); it != m_objects.end();) {
            VideoObjectEntry &e = it->second;
            bool removed = false;
            // The last due record in arrival order wins, not the highest frame. With frames 5, 8
            // and 12 queued, refresh(10) makes 8 current and the trimming below drops 5; 8 stays
            // queued and is applied again next time.
            for (const QueuedObject &item : e.queue) {
                if (item.frame > frame)
                    continue;
                if (item.info.nAction == kActionDisappear) {
                    // The time goes first because its key is read through the iterator that the
                    // next line invalidates. After that erase, e and the queue being walked are
                    // gone, so the loop must be left at once.
                    m_times.erase(it->first);
                    it = m_objects.erase(it);
                    removed = true;
                    break;
                }
                e.current = item.info;
                // Signed, with -1 for no current record. The trimming below therefore compares in
                // 64 bits: as unsigned, -1 would be 4294967295 and records not yet due would be
                // dropped.
                e.currentFrame = static_cast<int32_t>(item.frame);
            }
            if (removed)
                continue;
            // One stale record goes per refresh.
            if (!e.queue.empty() && static_cast<int64_t>(e.queue.front().frame) < e.currentFrame)
                e.queue.pop_front();
            ++it;
        }
    }
    // Takes m_lock a second time on this thread, which works only because the lock is re-entrant.
    printObjects();
}

void CVideoObject::printObjects()
{
    AX_Guard hold(m_lock);
    for (const auto &object : m_objects) {
        const VideoObjectEntry &e = object.second;
        if (e.currentFrame > 0)
            LOG_DEBUG("hwnd,unit.lastObject objectId::%d CVideoObject::refresh:%d object frame:%d\n",
                      e.current.nObjectID, static_cast<int>(m_nLastFrame), e.currentFrame);
    }
}

// Keeps m_nLastFrame and the host's values. Records queued after a clear for the frame last
// refreshed wait until refresh gets a different frame number.
void CVideoObject::clear()
{
    AX_Guard hold(m_lock);
    for (auto &object : m_objects) {
        VideoObjectEntry &e = object.second;
        e.queue.clear();
        if (e.currentFrame > 0)
            LOG_DEBUG("object clear id:%d\n", e.current.nObjectID);
    }
    m_objects.clear();
    m_times.clear();
}

int CVideoObject::setTime(int time, int objectId)
{
    AX_Guard hold(m_lock);
    // Checked before the lookup, so a negative time for an unknown object gives -2, not -3.
    if (time < 0)
        return -2;
    if (m_objects.find(objectId) == m_objects.end())
        return -3;
    m_times[objectId] = time;
    return 0;
}

void CVideoObject::setCommand3Flag(uint8_t flag)
{
    AX_Guard hold(m_lock);
    m_bCommand3 = flag;
}

void CVideoObject::setCommand4Flag(uint8_t flag)
{
    AX_Guard hold(m_lock);
    m_bCommand4 = flag;
}

void CVideoObject::setInterval(uint32_t interval)
{
    AX_Guard hold(m_lock);
    m_nInterval = interval;
}

void CVideoObject::setDrawer(IDrawer *drawer)
{
    AX_Guard hold(m_lock);
    m_pDrawer = drawer;
}

size_t CVideoObject::objectCount()
{
    AX_Guard hold(m_lock);
    return m_objects.size();
}

bool CVideoObject::hasTime(int32_t objectId)
{
    AX_Guard hold(m_lock);
    return m_times.count(objectId) != 0;
}

// The copy includes the queue, so it stays valid after the lock is released. out must not be null
// when the object is stored; on false it is left unchanged.
bool CVideoObject::entry(int32_t objectId, VideoObjectEntry *out)
{
    AX_Guard hold(m_lock);
    auto found = m_objects.find(objectId);
    if (found == m_objects.end())
        return false;
    *out = found->second;
    return true;
}

uint8_t CVideoObject::command3Flag()
{
    AX_Guard hold(m_lock);
    return m_bCommand3;
}

uint8_t CVideoObject::command4Flag()
{
    AX_Guard hold(m_lock);
    return m_bCommand4;
}

uint32_t CVideoObject::interval()
{
    AX_Guard hold(m_lock);
    return m_nInterval;
}

IDrawer *CVideoObject::drawer()
{
    AX_Guard hold(m_lock);
    return m_pDrawer;
}
