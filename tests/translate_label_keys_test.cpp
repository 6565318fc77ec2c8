// Colour, vehicle-type and brand numbers to keys and texts, in both languages.
#include "Translate/LabelKeys.h"
#include "Translate/Translate.h"

#include <gtest/gtest.h>


namespace {

// Puts the default language back however a test ends.
struct LanguageScope {
    // In these tables 0 is Chinese and 1 is English. The scope does not remember the language it
    // found, so an inner scope inside an outer one would leave 0 behind and not the outer one's
    // choice.
    explicit LanguageScope(int language) { setLanguageType(language); }
    ~LanguageScope() { setLanguageType(0); }
};

// Colours keep red in the lowest byte, 0x0000FF being red and 0xFF0000 blue. Several colours may
// share one key and its texts, as 0x007AFF and 0x00A5FF are both orange, so a key does not lead
// back to one colour.
struct ColorRow {
    uint32_t colour;
    const char *key;
    const char *zh;
    const char *en;
};

// clang-format off
const ColorRow kColorRows[COLOR_KEY_ROWS] = {
    {0x0000FF, "com.RedColor", "红色", "Red"},
    {0x007AFF, "qel.ColorOrange", "橙色", "Orange"},
    {0x00A5FF, "qel.ColorOrange", "橙色", "Orange"},
    {0x00FFFF, "com.Yellow", "黄色", "Yellow"},
    {0x00FF00, "com.GreenColor", "绿色", "Green"},
    {0x008000, "com.GreenColor", "绿色", "Green"},
    {0xFFFF00, "com.Cyan", "青色", "Cyan"},
    {0xFF0000, "com.BlueColor", "蓝色", "Blue"},
    {0xFF00FF, "com.Purple", "紫色", "Purple"},
    {0x800080, "com.Purple", "紫色", "Purple"},
    {0x808080, "com.Gray", "灰色", "Gray"},
    {0xCBC0FF, "qel.ColorPink", "粉色", "Pink"},
    {0xD30094, "com.DarkViolet", "暗紫色", "Dark Violet"},
    {0x2A2AA5, "com.Brown", "棕色", "Brown"},
    {0x000080, "com.Maroon", "栗色", "Chestnut"},
    {0xC0C0C0, "com.Silver", "银灰色", "Silver"},
    {0x696969, "com.DimGray", "暗灰色", "Dark Gray"},
    {0xF5F5F5, "com.WhiteSmoke", "白烟色", "White Smoke"},
    {0x0045FF, "com.DarkOrange", "深橙色", "Dark Orange"},
    {0x008CFF, "com.DarkOrange", "深橙色", "Dark Orange"},
    {0xE1E4FF, "com.MistyRose", "浅玫瑰色", "Light Rose"},
    {0x4763FF, "qel.ColorTomato", "番茄红色", "Tomato Red"},
    {0x008080, "qel.ColorOlive", "橄榄色", "Olive"},
    {0x00D7FF, "com.Gold", "金色", "Gold"},
    {0x2F6B55, "com.DarkOliveGreen", "暗橄榄绿色", "Dark Olive Green"},
    {0x00FF7F, "com.ChartReuse", "黄绿色", "Yellow Green"},
    {0x2FFFAD, "com.GreenYellow", "绿黄色", "Green Yellow"},
    {0x228B22, "com.ForestGreen", "森林绿色", "Forest Green"},
    {0x578B2E, "qel.ColorSeagreen", "海洋绿色", "Ocean Green"},
    {0xFFBF00, "com.DeepSkyBlue", "天蓝色", "Dark Sky Blue"},
    {0x90EE90, "com.PlateColor_ShadowGreen", "渐变绿", "Green Gradient"},
    {0x000000, "com.Black", "黑色", "Black"},
    {0xFFFFFF, "com.White", "白色", "White"},
};

// One expected row: the code, the key it must give, and the text of that key in each language.
struct VehicleTypeRow {
    uint32_t code;
    const char *key;
    const char *zh;
    const char *en;
};

// The rows must stand in the order of the table under test, since one check goes by position. The
// codes have gaps at 28, at 43 to 45 and from 47 to 200. Too many rows here do not compile; too
// few leave a null key at the end, which fails the comparison. Texts may repeat: codes 1 and 15
// are both "Bus" in English but differ in Chinese.
const VehicleTypeRow kVehicleTypeRows[VEHICLE_TYPE_KEY_ROWS] = {
    {0, "com.Unknow", "未知", "Unknown"},
    {1, "qel.VehiclePassengerCar", "客车", "Bus"},
    {2, "qel.VehicleLargeTruck", "大货车", "Heavy Truck"},
    {3, "qel.MidTruck", "中货车", "Medium Truck"},
    {4, "qel.Carriage", "轿车", "Sedan"},
    {5, "qel.VehicleMicrobus", "面包车", "Van"},
    {6, "qel.LightTruck", "小货车", "Light Truck"},
    {7, "qel.NonmotorTricycle", "三轮车", "Tricycle"},
    {8, "qel.Motorcycle", "摩托车", "Motorcycle"},
    {9, "qel.Pederstrian", "行人", "Pedestrian"},
    {10, "SuvMpv", "suv-mpv", "suv-mpv"},
    {11, "qel.MidPassengerCar", "中客车", "Medium Bus"},
    {12, "qel.VehicleTankCar", "危险品运输车", "Dangerous Goods Vehicle"},
    {13, "urb.SUV", "SUV", "SUV"},
    {14, "urb.MPV", "MPV", "MPV"},
    {15, "urb.Bus", "公交车", "Bus"},
    {16, "urb.Pickup", "皮卡车", "Pickup"},
    {17, "urb.MiniCarriage", "微型车", "Minicar"},
    {18, "urb.OilTankTruck", "油罐车", "Fuel Tanker"},
    {19, "urb.SlotTankCar", "槽罐车", "Tank Truck"},
    {20, "urb.ColdChainCar", "冷链车", "Refrigerated Truck"},
    {21, "urb.DregsCar", "渣土车", "Construction Truck"},
    {22, "urb.ConcreteMixerTruck", "混凝土搅拌", "Mixer Truck"},
    {23, "urb.Taxi", "出租车", "Taxi"},
    {24, "urb.Police", "警车", "Police Car"},
    {25, "urb.Ambulance", "救护车", "Ambulance"},
    {26, "urb.NorCar", "普通车辆", "General Vehicle"},
    {27, "urb.WateringCar", "环卫车", "Sanitation Truck"},
    {29, "urb.FireEngine", "消防车", "Fire Engine"},
    {30, "urb.Tractor", "拖拉机", "Tractor"},
    {31, "urb.MachineshopTruck", "工程车", "Engineering Truck"},
    {32, "urb.PowerLotVehicle", "粉粒物料车", "Powder Material Truck"},
    {33, "urb.SuctionSewageTruck", "吸污车", "Suction Sewage Truck"},
    {34, "urb.VehicleTankTruck", "普通罐车", "General Tank Truck"},
    {35, "urb.Twocycle", "二轮车", "Two-wheeled Vehicle"},
    {36, "qel.VehicleBus", "校车", "School Bus"},
    {37, "urb.Excavator", "挖掘车", "Excavator"},
    {38, "urb.Bulldozer", "推土车", "Bulldozer"},
    {39, "urb.Crane", "吊车", "Crane"},
    {40, "urb.PumpTruck", "泵车", "Pump Truck"},
    {41, "urb.Escort", "压运车", "Armored Vehicle"},
    {42, "urb.ShovelLoader", "铲车", "Wheel Loader"},
    {46, "urb.Poultry", "禽畜车", "Livestock Truck"},
    {201, "urb.SnapBicycle", "自行车", "Bicycle"},
    {202, "urb.VanTricycle", "厢式三轮车", "Van Cargo Tricycle"},
    {203, "urb.MannedConvertibleTricycle", "载人敞篷三轮车", "Open Tricycle With Passenger"},
    {204, "urb.NoMannedConvertibleTricycle", "不载人敞篷三轮车", "Open Tricycle Without Passenger"},
    {205, "urb.Electricbike", "二轮电瓶车", "Two-wheeled Electric Moped"},
};
// clang-format on

} // namespace

TEST(TranslateLabelKeys, ColourRowsAndTheirTexts)
{
    // This loop relies on the default language, so it has to run before the English scope is
    // opened.
    for (int row = 0; row < COLOR_KEY_ROWS; ++row) {
        SCOPED_TRACE(row);
        // The table is compared by position and the translation by colour, so a row that was moved
        // fails the first check even though its colour still translates.
        EXPECT_EQ(s_colorKeyTable[row].colour, kColorRows[row].colour);
        EXPECT_STREQ(s_colorKeyTable[row].key, kColorRows[row].key);
        EXPECT_EQ(translateColor(kColorRows[row].colour), kColorRows[row].zh);
    }
    // From here to the end of the test the language is English; the destructor sets it back to 0.
    LanguageScope english(1);
    for (const ColorRow &row : kColorRows)
        EXPECT_EQ(translateColor(row.colour), row.en) << row.key;
}

// Colours match exactly; anything not found is white.
TEST(TranslateLabelKeys, UnlistedColoursAreWhite)
{
    // Near misses: one step away from red, red with a bit in the top byte, and one step away from
    // white. The top byte is not masked off, so 0x010000FF does not count as red.
    for (uint32_t colour : {0x0000FEu, 0x010000FFu, 0x123456u, 0xFFFFFEu, 0xFFFFFFFFu})
        EXPECT_EQ(translateColor(colour), "白色") << std::hex << colour;
    EXPECT_EQ(translateColor(0x0000FF), "红色");
    // The colour text is the translation of the colour's key, with nothing added.
    EXPECT_EQ(translateColor(0x00A5FF), translate("qel.ColorOrange"));
    LanguageScope english(1);
    // The fallback is translated too, so it follows the language in use.
    EXPECT_EQ(translateColor(0x123456), "White");
}

TEST(TranslateLabelKeys, VehicleTypeRowsAndTheirTexts)
{
    for (int row = 0; row < VEHICLE_TYPE_KEY_ROWS; ++row) {
        const VehicleTypeRow &want = kVehicleTypeRows[row];
        SCOPED_TRACE(want.key);
        // This looks at the stored row by position, while the next line looks the code up; both
        // must agree.
        EXPECT_EQ(s_vehicleTypeKeyTable[row].code, want.code);
        EXPECT_STREQ(getVehicleTypeKey(want.code), want.key);
        EXPECT_EQ(translate(getVehicleTypeKey(want.code)), want.zh);
    }
    // The keys do not depend on the language, so the second pass compares only the texts.
    LanguageScope english(1);
    for (const VehicleTypeRow &want : kVehicleTypeRows)
        EXPECT_EQ(translate(getVehicleTypeKey(want.code)), want.en) << want.key;
}

TEST(TranslateLabelKeys, CodesWithoutRowAreUnknown)
{
    // Codes from the gaps, those next to the ends of the listed ranges (47, 200, 206) and the
    // largest value. They get the same key as code 0, so a caller cannot tell an unlisted code
    // from a listed unknown.
    for (uint32_t code : {28u, 43u, 44u, 45u, 47u, 100u, 200u, 206u, 0xFFFFFFFFu})
        EXPECT_STREQ(getVehicleTypeKey(code), "com.Unknow") << code;
    // Code 29 stands at position 28 because 28 has no row, so the lookup has to go by code; using
    // the code as an index would give the tractor.
    EXPECT_STREQ(getVehicleTypeKey(29), "urb.FireEngine");
}

TEST(TranslateLabelKeys, VehicleBrands)
{
    struct Case {
        uint32_t id;
        const char *en;
    };
    // 651 still has a name and 652 has none. Id 0 and the largest value also give an empty text
    // and must not read outside the names.
    const Case cases[] = {
        {1, "Audi"},     {29, "Great Wall"}, {90, "JinNing"}, {225, "RAV"},    {302, "Hyundai"},
        {619, "JAC"},    {651, "CENTURY"},   {652, ""},       {653, ""},       {0, ""},
        {0xFFFFFFFF, ""},
    };
    // In the default language even the ids that have a brand give an empty text; the names appear
    // only once English is set below.
    for (const Case &c : cases)
        EXPECT_EQ(translateVehicleBrand(c.id), "") << c.id;
    LanguageScope english(1);
    for (const Case &c : cases)
        EXPECT_EQ(translateVehicleBrand(c.id), c.en) << c.id;
}
