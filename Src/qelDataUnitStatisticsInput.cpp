// Statistics input (code 25): people counts, vehicle counts and heat maps.
#include "qelDataUnit.h"

// Refuses every buffer (-1) until the statistics input is built.
int CQELDataUnit::inputStatisticsData(const void *, int, uint32_t) { return -1; }
