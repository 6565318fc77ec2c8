// Logging bridge: the forwarders to the run-time loaded Nubilog library.
// Every message carries the module tag and its source position; when Nubilog
// is not loaded every forwarder does nothing.
#pragma once

#include <windows.h>

#include <atomic>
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

// Nubilog's level scale: a line is written when its level is at least the
// tag's level.
enum NubilogLevel : int32_t { kNubilogTrace = 0, kNubilogDebug = 1, kNubilogInfo = 2, kNubilogWarn = 3, kNubilogError = 4 };

// The level the library handed to Nubilog for its tag, once it has (process
// attach); kNubilogTrace until then, so that every line is forwarded. A line
// below it is not forwarded at all: its arguments are not even evaluated.
extern std::atomic<int32_t> s_forwardedLogLevel;
void setForwardedLogLevel(int32_t level);
inline bool logLevelForwarded(int32_t level) { return level >= s_forwardedLogLevel.load(std::memory_order_relaxed); }

#define TESSALINE_LOG_AT(level, forwarder, ...)                                                            \
    (logLevelForwarded(level) ? forwarder(getNubilogApi(), TESSALINE_LOG_TAG, __FILE__, __LINE__, __VA_ARGS__) \
                              : (void)0)
#define LOG_DEBUG(...) TESSALINE_LOG_AT(kNubilogDebug, logDebug, __VA_ARGS__)
#define LOG_TRACE(...) TESSALINE_LOG_AT(kNubilogTrace, logTrace, __VA_ARGS__)
#define LOG_INFO(...) TESSALINE_LOG_AT(kNubilogInfo, logInfo, __VA_ARGS__)
#define LOG_WARN(...) TESSALINE_LOG_AT(kNubilogWarn, logWarn, __VA_ARGS__)
#define LOG_ERROR(...) TESSALINE_LOG_AT(kNubilogError, logError, __VA_ARGS__)
