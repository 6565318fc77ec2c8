// Display regions: enlarge, display and view-proportion regions.
#include "qelDataUnit.h"

void CQELDataUnit::SetQELEnlargeRegion(const RECT *, bool) {}
void CQELDataUnit::SetQELDisplayRegion(const RECT *, bool) {}
void CQELDataUnit::SetViewProportion(int, int) {}
