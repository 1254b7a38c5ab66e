#pragma once

#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/core/containers/dynamic_array.h"

// What a billboard node carries: the asset's data (held), the instance
// parameters (scale x, scale y, yaw, 0) and the renderer.
struct BillboardNodeData
{
    SharedBillboardData* data;
    MemoryLabel dataLabel;
    float parameters[4];
    InstanceID rendererInstanceID;
};

// One billboard to draw: the asset's data, its position and parameters.
struct BillboardInstance
{
    SharedBillboardData* data;
    Vector3f position;
    float parameters[4];
};

// Billboard vertex: the instance position, the asset vertex, the parameters.
struct BillboardVertex
{
    Vector3f position;
    Vector2f corner;
    float parameters[4];
};
static_assert(sizeof(BillboardVertex) == 36, "three float channels, 36 bytes");

// Shows a BillboardAsset at its game object's position, scaled by the
// transform and turned by its yaw; the geometry is built per draw into the
// device's dynamic buffer.
class BillboardRenderer : public Renderer, public AssetUser
{
    REGISTER_CLASS(BillboardRenderer, Renderer);
    DECLARE_OBJECT_SERIALIZE()

public:
    BillboardRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~BillboardRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    int GetMaterialCount() const override;
    InstanceID GetMaterialID(int index) const override;
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;

    void OnAssetDeleted() override;
    void OnAssetBoundsChanged() override;

    void SetBillboard(InstanceID asset);
    InstanceID GetBillboardID() const { return m_Billboard.GetInstanceID(); }
    BillboardAsset* GetCachedAsset() const { return m_CachedAsset; }
    void RefreshAsset();
    const float* GetInstanceParameters() const { return m_Parameters; }

    static void UpdateTransformInfos(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                     unsigned count);

private:
    void UpdateLocalBounds();

    PPtr<BillboardAsset> m_Billboard;
    BillboardAsset* m_CachedAsset = nullptr;
    float m_Parameters[4] = {1, 1, 0, 0};
};

// A drawable instance: positive scales and an asset with whole triangles.
bool IsBillboardInstanceDrawable(const BillboardInstance& instance);

// Groups of a batch: from first, the instances of the first drawable one's
// data are moved together (at most 65535 / vertexCount of them) and the
// others keep their order for the next groups; skipped instances are left
// out. Fills group ranges [begin, end) and returns their count.
struct BillboardGroup
{
    int begin, end;
};
int GroupBillboardInstances(BillboardInstance* instances, int count, dynamic_array<BillboardGroup>& groups);

// Geometry jobs of a group of count instances: max(1, count / 512).
int BillboardJobCount(int count);

// Writes an instance's vertices and its indices offset by baseVertex.
void WriteBillboardInstance(const BillboardInstance& instance, UInt32 baseVertex, BillboardVertex* vertices,
                            UInt16* indices);

// The node callbacks.
void DrawBillboardNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData);
void DrawBillboardNodeBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData);
void ReleaseBillboardNode(RenderNodeQueue& queue, int nodeIndex);
