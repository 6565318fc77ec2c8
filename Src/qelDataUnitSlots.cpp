// Element slots, pens and rule colours.
#include "qelDataUnit.h"

int CQELDataUnit::initPens(int) { return 0; }
void CQELDataUnit::releasePens() {}
int CQELDataUnit::setPen(int type, int, int, COLORREF) { return type >= 46 ? 1 : 0; }
int CQELDataUnit::setRuleColor(const RuleColor *, int count) { return count > 0 ? 1 : -1; }
int CQELDataUnit::setLifeCount(int type, int) { return type >= 46 ? 1 : 0; }
int CQELDataUnit::setEnable(int type, int) { return type >= 46 ? 1 : 0; }
