/*
 * Gathers objects that still need their awake and later calls them bucket by bucket, so that
 * textures (3) wake before materials (5) and scripts (15) come last. Add picks the bucket from the
 * class and stores the item inline until the room runs out or a pass needs whole buckets;
 * MakeBuckets then moves everything into arrays. The checking and waking passes copy an item and
 * ask Resolve for the object just before the call, because an earlier call may have destroyed it
 * or grown the queue. The passes remove nothing: items stay queued until Clear or the destructor.
 */
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/object/AwakeGuard.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/threads/Mutex.h"

// m_Map is declared before m_MapEraseCount, so it is already set when the second initialiser reads
// it. Resolve later compares the current map with this pair.
AwakeFromLoadQueue::AwakeFromLoadQueue(MemoryLabel label)
    : m_Label(label), m_Map(GetInstanceIDMap()), m_MapEraseCount(m_Map != nullptr ? m_Map->GetEraseCount() : 0)
{
}

AwakeFromLoadQueue::~AwakeFromLoadQueue()
{
    DeleteWithLabel(m_Buckets, m_Label);
}

void AwakeFromLoadQueue::MakeBuckets()
{
    if (m_Buckets != nullptr)
        return;
    m_Buckets = RequireAllocation(NewWithLabel<Buckets>(m_Label), "the awake queue");
    for (dynamic_array<Item>& bucket : m_Buckets->items)
        bucket.set_memory_label(m_Label);
    for (UInt32 i = 0; i < m_InlineCount; ++i)
        m_Buckets->items[m_Inline[i].bucket].push_back(m_Inline[i]);
    // GetItemCount adds the inline and array sides, so the moved items must stop counting as
    // inline.
    m_InlineCount = 0;
    m_InlineBuckets = 0;
}

template <typename F> void AwakeFromLoadQueue::ForEachItem(F&& f) const
{
    // f sees a copy and may destroy queued objects, but never queues more.
    if (m_Buckets != nullptr)
    {
        for (const dynamic_array<Item>& bucket : m_Buckets->items)
        {
            for (size_t i = 0; i < bucket.size(); ++i)
                f(Item(bucket[i]));
        }
        return;
    }
    for (int b = 0; b < kBucketCount; ++b)
    {
        // The mask saves a scan for absent buckets: with 0x6, only buckets 1 and 2 are looked for
        // among the inline items.
        if ((m_InlineBuckets & (1u << b)) == 0)
            continue;
        for (UInt32 i = 0; i < m_InlineCount; ++i)
        {
            if (m_Inline[i].bucket == b)
                f(Item(m_Inline[i]));
        }
    }
}

size_t AwakeFromLoadQueue::InlineCountOfBucket(int index) const
{
    size_t count = 0;
    for (UInt32 i = 0; i < m_InlineCount; ++i)
        count += m_Inline[i].bucket == index ? 1 : 0;
    return count;
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    if (count <= kInlineCapacity && m_Buckets == nullptr)
        return;
    MakeBuckets();
    // How the objects spread over the classes is not known yet, so buckets 1 to 15 each get room
    // for the full count. Bucket 0 grows as items arrive.
    for (int i = 1; i < kBucketCount; ++i)
        m_Buckets->items[i].reserve(count);
}

namespace AwakeFromLoadQueueDetail
{
ScriptExecutionOrderQuery gExecutionOrderQuery = nullptr;

const TypeRecord* Record(int index)
{
    return GetEngineClassRecord(index);
}

bool DerivesFrom(const TypeRecord* type, const TypeRecord* base)
{
    // A base with descendantCount 0 matches by identity alone, which skips the hierarchy test.
    return type == base || (base->descendantCount != 0 && type->IsDerivedFrom(base));
}
} // namespace AwakeFromLoadQueueDetail

void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query)
{
    AwakeFromLoadQueueDetail::gExecutionOrderQuery = query;
}

int GetExecutionOrderOfInstance(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    Object* object = map != nullptr ? map->FindObject(id) : nullptr;
    // A missing map, an id that finds nothing and a query that is not installed all give order 0,
    // so such ids compare equal to ordinary objects.
    if (object == nullptr || AwakeFromLoadQueueDetail::gExecutionOrderQuery == nullptr)
        return 0;
    return AwakeFromLoadQueueDetail::gExecutionOrderQuery(*object);
}

bool CompareExecutionOrder(InstanceID a, InstanceID b)
{
    return GetExecutionOrderOfInstance(a) < GetExecutionOrderOfInstance(b);
}

// The first match wins, so narrow tests must stay above broad ones: the Component test near the
// end may only catch component classes that no earlier line claimed. Moved to the top, it would
// pull transforms out of bucket 2, where the consistency checks expect them. Tests written with ==
// accept that exact class, not its subclasses. A null type and a class that matches nothing both
// get bucket 7.
int AwakeFromLoadQueue::GetBucketForClass(const TypeRecord* type)
{
    using namespace AwakeFromLoadQueueDetail;
    if (type == nullptr)
        return 7;
    if (DerivesFrom(type, Record(EngineClassIndex("Transform"))))
        return kTransformBucket;
    if (type == Record(EngineClassIndex("MonoBehaviour")))
        return kSortedBucket;
    if (type == Record(EngineClassIndex("GameObject")))
        return kGameObjectBucket;
    if (type == Record(EngineClassIndex("TerrainData")))
        return 6;
    if (type == Record(EngineClassIndex("Animator")))
        return 13;
    if (type == Record(EngineClassIndex("Rigidbody")) || type == Record(EngineClassIndex("Rigidbody2D")))
        return 9;
    if (type == Record(EngineClassIndex("CompositeCollider2D")))
        return 10;
    if (DerivesFrom(type, Record(EngineClassIndex("Collider2D"))))
        return 11;
    if (type == Record(EngineClassIndex("Canvas")))
        return 8;
    if (DerivesFrom(type, Record(EngineClassIndex("Component"))))
        return 12;
    if (DerivesFrom(type, Record(EngineClassIndex("GameManager"))))
        return 0;
    if (type == Record(EngineClassIndex("Material")))
        return 5;
    if (type == Record(EngineClassIndex("Shader")))
        return 4;
    if (DerivesFrom(type, Record(EngineClassIndex("Texture"))))
        return 3;
    return 7;
}

void AwakeFromLoadQueue::Add(Object& object, const TypeRecord* type)
{
    if (type == nullptr)
        type = object.GetTypeRecord();
    const int bucket = GetBucketForClass(type);
    const InstanceID id = object.GetInstanceID();
    InstanceIDMap* map = GetInstanceIDMap();
    // The lookup has to return this very object. If the id is absent or belongs to another object,
    // the item counts as unregistered and Resolve hands back the stored pointer without a lookup.
    const bool registered = map != nullptr && id != kInstanceIDNone && map->FindObject(id) == &object;
    const Item item{&object, type, id, static_cast<UInt8>(bucket), registered};
    // The seventeenth item fails this test and causes the move to arrays. From then on new items
    // go to the arrays too, since ForEachItem reads one side or the other. Duplicates are not
    // filtered: an object added twice is called twice.
    if (m_Buckets == nullptr && m_InlineCount < kInlineCapacity)
    {
        m_Inline[m_InlineCount++] = item;
        m_InlineBuckets |= 1u << bucket;
        return;
    }
    MakeBuckets();
    m_Buckets->items[bucket].push_back(item);
}

void AwakeFromLoadQueue::RegisterObjects()
{
    // The lock covers both the lookup and the registration, so no other holder of it can take an
    // id between the two.
    ScopedMutexLock lock(GetObjectLock());
    const auto enter = [this](Item& item)
    {
        InstanceIDMap* map = GetInstanceIDMap();
        if (map != nullptr && map->FindObject(item.instanceID) != item.object)
        {
            Object::RegisterInstanceID(item.object);
            // Another object kept the id: this one is skipped from now on,
            // which only the lookups see.
            if (map->FindObject(item.instanceID) != item.object)
                m_Map = nullptr;
        }
        // From now on Resolve goes by the map for this item, so its destruction can be noticed.
        item.registered = true;
    };
    if (m_Buckets == nullptr)
    {
        for (UInt32 i = 0; i < m_InlineCount; ++i)
            enter(m_Inline[i]);
        return;
    }
    for (dynamic_array<Item>& bucket : m_Buckets->items)
    {
        for (Item& item : bucket)
            enter(item);
    }
}

size_t AwakeFromLoadQueue::GetItemCount() const
{
    // One of the two sides is always empty, so the sum is right in either state. Items whose
    // object has since been destroyed are counted as well.
    size_t count = m_InlineCount;
    if (m_Buckets != nullptr)
    {
        for (const dynamic_array<Item>& bucket : m_Buckets->items)
            count += bucket.size();
    }
    return count;
}

// Appends to the array without clearing it first.
void AwakeFromLoadQueue::GetLiveObjects(dynamic_array<Object*>& objects) const
{
    ForEachItem(
        [&](const Item& item)
        {
            if (Object* object = Resolve(item))
                objects.push_back(object);
        });
}

void AwakeFromLoadQueue::Clear()
{
    // The bucket arrays are emptied but kept, so a queue that outgrew its inline room goes on
    // using them. The erase count from construction is kept too.
    m_InlineCount = 0;
    m_InlineBuckets = 0;
    if (m_Buckets != nullptr)
    {
        for (dynamic_array<Item>& bucket : m_Buckets->items)
            bucket.clear();
    }
}

Object* AwakeFromLoadQueue::Resolve(const Item& item) const
{
    // Destruction cannot be detected for these items, so an unregistered object must outlive its
    // time in the queue.
    if (!item.registered)
        return item.object;
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return nullptr;
    // Nothing has left the map since the queue was made: the object found
    // there when it was queued still is.
    if (map == m_Map && map->GetEraseCount() == m_MapEraseCount)
        return item.object;
    // Comparing pointers, not just testing for null, also rejects a different object that now
    // holds the same id.
    return map->FindObject(item.instanceID) == item.object ? item.object : nullptr;
}

// Needs the bucket arrays, so MakeBuckets must have run before.
void AwakeFromLoadQueue::CheckBucket(int index)
{
    dynamic_array<Item>& bucket = m_Buckets->items[index];
    for (size_t i = 0; i < bucket.size(); ++i)
    {
        const Item item = bucket[i];
        if (Object* object = Resolve(item))
            object->CheckConsistency();
    }
}

void AwakeFromLoadQueue::AwakeItems(int index, AwakeFromLoadMode mode, size_t from)
{
    // Awake may add to or destroy queued objects: index, and look each
    // object up again by its id before calling it.
    dynamic_array<Item>& bucket = m_Buckets->items[index];
    for (size_t i = from; i < bucket.size(); ++i)
    {
        // The copy matters because an awake that adds to this bucket may move its storage. An item
        // added to the bucket during its own turn is still reached, as the size is read on each
        // step.
        const Item item = bucket[i];
        if (Object* object = Resolve(item))
            object->AwakeAfterLoad(mode);
    }
}

// The result tells AwakeItems where to resume. If the awake of a bucket's third item overflows the
// inline room, the loop stops and 3 is returned; MakeBuckets kept the queue order, so positions 0
// to 2 of the array are the items already handled.
size_t AwakeFromLoadQueue::AwakeInlineItems(int index, AwakeFromLoadMode mode)
{
    // Items an awake adds land at the end (or, past the inline room, in the
    // bucket arrays, in the same order): the count is read on every step.
    size_t woken = 0;
    for (UInt32 i = 0; m_Buckets == nullptr && i < m_InlineCount; ++i)
    {
        if (m_Inline[i].bucket != index)
            continue;
        const Item item = m_Inline[i];
        // Counted before Resolve, so a skipped dead object still takes up its position and the
        // resume index stays right.
        ++woken;
        if (Object* object = Resolve(item))
            object->AwakeAfterLoad(mode);
    }
    return m_Buckets != nullptr ? woken : 0;
}

// Orders are queried once per item up front, not inside the comparison, and a dead object gets 0.
// Positions are sorted rather than items, because orders is indexed by the original position.
// Orders 5, 0, 0 with ids 10, 20, 30 wake as 30, 20, 10.
void AwakeFromLoadQueue::SortScriptBucket()
{
    dynamic_array<Item>& scripts = m_Buckets->items[kSortedBucket];
    dynamic_array<int> orders(kMemTempAlloc);
    orders.resize_uninitialized(scripts.size());
    for (size_t k = 0; k < scripts.size(); ++k)
    {
        Object* object = Resolve(scripts[k]);
        orders[k] = object != nullptr && AwakeFromLoadQueueDetail::gExecutionOrderQuery != nullptr
                        ? AwakeFromLoadQueueDetail::gExecutionOrderQuery(*object)
                        : 0;
    }
    dynamic_array<size_t> order(kMemTempAlloc);
    for (size_t k = 0; k < scripts.size(); ++k)
        order.push_back(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b)
                     {
                         if (orders[a] != orders[b])
                             return orders[a] < orders[b];
                         return scripts[a].instanceID > scripts[b].instanceID;
                     });
    // Writing straight into scripts would overwrite items that are still to be read.
    dynamic_array<Item> sorted(kMemTempAlloc);
    for (size_t k : order)
        sorted.push_back(scripts[k]);
    for (size_t k = 0; k < sorted.size(); ++k)
        scripts[k] = sorted[k];
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode)
{
    CheckConsistencyAndAwake(mode, false);
}

void AwakeFromLoadQueue::CheckConsistencyAndAwake(AwakeFromLoadMode mode, bool checkConsistency)
{
    if (checkConsistency)
    {
        MakeBuckets();
        CheckBucket(kGameObjectBucket);
        {
            // The scope closes before the merge below, so it covers the transform checks alone.
            Transform::ChildListCheckScope childLists;
            CheckBucket(kTransformBucket);
        }
        MergeClaimedTransforms();
    }
    for (int i = 0; i < kBucketCount; ++i)
    {
        // An awake may queue more objects into later buckets, so emptiness is
        // read as each bucket's turn comes; an empty bucket has nothing to do.
        if (m_Buckets == nullptr)
        {
            // Straight to the next bucket that has inline items; none left
            // (and no awake can queue more without one running): done.
            const UInt32 pending = m_InlineBuckets >> i;
            // Must come before the bit count: countr_zero of 0 is 32, which would carry i past the
            // last bucket.
            if (pending == 0)
                return;
            // With buckets 2 and 12 present the mask is 0x1004; at i = 3 the shift leaves 0x200,
            // whose 9 trailing zeros take i to 12.
            i += std::countr_zero(pending);
            // Scripts wake sorted, which the bucket array does.
            if (i == kSortedBucket && InlineCountOfBucket(i) > 1)
                MakeBuckets();
        }
        if (m_Buckets != nullptr && m_Buckets->items[i].empty())
            continue;
        if (m_Buckets != nullptr && i == kSortedBucket && m_Buckets->items[i].size() > 1)
            SortScriptBucket();
        // Game objects and transforms were already checked before the loop.
        if (checkConsistency && i != kGameObjectBucket && i != kTransformBucket)
            CheckBucket(i);
        // Scripts that run inside the game objects' awakes see the "during
        // Awake" state: no immediate destruction, no messages by name.
        const bool guard = i == kGameObjectBucket;
        // The previous values are put back after the bucket, so a pass nested inside another awake
        // leaves the outer state as it was.
        const bool saved = guard ? SetDisableImmediateDestruction(true) : false;
        const bool savedAwake = guard ? SetInsideAwakeGuard(true) : false;
        const size_t woken = m_Buckets == nullptr ? AwakeInlineItems(i, mode) : 0;
        // m_Buckets is read again because an inline awake may just have created the arrays. If
        // they existed beforehand, woken is 0 and the whole bucket runs.
        if (m_Buckets != nullptr)
            AwakeItems(i, mode, woken);
        if (guard)
        {
            SetInsideAwakeGuard(savedAwake);
            SetDisableImmediateDestruction(saved);
        }
    }
}

void AwakeFromLoadQueue::AwakeBucket(int index, AwakeFromLoadMode mode)
{
    MakeBuckets();
    dynamic_array<Item>& bucket = m_Buckets->items[index];
    // Ascending id applies to scripts here too; execution order plays no part. Items added by an
    // awake land behind the sorted ones.
    std::sort(bucket.begin(), bucket.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    const bool guard = index == kGameObjectBucket;
    const bool saved = guard ? SetDisableImmediateDestruction(true) : false;
    const bool savedAwake = guard ? SetInsideAwakeGuard(true) : false;
    AwakeItems(index, mode);
    if (guard)
    {
        SetInsideAwakeGuard(savedAwake);
        SetDisableImmediateDestruction(saved);
    }
}

void AwakeFromLoadQueue::AwakeAll()
{
    for (int i = 0; i < kBucketCount; ++i)
        AwakeBucket(i, static_cast<AwakeFromLoadMode>(3));
}

void AwakeFromLoadQueue::CheckConsistency()
{
    const TypeRecord* const gameObject = GameObject::GetClassTypeRecord();
    const TypeRecord* const transform = Transform::GetClassTypeRecord();
    // 0: game objects, 1: transforms, 2: everything else.
    const auto passOf = [&](const TypeRecord* type) {
        return type->IsDerivedFrom(gameObject) ? 0 : type->IsDerivedFrom(transform) ? 1 : 2;
    };
    for (int pass = 0; pass < 3; ++pass)
    {
        // The optional lets the scope exist during the transform pass only; it ends with that
        // iteration, before the merge.
        std::optional<Transform::ChildListCheckScope> childLists;
        if (pass == 1)
            childLists.emplace();
        // A check may queue nothing, but may destroy queued objects: each is
        // looked up again.
        ForEachItem(
            [&](const Item& item)
            {
                // Passes go by class, not by bucket, so the items can stay inline. An item without
                // a type is not checked.
                if (item.type == nullptr || passOf(item.type) != pass)
                    return;
                if (Object* object = Resolve(item))
                    object->CheckConsistency();
            });
    }
    MergeClaimedTransforms();
}

void AwakeFromLoadQueue::MergeClaimedTransforms()
{
    // No object's own check is running here, so a merged transform can go;
    // a game object woken in this load merges again on its awake (a no-op).
    const TypeRecord* const transform = Transform::GetClassTypeRecord();
    ForEachItem(
        [&](const Item& item)
        {
            if (item.type == nullptr || !item.type->IsDerivedFrom(transform))
                return;
            // The cast relies on the type test above. A transform without a game object is passed
            // over.
            if (Object* object = Resolve(item))
                if (GameObject* owner = static_cast<Transform*>(object)->GetGameObjectPtr())
                    owner->MergeClaimedTransforms();
        });
}
