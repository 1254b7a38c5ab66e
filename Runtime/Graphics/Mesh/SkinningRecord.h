#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/math/Matrix4x4f.h"

class GfxBuffer;
struct BlendShapeData;
struct SharedMeshData;

// Everything one deformation of one renderer needs: where the vertices come
// from and go to, the bone influences, the skin matrices of the pose and the
// active blend-shape weights. One allocation ("TempJobAlloc", 64-byte
// aligned): this header, then max(bones, 1) matrices, then the weights.
// Counted, since the device and the skinning jobs release it on other
// threads.
struct SkinningRecord
{
    // The first four fields are what the device's asynchronous buffer write
    // fills (GfxAsyncWriteOutput): the record is its own write output.
    void* writePointer;
    void* secondWritePointer;
    SInt32 writeSizes[2];

    SInt32 bonesPerVertex;
    const void* boneInfluences;
    SInt32 boneCount;
    const void* sourceVertices;
    void* outputVertices;
    SInt32 sourceStride;
    SInt32 outputStride;
    SInt32 normalOffset;
    SInt32 tangentOffset;
    bool hasNormals;
    bool hasTangents;
    SInt32 vertexCount;
    Matrix4x4f* skinMatrices;
    float* blendWeights;
    SInt32 blendShapeCount;
    const BlendShapeData* blendShapes;
    JobFence animatorPoseFence;
    bool releaseWhenDone;
    bool gpuSkinning;
    GfxBuffer* influenceBuffer;
    SharedMeshData* meshData;
    std::atomic<SInt32> referenceCount;
};

// A zeroed record with room for the matrices and weights; reference count 1,
// release-when-done set.
SkinningRecord* AllocateSkinningRecord(int boneCount, int blendShapeCount);
void RetainSkinningRecord(SkinningRecord* record);
// At zero: waits for the pose fence, drops the mesh data reference, frees.
void ReleaseSkinningRecord(SkinningRecord* record);

// Weights up to this are treated as zero everywhere in skinning.
constexpr float kBlendShapeWeightEpsilon = 0.0001f;

// Whether the blend-shape tables index inside each other and inside the
// vertex count: frame ranges inside the shapes and full weights, shape ranges
// inside the shape vertices, every shape vertex below vertexCount. Mesh data
// comes from files, so nothing is deformed with tables that do not fit.
bool AreBlendShapesConsistent(const BlendShapeData& shapes, UInt32 vertexCount);

// The CPU deformation of one record: blend shapes, then bones.
void DeformSkinnedMesh(SkinningRecord& record);
// The skin job body: deforms into the mapped write pointer when there is
// one and releases the record when it says so.
void SkinningJobBody(void* record);
// source + blend-shape deltas of every active channel into destination.
void ApplyBlendShapes(const SkinningRecord& record, void* destination);
struct MeshBlendShape;
void ApplyBlendShapeFrame(const MeshBlendShape& shape, const BlendShapeData& data, const SkinningRecord& record,
                          void* destination, float weight);
// The nine portable kernels (16-byte lanes, the last vertex through a
// scratch vertex).
void SkinVerticesGeneric(const SkinningRecord& record);
// The device kernels for packed layouts; false when they do not apply.
bool SkinVerticesOptimized(const SkinningRecord& record);
// The blend-shape step for four chosen vertices (structure of arrays: four
// x, four y, four z).
void ApplyBlendShapesToFour(const SkinningRecord& record, const UInt32 indices[4], float positions[12],
                            float normals[12]);
void ApplyBlendShapeFrameToFour(const MeshBlendShape& shape, const BlendShapeData& data, const SkinningRecord& record,
                                const UInt32 indices[4], float positions[12], float normals[12], float weight);
