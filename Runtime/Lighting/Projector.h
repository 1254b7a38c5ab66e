#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Matrix4x4f.h"

class Material;
class SharedMaterialData;
struct RenderNodeQueue;
struct RenderNodeScratch;

// The per-frame matrices of a projector: texture projection, distance and
// clip (each multiplied by a receiver's world matrix when drawn) and the
// view-projection its frustum is culled with.
struct ProjectorMatrices
{
    Matrix4x4f projection;
    Matrix4x4f distance;
    Matrix4x4f clip;
    Matrix4x4f cullingViewProjection;
    Material* material = nullptr;
    int subShaderIndex = 0;
    int passCount = 0;
};

// What a projector's draw node carries in the queue's page memory.
struct ProjectorNodeData
{
    // One reference held until the node's clean-up.
    SharedMaterialData* material;
    ProjectorMatrices matrices;
    int receiverCount;
    const int* receivers;
};

// Projects a material onto the renderers inside its frustum: each frame it
// becomes one custom-draw node that redraws its receivers with the material.
class Projector : public Behaviour
{
    REGISTER_CLASS(Projector, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Projector(MemoryLabel label, ObjectCreationMode mode);
    ~Projector() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value);
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value);
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value);
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    UInt32 GetIgnoreLayers() const { return m_IgnoreLayers; }
    void SetIgnoreLayers(UInt32 value) { m_IgnoreLayers = value; }
    PPtr<Material> GetMaterial() const { return m_Material; }
    void SetMaterial(InstanceID material);

    // The material's queue, 2501 without one; a queue of 2000 draws after
    // the opaque geometry it lands on.
    int GetRenderQueue() const;
    Matrix4x4f GetProjectionMatrix() const;
    void ComputeMatrices(Material* material, ProjectorMatrices& out) const;

    // Makes node index of the queue the projector's draw node when its
    // frustum meets any of the queue's renderer nodes; false when it draws
    // nothing this frame.
    static bool AddRenderNode(int queueValue, int index, Projector& projector, RenderNodeQueue& nodes,
                              RenderNodeScratch& pages);
    static void RenderNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passContext);
    static void CleanupNode(RenderNodeQueue& queue, int nodeIndex);

private:
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    PPtr<Material> m_Material;
    UInt32 m_IgnoreLayers = 0;
};
