#include "managed/engine/YieldInstructions.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

namespace DazazEngine
{
void YieldInstruction::DefineClass(ro2ded::ClassBuilder<YieldInstruction>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "YieldInstruction").Constructor<>();
}

void WaitForSeconds::DefineClass(ro2ded::ClassBuilder<WaitForSeconds>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForSeconds")
        .Parent<YieldInstruction>()
        .Field("m_Seconds", &WaitForSeconds::m_Seconds, ro2ded::kFieldPrivate)
        .Constructor<float>();
}

void WaitForEndOfFrame::DefineClass(ro2ded::ClassBuilder<WaitForEndOfFrame>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForEndOfFrame").Parent<YieldInstruction>().Constructor<>();
}

void WaitForFixedUpdate::DefineClass(ro2ded::ClassBuilder<WaitForFixedUpdate>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForFixedUpdate").Parent<YieldInstruction>().Constructor<>();
}

void Coroutine::DefineClass(ro2ded::ClassBuilder<Coroutine>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Coroutine")
        .Parent<YieldInstruction>()
        .Field("m_Ptr", &Coroutine::m_Ptr, ro2ded::kFieldPrivate);
}

void PolledYieldInstruction::DefineClass(ro2ded::ClassBuilder<PolledYieldInstruction>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.Name(kEngineAssembly, kEngineNamespace, "PolledYieldInstruction")
        .Implements<IEnumerator>()
        .Abstract()
        .AbstractMethod("KeepWaiting", KeepWaitingSlot)
        .Override(IEnumerator::MoveNextSlot, &PolledYieldInstruction::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &PolledYieldInstruction::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &PolledYieldInstruction::ResetImpl);
}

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
        .Parent<PolledYieldInstruction>()
        .Field("m_Deadline", &WaitForRealtimeSeconds::m_Deadline, ro2ded::kFieldPrivate)
        .Constructor<float>()
        .Override(KeepWaitingSlot, &WaitForRealtimeSeconds::WaitForRealtimeSecondsKeepWaiting);
}

void WaitForCondition::DefineClass(ro2ded::ClassBuilder<WaitForCondition>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WaitForCondition")
        .Parent<PolledYieldInstruction>()
        .Field("m_Predicate", &WaitForCondition::m_Predicate, ro2ded::kFieldPrivate)
        .Constructor<Predicate*>()
        .Override(KeepWaitingSlot, &WaitForCondition::WaitForConditionKeepWaiting);
}

void WaitWhileCondition::DefineClass(ro2ded::ClassBuilder<WaitWhileCondition>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WaitWhileCondition")
        .Parent<PolledYieldInstruction>()
        .Field("m_Predicate", &WaitWhileCondition::m_Predicate, ro2ded::kFieldPrivate)
        .Constructor<Predicate*>()
        .Override(KeepWaitingSlot, &WaitWhileCondition::WaitWhileConditionKeepWaiting);
}
} // namespace DazazEngine
