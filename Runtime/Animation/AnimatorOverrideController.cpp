/*
 * Stands in for another animator controller: questions about its constant, strings and state
 * machine behaviours are passed on to the wrapped controller, while its clip list is answered with
 * override clips put in place of the originals. The override records are the lasting data; two
 * clip list caches and the binding set are derived from them and from the wrapped controller,
 * built when first asked for. Whatever changes the wrapped controller or the records has to go
 * through ClearAsset before users can see the new clips. Change notices travel outwards, from the
 * wrapped controller through this one to its own users.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(AnimatorOverrideController, 221, kClassFlagNone);

namespace
{
// Longer chains than this are taken for a ring as well.
const int kMaxChainLength = 64;
} // namespace

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Clips(label), m_Allocator(label), m_ControllerNode(this),
      m_OriginalClipsCache(label), m_AnimationClipsCache(label)
{
}

// The binding set comes from m_Allocator, so it has to be released here, while that member still
// exists.
AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearAsset();
}

void AnimatorOverrideController::InitializeClass()
{
    // The wrapped controller and the override clips tell of their changes.
    RegisterMessageHandler<&AnimatorOverrideController::OnWrappedChanged>(kDidModifyAnimatorController);
    // A changed or deleted clip takes the same path as a changed controller, since either can make
    // the clip caches and the binding set stale.
    RegisterMessageHandler<&AnimatorOverrideController::OnWrappedChanged>(kDidModifyMotion);
    RegisterMessageHandler<&AnimatorOverrideController::OnWrappedChanged>(kDidDeleteMotion);
}

// The clip caches and the binding set are not transferred, as they can be derived again from these
// two members.
template <class TransferFunction> void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Controller);
    TRANSFER(m_Clips);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

void AnimatorOverrideController::OnWrappedChanged()
{
    // Clearing comes before the notice, so a user that asks for clips or bindings while handling
    // it gets freshly built ones. The notice is the controller kind even when a clip changed,
    // which is what an override controller wrapped around this one listens for.
    ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::CleanupBeforeDestroy()
{
    m_ControllerNode.Clear();
    RuntimeAnimatorController::CleanupBeforeDestroy();
}

// Leaves the user list of the previous controller and joins that of the present one. When
// GetAnimatorController answers null, for a ring as well as for no controller, the node stays
// unlinked and no notices arrive through it.
void AnimatorOverrideController::LinkToController()
{
    m_ControllerNode.Clear();
    if (RuntimeAnimatorController* wrapped = GetAnimatorController())
        m_ControllerNode.SetTarget(wrapped->GetObjectUsers());
}

void AnimatorOverrideController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    RuntimeAnimatorController::AwakeAfterLoad(mode);
    LinkToController();
    NotifyObjectUsers(kDidModifyAnimatorController);
    // A user handling the notice above may already have asked for the binding set and so had it
    // built; the check avoids building it twice.
    if (m_AnimationSetBindings == nullptr)
        BuildAsset();
}

// Returns the directly wrapped controller, not the innermost one, after walking the whole chain to
// see that it ends. If A wraps B and B wraps A, the walk from A passes B at step 0 and meets A at
// step 1, so A gets null.
RuntimeAnimatorController* AnimatorOverrideController::GetAnimatorController() const
{
    RuntimeAnimatorController* wrapped = m_Controller.Get();
    // The setter refuses another override controller, but stored data may
    // chain them, and a chain that comes back here would have every question
    // and every change notice go round for ever: such a controller wraps
    // nothing.
    const RuntimeAnimatorController* link = wrapped;
    for (int step = 0; link != nullptr && link->Is<AnimatorOverrideController>(); ++step)
    {
        // The step limit catches a ring that does not include this object, such as A to B to C and
        // back to B, where link never equals A. Up to 64 override controllers below this one are
        // accepted.
        if (link == this || step == kMaxChainLength)
        {
            // This runs on nearly every query, so the flag keeps the refusal to one log entry per
            // object.
            if (!m_RingReported)
            {
                m_RingReported = true;
                StoredValueCheck::Refuse(StoredValueSite(*this), "m_Controller",
                                         FormatString("'%s' leads back to this override controller; no controller "
                                                      "is used",
                                                      wrapped->GetName()));
            }
            return nullptr;
        }
        link = static_cast<const AnimatorOverrideController*>(link)->m_Controller.Get();
    }
    return wrapped;
}

ossira::ControllerConstant* AnimatorOverrideController::GetControllerConstant(bool build)
{
    RuntimeAnimatorController* wrapped = GetAnimatorController();
    return wrapped != nullptr ? wrapped->GetControllerConstant(build) : nullptr;
}

// Can still return null after the build attempt, when there is no wrapped controller or it has no
// constant. The next call then tries again.
AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_AnimationSetBindings == nullptr)
        BuildAsset();
    return m_AnimationSetBindings;
}

core::string AnimatorOverrideController::StringFromID(UInt32 id) const
{
    RuntimeAnimatorController* wrapped = GetAnimatorController();
    return wrapped != nullptr ? wrapped->StringFromID(id) : core::string();
}

dynamic_array<InstanceID> AnimatorOverrideController::GetStateMachineBehaviours()
{
    RuntimeAnimatorController* wrapped = GetAnimatorController();
    return wrapped != nullptr ? wrapped->GetStateMachineBehaviours() : dynamic_array<InstanceID>(kMemAnimation);
}

const StateMachineBehaviourVectorDescription* AnimatorOverrideController::GetStateMachineBehaviourVectorDescription()
{
    // A shared empty description lets callers without a wrapped controller read through the
    // pointer without a null test.
    static const StateMachineBehaviourVectorDescription empty;
    RuntimeAnimatorController* wrapped = GetAnimatorController();
    return wrapped != nullptr ? wrapped->GetStateMachineBehaviourVectorDescription() : &empty;
}

bool AnimatorOverrideController::GetMultiThreadedStateMachine() const
{
    RuntimeAnimatorController* wrapped = GetAnimatorController();
    return wrapped != nullptr && wrapped->GetMultiThreadedStateMachine();
}

// Linear search by instance ID; if stored data holds two records for one original, the first wins.
// The pointer goes into m_Clips and is no longer valid once that array grows.
AnimationClipOverride* AnimatorOverrideController::FindOverride(InstanceID original)
{
    for (AnimationClipOverride& record : m_Clips)
        if (record.m_OriginalClip.GetInstanceID() == original)
            return &record;
    return nullptr;
}

const AnimationClipOverride* AnimatorOverrideController::FindOverride(InstanceID original) const
{
    return const_cast<AnimatorOverrideController*>(this)->FindOverride(original);
}

// Keeps the order, length and duplicates of the wrapped list, because clip indices refer to
// positions in it. With originals 10, 20, 10 and an effective clip 30 for 10, the result is 30,
// 20, 30. An empty cache counts as not built, so a wrapped controller without clips is asked each
// time.
AnimationClipVector AnimatorOverrideController::GetAnimationClipList()
{
    if (!m_AnimationClipsCache.empty())
        return m_AnimationClipsCache;
    if (RuntimeAnimatorController* wrapped = GetAnimatorController())
    {
        const AnimationClipVector originals = wrapped->GetAnimationClipList();
        m_AnimationClipsCache.reserve(originals.size());
        for (InstanceID clip : originals)
        {
            const AnimationClipOverride* record = FindOverride(clip);
            m_AnimationClipsCache.push_back(record != nullptr ? record->GetEffectiveClipID() : clip);
        }
    }
    return m_AnimationClipsCache;
}

// The distinct originals in ascending ID order, unlike GetAnimationClipList. The reference is to
// the cache, which ClearAsset empties.
const AnimationClipVector& AnimatorOverrideController::GetOriginalClips()
{
    if (!m_OriginalClipsCache.empty())
        return m_OriginalClipsCache;
    if (RuntimeAnimatorController* wrapped = GetAnimatorController())
    {
        // If the wrapped controller is itself an override controller, this list already holds its
        // replacements, and those are the originals here.
        const AnimationClipVector originals = wrapped->GetAnimationClipList();
        m_OriginalClipsCache.assign(originals.begin(), originals.end());
        // std::unique removes only adjacent duplicates, hence the sort: 20, 10, 20 becomes 10, 20,
        // 20 and then 10, 20.
        std::sort(m_OriginalClipsCache.begin(), m_OriginalClipsCache.end());
        const auto end = std::unique(m_OriginalClipsCache.begin(), m_OriginalClipsCache.end());
        m_OriginalClipsCache.resize_uninitialized(static_cast<size_t>(end - m_OriginalClipsCache.begin()));
    }
    return m_OriginalClipsCache;
}

// Runs parallel to GetOriginalClips: entry i is the override for original i, or kInstanceIDNone
// where no record exists.
AnimationClipVector AnimatorOverrideController::GetAnimationClips()
{
    const AnimationClipVector& originals = GetOriginalClips();
    AnimationClipVector overrides(kMemDynamicArray);
    overrides.reserve(originals.size());
    for (InstanceID original : originals)
    {
        const AnimationClipOverride* record = FindOverride(original);
        overrides.push_back(record != nullptr ? record->GetOverrideClipID() : kInstanceIDNone);
    }
    return overrides;
}

void AnimatorOverrideController::SetAnimatorController(InstanceID controller)
{
    Object* object = PPtr<Object>::Dereference(controller);
    if (object != nullptr && object->Is<AnimatorOverrideController>())
    {
        ErrorString(FormatString("Cannot nest AnimatorOverrideController '%s' with '%s'.", object->GetName(), GetName())
                        .c_str(),
                    GetInstanceID());
        return;
    }
    // Setting the same controller again keeps the built data and sends no notice.
    if (controller == m_Controller.GetInstanceID())
        return;
    m_Controller.SetInstanceID(controller);
    // Linking reads m_Controller, so it follows the assignment. The override records are kept, and
    // apply again wherever the new controller uses the same originals.
    LinkToController();
    ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

// The index counts in the sorted, duplicate-free list, not in the wrapped controller's clip order.
InstanceID AnimatorOverrideController::GetOriginalClip(int index)
{
    const AnimationClipVector& originals = GetOriginalClips();
    return index < 0 || static_cast<size_t>(index) >= originals.size() ? kInstanceIDNone : originals[index];
}

// kInstanceIDNone can mean either that no record exists or that the record has no replacement.
InstanceID AnimatorOverrideController::GetOverrideClip(InstanceID original) const
{
    const AnimationClipOverride* record = FindOverride(original);
    return record != nullptr ? record->GetOverrideClipID() : kInstanceIDNone;
}

// The clip must also resolve to an object: an ID that is still listed but whose clip is gone does
// not count.
bool AnimatorOverrideController::IsOriginalClip(InstanceID clip)
{
    RuntimeAnimatorController* wrapped = GetAnimatorController();
    if (wrapped == nullptr || PPtr<Object>::Dereference(clip) == nullptr)
        return false;
    const AnimationClipVector clips = wrapped->GetAnimationClipList();
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

// An original without a record is returned itself, whichever form is asked for.
// returnEffectiveClip matters only when a record exists; without it the record's replacement comes
// back as stored, possibly none.
InstanceID AnimatorOverrideController::GetClip(InstanceID original, bool returnEffectiveClip)
{
    if (!IsOriginalClip(original))
        return kInstanceIDNone;
    const AnimationClipOverride* record = FindOverride(original);
    if (record == nullptr)
        return original;
    return returnEffectiveClip ? record->GetEffectiveClipID() : record->GetOverrideClipID();
}

// When several clips share the name, the first in the wrapped controller's order is taken. Entries
// that do not resolve are skipped.
InstanceID AnimatorOverrideController::FindOriginalClipByName(const char* name)
{
    RuntimeAnimatorController* wrapped = GetAnimatorController();
    if (wrapped == nullptr || name == nullptr || name[0] == 0)
        return kInstanceIDNone;
    for (InstanceID clip : wrapped->GetAnimationClipList())
    {
        Object* object = PPtr<Object>::Dereference(clip);
        if (object != nullptr && std::strcmp(object->GetName(), name) == 0)
            return clip;
    }
    return kInstanceIDNone;
}

InstanceID AnimatorOverrideController::GetClipByName(const char* name, bool returnEffectiveClip)
{
    const InstanceID original = FindOriginalClipByName(name);
    if (PPtr<Object>::Dereference(original) == nullptr)
        return kInstanceIDNone;
    const AnimationClipOverride* record = FindOverride(original);
    if (record == nullptr)
        return original;
    return returnEffectiveClip ? record->GetEffectiveClipID() : record->GetOverrideClipID();
}

// Does not check that original belongs to the wrapped controller; SetClip and SetClipByName do so
// first. Assigning kInstanceIDNone keeps the record and only empties its replacement.
void AnimatorOverrideController::AssignOverride(InstanceID original, InstanceID replacement, bool notify)
{
    if (AnimationClipOverride* record = FindOverride(original))
        record->m_OverrideClip.SetInstanceID(replacement);
    else
    {
        // Doubles the capacity when full (1, 2, 4, 8), so that a long run of new overrides seldom
        // moves the records.
        if (m_Clips.size() == m_Clips.capacity())
            m_Clips.reserve(m_Clips.empty() ? 1 : m_Clips.size() * 2);
        AnimationClipOverride added;
        added.m_OriginalClip.SetInstanceID(original);
        added.m_OverrideClip.SetInstanceID(replacement);
        m_Clips.push_back(added);
    }
    // With notify false the caches and the binding set keep the earlier clips, so a batch of
    // assignments can be finished by one SendNotification instead of a rebuild per clip.
    if (notify)
        ClearAsset();
    NotifyObjectUsers(kDidModifyOverrideClip);
}

void AnimatorOverrideController::SetClip(InstanceID original, InstanceID replacement, bool notify)
{
    if (IsOriginalClip(original))
        AssignOverride(original, replacement, notify);
}

void AnimatorOverrideController::SetClipByName(const char* name, InstanceID replacement, bool notify)
{
    const InstanceID original = FindOriginalClipByName(name);
    if (PPtr<Object>::Dereference(original) != nullptr)
        AssignOverride(original, replacement, notify);
}

void AnimatorOverrideController::SendNotification()
{
    ClearAsset();
    NotifyObjectUsers(kDidModifyOverrideClip);
}

// Follows the chain to the first controller that is not an override controller; one that is none
// itself comes back unchanged. Null results when the chain ends in nothing, forms a ring or is
// still not through after the step limit.
RuntimeAnimatorController* AnimatorOverrideController::FindInnermostController(RuntimeAnimatorController* controller)
{
    if (controller == nullptr || !controller->Is<AnimatorOverrideController>())
        return controller;
    RuntimeAnimatorController* wrapped = static_cast<AnimatorOverrideController*>(controller)->GetAnimatorController();
    // Nesting is refused when set, so a chain is short; a loop in loaded
    // data ends after as many steps as there can be links.
    for (int step = 0; step < kMaxChainLength && wrapped != nullptr && wrapped->Is<AnimatorOverrideController>();
         ++step)
        wrapped = static_cast<AnimatorOverrideController*>(wrapped)->GetAnimatorController();
    return wrapped != nullptr && wrapped->Is<AnimatorOverrideController>() ? nullptr : wrapped;
}

void AnimatorOverrideController::BuildAsset()
{
    // Frees the previous set before its pointer is overwritten, and empties the caches so that the
    // list below is made from the current records.
    ClearAsset();
    RuntimeAnimatorController* wrapped = GetAnimatorController();
    // Without a usable wrapped controller (it may load later, in another
    // bundle) the override records stay; only the binding set is left out.
    if (wrapped == nullptr || wrapped->GetControllerConstant(true) == nullptr)
        return;
    CollectAnimationClips();
    // The list has the wrapped controller's order, so the clip indices in its constant pick the
    // replaced clips in this set.
    m_AnimationSetBindings = CreateAnimationSetBindingsFromIDs(GetAnimationClipList(), m_Allocator);
}

// Drops what is derived and leaves the override records alone. Binding set pointers handed out
// earlier are invalid afterwards.
void AnimatorOverrideController::ClearAsset()
{
    m_OriginalClipsCache.clear_dealloc();
    m_AnimationClipsCache.clear_dealloc();
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    // Null marks the set as not built, which makes GetAnimationSetBindings build it again and
    // keeps a repeated clear from destroying it twice.
    m_AnimationSetBindings = nullptr;
}
