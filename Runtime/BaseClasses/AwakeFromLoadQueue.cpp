#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/object/Object.h"

AwakeFromLoadQueue::AwakeFromLoadQueue(MemoryLabel label)
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket.set_memory_label(label);
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    m_Buckets[0].reserve(count);
}

int AwakeFromLoadQueue::GetBucketForClass(const TypeRecord* type)
{
    (void)type;
    return 0;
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

size_t AwakeFromLoadQueue::GetItemCount() const
{
    size_t count = 0;
    for (const dynamic_array<Item>& bucket : m_Buckets)
        count += bucket.size();
    return count;
}

void AwakeFromLoadQueue::Clear()
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket.clear();
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode)
{
    dynamic_array<Item>& sorted = m_Buckets[kSortedBucket];
    std::sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    for (dynamic_array<Item>& bucket : m_Buckets)
    {
        // Awake may add to or destroy queued objects: index, and look each
        // object up again by its id before calling it.
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            const Item item = bucket[i];
            if (item.registered)
            {
                InstanceIDMap* map = GetInstanceIDMap();
                if (map == nullptr || map->FindObject(item.instanceID) != item.object)
                    continue;
            }
            item.object->AwakeAfterLoad(mode);
        }
    }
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
