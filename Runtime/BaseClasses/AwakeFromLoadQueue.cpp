#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/threads/Mutex.h"

AwakeFromLoadQueue::AwakeFromLoadQueue(MemoryLabel label)
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket.set_memory_label(label);
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    for (int i = 1; i < kBucketCount; ++i)
        m_Buckets[i].reserve(count);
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
    if (object == nullptr || AwakeFromLoadQueueDetail::gExecutionOrderQuery == nullptr)
        return 0;
    return AwakeFromLoadQueueDetail::gExecutionOrderQuery(*object);
}

bool CompareExecutionOrder(InstanceID a, InstanceID b)
{
    return GetExecutionOrderOfInstance(a) < GetExecutionOrderOfInstance(b);
}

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
    const bool registered = map != nullptr && id != kInstanceIDNone && map->FindObject(id) == &object;
    m_Buckets[bucket].push_back(Item{&object, id, type, registered});
}

void AwakeFromLoadQueue::RegisterObjects()
{
    ScopedMutexLock lock(GetObjectLock());
    for (dynamic_array<Item>& bucket : m_Buckets)
    {
        for (Item& item : bucket)
        {
            InstanceIDMap* map = GetInstanceIDMap();
            if (map != nullptr && map->FindObject(item.instanceID) != item.object)
                Object::RegisterInstanceID(item.object);
            item.registered = true;
        }
    }
}

size_t AwakeFromLoadQueue::GetItemCount() const
{
    size_t count = 0;
    for (const dynamic_array<Item>& bucket : m_Buckets)
        count += bucket.size();
    return count;
}

void AwakeFromLoadQueue::GetLiveObjects(dynamic_array<Object*>& objects) const
{
    for (const dynamic_array<Item>& bucket : m_Buckets)
    {
        for (const Item& item : bucket)
        {
            if (Object* object = Resolve(item))
                objects.push_back(object);
        }
    }
}

void AwakeFromLoadQueue::Clear()
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket.clear();
}

Object* AwakeFromLoadQueue::Resolve(const Item& item)
{
    if (!item.registered)
        return item.object;
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr || map->FindObject(item.instanceID) != item.object)
        return nullptr;
    return item.object;
}

void AwakeFromLoadQueue::CheckBucket(int index)
{
    dynamic_array<Item>& bucket = m_Buckets[index];
    for (size_t i = 0; i < bucket.size(); ++i)
    {
        const Item item = bucket[i];
        if (Object* object = Resolve(item))
            object->CheckConsistency();
    }
}

void AwakeFromLoadQueue::AwakeItems(int index, AwakeFromLoadMode mode)
{
    // Scripts that run inside the game objects' awakes see the "during
    // Awake" state: no immediate destruction, no messages by name.
    const bool guard = index == kGameObjectBucket;
    const bool saved = guard ? SetDisableImmediateDestruction(true) : false;
    // Awake may add to or destroy queued objects: index, and look each
    // object up again by its id before calling it.
    dynamic_array<Item>& bucket = m_Buckets[index];
    for (size_t i = 0; i < bucket.size(); ++i)
    {
        const Item item = bucket[i];
        if (Object* object = Resolve(item))
            object->AwakeAfterLoad(mode);
    }
    if (guard)
        SetDisableImmediateDestruction(saved);
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode)
{
    CheckConsistencyAndAwake(mode, false);
}

void AwakeFromLoadQueue::CheckConsistencyAndAwake(AwakeFromLoadMode mode, bool checkConsistency)
{
    if (checkConsistency)
    {
        CheckBucket(kGameObjectBucket);
        CheckBucket(kTransformBucket);
    }
    for (int i = 0; i < kBucketCount; ++i)
    {
        // An awake may queue more objects into later buckets, so emptiness is
        // read as each bucket's turn comes; an empty bucket has nothing to do.
        if (m_Buckets[i].empty())
            continue;
        if (i == kSortedBucket && m_Buckets[i].size() > 1)
        {
            dynamic_array<Item>& scripts = m_Buckets[kSortedBucket];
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
            dynamic_array<Item> sorted(kMemTempAlloc);
            for (size_t k : order)
                sorted.push_back(scripts[k]);
            for (size_t k = 0; k < sorted.size(); ++k)
                scripts[k] = sorted[k];
        }
        if (checkConsistency && i != kGameObjectBucket && i != kTransformBucket)
            CheckBucket(i);
        AwakeItems(i, mode);
    }
}

void AwakeFromLoadQueue::AwakeBucket(int index, AwakeFromLoadMode mode)
{
    dynamic_array<Item>& bucket = m_Buckets[index];
    std::sort(bucket.begin(), bucket.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    AwakeItems(index, mode);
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
        for (dynamic_array<Item>& bucket : m_Buckets)
        {
            for (size_t i = 0; i < bucket.size(); ++i)
            {
                const Item item = bucket[i];
                if (item.type == nullptr || passOf(item.type) != pass)
                    continue;
                if (item.registered)
                {
                    InstanceIDMap* map = GetInstanceIDMap();
                    if (map == nullptr || map->FindObject(item.instanceID) != item.object)
                        continue;
                }
                item.object->CheckConsistency();
            }
        }
    }
}
