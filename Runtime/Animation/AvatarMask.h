#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/containers/UserList.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

class Transform;

// One transform of a mask: its path below the hierarchy root ("" is the root
// itself) and its weight (scripts see above 0.5 as active).
struct TransformMaskElement
{
    static const char* GetTypeString() { return "TransformMaskElement"; }
    // A character count and the weight.
    static constexpr UInt64 kMinimumStoredBytes = 8;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Path);
        TRANSFER(m_Weight);
    }

    core::string m_Path;
    float m_Weight = 0.0f;
};

// Which parts of a character an animation layer drives: an on/off flag per
// humanoid body part (0-12) and weighted transform paths. Every change tells
// the users in the mask's user list ("OnDidModifyMotion").
class AvatarMask : public NamedObject
{
    REGISTER_CLASS(AvatarMask, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kBodyPartCount = 13;

    AvatarMask(MemoryLabel label, ObjectCreationMode mode);
    ~AvatarMask() override;

    static void InitializeClass();

    void Reset() override;
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    bool GetHumanoidBodyPartActive(int index) const;
    void SetHumanoidBodyPartActive(int index, UInt32 value);
    int GetTransformCount() const { return int(m_Elements.size()); }
    // A negative count is 0; new elements have an empty path and weight 0.
    void SetTransformCount(int count);
    core::string GetTransformPath(int index) const;
    void SetTransformPath(int index, const core::string& path);
    float GetTransformWeight(int index) const;
    void SetTransformWeight(int index, float weight);
    // Appends the transform (and, recursively, its subtree, parents first)
    // with weight 1; the same transform twice gives two elements.
    void AddTransformPath(Transform& transform, bool recursive);
    // Removes the elements of exactly the transform's path, or recursively
    // every element whose path starts with it.
    void RemoveTransformPath(Transform& transform, bool recursive);

    const dynamic_array<UInt32>& GetMask() const { return m_Mask; }
    const dynamic_array<TransformMaskElement>& GetElements() const { return m_Elements; }
    UserList& GetUsers() { return m_Users; }

private:
    void NotifyUsers();
    bool IsValidTransformIndex(int index) const { return index >= 0 && index < GetTransformCount(); }
    void AddTransformPath(Transform& transform, bool recursive, const core::string& prefix);

    dynamic_array<TransformMaskElement> m_Elements;
    dynamic_array<UInt32> m_Mask;
    UserList m_Users;
};
