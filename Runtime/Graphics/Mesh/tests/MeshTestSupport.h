#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace mesh_test
{
// A declaration that remembers the layout it was made for.
class RecordedDeclaration : public VertexDeclaration
{
public:
    explicit RecordedDeclaration(const VertexChannelsLayout& l) : layout(l) {}
    VertexChannelsLayout layout;
};

// The recording device with buffer updates and declarations kept.
class MeshRecordingDevice : public FakeGfxDevice
{
public:
    ~MeshRecordingDevice() override
    {
        for (RecordedDeclaration* d : declarations)
            delete d;
    }
    void UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32) override
    {
        ++buffersUpdated;
        FakeBuffer* fake = static_cast<FakeBuffer*>(buffer);
        std::memcpy(fake->bytes.data(), data, fake->bytes.size());
    }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        declarations.push_back(new RecordedDeclaration(layout));
        return declarations.back();
    }
    // Counts; drops the reference at once unless told to keep it (as a
    // render thread would until its queued work is done).
    void ReleaseSharedMeshData(SharedMeshData* data) override
    {
        ++sharedReleases;
        if (keepSharedData)
            kept.push_back(data);
        else
            FakeGfxDevice::ReleaseSharedMeshData(data);
    }
    void ReleaseKeptSharedData()
    {
        for (SharedMeshData* data : kept)
            FakeGfxDevice::ReleaseSharedMeshData(data);
        kept.clear();
    }
    bool keepSharedData = false;
    std::vector<SharedMeshData*> kept;

    std::vector<RecordedDeclaration*> declarations;
    int buffersUpdated = 0;
    int sharedReleases = 0;
};

inline std::vector<UInt8> BufferBytes(GfxBuffer* buffer)
{
    const FakeBuffer* fake = static_cast<const FakeBuffer*>(buffer);
    return std::vector<UInt8>(fake->bytes.begin(), fake->bytes.end());
}

// The object world with the mesh class, a recording device and default caps.
class MeshWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        ResetGraphicsCaps();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
        StopObjectWorld();
    }
    Mesh* NewMesh()
    {
        meshes.push_back(CreateObject<Mesh>());
        return meshes.back();
    }
    // A mesh of n vertices along x with a triangle list over them.
    Mesh* NewTriangleMesh(UInt32 n)
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions;
        for (UInt32 i = 0; i < n; ++i)
            positions.push_back(Vector3f(float(i), float(i % 3), 0.5f * i));
        mesh->SetVertices(positions.data(), n);
        std::vector<UInt32> indices;
        for (UInt32 i = 0; i + 2 < n; i += 3)
            indices.insert(indices.end(), {i, i + 1, i + 2});
        EXPECT_TRUE(mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles));
        return mesh;
    }

    MeshRecordingDevice device;
    std::vector<Mesh*> meshes;
};
} // namespace mesh_test
