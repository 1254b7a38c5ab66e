#pragma once

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"

namespace ossira
{
struct AvatarConstant;
}

// A character's skeleton for the animation runtime: one relocatable
// AvatarConstant blob in the avatar's own arena (skeleton, default poses,
// optional human, root-motion settings) and the table from node ids back to
// transform paths.
class Avatar : public NamedObject
{
    REGISTER_CLASS(Avatar, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    Avatar(MemoryLabel label, ObjectCreationMode mode);
    ~Avatar() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    const ossira::AvatarConstant* GetAsset() const { return m_Avatar; }
    bool IsValid() const { return m_Avatar != nullptr; }
    bool IsHuman() const;
    // Has a skeleton, so its hierarchy can be optimized away.
    bool IsOptimizable() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    // Internal human bone number (0-54) to its human skeleton node, -1 when
    // there is none.
    int GetHumanBoneIndex(int humanBone) const;
    const NameIDTable& GetTOS() const { return m_TOS; }
    UInt32 GetAvatarSize() const { return m_AvatarSize; }

    // Copies the constant (and all it reaches) into the avatar's arena and
    // tells the users. The constant may be the avatar's own.
    void SetAsset(const ossira::AvatarConstant* constant, const NameIDTable& tos);

    UserList& GetAvatarUsers() { return m_AvatarUsers; }
    void NotifyAvatarUsers();

private:
    ossira::memory::ChainedAllocator m_Allocator;
    ossira::AvatarConstant* m_Avatar = nullptr;
    NameIDTable m_TOS;
    UInt32 m_AvatarSize = 0;
    UserList m_AvatarUsers;
};
