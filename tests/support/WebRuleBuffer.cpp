/*
 * Fills rule records of both forms through one template, and copies a packed rule buffer into a
 * block of exact size, redirecting the record pointer inside it to the copy.
 */
#include "WebRuleBuffer.h"

#include <algorithm>

namespace {
template <typename Record> Record makeRecord(uint32_t type, const std::string &name, int32_t id)
{
    Record r;
    std::memset(&r, 0, sizeof r);
    r.nStructSize = sizeof r;
    r.nRuleType = type;
    r.bEnable = 1;
    r.nDirection = -1;
    // A name as long as the field or longer is cut and leaves no terminating zero; a shorter one
    // is ended by the cleared bytes.
    std::memcpy(r.sRuleName, name.data(), std::min(name.size(), sizeof r.sRuleName));
    r.nRuleId = id;
    r.namePoint.x = -1;
    return r;
}
} // namespace

QelWebRule makeWebRule(uint32_t type, const std::string &name, int32_t id)
{
    return makeRecord<QelWebRule>(type, name, id);
}

QelWebRuleEx makeWebRuleEx(uint32_t type, const std::string &name, int32_t id)
{
    return makeRecord<QelWebRuleEx>(type, name, id);
}

std::unique_ptr<uint8_t[]> WebRuleBuffer::copy(size_t len) const
{
    std::unique_ptr<uint8_t[]> out(new uint8_t[len]);
    std::memcpy(out.get(), m_bytes.data(), std::min(len, m_bytes.size()));
    if (len >= sizeof(QelWebRuleArray)) {
        const uint8_t *first;
        std::memcpy(&first, &m_bytes[offsetof(QelWebRuleArray, pRule)], sizeof first);
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_bytes.data());
        const uintptr_t at = reinterpret_cast<uintptr_t>(first);
        // An address outside this buffer was set on purpose and is copied unchanged.
        if (at >= base && at < base + m_bytes.size()) {
            const uint8_t *moved = out.get() + (at - base);
            std::memcpy(&out[offsetof(QelWebRuleArray, pRule)], &moved, sizeof moved);
        }
    }
    return out;
}
