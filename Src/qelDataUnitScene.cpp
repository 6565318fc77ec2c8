// Scene control: reset, clean, idle ageing, refresh stamps and host texts.
#include "qelDataUnit.h"

void CQELDataUnit::Reset(int) {}
void CQELDataUnit::Clean() {}
void CQELDataUnit::Idle() {}
void CQELDataUnit::Refresh(int) {}
int CQELDataUnit::setTextItems(const TextDataItem *, int) { return 0; }
void CQELDataUnit::clearQelConfigData(int) {}
