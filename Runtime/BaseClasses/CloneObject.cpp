/*
 * Copies an object, or a game object with its Transform subtree, in steps that must run in order.
 * Hierarchy storage is prepared first; then the copies are created under the object lock and
 * recorded as id pairs in a table, which is sorted. Next, copies other than game objects and plain
 * Transforms get their fields through a binary write and read, and their references are redirected
 * through the table. The entry points then rename the result, place it where asked, and wake all
 * copies together. The caller owns the table, which links these steps, and keeps it until the
 * awake.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include <algorithm>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyEditing.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/BlockMemoryCacheWriter.h"
#include "Runtime/serialize/MemoryCacherReadBlocks.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TransferFlags.h"

namespace CloneObjectDetail
{
// Writes leave the owner link out; reads take the clone's own label and skip
// script callbacks; the remapping pass writes the answers back.
const SInt32 kCloneWriteFlags = kIgnoreOwnerReference;
const SInt32 kCloneReadFlags = 0x10000000 | kIgnoreOwnerReference | kDontInvokeScriptCallbacks;
const SInt32 kCloneRemapFlags = kIgnoreOwnerReference | kDontInvokeScriptCallbacks;

// Null until SetCloneScriptBinder is called; CloneObjectImpl tests it for each copy, so setting
// null again simply turns the step off.
CloneScriptBinder gScriptBinder = nullptr;

// The source's type record picks the class, so a RectTransform yields a RectTransform. The NoLock
// mode relies on the caller holding the object lock, as CollectAndProduceClonedIsland does. Null
// means that no copy was produced.
Object* ProduceClone(const Object& source)
{
    return Object::CreateByType(source.GetTypeRecord(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefaultNoLock);
}

// Stores ids and not pointers, so later steps look each object up again and skip one that is no
// longer found. Pairs arrive unsorted; FindClone works only after the sort.
void AddPair(TempRemapTable& table, const Object& source, const Object& clone)
{
    table.push_back(std::make_pair(source.GetInstanceID(), clone.GetInstanceID()));
}

// A new game object with the source's fields and copies of its components
// (a Transform among them stays unbound: the caller owns its node).
GameObject* CloneGameObjectShell(const GameObject& source, TempRemapTable& table)
{
    GameObject* clone = static_cast<GameObject*>(ProduceClone(source));
    // Nothing has entered the table yet, so a failure here leaves no pair without a clone.
    if (clone == nullptr)
        return nullptr;
    AddPair(table, source, *clone);
    // The serialization loop in CloneObjectImpl passes over game objects, so their fields have to
    // be copied here.
    GameObject::CopyFieldsForClone(source, *clone);
    for (int i = 0; i < source.GetComponentCount(); ++i)
    {
        Dazaz::Component* component = source.GetComponentPtrAtIndex(i);
        // An empty entry or a component that yields no copy is skipped, so the clone can have
        // fewer components than the source and an index need not mean the same component in both.
        Object* copy = component != nullptr ? ProduceClone(*component) : nullptr;
        if (copy == nullptr)
            continue;
        // This gives the copy its owner. Component::Transfer leaves m_GameObject out under
        // kIgnoreOwnerReference, so neither the later read nor the remapping would set it.
        clone->AddComponentNoAwake(static_cast<Dazaz::Component*>(copy));
        AddPair(table, *component, *copy);
    }
    return clone;
}

// The nodes of root's subtree are copied as one run into parent's hierarchy
// (or a new one); then each node gets the copy of its game object's
// Transform. Returns the copy of root, or null when the storage failed.
Transform* CloneTransformSubtree(Transform& root, Transform* parent, TempRemapTable& table)
{
    TransformHierarchy& source = *root.GetHierarchy();
    const SInt32 sourceIndex = root.GetNodeIndex();
    // The count includes the node itself: a root with two leaf children gives 3, which is both the
    // number of nodes to copy and the capacity requested for a new hierarchy.
    const UInt32 size = source.deepChildCount[sourceIndex];

    TransformHierarchy* destination = parent != nullptr ? parent->GetHierarchy() : CreateTransformHierarchy(size);
    if (destination == nullptr)
        return nullptr;
    // A new hierarchy takes over the source's system masks; an existing parent hierarchy keeps its
    // own.
    if (parent == nullptr)
    {
        destination->positionSystems = source.positionSystems;
        destination->rotationSystems = source.rotationSystems;
        destination->scaleSystems = source.scaleSystems;
    }

    dynamic_array<SInt32> slotMap(kMemTempAlloc);
    // slotMap has room for every source slot and sourceBySlot for every destination slot, because
    // a node need not keep its index. slotMap starts uninitialized, so entries outside the copied
    // subtree hold no meaningful value.
    slotMap.resize_uninitialized(source.capacity);
    dynamic_array<Transform*> sourceBySlot(kMemTempAlloc);
    sourceBySlot.resize_initialized(destination->capacity, nullptr);
    SInt32 last = -1;
    const SInt32 first = source.CopySubtree(sourceIndex, *destination, 0, true, slotMap.data(), &last);
    if (first < 0)
    {
        // Only a hierarchy created above is freed. With a parent, the storage belongs to the
        // parent's existing nodes and must stay.
        if (parent == nullptr)
            FreeTransformHierarchy(destination);
        return nullptr;
    }
    if (parent != nullptr)
    {
        // Read before the run is linked, so that it names the end of the parent's present subtree.
        // With the parent at slot 0, one leaf child at slot 1 and copies in slots 2 to 4, after is
        // 1, the run goes in behind it, and the parent's count grows by 3, from 2 to 5.
        const SInt32 after = parent->GetLastDescendantIndex();
        destination->parentIndices[first] = parent->GetNodeIndex();
        destination->LinkRunAfter(after, first, last);
        destination->AddToDeepChildCount(parent->GetNodeIndex(), SInt32(size));
    }

    SInt32 slot = first;
    // The walk is bounded by size as well as by -1, because under a parent the next links can lead
    // past the run into nodes that were there before.
    for (UInt32 n = 0; n < size && slot != -1; ++n, slot = destination->nextIndices[slot])
    {
        // The copied slots still hold the source's Transform pointers. Each one is moved to
        // sourceBySlot and its slot cleared, so a node whose game object yields no copy ends up
        // with null and not with the source's Transform.
        Transform* sourceTransform = destination->transforms[slot];
        sourceBySlot[slot] = sourceTransform;
        destination->transforms[slot] = nullptr;
        GameObject* sourceObject = sourceTransform != nullptr ? sourceTransform->GetGameObjectPtr() : nullptr;
        GameObject* cloneObject = sourceObject != nullptr ? CloneGameObjectShell(*sourceObject, table) : nullptr;
        if (cloneObject == nullptr)
            continue;
        destination->transforms[slot] = cloneObject->GetTransform();
    }
    // Runs after the loop, when each slot has its final Transform or null, and before the nodes
    // are read back through those Transforms below.
    destination->RebindCopiedNodes(sourceBySlot.data(), slotMap.data(), first);
    Transform* clone = destination->transforms[first];
    if (clone == nullptr)
        return nullptr;
    // Plain Transforms get no binary read in CloneObjectImpl, so their serialized fields are
    // filled from the copied nodes here. The walk ends at last for the same reason that the loop
    // above counts.
    for (slot = first; slot != -1; slot = destination->nextIndices[slot])
    {
        if (Transform* t = destination->transforms[slot])
            t->CopyNodeToSerializedFields();
        if (slot == last)
            break;
    }
    // Appended last, which matches the place of the run behind the parent's other descendants.
    if (parent != nullptr)
        parent->GetChildrenInternal().push_back(clone);
    return clone;
}

// Needs the sorted table. The search stops at the first id not below the one wanted, so the
// equality test is what tells a hit from a neighbour.
Object* FindClone(const TempRemapTable& table, InstanceID sourceID)
{
    auto at =
        std::lower_bound(table.begin(), table.end(), sourceID,
                         [](const std::pair<InstanceID, InstanceID>& pair, InstanceID id) { return pair.first < id; });
    if (at == table.end() || at->first != sourceID)
        return nullptr;
    return GetInstanceIDMap()->FindObject(at->second);
}

// Only the object passed in is renamed, not the copies below it: "Door" becomes "Door(Clone)", and
// a copy of that becomes "Door(Clone)(Clone)". For a component the name is its game object's, so
// that is what changes; a detached component ignores SetName.
void AppendCloneSuffix(Object& clone)
{
    core::string name(clone.GetName(), kMemString);
    name += "(Clone)";
    clone.SetName(name.c_str());
}

// A null parent, as for a root clone, or a parent without a game object has nobody to tell, so
// nothing is sent.
void SendChildrenChanged(Transform* parent)
{
    if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
        return;
    MessageData data;
    parent->GetGameObjectPtr()->SendMessageAny(kOnTransformChildrenChanged, data);
}

// Prepares what cloning under parent needs before the object lock is taken:
// both hierarchies exist and the parent's has room for the copies.
bool PrepareHierarchies(Object& source, Transform* parent)
{
    // A component stands for its game object. Any other object leaves owner null and needs no
    // hierarchy, which counts as success.
    GameObject* owner = nullptr;
    if (source.Is<GameObject>())
        owner = static_cast<GameObject*>(&source);
    else if (source.Is<Dazaz::Component>())
        owner = static_cast<Dazaz::Component&>(source).GetGameObjectPtr();
    Transform* root = owner != nullptr ? owner->GetTransform() : nullptr;
    if (root == nullptr)
        return true;
    root->EnsureHierarchy();
    if (root->GetHierarchy() == nullptr)
        return false;
    if (parent != nullptr)
    {
        // Making room may give the parent other storage, and the parent can share its hierarchy
        // with the source. For that reason no hierarchy pointer is kept from here;
        // CloneTransformSubtree fetches both again from the Transforms.
        parent->EnsureHierarchyCapacity(root->GetHierarchy()->deepChildCount[root->GetNodeIndex()]);
        if (parent->GetHierarchy() == nullptr)
            return false;
    }
    return true;
}
} // namespace CloneObjectDetail

// Relies on the table being sorted. With pairs (10, 70) and (20, 80), id 10 gives 70; id 15 lands
// on the entry for 20, does not match and comes back as 15, so a reference to something not copied
// keeps its target.
InstanceID RemapFunctorTempRemapTable::GenerateInstanceID(InstanceID id, SInt32)
{
    auto at = std::lower_bound(m_Table->begin(), m_Table->end(), id,
                               [](const std::pair<InstanceID, InstanceID>& pair, InstanceID sourceID)
                               { return pair.first < sourceID; });
    return at != m_Table->end() && at->first == id ? at->second : id;
}

// Picks one of three ways: the whole subtree when the owner has a Transform with a hierarchy, the
// game object and its components when it does not, and the lone object when there is no owner.
// Failure is not reported directly; the source then has no pair in the table and FindClone returns
// null.
void CollectAndProduceClonedIsland(Object& source, Transform* parent, TempRemapTable& table)
{
    using namespace CloneObjectDetail;
    GameObject* owner = nullptr;
    if (source.Is<GameObject>())
        owner = static_cast<GameObject*>(&source);
    else if (source.Is<Dazaz::Component>())
        owner = static_cast<Dazaz::Component&>(source).GetGameObjectPtr();

    {
        ScopedMutexLock lock(GetObjectLock());
        Transform* root = owner != nullptr ? owner->GetTransform() : nullptr;
        if (root != nullptr && root->GetHierarchy() != nullptr)
            CloneTransformSubtree(*root, parent, table);
        else if (owner != nullptr)
            CloneGameObjectShell(*owner, table);
        else if (Object* clone = ProduceClone(source))
            AddPair(table, source, *clone);
    }
    // Both FindClone and RemapFunctorTempRemapTable search by halves, so the sort must come before
    // either is used. From here on the table is in source id order, not hierarchy order.
    std::sort(table.begin(), table.end());
}

void SetCloneScriptBinder(CloneScriptBinder binder)
{
    CloneObjectDetail::gScriptBinder = binder;
}

Object* CloneObjectImpl(Object& source, Transform* parent, TempRemapTable& table)
{
    using namespace CloneObjectDetail;
    // Spares regrowth for up to 64 copies; a larger subtree still fits, since the table can grow.
    table.reserve(64);
    if (!PrepareHierarchies(source, parent))
        return nullptr;
    CollectAndProduceClonedIsland(source, parent, table);

    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    // Holds a pointer to the table, so the table must outlive the functor and stay sorted while
    // references are remapped.
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kCloneRemapFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    const TypeRecord* transformType = TypeOf<Transform>();
    InstanceIDMap* map = GetInstanceIDMap();
    for (const std::pair<InstanceID, InstanceID>& pair : table)
    {
        Object* from = map->FindObject(pair.first);
        Object* to = map->FindObject(pair.second);
        // The Transform test compares the exact type. A RectTransform therefore passes and has its
        // additional fields copied, while a plain Transform was already filled from its node.
        if (from == nullptr || to == nullptr || from->Is<GameObject>() || from->GetTypeRecord() == transformType)
            continue;
        if (gScriptBinder != nullptr)
            gScriptBinder(*from, *to);
        BinaryWriteTransfer write(kCloneWriteFlags);
        write.GetWriter().Init(blocks);
        from->TransferWrite(write);
        // Writing is completed before the blocks and their length are handed to the reader.
        write.GetWriter().CompleteWriting();

        MemoryCacherReadBlocks cache(blocks.GetBlocks(), static_cast<SInt32>(blocks.GetFileLength()),
                                     BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(kCloneReadFlags, to->GetMemoryLabel());
        read.GetReader().Init(cache, 0, blocks.GetFileLength());
        to->TransferRead(read);
    }
    // References are remapped once every copy is read: a copied script's
    // reference to another copied script resolves only after that one has
    // its managed instance.
    for (const std::pair<InstanceID, InstanceID>& pair : table)
    {
        Object* from = map->FindObject(pair.first);
        Object* to = map->FindObject(pair.second);
        if (from == nullptr || to == nullptr || from->Is<GameObject>() || from->GetTypeRecord() == transformType)
            continue;
        to->TransferRemapPPtrs(remap);
    }
    // For a component source this is the copied component and not its game object.
    return FindClone(table, source.GetInstanceID());
}

Object* AwakeAndActivateClonedObjects(Object* clone, const TempRemapTable& table)
{
    GameObject* transformOwner = nullptr;
    // The owner is noted before the awake so that the Transform can be asked from it afterwards;
    // the pointer passed in is not relied on once the copies have woken.
    if (clone != nullptr && clone->Is<Transform>())
        transformOwner = static_cast<Transform*>(clone)->GetGameObjectPtr();

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    InstanceIDMap* map = GetInstanceIDMap();
    // Every copy is queued before the single awake call, so none wakes while another still has its
    // old hide flags.
    for (const std::pair<InstanceID, InstanceID>& pair : table)
    {
        if (Object* copy = map->FindObject(pair.second))
        {
            copy->SetHideFlags(0);
            queue.Add(*copy);
        }
    }
    queue.AwakeFromLoad(kInstantiateAwakeFromLoad);
    if (transformOwner != nullptr)
        return transformOwner->GetTransform();
    return clone;
}

Object* CloneObject(Object& source)
{
    using namespace CloneObjectDetail;
    TempRemapTable table(kMemTempAlloc);
    Object* clone = CloneObjectImpl(source, nullptr, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    return AwakeAndActivateClonedObjects(clone, table);
}

Object* CloneObjectWithParent(Object& source, Transform* parent, bool worldPositionStays)
{
    using namespace CloneObjectDetail;
    TempRemapTable table(kMemTempAlloc);
    Transform* sourceRoot = GetTransformOfObject(&source);
    // These three are filled only when keepPose is true and are read only under the same
    // condition.
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldScale;
    const bool keepPose = worldPositionStays && sourceRoot != nullptr && parent != nullptr;
    // A rectangle also keeps its size and world position in its new place.
    UI::RectTransform* sourceRect = keepPose ? dynamic_cast<UI::RectTransform*>(sourceRoot) : nullptr;
    UI::RectTransform::ReparentState rectState{};
    if (keepPose)
    {
        // The pose is read through the hierarchy node, so the node has to exist first.
        sourceRoot->EnsureHierarchy();
        GetWorldPositionAndRotation(sourceRoot->GetTransformAccess(), worldPosition, worldRotation);
        worldScale = GetWorldScaleMatrix(sourceRoot->GetTransformAccess());
        if (sourceRect != nullptr)
            rectState = sourceRect->SaveForReparent();
    }
    Object* clone = CloneObjectImpl(source, parent, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    Transform* cloneRoot = GetTransformOfObject(clone);
    if (keepPose && cloneRoot != nullptr && cloneRoot->GetHierarchy() != nullptr)
    {
        TransformHierarchy& h = *cloneRoot->GetHierarchy();
        // The pose is set on the node, the subtree is marked as changed, and then the serialized
        // fields are refreshed so that they agree with the node. All of it happens before the
        // awake, so the copies wake in their final place.
        SetNodeWorldPose(cloneRoot->GetTransformAccess(), worldPosition, worldRotation, worldScale);
        MarkSubtreeChanged(h, cloneRoot->GetNodeIndex(), GetScaleChangeMask(h));
        cloneRoot->CopyNodeToSerializedFields();
        if (UI::RectTransform* cloneRect =
                sourceRect != nullptr ? dynamic_cast<UI::RectTransform*>(cloneRoot) : nullptr)
            cloneRect->RestoreAfterReparent(rectState, false);
    }
    // The result replaces clone, because for a Transform the awake step returns the one its game
    // object holds afterwards.
    clone = AwakeAndActivateClonedObjects(clone, table);
    SendChildrenChanged(parent);
    return clone;
}

namespace CloneObjectDetail
{
// Shared by both InstantiateObject functions; a null parent makes the copy a root. An object
// without a Transform is still copied and woken, and the pose is ignored.
Object* Instantiate(Object& source, Transform* parent, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table(kMemTempAlloc);
    Object* clone = CloneObjectImpl(source, parent, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    if (Transform* transform = GetTransformOfObject(clone))
    {
        // The rectangle is brought up to date before the pose is set; the
        // clone wakes once, with the others, below.
        if (UI::RectTransform* rect = dynamic_cast<UI::RectTransform*>(transform))
            rect->UpdateRectTransform(false);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    clone = AwakeAndActivateClonedObjects(clone, table);
    // Sent after the awake, so receivers find the new child already awake.
    SendChildrenChanged(parent);
    return clone;
}
} // namespace CloneObjectDetail

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    return CloneObjectDetail::Instantiate(source, nullptr, position, rotation);
}

Object* InstantiateObjectWithParent(Object& source, Transform* parent, const Vector3f& position,
                                    const Quaternionf& rotation)
{
    return CloneObjectDetail::Instantiate(source, parent, position, rotation);
}
