#pragma once

#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"

// All billboard renderers of a camera share one quad index range of at most
// this many quads.
constexpr int kParticleMaxSharedQuads = 16384;

// The block handed to the device: one write record per job, then one job
// record per write record (found through the record's last word).
struct ParticleGeometryBatch
{
    GfxDynamicGeometryItem* items;
    ParticleRenderJob* jobs;
    int count;
};

// A batch of count records in one temp-job allocation (items first).
ParticleGeometryBatch AllocateParticleGeometryBatch(int count);
// The device's release function of the batch.
void FreeParticleGeometryBatch(void* items);

// For quads k = 0 .. indexCount / 6 - 1 the indices 4k, 4k+1, 4k+2, 4k,
// 4k+2, 4k+3 (fewer than 6 write nothing).
void WriteParticleQuadIndices(UInt16* indices, int indexCount);

// Moves the quads (four default-layout vertices each) whose bounding sphere
// meets all six planes to the front in their order and collapses the rest;
// returns how many are kept.
size_t CullParticleQuadsToView(ParticleVertex* vertices, size_t quads, const Plane planes[6]);

// The body the device runs once per job index: the shared quad indices or
// one renderer's vertices, then the job's reference to the store dropped.
void ParticleGeometryJob(void* items, unsigned index);
