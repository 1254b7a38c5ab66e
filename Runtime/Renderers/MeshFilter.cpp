/*
 * Stores which mesh a game object shows and passes its ID to the MeshRenderer on the same object.
 * This happens after loading, on assignment and when a component is added, and the ID is cleared
 * when the game object is destroyed. In each case kMeshFilterChanged is sent last, so its
 * receivers find the renderer already updated.
 */
#include "Runtime/Renderers/MeshFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(MeshFilter, 33, 0);

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}

MeshFilter::~MeshFilter() = default;

void MeshFilter::InitializeClass()
{
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterMessageHandler<&MeshFilter::OnDidAddComponent>(kOnDidAddComponent);
}

void MeshFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SendFilterChanged()
{
    MessageData data;
    SendMessageAny(kMeshFilterChanged, data);
}

void MeshFilter::SetSharedMesh(InstanceID mesh)
{
    m_Mesh.SetInstanceID(mesh);
    if (GameObject* go = GetGameObjectPtr())
        if (MeshRenderer* renderer = go->QueryComponent<MeshRenderer>())
            renderer->SetFilterMeshID(mesh);
    SendFilterChanged();
}

void MeshFilter::SetSharedMesh(Mesh* mesh)
{
    SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone);
}

Mesh* MeshFilter::GetSharedMesh() const
{
    return m_Mesh.Get();
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = ::GetInstantiatedMesh(m_Mesh.Get(), *this);
    // Null means there was nothing to copy, and an equal ID means that the filter already names
    // the returned mesh; neither needs an assignment.
    if (mesh == nullptr || mesh->GetInstanceID() == m_Mesh.GetInstanceID())
        return mesh;
    MeshRenderer* renderer = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<MeshRenderer>() : nullptr;
    if (renderer == nullptr)
    {
        SetSharedMesh(mesh->GetInstanceID());
        return mesh;
    }
    // The copy has the same sub-meshes: a batched renderer stays batched.
    const UInt16 first = renderer->m_StaticBatchFirstSubMesh;
    const UInt16 count = renderer->m_StaticBatchSubMeshCount;
    // The new ID reaches MeshRenderer::UpdateCachedMesh, which clears the batch range on a mesh
    // change. The range is therefore saved before this call and restored after it.
    SetSharedMesh(mesh->GetInstanceID());
    renderer->SetStaticBatchInfo(first, count);
    return mesh;
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    // An equal ID skips the renderer's update, but the message below is still sent.
    if (MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
        renderer != nullptr && renderer->GetFilterMeshID() != m_Mesh.GetInstanceID())
        renderer->SetFilterMeshID(m_Mesh.GetInstanceID());
    SendFilterChanged();
}

void MeshFilter::OnGameObjectDestroying()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    // Without this the renderer would keep the ID and go on drawing the mesh.
    if (MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
        renderer != nullptr && renderer->GetFilterMeshID() != kInstanceIDNone)
        renderer->SetFilterMeshID(kInstanceIDNone);
    SendFilterChanged();
}

void MeshFilter::OnDidAddComponent(Dazaz::Component* component)
{
    (void)component;
    // Covers a MeshRenderer added after the filter, which has not received the ID yet.
    AssignMeshToRenderer();
}

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)
