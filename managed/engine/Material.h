/*
 * Declares the material class and holds its inline half. Overloads that take a property name turn
 * it into an id and call the id overload of the same name, which Material.cpp implements. The main
 * colour and texture helpers sit on top of those, so setting the main colour goes from a fixed
 * name to an id and from there to the engine call. Array members are declared by a macro, once for
 * each element type.
 */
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
// The class handles these two types only through pointers, so a forward declaration is enough
// here. Material.cpp includes the full definitions.
struct Texture;
struct ComputeBuffer;

struct Material : Object
{
    // Lets the array bodies in Material.cpp write List<T> in their parameter lists without naming
    // ShaderArrays.
    template <typename T> using List = ShaderArrays::List<T>;

    // From shader source text: no longer supported, the engine logs that and
    // makes a material on its error shader.
    explicit Material(System::String* contents);
    // explicit keeps a bare pointer from silently turning into a material. A literal nullptr fits
    // all three public constructors equally well and does not compile without a cast to the
    // intended type.
    explicit Material(Shader* shader);
    explicit Material(Material* source);
    void MaterialConstructFromText(System::String* contents);
    void MaterialConstruct(Shader* shader);
    void MaterialConstructCopy(Material* source);

    Shader* get_shader();
    void set_shader(Shader* value);

// Produces the by-name overload. MaterialSetColor("_Color", c) becomes MaterialSetColor(id, c),
// and since the id is an integer the inner call picks the int32_t overload and does not recurse.
// Returning the result of a void call is legal in a void function, so the body works with R set to
// void.
#define MATERIAL_BY_NAME(R, Member, T)                                                                                 \
    R Member(System::String* name, T value)                                                                            \
    {                                                                                                                  \
        return Member(Shader::PropertyToID(name), value);                                                              \
    }
    // A caller that sets the same property often can call Shader::PropertyToID once, keep the id
    // and use this form, which skips the name lookup.
    void MaterialSetFloat(int32_t id, float value);
    MATERIAL_BY_NAME(void, MaterialSetFloat, float)
    void MaterialSetInt(int32_t id, int32_t value);
    MATERIAL_BY_NAME(void, MaterialSetInt, int32_t)
    void MaterialSetColor(int32_t id, Color value);
    MATERIAL_BY_NAME(void, MaterialSetColor, Color)
    void MaterialSetVector(int32_t id, Vector4 value);
    MATERIAL_BY_NAME(void, MaterialSetVector, Vector4)
    void MaterialSetMatrix(int32_t id, Matrix4x4 value);
    MATERIAL_BY_NAME(void, MaterialSetMatrix, Matrix4x4)
    void MaterialSetTexture(int32_t id, Texture* value);
    MATERIAL_BY_NAME(void, MaterialSetTexture, Texture*)
    void MaterialSetBuffer(int32_t id, ComputeBuffer* value);
    // Buffers can only be set: the getters below have no counterpart for them.
    MATERIAL_BY_NAME(void, MaterialSetBuffer, ComputeBuffer*)
    void MaterialSetTextureOffset(int32_t id, Vector2 value);
    MATERIAL_BY_NAME(void, MaterialSetTextureOffset, Vector2)
    void MaterialSetTextureScale(int32_t id, Vector2 value);
    MATERIAL_BY_NAME(void, MaterialSetTextureScale, Vector2)
#undef MATERIAL_BY_NAME

#define MATERIAL_GET_BY_NAME(R, Member)                                                                                \
    R Member(System::String* name)                                                                                     \
    {                                                                                                                  \
        return Member(Shader::PropertyToID(name));                                                                     \
    }
    float MaterialGetFloat(int32_t id);
    MATERIAL_GET_BY_NAME(float, MaterialGetFloat)
    int32_t MaterialGetInt(int32_t id);
    MATERIAL_GET_BY_NAME(int32_t, MaterialGetInt)
    Color MaterialGetColor(int32_t id);
    MATERIAL_GET_BY_NAME(Color, MaterialGetColor)
    Vector4 MaterialGetVector(int32_t id);
    MATERIAL_GET_BY_NAME(Vector4, MaterialGetVector)
    Matrix4x4 MaterialGetMatrix(int32_t id);
    MATERIAL_GET_BY_NAME(Matrix4x4, MaterialGetMatrix)
    Texture* MaterialGetTexture(int32_t id);
    MATERIAL_GET_BY_NAME(Texture*, MaterialGetTexture)
    Vector2 MaterialGetTextureOffset(int32_t id);
    MATERIAL_GET_BY_NAME(Vector2, MaterialGetTextureOffset)
    Vector2 MaterialGetTextureScale(int32_t id);
    MATERIAL_GET_BY_NAME(Vector2, MaterialGetTextureScale)
    bool MaterialHasProperty(int32_t id);
    // Fits the getter macro because it too takes only the id or name; the answer just happens to
    // be a bool.
    MATERIAL_GET_BY_NAME(bool, MaterialHasProperty)
#undef MATERIAL_GET_BY_NAME

    // The main colour and texture under the engine's built-in names.
    Color MaterialGetMainColor()
    {
        // Whether the shader has such a property can be asked beforehand with
        // MaterialHasProperty(MainColorName()).
        return MaterialGetColor(MainColorName());
    }
    void MaterialSetMainColor(Color value)
    {
        MaterialSetColor(MainColorName(), value);
    }
    Texture* MaterialGetMainTexture()
    {
        return MaterialGetTexture(MainTextureName());
    }
    void MaterialSetMainTexture(Texture* value)
    {
        MaterialSetTexture(MainTextureName(), value);
    }
    Vector2 MaterialGetMainTextureOffset()
    {
        return MaterialGetTextureOffset(MainTextureName());
    }
    void MaterialSetMainTextureOffset(Vector2 value)
    {
        // Ends in the same checked binding as the id form, so an offset with a NaN or infinite
        // component meets the finite rule here as well.
        MaterialSetTextureOffset(MainTextureName(), value);
    }
    Vector2 MaterialGetMainTextureScale()
    {
        return MaterialGetTextureScale(MainTextureName());
    }
    void MaterialSetMainTextureScale(Vector2 value)
    {
        MaterialSetTextureScale(MainTextureName(), value);
    }
    // Public and static, so other code can address the same property without an object and without
    // repeating the literal.
    static System::String* MainColorName();
    static System::String* MainTextureName();

    // Array values (float, Vector4, Color and Matrix4x4 elements).
    SHADER_ARRAY_MEMBERS(Material, Float, float)
    SHADER_ARRAY_MEMBERS(Material, Vector, Vector4)
    SHADER_ARRAY_MEMBERS(Material, Color, Color)
    SHADER_ARRAY_MEMBERS(Material, Matrix, Matrix4x4)

    System::String* GetTag(System::String* tag, bool searchFallbacks, System::String* defaultValue);
    // An overload and not a default argument, because DefineClass registers each form through its
    // own member pointer, and default arguments are not part of a function's type.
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
    // Using int32_t keeps the flags enum out of this header. Callers combine and test the bits as
    // plain integers.
    int32_t get_globalIlluminationFlags();
    void set_globalIlluminationFlags(int32_t value);
    bool get_enableInstancing();
    void set_enableInstancing(bool value);
    bool get_doubleSidedGI();
    void set_doubleSidedGI(bool value);

    static void DefineClass(ro2ded::ClassBuilder<Material>& c);

protected:
    // Materials of derived classes come from the engine (loaded assets).
    Material() = default;
};
} // namespace DazazEngine
