#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/object/TypeRecord.h"

class Object;

// Objects waiting for their Object::AwakeAfterLoad, gathered first and awoken
// together once a whole operation (activation, cloning) has set them up.
// Objects fall into 16 buckets by class; the buckets run in order 0 to 15.
class AwakeFromLoadQueue
{
public:
    static constexpr int kBucketCount = 16;
    // The bucket whose objects are sorted by instance id before they run.
    static constexpr int kSortedBucket = kBucketCount - 1;

    explicit AwakeFromLoadQueue(MemoryLabel label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    void Reserve(size_t count);
    // type: the object's class record (null: taken from the object).
    void Add(Object& object, const TypeRecord* type = nullptr);
    // Calls Object::AwakeAfterLoad(mode) of every queued object; a registered
    // object destroyed by an earlier awake is skipped.
    void AwakeFromLoad(AwakeFromLoadMode mode);
    // Calls Object::CheckConsistency of every queued object that is still
    // alive: game objects first, then transforms, then the rest, so that the
    // component lists and the hierarchy agree before anything wakes.
    void CheckConsistency();

    size_t GetItemCount() const;
    void Clear();

    // The bucket of a class. Every class wakes in bucket 0 unless it claims
    // another one here.
    static int GetBucketForClass(const TypeRecord* type);

private:
    struct Item
    {
        Object* object;
        InstanceID instanceID;
        const TypeRecord* type;
        // Whether the id was in the InstanceIDMap when queued: only those
        // objects can be seen to have been destroyed since.
        bool registered;
    };
    dynamic_array<Item> m_Buckets[kBucketCount];
};
