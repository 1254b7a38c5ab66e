/*
 * Gives scripts one type for two jobs: instance members act on a single shader asset, while static
 * members act on state shared by the whole engine. Global properties can be set and read as single
 * values, as arrays or through lists. In each of these groups the function taking an int32_t id is
 * the real operation, and the overload taking a string is an inline wrapper that first gets its id
 * from PropertyToID. Materials and property blocks rely on the same PropertyToID through the
 * macros in ShaderArrays.h, so a name leads to the same lookup whichever owner it is used on.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/ShaderArrays.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/String.h"

// Shader assets and the engine's global shader state: values every material
// sees unless it sets its own, the global keyword set, the global level of
// detail and render pipeline, and property names turned into ids. Every
// by-name member converts the name on each call and runs its by-id twin.
namespace DazazEngine
{
// Forward declarations are enough here, because both types appear only as pointers in the
// signatures below.
struct Texture;
struct ComputeBuffer;

struct Shader : Object
{
    // Brings in the list type under the short name the signatures below use, so they take the same
    // lists that the ShaderArrays helpers check and copy.
    template <typename T> using List = ShaderArrays::List<T>;

    // Binds no engine shader: bound wrappers come from the engine.
    Shader() = default;

    static Shader* Find(System::String* name);
    // Every string overload that has an id twin passes through here first, so a change in how
    // names map to ids reaches all of them at once.
    static int32_t PropertyToID(System::String* name);
    static void WarmupAllShaders();

    bool get_isSupported();
    int32_t get_maximumLOD();
    void set_maximumLOD(int32_t value);
    int32_t get_renderQueue();
    int32_t get_disableBatching();

    // Keywords are addressed by their string and have no id form, unlike the properties below.
    static void EnableKeyword(System::String* keyword);
    static void DisableKeyword(System::String* keyword);
    static bool IsKeywordEnabled(System::String* keyword);
    static int32_t get_globalMaximumLOD();
    static void set_globalMaximumLOD(int32_t value);
    static System::String* get_globalRenderPipeline();
    static void set_globalRenderPipeline(System::String* value);

    // The id and name overloads are told apart by the first argument alone: an int32_t goes
    // straight to the setter, a System::String* takes the inline route.
    static void ShaderSetGlobalFloat(int32_t id, float value);
    static void ShaderSetGlobalFloat(System::String* name, float value)
    {
        ShaderSetGlobalFloat(PropertyToID(name), value);
    }
    static void ShaderSetGlobalInt(int32_t id, int32_t value);
    static void ShaderSetGlobalInt(System::String* name, int32_t value)
    {
        ShaderSetGlobalInt(PropertyToID(name), value);
    }
    static void ShaderSetGlobalVector(int32_t id, Vector4 value);
    static void ShaderSetGlobalVector(System::String* name, Vector4 value)
    {
        ShaderSetGlobalVector(PropertyToID(name), value);
    }
    static void ShaderSetGlobalColor(int32_t id, Color value);
    static void ShaderSetGlobalColor(System::String* name, Color value)
    {
        ShaderSetGlobalColor(PropertyToID(name), value);
    }
    static void ShaderSetGlobalMatrix(int32_t id, Matrix4x4 value);
    static void ShaderSetGlobalMatrix(System::String* name, Matrix4x4 value)
    {
        ShaderSetGlobalMatrix(PropertyToID(name), value);
    }
    // Textures and buffers are passed as pointers, whereas the vector, colour and matrix setters
    // take their value by copy.
    static void ShaderSetGlobalTexture(int32_t id, Texture* value);
    static void ShaderSetGlobalTexture(System::String* name, Texture* value)
    {
        ShaderSetGlobalTexture(PropertyToID(name), value);
    }
    static void ShaderSetGlobalBuffer(int32_t id, ComputeBuffer* value);
    static void ShaderSetGlobalBuffer(System::String* name, ComputeBuffer* value)
    {
        ShaderSetGlobalBuffer(PropertyToID(name), value);
    }

    static float ShaderGetGlobalFloat(int32_t id);
    static float ShaderGetGlobalFloat(System::String* name) { return ShaderGetGlobalFloat(PropertyToID(name)); }
    static int32_t ShaderGetGlobalInt(int32_t id);
    static int32_t ShaderGetGlobalInt(System::String* name) { return ShaderGetGlobalInt(PropertyToID(name)); }
    static Vector4 ShaderGetGlobalVector(int32_t id);
    static Vector4 ShaderGetGlobalVector(System::String* name) { return ShaderGetGlobalVector(PropertyToID(name)); }
    static Color ShaderGetGlobalColor(int32_t id);
    static Color ShaderGetGlobalColor(System::String* name) { return ShaderGetGlobalColor(PropertyToID(name)); }
    static Matrix4x4 ShaderGetGlobalMatrix(int32_t id);
    static Matrix4x4 ShaderGetGlobalMatrix(System::String* name) { return ShaderGetGlobalMatrix(PropertyToID(name)); }
    static Texture* ShaderGetGlobalTexture(int32_t id);
    static Texture* ShaderGetGlobalTexture(System::String* name) { return ShaderGetGlobalTexture(PropertyToID(name)); }

    // Array values (float, Vector4 and Matrix4x4 elements).
    static void SetGlobalFloatArray(int32_t id, System::ArrayOf<float>* values);
    // A list can hold spare capacity behind its count, which an array cannot: 3 values in a 4-slot
    // backing array become a 3-element array in ShaderArrays::ValuesOfList.
    static void SetGlobalFloatArray(int32_t id, List<float>* values);
    static void SetGlobalVectorArray(int32_t id, System::ArrayOf<Vector4>* values);
    static void SetGlobalVectorArray(int32_t id, List<Vector4>* values);
    static void SetGlobalMatrixArray(int32_t id, System::ArrayOf<Matrix4x4>* values);
    static void SetGlobalMatrixArray(int32_t id, List<Matrix4x4>* values);
    // V is deduced from the argument, so one wrapper serves both ArrayOf<float> and List<float>; a
    // V that converts to neither fails to compile at the inner call. A bare nullptr cannot deduce
    // V, so callers need a typed pointer.
    template <typename V> static void SetGlobalFloatArray(System::String* name, V* values)
    {
        SetGlobalFloatArray(PropertyToID(name), values);
    }
    template <typename V> static void SetGlobalVectorArray(System::String* name, V* values)
    {
        SetGlobalVectorArray(PropertyToID(name), values);
    }
    template <typename V> static void SetGlobalMatrixArray(System::String* name, V* values)
    {
        SetGlobalMatrixArray(PropertyToID(name), values);
    }
    // Hands the values back as the return value, while the overload with a list parameter further
    // down returns nothing and works through the caller's list.
    static System::ArrayOf<float>* GetGlobalFloatArray(int32_t id);
    static System::ArrayOf<float>* GetGlobalFloatArray(System::String* name)
    {
        return GetGlobalFloatArray(PropertyToID(name));
    }
    static System::ArrayOf<Vector4>* GetGlobalVectorArray(int32_t id);
    static System::ArrayOf<Vector4>* GetGlobalVectorArray(System::String* name)
    {
        return GetGlobalVectorArray(PropertyToID(name));
    }
    static System::ArrayOf<Matrix4x4>* GetGlobalMatrixArray(int32_t id);
    static System::ArrayOf<Matrix4x4>* GetGlobalMatrixArray(System::String* name)
    {
        return GetGlobalMatrixArray(PropertyToID(name));
    }
    static void GetGlobalFloatArray(int32_t id, List<float>* values);
    static void GetGlobalFloatArray(System::String* name, List<float>* values)
    {
        GetGlobalFloatArray(PropertyToID(name), values);
    }
    static void GetGlobalVectorArray(int32_t id, List<Vector4>* values);
    static void GetGlobalVectorArray(System::String* name, List<Vector4>* values)
    {
        GetGlobalVectorArray(PropertyToID(name), values);
    }
    static void GetGlobalMatrixArray(int32_t id, List<Matrix4x4>* values);
    static void GetGlobalMatrixArray(System::String* name, List<Matrix4x4>* values)
    {
        GetGlobalMatrixArray(PropertyToID(name), values);
    }

    static void DefineClass(ro2ded::ClassBuilder<Shader>& c);
};
} // namespace DazazEngine
