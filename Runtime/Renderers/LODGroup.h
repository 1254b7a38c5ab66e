#pragma once

#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Vector3f.h"

class Renderer;

// One renderer of a level.
struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

// One level of detail.
struct LOD
{
    // The level is used while the group's projected screen height is above
    // this.
    float screenRelativeHeight = 0.0f;
    // Fraction of the band up to the previous level's height over which
    // this level cross-fades into the next.
    float fadeTransitionWidth = 0.0f;
    dynamic_array<LODRenderer> renderers;

    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

// Lists up to eight levels of detail of its game object; the process's LOD
// group manager picks the visible level per camera and culling shows only
// the renderers of that level.
class LODGroup : public Dazaz::Component
{
    REGISTER_CLASS(LODGroup, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    LODGroup(MemoryLabel label, ObjectCreationMode mode);
    ~LODGroup() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void Deactivate(DeactivateOperation operation) override;
    bool HasEnabledFlag() override { return true; }
    bool GetEnabled() override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int GetFadeMode() const { return m_FadeMode; }
    void SetFadeMode(int mode);
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetAnimateCrossFading(bool animate);
    int GetLODCount() const { return int(m_LODs.size()); }
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    void SetLODs(const std::vector<LOD>& lods);

    // index < 0 ends forcing.
    void ForceLOD(int index);
    // Fits the reference point and size around every listed renderer.
    void RecalculateBounds();

    // The mask of levels that list the renderer and the group's record.
    void GetRendererLODInfo(const Renderer& renderer, UInt8& mask, UInt32& groupIndex) const;
    // A renderer being destroyed leaves the group.
    void RemoveRenderer(Renderer& renderer);

    void Register();
    void Unregister();
    bool IsRegistered() const { return m_ManagerIndex >= 0; }
    // -1 not registered; 0 registered without a record.
    int GetManagerIndex() const { return m_ManagerIndex; }
    const dynamic_array<Renderer*>& GetRegisteredRenderers() const { return m_Renderers; }

    // "OnTransformChanged".
    void OnTransformChanged(int changeFlags);
    // The group's settings as a manager record takes them (terrain trees
    // place copies of the group in managers of their own).
    LODGroupDesc MakeDesc() const;

private:
    static void OnRecordMoved(LODGroup* group, int newIndex);
    void ComputeWorldPlacement(Vector3f& point, float& size) const;
    void UpdateRecord();
    void RegisterRenderers();
    void Reregister();

    Vector3f m_LocalReferencePoint;
    float m_Size;
    int m_FadeMode;
    bool m_AnimateCrossFading;
    std::vector<LOD> m_LODs;
    int m_ManagerIndex;
    bool m_Enabled;
    dynamic_array<Renderer*> m_Renderers;
};
