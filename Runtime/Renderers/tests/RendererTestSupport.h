#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "tests/support/ObjectWorld.h"

namespace renderer_test
{
// Records the visibility messages its game object receives, with whether the
// renderer next to it was in the scene at that moment.
class VisibilityProbe : public Dazaz::Component
{
    REGISTER_CLASS(VisibilityProbe, Component);

public:
    VisibilityProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    UInt32 GetMessageMask() override
    {
        return wantsWillRenderObject && kWillRenderObject.messageID >= 0 ? 1u << kWillRenderObject.messageID : 0;
    }
    void OnBecameVisible() { events.push_back(std::string("visible") + Where()); }
    void OnBecameInvisible() { events.push_back(std::string("invisible") + Where()); }
    void OnMeshFilterChanged() { ++filterChanges; }

    std::vector<std::string> events;
    int filterChanges = 0;
    bool wantsWillRenderObject = false;

private:
    std::string Where() const
    {
        const MeshRenderer* renderer = GetGameObject().QueryComponent<MeshRenderer>();
        return renderer != nullptr && renderer->IsInScene() ? " in scene" : " out of scene";
    }
};

const SInt32 kVisibilityProbeClassID = 9871;

// An active game object with a transform, a mesh filter of mesh (may be
// null) and a mesh renderer of one material slot; a probe only where its
// class is registered.
inline MeshRenderer* MakeMeshRenderer(const char* name, Mesh* mesh, bool withProbe = false)
{
    GameObject* go = scene_test::MakeGameObject(name);
    if (withProbe)
        go->AddComponentInternal(CreateObject<VisibilityProbe>());
    MeshFilter* filter = CreateObject<MeshFilter>();
    go->AddComponentInternal(filter);
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    go->AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    filter->SetSharedMesh(mesh);
    return renderer;
}

// The object world with the engine classes, the renderer scene, a recording
// device and helpers for game objects with a mesh filter and renderer.
class RendererWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry& registry)
                         { RegisterTestClass<VisibilityProbe>(registry, kVisibilityProbeClassID); },
                         []
                         {
                             RegisterMessageHandler<&VisibilityProbe::OnBecameVisible>(kBecameVisible);
                             RegisterMessageHandler<&VisibilityProbe::OnBecameInvisible>(kBecameInvisible);
                             RegisterMessageHandler<&VisibilityProbe::OnMeshFilterChanged>(kMeshFilterChanged);
                         });
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        scene_test::DeleteAllObjects();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
        StopObjectWorld();
    }

    RendererScene& Scene() { return *GetRendererScene(); }

    // A mesh of a unit quad around origin whose two triangles are sub-meshes
    // 0 and 1, plus one more sub-mesh per extra entry, each one triangle
    // moved along x by its index.
    Mesh* MakeMesh(int subMeshes = 1)
    {
        Mesh* mesh = CreateObject<Mesh>();
        std::vector<Vector3f> positions;
        for (int s = 0; s < subMeshes; ++s)
        {
            const float x = float(s) * 2.0f;
            positions.push_back(Vector3f(x - 1, -1, 0));
            positions.push_back(Vector3f(x + 1, -1, 0));
            positions.push_back(Vector3f(x, 1, 0.5f));
        }
        mesh->SetVertices(positions.data(), UInt32(positions.size()));
        mesh->SetSubMeshCount(UInt32(subMeshes));
        for (int s = 0; s < subMeshes; ++s)
        {
            const UInt32 base = UInt32(s) * 3;
            const UInt32 indices[3] = {base, base + 1, base + 2};
            EXPECT_TRUE(mesh->SetIndices(indices, 3, UInt32(s), kPrimitiveTriangles));
        }
        return mesh;
    }

    MeshRenderer* MakeRenderer(const char* name, Mesh* mesh, bool withProbe = false)
    {
        return MakeMeshRenderer(name, mesh, withProbe);
    }

    FakeGfxDevice device;
};
} // namespace renderer_test
