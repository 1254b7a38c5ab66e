#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/core/object/PPtr.h"

class Mesh;

// Names the mesh its game object shows and hands it to the MeshRenderer
// there.
class MeshFilter : public Dazaz::Component
{
    REGISTER_CLASS(MeshFilter, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode);
    ~MeshFilter() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void OnGameObjectDestroying() override;

    void SetSharedMesh(InstanceID mesh);
    void SetSharedMesh(Mesh* mesh);
    Mesh* GetSharedMesh() const;
    InstanceID GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    // The filter's own copy of its mesh, made on first use.
    Mesh* GetInstantiatedMesh();
    void AssignMeshToRenderer();

    // "OnDidAddComponent".
    void OnDidAddComponent(Dazaz::Component* component);

private:
    void SendFilterChanged();

    PPtr<Mesh> m_Mesh;
};
