// JSON reading helpers: how every JSON parser of the library reads a text
// and its values. The parsers never check a type before reading; instead
// every read below is defined for every kind of value:
// - a member is present when the object has it with a value other than null;
//   a member looked up on a value that is not an object is absent (null);
// - the size of a value is the element count of an array, the member count of
//   an object and 0 for anything else (so null reads as an empty array), and
//   element i of a value that is not an array is absent;
// - read as a text, a text gives itself, true and false give "true" and
//   "false", anything else the empty text;
// - read as a flag, a number is true when not 0, a text when not empty, an
//   array or object when not empty; absent and false are false;
// - read as a floating value, numbers give their value, true 1, else 0.
// Texts go into fixed fields through copyJsonText, cut to the field width.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

struct QelPoint;

// Nesting depth beyond which a document is refused. jsoncpp's parser
// recurses per level (about 400 bytes of stack each); 100 levels keep a parse
// well inside a 256 KiB host thread stack, while real documents nest about
// a dozen deep.
constexpr int QEL_JSON_STACK_LIMIT = 100;

// Parses [begin, end) into root; false when the text is not JSON (root is
// then unspecified). A document nested deeper than QEL_JSON_STACK_LIMIT throws
// std::runtime_error "Exceeded stackLimit in readValue().", which the input
// dispatch catches and logs. Comments are allowed, text after the first value
// is ignored, and a top level of any type is accepted.
bool parseJsonText(const char *begin, const char *end, Json::Value &root);
// The same for a zero-terminated text (the whole text up to its terminator).
bool parseJsonText(const char *text, Json::Value &root);

// The member key of v, or null when v is not an object or lacks it.
const Json::Value &jsonMember(const Json::Value &v, const char *key);
inline bool jsonHas(const Json::Value &v, const char *key) { return !jsonMember(v, key).isNull(); }
// Element i of v, or null when v is not an array or is shorter.
const Json::Value &jsonElement(const Json::Value &v, Json::ArrayIndex i);

// Declares enum Enum with a constant k<key> for each key of LIST (an X-macro
// list of bare names) and count after them, and names[count], the keys as
// texts in that order: the one list a reader's key set is made from.
#define QEL_JSON_KEY_ENUM(key) k##key,
#define QEL_JSON_KEY_NAME(key) #key,
#define QEL_JSON_KEY_TABLE(LIST, Enum, count, names)                                                         \
    enum Enum { LIST(QEL_JSON_KEY_ENUM) count };                                                              \
    constexpr std::string_view names[count] = {LIST(QEL_JSON_KEY_NAME)};

// A fixed set of member names, indexed once (a static of its reader) so that
// the members of an object under them are found in one pass over the
// object's members instead of one lookup per name. The texts must outlive it.
class JsonKeySet {
public:
    JsonKeySet(std::initializer_list<std::string_view> keys);
    template <size_t N> explicit JsonKeySet(const std::string_view (&keys)[N]) : JsonKeySet(keys, N) {}
    size_t size() const { return m_keys.size(); }
    // The index of name in the set, or -1.
    int indexOf(std::string_view name) const;

private:
    JsonKeySet(const std::string_view *keys, size_t count);
    std::vector<std::string_view> m_keys;
    std::vector<std::vector<int>> m_byLength; // indexes of the keys of each length
};

// The members of object under the names of a key set, by their index in it;
// a name the object lacks (any name, when object is not an object) reads as
// null, as jsonMember gives it. N: at least the set's size (keys past N are
// not looked for).
template <size_t N> class JsonMembers {
public:
    JsonMembers(const Json::Value &object, const JsonKeySet &keys);
    const Json::Value &operator[](size_t k) const { return m_found[k] ? *m_found[k] : Json::Value::nullSingleton(); }

private:
    const Json::Value *m_found[N] = {};
};

// found[k] = the member under key k, for k below capacity.
void findJsonMembers(const Json::Value &object, const JsonKeySet &keys, const Json::Value **found, size_t capacity);

template <size_t N> JsonMembers<N>::JsonMembers(const Json::Value &object, const JsonKeySet &keys)
{
    findJsonMembers(object, keys, m_found, N);
}

// The text of v by the rules above; the view lives as long as v.
std::string_view jsonAsText(const Json::Value &v);
bool jsonAsFlag(const Json::Value &v);
double jsonAsFloat(const Json::Value &v);

// A signed JSON integer within the signed 32-bit range, or an unsigned one
// below 2,147,483,647; everything else (reals, texts, flags, absent,
// integers out of range) gives 0.
int32_t jsonAsIntOrZero(const Json::Value &v);
// An unsigned JSON integer up to 4,294,967,295, or a signed one from 0 to
// that; everything else gives 0.
uint32_t jsonAsUIntOrZero(const Json::Value &v);

// jsoncpp's own integer conversions, made lenient: an integer or real gives
// its value (reals truncated toward zero) cut to 32 bits, with a one-line
// notice on standard output when it lies outside the target's range; true
// gives 1; everything else gives 0.
int32_t jsonAsInt(const Json::Value &v);
uint32_t jsonAsUInt(const Json::Value &v);

// Copies text into a fixed field of width bytes: at most width bytes, the rest
// of the field zeroed, so a text that fills the field has no terminator.
void copyJsonText(char *field, size_t width, std::string_view text);

// Reads up to limit points of a point array (each an array whose elements 0
// and 1 are x and y, through jsonAsIntOrZero) into points and sets *count to
// the number read. Stops with false at the first element that is absent, not
// an array or object, or of size below 2 (an object element gives (0, 0));
// true when limit points were read. A limit below 1 changes nothing and gives
// true. points must hold limit entries.
bool ParserPoints(const Json::Value &array, int limit, QelPoint *points, int32_t *count);
// The same for the unsigned counts of extension-block lines.
bool ParserPoints(const Json::Value &array, int limit, QelPoint *points, uint32_t *count);
