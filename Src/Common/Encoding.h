// Text encoding helpers. Texts inside the library are UTF-8; host texts may
// come in the ANSI code page (see s_stringEncodeType), the GDI drawer and
// text measuring need UTF-16.
#pragma once

#include <windows.h>

#include "SharedValue.h"

#include <cstdint>
#include <string>

// 0: host texts of binary records and callback results are ANSI; else UTF-8.
extern Relaxed<int32_t> s_stringEncodeType; // written by DRAW_SetStringEncodeType on any thread

// UTF-16 text as the W calls take it: WCHAR is wchar_t on Windows and a
// 16-bit unit of the Linux layer's own.
using WideString = std::basic_string<WCHAR>;
static_assert(sizeof(WCHAR) == 2, "WCHAR is a UTF-16 unit");

WideString ansiToWide(const char *text);
std::string wideToUtf8(const WCHAR *text);
std::string ansiToUtf8(const char *text);
// A host text as UTF-8, by s_stringEncodeType.
std::string hostTextToUtf8(const char *text);

// Decodes src into dst (maxBytes units), consuming at most maxBytes bytes,
// and returns the units written including the terminating zero. Bytes in
// continuation positions are taken as they are, but a sequence cut by the
// terminator or the limit ends the text there. A limit of 0 or less writes
// nothing and returns 0.
int32_t utf8ToUtf16(uint16_t *dst, const uint8_t *src, int32_t maxBytes);
