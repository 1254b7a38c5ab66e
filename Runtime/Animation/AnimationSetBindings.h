#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"

class AnimationClip;
struct GenericBinding;
namespace ossira
{
struct AnimationSet;
namespace memory
{
class Allocator;
}
} // namespace ossira

// A transform binding of a merged set: the path hash and the attribute
// (1 position, 2 rotation, 3 scale, 4 Euler rotation).
struct TransformBinding
{
    UInt32 path;
    UInt32 attribute;
};

// The bindings of several clips merged into one set of unique bindings with
// one value layout, and the animation set that maps each clip onto it.
// Transform bindings come first in the layout; those up to the last varying
// one are evaluated, the rest are constant in every clip and their values
// are the default values.
struct AnimationSetBindings
{
    UInt64 floatBindingCount = 0;
    GenericBinding* floatBindings = nullptr;
    UInt64 pptrBindingCount = 0;
    GenericBinding* pptrBindings = nullptr;
    SInt64 varyingTransformCount = 0;
    UInt64 transformBindingCount = 0;
    TransformBinding* transformBindings = nullptr;
    UInt64 defaultValueCount = 0;
    float* defaultValues = nullptr;
    ossira::AnimationSet* animationSet = nullptr;
};

// Null clips and clips without built data take no part (their entries keep
// empty maps). Null only when the allocator fails.
AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, size_t count,
                                                 ossira::memory::Allocator& allocator);
// Clips that cannot be found are null.
AnimationSetBindings* CreateAnimationSetBindingsFromIDs(const dynamic_array<InstanceID>& clipIDs,
                                                        ossira::memory::Allocator& allocator);
// Null does nothing.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, ossira::memory::Allocator& allocator);
// Values of a transform binding's attribute: 4 for a rotation, 3 for a
// position, scale or Euler rotation, else 1.
int GetTransformAttributeValueCount(UInt32 attribute);
