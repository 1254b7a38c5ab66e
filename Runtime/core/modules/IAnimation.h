#pragma once

#include "Runtime/core/Types.h"

// The service of the animation module for code that must not depend on it
// (transforms, renderers and meshes, textures, lighting, animation, particles
// and scripting). The module installs its OssiraAnimation at start-up and
// clears the slot at shutdown; users ask the getter every time and skip the
// call when it answers null (module absent).
class Animator;
class GameObject;
class IAnimationBinding;
class Object;
struct JobFence;
struct TypeRecord;

class IAnimation
{
public:
    virtual ~IAnimation() {}
    // The skeleton node of each bone path hash of an animator whose hierarchy
    // was optimized away; false when it keeps its transforms, has no
    // skeleton or a bone is missing (reported; the indices before it stay).
    virtual bool FindSkeletonBoneIndices(Animator* animator, const UInt32* boneHashes, int count, SInt16* outIndices)
    {
        (void)animator, (void)boneHashes, (void)count, (void)outIndices;
        return false;
    }
    // Installs (or, with null, removes) the custom binding of a class under
    // its custom-binding type.
    virtual void RegisterAnimationBinding(int customType, IAnimationBinding* binding)
    {
        (void)customType, (void)binding;
    }
    // The same for the curves on objects of a class (and its subclasses): the
    // binding also names the attributes of that class's curves.
    virtual void RegisterAnimationBinding(const TypeRecord* type, int customType, IAnimationBinding* binding)
    {
        (void)type;
        RegisterAnimationBinding(customType, binding);
    }
    // The fence of the animator's pending evaluation: skinning makes its job
    // depend on it and stores its own job there.
    virtual JobFence* GetAnimatorJobFence(Animator* animator)
    {
        (void)animator;
        return nullptr;
    }
    // The animator on the game object or its nearest ancestor, or null.
    virtual Animator* FindAnimatorInParent(const GameObject& gameObject)
    {
        (void)gameObject;
        return nullptr;
    }
    // The animator as an object: users of its skeleton watch its events.
    virtual Object* GetAnimatorObject(Animator* animator)
    {
        (void)animator;
        return nullptr;
    }
};

// Null while the module is absent.
IAnimation* GetAnimationModule();
void SetAnimationModule(IAnimation* module);
