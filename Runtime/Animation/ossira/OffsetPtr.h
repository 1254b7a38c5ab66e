#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/Types.h"

namespace ossira
{
// A pointer stored as the distance from its own address to the target (0 is
// null), so a block of records stays valid when copied byte for byte.
template <typename T> class OffsetPtr
{
public:
    OffsetPtr() : m_Offset(0) {}
    // Copying a relative pointer keeps the target, not the distance.
    OffsetPtr(const OffsetPtr& other) : m_Offset(0) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(this) + static_cast<uintptr_t>(m_Offset));
    }
    void Set(T* target)
    {
        m_Offset = target == nullptr
                       ? 0
                       : static_cast<SInt64>(reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(this));
    }
    bool IsNull() const { return m_Offset == 0; }
    SInt64 GetOffset() const { return m_Offset; }
    void SetOffset(SInt64 offset) { m_Offset = offset; }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

private:
    SInt64 m_Offset;
};
} // namespace ossira
