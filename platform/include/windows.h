/* The Win32 subset this project uses, implemented on Linux by libwinlayer. */
#ifndef WINLAYER_WINDOWS_H
#define WINLAYER_WINDOWS_H

#include "winlayer/types.h"
#include "winlayer/kernel.h"
#if __has_include("winlayer/gdi.h")
#include "winlayer/gdi.h"
#endif

#endif
