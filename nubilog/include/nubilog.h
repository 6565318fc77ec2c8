/* Nubilog: the logging library that Tessaline loads at run time from its own
 * folder ("Nubilog.dll" beside it) and binds by name.
 *
 * Files: each tag's options give a path prefix P (a '\\' in it is a
 * separator); lines go to "P_YYYYMMDD.log", one line per call:
 *   "YYYY-MM-DD HH:MM:SS.mmm LEVEL TAG file:line message"
 * (the message's own trailing newline ends the line). Levels, lowest first:
 * 0 trace, 1 debug, 2 info, 3 warn, 4 error, 5 fatal; a call is written when
 * its level is at least the tag's level. Safe for many threads at once.
 * A line of level info or above is in the file when its call returns, and so
 * is every line logged before it; debug and trace lines are gathered and
 * reach the file within 50 ms, sooner once 256 KiB are gathered (and at
 * exit, or before the file changes). */
#ifndef NUBILOG_H
#define NUBILOG_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef _WIN32
#define NUBILOG_API __declspec(dllexport)
#else
#define NUBILOG_API __attribute__((visibility("default")))
#endif

typedef struct NubilogOptions {
    const char *pathPrefix; /* copied by SetPrintOptions */
    int32_t fileSizeKiB;    /* a file that grows past this starts over as ".1" */
    int32_t reserved;
} NubilogOptions;

NUBILOG_API int NUBILOG_SetPrintOptions(const char *tag, const NubilogOptions *options);
NUBILOG_API int NUBILOG_SetPrintPort(const char *tag, int32_t port);
NUBILOG_API int NUBILOG_SetLogLevel(const char *tag, int32_t level);
NUBILOG_API int NUBILOG_LogHidden(const char *tag, const char *file, int32_t line, const char *format, va_list args);
NUBILOG_API int NUBILOG_LogTrace(const char *tag, const char *file, int32_t line, const char *format, va_list args);
NUBILOG_API int NUBILOG_LogDebug(const char *tag, const char *file, int32_t line, const char *format, va_list args);
NUBILOG_API int NUBILOG_LogInfo(const char *tag, const char *file, int32_t line, const char *format, va_list args);
NUBILOG_API int NUBILOG_LogWarn(const char *tag, const char *file, int32_t line, const char *format, va_list args);
NUBILOG_API int NUBILOG_LogError(const char *tag, const char *file, int32_t line, const char *format, va_list args);
NUBILOG_API int NUBILOG_LogFatal(const char *tag, const char *file, int32_t line, const char *format, va_list args);

/* For tests: from CaptureReset on, every written line is also kept in
 * memory (the last 4 MiB). CaptureRead copies up to cap-1 bytes of it,
 * terminated, and returns the length of the whole capture. */
NUBILOG_API void NUBILOG_CaptureReset(void);
NUBILOG_API size_t NUBILOG_CaptureRead(char *buf, size_t cap);
/* The file that the tag currently writes to, or "" when none. */
NUBILOG_API size_t NUBILOG_CurrentFile(const char *tag, char *buf, size_t cap);

#ifdef __cplusplus
}
#endif

#endif
