// The native side of the immediate drawing, GL matrix and render-target
// calls of "DazazEngine.Graphics" and "DazazEngine.GL".

#include <cstddef>

#include "Runtime/Camera/GraphicsConvertTexture.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Immediate/DrawGUITexture.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Immediate/RenderTargetSelection.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/GraphicsCopyTexture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace GraphicsImmediateBindings_cpp
{
// The mesh is required: null or destroyed raises NullReferenceException.
void DrawMeshNow1(ScriptingObjectPtr mesh, int subMeshIndex, const Vector3f* position, const Quaternionf* rotation)
{
    // Resolved first, so a missing mesh raises before any matrix work or drawing.
    Mesh& drawn = GetNativeOrRaise<Mesh>(mesh);
    Matrix4x4f matrix;
    // Only a position and a rotation go in, so this form cannot scale the mesh; DrawMeshNow2 takes
    // a full matrix for that.
    matrix.SetTR(*position, *rotation);
    DrawMeshNowChecked(&drawn, subMeshIndex, matrix, 0);
}

// Same mesh rule as DrawMeshNow1, but the script's matrix is used as it is, including any scale.
void DrawMeshNow2(ScriptingObjectPtr mesh, int subMeshIndex, const Matrix4x4f* matrix)
{
    DrawMeshNowChecked(&GetNativeOrRaise<Mesh>(mesh), subMeshIndex, *matrix, 1);
}

// The managed texture-draw record as it lies in memory.
struct DrawTextureArguments
{
    // The fields are read straight from the script's record, so their order and sizes have to
    // follow the managed declaration exactly.
    Rectf screenRect;
    Rectf sourceRect;
    int leftBorder;
    int rightBorder;
    int topBorder;
    int bottomBorder;
    ColorRGBA32 color;
    int pass;
    // The references lie at the end, after 56 bytes of plain values; they are turned into native
    // objects only when the draw is made.
    ScriptingObjectPtr texture;
    ScriptingObjectPtr material;
};
// The sum is two rectangles of 16 bytes, four borders of 4, then colour and pass of 4 each: 32 +
// 16 + 8 = 56, where texture starts. Two 8-byte references bring it to 72. Adding or reordering a
// field on one side alone would make the draw read the wrong bytes.
static_assert(sizeof(DrawTextureArguments) == 72 && offsetof(DrawTextureArguments, texture) == 56,
              "the managed record's layout");

// Rectangles that are not numbers would put the quad nowhere: refused.
void DrawTexture(const DrawTextureArguments* arguments)
{
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    // Each check reads four floats from x on. When the first fails, the second is not run, so one
    // call reports at most one rectangle.
    if (!KeepsContract("Graphics.DrawTexture(screenRect)", &arguments->screenRect.x, 4, finite) ||
        !KeepsContract("Graphics.DrawTexture(sourceRect)", &arguments->sourceRect.x, 4, finite))
        return;
    // A missing texture or material is passed on as null here and does not raise, unlike the mesh
    // in the calls above.
    DrawGUITexture(arguments->screenRect, GetNativeOrNull<Texture>(arguments->texture), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                   arguments->color, 1.0f, GetNativeOrNull<Material>(arguments->material), arguments->pass);
}
// A topology the device has no primitive for, or a negative count, is
// refused with a warning and nothing is drawn or counted.
void DrawProceduralCall(int topology, int vertexCount, int instanceCount)
{
    // The script's number is used directly as a GfxPrimitiveType, without a translation like the
    // one in BeginInternal. The range therefore depends on the enum's order: triangles must stay
    // the lowest value a script may use and points the highest.
    const ValueContract topologies = ValueContract::Range(kPrimitiveTriangles, kPrimitivePoints);
    // The upper bound is the largest int, so only negative counts can fail; 0 passes.
    const ValueContract counts = ValueContract::Range(0.0, 2147483647.0);
    if (!KeepsContract("Graphics.DrawProcedural(topology)", topology, topologies) ||
        !KeepsContract("Graphics.DrawProcedural(vertexCount)", vertexCount, counts) ||
        !KeepsContract("Graphics.DrawProcedural(instanceCount)", instanceCount, counts))
        return;
    // The cast is valid only because the topology range was checked above.
    DrawProcedural(GfxPrimitiveType(topology), vertexCount, instanceCount);
}

// Every check runs before anything changes.
void SelectBuffers(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth, int mip,
                   int face, int slice, const RenderBufferActions* actions)
{
    // The message goes in as an argument to "%s", so it is never read as a format string. The
    // raise must not return, because depth may be null and is dereferenced below.
    if (const char* message = ValidateRenderBuffers(count, colors, depth))
        RaiseArgumentException("%s", message);
    SetRenderTargetsFromBuffers(count, colors, *depth, mip, face, slice, actions);
}

// A single buffer is treated as an array of one. A null colour becomes count 0, which ends in the
// same "empty (or null)" exception as an empty array.
void SetRTSimple(const ScriptingRenderBuffer* color, const ScriptingRenderBuffer* depth, int mip, int face, int slice)
{
    SelectBuffers(color != nullptr ? 1 : 0, color, depth, mip, face, slice, nullptr);
}

// A null array counts as empty, so callers need no null check of their own.
int ArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? GetScriptingArrayLength(array) : 0;
}

// Returns null for an empty array as well, so no address of a first element that does not exist is
// formed.
const ScriptingRenderBuffer* ArrayBuffers(ScriptingArrayPtr array)
{
    return ArrayLength(array) > 0 ? ScriptingArrayElements<ScriptingRenderBuffer>(array) : nullptr;
}

// Passes no explicit actions, so the targets use the one-shot actions stored on their surfaces.
void SetMRTSimple(ScriptingArrayPtr colors, const ScriptingRenderBuffer* depth, int mip, int face, int slice)
{
    SelectBuffers(ArrayLength(colors), ArrayBuffers(colors), depth, mip, face, slice, nullptr);
}

// The form with explicit actions: these replace whatever the surfaces had stored.
void SetMRTFullSetup(ScriptingArrayPtr colors, const ScriptingRenderBuffer* depth, int mip, int face, int slice,
                     ScriptingArrayPtr colorLoad, ScriptingArrayPtr colorStore, int depthLoad, int depthStore)
{
    const int count = ArrayLength(colors);
    // Only the colours that will be bound need actions. With a limit of eight, ten colours give a
    // bound of 8, and action arrays of eight entries are long enough.
    const int bound = count < int(kMaxSupportedRenderTargets) ? count : int(kMaxSupportedRenderTargets);
    // The action arrays come from scripts: too short ones are refused.
    if (ArrayLength(colorLoad) < bound || ArrayLength(colorStore) < bound)
        RaiseArgumentException("Graphics.SetRenderTarget called with load or store action arrays shorter than the "
                               "color RenderBuffer array.");
    // Lives on the stack and points into the script's arrays. That is enough, as the values are
    // copied into the device setup before the call returns.
    RenderBufferActions actions;
    actions.colorLoad = bound > 0 ? ScriptingArrayElements<int>(colorLoad) : nullptr;
    actions.colorStore = bound > 0 ? ScriptingArrayElements<int>(colorStore) : nullptr;
    actions.depthLoad = depthLoad;
    actions.depthStore = depthStore;
    // Gets the full count, not bound, as the selection applies the limit itself. A count of 0
    // passes the length check above and is refused in here.
    SelectBuffers(count, ArrayBuffers(colors), depth, mip, face, slice, &actions);
}

// Builds a bit mask: 1 for colour, 2 for depth, 4 for stencil. Depth alone gives 6, colour alone
// 1, both 7 and neither 0. There is no way to clear depth and keep stencil through this call.
void Clear(bool clearDepth, bool clearColor, const float* color, float depth)
{
    // Clearing depth clears stencil too.
    const int flags = (clearColor ? 1 : 0) | (clearDepth ? 2 | 4 : 0);
    ClearCurrentTarget(flags, color, depth, 0);
}

// LoadPixelMatrix is called with four arguments here and with none in LoadPixelMatrixCall; the two
// wrappers give the call table a separate function for each script method.
void LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    LoadPixelMatrix(left, right, bottom, top);
}

void LoadPixelMatrixCall()
{
    LoadPixelMatrix();
}

// The instance limit of one instanced draw.
int GetMaxDrawMeshInstanceCount()
{
    return 1023;
}

// A plain copy into the destination (null: the back buffer).
void BlitCopyCall(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    // A destination that resolves to no native object counts as null, so the copy then goes to the
    // back buffer and does not fail.
    GraphicsHelper::BlitCopy(ShaderPassContext::GetGlobal(), GetNativeOrNull<Texture>(source),
                             GetNativeOrNull<RenderTexture>(destination), 0, false);
}

void BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material, int pass,
                  bool setRenderTarget)
{
    Material* blitMaterial = GetNativeOrNull<Material>(material);
    // Blit takes the material by reference, so it has to exist; the check runs before anything is
    // drawn.
    if (blitMaterial == nullptr)
        RaiseArgumentException("material is null");
    // With setRenderTarget false no flag is passed.
    GraphicsHelper::Blit(ShaderPassContext::GetGlobal(), GetNativeOrNull<Texture>(source),
                         GetNativeOrNull<RenderTexture>(destination), 0, *blitMaterial, pass,
                         setRenderTarget ? kBlitSetRenderTarget : 0u, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void BlitMultiTapCall(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material,
                      ScriptingArrayPtr offsets)
{
    // The material is checked before the offsets, so when both are null the exception names the
    // material.
    Material* blitMaterial = GetNativeOrNull<Material>(material);
    if (blitMaterial == nullptr)
        RaiseArgumentException("material is null");
    if (offsets == nullptr)
        RaiseArgumentException("offsets is null");
    const int count = GetScriptingArrayLength(offsets);
    // Tap offsets become texture coordinates as they are.
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    // Each offset is two floats, so four offsets mean 8 values to check. An empty array skips the
    // check because it has no first element to point at. One bad value drops the whole blit, not
    // just its tap.
    if (count > 0 && !KeepsContract("Graphics.BlitMultiTap(offsets)", &ScriptingArrayElements<Vector2f>(offsets)->x,
                                    count * 2, finite))
        return;
    // With no offsets the blit is still issued, with count 0 and a null pointer.
    GraphicsHelper::BlitMultiTap(ShaderPassContext::GetGlobal(), GetNativeOrNull<Texture>(source),
                                 GetNativeOrNull<RenderTexture>(destination), 0, *blitMaterial, count,
                                 count > 0 ? ScriptingArrayElements<Vector2f>(offsets) : nullptr, -1);
}

// In the copy calls from here to CopyRegion, a texture that is missing arrives as null in the
// Graphics functions; the binding itself raises nothing.
void CopyFull(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    Graphics::CopyTextureFull(GetNativeOrNull<Texture>(source), GetNativeOrNull<Texture>(destination));
}
// Picks one element on each side and names no mip, as all of them are copied; CopySlice below
// picks a single mip on each side.
void CopySliceAllMips(ScriptingObjectPtr source, int sourceElement, ScriptingObjectPtr destination,
                      int destinationElement)
{
    Graphics::CopyTextureSliceAllMips(GetNativeOrNull<Texture>(source), sourceElement,
                                      GetNativeOrNull<Texture>(destination), destinationElement);
}
void CopySlice(ScriptingObjectPtr source, int sourceElement, int sourceMip, ScriptingObjectPtr destination,
               int destinationElement, int destinationMip)
{
    Graphics::CopyTextureSlice(GetNativeOrNull<Texture>(source), sourceElement, sourceMip,
                               GetNativeOrNull<Texture>(destination), destinationElement, destinationMip);
}
// Width and height are given once, for the source. The destination gets only a position, so the
// region cannot be scaled.
void CopyRegion(ScriptingObjectPtr source, int sourceElement, int sourceMip, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, ScriptingObjectPtr destination, int destinationElement, int destinationMip,
                int destinationX, int destinationY)
{
    Graphics::CopyTextureRegion(GetNativeOrNull<Texture>(source), sourceElement, sourceMip, sourceX, sourceY,
                                sourceWidth, sourceHeight, GetNativeOrNull<Texture>(destination), destinationElement,
                                destinationMip, destinationX, destinationY);
}

// Unlike the copies, conversion reports its outcome: the bool goes back to the script.
bool ConvertFull(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    return Graphics::ConvertTextureFull(GetNativeOrNull<Texture>(source), GetNativeOrNull<Texture>(destination));
}
bool ConvertSlice(ScriptingObjectPtr source, int sourceElement, ScriptingObjectPtr destination, int destinationElement)
{
    return Graphics::ConvertTextureSlice(GetNativeOrNull<Texture>(source), sourceElement,
                                         GetNativeOrNull<Texture>(destination), destinationElement);
}

// Goes through RenderTexture::SetActive, because SelectBuffers refuses null buffers with an
// exception.
void SetNullRT()
{
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

// The active buffer and the instance id of the render texture that owns it
// (0 for the back buffer).
void FillActiveBuffer(RenderSurfaceBase* surface, ScriptingRenderBuffer* result)
{
    // Finds the owner from the surface. Without a surface the lookup is skipped and the record
    // holds id 0 and null.
    RenderTexture* owner = surface != nullptr ? RenderTexture::FindByRenderSurface(surface) : nullptr;
    // The id matters when a script passes the record back: SetRenderTargetsFromBuffers uses it to
    // find the texture and decide on the projection flip.
    result->renderTextureInstanceID = owner != nullptr ? SInt32(owner->GetInstanceID()) : 0;
    result->surface = surface;
}
// Reports colour slot 0 only, even when several colour targets are bound.
void GetActiveColorBuffer(ScriptingRenderBuffer* result)
{
    FillActiveBuffer(GetGfxDevice().GetActiveRenderColorSurface(0).object, result);
}
void GetActiveDepthBuffer(ScriptingRenderBuffer* result)
{
    FillActiveBuffer(GetGfxDevice().GetActiveRenderDepthSurface().object, result);
}

void SetRandomWriteTargetRT(int index, ScriptingObjectPtr texture)
{
    // Valid indices run from 0 to count - 1: with 8 targets, 7 is accepted and 8 raises. On a
    // device with none every index raises, even with a null texture.
    if (index < 0)
        RaiseIndexOutOfRangeException("index must be positive");
    const int count = GetGraphicsCaps().maxRandomWriteTargets;
    if (index >= count)
        RaiseIndexOutOfRangeException("index (%d) must be less than the number of random write targets (%d)", index,
                                      count);
    RenderTexture* target = GetNativeOrNull<RenderTexture>(texture);
    if (target == nullptr)
    {
        // A null texture is allowed and puts a default TextureID in the slot.
        GetGfxDevice().SetRandomWriteTargetTexture(index, TextureID());
        return;
    }
    // Tested before binding, so after a refusal the slot keeps what it had.
    if ((target->GetCreationFlags() & RenderTexture::kFlagRandomWrite) == 0)
        RaiseArgumentException("uav RenderTexture must have random write enabled");
    // Bound by its id: a texture the script has not created yet is written
    // once it exists.
    GetGfxDevice().SetRandomWriteTargetTexture(index, target->GetTextureID());
}
void ClearRandomWriteTargets()
{
    GetGfxDevice().ClearRandomWriteTargets();
}
// Reads the graphics capabilities, while SetActiveTier goes to the device; a new tier shows up
// here once the capabilities carry it.
int GetActiveTier()
{
    return GetGraphicsCaps().activeTier;
}
void SetActiveTier(int tier)
{
    GetGfxDevice().SetActiveTier(tier);
}

// The string is the script's method name and need not resemble the function's: Blit leads to
// BlitCopyCall. As in the other tables, the parameters of each function have to match the script
// declaration.
const ScriptingInternalCall kGraphicsCalls[] = {
    {"DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1", &DrawMeshNow1},
    {"DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", &DrawMeshNow2},
    {"DazazEngine.Graphics::DrawProcedural", &DrawProceduralCall},
    {"DazazEngine.Graphics::Internal_DrawTexture", &DrawTexture},
    {"DazazEngine.Graphics::Internal_SetRTSimple", &SetRTSimple},
    {"DazazEngine.Graphics::Internal_SetMRTSimple", &SetMRTSimple},
    {"DazazEngine.Graphics::Internal_SetMRTFullSetup", &SetMRTFullSetup},
    {"DazazEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount", &GetMaxDrawMeshInstanceCount},
    {"DazazEngine.Graphics::Blit", &BlitCopyCall},
    {"DazazEngine.Graphics::Internal_BlitMaterial", &BlitMaterial},
    {"DazazEngine.Graphics::Internal_BlitMultiTap", &BlitMultiTapCall},
    {"DazazEngine.Graphics::CopyTexture_Full", &CopyFull},
    {"DazazEngine.Graphics::CopyTexture_Slice_AllMips", &CopySliceAllMips},
    {"DazazEngine.Graphics::CopyTexture_Slice", &CopySlice},
    {"DazazEngine.Graphics::CopyTexture_Region", &CopyRegion},
    {"DazazEngine.Graphics::ConvertTexture_Full", &ConvertFull},
    {"DazazEngine.Graphics::ConvertTexture_Slice", &ConvertSlice},
    {"DazazEngine.Graphics::Internal_SetNullRT", &SetNullRT},
    {"DazazEngine.Graphics::GetActiveColorBuffer", &GetActiveColorBuffer},
    {"DazazEngine.Graphics::GetActiveDepthBuffer", &GetActiveDepthBuffer},
    {"DazazEngine.Graphics::Internal_SetRandomWriteTargetRT", &SetRandomWriteTargetRT},
    {"DazazEngine.Graphics::ClearRandomWriteTargets", &ClearRandomWriteTargets},
    {"DazazEngine.Graphics::get_activeTier", &GetActiveTier},
    {"DazazEngine.Graphics::set_activeTier", &SetActiveTier},
};
// Five of these entries point straight at functions from the included headers, without a wrapper
// here. Changing the parameters of one of those also changes what the script call must pass.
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
// Defined after the tables they take. The GL group adds to the one in GLBindings.cpp; the equal
// variable names do not clash, as each file has its own namespace.
const InternalCallGroup kGraphicsGroup("DazazEngine.Graphics", kGraphicsCalls);
const InternalCallGroup kGLGroup("DazazEngine.GL", kGLCalls);
} // namespace GraphicsImmediateBindings_cpp
