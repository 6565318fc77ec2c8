// Track store settings.
#include "qelDataUnit.h"

void CQELDataUnit::setRuleTrackAlarm(const char *, bool) {}
int CQELDataUnit::setTrackObjectColor(int, int, COLORREF, bool, bool) { return 0; }
