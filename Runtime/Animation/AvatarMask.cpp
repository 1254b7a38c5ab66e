/*
 * Keeps an on/off flag for each of the 13 humanoid body parts and a list of transform paths with
 * weights, and tells its registered users when these are edited. The setters check the index,
 * return early if the value is unchanged, and otherwise store it and call NotifyUsers. An invalid
 * index is logged and changes nothing; getters then return false, zero or an empty path. The flag
 * array is brought back to full size after construction, reset and loading, as the body-part
 * checks expect.
 */
#include "Runtime/Animation/AvatarMask.h"

#include <cstring>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(AvatarMask, 319, kClassFlagNone);

namespace avatar_mask_detail
{
const char* const kInvalidBodyPart = "Invalid BodyPart Index";
const char* const kInvalidTransform = "Invalid Transform Index";

// The unsigned cast turns -1 into 4294967295, so one comparison rejects negative numbers as well
// as those from 13 up.
bool IsValidBodyPart(int index)
{
    return UInt32(index) < UInt32(AvatarMask::kBodyPartCount);
}
} // namespace avatar_mask_detail

AvatarMask::AvatarMask(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Elements(label), m_Mask(label), m_Users(this)
{
    m_Mask.resize_initialized(kBodyPartCount, 1);
}

AvatarMask::~AvatarMask()
{
    m_Users.Clear();
}

// Lets data stored under the first field name load into the member given second.
void AvatarMask::InitializeClass()
{
    RegisterRenamedField("AvatarMask", "elements", "m_Elements");
    RegisterRenamedField("TransformMaskElement", "path", "m_Path");
    RegisterRenamedField("TransformMaskElement", "weight", "m_Weight");
}

template <class TransferFunction> void AvatarMask::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Mask);
    TRANSFER(m_Elements);
    // The body-part checks accept 0-12 and read the flags there, whatever
    // count a file stored: missing parts are on, extra ones dropped.
    if constexpr (TransferFunction::kIsReading)
        if (m_Mask.size() != size_t(kBodyPartCount))
            m_Mask.resize_initialized(kBodyPartCount, 1);
}

IMPLEMENT_OBJECT_SERIALIZE(AvatarMask)

void AvatarMask::Reset()
{
    NamedObject::Reset();
    m_Elements.clear_dealloc();
    // Resizing fills in just the added entries, so without the clear the flags already there would
    // keep their values.
    m_Mask.clear();
    m_Mask.resize_initialized(kBodyPartCount, 1);
}

void AvatarMask::CleanupBeforeDestroy()
{
    // Users are detached before the base class begins its own cleanup.
    m_Users.Clear();
    NamedObject::CleanupBeforeDestroy();
}

void AvatarMask::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // Loading may have replaced flags and elements without going through the setters, so users are
    // told here.
    NotifyUsers();
}

void AvatarMask::NotifyUsers()
{
    MessageData data;
    m_Users.SendMessage(kDidModifyMotion, data);
}

bool AvatarMask::GetHumanoidBodyPartActive(int index) const
{
    if (!avatar_mask_detail::IsValidBodyPart(index) || size_t(index) >= m_Mask.size())
    {
        ErrorString(avatar_mask_detail::kInvalidBodyPart);
        return false;
    }
    return m_Mask[size_t(index)] != 0;
}

// The value is stored as given and not reduced to 0 or 1. The getter treats nonzero as active, so
// going from 1 to 2 still notifies although the part reads the same.
void AvatarMask::SetHumanoidBodyPartActive(int index, UInt32 value)
{
    if (!avatar_mask_detail::IsValidBodyPart(index) || size_t(index) >= m_Mask.size())
    {
        ErrorString(avatar_mask_detail::kInvalidBodyPart);
        return;
    }
    if (m_Mask[size_t(index)] == value)
        return;
    m_Mask[size_t(index)] = value;
    NotifyUsers();
}

// A negative count is taken as 0. Shrinking drops elements from the end.
void AvatarMask::SetTransformCount(int count)
{
    const size_t target = count < 0 ? 0 : size_t(count);
    if (target == m_Elements.size())
        return;
    m_Elements.resize_initialized(target);
    NotifyUsers();
}

core::string AvatarMask::GetTransformPath(int index) const
{
    if (!IsValidTransformIndex(index))
    {
        ErrorString(avatar_mask_detail::kInvalidTransform);
        return core::string();
    }
    return m_Elements[size_t(index)].m_Path;
}

void AvatarMask::SetTransformPath(int index, const core::string& path)
{
    if (!IsValidTransformIndex(index))
    {
        ErrorString(avatar_mask_detail::kInvalidTransform);
        return;
    }
    if (m_Elements[size_t(index)].m_Path == path)
        return;
    m_Elements[size_t(index)].m_Path = path;
    NotifyUsers();
}

float AvatarMask::GetTransformWeight(int index) const
{
    if (!IsValidTransformIndex(index))
    {
        ErrorString(avatar_mask_detail::kInvalidTransform);
        return 0.0f;
    }
    return m_Elements[size_t(index)].m_Weight;
}

void AvatarMask::SetTransformWeight(int index, float weight)
{
    if (!IsValidTransformIndex(index))
    {
        ErrorString(avatar_mask_detail::kInvalidTransform);
        return;
    }
    if (m_Elements[size_t(index)].m_Weight == weight)
        return;
    m_Elements[size_t(index)].m_Weight = weight;
    NotifyUsers();
}

// Does the recursion without notifying; the overload without a prefix calls it and then notifies
// once for the whole subtree.
void AvatarMask::AddTransformPath(Transform& transform, bool recursive, const core::string& prefix)
{
    TransformMaskElement element;
    // With an empty prefix the path is worked out from the root. Below that, the parent's path is
    // passed down, so "Hips" and a child "Spine" give "Hips/Spine" without climbing again.
    // Children of an element whose path is empty come through here too, which avoids a leading
    // slash.
    if (prefix.empty())
        element.m_Path = Transform::GetTransformPath(&transform, &transform.GetRoot());
    else
    {
        element.m_Path = prefix;
        element.m_Path += "/";
        element.m_Path += transform.GetName();
    }
    element.m_Weight = 1.0f;
    // Paths already in the list are not looked for, so adding a transform twice gives two
    // elements.
    m_Elements.push_back(element);
    if (!recursive)
        return;
    const core::string path = element.m_Path;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AddTransformPath(transform.GetChild(i), true, path);
}

void AvatarMask::AddTransformPath(Transform& transform, bool recursive)
{
    AddTransformPath(transform, recursive, core::string());
    NotifyUsers();
}

void AvatarMask::RemoveTransformPath(Transform& transform, bool recursive)
{
    const core::string path = Transform::GetTransformPath(&transform, &transform.GetRoot());
    // Compacts in place and keeps the order: if elements 1 and 3 of five match, 2 moves to 1, 4
    // moves to 2, and the list is cut to three.
    size_t kept = 0;
    for (size_t i = 0; i < m_Elements.size(); ++i)
    {
        const core::string& candidate = m_Elements[i].m_Path;
        const bool matches = recursive ? candidate.size() >= path.size() &&
                                             std::memcmp(candidate.c_str(), path.c_str(), path.size()) == 0
                                       : candidate == path;
        if (matches)
            continue;
        if (kept != i)
            m_Elements[kept] = m_Elements[i];
        ++kept;
    }
    m_Elements.resize_initialized(kept);
    // Sent once after the removal, even when no element matched.
    NotifyUsers();
}
