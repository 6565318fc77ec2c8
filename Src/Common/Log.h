// Logging bridge: the forwarders to the run-time loaded Nubilog library.
// Every message carries the module tag and its source position; when Nubilog
// is not loaded every forwarder does nothing.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdint>

#define TESSALINE_LOG_TAG "TESSALINE"

struct NubilogOptions {
    const char *pathPrefix;
    int32_t value;
};
static_assert(sizeof(NubilogOptions) == 16, "NubilogOptions is 16 bytes");
static_assert(offsetof(NubilogOptions, value) == 8, "NubilogOptions value offset");

typedef int (*NubilogSetPrintOptionsFn)(const char *tag, const NubilogOptions *options);
typedef int (*NubilogSetPrintPortFn)(const char *tag, int32_t port);
typedef int (*NubilogSetLogLevelFn)(const char *tag, int32_t level);
typedef int (*NubilogLogFn)(const char *tag, const char *sourceFile, int32_t line, const char *format, va_list args);

struct NubilogApi {
    NubilogSetPrintOptionsFn SetPrintOptions;
    NubilogSetPrintPortFn SetPrintPort;
    NubilogSetLogLevelFn SetLogLevel;
    NubilogLogFn LogHidden;
    NubilogLogFn LogDebug;
    NubilogLogFn LogTrace;
    NubilogLogFn LogInfo;
    NubilogLogFn LogWarn;
    NubilogLogFn LogError;
    NubilogLogFn LogFatal;
    HMODULE module;
};

NubilogApi *getNubilogApi();
// Binds Nubilog from the module's folder once (while no module is bound) and
// creates the log folder beside it.
void loadNubilogApi(NubilogApi *api, HMODULE module);

void logDebug(NubilogApi *api, const char *tag, const char *sourceFile, int line, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
void logTrace(NubilogApi *api, const char *tag, const char *sourceFile, int line, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
void logInfo(NubilogApi *api, const char *tag, const char *sourceFile, int line, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
void logWarn(NubilogApi *api, const char *tag, const char *sourceFile, int line, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
void logError(NubilogApi *api, const char *tag, const char *sourceFile, int line, const char *format, ...)
    __attribute__((format(printf, 5, 6)));

#define LOG_DEBUG(...) logDebug(getNubilogApi(), TESSALINE_LOG_TAG, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_TRACE(...) logTrace(getNubilogApi(), TESSALINE_LOG_TAG, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_INFO(...) logInfo(getNubilogApi(), TESSALINE_LOG_TAG, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_WARN(...) logWarn(getNubilogApi(), TESSALINE_LOG_TAG, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_ERROR(...) logError(getNubilogApi(), TESSALINE_LOG_TAG, __FILE__, __LINE__, __VA_ARGS__)
