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
struct Texture;
struct ComputeBuffer;

struct Shader : Object
{
    template <typename T> using List = ShaderArrays::List<T>;

    // Binds no engine shader: bound wrappers come from the engine.
    Shader() = default;

    static Shader* Find(System::String* name);
    static int32_t PropertyToID(System::String* name);
    static void WarmupAllShaders();

    bool get_isSupported();
    int32_t get_maximumLOD();
    void set_maximumLOD(int32_t value);
    int32_t get_renderQueue();
    int32_t get_disableBatching();

    static void EnableKeyword(System::String* keyword);
    static void DisableKeyword(System::String* keyword);
    static bool IsKeywordEnabled(System::String* keyword);
    static int32_t get_globalMaximumLOD();
    static void set_globalMaximumLOD(int32_t value);
    static System::String* get_globalRenderPipeline();
    static void set_globalRenderPipeline(System::String* value);

    static void SetGlobalFloat(int32_t id, float value);
    static void SetGlobalFloat(System::String* name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static void SetGlobalInt(int32_t id, int32_t value);
    static void SetGlobalInt(System::String* name, int32_t value) { SetGlobalInt(PropertyToID(name), value); }
    static void SetGlobalVector(int32_t id, Vector4 value);
    static void SetGlobalVector(System::String* name, Vector4 value) { SetGlobalVector(PropertyToID(name), value); }
    static void SetGlobalColor(int32_t id, Color value);
    static void SetGlobalColor(System::String* name, Color value) { SetGlobalColor(PropertyToID(name), value); }
    static void SetGlobalMatrix(int32_t id, Matrix4x4 value);
    static void SetGlobalMatrix(System::String* name, Matrix4x4 value) { SetGlobalMatrix(PropertyToID(name), value); }
    static void SetGlobalTexture(int32_t id, Texture* value);
    static void SetGlobalTexture(System::String* name, Texture* value) { SetGlobalTexture(PropertyToID(name), value); }
    static void SetGlobalBuffer(int32_t id, ComputeBuffer* value);
    static void SetGlobalBuffer(System::String* name, ComputeBuffer* value)
    {
        SetGlobalBuffer(PropertyToID(name), value);
    }

    static float GetGlobalFloat(int32_t id);
    static float GetGlobalFloat(System::String* name) { return GetGlobalFloat(PropertyToID(name)); }
    static int32_t GetGlobalInt(int32_t id);
    static int32_t GetGlobalInt(System::String* name) { return GetGlobalInt(PropertyToID(name)); }
    static Vector4 GetGlobalVector(int32_t id);
    static Vector4 GetGlobalVector(System::String* name) { return GetGlobalVector(PropertyToID(name)); }
    static Color GetGlobalColor(int32_t id);
    static Color GetGlobalColor(System::String* name) { return GetGlobalColor(PropertyToID(name)); }
    static Matrix4x4 GetGlobalMatrix(int32_t id);
    static Matrix4x4 GetGlobalMatrix(System::String* name) { return GetGlobalMatrix(PropertyToID(name)); }
    static Texture* GetGlobalTexture(int32_t id);
    static Texture* GetGlobalTexture(System::String* name) { return GetGlobalTexture(PropertyToID(name)); }

    // Array values (float, Vector4 and Matrix4x4 elements).
    static void SetGlobalFloatArray(int32_t id, System::ArrayOf<float>* values);
    static void SetGlobalFloatArray(int32_t id, List<float>* values);
    static void SetGlobalVectorArray(int32_t id, System::ArrayOf<Vector4>* values);
    static void SetGlobalVectorArray(int32_t id, List<Vector4>* values);
    static void SetGlobalMatrixArray(int32_t id, System::ArrayOf<Matrix4x4>* values);
    static void SetGlobalMatrixArray(int32_t id, List<Matrix4x4>* values);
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
