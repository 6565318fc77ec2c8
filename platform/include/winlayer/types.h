/* Win32 base types with their Windows widths (LONG is 32-bit, WCHAR is a
 * 16-bit UTF-16 unit), so records keep their Windows layouts on Linux. */
#ifndef WINLAYER_TYPES_H
#define WINLAYER_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define WINLAYER_EXTERN_C extern "C"
#define WINLAYER_BEGIN_C extern "C" {
#define WINLAYER_END_C }
#else
#define WINLAYER_EXTERN_C
#define WINLAYER_BEGIN_C
#define WINLAYER_END_C
#endif

/* Keeps the symbol exported even when the library is built with hidden default visibility. */
#define WINLAYER_API __attribute__((visibility("default")))
#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef int *LPBOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
/* Fixed at 32 bits, because unsigned long is 64 bits wide on 64-bit Linux. */
typedef uint32_t ULONG;
typedef int32_t INT;
typedef char CHAR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef LONG *LPLONG;
typedef DWORD *LPDWORD;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef void *HANDLE;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef const char *LPCCH;
#ifdef __cplusplus
/* Linux wchar_t is 32 bits, so it cannot serve here. In C++ this type lets u"" literals and
   std::u16string data pass without a cast. */
typedef char16_t WCHAR;
#else
typedef uint_least16_t WCHAR;
#endif
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef const WCHAR *LPCWCH;
typedef DWORD COLORREF;
typedef INT_PTR (*FARPROC)(void);

/* Gives each handle kind its own struct, so passing an HPEN where an HDC is expected fails to
   compile. HGDIOBJ is a plain void pointer, so it takes any handle, but C++ needs a cast to turn
   it back. */
#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__ *name
DECLARE_HANDLE(HINSTANCE__MOD);
typedef struct HINSTANCE__MOD__ *HMODULE;
typedef HMODULE HINSTANCE;
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HWND);
typedef void *HGDIOBJ;
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HBITMAP);

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define MAX_PATH 260

typedef struct tagPOINT { LONG x; LONG y; } POINT, *LPPOINT;
typedef struct tagRECT { LONG left; LONG top; LONG right; LONG bottom; } RECT, *LPRECT;
typedef const RECT *LPCRECT;
typedef struct tagSIZE { LONG cx; LONG cy; } SIZE;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

/* Red sits in the lowest byte: RGB(1, 2, 3) is 0x00030201. The BYTE casts drop higher bits, so a
   component of 256 becomes 0. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
/* The WORD cast removes blue before the shift: 0x00030201 becomes 0x0201, then 0x02. */
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

#ifdef __cplusplus
static_assert(sizeof(LONG) == 4, "LONG is 32-bit on Windows");
static_assert(sizeof(POINT) == 8, "POINT layout");
static_assert(sizeof(RECT) == 16, "RECT layout");
static_assert(sizeof(WCHAR) == 2, "WCHAR is a UTF-16 unit");
static_assert(sizeof(COLORREF) == 4, "COLORREF is 4 bytes in host records, as on Windows");
#endif

#endif
