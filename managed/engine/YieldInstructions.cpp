/*
 * Describes the coroutine wait classes to the scripting runtime and holds the method bodies that
 * the header leaves out. The classes form two families: those under YieldInstruction carry at most
 * one field and no waiting logic, while those under ScriptedYieldInstruction decide for
 * themselves, poll by poll, whether to go on. In the second family MoveNext leads to KeepWaiting,
 * which calls through ShouldKeepWaitingSlot into the override that each concrete class registers
 * here.
 */
#include "managed/engine/YieldInstructions.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

namespace DazazEngine
{
namespace CoroutineCalls
{
ro2ded::InternalCall<void(Coroutine*)> releaseCoroutine("DazazEngine.Coroutine::ReleaseCoroutine()");
} // namespace CoroutineCalls

void YieldInstruction::DefineClass(ro2ded::ClassBuilder<YieldInstruction>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "YieldInstruction").Constructor<>();
}

void WaitForSeconds::DefineClass(ro2ded::ClassBuilder<WaitForSeconds>& c)
{
    // Only the duration is stored; unlike WaitForRealtimeSeconds, no deadline is worked out on
    // this side.
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForSeconds")
        .Parent<YieldInstruction>()
        .Field("m_Seconds", &WaitForSeconds::m_Seconds, ro2ded::kFieldPrivate)
        .Constructor<float>();
}

void WaitForEndOfFrame::DefineClass(ro2ded::ClassBuilder<WaitForEndOfFrame>& c)
{
    // With no fields, the registered name is all that tells this marker from WaitForFixedUpdate,
    // so changing the string breaks the scheduler's match.
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForEndOfFrame").Parent<YieldInstruction>().Constructor<>();
}

void WaitForFixedUpdate::DefineClass(ro2ded::ClassBuilder<WaitForFixedUpdate>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForFixedUpdate").Parent<YieldInstruction>().Constructor<>();
}

void Coroutine::DefineClass(ro2ded::ClassBuilder<Coroutine>& c)
{
    // The finalizer override makes a collected handle release its native record without a script
    // call.
    c.Name(kEngineAssembly, kEngineNamespace, "Coroutine")
        .Parent<YieldInstruction>()
        .Field("m_Ptr", &Coroutine::m_Ptr, ro2ded::kFieldPrivate)
        .Method("ReleaseCoroutine", &Coroutine::ReleaseCoroutine)
        .Override(System::Object::FinalizeSlot, &Coroutine::FinalizeImpl);
}

void Coroutine::ReleaseCoroutine()
{
    CoroutineCalls::releaseCoroutine(this);
}

void ScriptedYieldInstruction::DefineClass(ro2ded::ClassBuilder<ScriptedYieldInstruction>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // Abstract, so a subclass must fill the slot; without that MoveNext has no answer to return.
    c.Name(kEngineAssembly, kEngineNamespace, "ScriptedYieldInstruction")
        .Implements<IEnumerator>()
        .Abstract()
        .AbstractMethod("get_ShouldKeepWaiting", ShouldKeepWaitingSlot)
        .Override(IEnumerator::MoveNextSlot, &ScriptedYieldInstruction::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &ScriptedYieldInstruction::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &ScriptedYieldInstruction::ResetImpl);
}

// Created at 12.0 with 1.5 seconds, the deadline is 13.5: a poll at 13.4 keeps waiting, one at
// 13.5 ends. Zero, negative or NaN seconds end the wait at the first poll.
WaitForRealtimeSeconds::WaitForRealtimeSeconds(float seconds) : m_Deadline(Time::get_realtimeSinceStartup() + seconds)
{
}
bool WaitForRealtimeSeconds::WaitForRealtimeSecondsKeepWaiting()
{
    return Time::get_realtimeSinceStartup() < m_Deadline;
}

void WaitForRealtimeSeconds::DefineClass(ro2ded::ClassBuilder<WaitForRealtimeSeconds>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForRealtimeSeconds")
        .Parent<ScriptedYieldInstruction>()
        .Field("m_Deadline", &WaitForRealtimeSeconds::m_Deadline, ro2ded::kFieldPrivate)
        .Constructor<float>()
        .Override(ShouldKeepWaitingSlot, &WaitForRealtimeSeconds::WaitForRealtimeSecondsKeepWaiting);
}

void WaitForCondition::DefineClass(ro2ded::ClassBuilder<WaitForCondition>& c)
{
    // The constructor stores the predicate unchecked; a null one surfaces at the first poll.
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForCondition")
        .Parent<ScriptedYieldInstruction>()
        .Field("m_Predicate", &WaitForCondition::m_Predicate, ro2ded::kFieldPrivate)
        .Constructor<Predicate*>()
        .Override(ShouldKeepWaitingSlot, &WaitForCondition::WaitForConditionKeepWaiting);
}

void WaitWhileCondition::DefineClass(ro2ded::ClassBuilder<WaitWhileCondition>& c)
{
    // The opposite sense of WaitForCondition: a predicate returning false ends this wait but
    // prolongs that one.
    c.Name(kEngineAssembly, kEngineNamespace, "WaitWhileCondition")
        .Parent<ScriptedYieldInstruction>()
        .Field("m_Predicate", &WaitWhileCondition::m_Predicate, ro2ded::kFieldPrivate)
        .Constructor<Predicate*>()
        .Override(ShouldKeepWaitingSlot, &WaitWhileCondition::WaitWhileConditionKeepWaiting);
}
} // namespace DazazEngine
