/*
 * Keeps live identifiers and the list of free slots in one array: a live entry holds its own
 * identifier, a free one the index of the next free slot, and the list ends at the index just past
 * the array. Creating pops the head and destroying pushes onto it.
 */
#include "Runtime/core/utilities/UniqueIDGenerator.h"

#include "Runtime/core/init/StaticObjectHolder.h"

UniqueIDGenerator::UniqueIDGenerator(MemoryLabel label) : m_Entries(label), m_FreeHead(1)
{
    m_Entries.push_back(kIndexMask);
}

UniqueIDGenerator::~UniqueIDGenerator()
{
    m_Entries.clear_dealloc();
    m_FreeHead = -1;
}

UInt32 UniqueIDGenerator::CreateID()
{
    if (static_cast<size_t>(m_FreeHead) == m_Entries.size())
        m_Entries.push_back(static_cast<UInt32>(m_Entries.size() + 1) & kIndexMask);
    const UInt32 index = static_cast<UInt32>(m_FreeHead);
    const UInt32 entry = m_Entries[index];
    m_FreeHead = static_cast<SInt32>(entry & kIndexMask);
    // Wraps from 255 to 0. Slot 1 first gives 0x01000001 and, once destroyed and reused,
    // 0x02000001.
    const UInt32 generation = ((entry >> kGenerationShift) + 1) & 0xFF;
    const UInt32 id = (generation << kGenerationShift) | index;
    m_Entries[index] = id;
    return id;
}

void UniqueIDGenerator::DestroyIndex(UInt32 index)
{
    m_Entries[index] = (m_Entries[index] & ~static_cast<UInt32>(kIndexMask)) | static_cast<UInt32>(m_FreeHead);
    m_FreeHead = static_cast<SInt32>(index);
}

void UniqueIDGenerator::ReleaseAll()
{
    for (size_t index = 1; index < m_Entries.size(); ++index)
    {
        // A free entry never names its own index, so this test picks out the live slots.
        if ((m_Entries[index] & kIndexMask) == index)
            DestroyIndex(static_cast<UInt32>(index));
    }
}

namespace
{
StaticObjectHolder<UniqueIDGenerator>& GetGlobalUniqueIDGeneratorHolder()
{
    static StaticObjectHolder<UniqueIDGenerator> holder(kMemDefault, "Managers", "UniqueIDGenerator",
                                                        kStaticObjectCreateOnAccess, 0);
    return holder;
}
// Initializing this reference constructs the holder during static initialization, even if nothing
// has asked for the generator yet.
[[maybe_unused]] StaticObjectHolder<UniqueIDGenerator>& gGlobalUniqueIDGeneratorHolder =
    GetGlobalUniqueIDGeneratorHolder();
} // namespace

UniqueIDGenerator& GetGlobalUniqueIDGenerator()
{
    return *GetGlobalUniqueIDGeneratorHolder().GetOrCreate();
}
