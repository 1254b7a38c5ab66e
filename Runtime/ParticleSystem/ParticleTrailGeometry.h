#pragma once

#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

struct ParticleBuffer;
struct ParticleSystemModules;

// One renderer's trails for one camera: the store (one reference held for the
// job), its modules and the matrices the ribbons are laid out with.
struct ParticleTrailJob
{
    ParticleBuffer* particles = nullptr;
    const ParticleSystemModules* modules = nullptr;
    // Into view space from the space the trail points are in: the world when
    // toWorld, else the system's simulation space.
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    Matrix4x4f viewToWorld = Matrix4x4f::identity;
    Matrix4x4f systemToWorld = Matrix4x4f::identity;
    Vector3f systemScale = Vector3f(1, 1, 1);
    bool sizeAffectsWidth = true;
    bool inheritParticleColor = true;
    bool meshMode = false;
    // Histories recorded in world space for a system that is not: current
    // positions are carried into the world first.
    bool toWorld = false;
};

// The block handed to the device for the trails: one write record per job,
// then the jobs (found through the record's last word).
struct ParticleTrailBatch
{
    GfxDynamicGeometryItem* items;
    ParticleTrailJob* jobs;
    int count;
};
ParticleTrailBatch AllocateParticleTrailBatch(int count);
void FreeParticleTrailBatch(void* items);

// Vertices a particle with h recorded positions takes: 2 (h + 2), none
// without positions.
inline size_t ParticleTrailVertexCount(size_t h)
{
    return h == 0 ? 0 : 2 * (h + 2);
}

// Writes the ribbons of every particle with history into out, at most
// capacity vertices (a particle that does not fit is left out) and answers
// the number written. Camera-facing triangle strips of LineVertex in world
// space, joined by their repeated first and last vertices.
size_t WriteParticleTrails(LineVertex* out, size_t capacity, const ParticleTrailJob& job);

// The body the device runs per trail job: the ribbons, the rest of the
// reserved range collapsed, then the job's store reference dropped.
void ParticleTrailGeometryJob(void* items, unsigned index);
