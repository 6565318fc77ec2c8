// Ioctl commands, the key/value store and the video object clock.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "VideoObject.h"

#include <new>

// ---- key/value store ----
// A write holds the map for the whole find, insert or erase; the entry's
// bytes are copied under its own mutex.
int CQELDataUnit::setKeyValue(int key, const void *value, int size)
{
    General::Korvane::CSFReadWriteMutexLock hold(&m_keyValueLock, true);
    if (!value || size < 1) {
        m_keyValueMap.erase(key);
        return 0;
    }
    try {
        m_keyValueMap[key].set(key, size, value);
    } catch (const std::bad_alloc &) {
        LOG_ERROR("Out of memory!\n");
    }
    return 0;
}

std::pair<bool, int32_t> CQELDataUnit::getKeyValue(int32_t key)
{
    General::Korvane::CSFReadWriteMutexLock hold(&m_keyValueLock, false);
    auto it = m_keyValueMap.find(key);
    if (it == m_keyValueMap.end())
        return {false, 0};
    return it->second.convert();
}

// A port without its store has no object to time: -3.
int CQELDataUnit::setTime(int time, int objectId)
{
    std::shared_ptr<CVideoObject> store = m_pVideoObject.load();
    if (!store)
        return -3;
    return store->setTime(time, objectId);
}
