#pragma once

#include <set>
#include <vector>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/modules/IPhysics2D.h"
#include "Runtime/core/modules/IRaycast.h"

// Stand-ins for the physics layers' particle queries: each records the
// blocks it was given and answers every live lane with a canned hit (its
// normal and resting point), or with nothing when hitEverything is off.
// Installed for the lifetime of the object.
struct ParticleQueryRecorder
{
    std::vector<ParticleSegments4> blocks;
    std::vector<int> queriedParticles;
    int lastParticleCount = 0;
    bool hitEverything = true;
    float normal[3] = {0, 1, 0};
    // The resting point of a hit: the lane's segment start plus offset.
    float offset[3] = {0, 0, 0};
    int colliderInstanceID = 7;
    int bodyInstanceID = 9;

    void Record(const ParticleSegments4* elements, int particleCount, dynamic_array<ParticleCollision>& results)
    {
        lastParticleCount = particleCount;
        // The query is told where the range ends, not where it starts: the
        // blocks run until one holds a lane past the end or the last
        // particle of the range.
        for (int g = 0; particleCount > 0; ++g)
        {
            const ParticleSegments4& block = elements[g];
            blocks.push_back(block);
            bool last = false;
            for (int k = 0; k < 4; ++k)
            {
                if (block.index[k] >= particleCount - 1)
                    last = true;
                if (block.index[k] >= particleCount)
                    continue;
                queriedParticles.push_back(block.index[k]);
                if (!hitEverything)
                    continue;
                ParticleCollision hit;
                hit.particleIndex = block.index[k];
                hit.start[0] = block.startX[k];
                hit.start[1] = block.startY[k];
                hit.start[2] = block.startZ[k];
                hit.direction[0] = block.endX[k] - block.startX[k];
                hit.direction[1] = block.endY[k] - block.startY[k];
                hit.direction[2] = block.endZ[k] - block.startZ[k];
                for (int a = 0; a < 3; ++a)
                {
                    hit.normal[a] = normal[a];
                    hit.position[a] = hit.start[a] + offset[a];
                }
                hit.colliderInstanceID = colliderInstanceID;
                hit.bodyInstanceID = bodyInstanceID;
                results.push_back(hit);
            }
            if (last)
                break;
        }
    }
};

class FakeParticleRaycast : public IRaycast, public ParticleQueryRecorder
{
public:
    FakeParticleRaycast() : m_Previous(GetPhysicsRaycast()) { SetPhysicsRaycast(this); }
    ~FakeParticleRaycast() override { SetPhysicsRaycast(m_Previous); }

    void SweepParticles(const ParticleSegments4* elements, int particleCount, dynamic_array<ParticleCollision>& results,
                        int layerMask, int triggerInteraction, int candidateLimit, bool includeDynamic,
                        bool acceptInitialOverlap) override
    {
        this->layerMask = layerMask;
        this->includeDynamic = includeDynamic;
        this->acceptInitialOverlap = acceptInitialOverlap;
        (void)triggerInteraction, (void)candidateLimit;
        Record(elements, particleCount, results);
    }

    int layerMask = 0;
    bool includeDynamic = false;
    bool acceptInitialOverlap = false;

private:
    IRaycast* m_Previous;
};

class FakeParticlePhysics2D : public IPhysics2D, public ParticleQueryRecorder
{
public:
    FakeParticlePhysics2D() : m_Previous(GetPhysics2DModule()) { SetPhysics2DModule(this); }
    ~FakeParticlePhysics2D() override { SetPhysics2DModule(m_Previous); }

    void IntersectParticles(const ParticleSegments4* elements, int particleCount,
                            dynamic_array<ParticleCollision>& results, int layerMask, int maxShapes) override
    {
        this->layerMask = layerMask;
        this->maxShapes = maxShapes;
        Record(elements, particleCount, results);
    }

    // Trigger tests: every set slot id names a collider; the particles of
    // insideParticles overlap one.
    int GetCollidersFromInstanceIDs(const InstanceID* ids, Collider2D** out, int count) override
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
            if (ids[i] != 0)
                out[n++] = reinterpret_cast<Collider2D*>(&m_ColliderTags[i]);
        return n;
    }
    void TestParticlesInsideColliders(ParticleSegmentsWithResults4* elements, int blockCount,
                                      Collider2D* const* colliders, int colliderCount) override
    {
        (void)colliders;
        lastColliderCount = colliderCount;
        ++triggerTests;
        for (int g = 0; g < blockCount; ++g)
            for (int k = 0; k < 4; ++k)
                if (insideParticles.count(elements[g].index[k]) != 0)
                    elements[g].result[k] |= 1;
    }

    int layerMask = 0;
    int maxShapes = 0;
    std::set<int> insideParticles;
    int lastColliderCount = 0;
    int triggerTests = 0;

private:
    IPhysics2D* m_Previous;
    char m_ColliderTags[8] = {};
};
