// The native side of the immediate drawing, GL matrix and render-target
// calls of "DazazEngine.Graphics" and "DazazEngine.GL".

#include <cstddef>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Immediate/DrawGUITexture.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Immediate/RenderTargetSelection.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace GraphicsImmediateBindings_cpp
{
void DrawMeshNow1(ScriptingObjectPtr mesh, int subMeshIndex, const Vector3f* position, const Quaternionf* rotation)
{
    Matrix4x4f matrix;
    matrix.SetTR(*position, *rotation);
    DrawMeshNowChecked(GetNativeOrNull<Mesh>(mesh), subMeshIndex, matrix, 0);
}

void DrawMeshNow2(ScriptingObjectPtr mesh, int subMeshIndex, const Matrix4x4f* matrix)
{
    DrawMeshNowChecked(GetNativeOrNull<Mesh>(mesh), subMeshIndex, *matrix, 1);
}

// The managed texture-draw record as it lies in memory.
struct DrawTextureArguments
{
    Rectf screenRect;
    Rectf sourceRect;
    int leftBorder;
    int rightBorder;
    int topBorder;
    int bottomBorder;
    ColorRGBA32 color;
    int pass;
    ScriptingObjectPtr texture;
    ScriptingObjectPtr material;
};
static_assert(sizeof(DrawTextureArguments) == 72 && offsetof(DrawTextureArguments, texture) == 56,
              "the managed record's layout");

void DrawTexture(const DrawTextureArguments* arguments)
{
    DrawGUITexture(arguments->screenRect, GetNativeOrNull<Texture>(arguments->texture), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                   arguments->color, 1.0f, GetNativeOrNull<Material>(arguments->material), arguments->pass);
}
void DrawProceduralCall(int topology, int vertexCount, int instanceCount)
{
    DrawProcedural(GfxPrimitiveType(topology), vertexCount, instanceCount);
}

// Every check runs before anything changes.
void SelectBuffers(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth, int mip,
                   int face, int slice, const RenderBufferActions* actions)
{
    if (const char* message = ValidateRenderBuffers(count, colors, depth))
        RaiseArgumentException("%s", message);
    SetRenderTargetsFromBuffers(count, colors, *depth, mip, face, slice, actions);
}

void SetRTSimple(const ScriptingRenderBuffer* color, const ScriptingRenderBuffer* depth, int mip, int face, int slice)
{
    SelectBuffers(color != nullptr ? 1 : 0, color, depth, mip, face, slice, nullptr);
}

int ArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? GetScriptingArrayLength(array) : 0;
}

const ScriptingRenderBuffer* ArrayBuffers(ScriptingArrayPtr array)
{
    return ArrayLength(array) > 0 ? ScriptingArrayElements<ScriptingRenderBuffer>(array) : nullptr;
}

void SetMRTSimple(ScriptingArrayPtr colors, const ScriptingRenderBuffer* depth, int mip, int face, int slice)
{
    SelectBuffers(ArrayLength(colors), ArrayBuffers(colors), depth, mip, face, slice, nullptr);
}

void SetMRTFullSetup(ScriptingArrayPtr colors, const ScriptingRenderBuffer* depth, int mip, int face, int slice,
                     ScriptingArrayPtr colorLoad, ScriptingArrayPtr colorStore, int depthLoad, int depthStore)
{
    const int count = ArrayLength(colors);
    const int bound = count < int(kMaxSupportedRenderTargets) ? count : int(kMaxSupportedRenderTargets);
    // The action arrays come from scripts: too short ones are refused.
    if (ArrayLength(colorLoad) < bound || ArrayLength(colorStore) < bound)
        RaiseArgumentException("Graphics.SetRenderTarget called with load or store action arrays shorter than the "
                               "color RenderBuffer array.");
    RenderBufferActions actions;
    actions.colorLoad = bound > 0 ? ScriptingArrayElements<int>(colorLoad) : nullptr;
    actions.colorStore = bound > 0 ? ScriptingArrayElements<int>(colorStore) : nullptr;
    actions.depthLoad = depthLoad;
    actions.depthStore = depthStore;
    SelectBuffers(count, ArrayBuffers(colors), depth, mip, face, slice, &actions);
}

void Clear(bool clearDepth, bool clearColor, const float* color, float depth)
{
    // Clearing depth clears stencil too.
    const int flags = (clearColor ? 1 : 0) | (clearDepth ? 2 | 4 : 0);
    ClearCurrentTarget(flags, color, depth, 0);
}

void LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    LoadPixelMatrix(left, right, bottom, top);
}

void LoadPixelMatrixCall()
{
    LoadPixelMatrix();
}

const ScriptingInternalCall kGraphicsCalls[] = {
    {"DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1", &DrawMeshNow1},
    {"DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", &DrawMeshNow2},
    {"DazazEngine.Graphics::DrawProcedural", &DrawProceduralCall},
    {"DazazEngine.Graphics::Internal_DrawTexture", &DrawTexture},
    {"DazazEngine.Graphics::Internal_SetRTSimple", &SetRTSimple},
    {"DazazEngine.Graphics::Internal_SetMRTSimple", &SetMRTSimple},
    {"DazazEngine.Graphics::Internal_SetMRTFullSetup", &SetMRTFullSetup},
};
const ScriptingInternalCall kGLCalls[] = {
    {"DazazEngine.GL::INTERNAL_CALL_Internal_Clear", &Clear},
    {"DazazEngine.GL::PushMatrix", &PushDeviceMatrices},
    {"DazazEngine.GL::PopMatrix", &PopDeviceMatrices},
    {"DazazEngine.GL::InvalidateState", &InvalidateDeviceState},
    {"DazazEngine.GL::LoadOrtho", &LoadOrthoMatrix},
    {"DazazEngine.GL::LoadPixelMatrix", &LoadPixelMatrixCall},
    {"DazazEngine.GL::LoadPixelMatrixArgs", &LoadPixelMatrixArgs},
    {"DazazEngine.GL::LoadIdentity", &LoadIdentityViewMatrix},
};
const InternalCallGroup kGraphicsGroup("DazazEngine.Graphics", kGraphicsCalls);
const InternalCallGroup kGLGroup("DazazEngine.GL", kGLCalls);
} // namespace GraphicsImmediateBindings_cpp
