/*
 * Keeps names and controls paired one to one in a map keyed by name, so finding by name is a tree
 * lookup while finding by control ID walks the entries.
 */
#include "Runtime/Input/NamedControlRegistry.h"

void NamedControlRegistry::SetName(const core::string& name, SInt32 controlID, SInt32 windowID)
{
    for (auto it = m_Controls.begin(); it != m_Controls.end(); ++it)
    {
        if (it->second.controlID == controlID)
        {
            // At most one entry can hold this ID, and erasing invalidates the iterator, so the
            // loop must end here.
            m_Controls.erase(it);
            break;
        }
    }
    // Overwrites an existing entry: if control 9 held "b" and control 7 takes it, 9 is left
    // without a name.
    m_Controls[name] = Control{controlID, windowID};
}

core::string NamedControlRegistry::GetName(SInt32 controlID) const
{
    for (const auto& entry : m_Controls)
        if (entry.second.controlID == controlID)
            return entry.first;
    return core::string();
}

const NamedControlRegistry::Control* NamedControlRegistry::Find(const core::string& name) const
{
    auto it = m_Controls.find(name);
    return it != m_Controls.end() ? &it->second : nullptr;
}
