#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Sprite.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"

namespace SkeletalAnimation
{
// Shows a sprite in a named slot of the skeleton of the renderer or canvas
// graphic beside it, with the alpha form that component writes.
struct SpriteSlotAttacher : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::Dictionary<DazazEngine::Texture*, AtlasPage*> PageTable;

    static constexpr const char* kPremultipliedShaderName = "Skeletal Animation/Skeleton";
    static constexpr const char* kStraightShaderName = "Skeletal Animation/Skeleton Straight Alpha";

    // One page per texture for the straight-alpha form, shared by every
    // attacher (main thread only).
    static PageTable* pageCache;

    bool attachOnStart = true;
    DazazEngine::Sprite* sprite = nullptr;
    System::String* slotName = nullptr;
    RegionAttachment* attachment = nullptr;
    bool applyPremultipliedAlpha = false;

    SpriteSlotAttacher() = default;

    void Start();
    void Attach();
    static AtlasPage* GetPageForTexture(DazazEngine::Texture* texture, DazazEngine::Shader* shader);

    static void DefineClass(ro2ded::ClassBuilder<SpriteSlotAttacher>& c);
};

// The sprite conversion for code that works on a skeleton or its data.
struct SpriteAttachmentExtensions : System::Object
{
    static RegionAttachment* Attach(Skeleton* skeleton, System::String* slotName, DazazEngine::Sprite* sprite,
                                    System::String* shaderName, bool applyPremultipliedAlpha);
    static RegionAttachment* Attach(Skeleton* skeleton, System::String* slotName, DazazEngine::Sprite* sprite,
                                    DazazEngine::Shader* shader, bool applyPremultipliedAlpha);
    // An empty skin name adds to the default skin.
    static RegionAttachment* AddToSkin(SkeletonData* skeletonData, System::String* slotName,
                                       DazazEngine::Sprite* sprite, System::String* skinName,
                                       System::String* shaderName, bool applyPremultipliedAlpha);
    static RegionAttachment* AddToSkin(SkeletonData* skeletonData, System::String* slotName,
                                       DazazEngine::Sprite* sprite, System::String* skinName,
                                       DazazEngine::Shader* shader, bool applyPremultipliedAlpha);

    static void DefineClass(ro2ded::ClassBuilder<SpriteAttachmentExtensions>& c);
};
} // namespace SkeletalAnimation
