#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"

namespace Pathfinding
{
// Base of scene components that react to graph events. Every enabled
// modifier sits in one intrusive list, newest first, so that an event
// reaches all of them without searching the scene.
struct GraphModifier : DazazEngine::MonoBehaviour
{
    enum EventType : int32_t
    {
        kPostScan = 1,
        kPreScan = 2,
        kLatePostScan = 4,
        kPreUpdate = 8,
        kPostUpdate = 16,
        kPostCacheLoad = 32,
    };

    static inline GraphModifier* root = nullptr;
    GraphModifier* previous = nullptr;
    GraphModifier* next = nullptr;

    static inline ro2ded::VirtualSlot<void()> OnEnableSlot;
    static inline ro2ded::VirtualSlot<void()> OnDisableSlot;
    static inline ro2ded::VirtualSlot<void()> OnAfterScanSlot;
    static inline ro2ded::VirtualSlot<void()> OnBeforeScanSlot;
    static inline ro2ded::VirtualSlot<void()> OnLateAfterScanSlot;
    static inline ro2ded::VirtualSlot<void()> OnAfterCacheLoadSlot;
    static inline ro2ded::VirtualSlot<void()> OnBeforeGraphUpdateSlot;
    static inline ro2ded::VirtualSlot<void()> OnAfterGraphUpdateSlot;

    void OnEnable() { OnEnableSlot(this); }
    void OnDisable() { OnDisableSlot(this); }
    void OnAfterScan() { OnAfterScanSlot(this); }
    void OnBeforeScan() { OnBeforeScanSlot(this); }
    void OnLateAfterScan() { OnLateAfterScanSlot(this); }
    void OnAfterCacheLoad() { OnAfterCacheLoadSlot(this); }
    void OnBeforeGraphUpdate() { OnBeforeGraphUpdateSlot(this); }
    void OnAfterGraphUpdate() { OnAfterGraphUpdateSlot(this); }

    void OnEnableImpl();
    void OnDisableImpl();
    void HookImpl() {}

    static void RegisterAllInScene();
    // Calls the event's hook on every listed modifier from the head; a value
    // that names no event calls nothing.
    static void TriggerEvent(int32_t event);

    static void DefineClass(ro2ded::ClassBuilder<GraphModifier>& c);
};
} // namespace Pathfinding
