// Binary rule arrays for tests: records of either wire form, packed behind
// their 16-byte header in one buffer (the header points at the records that
// follow it), with the means to make the buffer lie.
#pragma once

#include "TessalineRecords.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A zeroed record of its host size with type, name, id and enable 1.
QelWebRule makeWebRule(uint32_t type, const std::string &name, int32_t id = 0);
QelWebRuleEx makeWebRuleEx(uint32_t type, const std::string &name, int32_t id = 0);

class WebRuleBuffer {
public:
    template <typename Record> explicit WebRuleBuffer(const std::vector<Record> &records)
    {
        m_bytes.resize(sizeof(QelWebRuleArray));
        for (const Record &r : records) {
            const uint8_t *p = reinterpret_cast<const uint8_t *>(&r);
            m_bytes.insert(m_bytes.end(), p, p + sizeof r);
        }
        setCount(static_cast<int32_t>(records.size()));
        setFirstAt(sizeof(QelWebRuleArray));
    }

    void setCount(int32_t count) { std::memcpy(&m_bytes[offsetof(QelWebRuleArray, nRuleCnt)], &count, 4); }
    // The record address: an offset into this buffer, or any address.
    void setFirstAt(size_t offset) { setFirst(m_bytes.data() + offset); }
    void setFirst(const void *first) { std::memcpy(&m_bytes[offsetof(QelWebRuleArray, pRule)], &first, sizeof first); }
    // Writes a 32-bit value into the buffer at offset.
    void put32(size_t offset, uint32_t value) { std::memcpy(&m_bytes[offset], &value, 4); }
    // Offset of record i when every record has the host size of its form.
    template <typename Record> static size_t recordAt(size_t i)
    {
        return sizeof(QelWebRuleArray) + i * sizeof(Record);
    }

    // The first len bytes in a block of exactly that size (so that a read
    // past it is caught), the record address moved along when it pointed
    // into this buffer.
    std::unique_ptr<uint8_t[]> copy(size_t len) const;

    const void *data() const { return m_bytes.data(); }
    int len() const { return static_cast<int>(m_bytes.size()); }
    // The raw bytes, to cut or to change; after a resize setFirstAt again.
    std::vector<uint8_t> &bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};
