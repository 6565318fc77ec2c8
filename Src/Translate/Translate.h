// Label texts: key -> UTF-8 text in the current language (Chinese by
// default, English for any non-zero language type). The translation lock is
// the innermost lock of the library: nothing else is taken while it is held.
#pragma once

#include <string>

std::string translate(const char *key);
// Replaces the texts of existing keys of the current language from a JSON
// object; 0 when the text is not JSON, else 1.
int setTranslateJson(const char *json);
void setLanguageType(int languageType);

class CTranslate {
public:
    virtual ~CTranslate() = default;
};
