/*
 * Repairs a loaded StateMachineConstant in place so that the destinations, default state and blend
 * tree indices which the update follows stay inside their arrays. StateMachineValidate first makes
 * sure that no state is missing, then filters the transition lists through KeepEntries against the
 * state and selector counts, and last goes through the tree indices and trees of the states. Work
 * goes on after a repaired fault, and the caller gets the text of the first one.
 */
#include "Runtime/Animation/ossira/animation/StateMachine.h"

namespace ossira
{
namespace state_machine_detail
{
// Keeps the entries of a pointer list that keep(entry) accepts, in order;
// false when any was dropped.
template <class T, class Keep> bool KeepEntries(OffsetPtr<OffsetPtr<T>>& array, UInt32& count, Keep keep)
{
    // Compacts in place: kept never passes i, so an entry is read before its slot is overwritten.
    // With [A, null, B] and both entries accepted, A and B end in slots 0 and 1, and the result is
    // false because a null counts as dropped. Later entries change position.
    UInt32 kept = 0;
    for (UInt32 i = 0; i < count; ++i)
    {
        T* entry = array[i].Get();
        if (entry != nullptr && keep(*entry))
            array[kept++] = entry;
    }
    const bool dropped = kept != count;
    count = kept;
    if (count == 0)
        array = nullptr;
    return !dropped;
}
} // namespace state_machine_detail
using namespace state_machine_detail;

const char* StateMachineValidate(StateMachineConstant* machine, UInt32 clipCount)
{
    const char* fault = nullptr;
    auto note = [&fault](const char* text)
    {
        if (fault == nullptr)
            fault = text;
    };
    const UInt32 states = machine->m_StateConstantCount;
    const UInt32 selectors = machine->m_SelectorStateConstantCount;
    for (UInt32 i = 0; i < states; ++i)
        if (machine->m_StateConstantArray[i].IsNull())
        {
            // State indices would no longer mean what they were stored as.
            machine->m_StateConstantCount = 0;
            machine->m_StateConstantArray = nullptr;
            return "a state is missing";
        }
    // With 5 states and 2 selectors, 4 and 30001 are accepted, 5 and 30002 are not.
    const auto reaches = [&](UInt32 destination)
    {
        return destination < kSelectorStateEncoding ? destination < states
                                                    : destination - kSelectorStateEncoding < selectors;
    };
    const auto transitionReaches = [&](const TransitionConstant& transition)
    { return reaches(transition.m_DestinationState); };
    if (states != 0 && machine->m_DefaultState >= states)
    {
        machine->m_DefaultState = 0;
        note("the default state is past the states");
    }
    if (!KeepEntries(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount,
                     transitionReaches))
        note("a transition's destination names no state or selector");
    for (UInt32 i = 0; i < selectors; ++i)
    {
        // A null selector keeps its slot, because destinations name selectors by position;
        // ResolveSelectorDestination ends at state 0 for it.
        SelectorStateConstant* selector = machine->m_SelectorStateConstantArray[i].Get();
        if (selector != nullptr &&
            !KeepEntries(selector->m_TransitionConstantArray, selector->m_TransitionConstantCount,
                         [&](const SelectorTransitionConstant& transition)
                         { return reaches(transition.m_Destination); }))
            note("a selector transition's destination names no state or selector");
    }
    for (UInt32 i = 0; i < states; ++i)
    {
        // The first loop has already returned if a state was null.
        StateConstant& state = *machine->m_StateConstantArray[i];
        if (!KeepEntries(state.m_TransitionConstantArray, state.m_TransitionConstantCount, transitionReaches))
            note("a transition's destination names no state or selector");
        if (state.m_BlendTreeConstantIndexCount != 0 && state.m_BlendTreeConstantIndexArray.IsNull())
            state.m_BlendTreeConstantIndexCount = 0;
        for (UInt32 m = 0; m < state.m_BlendTreeConstantIndexCount; ++m)
        {
            // -1 is kept, as it marks a motion set without a tree.
            SInt32& index = state.m_BlendTreeConstantIndexArray[m];
            if (index < -1 || (index >= 0 && static_cast<UInt32>(index) >= state.m_BlendTreeConstantCount))
            {
                index = -1;
                note("a state's blend tree index is past its trees");
            }
        }
        for (UInt32 t = 0; t < state.m_BlendTreeConstantCount; ++t)
            if (const char* treeFault = BlendTreeValidate(state.m_BlendTreeConstantArray[t].Get(), clipCount))
                note(treeFault);
    }
    return fault;
}
} // namespace ossira
