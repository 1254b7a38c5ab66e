// The native side of "DazazEngine.ParticleSystemExtensionsImpl" (the event
// queries scripts call from their collision and trigger handlers) and of the
// link list of "DazazEngine.ParticleSystem/SubEmittersModule".
//
// The event queries do not wait for the system's job: they are meant for the
// message handlers, which run after it, and read what the last post-update
// left. The list writers wait for it, since a running step reads the links.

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

// ---------------------------------------------------------------- sub-emitter links

// The entry at index, checked against the count scripts see, before
// anything is written or waited for.
SubEmitterData& Entry(ParticleSystem& native, int index)
{
    SubModule& sub = native.GetModules().sub;
    const UInt64 count = sub.GetSubEmittersCount();
    if (index < 0 || UInt64(index) >= count)
        RaiseIndexOutOfRangeException("index (%d) is out of bounds (0-%d)", index, int(count) - 1);
    return sub.subEmitters[size_t(index)];
}

int GetSubEmittersCount(ScriptingObjectPtr system)
{
    ParticleSystem* native = GetNativeOrNull<ParticleSystem>(system);
    return native != nullptr ? int(native->GetModules().sub.GetSubEmittersCount()) : 0;
}

void AddSubEmitter(ScriptingObjectPtr system, ScriptingObjectPtr subEmitter, int type, int properties)
{
    if (subEmitter == nullptr)
        RaiseNullException("subEmitter is null");
    ParticleSystem& native = System(system);
    native.SyncJobs(true);
    native.GetModules().sub.AddSubEmitter(GetNativeOrNull<ParticleSystem>(subEmitter), type, properties);
}

void RemoveSubEmitter(ScriptingObjectPtr system, int index)
{
    ParticleSystem& native = System(system);
    Entry(native, index);
    native.SyncJobs(true);
    dynamic_array<SubEmitterData>& links = native.GetModules().sub.subEmitters;
    links.erase(links.begin() + index);
}

void SetSubEmitterSystem(ScriptingObjectPtr system, int index, ScriptingObjectPtr subEmitter)
{
    ParticleSystem& native = System(system);
    SubEmitterData& entry = Entry(native, index);
    native.SyncJobs(true);
    entry.emitter = GetNativeOrNull<ParticleSystem>(subEmitter);
}

ScriptingObjectPtr GetSubEmitterSystem(ScriptingObjectPtr system, int index)
{
    ParticleSystem& native = System(system);
    ParticleSystem* target = Entry(native, index).emitter.Get();
    return target != nullptr ? GetScriptingWrapper(target) : nullptr;
}

template <SInt32 SubEmitterData::*Field> void SetField(ScriptingObjectPtr system, int index, int value)
{
    ParticleSystem& native = System(system);
    SubEmitterData& entry = Entry(native, index);
    native.SyncJobs(true);
    entry.*Field = value;
}

template <SInt32 SubEmitterData::*Field> int GetField(ScriptingObjectPtr system, int index)
{
    ParticleSystem& native = System(system);
    return Entry(native, index).*Field;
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

#define SUB_EMITTERS_CALL(name, function)                                                                              \
    {                                                                                                                  \
        "DazazEngine.ParticleSystem/SubEmittersModule::" name, &function                                               \
    }
const ScriptingInternalCall kSubEmittersCalls[] = {
    SUB_EMITTERS_CALL("GetSubEmittersCount", GetSubEmittersCount),
    SUB_EMITTERS_CALL("AddSubEmitter", AddSubEmitter),
    SUB_EMITTERS_CALL("RemoveSubEmitter", RemoveSubEmitter),
    SUB_EMITTERS_CALL("SetSubEmitterSystem", SetSubEmitterSystem),
    SUB_EMITTERS_CALL("GetSubEmitterSystem", GetSubEmitterSystem),
    SUB_EMITTERS_CALL("SetSubEmitterType", SetField<&SubEmitterData::type>),
    SUB_EMITTERS_CALL("GetSubEmitterType", GetField<&SubEmitterData::type>),
    SUB_EMITTERS_CALL("SetSubEmitterProperties", SetField<&SubEmitterData::properties>),
    SUB_EMITTERS_CALL("GetSubEmitterProperties", GetField<&SubEmitterData::properties>),
};
#undef SUB_EMITTERS_CALL
const InternalCallGroup kSubEmittersGroup("DazazEngine.ParticleSystem/SubEmittersModule", kSubEmittersCalls);
} // namespace ParticleSystemEventBindingsDetail
