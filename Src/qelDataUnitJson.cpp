// JSON documents: classification by top-level members and their handlers.
#include "qelDataUnit.h"

int CQELDataUnit::inputJsonData(const void *, int) { return -1; }
