/*
 * Keeps queued mouse events in two parallel arrays, where the same index in m_Events and m_Serials
 * means the same event, so each insertion and removal changes both. Serials are handed out by a
 * rising counter and removal keeps the order, which leaves m_Serials sorted for the searches.
 */
#include "Runtime/Input/GUIEventManager.h"

#include "Runtime/core/init/StaticObjectHolder.h"

namespace
{
StaticObjectHolder<GUIEventManager> gGUIEventManager(kMemInput, "", "GUIEventManager", kStaticObjectCreateAtInit, 0);
} // namespace

GUIEventManager* GetGUIEventManager()
{
    return gGUIEventManager.Get();
}

void GUIEventManager::QueueEvent(const NativeEvent& event)
{
    m_Events.push_back(event);
    m_Serials.push_back(m_NextSerial++);
}

bool GUIEventManager::PopEvent(NativeEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events[0];
    m_Events.erase(m_Events.begin());
    m_Serials.erase(m_Serials.begin());
    return true;
}

void GUIEventManager::RemoveEvent(UInt32 index)
{
    if (index >= m_Events.size())
        return;
    m_Events.erase(m_Events.begin() + index);
    m_Serials.erase(m_Serials.begin() + index);
}

UInt32 GUIEventManager::FindEventFromSerial(UInt64 serial) const
{
    UInt32 index = 0;
    // With serials 4, 6 and 9 queued, a search for 7 stops at index 2 and one for 10 gives 3, the
    // count.
    while (index < m_Serials.size() && m_Serials[index] < serial)
        ++index;
    return index;
}

void GUIEventManager::RemoveEventWithSerial(UInt64 serial)
{
    const UInt32 index = FindEventFromSerial(serial);
    // The search may stop at a later serial, so equality is checked before anything is removed.
    if (index < m_Serials.size() && m_Serials[index] == serial)
        RemoveEvent(index);
}

const NativeEvent* GUIEventManager::FindLastEventForDisplay(int displayIndex) const
{
    // i stays one above the index it reads, so the unsigned counter can stop at 0.
    for (size_t i = m_Events.size(); i > 0; --i)
    {
        if (m_Events[i - 1].displayIndex == displayIndex)
            return &m_Events[i - 1];
    }
    return nullptr;
}
