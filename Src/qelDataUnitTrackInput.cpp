// Track input (code 6): QelTrackInfo records into the track store.
#include "qelDataUnit.h"

// Refuses every buffer (-1) until the track input is built.
int CQELDataUnit::parserTrackEx(const void *, uint32_t, bool) { return -1; }
