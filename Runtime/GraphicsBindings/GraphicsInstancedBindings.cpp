// The native side of "DazazEngine.Graphics" instanced drawing: each call
// queues a one-frame renderer for the camera given (every camera for null).
// The managed side checked the arguments; what could read past the script's
// array is still cut here.

#include <algorithm>

#include "Runtime/Batching/InstancedMeshRenderers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"
#include "Runtime/GraphicsBindings/ShaderValueBindings.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace GraphicsInstancedBindingsDetail
{
// Hands script draw requests to the renderer factories: wrappers become native pointers or ids,
// the camera selects the list that receives the renderer, and the property block is passed as its
// sheet. The direct form reads matrices and their number from a script array, while the indirect
// form passes a buffer handle and offset. kGroup offers both under their managed names.
void DrawMeshInstanced(ScriptingObjectPtr mesh, int subMeshIndex, ScriptingObjectPtr material,
                       ScriptingArrayPtr matrices, int count, ScriptingObjectPtr block, int shadowCasting,
                       bool receiveShadows, int layer, ScriptingObjectPtr camera)
{
    IntermediateRenderers* list = GetIntermediateRenderersFor(GetNativeOrNull<Camera>(camera));
    // Without a list there is nowhere to queue, so the call ends quietly.
    if (list == nullptr)
        return;
    const int length = ShaderValueBindings::ArrayLength(matrices);
    // With 4 matrices, a count of 10 becomes 4 and a count of -1 becomes 0.
    count = std::clamp(count, 0, length);
    // An empty draw never asks for the array's data.
    const Matrix4x4f* first =
        count > 0 ? static_cast<const Matrix4x4f*>(ShaderValueBindings::ArrayData(matrices)) : nullptr;
    CreateInstancedMeshRenderer(GetNativeOrNull<Mesh>(mesh), subMeshIndex, GetInstanceIDFromScriptingObject(material),
                                first, count, ShaderValueBindings::PropertyBlockSheetOf(block), shadowCasting,
                                receiveShadows, layer, *list);
}

void DrawMeshInstancedIndirect(ScriptingObjectPtr mesh, int subMeshIndex, ScriptingObjectPtr material,
                               const AABB* bounds, ScriptingObjectPtr argumentBuffer, int argumentOffset,
                               ScriptingObjectPtr block, int shadowCasting, bool receiveShadows, int layer,
                               ScriptingObjectPtr camera)
{
    const ComputeBufferRecord* record = ComputeBufferRecords::RecordOf(argumentBuffer);
    // A missing buffer raises before the camera is looked at, so nothing has been queued by then.
    if (record == nullptr)
        RaiseNullException("GetRef");
    IntermediateRenderers* list = GetIntermediateRenderersFor(GetNativeOrNull<Camera>(camera));
    if (list == nullptr)
        return;
    // The argument offset is passed on as given; no range is checked here.
    CreateIndirectMeshRenderer(GetNativeOrNull<Mesh>(mesh), subMeshIndex, GetInstanceIDFromScriptingObject(material),
                               *bounds, ShaderValueBindings::PropertyBlockSheetOf(block), shadowCasting, receiveShadows,
                               layer, *list, int(record->handle), argumentOffset);
}

// The casts drop the signatures, so a changed parameter must be changed on the managed side too.
const ScriptingInternalCall kCalls[] = {
    {"DazazEngine.Graphics::Internal_DrawMeshInstanced", reinterpret_cast<const void*>(&DrawMeshInstanced)},
    {"DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshInstancedIndirect",
     reinterpret_cast<const void*>(&DrawMeshInstancedIndirect)},
};
const InternalCallGroup kGroup("DazazEngine.Graphics", kCalls);
} // namespace GraphicsInstancedBindingsDetail
