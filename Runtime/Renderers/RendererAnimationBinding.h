#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/modules/IAnimationBinding.h"
#include "Runtime/core/object/InstanceID.h"

class GenericPropertyBinding;
class Renderer;

// Custom binding ids that animation data stores for renderer curves.
enum RendererBindingID
{
    kRendererMaterialReferenceBinding = 21,
    kRendererMaterialPropertyBinding = 22,
    kRendererReceiveShadowsBinding = 26
};

// One animation curve bound to a renderer: the target and the bound value.
struct RendererBoundCurve
{
    Renderer* renderer;
    UInt32 attribute;
};

// Material references: "m_Materials.Array.data[N]" object-reference curves.
// The bound value is the slot N.
class RendererAnimationBinding : public IAnimationBinding
{
public:
    // The animation system's calls, on the renderer the curve drives.
    float GetFloatValue(const AnimationBoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const AnimationBoundCurve&, float) const override {}
    void SetPPtrValue(const AnimationBoundCurve& bound, InstanceID value) const override;
    InstanceID GetPPtrValue(const AnimationBoundCurve& bound) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override;
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                UInt32& outIndex) const override;

    // Slots past the material list are ignored; the list never grows.
    void SetPPtrValue(const RendererBoundCurve& curve, InstanceID material) const;
    InstanceID GetPPtrValue(const RendererBoundCurve& curve) const;
    bool GenerateBinding(const char* path, bool isPPtrCurve, UInt32& attribute) const;
    // The bound index is the slot.
    UInt32 ResolveBoundIndex(UInt32 attribute) const { return attribute; }
};

// Material property values: "material.<name>" (a float) or
// "material.<name>.<r|g|b|a|x|y|z|w>" (one component of a colour or vector)
// float curves, written into the renderer's property block. Bound value:
// bits 0-27 the name (hash once generated, name id once resolved), 28-29 the
// component, 30-31 the kind.
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    enum Kind
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloat = 2
    };
    static UInt32 GetName(UInt32 attribute) { return attribute & 0x0FFFFFFFu; }
    static int GetComponent(UInt32 attribute) { return int((attribute >> 28) & 3); }
    static int GetKind(UInt32 attribute) { return int(attribute >> 30); }

    float GetFloatValue(const RendererBoundCurve& curve) const;
    void SetFloatValue(const RendererBoundCurve& curve, float value) const;
    bool GenerateBinding(const char* path, bool isPPtrCurve, UInt32& attribute) const;
    // Replaces the name hash by the property's name id.
    UInt32 ResolveBoundIndex(UInt32 attribute) const;

    // The animation system's calls, on the renderer the curve drives.
    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override;
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                UInt32& outIndex) const override;
};

// Made when the Renderer class starts with an animation module present and
// registered with it for the Renderer class under the ids above (the
// receive-shadows flag as a float property "m_ReceiveShadows"); clean-up
// removes them from the module and frees them.
void RegisterRendererAnimationBindings();
void DestroyRendererAnimationBindings();
const GenericPropertyBinding* GetRendererReceiveShadowsBinding();
