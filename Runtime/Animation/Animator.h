#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/ObjectSerialize.h"

class Avatar;
class RuntimeAnimatorController;

// The component that plays a controller on an avatar. This holds its stored
// fields; data of version 2 or earlier with "m_AnimatePhysics" set reads as
// update mode 1.
class Animator : public Behaviour
{
    REGISTER_CLASS(Animator, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Animator(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;

    PPtr<Avatar> GetAvatarReference() const { return m_Avatar; }
    void SetAvatarReference(PPtr<Avatar> avatar) { m_Avatar = avatar; }
    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    void SetControllerReference(PPtr<RuntimeAnimatorController> controller) { m_Controller = controller; }

    SInt32 m_CullingMode;
    SInt32 m_UpdateMode;
    bool m_ApplyRootMotion;
    bool m_LinearVelocityBlending;
    bool m_HasTransformHierarchy;
    bool m_AllowConstantClipSamplingOptimization;

private:
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
};
