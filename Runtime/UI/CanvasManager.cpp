// The canvas manager's part of the frame: refitting and placing root
// canvases, the managed will-render event and the batch update, handing
// camera and world-space batches to the cameras, and drawing the screen-space
// overlays of each display.

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/core/object/PPtr.h"

namespace CanvasManagerDetail
{
// While this is null, WillRenderAndUpdate goes straight to the batch update.
void (*gWillRender)() = nullptr;

// Overlays draw with depth testing off (8: always); batches handed to the
// cameras test against the scene (4: less or equal).
const float kGUIZTestOverlay = 8;
const float kGUIZTestCamera = 4;

// The value stays in the global property sheet until the next call, so each path that draws
// overlays or emits batches sets its own first. Without a global sheet nothing is set.
void SetGUIZTestMode(float value)
{
    // Static: a name made before the name table exists is answered later
    // through its address, which must still be there then.
    static const FastPropertyName kGUIZTestMode("dazaz_GUIZTestMode");
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    if (context.properties != nullptr)
        context.properties->SetFloat(kGUIZTestMode, value);
}

// Null when the component has no game object; callers then use the identity matrix or skip the
// canvas.
Transform* TransformOf(Dazaz::Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

GfxDrawRange RangeOf(const UI::CanvasSubBatch& sub)
{
    GfxDrawRange range;
    range.topology = kPrimitiveTriangles;
    // The device takes the first index, not its byte offset.
    range.indexStart = sub.firstElement;
    range.indexCount = sub.elementCount;
    // Indices count from the sub-batch's first vertex: index 5 in a sub-batch starting at vertex
    // 1000 reads vertex 1005. This is how 16-bit indices reach into a larger buffer.
    range.baseVertex = sub.firstVertex;
    range.firstVertex = 0;
    range.vertexCount = sub.vertexCount;
    return range;
}

void DrawOverlayBatch(UI::Canvas& canvas, const UI::CanvasBatchRun& run, const Matrix4x4f& rootMatrix)
{
    GfxDevice& device = GetGfxDevice();
    int width = 0, height = 0;
    UI::GetCanvasDisplaySize(canvas.GetTargetDisplayOwn(), width, height);
    Matrix4x4f ortho;
    // One unit is one pixel, with the origin in a corner of the display. The root's matrix is
    // folded into the projection, which lets view and world stay identity.
    ortho.SetOrtho(0, float(width), 0, float(height), -1000, 1000);
    // Projection first: the view change folds it into the view-projection.
    device.SetProjectionMatrix(ortho * rootMatrix);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    SharedGfxBuffer* vertices = canvas.GetVertexBuffer();
    SharedGfxBuffer* indices = canvas.GetIndexBuffer();
    // A canvas without buffers has nothing to draw from, so the batch is skipped.
    if (vertices == nullptr || indices == nullptr)
        return;
    PPtr<Material> materialPtr;
    materialPtr.SetInstanceID(InstanceID(run.materialID));
    Material* material = materialPtr.Get();
    // The run stores only an ID, so a material that no longer resolves drops this batch and leaves
    // the others alone.
    if (material == nullptr)
        return;
    GfxVertexStream stream;
    stream.buffer = vertices->buffer;
    stream.stride = canvas.GetVertexStride();
    const UI::CanvasBatchData& batches = canvas.GetBatchOutput().batches;
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        // The result is the channel mask that DrawBuffers needs, or -1 for a pass that is not to
        // be drawn. It must be tested before the cast, which would turn -1 into a mask with every
        // bit set.
        const int channels = material->SetPass(pass, ShaderPassContext::GetGlobal());
        if (channels == -1)
            continue;
        // All sub-batches are drawn within one pass before the next pass is set. They share the
        // material, so only the property sheet and the range change between draws.
        for (UInt32 i = 0; i < run.subBatchCount; ++i)
        {
            const UI::CanvasSubBatch& sub = batches.subBatches[run.firstSubBatch + i];
            if (sub.properties != nullptr)
                device.SetShaderPropertiesShared(sub.properties);
            const GfxDrawRange range = RangeOf(sub);
            device.DrawBuffers(indices->buffer, &stream, 1, &range, 1, canvas.GetVertexDeclaration(), UInt32(channels));
        }
    }
}

// A batch flagged as a nested canvas draws the next nested child; with no
// batches every child is drawn in order.
template <class DrawBatch, class DrawChild>
void WalkBatches(UI::Canvas& canvas, DrawBatch drawBatch, DrawChild drawChild)
{
    // Both lists are copied, so a callback that changes the canvas's runs or children cannot
    // invalidate the loops. The child canvases themselves are not kept alive by this.
    const std::vector<UI::CanvasBatchRun> runs = canvas.GetBatchOutput().batches.runs;
    const std::vector<UI::Canvas*> children = canvas.GetNestedChildren();
    size_t nextChild = 0;
    // A canvas with no geometry of its own can still hold nested canvases that have some.
    if (runs.empty())
    {
        for (UI::Canvas* child : children)
            drawChild(*child);
        return;
    }
    for (const UI::CanvasBatchRun& run : runs)
    {
        // Break runs and children are paired by order alone: the third break draws children[2].
        // The child list must therefore keep the order in which the break items were collected. A
        // break with no child left draws nothing.
        if (run.kind == 1)
        {
            if (nextChild < children.size())
                drawChild(*children[nextChild++]);
            continue;
        }
        drawBatch(run);
    }
}

void DrawOverlayCanvas(UI::Canvas& canvas)
{
    // The batches' geometry may still be on its way into the buffers, so the write has to finish
    // before they are drawn.
    canvas.SyncGeometryWrite();
    // Nested canvases use the root's matrix too, not their own, so the whole tree is drawn in one
    // space.
    Transform* root = TransformOf(*canvas.GetRootCanvas());
    const Matrix4x4f rootMatrix = root != nullptr ? root->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    WalkBatches(
        canvas, [&](const UI::CanvasBatchRun& run) { DrawOverlayBatch(canvas, run, rootMatrix); },
        [](UI::Canvas& child) { DrawOverlayCanvas(child); });
}

// Adds one intermediate renderer per drawn run to the camera's list and recurses into nested
// canvases at their break runs. The counter is passed by reference so that numbering carries on
// through the children in drawing order.
void EmitCanvas(UI::Canvas& canvas, Camera* camera, bool enabledCheck, UInt16& counter)
{
    canvas.SyncGeometryWrite();
    // EmitBatches asks for this check, while EmitBatchesForCamera does not, so a camera rendered
    // on request gets its canvases even when it is not in the manager.
    if (enabledCheck && camera != nullptr && !camera->IsAddedToManager())
        return;
    Transform* root = TransformOf(*canvas.GetRootCanvas());
    const Matrix4x4f world = root != nullptr ? root->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    const int layer = canvas.GetGameObjectPtr() != nullptr ? int(canvas.GetGameObject().GetLayer()) : 0;
    UI::Canvas* owner = canvas.GetSortingOwner();
    // Packs layer and order into one unsigned key that sorts like the signed pair. Layer 0 with
    // order 0 gives 0x80008000, order -1 gives 0x80007FFF, and layer -1 with order 0 gives
    // 0x7FFF8000, so lower values come first. Without the two biases, negative values would sort
    // above positive ones.
    const UInt32 layering = ((UInt32(UInt16(owner->GetSortingLayerValue())) << 16) ^ 0x80000000u) |
                            UInt32(UInt16(owner->GetSortingOrder() + 0x8000));
    WalkBatches(
        canvas,
        [&](const UI::CanvasBatchRun& run)
        {
            // Counted before the early returns, so a skipped run still uses up a number. The first
            // run gets 1, and the 16-bit value wraps to 0 after 65535.
            ++counter;
            Vector3f min, max;
            // The bounds come from the sorting owner, so all runs of this canvas share one box,
            // and without bounds none of them is emitted.
            if (!owner->GetBounds(min, max))
                return;
            IntermediateRenderers* list = GetIntermediateRenderersFor(camera);
            if (list == nullptr)
                return;
            AABB bounds;
            bounds.FromMinMax(min, max);
            CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
                &canvas.GetUsers(), canvas.GetVertexBuffer(), canvas.GetVertexDeclaration(),
                int(canvas.GetVertexStride()), canvas.GetIndexBuffer(), world, counter, bounds,
                InstanceID(run.materialID), layer, 0, false, *list);
            // Bits 44-63 set, 32-43 clear; the sorting layer (biased) and
            // order below.
            renderer->m_SortingGroupKey = 0xFFFFF000u;
            renderer->m_SortingKey = layering;
            const UI::CanvasBatchData& batches = canvas.GetBatchOutput().batches;
            for (UInt32 i = 0; i < run.subBatchCount; ++i)
            {
                const UI::CanvasSubBatch& sub = batches.subBatches[run.firstSubBatch + i];
                // Each sub-batch becomes its own draw record, with the same range the overlay path
                // uses.
                renderer->AddDrawRecord(RangeOf(sub), sub.properties);
            }
        },
        [&](UI::Canvas& child) { EmitCanvas(child, camera, enabledCheck, counter); });
}
} // namespace CanvasManagerDetail

namespace UI
{
void SetCanvasWillRenderFunction(void (*function)())
{
    CanvasManagerDetail::gWillRender = function;
}

void GetCanvasDisplaySize(int display, int& width, int& height)
{
    // The shell lists one display: every index renders at the screen's size.
    (void)display;
    // The screen manager's size wins; the camera's screen size is used only when there is no
    // manager.
    if (ScreenManager* screen = GetScreenManager())
    {
        width = screen->GetWidth();
        height = screen->GetHeight();
        return;
    }
    GetCameraScreenSize(width, height);
}

void CanvasManager::RefitRoots()
{
    // Walks a copy, so a canvas that joins or leaves the list during the loop does not invalidate
    // the iteration. The other methods here do the same.
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::PlaceCameraCanvases()
{
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        if (canvas->GetEffectiveRenderMode() != kRenderModeScreenSpaceCamera)
            continue;
        const int changed = canvas->PlaceInFrontOfCamera();
        // A result of 0 means nothing moved, so no change message goes out from here.
        if (changed != 0)
            if (Transform* transform = CanvasManagerDetail::TransformOf(*canvas))
                transform->SendTransformChanged(changed);
    }
}

void CanvasManager::WillRenderAndUpdate()
{
    // Must come before the update, so that what the callback changes on the canvases can still
    // enter the batches built below.
    if (CanvasManagerDetail::gWillRender != nullptr)
        CanvasManagerDetail::gWillRender();
    UpdateAllBatches();
}

void CanvasManager::EmitBatches(bool offscreen)
{
    CanvasManagerDetail::SetGUIZTestMode(CanvasManagerDetail::kGUIZTestCamera);
    CameraManager* cameras = GetCameraManager();
    if (cameras == nullptr)
        return;
    // One counter serves all canvases and cameras of this call, so the numbers keep rising from
    // one canvas to the next.
    UInt16 counter = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    const CameraManager::CameraList list = offscreen ? cameras->GetOffscreenCameras() : cameras->GetOnscreenCameras();
    for (Canvas* canvas : canvases)
    {
        const int mode = canvas->GetEffectiveRenderMode();
        if (mode == kRenderModeScreenSpaceOverlay)
            continue;
        for (InstanceID id : list)
        {
            Camera* camera = FindCameraFromID(id);
            // The list holds IDs, and one whose camera can no longer be found is passed over.
            if (camera == nullptr)
                continue;
            // A world-space canvas is emitted once for each camera in the list, and a camera
            // canvas only for its root camera. With three cameras that makes three emissions
            // against at most one.
            if (mode == kRenderModeWorldSpace || camera == canvas->GetRootCamera())
                CanvasManagerDetail::EmitCanvas(*canvas, camera, true, counter);
        }
    }
}

void CanvasManager::EmitBatchesForCamera(Camera& camera)
{
    CanvasManagerDetail::SetGUIZTestMode(CanvasManagerDetail::kGUIZTestCamera);
    // Numbering restarts at 0 for each camera rendered this way.
    UInt16 counter = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        const int mode = canvas->GetEffectiveRenderMode();
        // Overlay canvases match neither case; DrawOverlays handles them.
        if (mode == kRenderModeWorldSpace ||
            (mode == kRenderModeScreenSpaceCamera && canvas->GetRootCamera() == &camera))
            CanvasManagerDetail::EmitCanvas(*canvas, &camera, false, counter);
    }
}

void CanvasManager::DrawOverlays(int display)
{
    // The set-up waits for the first matching canvas, so a display without overlays is neither
    // cleared nor given a new viewport.
    bool prepared = false;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        if (canvas->GetTargetDisplay() != display || canvas->GetEffectiveRenderMode() != kRenderModeScreenSpaceOverlay)
            continue;
        if (!IsGfxDeviceActive())
            return;
        if (!prepared)
        {
            prepared = true;
            GfxDevice& device = GetGfxDevice();
            const float clear[4] = {0, 0, 0, 0};
            device.Clear(4, clear, 1.0f, 0);
            int width = 0, height = 0;
            GetCanvasDisplaySize(display, width, height);
            GfxRect viewport;
            viewport.width = width;
            viewport.height = height;
            device.SetViewport(viewport);
            // Guards the divisions below against a zero size. For 1920 by 1080 the last two
            // components are about 1.00052 and 1.00093.
            if (width > 0 && height > 0)
                SetDeviceBuiltinVector(
                    "_ScreenParams", Vector4f(float(width), float(height), 1.0f + 1.0f / width, 1.0f + 1.0f / height));
            // Has to be set before the first canvas draws, since EmitBatches and
            // EmitBatchesForCamera leave the camera value in the global sheet.
            CanvasManagerDetail::SetGUIZTestMode(CanvasManagerDetail::kGUIZTestOverlay);
        }
        CanvasManagerDetail::DrawOverlayCanvas(*canvas);
    }
}
} // namespace UI
