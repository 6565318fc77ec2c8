// Water-level input (code 28): the newest water-level record of the port.
#include "qelDataUnit.h"

// Refuses every buffer (-1) until the water-level input is built.
int CQELDataUnit::inputWaterLevel(const void *, int, uint32_t) { return -1; }
