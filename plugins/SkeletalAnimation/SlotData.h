#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/BoneData.h"

namespace SkeletalAnimation
{
// How a slot's attachment is blended when drawn.
enum class SlotBlendMode : int32_t
{
    Normal = 0,
    Additive = 1,
};
void DefineClass(ro2ded::ClassBuilder<SlotBlendMode>& c);

// The setup description of one slot.
struct SlotData : System::Object
{
    int32_t index = 0;
    System::String* name = nullptr;
    BoneData* boneData = nullptr;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    System::String* attachmentName = nullptr;
    SlotBlendMode blendMode = SlotBlendMode::Normal;

    SlotData(int32_t index, System::String* name, BoneData* boneData);

    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<SlotData>& c);
};
} // namespace SkeletalAnimation
