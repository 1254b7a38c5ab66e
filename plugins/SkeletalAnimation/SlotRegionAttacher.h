#pragma once

#include "plugins/SkeletalAnimation/AtlasAsset.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace SkeletalAnimation
{
// One named atlas region to show in one named slot.
struct SlotRegionEntry : System::Object
{
    System::String* slot = nullptr;
    System::String* region = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<SlotRegionEntry>& c);
};

// Puts region attachments made from named regions of an atlas into named
// slots of the renderer's skeleton, again after every rebuild of it (a
// rebuilt skeleton shows its setup attachments).
struct SlotRegionAttacher : DazazEngine::MonoBehaviour
{
    static constexpr const char* kUnknownSlot = "SlotRegionAttacher: the skeleton has no slot named ";

    AtlasAsset* atlasAsset = nullptr;
    System::ArrayOf<SlotRegionEntry*>* entries = nullptr;
    Atlas* atlas = nullptr;

    SlotRegionAttacher();

    // The engine message: follows the renderer's rebuilds from here on, and
    // attaches at once to the skeleton it built when it woke.
    void Start();
    void Apply(SkeletonRenderer* renderer);

    static void DefineClass(ro2ded::ClassBuilder<SlotRegionAttacher>& c);
};
} // namespace SkeletalAnimation
