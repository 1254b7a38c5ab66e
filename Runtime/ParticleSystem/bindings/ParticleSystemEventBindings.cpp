// The native side of "DazazEngine.ParticleSystemExtensionsImpl" (the event
// queries scripts call from their collision and trigger handlers).
//
// The event queries do not wait for the system's job: they are meant for the
// message handlers, which run after it, and read what the last post-update
// left.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/bindings/ParticleScriptingLists.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/System/Array.h"

namespace ParticleSystemEventBindingsDetail
{
// What scripts receive of a collision: the native record without its
// message target.
constexpr size_t kScriptCollisionEventSize = offsetof(ParticleCollisionRecord, receiverInstanceID);
static_assert(kScriptCollisionEventSize == 40, "the script's collision event layout");

ParticleSystem& System(ScriptingObjectPtr system)
{
    return GetNativeOrRaise<ParticleSystem>(system);
}

int GetSafeCollisionEventSize(ScriptingObjectPtr system)
{
    return int(System(system).GetSafeCollisionEventSize());
}

int GetCollisionEvents(ScriptingObjectPtr system, ScriptingObjectPtr go, ScriptingObjectPtr list)
{
    ParticleSystem& native = System(system);
    const int32_t count = int32_t(native.GetSafeCollisionEventSize());
    System::Array* items = FillScriptingList(list, count, GetParticleScriptingClasses().particleCollisionEvent);
    GameObject* gameObject = GetNativeOrNull<GameObject>(go);
    if (gameObject == nullptr)
        RaiseNullReferenceExceptionForWrapper(go);
    if (count <= 0)
        return 0;
    dynamic_array<ParticleCollisionRecord> records(size_t(count), ParticleCollisionRecord(), kMemTempAlloc);
    const size_t copied = native.GetCollisionEvents(*gameObject, records.data(), records.size());
    char* out = static_cast<char*>(items->GetElementAddress(0));
    for (size_t i = 0; i < copied; ++i)
        std::memcpy(out + i * kScriptCollisionEventSize, &records[i], kScriptCollisionEventSize);
    // Scripts iterate the list by its count: only the copied events.
    SetScriptingListCount(list, int32_t(copied));
    return int(copied);
}

int GetSafeTriggerParticlesSize(ScriptingObjectPtr system, int kind)
{
    return int(System(system).GetSafeTriggerParticlesSize(kind));
}

int GetTriggerParticles(ScriptingObjectPtr system, int kind, ScriptingObjectPtr list)
{
    ParticleSystem& native = System(system);
    const int32_t count = int32_t(native.GetSafeTriggerParticlesSize(kind));
    System::Array* items = FillScriptingList(list, count, GetParticleScriptingClasses().particleSystemParticle);
    if (count <= 0)
        return 0;
    return int(
        native.GetTriggerParticles(kind, static_cast<ParticleRecord*>(items->GetElementAddress(0)), size_t(count)));
}

void SetTriggerParticles(ScriptingObjectPtr system, int kind, ScriptingObjectPtr list, int offset, int count)
{
    ParticleSystem& native = System(system);
    const int32_t listCount = GetScriptingListCount(list);
    System::Array* items = GetScriptingListItems(list);
    const int32_t n = std::min(std::min(listCount, count), items != nullptr ? items->get_Length() : 0);
    if (n <= 0 || kind < 0 || kind > 3)
        return;
    // A negative offset names no entry of the list, like one past its end.
    if (offset < 0)
    {
        ErrorString("Assigning trigger particles to the wrong event type!");
        return;
    }
    // The handler may have removed particles since the list was made: an
    // entry naming one that is gone is refused before anything is written.
    const dynamic_array<SInt32>& entries = native.GetParticles().triggerLists[kind];
    const size_t particleCount = native.GetParticleCount();
    for (size_t i = size_t(offset); i < entries.size() && i < size_t(offset) + size_t(n); ++i)
        if (entries[i] < 0 || size_t(entries[i]) >= particleCount)
            RaiseManagedExceptionByName("System", "ArgumentOutOfRangeException",
                                        "trigger particle index (%d) is out of range (0-%d)", int(entries[i]),
                                        int(particleCount) - 1);
    native.SetTriggerParticles(kind, static_cast<const ParticleRecord*>(items->GetElementAddress(0)), size_t(offset),
                               size_t(n));
}

#define EXTENSIONS_CALL(name, function)                                                                                \
    {                                                                                                                  \
        "DazazEngine.ParticleSystemExtensionsImpl::" name, &function                                                   \
    }
const ScriptingInternalCall kExtensionsCalls[] = {
    EXTENSIONS_CALL("GetSafeCollisionEventSize", GetSafeCollisionEventSize),
    EXTENSIONS_CALL("GetCollisionEvents", GetCollisionEvents),
    EXTENSIONS_CALL("GetSafeTriggerParticlesSize", GetSafeTriggerParticlesSize),
    EXTENSIONS_CALL("GetTriggerParticles", GetTriggerParticles),
    EXTENSIONS_CALL("SetTriggerParticles", SetTriggerParticles),
};
#undef EXTENSIONS_CALL
const InternalCallGroup kExtensionsGroup("DazazEngine.ParticleSystemExtensionsImpl", kExtensionsCalls);

} // namespace ParticleSystemEventBindingsDetail
