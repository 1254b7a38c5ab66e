#pragma once

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/core/object/PPtr.h"

class GameObject;
class Material;
class Transform;

// Everything a camera draws derives from this: renderer components and the
// one-frame intermediate renderers. It is not an Object; a renderer
// component embeds it. Flattening copies what the render loops need into a
// RenderNode so that jobs never touch the renderer again.
class BaseRenderer
{
public:
    // One renderer to flatten: the node to fill and its LOD fade.
    struct FlattenRequest
    {
        BaseRenderer* renderer;
        float lodFade;
        int nodeIndex;
        RenderNodeScratch* scratch;
    };

    explicit BaseRenderer(int rendererType);
    virtual ~BaseRenderer();

    // Fills the common part of a node; concrete renderers then set their
    // callbacks, custom data and batch key. -1 when nothing can be drawn.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request);
    // Runs the visible-renderer handlers of this renderer's type for this
    // renderer alone, as a draw outside culling needs (the current camera
    // and its view, or none and the identity).
    virtual void InvokeRendererCallbacks();
    virtual void RendererBecameVisible() { m_RendererFlags |= RenderNode::kVisibleBit; }
    virtual void RendererBecameInvisible() { m_RendererFlags &= ~UInt32(RenderNode::kVisibleBit); }
    virtual int GetLayer() const = 0;
    virtual int GetMaterialCount() const = 0;
    virtual InstanceID GetMaterialID(int index) const = 0;
    virtual int GetSubMeshIndex(int materialIndex) const { return materialIndex; }
    virtual int GetStaticBatchIndex() const { return 0; }
    virtual void CopyTransformInfo() { m_PreviousWorldMatrix = m_WorldMatrix; }
    // The part (size, origin) of its lightmap UV square the renderer's own
    // lightmap UVs cover when they do not span all of it; false when they
    // do (every renderer here).
    virtual bool GetLightmapUVRectangle(float size[2], float origin[2]) const
    {
        (void)size;
        (void)origin;
        return false;
    }
    // The renderer component's instance id (0 for intermediate renderers).
    virtual InstanceID GetRendererInstanceID() const { return 0; }
    // Enters the renderer scene when the renderer should be in it (renderer
    // components); the scene calls it for additions queued while it was
    // locked.
    virtual void RefreshSceneState() {}

    // The renderer's node in the renderer scene, -1 when it has none. The
    // scene keeps it correct when it moves nodes.
    int GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }

    int FlattenCommonData(RenderNodeQueue& queue, const FlattenRequest& request);
    void FlattenTransformData(RenderNode& node, float lodFade) const;
    void FlattenLightingData(RenderNode& node);
    // False when no scratch memory was left for the slots.
    bool FlattenMaterials(RenderNodeScratch& scratch, RenderNode& node) const;
    // The same for job threads: nothing is loaded or built. False, with no
    // reference held, when a material is not in memory or not built.
    bool FlattenMaterialsNoLoad(RenderNodeScratch& scratch, RenderNode& node) const;
    // The defaults of the renderer data block for a renderer type (6 bits).
    void InitRendererData(int rendererType);

    // -1 when none.
    int GetLightmapIndex(int which) const;
    // -1 stores none; values past 65535 store none with an error.
    void SetLightmapIndex(int value, int which);
    void SetLightmapST(int which, const Vector4f& st) { m_LightmapST[which & 1] = st; }

    int GetRendererType() const { return int(m_RendererFlags & RenderNode::kRendererTypeMask); }
    int GetLightProbeUsage() const { return int((m_RendererFlags >> RenderNode::kLightProbeUsageShift) & 3); }
    void SetLightProbeUsage(int usage);

    // The renderer data block.
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_PreviousWorldMatrix;
    AABB m_WorldAABB;
    AABB m_LocalAABB;
    UInt32 m_TransformType = 0;
    UInt16 m_StaticBatchFirstSubMesh = 0;
    UInt16 m_StaticBatchSubMeshCount = 0;
    UInt32 m_SortingKey = 0x80008000u;
    UInt32 m_SortingGroupKey = 0xFFFFF000u;
    ShaderPropertySheet* m_CustomProperties = nullptr;
    Vector4f m_LightmapST[2] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)};
    UInt16 m_LightmapIndex[2] = {RenderNode::kNoLightmap, RenderNode::kNoLightmap};
    SInt32 m_ProbeHint = -1;
    UInt32 m_RendererFlags;
    PPtr<GameObject> m_LightProbeVolumeOverride;
    PPtr<Transform> m_ProbeAnchor;
    SInt32 m_SceneHandle = -1;
    // The transform update pass that last wrote the world matrix (-1:
    // none since the renderer entered the scene).
    SInt32 m_TransformUpdateIndex = -1;
};
