// Ex2 object input (code 14): self-sized Ex2 records kept per frame.
#include "qelDataUnit.h"

// Refuses every buffer (-1) until the Ex2 input is built.
int CQELDataUnit::ParserTrackEx2(const uint8_t *, int, uint32_t) { return -1; }
