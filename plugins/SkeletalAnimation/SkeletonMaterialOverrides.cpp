/*
 * Writes the component's two override lists into lookup tables on a renderer: one table is keyed
 * by slot, the other by original material. Enabling finds the renderer, initializes it and applies
 * both lists; disabling walks the same lists and takes their entries out again. Those tables are
 * shared state that other code may also write to, so removal first compares the installed value
 * with the list entry. The four apply and remove methods are also registered one by one, and each
 * checks for the renderer itself.
 */
#include "plugins/SkeletalAnimation/SkeletonMaterialOverrides.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
namespace
{
bool SameMaterial(DazazEngine::Material* a, DazazEngine::Material* b)
{
    // Leaves the comparison to the engine's object equality instead of comparing the two pointers
    // here.
    return DazazEngine::Object::ObjectEqual(a, b);
}

// A null or empty slot name marks an entry as not filled in; both slot loops pass over it without
// a warning.
bool Named(System::String* name)
{
    return name != nullptr && name->get_Length() > 0;
}
} // namespace

// Compares all three fields, so two entries that differ only in being disabled are not equal.
bool SlotMaterialOverride::Equals(const SlotMaterialOverride& other) const
{
    return disabled == other.disabled && System::String::Equals(slotName, other.slotName) &&
           SameMaterial(material, other.material);
}

void SlotMaterialOverride::DefineClass(ro2ded::ClassBuilder<SlotMaterialOverride>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SlotMaterialOverride")
        .Serializable()
        .Field("disabled", &SlotMaterialOverride::disabled)
        .Field("slotName", &SlotMaterialOverride::slotName)
        .Field("material", &SlotMaterialOverride::material)
        .Method("Equals", &SlotMaterialOverride::Equals);
}

bool AtlasMaterialOverride::Equals(const AtlasMaterialOverride& other) const
{
    return disabled == other.disabled && SameMaterial(originalMaterial, other.originalMaterial) &&
           SameMaterial(replacementMaterial, other.replacementMaterial);
}

void AtlasMaterialOverride::DefineClass(ro2ded::ClassBuilder<AtlasMaterialOverride>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasMaterialOverride")
        .Serializable()
        .Field("disabled", &AtlasMaterialOverride::disabled)
        .Field("originalMaterial", &AtlasMaterialOverride::originalMaterial)
        .Field("replacementMaterial", &AtlasMaterialOverride::replacementMaterial)
        .Method("Equals", &AtlasMaterialOverride::Equals);
}

// Both lists exist from construction on, so a component without entries loops zero times. The
// loops still null-check them, because the fields are public and can be replaced.
SkeletonMaterialOverrides::SkeletonMaterialOverrides()
    : slotOverrides(ro2ded::New<System::Collections::Generic::List<SlotMaterialOverride>>()),
      atlasOverrides(ro2ded::New<System::Collections::Generic::List<AtlasMaterialOverride>>())
{
}

// Logs an error naming this component each time it finds no renderer, so callers can simply return
// on false.
bool SkeletonMaterialOverrides::HaveRenderer()
{
    if (DazazEngine::Object::ObjectToBool(skeletonRenderer))
        return true;
    GameLog::LogErrorWithContext(System::String::New(kNoRenderer), this);
    return false;
}

void SkeletonMaterialOverrides::OnEnable()
{
    // A renderer that was already assigned is kept; the component's own object is searched when
    // the field holds none.
    if (!DazazEngine::Object::ObjectToBool(skeletonRenderer))
        skeletonRenderer = GetComponent<SkeletonRenderer>();
    if (!HaveRenderer())
        return;
    // Initialization has to come before the slot overrides, which look up their slots in the
    // renderer's skeleton and need it to be there.
    skeletonRenderer->Initialize(false);
    ApplyAtlasOverrides();
    ApplySlotOverrides();
}

void SkeletonMaterialOverrides::OnDisable()
{
    // Checking here gives one logged error for a missing renderer, where the two remove calls
    // would each log their own.
    if (!HaveRenderer())
        return;
    RemoveAtlasOverrides();
    RemoveSlotOverrides();
}

void SkeletonMaterialOverrides::ApplySlotOverrides()
{
    if (!HaveRenderer())
        return;
    for (int32_t i = 0; i < ro2ded::NullCheck(slotOverrides)->get_Count(); ++i)
    {
        const SlotMaterialOverride& entry = slotOverrides->At(i);
        if (entry.disabled || !Named(entry.slotName))
            continue;
        Slot* slot = ro2ded::NullCheck(skeletonRenderer->skeleton)->FindSlot(entry.slotName);
        if (slot == nullptr)
        {
            // One misspelled name costs a warning and its own entry; the entries after it are
            // still applied.
            GameLog::LogWarningWithContext(System::String::Concat(System::String::New(kUnknownSlot), entry.slotName),
                                           this);
            continue;
        }
        // Setting by key lets a later entry for the same slot win. With materials A then B listed
        // for one slot, the table ends up holding B. Removal then skips the first entry, since B
        // is not A, and the second entry takes B out.
        skeletonRenderer->slotMaterials->set_Item(slot, entry.material);
    }
}

void SkeletonMaterialOverrides::RemoveSlotOverrides()
{
    if (!HaveRenderer())
        return;
    // The disabled flag is not looked at here, so an entry switched off after it was applied is
    // still taken out. An entry has to keep the slot name and material it was applied with until
    // then, as those are what the lookup and comparison use.
    for (int32_t i = 0; i < ro2ded::NullCheck(slotOverrides)->get_Count(); ++i)
    {
        const SlotMaterialOverride& entry = slotOverrides->At(i);
        if (!Named(entry.slotName))
            continue;
        Slot* slot = ro2ded::NullCheck(skeletonRenderer->skeleton)->FindSlot(entry.slotName);
        DazazEngine::Material* installed = nullptr;
        // An unknown slot was warned about when the overrides were applied.
        if (slot != nullptr && skeletonRenderer->slotMaterials->TryGetValue(slot, installed) &&
            SameMaterial(installed, entry.material))
            skeletonRenderer->slotMaterials->Remove(slot);
    }
}

void SkeletonMaterialOverrides::ApplyAtlasOverrides()
{
    if (!HaveRenderer())
        return;
    // The original material is the key, so of two enabled entries for the same original the later
    // one decides the replacement.
    for (int32_t i = 0; i < ro2ded::NullCheck(atlasOverrides)->get_Count(); ++i)
        if (const AtlasMaterialOverride& entry = atlasOverrides->At(i); !entry.disabled)
            skeletonRenderer->materialReplacements->set_Item(entry.originalMaterial, entry.replacementMaterial);
}

void SkeletonMaterialOverrides::RemoveAtlasOverrides()
{
    if (!HaveRenderer())
        return;
    for (int32_t i = 0; i < ro2ded::NullCheck(atlasOverrides)->get_Count(); ++i)
    {
        const AtlasMaterialOverride& entry = atlasOverrides->At(i);
        DazazEngine::Material* installed = nullptr;
        // Taken out only while the original still maps to this entry's replacement; a mapping that
        // something else has since put under the same key stays. As with slots, the disabled flag
        // plays no part.
        if (skeletonRenderer->materialReplacements->TryGetValue(entry.originalMaterial, installed) &&
            installed == entry.replacementMaterial)
            skeletonRenderer->materialReplacements->Remove(entry.originalMaterial);
    }
}

void SkeletonMaterialOverrides::DefineClass(ro2ded::ClassBuilder<SkeletonMaterialOverrides>& c)
{
    typedef SkeletonMaterialOverrides O;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonMaterialOverrides")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("skeletonRenderer", &O::skeletonRenderer, ro2ded::kFieldPublic)
        .Field("slotOverrides", &O::slotOverrides, ro2ded::kFieldPublic)
        .Field("atlasOverrides", &O::atlasOverrides, ro2ded::kFieldPublic)
        .Constructor<>()
        .Method("OnEnable", &O::OnEnable)
        .Method("OnDisable", &O::OnDisable)
        .Method("ApplySlotOverrides", &O::ApplySlotOverrides)
        .Method("RemoveSlotOverrides", &O::RemoveSlotOverrides)
        .Method("ApplyAtlasOverrides", &O::ApplyAtlasOverrides)
        .Method("RemoveAtlasOverrides", &O::RemoveAtlasOverrides);
}
} // namespace SkeletalAnimation
