/*
 * Loads Nubilog at run time and forwards printf-style messages to it. One process-wide function
 * table starts out all null; loading fills it from the library's exports, and the forwarders look
 * up their function there at each call. Messages sent before loading, or after a failed load, are
 * therefore dropped quietly. The forwarded level is kept apart from the table, so the logging
 * macros can skip a line without touching it.
 */
#include "Log.h"

#include "Settings.h"

#include <io.h>

#include <cstring>
#include <string>

std::atomic<int32_t> s_forwardedLogLevel{kNubilogTrace};

// Relaxed order is enough because the level publishes no other data; a thread may go on using the
// old level for a moment.
void setForwardedLogLevel(int32_t level) { s_forwardedLogLevel.store(level, std::memory_order_relaxed); }

NubilogApi *getNubilogApi()
{
    static NubilogApi api = {};
    return &api;
}

namespace {
// FARPROC takes no arguments; going through void (*)() tells the compiler the
// cast to the export's real type is meant.
template <typename Fn> Fn bindExport(HMODULE module, const char *name)
{
    // GetProcAddress gives null for a missing export and the casts keep it null, so only the
    // forwarder that needs that export goes silent.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
} // namespace

void loadNubilogApi(NubilogApi *api, HMODULE module)
{
    // A failed load leaves module null, so a later call tries again; after a success the bindings
    // stay as they are.
    if (api->module)
        return;
    char folder[1024];
    // getModuleDirectory clears and fills 1024 bytes, so this array must not be smaller.
    getModuleDirectory(module, folder);
    // The path is kept within 1023 characters; a folder that fills them
    // leaves no ".dll" at the end, and nothing is loaded.
    std::string path = std::string(folder) + "Nubilog.dll";
    // "Nubilog.dll" has 11 characters, so a folder of up to 1012 characters keeps the name whole.
    if (path.size() > 1023)
        path.resize(1023);
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".dll") != 0)
        return;
    // The altered search path makes Windows look for Nubilog's own dependencies in Nubilog's
    // folder.
    api->module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!api->module)
        return;
    HMODULE h = api->module;
    api->SetPrintOptions = bindExport<NubilogSetPrintOptionsFn>(h, "NUBILOG_SetPrintOptions");
    api->SetPrintPort = bindExport<NubilogSetPrintPortFn>(h, "NUBILOG_SetPrintPort");
    api->SetLogLevel = bindExport<NubilogSetLogLevelFn>(h, "NUBILOG_SetLogLevel");
    api->LogHidden = bindExport<NubilogLogFn>(h, "NUBILOG_LogHidden");
    api->LogDebug = bindExport<NubilogLogFn>(h, "NUBILOG_LogDebug");
    api->LogTrace = bindExport<NubilogLogFn>(h, "NUBILOG_LogTrace");
    api->LogInfo = bindExport<NubilogLogFn>(h, "NUBILOG_LogInfo");
    api->LogWarn = bindExport<NubilogLogFn>(h, "NUBILOG_LogWarn");
    api->LogError = bindExport<NubilogLogFn>(h, "NUBILOG_LogError");
    api->LogFatal = bindExport<NubilogLogFn>(h, "NUBILOG_LogFatal");
    std::string logFolder = std::string(folder) + "korvane_log\\";
    if (_access(logFolder.c_str(), 0) != 0)
        CreateDirectoryA(logFolder.c_str(), nullptr);
}

// The exports take a va_list, so each forwarder packs its variable arguments before the call. The
// null test comes first, so va_start and va_end stay paired on the path that calls.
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
