/*
 * Hands out material copies with stencil settings written into them, sharing one copy among equal
 * requests and counting its users. Add returns the base material itself, a copy already in the
 * list, or a newly built one; Remove takes one use away and destroys the copy with the last. Each
 * Add that returned a copy therefore needs one matching Remove. Both search the one static list
 * that Entries creates, and a material that is not in it passes through Remove without effect.
 */
#include "managed/engine/UI/StencilMaterialCache.h"

#include <string>

#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Material.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
StencilMaterialCache::EntryList* StencilMaterialCache::s_List = nullptr;

namespace stencil_material_detail
{
bool Alive(DazazEngine::Object* o)
{
    // Asks the engine and not just the pointer, since a destroyed object can still have a non-null
    // pointer.
    return DazazEngine::Object::ObjectToBool(o);
}

std::string NameOf(Material* material)
{
    System::String* name = material->get_name();
    // A null name becomes an empty string, so the warning and the copy's name can still be put
    // together.
    return name != nullptr ? name->ToUtf8() : std::string();
}
} // namespace stencil_material_detail

void StencilMaterialEntry::DefineClass(ro2ded::ClassBuilder<StencilMaterialEntry>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "StencilMaterialEntry")
        .Field("baseMaterial", &StencilMaterialEntry::baseMaterial)
        .Field("customMaterial", &StencilMaterialEntry::customMaterial)
        .Field("referenceCount", &StencilMaterialEntry::referenceCount)
        .Field("stencilId", &StencilMaterialEntry::stencilId)
        .Field("operation", &StencilMaterialEntry::operation)
        .Field("compareFunction", &StencilMaterialEntry::compareFunction)
        .Field("readMask", &StencilMaterialEntry::readMask)
        .Field("writeMask", &StencilMaterialEntry::writeMask)
        .Field("useAlphaClip", &StencilMaterialEntry::useAlphaClip)
        .Field("colorMask", &StencilMaterialEntry::colorMask)
        .Constructor<>();
}

StencilMaterialCache::EntryList* StencilMaterialCache::Entries()
{
    // s_List is null until the first call, so Add and Remove reach the list through here.
    if (s_List == nullptr)
        s_List = ro2ded::New<EntryList>();
    return s_List;
}

Material* StencilMaterialCache::Add(Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                                    int32_t colorWriteMask, int32_t readMask, int32_t writeMask)
{
    using namespace stencil_material_detail;
    // Such a request gets the base material back with no entry and no count. Id 0 with colour mask
    // 15 ends here, while id 0 with colour mask 0 goes on to get a copy.
    if ((stencilID <= 0 && colorWriteMask == 15) || !Alive(baseMat))
        return baseMat;
    // All six properties are checked before anything is created, so a material lacking one leaves
    // the list untouched. The alpha clip property is not among them, as it is optional and tested
    // further down.
    for (const char* property : {kStencilProperty, kStencilOpProperty, kStencilCompProperty, kStencilReadMaskProperty,
                                 kStencilWriteMaskProperty, kColorMaskProperty})
    {
        if (baseMat->MaterialHasProperty(System::String::New(property)))
            continue;
        std::string message =
            "Material " + NameOf(baseMat) + " has no " + property + " property, so masks cannot set its stencil test";
        Debug::DebugLogWarningWithContext(System::String::New(message.c_str()), baseMat);
        return baseMat;
    }
    EntryList* entries = Entries();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        StencilMaterialEntry* entry = entries->get_Item(i);
        // useAlphaClip is left out of the comparison because it follows from operation and
        // writeMask, which are both compared.
        if (DazazEngine::Object::ObjectEqual(entry->baseMaterial, baseMat) && entry->stencilId == stencilID &&
            entry->operation == operation && entry->compareFunction == compareFunction && entry->readMask == readMask &&
            entry->writeMask == writeMask && entry->colorMask == colorWriteMask)
        {
            // A copy destroyed elsewhere is not handed out again: the entry
            // goes, and a new copy is made below.
            if (!Alive(entry->customMaterial))
            {
                entries->RemoveAt(i);
                // Leaving the loop at once avoids going on with indices that the removal has
                // shifted; control falls to the code that builds a new entry.
                break;
            }
            // Two equal requests get the same copy and a count of 2, so the first Remove leaves it
            // alive for the other user.
            ++entry->referenceCount;
            return entry->customMaterial;
        }
    }
    auto* entry = ro2ded::New<StencilMaterialEntry>();
    // Starts at 1 for the caller who is about to receive the copy.
    entry->referenceCount = 1;
    entry->baseMaterial = baseMat;
    entry->customMaterial = ro2ded::New<Material>(baseMat);
    entry->customMaterial->set_hideFlags(61);
    entry->stencilId = stencilID;
    entry->operation = operation;
    entry->compareFunction = compareFunction;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorWriteMask;
    // Operation 2 with write mask 255 turns clipping on; operation 0 or write mask 0 turns it off.
    entry->useAlphaClip = operation != 0 && writeMask > 0;
    // The eight values in the order the cache compares them, then the base.
    const std::string name = "Stencil id " + std::to_string(stencilID) + ", op " + std::to_string(operation) +
                             ", comp " + std::to_string(compareFunction) + ", write mask " + std::to_string(writeMask) +
                             ", read mask " + std::to_string(readMask) + ", colour mask " +
                             std::to_string(colorWriteMask) + ", alpha clip " + (entry->useAlphaClip ? "on" : "off") +
                             " of " + NameOf(baseMat);
    Material* copy = entry->customMaterial;
    copy->set_name(System::String::New(name.c_str()));
    copy->MaterialSetInt(System::String::New(kStencilProperty), stencilID);
    copy->MaterialSetInt(System::String::New(kStencilOpProperty), operation);
    copy->MaterialSetInt(System::String::New(kStencilCompProperty), compareFunction);
    copy->MaterialSetInt(System::String::New(kStencilReadMaskProperty), readMask);
    copy->MaterialSetInt(System::String::New(kStencilWriteMaskProperty), writeMask);
    copy->MaterialSetInt(System::String::New(kColorMaskProperty), colorWriteMask);
    if (copy->MaterialHasProperty(System::String::New(kAlphaClipProperty)))
        copy->MaterialSetInt(System::String::New(kAlphaClipProperty), entry->useAlphaClip ? 1 : 0);
    // The copy starts from the base material's state, so the keyword is also switched off
    // explicitly in case the base had it on.
    if (entry->useAlphaClip)
        copy->EnableKeyword(System::String::New(kAlphaClipKeyword));
    else
        copy->DisableKeyword(System::String::New(kAlphaClipKeyword));
    // Listed only once the copy is fully set up.
    entries->Add(entry);
    return copy;
}

void StencilMaterialCache::Remove(Material* customMat)
{
    // For a copy already destroyed elsewhere the count is not touched; its entry stays until a
    // matching Add meets it and drops it.
    if (!stencil_material_detail::Alive(customMat))
        return;
    EntryList* entries = Entries();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        StencilMaterialEntry* entry = entries->get_Item(i);
        if (!DazazEngine::Object::ObjectEqual(entry->customMaterial, customMat))
            continue;
        // With a count of 2 the first call leaves 1 and keeps the copy; the second reaches 0 and
        // destroys it.
        if (--entry->referenceCount == 0)
        {
            Misc::Destroy(entry->customMaterial);
            entry->baseMaterial = nullptr;
            // Removing inside the loop does no harm to the index, because the method returns right
            // after it.
            entries->RemoveAt(i);
        }
        return;
    }
}

void StencilMaterialCache::DefineClass(ro2ded::ClassBuilder<StencilMaterialCache>& c)
{
    // Add is overloaded, so its bare address would be ambiguous; these types select the form to
    // register. The short one fills in 255 for both masks.
    typedef Material* (*ShortAdd)(Material*, int32_t, int32_t, int32_t, int32_t);
    typedef Material* (*LongAdd)(Material*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "StencilMaterialCache")
        .Abstract()
        .Sealed()
        .StaticField("s_Entries", &StencilMaterialCache::s_List, ro2ded::kFieldPrivate)
        .Method("Add", static_cast<ShortAdd>(&StencilMaterialCache::Add))
        .Method("Add", static_cast<LongAdd>(&StencilMaterialCache::Add))
        .Method("Remove", &StencilMaterialCache::Remove);
}

void Misc::Destroy(DazazEngine::Object* obj)
{
    if (!stencil_material_detail::Alive(obj))
        return;
    // In the editor the object is already gone when this returns, so callers must not use it
    // afterwards, even where the player would keep it a little longer.
    if (Application::get_isEditor())
        DazazEngine::Object::ObjectDestroyImmediate(obj);
    else
        DazazEngine::Object::ObjectDestroy(obj);
}

void Misc::DefineClass(ro2ded::ClassBuilder<Misc>& c)
{
    // Abstract and sealed together make a class that can be neither created nor derived from,
    // which suits one with only static methods.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Misc").Abstract().Sealed().Method("Destroy", &Misc::Destroy);
}
} // namespace DazazEngine::UI
