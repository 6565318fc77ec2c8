// Construction, initialisation and destruction of the per-port unit.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "ExtraDrawer.h"
#include "IDrawer/IDrawer.h"
#include "VideoObject.h"

#include <new>

CQELDataUnit::CQELDataUnit() = default;

void CQELDataUnit::init(int drawerType)
{
    if (!m_pVideoObject) {
        m_pVideoObject = new (std::nothrow) CVideoObject;
        if (!m_pVideoObject)
            LOG_ERROR("Out of memory!\n");
    }
    if (!m_pDrawer)
        m_pDrawer = IDrawer::createDrawer(drawerType);
    if (!m_pExtraDrawer) {
        IDrawer *own = IDrawer::createDrawer(drawerType);
        m_pExtraDrawer = new (std::nothrow) CExtraDrawer(own, uint32_t(drawerType));
        if (!m_pExtraDrawer) {
            delete own;
            LOG_ERROR("Out of memory!\n");
        }
    }
    if (m_pDrawer && m_pVideoObject)
        m_pVideoObject->setDrawer(m_pDrawer);
    if (!m_pCrowdDistriConfig) {
        m_pCrowdDistriConfig.reset(new (std::nothrow) CrowdDistriConfig);
        if (m_pCrowdDistriConfig)
            initCrowdDistriConfig(*m_pCrowdDistriConfig);
        else
            LOG_ERROR("Out of memory!\n");
    }
    initFlowStatInfo();
    initPens(m_nPenWidth);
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
    releasePens();
    releaseWaterGaugePens();
    clearRule(true);
    clearExtRule();
    cleartrack(); // track pens go while the drawer still exists
    releaseObjectStylePensEx2();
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
    delete m_pVideoObject;
    m_pVideoObject = nullptr;
    delete m_pExtraDrawer;
    m_pExtraDrawer = nullptr;
    deleteFlowStatInfo();
    clearVideoOverlayList();
}
