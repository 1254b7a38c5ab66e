// The native side of the "DazazEngine.Graphics" draws that take property
// blocks or compute buffers: queued mesh draws and instanced draws make
// one-frame renderers for the camera given (every camera for null, none for
// a destroyed one), and the indirect procedural draw reads its arguments
// from a compute buffer. The managed side checked the arguments; what could
// read past a script's array is still cut here.

#include <algorithm>

#include "Runtime/Batching/InstancedMeshRenderers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"
#include "Runtime/GraphicsBindings/ShaderValueBindings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace GraphicsDrawBindingsDetail
{
// The record a queued DrawMesh passes by reference, as scripts lay it out.
struct DrawMeshMatrixArguments
{
    SInt32 layer;
    SInt32 submeshIndex;
    Matrix4x4f matrix;
    SInt32 castShadows;
    SInt32 receiveShadows;
    SInt32 probeAnchorInstanceId;
    UInt8 useLightProbes;
};
static_assert(sizeof(DrawMeshMatrixArguments) == 88, "the script-side record");

// The camera a queued draw is for: null draws for every camera; a camera
// whose engine object is gone is one no camera matches, so the draw is
// dropped (false).
bool CameraOfDraw(ScriptingObjectPtr camera, Camera*& native)
{
    native = GetNativeOrNull<Camera>(camera);
    return camera == nullptr || native != nullptr;
}

ValueContract FiniteContract()
{
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    return finite;
}

// A placement that is not a number would give the one-frame renderer bounds
// that no culling or sorting can order: such a draw is refused.
void DrawMeshMatrix(const DrawMeshMatrixArguments* arguments, ScriptingObjectPtr block, ScriptingObjectPtr material,
                    ScriptingObjectPtr mesh, ScriptingObjectPtr camera)
{
    if (!KeepsContract("Graphics.DrawMesh(matrix)", arguments->matrix.m_Data, 16, FiniteContract()))
        return;
    Camera* forCamera = nullptr;
    if (!CameraOfDraw(camera, forCamera))
        return;
    DrawMeshRequest request;
    request.matrix = arguments->matrix;
    request.mesh = GetNativeOrNull<Mesh>(mesh);
    request.material = GetInstanceIDFromScriptingObject(material);
    request.layer = arguments->layer;
    request.castShadows = arguments->castShadows;
    request.receiveShadows = arguments->receiveShadows != 0;
    request.subMeshIndex = arguments->submeshIndex;
    request.camera = forCamera;
    request.probeAnchor = InstanceID(arguments->probeAnchorInstanceId);
    request.useLightProbes = arguments->useLightProbes != 0;
    request.properties = ShaderValueBindings::PropertyBlockSheetOf(block);
    DrawMeshForCameras(request);
}

void DrawProceduralIndirectCall(int topology, ScriptingObjectPtr argumentBuffer, int argumentOffset)
{
    const ComputeBuffer* record = ComputeBufferRecords::RecordOf(argumentBuffer);
    if (record == nullptr)
    {
        ErrorString("Graphics.DrawProceduralIndirect with null buffer");
        return;
    }
    DrawProceduralIndirect(GfxPrimitiveType(topology), record->GetBufferID(), UInt32(argumentOffset));
}

// The mesh and the material are required: null or destroyed raises
// NullReferenceException before anything is queued.
void DrawMeshInstanced(ScriptingObjectPtr mesh, int subMeshIndex, ScriptingObjectPtr material,
                       ScriptingArrayPtr matrices, int count, ScriptingObjectPtr block, int shadowCasting,
                       bool receiveShadows, int layer, ScriptingObjectPtr camera)
{
    Mesh& drawn = GetNativeOrRaise<Mesh>(mesh);
    GetNativeOrRaise<Object>(material);
    Camera* forCamera = nullptr;
    if (!CameraOfDraw(camera, forCamera))
        return;
    IntermediateRenderers* list = GetIntermediateRenderersFor(forCamera);
    if (list == nullptr)
        return;
    const int length = ShaderValueBindings::ArrayLength(matrices);
    count = std::clamp(count, 0, length);
    const Matrix4x4f* first =
        count > 0 ? static_cast<const Matrix4x4f*>(ShaderValueBindings::ArrayData(matrices)) : nullptr;
    for (int i = 0; i < count; ++i)
        if (!KeepsContract("Graphics.DrawMeshInstanced(matrices)", first[i].m_Data, 16, FiniteContract()))
            return;
    CreateInstancedMeshRenderer(&drawn, subMeshIndex, GetInstanceIDFromScriptingObject(material), first, count,
                                ShaderValueBindings::PropertyBlockSheetOf(block), shadowCasting, receiveShadows, layer,
                                *list);
}

void DrawMeshInstancedIndirect(ScriptingObjectPtr mesh, int subMeshIndex, ScriptingObjectPtr material,
                               const AABB* bounds, ScriptingObjectPtr argumentBuffer, int argumentOffset,
                               ScriptingObjectPtr block, int shadowCasting, bool receiveShadows, int layer,
                               ScriptingObjectPtr camera)
{
    Mesh& drawn = GetNativeOrRaise<Mesh>(mesh);
    GetNativeOrRaise<Object>(material);
    const ComputeBuffer* record = ComputeBufferRecords::RecordOf(argumentBuffer);
    if (record == nullptr)
        RaiseNullException("GetRef");
    const float extent[6] = {bounds->m_Center.x, bounds->m_Center.y, bounds->m_Center.z,
                             bounds->m_Extent.x, bounds->m_Extent.y, bounds->m_Extent.z};
    if (!KeepsContract("Graphics.DrawMeshInstancedIndirect(bounds)", extent, 6, FiniteContract()))
        return;
    Camera* forCamera = nullptr;
    if (!CameraOfDraw(camera, forCamera))
        return;
    IntermediateRenderers* list = GetIntermediateRenderersFor(forCamera);
    if (list == nullptr)
        return;
    CreateIndirectMeshRenderer(&drawn, subMeshIndex, GetInstanceIDFromScriptingObject(material), *bounds,
                               ShaderValueBindings::PropertyBlockSheetOf(block), shadowCasting, receiveShadows, layer,
                               *list, int(record->GetBufferID()), argumentOffset);
}

void SetRandomWriteTargetBuffer(int index, ScriptingObjectPtr buffer, bool preserveCounterValue)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("index must be positive");
    const int count = GetGraphicsCaps().maxRandomWriteTargets;
    if (index >= count)
        RaiseIndexOutOfRangeException("index (%d) must be less than the number of random write targets (%d)", index,
                                      count);
    ComputeBuffer* record = ComputeBufferRecords::RecordOf(buffer);
    if (record == nullptr)
        RaiseNullException("GetRef");
    // Only append and counter buffers carry a counter to start again.
    if (!preserveCounterValue && record->HasCounter())
        GetGfxDevice().SetComputeBufferCounterValue(record->GetBufferID(), 0);
    GetGfxDevice().SetRandomWriteTargetBuffer(index, record->GetBufferID());
}

const ScriptingInternalCall kCalls[] = {
    {"DazazEngine.Graphics::Internal_DrawMeshMatrix", &DrawMeshMatrix},
    {"DazazEngine.Graphics::DrawProceduralIndirect", &DrawProceduralIndirectCall},
    {"DazazEngine.Graphics::Internal_DrawMeshInstanced", &DrawMeshInstanced},
    {"DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshInstancedIndirect", &DrawMeshInstancedIndirect},
    {"DazazEngine.Graphics::Internal_SetRandomWriteTargetBuffer", &SetRandomWriteTargetBuffer},
    {"DazazEngine.Graphics::ExtractArrayFromList", &ShaderValueBindings::ExtractArrayFromList},
};
const InternalCallGroup kGroup("DazazEngine.Graphics", kCalls);

// What the instanced draws of scripts check first.
bool SupportsInstancing()
{
    return GetGraphicsCaps().supportsInstancing != 0;
}
const ScriptingInternalCall kSystemInfoCalls[] = {
    {"DazazEngine.SystemInfo::get_supportsInstancing", &SupportsInstancing},
};
const InternalCallGroup kSystemInfoGroup("DazazEngine.SystemInfo", kSystemInfoCalls);
} // namespace GraphicsDrawBindingsDetail
