#include "Log.h"

#include "Settings.h"

#include <cstring>
#include <string>

NubilogApi *getNubilogApi()
{
    static NubilogApi api = {};
    return &api;
}

void loadNubilogApi(NubilogApi *api, HMODULE module)
{
    if (api->module)
        return;
    char folder[1024];
    getModuleDirectory(module, folder);
    // The path is kept within 1023 characters; a folder that fills them
    // leaves no ".dll" at the end, and nothing is loaded.
    std::string path = std::string(folder) + "Nubilog.dll";
    if (path.size() > 1023)
        path.resize(1023);
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".dll") != 0)
        return;
    api->module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!api->module)
        return;
    HMODULE h = api->module;
    api->SetPrintOptions = reinterpret_cast<NubilogSetPrintOptionsFn>(GetProcAddress(h, "NUBILOG_SetPrintOptions"));
    api->SetPrintPort = reinterpret_cast<NubilogSetPrintPortFn>(GetProcAddress(h, "NUBILOG_SetPrintPort"));
    api->SetLogLevel = reinterpret_cast<NubilogSetLogLevelFn>(GetProcAddress(h, "NUBILOG_SetLogLevel"));
    api->LogHidden = reinterpret_cast<NubilogLogFn>(GetProcAddress(h, "NUBILOG_LogHidden"));
    api->LogDebug = reinterpret_cast<NubilogLogFn>(GetProcAddress(h, "NUBILOG_LogDebug"));
    api->LogTrace = reinterpret_cast<NubilogLogFn>(GetProcAddress(h, "NUBILOG_LogTrace"));
    api->LogInfo = reinterpret_cast<NubilogLogFn>(GetProcAddress(h, "NUBILOG_LogInfo"));
    api->LogWarn = reinterpret_cast<NubilogLogFn>(GetProcAddress(h, "NUBILOG_LogWarn"));
    api->LogError = reinterpret_cast<NubilogLogFn>(GetProcAddress(h, "NUBILOG_LogError"));
    api->LogFatal = reinterpret_cast<NubilogLogFn>(GetProcAddress(h, "NUBILOG_LogFatal"));
    std::string logFolder = std::string(folder) + "korvane_log\\";
    if (_access(logFolder.c_str(), 0) != 0)
        CreateDirectoryA(logFolder.c_str(), nullptr);
}

#define TESSALINE_FORWARDER(name, field)                                                             \
    void name(NubilogApi *api, const char *tag, const char *sourceFile, int line, const char *format, ...) \
    {                                                                                                \
        if (!api || !api->field)                                                                     \
            return;                                                                                  \
        va_list args;                                                                                \
        va_start(args, format);                                                                      \
        api->field(tag, sourceFile, line, format, args);                                             \
        va_end(args);                                                                                \
    }

TESSALINE_FORWARDER(logDebug, LogDebug)
TESSALINE_FORWARDER(logTrace, LogTrace)
TESSALINE_FORWARDER(logInfo, LogInfo)
TESSALINE_FORWARDER(logWarn, LogWarn)
TESSALINE_FORWARDER(logError, LogError)
