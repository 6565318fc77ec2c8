/*
 * Parses a records text into named byte buffers laid out like host structs. load() walks the lines
 * with at most one block open, a record or a value list; field lines go to setField(), which
 * resolves the dotted path through the layout tables and writes the bytes in place. Pointers to
 * texts are written at once, while pointers to buffers are noted as patches and written after the
 * last line, when no buffer grows any more. Pointers in the buffers refer to storage of this
 * object, so it has to outlive their use.
 */
#include "RecordFile.h"

#include "SceneText.h"

#include <iconv.h>

#include <cstdlib>
#include <cstring>

namespace demo {

namespace {

// Value lists of plain numbers, for payloads that follow a head record.
struct ValueType {
    const char *name;
    size_t size;
    bool isFloat;
};
// Signed and unsigned names of one size store the same bytes: -1 as u8 and 255 as i8 both give FF.
const ValueType kValueTypes[] = {{"u8", 1, false},  {"i8", 1, false},  {"u16", 2, false}, {"i16", 2, false},
                                 {"u32", 4, false}, {"i32", 4, false}, {"f32", 4, true}};

// "rgb:RRGGBB" is a COLORREF, anything else a number.
bool toValue(const std::string &s, long long &out)
{
    COLORREF c = 0;
    // Ten characters are the four of the prefix and six hex digits. A text that fails here still
    // goes to toInt, whose result decides.
    if (s.size() == 10 && s.compare(0, 4, "rgb:") == 0 && toColour(s.substr(4), c)) {
        out = c;
        return true;
    }
    return toInt(s, out);
}

// Stores the low `size` bytes, lowest first, and drops the rest without an error: 300 in one byte
// becomes 44, -2 in two bytes becomes FE FF. The shift works on the unsigned value so that
// negative numbers keep their two's complement bytes.
void putInt(uint8_t *to, size_t size, long long v)
{
    for (size_t i = 0; i < size; ++i)
        to[i] = static_cast<uint8_t>(static_cast<unsigned long long>(v) >> (8 * i));
}

bool putFloat(uint8_t *to, size_t size, const std::string &s)
{
    char *end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole word has to be consumed, so "1.5x" fails. The empty string needs its own test
    // because strtod stops at its terminator, which would look like success.
    if (s.empty() || *end != '\0')
        return false;
    if (size == sizeof(float)) {
        const float f = static_cast<float>(v);
        std::memcpy(to, &f, sizeof f);
    } else {
        std::memcpy(to, &v, sizeof v);
    }
    return true;
}

// A struct whose fields are integers of one size back to back (points,
// boxes) takes a flat list of numbers.
size_t flatElement(const StructLayout &layout)
{
    size_t covered = 0;
    for (const FieldLayout &f : layout.fields) {
        // One field of another kind or size rules the flat form out, since putInt is later called
        // with a single element size for the whole list.
        if (f.kind != FieldKind::Int || f.elemSize != layout.fields[0].elemSize)
            return 0;
        covered += f.size;
    }
    // Padding or a member left out of the table makes the sum fall short of the struct size; a
    // flat list would then put numbers at wrong offsets, so 0 is returned and the fields must be
    // named.
    return covered == layout.size ? layout.fields[0].elemSize : 0;
}

// "gbk:TEXT" is the text in the ANSI code page of the hosts (GBK), as a
// host hands plates and names in that encoding; other texts stay UTF-8.
bool hostText(const std::string &value, std::string &out)
{
    const std::string prefix = "gbk:";
    if (value.compare(0, prefix.size(), prefix) != 0) {
        out = value;
        return true;
    }
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in = value.substr(prefix.size());
    // A GBK character takes at most two bytes and a UTF-8 character at least one, so twice the
    // input length is enough room.
    out.assign(in.size() * 2 + 4, '\0');
    char *src = in.data(), *dst = out.data();
    size_t left = in.size(), room = out.size();
    const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    // iconv has lowered room to the bytes it left unused; cutting them off leaves the converted
    // text alone.
    out.resize(out.size() - room);
    return ok;
}

} // namespace

const std::vector<uint8_t> *RecordFile::buffer(const std::string &name) const
{
    auto it = m_buffers.find(name);
    return it == m_buffers.end() ? nullptr : &it->second;
}

// Walks the path part by part, adding field offsets and narrowing room to the bytes left in the
// field, then writes the values by the kind of the last field. Values beyond room are refused for
// numbers and cut off for texts.
bool RecordFile::setField(std::vector<uint8_t> &buf, size_t base, const StructLayout &top, const std::string &path,
                          const std::vector<std::string> &values, const std::string &rest,
                          const std::string &bufferName, std::string &error)
{
    const StructLayout *layout = &top;
    size_t offset = base;
    const FieldLayout *f = nullptr;
    size_t room = 0;
    // The bound includes path.size() so that the last part, which has no dot after it, is handled
    // too. For "a.b" start takes the values 0 and 2, then 4 ends the loop.
    for (size_t start = 0; start <= path.size();) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos)
            dot = path.size();
        std::string part = path.substr(start, dot - start);
        long index = -1;
        const size_t bracket = part.find('[');
        if (bracket != std::string::npos) {
            // For "points[3]" bracket is 6 and the length 9, so the substring starts at 7 and is 9
            // - 6 - 2 = 1 character long.
            if (part.back() != ']' || !toInt(part.substr(bracket + 1, part.size() - bracket - 2), index) || index < 0) {
                error = "bad index in " + path;
                return false;
            }
            part.resize(bracket);
        }
        // layout is null after a part that is no struct, so a further part has nothing to be
        // looked up in.
        if (!layout) {
            error = path + ": " + part + " is not inside a record";
            return false;
        }
        f = nullptr;
        for (const FieldLayout &candidate : layout->fields)
            if (part == candidate.name)
                f = &candidate;
        if (!f) {
            error = std::string(layout->name) + " has no field " + part;
            return false;
        }
        // An index counts rows. In a 3 by 2 array of 4-byte numbers a row is 8 bytes: index 2
        // skips 16 of the 24 bytes, index 3 skips 24 and is refused.
        const size_t skip = index < 0 ? 0 : static_cast<size_t>(index) * f->rowSize;
        if (skip >= f->size) {
            error = path + ": index out of range";
            return false;
        }
        offset += f->offset + skip;
        room = f->size - skip;
        layout = f->kind == FieldKind::Struct ? f->sub : nullptr;
        if (dot < path.size() && f->kind == FieldKind::Struct)
            room = layout->size; // one element of the array is entered
        start = dot + 1;
    }
    uint8_t *at = buf.data() + offset;
    switch (f->kind) {
    case FieldKind::Text: {
        std::string text;
        if (!hostText(rest, text)) {
            error = path + ": not convertible to GBK";
            return false;
        }
        // A text that is too long is cut at the end of the field, and then no terminator is
        // stored. A shorter one leaves the remaining bytes as they were, zero in a fresh record.
        std::memcpy(at, text.data(), text.size() < room ? text.size() : room);
        return true;
    }
    case FieldKind::Pointer: {
        if (values.size() != 1 || values[0] != "null") {
            // The target buffer may not exist yet and may still move as it grows, so only its name
            // and the place of the pointer are noted here.
            if (!values.empty() && values[0][0] == '@' && values.size() == 1) {
                m_patches.push_back({bufferName, offset, values[0].substr(1)});
            } else {
                // "path:FILE" names a file beside the records file.
                const std::string prefix = "path:";
                // The texts live in a deque because appending to it leaves existing elements where
                // they are; the addresses stored in earlier records stay valid.
                m_texts.push_back(rest.compare(0, prefix.size(), prefix) == 0 ? m_dir + "/" + rest.substr(prefix.size())
                                                                             : rest);
                const char *p = m_texts.back().c_str();
                std::memcpy(at, &p, sizeof p);
            }
        }
        return true;
    }
    case FieldKind::Float:
        if (values.size() * f->elemSize > room) {
            error = path + ": more values than the field holds";
            return false;
        }
        for (size_t i = 0; i < values.size(); ++i)
            if (!putFloat(at + i * f->elemSize, f->elemSize, values[i])) {
                error = path + ": not a number: " + values[i];
                return false;
            }
        return true;
    case FieldKind::Struct:
    case FieldKind::Int: {
        const size_t elem = f->kind == FieldKind::Int ? f->elemSize : flatElement(*f->sub);
        if (elem == 0) {
            error = path + " is a record: name its fields";
            return false;
        }
        // Lists may run on over the following elements. Ten points of two 4-byte numbers hold 20
        // values; starting at index 3, 80 - 24 = 56 bytes are left for 14.
        if (values.empty() || values.size() * elem > room) {
            error = path + ": expected 1 to " + std::to_string(room / elem) + " values";
            return false;
        }
        for (size_t i = 0; i < values.size(); ++i) {
            long long v = 0;
            if (!toValue(values[i], v)) {
                error = path + ": not a number: " + values[i];
                return false;
            }
            putInt(at + i * elem, elem, v);
        }
        return true;
    }
    }
    return false;
}

// Nothing is cleared at the start, so a second load on the same object would append to the buffers
// of the first; the scene player uses a fresh object for each load.
bool RecordFile::load(const std::string &path, std::string &error)
{
    std::string text;
    if (!readFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    m_dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    const std::vector<std::string> lines = splitLines(text);
    const StructLayout *layout = nullptr; // open record
    const ValueType *values = nullptr;    // open value list
    std::string name;
    size_t base = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> w = splitWords(lines[i]);
        if (w.empty())
            continue;
        // The message may be error itself. The new text is built completely before it is assigned,
        // so that overlap does no harm.
        auto bad = [&](const std::string &message) {
            error = path + ":" + std::to_string(i + 1) + ": " + message;
            return false;
        };
        if (w[0] == "end" && w.size() == 1) {
            if (!layout && !values)
                return bad("\"end\" outside a record");
            layout = nullptr;
            values = nullptr;
            continue;
        }
        if (layout) {
            const std::vector<std::string> v(w.begin() + 1, w.end());
            if (!setField(m_buffers[name], base, *layout, w[0], v, restAfter(lines[i], 1), name, error))
                return bad(error);
            continue;
        }
        if (values) {
            std::vector<uint8_t> &buf = m_buffers[name];
            for (const std::string &word : w) {
                const size_t at = buf.size();
                buf.resize(at + values->size);
                long long v = 0;
                if (values->isFloat ? !putFloat(buf.data() + at, values->size, word)
                                    : !(toValue(word, v) && (putInt(buf.data() + at, values->size, v), true)))
                    return bad("not a number: " + word);
            }
            continue;
        }
        if (w[0] == "record" && w.size() == 3) {
            layout = findLayout(w[1]);
            if (!layout)
                return bad("unknown record type " + w[1]);
            name = w[2];
            std::vector<uint8_t> &buf = m_buffers[name];
            // base is an offset, not a pointer, because resize may move the buffer. A second
            // record of the same name lands directly behind the first, which is how arrays are
            // made.
            base = buf.size();
            buf.resize(base + layout->size, 0);
            continue;
        }
        if (w[0] == "values" && w.size() == 3) {
            for (const ValueType &t : kValueTypes)
                if (w[1] == t.name)
                    values = &t;
            if (!values)
                return bad("unknown value type " + w[1]);
            name = w[2];
            // Creates the buffer even when the list turns out empty, so that a pointer field
            // naming it still finds a target.
            m_buffers[name];
            continue;
        }
        return bad("expected \"record TYPE NAME\" or \"values TYPE NAME\"");
    }
    if (layout || values) {
        error = path + ": the last record has no \"end\"";
        return false;
    }
    // Buffers are complete: pointers to them can be written now.
    for (const Patch &p : m_patches) {
        // find is used rather than operator[], which would create the missing buffer and hide a
        // misspelt name.
        auto target = m_buffers.find(p.target);
        if (target == m_buffers.end()) {
            error = path + ": no buffer named " + p.target;
            return false;
        }
        const uint8_t *address = target->second.data();
        std::memcpy(m_buffers[p.buffer].data() + p.offset, &address, sizeof address);
    }
    return true;
}

} // namespace demo
