/*
 * Creates and frees Human and Hand records in memory taken from the caller's allocator, and puts
 * Human, Hand and HumanPose values into their rest state. CreateHuman constructs the record first
 * and then attaches the optional handle and collider arrays; when a later allocation fails, it
 * hands the partly built record to DestroyHuman and returns null. A record must go back to the
 * allocator that made it.
 */
#include "Runtime/Animation/ossira/human/Human.h"

#include <new>

namespace ossira
{
namespace human
{
Human::Human()
{
    // Dividing by the sum turns the table weights into fractions of the whole body that add up to
    // about 1: the hips get 12 / 82.5, roughly 0.145.
    float total = 0.0f;
    for (UInt32 i = 0; i < kLastBone; ++i)
        total += kHumanBoneMass[i];
    for (UInt32 i = 0; i < kLastBone; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_ColliderIndex[i] = -1;
        m_HumanBoneMass[i] = kHumanBoneMass[i] / total;
    }
}

void HumanInit(Human* human)
{
    // Constructs over whatever the memory holds and frees nothing, so arrays may be attached only
    // after this call.
    new (human) Human();
}

void HandInit(Hand* hand)
{
    hand->HandInitIndices();
}

void HumanPoseInit(HumanPose& pose)
{
    pose = HumanPose();
}

Human* CreateHuman(Skeleton* skeleton, SkeletonPose* skeletonPose, UInt32 handleCount, UInt32 colliderCount,
                   memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(Human), 16);
    if (memory == nullptr)
        return nullptr;
    Human* human = static_cast<Human*>(memory);
    HumanInit(human);
    human->m_Skeleton = skeleton;
    human->m_SkeletonPose = skeletonPose;
    if (handleCount != 0)
    {
        Handle* handles = static_cast<Handle*>(allocator.Allocate(sizeof(Handle) * handleCount, 16));
        if (handles == nullptr)
        {
            DestroyHuman(human, allocator);
            return nullptr;
        }
        for (UInt32 i = 0; i < handleCount; ++i)
            new (handles + i) Handle();
        // Set only once the array exists, so a nonzero count never comes without elements.
        human->m_HandlesCount = handleCount;
        human->m_Handles = handles;
    }
    if (colliderCount != 0)
    {
        Collider* colliders = static_cast<Collider*>(allocator.Allocate(sizeof(Collider) * colliderCount, 16));
        if (colliders == nullptr)
        {
            DestroyHuman(human, allocator);
            return nullptr;
        }
        for (UInt32 i = 0; i < colliderCount; ++i)
            new (colliders + i) Collider();
        human->m_ColliderCount = colliderCount;
        human->m_ColliderArray = colliders;
    }
    return human;
}

Hand* CreateHand(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(Hand), 4);
    if (memory == nullptr)
        return nullptr;
    Hand* hand = new (memory) Hand();
    HandInit(hand);
    return hand;
}

void DestroyHand(Hand* hand, memory::Allocator& allocator)
{
    if (hand != nullptr)
        allocator.Deallocate(hand);
}

// Frees what CreateHuman made; hands and the skeleton belong to the caller.
void DestroyHuman(Human* human, memory::Allocator& allocator)
{
    if (human == nullptr)
        return;
    // The arrays go first because their pointers live inside the record, which is freed last.
    if (!human->m_ColliderArray.IsNull())
        allocator.Deallocate(human->m_ColliderArray.Get());
    if (!human->m_Handles.IsNull())
        allocator.Deallocate(human->m_Handles.Get());
    allocator.Deallocate(human);
}
} // namespace human
} // namespace ossira
