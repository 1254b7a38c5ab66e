/*
 * Exposes procedural materials and their generated textures to managed code as thin wrappers over
 * engine calls. ProceduralCalls holds the call objects, bound by signature text, and the class
 * methods pass this and their arguments to them without keeping state of their own. Float, vector
 * and colour inputs take a longer path through SetInput, which asks whether the material is frozen
 * and so decides whether the value contract applies. Vectors and colours cross by pointer, with a
 * local variable as the buffer. The DefineClass functions register the classes with the ro2ded
 * runtime.
 */
#include "managed/engine/ProceduralMaterial.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace ProceduralCalls
{
// Calls on an object take it as an explicit first argument. The ordinary texts leave it out, so
// HasProceduralProperty(System.String) is called with a material and a name, while the
// INTERNAL_CALL_ texts list it.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Name = System::String*;
using PM = ProceduralMaterial;

// Joins adjacent string literals, so name has to be a literal; the class prefix is part of the
// text the call is bound by.
#define PROCEDURAL_CALL(name) "DazazEngine.ProceduralMaterial::" name
Call<System::ArrayOf<ProceduralPropertyDescription*>*(PM*)>
    getDescriptions(PROCEDURAL_CALL("GetProceduralPropertyDescriptions()"));
Call<bool(PM*, Name)> hasProperty(PROCEDURAL_CALL("HasProceduralProperty(System.String)"));
Call<bool(PM*, Name)> isVisible(PROCEDURAL_CALL("IsProceduralPropertyVisible(System.String)"));
Call<bool(PM*, Name)> getBoolean(PROCEDURAL_CALL("GetProceduralBoolean(System.String)"));
Call<void(PM*, Name, bool)> setBoolean(PROCEDURAL_CALL("SetProceduralBoolean(System.String,System.Boolean)"));
Call<float(PM*, Name)> getFloat(PROCEDURAL_CALL("GetProceduralFloat(System.String)"));
// Input values go to the generator and into the preset text as they are:
// they must be finite.
ro2ded::CheckedInternalCall<void(PM*, Name, float)>
    setFloat(PROCEDURAL_CALL("SetProceduralFloat(System.String,System.Single)"), "[any] [finite]");
// Vectors and colours travel through a pointer, written as a trailing & in the text. The getter
// therefore returns void and fills the caller's variable.
Call<void(PM*, Name, Vector4*)> getVector(PROCEDURAL_CALL(
    "INTERNAL_CALL_GetProceduralVector(DazazEngine.ProceduralMaterial,System.String,DazazEngine.Vector4&)"));
// The contract text has one entry for each parameter after the material: [any] for the name and
// [finite] for the vector behind the pointer. A new parameter would need its own entry in the same
// position.
ro2ded::CheckedInternalCall<void(PM*, Name, Vector4*)> setVector(
    PROCEDURAL_CALL(
        "INTERNAL_CALL_SetProceduralVector(DazazEngine.ProceduralMaterial,System.String,DazazEngine.Vector4&)"),
    "[any] [finite]");
Call<void(PM*, Name, Color*)> getColor(PROCEDURAL_CALL(
    "INTERNAL_CALL_GetProceduralColor(DazazEngine.ProceduralMaterial,System.String,DazazEngine.Color&)"));
ro2ded::CheckedInternalCall<void(PM*, Name, Color*)>
    setColor(PROCEDURAL_CALL(
                 "INTERNAL_CALL_SetProceduralColor(DazazEngine.ProceduralMaterial,System.String,DazazEngine.Color&)"),
             "[any] [finite]");
Call<int32_t(PM*, Name)> getEnum(PROCEDURAL_CALL("GetProceduralEnum(System.String)"));
// The option number has no contract, unlike the cache size and the processor usage, so it reaches
// the engine unchecked from this side.
Call<void(PM*, Name, int32_t)> setEnum(PROCEDURAL_CALL("SetProceduralEnum(System.String,System.Int32)"));
Call<Texture2D*(PM*, Name)> getTexture(PROCEDURAL_CALL("GetProceduralTexture(System.String)"));
Call<void(PM*, Name, Texture2D*)>
    setTexture(PROCEDURAL_CALL("SetProceduralTexture(System.String,DazazEngine.Texture2D)"));
Call<bool(PM*, Name)> isCached(PROCEDURAL_CALL("IsProceduralPropertyCached(System.String)"));
Call<void(PM*, Name, bool)> cacheProperty(PROCEDURAL_CALL("CacheProceduralProperty(System.String,System.Boolean)"));
Call<void(PM*)> clearCache(PROCEDURAL_CALL("ClearCache()"));
Call<int32_t(PM*)> getCacheSize(PROCEDURAL_CALL("get_cacheSize()"));
// ProceduralCacheSize runs from Tiny (0) to None (4).
ro2ded::CheckedInternalCall<void(PM*, int32_t)>
    setCacheSize(PROCEDURAL_CALL("set_cacheSize(DazazEngine.ProceduralCacheSize)"), "[range 0 4]");
Call<int32_t(PM*)> getAnimationUpdateRate(PROCEDURAL_CALL("get_animationUpdateRate()"));
Call<void(PM*, int32_t)> setAnimationUpdateRate(PROCEDURAL_CALL("set_animationUpdateRate(System.Int32)"));
Call<void(PM*)> rebuild(PROCEDURAL_CALL("RebuildTextures()"));
Call<void(PM*)> rebuildNow(PROCEDURAL_CALL("RebuildTexturesImmediately()"));
Call<bool(PM*)> isProcessing(PROCEDURAL_CALL("get_isProcessing()"));
// Takes no material, like the support and processor usage calls below, so the engine is not told
// which object the request came through.
Call<void()> stopRebuilds(PROCEDURAL_CALL("StopRebuilds()"));
Call<bool(PM*)> isCachedDataAvailable(PROCEDURAL_CALL("get_isCachedDataAvailable()"));
Call<bool(PM*)> getLoadTimeGenerated(PROCEDURAL_CALL("get_isLoadTimeGenerated()"));
Call<void(PM*, bool)> setLoadTimeGenerated(PROCEDURAL_CALL("set_isLoadTimeGenerated(System.Boolean)"));
Call<int32_t(PM*)> getLoadingBehavior(PROCEDURAL_CALL("get_loadingBehavior()"));
Call<bool()> isSupported(PROCEDURAL_CALL("get_isSupported()"));
Call<int32_t()> getProcessorUsage(PROCEDURAL_CALL("get_substanceProcessorUsage()"));
// ProceduralProcessorUsage runs from Unsupported (0) to All (3).
ro2ded::CheckedInternalCall<void(int32_t)>
    setProcessorUsage(PROCEDURAL_CALL("set_substanceProcessorUsage(DazazEngine.ProceduralProcessorUsage)"),
                      "[range 0 3]");
Call<System::String*(PM*)> getPreset(PROCEDURAL_CALL("get_preset()"));
Call<void(PM*, Name)> setPreset(PROCEDURAL_CALL("set_preset(System.String)"));
Call<System::ArrayOf<Texture*>*(PM*)> getGeneratedTextures(PROCEDURAL_CALL("GetGeneratedTextures()"));
Call<ProceduralTexture*(PM*, Name)> getGeneratedTexture(PROCEDURAL_CALL("GetGeneratedTexture(System.String)"));
Call<bool(PM*)> getReadable(PROCEDURAL_CALL("get_isReadable()"));
Call<void(PM*, bool)> setReadable(PROCEDURAL_CALL("set_isReadable(System.Boolean)"));
Call<void(PM*)> freeze(PROCEDURAL_CALL("FreezeAndReleaseSourceData()"));
Call<bool(PM*)> isFrozen(PROCEDURAL_CALL("get_isFrozen()"));

// A frozen material refuses every input with the engine's exception first:
// its value is not looked at (the contract's warning would come before it).
template <typename Sig, typename... A> void SetInput(ro2ded::CheckedInternalCall<Sig>& call, PM* self, A... args)
{
    // The cast to a reference to the base type picks the plain call operator, which skips the
    // contract of the checked type. Given a NaN, a frozen material goes straight to the engine and
    // its exception, while any other material has the value checked against [finite] first. The
    // state is asked for again on every set, so freezing takes effect with the next input.
    if (isFrozen(self))
        static_cast<ro2ded::InternalCall<Sig>&>(call)(self, args...);
    else
        call(self, args...);
}
#undef PROCEDURAL_CALL

// A second macro is needed because the class name is part of the bound text.
#define TEXTURE_CALL(name) "DazazEngine.ProceduralTexture::" name
Call<int32_t(ProceduralTexture*)> outputType(TEXTURE_CALL("GetProceduralOutputType()"));
Call<bool(ProceduralTexture*)> hasAlpha(TEXTURE_CALL("get_hasAlpha()"));
Call<int32_t(ProceduralTexture*)> textureFormat(TEXTURE_CALL("get_format()"));
// The four integers are x, y, block width and block height. They share one type, so a swapped pair
// would still compile; the order must follow GetPixels32.
Call<System::ArrayOf<Color32>*(ProceduralTexture*, int32_t, int32_t, int32_t, int32_t)>
    getPixels32(TEXTURE_CALL("GetPixels32(System.Int32,System.Int32,System.Int32,System.Int32)"));
#undef TEXTURE_CALL
} // namespace ProceduralCalls

void ProceduralPropertyDescription::ToNative(const ProceduralPropertyDescription*, void*)
{
    // A description has no native form, and enumOptions is named as the field that prevents it.
    // The parameters are ignored and null pointers passed on, so nothing is read or written
    // through them here.
    ro2ded::UnmarshallableRecord{"enumOptions", "ProceduralPropertyDescription"}.MarshalToNative(nullptr, nullptr);
}
void ProceduralPropertyDescription::FromNative(const void*, ProceduralPropertyDescription*)
{
    ro2ded::UnmarshallableRecord{"enumOptions", "ProceduralPropertyDescription"}.MarshalFromNative(nullptr, nullptr);
}

void ProceduralPropertyDescription::DefineClass(ro2ded::ClassBuilder<ProceduralPropertyDescription>& c)
{
    using T = ProceduralPropertyDescription;
    // The strings are the names managed code sees, and the member pointers say where the data
    // lies. A member renamed in C++ needs a new pointer here, while its string has to stay as it
    // is.
    c.Name(kEngineAssembly, kEngineNamespace, "ProceduralPropertyDescription")
        .Constructor<>()
        .Field("name", &T::name)
        .Field("label", &T::label)
        .Field("group", &T::group)
        .Field("type", &T::type)
        .Field("rangeClamped", &T::rangeClamped)
        .Field("minimum", &T::minimum)
        .Field("maximum", &T::maximum)
        .Field("step", &T::step)
        .Field("enumOptions", &T::enumOptions)
        .Field("componentLabels", &T::componentLabels);
}

using namespace ProceduralCalls;

System::ArrayOf<ProceduralPropertyDescription*>* ProceduralMaterial::GetProceduralPropertyDescriptions()
{
    // The array pointer is handed back as received, with no null test and no copy.
    return getDescriptions(this);
}
bool ProceduralMaterial::HasProceduralProperty(System::String* inputName)
{
    return hasProperty(this, inputName);
}
bool ProceduralMaterial::IsProceduralPropertyVisible(System::String* inputName)
{
    return isVisible(this, inputName);
}
bool ProceduralMaterial::GetProceduralBoolean(System::String* inputName)
{
    return getBoolean(this, inputName);
}
void ProceduralMaterial::SetProceduralBoolean(System::String* inputName, bool value)
{
    // Booleans, enums and textures go straight to their calls and not through SetInput: they have
    // no value contract that a frozen material would need to skip.
    setBoolean(this, inputName, value);
}
float ProceduralMaterial::GetProceduralFloat(System::String* inputName)
{
    return getFloat(this, inputName);
}
void ProceduralMaterial::SetProceduralFloat(System::String* inputName, float value)
{
    // setFloat carries a contract, so it has to go through SetInput. Calling it directly would
    // check the value first and put the contract's warning ahead of the exception for a frozen
    // material.
    SetInput(setFloat, this, inputName, value);
}
Vector4 ProceduralMaterial::GetProceduralVector(System::String* inputName)
{
    // The braces initialise the buffer before the engine sees it, so a call that leaves it
    // untouched does not hand stray memory to the caller.
    Vector4 value{};
    getVector(this, inputName, &value);
    return value;
}
void ProceduralMaterial::SetProceduralVector(System::String* inputName, Vector4 value)
{
    // The address is that of this function's own copy of the vector. It stays valid for the whole
    // call but not after the return, so the pointer must not be kept.
    SetInput(setVector, this, inputName, &value);
}
Color ProceduralMaterial::GetProceduralColor(System::String* inputName)
{
    Color value{};
    // The engine writes the colour through the pointer, so value has to be read after this call,
    // not before.
    getColor(this, inputName, &value);
    return value;
}
void ProceduralMaterial::SetProceduralColor(System::String* inputName, Color value)
{
    // SetInput takes its arguments by value, but here that copies only the pointer; the colour
    // itself stays in this function's parameter.
    SetInput(setColor, this, inputName, &value);
}
int32_t ProceduralMaterial::GetProceduralEnum(System::String* inputName)
{
    return getEnum(this, inputName);
}
void ProceduralMaterial::SetProceduralEnum(System::String* inputName, int32_t option)
{
    setEnum(this, inputName, option);
}
Texture2D* ProceduralMaterial::GetProceduralTexture(System::String* inputName)
{
    return getTexture(this, inputName);
}
void ProceduralMaterial::SetProceduralTexture(System::String* inputName, Texture2D* value)
{
    // The texture pointer is passed on untested, null included.
    setTexture(this, inputName, value);
}
bool ProceduralMaterial::IsProceduralPropertyCached(System::String* inputName)
{
    return isCached(this, inputName);
}
void ProceduralMaterial::CacheProceduralProperty(System::String* inputName, bool value)
{
    cacheProperty(this, inputName, value);
}
void ProceduralMaterial::ClearCache()
{
    clearCache(this);
}
int32_t ProceduralMaterial::get_cacheSize()
{
    return getCacheSize(this);
}
void ProceduralMaterial::set_cacheSize(int32_t value)
{
    // The contract on setCacheSize holds the limits, both ends included: 0 and 4 meet it, -1 and 5
    // do not. The call does not go through SetInput, so the contract applies to a frozen material
    // too.
    setCacheSize(this, value);
}
int32_t ProceduralMaterial::get_animationUpdateRate()
{
    return getAnimationUpdateRate(this);
}
void ProceduralMaterial::set_animationUpdateRate(int32_t value)
{
    // The rate has no contract, so zero and negative numbers are passed on as well.
    setAnimationUpdateRate(this, value);
}
void ProceduralMaterial::RebuildTextures()
{
    rebuild(this);
}
void ProceduralMaterial::RebuildTexturesImmediately()
{
    // Bound to an engine function of its own; it is not RebuildTextures followed by a wait on this
    // side.
    rebuildNow(this);
}
bool ProceduralMaterial::get_isProcessing()
{
    return isProcessing(this);
}
void ProceduralMaterial::StopRebuilds()
{
    // Although this is reached through the class, no material goes along, so the request cannot be
    // limited to one.
    stopRebuilds();
}
bool ProceduralMaterial::get_isCachedDataAvailable()
{
    return isCachedDataAvailable(this);
}
bool ProceduralMaterial::get_isLoadTimeGenerated()
{
    return getLoadTimeGenerated(this);
}
void ProceduralMaterial::set_isLoadTimeGenerated(bool value)
{
    setLoadTimeGenerated(this, value);
}
int32_t ProceduralMaterial::get_loadingBehavior()
{
    // The number comes back as a plain int32_t. No setter is bound or registered for it, so
    // managed code can only read it through this class.
    return getLoadingBehavior(this);
}
bool ProceduralMaterial::get_isSupported()
{
    return isSupported();
}
int32_t ProceduralMaterial::get_substanceProcessorUsage()
{
    return getProcessorUsage();
}
void ProceduralMaterial::set_substanceProcessorUsage(int32_t value)
{
    // The contract accepts 0 to 3, both included. The value is passed without a material, so it is
    // not a setting of one object.
    setProcessorUsage(value);
}
System::String* ProceduralMaterial::get_preset()
{
    return getPreset(this);
}
void ProceduralMaterial::set_preset(System::String* value)
{
    // The preset text is passed on whole; it is not parsed here and the frozen state is not asked
    // for first.
    setPreset(this, value);
}
System::ArrayOf<Texture*>* ProceduralMaterial::GetGeneratedTextures()
{
    return getGeneratedTextures(this);
}
ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(System::String* textureName)
{
    // The name is not tested here, and the result is returned as received.
    return getGeneratedTexture(this, textureName);
}
bool ProceduralMaterial::get_isReadable()
{
    return getReadable(this);
}
void ProceduralMaterial::set_isReadable(bool value)
{
    setReadable(this, value);
}
void ProceduralMaterial::FreezeAndReleaseSourceData()
{
    // Once isFrozen reports true after this, SetInput sends float, vector and colour inputs down
    // the unchecked path, where the engine refuses them.
    freeze(this);
}
bool ProceduralMaterial::get_isFrozen()
{
    return isFrozen(this);
}

void ProceduralMaterial::DefineClass(ro2ded::ClassBuilder<ProceduralMaterial>& c)
{
    using T = ProceduralMaterial;
    // Properties are registered through their accessor methods, under names that start with get_
    // or set_, and each name here must match its method. No constructor is registered, unlike for
    // ProceduralTexture below. Material is the parent, so its registered members come with the
    // class.
    c.Name(kEngineAssembly, kEngineNamespace, "ProceduralMaterial")
        .Parent<Material>()
        .Method("GetProceduralPropertyDescriptions", &T::GetProceduralPropertyDescriptions)
        .Method("HasProceduralProperty", &T::HasProceduralProperty)
        .Method("IsProceduralPropertyVisible", &T::IsProceduralPropertyVisible)
        .Method("GetProceduralBoolean", &T::GetProceduralBoolean)
        .Method("SetProceduralBoolean", &T::SetProceduralBoolean)
        .Method("GetProceduralFloat", &T::GetProceduralFloat)
        .Method("SetProceduralFloat", &T::SetProceduralFloat)
        .Method("GetProceduralVector", &T::GetProceduralVector)
        .Method("SetProceduralVector", &T::SetProceduralVector)
        .Method("GetProceduralColor", &T::GetProceduralColor)
        .Method("SetProceduralColor", &T::SetProceduralColor)
        .Method("GetProceduralEnum", &T::GetProceduralEnum)
        .Method("SetProceduralEnum", &T::SetProceduralEnum)
        .Method("GetProceduralTexture", &T::GetProceduralTexture)
        .Method("SetProceduralTexture", &T::SetProceduralTexture)
        .Method("IsProceduralPropertyCached", &T::IsProceduralPropertyCached)
        .Method("CacheProceduralProperty", &T::CacheProceduralProperty)
        .Method("ClearCache", &T::ClearCache)
        .Method("get_cacheSize", &T::get_cacheSize)
        .Method("set_cacheSize", &T::set_cacheSize)
        .Method("get_animationUpdateRate", &T::get_animationUpdateRate)
        .Method("set_animationUpdateRate", &T::set_animationUpdateRate)
        .Method("RebuildTextures", &T::RebuildTextures)
        .Method("RebuildTexturesImmediately", &T::RebuildTexturesImmediately)
        .Method("get_isProcessing", &T::get_isProcessing)
        .Method("StopRebuilds", &T::StopRebuilds)
        .Method("get_isCachedDataAvailable", &T::get_isCachedDataAvailable)
        .Method("get_isLoadTimeGenerated", &T::get_isLoadTimeGenerated)
        .Method("set_isLoadTimeGenerated", &T::set_isLoadTimeGenerated)
        .Method("get_loadingBehavior", &T::get_loadingBehavior)
        .Method("get_isSupported", &T::get_isSupported)
        .Method("get_substanceProcessorUsage", &T::get_substanceProcessorUsage)
        .Method("set_substanceProcessorUsage", &T::set_substanceProcessorUsage)
        .Method("get_preset", &T::get_preset)
        .Method("set_preset", &T::set_preset)
        .Method("GetGeneratedTextures", &T::GetGeneratedTextures)
        .Method("GetGeneratedTexture", &T::GetGeneratedTexture)
        .Method("get_isReadable", &T::get_isReadable)
        .Method("set_isReadable", &T::set_isReadable)
        .Method("FreezeAndReleaseSourceData", &T::FreezeAndReleaseSourceData)
        .Method("get_isFrozen", &T::get_isFrozen);
}

ProceduralTexture::ProceduralTexture()
{
    // The constructor's work sits in a function of its own, so the same step can also be run apart
    // from C++ construction.
    ProceduralTextureConstruct();
}
void ProceduralTexture::ProceduralTextureConstruct()
{
    // The call is qualified with Object, so that version runs even if a class in between declares
    // the same name.
    Object::EnsureClassConstructed();
}
int32_t ProceduralTexture::GetProceduralOutputType()
{
    // The output type crosses as its plain int32_t number, as the format does in get_format; no
    // conversion to a C++ enum happens here.
    return outputType(this);
}
bool ProceduralTexture::get_hasAlpha()
{
    return hasAlpha(this);
}
int32_t ProceduralTexture::get_format()
{
    return textureFormat(this);
}
System::ArrayOf<Color32>* ProceduralTexture::GetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight)
{
    // The rectangle is forwarded without a bounds check on this side, so negative or oversized
    // values reach the engine as given.
    return getPixels32(this, x, y, blockWidth, blockHeight);
}

void ProceduralTexture::DefineClass(ro2ded::ClassBuilder<ProceduralTexture>& c)
{
    using T = ProceduralTexture;
    // The parent is Texture, so a ProceduralTexture is not registered as a Texture2D and cannot be
    // treated as one, for example as the value of SetProceduralTexture.
    c.Name(kEngineAssembly, kEngineNamespace, "ProceduralTexture")
        .Parent<Texture>()
        .Constructor<>()
        .Method("GetProceduralOutputType", &T::GetProceduralOutputType)
        .Method("get_hasAlpha", &T::get_hasAlpha)
        .Method("get_format", &T::get_format)
        .Method("GetPixels32", &T::GetPixels32);
}
} // namespace DazazEngine
