/*
 * Loads an animator controller, repairs its stored values, and builds and hands out the clip
 * bindings that users of the controller work with. Reading fills one arena with the controller
 * constant, validates its structure, then walks layers, state machines, states, transitions and
 * blend trees to replace or report values the evaluation could not use. The clip bindings live in
 * the same arena: AwakeAfterLoad builds them, a clip message drops them, and the next request
 * builds them again. Resetting the arena ends both, so the pointers into it are nulled before each
 * reset. The remaining methods look up names and state machine behaviours in the loaded tables.
 */
#include "Runtime/Animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/NameTableTransfer.h"
#include "Runtime/Animation/ossira/animation/ControllerTransfer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

IMPLEMENT_REGISTER_CLASS(AnimatorController, 91, kClassFlagNone);

namespace animator_controller_detail
{
const UInt32 kMultiThreadedMetaFlags = 1;
const UInt64 kDefaultBlockSize = 4096;

// The stored name of an id, or the id itself.
core::string NameOf(const NameIDTable& names, UInt32 id)
{
    // The result goes into messages only. A stored name is quoted so that it cannot be taken for a
    // number: a parameter named 12 prints as "12" in quotes, an unnamed one as id 12.
    auto found = names.find(id);
    return found != names.end() ? FormatString("\"%s\"", found->second.c_str()) : FormatString("id %u", id);
}

// A condition of a transition: a threshold or exit time that is not finite
// never compares true; a parameter the controller lacks makes the condition
// false for good (the evaluation's rule), which is said once here.
void CheckStoredConditions(const AnimatorController& controller, const NameIDTable& names, const core::string& place,
                           UInt32 count, ossira::OffsetPtr<ossira::ConditionConstant>* conditions,
                           const ossira::ValueArrayConstant* values)
{
    const StoredValueSite site(controller);
    // A null array counts as empty whatever its count says, and null entries inside it are skipped
    // without a message.
    for (UInt32 c = 0; conditions != nullptr && c < count; ++c)
    {
        ossira::ConditionConstant* condition = conditions[c].Get();
        if (condition == nullptr)
            continue;
        const core::string field = FormatString("%s.m_ConditionConstantArray[%u]", place.c_str(), c);
        // The repaired value is written back into the loaded constant, so evaluation only sees the
        // finite number. The same holds for the other checks that assign their result.
        condition->m_EventThreshold =
            StoredValueCheck::Finite(site, (field + ".m_EventThreshold").c_str(), condition->m_EventThreshold, 0.0f);
        condition->m_ExitTime =
            StoredValueCheck::Finite(site, (field + ".m_ExitTime").c_str(), condition->m_ExitTime, 0.0f);
        // Conditions of modes 0 and 5 are not looked up, so their m_EventID may be one the
        // controller does not have.
        const bool namesParameter = condition->m_ConditionMode != 0 && condition->m_ConditionMode != 5;
        // A negative index means not found. This is a report only: the condition keeps its mode
        // and id and stays in the array, so the transition's condition count does not change.
        if (namesParameter && ossira::ValueConstantFind(values, condition->m_EventID) < 0)
            StoredValueCheck::Refuse(site, (field + ".m_EventID").c_str(),
                                     FormatString("names the parameter %s, which the controller lacks; the condition "
                                                  "is never met",
                                                  NameOf(names, condition->m_EventID).c_str()));
    }
}

// Serves both the any-state transitions of a machine and the transitions of a single state; place
// is the path of the array and becomes the start of the field names in messages.
void CheckStoredTransitions(const AnimatorController& controller, const NameIDTable& names, const core::string& place,
                            UInt32 count, ossira::OffsetPtr<ossira::TransitionConstant>* transitions,
                            const ossira::ValueArrayConstant* values)
{
    const StoredValueSite site(controller);
    // A default-constructed transition supplies the fallbacks, so a repaired field gets the value
    // a new transition would have.
    const ossira::TransitionConstant defaults;
    for (UInt32 t = 0; transitions != nullptr && t < count; ++t)
    {
        ossira::TransitionConstant* transition = transitions[t].Get();
        if (transition == nullptr)
            continue;
        // Paths grow by one step per level, for example
        // m_Controller.m_StateMachineArray[0].m_AnyStateTransitionConstantArray[2], to which the
        // condition check adds .m_ConditionConstantArray[1].m_EventThreshold.
        const core::string field = FormatString("%s[%u]", place.c_str(), t);
        // A duration that is not finite, or negative, leaves the cross-fade
        // unfinished for good.
        transition->m_TransitionDuration =
            StoredValueCheck::Check(site, (field + ".m_TransitionDuration").c_str(), transition->m_TransitionDuration,
                                    StoredValueContract::AtLeast(0), defaults.m_TransitionDuration);
        // Unlike the duration, the offset and the exit time only have to be finite; negative
        // values are kept.
        transition->m_TransitionOffset = StoredValueCheck::Finite(
            site, (field + ".m_TransitionOffset").c_str(), transition->m_TransitionOffset, defaults.m_TransitionOffset);
        transition->m_ExitTime = StoredValueCheck::Finite(site, (field + ".m_ExitTime").c_str(), transition->m_ExitTime,
                                                          defaults.m_ExitTime);
        CheckStoredConditions(controller, names, field, transition->m_ConditionConstantCount,
                              transition->m_ConditionConstantArray.Get(), values);
    }
}

// A parameter a state or blend tree reads and the controller lacks reads as
// its kind's zero for good; said once where it is named.
void CheckNamedParameter(const AnimatorController& controller, const NameIDTable& names, const core::string& field,
                         UInt32 id, const ossira::ValueArrayConstant* values)
{
    // The id is left as stored, so this changes nothing in the constant. Callers filter out the
    // ids that stand for no parameter before they get here.
    if (ossira::ValueConstantFind(values, id) < 0)
        StoredValueCheck::Refuse(StoredValueSite(controller), field.c_str(),
                                 FormatString("names the parameter %s, which the controller lacks; it reads as 0",
                                              NameOf(names, id).c_str()));
}

// Thresholds, positions and pair terms that are not finite make every
// child's weight NaN, and with it the whole pose: such a node is left out
// (its children get no weight), said once with the first such value.
bool StoredBlendDataIsFinite(const AnimatorController& controller, const core::string& field,
                             const ossira::BlendTreeNodeConstant& node)
{
    // A view of one stored array as plain floats, so that a single loop can check scalars and
    // vectors alike. The count is in elements, not floats.
    struct Values
    {
        const char* name;
        const float* values;
        UInt32 count;
        UInt32 lanes; // 2 for an array of vectors
    };
    // The casts below walk the vector arrays float by float; padding or a third member would make
    // them read the wrong values.
    static_assert(sizeof(ossira::BlendVector2) == 2 * sizeof(float), "vectors are read as float pairs");
    // Entries that are not filled in keep a null pointer and are passed over by the loop. A node
    // whose blend data is missing therefore counts as finite.
    Values lists[4] = {};
    const char* record = "";
    if (node.m_BlendType == ossira::kBlend1d)
    {
        record = "m_Blend1dData";
        if (const ossira::Blend1dDataConstant* data = node.m_Blend1dData.Get())
            lists[0] = {"m_ChildThresholdArray", data->m_ChildThresholdArray.Get(), data->m_ChildThresholdCount, 1};
    }
    else if (node.m_BlendType < ossira::kBlendDirect)
    {
        // The types below kBlendDirect other than 1D share the 2D data. Direct nodes fill no list
        // and so pass.
        record = "m_Blend2dData";
        if (const ossira::Blend2dDataConstant* data = node.m_Blend2dData.Get())
        {
            lists[0] = {"m_ChildPositionArray", reinterpret_cast<const float*>(data->m_ChildPositionArray.Get()),
                        data->m_ChildPositionCount, 2};
            lists[1] = {"m_ChildMagnitudeArray", data->m_ChildMagnitudeArray.Get(), data->m_ChildMagnitudeCount, 1};
            lists[2] = {"m_ChildPairVectorArray", reinterpret_cast<const float*>(data->m_ChildPairVectorArray.Get()),
                        data->m_ChildPairVectorCount, 2};
            lists[3] = {"m_ChildPairAvgMagInvArray", data->m_ChildPairAvgMagInvArray.Get(),
                        data->m_ChildPairAvgMagInvCount, 1};
        }
    }
    // k counts floats, so 3 vectors of 2 lanes run from 0 to 5. The product is taken in 64 bits
    // because a large stored count times 2 could wrap in 32.
    for (const Values& list : lists)
        for (UInt64 k = 0; list.values != nullptr && k < UInt64(list.count) * list.lanes; ++k)
            if (!std::isfinite(list.values[k]))
            {
                // Dividing by the lanes turns the float position back into an element index: k = 5
                // in a vector array is the second float of element 2.
                StoredValueCheck::Refuse(
                    StoredValueSite(controller),
                    FormatString("%s.%s.%s[%u]", field.c_str(), record, list.name, static_cast<UInt32>(k / list.lanes))
                        .c_str(),
                    FormatString("%g is not finite; the node is left out", static_cast<double>(list.values[k])));
                // Stopping at the first bad value keeps it to one message per node, however many
                // of its values are damaged.
                return false;
            }
    return true;
}

void CheckStoredState(const AnimatorController& controller, const NameIDTable& names, const core::string& place,
                      ossira::StateConstant& state, const ossira::ValueArrayConstant* values)
{
    const StoredValueSite site(controller);
    // The fallback is 1 rather than 0, so the repair does not give the state a speed of zero.
    state.m_Speed = StoredValueCheck::Finite(site, (place + ".m_Speed").c_str(), state.m_Speed, 1.0f);
    state.m_CycleOffset = StoredValueCheck::Finite(site, (place + ".m_CycleOffset").c_str(), state.m_CycleOffset, 0.0f);
    const std::pair<const char*, UInt32> parameters[] = {{".m_SpeedParamID", state.m_SpeedParamID},
                                                         {".m_MirrorParamID", state.m_MirrorParamID},
                                                         {".m_CycleOffsetParamID", state.m_CycleOffsetParamID}};
    // An id of 0 means that the state takes this value from no parameter, so there is nothing to
    // look up.
    for (const auto& [name, id] : parameters)
        if (id != 0)
            CheckNamedParameter(controller, names, place + name, id, values);
    for (UInt32 t = 0; t < state.m_BlendTreeConstantCount; ++t)
    {
        ossira::BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        for (UInt32 n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
        {
            ossira::BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            // A node that is already refused keeps that type and gets no further messages.
            if (node == nullptr || node->m_BlendType == ossira::kBlendTypeRefused)
                continue;
            const core::string field =
                FormatString("%s.m_BlendTreeConstantArray[%u].m_NodeArray[%u]", place.c_str(), t, n);
            // Duration and cycle offset are checked before the child count is looked at, because
            // nodes without children have them too.
            node->m_Duration = StoredValueCheck::Finite(site, (field + ".m_Duration").c_str(), node->m_Duration, 0.0f);
            node->m_CycleOffset =
                StoredValueCheck::Finite(site, (field + ".m_CycleOffset").c_str(), node->m_CycleOffset, 0.0f);
            // Blend data and blend parameters only weight children, so a node without any needs
            // neither check.
            if (node->m_ChildCount == 0)
                continue;
            if (!StoredBlendDataIsFinite(controller, field, *node))
            {
                // The refusal is recorded by overwriting the blend type in the loaded constant.
                // The parameters of a refused node are not checked, as it no longer blends.
                node->m_BlendType = ossira::kBlendTypeRefused;
                continue;
            }
            // A direct node names one parameter per child instead of one or two for the whole
            // node, so it is checked here and never reaches the lookups of m_BlendEventID and
            // m_BlendEventYID.
            if (node->m_BlendType == ossira::kBlendDirect)
            {
                const ossira::BlendDirectDataConstant* direct = node->m_BlendDirectData.Get();
                for (UInt32 c = 0; direct != nullptr && c < direct->m_ChildBlendEventIDCount; ++c)
                    if (direct->m_ChildBlendEventIDArray[c] != ossira::kBlendNoParameter)
                        CheckNamedParameter(
                            controller, names,
                            FormatString("%s.m_BlendDirectData.m_ChildBlendEventIDArray[%u]", field.c_str(), c),
                            direct->m_ChildBlendEventIDArray[c], values);
                continue;
            }
            CheckNamedParameter(controller, names, field + ".m_BlendEventID", node->m_BlendEventID, values);
            // 1D blending has a single axis, so its m_BlendEventYID is not looked at and may hold
            // any id.
            if (node->m_BlendType != ossira::kBlend1d)
                CheckNamedParameter(controller, names, field + ".m_BlendEventYID", node->m_BlendEventYID, values);
        }
    }
}

// Must run after ControllerConstantValidate: the walk indexes the stored arrays by their stored
// counts. It changes the constant in place, so it belongs to loading, before anything evaluates
// the controller.
void CheckStoredValues(const AnimatorController& controller, const NameIDTable& names,
                       ossira::ControllerConstant& constant)
{
    const ossira::ValueArrayConstant* values = constant.m_Values.Get();
    // A new memory starts every layer at its default weight and every float
    // parameter at its default: one that is not a number would reach every
    // blend and the scripts that read it back.
    const StoredValueSite site(controller);
    // As with transitions, a default-constructed layer supplies the fallback weight.
    const ossira::LayerConstant layerDefaults;
    for (UInt32 l = 0; l < constant.m_LayerCount; ++l)
        if (ossira::LayerConstant* layer = constant.m_LayerArray[l].Get())
            layer->m_DefaultWeight =
                StoredValueCheck::Finite(site, FormatString("m_Controller.m_LayerArray[%u].m_DefaultWeight", l).c_str(),
                                         layer->m_DefaultWeight, layerDefaults.m_DefaultWeight);
    if (ossira::ValueArray* defaults = constant.m_DefaultValues.Get())
        for (UInt32 i = 0; i < defaults->m_FloatCount; ++i)
            defaults->m_FloatValues[i] = StoredValueCheck::Finite(
                site, FormatString("m_Controller.m_DefaultValues.m_FloatValues[%u]", i).c_str(),
                defaults->m_FloatValues[i], 0.0f);
    for (UInt32 m = 0; m < constant.m_StateMachineCount; ++m)
    {
        ossira::StateMachineConstant* machine = constant.m_StateMachineArray[m].Get();
        if (machine == nullptr)
            continue;
        const core::string place = FormatString("m_Controller.m_StateMachineArray[%u]", m);
        CheckStoredTransitions(controller, names, place + ".m_AnyStateTransitionConstantArray",
                               machine->m_AnyStateTransitionConstantCount,
                               machine->m_AnyStateTransitionConstantArray.Get(), values);
        for (UInt32 s = 0; s < machine->m_StateConstantCount; ++s)
        {
            ossira::StateConstant* state = machine->m_StateConstantArray[s].Get();
            if (state != nullptr)
                CheckStoredState(controller, names, FormatString("%s.m_StateConstantArray[%u]", place.c_str(), s),
                                 *state, values);
            if (state != nullptr)
                CheckStoredTransitions(
                    controller, names,
                    FormatString("%s.m_StateConstantArray[%u].m_TransitionConstantArray", place.c_str(), s),
                    state->m_TransitionConstantCount, state->m_TransitionConstantArray.Get(), values);
        }
        for (UInt32 s = 0; s < machine->m_SelectorStateConstantCount; ++s)
        {
            ossira::SelectorStateConstant* selector = machine->m_SelectorStateConstantArray[s].Get();
            // Selector transitions go straight to the condition check, without the duration,
            // offset and exit time checks of state transitions.
            for (UInt32 t = 0; selector != nullptr && t < selector->m_TransitionConstantCount; ++t)
                if (ossira::SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get())
                    CheckStoredConditions(
                        controller, names,
                        FormatString("%s.m_SelectorStateConstantArray[%u].m_TransitionConstantArray[%u]", place.c_str(),
                                     s, t),
                        transition->m_ConditionConstantCount, transition->m_ConditionConstantArray.Get(), values);
        }
    }
}
} // namespace animator_controller_detail

template <class TransferFunction> void StateKey::Transfer(TransferFunction& transfer)
{
    // The order of these lines is the order of the stored fields, so swapping them would change
    // the data layout.
    TRANSFER(m_StateID);
    TRANSFER(m_LayerIndex);
}

template <class TransferFunction> void StateRange::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StartIndex);
    TRANSFER(m_Count);
}

template <class TransferFunction> void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    // The description holds only state ids, layer indices and positions, no object references, so
    // a pass that remaps references has nothing to do here.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        // The ranges go through a temporary in the stored pair form. When writing it is filled
        // from the member first; when reading it starts empty and is copied back afterwards.
        StoredPairs<StateKey, StateRange> ranges;
        if constexpr (!TransferFunction::kIsReading)
            for (const auto& range : m_StateMachineBehaviourRanges)
                ranges.push_back({range.first, range.second});
        transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
        if constexpr (TransferFunction::kIsReading)
        {
            // A type tree read can meet data that lacks this property. The current ranges are then
            // kept instead of being replaced by the empty temporary; the other readers count the
            // property as present.
            bool present = true;
            if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
                present = transfer.DidReadLastProperty();
            if (present)
            {
                // The pairs are taken over in their stored order, with no sorting. FindBehaviours
                // relies on that order.
                m_StateMachineBehaviourRanges.clear();
                for (const auto& range : ranges)
                    m_StateMachineBehaviourRanges.emplace_back(range.first, range.second);
            }
        }
        TRANSFER(m_StateMachineBehaviourIndices);
    }
}

std::pair<const UInt32*, UInt32> StateMachineBehaviourVectorDescription::FindBehaviours(const StateKey& key) const
{
    // The binary search needs the ranges in ascending key order. It yields the first entry not
    // less than the key, which may belong to another state, hence the equality test that follows.
    const auto found = std::lower_bound(m_StateMachineBehaviourRanges.begin(), m_StateMachineBehaviourRanges.end(), key,
                                        [](const std::pair<StateKey, StateRange>& entry, const StateKey& wanted)
                                        { return entry.first < wanted; });
    if (found == m_StateMachineBehaviourRanges.end() || !(found->first == key))
        return {nullptr, 0};
    const UInt64 size = m_StateMachineBehaviourIndices.size();
    const UInt64 start = found->second.m_StartIndex;
    // This test has to precede the subtraction below, which is unsigned: with 6 indices and a
    // start of 8, size - start would wrap to a huge number.
    if (start >= size)
        return {nullptr, 0};
    // A range that runs past the end is cut short: with 6 indices, a start of 4 and a count of 3
    // give 2 behaviours.
    const UInt64 count = std::min<UInt64>(found->second.m_Count, size - start);
    // The pointer leads into the member array and holds only until that array is changed, cleared
    // or read again.
    return {m_StateMachineBehaviourIndices.data() + start, static_cast<UInt32>(count)};
}

void StateMachineBehaviourVectorDescription::Clear()
{
    m_StateMachineBehaviourRanges.clear();
    m_StateMachineBehaviourIndices.clear_dealloc();
}

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(animator_controller_detail::kDefaultBlockSize, label)
{
}

AnimatorController::~AnimatorController() = default;

void AnimatorController::InitializeClass()
{
    // Lets data stored under the old field name m_ID load into m_PathID.
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
    ossira::ControllerConstantRegisterRenamedFields();
    // A modified and a deleted clip are handled alike, since both make the clip bindings out of
    // date.
    RegisterMessageHandler<&AnimatorController::OnClipChanged>(kDidModifyMotion);
    RegisterMessageHandler<&AnimatorController::OnClipChanged>(kDidDeleteMotion);
}

void AnimatorController::OnClipChanged()
{
    // The bindings map each clip's own layout and a deleted clip is only
    // gone once this message is over; the old ones stay in the arena for
    // users still holding them until they rebind.
    if (m_AnimationSetBindings != nullptr)
    {
        // The stale flag is set only when there were bindings to drop. A second message before the
        // rebuild finds null here and leaves the flag standing, so several changes cost one
        // rebuild.
        m_AnimationSetBindings = nullptr;
        m_ClipBindingsStale = true;
    }
    // Sent after the bindings are dropped, so a user that asks for them in response gets rebuilt
    // ones. It is sent even when there were none to drop.
    NotifyObjectUsers(kDidModifyAnimatorController);
}

AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    // Rebuilds only after a clip change. Before the first build the flag is false and the result
    // is null, so callers must expect null. Rebuilt bindings take new arena space, which is given
    // back at the next read or at cleanup.
    if (m_ClipBindingsStale && m_Controller != nullptr)
    {
        // Cleared before the build, so a build that yields null is not tried again on every call.
        m_ClipBindingsStale = false;
        m_AnimationSetBindings = CreateAnimationSetBindingsFromIDs(GetAnimationClipList(), m_Allocator);
    }
    return m_AnimationSetBindings;
}

void AnimatorController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Waking again with bindings in place keeps them; without a constant there is nothing to bind.
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    // As a user of its clips the controller hears of their changes.
    CollectAnimationClips();
    // A clip change since the last build may have left the flag set. Clearing it keeps
    // GetAnimationSetBindings from building a second set right after this one.
    m_ClipBindingsStale = false;
    m_AnimationSetBindings = CreateAnimationSetBindingsFromIDs(GetAnimationClipList(), m_Allocator);
}

void AnimatorController::CleanupBeforeDestroy()
{
    // The constant and the clip bindings live in the arena and go with it.
    m_AnimationSetBindings = nullptr;
    m_ClipBindingsStale = false;
    m_Controller = nullptr;
    m_ControllerSize = 0;
    m_TOS.clear();
    // Comes after the pointers into the arena are nulled, so none of them is left pointing at
    // released memory.
    m_Allocator.Reset();
    m_AnimationClips.clear_dealloc();
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.Clear();
    m_MultiThreadedStateMachine = true;
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    using namespace animator_controller_detail;
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // A read replaces the whole blob, so reloading never grows the arena;
        // the clip bindings in it are built again after the load.
        m_Controller = nullptr;
        m_AnimationSetBindings = nullptr;
        m_ClipBindingsStale = false;
        m_Allocator.Reset();
    }
    // The blob is allocated from the arena when reading, which is why the reset has to come first.
    ossira::TransferBlobRoot(transfer, m_Allocator, m_Controller, "m_Controller", m_ControllerSize, "m_ControllerSize");
    TransferNameTable(transfer, m_TOS, "m_TOS");
    TRANSFER(m_AnimationClips);
    TRANSFER(m_StateMachineBehaviourVectorDescription);
    TRANSFER(m_StateMachineBehaviours);
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kMultiThreadedMetaFlags);
    transfer.Align();

    if constexpr (TransferFunction::kIsReading)
    {
        // A read that yields no blob still ends with a default constant, so later code sees an
        // empty controller rather than none.
        if (m_Controller == nullptr)
            m_Controller = ossira::BlobNew<ossira::ControllerConstant>(m_Allocator);
        // The runtime indexes arrays with the stored indices: what does not
        // fit is refused here, once, and never reaches it.
        core::string fault(kMemTempAlloc);
        // The clip count is one of the limits for the stored indices, so the clip list must have
        // been read by now. A failed validation is logged but does not stop the load.
        if (m_Controller != nullptr &&
            !ossira::ControllerConstantValidate(m_Controller, static_cast<UInt32>(m_AnimationClips.size()), &fault))
            LogMessage(FormatString("Animator Controller %s has damaged data (%s); the damaged parts are left out.",
                                    GetName(), fault.c_str())
                           .c_str(),
                       0, "", 0, kLogModeError, GetInstanceID());
        // Runs on what validation left, and after m_TOS is read, because the messages look up
        // parameter names there.
        if (m_Controller != nullptr)
            CheckStoredValues(*this, m_TOS, *m_Controller);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

void AnimatorController::SetControllerConstant(ossira::ControllerConstant* constant, UInt32 size)
{
    // The pointer is stored without a copy, and the checks made on reading are not run on it.
    // Existing clip bindings stay as they are; AwakeAfterLoad builds new ones only when there are
    // none.
    m_Controller = constant;
    m_ControllerSize = size;
}

AnimationClipVector AnimatorController::GetAnimationClipList()
{
    AnimationClipVector clips(kMemAnimation);
    clips.reserve(m_AnimationClips.size());
    // Order and length follow m_AnimationClips, duplicates included, so a clip index means the
    // same clip in both lists.
    for (const PPtr<AnimationClip>& clip : m_AnimationClips)
        clips.push_back(clip.GetInstanceID());
    return clips;
}

core::string AnimatorController::StringFromID(UInt32 id) const
{
    const auto found = m_TOS.find(id);
    // An unknown id gives an empty string, not an error, and the caller receives its own copy of a
    // known name.
    return found == m_TOS.end() ? core::string() : found->second;
}

dynamic_array<InstanceID> AnimatorController::GetStateMachineBehaviours()
{
    dynamic_array<InstanceID> behaviours(kMemAnimation);
    behaviours.reserve(m_StateMachineBehaviours.size());
    // Position i here is position i in m_StateMachineBehaviours; nothing is filtered out, so the
    // positions stay valid.
    for (const auto& behaviour : m_StateMachineBehaviours)
        behaviours.push_back(behaviour.GetInstanceID());
    return behaviours;
}
