/*
 * Turns sprites into region attachments and puts them into a skeleton's slot or a skin. The
 * component reads the alpha form from the renderer or graphic on its object, picks the matching
 * shader, converts its sprite and sets the slot. In the straight form it shares atlas pages
 * through a static table keyed by texture. The static helpers do the same conversion for a given
 * skeleton or skeleton data, but take shader and alpha form from the caller and do not use that
 * table.
 */
#include "plugins/SkeletalAnimation/SpriteSlotAttacher.h"

#include "managed/engine/Material.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/AtlasUtility.h"
#include "plugins/SkeletalAnimation/AttachmentUtility.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonGraphic.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"
#include "plugins/SkeletalAnimation/Skin.h"
#include "plugins/SkeletalAnimation/Slot.h"

namespace SkeletalAnimation
{
namespace
{
// RGBA32, without mip maps.
constexpr int32_t kPremultipliedFormat = 4;

// The straight form makes a new material on each call, so two attachments made from one sprite
// here do not share a material.
RegionAttachment* FromSprite(DazazEngine::Sprite* sprite, DazazEngine::Shader* shader, bool premultiplied)
{
    if (premultiplied)
        return AttachmentUtility::ToPremultipliedRegionAttachment(sprite, shader, kPremultipliedFormat, false);
    return AttachmentUtility::ToRegionAttachment(sprite, ro2ded::New<DazazEngine::Material>(shader));
}
} // namespace

// Created on first use by GetPageForTexture; nothing here removes entries, so a page and its
// material stay referenced from then on.
SpriteSlotAttacher::PageTable* SpriteSlotAttacher::pageCache = nullptr;

void SpriteSlotAttacher::Start()
{
    // With the flag off nothing is shown until other code calls Attach.
    if (attachOnStart)
        Attach();
}

// The texture alone is the key, so the shader matters only on the first request for it: a later
// call with another shader still gets the first page. Attach keeps to this by asking only with the
// straight-alpha shader.
AtlasPage* SpriteSlotAttacher::GetPageForTexture(DazazEngine::Texture* texture, DazazEngine::Shader* shader)
{
    if (pageCache == nullptr)
        pageCache = ro2ded::New<PageTable>();
    AtlasPage* page = nullptr;
    if (pageCache->TryGetValue(texture, page))
        return page;
    auto* material = ro2ded::New<DazazEngine::Material>(shader);
    // The page is built from the material alone, so the texture has to be set on it first.
    material->MaterialSetMainTexture(texture);
    page = AtlasUtility::ToAtlasPage(material);
    // Stored only once the page is complete, so an exception on the way leaves no half-made entry.
    pageCache->set_Item(texture, page);
    return page;
}

void SpriteSlotAttacher::Attach()
{
    // Asking for the interface finds either kind of skeleton component with one lookup; having
    // none raises at the check below.
    auto* source = ro2ded::Cast<ISkeletonSource>(ComponentGetComponent(System::Type::Of<ISkeletonSource>()));
    ro2ded::NullCheck(source);
    // The component's own setting overwrites the public field, so a value set by hand lasts only
    // when the source is neither of these two types.
    if (auto* renderer = ro2ded::As<SkeletonRenderer>(source))
        applyPremultipliedAlpha = renderer->premultiplyVertexColors;
    else if (auto* graphic = ro2ded::As<SkeletonGraphic>(source))
        applyPremultipliedAlpha = ro2ded::NullCheck(graphic->meshGenerator)->premultiplyVertexColors;
    // The shader has to match the alpha form chosen above, because the same flag decides below how
    // the sprite is converted.
    DazazEngine::Shader* shader = DazazEngine::Shader::Find(
        System::String::New(applyPremultipliedAlpha ? kPremultipliedShaderName : kStraightShaderName));
    // The premultiplied form is converted on every call, while the straight one reuses the page of
    // the sprite's texture.
    if (applyPremultipliedAlpha)
        attachment = AttachmentUtility::ToPremultipliedRegionAttachment(sprite, shader, kPremultipliedFormat, false);
    else
        attachment = AttachmentUtility::ToRegionAttachment(
            sprite, GetPageForTexture(ro2ded::NullCheck(sprite)->get_texture(), shader));
    // The slot is looked up last, so an unknown slot name raises after the attachment field
    // already holds the new object.
    ro2ded::NullCheck(ro2ded::NullCheck(source->get_Skeleton())->FindSlot(slotName))->set_Attachment(attachment);
}

void SpriteSlotAttacher::DefineClass(ro2ded::ClassBuilder<SpriteSlotAttacher>& c)
{
    typedef SpriteSlotAttacher A;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SpriteSlotAttacher")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("attachOnStart", &A::attachOnStart, ro2ded::kFieldPublic)
        .Field("sprite", &A::sprite, ro2ded::kFieldPublic)
        .Field("slotName", &A::slotName, ro2ded::kFieldPublic)
        .Field("attachment", &A::attachment, ro2ded::kFieldPrivate)
        .Field("applyPremultipliedAlpha", &A::applyPremultipliedAlpha, ro2ded::kFieldPublic)
        .StaticField("pageCache", &A::pageCache, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Start", &A::Start)
        .Method("Attach", &A::Attach)
        .Method("GetPageForTexture", &A::GetPageForTexture);
}

RegionAttachment* SpriteAttachmentExtensions::Attach(Skeleton* skeleton, System::String* slotName,
                                                     DazazEngine::Sprite* sprite, System::String* shaderName,
                                                     bool applyPremultipliedAlpha)
{
    return Attach(skeleton, slotName, sprite, DazazEngine::Shader::Find(shaderName), applyPremultipliedAlpha);
}

RegionAttachment* SpriteAttachmentExtensions::Attach(Skeleton* skeleton, System::String* slotName,
                                                     DazazEngine::Sprite* sprite, DazazEngine::Shader* shader,
                                                     bool applyPremultipliedAlpha)
{
    // The conversion comes before the skeleton and slot checks, so a null skeleton or unknown slot
    // raises only after the attachment was made.
    RegionAttachment* made = FromSprite(sprite, shader, applyPremultipliedAlpha);
    ro2ded::NullCheck(ro2ded::NullCheck(skeleton)->FindSlot(slotName))->set_Attachment(made);
    return made;
}

RegionAttachment* SpriteAttachmentExtensions::AddToSkin(SkeletonData* skeletonData, System::String* slotName,
                                                        DazazEngine::Sprite* sprite, System::String* skinName,
                                                        System::String* shaderName, bool applyPremultipliedAlpha)
{
    return AddToSkin(skeletonData, slotName, sprite, skinName, DazazEngine::Shader::Find(shaderName),
                     applyPremultipliedAlpha);
}

// Adds the sprite to the skin without touching any slot: a live skeleton shows it only once
// something looks it up there and sets it.
RegionAttachment* SpriteAttachmentExtensions::AddToSkin(SkeletonData* skeletonData, System::String* slotName,
                                                        DazazEngine::Sprite* sprite, System::String* skinName,
                                                        DazazEngine::Shader* shader, bool applyPremultipliedAlpha)
{
    RegionAttachment* made = FromSprite(sprite, shader, applyPremultipliedAlpha);
    const int32_t slotIndex = ro2ded::NullCheck(skeletonData)->FindSlotIndex(slotName);
    // An entry under no slot's index would be found by nothing and break the
    // skin's later attaching: a slot the data lacks adds nothing.
    if (slotIndex < 0)
        ro2ded::RaiseNullReferenceException();
    // Only an empty name picks the default skin; a null name goes on to FindSkin like other names.
    // A skin that is not found raises at the check below.
    Skin* skin = skinName != nullptr && skinName->get_Length() == 0 ? skeletonData->defaultSkin
                                                                    : skeletonData->FindSkin(skinName);
    // The entry is filed under the slot index and the attachment's own name, so later lookups must
    // use that name.
    ro2ded::NullCheck(skin)->AddAttachment(slotIndex, made->name, made);
    return made;
}

void SpriteAttachmentExtensions::DefineClass(ro2ded::ClassBuilder<SpriteAttachmentExtensions>& c)
{
    // Both methods are overloaded, so a bare member address would be ambiguous; casting to these
    // pointer types selects the overload to register.
    typedef SpriteAttachmentExtensions E;
    typedef RegionAttachment* (*AttachByName)(Skeleton*, System::String*, DazazEngine::Sprite*, System::String*, bool);
    typedef RegionAttachment* (*AttachWithShader)(Skeleton*, System::String*, DazazEngine::Sprite*,
                                                  DazazEngine::Shader*, bool);
    typedef RegionAttachment* (*AddByName)(SkeletonData*, System::String*, DazazEngine::Sprite*, System::String*,
                                           System::String*, bool);
    typedef RegionAttachment* (*AddWithShader)(SkeletonData*, System::String*, DazazEngine::Sprite*, System::String*,
                                               DazazEngine::Shader*, bool);
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SpriteAttachmentExtensions")
        .Method("Attach", static_cast<AttachByName>(&E::Attach))
        .Method("Attach", static_cast<AttachWithShader>(&E::Attach))
        .Method("AddToSkin", static_cast<AddByName>(&E::AddToSkin))
        .Method("AddToSkin", static_cast<AddWithShader>(&E::AddToSkin));
}
} // namespace SkeletalAnimation
