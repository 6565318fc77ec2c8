// Records files: binary host records written as text, field by field, by the
// names of the public records headers (format: samples/README.md). A file
// holds named buffers; each record or value list appends to its buffer, and
// pointer fields point at another buffer or at a text, so nested records
// (groups of items, VELM elements) are built as the host builds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace demo {

struct StructLayout;

enum class FieldKind { Int, Float, Text, Pointer, Struct };

// One field of a record: `count` elements of `elemSize` bytes; an index
// given on it steps by `rowSize` (the first dimension of a 2-D array).
struct FieldLayout {
    const char *name;
    size_t offset;
    size_t size;
    size_t elemSize;
    size_t rowSize;
    FieldKind kind;
    bool isSigned;
    const StructLayout *sub; // kind Struct
};

struct StructLayout {
    const char *name;
    size_t size;
    std::vector<FieldLayout> fields;
};

// The layout of a record type of the public headers; null when unknown.
const StructLayout *findLayout(const std::string &name);

class RecordFile {
public:
    // False on the first bad line (message in error, with file and line).
    bool load(const std::string &path, std::string &error);
    // A buffer by name; null when the file has none of that name. Its
    // pointers stay valid as long as this object lives.
    const std::vector<uint8_t> *buffer(const std::string &name) const;

private:
    struct Patch {
        std::string buffer;
        size_t offset;
        std::string target;
    };
    bool setField(std::vector<uint8_t> &buf, size_t base, const StructLayout &layout, const std::string &path,
                  const std::vector<std::string> &values, const std::string &rest, const std::string &bufferName,
                  std::string &error);

    std::string m_dir; // of the file, for "path:" texts
    std::map<std::string, std::vector<uint8_t>> m_buffers;
    std::deque<std::string> m_texts; // what text pointers point at
    std::vector<Patch> m_patches;
};

} // namespace demo
