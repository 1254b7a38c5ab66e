#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"

class Object;

// What the animation system keeps of a curve bound to a custom binding: the
// attribute word the binding generated, the object the curve drives and
// whether it is an object-reference curve.
struct AnimationBoundCurve
{
    UInt32 attribute = 0;
    Object* targetObject = nullptr;
    bool isPPtrCurve = false;
};

// A curve's binding as GenerateBinding fills it.
struct AnimationGenericBinding
{
    UInt32 attribute = 0;
    bool isPPtrCurve = false;
};

// The value-kind markers of animated properties.
struct AnimationValueKind
{
    const char* name;
};
inline constexpr AnimationValueKind kAnimationBoolValue{"bool"};
inline constexpr AnimationValueKind kAnimationFloatValue{"float"};
inline constexpr AnimationValueKind kAnimationReferenceValue{"object reference"};

// A class's custom binding: how animation curves name, read and write its
// properties. The animation module holds one per custom-binding type.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() {}
    virtual float GetFloatValue(const AnimationBoundCurve& bound) const = 0;
    virtual void SetFloatValue(const AnimationBoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const AnimationBoundCurve& bound, InstanceID value) const { (void)bound, (void)value; }
    virtual InstanceID GetPPtrValue(const AnimationBoundCurve& bound) const
    {
        (void)bound;
        return kInstanceIDNone;
    }
    // Stores the attribute word whatever the outcome.
    virtual bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const = 0;
    // The value kind of the bound property (null when none), and its index.
    virtual const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                        UInt32& outIndex) const = 0;
    // The same for the object the curve drives: bindings whose index depends
    // on that object (a mesh's channels) override this one.
    virtual const AnimationValueKind*
    ResolveTargetBoundIndex(const Object* target, const AnimationGenericBinding& binding, UInt32& outIndex) const
    {
        (void)target;
        return ResolveBoundIndex(binding, outIndex);
    }
    virtual const char* RemapPropertyPath(const char* path) const
    {
        (void)path;
        return "";
    }
    virtual const char* GetExtraPropertyPath(const AnimationGenericBinding& binding) const
    {
        (void)binding;
        return "";
    }
};
