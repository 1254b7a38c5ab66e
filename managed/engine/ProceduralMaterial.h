#pragma once

#include <cstdint>

#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

// Materials whose textures are generated at run time from a procedural
// texture package, the textures they generate, and the description of one
// input. Every member is one internal call, apart from the by-value forms of
// the vector and colour members.
namespace DazazEngine
{
struct ProceduralPropertyDescription : System::Object
{
    System::String* name = nullptr;
    System::String* label = nullptr;
    System::String* group = nullptr;
    int32_t type = 0;
    bool rangeClamped = false;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    System::ArrayOf<System::String*>* enumOptions = nullptr;
    System::ArrayOf<System::String*>* componentLabels = nullptr;

    ProceduralPropertyDescription() = default;

    // The record holds references: it cannot cross a native call by value.
    static void ToNative(const ProceduralPropertyDescription* managed, void* native);
    static void FromNative(const void* native, ProceduralPropertyDescription* managed);
    static void CleanUp(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<ProceduralPropertyDescription>& c);
};

struct ProceduralTexture;

// Loaded assets only: no public constructor.
struct ProceduralMaterial : Material
{
    System::ArrayOf<ProceduralPropertyDescription*>* GetProceduralPropertyDescriptions();
    bool HasProceduralProperty(System::String* inputName);
    bool IsProceduralPropertyVisible(System::String* inputName);
    bool GetProceduralBoolean(System::String* inputName);
    void SetProceduralBoolean(System::String* inputName, bool value);
    float GetProceduralFloat(System::String* inputName);
    void SetProceduralFloat(System::String* inputName, float value);
    Vector4 GetProceduralVector(System::String* inputName);
    void SetProceduralVector(System::String* inputName, Vector4 value);
    Color GetProceduralColor(System::String* inputName);
    void SetProceduralColor(System::String* inputName, Color value);
    int32_t GetProceduralEnum(System::String* inputName);
    void SetProceduralEnum(System::String* inputName, int32_t option);
    Texture2D* GetProceduralTexture(System::String* inputName);
    void SetProceduralTexture(System::String* inputName, Texture2D* value);
    bool IsProceduralPropertyCached(System::String* inputName);
    void CacheProceduralProperty(System::String* inputName, bool value);
    void ClearCache();
    int32_t get_cacheSize();
    void set_cacheSize(int32_t value);
    int32_t get_animationUpdateRate();
    void set_animationUpdateRate(int32_t value);
    void RebuildTextures();
    void RebuildTexturesImmediately();
    bool get_isProcessing();
    static void StopRebuilds();
    bool get_isCachedDataAvailable();
    bool get_isLoadTimeGenerated();
    void set_isLoadTimeGenerated(bool value);
    int32_t get_loadingBehavior();
    static bool get_isSupported();
    static int32_t get_substanceProcessorUsage();
    static void set_substanceProcessorUsage(int32_t value);
    System::String* get_preset();
    void set_preset(System::String* value);
    System::ArrayOf<Texture*>* GetGeneratedTextures();
    ProceduralTexture* GetGeneratedTexture(System::String* textureName);
    bool get_isReadable();
    void set_isReadable(bool value);
    void FreezeAndReleaseSourceData();
    bool get_isFrozen();

    static void DefineClass(ro2ded::ClassBuilder<ProceduralMaterial>& c);
};

struct ProceduralTexture : Texture
{
    // Makes sure the engine object class is set up; the engine makes the
    // textures themselves.
    ProceduralTexture();
    void ProceduralTextureConstruct();

    int32_t GetProceduralOutputType();
    bool get_hasAlpha();
    int32_t get_format();
    // Every pixel of the texture; the rectangle does not change the result.
    System::ArrayOf<Color32>* GetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight);

    static void DefineClass(ro2ded::ClassBuilder<ProceduralTexture>& c);
};
} // namespace DazazEngine
