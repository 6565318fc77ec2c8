// Construction, initialisation and destruction of the per-port unit.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "ExtraDrawer.h"
#include "IDrawer/IDrawer.h"
#include "VideoObject.h"

#include <new>

CQELDataUnit::CQELDataUnit() = default;

// Runs on the opening thread before the port is published, and inside the
// GDI switch under m_drawerLock and m_trackLock.
void CQELDataUnit::init(int drawerType)
{
    AX_Guard drawing(m_drawerLock);
    // A local reference keeps the store alive through the rest of init and spares a second load.
    std::shared_ptr<CVideoObject> store = m_pVideoObject.load();
    if (!store) {
        store.reset(new (std::nothrow) CVideoObject);
        if (store)
            m_pVideoObject.store(store);
        else
            LOG_ERROR("Out of memory!\n");
    }
    // Each part is made only when missing, so a second run after the GDI switch replaces what was
    // dropped and keeps the rest.
    if (!m_pDrawer)
        m_pDrawer = IDrawer::createDrawer(drawerType);
    if (!m_pExtraDrawer) {
        IDrawer *own = IDrawer::createDrawer(drawerType);
        m_pExtraDrawer = new (std::nothrow) CExtraDrawer(own, uint32_t(drawerType));
        if (!m_pExtraDrawer) {
            // With the allocation failed no constructor ran, so nothing has taken over this second
            // drawer and it must be freed here.
            delete own;
            LOG_ERROR("Out of memory!\n");
        }
    }
    if (m_pDrawer && store)
        store->setDrawer(m_pDrawer);
    {
        AX_Guard stat(m_statLock);
        if (!m_pCrowdDistriConfig) {
            m_pCrowdDistriConfig.reset(new (std::nothrow) CrowdDistriConfig);
            if (m_pCrowdDistriConfig)
                initCrowdDistriConfig(*m_pCrowdDistriConfig);
            else
                LOG_ERROR("Out of memory!\n");
        }
    }
    initFlowStatInfo();
    initPens(m_nPenWidth);
    // Runs once per unit, so the GDI switch's second init does not overwrite text colours and
    // general configuration set since.
    if (m_bFirstInit) {
        m_idTextColour = m_elementSlots[TESSALINE_ELEMENT_RULE].colour;
        m_alarmTextColour = m_elementSlots[TESSALINE_ELEMENT_ALARM].colour;
        setDefaultGeneralConfig(3);
        setDefaultGeneralConfig(14);
        m_bFirstInit = 0;
    }
}

CQELDataUnit::~CQELDataUnit()
{
    // Pens are released through the drawer that made them, so every pen release has to stay above
    // the deletion of m_pDrawer.
    releasePens();
    releaseWaterGaugePens();
    clearRule(true);
    freeSpareRules();
    delete m_spareEventList.exchange(nullptr);
    clearExtRule();
    cleartrack(); // track pens go while the drawer still exists
    releaseObjectStylePensEx2();
    {
        // The track and object-style clean-up above only retires pens; they are deleted here. The
        // drawer lock comes first to keep the unit's lock order.
        AX_Guard drawing(m_drawerLock);
        AX_Guard tracks(m_trackLock);
        deleteRetiredPens();
    }
    clearFlowStatLanes();
    clearAlarmMap();
    clearSmartMotion();
    clearRuleStatData();
    clearAisShips();
    delete m_pDrawer;
    m_pDrawer = nullptr;
    clearHeatMapData();
    clearFlowStatList();
    clearWaterLevelData();
    // Drops only this unit's reference; a call that copied it earlier keeps the store alive until
    // it ends.
    m_pVideoObject.store(nullptr);
    delete m_pExtraDrawer;
    m_pExtraDrawer = nullptr;
    deleteFlowStatInfo();
    clearVideoOverlayList();
}
