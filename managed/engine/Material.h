#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/Shader.h"
#include "managed/engine/ShaderArrays.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/String.h"

// Materials as scripts see them: the shader, property values by name or id,
// keywords, tags, passes and flags. The class keeps no state of its own;
// every member forwards to the engine material, by-name members after
// converting the name on each call.
namespace DazazEngine
{
struct Texture;
struct ComputeBuffer;

struct Material : Object
{
    template <typename T> using List = ShaderArrays::List<T>;

    // From shader source text: no longer supported, the engine logs that and
    // makes a material on its error shader.
    explicit Material(System::String* contents);
    explicit Material(Shader* shader);
    explicit Material(Material* source);

    Shader* get_shader();
    void set_shader(Shader* value);

#define MATERIAL_BY_NAME(R, Member, T)                                                                                 \
    R Member(System::String* name, T value)                                                                            \
    {                                                                                                                  \
        return Member(Shader::PropertyToID(name), value);                                                              \
    }
    void SetFloat(int32_t id, float value);
    MATERIAL_BY_NAME(void, SetFloat, float)
    void SetInt(int32_t id, int32_t value);
    MATERIAL_BY_NAME(void, SetInt, int32_t)
    void SetColor(int32_t id, Color value);
    MATERIAL_BY_NAME(void, SetColor, Color)
    void SetVector(int32_t id, Vector4 value);
    MATERIAL_BY_NAME(void, SetVector, Vector4)
    void SetMatrix(int32_t id, Matrix4x4 value);
    MATERIAL_BY_NAME(void, SetMatrix, Matrix4x4)
    void SetTexture(int32_t id, Texture* value);
    MATERIAL_BY_NAME(void, SetTexture, Texture*)
    void SetBuffer(int32_t id, ComputeBuffer* value);
    MATERIAL_BY_NAME(void, SetBuffer, ComputeBuffer*)
    void SetTextureOffset(int32_t id, Vector2 value);
    MATERIAL_BY_NAME(void, SetTextureOffset, Vector2)
    void SetTextureScale(int32_t id, Vector2 value);
    MATERIAL_BY_NAME(void, SetTextureScale, Vector2)
#undef MATERIAL_BY_NAME

#define MATERIAL_GET_BY_NAME(R, Member)                                                                                \
    R Member(System::String* name)                                                                                     \
    {                                                                                                                  \
        return Member(Shader::PropertyToID(name));                                                                     \
    }
    float GetFloat(int32_t id);
    MATERIAL_GET_BY_NAME(float, GetFloat)
    int32_t GetInt(int32_t id);
    MATERIAL_GET_BY_NAME(int32_t, GetInt)
    Color GetColor(int32_t id);
    MATERIAL_GET_BY_NAME(Color, GetColor)
    Vector4 GetVector(int32_t id);
    MATERIAL_GET_BY_NAME(Vector4, GetVector)
    Matrix4x4 GetMatrix(int32_t id);
    MATERIAL_GET_BY_NAME(Matrix4x4, GetMatrix)
    Texture* GetTexture(int32_t id);
    MATERIAL_GET_BY_NAME(Texture*, GetTexture)
    Vector2 GetTextureOffset(int32_t id);
    MATERIAL_GET_BY_NAME(Vector2, GetTextureOffset)
    Vector2 GetTextureScale(int32_t id);
    MATERIAL_GET_BY_NAME(Vector2, GetTextureScale)
    bool HasProperty(int32_t id);
    MATERIAL_GET_BY_NAME(bool, HasProperty)
#undef MATERIAL_GET_BY_NAME

    // The main colour and texture under the engine's built-in names.
    Color get_color()
    {
        return GetColor(MainColorName());
    }
    void set_color(Color value)
    {
        SetColor(MainColorName(), value);
    }
    Texture* get_mainTexture()
    {
        return GetTexture(MainTextureName());
    }
    void set_mainTexture(Texture* value)
    {
        SetTexture(MainTextureName(), value);
    }
    Vector2 get_mainTextureOffset()
    {
        return GetTextureOffset(MainTextureName());
    }
    void set_mainTextureOffset(Vector2 value)
    {
        SetTextureOffset(MainTextureName(), value);
    }
    Vector2 get_mainTextureScale()
    {
        return GetTextureScale(MainTextureName());
    }
    void set_mainTextureScale(Vector2 value)
    {
        SetTextureScale(MainTextureName(), value);
    }
    static System::String* MainColorName();
    static System::String* MainTextureName();

    // Array values (float, Vector4, Color and Matrix4x4 elements).
    SHADER_ARRAY_MEMBERS(Float, float)
    SHADER_ARRAY_MEMBERS(Vector, Vector4)
    SHADER_ARRAY_MEMBERS(Color, Color)
    SHADER_ARRAY_MEMBERS(Matrix, Matrix4x4)

    System::String* GetTag(System::String* tag, bool searchFallbacks, System::String* defaultValue);
    System::String* GetTag(System::String* tag, bool searchFallbacks);
    void SetOverrideTag(System::String* tag, System::String* value);
    void SetShaderPassEnabled(System::String* passName, bool enabled);
    bool GetShaderPassEnabled(System::String* passName);
    void Lerp(Material* start, Material* end, float t);
    int32_t get_passCount();
    bool SetPass(int32_t pass);
    System::String* GetPassName(int32_t pass);
    int32_t FindPass(System::String* passName);
    int32_t get_renderQueue();
    void set_renderQueue(int32_t value);
    void CopyPropertiesFromMaterial(Material* source);

    void EnableKeyword(System::String* keyword);
    void DisableKeyword(System::String* keyword);
    bool IsKeywordEnabled(System::String* keyword);
    System::ArrayOf<System::String*>* get_shaderKeywords();
    void set_shaderKeywords(System::ArrayOf<System::String*>* value);
    int32_t get_globalIlluminationFlags();
    void set_globalIlluminationFlags(int32_t value);
    bool get_enableInstancing();
    void set_enableInstancing(bool value);
    bool get_doubleSidedGI();
    void set_doubleSidedGI(bool value);

    static void DefineClass(ro2ded::ClassBuilder<Material>& c);
};
} // namespace DazazEngine
