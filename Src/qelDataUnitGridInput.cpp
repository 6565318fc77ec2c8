// Grid, time-box, rule-statistics, smart-motion and video-overlay inputs
// (codes 7, 16, 22, 23, 36).
#include "qelDataUnit.h"

// Each refuses every buffer as for a bad one until these inputs are built;
// nothing is stored, so there are no rule statistics to clear.
int CQELDataUnit::inputMoveCheckData(const void *, int) { return 0; }
int CQELDataUnit::inputTimeBoxData(const void *, int) { return 0; }
int CQELDataUnit::inputRuleStatData(const void *, int) { return 0; }
int CQELDataUnit::parserSmartMotion(const void *, int) { return -1; }
int CQELDataUnit::inputVideoOverlay(const void *, int) { return 0; }
void CQELDataUnit::clearRuleStatData() {}
