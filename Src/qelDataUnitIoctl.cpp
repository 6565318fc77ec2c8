// Ioctl commands, the key/value store and the video object clock.
#include "qelDataUnit.h"

int CQELDataUnit::ioctl(int, void *, int) { return -1; }
int CQELDataUnit::setKeyValue(int, const void *, int) { return 0; }
int CQELDataUnit::setTime(int, int) { return -2; }
