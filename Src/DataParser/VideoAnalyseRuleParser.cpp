// "VideoAnalyseRule" documents (see VideoAnalyseRuleParser.h).
#include "DataParser/VideoAnalyseRuleParser.h"

#include "Common/Log.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/NameCodeTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {


// min(size of v, max): how many elements of v a table of max entries takes.
int32_t limitOf(const Json::Value &v, int32_t max)
{
    return v.size() < Json::ArrayIndex(max) ? int32_t(v.size()) : max;
}

// A point array into a line or region of 32 points.
void readPoints(const Json::Value &array, QelPoint *points, int32_t *count)
{
    ParserPoints(array, limitOf(array, QEL_MAX_POINT_NUM), points, count);
}

void readRegion(const Json::Value &array, QelRegion &region) { readPoints(array, region.points, &region.nPointNum); }

void readLine(const Json::Value &array, QelRuleLine &line)
{
    ParserPoints(array, limitOf(array, QEL_MAX_POINT_NUM), line.points, &line.nPointNum);
}

// Frees what a record owns and zeroes it.
void clearRecord(QelRuleInfo &record)
{
    freeRuleExt(record.pExtData);
    std::memset(&record, 0, sizeof record);
}

// The record's statistics block, made when it has none; null when it cannot
// be made or the record carries a block of another kind (a level block is
// smaller than the statistics block).
QelRuleStatBlock *statBlockOf(QelRuleInfo *record)
{
    if (!record->pExtData) {
        record->pExtData = newRuleExt(sizeof(QelRuleStatBlock));
        if (!record->pExtData)
            return nullptr;
        record->nExtDataSize = sizeof(QelRuleStatBlock);
    }
    if (record->nExtDataSize != sizeof(QelRuleStatBlock))
        return nullptr;
    return static_cast<QelRuleStatBlock *>(record->pExtData);
}

// Region-list rules: one record per region element, from the place first
// after record (slot base) on.
int32_t fillRegionRecords(const Json::Value &regions, QelRuleInfo *record, QelRuleSlots &slots, uint32_t base,
                          int32_t first, int32_t capacity)
{
    int32_t filled = 0;
    for (Json::ArrayIndex k = 0; k < regions.size() && first + filled < capacity; ++k, ++filled) {
        const Json::Value &e = jsonElement(regions, k);
        QelRuleInfo *place = first + filled == 0 ? record : slots.at(base + uint32_t(first + filled));
        if (!place)
            break;
        QelRuleInfo &r = *place;
        if (&r != record)
            clearRecord(r);
        std::memset(r.sRuleName[0], 0, sizeof r.sRuleName[0]);
        const Json::Value &name = jsonMember(e, "Name");
        if (!name.isNull())
            copyJsonText(r.sRuleName[0], sizeof r.sRuleName[0], jsonAsText(name));
        r.nSelfSize = sizeof(QelRuleInfo);
        r.nRuleType = record->nRuleType;
        r.bEnable = record->bEnable;
        r.nDirection = record->nDirection;
        const Json::Value &region = jsonMember(e, "Region");
        if (!region.isNull()) {
            readRegion(region, r.ruleRegions[0]);
            r.nRuleRegionNum = 1;
        }
    }
    return filled;
}

// The keys that rules read from Config (ordinary rules also from
// "RuleConfig"), found in one pass over the object's members rather than a
// lookup each.
#define QEL_CONFIG_KEYS(X) \
    X(DetectLine) X(UpstairsLine) X(DownstairsLine) X(BedMiddleLine) X(HumanDetectRegion) X(FireDetectRegion) \
    X(GuideLine) X(StopLine) X(CashBoxRegion) X(HighLevel) X(LowLevel) X(RealRuler) X(VirtualRuler) \
    X(LevelPoints) X(DetectRegion) X(DetectRegions) X(ExcludeRegion) X(Action) X(Direction) X(AreaID) \
    X(BlinkDetectLineEnable) X(BlinkDetectRegionEnable) X(AlertLineLeft) X(AlertLineRight) X(RuleType) \
    X(ParkingGroup) X(RegionInfo) X(Info) X(RuleConfig) X(CrowdPixelRatioAlarmEnable) X(RegionAlarmEnable) \
    X(CrowdPixelRatioRegion) X(PeopleStatRegions)
QEL_JSON_KEY_TABLE(QEL_CONFIG_KEYS, ConfigKey, kConfigKeyCount, kConfigKeyNames)
#undef QEL_CONFIG_KEYS

// The members of a rule element that the parser reads.
enum RuleKey { kMemberName, kMemberEnable, kMemberType, kMemberId, kMemberConfig, kMemberClass, kRuleKeyCount };

const JsonKeySet &ruleKeys()
{
    static const JsonKeySet s_keys({"Name", "Enable", "Type", "Id", "Config", "Class"});
    return s_keys;
}

using RuleMembers = JsonMembers<kRuleKeyCount>;

const JsonKeySet &configKeys()
{
    static const JsonKeySet s_keys(kConfigKeyNames);
    return s_keys;
}

// The members of an object under the keys above, found in one pass.
class ConfigMembers : public JsonMembers<kConfigKeyCount> {
public:
    explicit ConfigMembers(const Json::Value &object) : JsonMembers(object, configKeys()) {}
    const Json::Value &operator[](ConfigKey k) const { return JsonMembers::operator[](size_t(k)); }
};

// The ordinary keys of a rule's Config.
class OrdinaryConfig {
public:
    // ruleClass: the rule's "Class" read as a text.
    OrdinaryConfig(const ConfigMembers &config, std::string_view ruleClass, QelRuleInfo *record)
        : m_record(record), m_config(config),
          m_ruleConfig(ruleClass == "OpenIntelli" ? ConfigMembers(config[kRuleConfig]) : m_config),
          m_objectDetect(ruleClass == "ObjectDetect")
    {
    }

    int32_t read();

private:
    const Json::Value &key(ConfigKey k) const { return m_config[k]; }
    const Json::Value &ruleConfigKey(ConfigKey k) const { return m_ruleConfig[k]; }

    void line(const Json::Value &v)
    {
        if (v.isNull())
            return;
        readPoints(v, m_record->detectLine, &m_record->nDetectLinePointNum);
        m_geometry = true;
    }

    // Point array into the next rule region, while one is left.
    void nextRuleRegion(const Json::Value &v)
    {
        if (v.isNull() || m_ruleRegions >= QEL_MAX_RULE_REGION_NUM)
            return;
        readRegion(v, m_record->ruleRegions[m_ruleRegions++]);
        m_geometry = true;
    }

    void regionList(const Json::Value &v, QelRegion *regions, int32_t max, int32_t *count)
    {
        if (v.isNull())
            return;
        *count = limitOf(v, max);
        for (int32_t k = 0; k < *count; ++k)
            readRegion(jsonElement(v, Json::ArrayIndex(k)), regions[k]);
        if (*count > 0)
            m_geometry = true;
    }

    void waterLevel();
    void direction(const Json::Value &v);
    void alertLine(const Json::Value &v, bool left);
    void parkingGroups(const Json::Value &groups);
    void regionInfo(const Json::Value &v);

    QelRuleInfo *m_record;
    const ConfigMembers m_config;
    const ConfigMembers m_ruleConfig; // Config's own members unless the rule is "OpenIntelli"
    bool m_objectDetect = false;
    int32_t m_ruleRegions = 0;
    bool m_geometry = false;
};

int32_t OrdinaryConfig::read()
{
    line(ruleConfigKey(kDetectLine));
    line(key(kUpstairsLine));
    nextRuleRegion(key(kDownstairsLine));
    line(key(kBedMiddleLine));
    nextRuleRegion(key(kHumanDetectRegion));
    nextRuleRegion(key(kFireDetectRegion));
    line(key(kGuideLine));
    nextRuleRegion(key(kStopLine));
    nextRuleRegion(key(kCashBoxRegion));
    if (m_record->nRuleType == QEL_RULE_TYPE_LEVEL)
        waterLevel();

    const Json::Value &detectRegion = ruleConfigKey(kDetectRegion);
    if (!detectRegion.isNull()) {
        const Json::Value &points = detectRegion.isObject() ? jsonMember(detectRegion, "value") : detectRegion;
        if (m_objectDetect) {
            readRegion(points, m_record->detectRegions[0]);
            m_record->nDetectRegionNum = 1;
            m_geometry = true;
        } else if (m_ruleRegions < QEL_MAX_RULE_REGION_NUM) {
            // Present, even as an object without "value": it takes its region.
            readRegion(points, m_record->ruleRegions[m_ruleRegions++]);
            m_geometry = true;
        }
    }
    regionList(ruleConfigKey(kDetectRegions), m_record->detectRegions, QEL_MAX_DETECT_REGION_NUM,
               &m_record->nDetectRegionNum);
    regionList(key(kExcludeRegion), m_record->excludeRegions, QEL_MAX_EXCLUDE_REGION_NUM,
               &m_record->nExcludeRegionNum);

    const Json::Value &action = key(kAction);
    if (!action.isNull()) {
        int32_t count = 0;
        ParserRuleActions(action, limitOf(action, 4), m_record, &count);
        m_geometry = true;
    }
    direction(ruleConfigKey(kDirection));

    if (!key(kAreaID).isNull())
        m_record->ids[0] = jsonAsIntOrZero(key(kAreaID));
    if (!key(kBlinkDetectLineEnable).isNull())
        m_record->bBlinkOff = jsonAsFlag(key(kBlinkDetectLineEnable)) ? 0 : 1;
    if (!key(kBlinkDetectRegionEnable).isNull())
        m_record->bBlinkOff = jsonAsFlag(key(kBlinkDetectRegionEnable)) ? 0 : 1;
    alertLine(key(kAlertLineLeft), true);
    alertLine(key(kAlertLineRight), false);

    if (m_record->nRuleType == TESSALINE_EVENT_CONVEYER_BELT_DETECTION && !key(kRuleType).isNull()) {
        std::string_view sub = jsonAsText(key(kRuleType));
        if (sub == "NonLoad")
            m_record->nSubType = 797;
        else if (sub == "RunOff")
            m_record->nSubType = 798;
        else if (sub == "Block")
            m_record->nSubType = 799;
    }
    if ((m_record->nRuleType == QEL_RULE_TYPE_PARKING_NAME ||
         m_record->nRuleType == TESSALINE_EVENT_PARKING_LOT_STATUS_DETECTION) &&
        !key(kParkingGroup).isNull())
        parkingGroups(key(kParkingGroup));
    regionInfo(key(kRegionInfo));
    regionInfo(key(kInfo));

    m_record->nRuleRegionNum = m_ruleRegions;
    return m_geometry ? 1 : 0;
}

void OrdinaryConfig::waterLevel()
{
    if (!m_record->pExtData) {
        m_record->pExtData = newRuleExt(sizeof(QelRuleLevelBlock));
        if (!m_record->pExtData)
            return;
        m_record->nExtDataSize = sizeof(QelRuleLevelBlock);
    }
    if (m_record->nExtDataSize != sizeof(QelRuleLevelBlock))
        return;
    auto *level = static_cast<QelRuleLevelBlock *>(m_record->pExtData);
    if (!key(kHighLevel).isNull())
        level->fHighLevel = float(jsonAsFloat(key(kHighLevel)));
    if (!key(kLowLevel).isNull())
        level->fLowLevel = float(jsonAsFloat(key(kLowLevel)));
    const Json::Value &real = key(kRealRuler);
    for (int32_t k = 0; k < limitOf(real, 2); ++k)
        level->fRealRuler[k] = float(jsonAsFloat(jsonElement(real, Json::ArrayIndex(k))));
    const Json::Value &virtualRuler = key(kVirtualRuler);
    if (!virtualRuler.isNull())
        readLine(virtualRuler, level->virtualRuler);
    // The block's copy is terminated, so a name filling its field loses its last byte here.
    std::memcpy(level->sRuleName, m_record->sRuleName[0], sizeof level->sRuleName - 1);
    level->sRuleName[sizeof level->sRuleName - 1] = '\0';
    const Json::Value &levelPoints = key(kLevelPoints);
    if (!levelPoints.isNull())
        readLine(levelPoints, level->levelPoints);
    m_geometry = true;
}

void OrdinaryConfig::direction(const Json::Value &v)
{
    if (v.isNull())
        return;
    m_geometry = true;
    if (m_record->nRuleType == TESSALINE_EVENT_CROSS_REGION_DETECTION &&
        std::find(std::begin(m_record->actions), std::end(m_record->actions), 3) == std::end(m_record->actions))
        return;
    int32_t pointsRead = 0;
    if (v.isString()) {
        m_record->nDirection = nameCode(s_directionTable, jsonAsText(v));
    } else if (v.isArray()) {
        ParserPoints(v, limitOf(v, 2), m_record->directionLine, &pointsRead);
    } else {
        return;
    }
    if (m_record->nRuleType == TESSALINE_EVENT_NUMBER_STAT) {
        bool allZero = true;
        for (int32_t k = 0; k < pointsRead; ++k)
            allZero = allZero && m_record->directionLine[k].x == 0 && m_record->directionLine[k].y == 0;
        if (allZero)
            m_record->nDirection = 0;
    }
}

void OrdinaryConfig::alertLine(const Json::Value &v, bool left)
{
    if (v.isNull())
        return;
    QelRuleStatBlock *block = statBlockOf(m_record);
    if (!block)
        return;
    readLine(v, left ? block->alertLineLeft : block->alertLineRight);
    m_geometry = true;
}

void OrdinaryConfig::parkingGroups(const Json::Value &groups)
{
    std::memset(m_record->sRuleName[0], 0, sizeof m_record->sRuleName[0]);
    for (Json::ArrayIndex g = 0; g < groups.size(); ++g) {
        const Json::Value &spaces = jsonMember(jsonElement(groups, g), "ParkingArray");
        for (Json::ArrayIndex k = 0; k < spaces.size(); ++k) {
            int32_t s = m_ruleRegions;
            if (s >= QEL_MAX_RULE_REGION_NUM)
                return;
            const Json::Value &space = jsonElement(spaces, k);
            const Json::Value &nameValue = jsonMember(space, "Name");
            if (!nameValue.isNull()) {
                std::string_view name = jsonAsText(nameValue);
                copyJsonText(m_record->sRuleName[s], sizeof m_record->sRuleName[s], name.substr(0, name.find('\0')));
            }
            const Json::Value &region = jsonMember(space, "Region");
            if (!region.isNull()) {
                readRegion(region, m_record->ruleRegions[s]);
                m_ruleRegions = s + 1;
                m_geometry = true;
            }
            const Json::Value &id = jsonMember(space, "ID");
            if (!id.isNull())
                m_record->ids[s] = jsonAsIntOrZero(id);
        }
    }
}

void OrdinaryConfig::regionInfo(const Json::Value &v)
{
    if (v.isNull())
        return;
    for (Json::ArrayIndex k = 0; k < v.size(); ++k)
        nextRuleRegion(jsonMember(jsonElement(v, k), "DetectRegion"));
    if (v.size() > 0)
        m_geometry = true;
}

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

void readModules(const Json::Value &member, QEL_MODULE_INFO_ARRAY &table)
{
    table.moduleNum = member.isArray() ? uint32_t(std::min<Json::ArrayIndex>(member.size(), 32)) : 1;
    for (uint32_t i = 0; i < table.moduleNum; ++i) {
        const Json::Value &m = member.isArray() ? jsonElement(member, i) : member;
        QelModuleInfo &module = table.modules[i];
        const Json::Value &detect = jsonMember(m, "DetectRegion");
        if (!detect.isNull())
            readRegion(detect, module.detectRegion);
        const Json::Value &exclude = jsonMember(m, "ExcludeRegion");
        if (!exclude.isNull()) {
            module.excludeRegionNum = uint32_t(limitOf(exclude, QEL_MAX_EXCLUDE_REGION_NUM));
            for (uint32_t j = 0; j < module.excludeRegionNum; ++j)
                readRegion(jsonElement(exclude, j), module.excludeRegions[j]);
        }
    }
}

// Step 5 of a rule: the module's regions where the rule has none of its own.
int32_t applyModuleDefaults(const QelModuleInfo &module, QelRuleInfo &record, int32_t n)
{
    if (module.detectRegion.nPointNum > 0 && record.nDetectRegionNum == 0) {
        record.detectRegions[0] = module.detectRegion;
        record.nDetectRegionNum = 1;
        n = std::max(n, 1);
    }
    if (module.excludeRegionNum > 0 && record.nExcludeRegionNum == 0) {
        std::memcpy(record.excludeRegions, module.excludeRegions, sizeof module.excludeRegions);
        record.nExcludeRegionNum = int32_t(module.excludeRegionNum);
        n = std::max(n, 1);
    }
    return n;
}

} // namespace

void clearParsedRule(QelRuleInfo &record)
{
    // Entries the parser writes lie below their counts, except that a parking
    // space's name and id are written at the index of the next region before
    // its region is read; the records arrive with every count within its table.
    auto entries = [](int32_t count, int32_t table, int32_t extra) {
        return size_t(std::clamp(count + extra, 0, table));
    };
    const size_t names = entries(record.nRuleRegionNum, QEL_RULE_NAME_NUM, 1);
    const size_t ids = entries(record.nRuleRegionNum, QEL_RULE_ID_NUM, 1);
    const size_t ruleRegions = entries(record.nRuleRegionNum, QEL_MAX_RULE_REGION_NUM, 0);
    const size_t detectRegions = entries(record.nDetectRegionNum, QEL_MAX_DETECT_REGION_NUM, 0);
    const size_t excludeRegions = entries(record.nExcludeRegionNum, QEL_MAX_EXCLUDE_REGION_NUM, 0);
    char *const base = reinterpret_cast<char *>(&record);
    auto zero = [base](size_t from, size_t to) { std::memset(base + from, 0, to - from); };
    zero(0, offsetof(QelRuleInfo, sRuleName));
    std::memset(record.sRuleName, 0, names * sizeof record.sRuleName[0]);
    zero(offsetof(QelRuleInfo, bEnable), offsetof(QelRuleInfo, detectRegions));
    std::memset(record.detectRegions, 0, detectRegions * sizeof record.detectRegions[0]);
    std::memset(record.ruleRegions, 0, ruleRegions * sizeof record.ruleRegions[0]);
    std::memset(record.excludeRegions, 0, excludeRegions * sizeof record.excludeRegions[0]);
    zero(offsetof(QelRuleInfo, directionLine), offsetof(QelRuleInfo, ids));
    std::memset(record.ids, 0, ids * sizeof record.ids[0]);
    zero(offsetof(QelRuleInfo, nLifeCount), sizeof record);
}

bool ParserRuleActions(const Json::Value &actionArray, int32_t count, QelRuleInfo *record, int32_t *countOut)
{
    bool ok = true;
    int32_t m = std::clamp(count, 0, 4);
    for (int32_t i = 0; i < m; ++i) {
        const Json::Value &e = jsonElement(actionArray, Json::ArrayIndex(i));
        uint8_t slot = 0xFF;
        if (e.isNull()) {
            ok = false;
        } else {
            std::string_view name = jsonAsText(e);
            if (name == "Appear")
                slot = 0;
            else if (name == "Disappear")
                slot = 1;
            else if (name == "Inside")
                slot = 2;
            else if (name == "Cross")
                slot = 3;
        }
        record->actions[i] = slot;
    }
    for (int32_t i = m; i < 4; ++i)
        record->actions[i] = 0xFF;
    *countOut = m;
    return ok;
}

namespace {

bool readRuleHeader(const RuleMembers &rule, QelRuleInfo *record)
{
    const Json::Value &name = rule[kMemberName];
    const Json::Value &enable = rule[kMemberEnable];
    const Json::Value &typeName = rule[kMemberType];
    if (name.isNull() || enable.isNull() || typeName.isNull())
        return false;
    const Json::Value &id = rule[kMemberId];
    if (!id.isNull())
        record->ids[0] = jsonAsIntOrZero(id);
    copyJsonText(record->sRuleName[0], sizeof record->sRuleName[0], jsonAsText(name));
    record->bEnable = jsonAsFlag(enable) ? 1 : 0;
    std::string_view type = jsonAsText(typeName);
    int32_t code = nameCode(s_eventTypeTable, type);
    if (code < 1) {
        LOG_DEBUG("ParserRuleHeader: default RuleType:%s!\n", std::string(type).c_str());
        code = int32_t(QEL_UNKNOWN_EVENT_TYPE);
    }
    record->nRuleType = uint32_t(code);
    return true;
}

} // namespace

bool ParserRuleHeader(const Json::Value &rule, QelRuleInfo *record)
{
    return readRuleHeader(RuleMembers(rule, ruleKeys()), record);
}

namespace {

// Records of a caller's array, zeroed by the caller.
class ArraySlots final : public QelRuleSlots {
public:
    explicit ArraySlots(QelRuleInfo *records) : m_records(records) {}
    QelRuleInfo *at(uint32_t i) override { return &m_records[i]; }

private:
    QelRuleInfo *m_records;
};

// ParserRuleConfig with record in slot base of slots.
int32_t readRuleConfig(const RuleMembers &rule, QelRuleInfo *record, QelRuleSlots &slots, uint32_t base,
                       int32_t capacity)
{
    const ConfigMembers config(rule[kMemberConfig]);
    auto flagOrTrue = [](const Json::Value &flag) { return flag.isNull() || jsonAsFlag(flag); };
    bool crowdFlag = flagOrTrue(config[kCrowdPixelRatioAlarmEnable]);
    bool peopleFlag = flagOrTrue(config[kRegionAlarmEnable]);
    const Json::Value &crowd = config[kCrowdPixelRatioRegion];
    const Json::Value &people = config[kPeopleStatRegions];
    if (!crowd.isNull() && crowdFlag) {
        if (crowd.size() < 1)
            return 0;
        int32_t filled = fillRegionRecords(crowd, record, slots, base, 0, capacity);
        if (!people.isNull() && peopleFlag)
            filled += fillRegionRecords(people, record, slots, base, filled, capacity);
        return filled;
    }
    if (!people.isNull() && peopleFlag)
        return fillRegionRecords(people, record, slots, base, 0, capacity);
    return OrdinaryConfig(config, jsonAsText(rule[kMemberClass]), record).read();
}

} // namespace

int32_t ParserRuleConfig(const Json::Value &rule, QelRuleInfo *record, int32_t capacity)
{
    ArraySlots slots(record);
    return readRuleConfig(RuleMembers(rule, ruleKeys()), record, slots, 0, capacity);
}

int32_t ParserVideoAnalyseRule(const char *text, QelRuleList *list)
{
    if (!text)
        return -1;
    list->count = 0;
    Json::Value root;
    if (!parseJsonText(text, root)) {
        LOG_ERROR("rule json parse failed!\n");
        return -1;
    }
    return ParserVideoAnalyseRule(root, list);
}

int32_t ParserVideoAnalyseRule(const Json::Value &root, QelRuleList *list)
{
    ArraySlots slots(list->rules);
    return ParserVideoAnalyseRule(root, slots, &list->count);
}

int32_t ParserVideoAnalyseRule(const Json::Value &root, QelRuleSlots &slots, uint32_t *count)
{
    *count = 0;
    std::unique_ptr<QEL_MODULE_INFO_ARRAY, FreeDeleter> modules;
    const Json::Value &moduleMember = jsonMember(root, "VideoAnalyseModule");
    if (!moduleMember.isNull()) {
        modules.reset(static_cast<QEL_MODULE_INFO_ARRAY *>(std::calloc(1, sizeof(QEL_MODULE_INFO_ARRAY))));
        if (!modules) {
            LOG_ERROR("malloc QEL_MODULE_INFO_ARRAY failed!\n");
            return 0;
        }
        readModules(moduleMember, *modules);
    }

    const Json::Value &rules = jsonMember(root, "VideoAnalyseRule");
    if (!rules.isArray() || rules.size() < 1) {
        LOG_ERROR("VideoAnalyse Rule is null!\n");
        return 0;
    }

    // A place that a rule wrote but left (it filled nothing) is cleared whole
    // before the next rule takes it, so nothing of the rule before leaks into
    // it; a place not reached before is still zeroed. Elements refused by the
    // header write nothing.
    bool placeLeft = false;
    for (Json::ArrayIndex i = 0; i < rules.size(); ++i) {
        const RuleMembers rule(rules[i], ruleKeys());
        QelRuleInfo *place = slots.at(*count);
        if (!place)
            return 1;
        QelRuleInfo &record = *place;
        if (placeLeft)
            clearRecord(record);
        placeLeft = false;
        record.nSelfSize = sizeof(QelRuleInfo);
        record.nDirection = -1;
        if (!readRuleHeader(rule, &record))
            continue;
        placeLeft = true;
        if (record.nRuleType == TESSALINE_EVENT_GENERATE_GRAPH_DETECTION)
            continue;
        int32_t n = readRuleConfig(rule, &record, slots, *count, QEL_MAX_JSON_RULE_NUM - int32_t(*count));
        if (modules && i < modules->moduleNum)
            n = applyModuleDefaults(modules->modules[i], record, n);
        if (record.nRuleType == QEL_RULE_TYPE_FULL_FRAME ||
            record.nRuleType == TESSALINE_EVENT_AUDIO_ABNORMAL_DETECTION) {
            std::memset(record.ruleRegions, 0, sizeof record.ruleRegions);
            setFullFrameRegion(record.ruleRegions[0]);
            record.nRuleRegionNum = 1;
            n = 1;
        }
        *count += uint32_t(n);
        placeLeft = n == 0;
        if (*count >= QEL_MAX_JSON_RULE_NUM)
            return 1;
    }
    if (placeLeft)
        clearRecord(*slots.at(*count));
    return 1;
}
