#pragma once

#include <cstring>
#include <map>

#include "Runtime/Shaders/ReadWriteSpinLock.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"

// A process-wide map from owned name copies to int ids, numbered in order of
// registration, behind a reader/writer spin lock: the shared body of the tag
// and keyword registries. Less orders the names.
template <typename Less> class ShaderNameRegistry
{
public:
    typedef std::map<const char*, SInt32, Less, LabelAllocator<std::pair<const char* const, SInt32>, kMemShader>> Map;

    bool Exists() const { return m_Map != nullptr; }
    void Create()
    {
        if (m_Map == nullptr)
            m_Map = RequireAllocation(NewWithLabel<Map>(kMemShader), "a shader name registry");
    }
    void Destroy()
    {
        if (m_Map == nullptr)
            return;
        for (const auto& entry : *m_Map)
            FreeWithLabel(const_cast<char*>(entry.first), kMemShader);
        DeleteWithLabel(m_Map, kMemShader);
        m_Map = nullptr;
    }

    // The id of the name, or -1.
    SInt32 Find(const char* name)
    {
        ReadSpinLockScope read(m_Lock);
        typename Map::const_iterator found = m_Map->find(name);
        return found != m_Map->end() ? found->second : -1;
    }

    // Registers a name Find did not have; when another thread registered it
    // meanwhile, its id. New ids are the count of registered names; with
    // limit names registered already the name is not added and the answer is
    // -1, as it is when the name's copy cannot be had (then outOfMemory is set).
    SInt32 Add(const char* name, size_t limit = ~size_t(0), bool* outOfMemory = nullptr)
    {
        const size_t size = std::strlen(name) + 1;
        char* copy = static_cast<char*>(AllocateWithLabel(size, 16, kMemShader));
        if (outOfMemory != nullptr)
            *outOfMemory = copy == nullptr;
        // Out of memory (the allocator reported it): not added.
        if (copy == nullptr)
            return -1;
        std::memcpy(copy, name, size);
        WriteSpinLockScope write(m_Lock);
        typename Map::const_iterator found = m_Map->find(name);
        if (found != m_Map->end())
        {
            FreeWithLabel(copy, kMemShader);
            return found->second;
        }
        if (m_Map->size() >= limit)
        {
            FreeWithLabel(copy, kMemShader);
            return -1;
        }
        const SInt32 id = SInt32(m_Map->size());
        m_Map->emplace(copy, id);
        return id;
    }

    // Calls visit(name, id) for every entry in name order, under the read lock.
    template <typename Visit> void ForEach(Visit visit)
    {
        ReadSpinLockScope read(m_Lock);
        if (m_Map != nullptr)
            for (const auto& entry : *m_Map)
                visit(entry.first, entry.second);
    }

    size_t Size()
    {
        ReadSpinLockScope read(m_Lock);
        return m_Map != nullptr ? m_Map->size() : 0;
    }

private:
    Map* m_Map = nullptr;
    ReadWriteSpinLock m_Lock;
};
