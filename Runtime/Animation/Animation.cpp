/*
 * Plays animation clips on a GameObject through AnimationState objects, built lazily from the
 * attached clips when a state is first looked up or counted. Play, fade, blend and queue calls
 * change weights, flags and the queue; the pose follows when a player loop hook walks one of two
 * global lists and calls UpdateAnimation on the linked components. That update syncs layers,
 * advances time, deletes marked states, starts due queue entries and samples. m_States owns the
 * states and m_Queue holds bare pointers to them, so queue entries must go before their state.
 * InitializeClass must run before a component can be linked.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/IAnimationStateNetworkProvider.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(Animation, 111, kClassSealed);

namespace
{
// Added to the source name when a state is cloned, so a lookup by the plain name does not match
// the clone. Code that wants the clones compares parentName instead.
constexpr const char* kQueuedCloneSuffix = " - Queued Clone";
constexpr const char* kHookOwner = "legacy animation";
constexpr int kFixedStepSlot = PlayerLoopSlot::LegacyAnimationFixedUpdate;
constexpr int kFrameSlot = PlayerLoopSlot::LegacyAnimationUpdate;

// List 0 holds the components updated per frame, list 1 those updated in the
// fixed step.
ListNode<Animation>* gLegacyAnimationLists = nullptr;
// Owned here: created in InitializeClass and deleted in CleanupClass, after it has been
// unregistered.
IAnimationStateNetworkProvider* gNetworkProvider = nullptr;

// Falls back to 0.0 while there is no time manager, so states can still be created then.
double AnimationClockNow()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Serves both player loop slots. The time manager tells which slot is running and so which list is
// walked: list 1 inside the fixed step, list 0 otherwise or without a time manager.
void UpdateLegacyAnimationList()
{
    if (gLegacyAnimationLists == nullptr || !IsWorldPlayingThisFrame())
        return;
    TimeManager* timeManager = GetTimeManager();
    const double now = AnimationClockNow();
    ListNode<Animation>& list =
        gLegacyAnimationLists[timeManager != nullptr && timeManager->IsInFixedTimeStep() ? 1 : 0];
    // Components unlinked or destroyed by an earlier update leave the local
    // list and are skipped; one relinked after its turn is not run twice.
    ListNode<Animation> pending;
    pending.InitializeAsHead();
    // Inserting before the head appends at the tail, so the components keep their order while the
    // whole list moves over to pending.
    while (list.next != &list)
        list.next->InsertBefore(pending);
    while (pending.next != &pending)
    {
        ListNode<Animation>* node = pending.next;
        // The node goes back to its real list before the update runs. The update may then unlink
        // or relink the component, and the loop still ends because pending has already lost this
        // node.
        node->InsertBefore(list);
        node->owner->UpdateAnimation(now);
    }
    // The head lives on the stack and points at itself once the list is empty; clearing both links
    // leaves it unlinked when it goes out of scope.
    pending.prev = pending.next = nullptr;
}

// Installed as AnimationClipChangedHook; tells each state linked to a clip that the clip has
// changed. A null clip means the states must let go of it, so their links are removed too.
void LegacyAnimationClipChanged(AnimationClip* clip, AnimationClipStateLink& stateUsers)
{
    // The ring ends at its own head; the null test also covers a head whose links were never set
    // up.
    for (AnimationClipStateLink* node = stateUsers.next; node != nullptr && node != &stateUsers;)
    {
        // Read before the callback, because the node may be unlinked by the time the loop moves
        // on.
        AnimationClipStateLink* next = node->next;
        node->owner->OnClipChanged(clip);
        if (clip == nullptr)
            node->Unlink();
        node = next;
    }
}

// Copies enabled, weight and time between states and network records. A record belongs to a state
// by index alone, so sender and receiver need the same states in the same order.
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkStateCount(Animation& animation) override { return animation.GetNetworkStateCount(); }
    void GetNetworkStates(Animation& animation, AnimationStateNetworkRecord* records, int count) override
    {
        // GetNetworkStateCount builds the states if needed, so GetStates can be indexed below.
        // With 5 records and 3 states only 3 records are filled and the last 2 keep what the
        // caller put there.
        const int states = std::min(count, animation.GetNetworkStateCount());
        for (int i = 0; i < states; ++i)
        {
            const AnimationState& state = *animation.GetStates()[size_t(i)];
            records[i].enabled = state.GetEnabled() ? 1 : 0;
            records[i].weight = state.weight;
            // State time is a double and is narrowed to float for the record.
            records[i].time = float(state.time);
        }
    }
    void SetNetworkStates(Animation& animation, const AnimationStateNetworkRecord* records, int count) override
    {
        // The count comes from the network: never beyond the states.
        const int states = std::min(count, animation.GetNetworkStateCount());
        for (int i = 0; i < states; ++i)
        {
            AnimationState& state = *animation.GetStates()[size_t(i)];
            // Enabled is set before weight and time, so whatever SetEnabled does to the state
            // cannot replace the two received values.
            state.SetEnabled(records[i].enabled != 0);
            state.weight = records[i].weight;
            state.SetTime(records[i].time);
        }
    }
};

void LogNotFound(const core::string& name, InstanceID id)
{
    LogMessage(FormatString("The animation state %s could not be played because it couldn't be found!\nPlease attach "
                            "an animation clip with the name '%s' or call this function only for existing animations.",
                            name.c_str(), name.c_str())
                   .c_str(),
               0, "", 0, kLogModeError, id);
}

void LogNotAttached(const core::string& name, InstanceID id)
{
    LogMessage(FormatString("The animation state %s could not be played because it is not attached to the animation "
                            "component!\nYou have to provide an animation state that is attached to the same "
                            "animation component.",
                            name.c_str())
                   .c_str(),
               0, "", 0, kLogModeError, id);
}

// Folds the stored values 2 and 3 into kBasedOnRenderers and passes others through unchanged, so
// range checking is left to the caller.
int StoredCullingType(int type)
{
    return type == 2 || type == 3 ? Animation::kBasedOnRenderers : type;
}
} // namespace

// The manager node gets this component as its owner, which is how the update loop gets from a list
// node back to the component.
Animation::Animation(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_WrapMode(0), m_PlayAutomatically(true), m_AnimatePhysics(false), m_Visible(false),
      m_CullingType(kAlwaysAnimate), m_TransformChangeMask(0), m_BoundCurves(label), m_ActiveStates{},
      m_ActiveStateCount(0), m_DirtyFlags(0), m_ManagerNode(this), m_Animations(kMemAnimation)
{
}

Animation::~Animation()
{
    ReleaseCaches();
    DeleteStates();
}

void Animation::InitializeClass()
{
    // The list array doubles as the "already initialised" mark, so a second call does nothing.
    if (gLegacyAnimationLists != nullptr)
        return;
    // Without this hook the states would not hear of changes to the clips they play.
    AnimationClipChangedHook = &LegacyAnimationClipChanged;
    gLegacyAnimationLists = new ListNode<Animation>[2];
    gLegacyAnimationLists[0].InitializeAsHead();
    gLegacyAnimationLists[1].InitializeAsHead();
    // Both slots get the same function, which works out for itself which list to run.
    SetPlayerLoopHook(kFixedStepSlot, &UpdateLegacyAnimationList, kHookOwner);
    SetPlayerLoopHook(kFrameSlot, &UpdateLegacyAnimationList, kHookOwner);
    gNetworkProvider = new AnimationStateNetworkProvider();
    SetAnimationStateNetworkProvider(gNetworkProvider);
    // Old field name first, current one second. The second pair leads to the bool that Transfer
    // still reads for version 2 data.
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    // Cleared only if it still points to this file's function, so a hook set by someone else
    // survives.
    if (AnimationClipChangedHook == &LegacyAnimationClipChanged)
        AnimationClipChangedHook = nullptr;
    SetPlayerLoopHook(kFixedStepSlot, nullptr, kHookOwner);
    SetPlayerLoopHook(kFrameSlot, nullptr, kHookOwner);
    if (gLegacyAnimationLists != nullptr)
    {
        // Components may outlive the lists. Each node is unlinked first, or it would keep pointers
        // into the array freed below.
        for (int i = 0; i < 2; ++i)
            while (gLegacyAnimationLists[i].next != &gLegacyAnimationLists[i])
                gLegacyAnimationLists[i].next->Unlink();
        // The heads point at themselves when empty, so their links are cleared before the array is
        // deleted.
        gLegacyAnimationLists[0].prev = gLegacyAnimationLists[0].next = nullptr;
        gLegacyAnimationLists[1].prev = gLegacyAnimationLists[1].next = nullptr;
        delete[] gLegacyAnimationLists;
        gLegacyAnimationLists = nullptr;
    }
    // Unregistered before the delete, and only if it is still the current provider, so no deleted
    // object stays registered.
    if (GetAnimationStateNetworkProvider() == gNetworkProvider)
        SetAnimationStateNetworkProvider(nullptr);
    delete gNetworkProvider;
    gNetworkProvider = nullptr;
}

void Animation::CleanupBeforeDestroy()
{
    // States go first because they point to clips, including the copies that DestroyOwnedClips
    // destroys two steps later.
    DeleteStates();
    m_ManagerNode.Unlink();
    DestroyOwnedClips();
    ClearCullingRenderers();
    Behaviour::CleanupBeforeDestroy();
}

void Animation::ReleaseCaches()
{
    // Renderers hold a callback with this object as user data, so the callbacks must be removed
    // before the object goes away.
    ClearCullingRenderers();
    m_BoundCurves.clear();
    // With the bound curves gone, this flag records that the bindings have to be made again.
    m_DirtyFlags |= kDirtyBindings;
}

void Animation::DeleteStates()
{
    for (AnimationState* state : m_States)
        delete state;
    // The queue points into m_States and the active count describes the same states, so all three
    // are emptied together.
    m_States.clear();
    m_Queue.clear();
    m_ActiveStateCount = 0;
}

void Animation::DestroyOwnedClips()
{
    std::vector<InstanceID> owned;
    // The list is moved to a local first, so code that runs during the destruction sees an empty
    // m_OwnedClips and no ID is handled twice.
    owned.swap(m_OwnedClips);
    // IDs are kept rather than pointers because a clip may already be gone; the lookup is told not
    // to load it back just to destroy it.
    for (InstanceID id : owned)
        DestroyObjectChecked(FindObjectFromInstanceID(id, kFindObjectDontLoad), false);
}

void Animation::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Drops callbacks registered before this load, since the culling type may have been read anew.
    ClearCullingRenderers();
    // With no states yet there is nothing to cull; BuildAnimationStates registers the renderers
    // when it creates them.
    if (m_CullingType == kBasedOnRenderers && !m_States.empty())
        RecomputeCullingRenderers();
    GameObject* owner = GetGameObjectPtr();
    // Automatic play needs one of these awake modes, an active owner and a playing world, so other
    // kinds of awake do not restart the animation.
    if ((mode & (1 | kInstantiateAwakeFromLoad | kActivateAwakeFromLoad)) != 0 && m_PlayAutomatically &&
        owner != nullptr && owner->IsActive() && IsWorldPlaying())
        PlayDefault(kStopAll);
}

void Animation::Deactivate(DeactivateOperation operation)
{
    // Stop disables the states but does not delete them, so they can be played again after
    // reactivation. Clones are only marked here and are deleted by a later UpdateAnimation.
    Stop();
    m_BoundCurves.clear();
    m_DirtyFlags |= kDirtyBindings;
    Behaviour::Deactivate(operation);
}

// ---- Scheduling ----

void Animation::AddToManager()
{
    // Unlinking first makes the call repeatable: it works out afresh whether the component belongs
    // in a list, and in which one. A component that no longer qualifies simply stays out.
    m_ManagerNode.Unlink();
    if (gLegacyAnimationLists == nullptr)
        return;
    GameObject* owner = GetGameObjectPtr();
    if (IsWorldPlaying())
    {
        // In a playing world a component is linked only if an update could show something:
        // enabled, visible or never culled, on an active object and with at least one state.
        if (GetEnabled() && (m_Visible || m_CullingType == kAlwaysAnimate) && owner != nullptr && owner->IsActive() &&
            !m_States.empty())
            m_ManagerNode.InsertBefore(gLegacyAnimationLists[m_AnimatePhysics ? 1 : 0]);
    }
    else if (owner != nullptr && owner->IsActive())
        m_ManagerNode.InsertBefore(gLegacyAnimationLists[0]);
}

void Animation::RemoveFromManager()
{
    // States keep their flags and times; they just stop advancing until the component is linked
    // again.
    m_ManagerNode.Unlink();
}

bool Animation::IsInUpdateList(bool fixedStep) const
{
    // Being linked does not say which list the node is in, so the ring itself is searched after
    // this quick test.
    if (!m_ManagerNode.IsLinked() || gLegacyAnimationLists == nullptr)
        return false;
    const ListNode<Animation>& head = gLegacyAnimationLists[fixedStep ? 1 : 0];
    for (const ListNode<Animation>* node = head.next; node != &head; node = node->next)
        if (node == &m_ManagerNode)
            return true;
    return false;
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    // An unlinked component only stores the flag; AddToManager picks the list from it later.
    if (m_ManagerNode.IsLinked() && gLegacyAnimationLists != nullptr)
        m_ManagerNode.InsertBefore(gLegacyAnimationLists[animatePhysics ? 1 : 0]);
}

void Animation::SetCullingType(int type)
{
    // The old culling type is undone first: kAlwaysAnimate gives up its list place,
    // kBasedOnRenderers its renderer callbacks. Only then is the new type stored and set up.
    if (m_CullingType == kAlwaysAnimate)
        RemoveFromManager();
    else if (m_CullingType == kBasedOnRenderers)
        ClearCullingRenderers();
    m_CullingType = StoredCullingType(type);
    if (m_CullingType == kAlwaysAnimate)
    {
        // A component coming from renderer culling may still be linked because it was visible, and
        // then it keeps its place.
        if (!m_ManagerNode.IsLinked())
            AddToManager();
    }
    else if (m_CullingType == kBasedOnRenderers && !m_States.empty())
        RecomputeCullingRenderers();
}

void Animation::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animation::OnRendererVisibilityEvent, this);
    // Cleared only after the callbacks are removed, since this list is the record of where they
    // were registered.
    m_CullingRenderers.clear();
}

void Animation::CollectCullingRenderers(Transform& transform)
{
    // Walks the hierarchy depth first and takes one renderer per GameObject. Objects without a
    // renderer are passed over, but their children are still visited.
    if (GameObject* go = transform.GetGameObjectPtr())
        if (Renderer* renderer = go->QueryComponent<Renderer>())
        {
            // The list entry and the callback belong together: ClearCullingRenderers removes
            // callbacks only from renderers in the list.
            m_CullingRenderers.push_back(renderer);
            renderer->AddEvent(&Animation::OnRendererVisibilityEvent, this);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectCullingRenderers(transform.GetChild(i));
}

void Animation::RecomputeCullingRenderers()
{
    // Starts from an empty list so that no renderer is registered twice.
    ClearCullingRenderers();
    if (GameObject* owner = GetGameObjectPtr())
        if (Transform* root = owner->GetTransform())
            CollectCullingRenderers(*root);
    // Callbacks report changes only, so the present visibility has to be read once here.
    CheckRendererVisibility();
}

void Animation::CheckRendererVisibility()
{
    // Starts as false, so a component with no renderers counts as invisible and is culled.
    bool visible = false;
    // A renderer with scene handle -1 is not asked for its visibility, and once one visible
    // renderer is found the rest are not asked either.
    for (Renderer* renderer : m_CullingRenderers)
        visible = visible || (renderer->GetSceneHandle() != -1 && renderer->IsVisibleInScene());
    SetVisible(visible);
}

void Animation::OnRendererVisibilityEvent(void* userData, Object* sender, int event)
{
    Animation& animation = *static_cast<Animation*>(userData);
    // One visible renderer is enough to show the component. When one turns invisible, others may
    // still be visible, so the whole list is checked again.
    if (event == kRendererEventBecameVisible)
        animation.SetVisible(true);
    else if (event == kRendererEventBecameInvisible)
        animation.CheckRendererVisibility();
    else if (event == kObjectEventWillDelete)
    {
        std::vector<Renderer*>& renderers = animation.m_CullingRenderers;
        for (size_t i = 0; i < renderers.size(); ++i)
            if (renderers[i] == sender)
            {
                // Order does not matter in this list, so the last entry fills the gap. The dying
                // renderer has to be out before the check below, which calls into each listed
                // renderer.
                renderers[i] = renderers.back();
                renderers.pop_back();
                break;
            }
        animation.CheckRendererVisibility();
    }
}

void Animation::SetVisible(bool visible)
{
    // Stored even outside play, so that AddToManager finds the right value when it runs later.
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    // Taken before AddToManager, which unlinks the node and so would hide whether the component
    // was already being updated.
    const bool wasLinked = m_ManagerNode.IsLinked();
    AddToManager();
    // The states catch up on the time they were culled.
    if (!wasLinked && m_ManagerNode.IsLinked())
        UpdateAnimation(AnimationClockNow());
}

// ---- Clips and states ----

bool Animation::CheckLegacyClip(AnimationClip& clip)
{
    // The check decides whether a clip may be used at all: AddClip returns early on false and
    // BuildAnimationStates leaves the clip out.
    if (clip.IsLegacy())
        return true;
    LogMessage(FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                            clip.GetName(), GetName())
                   .c_str(),
               0, "", 0, kLogModeScriptingWarning, clip.GetInstanceID());
    return false;
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation;
}

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation = PPtr<AnimationClip>(clip);
}

void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    // Overwrites the mode on existing states, including those that took a wrap mode from their own
    // clip.
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::AppendClipState(AnimationClip& clip)
{
    AnimationState* state = new AnimationState();
    m_States.push_back(state);
    // The clip's own wrap mode wins unless it is 0. A clip with mode 2 on a component with mode 1
    // gives 2; a clip with mode 0 gives 1.
    state->Init(clip.GetName(), &clip, clip.GetWrapMode() != 0 ? clip.GetWrapMode() : m_WrapMode, false,
                AnimationClockNow());
}

void Animation::BuildAnimationStates()
{
    // Existing states make this a no-op, so the lookup methods can call it each time. If no clip
    // could be used the list stays empty and the next call tries again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        // Empty references and refused clips get no state, so a state's index can differ from its
        // clip's index in m_Animations.
        if (clip == nullptr || !CheckLegacyClip(*clip))
            continue;
        AppendClipState(*clip);
    }
    if (m_CullingType == kBasedOnRenderers)
        RecomputeCullingRenderers();
    m_DirtyFlags |= kDirtyBindings;
    // Must come after the states are added, because in a playing world AddToManager refuses a
    // component without states.
    AddToManager();
}

AnimationState* Animation::GetState(const core::string& name)
{
    // Building on demand lets callers look up a name before the component has ever played.
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->name == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateWithClip(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->clip == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    // An index out of range, negative ones included, gives null.
    return index >= 0 && index < int(m_States.size()) ? m_States[size_t(index)] : nullptr;
}

bool Animation::IsStateAttached(const AnimationState* state) const
{
    // Compares addresses only and never dereferences the argument while searching.
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

void Animation::AddClip(AnimationClip& source, const core::string& name, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    if (!CheckLegacyClip(source))
        return;
    AnimationClip* clip = &source;
    // The lowest and highest int stand for "no limit" on either side, so this holds only when no
    // cut and no extra loop frame are asked for.
    const bool wholeClip =
        firstFrame == std::numeric_limits<int>::min() && lastFrame == std::numeric_limits<int>::max() && !addLoopFrame;
    // A whole clip under its own name is used directly. Another name or a frame range needs a
    // copy, because renaming or cutting would otherwise change the source for its other users.
    if (!(wholeClip && name == source.GetName()))
    {
        clip = static_cast<AnimationClip*>(
            Object::CreateByType(AnimationClip::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        Object::CopySerialized(source, *clip);
        clip->SetName(name.c_str());
        if (!wholeClip)
        {
            // The serialized copy brings every curve along, so they are cleared before the wanted
            // range is copied in.
            clip->ClearCurves();
            const float rate = source.GetSampleRate();
            // Frames become seconds through the source's sample rate: frames 30 to 60 at a rate of
            // 30 give 1.0 to 2.0.
            source.CopyCurvesRange(*clip, addLoopFrame, float(firstFrame) / rate, float(lastFrame) / rate);
        }
        clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Inserted at its upper bound, which keeps the IDs sorted. Only copies are listed; the
        // caller's clip is not this component's to destroy.
        m_OwnedClips.insert(std::upper_bound(m_OwnedClips.begin(), m_OwnedClips.end(), clip->GetInstanceID()),
                            clip->GetInstanceID());
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry;
        if (existing != nullptr && name == existing->GetName())
        {
            // A clip of the same name is replaced in place, so the order of the list does not
            // change.
            entry = PPtr<AnimationClip>(clip);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));
    // Without states there is nothing to bring up to date; the first lookup builds them from the
    // new clip list.
    if (m_States.empty())
        return;
    m_DirtyFlags |= kDirtyBindings;
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i]->name == name)
        {
            AnimationState* old = m_States[i];
            // Entries pointing to the old state must leave the queue before the state is deleted.
            m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                         [old](const QueuedAnimation& q) { return q.state == old; }),
                          m_Queue.end());
            m_States.erase(m_States.begin() + std::ptrdiff_t(i));
            delete old;
            // The active list may still refer to the deleted state, so its count is reset; the
            // other places that delete states do the same.
            m_ActiveStateCount = 0;
            break;
        }
    AppendClipState(*clip);
}

// Shared body of both remove calls. The predicate supplies TestClip for the clip list and
// TestState for the states; states are looked at only if at least one clip was removed.
template <class Predicate> void Animation::RemoveClipsIf(Predicate predicate)
{
    bool removed = false;
    // Runs from the back, so erasing an entry does not shift those still to be tested.
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i];
        if (clip != nullptr && predicate.TestClip(*clip))
        {
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
    {
        AnimationState* state = m_States[i];
        if (predicate.TestState(*state))
        {
            m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                         [state](const QueuedAnimation& q) { return q.state == state; }),
                          m_Queue.end());
            m_States.erase(m_States.begin() + std::ptrdiff_t(i));
            delete state;
        }
    }
    m_ActiveStateCount = 0;
    m_DirtyFlags |= kDirtyBindings;
}

void Animation::RemoveClip(AnimationClip& clip)
{
    // Matches by address. Queued clones share their source's clip, so they are removed together
    // with it.
    struct RemoveByPtr
    {
        AnimationClip* clip;
        bool TestClip(AnimationClip& c) const { return &c == clip; }
        bool TestState(AnimationState& s) const { return s.clip == clip; }
    };
    RemoveClipsIf(RemoveByPtr{&clip});
}

void Animation::RemoveClipByName(const core::string& name)
{
    // Matches by name. A clone's name carries the suffix, so clones of the removed state do not
    // match and play on.
    struct RemoveByName
    {
        const core::string& name;
        bool TestClip(AnimationClip& c) const { return name == c.GetName(); }
        bool TestState(AnimationState& s) const { return s.name == name; }
    };
    RemoveClipsIf(RemoveByName{name});
}

// ---- Playing ----

bool Animation::Play(const core::string& name, int mode)
{
    // A queued play becomes a cross fade of length 0 with kStopSameLayer, so it waits until the
    // enabled states of its own layer have run out. The other modes act at once.
    if (mode == kPlayQueued)
        QueueCrossFade(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, mode);
    // The result does not depend on the lookup; an unknown name shows up only in the log.
    return true;
}

void Animation::PlayState(AnimationState& state, int mode)
{
    if (mode == kPlayQueued)
        QueueCrossFadeState(state, kCompleteOthers, kStopSameLayer, 0.0f);
    else
        CrossFadeState(state, mode, true, 0.0f);
}

bool Animation::PlayDefault(int mode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    // Also builds the states, so this works as the first call on a freshly loaded component.
    AnimationState* state = GetStateWithClip(clip);
    if (state == nullptr)
    {
        LogMessage("Default clip could not be found in attached animations list.", 0, "", 0, kLogModeLog,
                   GetInstanceID());
        return false;
    }
    PlayState(*state, mode);
    return true;
}

void Animation::CrossFade(const core::string& name, float fadeLength, int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return;
    }
    CrossFadeState(*state, mode, true, fadeLength);
}

void Animation::Blend(const core::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return;
    }
    BlendState(*state, targetWeight, fadeLength);
}

void Animation::CrossFadeState(AnimationState& target, int mode, bool clearQueue, float fadeLength)
{
    // The mode is tested as a bit here: with kStopAll set the states of all layers give way to the
    // target, otherwise only those of its own layer.
    const bool allLayers = (mode & kStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->layer != target.layer)
            continue;
        if (state == &target)
        {
            found = true;
            state->SetEnabled(true);
            // Fades of 0.001 or less are treated as an instant switch, and the target jumps to
            // full weight.
            if (fadeLength > 0.001f)
                state->SetupFade(false, 1.0f, fadeLength);
            else
            {
                state->weight = 1.0f;
                // A fade still running from an earlier call would go on changing the weight, so
                // its flags are cleared along with setting it.
                state->flags &=
                    ~(AnimationState::kFading | AnimationState::kStopWhenFaded | AnimationState::kAutoFadeOutStarted);
            }
            state->fadeLength = fadeLength;
        }
        else if (fadeLength > 0.001f)
            state->SetupFade(true, 0.0f, fadeLength);
        else
        {
            // Stopping alone is not relied on for the weight, which is set to 0 as well.
            state->Stop();
            state->weight = 0.0f;
        }
    }
    // A direct play discards what was waiting on the same layers. UpdateQueuedAnimations passes
    // false, or starting one entry would throw away those behind it.
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (allLayers || queued->layer == target.layer)
            {
                queued->Stop();
                // The clone is only marked here and UpdateAnimation deletes it, since this method
                // can be called while that loop is running over m_States.
                queued->flags |= AnimationState::kAutoCleanup | AnimationState::kPendingDelete;
                m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
    }
    if (!found)
        LogNotAttached(target.name, GetInstanceID());
}

void Animation::BlendState(AnimationState& state, float targetWeight, float fadeLength)
{
    // Checked before anything is changed, so a foreign state is logged and left alone.
    if (!IsStateAttached(&state))
    {
        LogNotAttached(state.name, GetInstanceID());
        return;
    }
    state.SetEnabled(true);
    // Unlike a cross fade, this leaves the other states and the queue as they are, so several
    // states can be blended side by side.
    state.SetupFade(false, targetWeight, fadeLength);
    state.fadeLength = fadeLength;
}

AnimationState* Animation::QueueCrossFade(const core::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return nullptr;
    }
    return QueueCrossFadeState(*state, queueMode, playMode, fadeLength);
}

AnimationState* Animation::QueueCrossFadeState(AnimationState& state, int queueMode, int playMode, float fadeLength)
{
    // A clone is played instead of the state itself, so the same animation can be queued while it
    // is still running, or several times in a row.
    AnimationState* clone = CloneState(state);
    if (clone == nullptr)
    {
        LogNotAttached(state.name, GetInstanceID());
        return nullptr;
    }
    // Marks the clone as temporary. The returned pointer stays owned by m_States and becomes
    // invalid once the clone is removed.
    clone->flags |= AnimationState::kAutoCleanup;
    // Any queue mode other than kCompleteOthers starts the clone right away and clears the waiting
    // entries of the layers concerned.
    if (queueMode != kCompleteOthers)
        CrossFadeState(*clone, playMode, true, fadeLength);
    else
        m_Queue.push_back(QueuedAnimation{playMode, fadeLength, clone});
    return clone;
}

AnimationState* Animation::CloneState(AnimationState& source)
{
    BuildAnimationStates();
    if (!IsStateAttached(&source))
        return nullptr;
    AnimationState* clone = new AnimationState();
    const core::string sourceName = source.name;
    clone->Init(sourceName + kQueuedCloneSuffix, source.clip, source.wrapMode, true, AnimationClockNow());
    // With no clip the name is assigned here directly, so such a clone can also be told from its
    // source.
    if (source.clip == nullptr)
        clone->name = sourceName + kQueuedCloneSuffix;
    clone->parentName = sourceName;
    clone->layer = source.layer;
    // The clone takes over the source's curves in place of its own. With its dirty mask cleared it
    // asks only for a new sort, not for new bindings.
    clone->ReleaseCurves();
    clone->curves = source.curves;
    clone->dirtyMask = 0;
    m_States.push_back(clone);
    m_DirtyFlags |= kDirtySort;
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
    {
        // A clone that never started is dropped with the queue.
        if ((state->flags & AnimationState::kIsClone) != 0)
            state->flags |= AnimationState::kAutoCleanup | AnimationState::kPendingDelete;
        state->Stop();
    }
    m_Queue.clear();
}

void Animation::StopByName(const core::string& name)
{
    for (AnimationState* state : m_States)
    {
        const bool isClone = (state->flags & AnimationState::kIsClone) != 0;
        // Clones are found through parentName: stopping "Walk" also stops "Walk - Queued Clone".
        if (isClone ? state->parentName == name : state->name == name)
        {
            if (isClone)
                state->flags |= AnimationState::kAutoCleanup | AnimationState::kPendingDelete;
            state->Stop();
        }
    }
    // Queue entries are clones, so comparing parentName is enough to drop the waiting ones.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&name](const QueuedAnimation& q) { return q.state->parentName == name; }),
                  m_Queue.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0f);
}

void Animation::RewindByName(const core::string& name)
{
    // Only the first match is rewound, and states are not built for this call, so nothing happens
    // before they exist.
    for (AnimationState* state : m_States)
        if (state->name == name)
        {
            state->SetTime(0.0f);
            return;
        }
}

bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlayingByName(const core::string& name)
{
    AnimationState* state = GetState(name);
    if (state != nullptr && state->GetEnabled())
        return true;
    // The state itself may have stopped while a queued clone of it plays, and that counts as
    // playing too.
    for (const AnimationState* s : m_States)
        if ((s->flags & AnimationState::kIsClone) != 0 && s->parentName == name && s->GetEnabled())
            return true;
    return false;
}

void Animation::SyncLayer(int layer)
{
    // The layers are kept sorted and unique, so registering one twice has no effect and it is
    // synced once per update.
    auto position = std::lower_bound(m_SyncLayers.begin(), m_SyncLayers.end(), layer);
    if (position == m_SyncLayers.end() || *position != layer)
        m_SyncLayers.insert(position, layer);
}

// ---- Updating ----

void Animation::SyncLayerTime(int layer)
{
    // Brings the enabled states of a layer to the same relative position. Speed and time are
    // divided by each state's length, averaged by weight and scaled back. Lengths 1 and 2 with
    // weight 0.5, speed 1 and time 0.5 each give a relative speed of 0.75 and time of 0.375, so
    // the times become 0.375 and 0.75 and the speeds 0.75 and 1.5.
    float speedSum = 0.0f, timeSum = 0.0f, weightSum = 0.0f;
    for (const AnimationState* state : m_States)
    {
        // A length of 0 would divide by zero, so such states do not contribute to the average.
        if (!state->GetEnabled() || state->layer != layer || !(state->rangeStop != 0.0f))
            continue;
        const float w = std::max(state->weight, 0.0f);
        speedSum += w * state->speed / state->rangeStop;
        timeSum += w * float(state->time) / state->rangeStop;
        weightSum += w;
    }
    // Hardly any weight gives no useful average, and dividing by it is avoided; the states then
    // keep their own times.
    if (!(weightSum > 0.0001f))
        return;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || state->layer != layer)
            continue;
        const float length = state->rangeStop;
        state->syncedSpeed = speedSum / weightSum * length;
        state->time = timeSum / weightSum * length;
        state->wrappedTime = state->WrapTime(float(state->time));
        // The time has jumped rather than advanced, so the cursor state is marked for a resync.
        state->SetCursorState(AnimationState::kCursorResync);
    }
}

void Animation::GetQueueTimes(int layer, float& allLayers, float& oneLayer) const
{
    // Starting from 0 means an idle layer reports no time left, and a state already past its end
    // does not give a negative value.
    allLayers = 0.0f;
    oneLayer = 0.0f;
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        // Only wrap modes 0 and 1 come to an end. Others count as infinite, so an entry with a
        // finite fade waits until such a state is stopped.
        const float remaining = state->wrapMode == 0 || state->wrapMode == 1 ? float(state->rangeStop - state->time)
                                                                             : std::numeric_limits<float>::infinity();
        allLayers = std::max(allLayers, remaining);
        if (state->layer == layer)
            oneLayer = std::max(oneLayer, remaining);
    }
}

bool Animation::UpdateQueuedAnimations()
{
    bool sample = false;
    // Negative means "not worked out yet"; real results are never below 0. Entries with the same
    // need then share one pass over the states.
    float allLayers = -1.0f, oneLayer = -1.0f;
    int cachedLayer = 0;
    for (size_t i = 0; i < m_Queue.size();)
    {
        // A copy, because the entry is erased from the queue before its values are used.
        const QueuedAnimation entry = m_Queue[i];
        float remaining;
        // A kStopAll entry waits for the longest running state on any layer, other entries only
        // for their own layer.
        if (entry.mode == kStopAll)
        {
            if (allLayers < 0.0f)
            {
                float unused;
                GetQueueTimes(entry.state->layer, allLayers, unused);
            }
            remaining = allLayers;
        }
        else
        {
            if (oneLayer < 0.0f || cachedLayer != entry.state->layer)
            {
                float unused;
                GetQueueTimes(entry.state->layer, unused, oneLayer);
                cachedLayer = entry.state->layer;
            }
            remaining = oneLayer;
        }
        // The fade starts early enough to overlap the end of what is playing. With rangeStop 2.0,
        // time 1.8 and a fade of 0.3, only 0.2 remains, so it starts now; at time 1.5 it would
        // still wait.
        if (entry.fadeTime >= remaining)
        {
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            CrossFadeState(*entry.state, entry.mode, false, entry.fadeTime);
            sample = true;
            // Starting an entry changes which states are enabled, so the cached times no longer
            // hold for the entries behind it.
            allLayers = oneLayer = -1.0f;
        }
        else
            ++i;
    }
    return sample;
}

void Animation::ShowStoppedStates(std::vector<AnimationState*>& stopped)
{
    for (AnimationState* state : stopped)
    {
        state->savedWeight = state->weight;
        // Puts the wrapped time kept from the moment of stopping in place for sampling.
        // UpdateAnimation swaps again afterwards, which restores both values.
        std::swap(state->stoppedWrappedTime, state->wrappedTime);
        // Just above the threshold sampling and blending apply.
        state->weight = 0.0001001f;
        state->flags |= AnimationState::kEnabled;
    }
}

void Animation::UpdateAnimation(double now)
{
    // Layers are synced before time advances, so the states move on from a common position.
    for (int layer : m_SyncLayers)
        SyncLayerTime(layer);

    // Collects states that ended in this update, so that their last pose is still sampled once.
    std::vector<AnimationState*> stopped;
    bool needsSample = false;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // UpdateTime can run event handlers, so the flags are read again afterwards. A state
        // marked for deletion is not collected.
        if (state->GetEnabled() && state->UpdateTime(this, now) && (state->flags & AnimationState::kPendingDelete) == 0)
            stopped.push_back(state);
        // An event handler may have changed the list.
        if (i >= m_States.size() || m_States[i] != state)
            continue;
        if (state->clip != nullptr && state->GetEnabled() && state->weight > 0.0001f)
            needsSample = true;
        // Changes noted on single states are gathered into the component's flags and then cleared,
        // so each is handled once.
        m_DirtyFlags |= UInt32(state->dirtyMask);
        state->dirtyMask = 0;
        // The one place where marked states are deleted. Every pointer to the state, in the queue,
        // in stopped and in m_States, is removed before the delete.
        if ((state->flags & AnimationState::kPendingDelete) != 0)
        {
            m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                         [state](const QueuedAnimation& q) { return q.state == state; }),
                          m_Queue.end());
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            m_States.erase(m_States.begin() + std::ptrdiff_t(i));
            delete state;
            m_DirtyFlags |= kDirtySort;
            m_ActiveStateCount = 0;
            continue;
        }
        ++i;
    }
    // Runs after the time update, so the remaining times are current, and before sampling, so a
    // newly started clone shows in the same update.
    if (UpdateQueuedAnimations())
        needsSample = true;
    if (!stopped.empty())
    {
        ShowStoppedStates(stopped);
        needsSample = true;
    }
    if (needsSample)
        SampleInternal();
    for (AnimationState* state : stopped)
    {
        // The stopped states were enabled only for sampling. Weight and wrapped time are put back
        // and the enabled flag is cleared again.
        state->weight = state->savedWeight;
        std::swap(state->stoppedWrappedTime, state->wrappedTime);
        state->flags &= ~AnimationState::kEnabled;
    }
}

void Animation::Sample()
{
    // Applies the current times and weights without advancing them. Queue entries are not started
    // and marked states are not deleted here.
    bool needsSample = false;
    for (AnimationState* state : m_States)
    {
        if (state->clip != nullptr && state->GetEnabled() && state->weight > 0.0001f)
            needsSample = true;
        m_DirtyFlags |= UInt32(state->dirtyMask);
        state->dirtyMask = 0;
    }
    if (needsSample)
        SampleInternal();
}

// ---- Network records ----

int Animation::GetNetworkStateCount()
{
    // The states are built first, so the count covers the clips even if nothing has been played
    // yet.
    BuildAnimationStates();
    return int(m_States.size());
}

// ---- Serialization ----

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Animation, "m_Animation");
    transfer.Transfer(m_Animations, "m_Animations");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 2 data holds a bool in place of the culling type: true becomes
        // kBasedOnRenderers, false kAlwaysAnimate.
        if (transfer.IsStoredVersion(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? kBasedOnRenderers : kAlwaysAnimate;
        }
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    // The bools before this take single bytes; aligning puts the culling type on a proper
    // boundary. It is part of the stored layout, so it must not be moved.
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    // Folded before the range check below, otherwise a stored 2 or 3 would be treated as out of
    // range instead of becoming kBasedOnRenderers.
    m_CullingType = StoredCullingType(m_CullingType);
    // Another stored type would be culled by renderers it never watches.
    if constexpr (TransferFunction::kIsReading)
        m_CullingType =
            StoredValueCheck::Check(StoredValueSite(*this), "m_CullingType", m_CullingType,
                                    StoredValueContract::Between(kAlwaysAnimate, kBasedOnRenderers), kAlwaysAnimate);
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)
