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
    void MaterialPropertyBlockConstruct();
    void MaterialPropertyBlockFinalize();
    void DestroyBlock();
    void Clear();
    bool get_isEmpty();

#define BLOCK_BY_NAME(Member, T)                                                                                       \
    void Member(System::String* name, T value)                                                                         \
    {                                                                                                                  \
        Member(Shader::PropertyToID(name), value);                                                                     \
    }
    void MaterialPropertyBlockSetFloat(int32_t id, float value);
    BLOCK_BY_NAME(MaterialPropertyBlockSetFloat, float)
    void MaterialPropertyBlockSetVector(int32_t id, Vector4 value);
    BLOCK_BY_NAME(MaterialPropertyBlockSetVector, Vector4)
    // Marks the value as a colour: stored in linear space when the project
    // renders in linear space.
    void MaterialPropertyBlockSetColor(int32_t id, Color value);
    BLOCK_BY_NAME(MaterialPropertyBlockSetColor, Color)
    void MaterialPropertyBlockSetMatrix(int32_t id, Matrix4x4 value);
    BLOCK_BY_NAME(MaterialPropertyBlockSetMatrix, Matrix4x4)
    // ArgumentNullException for null or a destroyed texture.
    void MaterialPropertyBlockSetTexture(int32_t id, Texture* value);
    BLOCK_BY_NAME(MaterialPropertyBlockSetTexture, Texture*)
    void MaterialPropertyBlockSetBuffer(int32_t id, ComputeBuffer* value);
    BLOCK_BY_NAME(MaterialPropertyBlockSetBuffer, ComputeBuffer*)
#undef BLOCK_BY_NAME

    float MaterialPropertyBlockGetFloat(int32_t id);
    float MaterialPropertyBlockGetFloat(System::String* name)
    {
        return MaterialPropertyBlockGetFloat(Shader::PropertyToID(name));
    }
    Vector4 MaterialPropertyBlockGetVector(int32_t id);
    Vector4 MaterialPropertyBlockGetVector(System::String* name)
    {
        return MaterialPropertyBlockGetVector(Shader::PropertyToID(name));
    }
    Matrix4x4 MaterialPropertyBlockGetMatrix(int32_t id);
    Matrix4x4 MaterialPropertyBlockGetMatrix(System::String* name)
    {
        return MaterialPropertyBlockGetMatrix(Shader::PropertyToID(name));
    }
    Texture* MaterialPropertyBlockGetTexture(int32_t id);
    Texture* MaterialPropertyBlockGetTexture(System::String* name)
    {
        return MaterialPropertyBlockGetTexture(Shader::PropertyToID(name));
    }

    SHADER_ARRAY_MEMBERS(MaterialPropertyBlock, Float, float)
    SHADER_ARRAY_MEMBERS(MaterialPropertyBlock, Vector, Vector4)
    SHADER_ARRAY_MEMBERS(MaterialPropertyBlock, Matrix, Matrix4x4)

    static void DefineClass(ro2ded::ClassBuilder<MaterialPropertyBlock>& c);
};
} // namespace DazazEngine
