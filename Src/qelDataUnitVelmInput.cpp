// VELM object input (code 24).
#include "qelDataUnit.h"

// Refuses every buffer (-1) until the VELM input is built.
int CQELDataUnit::parserVelmData(const void *, uint32_t, uint32_t) { return -1; }
