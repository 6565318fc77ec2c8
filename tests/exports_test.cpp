// The library exports exactly the DRAW_ calls of its module-definition file,
// with ordinals 1 to 65, and the public header declares each of them.
#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Collects name and ordinal from each row of the definition file that matches. A file that cannot
// be opened yields an empty map, which the size check in the first test catches.
std::map<std::string, int> defExports()
{
    std::ifstream def(TESSALINE_SOURCE_DIR "/Src/Tessaline.def");
    std::map<std::string, int> names;
    std::string line;
    // The whole line has to match, so headings and rows with further keywords are passed over. The
    // trailing \s* also accepts a carriage return.
    std::regex row(R"(^\s+(DRAW_\w+)\s+@(\d+)\s*$)");
    std::smatch m;
    while (std::getline(def, line))
        if (std::regex_match(line, m, row))
            names[m[1]] = std::stoi(m[2]);
    return names;
}

TEST(Exports, DefinitionFileListsSixtyFiveOrdinals)
{
    auto names = defExports();
    ASSERT_EQ(names.size(), 65u);
    std::set<int> ordinals;
    for (const auto &n : names)
        ordinals.insert(n.second);
    // 65 different ordinals with a lowest of 1 and a highest of 65 leave no gap between them.
    EXPECT_EQ(ordinals.size(), 65u);
    EXPECT_EQ(*ordinals.begin(), 1);
    EXPECT_EQ(*ordinals.rbegin(), 65);
    EXPECT_EQ(names["DRAW_Open"], 1);
    EXPECT_EQ(names["DRAW_Draw"], 8);
    EXPECT_EQ(names["DRAW_InputQELData"], 39);
    EXPECT_EQ(names["DRAW_DrawByRenderHandle"], 54);
    EXPECT_EQ(names["DRAW_SetKeyValue"], 65);
}

TEST(Exports, SharedLibraryExportsExactlyTheDefinitionFile)
{
    // nm lists the dynamic symbols the library itself defines, so imported ones stay out of the
    // comparison.
    FILE *p = popen("nm -D --defined-only " TESSALINE_BIN_DIR "/libtessaline.so", "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        std::istringstream in(line);
        std::string addr, type, name;
        in >> addr >> type >> name;
        if (!name.empty())
            exported.insert(name);
    }
    pclose(p);
    std::set<std::string> expected;
    for (const auto &n : defExports())
        expected.insert(n.first);
    EXPECT_EQ(exported, expected);
}

TEST(Exports, HeaderDeclaresEveryExport)
{
    std::ifstream header(TESSALINE_SOURCE_DIR "/Include/Tessaline.h");
    std::stringstream text;
    // The search includes the space before and the bracket after the name, so
    // DRAW_DrawByRenderHandle cannot pass for DRAW_Draw.
    text << header.rdbuf();
    for (const auto &n : defExports())
        EXPECT_NE(text.str().find(" " + n.first + "("), std::string::npos) << n.first;
}

} // namespace
