#include "KeyValue.h"

#include "Common/Log.h"

#include <cstring>
#include <exception>

void QelKeyValue::set(int32_t newKey, int32_t size, const void *data)
{
    std::lock_guard<std::mutex> hold(lock);
    key = newKey;
    if (size < 1 || !data) {
        value.clear();
        return;
    }
    try {
        value.resize(static_cast<size_t>(size));
    } catch (const std::exception &e) {
        LOG_ERROR("Resize failed: %s\n", e.what());
        return;
    } catch (...) {
        LOG_ERROR("Resize failed: unknown exception\n");
        return;
    }
    std::memcpy(value.data(), data, static_cast<size_t>(size));
}

std::pair<bool, int32_t> QelKeyValue::convert()
{
    std::lock_guard<std::mutex> hold(lock);
    const size_t need = 4;
    if (value.size() < need) {
        LOG_ERROR("convert QelKeyValue failed, key: %d, size: %d, convert size: %d\n", key,
                  static_cast<int>(value.size()), static_cast<int>(need));
        return {false, 0};
    }
    const uint32_t v = uint32_t(value[0]) | uint32_t(value[1]) << 8 | uint32_t(value[2]) << 16 |
                       uint32_t(value[3]) << 24;
    return {true, static_cast<int32_t>(v)};
}
