#include "Runtime/core/init/InitCleanupRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constinit InitCleanupRegistry gInitCleanupRegistry;
}

InitCleanupRegistry& GetInitCleanupRegistry()
{
    return gInitCleanupRegistry;
}

void RegisterInitCleanup(InitCleanupFunction init, InitCleanupFunction cleanup, SInt32 order, void* userData)
{
    gInitCleanupRegistry.Register(init, cleanup, order, userData);
}

void InitCleanupRegistry::Register(InitCleanupFunction init, InitCleanupFunction cleanup, SInt32 order, void* userData)
{
    if (m_Count >= kMaxEntries)
    {
        // This may run during static construction, before logging exists, so
        // say why on stderr directly rather than dying silently.
        fprintf(stderr, "InitCleanupRegistry: more than %d init/cleanup registrations, exiting\n", kMaxEntries);
        fflush(stderr);
        exit(-1);
    }
    m_Entries[m_Count] = Entry{order, userData, init, cleanup, false};
    ++m_Count;
}

void InitCleanupRegistry::SortByOrder()
{
    // Insertion sort: it never allocates, keeps registration order among equal
    // orders and is linear on the already sorted table of a second run.
    for (int i = 1; i < m_Count; ++i)
    {
        Entry entry = m_Entries[i];
        int j = i;
        while (j > 0 && m_Entries[j - 1].order > entry.order)
        {
            m_Entries[j] = m_Entries[j - 1];
            --j;
        }
        m_Entries[j] = entry;
    }
}

void InitCleanupRegistry::RunInitializers()
{
    SortByOrder();
    // m_Count is read on every step: an init may append entries.
    for (int i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.init == nullptr || entry.done)
            continue;
        entry.init(entry.userData);
        // Registration does not move entries, so the reference stays valid.
        entry.done = true;
    }
}

void InitCleanupRegistry::RunCleanups()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup(m_Entries[i].userData);
    }
}
