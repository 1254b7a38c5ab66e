#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/object/TypeRecord.h"

class Object;

// The execution order of an object: a script component's script order, 0
// for everything else. The script-component module installs its query.
typedef int (*ScriptExecutionOrderQuery)(Object& object);
void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query);
int GetExecutionOrderOfInstance(InstanceID id);
// True when a's order is lower than b's.
bool CompareExecutionOrder(InstanceID a, InstanceID b);

// Objects waiting for their Object::AwakeAfterLoad, gathered first and awoken
// together once a whole operation (activation, cloning) has set them up.
// Objects fall into 16 buckets by class; the buckets run in order 0 to 15.
class AwakeFromLoadQueue
{
public:
    static constexpr int kBucketCount = 16;
    static constexpr int kGameObjectBucket = 1;
    static constexpr int kTransformBucket = 2;
    // Script components: run by execution order, then newest first.
    static constexpr int kSortedBucket = kBucketCount - 1;

    explicit AwakeFromLoadQueue(MemoryLabel label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    void Reserve(size_t count);
    // type: the object's class record (null: taken from the object).
    void Add(Object& object, const TypeRecord* type = nullptr);
    // Calls Object::AwakeAfterLoad(mode) of every queued object, bucket by
    // bucket (CheckConsistencyAndAwake without the checks); a registered
    // object destroyed by an earlier awake is skipped.
    void AwakeFromLoad(AwakeFromLoadMode mode);
    // Calls Object::CheckConsistency of every queued object that is still
    // alive: game objects first, then transforms, then the rest, so that the
    // component lists and the hierarchy agree before anything wakes.
    void CheckConsistency();
    // With checkConsistency: the checks of game objects, then transforms.
    // Then bucket by bucket: the checks of the bucket's other objects, then
    // their awakes. Script components run by ascending execution order and,
    // for equal orders, by descending instance id.
    void CheckConsistencyAndAwake(AwakeFromLoadMode mode, bool checkConsistency);
    // One bucket, sorted by ascending instance id.
    void AwakeBucket(int index, AwakeFromLoadMode mode);
    // Every bucket through AwakeBucket with mode 3.
    void AwakeAll();

    // Enters every queued object into the InstanceIDMap (under the object
    // lock: loading threads create objects too).
    void RegisterObjects();

    size_t GetItemCount() const;
    // The queued objects still alive, bucket by bucket in queue order.
    void GetLiveObjects(dynamic_array<Object*>& objects) const;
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
    // The object when it is still the one queued (never registered: as is).
    static Object* Resolve(const Item& item);
    void CheckBucket(int index);
    void AwakeItems(int index, AwakeFromLoadMode mode);

    dynamic_array<Item> m_Buckets[kBucketCount];
};
