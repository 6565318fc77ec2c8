// Construction, initialisation and destruction of the per-port unit.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

CQELDataUnit::CQELDataUnit() = default;

void CQELDataUnit::init(int drawerType)
{
    if (!m_pDrawer)
        m_pDrawer = IDrawer::createDrawer(drawerType);
    initPens(m_nPenWidth);
    if (m_bFirstInit) {
        m_idTextColour = m_elementSlots[3].colour;
        m_alarmTextColour = m_elementSlots[2].colour;
        setDefaultGeneralConfig(3);
        setDefaultGeneralConfig(14);
        m_bFirstInit = 0;
    }
}

CQELDataUnit::~CQELDataUnit()
{
    releasePens();
    clearRule(true);
    clearExtRule();
    delete m_pDrawer;
    m_pDrawer = nullptr;
}
