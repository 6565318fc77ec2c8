// Lookup, language switch and host overrides through the exports.
#include "Tessaline.h"
#include "Translate/TextTables_p.h"
#include "Translate/Translate.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

namespace {

// Overrides last for the process: every test here puts the built-in texts and
// the default language back.
class TranslateOverride : public ::testing::Test {
protected:
    // Overrides write into the shared maps themselves, so full copies of both are taken before
    // each test runs.
    void SetUp() override
    {
        m_savedZh = s_mapTextZh;
        m_savedEn = s_mapTextEn;
    }
    void TearDown() override
    {
        DRAW_SetLanguageEnvi(0);
        restore();
    }
    // Assigns whole maps, so a key that an override had added would go too. The language is left
    // alone: a test that calls this between cases must choose the language itself.
    void restore()
    {
        s_mapTextZh = m_savedZh;
        s_mapTextEn = m_savedEn;
    }
    // Compares both maps in full, so an added or lost key fails as well as a changed text, in
    // either language.
    bool unchanged() const { return s_mapTextZh == m_savedZh && s_mapTextEn == m_savedEn; }

    TextMap m_savedZh;
    TextMap m_savedEn;
};

} // namespace

TEST(TranslateLookup, NullAndMissingKeysGiveEmptyTexts)
{
    EXPECT_EQ(translate(nullptr), "");
    EXPECT_EQ(translate("qel.car"), "");
    // This key is in the brand key list under id 652 but in neither text table, so it reads like
    // an unknown key.
    EXPECT_EQ(translate("qel.VehicleSignEnd"), "");
    EXPECT_EQ(translate(""), "");
    EXPECT_EQ(translate("com.Enter"), "进入");
}

TEST_F(TranslateOverride, LanguageSwitchThroughTheExport)
{
    LogCapture cap;
    DRAW_SetLanguageEnvi(1);
    EXPECT_TRUE(cap.contains("DRAW_SetLanguageEnvi languageType:1\n"));
    EXPECT_EQ(translate("com.Enter"), "Enter");
    // The key exists in the Chinese table only. English gives an empty text and does not fall back
    // to the Chinese one.
    EXPECT_EQ(translate("qel.VehicleTotalNum"), "");
    EXPECT_EQ(translate("qel.NonmotorTricycle"), "Tricycle");

    DRAW_SetLanguageEnvi(0);
    EXPECT_EQ(translate("com.Enter"), "进入");
    EXPECT_EQ(translate("qel.VehicleTotalNum"), "总车位数");
    EXPECT_EQ(translate("qel.NonmotorTricycle"), "三轮车");

    // Values other than 0 and 1 also select English. The language is Chinese when the loop starts,
    // so -1 has to make the switch; 2 and 0x7FFFFFFF then have to keep it.
    for (int type : {-1, 2, 0x7FFFFFFF}) {
        DRAW_SetLanguageEnvi(type);
        EXPECT_EQ(translate("com.Leave"), "Exit") << type;
    }
    EXPECT_TRUE(cap.contains("DRAW_SetLanguageEnvi languageType:-1\n"));
}

TEST_F(TranslateOverride, ExportLogsAndRefusesNull)
{
    LogCapture cap;
    EXPECT_EQ(DRAW_SetTranslateString(nullptr), 0);
    EXPECT_TRUE(cap.contains("DRAW_SetTranslateString languageBuffer Invalid\n"));
    // Has to come before the "{}" call, which logs exactly this line. The newline right after the
    // name keeps the search from matching the refusal line, where more words follow the name.
    EXPECT_FALSE(cap.contains("DRAW_SetTranslateString\n"));
    EXPECT_EQ(DRAW_SetTranslateString("{}"), 1);
    EXPECT_TRUE(cap.contains("DRAW_SetTranslateString\n"));
    EXPECT_TRUE(unchanged());
}

// Documents that change nothing, with their results.
TEST_F(TranslateOverride, DocumentsThatChangeNothing)
{
    // The result tells whether the text could be read as JSON, not whether a label changed: a
    // missing closing brace gives 0, while a root that is no object, an unknown key, an empty
    // string or a value that is no string gives 1.
    struct Case {
        const char *doc;
        int result;
    };
    const Case cases[] = {
        {"", 0},
        {"not json", 0},
        {"{\"com.Enter\": \"x\"", 0},
        {"{\"com.Enter\" \"x\"}", 0},
        {"{'com.Enter': 'x'}", 0},
        {"[\"com.Enter\", \"x\"]", 1},
        {"[{\"com.Enter\": \"x\"}]", 1},
        {"\"com.Enter\"", 1},
        {"42", 1},
        {"null", 1},
        {"{}", 1},
        {"{\"com.Enter\": 5}", 1},
        {"{\"com.Enter\": true}", 1},
        {"{\"com.Enter\": null}", 1},
        {"{\"com.Enter\": [\"x\"]}", 1},
        {"{\"com.Enter\": {\"text\": \"x\"}}", 1},
        {"{\"com.Enter\": \"\"}", 1},
        {"{\"qel.FaceMask\": \"\", \"qel.Trousers\": 0}", 1},
        {"{\"qel.car\": \"x\", \"qel.VehicleSignEnd\": \"x\", \"com.enter\": \"x\"}", 1},
    };
    // An override goes to the current language's table, so each document has to leave the tables
    // alone under both languages.
    for (int language : {0, 1}) {
        DRAW_SetLanguageEnvi(language);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.doc);
            EXPECT_EQ(DRAW_SetTranslateString(c.doc), c.result);
            EXPECT_TRUE(unchanged());
        }
    }
    EXPECT_EQ(s_mapTextZh.count("qel.car"), 0u);
}

// Only the current language's table changes; comments are allowed.
TEST_F(TranslateOverride, ReplacesTextsOfTheCurrentLanguage)
{
    // The line comment ends at the "\n" inside the string; without it the comment would swallow
    // the last member and the closing brace. The unknown third key is skipped and the result is
    // still 1.
    EXPECT_EQ(DRAW_SetTranslateString("{ /* entrance */ \"com.Enter\": \"入场\",\n"
                                      "  \"com.Leave\": \"出场\", // exit\n"
                                      "  \"qel.NoSuchKey\": \"x\" }"),
              1);
    EXPECT_EQ(translate("com.Enter"), "入场");
    EXPECT_EQ(translate("com.Leave"), "出场");
    EXPECT_EQ(s_mapTextZh.count("qel.NoSuchKey"), 0u);
    EXPECT_EQ(s_mapTextEn, m_savedEn);

    DRAW_SetLanguageEnvi(1);
    EXPECT_EQ(translate("com.Enter"), "Enter");
    // The second key is missing from the English table, so it is neither added there nor passed on
    // to the Chinese table, whose text is checked below.
    EXPECT_EQ(DRAW_SetTranslateString("{\"com.Enter\": \"In\", \"qel.VehicleTotalNum\": \"Spaces\"}"), 1);
    EXPECT_EQ(translate("com.Enter"), "In");
    EXPECT_EQ(s_mapTextEn.count("qel.VehicleTotalNum"), 0u);
    DRAW_SetLanguageEnvi(0);
    // The first override is still there after two language switches and an override of the other
    // table.
    EXPECT_EQ(translate("com.Enter"), "入场");
    EXPECT_EQ(translate("qel.VehicleTotalNum"), "总车位数");
}

// Each name of an alias pair sets both entries, in the current table only.
TEST_F(TranslateOverride, AliasPairsSetBothEntries)
{
    struct Case {
        const char *member;
        const char *first;
        const char *second;
    };
    const Case cases[] = {
        {"qel.FaceMask", "qel.Respirator", "qel.FaceMask"},
        {"qel.Respirator", "qel.Respirator", "qel.FaceMask"},
        {"qel.Trousers", "qel.HumanPants", "qel.Trousers"},
        {"qel.HumanPants", "qel.HumanPants", "qel.Trousers"},
    };
    for (int language : {0, 1}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.member) + (language ? " en" : " zh"));
            // Without this the previous case's text would still stand in both entries, and the
            // second name of a pair would pass even if it set nothing.
            restore();
            DRAW_SetLanguageEnvi(language);
            const std::string doc = std::string("{\"") + c.member + "\": \"新\"}";
            EXPECT_EQ(DRAW_SetTranslateString(doc.c_str()), 1);
            EXPECT_EQ(translate(c.first), "新");
            EXPECT_EQ(translate(c.second), "新");
            // The table that is not current: with language 1 that is the Chinese one, compared
            // with its saved copy.
            const TextMap &other = language ? s_mapTextZh : s_mapTextEn;
            EXPECT_EQ(other, language ? m_savedZh : m_savedEn);
        }
    }
}

namespace {

// nested("[", "]", 2) gives [["x"]]. Opens and closes always balance, so a refused document was
// refused for its depth and not for its syntax.
std::string nested(const char *open, const char *close, int depth)
{
    std::string doc;
    for (int i = 0; i < depth; ++i)
        doc += open;
    doc += "\"x\"";
    for (int i = 0; i < depth; ++i)
        doc += close;
    return doc;
}

// -1 is neither of the two results, so a call that never ran cannot pass for a refusal.
struct DeepResults {
    int arrays = -1;
    int objects = -1;
    int shallow = -1;
};

void *overrideDeepDocuments(void *arg)
{
    auto *results = static_cast<DeepResults *>(arg);
    results->arrays = DRAW_SetTranslateString(nested("[", "]", 100000).c_str());
    // The deep part is the value of a known key here, so the depth lies below a member that an
    // override would otherwise look at.
    results->objects = DRAW_SetTranslateString(("{\"com.Enter\": " + nested("{\"a\":", "}", 100000) + "}").c_str());
    // Twenty levels are accepted, also right after two refusals.
    results->shallow = DRAW_SetTranslateString(nested("[", "]", 20).c_str());
    return nullptr;
}

} // namespace

// A host thread may have a small stack: deeply nested documents are refused
// before the reader's recursion runs out of it.
TEST_F(TranslateOverride, DeepNestingOnSmallStack)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 256 * 1024 = 262144 bytes for 100000 levels leaves under 3 bytes a level, so a reader that
    // recursed all the way down would overrun the stack.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    DeepResults results;
    pthread_t thread;
    // Stops the test if no thread was made, since the join would then use an unset handle. The
    // results live on this stack and are read only after the join.
    ASSERT_EQ(pthread_create(&thread, &attr, overrideDeepDocuments, &results), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(results.arrays, 0);
    EXPECT_EQ(results.objects, 0);
    EXPECT_EQ(results.shallow, 1);
    EXPECT_TRUE(unchanged());
}

TEST_F(TranslateOverride, HugeDocuments)
{
    std::string doc = "{";
    for (int i = 0; i < 100000; ++i)
        doc += "\"qel.Unknown" + std::to_string(i) + "\": \"x\",";
    // The last member has no trailing comma, so the single brace added below completes the
    // document. The filler is 4 << 20 = 4194304 characters long; size alone is no ground for
    // refusal.
    doc += "\"qel.Filler\": \"" + std::string(4 << 20, 'y') + "\"";
    EXPECT_EQ(DRAW_SetTranslateString(doc.c_str()), 0); // unterminated
    EXPECT_TRUE(unchanged());
    doc += "}";
    EXPECT_EQ(DRAW_SetTranslateString(doc.c_str()), 1);
    EXPECT_TRUE(unchanged());
}
