// The built-in label tables: sizes, keys, the fixed texts, and a real text
// for every key.
#include "Translate/TextTables_p.h"
#include "Translate/Translate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// With start position 0, rfind can match only at the front, so this is a prefix test. It is also
// true for "qel.VehicleSignEnd".
bool isBrandKey(const std::string &key) { return key.rfind("qel.VehicleSign", 0) == 0; }

const char *const kChineseOnly[] = {"qel.VehicleTotalNum", "qel.VehicleUsedNum", "qel.VehicleLeftNum"};

} // namespace

// Pairs: the label rows and the 651 brand keys (id 652 has no text).
TEST(TranslateTables, SizesAfterLoad)
{
    // The -1 leaves out id 652, so 651 brand keys count and 889 - 651 = 238 label rows remain in
    // Chinese, 886 - 651 = 235 in English. Each map is one smaller than its pair count because
    // "qel.NonmotorTricycle" has two rows and a map holds a key once.
    EXPECT_EQ(s_textPairsZhCount + s_vehicleBrandRowCount - 1, 889u);
    EXPECT_EQ(s_textPairsEnCount + s_vehicleBrandRowCount - 1, 886u);
    EXPECT_EQ(s_mapTextZh.size(), 888u);
    EXPECT_EQ(s_mapTextEn.size(), 885u);
    // Unlike the text maps, the brand key map does hold id 652.
    EXPECT_EQ(s_mapVehicleBrandKey.size(), 652u);
    EXPECT_EQ(s_vehicleBrandRowCount, 652u);
}

TEST(TranslateTables, NamespacesOfTheChineseKeys)
{
    std::map<std::string, int> counts;
    for (const auto &entry : s_mapTextZh) {
        size_t dot = entry.first.find('.');
        // A key without a dot is counted under the empty name: "sys.ID" goes to "sys", "SuvMpv" to
        // "". Brand keys are included, so 651 of the 792 "qel" keys are brands.
        counts[dot == std::string::npos ? std::string() : entry.first.substr(0, dot)]++;
    }
    EXPECT_EQ(counts["qel"], 792);
    EXPECT_EQ(counts["com"], 56);
    EXPECT_EQ(counts["urb"], 34);
    EXPECT_EQ(counts["sys"], 2);
    EXPECT_EQ(counts["med"], 1);
    EXPECT_EQ(counts[""], 3);
    // The six counts add up to the map's 888 entries; a key with a mistyped namespace would show
    // up as a seventh name.
    EXPECT_EQ(counts.size(), 6u);
    for (const char *key : {"appEventFlowBusiness", "SuvMpv", "BoatHeight"})
        EXPECT_EQ(s_mapTextZh.count(key), 1u) << key;
}

// The English rows are the Chinese rows without the three Chinese-only keys,
// in the same order; only "qel.NonmotorTricycle" repeats, with its text.
TEST(TranslateTables, EnglishRowsFollowTheChineseRows)
{
    // Index of the English row expected next. It stands still while the Chinese index passes a
    // Chinese-only key, so one missing or swapped row shows at its own position.
    size_t en = 0;
    for (size_t zh = 0; zh < s_textPairsZhCount; ++zh) {
        const char *key = s_textPairsZh[zh].key;
        bool chineseOnly = false;
        for (const char *only : kChineseOnly)
            chineseOnly = chineseOnly || std::strcmp(key, only) == 0;
        if (chineseOnly)
            continue;
        // Stops before the next line reads past the end of an English table that is too short.
        ASSERT_LT(en, s_textPairsEnCount);
        EXPECT_STREQ(s_textPairsEn[en].key, key) << "English row " << en;
        ++en;
    }
    // Catches surplus English rows after the last Chinese one.
    EXPECT_EQ(en, s_textPairsEnCount);

    std::set<std::string> seen;
    for (size_t i = 0; i < s_textPairsZhCount; ++i) {
        // insert() reports false for a key already seen, so the checks inside run on the later row
        // of a repeat.
        if (!seen.insert(s_textPairsZh[i].key).second) {
            EXPECT_STREQ(s_textPairsZh[i].key, "qel.NonmotorTricycle");
            EXPECT_STREQ(s_textPairsZh[i].text, "三轮车");
        }
    }
    for (const auto &entry : s_mapTextEn)
        EXPECT_EQ(s_mapTextZh.count(entry.first), 1u) << entry.first;
    for (const char *only : kChineseOnly)
        EXPECT_EQ(s_mapTextEn.count(only), 0u) << only;
}

// Every label key has a text in each of its tables that is neither empty nor
// the key itself; the Chinese text is written in Chinese except for the few
// labels that are Latin letters in both languages.
TEST(TranslateTables, EveryLabelKeyHasRealTexts)
{
    const std::set<std::string> latinInChinese = {"sys.ID", "SuvMpv", "urb.SUV", "urb.MPV"};
    for (const auto &entry : s_mapTextZh) {
        // Brand keys have an empty Chinese text and would fail the next check. The English loop
        // below keeps them, since they do have a text there.
        if (isBrandKey(entry.first))
            continue;
        EXPECT_FALSE(entry.second.empty()) << entry.first;
        EXPECT_NE(entry.second, entry.first);
        bool hasNonAscii = false;
        // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and
        // never pass the comparison. In UTF-8 every byte of a Chinese character is in that range.
        for (unsigned char c : entry.second)
            hasNonAscii = hasNonAscii || c >= 0x80;
        // Works both ways: a label outside the set needs at least one non-ASCII byte, and a label
        // in the set must have none.
        EXPECT_EQ(hasNonAscii, latinInChinese.count(entry.first) == 0) << entry.first << " " << entry.second;
    }
    for (const auto &entry : s_mapTextEn) {
        EXPECT_FALSE(entry.second.empty()) << entry.first;
        EXPECT_NE(entry.second, entry.first);
        for (unsigned char c : entry.second)
            ASSERT_LT(c, 0x80) << entry.first << " " << entry.second;
    }
}

// Brand keys: "qel.VehicleSign" + name for ids 1..651, empty in Chinese, the
// name without trailing digits in English (three names are spelled out);
// id 652 ends the list and is in neither text table.
TEST(TranslateTables, BrandKeys)
{
    std::set<uint32_t> ids;
    for (size_t i = 0; i < s_vehicleBrandRowCount; ++i) {
        const VehicleBrandRow &row = s_vehicleBrandRows[i];
        ids.insert(row.id);
        // Ids follow the row index by one, so index 650 below is id 651 and index 301 is id 302.
        EXPECT_EQ(row.id, i + 1);
        // at() throws on a missing id, which fails the test, where operator[] would add an empty
        // entry to the shared map.
        EXPECT_EQ(s_mapVehicleBrandKey.at(row.id), row.key);
        // Handled before the text checks: the end key has the brand prefix too, but at() would
        // throw for it in both text maps.
        if (row.id == 652) {
            EXPECT_STREQ(row.key, "qel.VehicleSignEnd");
            EXPECT_EQ(row.englishText, nullptr);
            EXPECT_EQ(s_mapTextZh.count(row.key), 0u);
            EXPECT_EQ(s_mapTextEn.count(row.key), 0u);
            continue;
        }
        // Guards the pointer arithmetic below, which skips the prefix length without looking; a
        // shorter key would be read past its end.
        ASSERT_TRUE(isBrandKey(row.key));
        EXPECT_EQ(s_mapTextZh.at(row.key), "") << row.key;
        std::string name(row.key + std::strlen("qel.VehicleSign"));
        // "Hyundai1" becomes "Hyundai", while digits inside a name stay. The empty test protects
        // back(), and the cast keeps isdigit() from getting a negative value.
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
            name.pop_back();
        if (row.id == 29)
            name = "Great Wall";
        else if (row.id == 90)
            name = "JinNing";
        else if (row.id == 619)
            name = "JAC";
        EXPECT_EQ(s_mapTextEn.at(row.key), name) << row.key;
    }
    EXPECT_EQ(ids.size(), 652u);
    EXPECT_STREQ(s_vehicleBrandRows[0].key, "qel.VehicleSignAudi");
    EXPECT_STREQ(s_vehicleBrandRows[650].key, "qel.VehicleSignCENTURY");
    EXPECT_STREQ(s_vehicleBrandRows[301].key, "qel.VehicleSignHyundai1");
    EXPECT_EQ(s_mapTextEn.at("qel.VehicleSignHyundai1"), "Hyundai");
}

// A sample row checked through the loaded maps. The Chinese text must not be null, as it is
// compared with a std::string.
struct TellingRow {
    const char *key;
    const char *zh;
    const char *en; // null: not in the English table
};

// clang-format off
const TellingRow kTellingRows[] = {
    {"qel.Respirator", "口罩", "Mouth Mask"},
    {"qel.FaceMask", "口罩", "Mouth Mask"},
    {"qel.HumanPants", "长裤", "Pants"},
    {"qel.Trousers", "长裤", "Pants"},
    {"com.Enter", "进入", "Enter"},
    {"com.Leave", "离开", "Exit"},
    {"qel.Count", "数量", "Count"},
    {"com.PeopleNum", "人数", "People No."},
    {"com.TotalNumber", "总人数", "Total No."},
    {"qel.InsideNumber", "内部人数", "Inside No."},
    {"com.Passed", "经过", "Pass"},
    {"qel.RepeatEnter", "重复进入", "Repeatedly Enter"},
    {"qel.RepeatLeave", "重复离开", "Repeatedly Leave"},
    {"qel.UmbrellaEnter", "雨伞进入", "Umbrella Enter"},
    {"qel.UmbrellaLeave", "雨伞离开", "Umbrella Leave"},
    {"qel.QueueLength", "排队长度", "Queue Length"},
    {"com.Length", "长度", "Length"},
    {"BoatHeight", "高度", "Height"},
    {"sys.Height", "高度", "Altitude"},
    {"com.Speed", "速度", "Speed"},
    {"com.Distance", "距离", "Distance"},
    {"com.Angle", "角度", "Angle"},
    {"com.Type", "物体类型", "Type"},
    {"com.Class", "大类", "Category"},
    {"sys.ID", "ID", "ID"},
    {"com.Human", "人", "Human"},
    {"qel.MotorVehicle", "机动车", "Motor Vehicle"},
    {"qel.Face", "人脸", "Face"},
    {"qel.PlateNo", "车牌", "Plate No."},
    {"com.Unknow", "未知", "Unknown"},
    {"qel.Unknown", "未知", "Unknown"},
    {"qel.Occupy", "占用", "Occupy"},
    {"qel.Spare", "空闲", "Vacant"},
    {"qel.TotalParkingSpace", "总车位", "Total Parking Space"},
    {"qel.SpareParkingSpace", "剩余车位", "Spare Parking Space"},
    {"com.CarNum", "车辆数量", "Vehicles"},
    {"qel.Uint", "辆", "vehicles"},
    {"qel.RegionProportion", "区域占比", "Region Proportion"},
    {"qel.NonmotorTricycle", "三轮车", "Tricycle"},
    {"qel.VehicleTotalNum", "总车位数", nullptr},
    {"qel.VehicleUsedNum", "已占车位数", nullptr},
    {"qel.VehicleLeftNum", "空余车位数", nullptr},
    {"appEventFlowBusiness", "流动摊贩", "Unlicensed Stall Vendor"},
    {"SuvMpv", "suv-mpv", "suv-mpv"},
    {"med.Right", "右", "Right"},
    // Misspelled keys are looked up as they are.
    {"com.ChartReuse", "黄绿色", "Yellow Green"},
    {"qel.Pederstrian", "行人", "Pedestrian"},
    {"urb.NorCar", "普通车辆", "General Vehicle"},
};
// clang-format on

TEST(TranslateTables, TellingRows)
{
    for (const TellingRow &row : kTellingRows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(s_mapTextZh.at(row.key), row.zh);
        // A null text means the key must be absent, so it is tested first and never compared.
        if (row.en)
            EXPECT_EQ(s_mapTextEn.at(row.key), row.en);
        else
            EXPECT_EQ(s_mapTextEn.count(row.key), 0u);
    }
    EXPECT_EQ(s_mapTextEn.count("qel.FaceAngery"), 1u);
    EXPECT_EQ(s_mapTextZh.count("qel.car"), 0u);
    EXPECT_EQ(s_mapTextEn.count("qel.car"), 0u);
}
