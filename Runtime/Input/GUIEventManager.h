#pragma once

#include "Runtime/Input/NativeEvent.h"
#include "Runtime/core/containers/dynamic_array.h"

// The first-in first-out queue of mouse events for the immediate-mode GUI
// and the scripts' event queries. Cleared at the end of every frame.
class GUIEventManager
{
public:
    GUIEventManager() : m_Events(kMemInput), m_Serials(kMemInput) {}

    void QueueEvent(const NativeEvent& event);
    // False when empty; else moves the first event into out.
    bool PopEvent(NativeEvent& out);
    UInt32 GetEventCount() const { return static_cast<UInt32>(m_Events.size()); }
    // Index below GetEventCount().
    const NativeEvent& GetEvent(UInt32 index) const { return m_Events[index]; }
    // Ignores an index beyond the queue.
    void RemoveEvent(UInt32 index);
    // A number that names the queued event at index for as long as it stays
    // queued: indices shift when other events leave, serials do not.
    UInt64 GetEventSerial(UInt32 index) const { return m_Serials[index]; }
    // The index of the first event whose serial is at least serial, or
    // GetEventCount() when there is none.
    UInt32 FindEventFromSerial(UInt64 serial) const;
    // Ignores a serial no queued event has.
    void RemoveEventWithSerial(UInt64 serial);
    // The last queued event of the display, or null.
    const NativeEvent* FindLastEventForDisplay(int displayIndex) const;
    void Clear()
    {
        m_Events.clear();
        m_Serials.clear();
    }

private:
    dynamic_array<NativeEvent> m_Events;
    dynamic_array<UInt64> m_Serials; // one per event, rising
    UInt64 m_NextSerial = 0;
};

// Exists between the init/cleanup registry's initializers and its cleanups;
// null outside that span.
GUIEventManager* GetGUIEventManager();
