/*
 * Turns path requests of one agent into queued searches and passes the results through an ordered
 * list of modifiers. The single and multi-target request functions prepare a path and meet in
 * LaunchPath, which replaces the running request, runs the before-search pass and queues the path.
 * Results return through delegates to OnPathDoneWith, which drops anything not belonging to the
 * current request, runs the after-search pass and informs the listeners. Modifiers enter the list
 * either by being attached to a seeker or, as components, by registering themselves on wake-up.
 */
#include "plugins/pathfinding/SeekerModifier.h"

#include <algorithm>
#include <string>
#include <vector>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/GL.h"
#include "managed/engine/Object.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/MultiTargetPath.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/StoredComponentValues.h"

namespace Pathfinding
{
// All three slots are abstract here. The two base classes below fill only PreProcess, so each
// concrete modifier has to supply GetOrder and Apply.
void ISeekerModifier::DefineClass(ro2ded::ClassBuilder<ISeekerModifier>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ISeekerModifier")
        .Interface()
        .AbstractMethod("GetOrder", GetOrderSlot)
        .AbstractMethod("Apply", ApplySlot)
        .AbstractMethod("PreProcess", PreProcessSlot);
}

Seeker::Seeker()
{
    endpointModifier = ro2ded::New<EndpointModifier>();
    tagPenalties = System::ArrayOf<int32_t>::New(32);
    modifiers = ro2ded::New<System::Collections::Generic::List<ISeekerModifier*>>();
    // Both handlers are made once and shared by all requests of this seeker. They differ only in
    // the flags they pass to OnPathDoneWith.
    completeHandler = OnPathDelegate::Create(this, &Seeker::OnPathDone);
    partialHandler = OnPathDelegate::Create(this, &Seeker::OnPartialPathDone);
}

// A seeker that never requested anything counts as done. A path exactly at kPathReturning does
// not, because its result is still being handed back.
bool Seeker::IsDone()
{
    return currentPath == nullptr || currentPath->GetStage() > kPathReturning;
}

PointToPointPath* Seeker::CreatePath(DazazEngine::Vector3 start, DazazEngine::Vector3 end,
                                     System::Func<DazazEngine::Vector3>* startProvider)
{
    return PointToPointPath::Construct(start, end, nullptr, startProvider);
}

Path* Seeker::StartPathPlain(DazazEngine::Vector3 start, DazazEngine::Vector3 end)
{
    // Without a request callback the result is announced through pathCallback alone. The mask -1
    // has every bit set, so no graph is excluded.
    return StartPathObject(CreatePath(start, end, nullptr), nullptr, -1);
}

Path* Seeker::StartPathWithProvider(DazazEngine::Vector3 start, DazazEngine::Vector3 end,
                                    System::Func<DazazEngine::Vector3>* startProvider)
{
    return StartPathObject(CreatePath(start, end, startProvider), nullptr, -1);
}

// The callback belongs to this request and is replaced by the next one, unlike pathCallback, which
// stays across requests.
Path* Seeker::StartPath(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* callback,
                        int32_t graphMask)
{
    return StartPathObject(CreatePath(start, end, nullptr), callback, graphMask);
}

Path* Seeker::StartPathObject(Path* path, OnPathDelegate* callback, int32_t graphMask)
{
    ro2ded::NullCheck(path);
    // The seeker's own tag settings overwrite whatever a caller-built path carried. The callback
    // is combined instead, so a delegate already on the path is still called.
    path->enabledTags = traversableTagMask;
    path->SetTagPenalties(tagPenalties);
    path->callback = ro2ded::Combine(path->callback, completeHandler);
    ro2ded::NullCheck(path->nearestNodeConstraint)->graphMask = graphMask;
    LaunchPath(path, callback);
    return currentPath;
}

MultiTargetPath* Seeker::StartMultiTargetPath(DazazEngine::Vector3 start, System::ArrayOf<DazazEngine::Vector3>* ends,
                                              bool pathsForAll, OnPathDelegate* callback, int32_t graphMask)
{
    MultiTargetPath* path = MultiTargetPath::Construct(start, ends, nullptr, nullptr);
    path->searchAllTargets = pathsForAll;
    return StartMultiTargetPathObject(path, callback, graphMask);
}

// Takes many starts and one end, but from here on the path is handled exactly like the forward
// form, with the per-target results running over the starts.
MultiTargetPath* Seeker::StartMultiTargetPathReversed(System::ArrayOf<DazazEngine::Vector3>* starts,
                                                      DazazEngine::Vector3 end, bool pathsForAll,
                                                      OnPathDelegate* callback, int32_t graphMask)
{
    MultiTargetPath* path = MultiTargetPath::ConstructReversed(starts, end, nullptr, nullptr);
    path->searchAllTargets = pathsForAll;
    return StartMultiTargetPathObject(path, callback, graphMask);
}

// Each target's result passes the after-search modifiers through the
// partial handler; the final hand-back only calls back.
MultiTargetPath* Seeker::StartMultiTargetPathObject(MultiTargetPath* path, OnPathDelegate* callback, int32_t graphMask)
{
    ro2ded::NullCheck(path);
    const int32_t count = ro2ded::NullCheck(path->targetPoints)->get_Length();
    // One slot per target point, all holding the same handler. An array the caller had placed on
    // the path is replaced.
    path->targetCallbacks = System::ArrayOf<OnPathDelegate*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        path->targetCallbacks->Data()[i] = partialHandler;
    path->callback = ro2ded::Combine(path->callback, OnPathDelegate::Create(this, &Seeker::OnMultiPathDone));
    ro2ded::NullCheck(path->nearestNodeConstraint)->graphMask = graphMask;
    LaunchPath(path, callback);
    return path;
}

// Common end of all requests. The earlier path is failed only while it has not got past searching
// and still has the id noted at its launch; an object that has since taken another id no longer
// stands for this seeker's request and is left alone.
void Seeker::LaunchPath(Path* path, OnPathDelegate* callback)
{
    // The earlier request is superseded: failed now, its result dropped
    // when it comes back.
    if (currentPath != nullptr && currentPath->GetStage() <= kPathSearching &&
        currentPathId == currentPath->GetPathId())
    {
        currentPath->Fail();
        currentPath->RecordError(System::String::New("Replaced by a newer request of its seeker"));
    }
    // These fields must be set before the path is queued, because OnPathDoneWith recognises a
    // result by comparing it with currentPath. The before-search pass also has to come first, so
    // that its changes are in place when the search begins.
    currentPath = path;
    requestCallback = callback;
    currentPathId = path->GetPathId();
    RunModifiers(kBeforeSearch, currentPath);
    AstarPath::StartPath(currentPath, false);
}

// Compares instead of subtracting, since the difference of two far-apart orders can overflow an
// int32_t.
int32_t Seeker::ComparePriority(ISeekerModifier* a, ISeekerModifier* b)
{
    const int32_t x = a->GetOrder();
    const int32_t y = b->GetOrder();
    return x < y ? -1 : (x > y ? 1 : 0);
}

void Seeker::RegisterModifier(ISeekerModifier* modifier)
{
    if (modifiers == nullptr)
        modifiers = ro2ded::New<System::Collections::Generic::List<ISeekerModifier*>>();
    // Adding the same modifier twice makes it run twice in each pass. GetOrder is called during
    // this sort, so a modifier must know its order before it registers, and a later change takes
    // effect only at the next registration.
    modifiers->Add(modifier);
    std::vector<ISeekerModifier*> sorted;
    for (int32_t i = 0; i < modifiers->get_Count(); ++i)
        sorted.push_back(modifiers->At(i));
    // With orders 0 and 20 present, adding 10 gives 0, 10, 20. std::sort is not stable, so
    // modifiers with equal orders may run in either sequence and must not depend on each other.
    std::sort(sorted.begin(), sorted.end(),
              [](ISeekerModifier* a, ISeekerModifier* b) { return ComparePriority(a, b) < 0; });
    for (int32_t i = 0; i < modifiers->get_Count(); ++i)
        modifiers->At(i) = sorted[static_cast<size_t>(i)];
}

void Seeker::DeregisterModifier(ISeekerModifier* modifier)
{
    RemoveModifier(modifier);
}

// Matches by object identity and returns false when the modifier is not in the list. Removal keeps
// the rest in order, so no new sort is needed. A modifier registered twice stays in once.
bool Seeker::RemoveModifier(ISeekerModifier* modifier)
{
    if (modifiers == nullptr)
        return false;
    for (int32_t i = 0; i < modifiers->get_Count(); ++i)
    {
        if (modifiers->At(i) == modifier)
        {
            modifiers->RemoveAt(i);
            return true;
        }
    }
    return false;
}

void Seeker::RunModifiers(int32_t pass, Path* path)
{
    // Any pass value other than kBeforeSearch selects the after-search side, here and in the loop.
    // The hook runs ahead of all modifiers, even when the list is null or empty.
    OnPathDelegate* hook = pass == kBeforeSearch ? beforeSearchHook : afterSearchHook;
    if (hook != nullptr)
        hook->Invoke(path);
    if (modifiers == nullptr)
        return;
    // The count is read again at every step: a modifier may change the list.
    for (int32_t i = 0; i < modifiers->get_Count(); ++i)
    {
        ISeekerModifier* modifier = modifiers->At(i);
        // Only modifiers that are engine behaviours can be switched off through their enabled
        // flag. Plain objects such as those based on SeekerModifier have no such flag and run each
        // time.
        if (auto* behaviour = ro2ded::As<DazazEngine::Behaviour>(modifier))
        {
            if (DazazEngine::Object::ObjectNotEqual(behaviour, nullptr) && !behaviour->get_enabled())
                continue;
        }
        if (pass == kBeforeSearch)
            modifier->PreProcess(path);
        else
            modifier->Apply(path);
    }
}

// Gives back the claim that OnPathDoneWith took for this seeker. Clearing the field makes a
// repeated call harmless, so the claim is not released twice.
void Seeker::ReleaseHeldPath()
{
    if (heldPath == nullptr)
        return;
    heldPath->Release(this, true);
    heldPath = nullptr;
}

// Shared by three handlers: a single path runs modifiers and calls back, a per-target result only
// runs modifiers, and the final multi-target hand-back only calls back, since its targets were
// already processed.
void Seeker::OnPathDoneWith(Path* path, bool runModifiers, bool sendCallbacks)
{
    if (path != nullptr && path != currentPath && sendCallbacks)
        return;
    // The seeker may have been destroyed while its path was being searched. The engine's
    // comparison reports a destroyed object as equal to null, which a plain pointer test would
    // miss.
    if (DazazEngine::Object::ObjectEqual(this, nullptr))
        return;
    // The first test lets results without callbacks pass, so this one stops a null path and
    // per-target results of a request that has been replaced.
    if (path == nullptr || path != currentPath)
        return;
    // A failed path skips the modifiers but still reaches the callbacks below, so listeners have
    // to check its completion state themselves.
    if (path->GetCompletion() != Error && runModifiers)
        RunModifiers(kAfterSearch, currentPath);
    if (!sendCallbacks)
        return;
    // The claim is taken before any callback runs and is matched by one release: at the end of
    // this function, when the next result replaces the held path, or in ReleaseHeldPath.
    path->AddClaim(this);
    lastNodePath = path->nodePath;
    lastPointPath = path->vectorPath;
    // The request's own callback comes before the general one. Either may start a new request,
    // which changes currentPath, so the code below keeps using the path parameter.
    if (requestCallback != nullptr)
        requestCallback->Invoke(path);
    if (pathCallback != nullptr)
        pathCallback->Invoke(path);
    if (heldPath != nullptr)
        heldPath->Release(this, true);
    heldPath = path;
    // The path is held on to only for OnDrawGizmos, which reads its lists in later frames. With
    // drawing off, the claim ends here.
    if (!drawPathGizmos)
    {
        path->Release(this, true);
        heldPath = nullptr;
    }
}

void Seeker::Awake()
{
    endpointModifier->AttachToSeeker(this);
}

// A search still under way is not failed here. Its result is dropped later by the destroyed-seeker
// test in OnPathDoneWith.
void Seeker::OnDestroy()
{
    ReleaseHeldPath();
    endpointModifier->DetachFromSeeker(this);
}

void Seeker::OnDrawGizmos()
{
    // Without a node list nothing is drawn, not even the point path.
    if (lastNodePath == nullptr || !drawPathGizmos)
        return;
    if (drawNodeGizmos)
    {
        DazazEngine::Gizmos::set_color(DazazEngine::Color{0.7f, 0.5f, 0.1f, 0.5f});
        // Draws one line per neighbouring pair, so four nodes give three lines. Comparing i + 1
        // with the count keeps empty and one-element lists from drawing or reading past the end.
        for (int32_t i = 0; i + 1 < lastNodePath->get_Count(); ++i)
            DazazEngine::Gizmos::DrawLine(Int3::ToVector3(lastNodePath->At(i)->position),
                                          Int3::ToVector3(lastNodePath->At(i + 1)->position));
    }
    DazazEngine::Gizmos::set_color(DazazEngine::Color{0.0f, 1.0f, 0.0f, 1.0f});
    if (lastPointPath != nullptr)
        for (int32_t i = 0; i + 1 < lastPointPath->get_Count(); ++i)
            DazazEngine::Gizmos::DrawLine(lastPointPath->At(i), lastPointPath->At(i + 1));
}

void Seeker::OnAfterDeserialize()
{
    // The endpoint modes are stored with the seeker: one that is no mode
    // would fail every path that comes back.
    if (endpointModifier != nullptr)
    {
        const StoredValueSite site = StoredSiteOf(this, "Seeker");
        const StoredValueContract modes =
            StoredValueContract::Between(EndpointModifier::NodePosition, EndpointModifier::ClosestOnConnection);
        // Each checked value is written back to its field, so the modifier works with the result
        // of the check and not with the raw stored number.
        endpointModifier->startSnapping =
            StoredValueCheck::Check(site, "endpointModifier.startSnapping", endpointModifier->startSnapping, modes,
                                    EndpointModifier::ClosestOnNode);
        endpointModifier->endSnapping =
            StoredValueCheck::Check(site, "endpointModifier.endSnapping", endpointModifier->endSnapping, modes,
                                    EndpointModifier::ClosestOnNode);
    }
    // A negative penalty would wrap to a cost of about four billion.
    if (tagPenalties != nullptr)
    {
        const StoredValueSite site = StoredSiteOf(this, "Seeker");
        for (int32_t tag = 0; tag < tagPenalties->get_Length(); ++tag)
        {
            // The index is put into the field name so that each entry is identified separately,
            // for example as tagPenalties[3]. Read as unsigned, a stored -1 would be 4294967295.
            const std::string field = "tagPenalties[" + std::to_string(tag) + "]";
            tagPenalties->Data()[tag] = StoredValueCheck::Check(site, field.c_str(), tagPenalties->Data()[tag],
                                                                StoredValueContract::AtLeast(0), 0);
        }
    }
    // Here -1 means that there is nothing to move. A stored 5 becomes the new mask, and the old
    // field then goes back to -1, so a later load cannot overwrite a mask that was changed in the
    // meantime. Only the first half of the pair is carried over.
    if (legacyTraversableTags.first != -1)
    {
        traversableTagMask = legacyTraversableTags.first;
        legacyTraversableTags = TagMaskPair(-1, -1);
    }
}

void Seeker::DefineClass(ro2ded::ClassBuilder<Seeker>& c)
{
    // The registered strings are separate from the C++ names, and several differ:
    // legacyTraversableTags is registered as traversableTags, and the request functions share the
    // overloaded names StartPath and StartMultiTargetPath. Renaming a C++ member must leave its
    // string alone, or lookups by name stop finding it.
    c.Name(kPathfindingAssembly, "", "Seeker")
        .Parent<DazazEngine::MonoBehaviour>()
        .Implements<DazazEngine::ISerializationCallbackReceiver>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<DazazEngine::ComponentMenuAttribute>(System::String::New("Pathfinding/Seeker")); })
        .Field("drawPathGizmos", &Seeker::drawPathGizmos)
        .Field("drawNodeGizmos", &Seeker::drawNodeGizmos)
        .Field("endpointModifier", &Seeker::endpointModifier)
        .Field("traversableTagMask", &Seeker::traversableTagMask)
        .Field("traversableTags", &Seeker::legacyTraversableTags)
        .Field("tagPenalties", &Seeker::tagPenalties)
        .Field("pathCallback", &Seeker::pathCallback)
        .Field("beforeSearchHook", &Seeker::beforeSearchHook)
        .Field("afterSearchHook", &Seeker::afterSearchHook)
        .Field("lastPointPath", &Seeker::lastPointPath, ro2ded::kFieldPrivate)
        .Field("lastNodePath", &Seeker::lastNodePath, ro2ded::kFieldPrivate)
        .Field("currentPath", &Seeker::currentPath, ro2ded::kFieldPrivate)
        .Field("heldPath", &Seeker::heldPath, ro2ded::kFieldPrivate)
        .Field("completeHandler", &Seeker::completeHandler, ro2ded::kFieldPrivate)
        .Field("partialHandler", &Seeker::partialHandler, ro2ded::kFieldPrivate)
        .Field("requestCallback", &Seeker::requestCallback, ro2ded::kFieldPrivate)
        .Field("currentPathId", &Seeker::currentPathId, ro2ded::kFieldPrivate)
        .Field("modifiers", &Seeker::modifiers, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("GetCurrentPath", &Seeker::GetCurrentPath)
        .Method("IsDone", &Seeker::IsDone)
        .Method("CreatePath", &Seeker::CreatePath)
        .Method("StartPath", &Seeker::StartPathPlain)
        .Method("StartPath", &Seeker::StartPathWithProvider)
        .Method("StartPath", &Seeker::StartPathWithCallback)
        .Method("StartPath", &Seeker::StartPath)
        .Method("StartPath", &Seeker::StartPathObject)
        .Method("StartMultiTargetPath", &Seeker::StartMultiTargetPath)
        .Method("StartMultiTargetPath", &Seeker::StartMultiTargetPathReversed)
        .Method("StartMultiTargetPath", &Seeker::StartMultiTargetPathObject)
        // The names callers of the multi-endpoint requests know them by.
        .Method("StartMultiEndpointPath", &Seeker::StartMultiTargetPath)
        .Method("StartMultiEndpointPath", &Seeker::StartMultiTargetPathReversed)
        .Method("StartMultiEndpointPath", &Seeker::StartMultiTargetPathObject)
        .Method("RegisterModifier", &Seeker::RegisterModifier)
        .Method("DeregisterModifier", &Seeker::DeregisterModifier)
        .Method("AddModifier", &Seeker::AddModifier)
        .Method("RemoveModifier", &Seeker::RemoveModifier)
        .Method("PostProcess", &Seeker::PostProcess)
        .Method("RunModifiers", &Seeker::RunModifiers)
        .Method("ReleaseHeldPath", &Seeker::ReleaseHeldPath)
        .Method("OnPathDone", &Seeker::OnPathDone)
        .Method("OnPartialPathDone", &Seeker::OnPartialPathDone)
        .Method("OnMultiPathDone", &Seeker::OnMultiPathDone)
        .Method("Awake", &Seeker::Awake)
        .Method("OnDestroy", &Seeker::OnDestroy)
        .Method("OnDrawGizmos", &Seeker::OnDrawGizmos)
        .Method("OnBeforeSerialize", &Seeker::OnBeforeSerialize)
        .Method("OnAfterDeserialize", &Seeker::OnAfterDeserialize)
        // Loading calls these through the interface: that is where older
        // saved tag masks move over.
        .Override(DazazEngine::ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Seeker::OnBeforeSerialize)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Seeker::OnAfterDeserialize);
}

// Registration has no duplicate check, so each attach needs one matching detach with the same
// seeker.
void SeekerModifier::AttachToSeeker(Seeker* target)
{
    seeker = target;
    if (DazazEngine::Object::ObjectNotEqual(target, nullptr))
        target->RegisterModifier(ISeekerModifier::Of(this));
}

// Works on the seeker passed in, not on the stored one, and leaves the seeker field as it was.
void SeekerModifier::DetachFromSeeker(Seeker* target)
{
    if (DazazEngine::Object::ObjectNotEqual(target, nullptr))
        target->DeregisterModifier(ISeekerModifier::Of(this));
}

void SeekerModifier::DefineClass(ro2ded::ClassBuilder<SeekerModifier>& c)
{
    // PreProcess is routed to PreparePath, which dispatches again through its own slot. Derived
    // modifiers therefore override PreparePath, and those that do not get the empty default.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "SeekerModifier")
        .Abstract()
        .Implements<ISeekerModifier>()
        // Set when attached; stored seekers do not carry the back-link.
        .Field("seeker", &SeekerModifier::seeker, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Method("AttachToSeeker", &SeekerModifier::AttachToSeeker)
        .Method("DetachFromSeeker", &SeekerModifier::DetachFromSeeker)
        .Virtual("PreparePath", PreparePathSlot, &SeekerModifier::PreparePathImpl)
        .Override(ISeekerModifier::PreProcessSlot, &SeekerModifier::PreparePath);
}

void ModifierComponent::Awake()
{
    // The seeker is looked up once, on the same game object. If there is none at wake-up, the
    // modifier stays unregistered, and nothing here tries again.
    seeker = GetComponent<Seeker>();
    if (DazazEngine::Object::ObjectNotEqual(seeker, nullptr))
        seeker->AddModifier(ISeekerModifier::Of(this));
}

void ModifierComponent::OnDestroy()
{
    // When the whole game object goes away the seeker may be destroyed first, so it is tested with
    // the engine's comparison before its list is touched.
    if (DazazEngine::Object::ObjectNotEqual(seeker, nullptr))
        seeker->RemoveModifier(ISeekerModifier::Of(this));
}

void ModifierComponent::DefineClass(ro2ded::ClassBuilder<ModifierComponent>& c)
{
    // Unlike SeekerModifier, there is no second slot in between: the empty PreProcessImpl fills
    // PreProcess directly, and a component that wants to act before the search overrides that slot
    // itself.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ModifierComponent")
        .Parent<DazazEngine::MonoBehaviour>()
        .Abstract()
        .Implements<ISeekerModifier>()
        .Field("seeker", &ModifierComponent::seeker)
        .Method("Awake", &ModifierComponent::Awake)
        .Method("OnDestroy", &ModifierComponent::OnDestroy)
        .Override(ISeekerModifier::PreProcessSlot, &ModifierComponent::PreProcessImpl);
}
} // namespace Pathfinding
