// General configuration blocks and the display settings of rules and objects.
#include "qelDataUnit.h"

int CQELDataUnit::QELGeneralConfig(int, const void *, int) { return -1; }
void CQELDataUnit::setDefaultGeneralConfig(int) {}
int CQELDataUnit::setTrackEx2Sharp(bool) { return 1; }
void CQELDataUnit::setTrackEx2Config(const int *config)
{
    for (int i = 0; i < 4; ++i)
        m_ex2Config[i] = config[i];
}
void CQELDataUnit::setRuleNameConfig(bool enable) { m_nRuleNameSwitch = enable; }
