// The six name-code tables and their hash indexes.
#include "DataParser/NameCodeTables.h"

#include <iterator>
#include <unordered_map>

// Maps the names used in JSON documents to numeric codes. Each table is a plain array that can be
// walked in order, and findNameCode searches it through a hash index built over the same rows. A
// caller passes the table itself, whose address selects the index, and gets back a pointer to the
// matching row or null. Tables and indexes are constant once built.
const NameCodeEntry s_eventTypeTable[] = {
#define TESSALINE_EVENT_ROW(id, name, code) {name, code},
    TESSALINE_EVENT_TYPES(TESSALINE_EVENT_ROW)
#undef TESSALINE_EVENT_ROW
    {"", -1},
};

// In a table with an empty-name row, looking up an empty text finds that row and its code -1,
// while an unknown name gives null; callers have to handle both.
const NameCodeEntry s_classTypeTable[] = {
#include "DataParser/ClassTypeNames.inc"
    {"", -1},
};

// Two names may share a code, so a code does not lead back to a single name: 0 is both
// "LeftToRight" and "Enter".
const NameCodeEntry s_directionTable[] = {
    {"LeftToRight", 0},
    {"Enter", 0},
    {"RightToLeft", 1},
    {"Leave", 1},
    {"Both", 2},
    {"", -1},
};

// Codes start at 1 here, so the row position is the code minus 1, and there is no empty row: an
// empty text gives null.
const NameCodeEntry s_objectActionTable[] = {
    {"Appear", 1},
    {"Move", 2},
    {"Stay", 3},
    {"Remove", 4},
    {"Disappear", 5},
    {"Split", 6},
    {"Merge", 7},
    {"Rename", 8},
};

// Codes equal the row positions: readers may use either.
const NameCodeEntry s_objectColorTable[] = {
    {"Red", 0},
    {"Yellow", 1},
    {"Green", 2},
    {"Cyan", 3},
    {"Blue", 4},
    {"Purple", 5},
    {"Black", 6},
    {"White", 7},
};

// Codes equal the row positions; the empty text is a real row here (3).
const NameCodeEntry s_eventActionTable[] = {
    {"Pulse", 0},
    {"Start", 1},
    {"Stop", 2},
    {"", 3},
};

namespace {

// Hash index over one table. It holds pointers to the rows and copies none, so the table must
// outlive it.
class NameCodeIndex {
public:
    // N comes from the array type, so this takes a real table and not a pointer to one.
    template <size_t N>
    explicit NameCodeIndex(const NameCodeEntry (&rows)[N]) : m_rows(rows)
    {
        m_byName.reserve(N);
        for (const NameCodeEntry &row : rows)
            m_byName.emplace(row.name, &row); // keeps the first row of a name
    }

    const NameCodeEntry *rows() const { return m_rows; }

    const NameCodeEntry *find(std::string_view text) const
    {
        auto it = m_byName.find(text);
        return it == m_byName.end() ? nullptr : it->second;
    }

private:
    const NameCodeEntry *m_rows;
    std::unordered_map<std::string_view, const NameCodeEntry *> m_byName;
};

// Tables are matched by address, not content: a copy of a table, or a pointer to a later row,
// finds no index. A new table must be added to this list to be searchable.
const NameCodeIndex *indexOf(const NameCodeEntry *table)
{
    // Built together on the first lookup; C++ makes other threads wait until that is done.
    static const NameCodeIndex s_indexes[] = {
        NameCodeIndex(s_eventTypeTable),   NameCodeIndex(s_classTypeTable),    NameCodeIndex(s_directionTable),
        NameCodeIndex(s_objectActionTable), NameCodeIndex(s_objectColorTable), NameCodeIndex(s_eventActionTable),
    };
    for (const NameCodeIndex &index : s_indexes)
        if (index.rows() == table)
            return &index;
    return nullptr;
}

} // namespace

// The match is exact, including case: "start" does not find "Start". The returned row lies in the
// table itself, so subtracting table from it gives the row position.
const NameCodeEntry *findNameCode(const NameCodeEntry *table, std::string_view text)
{
    const NameCodeIndex *index = indexOf(table);
    return index ? index->find(text) : nullptr;
}
