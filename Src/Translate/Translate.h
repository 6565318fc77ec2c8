// Label texts: key -> UTF-8 text in the current language (Chinese by
// default, English for any non-zero language type). The translation lock is
// the innermost lock of the library: nothing else is taken while it is held,
// so these calls may be made with any other lock held, from any thread.
// The tables are built by static initialisers; do not call these from a
// static initialiser of another file.
#pragma once

#include <string>

// The text of key in the current language; empty for a null key or a key the
// current table lacks.
std::string translate(const char *key);
// Replaces the texts of existing keys of the current language from a JSON
// object of key to text; members that are not keys, not strings or empty
// texts change nothing. 0 when the text is not JSON (or is refused: nested
// too deep, too large to hold), else 1. json is a zero-terminated text.
int setTranslateJson(const char *json);
// 0 selects Chinese, any other value English, for every later lookup.
void setLanguageType(int languageType);

// Held by the unit and the flow-statistics object; carries no state.
class CTranslate {
public:
    virtual ~CTranslate() = default;
};
