#pragma once

#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace SkeletalAnimation
{
// The attachment of a named slot drawn with another material.
struct SlotMaterialOverride
{
    bool disabled = false;
    System::String* slotName = nullptr;
    DazazEngine::Material* material = nullptr;

    bool Equals(const SlotMaterialOverride& other) const;

    static void DefineClass(ro2ded::ClassBuilder<SlotMaterialOverride>& c);
};

// Every submesh drawn with one material drawn with another.
struct AtlasMaterialOverride
{
    bool disabled = false;
    DazazEngine::Material* originalMaterial = nullptr;
    DazazEngine::Material* replacementMaterial = nullptr;

    bool Equals(const AtlasMaterialOverride& other) const;

    static void DefineClass(ro2ded::ClassBuilder<AtlasMaterialOverride>& c);
};

// Installs its substitutions into a renderer's tables while enabled and
// takes out, when disabled, only the entries that still map to its values.
struct SkeletonMaterialOverrides : DazazEngine::MonoBehaviour
{
    static constexpr const char* kNoRenderer = "SkeletonMaterialOverrides: no SkeletonRenderer to override.";
    static constexpr const char* kUnknownSlot = "SkeletonMaterialOverrides: the skeleton has no slot named ";

    SkeletonRenderer* skeletonRenderer = nullptr;
    System::Collections::Generic::List<SlotMaterialOverride>* slotOverrides = nullptr;
    System::Collections::Generic::List<AtlasMaterialOverride>* atlasOverrides = nullptr;

    SkeletonMaterialOverrides();

    void OnEnable();
    void OnDisable();
    void ApplySlotOverrides();
    void RemoveSlotOverrides();
    void ApplyAtlasOverrides();
    void RemoveAtlasOverrides();

    static void DefineClass(ro2ded::ClassBuilder<SkeletonMaterialOverrides>& c);

private:
    bool HaveRenderer();
};
} // namespace SkeletalAnimation
