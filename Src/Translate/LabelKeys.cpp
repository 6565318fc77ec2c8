// Number-to-key tables of the Ex2 labels.
#include "Translate/LabelKeys.h"

#include "Translate/TextTables_p.h"
#include "Translate/Translate.h"

const ColorKeyEntry s_colorKeyTable[COLOR_KEY_ROWS] = {
    {0x0000FF, "com.RedColor"},
    {0x007AFF, "qel.ColorOrange"},
    {0x00A5FF, "qel.ColorOrange"},
    {0x00FFFF, "com.Yellow"},
    {0x00FF00, "com.GreenColor"},
    {0x008000, "com.GreenColor"},
    {0xFFFF00, "com.Cyan"},
    {0xFF0000, "com.BlueColor"},
    {0xFF00FF, "com.Purple"},
    {0x800080, "com.Purple"},
    {0x808080, "com.Gray"},
    {0xCBC0FF, "qel.ColorPink"},
    {0xD30094, "com.DarkViolet"},
    {0x2A2AA5, "com.Brown"},
    {0x000080, "com.Maroon"},
    {0xC0C0C0, "com.Silver"},
    {0x696969, "com.DimGray"},
    {0xF5F5F5, "com.WhiteSmoke"},
    {0x0045FF, "com.DarkOrange"},
    {0x008CFF, "com.DarkOrange"},
    {0xE1E4FF, "com.MistyRose"},
    {0x4763FF, "qel.ColorTomato"},
    {0x008080, "qel.ColorOlive"},
    {0x00D7FF, "com.Gold"},
    {0x2F6B55, "com.DarkOliveGreen"},
    {0x00FF7F, "com.ChartReuse"},
    {0x2FFFAD, "com.GreenYellow"},
    {0x228B22, "com.ForestGreen"},
    {0x578B2E, "qel.ColorSeagreen"},
    {0xFFBF00, "com.DeepSkyBlue"},
    {0x90EE90, "com.PlateColor_ShadowGreen"},
    {0x000000, "com.Black"},
    {0xFFFFFF, "com.White"},
};

const VehicleTypeKeyEntry s_vehicleTypeKeyTable[VEHICLE_TYPE_KEY_ROWS] = {
    {"com.Unknow", 0},
    {"qel.VehiclePassengerCar", 1},
    {"qel.VehicleLargeTruck", 2},
    {"qel.MidTruck", 3},
    {"qel.Carriage", 4},
    {"qel.VehicleMicrobus", 5},
    {"qel.LightTruck", 6},
    {"qel.NonmotorTricycle", 7},
    {"qel.Motorcycle", 8},
    {"qel.Pederstrian", 9},
    {"SuvMpv", 10},
    {"qel.MidPassengerCar", 11},
    {"qel.VehicleTankCar", 12},
    {"urb.SUV", 13},
    {"urb.MPV", 14},
    {"urb.Bus", 15},
    {"urb.Pickup", 16},
    {"urb.MiniCarriage", 17},
    {"urb.OilTankTruck", 18},
    {"urb.SlotTankCar", 19},
    {"urb.ColdChainCar", 20},
    {"urb.DregsCar", 21},
    {"urb.ConcreteMixerTruck", 22},
    {"urb.Taxi", 23},
    {"urb.Police", 24},
    {"urb.Ambulance", 25},
    {"urb.NorCar", 26},
    {"urb.WateringCar", 27},
    {"urb.FireEngine", 29},
    {"urb.Tractor", 30},
    {"urb.MachineshopTruck", 31},
    {"urb.PowerLotVehicle", 32},
    {"urb.SuctionSewageTruck", 33},
    {"urb.VehicleTankTruck", 34},
    {"urb.Twocycle", 35},
    {"qel.VehicleBus", 36},
    {"urb.Excavator", 37},
    {"urb.Bulldozer", 38},
    {"urb.Crane", 39},
    {"urb.PumpTruck", 40},
    {"urb.Escort", 41},
    {"urb.ShovelLoader", 42},
    {"urb.Poultry", 46},
    {"urb.SnapBicycle", 201},
    {"urb.VanTricycle", 202},
    {"urb.MannedConvertibleTricycle", 203},
    {"urb.NoMannedConvertibleTricycle", 204},
    {"urb.Electricbike", 205},
};

std::string translateColor(uint32_t colour)
{
    int row = 0;
    while (s_colorKeyTable[row].colour != colour && s_colorKeyTable[row].colour != 0xFFFFFF)
        ++row;
    return translate(s_colorKeyTable[row].key);
}

const char *getVehicleTypeKey(uint32_t code)
{
    for (const VehicleTypeKeyEntry &row : s_vehicleTypeKeyTable)
        if (row.code == code)
            return row.key;
    return "com.Unknow";
}

std::string translateVehicleBrand(uint32_t id)
{
    auto it = s_mapVehicleBrandKey.find(id);
    return it == s_mapVehicleBrandKey.end() ? std::string() : translate(it->second.c_str());
}
