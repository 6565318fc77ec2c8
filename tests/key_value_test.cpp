// The per-port key/value store: what is kept, erased and read back, the
// conversion to an integer, and writers beside readers on other threads.
#include "LogCapture.h"

#include "KeyValue.h"
#include "Tessaline.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

const int kCarNumberKey = 0x102001;

struct KeyValue : ::testing::Test {
    static const int kPort = 9801;
    CQELDataUnit *unit = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(DRAW_Open(kPort), 1);
        unit = CQELData::instance()->getUnit(kPort);
        ASSERT_NE(unit, nullptr);
    }
    void TearDown() override
    {
        unit->release();
        DRAW_Close(kPort);
    }
};

TEST_F(KeyValue, WritesEraseAndReadBack)
{
    const uint8_t four[4] = {0x01, 0x02, 0x03, 0x04};
    const uint8_t eight[8] = {0xFB, 0xFF, 0xFF, 0xFF, 9, 9, 9, 9};
    const uint8_t zero[4] = {0, 0, 0, 0};
    struct Step {
        const char *what;
        int key;
        const void *value;
        int size;
        bool stored;            // the key is in the map afterwards
        std::pair<bool, int32_t> read;
    };
    const Step steps[] = {
        {"four bytes, little-endian", 7, four, 4, true, {true, 0x04030201}},
        {"a second write replaces the first", 7, eight, 8, true, {true, -5}},
        {"size 0 erases", 7, four, 0, false, {false, 0}},
        {"erasing an absent key", 7, four, 0, false, {false, 0}},
        {"the known key as 0", kCarNumberKey, zero, 4, true, {true, 0}},
        {"a null value erases", kCarNumberKey, nullptr, 4, false, {false, 0}},
        {"negative sizes erase too", 9, four, -3, false, {false, 0}},
        {"any key", -1, four, 1, true, {false, 0}}, // stored, but too short to read as a number
    };
    for (const Step &s : steps) {
        EXPECT_EQ(DRAW_SetKeyValue(kPort, s.key, s.value, s.size), 0) << s.what;
        EXPECT_EQ(unit->m_keyValueMap.count(s.key), s.stored ? 1u : 0u) << s.what;
        EXPECT_EQ(unit->getKeyValue(s.key), s.read) << s.what;
    }
    EXPECT_EQ(unit->m_keyValueMap.at(-1).value, std::vector<uint8_t>{0x01});
}

TEST_F(KeyValue, StoresACopyOfTheHostsBytes)
{
    uint8_t host[4] = {5, 0, 0, 0};
    DRAW_SetKeyValue(kPort, 3, host, 4);
    host[0] = 6;
    EXPECT_EQ(unit->getKeyValue(3), std::make_pair(true, 5));
}

TEST_F(KeyValue, ShortValueLogsTheFailedConversion)
{
    const uint8_t two[2] = {0, 0};
    DRAW_SetKeyValue(kPort, kCarNumberKey, two, 2);
    LogCapture cap;
    EXPECT_EQ(unit->getKeyValue(kCarNumberKey), std::make_pair(false, 0));
    EXPECT_TRUE(cap.contains("convert QelKeyValue failed, key: 1056769, size: 2, convert size: 4\n"));
    LogCapture quiet;
    EXPECT_EQ(unit->getKeyValue(12345), std::make_pair(false, 0));
    EXPECT_FALSE(quiet.contains("convert QelKeyValue failed")) << "an absent key is not converted";
}

TEST(KeyValuePort, ClosedPortGivesMinusTwo)
{
    const int32_t v = 1;
    LogCapture cap;
    EXPECT_EQ(DRAW_SetKeyValue(9802, 1, &v, 4), -2);
    EXPECT_TRUE(cap.contains("DRAW_SetKeyValue nPort:9802, key:1, "));
}

TEST(KeyValueEntry, EmptyingAndConversionOfOneEntry)
{
    QelKeyValue e;
    const int32_t v = 42;
    e.set(1, 4, &v);
    EXPECT_EQ(e.convert(), std::make_pair(true, 42));
    e.set(1, 0, &v);
    EXPECT_TRUE(e.value.empty());
    e.set(2, 4, nullptr);
    EXPECT_EQ(e.key, 2);
    EXPECT_TRUE(e.value.empty());
}

// Host threads write and erase while the drawing thread reads: each value
// read is one that was written whole for that key.
TEST(KeyValueThreads, ReadersBesideWriters)
{
    const int port = 9803;
    ASSERT_EQ(DRAW_Open(port), 1);
    CQELDataUnit *unit = CQELData::instance()->getUnit(port);
    ASSERT_NE(unit, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};
    auto writer = [&](int base) {
        for (int i = 0; i < 2000; ++i) {
            const int key = base + i % 4;
            const int32_t value = key << 16 | (i & 0xFFFF);
            uint8_t bytes[8];
            std::memcpy(bytes, &value, 4);
            std::memset(bytes + 4, 0x77, 4);
            const int size = i % 5 == 0 ? 0 : (i % 3 == 0 ? 8 : 4);
            DRAW_SetKeyValue(port, key, bytes, size);
        }
    };
    auto reader = [&] {
        while (!stop.load()) {
            for (int key = 16; key < 24; ++key) {
                auto r = unit->getKeyValue(key);
                if (!r.first)
                    continue;
                if (r.second >> 16 != key)
                    ++badReads;
            }
        }
    };
    std::thread r1(reader), r2(reader);
    std::thread w1(writer, 16), w2(writer, 20);
    w1.join();
    w2.join();
    stop = true;
    r1.join();
    r2.join();
    EXPECT_EQ(badReads.load(), 0);
    for (int key = 16; key < 24; ++key) {
        if (unit->m_keyValueMap.count(key)) {
            EXPECT_EQ(unit->getKeyValue(key).second >> 16, key);
        }
    }
    unit->release();
    DRAW_Close(port);
}

} // namespace
