// Translation lookup, language switch and host overrides.
#include "Translate/Translate.h"

#include "Common/AX_Mutex.h"
#include "DataParser/JsonReadHelpers.h"
#include "Translate/TextTables_p.h"

#include <cstdint>
#include <exception>

namespace {

// initTranslateLock: guards s_languageType and both text maps.
AX_Mutex s_translateMutex;
int32_t s_languageType = 0;

// Caller holds s_translateMutex.
TextMap &currentTextMap() { return s_languageType == 0 ? s_mapTextZh : s_mapTextEn; }

void setText(TextMap &map, const char *key, const std::string &text)
{
    auto it = map.find(key);
    if (it != map.end())
        it->second = text;
}

} // namespace

std::string translate(const char *key)
{
    if (!key)
        return std::string();
    const std::string wanted(key);
    AX_Guard hold(s_translateMutex);
    const TextMap &map = currentTextMap();
    auto it = map.find(wanted);
    return it == map.end() ? std::string() : it->second;
}

void setLanguageType(int languageType)
{
    AX_Guard hold(s_translateMutex);
    s_languageType = languageType;
}

int setTranslateJson(const char *json)
{
    if (!json)
        return 0;
    AX_Guard hold(s_translateMutex);
    Json::Value root;
    try {
        if (!parseJsonText(json, root))
            return 0;
    } catch (const std::exception &) {
        // Nested beyond the reader's depth limit, or out of memory.
        return 0;
    }
    TextMap &map = currentTextMap();
    for (auto &entry : map) {
        const Json::Value &member = jsonMember(root, entry.first.c_str());
        if (!member.isString())
            continue;
        std::string text = member.asString();
        if (text.empty())
            continue;
        // Each pair names one label; the drawing reads the first name of each.
        if (entry.first == "qel.Respirator" || entry.first == "qel.FaceMask") {
            setText(map, "qel.Respirator", text);
            setText(map, "qel.FaceMask", text);
        } else if (entry.first == "qel.HumanPants" || entry.first == "qel.Trousers") {
            setText(map, "qel.HumanPants", text);
            setText(map, "qel.Trousers", text);
        } else {
            entry.second = std::move(text);
        }
    }
    return 1;
}
