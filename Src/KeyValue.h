// QelKeyValue: one entry of a port's key/value store, the host's settings
// that have no call of their own. The store's map is guarded by the unit's
// m_keyValueLock (write for find/insert/erase, read for lookups); the entry's
// own mutex guards its bytes, so a reader converting an entry never sees a
// half-copied value.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

struct QelKeyValue {
    std::mutex lock;
    int32_t key = 0;
    std::vector<uint8_t> value;

    // Stores a copy of size bytes (size < 1 or a null value empties it). A
    // copy that cannot be made is logged and leaves the bytes unchanged.
    void set(int32_t newKey, int32_t size, const void *data);
    // The first four bytes as a little-endian i32; {false, 0} (logged) when
    // fewer are stored.
    std::pair<bool, int32_t> convert();
};
