#pragma once

#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace SkeletalAnimation
{
// One attachment, found by its skin/slot/name path in the source data, and
// where it goes in the assembled skin.
struct SkinAssemblerEntry : System::Object
{
    System::String* sourceAttachmentPath = nullptr;
    System::String* targetSlot = nullptr;
    System::String* targetAttachment = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<SkinAssemblerEntry>& c);
};

// Builds, once at start-up, a skin of attachments picked from a skeleton
// data asset and makes it the skeleton's skin.
struct SkinAssembler : DazazEngine::MonoBehaviour
{
    static constexpr const char* kSkinName = "assembled";
    static constexpr const char* kUnknownSlot = "SkinAssembler: the skeleton has no slot named ";

    SkeletonDataAsset* skinSource = nullptr;
    System::ArrayOf<SkinAssemblerEntry*>* entries = nullptr;
    Skin* customSkin = nullptr;
    SkeletonRenderer* skeletonRenderer = nullptr;

    SkinAssembler();

    // The engine message.
    void Start();

    static void DefineClass(ro2ded::ClassBuilder<SkinAssembler>& c);
};
} // namespace SkeletalAnimation
