#pragma once

#include "Runtime/Input/InputEvent.h"
#include "Runtime/core/containers/dynamic_array.h"

// The first-in first-out queue of mouse events for the immediate-mode GUI
// and the scripts' event queries. Cleared at the end of every frame.
class GUIEventManager
{
public:
    GUIEventManager() : m_Events(kMemInput) {}

    void QueueEvent(const InputEvent& event) { m_Events.push_back(event); }
    // False when empty; else moves the first event into out.
    bool PopEvent(InputEvent& out);
    UInt32 GetEventCount() const { return static_cast<UInt32>(m_Events.size()); }
    // Index below GetEventCount().
    const InputEvent& GetEvent(UInt32 index) const { return m_Events[index]; }
    // Ignores an index beyond the queue.
    void RemoveEvent(UInt32 index);
    // The last queued event of the display, or null.
    const InputEvent* FindLastEventForDisplay(int displayIndex) const;
    void Clear() { m_Events.clear(); }

private:
    dynamic_array<InputEvent> m_Events;
};

// Exists between the init/cleanup registry's initializers and its cleanups;
// null outside that span.
GUIEventManager* GetGUIEventManager();
