// The native side of "DazazEngine.ProceduralMaterial" and
// "DazazEngine.ProceduralTexture" over the engine's procedural materials and
// textures. Setters of a frozen material raise InvalidOperationException.

#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector4f.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/ProceduralMaterial.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace ProceduralMaterialBindingsDetail
{
// Callers use the reference without a null test, so the lookup has to leave by raising when there
// is no native material behind the wrapper.
ProceduralMaterial& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<ProceduralMaterial>(self);
}

// The material, refused when frozen.
ProceduralMaterial& Unfrozen(ScriptingObjectPtr self, const char* operation)
{
    ProceduralMaterial& material = Self(self);
    // Raising must not return, or the frozen material would be handed to the setter. The message
    // goes through %s as an argument, so a percent sign in it is not read as a format.
    if (material.IsFrozen())
        RaiseInvalidOperationException("%s", material.FrozenMessage(operation).c_str());
    return material;
}

// A property name as the engine takes it, or false when it holds a NUL
// (refused with a warning): a getter then answers as for a name that is no
// input's, and a setter does nothing.
bool PropertyName(ScriptingStringPtr name, const char* call, core::string& text)
{
    return ScriptingStringToCoreStringChecked(name, call, "name", text);
}

// An empty list gives an array of length zero, not null, so scripts can loop over the result
// without a test. The order of the texts is kept.
ScriptingArrayPtr Strings(const std::vector<core::string>& texts)
{
    ScriptingArrayPtr array =
        NewScriptingArray(ro2ded::ClassOf<System::String>(), sizeof(ScriptingStringPtr), int32_t(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        SetScriptingArrayStringElement(array, int32_t(i), NewScriptingString(texts[i].c_str()));
    return array;
}

// Builds one managed description per input, in the order of the material's inputs. They are
// copies: a script that changes a description does not change the material.
ScriptingArrayPtr GetDescriptions(ScriptingObjectPtr self)
{
    ProceduralMaterial& material = Self(self);
    const std::vector<SubstanceInput>& inputs = material.GetData().inputs;
    ScriptingClassPtr klass = ro2ded::ClassOf<DazazEngine::ProceduralPropertyDescription>();
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingObjectPtr), int32_t(inputs.size()));
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const SubstanceInput& input = inputs[i];
        ScriptingObjectPtr object = NewScriptingObject(klass);
        // The fields are written straight through the native mirror of the managed class, so the
        // mirror's layout has to match the managed declaration field for field.
        auto& d = *static_cast<DazazEngine::ProceduralPropertyDescription*>(object);
        d.name = NewScriptingString(input.name.c_str());
        d.label = NewScriptingString(input.label.c_str());
        d.group = NewScriptingString(input.group.c_str());
        // The type is passed on without translation, so its numbers must mean the same on the
        // managed side.
        d.type = input.type;
        d.rangeClamped = (input.flags & kInputClamped) != 0;
        d.minimum = input.minimum;
        d.maximum = input.maximum;
        d.step = input.step;
        // Just the texts are carried over, at the same positions as in enumValues, so the third
        // option shown to a script is enumValues[2].
        std::vector<core::string> options;
        for (const SubstanceEnumItem& item : input.enumValues)
            options.push_back(item.text);
        d.enumOptions = static_cast<System::ArrayOf<System::String*>*>(Strings(options));
        d.componentLabels = static_cast<System::ArrayOf<System::String*>*>(Strings(input.componentLabels));
        // The object enters the array once its fields are filled. Until then it is referred to by
        // local variables alone.
        SetScriptingArrayElement(array, int32_t(i), object);
    }
    return array;
}

// Like the other getters that take a name, this checks the name before looking up the material, so
// a refused name returns its default without touching self.
bool HasProperty(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.HasProceduralProperty", text))
        return false;
    return Self(self).HasProceduralProperty(text.c_str());
}
bool IsVisible(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.IsProceduralPropertyVisible", text))
        return false;
    return Self(self).IsProceduralPropertyVisible(text.c_str());
}
bool GetBoolean(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.GetProceduralBoolean", text))
        return false;
    return Self(self).GetProceduralBoolean(text.c_str());
}
// The setters go the other way round: the frozen check comes first, so a frozen material raises
// even when the name would have been refused.
void SetBoolean(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    ProceduralMaterial& material = Unfrozen(self, "SetProceduralBoolean");
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.SetProceduralBoolean", text))
        return;
    material.SetProceduralBoolean(text.c_str(), value);
}
float GetFloat(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.GetProceduralFloat", text))
        return 0.0f;
    return Self(self).GetProceduralFloat(text.c_str());
}
void SetFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    ProceduralMaterial& material = Unfrozen(self, "SetProceduralFloat");
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.SetProceduralFloat", text))
        return;
    material.SetProceduralFloat(text.c_str(), value);
}
// The vector travels through a pointer, not as a return value, which is why the call is registered
// under an INTERNAL_CALL_ name. It is written on both paths, so the caller does not read an unset
// value after a refused name.
void GetVector(ScriptingObjectPtr self, ScriptingStringPtr name, Vector4f* value)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.GetProceduralVector", text))
    {
        *value = Vector4f(0, 0, 0, 0);
        return;
    }
    *value = Self(self).GetProceduralVector(text.c_str());
}
// The value is an input here, passed by pointer to match the getter, and is read after both checks
// have passed.
void SetVector(ScriptingObjectPtr self, ScriptingStringPtr name, Vector4f* value)
{
    ProceduralMaterial& material = Unfrozen(self, "SetProceduralVector");
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.SetProceduralVector", text))
        return;
    material.SetProceduralVector(text.c_str(), *value);
}
void GetColor(ScriptingObjectPtr self, ScriptingStringPtr name, ColorRGBA* value)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.GetProceduralColor", text))
    {
        *value = ColorRGBA(0, 0, 0, 0);
        return;
    }
    // Colors have no storage of their own here: they are read as vectors, with x, y, z and w as
    // red, green, blue and alpha. A vector of (1, 0.5, 0, 1) comes back as an opaque orange.
    const Vector4f v = Self(self).GetProceduralVector(text.c_str());
    *value = ColorRGBA(v.x, v.y, v.z, v.w);
}
void SetColor(ScriptingObjectPtr self, ScriptingStringPtr name, ColorRGBA* value)
{
    ProceduralMaterial& material = Unfrozen(self, "SetProceduralColor");
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.SetProceduralColor", text))
        return;
    // The reverse of GetColor's mapping; the two must keep the same component order or a color
    // would not survive being set and read back.
    material.SetProceduralVector(text.c_str(), Vector4f(value->r, value->g, value->b, value->a));
}
int GetEnum(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.GetProceduralEnum", text))
        return -1;
    // A refused name gives -1 and not 0, because 0 is a valid index, that of the first option.
    return Self(self).GetProceduralEnum(text.c_str());
}
void SetEnum(ScriptingObjectPtr self, ScriptingStringPtr name, int index)
{
    ProceduralMaterial& material = Unfrozen(self, "SetProceduralEnum");
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.SetProceduralEnum", text))
        return;
    material.SetProceduralEnum(text.c_str(), index);
}
ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.GetProceduralTexture", text))
        return nullptr;
    // The native texture is turned into its managed wrapper, since scripts cannot hold the native
    // pointer.
    return GetScriptingWrapper(Self(self).GetProceduralTexture(text.c_str()));
}
void SetTexture(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr texture)
{
    ProceduralMaterial& material = Unfrozen(self, "SetProceduralTexture");
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.SetProceduralTexture", text))
        return;
    // The texture is looked up with the variant that yields null, unlike the material itself, so
    // an absent texture is passed on as null instead of raising here.
    material.SetProceduralTexture(text.c_str(), GetNativeOrNull<Texture2D>(texture));
}
bool IsCached(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.IsProceduralPropertyCached", text))
        return false;
    return Self(self).IsProceduralPropertyCached(text.c_str());
}
// Changing whether a property is cached counts as a change to the material and is refused when
// frozen, while IsCached stays available.
void CacheProperty(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    ProceduralMaterial& material = Unfrozen(self, "CacheProceduralProperty");
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.CacheProceduralProperty", text))
        return;
    material.CacheProceduralProperty(text.c_str(), value);
}
void ClearCache(ScriptingObjectPtr self)
{
    Unfrozen(self, "ClearCache").ClearCache();
}
// Property getters go through Self, not Unfrozen, so they can still be read on a frozen material.
int GetCacheSize(ScriptingObjectPtr self)
{
    return Self(self).GetCacheSize();
}
void SetCacheSize(ScriptingObjectPtr self, int value)
{
    // For a property, the operation named in the frozen message is the property as scripts write
    // it, not the set_ accessor that was called.
    Unfrozen(self, "cacheSize").SetCacheSize(value);
}
int GetAnimationUpdateRate(ScriptingObjectPtr self)
{
    return Self(self).GetAnimationUpdateRate();
}
void SetAnimationUpdateRate(ScriptingObjectPtr self, int value)
{
    Unfrozen(self, "animationUpdateRate").SetAnimationUpdateRate(value);
}
void Rebuild(ScriptingObjectPtr self)
{
    // Both rebuild calls are refused on a frozen material, each under its own name in the message.
    Unfrozen(self, "RebuildTextures").RebuildTextures();
}
void RebuildNow(ScriptingObjectPtr self)
{
    Unfrozen(self, "RebuildTexturesImmediately").RebuildTexturesImmediately();
}
bool IsProcessing(ScriptingObjectPtr self)
{
    return Self(self).IsProcessing();
}
// Acts on the one shared system, not on a material, so it takes no self. It passes false for wait,
// and does nothing while there is no system.
void StopRebuilds()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->StopRebuilds(false);
}
bool IsCachedDataAvailable(ScriptingObjectPtr self)
{
    return Self(self).IsCachedDataAvailable();
}
bool GetLoadTimeGenerated(ScriptingObjectPtr self)
{
    return Self(self).IsLoadTimeGenerated();
}
void SetLoadTimeGenerated(ScriptingObjectPtr self, bool value)
{
    Unfrozen(self, "isLoadTimeGenerated").SetLoadTimeGenerated(value);
}
int GetLoadingBehavior(ScriptingObjectPtr self)
{
    return Self(self).GetLoadingBehavior();
}
// A constant answer that needs neither a material nor the system, so it can be asked before either
// exists.
bool IsSupported()
{
    return true;
}
int GetProcessorUsage()
{
    SubstanceSystem* system = GetSubstanceSystem();
    // The fallback of 1 equals the initial value of m_ProcessorUsage in SubstanceSystem.
    return system != nullptr ? system->GetProcessorUsage() : 1;
}
void SetProcessorUsage(int value)
{
    // Without a system the value is dropped, not kept for later, and GetProcessorUsage goes on
    // answering 1.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetProcessorUsage(value);
}
ScriptingStringPtr GetPreset(ScriptingObjectPtr self)
{
    return NewScriptingString(Self(self).GetPreset().c_str());
}
void SetPreset(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    // The preset is a whole text and not a property name, so it does not go through PropertyName
    // and its refusal of NUL characters.
    Unfrozen(self, "SetPreset").SetPreset(ScriptingStringToCoreString(text));
}
ScriptingArrayPtr GetGeneratedTextures(ScriptingObjectPtr self)
{
    const std::vector<ProceduralTexture*> textures = Self(self).GetGeneratedTextures();
    // The array's element class is Texture, found by name, although the elements are procedural
    // textures. The declared type of the managed method has to agree with this.
    ScriptingArrayPtr array = NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", "Texture"),
                                                sizeof(ScriptingObjectPtr), int32_t(textures.size()));
    for (size_t i = 0; i < textures.size(); ++i)
        SetScriptingArrayElement(array, int32_t(i), GetScriptingWrapper(textures[i]));
    return array;
}
ScriptingObjectPtr GetGeneratedTexture(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text;
    if (!PropertyName(name, "ProceduralMaterial.GetGeneratedTexture", text))
        return nullptr;
    // Looks up a single generated texture by name; a refused name gives null, as in GetTexture.
    return GetScriptingWrapper(Self(self).GetGeneratedTexture(text.c_str()));
}
bool GetReadable(ScriptingObjectPtr self)
{
    return Self(self).IsReadable();
}
void SetReadable(ScriptingObjectPtr self, bool value)
{
    Unfrozen(self, "isReadable").SetReadable(value);
}
void Freeze(ScriptingObjectPtr self)
{
    // Uses Self, so freezing a material that is already frozen is not refused here. After this
    // call the setters above raise, while the getters keep working.
    Self(self).FreezeAndReleaseSourceData();
}
bool IsFrozen(ScriptingObjectPtr self)
{
    return Self(self).IsFrozen();
}

// ProceduralTexture.
int OutputType(ScriptingObjectPtr self)
{
    // The texture calls look up their own native type, because Self accepts materials.
    return GetNativeOrRaise<ProceduralTexture>(self).GetProceduralOutputType();
}
bool HasAlpha(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<ProceduralTexture>(self).HasAlpha();
}
int Format(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<ProceduralTexture>(self).GetFormat();
}
// Every pixel of the texture: the rectangle arguments are taken and unused.
ScriptingArrayPtr GetPixels32(ScriptingObjectPtr self, int, int, int, int)
{
    ProceduralTexture& texture = GetNativeOrRaise<ProceduralTexture>(self);
    // A size of zero or less counts as 1, so the array has at least one element. The 64-bit type
    // keeps the product exact: 65536 by 65536 would overflow 32 bits.
    const long long width = texture.GetDataWidth() > 1 ? texture.GetDataWidth() : 1;
    const long long height = texture.GetDataHeight() > 1 ? texture.GetDataHeight() : 1;
    const long long count = width * height;
    // Four bytes per pixel must stay within a signed 32-bit byte count, so the limit is 536870911
    // pixels. A 32768 by 16384 texture has 536870912 and is refused. The test also makes the later
    // cast to int32_t lossless.
    if (count > 0x7fffffffLL / 4)
        RaiseArgumentException("%lld pixels do not fit a managed array", count);
    // The elements are values, not references, so the element size is that of the pixel itself and
    // ColorRGBA32 must match the layout of the managed Color32.
    ScriptingArrayPtr result = NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", "Color32"),
                                                 sizeof(ColorRGBA32), int32_t(count));
    // The baked copy has the generated size; anything else leaves the array
    // as made (zeros).
    const TextureParameters& baked = texture.GetBakedParameters();
    // ReadPixels32 is given no length, so equal sizes are what ties the data to the array. A
    // texture with a zero dimension fails the test, because its width or height was raised to 1
    // above.
    if (baked.width == width && baked.height == height)
        texture.ReadPixels32(ScriptingArrayElements<ColorRGBA32>(result));
    return result;
}

// Adjacent string literals are joined, so an entry gives just the method name and the macro puts
// the class in front.
#define PM_CALL(name, fn)                                                                                              \
    {                                                                                                                  \
        "DazazEngine.ProceduralMaterial::" name, &fn                                                                   \
    }
// The names must match the managed declarations exactly, with get_ and set_ for property
// accessors. The table does not state the managed signatures, so a parameter changed in a function
// above must be changed there too. The functions without a self argument belong to static members.
const ScriptingInternalCall kProceduralMaterialCalls[] = {
    PM_CALL("GetProceduralPropertyDescriptions", GetDescriptions),
    PM_CALL("HasProceduralProperty", HasProperty),
    PM_CALL("IsProceduralPropertyVisible", IsVisible),
    PM_CALL("GetProceduralBoolean", GetBoolean),
    PM_CALL("SetProceduralBoolean", SetBoolean),
    PM_CALL("GetProceduralFloat", GetFloat),
    PM_CALL("SetProceduralFloat", SetFloat),
    PM_CALL("INTERNAL_CALL_GetProceduralVector", GetVector),
    PM_CALL("INTERNAL_CALL_SetProceduralVector", SetVector),
    PM_CALL("INTERNAL_CALL_GetProceduralColor", GetColor),
    PM_CALL("INTERNAL_CALL_SetProceduralColor", SetColor),
    PM_CALL("GetProceduralEnum", GetEnum),
    PM_CALL("SetProceduralEnum", SetEnum),
    PM_CALL("GetProceduralTexture", GetTexture),
    PM_CALL("SetProceduralTexture", SetTexture),
    PM_CALL("IsProceduralPropertyCached", IsCached),
    PM_CALL("CacheProceduralProperty", CacheProperty),
    PM_CALL("ClearCache", ClearCache),
    PM_CALL("get_cacheSize", GetCacheSize),
    PM_CALL("set_cacheSize", SetCacheSize),
    PM_CALL("get_animationUpdateRate", GetAnimationUpdateRate),
    PM_CALL("set_animationUpdateRate", SetAnimationUpdateRate),
    PM_CALL("RebuildTextures", Rebuild),
    PM_CALL("RebuildTexturesImmediately", RebuildNow),
    PM_CALL("get_isProcessing", IsProcessing),
    PM_CALL("StopRebuilds", StopRebuilds),
    PM_CALL("get_isCachedDataAvailable", IsCachedDataAvailable),
    PM_CALL("get_isLoadTimeGenerated", GetLoadTimeGenerated),
    PM_CALL("set_isLoadTimeGenerated", SetLoadTimeGenerated),
    PM_CALL("get_loadingBehavior", GetLoadingBehavior),
    PM_CALL("get_isSupported", IsSupported),
    PM_CALL("get_substanceProcessorUsage", GetProcessorUsage),
    PM_CALL("set_substanceProcessorUsage", SetProcessorUsage),
    PM_CALL("get_preset", GetPreset),
    PM_CALL("set_preset", SetPreset),
    PM_CALL("GetGeneratedTextures", GetGeneratedTextures),
    PM_CALL("GetGeneratedTexture", GetGeneratedTexture),
    PM_CALL("get_isReadable", GetReadable),
    PM_CALL("set_isReadable", SetReadable),
    PM_CALL("FreezeAndReleaseSourceData", Freeze),
    PM_CALL("get_isFrozen", IsFrozen),
};
#undef PM_CALL
// Constructed during static initialization. Objects in one source file are initialized in the
// order of their definitions, so the table has to stay above its group.
const InternalCallGroup kProceduralMaterialGroup("DazazEngine.ProceduralMaterial", kProceduralMaterialCalls);

// The names are written out in full because PM_CALL's prefix belongs to the material class.
const ScriptingInternalCall kProceduralTextureCalls[] = {
    {"DazazEngine.ProceduralTexture::GetProceduralOutputType", &OutputType},
    {"DazazEngine.ProceduralTexture::get_hasAlpha", &HasAlpha},
    {"DazazEngine.ProceduralTexture::get_format", &Format},
    {"DazazEngine.ProceduralTexture::GetPixels32", &GetPixels32},
};
const InternalCallGroup kProceduralTextureGroup("DazazEngine.ProceduralTexture", kProceduralTextureCalls);
} // namespace ProceduralMaterialBindingsDetail
