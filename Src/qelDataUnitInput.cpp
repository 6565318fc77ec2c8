// Input dispatch: one buffer, its length, its input type code and frame.
#include "qelDataUnit.h"

int CQELDataUnit::inputdata(const void *data, int len, int, int)
{
    if (!data || len < 1)
        return -1;
    return -1;
}
