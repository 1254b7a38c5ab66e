#pragma once

#include <cstring>
#include <new>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"

// When a StaticObjectHolder creates its object.
enum StaticObjectHolderMode
{
    // In the holder's constructor (static construction).
    kStaticObjectCreateNow = 0,
    // When the init/cleanup registry runs its initializers.
    kStaticObjectCreateAtInit = 1,
    // On the first call of GetOrCreate.
    kStaticObjectCreateOnAccess = 2,
};

// Holds one global engine object whose creation and destruction go through the
// init/cleanup registry instead of a language-level static constructor and
// destructor. Defined at file scope; the holder itself is trivially
// destructible. The pointer is null before creation and after the registry's
// cleanups, and code that may run then tests it. A holder that other units
// may reach from their own static constructors is a function-local static,
// so that it exists before its first use.
template <typename T> class StaticObjectHolder
{
public:
    enum
    {
        kNameCapacity = 32
    };

    StaticObjectHolder(MemoryLabel label, const char* areaName, const char* objectName, StaticObjectHolderMode mode,
                       SInt32 order, InitCleanupRegistry& registry = GetInitCleanupRegistry())
        : m_Object(nullptr), m_Label(label), m_Alignment(alignof(T) > 16 ? alignof(T) : 16)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
        if (mode == kStaticObjectCreateNow)
            m_Object = Allocate();
        registry.Register(mode == kStaticObjectCreateAtInit ? &StaticObjectHolder::Create : nullptr,
                          &StaticObjectHolder::Destroy, order, this);
    }
    StaticObjectHolder(const StaticObjectHolder&) = delete;
    StaticObjectHolder& operator=(const StaticObjectHolder&) = delete;

    // The object, or null when it does not exist (yet or any more).
    T* Get() const { return m_Object; }

    // The accessor of on-access holders: creates the object on first use.
    T* GetOrCreate()
    {
        if (m_Object == nullptr)
            m_Object = Allocate();
        return m_Object;
    }

    // Init function of at-init holders; does nothing when the object exists.
    static void Create(void* userData)
    {
        StaticObjectHolder* holder = static_cast<StaticObjectHolder*>(userData);
        if (holder->m_Object == nullptr)
            holder->m_Object = holder->Allocate();
    }

    // Cleanup function of every holder.
    static void Destroy(void* userData)
    {
        StaticObjectHolder* holder = static_cast<StaticObjectHolder*>(userData);
        if (holder->m_Object == nullptr)
            return;
        holder->m_Object->~T();
        FreeWithLabel(holder->m_Object, holder->m_Label);
        holder->m_Object = nullptr;
    }

    MemoryLabel GetLabel() const { return m_Label; }
    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

private:
    T* Allocate() const
    {
        // The holders' users take the object without a check.
        void* memory = RequireAllocation(AllocateWithLabel(sizeof(T), m_Alignment, m_Label),
                                         m_ObjectName[0] != '\0' ? m_ObjectName : "a static object");
        return new (memory) T();
    }

    static void CopyName(char (&target)[kNameCapacity], const char* name)
    {
        size_t length = name != nullptr ? strnlen(name, kNameCapacity - 1) : 0;
        if (length != 0)
            memcpy(target, name, length);
        target[length] = '\0';
    }

    T* m_Object;
    MemoryLabel m_Label;
    size_t m_Alignment;
    char m_AreaName[kNameCapacity];
    char m_ObjectName[kNameCapacity];
};
