/*
 * Converts text between the ANSI code page, UTF-16 and UTF-8. The Windows-based converters ask for
 * the size first, then convert, and give an empty string on null input or failure. ANSI reaches
 * UTF-8 by way of UTF-16, and the host's encode type decides whether that route is taken. A
 * separate hand-written decoder fills caller-owned UTF-16 buffers.
 */
#include "Encoding.h"

#include <new>
#include <vector>

Relaxed<int32_t> s_stringEncodeType{0};

WideString ansiToWide(const char *text)
{
    if (!text)
        return WideString();
    // A source length of -1 makes n count the terminating zero, so a successful call returns at
    // least 1, even for an empty text.
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return WideString();
    std::vector<WCHAR> buf;
    try {
        buf.assign(size_t(n) + 1, 0);
    } catch (const std::bad_alloc &) {
        return WideString();
    }
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, buf.data(), n) <= 0)
        return WideString();
    return WideString(buf.data());
}

std::string wideToUtf8(const WCHAR *text)
{
    if (!text)
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::vector<char> buf;
    try {
        buf.assign(size_t(n) + 1, 0);
    } catch (const std::bad_alloc &) {
        return std::string();
    }
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buf.data(), n, nullptr, nullptr) <= 0)
        return std::string();
    return std::string(buf.data());
}

std::string ansiToUtf8(const char *text)
{
    if (!text || !*text)
        return std::string();
    return wideToUtf8(ansiToWide(text).c_str());
}

std::string hostTextToUtf8(const char *text)
{
    if (!text)
        return std::string();
    return s_stringEncodeType == 0 ? ansiToUtf8(text) : std::string(text);
}

int32_t utf8ToUtf16(uint16_t *dst, const uint8_t *src, int32_t maxBytes)
{
    if (!dst || maxBytes <= 0)
        return 0;
    if (!src) {
        dst[0] = 0;
        return 1;
    }
    int32_t consumed = 0;
    int32_t count = 0;
    while (consumed < maxBytes) {
        uint8_t b = src[consumed];
        if (b == 0) {
            dst[count++] = 0;
            return count;
        }
        // The lead byte alone sets the length. C3 A9 takes two bytes: 3 * 64 + 41 = 233, which is
        // U+00E9.
        int32_t len = b < 0x80 ? 1 : (b <= 0xDF ? 2 : 3);
        // A sequence cut by the terminator or the limit ends the text.
        bool cut = consumed + len > maxBytes;
        for (int32_t k = 1; !cut && k < len; ++k)
            cut = src[consumed + k] == 0;
        if (cut)
            break;
        uint16_t unit;
        if (len == 1)
            unit = b;
        else if (len == 2)
            unit = uint16_t((b & 0x1F) * 64 + (src[consumed + 1] & 0x3F));
        else
            unit = uint16_t((b & 0x0F) * 4096 + (src[consumed + 1] & 0x3F) * 64 + (src[consumed + 2] & 0x3F));
        dst[count++] = unit;
        consumed += len;
    }
    // With maxBytes 3, "abc" fills all three units, so 'c' is overwritten and 3 is returned. After
    // a cut, consumed is still below maxBytes, so the terminator has a unit of its own.
    if (consumed >= maxBytes) {
        // The limit ended the text: its last unit gives way to the terminator.
        dst[count - 1] = 0;
        return count;
    }
    dst[count++] = 0;
    return count;
}
