/*
 * Gives scripts immediate-mode drawing, matrix and render state control through GL, and debug
 * shapes through Gizmos. Nearly every method is a thin step to a call object in GLCalls; vectors,
 * colours, rectangles and matrices arrive by value and go on by address. The methods keep no state
 * between calls, so current matrices, colours and flags live on the engine's side and the order of
 * calls matters: vertices belong between Begin and End, and a PushMatrix needs its PopMatrix.
 * Checked calls carry a text contract on their arguments. The DefineClass functions publish the
 * methods under their script names.
 */
#include "managed/engine/GL.h"

#include "managed/engine/Camera.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace GLCalls
{
// For calls without limits on their values. As with Checked, Sig has to match the parameter list
// in the text, with a pointer wherever the text has a trailing &.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Prefixes the class name by joining literals, so "End()" becomes "DazazEngine.GL::End()". Gizmos
// is another script class and has its own macro further down.
#define GL_CALL(name) "DazazEngine.GL::" name
// Vertex values and the matrices that place them must be numbers: a NaN or
// an infinity would reach the primitives drawn without a word.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// The contract has one entry for each float, in parameter order, so a new parameter needs its own
// entry.
Checked<void(float, float, float)> vertex3(GL_CALL("Vertex3(System.Single,System.Single,System.Single)"),
                                           "[finite] [finite] [finite]");
// One entry covers the whole vector behind the pointer, where vertex3 needs three.
Checked<void(Vector3*)> vertex(GL_CALL("INTERNAL_CALL_Vertex(DazazEngine.Vector3&)"), "[finite]");
Checked<void(Color*)> color(GL_CALL("INTERNAL_CALL_Color(DazazEngine.Color&)"), "[finite]");
Checked<void(Vector3*)> texCoord(GL_CALL("INTERNAL_CALL_TexCoord(DazazEngine.Vector3&)"), "[finite]");
Checked<void(float, float)> texCoord2(GL_CALL("TexCoord2(System.Single,System.Single)"), "[finite] [finite]");
Checked<void(float, float, float)> texCoord3(GL_CALL("TexCoord3(System.Single,System.Single,System.Single)"),
                                             "[finite] [finite] [finite]");
// The immediate mode keeps four texture units.
Checked<void(int32_t, float, float)> multiTexCoord2(GL_CALL("MultiTexCoord2(System.Int32,System.Single,System.Single)"),
                                                    "MultiTexCoord2(unit)[range 0 3] [finite] [finite]");
// The label names the parameter being limited. Both ends of the range count: units 0 to 3 are
// accepted, 4 is outside.
Checked<void(int32_t, float, float, float)>
    multiTexCoord3(GL_CALL("MultiTexCoord3(System.Int32,System.Single,System.Single,System.Single)"),
                   "MultiTexCoord3(unit)[range 0 3] [finite] [finite] [finite]");
Checked<void(int32_t, Vector3*)>
    multiTexCoord(GL_CALL("INTERNAL_CALL_MultiTexCoord(System.Int32,DazazEngine.Vector3&)"),
                  "MultiTexCoord(unit)[range 0 3] [finite]");
// The engine's name differs from the script's Begin, so a search for one does not find the other.
// The same holds for LoadPixelMatrixArgs and IssuePluginEventInternal.
Call<void(int32_t)> beginInternal(GL_CALL("BeginInternal(System.Int32)"));
Call<void()> end(GL_CALL("End()"));
Call<void()> loadOrtho(GL_CALL("LoadOrtho()"));
Call<void()> loadPixelMatrix(GL_CALL("LoadPixelMatrix()"));
// An edge that is not a number makes the projection draw nothing.
ro2ded::CheckedInternalCall<void(float, float, float, float)>
    loadPixelMatrixArgs(GL_CALL("LoadPixelMatrixArgs(System.Single,System.Single,System.Single,System.Single)"),
                        "LoadPixelMatrix(left)[finite] LoadPixelMatrix(right)[finite] LoadPixelMatrix(bottom)[finite] "
                        "LoadPixelMatrix(top)[finite]");
// Has no contract, so the rectangle reaches the engine as given.
Call<void(Rect*)> viewport(GL_CALL("INTERNAL_CALL_Viewport(DazazEngine.Rect&)"));
Checked<void(Matrix4x4*)> loadProjectionMatrix(GL_CALL("INTERNAL_CALL_LoadProjectionMatrix(DazazEngine.Matrix4x4&)"),
                                               "[finite]");
Call<void()> loadIdentity(GL_CALL("LoadIdentity()"));
// The pointer is an output here, so there is nothing to check going in; setModelview, which takes
// a script's matrix, is checked.
Call<void(Matrix4x4*)> getModelview(GL_CALL("INTERNAL_get_modelview(DazazEngine.Matrix4x4&)"));
Checked<void(Matrix4x4*)> setModelview(GL_CALL("INTERNAL_set_modelview(DazazEngine.Matrix4x4&)"), "[finite]");
Checked<void(Matrix4x4*)> multMatrix(GL_CALL("INTERNAL_CALL_MultMatrix(DazazEngine.Matrix4x4&)"), "[finite]");
Call<void()> pushMatrix(GL_CALL("PushMatrix()"));
Call<void()> popMatrix(GL_CALL("PopMatrix()"));
// The two matrix pointers have opposite roles: the first is the input, the last receives the
// result. Their types are the same, so the compiler would not notice a swap.
Call<void(Matrix4x4*, bool, Matrix4x4*)> gpuProjection(
    GL_CALL("INTERNAL_CALL_GetGPUProjectionMatrix(DazazEngine.Matrix4x4&,System.Boolean,DazazEngine.Matrix4x4&)"));
Call<bool()> getWireframe(GL_CALL("get_wireframe()"));
Call<void(bool)> setWireframe(GL_CALL("set_wireframe(System.Boolean)"));
Call<bool()> getSRGBWrite(GL_CALL("get_sRGBWrite()"));
Call<void(bool)> setSRGBWrite(GL_CALL("set_sRGBWrite(System.Boolean)"));
Call<bool()> getInvertCulling(GL_CALL("get_invertCulling()"));
Call<void(bool)> setInvertCulling(GL_CALL("set_invertCulling(System.Boolean)"));
Call<void()> flush(GL_CALL("Flush()"));
Call<void()> renderTargetBarrier(GL_CALL("RenderTargetBarrier()"));
// A clear colour or depth that is not a number fills the target with what
// the device makes of it.
ro2ded::CheckedInternalCall<void(bool, bool, Color*, float)>
    clear(GL_CALL("INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,DazazEngine.Color&,System.Single)"),
          "Clear(backgroundColor)[finite] Clear(depth)[finite]");
Call<void(bool, Camera*)> clearWithSkybox(GL_CALL("ClearWithSkybox(System.Boolean,DazazEngine.Camera)"));
Call<void()> invalidateState(GL_CALL("InvalidateState()"));
// System.IntPtr travels as a bare void*, which is why IssuePluginEvent unwraps the value before
// the call.
Call<void(void*, int32_t)> issuePluginEvent(GL_CALL("IssuePluginEventInternal(System.IntPtr,System.Int32)"));
#undef GL_CALL

// The Gizmos calls share the GLCalls namespace but name another script class. All of them are
// plain calls, without a value contract.
#define GIZMOS_CALL(name) "DazazEngine.Gizmos::" name
Call<void(Vector3*, Vector3*)>
    drawLine(GIZMOS_CALL("INTERNAL_CALL_DrawLine(DazazEngine.Vector3&,DazazEngine.Vector3&)"));
Call<void(Vector3*, float)>
    drawWireSphere(GIZMOS_CALL("INTERNAL_CALL_DrawWireSphere(DazazEngine.Vector3&,System.Single)"));
Call<void(Vector3*, float)> drawSphere(GIZMOS_CALL("INTERNAL_CALL_DrawSphere(DazazEngine.Vector3&,System.Single)"));
Call<void(Vector3*, Vector3*)>
    drawWireCube(GIZMOS_CALL("INTERNAL_CALL_DrawWireCube(DazazEngine.Vector3&,DazazEngine.Vector3&)"));
Call<void(Vector3*, Vector3*)>
    drawCube(GIZMOS_CALL("INTERNAL_CALL_DrawCube(DazazEngine.Vector3&,DazazEngine.Vector3&)"));
Call<void(Color*)> getColor(GIZMOS_CALL("INTERNAL_get_color(DazazEngine.Color&)"));
Call<void(Color*)> setColor(GIZMOS_CALL("INTERNAL_set_color(DazazEngine.Color&)"));
Call<void(Matrix4x4*)> setMatrix(GIZMOS_CALL("INTERNAL_set_matrix(DazazEngine.Matrix4x4&)"));
#undef GIZMOS_CALL
} // namespace GLCalls

void GL::Vertex3(float x, float y, float z)
{
    GLCalls::vertex3(x, y, z);
}
// v is this method's own copy, so its address is good only until the method returns, and the
// caller's vector stays as it was whatever happens to the copy. The other methods that pass a
// struct by address work the same way.
void GL::Vertex(Vector3 v)
{
    GLCalls::vertex(&v);
}
// The type is written with its namespace because inside GL the plain name Color finds this method,
// not the struct.
void GL::Color(DazazEngine::Color c)
{
    GLCalls::color(&c);
}
void GL::TexCoord(Vector3 v)
{
    GLCalls::texCoord(&v);
}
void GL::TexCoord2(float x, float y)
{
    GLCalls::texCoord2(x, y);
}
void GL::TexCoord3(float x, float y, float z)
{
    GLCalls::texCoord3(x, y, z);
}
// unit goes on unchanged; its limit of 0 to 3 is kept by the contract on the call object, not by a
// test here.
void GL::MultiTexCoord2(int32_t unit, float x, float y)
{
    GLCalls::multiTexCoord2(unit, x, y);
}
void GL::MultiTexCoord3(int32_t unit, float x, float y, float z)
{
    GLCalls::multiTexCoord3(unit, x, y, z);
}
void GL::MultiTexCoord(int32_t unit, Vector3 v)
{
    GLCalls::multiTexCoord(unit, &v);
}
// mode is handed on as a plain integer with no check in this layer.
void GL::Begin(int32_t mode)
{
    GLCalls::beginInternal(mode);
}
void GL::End()
{
    GLCalls::end();
}
void GL::LoadOrtho()
{
    GLCalls::loadOrtho();
}
void GL::LoadPixelMatrix()
{
    GLCalls::loadPixelMatrix();
}
// All four edges are floats, so only their position tells them apart: left, right, bottom, top. A
// call with bottom and top exchanged still compiles and turns the picture upside down.
void GL::LoadPixelMatrix(float left, float right, float bottom, float top)
{
    GLCalls::loadPixelMatrixArgs(left, right, bottom, top);
}
void GL::Viewport(Rect pixelRect)
{
    GLCalls::viewport(&pixelRect);
}
void GL::LoadProjectionMatrix(Matrix4x4 mat)
{
    GLCalls::loadProjectionMatrix(&mat);
}
void GL::LoadIdentity()
{
    GLCalls::loadIdentity();
}
Matrix4x4 GL::get_modelview()
{
    // The engine fills the matrix through its address. The braces initialise it first, so it has
    // definite contents before that write.
    Matrix4x4 value{};
    GLCalls::getModelview(&value);
    return value;
}
void GL::set_modelview(Matrix4x4 value)
{
    GLCalls::setModelview(&value);
}
void GL::MultMatrix(Matrix4x4 mat)
{
    GLCalls::multMatrix(&mat);
}
// The saved matrix is kept by the engine, not here, so a script that leaves early without
// PopMatrix affects whatever draws next.
void GL::PushMatrix()
{
    GLCalls::pushMatrix();
}
void GL::PopMatrix()
{
    GLCalls::popMatrix();
}
// The input is passed by address too, but the result goes into a separate matrix, so proj is never
// both source and target.
Matrix4x4 GL::GetGPUProjectionMatrix(Matrix4x4 proj, bool renderIntoTexture)
{
    Matrix4x4 result{};
    GLCalls::gpuProjection(&proj, renderIntoTexture, &result);
    return result;
}
bool GL::get_wireframe()
{
    return GLCalls::getWireframe();
}
void GL::set_wireframe(bool value)
{
    GLCalls::setWireframe(value);
}
bool GL::get_sRGBWrite()
{
    return GLCalls::getSRGBWrite();
}
void GL::set_sRGBWrite(bool value)
{
    GLCalls::setSRGBWrite(value);
}
bool GL::get_invertCulling()
{
    return GLCalls::getInvertCulling();
}
void GL::set_invertCulling(bool value)
{
    GLCalls::setInvertCulling(value);
}
void GL::Flush()
{
    GLCalls::flush();
}
void GL::RenderTargetBarrier()
{
    GLCalls::renderTargetBarrier();
}
// Uses depth 1, the far end of the usual 0 to 1 depth range, so that anything nearer passes a
// less-than depth test afterwards.
void GL::Clear(bool clearDepth, bool clearColor, DazazEngine::Color backgroundColor)
{
    Clear(clearDepth, clearColor, backgroundColor, 1.0f);
}
// Note the order of the flags: depth first, then colour. Both are bool, so exchanged arguments
// compile.
void GL::Clear(bool clearDepth, bool clearColor, DazazEngine::Color backgroundColor, float depth)
{
    Internal_Clear(clearDepth, clearColor, backgroundColor, depth);
}
// Both Clear overloads end here, so the single contract on GLCalls::clear serves them all. The
// colour and depth are handed over even when their flags are false, and the contract has no
// entries for the flags.
void GL::Internal_Clear(bool clearDepth, bool clearColor, DazazEngine::Color backgroundColor, float depth)
{
    GLCalls::clear(clearDepth, clearColor, &backgroundColor, depth);
}
void GL::ClearWithSkybox(bool clearDepth, Camera* camera)
{
    GLCalls::clearWithSkybox(clearDepth, camera);
}
void GL::InvalidateState()
{
    GLCalls::invalidateState();
}
void GL::IssuePluginEvent(System::IntPtr callback, int32_t eventID)
{
    // Tested before the engine is called, since the value is the address of native code to run and
    // zero is no function. A script gets an argument exception instead; eventID is not looked at.
    if (callback.m_value == nullptr)
        ro2ded::RaiseArgumentException("Null callback specified.");
    GLCalls::issuePluginEvent(callback.m_value, eventID);
}

// LoadPixelMatrix and Clear are overloaded, so each entry casts to the exact signature to pick
// one. Those casts also spell out DazazEngine::Color, for within this class Color is a method.
// Internal_Clear is registered beside the public overloads, so its string is part of what scripts
// can bind to.
void GL::DefineClass(ro2ded::ClassBuilder<GL>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GL")
        .Sealed()
        .Constructor<>()
        .Method("Vertex3", &GL::Vertex3)
        .Method("Vertex", &GL::Vertex)
        .Method("Color", &GL::Color)
        .Method("TexCoord", &GL::TexCoord)
        .Method("TexCoord2", &GL::TexCoord2)
        .Method("TexCoord3", &GL::TexCoord3)
        .Method("MultiTexCoord2", &GL::MultiTexCoord2)
        .Method("MultiTexCoord3", &GL::MultiTexCoord3)
        .Method("MultiTexCoord", &GL::MultiTexCoord)
        .Method("Begin", &GL::Begin)
        .Method("End", &GL::End)
        .Method("LoadOrtho", &GL::LoadOrtho)
        .Method("LoadPixelMatrix", static_cast<void (*)()>(&GL::LoadPixelMatrix))
        .Method("LoadPixelMatrix", static_cast<void (*)(float, float, float, float)>(&GL::LoadPixelMatrix))
        .Method("Viewport", &GL::Viewport)
        .Method("LoadProjectionMatrix", &GL::LoadProjectionMatrix)
        .Method("LoadIdentity", &GL::LoadIdentity)
        .Method("get_modelview", &GL::get_modelview)
        .Method("set_modelview", &GL::set_modelview)
        .Method("MultMatrix", &GL::MultMatrix)
        .Method("PushMatrix", &GL::PushMatrix)
        .Method("PopMatrix", &GL::PopMatrix)
        .Method("GetGPUProjectionMatrix", &GL::GetGPUProjectionMatrix)
        .Method("get_wireframe", &GL::get_wireframe)
        .Method("set_wireframe", &GL::set_wireframe)
        .Method("get_sRGBWrite", &GL::get_sRGBWrite)
        .Method("set_sRGBWrite", &GL::set_sRGBWrite)
        .Method("get_invertCulling", &GL::get_invertCulling)
        .Method("set_invertCulling", &GL::set_invertCulling)
        .Method("Flush", &GL::Flush)
        .Method("RenderTargetBarrier", &GL::RenderTargetBarrier)
        .Method("Clear", static_cast<void (*)(bool, bool, DazazEngine::Color)>(&GL::Clear))
        .Method("Clear", static_cast<void (*)(bool, bool, DazazEngine::Color, float)>(&GL::Clear))
        .Method("Internal_Clear", &GL::Internal_Clear)
        .Method("ClearWithSkybox", &GL::ClearWithSkybox)
        .Method("InvalidateState", &GL::InvalidateState)
        .Method("IssuePluginEvent", &GL::IssuePluginEvent);
}

void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    GLCalls::drawLine(&from, &to);
}
// The centre goes by address and the radius by value, as the & after Vector3 and its absence after
// System.Single in the call text require.
void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    GLCalls::drawWireSphere(&center, radius);
}
void Gizmos::DrawSphere(Vector3 center, float radius)
{
    GLCalls::drawSphere(&center, radius);
}
void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    GLCalls::drawWireCube(&center, &size);
}
void Gizmos::DrawCube(Vector3 center, Vector3 size)
{
    GLCalls::drawCube(&center, &size);
}
// Reads the colour back from the engine rather than from a copy kept here, so it reflects the
// engine's current value.
DazazEngine::Color Gizmos::get_color()
{
    DazazEngine::Color value{};
    GLCalls::getColor(&value);
    return value;
}
void Gizmos::set_color(DazazEngine::Color value)
{
    GLCalls::setColor(&value);
}
void Gizmos::set_matrix(Matrix4x4 value)
{
    GLCalls::setMatrix(&value);
}

// Unlike GL, the class is not sealed, so scripts may derive from it. The colour is registered with
// both accessors, the matrix with its setter alone.
void Gizmos::DefineClass(ro2ded::ClassBuilder<Gizmos>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Gizmos")
        .Constructor<>()
        .Method("DrawLine", &Gizmos::DrawLine)
        .Method("DrawWireSphere", &Gizmos::DrawWireSphere)
        .Method("DrawSphere", &Gizmos::DrawSphere)
        .Method("DrawWireCube", &Gizmos::DrawWireCube)
        .Method("DrawCube", &Gizmos::DrawCube)
        .Method("get_color", &Gizmos::get_color)
        .Method("set_color", &Gizmos::set_color)
        .Method("set_matrix", &Gizmos::set_matrix);
}
} // namespace DazazEngine
