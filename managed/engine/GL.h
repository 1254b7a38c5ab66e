/*
 * Declares two sets of static drawing functions offered to scripts. Neither type declares instance
 * data, so what the matrix, colour and switch calls change is kept outside these structs. Each
 * type has a DefineClass that takes a ClassBuilder for that same type, the hook that describes it
 * to the managed runtime.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

// Low-level drawing of scripts: immediate-mode primitives, the device
// matrices with their stack, clearing and a few device switches; and the
// debug shapes, inert in a player.
namespace DazazEngine
{
// A forward declaration is enough, because ClearWithSkybox takes the camera by pointer.
struct Camera;

struct GL : System::Object
{
    // Mode numbers for Begin. They are not consecutive (1, 2, 4, 5, 7), so they cannot index a
    // table directly.
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;
    static constexpr int32_t LINES = 1;
    static constexpr int32_t LINE_STRIP = 2;

    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 v);
    // Inside this struct the plain name Color means this method, so the type has to be written
    // with its namespace here and in the Clear overloads.
    static void Color(DazazEngine::Color c);
    static void TexCoord(Vector3 v);
    static void TexCoord2(float x, float y);
    static void TexCoord3(float x, float y, float z);
    static void MultiTexCoord2(int32_t unit, float x, float y);
    static void MultiTexCoord3(int32_t unit, float x, float y, float z);
    static void MultiTexCoord(int32_t unit, Vector3 v);
    static void Begin(int32_t mode);
    static void End();
    static void LoadOrtho();
    static void LoadPixelMatrix();
    static void LoadPixelMatrix(float left, float right, float bottom, float top);
    static void Viewport(Rect pixelRect);
    static void LoadProjectionMatrix(Matrix4x4 mat);
    static void LoadIdentity();
    static Matrix4x4 get_modelview();
    static void set_modelview(Matrix4x4 value);
    static void MultMatrix(Matrix4x4 mat);
    static void PushMatrix();
    static void PopMatrix();
    // Takes the projection by value and returns the result, so the caller's own matrix stays as it
    // was.
    static Matrix4x4 GetGPUProjectionMatrix(Matrix4x4 proj, bool renderIntoTexture);
    static bool get_wireframe();
    static void set_wireframe(bool value);
    static bool get_sRGBWrite();
    static void set_sRGBWrite(bool value);
    static bool get_invertCulling();
    static void set_invertCulling(bool value);
    static void Flush();
    static void RenderTargetBarrier();
    // This form has no depth parameter; a caller who needs a certain depth value takes the
    // overload below.
    static void Clear(bool clearDepth, bool clearColor, DazazEngine::Color backgroundColor);
    static void Clear(bool clearDepth, bool clearColor, DazazEngine::Color backgroundColor, float depth);
    static void Internal_Clear(bool clearDepth, bool clearColor, DazazEngine::Color backgroundColor, float depth);
    static void ClearWithSkybox(bool clearDepth, Camera* camera);
    static void InvalidateState();
    // Zero raises ArgumentException; the engine runs only callbacks that
    // native plug-ins registered.
    static void IssuePluginEvent(System::IntPtr callback, int32_t eventID);

    static void DefineClass(ro2ded::ClassBuilder<GL>& c);
};

struct Gizmos : System::Object
{
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void DrawCube(Vector3 center, Vector3 size);
    static DazazEngine::Color get_color();
    static void set_color(DazazEngine::Color value);
    static void set_matrix(Matrix4x4 value);

    static void DefineClass(ro2ded::ClassBuilder<Gizmos>& c);
};
} // namespace DazazEngine
