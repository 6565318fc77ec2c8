// The process-wide port registry: port number -> per-port unit. Each entry
// holds one reference of its unit; getUnit hands out another one.
#pragma once

#include "Common/AX_Mutex.h"

#include <map>

class CQELDataUnit;

class CQELData {
public:
    static CQELData *instance();

    // The port's unit with a reference added (the caller releases it), or null.
    CQELDataUnit *getUnit(int port);
    int openPort(int port);  // 0 opened, -1 already open or out of memory
    int closePort(int port); // 0 closed, -1 not open

    ~CQELData();

private:
    CQELData() = default;
    std::map<int, CQELDataUnit *> m_units;
    AX_Mutex m_lock;
};

// Holds a unit reference for the length of one exported call.
class UnitRef {
public:
    explicit UnitRef(int port) : m_pUnit(CQELData::instance()->getUnit(port)) {}
    ~UnitRef();
    UnitRef(const UnitRef &) = delete;
    UnitRef &operator=(const UnitRef &) = delete;
    CQELDataUnit *operator->() const { return m_pUnit; }
    CQELDataUnit *get() const { return m_pUnit; }
    explicit operator bool() const { return m_pUnit != nullptr; }

private:
    CQELDataUnit *m_pUnit;
};
