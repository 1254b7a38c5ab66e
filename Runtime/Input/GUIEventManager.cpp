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

bool GUIEventManager::PopEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events[0];
    m_Events.erase(m_Events.begin());
    return true;
}

void GUIEventManager::RemoveEvent(UInt32 index)
{
    if (index < m_Events.size())
        m_Events.erase(m_Events.begin() + index);
}

const InputEvent* GUIEventManager::FindLastEventForDisplay(int displayIndex) const
{
    for (size_t i = m_Events.size(); i > 0; --i)
    {
        if (m_Events[i - 1].displayIndex == displayIndex)
            return &m_Events[i - 1];
    }
    return nullptr;
}
