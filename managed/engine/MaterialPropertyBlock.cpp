/*
 * Lets managed code store and read shader values on a block by passing its operations on to engine
 * calls. The constructor runs InitBlock and the finalizer runs DestroyBlock; setters and getters
 * are meant for the time between. Calls made by property name are turned into an id first and end
 * in the bodies here that take an int32_t id. One macro produces the array and list variants for
 * float, Vector4 and Matrix4x4. DefineClass then publishes the members under their managed names.
 */
#include "managed/engine/MaterialPropertyBlock.h"

#include <exception>

#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace MaterialPropertyBlockCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Block = MaterialPropertyBlock;
// Adjacent string literals join at compile time, so name has to be a literal:
// BLOCK_CALL("Clear()") becomes "DazazEngine.MaterialPropertyBlock::Clear()". The bracketed part
// lists the managed parameter types and has to stay in step with the C++ signature beside it.
// Instance calls take Block* in front, which the string mentions only in the INTERNAL_CALL_
// entries.
#define BLOCK_CALL(name) "DazazEngine.MaterialPropertyBlock::" name
Call<void(Block*)> initBlock(BLOCK_CALL("InitBlock()"));
Call<void(Block*)> destroyBlock(BLOCK_CALL("DestroyBlock()"));
Call<bool(Block*)> isEmpty(BLOCK_CALL("get_isEmpty()"));
Call<void(Block*)> clear(BLOCK_CALL("Clear()"));
// As on a material: numbers, vectors and matrices that are not finite would
// reach every pixel drawn with the block, and are refused.
ro2ded::CheckedInternalCall<void(Block*, int32_t, float)>
    setFloat(BLOCK_CALL("SetFloatImpl(System.Int32,System.Single)"), "SetFloat(value)[finite]");
// Structs travel by address: Vector4& in the managed signature is Vector4* here. The same holds
// for the colour and matrix calls, and for the getters that write their result through the
// pointer.
ro2ded::CheckedInternalCall<void(Block*, int32_t, Vector4*)> setVector(
    BLOCK_CALL("INTERNAL_CALL_SetVectorImpl(DazazEngine.MaterialPropertyBlock,System.Int32,DazazEngine.Vector4&)"),
    "SetVector(value)[finite]");
Call<void(Block*, int32_t, Color*)> setColor(
    BLOCK_CALL("INTERNAL_CALL_SetColorImpl(DazazEngine.MaterialPropertyBlock,System.Int32,DazazEngine.Color&)"));
ro2ded::CheckedInternalCall<void(Block*, int32_t, Matrix4x4*)> setMatrix(
    BLOCK_CALL("INTERNAL_CALL_SetMatrixImpl(DazazEngine.MaterialPropertyBlock,System.Int32,DazazEngine.Matrix4x4&)"),
    "SetMatrix(value)[finite]");
Call<void(Block*, int32_t, Texture*)> setTexture(BLOCK_CALL("SetTextureImpl(System.Int32,DazazEngine.Texture)"));
Call<void(Block*, int32_t, ComputeBuffer*)>
    setBuffer(BLOCK_CALL("SetBufferImpl(System.Int32,DazazEngine.ComputeBuffer)"));
Call<float(Block*, int32_t)> getFloat(BLOCK_CALL("GetFloatImpl(System.Int32)"));
Call<void(Block*, int32_t, Vector4*)> getVector(
    BLOCK_CALL("INTERNAL_CALL_GetVectorImpl(DazazEngine.MaterialPropertyBlock,System.Int32,DazazEngine.Vector4&)"));
Call<void(Block*, int32_t, Matrix4x4*)> getMatrix(
    BLOCK_CALL("INTERNAL_CALL_GetMatrixImpl(DazazEngine.MaterialPropertyBlock,System.Int32,DazazEngine.Matrix4x4&)"));
Call<Texture*(Block*, int32_t)> getTexture(BLOCK_CALL("GetTextureImpl(System.Int32)"));

// The C++ type is plain System::Array* for the three array setters, so the compiler cannot catch a
// wrong element type. Only the string tells float[] from Vector4[] or Matrix4x4[]; the typed
// methods generated further down keep the two matched.
Call<void(Block*, int32_t, System::Array*)>
    setFloatArray(BLOCK_CALL("SetFloatArrayImpl(System.Int32,System.Single[])"));
Call<void(Block*, int32_t, System::Array*)>
    setVectorArray(BLOCK_CALL("SetVectorArrayImpl(System.Int32,DazazEngine.Vector4[])"));
Call<void(Block*, int32_t, System::Array*)>
    setMatrixArray(BLOCK_CALL("SetMatrixArrayImpl(System.Int32,DazazEngine.Matrix4x4[])"));
Call<System::Array*(Block*, int32_t)> getFloatArray(BLOCK_CALL("GetFloatArrayImpl(System.Int32)"));
Call<System::Array*(Block*, int32_t)> getVectorArray(BLOCK_CALL("GetVectorArrayImpl(System.Int32)"));
Call<System::Array*(Block*, int32_t)> getMatrixArray(BLOCK_CALL("GetMatrixArrayImpl(System.Int32)"));
// The list getters return nothing: the caller's list goes in as a plain object and is the place
// for the result. The element type shows only in the call's name, so the pairing of Kind and T
// below has to be right.
Call<void(Block*, int32_t, System::Object*)>
    getFloatArrayList(BLOCK_CALL("GetFloatArrayImplList(System.Int32,System.Object)"));
Call<void(Block*, int32_t, System::Object*)>
    getVectorArrayList(BLOCK_CALL("GetVectorArrayImplList(System.Int32,System.Object)"));
Call<void(Block*, int32_t, System::Object*)>
    getMatrixArrayList(BLOCK_CALL("GetMatrixArrayImplList(System.Int32,System.Object)"));
Call<System::Object*(System::Object*)> extractArrayFromList(BLOCK_CALL("ExtractArrayFromList(System.Object)"));
#undef BLOCK_CALL
} // namespace MaterialPropertyBlockCalls

MaterialPropertyBlock::MaterialPropertyBlock()
{
    MaterialPropertyBlockConstruct();
}
// The constructor calls this, so a block has been through InitBlock before its other members can
// be used. DestroyBlock is the matching release.
void MaterialPropertyBlock::MaterialPropertyBlockConstruct()
{
    MaterialPropertyBlockCalls::initBlock(this);
}
void MaterialPropertyBlock::MaterialPropertyBlockFinalize()
{
    // The base finalizer runs whatever the release raised; the raise then
    // goes on.
    std::exception_ptr failure;
    try
    {
        DestroyBlock();
    }
    catch (...)
    {
        // The exception_ptr keeps the exception alive after the handler ends, so the base
        // finalizer runs outside the catch block. If nothing was thrown, failure stays null and
        // the rethrow below is skipped.
        failure = std::current_exception();
    }
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}
// Reached from the finalizer and not registered in DefineClass, so managed code has no method of
// this name to call for an early release.
void MaterialPropertyBlock::DestroyBlock()
{
    MaterialPropertyBlockCalls::destroyBlock(this);
}
void MaterialPropertyBlock::Clear()
{
    MaterialPropertyBlockCalls::clear(this);
}
bool MaterialPropertyBlock::get_isEmpty()
{
    return MaterialPropertyBlockCalls::isEmpty(this);
}
// The overload that takes a name looks up the id with Shader::PropertyToID and then calls this
// one, so both routes pass through the same checked call. The other by-name setters and getters
// work alike.
void MaterialPropertyBlock::MaterialPropertyBlockSetFloat(int32_t id, float value)
{
    MaterialPropertyBlockCalls::setFloat(this, id, value);
}
void MaterialPropertyBlock::MaterialPropertyBlockSetVector(int32_t id, Vector4 value)
{
    // value is this method's own copy, so its address is good only until the call returns.
    MaterialPropertyBlockCalls::setVector(this, id, &value);
}
void MaterialPropertyBlock::MaterialPropertyBlockSetColor(int32_t id, Color value)
{
    MaterialPropertyBlockCalls::setColor(this, id, &value);
}
void MaterialPropertyBlock::MaterialPropertyBlockSetMatrix(int32_t id, Matrix4x4 value)
{
    MaterialPropertyBlockCalls::setMatrix(this, id, &value);
}
void MaterialPropertyBlock::MaterialPropertyBlockSetTexture(int32_t id, Texture* value)
{
    // ObjectEqual is used in place of a pointer comparison because a destroyed texture still has a
    // non-null pointer, yet has to be refused like null. The string "value" is the parameter name
    // reported in the exception.
    if (DazazEngine::Object::ObjectEqual(value, nullptr))
        ro2ded::RaiseArgumentNullException("value");
    MaterialPropertyBlockCalls::setTexture(this, id, value);
}
void MaterialPropertyBlock::MaterialPropertyBlockSetBuffer(int32_t id, ComputeBuffer* value)
{
    MaterialPropertyBlockCalls::setBuffer(this, id, value);
}
float MaterialPropertyBlock::MaterialPropertyBlockGetFloat(int32_t id)
{
    return MaterialPropertyBlockCalls::getFloat(this, id);
}
Vector4 MaterialPropertyBlock::MaterialPropertyBlockGetVector(int32_t id)
{
    // Zeroed first because the result comes back through the pointer: components the call does not
    // write read as 0 and not as stack contents. The matrix getter does the same.
    Vector4 value{};
    MaterialPropertyBlockCalls::getVector(this, id, &value);
    return value;
}
Matrix4x4 MaterialPropertyBlock::MaterialPropertyBlockGetMatrix(int32_t id)
{
    Matrix4x4 value{};
    MaterialPropertyBlockCalls::getMatrix(this, id, &value);
    return value;
}
Texture* MaterialPropertyBlock::MaterialPropertyBlockGetTexture(int32_t id)
{
    return MaterialPropertyBlockCalls::getTexture(this, id);
}

// Generates four methods per Kind by token pasting: with Float and float, set##Kind##Array becomes
// setFloatArray. The array setter passes values through CheckedValues before the engine sees them.
// The list setter fetches the list's backing array and hands ValuesOfList both array and list,
// since a backing array may be longer than its list, say 8 slots for 5 items; the outcome then
// takes the array setter's path and its check. The static_cast in the array getter is unchecked
// and relies on the call returning elements of type T.
#define BLOCK_ARRAY_BODIES(Kind, T)                                                                                    \
    void MaterialPropertyBlock::MaterialPropertyBlockSet##Kind##Array(int32_t id, System::ArrayOf<T>* values)          \
    {                                                                                                                  \
        MaterialPropertyBlockCalls::set##Kind##Array(this, id, ShaderArrays::CheckedValues(values));                   \
    }                                                                                                                  \
    void MaterialPropertyBlock::MaterialPropertyBlockSet##Kind##Array(int32_t id, List<T>* values)                     \
    {                                                                                                                  \
        MaterialPropertyBlockSet##Kind##Array(                                                                         \
            id, ShaderArrays::ValuesOfList(MaterialPropertyBlockCalls::extractArrayFromList(values), values));         \
    }                                                                                                                  \
    System::ArrayOf<T>* MaterialPropertyBlock::MaterialPropertyBlockGet##Kind##Array(int32_t id)                       \
    {                                                                                                                  \
        return static_cast<System::ArrayOf<T>*>(MaterialPropertyBlockCalls::get##Kind##Array(this, id));               \
    }                                                                                                                  \
    void MaterialPropertyBlock::MaterialPropertyBlockGet##Kind##Array(int32_t id, List<T>* values)                     \
    {                                                                                                                  \
        MaterialPropertyBlockCalls::get##Kind##ArrayList(this, id, ShaderArrays::CheckedList(values));                 \
    }
// A further Kind would also need its set, get and list entries in MaterialPropertyBlockCalls, a
// SHADER_ARRAY_MEMBERS line in the class and a SHADER_ARRAY_METHODS line in DefineClass.
BLOCK_ARRAY_BODIES(Float, float)
BLOCK_ARRAY_BODIES(Vector, Vector4)
BLOCK_ARRAY_BODIES(Matrix, Matrix4x4)
#undef BLOCK_ARRAY_BODIES

void MaterialPropertyBlock::DefineClass(ro2ded::ClassBuilder<MaterialPropertyBlock>& c)
{
    using Block = MaterialPropertyBlock;
    using Name = System::String*;
// Starts with Method and no dot, because the chain below supplies the dot in front of the macro.
// The casts pick one overload by its exact parameter types, so T must match the declaration:
// SetFloat with float registers the int32_t and the String* version, both as "SetFloat".
#define BLOCK_SETTER(member, T)                                                                                        \
    Method(#member, static_cast<void (Block::*)(int32_t, T)>(&Block::MaterialPropertyBlock##member))                   \
        .Method(#member, static_cast<void (Block::*)(Name, T)>(&Block::MaterialPropertyBlock##member))
#define BLOCK_GETTER(member, R)                                                                                        \
    Method(#member, static_cast<R (Block::*)(int32_t)>(&Block::MaterialPropertyBlock##member))                         \
        .Method(#member, static_cast<R (Block::*)(Name)>(&Block::MaterialPropertyBlock##member))
    // The Override entry at the end ties the release to garbage collection: without it the base
    // finalizer would run alone and DestroyBlock would not be reached.
    c.Name(kEngineAssembly, kEngineNamespace, "MaterialPropertyBlock")
        .Parent<System::Object>()
        .Field("m_Ptr", &Block::m_Ptr, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Clear", &Block::Clear)
        .Method("get_isEmpty", &Block::get_isEmpty)
        .BLOCK_SETTER(SetFloat, float)
        .BLOCK_SETTER(SetVector, Vector4)
        .BLOCK_SETTER(SetColor, Color)
        .BLOCK_SETTER(SetMatrix, Matrix4x4)
        .BLOCK_SETTER(SetTexture, Texture*)
        .BLOCK_SETTER(SetBuffer, ComputeBuffer*)
        .BLOCK_GETTER(GetFloat, float)
        .BLOCK_GETTER(GetVector, Vector4)
        .BLOCK_GETTER(GetMatrix, Matrix4x4)
        .BLOCK_GETTER(GetTexture, Texture*)
        .SHADER_ARRAY_METHODS(MaterialPropertyBlock, Float, float)
        .SHADER_ARRAY_METHODS(MaterialPropertyBlock, Vector, Vector4)
        .SHADER_ARRAY_METHODS(MaterialPropertyBlock, Matrix, Matrix4x4)
        .Override(System::Object::FinalizeSlot, &Block::MaterialPropertyBlockFinalize);
#undef BLOCK_GETTER
#undef BLOCK_SETTER
}
} // namespace DazazEngine
