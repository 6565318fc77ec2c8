/* The C-runtime file test of the Windows <io.h>, implemented by libwinlayer. */
#ifndef WINLAYER_IO_H
#define WINLAYER_IO_H

#include "winlayer/types.h"

WINLAYER_BEGIN_C

/* 0 when path exists and allows mode (0 exists, 2 write, 4 read); else -1. */
WINLAYER_API int _access(const char *path, int mode);

WINLAYER_END_C

#endif
