/* Kernel32 and C-runtime services under their Win32 names: critical
 * sections, semaphores, module path, run-time library loading, directories,
 * code-page conversion and the tick count. */
#ifndef WINLAYER_KERNEL_H
#define WINLAYER_KERNEL_H

#include "types.h"

WINLAYER_BEGIN_C

/* Opaque storage, 40 bytes as on 64-bit Windows. Re-entrant for its owner. */
typedef struct _CRITICAL_SECTION {
    union { unsigned char opaque[40]; void *align; } u;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

WINLAYER_API void InitializeCriticalSection(LPCRITICAL_SECTION cs);
WINLAYER_API void DeleteCriticalSection(LPCRITICAL_SECTION cs);
WINLAYER_API void EnterCriticalSection(LPCRITICAL_SECTION cs);
WINLAYER_API void LeaveCriticalSection(LPCRITICAL_SECTION cs);
WINLAYER_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu

/* Semaphores may be released by any thread, unlike critical sections. */
WINLAYER_API HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES sa, LONG initial, LONG maximum, LPCSTR name);
WINLAYER_API BOOL ReleaseSemaphore(HANDLE sem, LONG count, LPLONG previous);
WINLAYER_API DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
WINLAYER_API BOOL CloseHandle(HANDLE h);

WINLAYER_API DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
/* "DIR/NAME.dll" loads that file when it exists, else "DIR/libname.so"
 * (NAME lower-cased): the Linux file of the same library. */
WINLAYER_API HMODULE LoadLibraryExA(LPCSTR path, HANDLE file, DWORD flags);
WINLAYER_API HMODULE LoadLibraryA(LPCSTR path);
WINLAYER_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
WINLAYER_API BOOL FreeLibrary(HMODULE module);

/* '\\' in paths is a separator. */
WINLAYER_API BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES sa);

WINLAYER_API DWORD GetTickCount(void);
WINLAYER_API DWORD GetLastError(void);
WINLAYER_API void SetLastError(DWORD error);
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_NO_UNICODE_TRANSLATION 1113u

#define CP_ACP 0u
#define CP_UTF8 65001u
#define MB_ERR_INVALID_CHARS 0x8u
/* CP_ACP is the ANSI code page: GBK unless the environment variable
 * WINLAYER_ACP names another iconv encoding. Invalid input is replaced
 * (U+FFFD, or '?' towards the code page) unless MB_ERR_INVALID_CHARS. */
WINLAYER_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH src, int srcBytes, LPWSTR dst, int dstUnits);
WINLAYER_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH src, int srcUnits, LPSTR dst, int dstBytes,
                                     LPCCH defaultChar, LPBOOL usedDefault);

#define DLL_PROCESS_DETACH 0u
#define DLL_PROCESS_ATTACH 1u
#define DLL_THREAD_ATTACH 2u
#define DLL_THREAD_DETACH 3u

WINLAYER_END_C

/* Stands in for the loader's call of DllMain at process attach: place it once
 * in the module's source, after the DllMain definition. The module handle is
 * an address inside the module, which GetModuleFileNameA resolves. */
#define WINLAYER_DLL_ENTRY(entry)                                                          \
    static char winlayer_module_anchor;                                                     \
    __attribute__((constructor)) static void winlayer_dll_attach(void)                      \
    {                                                                                       \
        entry((HMODULE)(void *)&winlayer_module_anchor, DLL_PROCESS_ATTACH, NULL);          \
    }

#endif
