/*
 * Keeps the enabled modifiers in a doubly linked list headed by the static root and sends graph
 * events along it. Enabling puts a modifier at the head, disabling unlinks it, and TriggerEvent
 * walks from root through next. Hooks are called through virtual slots, so a subclass reacts by
 * overriding the ones it needs.
 */
#include "plugins/pathfinding/GraphModifier.h"

#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Object;

// With B, A listed, enabling C sets C.next to B, B.previous to C and root to C. The OnDisable call
// also clears both links, so the first modifier listed ends with null on either side.
void GraphModifier::OnEnableImpl()
{
    // Never listed twice.
    OnDisable();
    if (Object::ObjectToBool(root))
    {
        next = root;
        root->previous = this;
    }
    root = this;
}

// The head has no predecessor, so root moves on instead. For a modifier that is not listed, both
// links are null and nothing changes, which lets OnEnableImpl call this unconditionally.
void GraphModifier::OnDisableImpl()
{
    if (Object::ObjectCompareEngineObjects(root, this))
    {
        root = next;
        if (Object::ObjectToBool(root))
            root->previous = nullptr;
    }
    else
    {
        if (Object::ObjectToBool(previous))
            previous->next = next;
        if (Object::ObjectToBool(next))
            next->previous = previous;
    }
    previous = nullptr;
    next = nullptr;
}

// Modifiers already listed are not duplicated, because OnEnable unlinks them first; they move to
// the head, so the last one found ends up first.
void GraphModifier::RegisterAllInScene()
{
    System::ArrayOf<Object*>* found = Object::FindObjectsOfType(System::Type::Of<GraphModifier>());
    if (found == nullptr)
        return;
    for (Object* object : *found)
        if (auto* modifier = ro2ded::As<GraphModifier>(object))
            modifier->OnEnable();
}

void GraphModifier::TriggerEvent(int32_t event)
{
    void (GraphModifier::*hook)() = nullptr;
    // The values are single bits but are compared whole: 3, which is kPostScan and kPreScan
    // together, matches no case and calls nothing.
    switch (event)
    {
    case kPostScan:
        hook = &GraphModifier::OnAfterScan;
        break;
    case kPreScan:
        hook = &GraphModifier::OnBeforeScan;
        break;
    case kLatePostScan:
        hook = &GraphModifier::OnLateAfterScan;
        break;
    case kPreUpdate:
        hook = &GraphModifier::OnBeforeGraphUpdate;
        break;
    case kPostUpdate:
        hook = &GraphModifier::OnAfterGraphUpdate;
        break;
    case kPostCacheLoad:
        hook = &GraphModifier::OnAfterCacheLoad;
        break;
    default:
        return;
    }
    for (GraphModifier* modifier = root; Object::ObjectToBool(modifier); modifier = modifier->next)
        (modifier->*hook)();
}

void GraphModifier::DefineClass(ro2ded::ClassBuilder<GraphModifier>& c)
{
    // The six event hooks share one empty body, so a subclass may leave any of them out.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphModifier")
        .Parent<DazazEngine::MonoBehaviour>()
        .Abstract()
        .StaticField("root", &GraphModifier::root)
        .Field("previous", &GraphModifier::previous)
        .Field("next", &GraphModifier::next)
        .Virtual("OnEnable", OnEnableSlot, &GraphModifier::OnEnableImpl)
        .Virtual("OnDisable", OnDisableSlot, &GraphModifier::OnDisableImpl)
        .Virtual("OnAfterScan", OnAfterScanSlot, &GraphModifier::HookImpl)
        .Virtual("OnBeforeScan", OnBeforeScanSlot, &GraphModifier::HookImpl)
        .Virtual("OnLateAfterScan", OnLateAfterScanSlot, &GraphModifier::HookImpl)
        .Virtual("OnAfterCacheLoad", OnAfterCacheLoadSlot, &GraphModifier::HookImpl)
        .Virtual("OnBeforeGraphUpdate", OnBeforeGraphUpdateSlot, &GraphModifier::HookImpl)
        .Virtual("OnAfterGraphUpdate", OnAfterGraphUpdateSlot, &GraphModifier::HookImpl)
        .Method("RegisterAllInScene", &GraphModifier::RegisterAllInScene)
        .Method("TriggerEvent", &GraphModifier::TriggerEvent);
}
} // namespace Pathfinding
