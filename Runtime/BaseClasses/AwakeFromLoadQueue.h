#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/object/TypeRecord.h"

class Object;
class InstanceIDMap;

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
// Most queues (an object's activation or deactivation, a small clone) hold a
// few objects: up to kInlineCapacity of them sit inside the queue, tagged
// with their bucket, and the sixteen bucket arrays are made only for a queue
// that outgrows that or needs a bucket whole (sorting, the loader's passes).
class AwakeFromLoadQueue
{
public:
    static constexpr int kBucketCount = 16;
    static constexpr int kGameObjectBucket = 1;
    static constexpr int kTransformBucket = 2;
    // Script components: run by execution order, then newest first.
    static constexpr int kSortedBucket = kBucketCount - 1;

    static constexpr size_t kInlineCapacity = 16;

    explicit AwakeFromLoadQueue(MemoryLabel label);
    ~AwakeFromLoadQueue();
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
        const TypeRecord* type;
        InstanceID instanceID;
        UInt8 bucket;
        // Whether the id was in the InstanceIDMap when queued: only those
        // objects can be seen to have been destroyed since.
        bool registered;
    };
    struct Buckets
    {
        dynamic_array<Item> items[kBucketCount];
    };
    // The object when it is still the one queued (never registered: as is).
    Object* Resolve(const Item& item) const;
    // Moves the inline items into the bucket arrays, in queue order.
    void MakeBuckets();
    // f(item) for every queued item, bucket by bucket in queue order.
    template <typename F> void ForEachItem(F&& f) const;
    size_t InlineCountOfBucket(int index) const;
    void CheckBucket(int index);
    // After the checks: a transform that claimed a game object checked
    // earlier (in another load, say) is merged into its object's transform.
    void MergeClaimedTransforms();
    // The bucket's items from position from on, as AwakeFromLoad wakes them.
    void AwakeItems(int index, AwakeFromLoadMode mode, size_t from = 0);
    // One bucket's turn while the items are inline; returns how many of its
    // items it woke before an awake made the bucket arrays (0 when none did).
    size_t AwakeInlineItems(int index, AwakeFromLoadMode mode);
    void SortScriptBucket();

    MemoryLabel m_Label;
    // The object map and its erase count when the queue was made: while the
    // count holds, every registered item is still in the map.
    const InstanceIDMap* m_Map;
    UInt64 m_MapEraseCount;
    // Null until MakeBuckets; then every item is there and none inline.
    Buckets* m_Buckets = nullptr;
    UInt32 m_InlineCount = 0;
    // Bit i: an inline item of bucket i.
    UInt32 m_InlineBuckets = 0;
    Item m_Inline[kInlineCapacity];
};
