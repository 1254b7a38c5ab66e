/*
 * Holds an animated character's skeleton and human data as one constant, together with the table
 * that maps path ids to names. The constant lives in the avatar's own arena, m_Allocator, and is
 * filled either by SetAsset, which copies a given constant, or by Transfer, which reads a stored
 * one and checks it. Queries answer with neutral values when the data is absent. Linked users are
 * told through one message whenever the data is set, loaded or about to go away.
 */
#include "Runtime/Animation/Avatar.h"

#include <cstring>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/NameTableTransfer.h"
#include "Runtime/Animation/ossira/AvatarConstantTransfer.h"
#include "Runtime/Animation/ossira/human/HumanSetup.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

IMPLEMENT_REGISTER_CLASS(Avatar, 90, kClassFlagNone);

namespace avatar_detail
{
const UInt64 kDefaultBlockSize = 4096;
// Human bones are numbered in one run: 0 to 24 are body bones, 25 to 39 the left hand and 40 to 54
// the right hand, 15 for each hand.
const int kLeftHandFirstBone = 25;
const int kRightHandFirstBone = 40;
const int kLastHumanBone = 54;

// The human's settings divide (the scale), scale rotations (the twists) and
// move goals (stretch and feet spacing) every frame and reach scripts through
// the pose handler and the animator: a stored value that is not a number, or
// a scale of 0, is replaced by the value a new human starts with.
void CheckStoredHuman(const Avatar& avatar, ossira::human::Human& human)
{
    const StoredValueSite site(avatar);
    const ossira::human::Human defaults;
    // Runs before the zero test so that a value that is not finite is already replaced. Only an
    // exact 0 reaches the second check, which is why -1.2 passes through unchanged although that
    // check asks for a value above 0.
    human.m_Scale = StoredValueCheck::Finite(site, "m_Avatar.m_Human.m_Scale", human.m_Scale, defaults.m_Scale);
    // Poses are divided by the scale; a negative one (a model below its
    // origin) still works and is kept.
    if (human.m_Scale == 0.0f)
        human.m_Scale = StoredValueCheck::Check(site, "m_Avatar.m_Human.m_Scale", human.m_Scale,
                                                StoredValueContract::Above(0), defaults.m_Scale);
    // Each row pairs the reported field name with its member, so the loop takes the value, its
    // default and its name from the same row.
    const struct
    {
        const char* field;
        float ossira::human::Human::*member;
    } settings[] = {{"m_Avatar.m_Human.m_ArmTwist", &ossira::human::Human::m_ArmTwist},
                    {"m_Avatar.m_Human.m_ForeArmTwist", &ossira::human::Human::m_ForeArmTwist},
                    {"m_Avatar.m_Human.m_UpperLegTwist", &ossira::human::Human::m_UpperLegTwist},
                    {"m_Avatar.m_Human.m_LegTwist", &ossira::human::Human::m_LegTwist},
                    {"m_Avatar.m_Human.m_ArmStretch", &ossira::human::Human::m_ArmStretch},
                    {"m_Avatar.m_Human.m_LegStretch", &ossira::human::Human::m_LegStretch},
                    {"m_Avatar.m_Human.m_FeetSpacing", &ossira::human::Human::m_FeetSpacing}};
    for (const auto& setting : settings)
        human.*setting.member =
            StoredValueCheck::Finite(site, setting.field, human.*setting.member, defaults.*setting.member);
    // The body frame's rotation enters every body orientation computed from it.
    StoredValueCheck::CheckComponents(site, "m_Avatar.m_Human.m_RootX.t", &human.m_RootX.t.x, 3,
                                      StoredValueContract::Finite(), &defaults.m_RootX.t.x);
    // Reads four floats starting at q.x, as the check above reads three from t.x, so the
    // components must lie next to each other in memory.
    StoredValueCheck::CheckComponents(site, "m_Avatar.m_Human.m_RootX.q", &human.m_RootX.q.x, 4,
                                      StoredValueContract::Finite(), &defaults.m_RootX.q.x);
}
} // namespace avatar_detail

Avatar::Avatar(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Allocator(avatar_detail::kDefaultBlockSize, label), m_AvatarUsers(this)
{
}

// m_Avatar points into the arena and is never deleted by itself; resetting m_Allocator releases
// it.
Avatar::~Avatar()
{
    m_AvatarUsers.Clear();
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::NotifyAvatarUsers()
{
    MessageData data;
    m_AvatarUsers.SendMessage(kDidModifyAvatar, data);
}

// Users are told while the avatar's data is still present, before the base class cleans up. The
// message is the same one as for a change, so it does not tell them that the avatar is going away.
void Avatar::CleanupBeforeDestroy()
{
    NotifyAvatarUsers();
    NamedObject::CleanupBeforeDestroy();
}

void Avatar::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    NotifyAvatarUsers();
}

// Guards the human queries below: when it is true, m_Avatar, m_Human and the human skeleton can be
// followed without further null checks, and that skeleton has at least one node.
bool Avatar::IsHuman() const
{
    return m_Avatar != nullptr && !m_Avatar->m_Human.IsNull() && !m_Avatar->m_Human->m_Skeleton.IsNull() &&
           m_Avatar->m_Human->m_Skeleton->m_Count > 0;
}

bool Avatar::IsOptimizable() const
{
    return m_Avatar != nullptr && !m_Avatar->m_AvatarSkeleton.IsNull() && m_Avatar->m_AvatarSkeleton->m_Count > 0;
}

bool Avatar::HasRootMotion() const
{
    return m_Avatar != nullptr && m_Avatar->m_RootMotionBoneIndex != -1;
}

// Without human data the scale is 1, which leaves values unchanged when they are multiplied or
// divided by it.
float Avatar::GetHumanScale() const
{
    return IsHuman() ? m_Avatar->m_Human->m_Scale : 1.0f;
}

float Avatar::GetLeftFeetBottomHeight() const
{
    return IsHuman() ? ossira::human::HumanFootBottomHeight(m_Avatar->m_Human.Get(), true) : 0.0f;
}

float Avatar::GetRightFeetBottomHeight() const
{
    return IsHuman() ? ossira::human::HumanFootBottomHeight(m_Avatar->m_Human.Get(), false) : 0.0f;
}

// Maps a human bone number to its stored index, or -1 when the number is out of range, the avatar
// is not human or the hand is missing. Bone 10 reads the body array directly, bone 27 reads entry
// 2 of the left hand and bone 41 entry 1 of the right hand.
int Avatar::GetHumanBoneIndex(int humanBone) const
{
    using namespace avatar_detail;
    if (humanBone < 0 || humanBone > kLastHumanBone || !IsHuman())
        return -1;
    const ossira::human::Human* human = m_Avatar->m_Human.Get();
    if (humanBone < kLeftHandFirstBone)
        return human->m_HumanBoneIndex[humanBone];
    const bool left = humanBone < kRightHandFirstBone;
    const ossira::human::Hand* hand = left ? human->m_LeftHand.Get() : human->m_RightHand.Get();
    if (hand == nullptr)
        return -1;
    return hand->m_HandBoneIndex[humanBone - (left ? kLeftHandFirstBone : kRightHandFirstBone)];
}

// Replaces the data with a private copy, so the caller keeps ownership of constant. Passing null
// clears the avatar's constant, and users are notified in that case too.
void Avatar::SetAsset(const ossira::AvatarConstant* constant, const NameIDTable& tos)
{
    // The image is written before the arena is released: the constant may
    // live in it (an avatar given its own constant).
    dynamic_array<UInt8> image(kMemTempAlloc);
    if (constant != nullptr)
    {
        ossira::BlobImageWriter writer(image);
        writer.TransferRoot(*const_cast<ossira::AvatarConstant*>(constant));
    }
    // Cleared before the reset so that it never points at released memory; it also stays null if
    // the allocation below fails.
    m_Avatar = nullptr;
    m_Allocator.Reset();
    m_AvatarSize = static_cast<UInt32>(image.size());
    if (!image.empty())
    {
        void* memory = m_Allocator.Allocate(image.size(), 16);
        if (memory != nullptr)
        {
            std::memcpy(memory, image.data(), image.size());
            m_Avatar = static_cast<ossira::AvatarConstant*>(memory);
        }
    }
    // The caller may pass the avatar's own table, which needs no copy.
    if (&tos != &m_TOS)
        m_TOS = tos;
    NotifyAvatarUsers();
}

template <class TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    ossira::TransferBlobRoot(transfer, m_Allocator, m_Avatar, "m_Avatar", m_AvatarSize, "m_AvatarSize");
    TransferNameTable(transfer, m_TOS, "m_TOS");
    if constexpr (TransferFunction::kIsReading)
    {
        // The runtime indexes arrays with the stored indices: a constant
        // whose indices leave their arrays is refused once, here, and the
        // avatar answers as one without data.
        if (m_Avatar != nullptr && !ossira::AvatarConstantIsValid(m_Avatar))
        {
            m_Avatar = nullptr;
            m_Allocator.Reset();
        }
        // Runs only on a constant that passed the index check, and corrects the values in place.
        // An avatar without a human has nothing to correct.
        if (m_Avatar != nullptr && !m_Avatar->m_Human.IsNull())
            avatar_detail::CheckStoredHuman(*this, *m_Avatar->m_Human);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Avatar)

void Avatar::CheckConsistency()
{
    NamedObject::CheckConsistency();
    if (!IsHuman())
        return;
    const ossira::Skeleton* humanSkeleton = m_Avatar->m_Human->m_Skeleton.Get();
    const UInt32 count = humanSkeleton->m_Count;
    // Only the lengths are compared: an index array with one entry per human node is kept as it
    // is.
    if (count == m_Avatar->m_HumanSkeletonIndexCount)
        return;
    // The array comes from the same arena as the constant, so both are released together. If the
    // allocation fails, the old array and count stay paired.
    SInt32* indices = static_cast<SInt32*>(m_Allocator.Allocate(sizeof(SInt32) * count, 4));
    if (indices == nullptr)
        return;
    std::memset(indices, 0, sizeof(SInt32) * count);
    const ossira::Skeleton* avatarSkeleton = m_Avatar->m_AvatarSkeleton.Get();
    // Entry i holds the avatar skeleton's node with the same id as human node i: if human node 2
    // matches avatar node 7, indices[2] becomes 7. Without an avatar skeleton every entry is -1.
    for (UInt32 i = 0; i < count; ++i)
        indices[i] = avatarSkeleton == nullptr ? -1 : ossira::SkeletonFindNode(avatarSkeleton, humanSkeleton->m_ID[i]);
    m_Avatar->m_HumanSkeletonIndexArray = indices;
    m_Avatar->m_HumanSkeletonIndexCount = count;
}
