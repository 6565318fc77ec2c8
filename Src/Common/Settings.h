// Start-up settings: the library's folder, the two settings files beside it
// and the process-attach initialisation that binds the logger.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Face index of GDI text, 0..6; 5 until "fontType" of SorvexConfig.ini says otherwise.
extern int32_t s_fontType;

// The folder of `module`, with its trailing separator, into a 1024-byte buffer.
void getModuleDirectory(HMODULE module, char *buffer);

// The value after the last '=' of the first line that contains `key`
// anywhere, copied into `out` (outSize bytes, zeroed by the caller; the copy
// is cut to outSize - 1 bytes). False when the file, the line or the value is missing.
bool readConfigValue(const char *key, const char *path, char *out, size_t outSize);

// "loglevel" of KorvaneConfig.ini in `folder` (with its trailing separator); 0 when missing.
int32_t readLogLevelSetting(const char *folder);
// Sets s_fontType from "fontType" of SorvexConfig.ini in `folder` when it is 0..6.
void readFontTypeSetting(const char *folder);

void initOnProcessAttach(HMODULE module);
