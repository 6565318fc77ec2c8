// The library's entry point: process attach binds the logger and reads the settings.
#include <windows.h>

#include "Settings.h"

extern "C" BOOL WINAPI DllMain(HMODULE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        initOnProcessAttach(module);
    return TRUE;
}

#ifndef _WIN32
WINLAYER_DLL_ENTRY(DllMain)
#endif
