#pragma once

#include <cstdint>

#include "managed/engine/Shader.h"
#include "managed/engine/ShaderArrays.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// A set of shader values that renderers and draw calls apply over their
// materials. The object owns one reference to an engine property sheet
// through its first field, taken when it is made and given back only by its
// finalizer.
namespace DazazEngine
{
struct Texture;
struct ComputeBuffer;

struct MaterialPropertyBlock : System::Object
{
    template <typename T> using List = ShaderArrays::List<T>;

    System::IntPtr m_Ptr;

    MaterialPropertyBlock();
    void FinalizeImpl();
    void DestroyBlock();
    void Clear();
    bool get_isEmpty();

#define BLOCK_BY_NAME(Member, T)                                                                                       \
    void Member(System::String* name, T value)                                                                         \
    {                                                                                                                  \
        Member(Shader::PropertyToID(name), value);                                                                     \
    }
    void SetFloat(int32_t id, float value);
    BLOCK_BY_NAME(SetFloat, float)
    void SetVector(int32_t id, Vector4 value);
    BLOCK_BY_NAME(SetVector, Vector4)
    // Marks the value as a colour: stored in linear space when the project
    // renders in linear space.
    void SetColor(int32_t id, Color value);
    BLOCK_BY_NAME(SetColor, Color)
    void SetMatrix(int32_t id, Matrix4x4 value);
    BLOCK_BY_NAME(SetMatrix, Matrix4x4)
    // ArgumentNullException for null or a destroyed texture.
    void SetTexture(int32_t id, Texture* value);
    BLOCK_BY_NAME(SetTexture, Texture*)
    void SetBuffer(int32_t id, ComputeBuffer* value);
    BLOCK_BY_NAME(SetBuffer, ComputeBuffer*)
#undef BLOCK_BY_NAME

    float GetFloat(int32_t id);
    float GetFloat(System::String* name)
    {
        return GetFloat(Shader::PropertyToID(name));
    }
    Vector4 GetVector(int32_t id);
    Vector4 GetVector(System::String* name)
    {
        return GetVector(Shader::PropertyToID(name));
    }
    Matrix4x4 GetMatrix(int32_t id);
    Matrix4x4 GetMatrix(System::String* name)
    {
        return GetMatrix(Shader::PropertyToID(name));
    }
    Texture* GetTexture(int32_t id);
    Texture* GetTexture(System::String* name)
    {
        return GetTexture(Shader::PropertyToID(name));
    }

    SHADER_ARRAY_MEMBERS(Float, float)
    SHADER_ARRAY_MEMBERS(Vector, Vector4)
    SHADER_ARRAY_MEMBERS(Matrix, Matrix4x4)

    static void DefineClass(ro2ded::ClassBuilder<MaterialPropertyBlock>& c);
};
} // namespace DazazEngine
