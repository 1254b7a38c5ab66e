#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/ObjectSerialize.h"

class GameManager;

// A box that occlusion culling treats as a door: it pushes its open state to
// the renderer scene, under the portal index the scene assigned (-1: the
// occlusion data does not know it, and the portal only stores its flag).
class OcclusionPortal : public Dazaz::Component
{
    REGISTER_CLASS(OcclusionPortal, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    OcclusionPortal(MemoryLabel label, ObjectCreationMode mode);
    ~OcclusionPortal() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    bool GetOpen() const { return m_Open; }
    void SetOpen(bool open);
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }
    bool IsInPortalList() const { return m_PortalNode.IsLinked(); }
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

private:
    // Inactive portals never block visibility: they report open.
    void PushOpenState();

    ListNode<OcclusionPortal> m_PortalNode;
    Vector3f m_Center;
    Vector3f m_Size;
    SInt32 m_PortalIndex;
    bool m_Open;
};

// The head of the process-wide list of portals, in registration order.
ListNode<OcclusionPortal>& GetPortalList();
// Forgets the portal index of every registered portal (the renderer scene
// dropped its occlusion data).
void ResetOcclusionPortalIndices();

// The active scene's occlusion-culling settings (manager slot 25); null
// while the scene has none.
GameManager* GetOcclusionCullingSettings();

// The scene table of precomputed occlusion data: where each scene's static
// renderers sit in the data.
struct OcclusionCullingData
{
    struct SceneEntry
    {
        SInt32 firstIndex;
        SInt32 count;
        SInt32 reserved[2];
        SInt32 sceneIdentifier[4];
    };

    // The first entry whose four identifier words all match; null when none.
    const SceneEntry* FindScene(const SInt32 (&sceneIdentifier)[4]) const;
    int GetTotalCount() const;

    dynamic_array<SceneEntry> m_Scenes;
};
