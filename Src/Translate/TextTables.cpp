// Builds the label maps from the constant rows at load; a repeated key keeps
// its first text (emplace does not replace).
#include "Translate/TextTables_p.h"

const TextPair s_textPairsZh[] = {
#include "Translate/TextTableZh.inc"
};
const size_t s_textPairsZhCount = sizeof(s_textPairsZh) / sizeof(s_textPairsZh[0]);

const TextPair s_textPairsEn[] = {
#include "Translate/TextTableEn.inc"
};
const size_t s_textPairsEnCount = sizeof(s_textPairsEn) / sizeof(s_textPairsEn[0]);

const VehicleBrandRow s_vehicleBrandRows[] = {
#include "Translate/VehicleBrands.inc"
};
const size_t s_vehicleBrandRowCount = sizeof(s_vehicleBrandRows) / sizeof(s_vehicleBrandRows[0]);

namespace {

// The label rows, then every brand key that has a text (empty in Chinese).
TextMap buildTextMap(const TextPair *pairs, size_t count, bool english)
{
    TextMap map;
    map.reserve(count + s_vehicleBrandRowCount);
    for (size_t i = 0; i < count; ++i)
        map.emplace(pairs[i].key, pairs[i].text);
    for (size_t i = 0; i < s_vehicleBrandRowCount; ++i) {
        const VehicleBrandRow &row = s_vehicleBrandRows[i];
        if (row.englishText)
            map.emplace(row.key, english ? row.englishText : "");
    }
    return map;
}

TextMap initChineseTextTable() { return buildTextMap(s_textPairsZh, s_textPairsZhCount, false); }
TextMap initEnglishTextTable() { return buildTextMap(s_textPairsEn, s_textPairsEnCount, true); }

std::unordered_map<uint32_t, std::string> initVehicleBrandKeyMap()
{
    std::unordered_map<uint32_t, std::string> map;
    map.reserve(s_vehicleBrandRowCount);
    for (size_t i = 0; i < s_vehicleBrandRowCount; ++i)
        map.emplace(s_vehicleBrandRows[i].id, s_vehicleBrandRows[i].key);
    return map;
}

} // namespace

TextMap s_mapTextZh = initChineseTextTable();
TextMap s_mapTextEn = initEnglishTextTable();
std::unordered_map<uint32_t, std::string> s_mapVehicleBrandKey = initVehicleBrandKeyMap();
