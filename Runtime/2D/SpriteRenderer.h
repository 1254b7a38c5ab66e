#pragma once

#include "Runtime/2D/SpriteRenderData.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/math/ColorRGBA.h"

class Sprite;

enum SpriteDrawMode
{
    kSpriteDrawModeSimple = 0,
    kSpriteDrawModeSliced = 1,
    kSpriteDrawModeTiled = 2
};

enum SpriteTileMode
{
    kSpriteTileModeContinuous = 0,
    kSpriteTileModeAdaptive = 1
};

// What "OnSpriteTilingPropertyChange" carries to auto-tiling colliders.
struct SpriteTilingProperty
{
    Vector4f border = Vector4f(0, 0, 0, 0); // in units
    Vector2f pivot = Vector2f(0, 0);        // normalised
    Vector2f oldSize = Vector2f(0, 0);      // the sprite's own size in units
    Vector2f newSize = Vector2f(0, 0);      // the renderer's size
    SInt32 drawMode = 0;
    bool adaptiveTiling = false;
    float adaptiveTilingThreshold = 0.0f;

    // Auto-tiling colliders store the last one they saw; the 2D physics
    // module defines the stored form.
    static const char* GetTypeString() { return "SpriteTilingProperty"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
extern MessageIdentifier kSpriteTilingPropertyChange; // "OnSpriteTilingPropertyChange"

// What a sprite render node carries: the mesh drawn (held), the texture it
// samples, the tint and the flips.
struct SpriteNodeData
{
    SharedMeshData* mesh;                   // held
    SharedMeshRenderingData* renderingData; // held
    Vector4f uvTransform;
    UInt32 drawParams[4]; // texture id, alpha texture id, settings, 0
    float color[4];
    UInt8 flipX, flipY;
};

// Draws a Sprite at its game object's transform, tinted and optionally
// mirrored: unchanged (simple), or stretched to a size with its borders
// kept (sliced) or filled with repeats of its centre (tiled) from geometry
// of its own.
class SpriteRenderer : public Renderer
{
    REGISTER_CLASS(SpriteRenderer, Renderer);
    DECLARE_OBJECT_SERIALIZE()

public:
    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;

    void SetSprite(InstanceID sprite);
    InstanceID GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetFlipX(bool flip);
    bool GetFlipX() const { return m_FlipX; }
    void SetFlipY(bool flip);
    bool GetFlipY() const { return m_FlipY; }
    void SetDrawMode(int mode);
    int GetDrawMode() const { return m_DrawMode; }
    void SetSize(const Vector2f& size);
    const Vector2f& GetSize() const { return m_Size; }
    void SetAdaptiveModeThreshold(float threshold);
    float GetAdaptiveModeThreshold() const { return m_AdaptiveModeThreshold; }
    void SetSpriteTileMode(int mode);
    int GetSpriteTileMode() const { return m_SpriteTileMode; }
    bool GetWasSpriteAssigned() const { return m_WasSpriteAssigned; }

    // The render data to draw: the sprite's own in the simple mode, the
    // renderer's generated one otherwise; null without a sprite.
    SpriteRenderData* GetRenderData();
    // With queryOnly, whether drawing can start now; otherwise prepares.
    bool PrepareRenderData(bool queryOnly);
    AABB GetLocalBounds(int drawMode) const;
    const SpriteRenderData& GetOwnRenderData() const { return *m_OwnRenderData; }

    void RefreshCachedSprite();
    void UpdateMaterialProperties();
    void UpdateRenderData(bool drawModeChanged);
    // The sprite going away clears the cache; nothing is drawn until
    // m_Sprite resolves again.
    void OnSpriteDestroyed();

    static void PrepareRenderNodes(PrepareRenderNodesContext& context);
    static void PrepareRenderNodesJob(PrepareRenderNodesContext& context);
    static void UpdateTransformInfos(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                     unsigned count);

    ListNode<SpriteRenderer> m_SpriteUser;

private:
    template <bool kJob> static void PrepareRun(PrepareRenderNodesContext& context);
    // The node's sprite data from the render data to draw; false (with the
    // incomplete-mesh warning for meshes of other than one sub-mesh) when
    // there is nothing to draw.
    bool FillSpriteNode(RenderNode& node, RenderNodeScratch& scratch);
    bool WarnIfTooManyMaterials() const;
    void UpdateLocalBounds(int drawMode);
    void RescaleForDrawModeChange();
    void SendTilingPropertyChange();
    void ReplaceOwnRenderData();

    PPtr<Sprite> m_Sprite;
    ColorRGBA m_Color = ColorRGBA(1, 1, 1, 1);
    bool m_FlipX = false;
    bool m_FlipY = false;
    Sprite* m_CachedSprite = nullptr;
    JobFence m_GenerationFence;
    SpriteRenderData* m_OwnRenderData = nullptr;
    Vector2f m_Size = Vector2f(1, 1);
    SInt32 m_DrawMode = kSpriteDrawModeSimple;
    float m_AdaptiveModeThreshold = 0.5f;
    SInt32 m_SpriteTileMode = kSpriteTileModeContinuous;
    SInt32 m_PreviousDrawMode = kSpriteDrawModeSimple;
    bool m_WasSpriteAssigned = false;
};

// The generated render data of every sprite renderer, each exactly once.
const dynamic_array<SpriteRenderData*>& GetSlicedRenderDataList();

// The sprite node's draw: the render data's mesh transformed by the node's
// matrix (mirrored by the flips) into the frame's dynamic buffer, with the
// tint in every vertex.
void DrawSpriteRenderNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData);
// Runs of small compatible sprites are written into one dynamic draw.
void DrawSpriteRenderNodeBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData);
void ReleaseSpriteRenderNode(RenderNodeQueue& queue, int nodeIndex);

class StaticVertexFormat;
struct MeshBuffers;
// The layout a sprite draw writes for a pass's channels: position, colour
// and first uv (channels 13), plus normals (15), tangents (141) or both
// (143) when the pass reads them.
const StaticVertexFormat& GetSpriteVertexFormat(UInt32 requestedChannels);
// The node's uploaded buffers for the generic drawing path, with the
// device's default data for requested channels the sprite lacks and the
// declaration of the requested channels; false when there is nothing to
// draw (no declaration, no vertices).
bool GetSpriteNodeStreams(GfxDevice& device, const SpriteNodeData& data, UInt32 channels, MeshBuffers& out);
