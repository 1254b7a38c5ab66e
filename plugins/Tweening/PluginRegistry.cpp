/*
 * Creates, finds and drops the shared plug-in objects. Default plug-ins sit in an array indexed by
 * slot and are made on the first request; custom ones sit in a list searched by runtime class.
 * Both stores are static, so all callers see the same instances until Purge or ForgetAll empties
 * them, after which lookups build new ones.
 */
#include "plugins/Tweening/PluginRegistry.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/ColorPlugins.h"
#include "plugins/Tweening/NumericPlugins.h"
#include "plugins/Tweening/PointListTweenPlugin.h"
#include "plugins/Tweening/RectPlugins.h"
#include "plugins/Tweening/RotationTweenPlugin.h"
#include "plugins/Tweening/TextTweenPlugin.h"
#include "plugins/Tweening/TweeningGenericInstances.h"
#include "plugins/Tweening/VectorPlugins.h"

namespace Tweening
{
System::Object* PluginRegistry::DefaultInstance(Slot slot)
{
    // Rejects NoSlot, which is -1, and SlotCount before either can index the array.
    if (slot < 0 || slot >= SlotCount)
        return nullptr;
    // A reference to the array entry, so assigning to cached in the switch also fills the cache.
    System::Object*& cached = defaults[slot];
    if (cached != nullptr)
        return cached;
    switch (slot)
    {
    case FloatSlot:
        cached = ro2ded::New<FloatTweenPlugin>();
        break;
    case DoubleSlot:
        cached = ro2ded::New<DoubleTweenPlugin>();
        break;
    case Int32Slot:
        cached = ro2ded::New<IntTweenPlugin>();
        break;
    case UInt32Slot:
        cached = ro2ded::New<UInt32TweenPlugin>();
        break;
    case Int64Slot:
        cached = ro2ded::New<LongTweenPlugin>();
        break;
    case UInt64Slot:
        cached = ro2ded::New<UInt64TweenPlugin>();
        break;
    case Vector2Slot:
        cached = ro2ded::New<Vector2TweenPlugin>();
        break;
    case Vector3Slot:
        cached = ro2ded::New<Vector3TweenPlugin>();
        break;
    case Vector4Slot:
        cached = ro2ded::New<Vector4TweenPlugin>();
        break;
    case RotationSlot:
        cached = ro2ded::New<RotationTweenPlugin>();
        break;
    case ColorSlot:
        cached = ro2ded::New<ColorTweenPlugin>();
        break;
    case RectSlot:
        cached = ro2ded::New<RectTweenPlugin>();
        break;
    case RectOffsetSlot:
        cached = ro2ded::New<RectOffsetTweenPlugin>();
        break;
    case TextSlot:
        cached = ro2ded::New<TextTweenPlugin>();
        break;
    case PointListSlot:
        cached = ro2ded::New<PointListTweenPlugin>();
        break;
    case ColorPairSlot:
        cached = ro2ded::New<ColorPairTweenPlugin>();
        break;
    // A slot without a case stays null, so a new slot needs both an enum entry and a case here.
    default:
        break;
    }
    return cached;
}

System::Object* PluginRegistry::FindCustom(::RuntimeClass* klass)
{
    if (custom == nullptr)
        return nullptr;
    for (int32_t i = 0; i < custom->get_Count(); ++i)
    {
        System::Object* plugin = custom->get_Item(i);
        // Compares for the exact class: an instance of a derived class does not match.
        if (ro2ded::GetObjectClass(plugin) == klass)
            return plugin;
    }
    return nullptr;
}

// Does not look for duplicates; GetCustom calls it only after FindCustom has found nothing.
void PluginRegistry::AddCustom(System::Object* plugin)
{
    if (custom == nullptr)
        custom = ro2ded::New<System::Collections::Generic::List<System::Object*>>(20);
    custom->Add(plugin);
}

void PluginRegistry::Purge()
{
    for (System::Object*& plugin : defaults)
        plugin = nullptr;
    // The list object is kept and just emptied, ready for the next AddCustom.
    if (custom != nullptr)
        custom->Clear();
}

void PluginRegistry::ForgetAll()
{
    for (System::Object*& plugin : defaults)
        plugin = nullptr;
    // The pointer is dropped without calling Clear, which would run managed code. The scratch
    // object and the scrambler's state go too, so no reference to the old runtime stays behind in
    // them.
    custom = nullptr;
    RectOffsetTweenPlugin::scratch = nullptr;
    TextScrambler::Forget();
}

void PluginRegistry::DefineClass(ro2ded::ClassBuilder<PluginRegistry>& c)
{
    c.Name(kAssembly, kNamespace, "PluginRegistry").Method("Purge", &PluginRegistry::Purge);
    // The lookups are templates and have no single address to register, so their instances are
    // added separately.
    Instances::AddPluginLookups(c);
}
} // namespace Tweening
