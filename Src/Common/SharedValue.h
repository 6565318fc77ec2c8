// Values that a setter call replaces on one host thread while the draw pass
// or an input call reads them on another.
//
// Relaxed<T>: one plain setting (a flag, a count, an id, a colour). Read and
// written whole, with no order against other memory: nothing is published
// through it, so a reader sees the old or the new value, never a torn one.
//
// Guarded<T>: a value of several fields that must change together (a host
// callback and its user pointer, a reference to an object that a call may
// replace). Stored and copied whole under its own lock, which is a leaf: it
// is held only for the copy, never while anything else is taken or called.
#pragma once

#include "AX_Mutex.h"

#include <atomic>
#include <utility>

template <typename T> class Relaxed {
public:
    constexpr Relaxed(T value = T()) noexcept : m_value(value) {}
    Relaxed(const Relaxed &other) noexcept : m_value(other.load()) {}
    Relaxed &operator=(const Relaxed &other) noexcept
    {
        store(other.load());
        return *this;
    }
    Relaxed &operator=(T value) noexcept
    {
        store(value);
        return *this;
    }
    operator T() const noexcept { return load(); }
    T load() const noexcept { return m_value.load(std::memory_order_relaxed); }
    void store(T value) noexcept { m_value.store(value, std::memory_order_relaxed); }
    // Read-modify-write in one step, for counters several threads bump.
    T fetchAdd(T delta) noexcept { return m_value.fetch_add(delta, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};

template <typename T> class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : m_value(std::move(value)) {}
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;

    T load() const
    {
        AX_Guard hold(m_lock);
        return m_value;
    }
    // The value replaced is destroyed after the lock is left (a reference
    // it held may be the last one).
    void store(T value)
    {
        {
            AX_Guard hold(m_lock);
            std::swap(m_value, value);
        }
    }

private:
    mutable AX_Mutex m_lock;
    T m_value{};
};
