// JSON reading helpers: every read defined for every kind of value, the
// depth limit, and text fields cut to their width.
#include "DataParser/JsonReadHelpers.h"

#include "qelRuleInfo.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The value of a JSON snippet, taken as the only element of an array so that
// scalars parse as they would inside a document.
Json::Value valueOf(const std::string &snippet)
{
    Json::Value root;
    std::string text = "[" + snippet + "]";
    EXPECT_TRUE(parseJsonText(text.c_str(), root)) << snippet;
    // Returned by value, so the element outlives root.
    return root[0];
}

// One row holds the expected result of the five readers for a single value, so each reader is
// checked against each kind.
struct ReadCase {
    const char *json;
    int32_t intOrZero;
    uint32_t uintOrZero;
    const char *text;
    bool flag;
    double floating;
};

} // namespace

TEST(JsonReadHelpers, EveryKindOfValueReads)
{
    // The integer readers take integers that fit their type and give 0 for the rest: 2147483648 is
    // 0 as int but itself as unsigned, and 3.0 is 0 for both because it was written as a real. The
    // flag of a text depends on its length and not its words, so "false" in quotes is true. Lists
    // and objects are true once they hold something, even a 0.
    const ReadCase cases[] = {
        // json               intOrZero      uintOrZero     text     flag   floating
        {"5", 5, 5, "", true, 5.0},
        {"0", 0, 0, "", false, 0.0},
        {"-7", -7, 0, "", true, -7.0},
        {"2147483647", 2147483647, 2147483647u, "", true, 2147483647.0},
        {"2147483648", 0, 2147483648u, "", true, 2147483648.0},
        {"-2147483648", INT32_MIN, 0, "", true, -2147483648.0},
        {"-2147483649", 0, 0, "", true, -2147483649.0},
        {"4294967295", 0, 4294967295u, "", true, 4294967295.0},
        {"4294967296", 0, 0, "", true, 4294967296.0},
        {"18446744073709551615", 0, 0, "", true, 18446744073709551615.0},
        {"3.0", 0, 0, "", true, 3.0},
        {"0.0", 0, 0, "", false, 0.0},
        {"\"12\"", 0, 0, "12", true, 0.0},
        {"\"\"", 0, 0, "", false, 0.0},
        {"\"false\"", 0, 0, "false", true, 0.0},
        {"true", 0, 0, "true", true, 1.0},
        {"false", 0, 0, "false", false, 0.0},
        {"null", 0, 0, "", false, 0.0},
        {"[]", 0, 0, "", false, 0.0},
        {"[0]", 0, 0, "", true, 0.0},
        {"{}", 0, 0, "", false, 0.0},
        {"{\"a\":0}", 0, 0, "", true, 0.0},
    };
    for (const ReadCase &c : cases) {
        Json::Value v = valueOf(c.json);
        EXPECT_EQ(jsonAsIntOrZero(v), c.intOrZero) << c.json;
        EXPECT_EQ(jsonAsUIntOrZero(v), c.uintOrZero) << c.json;
        EXPECT_EQ(jsonAsText(v), c.text) << c.json;
        EXPECT_EQ(jsonAsFlag(v), c.flag) << c.json;
        EXPECT_DOUBLE_EQ(jsonAsFloat(v), c.floating) << c.json;
    }
    // The text keeps its embedded zero. The expected string needs the explicit length 3, as it
    // would otherwise end after the "a".
    EXPECT_EQ(jsonAsText(valueOf("\"a\\u0000b\"")), std::string("a\0b", 3));
}

TEST(JsonReadHelpers, JsoncppConversionsTruncateWithNotice)
{
    struct Case {
        const char *json;
        int32_t asInt;
        uint32_t asUInt;
        bool intNotice, uintNotice;
    };
    // Values out of range keep their low 32 bits: 4294967301 is 2^32 + 5 and gives 5, and -1e10
    // plus three times 2^32 gives 2884901888, which is -1410065408 as int. The notice is about
    // range, so 3.9 loses its fraction silently, while -3.9 has one for unsigned only. Texts, null
    // and lists give 0 without a notice.
    const Case cases[] = {
        {"7", 7, 7, false, false},
        {"-1", -1, 0xFFFFFFFFu, false, true},
        {"4294967301", 5, 5, true, true},
        {"2147483648", INT32_MIN, 2147483648u, true, false},
        {"18446744073709551615", -1, 0xFFFFFFFFu, true, true},
        {"3.9", 3, 3, false, false},
        {"-3.9", -3, 0xFFFFFFFDu, false, true},
        {"4294967297.5", 1, 1, true, true},
        {"-1e10", -1410065408, 2884901888u, true, true},
        {"true", 1, 1, false, false},
        {"\"9\"", 0, 0, false, false},
        {"null", 0, 0, false, false},
        {"[1]", 0, 0, false, false},
    };
    for (const Case &c : cases) {
        Json::Value v = valueOf(c.json);
        // The notice goes to standard output. Each conversion gets its own capture, closed before
        // the next begins, so that it is clear which of the two wrote it.
        testing::internal::CaptureStdout();
        EXPECT_EQ(jsonAsInt(v), c.asInt) << c.json;
        std::string intOut = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        EXPECT_EQ(jsonAsUInt(v), c.asUInt) << c.json;
        std::string uintOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(intOut.empty(), !c.intNotice) << c.json << ": " << intOut;
        EXPECT_EQ(uintOut.empty(), !c.uintNotice) << c.json << ": " << uintOut;
        if (c.intNotice) {
            EXPECT_EQ(std::count(intOut.begin(), intOut.end(), '\n'), 1) << intOut;
        }
    }
}

TEST(JsonReadHelpers, MembersAndElementsOfAnyValue)
{
    Json::Value root;
    ASSERT_TRUE(parseJsonText(R"({"a": 1, "n": null, "arr": [10, 20], "s": "x"})", root));
    EXPECT_TRUE(jsonHas(root, "a"));
    EXPECT_FALSE(jsonHas(root, "n")); // an explicit null is absent
    EXPECT_FALSE(jsonHas(root, "missing"));
    // Asking a text or an array for a member gives false, where jsoncpp's own member access is
    // meant for objects. Callers can thus test first and need not check the kind.
    EXPECT_FALSE(jsonHas(root["s"], "a"));   // member of a text
    EXPECT_FALSE(jsonHas(root["arr"], "a")); // member of an array
    EXPECT_EQ(jsonAsIntOrZero(jsonElement(root["arr"], 1)), 20);
    // Index 2 is one past the end. A wrong index and a value of the wrong kind both give null, so
    // the reading helpers can be chained on the result.
    EXPECT_TRUE(jsonElement(root["arr"], 2).isNull());
    EXPECT_TRUE(jsonElement(root, 0).isNull()); // element of an object
    EXPECT_TRUE(jsonElement(root["s"], 0).isNull());
    EXPECT_EQ(jsonMember(root, "n").size(), 0u); // null reads as an empty array
}

TEST(JsonReadHelpers, ParseAcceptsWhatTheHostSends)
{
    Json::Value root;
    // A comment ahead of the value and loose text after it are both accepted; reading ends with
    // the first complete value.
    EXPECT_TRUE(parseJsonText("// note\n{\"a\": 1} trailing", root));
    EXPECT_EQ(jsonAsIntOrZero(root["a"]), 1);
    // Success means that a value was read, not that it is an object, so a caller that needs an
    // object has to check for itself.
    EXPECT_TRUE(parseJsonText("[1, 2]", root));
    EXPECT_TRUE(parseJsonText("7", root));
    EXPECT_FALSE(parseJsonText("{\"a\": }", root));
    EXPECT_FALSE(parseJsonText("", root));
    EXPECT_FALSE(parseJsonText("{'a': 1}", root));
}

TEST(JsonReadHelpers, DepthLimit)
{
    // nested(3) gives [[[]]], a balanced text, so depth is the one thing that can make it fail.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    Json::Value root;
    EXPECT_TRUE(parseJsonText(nested(QEL_JSON_STACK_LIMIT).c_str(), root));
    try {
        // Too much depth is reported by an exception and not by a false result, so callers need to
        // handle both. The failure line is reached only if nothing was thrown.
        parseJsonText(nested(QEL_JSON_STACK_LIMIT + 1).c_str(), root);
        ADD_FAILURE() << "no exception past the depth limit";
    } catch (const std::exception &e) {
        // The exact words matter because the pipeline tests expect them in the log.
        EXPECT_STREQ(e.what(), "Exceeded stackLimit in readValue().");
    }
}

namespace {

void *parseDeepDocuments(void *result)
{
    int refused = 0;
    // Arrays and objects are both tried, since each kind can nest. The texts are never closed, but
    // just exceptions are counted, so a plain parse failure would leave the count short of 2.
    for (std::string open : {"[", "{\"a\":"}) {
        std::string text;
        for (int i = 0; i < 200000; ++i)
            text += open;
        Json::Value root;
        // The exception has to be caught here: one that leaves a thread's start function ends the
        // process.
        try {
            parseJsonText(text.c_str(), root);
        } catch (const std::exception &) {
            ++refused;
        }
    }
    *static_cast<int *>(result) = refused;
    return nullptr;
}

} // namespace

// A host thread may have a small stack: a deeply nested text must be refused
// before the parser's recursion runs out of it.
TEST(JsonReadHelpers, DeepNestingOnSmallStack)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    int refused = 0;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, parseDeepDocuments, &refused), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(refused, 2);
}

TEST(JsonReadHelpers, CopyJsonTextCutsToTheField)
{
    char field[8];
    // The filler shows how far each copy writes: bytes 0 to 3 belong to the field, byte 4 must
    // stay as it is.
    std::memset(field, 'x', sizeof field);
    copyJsonText(field, 4, "ab");
    EXPECT_EQ(std::string(field, 4), std::string("ab\0\0", 4));
    EXPECT_EQ(field[4], 'x');
    copyJsonText(field, 4, "abcdefgh");
    EXPECT_EQ(std::string(field, 4), "abcd"); // fills: no terminator
    EXPECT_EQ(field[4], 'x');
    // An empty text still clears the full width, so nothing of the longer text before it remains.
    copyJsonText(field, 4, "");
    EXPECT_EQ(std::string(field, 4), std::string(4, '\0'));
}

TEST(JsonReadHelpers, ParserPointsEdges)
{
    Json::Value v;
    ASSERT_TRUE(parseJsonText("[[1,2],[3,4],[5,6]]", v));
    QelPoint pts[3] = {};
    int32_t count = 99;
    EXPECT_TRUE(ParserPoints(v, 0, pts, &count));
    EXPECT_EQ(count, 99); // a limit below 1 changes nothing
    // True means that the limit was reached, here after two of the three points. False means that
    // the array ran out first, and count then tells how many points were read.
    EXPECT_TRUE(ParserPoints(v, 2, pts, &count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(ParserPoints(v, 3, pts, &count)); // exactly the limit
    EXPECT_EQ(count, 3);
    QelPoint more[5] = {};
    EXPECT_FALSE(ParserPoints(v, 5, more, &count)); // the array ends first
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(parseJsonText("[{\"a\":1,\"b\":2}, [7, 8]]", v));
    EXPECT_FALSE(ParserPoints(v, 3, pts, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pts[0].x, 0); // an object element gives (0, 0)
    EXPECT_EQ(pts[1].x, 7);
    // A value that is no array sets the count to 0 and does not leave the old 2.
    ASSERT_TRUE(parseJsonText("\"text\"", v));
    EXPECT_FALSE(ParserPoints(v, 3, pts, &count));
    EXPECT_EQ(count, 0);
    // Arrays built in code can lack elements: a missing coordinate reads 0,
    // a missing point ends the array.
    Json::Value sparse(Json::arrayValue);
    // Writing to index 1 leaves index 0 of the inner array missing, and sparse[1] is never created
    // at all.
    sparse[0][1] = 4;
    sparse[2][0] = 9;
    sparse[2][1] = 9;
    // Starts the point at (5, 5), so the 0 found in x below must have been written by the call.
    pts[0] = {5, 5};
    EXPECT_FALSE(ParserPoints(sparse, 3, pts, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(pts[0].x, 0);
    EXPECT_EQ(pts[0].y, 4);
}
