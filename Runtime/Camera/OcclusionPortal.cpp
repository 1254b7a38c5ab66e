/*
 * Keeps active portals in one linked list and passes their open state on to the renderer scene. A
 * portal joins the list when it awakes on an active game object and leaves it on deactivation or
 * destruction. State reaches the scene only while the portal holds an index other than -1. The
 * lookups over the scene table at the end stand apart from the portals.
 */
#include "Runtime/Camera/OcclusionPortal.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Misc/SettingsValueTransfers.h"

IMPLEMENT_REGISTER_CLASS(OcclusionPortal, 41, kClassFlagNone);

namespace OcclusionPortal_cpp
{
// Set up empty at static initialisation; portals unlink themselves.
struct PortalListHead
{
    PortalListHead() { head.InitializeAsHead(); }
    ~PortalListHead()
    {
        // Detaches portals that outlive the list, so that their own later Unlink does not reach
        // into a destroyed head.
        while (head.next != &head)
            head.next->Unlink();
        head.prev = head.next = nullptr;
    }
    ListNode<OcclusionPortal> head;
};
PortalListHead gPortals;
} // namespace OcclusionPortal_cpp

ListNode<OcclusionPortal>& GetPortalList()
{
    return OcclusionPortal_cpp::gPortals.head;
}

void ResetOcclusionPortalIndices()
{
    ListNode<OcclusionPortal>& head = GetPortalList();
    // The null test covers a head already torn down, whose links are null; an empty live list
    // points at itself instead.
    for (ListNode<OcclusionPortal>* node = head.next; node != nullptr && node != &head; node = node->next)
        node->owner->SetPortalIndex(-1);
}

OcclusionPortal::OcclusionPortal(MemoryLabel label, ObjectCreationMode mode)
    : Dazaz::Component(label, mode), m_PortalNode(this), m_Center(0, 0, 0), m_Size(1, 1, 1), m_PortalIndex(-1),
      m_Open(true)
{
}

OcclusionPortal::~OcclusionPortal()
{
    m_PortalNode.Unlink();
}

void OcclusionPortal::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    // Awaking can happen again on a linked portal, so the link is tested first. Inserting before
    // the head appends at the tail.
    if (!m_PortalNode.IsLinked() && gameObject != nullptr && gameObject->IsActive())
        m_PortalNode.InsertBefore(GetPortalList());
    if (m_PortalIndex != -1)
        PushOpenState();
}

void OcclusionPortal::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Passes true directly, whatever m_Open holds, and leaves m_Open alone so that a later awake
    // can push the stored state again.
    if (m_PortalIndex != -1)
        if (RendererScene* scene = GetRendererScene())
            scene->SetPortalOpen(m_PortalIndex, true);
    m_PortalNode.Unlink();
}

void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    if (m_PortalIndex != -1)
        PushOpenState();
}

void OcclusionPortal::PushOpenState()
{
    GameObject* gameObject = GetGameObjectPtr();
    // A closed portal (m_Open false) reports false on an active object but true on an inactive
    // one. Callers check the index first.
    const bool open = gameObject == nullptr || !gameObject->IsActive() || m_Open;
    if (RendererScene* scene = GetRendererScene())
        scene->SetPortalOpen(m_PortalIndex, open);
}

template <class TransferFunction> void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
    transfer.Transfer(AsSerialized(m_Center), "m_Center", kVectorBodyMetaFlag);
    transfer.Transfer(AsSerialized(m_Size), "m_Size", kVectorBodyMetaFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

GameManager* GetOcclusionCullingSettings()
{
    return GetManagerTable().managers[kOcclusionCullingSettings];
}

// The result points into m_Scenes, so it holds only until that array changes.
const OcclusionCullingData::SceneEntry* OcclusionCullingData::FindScene(const SInt32 (&sceneIdentifier)[4]) const
{
    for (const SceneEntry& entry : m_Scenes)
        if (entry.sceneIdentifier[0] == sceneIdentifier[0] && entry.sceneIdentifier[1] == sceneIdentifier[1] &&
            entry.sceneIdentifier[2] == sceneIdentifier[2] && entry.sceneIdentifier[3] == sceneIdentifier[3])
            return &entry;
    return nullptr;
}

int OcclusionCullingData::GetTotalCount() const
{
    int total = 0;
    for (const SceneEntry& entry : m_Scenes)
        total += entry.count;
    return total;
}
