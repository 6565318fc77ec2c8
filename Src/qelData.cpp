/*
 * Opens, looks up and closes ports by number under one registry lock. The map owns the reference a
 * new unit starts with, and each lookup adds its own. A closed port's unit therefore lives on
 * until its last holder releases it.
 */
#include "qelData.h"

#include "Common/Log.h"
#include "qelDataUnit.h"

#include <new>

CQELData *CQELData::instance()
{
    static CQELData registry;
    return &registry;
}

CQELDataUnit *CQELData::getUnit(int port)
{
    AX_Guard hold(m_lock);
    auto it = m_units.find(port);
    if (it == m_units.end())
        return nullptr;
    // Added while the lock is held; otherwise closePort on another thread could destroy the unit
    // before the caller uses it.
    it->second->addRef();
    return it->second;
}

int CQELData::openPort(int port)
{
    AX_Guard hold(m_lock);
    if (m_units.count(port))
        return -1;
    CQELDataUnit *unit = new (std::nothrow) CQELDataUnit;
    if (!unit) {
        LOG_ERROR("Out of memory!\n");
        return -1;
    }
    unit->init(1);
    try {
        m_units.emplace(port, unit);
    } catch (const std::bad_alloc &) {
        // The failed insertion left the map unchanged, so the unit still belongs to this method.
        LOG_ERROR("Out of memory!\n");
        unit->release();
        return -1;
    }
    return 0;
}

int CQELData::closePort(int port)
{
    AX_Guard hold(m_lock);
    auto it = m_units.find(port);
    if (it == m_units.end())
        return -1;
    it->second->release();
    m_units.erase(it);
    return 0;
}

CQELData::~CQELData()
{
    for (auto &entry : m_units)
        entry.second->release();
    m_units.clear();
}

UnitRef::~UnitRef()
{
    if (m_pUnit)
        m_pUnit->release();
}
