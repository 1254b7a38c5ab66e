#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

// What a coroutine yields to wait. The scheduler recognises the marker
// classes by name; a polled instruction is an enumerator that stays
// suspended while KeepWaiting is true.
namespace DazazEngine
{
struct YieldInstruction : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<YieldInstruction>& c);
};

struct WaitForSeconds : YieldInstruction
{
    float m_Seconds = 0.0f;
    // Any value, NaN included: the scheduler reports what it cannot wait for.
    explicit WaitForSeconds(float seconds) : m_Seconds(seconds) {}
    // The native form is the one float.
    static void WaitForSecondsToNative(const WaitForSeconds* managed, float* native) { *native = managed->m_Seconds; }
    static void WaitForSecondsFromNative(const float* native, WaitForSeconds* managed) { managed->m_Seconds = *native; }
    static void WaitForSecondsNativeCleanup(float*) {}
    static void DefineClass(ro2ded::ClassBuilder<WaitForSeconds>& c);
};

struct WaitForEndOfFrame : YieldInstruction
{
    static void DefineClass(ro2ded::ClassBuilder<WaitForEndOfFrame>& c);
};

struct WaitForFixedUpdate : YieldInstruction
{
    static void DefineClass(ro2ded::ClassBuilder<WaitForFixedUpdate>& c);
};

// A started coroutine's handle, made by the engine around its native
// coroutine.
struct Coroutine : YieldInstruction
{
    System::IntPtr m_Ptr;
    // Gives the native record back: freed now when it has ended, else when
    // it ends.
    void ReleaseCoroutine();
    void FinalizeImpl() { ReleaseCoroutine(); }
    static void DefineClass(ro2ded::ClassBuilder<Coroutine>& c);
};

struct ScriptedYieldInstruction : System::Object
{
    static inline ro2ded::VirtualSlot<bool()> ShouldKeepWaitingSlot;
    bool KeepWaiting() { return ShouldKeepWaitingSlot(this); }

    bool MoveNextImpl() { return KeepWaiting(); }
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() {}

    static void DefineClass(ro2ded::ClassBuilder<ScriptedYieldInstruction>& c);
};

struct WaitForRealtimeSeconds : ScriptedYieldInstruction
{
    // On the real-time clock, fixed at construction.
    float m_Deadline = 0.0f;
    explicit WaitForRealtimeSeconds(float seconds);
    bool WaitForRealtimeSecondsKeepWaiting();
    static void DefineClass(ro2ded::ClassBuilder<WaitForRealtimeSeconds>& c);
};

typedef System::Func<bool> Predicate;

struct WaitForCondition : ScriptedYieldInstruction
{
    Predicate* m_Predicate = nullptr;
    explicit WaitForCondition(Predicate* predicate) : m_Predicate(predicate) {}
    // Waits until the predicate becomes true.
    bool WaitForConditionKeepWaiting() { return !ro2ded::NullCheck(m_Predicate)->Invoke(); }
    static void DefineClass(ro2ded::ClassBuilder<WaitForCondition>& c);
};

struct WaitWhileCondition : ScriptedYieldInstruction
{
    Predicate* m_Predicate = nullptr;
    explicit WaitWhileCondition(Predicate* predicate) : m_Predicate(predicate) {}
    // Waits as long as the predicate is true.
    bool WaitWhileConditionKeepWaiting() { return ro2ded::NullCheck(m_Predicate)->Invoke(); }
    static void DefineClass(ro2ded::ClassBuilder<WaitWhileCondition>& c);
};
} // namespace DazazEngine
