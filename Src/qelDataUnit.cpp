// Construction, initialisation and destruction of the per-port unit.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

CQELDataUnit::CQELDataUnit() = default;

void CQELDataUnit::init(int drawerType)
{
    if (!m_pDrawer)
        m_pDrawer = IDrawer::createDrawer(drawerType);
    initPens(3);
    if (m_bFirstInit) {
        setDefaultGeneralConfig(3);
        setDefaultGeneralConfig(14);
        m_bFirstInit = 0;
    }
}

CQELDataUnit::~CQELDataUnit()
{
    releasePens();
    delete m_pDrawer;
    m_pDrawer = nullptr;
}
