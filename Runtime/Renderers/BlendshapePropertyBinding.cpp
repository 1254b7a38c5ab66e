/*
 * Connects animation curves to the blend-shape weights of a skinned mesh renderer. A curve path is
 * reduced to a hash of its channel name, the hash is looked up in the target's mesh to give a
 * channel index, and the float calls read or write the renderer's weight at that index. The
 * overloads that take the animation system's types unpack them and forward to the ones that take
 * plain values. A single binding object, held in gBinding, is registered with the animation module
 * on creation and taken out again before it is freed.
 */
#include "Runtime/Renderers/BlendshapePropertyBinding.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/strings/FormatString.h"

namespace BlendshapePropertyBinding_cpp
{
// Both prefixes are compared over sizeof - 1 characters, which leaves out the terminating zero, so
// that a longer path can still match.
const char kBlendShapePrefix[] = "blendShape.";
const char kWeightsPrefix[] = "m_BlendShapeWeights.Array.data[";
BlendshapePropertyBinding* gBinding = nullptr;

// Gives null for a null target as well as for an object of another class, so callers need only one
// test.
const SkinnedMeshRenderer* AsSkinned(const Object* target)
{
    return target != nullptr && target->Is<SkinnedMeshRenderer>() ? static_cast<const SkinnedMeshRenderer*>(target)
                                                                  : nullptr;
}
} // namespace BlendshapePropertyBinding_cpp

// A curve without a renderer reads as 0, and the setter ignores it.
float BlendshapePropertyBinding::GetFloatValue(const BlendshapeBoundCurve& curve) const
{
    return curve.renderer != nullptr ? curve.renderer->GetBlendShapeWeight(curve.boundIndex) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const BlendshapeBoundCurve& curve, float value) const
{
    if (curve.renderer != nullptr)
        curve.renderer->SetBlendShapeWeight(curve.boundIndex, value);
}

bool BlendshapePropertyBinding::GenerateBinding(const char* path, bool isPPtrCurve, UInt32& attribute) const
{
    using namespace BlendshapePropertyBinding_cpp;
    if (isPPtrCurve || path == nullptr || std::strncmp(path, kBlendShapePrefix, sizeof(kBlendShapePrefix) - 1) != 0)
        return false;
    // For "blendShape.Smile" the name starts 11 characters in and only "Smile" is hashed. A path
    // that ends at the dot hashes an empty name and is still accepted.
    const char* name = path + sizeof(kBlendShapePrefix) - 1;
    attribute = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    return true;
}

bool BlendshapePropertyBinding::ResolveBoundIndex(const Object* target, UInt32 attribute, UInt32& index) const
{
    const SkinnedMeshRenderer* renderer = BlendshapePropertyBinding_cpp::AsSkinned(target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return false;
    const dynamic_array<MeshBlendShapeChannel>& channels = mesh->m_Shapes.channels;
    // Names are not compared, only their hashes, so the first of two channels with equal hashes
    // wins. index is written only on a match.
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == attribute)
        {
            index = UInt32(i);
            return true;
        }
    return false;
}

namespace BlendshapePropertyBinding_cpp
{
// The bound curve's attribute is passed on as the weight index. A target of another class becomes
// a null renderer, which the float calls accept.
BlendshapeBoundCurve Curve(const AnimationBoundCurve& bound)
{
    SkinnedMeshRenderer* renderer = bound.targetObject != nullptr && bound.targetObject->Is<SkinnedMeshRenderer>()
                                        ? static_cast<SkinnedMeshRenderer*>(bound.targetObject)
                                        : nullptr;
    return BlendshapeBoundCurve{renderer, bound.attribute};
}
} // namespace BlendshapePropertyBinding_cpp

float BlendshapePropertyBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    return GetFloatValue(BlendshapePropertyBinding_cpp::Curve(bound));
}

void BlendshapePropertyBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    SetFloatValue(BlendshapePropertyBinding_cpp::Curve(bound), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                                AnimationGenericBinding& outBinding) const
{
    return GenerateBinding(attribute, pptrCurve, outBinding.attribute);
}

const AnimationValueKind* BlendshapePropertyBinding::ResolveTargetBoundIndex(const Object* target,
                                                                             const AnimationGenericBinding& binding,
                                                                             UInt32& outIndex) const
{
    // Object-reference curves are refused before the lookup, so outIndex stays untouched for them;
    // null means unbound.
    return !binding.isPPtrCurve && ResolveBoundIndex(target, binding.attribute, outIndex) ? &kAnimationFloatValue
                                                                                          : nullptr;
}

core::string BlendshapePropertyBinding::RemapPropertyPath(const Object* target, const char* path) const
{
    using namespace BlendshapePropertyBinding_cpp;
    if (path == nullptr || std::strncmp(path, kWeightsPrefix, sizeof(kWeightsPrefix) - 1) != 0)
        return core::string();
    // The parse stops at the closing bracket, so "data[3]" gives 3; text without digits gives 0.
    const long n = std::strtol(path + sizeof(kWeightsPrefix) - 1, nullptr, 10);
    const SkinnedMeshRenderer* renderer = AsSkinned(target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    // With 4 channels, index 3 names the last one and index 4 gives an empty string.
    if (mesh == nullptr || n >= long(mesh->m_Shapes.channels.size()))
        return core::string();
    // A negative index names no channel: the prefix alone.
    core::string result(kBlendShapePrefix);
    if (n >= 0)
        result += mesh->m_Shapes.channels[size_t(n)].name;
    return result;
}

// Builds the form that RemapPropertyPath parses: 3 becomes "m_BlendShapeWeights.Array.data[3]".
core::string BlendshapePropertyBinding::GetExtraPropertyPath(UInt32 value) const
{
    return FormatString("m_BlendShapeWeights.Array.data[%u]", value);
}

void CreateBlendshapePropertyBinding()
{
    using namespace BlendshapePropertyBinding_cpp;
    // The animation module keeps the binding under its id once it has a
    // binding registry; without the module nothing is made.
    if (GetAnimationModule() == nullptr || gBinding != nullptr)
        return;
    gBinding =
        RequireAllocation(NewWithLabel<BlendshapePropertyBinding>(kMemAnimation), "the BlendshapePropertyBinding");
    GetAnimationModule()->RegisterAnimationBinding(SkinnedMeshRenderer::GetClassTypeRecord(),
                                                   kBlendshapePropertyBindingID, gBinding);
}

void DestroyBlendshapePropertyBinding()
{
    using namespace BlendshapePropertyBinding_cpp;
    if (gBinding == nullptr)
        return;
    // The registration is replaced by null before the delete, so the module is not left with a
    // pointer to freed memory. If the module has already gone, only the delete remains.
    if (IAnimation* animation = GetAnimationModule())
        animation->RegisterAnimationBinding(SkinnedMeshRenderer::GetClassTypeRecord(), kBlendshapePropertyBindingID,
                                            nullptr);
    DeleteWithLabel(gBinding, kMemAnimation);
    // Null lets a later create make a new binding and a second destroy return early.
    gBinding = nullptr;
}
