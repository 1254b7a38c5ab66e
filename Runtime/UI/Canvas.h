#pragma once

#include <map>
#include <set>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/UI/CanvasRenderEntry.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/ObjectSerialize.h"

class AssetUser;
class Camera;
class Transform;
class VertexDeclaration;
struct SharedGfxBuffer;
namespace UI
{
class CanvasRenderer;
struct CanvasRendererLink;
} // namespace UI

// Sent beneath a canvas whose place in the canvas hierarchy changed: the
// canvases there find their parents again.
extern MessageIdentifier kOnCanvasHierarchyChanged;

namespace UI
{
enum CanvasRenderMode
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2,
};

enum CanvasRebuildFlags
{
    kCanvasRebuildGeometry = 2,
    kCanvasRebuildCollect = 4,
    kCanvasRebuildAll = 6,
};

// The root of a canvas user interface. A canvas below another canvas is
// drawn as part of it unless it sorts on its own (override sorting), in which
// case it is drawn on its own like a root, from the canvas manager's list.
class Canvas : public Behaviour
{
    REGISTER_CLASS(Canvas, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Canvas(MemoryLabel label, ObjectCreationMode mode);
    ~Canvas() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Effective values, read through the parent chain.
    Canvas* GetRootCanvas();
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    // The root's mode; camera mode without a camera counts as overlay.
    int GetEffectiveRenderMode();
    Camera* GetRootCamera();
    float GetScaleFactor() { return GetRootCanvas()->m_ScaleFactor; }
    float GetReferencePixelsPerUnit() { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    int GetTargetDisplay() { return GetRootCanvas()->m_TargetDisplay; }
    // The nearest canvas from this one up with override sorting or no parent.
    Canvas* GetSortingOwner();
    SInt16 GetSortingOrder() { return GetSortingOwner()->m_SortingOrder; }
    int GetSortingLayerID() { return GetSortingOwner()->m_SortingLayerID; }
    int GetSortingLayerValue() { return GetSortingOwner()->m_SortingLayerValue; }
    bool GetPixelPerfect();
    float GetInheritedAlpha();

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    int GetAdditionalShaderChannels() const { return m_AdditionalShaderChannelsFlag; }
    void SetTargetDisplay(int display) { m_TargetDisplay = static_cast<SInt8>(display); }
    // This canvas's own stored display (the effective one is the root's).
    int GetTargetDisplayOwn() const { return m_TargetDisplay; }
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }

    void SetScaleFactor(float scale);
    void SetReferencePixelsPerUnit(float value);
    void SetOverrideSorting(bool value);
    void SetSortingOrder(SInt16 order);
    void SetSortingLayerID(int id);

    // Nested children drawn as part of this canvas, in render order.
    const std::vector<Canvas*>& GetNestedChildren() const { return m_NestedChildren; }
    UInt16 GetRebuildFlags() const { return m_RebuildFlags; }
    void SetRebuildFlags(UInt16 flags) { m_RebuildFlags |= flags; }
    void ClearRebuildFlags(UInt16 flags) { m_RebuildFlags &= ~flags; }
    // Drops the batches: the next update re-collects.
    virtual void SetDirty();
    // Unlinks the entries and empties the batch state.
    void ReleaseBatches();

    // The batch state: entries in collection order and the built batches.
    // Both wait for the batch jobs first: the jobs read the entries and
    // write the output.
    std::vector<CanvasRenderEntry>& GetEntries()
    {
        SyncBatchJobs();
        return m_Entries;
    }
    CanvasBatchOutput& GetBatchOutput()
    {
        SyncBatchJobs();
        return m_BatchOutput;
    }
    // Waits for the batch jobs of the last update (not for the geometry
    // write: SyncGeometryWrite waits for both).
    void SyncBatchJobs();
    // World to the root canvas's local space, the space of the entries.
    const Matrix4x4f& GetRootSpaceMatrix() const { return m_RootSpaceMatrix; }
    void RefreshRootSpaceMatrix();
    UInt32 GetTotalVertexCount() const { return m_TotalVertices; }
    // A total that would go below zero takes the new contribution.
    void AdjustTotals(SInt32 vertexDelta, SInt32 indexDelta);
    void LinkRenderer(CanvasRendererLink& link);
    void UnlinkRenderer(CanvasRendererLink& link);
    // The frame's update: re-collect when flagged, copy the dirty
    // renderers, rebuild the batches and geometry; then the nested children.
    void UpdateBatches(bool refit);
    // Renderers beneath in hierarchy order, nested canvases as placeholders.
    void CollectRenderers();

    // The device side of the batches: one vertex and one index buffer for
    // the whole canvas (null until geometry was built with a device).
    SharedGfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    SharedGfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    VertexDeclaration* GetVertexDeclaration() const { return m_VertexDeclaration; }
    UInt32 GetVertexStride() const { return m_BatchOutput.layout.stride; }
    // Every reader of the batch output on the device waits for this first:
    // the batch jobs and the asynchronous write of their geometry.
    void SyncGeometryWrite();
    // The per-frame renderers that draw this canvas's batches; they hear of
    // the canvas's end.
    ListNode<AssetUser>& GetUsers() { return m_Users; }
    // Root-space box of the batches and of the nested children's; false when
    // empty.
    bool GetBounds(Vector3f& min, Vector3f& max);
    void MarkBoundsDirty() { m_BoundsDirty = true; }
    // A change of parent canvas: the cached bounds of the old and the new
    // parent chains are stale.
    void MarkBoundsDirtyOnMove(Canvas* oldParent, Canvas* newParent);

    // A screen-space root fits its rectangle to the screen or its camera;
    // place: a camera canvas also moves in front of its camera. Nested and
    // world-space canvases are left alone.
    void UpdateCanvasRectTransform(bool place);
    // Moves a camera canvas's root in front of its camera; returns the
    // change bits (1 position, 2 rotation) for the caller to dispatch.
    int PlaceInFrontOfCamera();

private:
    void OnCanvasHierarchyChanged();
    void OnTransformChanged(int mask);
    // Re-resolves the parent canvas and moves between the manager list and
    // the parent's nested list accordingly.
    void ResolveParent();
    void ApplyOverrideChange();
    void JoinPlace(Canvas* parent);
    void LeavePlace(Canvas* parent);
    void AddNestedChild(Canvas* child);
    void RemoveNestedChild(Canvas* child);
    void SendBeneath(const MessageIdentifier& message);
    void RefreshSortingLayerValue();
    void CollectFrom(Transform& transform, float& counter);
    void NumberDepths(int& counter);
    void StartBatchJobs(float alpha);
    // Sizes the device buffers for the running totals; false when there is
    // no device or a buffer could not be made.
    bool PrepareDeviceBuffers(UInt32 vertexBytes, UInt32 indexBytes);
    void ReleaseDeviceBuffers();

    // Serialized.
    int m_RenderMode;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance;
    bool m_PixelPerfect;
    bool m_ReceivesEvents;
    bool m_OverrideSorting;
    bool m_OverridePixelPerfect;
    float m_SortingBucketNormalizedSize;
    int m_AdditionalShaderChannelsFlag;
    int m_SortingLayerID;
    SInt16 m_SortingOrder;
    SInt8 m_TargetDisplay;

    // Runtime.
    Canvas* m_ParentCanvas = nullptr;
    std::vector<Canvas*> m_NestedChildren;
    float m_PlacementNumber = 0;
    float m_ScaleFactor = 1;
    float m_ReferencePixelsPerUnit = 100;
    bool m_BeingDisabled = false;
    SInt16 m_SortingLayerValue = 0;
    UInt16 m_RebuildFlags = kCanvasRebuildAll;
    bool m_CopyPixelPerfect = false;
    bool m_CopyOverrideSorting = false;
    float m_CopyPlaneDistance = 100;
    float m_CopyBucketSize = 0;
    std::vector<CanvasRenderEntry> m_Entries;
    std::vector<CanvasRendererLink*> m_RendererLinks;
    UInt32 m_TotalVertices = 0;
    UInt32 m_TotalIndices = 0;
    Matrix4x4f m_RootSpaceMatrix;
    CanvasBatchOutput m_BatchOutput;
    float m_BoundsMin[3] = {0, 0, 0};
    float m_BoundsMax[3] = {0, 0, 0};
    bool m_BoundsEmpty = true;
    bool m_BoundsDirty = true;
    SharedGfxBuffer* m_VertexBuffer = nullptr;
    SharedGfxBuffer* m_IndexBuffer = nullptr;
    VertexDeclaration* m_VertexDeclaration = nullptr;
    // The last batch job of the last update (the one building the batches).
    JobFence m_JobFence;
    ListNode<AssetUser> m_Users;
};

// The canvases drawn on their own (roots and nested canvases that override
// sorting), in drawing order.
class CanvasManager
{
public:
    // Keeps the order: overlay canvases by sorting order (after equal ones),
    // the others appended. A listed canvas is not added again.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // The list length when absent.
    int IndexOf(const Canvas* canvas) const;
    // Full re-sort: render mode, then farther camera canvases first, overlay
    // by sorting order, then instance id.
    void Sort();
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }

    // Renderers with changes not yet copied to their canvas's entries; only
    // for a canvas whose game object is active.
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Drops the canvas's pending renderers (it left its parent canvas).
    void ForgetDirtyRenderers(Canvas* canvas);
    bool HasDirtyRenderers(Canvas* canvas) const { return m_DirtyRenderers.count(canvas) != 0; }
    void SyncDirtyRenderers(Canvas* canvas);
    // Each listed canvas's update, in list order.
    void UpdateAllBatches();

    // The frame's canvas work, from the player-loop hooks.
    // Every listed canvas refits its rectangle (no placement).
    void RefitRoots();
    // Camera canvases move in front of their cameras.
    void PlaceCameraCanvases();
    // Tells managed code the canvases are about to render, then updates
    // every listed canvas's batches.
    void WillRenderAndUpdate();
    // Hands camera and world-space canvases to the cameras of one list as
    // per-frame renderers (offscreen: the cameras with target textures).
    void EmitBatches(bool offscreen);
    // The same for one camera rendered on request.
    void EmitBatchesForCamera(Camera& camera);
    // Draws the screen-space overlay canvases of a display.
    void DrawOverlays(int display);

private:
    std::vector<Canvas*> m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

// Null before the canvas class is initialised.
CanvasManager* GetCanvasManagerPtr();

// The managed canvases' will-render event; the scripting side installs its
// caller (nothing is called without it).
void SetCanvasWillRenderFunction(void (*function)());

// The render size of a display: the screen's while there is one display.
void GetCanvasDisplaySize(int display, int& width, int& height);
} // namespace UI
