/*
 * Forwards managed drawing, blitting, copying and render-target requests to native engine calls.
 * The many public overloads fill in defaults and converge on a few core methods, which check
 * arguments or pack them into a record before the native call. Instanced draws depend on a device
 * limit stored by the static initialiser, so that has to run before the limit is used.
 * Multi-target set-up moves load and store actions out of the colour buffers into parallel arrays,
 * which are validated when the setup is bound. The registration methods at the end of each part
 * publish the records, enumerations and overloads under their managed names.
 */
#include "managed/engine/Graphics.h"

#include "managed/engine/Camera.h"
#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/Cubemap.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Material.h"
#include "managed/engine/MaterialPropertyBlock.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace GraphicsCalls
{
// Short name for the plain binding, which carries no constraint text. Entries that need their
// arguments tested are declared with CheckedInternalCall instead and take a second string holding
// the rules.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Rendering::GraphicsTier;
using Rendering::RenderBufferLoadAction;
using Rendering::RenderBufferStoreAction;
using Rendering::ShadowCastingMode;
using System::Array;
// Joins the class prefix to a signature by literal concatenation, so name has to be a string
// literal and not a variable. The macro is undefined after the last Graphics entry; the
// RenderBufferHelper entries further down have another prefix and spell it out.
#define GRAPHICS_CALL(name) "DazazEngine.Graphics::" name
// Called from GraphicsStaticInit, which stores the answer; the instanced draws then work with the
// stored limit.
Call<int32_t()> maxInstanceCount(GRAPHICS_CALL("Internal_GetMaxDrawMeshInstanceCount()"));
// The order here is properties, material, mesh, camera, unlike the public DrawMesh forms, which
// begin with the mesh. The remaining settings travel in the record. The pointer types differ, so a
// swap of two of these would not compile.
Call<void(Internal_DrawMeshMatrixArguments*, MaterialPropertyBlock*, Material*, Mesh*, Camera*)>
    drawMeshMatrix(GRAPHICS_CALL("Internal_DrawMeshMatrix(DazazEngine.Internal_DrawMeshMatrixArguments&,DazazEngine."
                                 "MaterialPropertyBlock,DazazEngine.Material,DazazEngine.Mesh,DazazEngine.Camera)"));
// A placement that is not a number would reach every vertex of the draw.
ro2ded::CheckedInternalCall<void(Mesh*, int32_t, Vector3*, Quaternion*)>
    drawMeshNow1(GRAPHICS_CALL("INTERNAL_CALL_Internal_DrawMeshNow1(DazazEngine.Mesh,System.Int32,DazazEngine.Vector3&,"
                               "DazazEngine.Quaternion&)"),
                 "DrawMeshNow(position)[finite] DrawMeshNow(rotation)[finite]");
// One rule for three parameters: it names the matrix, the last one. The mesh and the material
// index have no rule in this string.
ro2ded::CheckedInternalCall<void(Mesh*, int32_t, Matrix4x4*)> drawMeshNow2(
    GRAPHICS_CALL("INTERNAL_CALL_Internal_DrawMeshNow2(DazazEngine.Mesh,System.Int32,DazazEngine.Matrix4x4&)"),
    "DrawMeshNow(matrix)[finite]");
// A topology outside the enumeration or a negative count has no draw.
ro2ded::CheckedInternalCall<void(MeshTopology, int32_t, int32_t)>
    drawProcedural(GRAPHICS_CALL("DrawProcedural(DazazEngine.MeshTopology,System.Int32,System.Int32)"),
                   "DrawProcedural(topology)[enum DazazEngine.MeshTopology] DrawProcedural(vertexCount)[range 0 inf] "
                   "DrawProcedural(instanceCount)[range 0 inf]");
// Unlike drawProcedural this entry has no constraint text, so neither the topology nor the byte or
// element offset in the last parameter is tested on the managed side. The vertex and instance
// counts are not parameters here; the caller supplies a buffer instead.
Call<void(MeshTopology, ComputeBuffer*, int32_t)> drawProceduralIndirect(
    GRAPHICS_CALL("DrawProceduralIndirect(DazazEngine.MeshTopology,DazazEngine.ComputeBuffer,System.Int32)"));
// The matrices cross as an untyped array together with a separate count, so only the first count
// entries need to be meant for the draw. GraphicsDrawMeshInstancedCore makes sure that count does
// not exceed the array's length before it gets here.
Call<void(Mesh*, int32_t, Material*, Array*, int32_t, MaterialPropertyBlock*, ShadowCastingMode, bool, int32_t,
          Camera*)>
    drawMeshInstanced(GRAPHICS_CALL(
        "Internal_DrawMeshInstanced(DazazEngine.Mesh,System.Int32,DazazEngine.Material,DazazEngine.Matrix4x4[],System."
        "Int32,DazazEngine.MaterialPropertyBlock,DazazEngine.Rendering.ShadowCastingMode,System.Boolean,System.Int32,"
        "DazazEngine.Camera)"));
// The bounds go by address and there is no instance count among the parameters, which is why the
// managed core for this form has no count to compare with the device limit.
Call<void(Mesh*, int32_t, Material*, Bounds*, ComputeBuffer*, int32_t, MaterialPropertyBlock*, ShadowCastingMode, bool,
          int32_t, Camera*)>
    drawMeshInstancedIndirect(GRAPHICS_CALL(
        "INTERNAL_CALL_Internal_DrawMeshInstancedIndirect(DazazEngine.Mesh,System.Int32,DazazEngine.Material,"
        "DazazEngine.Bounds&,DazazEngine.ComputeBuffer,System.Int32,DazazEngine.MaterialPropertyBlock,DazazEngine."
        "Rendering.ShadowCastingMode,System.Boolean,System.Int32,DazazEngine.Camera)"));
// Typed as object to object, so the compiler knows nothing of the element type. The one caller,
// GraphicsDrawMeshInstancedListCore, casts the result to an array of Matrix4x4 before using it.
Call<System::Object*(System::Object*)> extractArrayFromList(GRAPHICS_CALL("ExtractArrayFromList(System.Object)"));

// A single record carries the whole request, including the texture and the material. A new setting
// therefore needs a field in the record and in its registration, not a new parameter here.
Call<void(Internal_DrawTextureArguments*)>
    drawTexture(GRAPHICS_CALL("Internal_DrawTexture(DazazEngine.Internal_DrawTextureArguments&)"));
Call<void(Texture*, RenderTexture*)> blit(GRAPHICS_CALL("Blit(DazazEngine.Texture,DazazEngine.RenderTexture)"));
// The closing bool separates the two families of Blit: the forms with a destination pass true, the
// forms without one pass false and a null RenderTexture. Both reach this one entry.
Call<void(Texture*, RenderTexture*, Material*, int32_t, bool)>
    blitMaterial(GRAPHICS_CALL("Internal_BlitMaterial(DazazEngine.Texture,DazazEngine.RenderTexture,DazazEngine."
                               "Material,System.Int32,System.Boolean)"));
Call<void(Texture*, RenderTexture*, Material*, Array*)>
    blitMultiTap(GRAPHICS_CALL("Internal_BlitMultiTap(DazazEngine.Texture,DazazEngine.RenderTexture,DazazEngine."
                               "Material,DazazEngine.Vector2[])"));
Call<void(Texture*, Texture*)> copyFull(GRAPHICS_CALL("CopyTexture_Full(DazazEngine.Texture,DazazEngine.Texture)"));
Call<void(Texture*, int32_t, Texture*, int32_t)> copySliceAllMips(
    GRAPHICS_CALL("CopyTexture_Slice_AllMips(DazazEngine.Texture,System.Int32,DazazEngine.Texture,System.Int32)"));
Call<void(Texture*, int32_t, int32_t, Texture*, int32_t, int32_t)>
    copySlice(GRAPHICS_CALL("CopyTexture_Slice(DazazEngine.Texture,System.Int32,System.Int32,DazazEngine.Texture,"
                            "System.Int32,System.Int32)"));
// Six source values follow the source texture (element, mip, x, y, width, height) but only four
// follow the destination (element, mip, x, y). The size is given once, with the source, and all of
// them are plain int32_t, so a mix-up in the order would still compile.
Call<void(Texture*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Texture*, int32_t, int32_t, int32_t, int32_t)>
    copyRegion(GRAPHICS_CALL("CopyTexture_Region(DazazEngine.Texture,System.Int32,System.Int32,System.Int32,System."
                             "Int32,System.Int32,System.Int32,DazazEngine.Texture,System.Int32,System.Int32,System."
                             "Int32,System.Int32)"));
// The two conversions return a bool, which ConvertTexture hands on to its caller; the copies above
// return nothing.
Call<bool(Texture*, Texture*)>
    convertFull(GRAPHICS_CALL("ConvertTexture_Full(DazazEngine.Texture,DazazEngine.Texture)"));
Call<bool(Texture*, int32_t, Texture*, int32_t)> convertSlice(
    GRAPHICS_CALL("ConvertTexture_Slice(DazazEngine.Texture,System.Int32,DazazEngine.Texture,System.Int32)"));
Call<void(Rendering::CommandBuffer*)>
    executeCommandBuffer(GRAPHICS_CALL("ExecuteCommandBuffer(DazazEngine.Rendering.CommandBuffer)"));

Call<void()> setNullRT(GRAPHICS_CALL("Internal_SetNullRT()"));
// A mip level selects a level of the bound surfaces and halves their size
// for the viewport: one outside a texture's possible levels is refused.
ro2ded::CheckedInternalCall<void(RenderBuffer*, RenderBuffer*, int32_t, CubemapFace, int32_t)>
    setRTSimple(GRAPHICS_CALL("Internal_SetRTSimple(DazazEngine.RenderBuffer&,DazazEngine.RenderBuffer&,System."
                              "Int32,DazazEngine.CubemapFace,System.Int32)"),
                "SetRenderTarget(mipLevel)[range 0 31] [any] [any]");
// The same mip rule as for a single target. The two [any] entries stand for the face and the depth
// slice, which therefore pass untested on this route; the array and the depth buffer come before
// mipLevel and have no entry.
ro2ded::CheckedInternalCall<void(Array*, RenderBuffer*, int32_t, CubemapFace, int32_t)>
    setMRTSimple(GRAPHICS_CALL("Internal_SetMRTSimple(DazazEngine.RenderBuffer[],DazazEngine.RenderBuffer&,System."
                               "Int32,DazazEngine.CubemapFace,System.Int32)"),
                 "SetRenderTarget(mipLevel)[range 0 31] [any] [any]");
// Seven rules for the last seven parameters: the first bounds mipLevel, the other six are [any].
// The face, the actions and the array lengths are checked by GraphicsSetRenderTargetFromSetup
// instead, which has to finish before this entry is called. Adding a parameter means adding a rule
// in the same position.
ro2ded::CheckedInternalCall<void(Array*, RenderBuffer*, int32_t, CubemapFace, int32_t, Array*, Array*,
                                 RenderBufferLoadAction, RenderBufferStoreAction)>
    setMRTFullSetup(
        GRAPHICS_CALL("Internal_SetMRTFullSetup(DazazEngine.RenderBuffer[],DazazEngine.RenderBuffer&,System.Int32,"
                      "DazazEngine.CubemapFace,System.Int32,DazazEngine.Rendering.RenderBufferLoadAction[],"
                      "DazazEngine.Rendering.RenderBufferStoreAction[],DazazEngine.Rendering.RenderBufferLoadAction,"
                      "DazazEngine.Rendering.RenderBufferStoreAction)"),
        "SetRenderTarget(mipLevel)[range 0 31] [any] [any] [any] [any] [any] [any]");
// Both getters return nothing and write the buffer through the pointer, so the wrappers below
// supply a zeroed local and return it by value.
Call<void(RenderBuffer*)> activeColorBuffer(GRAPHICS_CALL("GetActiveColorBuffer(DazazEngine.RenderBuffer&)"));
Call<void(RenderBuffer*)> activeDepthBuffer(GRAPHICS_CALL("GetActiveDepthBuffer(DazazEngine.RenderBuffer&)"));
// The texture and buffer variants are separate native entries under different names; the managed
// SetRandomWriteTarget overloads choose between them by the type of the second argument. Only the
// buffer variant has a flag for the counter.
Call<void(int32_t, RenderTexture*)>
    setRandomWriteTargetRT(GRAPHICS_CALL("Internal_SetRandomWriteTargetRT(System.Int32,DazazEngine.RenderTexture)"));
Call<void(int32_t, ComputeBuffer*, bool)> setRandomWriteTargetBuffer(
    GRAPHICS_CALL("Internal_SetRandomWriteTargetBuffer(System.Int32,DazazEngine.ComputeBuffer,System.Boolean)"));
Call<void()> clearRandomWriteTargets(GRAPHICS_CALL("ClearRandomWriteTargets()"));
Call<GraphicsTier()> getActiveTier(GRAPHICS_CALL("get_activeTier()"));
// Shader programs are chosen by tier: one no program has would draw nothing.
ro2ded::CheckedInternalCall<void(GraphicsTier)>
    setActiveTier(GRAPHICS_CALL("set_activeTier(DazazEngine.Rendering.GraphicsTier)"),
                  "[enum DazazEngine.Rendering.GraphicsTier]");
#undef GRAPHICS_CALL

// These four read and write the actions attached to a RenderBuffer. The actions cross as int32_t,
// so the callers convert to and from the enumerations. RenderTargetSetup uses the getters to
// collect actions and the setters to put 0 back into the colour buffers.
Call<int32_t(RenderBuffer*)> getLoadAction("DazazEngine.RenderBufferHelper::GetLoadAction(DazazEngine.RenderBuffer&)");
Call<void(RenderBuffer*, int32_t)>
    setLoadAction("DazazEngine.RenderBufferHelper::SetLoadAction(DazazEngine.RenderBuffer&,System.Int32)");
Call<int32_t(RenderBuffer*)>
    getStoreAction("DazazEngine.RenderBufferHelper::GetStoreAction(DazazEngine.RenderBuffer&)");
Call<void(RenderBuffer*, int32_t)>
    setStoreAction("DazazEngine.RenderBufferHelper::SetStoreAction(DazazEngine.RenderBuffer&,System.Int32)");

// Shared by the array and the list form, so a null argument is reported under the same parameter
// name whichever one the caller used.
constexpr const char* kMatricesParameter = "matrices";
constexpr const char* kInstancingUnsupported = "Instancing is not supported by the current graphics device.";
constexpr const char* kSubMeshOutOfRange = "Submesh index is out of range.";
// The {0} in this text and the next is filled by RaiseFormattedOutOfRange with the limit that was
// exceeded. For the count message that limit may be the array's length and not the device maximum.
constexpr const char* kCountOutOfRange = "Count must be in the range of 0 to {0}.";
constexpr const char* kListTooLong = "The number of matrices in the list must not exceed {0}.";
// These words are put into the "Bad {0} LoadAction" and "Bad {0} StoreAction" messages to tell
// which buffer the refused action belonged to.
constexpr const char* kColorWord = "color";
constexpr const char* kDepthWord = "depth";

// Checks shared by the array and indirect instanced forms.
void CheckInstancedDraw(Mesh* mesh, int32_t submeshIndex, Material* material)
{
    // Device support is asked first, so on a device without instancing the caller gets the
    // invalid-operation error even when the mesh or the material is missing as well.
    if (!SystemInfo::get_supportsInstancing())
        ro2ded::RaiseInvalidOperationException(kInstancingUnsupported);
    // Has to stand before the submesh test, which calls get_subMeshCount on this mesh. The
    // comparison goes through ObjectEqual and not a bare pointer test, so the engine's own idea of
    // equality to null decides.
    if (Object::ObjectEqual(mesh, nullptr))
        ro2ded::RaiseArgumentNullException("mesh");
    // Indexes are zero-based and the count itself is already outside: a mesh with 2 submeshes
    // accepts 0 and 1 and refuses 2 and -1.
    if (submeshIndex < 0 || submeshIndex >= mesh->get_subMeshCount())
        ro2ded::RaiseArgumentOutOfRangeException("submeshIndex", kSubMeshOutOfRange);
    if (Object::ObjectEqual(material, nullptr))
        ro2ded::RaiseArgumentNullException("material");
}

// Boxes the value so that String::Format can put it in place of {0}, then raises with the finished
// text. With kCountOutOfRange and a value of 20 the message reads "Count must be in the range of 0
// to 20." The function is marked noreturn, and its callers rely on that: they carry on with the
// accepted case straight after the call.
[[noreturn]] void RaiseFormattedOutOfRange(const char* paramName, const char* format, int32_t value)
{
    System::String* message = System::String::Format(System::String::New(format), ro2ded::Box(value));
    ro2ded::RaiseArgumentOutOfRangeException(paramName, message->ToUtf8().c_str());
}

// Lets the two Take methods ask for an array by its action type alone. A length of 0 is passed on
// as it is and is not treated specially.
template <typename T> System::ArrayOf<T>* NewActions(int32_t length)
{
    return System::ArrayOf<T>::New(length);
}
} // namespace GraphicsCalls

// The managed name is made of the namespace DazazEngine.Rendering and the name given here, unlike
// the Graphics records below, which use kEngineNamespace. GraphicsDrawMeshCore stores this
// enumeration in its record as an int32_t.
void Rendering::DefineClass(ro2ded::ClassBuilder<ShadowCastingMode>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Rendering", "ShadowCastingMode")
        .Value("Off", ShadowCastingMode::Off)
        .Value("On", ShadowCastingMode::On)
        .Value("TwoSided", ShadowCastingMode::TwoSided)
        .Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
}
// The namespace and name registered here also appear, written out, in the signature string of
// setMRTFullSetup, so a rename has to cover both places.
void Rendering::DefineClass(ro2ded::ClassBuilder<RenderBufferLoadAction>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Rendering", "RenderBufferLoadAction")
        .Value("Load", RenderBufferLoadAction::Load)
        .Value("DontCare", RenderBufferLoadAction::DontCare);
}
void Rendering::DefineClass(ro2ded::ClassBuilder<RenderBufferStoreAction>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Rendering", "RenderBufferStoreAction")
        .Value("Store", RenderBufferStoreAction::Store)
        .Value("DontCare", RenderBufferStoreAction::DontCare);
}
// The constraint text of setActiveTier refers to this enumeration as
// DazazEngine.Rendering.GraphicsTier, which is the namespace and name given here. Keep the two
// spellings the same.
void Rendering::DefineClass(ro2ded::ClassBuilder<GraphicsTier>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Rendering", "GraphicsTier")
        .Value("Tier1", GraphicsTier::Tier1)
        .Value("Tier2", GraphicsTier::Tier2)
        .Value("Tier3", GraphicsTier::Tier3);
}

// Publishes the record that drawMeshMatrix receives by address. GraphicsDrawMeshCore fills each of
// the fields listed here; a field added to the struct needs a line here and an assignment there.
// The anchor is registered as an instance id, so the record refers to no managed object.
void Internal_DrawMeshMatrixArguments::DefineClass(ro2ded::ClassBuilder<Internal_DrawMeshMatrixArguments>& c)
{
    using A = Internal_DrawMeshMatrixArguments;
    c.Name(kEngineAssembly, kEngineNamespace, "Internal_DrawMeshMatrixArguments")
        .Field("layer", &A::layer)
        .Field("submeshIndex", &A::submeshIndex)
        .Field("matrix", &A::matrix)
        .Field("castShadows", &A::castShadows)
        .Field("receiveShadows", &A::receiveShadows)
        .Field("probeAnchorInstanceId", &A::probeAnchorInstanceId)
        .Field("useLightProbes", &A::useLightProbes);
}

// Publishes the record behind the DrawTexture overloads. Unlike the mesh record it holds the
// texture and the material themselves, so these two fields are references to managed objects and
// have to be registered along with the plain values.
void Internal_DrawTextureArguments::DefineClass(ro2ded::ClassBuilder<Internal_DrawTextureArguments>& c)
{
    using A = Internal_DrawTextureArguments;
    c.Name(kEngineAssembly, kEngineNamespace, "Internal_DrawTextureArguments")
        .Field("screenRect", &A::screenRect)
        .Field("sourceRect", &A::sourceRect)
        .Field("leftBorder", &A::leftBorder)
        .Field("rightBorder", &A::rightBorder)
        .Field("topBorder", &A::topBorder)
        .Field("bottomBorder", &A::bottomBorder)
        .Field("color", &A::color)
        .Field("pass", &A::pass)
        .Field("texture", &A::texture)
        .Field("material", &A::material);
}

// RenderTargetSetup

void RenderTargetSetup::RenderTargetSetupConstructFull(System::ArrayOf<RenderBuffer>* colors, RenderBuffer depthBuffer,
                                                       int32_t mip, CubemapFace face,
                                                       System::ArrayOf<Rendering::RenderBufferLoadAction>* loads,
                                                       System::ArrayOf<Rendering::RenderBufferStoreAction>* stores,
                                                       Rendering::RenderBufferLoadAction depthLoadAction,
                                                       Rendering::RenderBufferStoreAction depthStoreAction)
{
    // Stores the arguments without any test: null arrays, arrays of different lengths and unknown
    // actions are accepted here and raise only when the setup is given to SetRenderTarget. The
    // arrays are kept by reference, so later changes to their elements show in the setup. There is
    // no slice parameter, and depthSlice starts at 0.
    color = colors;
    depth = depthBuffer;
    mipLevel = mip;
    cubemapFace = int32_t(face);
    depthSlice = 0;
    colorLoad = loads;
    colorStore = stores;
    depthLoad = depthLoadAction;
    depthStore = depthStoreAction;
}

// The constructor body that the shorter forms end in. It collects the actions from the buffers
// themselves, where the full form takes them as arguments. The colour array is changed in the
// process: both Take methods set its buffers' actions to 0 after reading them. The depth buffer is
// treated differently and only read.
void RenderTargetSetup::RenderTargetSetupConstruct(System::ArrayOf<RenderBuffer>* colors, RenderBuffer depthBuffer,
                                                   int32_t mip, CubemapFace face)
{
    // Comes first, so a null colour array raises here before a field of the setup has been
    // written.
    colorLoad = RenderTargetSetupTakeLoadActions(colors);
    colorStore = RenderTargetSetupTakeStoreActions(colors);
    // Read through a copy: the depth buffer itself keeps its actions.
    RenderBuffer depthCopy = depthBuffer;
    // The helper returns a plain integer that is cast without a check. An unexpected value is
    // caught later, when GraphicsSetRenderTargetFromSetup validates depthLoad and depthStore.
    depthLoad = Rendering::RenderBufferLoadAction(GraphicsCalls::getLoadAction(&depthCopy));
    depthStore = Rendering::RenderBufferStoreAction(GraphicsCalls::getStoreAction(&depthCopy));
    // The same array the caller passed, not a copy, by now with its buffers' actions set to 0.
    // colorLoad and colorStore were allocated with its length, so the length comparisons at
    // binding hold for a setup that is left as built.
    color = colors;
    depth = depthBuffer;
    mipLevel = mip;
    cubemapFace = int32_t(face);
    depthSlice = 0;
}

// Uses mip 0 and the face value -1. Binding accepts -1 besides the faces 0 to 5, so this default
// passes the face check there.
void RenderTargetSetup::RenderTargetSetupConstructArray(System::ArrayOf<RenderBuffer>* colors, RenderBuffer depthBuffer)
{
    RenderTargetSetupConstruct(colors, depthBuffer, 0, CubemapFace(-1));
}
void RenderTargetSetup::RenderTargetSetupConstructArrayMip(System::ArrayOf<RenderBuffer>* colors,
                                                           RenderBuffer depthBuffer, int32_t mip)
{
    RenderTargetSetupConstruct(colors, depthBuffer, mip, CubemapFace(-1));
}
// Wraps a single colour buffer by way of the one-face form, with the same defaults of mip 0 and
// face -1 as the array form.
void RenderTargetSetup::RenderTargetSetupConstructOne(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
{
    RenderTargetSetupConstructOneFace(colorBuffer, depthBuffer, 0, CubemapFace(-1));
}
void RenderTargetSetup::RenderTargetSetupConstructOneMip(RenderBuffer colorBuffer, RenderBuffer depthBuffer,
                                                         int32_t mip)
{
    RenderTargetSetupConstructOneFace(colorBuffer, depthBuffer, mip, CubemapFace(-1));
}
// The binding call for setups takes an array, so one buffer is put into a new array of length 1.
// The Take methods then work on the element of this array, and the setup ends up with three
// parallel arrays of length 1.
void RenderTargetSetup::RenderTargetSetupConstructOneFace(RenderBuffer colorBuffer, RenderBuffer depthBuffer,
                                                          int32_t mip, CubemapFace face)
{
    auto* colors = System::ArrayOf<RenderBuffer>::New(1);
    colors->Data()[0] = colorBuffer;
    RenderTargetSetupConstruct(colors, depthBuffer, mip, face);
}
void RenderTargetSetup::RenderTargetSetupConstructOneSlice(RenderBuffer colorBuffer, RenderBuffer depthBuffer,
                                                           int32_t mip, CubemapFace face, int32_t slice)
{
    // Has to run before the slice is assigned: the common constructor body sets depthSlice to 0
    // and would wipe out a value stored earlier.
    RenderTargetSetupConstructOneFace(colorBuffer, depthBuffer, mip, face);
    depthSlice = slice;
}

// Moves the load actions from the buffers into a new array with one entry for each buffer, index
// by index. A buffer whose action is 2 gives actions[i] = 2 and is then set to 0, so a second
// setup made from the same array would collect 0 for it. A null array raises through NullCheck; an
// empty one gives an empty result, which binding later refuses because there are no colour
// buffers.
System::ArrayOf<Rendering::RenderBufferLoadAction>*
RenderTargetSetup::RenderTargetSetupTakeLoadActions(System::ArrayOf<RenderBuffer>* buffers)
{
    const int32_t length = ro2ded::NullCheck(buffers)->get_Length();
    auto* actions = GraphicsCalls::NewActions<Rendering::RenderBufferLoadAction>(length);
    for (int32_t i = 0; i < length; ++i)
    {
        // A pointer to the element itself, not to a local copy, so that the reset below lands in
        // the caller's array.
        RenderBuffer* buffer = &buffers->Data()[i];
        actions->Data()[i] = Rendering::RenderBufferLoadAction(GraphicsCalls::getLoadAction(buffer));
        // Must follow the read above; the other way round would collect 0 for each buffer and lose
        // the requested action.
        GraphicsCalls::setLoadAction(buffer, 0);
    }
    return actions;
}

// The same move for the store actions. It reads and resets only those, so it does not matter
// whether it runs before or after the load version; each has to run exactly once for a setup,
// because a repeat would find the values already set to 0.
System::ArrayOf<Rendering::RenderBufferStoreAction>*
RenderTargetSetup::RenderTargetSetupTakeStoreActions(System::ArrayOf<RenderBuffer>* buffers)
{
    const int32_t length = ro2ded::NullCheck(buffers)->get_Length();
    auto* actions = GraphicsCalls::NewActions<Rendering::RenderBufferStoreAction>(length);
    for (int32_t i = 0; i < length; ++i)
    {
        RenderBuffer* buffer = &buffers->Data()[i];
        // The element is read through the helper and cast unchecked, as with the load actions.
        // GraphicsValidateStoreAction tests the value when the setup is bound.
        actions->Data()[i] = Rendering::RenderBufferStoreAction(GraphicsCalls::getStoreAction(buffer));
        GraphicsCalls::setStoreAction(buffer, 0);
    }
    return actions;
}

// The setup contains managed arrays and is refused for marshalling altogether. Neither parameter
// is used, so the caller gets the exception whatever it passes.
void RenderTargetSetup::MarshalToNative(const RenderTargetSetup*, void*)
{
    ro2ded::RaiseMarshalDirectiveException("Cannot marshal field 'color' of type 'RenderTargetSetup'.");
}
void RenderTargetSetup::MarshalFromNative(const void*, RenderTargetSetup*)
{
    // Raises the same exception as the other direction. The null arguments do no harm because
    // MarshalToNative never looks at them.
    MarshalToNative(nullptr, nullptr);
}

// The constructor bodies are told apart on the managed side by their parameters, while here each
// has a C++ name of its own, so no casts are needed to pick one. The two marshalling methods are
// not part of this chain.
void RenderTargetSetup::DefineClass(ro2ded::ClassBuilder<RenderTargetSetup>& c)
{
    using S = RenderTargetSetup;
    c.Name(kEngineAssembly, kEngineNamespace, "RenderTargetSetup")
        .Field("color", &S::color, ro2ded::kFieldPublic)
        .Field("depth", &S::depth, ro2ded::kFieldPublic)
        .Field("mipLevel", &S::mipLevel, ro2ded::kFieldPublic)
        .Field("cubemapFace", &S::cubemapFace, ro2ded::kFieldPublic)
        .Field("depthSlice", &S::depthSlice, ro2ded::kFieldPublic)
        .Field("colorLoad", &S::colorLoad, ro2ded::kFieldPublic)
        .Field("colorStore", &S::colorStore, ro2ded::kFieldPublic)
        .Field("depthLoad", &S::depthLoad, ro2ded::kFieldPublic)
        .Field("depthStore", &S::depthStore, ro2ded::kFieldPublic)
        .ConstructorBody(&S::RenderTargetSetupConstructFull)
        .ConstructorBody(&S::RenderTargetSetupConstruct)
        .ConstructorBody(&S::RenderTargetSetupConstructArray)
        .ConstructorBody(&S::RenderTargetSetupConstructArrayMip)
        .ConstructorBody(&S::RenderTargetSetupConstructOne)
        .ConstructorBody(&S::RenderTargetSetupConstructOneMip)
        .ConstructorBody(&S::RenderTargetSetupConstructOneFace)
        .ConstructorBody(&S::RenderTargetSetupConstructOneSlice);
}

// Graphics: statics

void Graphics::GraphicsStaticInit()
{
    // Fetches the device limit once and keeps it in a static. The instanced array and list cores
    // obtain the limit through GetMaxInstanceCount, and the indirect core calls EnsureStatics
    // before its checks.
    GraphicsMaxInstanceCount = GraphicsCalls::maxInstanceCount();
}

// Queued mesh draws: every short form fills its defaults and calls the next
// longer one.

void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer)
{
    // Supplies no camera, submesh 0, no property block, and true for casting, receiving and light
    // probes. The three bools select the bool overload, because a bool does not convert to the
    // ShadowMode enumeration.
    DrawMesh(mesh, position, rotation, material, layer, nullptr, 0, nullptr, true, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera)
{
    DrawMesh(mesh, position, rotation, material, layer, camera, 0, nullptr, true, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex)
{
    // From here on the caller chooses the submesh. The index is not checked in the DrawMesh
    // family; it is copied into the record as given, unlike in the instanced draws, which compare
    // it with the mesh's submesh count.
    DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, nullptr, true, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties)
{
    DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties, true, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows)
{
    DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows,
                        bool receiveShadows)
{
    DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows,
             true);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows,
                        bool receiveShadows, bool useLightProbes)
{
    // Where the bool family joins the ShadowMode family: true becomes On and false becomes Off.
    // The other two modes, TwoSided and ShadowsOnly, can be reached only through the ShadowMode
    // overloads. No probe anchor can be given on this route, hence the nullptr.
    DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties,
             castShadows ? ShadowMode::On : ShadowMode::Off, receiveShadows, nullptr, useLightProbes);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows)
{
    // An omitted receiveShadows means true, an omitted anchor means none and omitted light probes
    // mean true, the same defaults as in the bool family.
    DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows, true, nullptr,
             true);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                        bool receiveShadows)
{
    DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows,
             nullptr, true);
}
// Has eleven parameters, just like the longest bool form, and differs from it in the ninth and the
// eleventh. A call is resolved by whether castShadows is a bool or a ShadowMode.
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                        bool receiveShadows, DazazEngine::Object* probeAnchor)
{
    DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows,
             probeAnchor, true);
}
void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                        Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                        bool receiveShadows, DazazEngine::Object* probeAnchor, bool useLightProbes)
{
    // The end of the position and rotation family: the pair becomes a matrix with scale one. A
    // caller that needs a scaled mesh has to use the matrix forms, which pass their matrix on
    // unchanged.
    GraphicsDrawMeshCore(mesh, Matrix4x4::Matrix4x4FromTRS(position, rotation, Vector3::Vector3One()), material, layer,
                         camera, submeshIndex, properties, castShadows, receiveShadows, probeAnchor, useLightProbes);
}

// The matrix family repeats the position family with one parameter fewer and the same defaults. It
// does not pass through the position forms; the two meet only in GraphicsDrawMeshCore.
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer)
{
    DrawMesh(mesh, matrix, material, layer, nullptr, 0, nullptr, true, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera)
{
    DrawMesh(mesh, matrix, material, layer, camera, 0, nullptr, true, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex)
{
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, nullptr, true, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex, MaterialPropertyBlock* properties)
{
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, true, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows)
{
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, true, true);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows, bool receiveShadows)
{
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows, true);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows, bool receiveShadows,
                        bool useLightProbes)
{
    // The same translation of the bool into On or Off as in the position family. A change to this
    // mapping has to be made in both places, or the two families would draw different shadows for
    // the same flag.
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties,
             castShadows ? ShadowMode::On : ShadowMode::Off, receiveShadows, nullptr, useLightProbes);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows)
{
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, true, nullptr, true);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                        bool receiveShadows)
{
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows, nullptr,
             true);
}
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                        bool receiveShadows, DazazEngine::Object* probeAnchor)
{
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows, probeAnchor,
             true);
}
// The longest matrix form, the one the others of this family arrive at. It adds no defaults, so
// what is passed here reaches the record as it stands.
void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                        bool receiveShadows, DazazEngine::Object* probeAnchor, bool useLightProbes)
{
    GraphicsDrawMeshCore(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows,
                         probeAnchor, useLightProbes);
}

// Packs the draw settings into one record and sends it with the object references beside it.
// Nothing is validated on the managed side: a null mesh or material and any layer or submesh index
// go through to the native call. The public DrawMesh overloads, with position or with matrix, all
// end here.
void Graphics::GraphicsDrawMeshCore(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                                    int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                                    bool receiveShadows, DazazEngine::Object* probeAnchor, bool useLightProbes)
{
    // The braces zero the record first, so a field added later without an assignment here would
    // hold 0 and not a random value.
    Internal_DrawMeshMatrixArguments arguments{};
    arguments.layer = layer;
    arguments.submeshIndex = submeshIndex;
    arguments.matrix = matrix;
    // The record stores both shadow settings as integers. castShadows keeps the number of its
    // mode, while receiveShadows is reduced to 1 or 0.
    arguments.castShadows = int32_t(castShadows);
    arguments.receiveShadows = receiveShadows ? 1 : 0;
    // A destroyed anchor counts as none.
    arguments.probeAnchorInstanceId = DazazEngine::Object::ObjectNotEqual(probeAnchor, nullptr)
                                          ? DazazEngine::Object::ObjectGetInstanceID(probeAnchor)
                                          : 0;
    arguments.useLightProbes = useLightProbes;
    // The record is a local passed by address and is gone once this method returns.
    GraphicsCalls::drawMeshMatrix(&arguments, properties, material, mesh, camera);
}

// Immediate and procedural draws.

void Graphics::DrawMeshNow(Mesh* mesh, Vector3 position, Quaternion rotation)
{
    // A material index of -1 stands for an index the caller did not give; the matrix form uses the
    // same value. It is handed to the native call unchanged.
    DrawMeshNow(mesh, position, rotation, -1);
}
void Graphics::DrawMeshNow(Mesh* mesh, Vector3 position, Quaternion rotation, int32_t materialIndex)
{
    // The index moves ahead of the position and the rotation, to match the native order. Both
    // values must consist of finite numbers, or the rule attached to drawMeshNow1 refuses the
    // call.
    GraphicsCalls::drawMeshNow1(mesh, materialIndex, &position, &rotation);
}
void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix)
{
    DrawMeshNow(mesh, matrix, -1);
}
void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex)
{
    // The matrix goes across as it is, with one finite rule covering it, so a single entry that is
    // not a number is enough to have the draw refused.
    GraphicsCalls::drawMeshNow2(mesh, materialIndex, &matrix);
}
void Graphics::DrawProcedural(MeshTopology topology, int32_t vertexCount)
{
    // One instance by default. In the longer form an instance count or vertex count of 0 passes
    // the range rule, while -1 is refused by it.
    DrawProcedural(topology, vertexCount, 1);
}
void Graphics::DrawProcedural(MeshTopology topology, int32_t vertexCount, int32_t instanceCount)
{
    GraphicsCalls::drawProcedural(topology, vertexCount, instanceCount);
}
void Graphics::DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs)
{
    // Reads the arguments from the start of the buffer unless the caller gives an offset. A null
    // buffer is not caught here, in contrast to DrawMeshInstancedIndirect.
    DrawProceduralIndirect(topology, bufferWithArgs, 0);
}
void Graphics::DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset)
{
    GraphicsCalls::drawProceduralIndirect(topology, bufferWithArgs, argsOffset);
}

// Instanced draws.

void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                 System::ArrayOf<Matrix4x4>* matrices)
{
    // The count is the full length of the array, so an array longer than the device limit raises
    // instead of being drawn in part. Because the length is needed at once, a null array raises
    // through NullCheck here, before any other check; the forms with an explicit count report it
    // as a null argument named matrices.
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, ro2ded::NullCheck(matrices)->get_Length(), nullptr,
                      ShadowMode::On, true, 0, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                 System::ArrayOf<Matrix4x4>* matrices, int32_t count)
{
    // With an explicit count the array may be larger than the draw, which lets a caller reuse one
    // big array. The defaults are no property block, shadows On, receiving true, layer 0 and no
    // camera.
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, count, nullptr, ShadowMode::On, true, 0, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                 System::ArrayOf<Matrix4x4>* matrices, int32_t count, MaterialPropertyBlock* properties)
{
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, count, properties, ShadowMode::On, true, 0, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                 System::ArrayOf<Matrix4x4>* matrices, int32_t count, MaterialPropertyBlock* properties,
                                 ShadowMode castShadows)
{
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, count, properties, castShadows, true, 0, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                 System::ArrayOf<Matrix4x4>* matrices, int32_t count, MaterialPropertyBlock* properties,
                                 ShadowMode castShadows, bool receiveShadows)
{
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, count, properties, castShadows, receiveShadows, 0,
                      nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                 System::ArrayOf<Matrix4x4>* matrices, int32_t count, MaterialPropertyBlock* properties,
                                 ShadowMode castShadows, bool receiveShadows, int32_t layer)
{
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, count, properties, castShadows, receiveShadows, layer,
                      nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                 System::ArrayOf<Matrix4x4>* matrices, int32_t count, MaterialPropertyBlock* properties,
                                 ShadowMode castShadows, bool receiveShadows, int32_t layer, Camera* camera)
{
    // The end of the array family. The list family does not come through here; it calls the same
    // core after fetching its array.
    GraphicsDrawMeshInstancedCore(mesh, submeshIndex, material, matrices, count, properties, castShadows,
                                  receiveShadows, layer, camera);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices)
{
    // The list forms have no count parameter: the number of instances is the list's own count,
    // read later in the list core. The remaining defaults are those of the array forms.
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, nullptr, ShadowMode::On, true, 0, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                 MaterialPropertyBlock* properties)
{
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, properties, ShadowMode::On, true, 0, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                 MaterialPropertyBlock* properties, ShadowMode castShadows)
{
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, properties, castShadows, true, 0, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                 MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows)
{
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, properties, castShadows, receiveShadows, 0, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                 MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows,
                                 int32_t layer)
{
    DrawMeshInstanced(mesh, submeshIndex, material, matrices, properties, castShadows, receiveShadows, layer, nullptr);
}
void Graphics::DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                 MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows,
                                 int32_t layer, Camera* camera)
{
    // A null list gets this far unharmed, because the list forms above do not touch it; the list
    // core then raises the null-argument error.
    GraphicsDrawMeshInstancedListCore(mesh, submeshIndex, material, matrices, properties, castShadows, receiveShadows,
                                      layer, camera);
}

void Graphics::GraphicsDrawMeshInstancedCore(Mesh* mesh, int32_t submeshIndex, Material* material,
                                             System::ArrayOf<Matrix4x4>* matrices, int32_t count,
                                             MaterialPropertyBlock* properties, ShadowMode castShadows,
                                             bool receiveShadows, int32_t layer, Camera* camera)
{
    using namespace GraphicsCalls;
    // The limit is fetched before the checks, though it is used only once they have passed.
    const int32_t maxCount = GetMaxInstanceCount();
    CheckInstancedDraw(mesh, submeshIndex, material);
    // A separate demand on the material: device support alone is not enough. It comes after
    // CheckInstancedDraw, which has already refused a missing material, so the call through the
    // pointer has an object to work on.
    if (!material->get_enableInstancing())
        ro2ded::RaiseInvalidOperationException("Material needs to enable instancing for use with DrawMeshInstanced.");
    if (matrices == nullptr)
        ro2ded::RaiseArgumentNullException(kMatricesParameter);
    // The smaller of the two bounds applies. With a device limit of 100 and an array of 20
    // matrices the limit is 20, so a count of 25 raises with "0 to 20" in the message, and a count
    // of 20 is accepted.
    const int32_t limit = Mathf::MathfMinInt(maxCount, matrices->get_Length());
    if (count < 0 || count > limit)
        RaiseFormattedOutOfRange("count", kCountOutOfRange, limit);
    // Nothing to draw, but only after all checks: a count of 0 with a bad mesh or a material
    // without instancing still raises.
    if (count == 0)
        return;
    drawMeshInstanced(mesh, submeshIndex, material, matrices, count, properties, castShadows, receiveShadows, layer,
                      camera);
}

void Graphics::GraphicsDrawMeshInstancedListCore(Mesh* mesh, int32_t submeshIndex, Material* material,
                                                 MatrixList* matrices, MaterialPropertyBlock* properties,
                                                 ShadowMode castShadows, bool receiveShadows, int32_t layer,
                                                 Camera* camera)
{
    using namespace GraphicsCalls;
    const int32_t maxCount = GetMaxInstanceCount();
    // Must precede get_Count below. Here a null list is reported before missing device support,
    // whereas the array core tests the device first.
    if (matrices == nullptr)
        ro2ded::RaiseArgumentNullException(kMatricesParameter);
    // Before any other check: an oversized list fails even without instancing.
    if (matrices->get_Count() > maxCount)
        RaiseFormattedOutOfRange(kMatricesParameter, kListTooLong, maxCount);
    // Runs only for a list within the limit. The cast is needed because the native entry returns a
    // plain object.
    auto* items = ro2ded::Cast<System::ArrayOf<Matrix4x4>>(extractArrayFromList(matrices));
    // The count comes from the list and not from the array, since the storage behind a .NET list
    // can have spare slots beyond its count. An empty list gives 0 here, so the core makes its
    // checks and then returns without drawing.
    GraphicsDrawMeshInstancedCore(mesh, submeshIndex, material, items, matrices->get_Count(), properties, castShadows,
                                  receiveShadows, layer, camera);
}

void Graphics::DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                         ComputeBuffer* bufferWithArgs)
{
    // Offset 0 and otherwise the defaults of the direct instanced forms. The bounds have no
    // default and must be given in each overload of this family.
    DrawMeshInstancedIndirect(mesh, submeshIndex, material, bounds, bufferWithArgs, 0, nullptr, ShadowMode::On, true, 0,
                              nullptr);
}
void Graphics::DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                         ComputeBuffer* bufferWithArgs, int32_t argsOffset)
{
    // From this form on the caller may choose where in the buffer the arguments start. The offset
    // is not range-checked on the way to the native call.
    DrawMeshInstancedIndirect(mesh, submeshIndex, material, bounds, bufferWithArgs, argsOffset, nullptr, ShadowMode::On,
                              true, 0, nullptr);
}
void Graphics::DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                         ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                         MaterialPropertyBlock* properties)
{
    DrawMeshInstancedIndirect(mesh, submeshIndex, material, bounds, bufferWithArgs, argsOffset, properties,
                              ShadowMode::On, true, 0, nullptr);
}
void Graphics::DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                         ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                         MaterialPropertyBlock* properties, ShadowMode castShadows)
{
    DrawMeshInstancedIndirect(mesh, submeshIndex, material, bounds, bufferWithArgs, argsOffset, properties, castShadows,
                              true, 0, nullptr);
}
void Graphics::DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                         ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                         MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows)
{
    DrawMeshInstancedIndirect(mesh, submeshIndex, material, bounds, bufferWithArgs, argsOffset, properties, castShadows,
                              receiveShadows, 0, nullptr);
}
void Graphics::DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                         ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                         MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows,
                                         int32_t layer)
{
    DrawMeshInstancedIndirect(mesh, submeshIndex, material, bounds, bufferWithArgs, argsOffset, properties, castShadows,
                              receiveShadows, layer, nullptr);
}
void Graphics::DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                         ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                         MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows,
                                         int32_t layer, Camera* camera)
{
    // The last step of the indirect family. The core is kept apart from the direct one because it
    // takes a buffer and bounds in place of matrices and a count.
    GraphicsDrawMeshInstancedIndirectCore(mesh, submeshIndex, material, bounds, bufferWithArgs, argsOffset, properties,
                                          castShadows, receiveShadows, layer, camera);
}

// Shares CheckInstancedDraw with the direct core, then requires an argument buffer. There is no
// count on this route, so there is neither a comparison with the device limit nor an early return
// for an empty draw. The material's instancing switch is not asked for here, which the direct core
// does.
void Graphics::GraphicsDrawMeshInstancedIndirectCore(Mesh* mesh, int32_t submeshIndex, Material* material,
                                                     Bounds bounds, ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                                     MaterialPropertyBlock* properties, ShadowMode castShadows,
                                                     bool receiveShadows, int32_t layer, Camera* camera)
{
    // Makes the static state ready explicitly, since this core does not call GetMaxInstanceCount.
    EnsureStatics();
    GraphicsCalls::CheckInstancedDraw(mesh, submeshIndex, material);
    if (bufferWithArgs == nullptr)
        ro2ded::RaiseArgumentNullException("bufferWithArgs");
    Bounds copy = bounds;
    GraphicsCalls::drawMeshInstancedIndirect(mesh, submeshIndex, material, &copy, bufferWithArgs, argsOffset,
                                             properties, castShadows, receiveShadows, layer, camera);
}

// Texture draws.

void Graphics::DrawTexture(Rect screenRect, Texture* texture)
{
    // No material and a pass of -1, the value the shorter forms use when the caller names no pass.
    DrawTexture(screenRect, texture, nullptr, -1);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, Material* material)
{
    DrawTexture(screenRect, texture, material, -1);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, Material* material, int32_t pass)
{
    // Sets the four borders to 0 and goes on to the border forms. The literal zeros cannot be
    // taken for a source rectangle, so this selects the overload with four borders, a material and
    // a pass.
    DrawTexture(screenRect, texture, 0, 0, 0, 0, material, pass);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder)
{
    DrawTexture(screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, nullptr, -1);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Material* material)
{
    DrawTexture(screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, material, -1);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Material* material, int32_t pass)
{
    // The forms without a source rectangle use the unit rectangle, from 0,0 with width and height
    // 1. From here on the borders, the material and the pass are carried along unchanged.
    DrawTexture(screenRect, texture, Rect{0.0f, 0.0f, 1.0f, 1.0f}, leftBorder, rightBorder, topBorder, bottomBorder,
                material, pass);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder)
{
    DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, nullptr, -1);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Material* material)
{
    DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, material, -1);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Material* material, int32_t pass)
{
    // The tint for callers that give no colour is a half grey with half alpha, not white. It is
    // written in bytes and widened to Color because the core takes a Color; the core narrows it to
    // bytes again.
    const Color tint = Color32{128, 128, 128, 128}.ToColor();
    GraphicsDrawTextureCore(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, tint,
                            material, pass);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Color color)
{
    // With a colour given, the route goes straight to the longest colour form and the grey default
    // above plays no part. A caller that passes white therefore gets a different tint from one
    // that passes no colour.
    DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color, nullptr, -1);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Color color, Material* material)
{
    DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color, material, -1);
}
void Graphics::DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Color color, Material* material, int32_t pass)
{
    GraphicsDrawTextureCore(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color,
                            material, pass);
}

void Graphics::GraphicsDrawTextureCore(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder,
                                       int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, Color color,
                                       Material* material, int32_t pass)
{
    // Fills the record field by field from the arguments. Neither the texture nor the rectangles
    // and borders are tested, so a null texture travels on to the native call.
    Internal_DrawTextureArguments arguments{};
    arguments.screenRect = screenRect;
    arguments.sourceRect = sourceRect;
    arguments.leftBorder = leftBorder;
    arguments.rightBorder = rightBorder;
    arguments.topBorder = topBorder;
    arguments.bottomBorder = bottomBorder;
    // The record keeps the tint as four bytes, so a Color loses its finer steps at this point.
    arguments.color = Color32::FromColor(color);
    arguments.pass = pass;
    arguments.texture = texture;
    arguments.material = material;
    Internal_DrawTexture(&arguments);
}

// A step of its own that takes a finished record by address. Whoever calls it directly is
// responsible for filling each field, including the tint and the pass, for which the overloads
// would have supplied defaults.
void Graphics::Internal_DrawTexture(Internal_DrawTextureArguments* arguments)
{
    GraphicsCalls::drawTexture(arguments);
}

// Blits and copies.

void Graphics::Blit(Texture* source, RenderTexture* dest)
{
    // The plain copy has its own native entry and uses no material. The forms with a material go
    // to blitMaterial instead, so this is not simply their short form.
    GraphicsCalls::blit(source, dest);
}
void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material)
{
    Blit(source, dest, material, -1);
}
void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material, int32_t pass)
{
    // The closing true marks a call in which a destination was named. It is passed even when dest
    // is null, which is what distinguishes Blit(source, null, material) from Blit(source,
    // material).
    GraphicsCalls::blitMaterial(source, dest, material, pass, true);
}
void Graphics::Blit(Texture* source, Material* material)
{
    Blit(source, material, -1);
}
void Graphics::Blit(Texture* source, Material* material, int32_t pass)
{
    // No destination at all: a null target together with false. Through the last argument the
    // native side can tell this from a null destination the caller passed on purpose.
    GraphicsCalls::blitMaterial(source, nullptr, material, pass, false);
}
void Graphics::BlitMultiTap(Texture* source, RenderTexture* dest, Material* material, System::ArrayOf<Vector2>* offsets)
{
    // The number of taps is not passed separately; the offsets array is the only carrier of it.
    // Null and empty arrays are not tested here.
    GraphicsCalls::blitMultiTap(source, dest, material, offsets);
}
void Graphics::CopyTexture(Texture* src, Texture* dst)
{
    // The four copy overloads differ in how much they narrow the work: whole textures here, then
    // one element with all its mips, one mip of one element, and finally a rectangle within such a
    // mip. Each has its own native entry, so none is built on another.
    GraphicsCalls::copyFull(src, dst);
}
void Graphics::CopyTexture(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement)
{
    GraphicsCalls::copySliceAllMips(src, srcElement, dst, dstElement);
}
void Graphics::CopyTexture(Texture* src, int32_t srcElement, int32_t srcMip, Texture* dst, int32_t dstElement,
                           int32_t dstMip)
{
    GraphicsCalls::copySlice(src, srcElement, srcMip, dst, dstElement, dstMip);
}
void Graphics::CopyTexture(Texture* src, int32_t srcElement, int32_t srcMip, int32_t srcX, int32_t srcY,
                           int32_t srcWidth, int32_t srcHeight, Texture* dst, int32_t dstElement, int32_t dstMip,
                           int32_t dstX, int32_t dstY)
{
    // Keeps the native order, source block first and destination block second. Sizes and positions
    // are not compared with the textures here.
    GraphicsCalls::copyRegion(src, srcElement, srcMip, srcX, srcY, srcWidth, srcHeight, dst, dstElement, dstMip, dstX,
                              dstY);
}
// Returns the native answer instead of raising, so the caller has to look at the result to learn
// whether the conversion took place.
bool Graphics::ConvertTexture(Texture* src, Texture* dst)
{
    return GraphicsCalls::convertFull(src, dst);
}
bool Graphics::ConvertTexture(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement)
{
    return GraphicsCalls::convertSlice(src, srcElement, dst, dstElement);
}
void Graphics::ExecuteCommandBuffer(Rendering::CommandBuffer* buffer)
{
    GraphicsCalls::executeCommandBuffer(buffer);
}

// Render targets.

void Graphics::SetRenderTarget(RenderTexture* rt)
{
    // The texture forms default to mip 0, face -1 and slice 0. A null rt is a valid request here
    // and leads to the null-target call.
    GraphicsSetRenderTargetFromTexture(rt, 0, CubemapFace(-1), 0);
}
void Graphics::SetRenderTarget(RenderTexture* rt, int32_t mipLevel)
{
    GraphicsSetRenderTargetFromTexture(rt, mipLevel, CubemapFace(-1), 0);
}
void Graphics::SetRenderTarget(RenderTexture* rt, int32_t mipLevel, CubemapFace face)
{
    GraphicsSetRenderTargetFromTexture(rt, mipLevel, face, 0);
}
void Graphics::SetRenderTarget(RenderTexture* rt, int32_t mipLevel, CubemapFace face, int32_t depthSlice)
{
    GraphicsSetRenderTargetFromTexture(rt, mipLevel, face, depthSlice);
}
void Graphics::SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
{
    // The buffer forms use the same defaults, but go directly to the native binding without the
    // test for a missing target.
    GraphicsSetRenderTargetFromBuffers(colorBuffer, depthBuffer, 0, CubemapFace(-1), 0);
}
void Graphics::SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel)
{
    GraphicsSetRenderTargetFromBuffers(colorBuffer, depthBuffer, mipLevel, CubemapFace(-1), 0);
}
void Graphics::SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel, CubemapFace face)
{
    GraphicsSetRenderTargetFromBuffers(colorBuffer, depthBuffer, mipLevel, face, 0);
}
void Graphics::SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel, CubemapFace face,
                               int32_t depthSlice)
{
    GraphicsSetRenderTargetFromBuffers(colorBuffer, depthBuffer, mipLevel, face, depthSlice);
}
void Graphics::SetRenderTarget(System::ArrayOf<RenderBuffer>* colorBuffers, RenderBuffer depthBuffer)
{
    // Only the basic form exists for a bare array. Another mip, face or slice for several targets
    // has to be requested through a RenderTargetSetup.
    GraphicsSetRenderTargetFromArray(colorBuffers, depthBuffer, 0, CubemapFace(-1), 0);
}
void Graphics::SetRenderTarget(RenderTargetSetup setup)
{
    GraphicsSetRenderTargetFromSetup(setup);
}

// Splits a texture into its colour and depth buffers and binds these. If rt tests false, the null
// target is set and mip, face and slice are dropped: a mip of 40 goes unnoticed there, while with
// a valid texture the rule on setRTSimple, 0 to 31, refuses it.
void Graphics::GraphicsSetRenderTargetFromTexture(RenderTexture* rt, int32_t mipLevel, CubemapFace face,
                                                  int32_t depthSlice)
{
    if (DazazEngine::Object::ObjectToBool(rt))
        GraphicsSetRenderTargetFromBuffers(rt->RenderTextureGetColorBuffer(), rt->RenderTextureGetDepthBuffer(),
                                           mipLevel, face, depthSlice);
    else
        GraphicsCalls::setNullRT();
}
void Graphics::GraphicsSetRenderTargetFromBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel,
                                                  CubemapFace face, int32_t depthSlice)
{
    // The buffers are by-value parameters, so the addresses point to this call's own copies and
    // end with it.
    GraphicsCalls::setRTSimple(&colorBuffer, &depthBuffer, mipLevel, face, depthSlice);
}
void Graphics::GraphicsSetRenderTargetFromArray(System::ArrayOf<RenderBuffer>* colorBuffers, RenderBuffer depthBuffer,
                                                int32_t mipLevel, CubemapFace face, int32_t depthSlice)
{
    // The array goes over as a reference and the depth buffer by address. Unlike the setup route,
    // no length check is made here, so an empty or null array reaches the native call.
    GraphicsCalls::setMRTSimple(colorBuffers, &depthBuffer, mipLevel, face, depthSlice);
}

// Checks the setup completely before it touches the native state, so a refused setup leaves the
// bound targets as they were. The order runs from the array shapes to the single actions to the
// face; the mip level is left to the rule on setMRTFullSetup.
void Graphics::GraphicsSetRenderTargetFromSetup(RenderTargetSetup setup)
{
    using namespace GraphicsCalls;
    // NullCheck is needed only in this first use of the colour array; the lines below rely on it
    // having passed.
    if (ro2ded::NullCheck(setup.color)->get_Length() == 0)
        ro2ded::RaiseArgumentException("Invalid color buffer count for SetRenderTarget");
    // The arrays are parallel, one action for each buffer. Two colour buffers with one load action
    // raise here, before the native side could pair them up wrongly.
    if (setup.color->get_Length() != ro2ded::NullCheck(setup.colorLoad)->get_Length())
        ro2ded::RaiseArgumentException("Color LoadAction and Buffer arrays have different sizes");
    if (setup.color->get_Length() != ro2ded::NullCheck(setup.colorStore)->get_Length())
        ro2ded::RaiseArgumentException("Color StoreAction and Buffer arrays have different sizes");
    // Made once and used in both loops, so the word is not built again for each buffer. The
    // validators only need it when they raise.
    System::String* colorWord = System::String::New(kColorWord);
    for (int32_t i = 0; i < setup.colorLoad->get_Length(); ++i)
        GraphicsValidateLoadAction(setup.colorLoad->Data()[i], colorWord);
    for (int32_t i = 0; i < setup.colorStore->get_Length(); ++i)
        GraphicsValidateStoreAction(setup.colorStore->Data()[i], colorWord);
    System::String* depthWord = System::String::New(kDepthWord);
    // Depth has one action of each kind, so single calls replace the loops, with the other word
    // for the message.
    GraphicsValidateLoadAction(setup.depthLoad, depthWord);
    GraphicsValidateStoreAction(setup.depthStore, depthWord);
    // One comparison covers both ends. Adding 1 maps the allowed faces -1 to 5 onto 0 to 6; a face
    // of 6 gives 7 and is refused, and -2 gives -1, which as an unsigned number is far above 7.
    if (uint32_t(setup.cubemapFace + 1) >= 7u)
        ro2ded::RaiseArgumentException("Invalid cubemap face provided to SetRenderTarget");
    // A local copy whose address can be handed out; the face is turned back from its stored
    // integer into the enumeration in the call.
    RenderBuffer depth = setup.depth;
    setMRTFullSetup(setup.color, &depth, setup.mipLevel, CubemapFace(setup.cubemapFace), setup.depthSlice,
                    setup.colorLoad, setup.colorStore, setup.depthLoad, setup.depthStore);
}

// Accepts exactly the values 0 and 2. Setting bit 1 turns 0 into 2 and leaves 2 alone, while 1
// becomes 3 and is refused, as is any value with another bit set. The gap at 1 is why this is not
// a simple range test like the one for store actions.
void Graphics::GraphicsValidateLoadAction(Rendering::RenderBufferLoadAction action, System::String* bufferWord)
{
    if ((int32_t(action) | 2) == 2)
        return;
    // The format function takes its arguments as an object array, even for one word. With "color"
    // the message reads "Bad color LoadAction provided to SetRenderTarget".
    auto* args = System::ArrayOf<System::Object*>::New(1);
    args->Data()[0] = bufferWord;
    System::String* message =
        EngineFormatString(System::String::New("Bad {0} LoadAction provided to SetRenderTarget"), args);
    ro2ded::RaiseArgumentException(message->ToUtf8().c_str());
}

// Accepts 0 and 1, which are adjacent, so one unsigned comparison is enough. A negative value such
// as -1 becomes a very large unsigned number and is refused by the same test.
void Graphics::GraphicsValidateStoreAction(Rendering::RenderBufferStoreAction action, System::String* bufferWord)
{
    if (uint32_t(action) < 2u)
        return;
    auto* args = System::ArrayOf<System::Object*>::New(1);
    args->Data()[0] = bufferWord;
    System::String* message =
        EngineFormatString(System::String::New("Bad {0} StoreAction provided to SetRenderTarget"), args);
    ro2ded::RaiseArgumentException(message->ToUtf8().c_str());
}

// Zeroes a buffer, lets the native call fill it and returns it by value. The result describes what
// was bound at the time of the call and does not follow later changes of target.
RenderBuffer Graphics::GraphicsActiveColorBuffer()
{
    RenderBuffer buffer{};
    GraphicsCalls::activeColorBuffer(&buffer);
    return buffer;
}
// The depth counterpart of the method above, through a separate native entry. A caller who wants
// to restore both targets later has to ask for each of them before changing the binding.
RenderBuffer Graphics::GraphicsActiveDepthBuffer()
{
    RenderBuffer buffer{};
    GraphicsCalls::activeDepthBuffer(&buffer);
    return buffer;
}

void Graphics::SetRandomWriteTarget(int32_t index, RenderTexture* uav)
{
    // The texture form passes a null texture on without a test, while the buffer form below
    // refuses null.
    GraphicsCalls::setRandomWriteTargetRT(index, uav);
}
void Graphics::SetRandomWriteTarget(int32_t index, ComputeBuffer* uav)
{
    // The counter is not preserved unless the caller asks for it with the third argument.
    SetRandomWriteTarget(index, uav, false);
}
void Graphics::SetRandomWriteTarget(int32_t index, ComputeBuffer* uav, bool preserveCounterValue)
{
    // Two different errors for two states: no object at all is a null argument, while an object
    // whose native pointer is gone is reported as disposed. The null test has to come first
    // because the next one reads a field of the object.
    if (uav == nullptr)
        ro2ded::RaiseArgumentNullException("uav");
    if (uav->m_Ptr.m_value == nullptr)
        ro2ded::Raise(ro2ded::New<System::ObjectDisposedException>(System::String::New("uav")));
    GraphicsCalls::setRandomWriteTargetBuffer(index, uav, preserveCounterValue);
}
void Graphics::ClearRandomWriteTargets()
{
    GraphicsCalls::clearRandomWriteTargets();
}
Rendering::GraphicsTier Graphics::get_activeTier()
{
    return GraphicsCalls::getActiveTier();
}
void Graphics::set_activeTier(Rendering::GraphicsTier value)
{
    // A value outside the tier enumeration is refused by the rule attached to this entry, so there
    // is no test here.
    GraphicsCalls::setActiveTier(value);
}

// Publishes the class with all its overloads. Where several C++ functions share a name, a
// static_cast to the exact function type picks one, since the bare name would be ambiguous. A new
// overload needs its own line, and a changed parameter list needs the cast changed too, otherwise
// the code no longer compiles. Methods without overloads, such as BlitMultiTap, are listed without
// a cast.
void Graphics::DefineClass(ro2ded::ClassBuilder<Graphics>& c)
{
    using G = Graphics;
    using V3 = Vector3;
    using Q = Quaternion;
    using M = Matrix4x4;
    using Block = MaterialPropertyBlock;
    using Matrices = System::ArrayOf<Matrix4x4>*;
    using SM = ShadowMode;
    using Buffers = System::ArrayOf<RenderBuffer>*;
    c.Name(kEngineAssembly, kEngineNamespace, "Graphics")
        .Sealed()
        .Constructor<>()
        .StaticField("GraphicsMaxInstanceCount", &G::GraphicsMaxInstanceCount, ro2ded::kFieldPrivate)
        .Method("DrawMesh", static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t)>(&G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t, Block*)>(&G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t, Block*, bool)>(&G::DrawMesh))
        .Method(
            "DrawMesh",
            static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t, Block*, bool, bool)>(&G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t, Block*, bool, bool, bool)>(
                    &G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t, Block*, SM)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t, Block*, SM, bool)>(
                                &G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t, Block*, SM, bool,
                                                 DazazEngine::Object*)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, V3, Q, Material*, int32_t, Camera*, int32_t, Block*, SM, bool,
                                                 DazazEngine::Object*, bool)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, M, Material*, int32_t)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t, Block*)>(&G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t, Block*, bool)>(&G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t, Block*, bool, bool)>(&G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t, Block*, bool, bool, bool)>(
                    &G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t, Block*, SM)>(&G::DrawMesh))
        .Method("DrawMesh",
                static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t, Block*, SM, bool)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t, Block*, SM, bool,
                                                 DazazEngine::Object*)>(&G::DrawMesh))
        .Method("DrawMesh", static_cast<void (*)(Mesh*, M, Material*, int32_t, Camera*, int32_t, Block*, SM, bool,
                                                 DazazEngine::Object*, bool)>(&G::DrawMesh))
        .Method("DrawMeshNow", static_cast<void (*)(Mesh*, V3, Q)>(&G::DrawMeshNow))
        .Method("DrawMeshNow", static_cast<void (*)(Mesh*, V3, Q, int32_t)>(&G::DrawMeshNow))
        .Method("DrawMeshNow", static_cast<void (*)(Mesh*, M)>(&G::DrawMeshNow))
        .Method("DrawMeshNow", static_cast<void (*)(Mesh*, M, int32_t)>(&G::DrawMeshNow))
        .Method("DrawProcedural", static_cast<void (*)(MeshTopology, int32_t)>(&G::DrawProcedural))
        .Method("DrawProcedural", static_cast<void (*)(MeshTopology, int32_t, int32_t)>(&G::DrawProcedural))
        .Method("DrawProceduralIndirect",
                static_cast<void (*)(MeshTopology, ComputeBuffer*)>(&G::DrawProceduralIndirect))
        .Method("DrawProceduralIndirect",
                static_cast<void (*)(MeshTopology, ComputeBuffer*, int32_t)>(&G::DrawProceduralIndirect))
        .Method("DrawMeshInstanced", static_cast<void (*)(Mesh*, int32_t, Material*, Matrices)>(&G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, Matrices, int32_t)>(&G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, Matrices, int32_t, Block*)>(&G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, Matrices, int32_t, Block*, SM)>(&G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, Matrices, int32_t, Block*, SM, bool)>(
                    &G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, Matrices, int32_t, Block*, SM, bool, int32_t)>(
                    &G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, Matrices, int32_t, Block*, SM, bool, int32_t, Camera*)>(
                    &G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, MatrixList*)>(&G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, MatrixList*, Block*)>(&G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, MatrixList*, Block*, SM)>(&G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, MatrixList*, Block*, SM, bool)>(&G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, MatrixList*, Block*, SM, bool, int32_t)>(
                    &G::DrawMeshInstanced))
        .Method("DrawMeshInstanced",
                static_cast<void (*)(Mesh*, int32_t, Material*, MatrixList*, Block*, SM, bool, int32_t, Camera*)>(
                    &G::DrawMeshInstanced))
        .Method("DrawMeshInstancedIndirect",
                static_cast<void (*)(Mesh*, int32_t, Material*, Bounds, ComputeBuffer*)>(&G::DrawMeshInstancedIndirect))
        .Method("DrawMeshInstancedIndirect",
                static_cast<void (*)(Mesh*, int32_t, Material*, Bounds, ComputeBuffer*, int32_t)>(
                    &G::DrawMeshInstancedIndirect))
        .Method("DrawMeshInstancedIndirect",
                static_cast<void (*)(Mesh*, int32_t, Material*, Bounds, ComputeBuffer*, int32_t, Block*)>(
                    &G::DrawMeshInstancedIndirect))
        .Method("DrawMeshInstancedIndirect",
                static_cast<void (*)(Mesh*, int32_t, Material*, Bounds, ComputeBuffer*, int32_t, Block*, SM)>(
                    &G::DrawMeshInstancedIndirect))
        .Method("DrawMeshInstancedIndirect",
                static_cast<void (*)(Mesh*, int32_t, Material*, Bounds, ComputeBuffer*, int32_t, Block*, SM, bool)>(
                    &G::DrawMeshInstancedIndirect))
        .Method("DrawMeshInstancedIndirect",
                static_cast<void (*)(Mesh*, int32_t, Material*, Bounds, ComputeBuffer*, int32_t, Block*, SM, bool,
                                     int32_t)>(&G::DrawMeshInstancedIndirect))
        .Method("DrawMeshInstancedIndirect",
                static_cast<void (*)(Mesh*, int32_t, Material*, Bounds, ComputeBuffer*, int32_t, Block*, SM, bool,
                                     int32_t, Camera*)>(&G::DrawMeshInstancedIndirect))
        .Method("DrawTexture", static_cast<void (*)(Rect, Texture*)>(&G::DrawTexture))
        .Method("DrawTexture", static_cast<void (*)(Rect, Texture*, Material*)>(&G::DrawTexture))
        .Method("DrawTexture", static_cast<void (*)(Rect, Texture*, Material*, int32_t)>(&G::DrawTexture))
        .Method("DrawTexture",
                static_cast<void (*)(Rect, Texture*, int32_t, int32_t, int32_t, int32_t)>(&G::DrawTexture))
        .Method("DrawTexture",
                static_cast<void (*)(Rect, Texture*, int32_t, int32_t, int32_t, int32_t, Material*)>(&G::DrawTexture))
        .Method("DrawTexture",
                static_cast<void (*)(Rect, Texture*, int32_t, int32_t, int32_t, int32_t, Material*, int32_t)>(
                    &G::DrawTexture))
        .Method("DrawTexture",
                static_cast<void (*)(Rect, Texture*, Rect, int32_t, int32_t, int32_t, int32_t)>(&G::DrawTexture))
        .Method(
            "DrawTexture",
            static_cast<void (*)(Rect, Texture*, Rect, int32_t, int32_t, int32_t, int32_t, Material*)>(&G::DrawTexture))
        .Method("DrawTexture",
                static_cast<void (*)(Rect, Texture*, Rect, int32_t, int32_t, int32_t, int32_t, Material*, int32_t)>(
                    &G::DrawTexture))
        .Method("DrawTexture",
                static_cast<void (*)(Rect, Texture*, Rect, int32_t, int32_t, int32_t, int32_t, Color)>(&G::DrawTexture))
        .Method("DrawTexture",
                static_cast<void (*)(Rect, Texture*, Rect, int32_t, int32_t, int32_t, int32_t, Color, Material*)>(
                    &G::DrawTexture))
        .Method(
            "DrawTexture",
            static_cast<void (*)(Rect, Texture*, Rect, int32_t, int32_t, int32_t, int32_t, Color, Material*, int32_t)>(
                &G::DrawTexture))
        .Method("Blit", static_cast<void (*)(Texture*, RenderTexture*)>(&G::Blit))
        .Method("Blit", static_cast<void (*)(Texture*, RenderTexture*, Material*)>(&G::Blit))
        .Method("Blit", static_cast<void (*)(Texture*, RenderTexture*, Material*, int32_t)>(&G::Blit))
        .Method("Blit", static_cast<void (*)(Texture*, Material*)>(&G::Blit))
        .Method("Blit", static_cast<void (*)(Texture*, Material*, int32_t)>(&G::Blit))
        .Method("BlitMultiTap", &G::BlitMultiTap)
        .Method("CopyTexture", static_cast<void (*)(Texture*, Texture*)>(&G::CopyTexture))
        .Method("CopyTexture", static_cast<void (*)(Texture*, int32_t, Texture*, int32_t)>(&G::CopyTexture))
        .Method("CopyTexture",
                static_cast<void (*)(Texture*, int32_t, int32_t, Texture*, int32_t, int32_t)>(&G::CopyTexture))
        .Method("CopyTexture", static_cast<void (*)(Texture*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                    Texture*, int32_t, int32_t, int32_t, int32_t)>(&G::CopyTexture))
        .Method("ConvertTexture", static_cast<bool (*)(Texture*, Texture*)>(&G::ConvertTexture))
        .Method("ConvertTexture", static_cast<bool (*)(Texture*, int32_t, Texture*, int32_t)>(&G::ConvertTexture))
        .Method("ExecuteCommandBuffer", &G::ExecuteCommandBuffer)
        .Method("SetRenderTarget", static_cast<void (*)(RenderTexture*)>(&G::SetRenderTarget))
        .Method("SetRenderTarget", static_cast<void (*)(RenderTexture*, int32_t)>(&G::SetRenderTarget))
        .Method("SetRenderTarget", static_cast<void (*)(RenderTexture*, int32_t, CubemapFace)>(&G::SetRenderTarget))
        .Method("SetRenderTarget",
                static_cast<void (*)(RenderTexture*, int32_t, CubemapFace, int32_t)>(&G::SetRenderTarget))
        .Method("SetRenderTarget", static_cast<void (*)(RenderBuffer, RenderBuffer)>(&G::SetRenderTarget))
        .Method("SetRenderTarget", static_cast<void (*)(RenderBuffer, RenderBuffer, int32_t)>(&G::SetRenderTarget))
        .Method("SetRenderTarget",
                static_cast<void (*)(RenderBuffer, RenderBuffer, int32_t, CubemapFace)>(&G::SetRenderTarget))
        .Method("SetRenderTarget",
                static_cast<void (*)(RenderBuffer, RenderBuffer, int32_t, CubemapFace, int32_t)>(&G::SetRenderTarget))
        .Method("SetRenderTarget", static_cast<void (*)(Buffers, RenderBuffer)>(&G::SetRenderTarget))
        .Method("SetRenderTarget", static_cast<void (*)(RenderTargetSetup)>(&G::SetRenderTarget))
        .Method("get_activeColorBuffer", &G::GraphicsActiveColorBuffer)
        .Method("get_activeDepthBuffer", &G::GraphicsActiveDepthBuffer)
        .Method("SetRandomWriteTarget", static_cast<void (*)(int32_t, RenderTexture*)>(&G::SetRandomWriteTarget))
        .Method("SetRandomWriteTarget", static_cast<void (*)(int32_t, ComputeBuffer*)>(&G::SetRandomWriteTarget))
        .Method("SetRandomWriteTarget", static_cast<void (*)(int32_t, ComputeBuffer*, bool)>(&G::SetRandomWriteTarget))
        .Method("ClearRandomWriteTargets", &G::ClearRandomWriteTargets)
        .Method("get_activeTier", &G::get_activeTier)
        .Method("set_activeTier", &G::set_activeTier);
}
} // namespace DazazEngine
