/*
 * Lets animation curves drive a renderer's material slots, material properties and receive-shadows
 * flag. GenerateBinding packs a curve's path into a 32-bit attribute, ResolveBoundIndex prepares
 * that value for playback, and the get and set calls unpack it on every use. The overloads taking
 * an AnimationBoundCurve turn the target into a Renderer and forward to the RendererBoundCurve
 * forms, where the work is done. Material property writes go to the renderer's property block,
 * while reads fall back to its materials. The binding objects sit in file-level pointers that
 * registration fills and clean-up unregisters, frees and clears.
 */
#include "Runtime/Renderers/RendererAnimationBinding.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Renderers/Renderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/GenericPropertyBinding.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/core/strings/CoreString.h"

namespace RendererAnimationBinding_cpp
{
const char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
const char kMaterialPropertyPrefix[] = "material.";
// Low 28 bits of an attribute. It must stay equal to the mask in GetName, because the component
// and kind are packed right above it.
constexpr UInt32 kNameMask = 0x0FFFFFFFu;
// Realtime lightmap indices up to this one are real lightmaps.
constexpr UInt16 kLastRealtimeLightmapIndex = 0xFFFD;

// Doubles as the "registered" flag: clean-up does nothing while this is null, so it has to be set
// and cleared together with the other two.
RendererAnimationBinding* gMaterialReferences = nullptr;
RendererMaterialAnimationBinding* gMaterialProperties = nullptr;
GenericPropertyBinding* gReceiveShadows = nullptr;

// The name is made at the first call instead of at program load. Registration makes that call up
// front, so the comparison in SetFloatValue finds it ready.
FastPropertyName EmissionColorName()
{
    static FastPropertyName name("_EmissionColor");
    return name;
}

// The material slot of a bound curve, -1 when it is past the list.
int BoundSlot(const RendererBoundCurve& curve)
{
    // Checked at every access, since GenerateBinding accepts a slot without knowing the renderer,
    // whose list may be shorter. Read as signed, an attribute such as 0xFFFFFFFF becomes -1 and is
    // refused.
    const SInt32 slot = SInt32(curve.attribute);
    return curve.renderer != nullptr && slot >= 0 && slot < curve.renderer->GetMaterialCount() ? slot : -1;
}

// A null target or one that is not a Renderer gives a null renderer; the setters then do nothing
// and the getters return zero or no instance.
RendererBoundCurve Curve(const AnimationBoundCurve& bound)
{
    Renderer* renderer = bound.targetObject != nullptr && bound.targetObject->Is<Renderer>()
                             ? static_cast<Renderer*>(bound.targetObject)
                             : nullptr;
    return RendererBoundCurve{renderer, bound.attribute};
}
} // namespace RendererAnimationBinding_cpp

// --- Material references ----------------------------------------------------

void RendererAnimationBinding::SetPPtrValue(const RendererBoundCurve& curve, InstanceID material) const
{
    const int slot = RendererAnimationBinding_cpp::BoundSlot(curve);
    if (slot >= 0)
        curve.renderer->SetMaterial(material, slot);
}

InstanceID RendererAnimationBinding::GetPPtrValue(const RendererBoundCurve& curve) const
{
    const int slot = RendererAnimationBinding_cpp::BoundSlot(curve);
    return slot >= 0 ? curve.renderer->GetMaterialID(slot) : kInstanceIDNone;
}

bool RendererAnimationBinding::GenerateBinding(const char* path, bool isPPtrCurve, UInt32& attribute) const
{
    using namespace RendererAnimationBinding_cpp;
    if (path == nullptr)
        return false;
    const char* open = std::strchr(path, '[');
    if (open == nullptr || std::strchr(open, ']') == nullptr)
        return false;
    // sizeof counts the terminating zero, hence the minus one: the match covers the prefix up to
    // and including its bracket.
    if (std::strncmp(path, kMaterialSlotPrefix, sizeof(kMaterialSlotPrefix) - 1) != 0)
        return false;
    // The prefix holds a single '[' as its last character, so after the match open + 1 is where
    // the number starts; atol stops at the ']'.
    const long slot = std::atol(open + 1);
    // Animation data from bundles is outside input: a negative slot would
    // address memory before the material list.
    if (slot < 0 || slot > 0x7FFFFFFF || !isPPtrCurve)
        return false;
    // "m_Materials.Array.data[2]" gives 2. The range check keeps the value within a signed 32-bit
    // integer, so BoundSlot reads the same number back. On failure the attribute is left as it
    // was.
    attribute = UInt32(slot);
    return true;
}

void RendererAnimationBinding::SetPPtrValue(const AnimationBoundCurve& bound, InstanceID value) const
{
    SetPPtrValue(RendererAnimationBinding_cpp::Curve(bound), value);
}

InstanceID RendererAnimationBinding::GetPPtrValue(const AnimationBoundCurve& bound) const
{
    return GetPPtrValue(RendererAnimationBinding_cpp::Curve(bound));
}

bool RendererAnimationBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                               AnimationGenericBinding& outBinding) const
{
    return GenerateBinding(attribute, pptrCurve, outBinding.attribute);
}

const AnimationValueKind* RendererAnimationBinding::ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                                      UInt32& outIndex) const
{
    // Slots hold references, so a float curve gets no value kind and outIndex stays unwritten.
    if (!binding.isPPtrCurve)
        return nullptr;
    outIndex = ResolveBoundIndex(binding.attribute);
    return &kAnimationReferenceValue;
}

// --- Material properties ------------------------------------------------------

bool RendererMaterialAnimationBinding::GenerateBinding(const char* path, bool isPPtrCurve, UInt32& attribute) const
{
    using namespace RendererAnimationBinding_cpp;
    if (isPPtrCurve || path == nullptr ||
        std::strncmp(path, kMaterialPropertyPrefix, sizeof(kMaterialPropertyPrefix) - 1) != 0)
        return false;
    // For "material._Color.g" this points at "_Color.g", and the first dot after it separates the
    // name from the component letter.
    const char* rest = path + sizeof(kMaterialPropertyPrefix) - 1;
    const char* dot = std::strchr(rest, '.');
    if (dot == nullptr)
    {
        // The returned name is not kept: the attribute carries the hash, and ResolveBoundIndex
        // looks up the id later.
        FastPropertyName::FromTransientText(rest);
        // The hash loses its top four bits to make room for the kind. With kFloat as 2, a masked
        // hash of 0x00ABCDEF becomes 0x80ABCDEF.
        attribute = (UInt32(kFloat) << 30) | (GetPropertyNameHash(rest) & kNameMask);
        return true;
    }
    // Copied because the name ends at the dot, not at a zero, and the calls below take
    // zero-terminated text.
    const core::string name(rest, size_t(dot - rest), kMemString);
    FastPropertyName::FromTransientText(name.c_str());
    const UInt32 hash = GetPropertyNameHash(name.c_str()) & kNameMask;
    // Exactly one character may follow the dot. Testing dot[1] first keeps dot[2] from being read
    // past the end of the text.
    if (dot[1] == '\0' || dot[2] != '\0')
        return false;
    static const char kColorLetters[] = "rgba";
    static const char kVectorLetters[] = "xyzw";
    for (int c = 0; c < 4; ++c)
    {
        if (dot[1] == kColorLetters[c])
        {
            // The letter's position is the component number: ".g" is found at c = 1 and gives
            // 0x50000000 plus the hash, while ".y" gives 0x10000000 plus the hash.
            attribute = (UInt32(kColorComponent) << 30) | (UInt32(c) << 28) | hash;
            return true;
        }
        if (dot[1] == kVectorLetters[c])
        {
            attribute = (UInt32(kVectorComponent) << 30) | (UInt32(c) << 28) | hash;
            return true;
        }
    }
    return false;
}

UInt32 RendererMaterialAnimationBinding::ResolveBoundIndex(UInt32 attribute) const
{
    FastPropertyName name;
    // Looks up by the 28-bit hash, the same masked form that GenerateBinding stored.
    name.InitFromNameHash(GetName(attribute));
    // Component and kind are carried over unchanged. GetFloatValue and SetFloatValue take the low
    // bits as a name id, so they need the attribute after this step, and it must be applied just
    // once.
    return (attribute & ~RendererAnimationBinding_cpp::kNameMask) |
           (UInt32(name.index) & RendererAnimationBinding_cpp::kNameMask);
}

float RendererMaterialAnimationBinding::GetFloatValue(const RendererBoundCurve& curve) const
{
    Renderer* renderer = curve.renderer;
    if (renderer == nullptr)
        return 0.0f;
    FastPropertyName name;
    name.index = SInt32(GetName(curve.attribute));
    const int kind = GetKind(curve.attribute);
    const int component = GetComponent(curve.attribute);
    // The property block wins over the materials, so a value written by SetFloatValue is the one
    // read back. A property the block lacks falls through to the materials.
    if (const ShaderPropertySheet* block = renderer->GetPropertyBlock())
    {
        if (kind == kVectorComponent || kind == kColorComponent)
        {
            const int position = block->FindPropertyIndex(name, kShaderPropVector);
            if (position >= 0)
                return block->GetVector(position)[component];
        }
        else if (kind == kFloat)
        {
            const int position = block->FindPropertyIndex(name, kShaderPropFloat);
            if (position >= 0)
                return block->GetFloat(position);
        }
    }
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
    {
        // Empty slots and materials without the property are skipped; the first material that has
        // it decides the result, whatever later ones hold.
        Material* material = PPtr<Material>::FromInstanceID(renderer->GetMaterialID(i)).Get();
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (kind == kFloat)
            return material->GetFloat(name);
        // Vector curves are read through GetColor as well, so x, y, z and w map to r, g, b and a.
        // The component has two bits and cannot leave the array.
        const ColorRGBA color = material->GetColor(name);
        const float values[4] = {color.r, color.g, color.b, color.a};
        return values[component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const RendererBoundCurve& curve, float value) const
{
    using namespace RendererAnimationBinding_cpp;
    Renderer* renderer = curve.renderer;
    if (renderer == nullptr)
        return;
    ShaderPropertySheet* sheet = renderer->GetWritablePropertyBlock();
    FastPropertyName name;
    name.index = SInt32(GetName(curve.attribute));
    const int kind = GetKind(curve.attribute);
    const int component = GetComponent(curve.attribute);
    if (kind == kVectorComponent)
        sheet->SetVectorComponent(name, component, Vector4f(0, 0, 0, 0), 0, value);
    else if (kind == kColorComponent)
        sheet->SetVectorComponent(name, component, Vector4f(0, 0, 0, 0), ShaderPropertySheet::kSetGamma, value);
    else if (kind == kFloat)
        sheet->SetFloat(name, value);
    else
        return;
    // Has to follow the write so that the hash covers the new value.
    sheet->ComputeHash();

    // Curves set components in order: blue completes the emission colour.
    IEnlighten* gi = GetEnlightenModule();
    // Runs for component 2 only, so a full colour is sent once rather than once per channel. Cast
    // to 16 bits, -1 becomes 0xFFFF, which lies above the last real index, so a renderer without a
    // realtime lightmap is left out.
    if (component == 2 && name == EmissionColorName() && renderer->GetLightmapIndex(1) != -1 &&
        UInt16(renderer->GetLightmapIndex(1)) <= kLastRealtimeLightmapIndex && gi != nullptr)
    {
        // The curve carries one component, so the whole vector is read back from the sheet to pass
        // on the others with it.
        const int position = sheet->FindPropertyIndex(name, kShaderPropVector);
        if (position >= 0)
        {
            const Vector4f emission = sheet->GetVector(position);
            gi->SetEmissive(renderer->GetInstanceID(), emission.GetPtr());
        }
    }
}

float RendererMaterialAnimationBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    return GetFloatValue(RendererAnimationBinding_cpp::Curve(bound));
}

void RendererMaterialAnimationBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    SetFloatValue(RendererAnimationBinding_cpp::Curve(bound), value);
}

bool RendererMaterialAnimationBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                                       AnimationGenericBinding& outBinding) const
{
    return GenerateBinding(attribute, pptrCurve, outBinding.attribute);
}

const AnimationValueKind* RendererMaterialAnimationBinding::ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                                              UInt32& outIndex) const
{
    // The reverse of the material reference test: these values are floats, so object curves are
    // turned down.
    if (binding.isPPtrCurve)
        return nullptr;
    outIndex = ResolveBoundIndex(binding.attribute);
    return &kAnimationFloatValue;
}

// --- Registration ------------------------------------------------------------------

void RegisterRendererAnimationBindings()
{
    using namespace RendererAnimationBinding_cpp;
    // Clears an earlier registration first, so a repeated call replaces the bindings instead of
    // leaking them, even when the module is now absent.
    DestroyRendererAnimationBindings();
    IAnimation* animation = GetAnimationModule();
    if (animation == nullptr)
        return;
    EmissionColorName();
    gMaterialReferences =
        RequireAllocation(NewWithLabel<RendererAnimationBinding>(kMemAnimation), "the RendererAnimationBinding");
    gMaterialProperties = RequireAllocation(NewWithLabel<RendererMaterialAnimationBinding>(kMemAnimation),
                                            "the RendererMaterialAnimationBinding");
    gReceiveShadows =
        RequireAllocation(NewWithLabel<GenericPropertyBinding>(kMemAnimation), "the renderer's property binding");
    // The flag travels as a float: it reads as 1 or 0, and a written value counts as true outside
    // -0.001 to 0.001, so 0.5 sets it and 0 clears it. The casts rely on the binding being
    // registered for the Renderer type.
    gReceiveShadows->Register(
        "m_ReceiveShadows", &kAnimationFloatValue,
        [](Object* target, const AnimationBoundCurve&)
        { return static_cast<Renderer*>(target)->GetReceiveShadows() ? 1.0f : 0.0f; },
        [](Object* target, const AnimationBoundCurve&, float value)
        { static_cast<Renderer*>(target)->SetReceiveShadows(value < -0.001f || value > 0.001f); });
    const TypeRecord* type = Renderer::GetClassTypeRecord();
    animation->RegisterAnimationBinding(type, kRendererMaterialReferenceBinding, gMaterialReferences);
    animation->RegisterAnimationBinding(type, kRendererMaterialPropertyBinding, gMaterialProperties);
    animation->RegisterAnimationBinding(type, kRendererReceiveShadowsBinding, gReceiveShadows);
}

void DestroyRendererAnimationBindings()
{
    using namespace RendererAnimationBinding_cpp;
    if (gMaterialReferences == nullptr)
        return;
    // The module's entries are set to null before the objects are freed, so it keeps no pointer to
    // deleted memory. Without a module the objects are still freed.
    if (IAnimation* animation = GetAnimationModule())
        for (int id :
             {kRendererMaterialReferenceBinding, kRendererMaterialPropertyBinding, kRendererReceiveShadowsBinding})
            animation->RegisterAnimationBinding(Renderer::GetClassTypeRecord(), id, nullptr);
    DeleteWithLabel(gMaterialReferences, kMemAnimation);
    DeleteWithLabel(gMaterialProperties, kMemAnimation);
    DeleteWithLabel(gReceiveShadows, kMemAnimation);
    // Cleared so that a second clean-up returns early and a later registration starts afresh.
    gMaterialReferences = nullptr;
    gMaterialProperties = nullptr;
    gReceiveShadows = nullptr;
}

// Null before registration and after clean-up; the object stays owned here, so callers must not
// keep it past clean-up.
const GenericPropertyBinding* GetRendererReceiveShadowsBinding()
{
    return RendererAnimationBinding_cpp::gReceiveShadows;
}
