// Text encoding helpers and the code-page conversions under them.
#include "Common/Encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The limit counts UTF-16 units with the terminator included, so a limit of 3 leaves room for two
// characters.
struct Utf16Case {
    const char *name;
    std::string src; // the source bytes, without a terminator unless written
    bool terminated;
    int32_t limit;
    std::vector<uint16_t> units; // what is written, terminator included
};

TEST(Encoding, Utf8ToUtf16)
{
    // The limit also bounds the source bytes. In "sequence cut by the limit" there are five bytes
    // and no terminator; with limit 4 the last byte of the three-byte sequence is out of reach, so
    // a, b and 0 are written although a fourth unit would fit. An incomplete sequence is dropped,
    // not replaced.
    const std::vector<Utf16Case> cases = {
        {"within the limit", "abc", true, 10, {'a', 'b', 'c', 0}},
        {"the limit drops the last character", "abc", true, 3, {'a', 'b', 0}},
        {"three-byte sequence", "\xE4\xB8\xAD", true, 10, {0x4E2D, 0}},
        {"two-byte sequence", "\xC3\xA9x", true, 10, {0x00E9, 'x', 0}},
        {"lead byte before the terminator", "a\xE4", true, 10, {'a', 0}},
        {"lead byte cut by the terminator", "a\xE4\xB8", true, 10, {'a', 0}},
        {"sequence cut by the limit", "ab\xE4\xB8\xAD", false, 4, {'a', 'b', 0}},
        {"limit of one", "abc", false, 1, {0}},
        {"empty text", "", true, 5, {0}},
    };
    for (const auto &c : cases) {
        // Exactly the source bytes on the heap, so that ASan sees any over-read.
        size_t n = c.src.size() + (c.terminated ? 1 : 0);
        std::unique_ptr<uint8_t[]> src(new uint8_t[n > 0 ? n : 1]);
        memcpy(src.get(), c.src.data(), c.src.size());
        if (c.terminated)
            src[c.src.size()] = 0;
        std::vector<uint16_t> dst(size_t(c.limit), 0xBEEF);
        int32_t count = utf8ToUtf16(dst.data(), src.get(), c.limit);
        // Asserted so that the loop below cannot read past dst when the count is wrong.
        ASSERT_EQ(count, int32_t(c.units.size())) << c.name;
        for (size_t i = 0; i < c.units.size(); ++i)
            EXPECT_EQ(dst[i], c.units[i]) << c.name << " unit " << i;
    }
}

// With a limit of 0 or less not even a terminator may be written, so both canaries must survive.
TEST(Encoding, Utf8ToUtf16WithoutRoomWritesNothing)
{
    uint16_t canary[2] = {0xBEEF, 0xBEEF};
    const uint8_t text[] = "abc";
    EXPECT_EQ(utf8ToUtf16(canary, text, 0), 0);
    EXPECT_EQ(utf8ToUtf16(canary, text, -5), 0);
    EXPECT_EQ(canary[0], 0xBEEF);
    EXPECT_EQ(canary[1], 0xBEEF);
}

TEST(Encoding, AnsiToUtf8)
{
    EXPECT_EQ(ansiToUtf8(nullptr), "");
    EXPECT_EQ(ansiToUtf8(""), "");
    EXPECT_EQ(ansiToUtf8("Rule 1"), "Rule 1");
    EXPECT_EQ(ansiToUtf8("\xCB\xCE\xCC\xE5"), "宋体");        // GBK
    EXPECT_EQ(ansiToUtf8("\xBA\xDA\xCC\xE5"), "黑体");
    EXPECT_EQ(ansiToUtf8("a\xFF"), "a\xEF\xBF\xBD") << "a bad byte is replaced, not the whole text lost";
    EXPECT_EQ(ansiToUtf8("a\xCB"), "a\xEF\xBF\xBD") << "a cut double-byte character";
}

TEST(Encoding, WideToUtf8)
{
    EXPECT_EQ(wideToUtf8(nullptr), "");
    const WCHAR zhong[] = {0x4E2D, 0};
    EXPECT_EQ(wideToUtf8(zhong), "中");
    // A surrogate pair for U+1F600 becomes one four-byte sequence, while half a pair becomes
    // U+FFFD.
    const WCHAR pair[] = {0xD83D, 0xDE00, 0};
    EXPECT_EQ(wideToUtf8(pair), "\xF0\x9F\x98\x80");
    const WCHAR lone[] = {'a', 0xD800, 'b', 0};
    // The literal is split because a hex escape takes all hex digits that follow, and the b would
    // become part of \xBD.
    EXPECT_EQ(wideToUtf8(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(ansiToWide("\xD6\xD0"), u"中");
}

TEST(Encoding, HostTextsFollowTheEncodingSetting)
{
    // The setting is global, so it is put back at the end. The checks are EXPECT and not ASSERT,
    // which would return early and leave it changed for later tests.
    const int saved = s_stringEncodeType;
    const char *utf8 = "\xE4\xB8\xAD"; // "中" in UTF-8
    s_stringEncodeType = 1;
    EXPECT_EQ(hostTextToUtf8(utf8), utf8);
    s_stringEncodeType = 0;
    EXPECT_NE(hostTextToUtf8(utf8), utf8) << "taken as GBK bytes";
    EXPECT_EQ(hostTextToUtf8("\xD6\xD0"), utf8);
    s_stringEncodeType = saved;
}

TEST(Encoding, CodePageCallsRefuseShortBuffers)
{
    WCHAR small[2];
    // A source length of -1 counts the terminator, so "abc" needs 4 units.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, small, 2), 0);
    // Read straight after the failing call, before another call can overwrite the error.
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, small, 2), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, small, 2), 0);
    char out[3];
    const WCHAR zhong[] = {0x4E2D, 0};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, zhong, -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, zhong, -1, out, 3, nullptr, nullptr), 0);
    BOOL used = FALSE;
    char ansi[8] = {};
    const WCHAR mixed[] = {'x', 0x00E9, 0};
    EXPECT_GT(WideCharToMultiByte(CP_ACP, 0, mixed, -1, ansi, 8, nullptr, &used), 0);
    // Only the x is checked, since the bytes for the second character depend on the code page.
    EXPECT_EQ(std::string(ansi).substr(0, 1), "x");
}

} // namespace
