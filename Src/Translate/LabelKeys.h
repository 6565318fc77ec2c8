// Colour, vehicle-type and vehicle-brand numbers of the Ex2 labels turned
// into translation keys and texts. The tables are constant and read without a
// lock; the texts come from translate (Translate.h).
#pragma once

#include <cstdint>
#include <string>

struct ColorKeyEntry {
    uint32_t colour; // COLORREF 0x00BBGGRR
    char key[32];    // NUL-padded
};

struct VehicleTypeKeyEntry {
    const char *key;
    uint32_t code;
};

constexpr int COLOR_KEY_ROWS = 33;
constexpr int VEHICLE_TYPE_KEY_ROWS = 48;

// The last colour row (0xFFFFFF, "com.White") ends the scan and answers every
// colour not found before it.
extern const ColorKeyEntry s_colorKeyTable[COLOR_KEY_ROWS];
extern const VehicleTypeKeyEntry s_vehicleTypeKeyTable[VEHICLE_TYPE_KEY_ROWS];

// The text of the colour's key; colours match exactly.
std::string translateColor(uint32_t colour);
// The key (untranslated) of a vehicle-type code; "com.Unknow" for a code
// without a row.
const char *getVehicleTypeKey(uint32_t code);
// The text of the brand's key; empty for an unknown id.
std::string translateVehicleBrand(uint32_t id);
