// The built-in label tables: constant (key, text) rows compiled in from
// TextTableZh.inc, TextTableEn.inc and VehicleBrands.inc, and the maps built
// from them while the library loads. The rows are constant-initialised, so
// the maps may be built from them by any static initialiser.
// The text maps are guarded by the translation lock (Translate.cpp); the
// brand map is never changed after load and is read without a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

struct TextPair {
    const char *key;
    const char *text;
};

struct VehicleBrandRow {
    uint32_t id;
    const char *key;
    const char *englishText; // null: the key is in neither text table
};

extern const TextPair s_textPairsZh[];
extern const size_t s_textPairsZhCount;
extern const TextPair s_textPairsEn[];
extern const size_t s_textPairsEnCount;
extern const VehicleBrandRow s_vehicleBrandRows[];
extern const size_t s_vehicleBrandRowCount;

using TextMap = std::unordered_map<std::string, std::string>;

extern TextMap s_mapTextZh;
extern TextMap s_mapTextEn;
extern std::unordered_map<uint32_t, std::string> s_mapVehicleBrandKey;
