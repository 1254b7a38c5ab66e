#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
struct Path;
struct SeekerModifier;

// The component that requests paths for its game object and runs its
// modifiers over them. Here: its modifier list.
struct Seeker : DazazEngine::MonoBehaviour
{
    System::Collections::Generic::List<SeekerModifier*>* modifiers = nullptr;

    void RegisterModifier(SeekerModifier* modifier);
    // Removes the first occurrence, if any.
    void DeregisterModifier(SeekerModifier* modifier);

    static void DefineClass(ro2ded::ClassBuilder<Seeker>& c);
};

// Base of the path post-processors a seeker owns directly.
struct SeekerModifier : System::Object
{
    Seeker* seeker = nullptr;

    // The seeker is stored even when it is null or destroyed; only a live
    // one is told.
    void AttachToSeeker(Seeker* target);
    void DetachFromSeeker(Seeker* target);

    static inline ro2ded::VirtualSlot<void(Path*)> PreparePathSlot;
    void PreparePath(Path* path) { PreparePathSlot(this, path); }
    void PreparePathImpl(Path*) {}

    static void DefineClass(ro2ded::ClassBuilder<SeekerModifier>& c);
};
} // namespace Pathfinding
