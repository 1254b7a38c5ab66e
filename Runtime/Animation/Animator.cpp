/*
 * Binds the clips that feed an animator to its hierarchy, evaluates them and writes the result
 * back. Initialize sets up avatar, graph, controller playable and AnimatorBindingData in that
 * order, and ClearBindings takes the bindings down again. A frame goes through UpdateAnimators in
 * two passes: the first evaluates into the output values, fires events and behaviours and settles
 * root motion, the second poses and solves humanoids and writes transforms and properties. Both
 * passes share the root pose kept in m_RootPosition, m_RootRotation and m_RootScale. Scripts run
 * inside both passes and may rebind or destroy animators, so pointers are checked again by id or
 * handle after them.
 */
#include "Runtime/Animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Runtime/Animation/AnimatedSkinMatrices.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/SamplingControllerConstant.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/BlobTransfer.h"
#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/animation/AnimationSet.h"
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/animation/ClipRootMotion.h"
#include "Runtime/Animation/ossira/animation/ClipValues.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/human/HumanRetarget.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableHandleRecords.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Animator.h"
#include "managed/engine/PlayableHandle.h"
#include "platform/ro2ded/ClassOf.h"

IMPLEMENT_REGISTER_CLASS(Animator, 95, kClassFlagNone);

namespace
{
// Flags the stored form gives the four booleans.
constexpr int kAnimatorFlagMetaFlags = 0x800000;
} // namespace

Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CullingMode(0), m_UpdateMode(0), m_ApplyRootMotion(false),
      m_LinearVelocityBlending(false), m_HasTransformHierarchy(true), m_AllowConstantClipSamplingOptimization(true),
      m_Allocator(kMemAnimation), m_ControllerUser(this), m_AvatarUser(this), m_ClipUser(this)
{
}

Animator::~Animator()
{
    // The outputs may be gone by now: the data goes without telling them.
    DestroyBindingData(m_Bindings);
    m_Bindings = nullptr;
    FreeAvatarData();
    ossira::AvatarMemoryDestroy(m_RecorderAvatarMemory, m_Allocator);
}

void Animator::InitializeClass()
{
    RegisterMessageHandler<&Animator::OnDidModifyAnimatorController>(kDidModifyAnimatorController);
    RegisterMessageHandler<&Animator::TransformChanged>(kOnTransformChanged);
    RegisterMessageHandler<&Animator::OnOverrideClipsChanged>(kDidModifyOverrideClip);
    RegisterMessageHandler<&Animator::ClearBindings>(kDidModifyMotion);
    RegisterMessageHandler<&Animator::ClearBindings>(kDidDeleteMotion);
    RegisterMessageHandler<&Animator::ClearBindings>(kDidModifyAvatar);
    RegisterMessageHandler<&Animator::OnDidAddComponent>(kOnDidAddComponent);

    const char* stateCallbacks[] = {"OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove", "OnStateIK"};
    // Slots are handed out in the order of the names, so OnStateEnter takes the first slot,
    // OnStateIK the fifth and the two state machine callbacks the sixth and seventh. Moving a name
    // in the list moves its slot.
    int slot = kFirstStateMachineSlot;
    for (const char* name : stateCallbacks)
        RegisterScriptMethod(slot++, name, &Animator::FindStateMethod);
    RegisterScriptMethod(slot++, "OnStateMachineEnter", &Animator::FindStateMachineMethod);
    RegisterScriptMethod(slot++, "OnStateMachineExit", &Animator::FindStateMachineMethod);

    // Removed first so that a repeated call leaves a single registration.
    GetGlobalCallbacks().scriptingManagerAwake.Unregister(&Animator::RebindAll);
    GetGlobalCallbacks().scriptingManagerAwake.Register(&Animator::RebindAll);
}

void Animator::CleanupClass()
{
    GetGlobalCallbacks().scriptingManagerAwake.Unregister(&Animator::RebindAll);
}

void Animator::RebindAll()
{
    // By id: a rebind may run scripts that destroy other animators.
    dynamic_array<InstanceID> animators(kMemTempAlloc);
    Object::FindAllDerivedObjects(Animator::GetClassTypeRecord(), animators, false);
    for (InstanceID id : animators)
    {
        Animator* animator = dynamic_cast<Animator*>(FindObjectFromInstanceID(id, kFindObjectDontLoad));
        if (animator == nullptr)
            continue;
        // The flag marks the animator while this rebind runs. Afterwards it is cleared only if the
        // id still leads to the same object, since a script may have destroyed the animator and
        // the write would go to freed memory.
        animator->m_StateFlags |= kStateRebindAll;
        animator->Rebind(false);
        if (FindObjectFromInstanceID(id, kFindObjectDontLoad) == animator)
            animator->m_StateFlags &= ~UInt32(kStateRebindAll);
    }
}

namespace
{
// The base class's empty callbacks are not the behaviour's own: one called
// would count as handled (the move step then skips the built-in root motion).
bool IsOwnBehaviourMethod(ScriptingMethodPtr method)
{
    const ScriptingClassPtr base = GetAnimationScriptingClasses().stateMachineBehaviour;
    return method.method != nullptr && (base == nullptr || method.method->klass != base);
}

ScriptingClassPtr ControllerPlayableClass()
{
    return ro2ded::ClassOf<DazazEngine::Experimental::Director::AnimatorControllerPlayable>();
}
} // namespace

// Both forms go through the script cache's parameter check (the long one
// ends in the controller playable); a method with another parameter count
// is taken unchecked.
ScriptingMethodPtr Animator::FindStateMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    if (!IsOwnBehaviourMethod(method))
        return ScriptingMethodPtr();
    const ScriptingClassPtr animator = ro2ded::ClassOf<DazazEngine::Animator>();
    const ScriptingClassPtr info = ro2ded::ClassOf<DazazEngine::AnimatorStateInfo>();
    const ScriptingClassPtr layer = ro2ded::ClassOf<int32_t>();
    bool fits = true;
    switch (GetScriptingMethodParamCount(method))
    {
    case 3:
        fits = MonoScriptCache::CheckMethodParameters(method, klass, animator, info, layer, context);
        break;
    case 4:
        fits = MonoScriptCache::CheckMethodParameters(method, klass, animator, info, layer, ControllerPlayableClass(),
                                                      context);
        break;
    default:
        break;
    }
    return fits ? method : ScriptingMethodPtr();
}

// Works as FindStateMethod does, but for two or three parameters: the animator, an int path hash
// and, in the long form, the controller playable. A method that fails the check is returned as
// empty, so it takes no slot function.
ScriptingMethodPtr Animator::FindStateMachineMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    if (!IsOwnBehaviourMethod(method))
        return ScriptingMethodPtr();
    const ScriptingClassPtr animator = ro2ded::ClassOf<DazazEngine::Animator>();
    const ScriptingClassPtr pathHash = ro2ded::ClassOf<int32_t>();
    bool fits = true;
    switch (GetScriptingMethodParamCount(method))
    {
    case 2:
        fits = MonoScriptCache::CheckMethodParameters(method, klass, animator, pathHash, context);
        break;
    case 3:
        fits = MonoScriptCache::CheckMethodParameters(method, klass, animator, pathHash, ControllerPlayableClass(),
                                                      context);
        break;
    default:
        break;
    }
    return fits ? method : ScriptingMethodPtr();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = 0;
    m_UpdateMode = 0;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

void Animator::CleanupBeforeDestroy()
{
    // The renderers hold this object as their callback data, so they are told to drop it before
    // anything else goes. The bindings follow while the outputs still exist, because FreeBindings
    // has to tell the playables behind them.
    UnregisterRendererCallbacks();
    ClearBindings();
    if (PlayableGraph* graph = GetGraph())
    {
        // The own output loses its source before the graph goes. Without a director the graph is
        // just stopped, and in both cases the two handles are reset so that later lookups do not
        // start from them.
        ReleaseControllerPlayable();
        if (AnimationPlayableOutput* output = GetOwnOutput())
            output->SetSourcePlayable(nullptr);
        if (DirectorManager* director = GetDirectorManagerPtr())
            director->DestroyGraph(m_GraphHandle);
        else
            graph->Stop();
        m_GraphHandle = NullPlayableHandle();
        m_OutputHandle = NullPlayableHandle();
    }
    // Outputs keep a pointer to their target; each lets go of this one.
    while (!m_BoundOutputs.empty())
    {
        // The call may take the output off the list through RemoveBoundOutput. Popping only when
        // the count did not change removes the entry in the other case, so the loop gets shorter
        // each turn and ends.
        size_t count = m_BoundOutputs.size();
        m_BoundOutputs.back()->OnObjectDestroyed(this);
        if (m_BoundOutputs.size() == count)
            m_BoundOutputs.pop_back();
    }
    // Outputs whose source went (the own output among them) are no longer
    // bound but still name this animator as their target.
    if (DirectorManager* director = GetDirectorManagerPtr())
        director->NotifyObjectDestroyed(this);
    Super::CleanupBeforeDestroy();
}

void Animator::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Works from the renderer ids collected when the bindings were built, so it does not need the
    // bindings and also reaches renderers of a binding that has been freed since.
    ClearRendererPropertyBlocks();
    ClearBindings();
    UnregisterRendererCallbacks();
}

void Animator::OnDidAddComponent(Dazaz::Component* component)
{
    // A renderer added to the object changes what the visibility test looks at, so the list is
    // collected again; other components do not matter to it.
    if (component != nullptr && component->Is<Renderer>())
        SetupCulling();
}

void Animator::SetCullingMode(SInt32 mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    // SetupCulling reaches the outputs through SetVisible, but it returns early for a missing or
    // inactive object. The second call updates the outputs in that case too, as the mode alone can
    // change their state.
    SetupCulling();
    UpdateOutputsCulling();
}

// Outputs are culled in mode 2 alone. In mode 1 an unseen animator still runs its state machines
// and leaves out only the second pass, which CollectWorkItems decides.
void Animator::UpdateOutputsCulling()
{
    const bool culled = m_CullingMode == 2 && !m_Visible;
    for (AnimationPlayableOutput* output : m_BoundOutputs)
        output->SetCulled(culled);
}

void Animator::SetVisible(bool visible)
{
    // Read before the member is overwritten: the catch-up below is for the change from hidden to
    // visible, not for a repeated call with true.
    const bool shown = visible && !m_Visible;
    m_Visible = visible;
    if (shown && IsWorldPlaying() && IsActiveAndEnabled())
    {
        // What was culled catches up at once rather than at the next frame:
        // the state machines when they were stopped too (or were to run
        // anyway), then the write.
        const TimeManager* time = GetTimeManager();
        if (time != nullptr && time->GetDeltaTime() != 0.0f && GetGraph() != nullptr && EnsureInitialized())
        {
            // Takes the old force flag before the next line sets it. In mode 1 without the flag
            // the state machines kept running while hidden, so only the write pass is needed; in
            // mode 2 they stood still and run now as well.
            const bool runStateMachines = m_CullingMode == 2 || m_ForceStateMachine;
            m_ForceStateMachine = true;
            if (GetGraph() != nullptr && GetOwnOutput() != nullptr && GetControllerPlayable() != nullptr)
            {
                dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
                outputs.push_back(GetOwnOutput());
                UpdateAnimators(outputs, runStateMachines, true, true);
            }
        }
    }
    // Also when nothing was evaluated: no output stays culled while shown.
    UpdateOutputsCulling();
}

void Animator::UnregisterRendererCallbacks()
{
    // Both the function and this pointer identify the callback, so the same pair given to AddEvent
    // has to be given here, and before the list that names the renderers is cleared.
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animator::RendererVisibilityCallback, this);
    m_CullingRenderers.clear();
}

bool Animator::AnyRendererVisible() const
{
    for (Renderer* renderer : m_CullingRenderers)
        if (renderer->IsVisibleInScene())
            return true;
    return false;
}

// Builds the list of renderers below the object and derives the visibility from it. Mode 0
// registers no callbacks and counts as visible. An inactive object ends with no callbacks and
// keeps its last visibility. In modes 1 and 2 a hierarchy without a renderer counts as hidden.
void Animator::SetupCulling()
{
    UnregisterRendererCallbacks();
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (m_CullingMode == 0)
    {
        SetVisible(true);
        return;
    }
    // Depth first: the node, then each child in order.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    if (Transform* root = go->QueryComponent<Transform>())
        pending.push_back(root);
    while (!pending.empty())
    {
        Transform* node = pending.back();
        pending.pop_back();
        GameObject* owner = node->GetGameObjectPtr();
        if (Renderer* renderer = owner != nullptr ? owner->QueryComponent<Renderer>() : nullptr)
        {
            m_CullingRenderers.push_back(renderer);
            renderer->AddEvent(&Animator::RendererVisibilityCallback, this);
        }
        // Pushed from last to first, so that child 0 is on top of the stack and is visited next.
        for (int i = node->GetChildrenCount() - 1; i >= 0; --i)
            pending.push_back(&node->GetChild(i));
    }
    SetVisible(AnyRendererVisible());
}

void Animator::RendererVisibilityCallback(void* userData, Object* sender, int event)
{
    Animator& self = *static_cast<Animator*>(userData);
    if (event == kRendererEventBecameVisible)
    {
        self.SetVisible(true);
        return;
    }
    if (event == kObjectEventWillDelete)
    {
        // A dying renderer leaves the list before AnyRendererVisible runs below, which would
        // otherwise still ask it. The last entry fills the gap, as the order of the list has no
        // meaning.
        dynamic_array<Renderer*>& list = self.m_CullingRenderers;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == sender)
            {
                list[i] = list.back();
                list.pop_back();
                break;
            }
    }
    // One renderer going out of view is not enough to hide the animator, so the others are asked;
    // one coming into view settles the matter above without a search.
    if (event == kRendererEventBecameInvisible || event == kObjectEventWillDelete)
        self.SetVisible(self.AnyRendererVisible());
}

void Animator::AddBoundOutput(AnimationPlayableOutput* output)
{
    for (AnimationPlayableOutput* bound : m_BoundOutputs)
        if (bound == output)
            return;
    // The number of outputs decides which clip set is used: BuildBindings takes the controller's
    // shared set for one output and merges a set of its own for several. A second output therefore
    // makes existing bindings useless, and they are freed here.
    m_BoundOutputs.push_back(output);
    // Rebuilt over the motions of every output at the next use.
    FreeBindings();
    MarkBindingsStale();
    UpdateOutputsCulling();
}

void Animator::RemoveBoundOutput(AnimationPlayableOutput* output)
{
    for (size_t i = 0; i < m_BoundOutputs.size(); ++i)
        if (m_BoundOutputs[i] == output)
        {
            // When the output fed by the animator's own controller playable leaves, pointer,
            // handle and user link are dropped together. CreateControllerPlayable then finds no
            // playable and makes a new one.
            if (GetControllerPlayable() != nullptr && output->GetSourcePlayable() == m_ControllerPlayable)
            {
                m_ControllerPlayable = nullptr;
                m_ControllerPlayableHandle = NullPlayableHandle();
                m_ControllerUser.Clear();
            }
            m_BoundOutputs.erase(m_BoundOutputs.begin() + i);
            MarkBindingsStale();
            return;
        }
}

void Animator::OnOutputTopologyChanged(Playable* source, int sourcePort)
{
    // Marked before the test for an active object, so a change made while inactive still leads to
    // a new list of controller playables at the next use.
    m_ControllerPlayablesStale = true;
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Through pass-through playables to the first animation playable.
    Playable* node = source;
    int port = sourcePort;
    AnimationPlayable* animation = nullptr;
    // The step limit ends the walk should the connections form a loop. After the first node, whose
    // input is chosen by the output's port, the walk follows input 0.
    for (int step = 0; node != nullptr && step < 1024; ++step)
    {
        animation = dynamic_cast<AnimationPlayable*>(node);
        if (animation != nullptr)
            break;
        node = port >= 0 && port < node->GetInputCount() ? node->GetInputSource(port) : nullptr;
        port = 0;
    }
    if (animation != nullptr && animation->NeedsRebind(nullptr) && IsInitialized())
    {
        // New bindings read their defaults from the objects as they stand. Writing the old
        // defaults back first keeps the pose of the current animation from becoming the new
        // default.
        WriteDefaultValues();
        FreeBindings();
        BuildBindings();
        BindGraphPlayables();
    }
}

// Returns a cached list without duplicates, rebuilt after it was marked stale. The reference is to
// the member itself, so a script that changes the outputs can change the list under a caller; code
// that calls scripts in a loop copies it first, as FireStateMachineBehaviours does.
const dynamic_array<AnimatorControllerPlayable*>& Animator::GetControllerPlayables()
{
    if (!m_ControllerPlayablesStale)
        return m_ControllerPlayables;
    m_ControllerPlayablesStale = false;
    m_ControllerPlayables.clear();
    // Each output's animation tree names its controller playables: only they
    // answer NotifyInputs with a list.
    dynamic_array<AnimationPlayable*> found(kMemTempAlloc);
    for (AnimationPlayableOutput* output : m_BoundOutputs)
        if (AnimationPlayable* source = dynamic_cast<AnimationPlayable*>(output->GetSourcePlayable()))
            source->NotifyInputs(&found);
    for (AnimationPlayable* playable : found)
    {
        auto* controller = static_cast<AnimatorControllerPlayable*>(playable);
        bool known = false;
        for (AnimatorControllerPlayable* seen : m_ControllerPlayables)
            known = known || seen == controller;
        if (!known)
        {
            m_ControllerPlayables.push_back(controller);
            // Keeps the largest layer count met so far and is not lowered here. RunPosePass takes
            // the number of IK layer steps from it, so a value too high costs empty steps, while
            // one too low would leave out layers.
            m_MaxLayerCount = std::max(m_MaxLayerCount, controller->GetLayerCount());
        }
    }
    return m_ControllerPlayables;
}

// Takes the CRC-32 of the bytes without the final zero. Null and empty names give 0 without
// hashing. The unsigned checksum is returned as int, so a hash from 0x80000000 up appears as a
// negative number.
int Animator::StringToHash(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return 0;
    return int(CRC32End(CRC32Update(CRC32Begin(), name, strlen(name))));
}

// Sends a request to each controller playable and joins the answers bit by bit, so one int can
// carry the causes of several playables. Having no output and having outputs without a controller
// playable give different codes.
template <typename Request> int Animator::SetOnAll(Request request)
{
    if (m_BoundOutputs.empty())
        return kParameterNoBoundOutput;
    int result = kParameterNoControllerPlayable;
    for (AnimatorControllerPlayable* playable : GetControllerPlayables())
        result |= request(*playable);
    return result;
}

// Asks the first controller playable alone. Answers that are not an int travel through a variable
// the lambda captures, and the value that variable starts with is what the caller sees when there
// is nobody to ask.
template <typename Request> int Animator::AskFirst(Request request)
{
    if (m_BoundOutputs.empty() || GetControllerPlayables().empty())
        return kParameterNoBoundOutput;
    return request(*GetControllerPlayables()[0]);
}

int Animator::SetFloat(int id, float value)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.SetFloat(id, value); });
}

int Animator::SetFloatDamp(int id, float value, float dampTime, float deltaTime)
{
    if (m_BoundOutputs.empty())
        return kParameterNoBoundOutput;
    // With a damp time of 0 or less the start value is already the target. Otherwise the current
    // value of the parameter is the start, DampFloat moves it toward the target, and the result is
    // set on all controller playables through SetFloat.
    ossira::DampedValue damped;
    damped.m_DampTime = dampTime;
    damped.m_Value = value;
    if (dampTime > 0.0f)
    {
        // The last playable's answer is the current value.
        damped.m_Value = 0.0f;
        for (AnimatorControllerPlayable* playable : GetControllerPlayables())
            playable->GetFloat(id, damped.m_Value);
    }
    ossira::DampFloat(damped, value, deltaTime);
    return SetFloat(id, damped.m_Value);
}

int Animator::SetInteger(int id, int value)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.SetInteger(id, value); });
}

int Animator::SetBool(int id, bool value)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.SetBool(id, value); });
}

int Animator::SetTrigger(int id)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.SetTrigger(id); });
}

int Animator::ResetTrigger(int id)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.ResetTrigger(id); });
}

int Animator::GetFloat(int id, float& value)
{
    value = 0.0f;
    return AskFirst([&](AnimatorControllerPlayable& p) { return p.GetFloat(id, value); });
}

int Animator::GetInteger(int id, int& value)
{
    value = 0;
    return AskFirst([&](AnimatorControllerPlayable& p) { return p.GetInteger(id, value); });
}

int Animator::GetBool(int id, bool& value)
{
    value = false;
    return AskFirst([&](AnimatorControllerPlayable& p) { return p.GetBool(id, value); });
}

int Animator::IsParameterControlledByCurve(int id)
{
    return AskFirst([&](AnimatorControllerPlayable& p) { return p.IsParameterControlledByCurve(id); });
}

// The lambda assigns the count and also returns it as its int, so the result of AskFirst can be
// ignored. Without a controller playable the count stays 0; GetLayerIndex gives -1 in the same
// way.
int Animator::GetLayerCount()
{
    int count = 0;
    AskFirst([&](AnimatorControllerPlayable& p) { return count = p.GetLayerCount(); });
    return count;
}

int Animator::GetLayerIndex(const char* name)
{
    int index = -1;
    AskFirst([&](AnimatorControllerPlayable& p) { return index = p.GetLayerIndex(name); });
    return index;
}

// Returns -1 when there is no controller playable, which a caller can tell from a layer weight of
// 0.
float Animator::GetLayerWeight(int layer)
{
    float weight = -1.0f;
    AskFirst(
        [&](AnimatorControllerPlayable& p)
        {
            weight = p.GetLayerWeight(layer);
            return 0;
        });
    return weight;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    SetOnAll([&](AnimatorControllerPlayable& p) { return int(p.SetLayerWeight(layer, weight)); });
}

void Animator::ReportParameterError(int result, const char* name) const
{
    // Only a single named cause has a text; mixtures such as 5 have none.
    const char* format = nullptr;
    if (result == kParameterMismatchType)
        format = "Parameter type '%s' does not match.";
    else if (result == kParameterDoesNotExist)
        format = "Parameter '%s' does not exist.";
    else if (result == kParameterIsControlledByCurve)
        format = "Parameter '%s' is controlled by a curve.";
    if (format != nullptr)
        WarningString(FormatString(format, name).c_str(), GetInstanceID());
}

// Stands in for the name when only the hash is known: with id 12 a missing parameter is reported
// as Parameter 'Hash 12' does not exist.
void Animator::ReportParameterErrorForHash(int result, int id) const
{
    ReportParameterError(result, FormatString("Hash %d", id).c_str());
}

bool Animator::GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info)
{
    // AskFirst returns its own code for no output through the same int as the answer, so success
    // is the exact value 1 that true converts to. The queries below follow the same pattern.
    return AskFirst([&](AnimatorControllerPlayable& p) { return int(p.GetAnimatorStateInfo(layer, which, info)); }) ==
           1;
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info)
{
    return AskFirst([&](AnimatorControllerPlayable& p) { return int(p.GetAnimatorTransitionInfo(layer, info)); }) == 1;
}

bool Animator::IsInTransition(int layer)
{
    return AskFirst([&](AnimatorControllerPlayable& p) { return int(p.IsInTransition(layer)); }) == 1;
}

bool Animator::HasState(int layer, int stateHash)
{
    return AskFirst([&](AnimatorControllerPlayable& p) { return int(p.HasState(layer, stateHash)); }) == 1;
}

int Animator::GetAnimatorClipInfoCount(int layer, bool current)
{
    int count = 0;
    AskFirst([&](AnimatorControllerPlayable& p) { return count = p.GetAnimatorClipInfoCount(layer, current); });
    return count;
}

void Animator::GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& list)
{
    list.clear();
    AskFirst([&](AnimatorControllerPlayable& p) { return int(p.GetAnimatorClipInfo(layer, current, list)); });
}

core::string Animator::GetLayerName(int layer)
{
    core::string name;
    AskFirst(
        [&](AnimatorControllerPlayable& p)
        {
            name = p.GetLayerName(layer);
            return 0;
        });
    return name;
}

dynamic_array<AnimatorControllerParameter> Animator::GetParameters()
{
    dynamic_array<AnimatorControllerParameter> parameters(kMemTempAlloc);
    AskFirst(
        [&](AnimatorControllerPlayable& p)
        {
            parameters = p.GetParameters();
            return 0;
        });
    return parameters;
}

int Animator::GetParameterCount()
{
    return int(GetParameters().size());
}

void Animator::CrossFade(int layer, int stateHash, float normalizedTime, float transitionDuration)
{
    // Differs from CrossFadeInFixedTime in the flag alone, which tells the playable that the time
    // given is normalized rather than fixed.
    SetOnAll([&](AnimatorControllerPlayable& p)
             { return int(p.GotoState(layer, stateHash, false, normalizedTime, transitionDuration, 0.0f)); });
}

void Animator::CrossFadeInFixedTime(int layer, int stateHash, float fixedTime, float transitionDuration)
{
    SetOnAll([&](AnimatorControllerPlayable& p)
             { return int(p.GotoState(layer, stateHash, true, fixedTime, transitionDuration, 0.0f)); });
}

void Animator::SetSpeed(float speed)
{
    // A negative speed is kept only while the recorder is in use. With the recorder off -1 becomes
    // 0; while recording it stays -1 and switches the playable to playback. The speed is stored
    // even without a controller, and CreateControllerPlayable and EnsureInitialized pass it on
    // later.
    m_Speed = m_RecorderMode != kRecorderOff || speed > 0.0f ? speed : 0.0f;
    if (m_Controller.Get() == nullptr)
        return;
    if (AnimatorControllerPlayable* playable = GetControllerPlayable())
    {
        playable->SetSpeed(m_Speed);
        // Recording backwards plays the recorded frames.
        if (m_RecorderMode == kRecorderRecording)
            playable->SetInPlayback(m_Speed < 0.0f);
    }
}

void Animator::StartRecording(int frameCount)
{
    if (!m_AvatarBound)
        return;
    // Runs before the test for playback, so the memory is prepared even when the call then changes
    // nothing. Calling it during a recording starts the recorder again with the new frame count.
    PrepareRecording();
    if (m_RecorderMode == kRecorderPlayback)
        return;
    m_Recorder.Init(frameCount);
    m_RecorderMode = kRecorderRecording;
}

void Animator::PrepareRecording()
{
    // Made at the first use and kept for later recordings until the destructor frees it.
    // RecordFrame does nothing while it is null.
    if (m_RecorderAvatarMemory == nullptr)
        m_RecorderAvatarMemory = ossira::AvatarMemoryCreate(m_Allocator);
    if (AnimatorControllerPlayable* playable = m_Controller.Get() != nullptr ? GetControllerPlayable() : nullptr)
        playable->MakeMemoryContiguous(playable->GetAllocator());
}

void Animator::StartPlayback()
{
    // A recording has to be ended by StopPlayback first, which is the call that sets the mode to
    // off.
    if (m_RecorderMode == kRecorderRecording)
        return;
    m_RecorderMode = kRecorderPlayback;
    if (AnimatorControllerPlayable* playable = GetControllerPlayable())
        playable->SetInPlayback(true);
}

void Animator::StopPlayback()
{
    // Sets the mode to off from recording as well as from playback. A negative speed is allowed
    // only with a recorder mode, so it is raised to 0 before it goes to the playable.
    m_RecorderMode = kRecorderOff;
    m_Speed = m_Speed > 0.0f ? m_Speed : 0.0f;
    if (AnimatorControllerPlayable* playable = GetControllerPlayable())
    {
        playable->SetSpeed(m_Speed);
        playable->SetInPlayback(false);
    }
}

void Animator::SetPlaybackTimeFromScript(float time)
{
    // Scripts can move the time in playback mode only. SetFrameDeltaTime calls SetPlaybackTime
    // directly, as it also needs it while recording backwards.
    if (!IsInitialized() || m_RecorderMode != kRecorderPlayback)
        return;
    EnsureInitialized();
    SetPlaybackTime(time);
}

// Restores the recorded frame for the time and keeps the rest as a step to evaluate. Asked for
// 1.25 with the frame at 1.2, the controller memory goes back to 1.2 and 0.05 is left for
// SetFrameDeltaTime to use. A start index of -1 means that there is nothing to play, and the step
// is 0.
void Animator::SetPlaybackTime(float time)
{
    if (m_Recorder.GetStartIndex() == -1)
    {
        m_PendingPlaybackDelta = 0.0f;
        return;
    }
    ossira::AvatarMemory* avatarMemory = nullptr;
    ossira::ControllerMemory* controllerMemory = nullptr;
    const float frameTime = m_Recorder.PlayFrame(time, avatarMemory, controllerMemory);
    PrepareRecording();
    m_PlaybackTime = time;
    m_PendingPlaybackDelta = time - frameTime;
    if (AnimatorControllerPlayable* playable = GetControllerPlayable())
        if (controllerMemory != nullptr)
            playable->RestoreControllerMemory(controllerMemory, playable->GetAllocator());
}

// Settles the step the coming evaluation uses. While recording with speed -1, the cursor at 3 and
// a delta of 0.1, it asks the recorder for 2.9 instead of taking the delta.
void Animator::SetFrameDeltaTime(float deltaTime)
{
    // Recording backwards walks back through the recorded frames.
    if (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f)
        SetPlaybackTime(m_Recorder.CursorTime() + m_Speed * deltaTime);
    else
        m_FrameDeltaTime = deltaTime;
    if (IsPlayingBack())
    {
        // The step left by SetPlaybackTime is used up once, so further frames at the same playback
        // time evaluate with a step of 0 and hold the pose.
        m_FrameDeltaTime = m_PendingPlaybackDelta;
        m_PendingPlaybackDelta = 0.0f;
    }
}

void Animator::ApplyPlayback(float deltaTime)
{
    AnimatorControllerPlayable* playable = GetControllerPlayable();
    if (playable == nullptr || !playable->IsValid())
        return;
    // A zero step on an enabled animator does not mark the state machines as started. They are
    // updated below in either case, with a step of 0 too.
    if (deltaTime != 0.0f || !GetEnabled())
        playable->MarkStateMachinesStarted();
    playable->UpdateStateMachines(deltaTime);
}

void Animator::RecordFrame(float deltaTime)
{
    AnimatorControllerPlayable* playable = m_Controller.Get() != nullptr ? GetControllerPlayable() : nullptr;
    if (playable == nullptr || m_RecorderMode != kRecorderRecording || m_Speed < 0.0f ||
        m_RecorderAvatarMemory == nullptr)
        return;
    // Stores the frame with the time it covered at the current speed: 0.02 seconds at speed 2 are
    // recorded as 0.04. Frames at a negative speed were left out above, since they replay what was
    // recorded before.
    m_Recorder.RecordFrame(*m_RecorderAvatarMemory, playable->GetMemory().m_ControllerMemory, m_Speed * deltaTime);
}

// Runs a whole step on demand, outside the frame's own stages. The graph is evaluated first
// because UpdateAnimators takes its step from the graph's last delta time. An inactive object is
// skipped, a disabled animator is not, since the manual flag lifts that test in CollectWorkItems.
void Animator::Update(float deltaTime)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    EnsureInitialized();
    PlayableGraph* graph = GetGraph();
    AnimationPlayableOutput* output = GetOwnOutput();
    if (GetControllerPlayable() == nullptr || graph == nullptr || output == nullptr)
        return;
    graph->AdvanceFrameId();
    graph->Evaluate(kPlayableEvaluateExplicit, deltaTime);
    graph->AdvanceFrameId();
    EndStateMachinePass();
    // Both passes, disabled or not.
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(output);
    UpdateAnimators(outputs, true, true, true);
}

// ---------------------------------------------------------------- binding

// The animator's bindings of its motion set to the hierarchy and what its
// evaluation reads and writes.
struct AnimatorBindingData
{
    AnimationSetBindings* motionSet = nullptr;
    // True when the set was built for this data and must be freed with it. False when it is the
    // controller's own set, which DestroyBindingData has to leave alone.
    bool ownsMotionSet = false;
    // One entry per valued transform binding of the set, in set order.
    dynamic_array<BoundCurve> transforms{kMemAnimation};
    // One entry per float binding; float value i.
    dynamic_array<BoundCurve> floats{kMemAnimation};
    // One entry per object reference binding; int value i, an instance ID.
    dynamic_array<BoundCurve> objects{kMemAnimation};
    // Holds one entry per clip of the set. The clip entries point into this array and it points
    // into eulerOrders, so none of the three may be resized once CreateBindingData has filled
    // them.
    dynamic_array<ossira::ClipValueBinding> clipValues{kMemAnimation};
    // Laid out clip after clip with one byte per rotation of the set, so the orders of clip c
    // start at c times the rotation count.
    dynamic_array<UInt8> eulerOrders = dynamic_array<UInt8>(kMemAnimation);
    dynamic_array<AnimationClipBindingEntry> clipEntries{kMemAnimation};
    // The values the objects had when they were bound. An evaluation starts from them, values no
    // clip writes end with them, and WriteDefaultValues puts them back.
    ossira::ValueArray* defaults = nullptr;
    ossira::PlayableNodeOutput* output = nullptr;
    // Shared by the playables, and full of pointers to the other fields here. They have to be told
    // before the data is freed, which FreeBindings does by asking for a rebind.
    AnimationEvaluationConstant constant;
    // Where the outputs of an animator fed by several are evaluated before
    // they are mixed by their weights.
    ossira::PlayableNodeOutput* mixBuffer = nullptr;
    ossira::ValueWeights* mixWeights = nullptr;
    // Without transform hierarchy: per avatar skeleton node the value
    // slots of its bindings, and the global pose the last write computed.
    dynamic_array<ossira::SkeletonNodeBinding> nodeSlots{kMemAnimation};
    // A generic avatar with a root motion bone: per avatar skeleton node the
    // value slots of its bindings, through which the clips move the bone's
    // motion onto the root.
    dynamic_array<ossira::SkeletonNodeBinding> rootSlots{kMemAnimation};
    ossira::SkeletonPose* localPose = nullptr;
    ossira::SkeletonPose* globalPose = nullptr;
    // The value slots of the transform bindings whose target is the root.
    AnimatorBindings::TransformSlots transformSlots;
    // A humanoid avatar's records: the evaluated muscles retargeted onto the
    // human skeleton where the root pose stands (goals, body and look-at in
    // world space, which the scripts' IK step edits), the avatar skeleton
    // pose written from it and the transforms of its nodes.
    ossira::AvatarEvalInput* humanInput = nullptr;
    ossira::AvatarMemory* humanMemory = nullptr;
    // The output's second human pose, which the layers that include the body
    // blend; left out of the evaluation while layers affect the mass centre.
    ossira::human::HumanPose* massCentrePose = nullptr;
    ossira::AvatarWorkspace* workspace = nullptr;
    ossira::AvatarOutput* avatarOutput = nullptr;
    AvatarBindings* skeletonBindings = nullptr;
    // The local rotations scripts set for human bones (by avatar skeleton
    // node) in this frame's IK step; the next write uses them up.
    std::vector<std::pair<SInt32, Quaternionf>> boneRotations;
    // Without transform hierarchy: the transforms kept under the root that
    // follow a skeleton node, and per one whether its node is scaled.
    AvatarBindings* exposedBindings = nullptr;
    dynamic_array<UInt8> exposedScaled = dynamic_array<UInt8>(kMemAnimation);
    // This frame's evaluation ran; its human pose was retargeted; its
    // transforms were written.
    bool evaluated = false;
    // Set by ComputeHumanPose and cleared by the next evaluation. Without it SolveHumanIK has no
    // pose to work on, and WriteTransforms writes the plain values alone.
    bool humanPosed = false;
    // WriteBackMainThread writes properties only when this is set, and AcquireSkinningPose uses
    // the global pose only then, falling back to the default pose otherwise.
    bool written = false;
    // The evaluated playables asked for foot IK; the human pose step then
    // adjusts the feet goals.
    bool footIK = false;
    // An evaluation ran whose frame has not closed yet: the avatar memory
    // leaves its first evaluation only once the frame's pose and IK steps
    // are done (or, without them, when the next frame starts).
    bool frameOpen = false;
    // Set by the main thread for the human pose job.
    bool singleLayer = true;
};

namespace animator_binding_detail
{
const UInt32 kTransformAttributePosition = 1, kTransformAttributeScale = 3;

// The transforms below root by the CRC-32 of their "/"-joined path.
void CollectByPath(Transform& root, std::unordered_map<UInt32, Transform*>& out)
{
    dynamic_array<AnimatorTransformRecord> records(kMemTempAlloc);
    // Two transforms with the same path hash keep the one collected first, as emplace does not
    // replace an entry.
    AnimatorBindings::CollectTransforms(root, 0, records, nullptr, false);
    for (const AnimatorTransformRecord& record : records)
        out.emplace(record.pathID, record.transform);
}

void ReadTransformDefault(const Transform& transform, UInt32 attribute, ossira::ValueArray& values, UInt32 position,
                          UInt32 rotation, UInt32 scale)
{
    // The attribute picks which of the three slots counts. Rotation and Euler rotation share the
    // quaternion values, so both store the local rotation as a quaternion. A slot beyond its array
    // changes nothing.
    if (attribute == kTransformAttributePosition && position < values.m_PositionCount)
    {
        const Vector3f t = transform.GetLocalPosition();
        values.m_PositionValues[position] = ossira::math::float3(t.x, t.y, t.z, 0.0f);
    }
    else if ((attribute == 2 || attribute == 4) && rotation < values.m_QuaternionCount)
    {
        const Quaternionf q = transform.GetLocalRotation();
        values.m_QuaternionValues[rotation] = ossira::math::float4(q.x, q.y, q.z, q.w);
    }
    else if (attribute == kTransformAttributeScale && scale < values.m_ScaleCount)
    {
        const Vector3f v = transform.GetLocalScale();
        values.m_ScaleValues[scale] = ossira::math::float3(v.x, v.y, v.z, 0.0f);
    }
}
// The value slot of a binding for its skeleton node, with the node's
// default pose as the value's default.
void BindSkeletonNode(ossira::SkeletonNodeBinding& slots, const ossira::math::xform* defaultX, UInt32 attribute,
                      ossira::ValueArray* defaults, UInt32 position, UInt32 rotation, UInt32 scale)
{
    // The slot is recorded whether or not defaults are given, so the root motion chain can use the
    // function with null defaults just to learn its slots. Quaternion and Euler bindings end in
    // the same rotation slot.
    if (attribute == kTransformAttributePosition)
    {
        slots.m_Position = SInt32(position);
        if (defaults != nullptr && defaultX != nullptr && position < defaults->m_PositionCount)
            defaults->m_PositionValues[position] = defaultX->t;
    }
    else if (attribute == 2 || attribute == 4)
    {
        slots.m_Quaternion = SInt32(rotation);
        if (defaults != nullptr && defaultX != nullptr && rotation < defaults->m_QuaternionCount)
            defaults->m_QuaternionValues[rotation] = defaultX->q;
    }
    else if (attribute == kTransformAttributeScale)
    {
        slots.m_Scale = SInt32(scale);
        if (defaults != nullptr && defaultX != nullptr && scale < defaults->m_ScaleCount)
            defaults->m_ScaleValues[scale] = defaultX->s;
    }
}
} // namespace animator_binding_detail

bool Animator::IsActiveAndEnabled()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive() && GetEnabled();
}

void Animator::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Rebind(false);
}

void Animator::AddToManager()
{
    // Starts the graph only when a controller playable exists. For an animator enabled before it
    // was initialized, CreateControllerPlayable starts the graph later.
    if (PlayableGraph* graph = GetGraph();
        graph != nullptr && GetControllerPlayable() != nullptr && IsActiveAndEnabled())
        graph->Play();
}

void Animator::RemoveFromManager()
{
    if (PlayableGraph* graph = GetGraph(); graph != nullptr && !IsActiveAndEnabled())
        graph->Stop();
}

void Animator::OnDidModifyAnimatorController()
{
    // The bindings go while the playable still exists, as FreeBindings reaches it through the
    // output to mark it. ClearBindings may already release the playable of a disabled animator;
    // the second release then finds null and only resets the fields.
    ClearBindings();
    ReleaseControllerPlayable();
}

// With restoreDefaults the objects get their old values back while the bindings that hold them
// still exist, and the controller playable is dropped, so its state machines start over. Without
// it the playable survives and keeps its states while the bindings are rebuilt.
void Animator::Rebind(bool restoreDefaults)
{
    if (restoreDefaults)
    {
        WriteDefaultValues();
        ReleaseControllerPlayable();
    }
    // During a write back the bindings are being read, so a rebind asked for by a callback of that
    // write is turned down.
    if ((m_StateFlags & kStateWriteBack) != 0)
        return;
    Initialize();
    SetupCulling();
}

PlayableGraph* Animator::GetGraph() const
{
    return static_cast<PlayableGraph*>(GetHandleObject(m_GraphHandle));
}

AnimationPlayableOutput* Animator::GetOwnOutput() const
{
    return static_cast<AnimationPlayableOutput*>(GetHandleObject(m_OutputHandle));
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

const AnimationSetBindings* Animator::GetMotionSet() const
{
    return m_Bindings != nullptr ? m_Bindings->motionSet : nullptr;
}

bool Animator::IsInitialized() const
{
    return m_AvatarBound && m_Bindings != nullptr;
}

// Callers must look at the result: initialization can end without bindings, for example when the
// object is inactive or the motion set could not be made.
bool Animator::EnsureInitialized()
{
    if (!m_AvatarBound || m_Bindings == nullptr)
        Initialize();
    // The animator's speed wins over one set on the playable itself.
    if (AnimatorControllerPlayable* playable = m_Controller.Get() != nullptr ? GetControllerPlayable() : nullptr)
        playable->SetSpeed(m_Speed);
    return IsInitialized();
}

// The order matters. The bindings read the avatar and the default pose, so the avatar comes first.
// The clips are collected through the output's source, so graph and playable come before
// BuildBindings. The playables then receive the finished constant, and the renderers are picked
// from the bound float curves.
void Animator::Initialize()
{
    GameObject* go = GetGameObjectPtr();
    if ((m_StateFlags & kStateWriteBack) != 0 || go == nullptr || !go->IsActive())
        return;
    ClearBindings();
    BindAvatar();
    // With no avatar and no transform hierarchy there is nothing to bind to, so the animator stays
    // uninitialized and no graph is made.
    if (m_AvatarConstant == nullptr)
        return;
    CreateGraph();
    CreateControllerPlayable();
    BuildBindings();
    BindGraphPlayables();
    CollectMaterialBoundRenderers();
    m_NeedsRebind = false;
}

void Animator::BindAvatar()
{
    Avatar* avatar = m_Avatar;
    if (avatar != nullptr && avatar->GetAsset() != nullptr)
    {
        m_AvatarConstant = avatar->GetAsset();
        // An avatar asset's constant belongs to the asset, so FreeAvatarData must not release it.
        // The constant built in the other branch belongs to the animator.
        m_OwnsAvatarConstant = false;
        m_AvatarUser.AddUser(avatar->GetAvatarUsers());
    }
    else if (m_HasTransformHierarchy)
    {
        // No skeleton, no human, identity root: generic curves only.
        m_AvatarConstant = ossira::AvatarConstantBuild(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                       ossira::math::xform(), m_Allocator);
        m_OwnsAvatarConstant = m_AvatarConstant != nullptr;
    }
    m_AvatarBound = m_AvatarConstant != nullptr;
    if (Transform* own =
            m_AvatarBound && GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr)
    {
        // The root pose starts where the transform stands. Motion is added to this copy during
        // evaluation and reaches the transform later, in the root motion step.
        own->GetPositionAndRotation(m_RootPosition, m_RootRotation);
        m_RootScale = own->GetWorldScaleLossy();
    }
}

// Keeps the stored root pose in step when something moves the transform, so the next evaluation
// starts from the new place. The mask limits the work to what changed; position and rotation are
// read in one call when both did.
void Animator::TransformChanged(int mask)
{
    Transform* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (!m_AvatarBound || own == nullptr)
        return;
    if ((mask & kPositionChanged) != 0 && (mask & kRotationChanged) != 0)
        own->GetPositionAndRotation(m_RootPosition, m_RootRotation);
    else if ((mask & kPositionChanged) != 0)
        m_RootPosition = own->GetPosition();
    else if ((mask & kRotationChanged) != 0)
        m_RootRotation = own->GetRotation();
    if ((mask & kScaleChanged) != 0)
        m_RootScale = own->GetWorldScaleLossy();
}

// The ownership flag goes back to false with the pointer, so a second call releases nothing.
void Animator::FreeAvatarData()
{
    if (m_OwnsAvatarConstant)
        ossira::AvatarConstantRelease(const_cast<ossira::AvatarConstant*>(m_AvatarConstant), m_Allocator);
    m_AvatarConstant = nullptr;
    m_OwnsAvatarConstant = false;
    m_AvatarBound = false;
}

void Animator::CreateGraph()
{
    // The graph outlives a rebind; it is made once and kept until the animator is destroyed, so
    // its handle stays the same while clips and avatars change.
    if (GetGraph() != nullptr)
        return;
    DirectorManager* director = GetDirectorManagerPtr();
    if (director == nullptr)
        return;
    PlayableGraph* graph = director->CreateGraph();
    m_GraphHandle = graph->GetHandle();
    AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("AnimatorOuput", &m_OutputHandle);
    output->SetTarget(this);
    // A controller playable that is still there is connected to the new output at once, as
    // CreateControllerPlayable connects only those it creates.
    if (GetControllerPlayable() != nullptr)
        output->SetSourcePlayable(m_ControllerPlayable);
    graph->SetTimeMode(m_UpdateMode == 2 ? kGraphTimeUnscaled : kGraphTimeGame);
    ApplyUpdateModeToGraph();
}

void Animator::ApplyUpdateModeToGraph()
{
    // Update mode 1, the one that moves with physics, uses stage 0; modes 0 and 2 share stage 3
    // and differ in the time the graph runs on.
    if (PlayableGraph* graph = GetGraph())
        graph->SetUpdateStage(m_UpdateMode == 1 ? 0 : 3);
}

void Animator::SetUpdateMode(SInt32 mode)
{
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    PlayableGraph* graph = GetGraph();
    if (graph == nullptr || !IsWorldPlaying() || !IsActiveAndEnabled())
        return;
    // The graph is taken out of its old stage before the stage changes and is put back with Play
    // afterwards. Animators that are not running keep the mode in the member alone.
    graph->Stop();
    graph->SetTimeMode(mode == 2 ? kGraphTimeUnscaled : kGraphTimeGame);
    ApplyUpdateModeToGraph();
    graph->Play();
}

void Animator::SetAvatar(Avatar* avatar)
{
    const InstanceID id = avatar != nullptr ? avatar->GetInstanceID() : kInstanceIDNone;
    // Compared by id, so setting the same avatar again does not cost a rebind or reset the state
    // machines.
    if (id == m_Avatar.GetInstanceID())
        return;
    m_Avatar = PPtr<Avatar>(avatar);
    Rebind(true);
}

void Animator::SetHasTransformHierarchy(bool hasHierarchy)
{
    if (hasHierarchy == m_HasTransformHierarchy)
        return;
    m_HasTransformHierarchy = hasHierarchy;
    // Only clears: what is bound depends on the flag throughout, and the next EnsureInitialized
    // builds it anew.
    ClearBindings();
}

void Animator::CollectMaterialBoundRenderers()
{
    // The custom binding kind the renderer module gives material properties.
    const SInt32 kRendererMaterialBinding = 22;
    m_MaterialBoundRenderers.clear();
    if (m_Bindings == nullptr)
        return;
    for (const BoundCurve& curve : m_Bindings->floats)
    {
        if (curve.bindType != kRendererMaterialBinding || curve.targetObject == nullptr)
            continue;
        // Compared with the last id alone, which is enough for curves of one renderer that follow
        // each other. A renderer whose curves are split by those of another appears twice and is
        // cleared twice.
        const InstanceID id = curve.targetObject->GetInstanceID();
        if (m_MaterialBoundRenderers.empty() || m_MaterialBoundRenderers.back() != id)
            m_MaterialBoundRenderers.push_back(id);
    }
}

void Animator::ClearRendererPropertyBlocks()
{
    // Ids rather than pointers are kept, so a renderer that has gone since the binding resolves to
    // nothing and is skipped.
    for (InstanceID id : m_MaterialBoundRenderers)
        if (Renderer* renderer = dynamic_cast<Renderer*>(PPtr<Object>::Dereference(id)))
            renderer->ClearCustomProperties();
    m_MaterialBoundRenderers.clear();
}

void Animator::CreateControllerPlayable()
{
    RuntimeAnimatorController* controller = m_Controller;
    PlayableGraph* graph = GetGraph();
    if (controller == nullptr || graph == nullptr)
        return;
    // A playable that is still valid is used again, which is how a rebind without restoring
    // defaults keeps the state machines where they are. The handle is tested as well as the
    // pointer, because the playable can be destroyed through its graph.
    if (m_ControllerPlayable == nullptr || !IsValid(m_ControllerPlayableHandle))
    {
        m_ControllerPlayable = graph->CreatePlayable<AnimatorControllerPlayable>();
        m_ControllerPlayableHandle = m_ControllerPlayable->GetHandle();
        m_ControllerPlayable->SetAnimatorController(controller);
        m_ControllerPlayable->SetSpeed(m_Speed);
        if (AnimationPlayableOutput* output = GetOwnOutput())
            output->SetSourcePlayable(m_ControllerPlayable);
        // Cleared before the new link is made, so the animator hears from the current controller
        // and not from an earlier one.
        m_ControllerUser.Clear();
        m_ControllerUser.AddUser(controller->GetObjectUsers());
    }
    if (IsActiveAndEnabled())
        graph->Play();
}

// The output lets go of its source before the playable is destroyed. When the graph or the
// playable is already gone, only the fields are reset, so the call can be repeated.
void Animator::ReleaseControllerPlayable()
{
    if (m_ControllerPlayable != nullptr && IsValid(m_ControllerPlayableHandle))
        if (PlayableGraph* graph = GetGraph())
        {
            if (AnimationPlayableOutput* output = GetOwnOutput())
                output->SetSourcePlayable(nullptr);
            graph->DestroyPlayable(m_ControllerPlayableHandle);
        }
    m_ControllerPlayable = nullptr;
    m_ControllerPlayableHandle = NullPlayableHandle();
    m_ControllerUser.Clear();
}

Transform* Animator::GetAvatarRoot()
{
    Transform* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    Avatar* avatar = m_Avatar;
    const ossira::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    const ossira::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (own == nullptr || skeleton == nullptr)
        return own;
    // The name ids are used only when there is one for each skeleton node; otherwise the search
    // gets null instead of an array of another length.
    const UInt32* names =
        constant->m_SkeletonNameIDCount == skeleton->m_Count ? constant->m_SkeletonNameIDArray.Get() : nullptr;
    Transform* best = FindBestAvatarRoot(*skeleton, names, *own, m_HasTransformHierarchy);
    // Falls back to the animator's own transform when no better root is found. The result is null
    // just when the object has no transform, and BuildBindings then binds nothing.
    return best != nullptr ? best : own;
}

namespace animator_target_detail
{
// A bound object a script destroys at once is let go: its entries keep
// their kind, so the value slots of the others stay where they are.
void OnTargetEvent(void* userData, Object* sender, int eventCode)
{
    if (eventCode != kObjectEventWillDelete)
        return;
    AnimatorBindingData& data = *static_cast<AnimatorBindingData*>(userData);
    for (dynamic_array<BoundCurve>* list : {&data.transforms, &data.floats, &data.objects})
        for (BoundCurve& entry : *list)
            if (entry.targetObject == sender)
            {
                entry.targetObject = nullptr;
                entry.targetPtr = nullptr;
                entry.customBinding = nullptr;
            }
    // One removal is enough for all the entries cleared above, since WatchTargets registers an
    // object once however many curves are bound to it.
    sender->RemoveEvent(&OnTargetEvent, userData);
}

void WatchTargets(AnimatorBindingData* data, bool watch)
{
    if (data == nullptr)
        return;
    for (dynamic_array<BoundCurve>* list : {&data->transforms, &data->floats, &data->objects})
        for (const BoundCurve& entry : *list)
        {
            Object* target = entry.targetObject;
            // Skips objects already in the wanted state. An object bound by position, rotation and
            // scale curves is registered at the first of them and passed over at the other two,
            // and the same holds for removal.
            if (target == nullptr || target->HasEvent(&OnTargetEvent, data) == watch)
                continue;
            if (watch)
                target->AddEvent(&OnTargetEvent, data);
            else
                target->RemoveEvent(&OnTargetEvent, data);
        }
}
} // namespace animator_target_detail

void Animator::BuildBindings()
{
    FreeBindings();
    Transform* root = GetAvatarRoot();
    if (root == nullptr)
        return;
    AnimationSetBindings* motionSet = nullptr;
    bool owns = false;
    RuntimeAnimatorController* controller = m_Controller;
    // The controller's set covers the clips of that controller alone, so it fits when a single
    // output feeds the animator. With several outputs the clips of all their trees are merged
    // below.
    if (controller != nullptr && m_BoundOutputs.size() == 1)
        motionSet = controller->GetAnimationSetBindings();
    // A controller made in code and never woken has no clip bindings yet.
    if (motionSet == nullptr)
    {
        // The motions of every bound output in one set of the animator's own.
        dynamic_array<AnimationClip*> motions(kMemTempAlloc);
        for (AnimationPlayableOutput* output : m_BoundOutputs)
            if (AnimationPlayable* source = dynamic_cast<AnimationPlayable*>(output->GetSourcePlayable()))
                source->CollectClips(motions);
        motionSet = CreateAnimationSetBindings(motions.data(), motions.size(), m_Allocator);
        owns = true;
        // Their changes come straight to the animator.
        for (AnimationClip* motion : motions)
            if (motion != nullptr)
                motion->AddObjectUser(m_ClipUser);
    }
    // Takes over an owned set even when it fails: CreateBindingData destroys the set itself before
    // it returns null, so there is nothing to free here.
    m_Bindings = CreateBindingData(motionSet, owns, *root);
    animator_target_detail::WatchTargets(m_Bindings, true);
}

// Turns a motion set into bound targets, default values and the constant the playables evaluate
// with. The order of the set is the order of the value slots, so entries are added for bindings
// without a target too. Targets are looked up by the hash of their path below root.
AnimatorBindingData* Animator::CreateBindingData(AnimationSetBindings* motionSet, bool ownsMotionSet, Transform& root)
{
    using namespace animator_binding_detail;
    if (motionSet == nullptr || motionSet->animationSet == nullptr)
    {
        if (ownsMotionSet)
            DestroyAnimationSetBindings(motionSet, m_Allocator);
        return nullptr;
    }
    AnimatorBindingData* data = NewWithLabel<AnimatorBindingData>(kMemAnimation);
    data->motionSet = motionSet;
    data->ownsMotionSet = ownsMotionSet;
    const AnimationSetBindings& set = *data->motionSet;
    const ossira::AnimationSet& animationSet = *set.animationSet;
    data->defaults = ossira::ValueArrayCreate(animationSet.m_DynamicFullValuesConstant, m_Allocator);
    // A generic animator whose clips carry motion curves moves its root by
    // them (root motion only); a humanoid one by its clips' body motion.
    const bool humanoid = ossira::AvatarIsHumanoid(m_AvatarConstant);
    const bool rootMotion = animationSet.m_HasRootMotion != 0 && !humanoid;
    // The output gets a motion record when root motion curves are used and human poses when the
    // avatar is humanoid; the value arrays follow the set's full layout in both cases.
    data->output = ossira::NodeOutputCreate(animationSet.m_DynamicFullValuesConstant, rootMotion, humanoid, !humanoid,
                                            m_Allocator);
    // The original pointer is kept here because EvaluateWorkItem may set the one in the output to
    // null. DestroyBindingData puts it back so that the pose is freed with the output.
    if (data->output != nullptr)
        data->massCentrePose = data->output->secondHumanPose;
    if (humanoid)
    {
        data->humanInput = ossira::AvatarEvalInputCreate(m_Allocator);
        data->humanMemory = ossira::AvatarMemoryCreate(m_Allocator);
        data->workspace = ossira::AvatarWorkspaceCreate(m_AvatarConstant, m_Allocator);
        data->avatarOutput = ossira::AvatarOutputCreate(m_AvatarConstant, true, m_Allocator);
        if (m_HasTransformHierarchy)
            data->skeletonBindings = AnimatorBindings::CreateAvatarBindings(root, m_AvatarConstant, m_Allocator);
    }

    std::unordered_map<UInt32, Transform*> byPath;
    CollectByPath(root, byPath);
    // An optimized hierarchy animates the avatar's skeleton nodes instead.
    const ossira::Skeleton* skeleton =
        !m_HasTransformHierarchy && m_AvatarConstant != nullptr ? m_AvatarConstant->m_AvatarSkeleton.Get() : nullptr;
    const ossira::SkeletonPose* defaultPose = skeleton != nullptr ? m_AvatarConstant->m_DefaultPose.Get() : nullptr;
    // Local and global pose exist only without transform hierarchy. WriteTransforms and
    // AcquireSkinningPose test these pointers, so null here also means that the bones are real
    // transforms.
    if (skeleton != nullptr)
    {
        data->exposedBindings = AnimatorBindings::CreateOptimizedAvatarBindings(root, m_AvatarConstant, m_Allocator);
        if (data->exposedBindings != nullptr && data->exposedBindings->exposedCount != 0)
        {
            dynamic_array<SInt32> kinds(kMemTempAlloc);
            dynamic_array<UInt32> paths(kMemTempAlloc);
            for (UInt64 i = 0; i < set.transformBindingCount; ++i)
            {
                kinds.push_back(SInt32(set.transformBindings[i].attribute));
                paths.push_back(set.transformBindings[i].path);
            }
            data->exposedScaled.resize_initialized(size_t(data->exposedBindings->exposedCount), 0);
            AnimatorBindings::ComputeExposedFlags(*data->exposedBindings, m_AvatarConstant, kinds.data(), paths.data(),
                                                  kinds.size(), data->exposedScaled.data());
        }
        data->nodeSlots.resize_initialized(skeleton->m_Count, ossira::SkeletonNodeBinding());
        data->localPose = ossira::CreateSkeletonPose(skeleton, m_Allocator);
        data->globalPose = ossira::CreateSkeletonPose(skeleton, m_Allocator);
    }
    // The root motion bone's chain is read from, and written back to, the
    // values of its nodes' bindings, with or without transform hierarchy.
    const ossira::Skeleton* rootMotionSkeleton = !humanoid && m_AvatarConstant != nullptr &&
                                                         m_AvatarConstant->m_RootMotionBoneIndex != -1 &&
                                                         !m_AvatarConstant->m_RootMotionSkeleton.IsNull()
                                                     ? m_AvatarConstant->m_AvatarSkeleton.Get()
                                                     : nullptr;
    if (rootMotionSkeleton != nullptr)
        data->rootSlots.resize_initialized(rootMotionSkeleton->m_Count, ossira::SkeletonNodeBinding());
    // The next free slot of each kind. Attributes 1, 2, 1 and 4 in a row get position 0, rotation
    // 0, position 1 and rotation 1. The counters also move on for bindings without a target, or
    // later slots would no longer match the layout.
    UInt32 position = 0, rotation = 0, scale = 0;
    for (UInt64 i = 0; i < set.transformBindingCount; ++i)
    {
        const TransformBinding& binding = set.transformBindings[i];
        // Other attributes have no place in the position, rotation and scale arrays, so they get
        // neither a slot nor an entry in transforms.
        if (binding.attribute < 1 || binding.attribute > 4)
            continue;
        if (rootMotionSkeleton != nullptr)
            if (const SInt32 rootNode = ossira::SkeletonFindNode(rootMotionSkeleton, binding.path); rootNode >= 0)
                BindSkeletonNode(data->rootSlots[rootNode], nullptr, binding.attribute, nullptr, position, rotation,
                                 scale);
        const auto found = byPath.find(binding.path);
        BoundCurve curve;
        curve.bindType = SInt32(binding.attribute);
        curve.targetObject = found != byPath.end() ? found->second : nullptr;
        // A skeleton node's value goes to the skeleton, never to a transform.
        const SInt32 node = skeleton != nullptr ? ossira::SkeletonFindNode(skeleton, binding.path) : -1;
        if (node >= 0)
            curve.targetObject = nullptr;
        if (node >= 0)
            BindSkeletonNode(data->nodeSlots[node],
                             defaultPose != nullptr && UInt32(node) < defaultPose->m_Count ? &defaultPose->m_X[node]
                                                                                           : nullptr,
                             binding.attribute, data->defaults, position, rotation, scale);
        else if (curve.targetObject != nullptr && data->defaults != nullptr)
            ReadTransformDefault(*found->second, binding.attribute, *data->defaults, position, rotation, scale);
        // The comparisons add 1 or 0, so exactly one of the three counters moves per binding.
        position += binding.attribute == 1;
        rotation += binding.attribute == 2 || binding.attribute == 4;
        scale += binding.attribute == 3;
        data->transforms.push_back(curve);
    }
    {
        dynamic_array<SInt32> kinds(kMemTempAlloc);
        dynamic_array<Transform*> targets(kMemTempAlloc);
        for (const BoundCurve& curve : data->transforms)
        {
            kinds.push_back(curve.bindType);
            targets.push_back(static_cast<Transform*>(curve.targetObject));
        }
        dynamic_array<SInt32> nodes(kMemTempAlloc);
        nodes.resize_initialized(kinds.size(), -1);
        data->transformSlots = AnimatorBindings::AssignTransformSlots(kinds.data(), targets.data(), nodes.data(),
                                                                      kinds.size(), &root, nullptr, 0);
    }
    GenericBindingCache* cache = GetGenericBindingCachePtr();
    for (UInt64 i = 0; i < set.floatBindingCount; ++i)
    {
        const GenericBinding& binding = set.floatBindings[i];
        BoundCurve curve;
        const auto found = byPath.find(binding.path);
        if (cache != nullptr && found != byPath.end())
            AnimatorBindings::BindGenericBinding(*cache, binding, *found->second, curve);
        // The value the property has now becomes its default. For a curve that found no target the
        // created value stays, and the entry is still added so that index i keeps matching float
        // value i.
        if (curve.bindType != kBindNone && data->defaults != nullptr && i < data->defaults->m_FloatCount)
            data->defaults->m_FloatValues[i] = GenericBindingCache::GetFloatValue(curve);
        data->floats.push_back(curve);
    }
    // Follows the float loop, with int values that hold instance IDs; entries without a target are
    // kept here too, so that index i stays int value i.
    for (UInt64 i = 0; i < set.pptrBindingCount; ++i)
    {
        const GenericBinding& binding = set.pptrBindings[i];
        BoundCurve curve;
        const auto found = byPath.find(binding.path);
        if (cache != nullptr && found != byPath.end())
            AnimatorBindings::BindObjectReferenceBinding(*cache, binding, *found->second, curve);
        if (curve.bindType != kBindNone && data->defaults != nullptr && i < data->defaults->m_IntCount)
            data->defaults->m_IntValues[i] = GenericBindingCache::GetPPtrValue(curve);
        data->objects.push_back(curve);
    }

    // Each clip's curves for the set's values.
    data->clipValues.resize_initialized(animationSet.m_ClipCount);
    // Sized once for all clips before the loop stores addresses of its elements; growing the
    // arrays inside the loop would leave those addresses dangling.
    data->clipEntries.resize_initialized(animationSet.m_ClipCount);
    const UInt64 rotations = rotation;
    data->eulerOrders.resize_initialized(size_t(rotations * animationSet.m_ClipCount), 0);
    for (UInt32 c = 0; c < animationSet.m_ClipCount; ++c)
    {
        const ossira::AnimationSetClip& clip = animationSet.m_ClipConstant[c];
        ossira::ClipValueBinding& values = data->clipValues[c];
        const ossira::ClipMuscleConstant* muscle = clip.m_Clip != nullptr ? clip.m_Clip->GetMuscleClip() : nullptr;
        // A clip without built data counts 0 curves, but keeps its entry, so clip c of the set
        // stays entry c.
        values.m_CurveCount =
            muscle != nullptr && muscle->m_Clip.Get() != nullptr ? ossira::GetClipCurveCount(muscle->m_Clip.Get()) : 0;
        values.m_PositionCurves = clip.m_PositionIndex;
        values.m_QuaternionCurves = clip.m_RotationIndex;
        values.m_EulerCurves = clip.m_EulerIndex;
        // With 3 rotations the orders of clip 2 start at entry 6. Without rotations there is no
        // array to point into, and the pointer stays null.
        UInt8* orders = rotations != 0 ? &data->eulerOrders[size_t(c * rotations)] : nullptr;
        for (UInt64 r = 0; orders != nullptr && clip.m_RotationOrder != nullptr && r < rotations; ++r)
            orders[r] = UInt8(clip.m_RotationOrder[r]);
        values.m_EulerOrders = orders;
        values.m_ScaleCurves = clip.m_ScaleIndex;
        values.m_FloatCurves = clip.m_FloatIndex;
        values.m_IntCurves = clip.m_PPtrIndex;
        // An object curve's value is an entry of its clip's reference table.
        if (const auto* mapping = static_cast<const dynamic_array<PPtr<Object>>*>(clip.m_PPtrCurveMapping))
        {
            static_assert(sizeof(PPtr<Object>) == sizeof(SInt32), "table entries are instance IDs");
            values.m_ObjectTable = reinterpret_cast<const UInt8*>(mapping->data());
            values.m_ObjectTableSize = UInt32(mapping->size() * sizeof(PPtr<Object>));
        }
        data->clipEntries[c] = AnimationClipBindingEntry{clip.m_Clip, values.m_CurveCount, &values};
    }

    AnimationEvaluationConstant& constant = data->constant;
    // The constant copies nothing: layout, defaults, clip entries and root slots are pointers into
    // this data, its set or the avatar. They hold as long as all three live, which is why
    // SampleClip replaces the avatar pointer after binding the avatar again.
    constant.valueLayout = animationSet.m_DynamicFullValuesConstant;
    constant.defaultValues = data->defaults;
    constant.avatar = m_AvatarConstant;
    constant.clipBindings = data->clipEntries.data();
    constant.clipBindingCount = UInt32(data->clipEntries.size());
    constant.genericBindings = set.floatBindings;
    constant.genericBindingCount = UInt32(set.floatBindingCount);
    constant.gravityWeightIndex = animationSet.m_GravityWeightIndex;
    constant.rootMotion = rootMotion;
    constant.humanoid = humanoid;
    // The playables keep a second pose for the layers that include the body.
    constant.secondPose = humanoid;
    constant.rootBindings = data->rootSlots.empty() ? nullptr : data->rootSlots.data();
    constant.owner = this;
    return data;
}

void Animator::DestroyBindingData(AnimatorBindingData* data)
{
    if (data == nullptr)
        return;
    // The targets carry this data as their callback argument, so they are released first; a target
    // destroyed later would otherwise write into freed memory.
    animator_target_detail::WatchTargets(data, false);
    AnimatorBindings::DestroyAvatarBindings(data->skeletonBindings, m_Allocator);
    AnimatorBindings::DestroyAvatarBindings(data->exposedBindings, m_Allocator);
    if (data->avatarOutput != nullptr)
        ossira::AvatarOutputDestroy(data->avatarOutput, m_Allocator);
    if (data->workspace != nullptr)
        ossira::AvatarWorkspaceDestroy(data->workspace, m_Allocator);
    if (data->humanMemory != nullptr)
        ossira::AvatarMemoryDestroy(data->humanMemory, m_Allocator);
    if (data->humanInput != nullptr)
        ossira::AvatarEvalInputDestroy(data->humanInput, m_Allocator);
    if (data->localPose != nullptr)
        ossira::DestroySkeletonPose(data->localPose, m_Allocator);
    if (data->globalPose != nullptr)
        ossira::DestroySkeletonPose(data->globalPose, m_Allocator);
    ossira::NodeOutputDestroy(data->mixBuffer, m_Allocator);
    ossira::ValueWeightsDestroy(data->mixWeights, m_Allocator);
    // Puts back the pointer EvaluateWorkItem may have set to null. Without it NodeOutputDestroy
    // would not find the second pose and it would leak.
    if (data->output != nullptr)
        data->output->secondHumanPose = data->massCentrePose;
    ossira::NodeOutputDestroy(data->output, m_Allocator);
    ossira::ValueArrayDestroy(data->defaults, m_Allocator);
    if (data->ownsMotionSet)
        DestroyAnimationSetBindings(data->motionSet, m_Allocator);
    DeleteWithLabel(data, kMemAnimation);
}

namespace animator_pass_detail
{
ossira::math::xform RootX(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
} // namespace animator_pass_detail

namespace animator_graph_detail
{
// Every animation playable of the tree below source, bound to constant.
void AllocateTree(Playable* source, const AnimationEvaluationConstant& constant)
{
    dynamic_array<Playable*> pending(kMemTempAlloc);
    if (source != nullptr)
        pending.push_back(source);
    while (!pending.empty())
    {
        Playable* node = pending.back();
        pending.pop_back();
        if (AnimationPlayable* playable = dynamic_cast<AnimationPlayable*>(node))
        {
            // Lets go of what the playable allocated for an earlier constant before it is bound to
            // the new one, whose layout may be different.
            playable->Deallocate();
            playable->Allocate(constant);
        }
        for (int i = node->GetInputCount() - 1; i >= 0; --i)
            if (Playable* input = node->GetInputSource(i))
                pending.push_back(input);
    }
}

// Evaluates clip at time into output through a controller playable over a
// temporary controller that plays only the clip under the parameters of own
// (the animator's controller). The constant and the playable's memory for it
// live only for this call. False when they could not be made.
bool EvaluateThroughSamplingController(AnimationClip& clip, float time, const ossira::ControllerConstant* own,
                                       const AnimationEvaluationConstant& constant, ossira::PlayableNodeOutput& output,
                                       const ossira::ValueArray& defaults, ossira::memory::Allocator& allocator)
{
    ossira::ControllerConstant* sampling = CreateSamplingControllerConstant(clip, own, allocator);
    if (sampling == nullptr)
        return false;
    bool evaluated = false;
    {
        // A graph of this call alone: the director neither updates nor
        // evaluates it.
        PlayableGraph graph;
        AnimatorControllerPlayable* playable = graph.CreatePlayable<AnimatorControllerPlayable>();
        playable->SetSamplingController(sampling, &clip);
        if (playable->IsValid())
        {
            // The one state runs from its start for the time: the clip
            // plays at time over its length.
            playable->UpdateStateMachines(time);
            // Binding comes after the state machine update, and the output is then filled with the
            // defaults, so values the clip does not touch come out as the defaults.
            AllocateTree(playable, constant);
            ossira::ValueArrayCopy(&defaults, output.values);
            AnimationEvaluationInput input;
            AnimationPlayable::ClearOutput(constant, input, output);
            AnimationNodeOutputWrapper wrapper{&output, false};
            playable->Evaluate(constant, input, wrapper);
            AnimationPlayable::CompleteOutput(constant, input.state, output);
            evaluated = true;
        }
        // Graph and playable are taken down inside this block, before the sampling constant is
        // destroyed below, because the playable was set up on that constant.
        graph.DestroyContents();
        if (PlayableHandleRecord* record = graph.GetHandleRecord())
            ReleasePlayableHandleRecord(kGraphHandlePool, record);
        graph.ClearHandleRecord();
    }
    DestroySamplingControllerConstant(sampling, allocator);
    return evaluated;
}
} // namespace animator_graph_detail

// Poses the object from one clip at one time without touching the running state machines. It
// builds binding data for this clip alone, evaluates through a temporary controller playable,
// writes the result and frees the data. It refuses legacy clips and needs a controller, whose
// parameters the temporary one uses.
bool Animator::SampleClip(AnimationClip& clip, float time)
{
    if (clip.IsLegacy() || m_Controller.Get() == nullptr)
        return false;
    Transform* root = GetAvatarRoot();
    FreeAvatarData();
    BindAvatar();
    // FreeAvatarData may have released the constant the current bindings point to, so they get the
    // new one here even though the sampling uses data of its own.
    if (m_Bindings != nullptr)
        m_Bindings->constant.avatar = m_AvatarConstant;
    if (!m_AvatarBound || root == nullptr)
        return false;
    m_StateFlags |= kStateSampling;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.push_back(clip.GetInstanceID());
    AnimatorBindingData* data = CreateBindingData(CreateAnimationSetBindingsFromIDs(ids, m_Allocator), true, *root);
    const ossira::ClipMuscleConstant* muscle = clip.GetMuscleClip();
    const ossira::Clip* built = muscle != nullptr ? muscle->m_Clip.Get() : nullptr;
    // Set only when each record the human pose needs is there, the bound skeleton included.
    // Without transform hierarchy there are no skeleton bindings, so the human part is left out.
    ossira::AvatarOutput* human = data != nullptr && data->humanInput != nullptr && data->humanMemory != nullptr &&
                                          data->workspace != nullptr && data->skeletonBindings != nullptr &&
                                          data->avatarOutput != nullptr && data->avatarOutput->m_HumanPose != nullptr &&
                                          data->avatarOutput->m_SkeletonPoseOutput != nullptr
                                      ? data->avatarOutput
                                      : nullptr;
    // The bones below the root as the human pose places them.
    auto writeHumanSkeleton = [&]
    {
        const ossira::math::xform rootX = animator_pass_detail::RootX(m_RootPosition, m_RootRotation, m_RootScale);
        data->humanMemory->m_AvatarX = rootX;
        ossira::AvatarRetargetAndIK(m_AvatarConstant, *data->humanInput, *human, *data->humanMemory, *data->workspace,
                                    true);
        ossira::AvatarWriteSkeletonPose(m_AvatarConstant, *data->humanInput, *human, rootX, *data->workspace);
        AnimatorBindings::WriteSkeletonPose(*data->skeletonBindings, *human->m_SkeletonPoseOutput, 1);
    };
    // A clip without built data still puts a humanoid into the cleared human pose; nothing else is
    // written and the result stays false.
    if (built == nullptr && human != nullptr)
    {
        ossira::human::HumanPoseClear(*human->m_HumanPose);
        writeHumanSkeleton();
    }
    bool sampled = false;
    if (data != nullptr && built != nullptr && data->output != nullptr && data->defaults != nullptr &&
        animator_graph_detail::EvaluateThroughSamplingController(clip, time, m_Controller->GetControllerConstant(),
                                                                 data->constant, *data->output, *data->defaults,
                                                                 m_Allocator))
    {
        const ossira::ValueArray& values = *data->output->values;
        // One int is read per object entry, so the write is left out when the value array is
        // shorter than the entry list.
        if (values.m_IntCount >= data->objects.size())
            AnimatorBindings::WriteObjectProperties(data->objects.data(), data->objects.size(),
                                                    values.m_IntValues.Get());
        AnimatorBindings::WriteFloatProperties(data->floats.data(), data->floats.size(), values.m_FloatValues.Get());
        if (human != nullptr && data->output->humanPose != nullptr)
        {
            *human->m_HumanPose = *data->output->humanPose;
            writeHumanSkeleton();
        }
        // The root last, as one change, a physics one when the animator
        // moves with physics.
        AnimatorBindings::WriteTransformValues(data->transforms.data(), data->transforms.size(), values, root);
        AnimatorBindings::WriteRootTransform(data->transformSlots, values, *root, false, m_UpdateMode == 1);
        sampled = true;
    }
    // Reached whether or not the sampling worked, so neither the temporary data nor the sampling
    // flag stays behind.
    DestroyBindingData(data);
    m_StateFlags &= ~UInt32(kStateSampling);
    return sampled;
}

void Animator::BindGraphPlayables()
{
    if (m_Bindings == nullptr)
        return;
    // Every playable of the bound outputs' trees binds to the new context.
    for (AnimationPlayableOutput* output : m_BoundOutputs)
        animator_graph_detail::AllocateTree(output->GetSourcePlayable(), m_Bindings->constant);
}

void Animator::FreeBindings()
{
    if (m_Bindings == nullptr)
        return;
    AnimatorBindingData* data = m_Bindings;
    // Cleared before anything else is told, so the animator already counts as uninitialized while
    // the playables are marked and the data is freed.
    m_Bindings = nullptr;
    m_ClipUser.Clear();
    // The playables must not keep reading the freed context.
    for (AnimationPlayableOutput* output : m_BoundOutputs)
        if (AnimationPlayable* source = dynamic_cast<AnimationPlayable*>(output->GetSourcePlayable()))
            source->SetNeedsRebindFlag(true);
    DestroyBindingData(data);
}

// The opposite of Initialize, also used as the reaction to changed motions and avatars. While a
// write back runs it does nothing, since that write is reading the bindings.
void Animator::ClearBindings()
{
    if ((m_StateFlags & kStateWriteBack) != 0)
        return;
    InvokeEvent(kAnimatorEventBindingsCleared);
    // A job still running for this animator may read the bindings, so it is waited for before they
    // are freed.
    if (!m_JobFence.IsEmpty())
        SyncJobFence(m_JobFence);
    FreeBindings();
    FreeAvatarData();
    // Feet pivot, foot stabilizing and the mass centre setting go back to their initial values, so
    // whoever set them has to set them again after a rebind.
    m_InputSettings = InputSettings();
    m_NeedsRebind = true;
    // For an animator that is disabled or inactive the controller playable goes as well, and its
    // state machines start over when it is enabled. An active one keeps the playable and its
    // states.
    if (!IsActiveAndEnabled() && GetGraph() != nullptr)
    {
        GetGraph()->Stop();
        ReleaseControllerPlayable();
    }
    m_AvatarUser.Clear();
}

// Puts back the values the objects had when they were bound. It needs the bindings, so callers run
// it before they free them; without bindings it does nothing.
void Animator::WriteDefaultValues()
{
    if (m_Bindings == nullptr || m_Bindings->defaults == nullptr)
        return;
    if (m_Bindings->defaults->m_IntCount >= m_Bindings->objects.size())
        AnimatorBindings::WriteObjectProperties(m_Bindings->objects.data(), m_Bindings->objects.size(),
                                                m_Bindings->defaults->m_IntValues.Get());
    AnimatorBindings::WriteFloatProperties(m_Bindings->floats.data(), m_Bindings->floats.size(),
                                           m_Bindings->defaults->m_FloatValues.Get());
    Transform* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    AnimatorBindings::WriteTransformValues(m_Bindings->transforms.data(), m_Bindings->transforms.size(),
                                           *m_Bindings->defaults, own);
}

// Compares by id and does nothing for the same controller. An override controller without a
// controller below it is refused with an error and the current one stays in place.
void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    const InstanceID id = controller != nullptr ? controller->GetInstanceID() : kInstanceIDNone;
    if (id == m_Controller.GetInstanceID())
        return;
    if (controller != nullptr && controller->Is<AnimatorOverrideController>() &&
        controller->GetControllerConstant() == nullptr)
    {
        LogMessage(FormatString("Could not set Runtime Animator Controller. The controller %s is an "
                                "AnimatorOverrideController with no AnimatorController to override.",
                                controller->GetName())
                       .c_str(),
                   0, "", 0, kLogModeError, GetInstanceID());
        return;
    }
    RuntimeAnimatorController* current = m_Controller;
    RuntimeAnimatorController* base = AnimatorOverrideController::FindInnermostController(controller);
    // Two controllers with the same innermost controller have the same state machines. Going from
    // a controller to an override of it therefore swaps clips in the middle of a state, while any
    // other change restores the defaults and starts over.
    if (base != nullptr && current != nullptr && m_AvatarConstant != nullptr &&
        base == AnimatorOverrideController::FindInnermostController(current))
    {
        // Same state machines, other clips: the controller playable keeps
        // its state and only the bindings are built again.
        m_Controller = controller;
        // With no playable there is no state to keep, so the change becomes a full rebind.
        if (GetControllerPlayable() == nullptr)
        {
            Rebind(true);
            return;
        }
        m_ControllerUser.Clear();
        m_ControllerUser.AddUser(controller->GetObjectUsers());
        m_ControllerPlayable->ChangeControllerKeepGraph(controller);
        OnOverrideClipsChanged();
        return;
    }
    m_Controller = controller;
    Rebind(true);
}

// Each controller playable takes its new clips first; the bindings are rebuilt after that, because
// the merged set is collected from the clips the playables use. An animator whose avatar is not
// bound leaves the building to the next Initialize.
void Animator::OnOverrideClipsChanged()
{
    MarkBindingsStale();
    for (AnimatorControllerPlayable* playable : GetControllerPlayables())
        playable->UpdateOverrideClips();
    FreeBindings();
    if (!m_AvatarBound)
        return;
    BuildBindings();
    BindGraphPlayables();
}

// ---------------------------------------------------------------- frame passes

// One animator of a batch: the animation playables of the outputs feeding it
// in this batch with the outputs' weights, and the events its evaluation
// passed.
struct AnimatorWorkItem
{
    // The topmost transform above the animator. RunPosePass sorts by it, so animators in one
    // hierarchy are written one after another.
    const Transform* hierarchy = nullptr;
    // Null once a script destroyed it at once ("OnAnimatorMove" and
    // "OnAnimatorIK" run without deferred destruction).
    Animator* animator = nullptr;
    // Taken when the item is made. After scripts ran it tells whether the pointer still names the
    // same object, without reading through the pointer.
    InstanceID id = kInstanceIDNone;
    // The handle is kept beside the pointer so that a playable destroyed by a script is noticed
    // before the pointer is used.
    struct Source
    {
        AnimationPlayable* playable;
        PlayableHandle handle;
        float weight;
    };
    std::vector<Source> playables;
    dynamic_array<AnimationEventSample> events{kMemTempAlloc};
};

namespace animator_pass_detail
{
// Through pass-through playables (any other type) to the first animation
// playable, following the output's port and then port 0.
AnimationPlayable* FindAnimationPlayable(Playable* source, int port)
{
    Playable* node = source;
    for (int step = 0; node != nullptr && step < 1024; ++step)
    {
        if (node->GetPlayableType() == kPlayableTypeAnimation)
            if (AnimationPlayable* animation = dynamic_cast<AnimationPlayable*>(node))
                return animation;
        node = port >= 0 && port < node->GetInputCount() ? node->GetInputSource(port) : nullptr;
        port = 0;
    }
    return nullptr;
}

const Transform* HierarchyRoot(const Transform& transform)
{
    // Goes all the way up, beyond the animator's own object, so two animators under one common
    // parent fall into the same group.
    const Transform* root = &transform;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

// May run on a worker. CollectWorkItems puts the outputs of one animator into one item, so two
// jobs do not work on the same animator.
void EvaluateJob(void* userData, unsigned index)
{
    AnimatorWorkItem& item = (*static_cast<std::vector<AnimatorWorkItem>*>(userData))[index];
    if (item.animator->IsInitialized())
        item.animator->EvaluateWorkItem(item);
}

// The human pose jobs of pass two, one per humanoid animator.
void HumanPoseJob(void* userData, unsigned index)
{
    Animator& animator = *(*static_cast<std::vector<Animator*>*>(userData))[index];
    if (animator.IsInitialized())
        animator.RunHumanPoseStep();
}

void HumanIKJob(void* userData, unsigned index)
{
    Animator& animator = *(*static_cast<std::vector<Animator*>*>(userData))[index];
    if (animator.IsInitialized())
        animator.SolveHumanIK();
}

void RunHumanJobs(std::vector<Animator*>& animators, JobForEachFunc job)
{
    // Waits for the batch before returning, because the jobs read the caller's list and the next
    // step needs their results. An empty list starts no job.
    if (animators.empty())
        return;
    JobFence fence;
    ScheduleJobForEach(fence, job, &animators, int(animators.size()), nullptr, kJobScheduleImmediate);
    SyncJobFence(fence);
}

bool StillInitialized(void* animator)
{
    return static_cast<Animator*>(animator)->IsInitialized();
}

// Whether the object is still the one of that id.
bool StillExists(const Object* object, InstanceID id)
{
    // Compares addresses and does not read the object, so it can be asked about a pointer whose
    // object is gone.
    return object != nullptr && FindObjectFromInstanceID(id, kFindObjectDontLoad) == object;
}

void ForgetDestroyed(std::vector<AnimatorWorkItem>& items)
{
    for (AnimatorWorkItem& item : items)
        if (item.animator != nullptr && !StillExists(item.animator, item.id))
            item.animator = nullptr;
}
} // namespace animator_pass_detail

void Animator::UpdateStageCallback(dynamic_array<PlayableOutput*>& outputs)
{
    UpdateAnimators(outputs, true, false, false);
}

void Animator::WriteStageCallback(dynamic_array<PlayableOutput*>& outputs)
{
    UpdateAnimators(outputs, false, true, false);
}

// Turns outputs into one item per animator. Skipped are outputs without target or valid source,
// disabled animators unless the call is manual, animators that cannot be initialized and those
// culled from this pass.
void Animator::CollectWorkItems(dynamic_array<PlayableOutput*>& outputs, std::vector<AnimatorWorkItem>& items,
                                bool passOne, bool manual)
{
    using namespace animator_pass_detail;
    for (PlayableOutput* output : outputs)
    {
        Animator* animator = static_cast<AnimationPlayableOutput*>(output)->GetTarget();
        Playable* source = output->GetSourcePlayable();
        if (animator == nullptr || source == nullptr || !IsValid(source->GetHandle()))
            continue;
        if (!manual && !animator->GetEnabled())
            continue;
        if (!animator->EnsureInitialized())
            continue;
        const bool culled = animator->m_CullingMode != 0 && !animator->m_Visible;
        // The first pass leaves out a hidden animator in mode 2, unless its state machines are
        // forced to run. The second pass leaves out a hidden animator in modes 1 and 2, since
        // nobody sees what it would write.
        if (passOne ? culled && animator->m_CullingMode == 2 && !animator->m_ForceStateMachine : culled)
            continue;
        AnimationPlayable* playable = FindAnimationPlayable(source, output->GetSourcePort());
        if (playable == nullptr)
            continue;
        const AnimatorWorkItem::Source entry{playable, playable->GetHandle(), output->GetWeight()};
        AnimatorWorkItem* existing = nullptr;
        // The search for an earlier item runs only when the animator has more than one output, so
        // the usual case stays free of a loop over the batch.
        if (animator->m_BoundOutputs.size() > 1)
            for (AnimatorWorkItem& item : items)
                if (item.animator == animator)
                    existing = &item;
        if (existing != nullptr)
        {
            existing->playables.push_back(entry);
            continue;
        }
        AnimatorWorkItem& item = items.emplace_back();
        item.animator = animator;
        item.id = animator->GetInstanceID();
        item.hierarchy = HierarchyRoot(*animator->GetGameObject().GetTransform());
        item.playables.push_back(entry);
    }
}

void Animator::UpdateAnimators(dynamic_array<PlayableOutput*>& outputs, bool passOne, bool passTwo, bool manual)
{
    if (outputs.empty())
        return;
    const PlayableGraph* firstGraph = outputs[0]->GetGraph();
    // The step comes from the graph of the first output and is used for the whole batch. Animators
    // in update mode 2 get the unscaled time instead while the world is playing.
    const float batchDeltaTime = firstGraph != nullptr ? float(firstGraph->GetLastDeltaTime()) : 0.0f;
    const TimeManager* time = GetTimeManager();
    const float unscaledDeltaTime = time != nullptr ? time->GetUnscaledDeltaTime() : batchDeltaTime;
    std::vector<AnimatorWorkItem> items;
    items.reserve(outputs.size());

    if (passOne)
    {
        RunStateMachinePass(outputs, items, manual, batchDeltaTime, unscaledDeltaTime);
        items.clear();
    }
    if (passTwo)
    {
        // Collected again for the second pass: scripts in the first may have destroyed animators,
        // and the culling rule is a different one.
        CollectWorkItems(outputs, items, false, manual);
        RunPosePass(items, batchDeltaTime);
    }
}

// Evaluates the items, on workers where allowed, then runs the scripts on this thread. Events and
// behaviours of all animators come first and root motion follows in a loop of its own, so
// behaviours see the transforms before this batch moves a root.
void Animator::RunStateMachinePass(dynamic_array<PlayableOutput*>& outputs, std::vector<AnimatorWorkItem>& items,
                                   bool manual, float batchDeltaTime, float unscaledDeltaTime)
{
    using namespace animator_pass_detail;
    // Outputs without a source still get their animator's bindings.
    for (PlayableOutput* output : outputs)
        if (Animator* animator = static_cast<AnimationPlayableOutput*>(output)->GetTarget())
            if (output->GetSourcePlayable() == nullptr)
                animator->EnsureInitialized();
    CollectWorkItems(outputs, items, true, manual);
    if (PrepareStateMachineItems(items, batchDeltaTime, unscaledDeltaTime))
    {
        JobFence fence;
        ScheduleJobForEach(fence, &EvaluateJob, &items, int(items.size()), nullptr, kJobScheduleImmediate);
        SyncJobFence(fence);
    }
    else
        for (size_t i = 0; i < items.size(); ++i)
            EvaluateJob(&items, unsigned(i));

    // Scripts run from here on: what they destroy goes after the step.
    const bool wasDisabled = SetDisableImmediateDestruction(true);
    for (AnimatorWorkItem& item : items)
    {
        if (item.animator == nullptr || !item.animator->IsInitialized())
            continue;
        item.animator->FireAnimationEvents(item);
        if (item.animator->IsInitialized())
            item.animator->FireStateMachineBehaviours(kStateMaskEnterExitUpdate);
    }
    SetDisableImmediateDestruction(wasDisabled);
    // Unlike the loop above, this one lets scripts destroy objects at once. After each step the
    // items of destroyed animators are set to null, the current one and later ones alike.
    for (AnimatorWorkItem& item : items)
    {
        if (item.animator == nullptr || !item.animator->IsInitialized())
            continue;
        item.animator->ApplyRootMotionStep();
        ForgetDestroyed(items);
        if (item.animator == nullptr)
            continue;
        Animator& animator = *item.animator;
        animator.EndStateMachinePass();
        // The force flag lasts until a step that moved time; a batch with a step of 0 does not use
        // it up.
        if (!animator.m_Visible && batchDeltaTime != 0.0f)
            animator.m_ForceStateMachine = false;
    }
}

// Does on the main thread what must be ready before the jobs: step length, playback, binding and
// buffers. The result says whether the jobs may go to workers; an empty batch gives false, and so
// does a single graph that does not allow it.
bool Animator::PrepareStateMachineItems(std::vector<AnimatorWorkItem>& items, float batchDeltaTime,
                                        float unscaledDeltaTime)
{
    using namespace animator_pass_detail;
    bool onWorkers = !items.empty();
    for (AnimatorWorkItem& item : items)
    {
        Animator& animator = *item.animator;
        animator.SetFrameDeltaTime(animator.m_UpdateMode == 2 && IsWorldPlaying() ? unscaledDeltaTime : batchDeltaTime);
        // A job left from before may still use the records that are changed below.
        if (!animator.m_JobFence.IsEmpty())
            SyncJobFence(animator.m_JobFence);
        if (!animator.IsInitialized())
            continue;
        // The last frame ended without a pose step (culled from pass two).
        animator.CloseAvatarFrame();
        animator.m_Bindings->evaluated = false;
        animator.m_Bindings->written = false;
        if (animator.IsPlayingBack())
            animator.ApplyPlayback(animator.m_FrameDeltaTime);
        animator.PrepareEvaluation(item);
        // Every graph that feeds the animator must allow workers.
        for (const AnimatorWorkItem::Source& source : item.playables)
        {
            const PlayableGraph* graph = IsValid(source.handle) ? source.playable->GetGraph() : nullptr;
            onWorkers = onWorkers && graph != nullptr && (graph->GetFlags() & kGraphCanEvaluateOnWorker) != 0;
        }
    }
    return onWorkers;
}

void Animator::RunPosePass(std::vector<AnimatorWorkItem>& items, float batchDeltaTime)
{
    using namespace animator_pass_detail;
    int passes = 0;
    for (AnimatorWorkItem& item : items)
    {
        // WriteTransforms clears this again, so an animator is written once per pass. The list of
        // controller playables is refreshed here too, as it raises the layer count read next.
        item.animator->m_WriteNeeded = true;
        item.animator->GetControllerPlayables();
        passes = std::max(passes, item.animator->m_MaxLayerCount);
    }
    RunHumanoidSteps(items, passes);
    // One group per hierarchy, so no two groups write one hierarchy. The
    // transform setters notify at once, so the groups are written here
    // rather than on workers.
    std::vector<AnimatorWorkItem*> sorted;
    for (AnimatorWorkItem& item : items)
        sorted.push_back(&item);
    // std::less gives an order for pointers that do not belong to one array, where a plain
    // comparison does not have to. The stable sort keeps the output order among animators of one
    // hierarchy.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AnimatorWorkItem* a, const AnimatorWorkItem* b)
                     { return std::less<const Transform*>()(a->hierarchy, b->hierarchy); });
    for (AnimatorWorkItem* item : sorted)
        if (item->animator != nullptr)
        {
            item->animator->WriteTransforms();
            item->animator->CloseAvatarFrame();
        }
    // Properties are written after the transforms of all the items. Setting a property can run
    // code that destroys objects, so destruction is put off until the loop is through.
    const bool wasDisabled = SetDisableImmediateDestruction(true);
    for (AnimatorWorkItem& item : items)
        if (item.animator != nullptr)
            item.animator->WriteBackMainThread(batchDeltaTime);
    SetDisableImmediateDestruction(wasDisabled);
}

void Animator::RunHumanoidSteps(std::vector<AnimatorWorkItem>& items, int passes)
{
    using namespace animator_pass_detail;
    // Humanoid animators: the human pose where the root stands, its IK with
    // the hints asked for, then per layer that asks for it an IK step of the
    // scripts and behaviours, solved before the next layer. The pose and IK
    // steps touch only their own animator's records, so they run as job
    // batches; scripts run between them on this thread. The workspace asks
    // each humanoid for its first IK stage with the goal hints; each IK layer
    // step then asks again, without them, only of those whose scripts and
    // behaviours it ran.
    std::vector<Animator*> humans;
    for (AnimatorWorkItem& item : items)
        if (item.animator->IsInitialized() && ossira::AvatarIsHumanoid(item.animator->m_AvatarConstant))
        {
            // Worked out on this thread because it may rebuild the list of controller playables;
            // the job just reads the stored flag.
            item.animator->m_Bindings->singleLayer = item.animator->HumanPoseIsSingleLayer();
            if (ossira::AvatarWorkspace* workspace = item.animator->m_Bindings->workspace)
            {
                workspace->m_IKHintsRequested = true;
                workspace->m_IKPassRequested = true;
            }
            humans.push_back(item.animator);
        }
    RunHumanJobs(humans, &HumanPoseJob);
    RunHumanJobs(humans, &HumanIKJob);
    for (int layer = 0; layer < passes; ++layer)
    {
        for (AnimatorWorkItem& item : items)
        {
            if (item.animator == nullptr || !item.animator->IsInitialized() ||
                !ossira::AvatarIsHumanoid(item.animator->m_AvatarConstant))
                continue;
            bool stepped = false;
            // The first playable whose layer asks for IK triggers the step for the animator, so
            // the scripts are called once per layer. The loop has to end there, because the
            // scripts may have changed the list it walks over.
            for (AnimatorControllerPlayable* playable : item.animator->GetControllerPlayables())
                if (playable->GetLayerCount() > layer && playable->IsLayerIKPass(layer))
                {
                    item.animator->IKPassStep(layer);
                    ForgetDestroyed(items);
                    stepped = true;
                    break;
                }
            if (item.animator == nullptr || !item.animator->IsInitialized())
                continue;
            if (ossira::AvatarWorkspace* workspace = item.animator->m_Bindings->workspace)
            {
                // The request decides whether the next job solves. With two layers of which just
                // the second asks for IK, the first solve runs with hints, layer 0 solves nothing,
                // and layer 1 solves once more without hints.
                workspace->m_IKHintsRequested = false;
                workspace->m_IKPassRequested = stepped;
            }
        }
        // A script of a later animator may have destroyed an earlier one.
        humans.clear();
        for (AnimatorWorkItem& item : items)
            if (item.animator != nullptr && item.animator->IsInitialized() &&
                ossira::AvatarIsHumanoid(item.animator->m_AvatarConstant))
                humans.push_back(item.animator);
        RunHumanJobs(humans, &HumanIKJob);
    }
}

void Animator::PrepareEvaluation(AnimatorWorkItem& item)
{
    // Binding allocates: the main thread does it before the jobs.
    for (const AnimatorWorkItem::Source& source : item.playables)
    {
        if (!IsValid(source.handle))
            continue;
        AnimationPlayable& playable = *source.playable;
        if (playable.m_StateRebindRequest != 0 || !playable.IsAllocated() || playable.GetNeedsRebindFlag())
        {
            // Binds the trees of all outputs of the animator, not just the playable that asked, so
            // the other sources of the item are bound to the same constant.
            BindGraphPlayables();
            playable.m_StateRebindRequest = 0;
        }
    }
    // Mixing buffers are made at the first frame with several sources and kept with the bindings.
    // An animator with one source evaluates straight into its output and does not need them.
    if (item.playables.size() > 1 && m_Bindings->mixBuffer == nullptr && m_Bindings->motionSet != nullptr)
    {
        const ossira::ValueArrayConstant* layout = m_Bindings->constant.valueLayout;
        m_Bindings->mixBuffer =
            ossira::NodeOutputCreate(layout, m_Bindings->constant.rootMotion, m_Bindings->constant.humanoid,
                                     !m_Bindings->constant.secondPose, m_Allocator);
        m_Bindings->mixWeights = ossira::ValueWeightsCreate(layout, m_Allocator);
    }
}

// After each evaluation: the poses asked to capture take the result they
// were evaluated into (the frozen pose an interrupted transition blends
// from), and the connections' rebind requests are answered.
static void PostEvaluateSource(AnimationPlayable& playable, const AnimationEvaluationConstant& constant,
                               ossira::PlayableNodeOutput* output)
{
    playable.PostEvaluate(constant, output);
    playable.m_PostEvaluateRequest = 0;
}

namespace animator_mix_detail
{
// Before several sources mix into the output: its motion and human poses
// start from nothing.
void ClearMixedPoses(ossira::PlayableNodeOutput& out, const AnimationEvaluationConstant& constant, bool motion)
{
    if (motion)
        ossira::MotionRecordClear(*out.motion);
    if (constant.humanoid && out.humanPose != nullptr)
        ossira::human::HumanPoseClear(*out.humanPose);
    if (constant.humanoid && out.secondHumanPose != nullptr)
        ossira::human::HumanPoseClear(*out.secondHumanPose);
}

// One source's motion and human poses added to the output by its weight,
// as its values are.
void AccumulateMixedPoses(ossira::PlayableNodeOutput& out, const ossira::PlayableNodeOutput& buffer,
                          const AnimationEvaluationConstant& constant, bool motion,
                          const ossira::human::HumanPoseMask& fullMask, float weight)
{
    if (motion && buffer.motion != nullptr)
        ossira::MotionRecordAccumulate(*out.motion, *buffer.motion, constant.rootMotion, constant.humanoid, fullMask,
                                       weight);
    if (constant.humanoid && out.humanPose != nullptr && buffer.humanPose != nullptr)
        ossira::human::HumanPoseAccumulate(*out.humanPose, *buffer.humanPose, weight);
    if (constant.humanoid && out.secondHumanPose != nullptr && buffer.secondHumanPose != nullptr)
        ossira::human::HumanPoseAccumulate(*out.secondHumanPose, *buffer.secondHumanPose, weight);
}

// The mixed motion and human poses divided by the sources' total weight.
void FinishMixedPoses(ossira::PlayableNodeOutput& out, const AnimationEvaluationConstant& constant, bool motion,
                      const ossira::human::HumanPoseMask& fullMask, float totalWeight)
{
    if (motion)
        ossira::MotionRecordFinish(*out.motion, constant.rootMotion, constant.humanoid, fullMask, totalWeight);
    if (constant.humanoid && out.humanPose != nullptr)
        ossira::human::HumanPoseFinishMix(*out.humanPose, totalWeight);
    if (constant.humanoid && out.secondHumanPose != nullptr)
        ossira::human::HumanPoseFinishMix(*out.secondHumanPose, totalWeight);
}
} // namespace animator_mix_detail

// Evaluates the item's playables into the output and derives the animator's motion from it. One
// source writes straight to the output; several are evaluated one by one into the buffer and added
// by weight. Feet pivot, root motion, target matching and pivot follow in that order, each using
// what the one before left.
void Animator::EvaluateWorkItem(AnimatorWorkItem& item)
{
    // Reset before the early return below, so a frame without output reports no motion instead of
    // that of the last frame.
    m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_Bindings->humanPosed = false;
    m_Bindings->footIK = false;
    ossira::PlayableNodeOutput* out = m_Bindings->output;
    if (out == nullptr)
        return;
    const AnimationEvaluationConstant& constant = m_Bindings->constant;
    ossira::AvatarEvalInput* avatarInput = m_Bindings->humanInput;
    if (avatarInput != nullptr)
    {
        avatarInput->m_DeltaTime = m_FrameDeltaTime;
        avatarInput->m_FeetPivotActive = m_InputSettings.feetPivotActive;
        avatarInput->m_StabilizeFeet = m_InputSettings.stabilizeFeet;
        avatarInput->m_LayersAffectMassCenter = m_InputSettings.layersAffectMassCenter;
    }
    // The second pose (the layers that include the body) is evaluated only
    // while those layers alone place the body.
    const bool massCentreFromAllLayers = avatarInput == nullptr || avatarInput->m_LayersAffectMassCenter;
    // Null tells the evaluation to leave the second pose out. The pose itself stays reachable
    // through massCentrePose.
    out->secondHumanPose = massCentreFromAllLayers ? nullptr : m_Bindings->massCentrePose;
    const bool motion = (constant.rootMotion || constant.humanoid) && out->motion != nullptr;
    ossira::ValueArrayCopy(m_Bindings->defaults, out->values);
    AnimationEvaluationInput input;
    AnimationPlayable::ClearOutput(constant, input, *out);
    // The clips sample the body part SetTarget asks for at its time.
    input.state.matchTarget = m_TargetIndex;
    input.state.targetNormalizedTime = m_TargetNormalizedTime;
    ossira::PlayableNodeOutput* buffer = m_Bindings->mixBuffer;
    // Without buffers several sources cannot be mixed; the loop then takes the first valid one and
    // ends.
    const bool mixing = item.playables.size() > 1 && buffer != nullptr && m_Bindings->mixWeights != nullptr;
    if (mixing)
        animator_mix_detail::ClearMixedPoses(*out, constant, motion);
    const ossira::human::HumanPoseMask fullMask = ossira::human::HumanPoseMaskFull();
    float totalWeight = 0.0f;
    for (const AnimatorWorkItem::Source& source : item.playables)
    {
        if (!IsValid(source.handle) || !source.playable->IsAllocated())
            continue;
        if (!mixing)
        {
            AnimationNodeOutputWrapper wrapper{out, false};
            source.playable->Evaluate(constant, input, wrapper);
            m_Bindings->footIK = wrapper.footIK;
            PostEvaluateSource(*source.playable, constant, out);
            break;
        }
        // A source without weight is not evaluated at all, so its footIK request and its captured
        // poses do not count either.
        if (source.weight <= 0.0f)
            continue;
        ossira::ValueArrayCopy(m_Bindings->defaults, buffer->values);
        ossira::ValueMaskClear(buffer->mask);
        AnimationNodeOutputWrapper wrapper{buffer, false};
        source.playable->Evaluate(constant, input, wrapper);
        m_Bindings->footIK = m_Bindings->footIK || wrapper.footIK;
        // Before the next source overwrites the buffer: this source's own
        // result is what its poses capture.
        PostEvaluateSource(*source.playable, constant, buffer);
        ossira::ValueArrayAccumulate(out->values, m_Bindings->mixWeights, out->mask, buffer->values, buffer->mask,
                                     source.weight);
        // The outputs' motion and human poses mix by the same weights.
        animator_mix_detail::AccumulateMixedPoses(*out, *buffer, constant, motion, fullMask, source.weight);
        // The weights need not add up to 1: the poses are divided by this sum, so weights 1 and 3
        // count as a quarter and three quarters.
        totalWeight += source.weight;
    }
    if (mixing)
    {
        ossira::ValueArrayFinishMix(out->values, out->mask, m_Bindings->mixWeights, m_Bindings->defaults);
        animator_mix_detail::FinishMixedPoses(*out, constant, motion, fullMask, totalWeight);
    }
    // The values no playable wrote take their defaults; the mask is left
    // set for exactly those.
    AnimationPlayable::CompleteOutput(constant, input.state, *out);
    if (motion)
    {
        if (constant.humanoid)
        {
            // Rewrites the record's velocity, so it comes before ApplyMotionResults, which turns
            // the record into the animator's velocities and moves the root pose.
            ApplyFeetPivot(*out->motion);
            // The muscle space root is in units of the avatar's human scale; with a scale of 0.9 a
            // height of 1 becomes 0.9.
            out->motion->rootX.t = out->motion->rootX.t * HumanScale();
        }
        ApplyMotionResults(*out->motion, constant.humanoid ? HumanScale() : 1.0f);
    }
    if (constant.humanoid)
        ApplyTargetMatching();
    // A request to finish a match holds for one evaluation.
    m_CompleteMatch = false;
    // Comes after the root pose has moved on, so pivot and target are given in world space for the
    // new place.
    if (constant.humanoid || constant.rootMotion)
        ComputePivotAndTarget(motion ? out->motion : nullptr);
    m_Bindings->evaluated = true;
    m_Bindings->frameOpen = true;
    // The events passed, unless this animator is firing events now.
    if ((m_StateFlags & kStateFiringEvents) != 0)
        return;
    for (const AnimatorWorkItem::Source& source : item.playables)
        if (IsValid(source.handle))
            source.playable->CollectEventSamples(item.events, 1.0f);
}

// The human skeleton index of a public human bone, fingers included, as the
// avatar maps it; -1 when the avatar has no such bone.
SInt32 Animator::HumanBoneSkeletonIndex(int publicBone) const
{
    const Avatar* avatar = m_Avatar;
    return avatar != nullptr ? avatar->GetHumanBoneIndex(HumanTrait::PublicToInternalBone(publicBone)) : -1;
}

// Goes from the public bone to the human skeleton index, from there through the avatar's map to a
// node of the avatar skeleton, and then to a transform. A missing link gives null. Without
// transform hierarchy only transforms kept for that very node can be found, so a bone can exist
// and still have no transform.
Transform* Animator::GetHumanBoneTransform(int publicBone)
{
    if (!IsInitialized() || !ossira::AvatarIsHumanoid(m_AvatarConstant))
        return nullptr;
    const SInt32 humanNode = HumanBoneSkeletonIndex(publicBone);
    const SInt32* map = m_AvatarConstant->m_HumanSkeletonIndexArray.Get();
    if (humanNode < 0 || map == nullptr || UInt32(humanNode) >= m_AvatarConstant->m_HumanSkeletonIndexCount)
        return nullptr;
    const SInt32 node = map[humanNode];
    if (node < 0)
        return nullptr;
    if (m_HasTransformHierarchy)
    {
        const AvatarBindings* bound = m_Bindings->skeletonBindings;
        return bound != nullptr && UInt64(node) < bound->nodeCount ? bound->transforms[node] : nullptr;
    }
    if (const AvatarBindings* exposed = m_Bindings->exposedBindings)
        for (UInt64 i = 0; i < exposed->exposedCount; ++i)
            if (exposed->exposed[i].node == node)
                return exposed->exposed[i].transform;
    return nullptr;
}

bool Animator::SetHumanBoneLocalRotation(int publicBone, const Quaternionf& rotation)
{
    if (!IsInitialized() || m_Bindings->avatarOutput == nullptr)
        return false;
    const SInt32 humanNode = HumanBoneSkeletonIndex(publicBone);
    const SInt32* map = m_AvatarConstant->m_HumanSkeletonIndexArray.Get();
    if (humanNode < 0 || map == nullptr || UInt32(humanNode) >= m_AvatarConstant->m_HumanSkeletonIndexCount ||
        map[humanNode] < 0)
        return false;
    // One rotation is kept per skeleton node, so a second call for the same bone in a frame
    // replaces the first. WriteTransforms puts the rotations on the pose and clears the list.
    for (auto& entry : m_Bindings->boneRotations)
        if (entry.first == map[humanNode])
        {
            entry.second = rotation;
            return true;
        }
    m_Bindings->boneRotations.emplace_back(map[humanNode], rotation);
    return true;
}

float Animator::GetGravityWeight() const
{
    // The gravity weight counts only for evaluations with a human pose; generic animators report
    // 0.
    const ossira::PlayableNodeOutput* out = IsInitialized() ? m_Bindings->output : nullptr;
    return out != nullptr && out->humanPose != nullptr && out->motion != nullptr ? out->motion->gravityWeight : 0.0f;
}

float Animator::GetFeetPivotActive() const
{
    return m_AvatarBound ? m_InputSettings.feetPivotActive : 0.0f;
}

// The three input settings are accepted only while an avatar is bound, and ClearBindings resets
// them. EvaluateWorkItem copies them into the avatar input, so a change takes effect at the next
// evaluation.
void Animator::SetFeetPivotActive(float value)
{
    if (m_AvatarBound)
        m_InputSettings.feetPivotActive = value;
}

bool Animator::GetStabilizeFeet() const
{
    return m_AvatarBound && m_InputSettings.stabilizeFeet;
}

void Animator::SetStabilizeFeet(bool value)
{
    if (m_AvatarBound)
        m_InputSettings.stabilizeFeet = value;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return m_AvatarBound && m_InputSettings.layersAffectMassCenter;
}

void Animator::SetLayersAffectMassCenter(bool value)
{
    if (m_AvatarBound)
        m_InputSettings.layersAffectMassCenter = value;
}

float Animator::GetPivotWeight() const
{
    return IsInitialized() && m_Bindings->humanMemory != nullptr ? m_Bindings->humanMemory->m_PivotWeight : 0.0f;
}

Quaternionf Animator::GetTargetRotationForScripts() const
{
    // Targets 2 to 5 are the four IK goals, so target 2 is goal 0. Root and body targets have no
    // goal axis and are returned as they are.
    if (!m_AvatarBound || m_TargetIndex < 2 || m_TargetIndex > 5)
        return m_TargetRotation;
    // The solver's goal frame differs from the script's by the goal's fixed
    // axis rotation.
    const ossira::math::float4 axis = ossira::human::HumanGoalAxisRotation(UInt32(m_TargetIndex - 2));
    return m_TargetRotation * NormalizeSafe(Quaternionf(axis.x, axis.y, axis.z, axis.w));
}

float Animator::HumanScale() const
{
    return ossira::AvatarIsHumanoid(m_AvatarConstant) ? m_AvatarConstant->m_Human->m_Scale : 1.0f;
}

ossira::human::HumanPose* Animator::GetHumanPose()
{
    return IsInitialized() && m_Bindings->avatarOutput != nullptr ? m_Bindings->avatarOutput->m_HumanPose : nullptr;
}

namespace animator_pass_detail
{
ossira::math::xform RootX(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    ossira::math::xform x;
    x.t = ossira::math::float3(position.x, position.y, position.z);
    // Normalized here, so callers can pass a rotation that has drifted from unit length.
    const Quaternionf q = NormalizeSafe(rotation);
    x.q = ossira::math::float4(q.x, q.y, q.z, q.w);
    x.s = ossira::math::float3(scale.x, scale.y, scale.z);
    return x;
}
} // namespace animator_pass_detail

// Starts moving the character so that a body part reaches a pose at targetTime. It does nothing
// while another match runs, during a transition on layer 0 or without a human pose. The times are
// fractions of the current cycle and are stored with the whole cycles added, since normalizedTime
// keeps counting over loops.
void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target,
                           const Vector3f& positionWeight, float rotationWeight, float startTime, float targetTime)
{
    AnimatorControllerPlayable* controller = IsInitialized() ? GetControllerPlayable() : nullptr;
    AnimatorStateInfo state;
    if (target < 0 || target > 5 || m_MatchStart >= 0.0f || controller == nullptr || controller->IsInTransition(0) ||
        GetHumanPose() == nullptr || !controller->GetAnimatorStateInfo(0, 0, state))
        return;
    const float whole = std::floor(state.normalizedTime);
    const float fraction = state.normalizedTime - whole;
    float start = whole + startTime;
    float end = whole + targetTime;
    // Start 0.2 and target 0.8 at normalized time 2.4 give a match from 2.4 to 2.8. At 2.9 both
    // times have passed, so the match waits for the next cycle and runs from 3.2 to 3.8.
    if (fraction > startTime)
    {
        // Past the start: from now on, or in the next cycle once past the
        // end too.
        if (fraction < targetTime)
            start = whole + fraction;
        else
        {
            start += 1.0f;
            end += 1.0f;
        }
    }
    // A state that does not loop has no next cycle. At 0.9 with the times 0.2 and 0.8 the start
    // moved to 1.2, beyond the target time, so the request is dropped.
    if (state.loop == 0 && targetTime < start)
        return;
    m_MatchPositionWeight = positionWeight;
    m_MatchRotationWeight = rotationWeight;
    m_MatchStart = start;
    m_MatchStateHash = state.fullPathHash;
    m_MatchPosition = position;
    const float lengthSquared =
        rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    // A rotation of length 0 cannot be normalized and is replaced by the identity.
    m_MatchRotation = lengthSquared > 0.0f ? rotation : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_TargetIndex = target;
    // An end before the start lies in the following cycle: a start of 0.9 with a target of 0.1
    // ends at 1.1.
    m_TargetNormalizedTime = end < start ? end + 1.0f : end;
}

// Closes a share of the gap between the body part and the wanted pose at each evaluation, so that
// the gap is gone at the target time. It changes the human pose in the output, not the transform,
// and runs after the root pose has taken this frame's motion.
void Animator::ApplyTargetMatching()
{
    if (m_MatchStart < 0.0f)
        return;
    AnimatorControllerPlayable* controller = GetControllerPlayable();
    AnimatorStateInfo state;
    const bool haveState = controller != nullptr && controller->GetAnimatorStateInfo(0, 0, state);
    // A transition or another state completes the match at once.
    if (!haveState || controller->IsInTransition(0) ||
        (state.fullPathHash != m_MatchStateHash && state.pathHash != m_MatchStateHash &&
         state.nameHash != m_MatchStateHash))
        m_CompleteMatch = true;
    ossira::PlayableNodeOutput* out = m_Bindings->output;
    if (out == nullptr || out->humanPose == nullptr || m_TargetIndex < 0 || m_TargetIndex > 5)
        return;
    ossira::human::HumanPose& pose = *out->humanPose;
    const float n = haveState ? state.normalizedTime : 0.0f;
    const float length = haveState && state.length > 0.0f ? state.length : 1.0f;
    if (n < m_MatchStart && !m_CompleteMatch)
        return;
    float f = 1.0f;
    if (!m_CompleteMatch)
    {
        // The step as a share of the state divided by what was left before the step. At 0.6 with a
        // target of 0.8, a length of 2 and a step of 0.1, d is 0.05 and 0.25 was left, so a fifth
        // of the gap is closed. When the target time is reached the share is 1.
        const float d = m_FrameDeltaTime / length;
        const float left = std::max(m_TargetNormalizedTime - (n - d), 0.0f);
        f = left > 0.0f ? std::clamp(d / left, 0.0f, 1.0f) : 1.0f;
    }
    // The part's pose relative to the root: the root itself, the body or an
    // IK goal.
    // A stored scale of zero would divide by zero below.
    const float h = HumanScale() > 0.0f ? HumanScale() : 1.0f;
    ossira::math::xform part;
    if (m_TargetIndex == 1)
        part = pose.m_RootX;
    else if (m_TargetIndex >= 2)
        part = pose.m_GoalArray[m_TargetIndex - 2].m_X;
    const Vector3f partPosition(part.t.x, part.t.y, part.t.z);
    const Quaternionf partRotation = NormalizeSafe(Quaternionf(part.q.x, part.q.y, part.q.z, part.q.w));
    const Vector3f partScale(part.s.x, part.s.y, part.s.z);
    // Its world pose under the root pose.
    const Quaternionf R = NormalizeSafe(m_RootRotation);
    // World position and, below, world rotation of the part under the root pose. The part's
    // position is in human units, hence the factor h, and the root's scale works per axis.
    const Vector3f C = m_RootPosition + RotateVectorByQuat(R, Scale(m_RootScale, partPosition * h));
    const Quaternionf D = NormalizeSafe(R * partRotation);
    Vector3f t = Scale(m_RootScale, partScale);
    // The scale is a divisor below, so an axis that is almost 0 is taken as 1.
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(t[axis]) < 1e-9f)
            t[axis] = 1.0f;
    // The clip's own motion toward the part's target at the end time, none
    // when completing.
    Vector3f u(0.0f, 0.0f, 0.0f);
    Quaternionf v(0.0f, 0.0f, 0.0f, 1.0f);
    if (!m_CompleteMatch && out->motion != nullptr)
    {
        const ossira::math::xform& target = out->motion->targetX;
        // The clip itself will still carry the part this far by the target time. Subtracting it
        // leaves the part of the gap that matching has to add.
        u = Vector3f(target.t.x, target.t.y, target.t.z);
        v = NormalizeSafe(Quaternionf(target.q.x, target.q.y, target.q.z, target.q.w));
    }
    const Vector3f local = RotateVectorByQuat(Inverse(D), m_MatchPosition - C);
    Vector3f delta;
    // The gap is measured in the part's own axes, reduced by the share f and by the weight of the
    // axis, and divided by h to get back to human units. An axis with weight 0 is left to the
    // clip.
    for (int axis = 0; axis < 3; ++axis)
        delta[axis] = (local[axis] / t[axis] - u[axis]) * f * m_MatchPositionWeight[axis] * partScale[axis] / h;
    const Vector3f newPosition = partPosition + RotateVectorByQuat(partRotation, delta);
    Quaternionf error = NormalizeSafe(Inverse(v) * (Inverse(D) * NormalizeSafe(m_MatchRotation)));
    // A quaternion and its negative are the same rotation; taking the one with positive w turns
    // the short way round.
    if (error.w < 0.0f)
        error = Quaternionf(-error.x, -error.y, -error.z, -error.w);
    const float k = f * m_MatchRotationWeight;
    // Goes from the identity toward the error in a straight line and normalizes. With k = 0 it
    // leaves the rotation alone, with k = 1 it applies the whole error.
    const Quaternionf eased =
        NormalizeSafe(Quaternionf(error.x * k, error.y * k, error.z * k, 1.0f + (error.w - 1.0f) * k));
    const Quaternionf newRotation = NormalizeSafe(partRotation * eased);
    // The pose follows the part rigidly: body and goals move with it.
    const Quaternionf turn = NormalizeSafe(newRotation * Inverse(partRotation));
    auto carry = [&](ossira::math::xform& x)
    {
        const Vector3f p = newPosition + RotateVectorByQuat(turn, Vector3f(x.t.x, x.t.y, x.t.z) - partPosition);
        const Quaternionf q = NormalizeSafe(turn * Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
        x.t = ossira::math::float3(p.x, p.y, p.z);
        x.q = ossira::math::float4(q.x, q.y, q.z, q.w);
    };
    carry(pose.m_RootX);
    for (ossira::human::HumanGoal& goal : pose.m_GoalArray)
        carry(goal.m_X);
    // The body placed by the layers that include it moves along.
    if (out->secondHumanPose != nullptr)
        carry(out->secondHumanPose->m_RootX);
    // A start below 0 means that no match is running, so MatchTarget accepts a new one from here
    // on. The target index stays, and the clips go on sampling that target.
    if (f >= 1.0f)
    {
        m_MatchStart = -1.0f;
        m_MatchStateHash = -1;
    }
}

bool Animator::HumanPoseIsSingleLayer()
{
    // With layers affecting the mass centre the output carries no second pose, so one pose is
    // enough however many layers there are. Otherwise it takes controller playables with one layer
    // at most; having none at all counts as false.
    if (m_InputSettings.layersAffectMassCenter)
        return true;
    const dynamic_array<AnimatorControllerPlayable*>& playables = GetControllerPlayables();
    if (playables.empty())
        return false;
    for (AnimatorControllerPlayable* playable : playables)
        if (playable->GetLayerCount() > 1)
            return false;
    return true;
}

void Animator::RunHumanPoseStep()
{
    ComputeHumanPose(m_Bindings->singleLayer);
}

// Copies the evaluated human pose into the avatar output, places it at the root pose and retargets
// it, as the basis for the IK steps. It needs an evaluation in this frame and touches this
// animator's records alone, so it can run on a worker.
void Animator::ComputeHumanPose(bool singleLayer)
{
    AnimatorBindingData& data = *m_Bindings;
    ossira::AvatarOutput* avatarOutput = data.avatarOutput;
    if (avatarOutput == nullptr || avatarOutput->m_HumanPose == nullptr || data.workspace == nullptr ||
        data.humanMemory == nullptr || data.humanInput == nullptr || data.output == nullptr ||
        data.output->humanPose == nullptr || !data.evaluated)
        return;
    // The muscles and the body relative to the root, placed where the root
    // pose stands: the goals, body and look-at scripts set are world space.
    *avatarOutput->m_HumanPose = *data.output->humanPose;
    // Several layers of which some leave the body out: the body is placed by
    // the layers that include it, the muscles come from all of them.
    const bool single =
        singleLayer || data.output->secondHumanPose == nullptr || avatarOutput->m_SecondHumanPose == nullptr;
    if (!single)
        *avatarOutput->m_SecondHumanPose = *data.output->secondHumanPose;
    data.humanMemory->m_AvatarX = animator_pass_detail::RootX(m_RootPosition, m_RootRotation, m_RootScale);
    ossira::AvatarEvalInput& input = *data.humanInput;
    input.m_DeltaTime = m_FrameDeltaTime;
    input.m_SkipSecondHumanPose = single;
    input.m_AdjustFeetGoals = data.footIK;
    // The feet goals' speed limit reads the frame's motion; a blend keeps no
    // step of its own, so it spans the frame.
    ossira::MotionBlendRecord step;
    if (data.output->motion != nullptr)
    {
        step = *data.output->motion;
        if (step.deltaTime == 0.0f)
            step.deltaTime = m_FrameDeltaTime;
        // Points to a local variable, so the pointer is taken out again after the call below,
        // before the function returns.
        avatarOutput->m_MotionOutput = &step;
    }
    ossira::AvatarRetargetAndIK(m_AvatarConstant, input, *avatarOutput, *data.humanMemory, *data.workspace, single);
    avatarOutput->m_MotionOutput = nullptr;
    data.humanPosed = true;
}

void Animator::SolveHumanIK()
{
    AnimatorBindingData& data = *m_Bindings;
    // Needs the pose from ComputeHumanPose. The request flag is set by RunHumanoidSteps before
    // each batch, so an animator whose scripts did not run for a layer keeps its last solution.
    if (!data.humanPosed || !data.workspace->m_IKPassRequested)
        return;
    ossira::AvatarSolveIK(m_AvatarConstant, *data.humanInput, *data.avatarOutput, *data.humanMemory, *data.workspace,
                          data.workspace->m_IKHintsRequested);
    // The solved skeleton into the avatar skeleton's pose, the body where
    // the root pose stands; the write puts it on the bones.
    ossira::AvatarWriteSkeletonPose(m_AvatarConstant, *data.humanInput, *data.avatarOutput,
                                    animator_pass_detail::RootX(m_RootPosition, m_RootRotation, m_RootScale),
                                    *data.workspace);
}

// Ends the avatar's frame once per evaluation. RunPosePass calls it after the write and
// PrepareStateMachineItems calls it again for animators that had no write; the flag turns the
// second call into nothing.
void Animator::CloseAvatarFrame()
{
    AnimatorBindingData* data = m_Bindings;
    if (data == nullptr || !data->frameOpen)
        return;
    data->frameOpen = false;
    if (data->humanMemory != nullptr && data->humanInput != nullptr)
        ossira::AvatarFirstEvalUpdate(*data->humanMemory, *data->humanInput);
}

void Animator::ApplyMotionResults(const ossira::MotionBlendRecord& motion, float humanScale)
{
    // World space: the root pose's rotation applied to the motion scaled by
    // the root's scale.
    const Quaternionf rotation = NormalizeSafe(m_RootRotation);
    // Blends keep no step of their own: the velocities then span the frame.
    ossira::MotionBlendRecord step = motion;
    if (step.deltaTime == 0.0f)
        step.deltaTime = m_FrameDeltaTime;
    const ossira::math::float4 t = ossira::MotionDeltaPosition(step);
    const ossira::math::float4 q = ossira::MotionDeltaRotation(step);
    // The local step is scaled by the root's scale and the human scale and then turned into world
    // space: 1 along z with a root scale of 2 and a human scale of 0.5 stays 1 long. The angular
    // velocity below is turned but not scaled.
    m_DeltaPosition = RotateVectorByQuat(rotation, Scale(Vector3f(t.x, t.y, t.z), m_RootScale) * humanScale);
    m_DeltaRotation = NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w));
    m_Velocity = RotateVectorByQuat(
        rotation, Scale(Vector3f(motion.velocity.x, motion.velocity.y, motion.velocity.z), m_RootScale) * humanScale);
    m_AngularVelocity = RotateVectorByQuat(
        rotation, Vector3f(motion.angularVelocity.x, motion.angularVelocity.y, motion.angularVelocity.z));
    // The root pose moves on by the motion; built-in root motion places the
    // transform there. A humanoid's avatar memory carries it.
    AnimatorBindingData& data = *m_Bindings;
    // Generic animators add the step to the root pose directly. The old rotation comes first in
    // the product, so the turn is made in the root's own axes.
    if (data.humanMemory == nullptr || data.humanInput == nullptr)
    {
        m_RootPosition += m_DeltaPosition;
        m_RootRotation = NormalizeSafe(rotation * m_DeltaRotation);
        return;
    }
    // For a humanoid the avatar memory carries the position: it is set to the root pose, moved by
    // the record and read back, so memory and members agree afterwards.
    ossira::AvatarMemory& memory = *data.humanMemory;
    memory.m_AvatarX = animator_pass_detail::RootX(m_RootPosition, m_RootRotation, m_RootScale);
    ossira::AvatarOutput view;
    view.m_MotionOutput = &step;
    ossira::AvatarIntegrateMotion(m_AvatarConstant, *data.humanInput, view, memory);
    const ossira::math::xform& moved = memory.m_AvatarX;
    m_RootPosition = Vector3f(moved.t.x, moved.t.y, moved.t.z);
    m_RootRotation = NormalizeSafe(Quaternionf(moved.q.x, moved.q.y, moved.q.z, moved.q.w));
}

void Animator::ApplyFeetPivot(ossira::MotionBlendRecord& record)
{
    AnimatorBindingData& data = *m_Bindings;
    if (data.humanInput == nullptr || data.humanMemory == nullptr || data.workspace == nullptr ||
        data.output == nullptr || data.output->humanPose == nullptr)
        return;
    // The body of this frame starts where the root pose stands now.
    ossira::MotionBlendRecord step = record;
    if (step.deltaTime == 0.0f)
        step.deltaTime = m_FrameDeltaTime;
    data.humanMemory->m_AvatarX = animator_pass_detail::RootX(m_RootPosition, m_RootRotation, m_RootScale);
    // A temporary output that lends the step and the evaluated pose to the call. Of the record
    // just the velocity is taken back at the end; other changes to the copy are dropped.
    ossira::AvatarOutput view;
    view.m_MotionOutput = &step;
    view.m_HumanPose = data.output->humanPose;
    ossira::AvatarComputeBodyAndPivot(m_AvatarConstant, *data.humanInput, *data.humanMemory, *data.workspace, view);
    record.velocity = step.velocity;
}

void Animator::ComputePivotAndTarget(const ossira::MotionBlendRecord* motion)
{
    // World space under the root pose where the character now stands.
    const Quaternionf rotation = NormalizeSafe(m_RootRotation);
    const ossira::AvatarMemory* memory = m_Bindings->humanMemory;
    const float h = memory != nullptr ? HumanScale() : 1.0f;
    // An animator without human memory has its pivot at the root position.
    const Vector3f pivot = memory != nullptr ? Vector3f(memory->m_Pivot.x, memory->m_Pivot.y, memory->m_Pivot.z)
                                             : Vector3f(0.0f, 0.0f, 0.0f);
    m_PivotPosition = m_RootPosition + RotateVectorByQuat(rotation, Scale(pivot, m_RootScale) * h);
    // The clips sampled the target only when one is set.
    if (motion == nullptr || m_TargetIndex < 0)
        return;
    const ossira::math::xform& target = motion->targetX;
    m_TargetPosition =
        m_RootPosition + RotateVectorByQuat(rotation, Scale(Vector3f(target.t.x, target.t.y, target.t.z), m_RootScale));
    m_TargetRotation = NormalizeSafe(rotation * Quaternionf(target.q.x, target.q.y, target.q.z, target.q.w));
}

// Fires the samples the evaluation collected. The flag covers the whole loop, so a handler that
// evaluates this animator again neither collects nor fires events. If a handler takes away the
// bindings, the remaining samples are dropped, as they are when firing events is switched off.
void Animator::FireAnimationEvents(AnimatorWorkItem& item)
{
    if ((m_StateFlags & kStateFiringEvents) != 0)
        return;
    m_StateFlags |= kStateFiringEvents;
    if (m_FireEvents)
        for (const AnimationEventSample& sample : item.events)
        {
            if (!IsInitialized())
                break;
            FireAnimatorClipEvents(sample, *this);
        }
    m_StateFlags &= ~UInt32(kStateFiringEvents);
    item.events.clear();
}

bool Animator::FireStateMachineBehaviours(int mask)
{
    // A callback may change the list.
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    for (AnimatorControllerPlayable* playable : GetControllerPlayables())
        playables.push_back(playable);
    // The handles are taken before the first callback. Each is tested before its playable is used,
    // since a callback may destroy playables further down the copied list.
    dynamic_array<PlayableHandle> handles(kMemTempAlloc);
    for (AnimatorControllerPlayable* playable : playables)
        handles.push_back(playable->GetHandle());
    bool called = false;
    for (size_t i = 0; i < playables.size() && m_AvatarBound; ++i)
        if (IsValid(handles[i]))
            called =
                playables[i]->SendStateBehaviourMessages(mask, &animator_pass_detail::StillInitialized, this) || called;
    return called;
}

// Decides who applies the frame's motion. A component that handles the move message takes it, as
// do state behaviours; both are called if both exist. Only when nobody did, and root motion is
// switched on, does the built-in way run. Playback places the transform by the recorded motion and
// calls no one.
void Animator::ApplyRootMotionStep()
{
    m_StateFlags |= kStateRootMotion;
    GameObject& go = GetGameObject();
    // Playback shows the recorded motion as it was: no script, behaviour or
    // body takes it.
    if (IsPlayingBack())
    {
        if (m_ApplyRootMotion)
            if (Transform* own = go.QueryComponent<Transform>())
                own->SetPositionAndRotation(m_RootPosition, NormalizeSafe(m_RootRotation));
        m_StateFlags &= ~UInt32(kStateRootMotion);
        return;
    }
    bool handled = false;
    if (go.HasComponentHandlingMessage(kOnAnimatorMove))
    {
        const InstanceID self = GetInstanceID();
        MessageData data;
        go.SendMessageAny(kOnAnimatorMove, data);
        handled = true;
        // The script may have destroyed the animator at once.
        if (!animator_pass_detail::StillExists(this, self))
            return;
    }
    {
        const bool wasDisabled = SetDisableImmediateDestruction(true);
        handled = FireStateMachineBehaviours(kStateMaskMove) || handled;
        SetDisableImmediateDestruction(wasDisabled);
    }
    if (IsInitialized() && !handled && m_ApplyRootMotion)
        ApplyBuiltinRootMotion();
    if (IsInitialized())
        if (Transform* own = GetGameObject().QueryComponent<Transform>())
            own->GetPositionAndRotation(m_RootPosition, m_RootRotation);
    m_StateFlags &= ~UInt32(kStateRootMotion);
}

// Works only inside the root motion step, whose flag is set while scripts and behaviours handle
// the move. Other components are offered the motion first through a message, and the transform is
// placed here when none of them reports that it applied it.
void Animator::ApplyBuiltinRootMotion()
{
    if ((m_StateFlags & kStateRootMotion) == 0)
        return;
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    const Quaternionf rotation = m_AvatarBound ? NormalizeSafe(m_RootRotation) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    RootMotionData motion;
    motion.deltaPosition = m_DeltaPosition;
    motion.targetRotation = rotation;
    motion.gravityWeight = GetGravityWeight();
    motion.didApply = false;
    MessageData data;
    data.SetData(&motion, GetPlainTypeRecord(kPlainTypeRootMotionData));
    go->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    if (!m_AvatarBound || m_Bindings == nullptr || motion.didApply)
        return;
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // Without any velocity the transform is left alone, which spares a write and its change
    // notifications.
    if (m_Velocity == zero && m_AngularVelocity == zero)
        return;
    if (Transform* own = go->QueryComponent<Transform>())
        own->SetPositionAndRotation(m_RootPosition, rotation);
}

// Gives scripts and then state behaviours the chance to change goals and bone rotations for one
// layer. The component message may destroy the animator at once, so the function leaves without
// touching members in that case; during the behaviours destruction is put off.
void Animator::IKPassStep(int layer)
{
    m_StateFlags |= kStateIKPass;
    GameObject& go = GetGameObject();
    if (go.HasComponentHandlingMessage(kOnAnimatorIK))
    {
        const InstanceID self = GetInstanceID();
        go.SendMessage(kOnAnimatorIK, layer, GetPlainTypeRecord(kPlainTypeInt));
        if (!animator_pass_detail::StillExists(this, self))
            return;
    }
    if (IsInitialized())
    {
        const bool wasDisabled = SetDisableImmediateDestruction(true);
        FireStateMachineBehaviours(kStateMaskIK);
        SetDisableImmediateDestruction(wasDisabled);
    }
    m_StateFlags &= ~UInt32(kStateIKPass);
}

void Animator::EndStateMachinePass()
{
    for (AnimatorControllerPlayable* playable : GetControllerPlayables())
        playable->AdvanceFirstEval();
}

// Writes the evaluated pose once: the human skeleton with the bone rotations set by scripts, then
// the bound transform values, or the skeleton pose records when there is no transform hierarchy.
// Without an evaluation in this frame nothing is written.
void Animator::WriteTransforms()
{
    if (!m_WriteNeeded || !IsInitialized() || m_Bindings->output == nullptr || !m_Bindings->evaluated)
        return;
    m_WriteNeeded = false;
    ossira::AvatarOutput* avatarOutput = m_Bindings->humanPosed ? m_Bindings->avatarOutput : nullptr;
    if (avatarOutput != nullptr && avatarOutput->m_SkeletonPoseOutput != nullptr)
    {
        // The IK stage wrote the skeleton pose; the bone rotations of this
        // frame's IK step hold for this write.
        ossira::SkeletonPose& pose = *avatarOutput->m_SkeletonPoseOutput;
        for (const auto& [node, q] : m_Bindings->boneRotations)
            if (UInt32(node) < pose.m_Count)
                pose.m_X[node].q = ossira::math::float4(q.x, q.y, q.z, q.w);
    }
    else
        avatarOutput = nullptr;
    // Cleared even when there was no human pose to put them on, so rotations from one frame do not
    // show up in a later one.
    if (m_Bindings->avatarOutput != nullptr)
        m_Bindings->boneRotations.clear();
    if (m_HasTransformHierarchy)
    {
        // The transform setters notify at once. While this flag is set, ClearBindings and
        // Initialize turn callbacks away that would free the arrays being read here.
        m_StateFlags |= kStateWriteBack;
        if (avatarOutput != nullptr && m_Bindings->skeletonBindings != nullptr)
        {
            // Below the root, the skeleton's nodes as the human pose places
            // them; the writes notify once each.
            const AvatarBindings& skeleton = *m_Bindings->skeletonBindings;
            AnimatorBindings::WriteSkeletonPose(skeleton, *avatarOutput->m_SkeletonPoseOutput, 1);
            // Starts at node 1: the root was placed by the root motion step and is not reported as
            // changed here.
            for (UInt64 i = 1; i < skeleton.nodeCount; ++i)
                if (Transform* transform = skeleton.transforms[i])
                    AnimatorBindings::ReportTransformChange(*transform, true);
        }
        // Comes after the skeleton, so a transform curve bound to a bone has the last word on it.
        AnimatorBindings::WriteTransformValues(m_Bindings->transforms.data(), m_Bindings->transforms.size(),
                                               *m_Bindings->output->values, nullptr);
        m_StateFlags &= ~UInt32(kStateWriteBack);
    }
    else if (m_Bindings->localPose != nullptr && m_Bindings->globalPose != nullptr)
    {
        if (avatarOutput != nullptr && avatarOutput->m_SkeletonPoseOutput->m_Count == m_Bindings->localPose->m_Count)
        {
            // The skeleton as the human pose places it, its root at the
            // root pose.
            ossira::SkeletonPoseCopy(avatarOutput->m_SkeletonPoseOutput, m_Bindings->localPose);
            ossira::SkeletonPoseComputeGlobal(m_AvatarConstant->m_AvatarSkeleton.Get(), m_Bindings->localPose,
                                              m_Bindings->globalPose);
        }
        else
            ComputeSkeletonPose(m_Bindings->output->values, m_Bindings, *m_Bindings->localPose,
                                *m_Bindings->globalPose);
        // Uses the global pose from either branch, so the kept transforms follow their nodes for
        // humanoid and generic avatars alike.
        WriteExposedTransforms();
    }
    m_Bindings->written = true;
}

void Animator::WriteExposedTransforms()
{
    const AvatarBindings* exposed = m_Bindings->exposedBindings;
    const ossira::SkeletonPose* global = m_Bindings->globalPose;
    if (exposed == nullptr || global == nullptr || global->m_Count == 0)
        return;
    // Each kept transform is a child of the root: its node's pose relative
    // to the root's.
    const ossira::math::xform& root = global->m_X[0];
    for (UInt64 i = 0; i < exposed->exposedCount; ++i)
    {
        const ExposedTransform& entry = exposed->exposed[i];
        if (entry.transform == nullptr || entry.sourceNode < 0 || UInt32(entry.sourceNode) >= global->m_Count)
            continue;
        const ossira::math::xform local = ossira::xformInvMul(root, global->m_X[entry.sourceNode]);
        // The parts are set without notification and reported once at the end, so listeners do not
        // see the transform half moved. The scale is written only for entries flagged at binding
        // time.
        entry.transform->SetLocalPositionWithoutNotification(Vector3f(local.t.x, local.t.y, local.t.z));
        entry.transform->SetLocalRotationWithoutNotification(Quaternionf(local.q.x, local.q.y, local.q.z, local.q.w));
        if (i < m_Bindings->exposedScaled.size() && m_Bindings->exposedScaled[i] != 0)
            entry.transform->SetLocalScaleWithoutNotification(Vector3f(local.s.x, local.s.y, local.s.z));
        AnimatorBindings::ReportTransformChange(*entry.transform, true);
    }
}

// Builds the local pose in layers: the avatar's default pose, the values of nodes that have slots,
// and the animator's root pose on node 0, which wins over a curve on that node. Null values leave
// the default pose. The global pose is computed from the result.
void Animator::ComputeSkeletonPose(const ossira::ValueArray* values, const AnimatorBindingData* bindings,
                                   ossira::SkeletonPose& local, ossira::SkeletonPose& global) const
{
    const ossira::Skeleton* skeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    const ossira::SkeletonPose* defaults = m_AvatarConstant->m_DefaultPose.Get();
    if (defaults != nullptr && defaults->m_Count == local.m_Count)
        ossira::SkeletonPoseCopy(defaults, &local);
    if (values != nullptr && bindings != nullptr)
        for (UInt32 node = 0; node < local.m_Count && node < bindings->nodeSlots.size(); ++node)
        {
            const ossira::SkeletonNodeBinding& slots = bindings->nodeSlots[node];
            ossira::math::xform& x = local.m_X[node];
            if (slots.m_Position >= 0 && UInt32(slots.m_Position) < values->m_PositionCount)
                x.t = values->m_PositionValues[slots.m_Position];
            if (slots.m_Quaternion >= 0 && UInt32(slots.m_Quaternion) < values->m_QuaternionCount)
                x.q = values->m_QuaternionValues[slots.m_Quaternion];
            if (slots.m_Scale >= 0 && UInt32(slots.m_Scale) < values->m_ScaleCount)
                x.s = values->m_ScaleValues[slots.m_Scale];
        }
    // The root node stands where the animator's root pose is.
    if (local.m_Count != 0)
    {
        ossira::math::xform& root = local.m_X[0];
        root.t = ossira::math::float3(m_RootPosition.x, m_RootPosition.y, m_RootPosition.z);
        root.q = ossira::math::float4(m_RootRotation.x, m_RootRotation.y, m_RootRotation.z, m_RootRotation.w);
        root.s = ossira::math::float3(m_RootScale.x, m_RootScale.y, m_RootScale.z);
    }
    ossira::SkeletonPoseComputeGlobal(skeleton, &local, &global);
}

// Hands out the skeleton's global matrices for skinning. On success the matrices belong to the
// pose until ReleaseSkinningPose frees them; on failure nothing stays allocated and the pose is
// not changed. The temporary skeleton poses are freed in both cases.
bool Animator::AcquireSkinningPose(Animator& animator, int rootNode, AnimatedSkeletonPose& pose)
{
    const ossira::AvatarConstant* avatar = animator.m_AvatarBound ? animator.m_AvatarConstant : nullptr;
    const ossira::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return false;
    // May run on a skinning job: only job-safe temporary memory.
    ossira::memory::OssiraAllocator temp(kMemTempJobAlloc);
    const UInt32 count = skeleton->m_Count;
    Matrix4x4f* matrices = static_cast<Matrix4x4f*>(temp.Allocate(sizeof(Matrix4x4f) * count, alignof(Matrix4x4f)));
    if (matrices == nullptr)
        return false;
    const AnimatorBindingData* bindings = animator.m_Bindings;
    const ossira::SkeletonPose* global = nullptr;
    ossira::SkeletonPose* local = nullptr;
    ossira::SkeletonPose* built = nullptr;
    // The stored pose is used once this frame's write has filled it. Before that, or with a
    // transform hierarchy, a temporary pose is built from the avatar's defaults.
    if (bindings != nullptr && bindings->written && bindings->globalPose != nullptr)
        global = bindings->globalPose;
    else
    {
        // Not written this frame: the default pose where the animator stands.
        local = ossira::CreateSkeletonPose(skeleton, temp);
        built = ossira::CreateSkeletonPose(skeleton, temp);
        if (local != nullptr && built != nullptr)
        {
            animator.ComputeSkeletonPose(nullptr, nullptr, *local, *built);
            global = built;
        }
    }
    if (global != nullptr)
    {
        for (UInt32 i = 0; i < count && i < global->m_Count; ++i)
        {
            const ossira::math::xform& x = global->m_X[i];
            matrices[i].SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                               Vector3f(x.s.x, x.s.y, x.s.z));
        }
        // A root node outside the skeleton, -1 for example, gives the identity rotation.
        const ossira::math::float4 q =
            rootNode >= 0 && UInt32(rootNode) < global->m_Count ? global->m_X[rootNode].q : ossira::math::xform().q;
        pose.globalMatrices = matrices;
        pose.nodeCount = int(count);
        pose.rootRotation = Quaternionf(q.x, q.y, q.z, q.w);
        pose.temporary = matrices;
    }
    else
        temp.Deallocate(matrices);
    if (local != nullptr)
        ossira::DestroySkeletonPose(local, temp);
    if (built != nullptr)
        ossira::DestroySkeletonPose(built, temp);
    return global != nullptr;
}

void Animator::ReleaseSkinningPose(Animator&, AnimatedSkeletonPose& pose)
{
    // Has the same memory label as the allocation in AcquireSkinningPose, which the deallocation
    // relies on. The pointer is set to null afterwards, so a second release does nothing.
    ossira::memory::OssiraAllocator temp(kMemTempJobAlloc);
    if (pose.temporary != nullptr)
        temp.Deallocate(pose.temporary);
    pose.temporary = nullptr;
    pose.globalMatrices = nullptr;
}

// The part of the write that sets object references and float properties, after the transforms of
// the whole batch. It uses the values only when WriteTransforms wrote this frame, and it records
// the frame even when nothing was written.
void Animator::WriteBackMainThread(float deltaTime)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Setting a property can call back into the animator; the flag keeps the bindings in place
    // until both writes are done.
    m_StateFlags |= kStateWriteBack;
    if (IsInitialized() && m_Bindings->written && m_Bindings->output != nullptr)
    {
        const ossira::ValueArray& values = *m_Bindings->output->values;
        if (values.m_IntCount >= m_Bindings->objects.size())
            AnimatorBindings::WriteObjectProperties(m_Bindings->objects.data(), m_Bindings->objects.size(),
                                                    values.m_IntValues.Get());
        AnimatorBindings::WriteFloatProperties(m_Bindings->floats.data(), m_Bindings->floats.size(),
                                               values.m_FloatValues.Get());
    }
    m_StateFlags &= ~UInt32(kStateWriteBack);
    const TimeManager* time = GetTimeManager();
    RecordFrame(m_UpdateMode == 2 && IsWorldPlaying() && time != nullptr ? time->GetUnscaledDeltaTime() : deltaTime);
    // The forced run of the state machines ends with a step that moved time, as it does in the
    // first pass.
    if (deltaTime != 0.0f)
        m_ForceStateMachine = false;
}

// The order and the names are the stored format, so both must stay when fields are added. Align
// follows each pair of booleans, so that what comes next starts on an aligned position.
template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kAnimatorFlagMetaFlags);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kAnimatorFlagMetaFlags);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kAnimatorFlagMetaFlags);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                      kAnimatorFlagMetaFlags);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Data stored with version 2 or lower holds a boolean in place of the update mode: true
        // becomes mode 1, false mode 0.
        if (transfer.IsStoredVersionAtMost(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? 1 : 0;
        }
    }
    // The runtime knows update and culling modes 0 to 2 only; another stored
    // mode would read back to scripts as a mode that behaves as none of them.
    if constexpr (TransferFunction::kIsReading)
    {
        // Checked after the conversion above, so that a converted mode passes through the same
        // range test; 0 replaces a value outside 0 to 2.
        m_CullingMode = StoredValueCheck::Check(StoredValueSite(*this), "m_CullingMode",
                                                static_cast<int>(m_CullingMode), StoredValueContract::Between(0, 2), 0);
        m_UpdateMode = StoredValueCheck::Check(StoredValueSite(*this), "m_UpdateMode", static_cast<int>(m_UpdateMode),
                                               StoredValueContract::Between(0, 2), 0);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Animator)
