// JSON reading helpers (see JsonReadHelpers.h for the rules).
#include "DataParser/JsonReadHelpers.h"

#include "qelRuleInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Turns JSON text into a jsoncpp tree and reads values out of it without failing on an unexpected
// type. parseJsonText fills the root. jsonMember, jsonElement and findJsonMembers then walk it,
// giving the shared null value or leaving a null pointer for what is absent, so lookups can be
// chained. The jsonAs functions turn the value found into a text, flag or number, and copyJsonText
// and ParserPoints write into the caller's fixed storage. The reader settings are the only state
// kept between calls; returned references and views point into the tree and last only as long as
// it does.
const Json::CharReaderBuilder &readerBuilder()
{
    // Built once on the first call, which C++ guarantees even when several threads arrive
    // together, and only read afterwards.
    static const Json::CharReaderBuilder s_builder = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["stackLimit"] = QEL_JSON_STACK_LIMIT;
        return builder;
    }();
    return s_builder;
}

// An integer or real cut to 32 bits, reals truncated toward zero first;
// notice names what did not fit, as jsoncpp's own conversion does.
uint32_t truncateTo32(const Json::Value &v, bool toSigned)
{
    // Stays null while the value fits. A value out of range still yields its low 32 bits; the
    // notice does not change the result.
    const char *notice = nullptr;
    uint32_t bits = 0;
    switch (v.type()) {
    case Json::intValue: {
        Json::LargestInt i = v.asLargestInt();
        bool fits = toSigned ? (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
                             : (i >= 0 && i <= std::numeric_limits<uint32_t>::max());
        if (!fits)
            notice = toSigned ? "LargestInt out of Int range\n" : "LargestInt out of UInt range\n";
        // Going through the unsigned 64-bit type keeps the low 32 bits of a negative number: -1
        // becomes 4294967295, which jsonAsInt casts back to -1.
        bits = static_cast<uint32_t>(static_cast<uint64_t>(i));
        break;
    }
    case Json::uintValue: {
        Json::LargestUInt u = v.asLargestUInt();
        if (u >
            (toSigned ? uint64_t(std::numeric_limits<int32_t>::max()) : uint64_t(std::numeric_limits<uint32_t>::max())))
            notice = toSigned ? "LargestUInt out of Int range\n" : "LargestUInt out of UInt range\n";
        bits = static_cast<uint32_t>(u);
        break;
    }
    case Json::realValue: {
        // Truncating before the range test lets -0.5 pass as an unsigned 0 without a notice.
        double d = std::trunc(v.asDouble());
        double low = toSigned ? double(std::numeric_limits<int32_t>::min()) : 0.0;
        double high =
            toSigned ? double(std::numeric_limits<int32_t>::max()) : double(std::numeric_limits<uint32_t>::max());
        // Written as a negated "inside" test so that NaN, for which both comparisons are false,
        // also gets the notice.
        if (!(d >= low && d <= high))
            notice = toSigned ? "double out of Int range\n" : "double out of UInt range\n";
        // Infinity and NaN have no remainder to take and leave bits at 0.
        if (std::isfinite(d)) {
            // Converting a double that does not fit the integer type is undefined in C++, so the
            // value is first brought into 0 to 4294967295. For example 4294967297.0 gives 1, and
            // -3.0 gives -3.0, then 4294967293, which is -3 as a signed number.
            double m = std::fmod(d, 4294967296.0); // exact, within (-2^32, 2^32)
            if (m < 0)
                m += 4294967296.0;
            bits = static_cast<uint32_t>(m);
        }
        break;
    }
    case Json::booleanValue:
        bits = v.asBool() ? 1 : 0;
        break;
    default:
        break;
    }
    if (notice)
        std::fputs(notice, stdout);
    return bits;
}

} // namespace

bool parseJsonText(const char *begin, const char *end, Json::Value &root)
{
    // Each parse gets its own reader, so parses on different threads share just the constant
    // builder. The null last argument of parse drops jsoncpp's error text; the caller learns only
    // success or failure.
    std::unique_ptr<Json::CharReader> reader(readerBuilder().newCharReader());
    return reader->parse(begin, end, &root, nullptr);
}

// text must not be null, since strlen reads it at once.
bool parseJsonText(const char *text, Json::Value &root) { return parseJsonText(text, text + std::strlen(text), root); }

const Json::Value &jsonMember(const Json::Value &v, const char *key)
{
    // jsoncpp's find raises an error on a value such as an array or text, so other kinds are
    // turned away first.
    if (!v.isObject())
        return Json::Value::nullSingleton();
    const Json::Value *member = v.find(key, key + std::strlen(key));
    return member ? *member : Json::Value::nullSingleton();
}

JsonKeySet::JsonKeySet(std::initializer_list<std::string_view> keys) : JsonKeySet(keys.begin(), keys.size()) {}

// Groups the key indexes by name length, so that a lookup compares a name only with keys as long
// as itself. A key given twice keeps both indexes, and indexOf returns the lower one.
JsonKeySet::JsonKeySet(const std::string_view *keys, size_t count) : m_keys(keys, keys + count)
{
    for (size_t k = 0; k < count; ++k) {
        // The slot number is the length itself, so a 5-character key needs 6 slots, 0 to 5.
        if (m_byLength.size() <= keys[k].size())
            m_byLength.resize(keys[k].size() + 1);
        m_byLength[keys[k].size()].push_back(static_cast<int>(k));
    }
}

int JsonKeySet::indexOf(std::string_view name) const
{
    // A name longer than the longest key has no slot; this test also covers an empty set.
    if (name.size() >= m_byLength.size())
        return -1;
    for (int k : m_byLength[name.size()])
        if (m_keys[static_cast<size_t>(k)] == name)
            return k;
    return -1;
}

// Writes only the entries it finds, so the caller must pass found filled with null pointers, as
// JsonMembers does. The pointers lead into object and hold while it is unchanged.
void findJsonMembers(const Json::Value &object, const JsonKeySet &keys, const Json::Value **found, size_t capacity)
{
    if (!object.isObject())
        return;
    const auto end = object.end();
    for (auto it = object.begin(); it != end; ++it) {
        const char *nameEnd = nullptr;
        // The name is taken with its end pointer, which avoids a string copy per member and keeps
        // names containing a zero byte whole.
        const char *name = it.memberName(&nameEnd);
        const int k = keys.indexOf(std::string_view(name, static_cast<size_t>(nameEnd - name)));
        // The capacity test keeps a key set larger than the caller's array from writing past its
        // end.
        if (k >= 0 && static_cast<size_t>(k) < capacity)
            found[k] = &*it;
    }
}

const Json::Value &jsonElement(const Json::Value &v, Json::ArrayIndex i)
{
    // The array test is needed besides the size test, because an object also has a size above 0.
    if (!v.isArray() || i >= v.size())
        return Json::Value::nullSingleton();
    return v[i];
}

std::string_view jsonAsText(const Json::Value &v)
{
    const char *begin = nullptr;
    const char *end = nullptr;
    if (v.getString(&begin, &end))
        return std::string_view(begin, static_cast<size_t>(end - begin));
    if (v.isBool())
        return v.asBool() ? "true" : "false";
    return {};
}

bool jsonAsFlag(const Json::Value &v)
{
    switch (v.type()) {
    case Json::intValue:
        return v.asLargestInt() != 0;
    case Json::uintValue:
        return v.asLargestUInt() != 0;
    case Json::realValue:
        return v.asDouble() != 0.0;
    case Json::stringValue:
        // Only emptiness counts, so the texts "0" and "false" both read as true.
        return !jsonAsText(v).empty();
    case Json::booleanValue:
        return v.asBool();
    case Json::arrayValue:
    case Json::objectValue:
        return v.size() != 0;
    default:
        return false;
    }
}

double jsonAsFloat(const Json::Value &v)
{
    switch (v.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return v.asDouble();
    case Json::booleanValue:
        return v.asBool() ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

// Tests the stored type and not the value's convertibility: 5 gives 5, but 5.0, "5" and true give
// 0, as does 3000000000. jsonAsInt is the variant that converts and wraps instead.
int32_t jsonAsIntOrZero(const Json::Value &v)
{
    if (v.type() == Json::intValue) {
        Json::LargestInt i = v.asLargestInt();
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(i);
    } else if (v.type() == Json::uintValue) {
        Json::LargestUInt u = v.asLargestUInt();
        if (u < 2147483647u)
            return static_cast<int32_t>(u);
    }
    return 0;
}

uint32_t jsonAsUIntOrZero(const Json::Value &v)
{
    if (v.type() == Json::uintValue) {
        Json::LargestUInt u = v.asLargestUInt();
        if (u <= std::numeric_limits<uint32_t>::max())
            return static_cast<uint32_t>(u);
    } else if (v.type() == Json::intValue) {
        Json::LargestInt i = v.asLargestInt();
        if (i >= 0 && i <= std::numeric_limits<uint32_t>::max())
            return static_cast<uint32_t>(i);
    }
    return 0;
}

int32_t jsonAsInt(const Json::Value &v) { return static_cast<int32_t>(truncateTo32(v, true)); }

uint32_t jsonAsUInt(const Json::Value &v) { return truncateTo32(v, false); }

void copyJsonText(char *field, size_t width, std::string_view text)
{
    size_t n = text.size() < width ? text.size() : width;
    // An empty view may carry a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (n)
        std::memcpy(field, text.data(), n);
    // Clears what an earlier, longer text left behind: "ab" in a field of 4 bytes is followed by
    // two zeros.
    std::memset(field + n, 0, width - n);
}

bool ParserPoints(const Json::Value &array, int limit, QelPoint *points, int32_t *count)
{
    // Returns before *count is touched, so a caller with limit 0 keeps the count it had.
    if (limit < 1)
        return true;
    *count = 0;
    if (!array.isArray())
        return false;
    // An element the array does not hold (only a sparse array lacks one)
    // reads as null, which ends the points as an element of the wrong kind.
    const Json::ArrayIndex size = array.size();
    // The loop has no condition of its own; it ends at a missing or unsuitable element or at the
    // limit. With limit 4 and three good points, *count is 3 and the result false.
    for (int k = 0;; ++k) {
        if (static_cast<Json::ArrayIndex>(k) >= size)
            return false;
        const Json::Value &point = array[static_cast<Json::ArrayIndex>(k)];
        const bool isArray = point.isArray();
        if (!(isArray || point.isObject()) || point.size() < 2)
            return false;
        // x and y: elements 0 and 1; an object has no elements and gives (0, 0).
        points[k].x = isArray ? jsonAsIntOrZero(point[0u]) : 0;
        points[k].y = isArray ? jsonAsIntOrZero(point[1u]) : 0;
        *count = k + 1;
        if (k + 1 >= limit)
            return true;
    }
}

bool ParserPoints(const Json::Value &array, int limit, QelPoint *points, uint32_t *count)
{
    // Starts from the caller's count so that a limit below 1, which leaves n alone, writes the
    // same number back.
    int32_t n = static_cast<int32_t>(*count);
    bool full = ParserPoints(array, limit, points, &n);
    *count = static_cast<uint32_t>(n);
    return full;
}
