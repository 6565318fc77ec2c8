// Start-up settings: the settings-file rules and the library's folder.
#include "Common/Settings.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes small settings files into a temporary folder and checks what the readers make of them.
// readConfigValue takes the first line that contains the key anywhere and returns what follows its
// last '=', so "myloglevelx=9" answers for "loglevel" and "x=loglevel=5" gives 5. An empty value
// counts as not found. The log level and font type readers are tested on top of that, and the last
// test checks the module folder.
struct ConfigCase {
    const char *name;
    std::string content;
    const char *key;
    bool found;
    std::string value;
};

TEST(Settings, ReadConfigValue)
{
    const std::vector<ConfigCase> cases = {
        {"plain", "loglevel=3\n", "loglevel", true, "3"},
        {"last '='", "x=loglevel=5\n", "loglevel", true, "5"},
        {"key inside a longer word first", "myloglevelx=9\nloglevel=2\n", "loglevel", true, "9"},
        {"blanks kept", "loglevel = 4\n", "loglevel", true, " 4"},
        {"no '=' gives the whole line", "loglevel\nloglevel=1\n", "loglevel", true, "loglevel"},
        {"empty value", "loglevel=\n", "loglevel", false, ""},
        {"missing key", "fontType=2\n", "loglevel", false, ""},
        {"last line without newline", "a=1\nfontType=6", "fontType", true, "6"},
        {"carriage return kept", "fontType=3\r\n", "fontType", true, "3\r"},
        {"empty file", "", "fontType", false, ""},
    };
    for (const auto &c : cases) {
        TempDir dir;
        dir.write("s.ini", c.content);
        // Zeroed so that a key that is not found compares as an empty string.
        char out[64] = {};
        EXPECT_EQ(readConfigValue(c.key, dir.file("s.ini").c_str(), out, sizeof out), c.found) << c.name;
        EXPECT_EQ(std::string(out), c.value) << c.name;
    }
}

TEST(Settings, LongValueIsCutToItsBuffer)
{
    TempDir dir;
    dir.write("s.ini", "fontType=" + std::string(100, '7') + "\n");
    char out[17];
    memset(out, 0, 16);
    out[16] = 'Z'; // canary behind the 16-byte buffer
    // Of the 100 digits 15 fit, and the 16th byte holds the terminator.
    EXPECT_TRUE(readConfigValue("fontType", dir.file("s.ini").c_str(), out, 16));
    EXPECT_EQ(std::string(out, 15), std::string(15, '7'));
    EXPECT_EQ(out[15], 0);
    EXPECT_EQ(out[16], 'Z');
}

TEST(Settings, MissingFileIsNotFound)
{
    char out[16] = {};
    EXPECT_FALSE(readConfigValue("fontType", "/nonexistent/folder/SorvexConfig.ini", out, sizeof out));
}

TEST(Settings, LogLevelAndFontType)
{
    struct Case {
        const char *korvane;
        int level;
        const char *sorvex;
        int fontType;
    };
    const Case cases[] = {
        {"loglevel=3\n", 3, "fontType=6\n", 6},
        {"loglevel\n", 0, "fontType=-1\n", 5},
        {"", 0, "fontType=7\n", 5},
        {"loglevel= 2\r\n", 2, "fontType=0\r\n", 0},
    };
    // The font type is a global, so it is put back after the loop.
    const int saved = s_fontType;
    for (const auto &c : cases) {
        TempDir dir;
        // An empty entry leaves the file out altogether, which must give level 0.
        if (*c.korvane)
            dir.write("KorvaneConfig.ini", c.korvane);
        dir.write("SorvexConfig.ini", c.sorvex);
        // 5 stands for an earlier setting: -1 and 7 are out of range and leave it, while 6 and 0
        // replace it.
        s_fontType = 5;
        EXPECT_EQ(readLogLevelSetting(dir.path().c_str()), c.level) << c.korvane;
        readFontTypeSetting(dir.path().c_str());
        EXPECT_EQ(s_fontType, c.fontType) << c.sorvex;
    }
    s_fontType = saved;
}

TEST(Settings, ModuleDirectoryEndsWithItsSeparator)
{
    // The address of a static lies inside the test binary, so the folder found is the one that
    // binary was loaded from.
    static int anchor;
    char folder[1024];
    getModuleDirectory(reinterpret_cast<HMODULE>(&anchor), folder);
    std::string f(folder);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back(), '/');
    EXPECT_EQ(f, std::string(TESSALINE_BIN_DIR) + "/");
}

} // namespace
