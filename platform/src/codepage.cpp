// MultiByteToWideChar / WideCharToMultiByte for CP_UTF8 (own codec) and
// CP_ACP (iconv; GBK unless WINLAYER_ACP names another encoding). As on
// Windows without MB_ERR_INVALID_CHARS, bad input is replaced, not refused.
#include <windows.h>

#include <errno.h>
#include <iconv.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

const char16_t kReplacement = 0xFFFD;

// The environment is read once, on the first call, so later changes to the variable have no
// effect. An empty value counts as unset.
const char *ansiEncoding()
{
    static const std::string name = [] {
        const char *env = getenv("WINLAYER_ACP");
        return std::string(env && *env ? env : "GBK");
    }();
    return name.c_str();
}

// iconv descriptors are not thread-safe: one pair per thread.
struct IconvPair {
    // iconv_open reports failure with this value, so it marks a descriptor that must be neither
    // used nor closed.
    iconv_t toWide = (iconv_t)-1;
    iconv_t fromWide = (iconv_t)-1;
    IconvPair()
    {
        // Naming the byte order keeps iconv from adding a byte order mark and matches the
        // low-byte-first packing in decodeAnsi and encodeAnsi.
        toWide = iconv_open("UTF-16LE", ansiEncoding());
        fromWide = iconv_open(ansiEncoding(), "UTF-16LE");
    }
    ~IconvPair()
    {
        if (toWide != (iconv_t)-1)
            iconv_close(toWide);
        if (fromWide != (iconv_t)-1)
            iconv_close(fromWide);
    }
};

IconvPair &iconvs()
{
    // Built on a thread's first conversion and closed when that thread ends. A failed open
    // therefore lasts for the life of the thread.
    static thread_local IconvPair pair;
    return pair;
}

// Appends to out and returns false only in strict mode, when out may already hold the text before
// the bad sequence.
bool decodeUtf8(const unsigned char *s, size_t n, bool strict, std::u16string &out)
{
    size_t i = 0;
    while (i < n) {
        unsigned c = s[i];
        if (c < 0x80) {
            out.push_back(char16_t(c));
            ++i;
            continue;
        }
        size_t len = 0;
        unsigned cp = 0, min = 0;
        // min is the smallest code point that needs this length. Stray continuation bytes and the
        // leads C0, C1 and F5 to FF match no case, so len stays 0 and marks them invalid.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; min = 0x10000; }
        size_t k = 1;
        bool ok = len != 0;
        for (; ok && k < len; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms, values past Unicode's end and encoded surrogates: E0 80 80
        // yields 0, below min 0x800, and ED A0 80 yields 0xD800.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            if (strict)
                return false;
            out.push_back(kReplacement);
            // k stops at the byte that broke the sequence, which is then decoded afresh: E4 BD 41
            // skips two bytes and gives U+FFFD, then 'A'. At least one byte is skipped, so the
            // loop ends.
            i += k > 1 ? k : 1;
            continue;
        }
        // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return true;
}

void encodeUtf8(const char16_t *s, size_t n, std::string &out)
{
    for (size_t i = 0; i < n; ++i) {
        unsigned cp = s[i];
        // Joins a high surrogate with the low one after it and consumes both. A surrogate without
        // its partner becomes U+FFFD below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // For example, U+4F60 becomes E4 BD A0.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
}

bool decodeAnsi(const char *s, size_t n, bool strict, std::u16string &out)
{
    iconv_t cd = iconvs().toWide;
    if (cd == (iconv_t)-1)
        return false;
    // Returns the descriptor to its initial state, since the thread reuses it and an earlier call
    // may have stopped partway.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(s);
    size_t inLeft = n;
    char buf[512];
    while (inLeft > 0) {
        char *o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        // Runs before the result is checked, because iconv may have converted good text ahead of
        // an error or a full buffer.
        for (char *p = buf; p + 1 < o; p += 2)
            out.push_back(char16_t((unsigned char)p[0] | ((unsigned char)p[1] << 8)));
        if (r != (size_t)-1)
            break;
        // Only the buffer was full. iconv has advanced in and inLeft, so the next round goes on
        // from there.
        if (errno == E2BIG)
            continue;
        if (strict)
            return false;
        out.push_back(kReplacement); // EILSEQ or a sequence cut by the end
        // Drops a single byte, so the next one is tried as the start of a character.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

// usedDefault is only ever set to true here, so the caller must start it at false.
bool encodeAnsi(const char16_t *s, size_t n, char defaultChar, bool &usedDefault, std::string &out)
{
    iconv_t cd = iconvs().fromWide;
    if (cd == (iconv_t)-1)
        return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string bytes;
    bytes.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        bytes.push_back(char(s[i] & 0xFF));
        bytes.push_back(char(s[i] >> 8));
    }
    char *in = &bytes[0];
    size_t inLeft = bytes.size();
    char buf[512];
    while (inLeft > 0) {
        char *o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, size_t(o - buf));
        if (r != (size_t)-1)
            break;
        if (errno == E2BIG)
            continue;
        out.push_back(defaultChar);
        usedDefault = true;
        // Skips one UTF-16 unit. A surrogate pair the encoding lacks thus takes two rounds and
        // gives two default characters.
        size_t skip = inLeft >= 2 ? 2 : inLeft;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

// Shared last step of both conversions. Sizes count units of T, and a terminator is included only
// if the input length covered it. Nothing is copied when the buffer is too small.
template <typename T> int deliver(const std::basic_string<T> &result, T *dst, int capacity)
{
    // Zero is the failure result, so an empty conversion has to be reported as an error.
    if (result.empty()) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // A size query, tested before dst so that dst may be null.
    if (capacity == 0)
        return int(result.size());
    if (!dst || capacity < 0 || size_t(capacity) < result.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(dst, result.data(), result.size() * sizeof(T));
    return int(result.size());
}

} // namespace

extern "C" {

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH src, int srcBytes, LPWSTR dst, int dstUnits)
{
    if (!src || srcBytes == 0 || srcBytes < -1 || dstUnits < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is converted and counted too: "abc" gives 4 units.
    size_t n = srcBytes == -1 ? strlen(src) + 1 : size_t(srcBytes);
    bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    std::u16string out;
    bool ok = false;
    if (codePage == CP_UTF8)
        ok = decodeUtf8(reinterpret_cast<const unsigned char *>(src), n, strict, out);
    else if (codePage == CP_ACP)
        ok = decodeAnsi(src, n, strict, out);
    else
        SetLastError(ERROR_INVALID_PARAMETER);
    if (!ok) {
        // For any other code page the error was already set above.
        if (codePage == CP_UTF8 || codePage == CP_ACP)
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return deliver<char16_t>(out, dst, dstUnits);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWCH src, int srcUnits, LPSTR dst, int dstBytes, LPCCH defaultChar,
                        LPBOOL usedDefault)
{
    if (!src || srcUnits == 0 || srcUnits < -1 || dstBytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = 0;
    if (srcUnits == -1) {
        // Counted by hand because wcslen expects the 32-bit wchar_t of Linux.
        while (src[n])
            ++n;
        ++n;
    } else {
        n = size_t(srcUnits);
    }
    std::string out;
    if (codePage == CP_UTF8) {
        encodeUtf8(src, n, out);
    } else if (codePage == CP_ACP) {
        bool used = false;
        if (!encodeAnsi(src, n, defaultChar ? *defaultChar : '?', used, out))
            return 0;
        // Written before delivery, so a size query reports it as well. CP_UTF8 leaves it
        // untouched.
        if (usedDefault)
            *usedDefault = used;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return deliver<char>(out, dst, dstBytes);
}

} // extern "C"
