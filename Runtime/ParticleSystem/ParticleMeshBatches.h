#pragma once

#include "Runtime/core/Types.h"

struct SharedMeshData;

// The draw batches of a mesh-particle renderer for one camera: every copy of
// the meshes in one vertex range and one 16-bit index range, cut into at
// most 8 batches of fewer than 65535 vertices. Batch b covers particles,
// vertices and indices from the ends of batch b - 1 (0 before batch 0) to
// its own; its indices count from its first vertex.
struct ParticleMeshBatches
{
    enum
    {
        kMaxBatches = 8,
        kMaxMeshes = 4,
        kBatchVertexLimit = 0xFFFF,
    };

    struct MeshEntry
    {
        SInt32 indexCount = 0;
        // The triangle-list indices (the converted list of a strip mesh).
        const UInt16* indices = nullptr;
        // One reference held for the job (released by ReleaseMeshes).
        SharedMeshData* meshData = nullptr;
    };

    UInt16 meshCount = 0;
    UInt16 batchCount = 0;
    SInt32 maxMeshVertexCount = 0;
    SInt32 batchEndParticle[kMaxBatches] = {};
    SInt32 batchEndVertex[kMaxBatches] = {};
    SInt32 batchEndIndex[kMaxBatches] = {};
    MeshEntry meshes[kMaxMeshes];

    SInt32 GetTotalVertices() const { return batchCount != 0 ? batchEndVertex[batchCount - 1] : 0; }
    SInt32 GetTotalIndices() const { return batchCount != 0 ? batchEndIndex[batchCount - 1] : 0; }
    // Drops the mesh data references; the table stays for drawing.
    void ReleaseMeshes();
};

// The mesh a particle is drawn with among meshCount meshes: fixed by its
// seed for its whole life.
int ChooseParticleMesh(UInt32 randomSeed, int meshCount);
