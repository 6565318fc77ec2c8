/*
 * Finds the library's folder, reads single values from text settings files there and sets up
 * logging at process attach. The folder path, with its trailing separator, is the base for the
 * settings files, the log prefix and the Nubilog library. Nubilog is loaded before its options and
 * level are set, because those calls go through the table that loading fills.
 */
#include "Settings.h"

#include "Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int32_t s_fontType = 5;

void getModuleDirectory(HMODULE module, char *buffer)
{
    // Clearing first makes a failed name lookup show as an empty string, which then becomes "./".
    memset(buffer, 0, 1024);
    GetModuleFileNameA(module, buffer, 1024);
    buffer[1023] = 0;
    if (buffer[0] == 0) {
        strcpy(buffer, "./");
        return;
    }
    char *cut = nullptr;
    for (char *p = buffer; *p; ++p)
        if (*p == '/' || *p == '\\')
            cut = p;
    // "C:\app\x.dll" becomes "C:\app\". A name without a separator becomes empty, so file names
    // added to it are relative to the current directory.
    if (cut)
        cut[1] = 0;
    else
        buffer[0] = 0;
}

bool readConfigValue(const char *key, const char *path, char *out, size_t outSize)
{
    FILE *f = fopen(path, "r");
    if (!f)
        return false;
    std::string found;
    bool have = false;
    std::string line;
    int c;
    do {
        c = fgetc(f);
        // End of file closes a line too, so a last line without a newline is still searched.
        if (c == '\n' || c == EOF) {
            if (line.find(key) != std::string::npos) {
                found = line;
                have = true;
                break;
            }
            line.clear();
        } else {
            line.push_back(char(c));
        }
    } while (c != EOF);
    fclose(f);
    if (!have)
        return false;
    size_t eq = found.rfind('=');
    std::string value = eq == std::string::npos ? found : found.substr(eq + 1);
    if (value.empty() || outSize == 0)
        return false;
    // No terminator is written; the copy ends properly because the caller zeroed the buffer. With
    // outSize 16, at most 15 bytes are copied.
    size_t n = value.size() < outSize - 1 ? value.size() : outSize - 1;
    memcpy(out, value.data(), n);
    return true;
}

void initOnProcessAttach(HMODULE module)
{
    char folder[1024];
    getModuleDirectory(module, folder);
    std::string prefix = std::string(folder) + "korvane_log\\" + "Tessaline";
    NubilogApi *api = getNubilogApi();
    loadNubilogApi(api, module);
    // options points into prefix, which must stay alive until SetPrintOptions returns.
    NubilogOptions options = {prefix.c_str(), 20480};

    int32_t level = readLogLevelSetting(folder);
    if (api->SetPrintOptions)
        api->SetPrintOptions(TESSALINE_LOG_TAG, &options);
    if (api->SetLogLevel) {
        api->SetLogLevel(TESSALINE_LOG_TAG, level);
        setForwardedLogLevel(level);
    }
    readFontTypeSetting(folder);
}

int32_t readLogLevelSetting(const char *folder)
{
    char value[64] = {};
    if (readConfigValue("loglevel", (std::string(folder) + "KorvaneConfig.ini").c_str(), value, sizeof value))
        return atoi(value);
    return 0;
}

void readFontTypeSetting(const char *folder)
{
    char value[16] = {};
    if (readConfigValue("fontType", (std::string(folder) + "SorvexConfig.ini").c_str(), value, sizeof value)) {
        int n = atoi(value);
        // The unsigned cast rejects negatives with the same test, as -1 becomes 4294967295. Text
        // that is not a number reads as 0 and selects face 0.
        if (unsigned(n) < 7u)
            s_fontType = n;
    }
}
