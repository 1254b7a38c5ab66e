#pragma once

#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"

#include <algorithm>
#include <memory>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/core/modules/IRaycast.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/utilities/CollisionCache.h"
#include "Runtime/math/XorshiftRandom.h"
#include "Runtime/serialize/StoredBitField.h"

struct ParticleBuffer;
struct ParticleSystemState;
struct ParticleSystemUpdateContext;

// One plane of an update: a point p lies on it when normal·p + distance = 0.
struct CollisionPlane
{
    float normal[3];
    float distance;
    SInt32 instanceID;
};

// Collisions with up to six planes or with the world's colliders.
class CollisionModule : public ParticleSystemModule
{
public:
    enum Type : SInt32
    {
        kPlanes = 0,
        kWorld = 1,
    };
    static constexpr int kMaxPlanes = 6;

    CollisionModule()
    {
        m_Random.Seed(0);
        Reset();
    }
    // The hit cache and generator belong to one system: not copied.
    CollisionModule(const CollisionModule&) = delete;
    CollisionModule& operator=(const CollisionModule&) = delete;

    static const char* GetTypeString() { return "CollisionModule"; }

    // Every setting but the planes.
    void Reset()
    {
        enabled = false;
        type = kPlanes;
        collisionMode = 0;
        dampen.Reset(kMinMaxCurveConstant, 0.0f);
        bounce.Reset(kMinMaxCurveConstant, 1.0f);
        energyLossOnCollision.Reset(kMinMaxCurveConstant, 0.0f);
        minKillSpeed = 0.0f;
        maxKillSpeed = 10000.0f;
        radiusScale = 1.0f;
        collidesWith = ~0u;
        maxCollisionShapes = 256;
        quality = 0;
        voxelSize = 0.5f;
        collisionMessages = false;
        collidesWithDynamic = true;
        interiorCollisions = true;
    }
    void CheckConsistency()
    {
        const auto clampScalar = [](MinMaxCurve& c, float lo, float hi)
        {
            c.SetScalar(std::clamp(c.GetScalar(), lo, hi));
            c.UpdatePolynomialCache();
        };
        // NaN passes the clamps below; an infinite radius would reach every
        // plane.
        using namespace particle_stored_values;
        NotNaNConstants(dampen, 0.0f, "CollisionModule.m_Dampen");
        NotNaNConstants(bounce, 1.0f, "CollisionModule.m_Bounce");
        NotNaNConstants(energyLossOnCollision, 0.0f, "CollisionModule.m_EnergyLossOnCollision");
        minKillSpeed = NotNaN(minKillSpeed, 0.0f, "CollisionModule.minKillSpeed");
        maxKillSpeed = NotNaN(maxKillSpeed, 10000.0f, "CollisionModule.maxKillSpeed");
        radiusScale = Finite(radiusScale, 1.0f, "CollisionModule.radiusScale");
        clampScalar(dampen, 0.0f, 1.0f);
        clampScalar(bounce, 0.0f, 2.0f);
        clampScalar(energyLossOnCollision, 0.0f, 1.0f);
        maxKillSpeed = std::max(maxKillSpeed, 0.0f);
        minKillSpeed = std::min(minKillSpeed, maxKillSpeed);
        radiusScale = std::max(radiusScale, 0.01f);
        maxCollisionShapes = std::max(maxCollisionShapes, SInt32(0));
    }
    // Version 3; the type-tree reader converts the plain floats of version 1
    // and the radius of world collisions before version 3.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    bool IsWorldCollision() const { return enabled && type == kWorld; }

    // The smallest cache cell used (a zero, negative or NaN voxel size
    // would put every segment into a cell of infinite coordinates).
    static constexpr float kMinVoxelSize = 0.0001f;
    // Cached hits kept before the cache is emptied: moving emitters would
    // otherwise fill it without bound.
    static constexpr size_t kMaxCachedHits = 1u << 16;

    void ResetSeed(SInt32 randomSeed) { m_Random.Seed(UInt32(randomSeed)); }
    // Main thread: creates the cache when needed and builds the plane table
    // of the update (world space).
    void PrepareUpdate(ParticleSystemUpdateContext& context);
    // Start of the update: the planes into the simulation space.
    void PlanesToSimulationSpace(ParticleSystemUpdateContext& context) const;
    static void ReleasePlanes(ParticleSystemUpdateContext& context);
    // The collision pass of one step for the particles from fromIndex, after
    // their positions were integrated.
    void Update(ParticleSystemUpdateContext& context, ParticleBuffer& particles, size_t fromIndex,
                const float deltaTime[4]);

    const CollisionCache* GetCache() const { return m_Cache.get(); }

    // The stages of the pass; hits are appended to hits.
    void CollidePlanes(const ParticleSystemUpdateContext& context, const ParticleBuffer& particles, size_t fromIndex,
                       dynamic_array<ParticleCollision>& hits) const;
    void CollideWorld(ParticleSystemUpdateContext& context, const ParticleBuffer& particles, size_t fromIndex,
                      const float deltaTime[4], dynamic_array<ParticleCollision>& hits);
    void CollideFromCache(const ParticleSystemState& state, bool worldSpace, const ParticleBuffer& particles,
                          size_t from, size_t to, float deltaTime, dynamic_array<ParticleCollision>& hits) const;
    void ApplyHits(ParticleSystemUpdateContext& context, ParticleBuffer& particles,
                   const dynamic_array<ParticleCollision>& hits, float deltaTime);

    SInt32 type = kPlanes;
    SInt32 collisionMode = 0;
    PPtr<Transform> planes[kMaxPlanes];
    MinMaxCurve dampen, bounce, energyLossOnCollision;
    float minKillSpeed = 0.0f;
    float maxKillSpeed = 10000.0f;
    float radiusScale = 1.0f;
    // The layers a world collision tests against.
    UInt32 collidesWith = ~0u;
    SInt32 maxCollisionShapes = 256;
    SInt32 quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    bool collidesWithDynamic = true;
    bool interiorCollisions = true;

private:
    float CacheVoxelSize() const { return voxelSize > kMinVoxelSize ? voxelSize : kMinVoxelSize; }

    std::unique_ptr<CollisionCache> m_Cache;
    XorShiftRandom4 m_Random;
};

template <class TransferFunction> void CollisionModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kVersioned = TransferFunction::kIsReading && requires
    {
        transfer.DidReadLastProperty();
    };
    TransferHeader(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    for (int i = 0; i < kMaxPlanes; ++i)
        transfer.Transfer(planes[i], kPlaneNames[i]);
    bool plainFloats = false;
    if constexpr (kVersioned)
    {
        plainFloats = transfer.IsStoredVersionAtMost(1);
        if (plainFloats)
        {
            MinMaxCurve* curves[3] = {&dampen, &bounce, &energyLossOnCollision};
            static const char* const kNames[3] = {"dampen", "bounce", "energyLossOnCollision"};
            for (int i = 0; i < 3; ++i)
            {
                float value = curves[i]->GetScalar();
                transfer.Transfer(value, kNames[i]);
                if (transfer.DidReadLastProperty())
                {
                    curves[i]->SetScalar(value);
                    curves[i]->UpdatePolynomialCache();
                }
            }
        }
    }
    if (!plainFloats)
    {
        transfer.Transfer(dampen, "m_Dampen");
        transfer.Transfer(bounce, "m_Bounce");
        transfer.Transfer(energyLossOnCollision, "m_EnergyLossOnCollision");
    }
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(maxKillSpeed, "maxKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    StoredBitField<2> layers{collidesWith};
    transfer.Transfer(layers, "collidesWith");
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();
    if constexpr (kVersioned)
    {
        if (transfer.IsStoredVersionAtMost(2) && type == kWorld && collisionMode == 0)
            radiusScale = 0.01f;
    }
}

class CollisionModulePropertyBindings : public ParticleModulePropertyBindings<CollisionModule>
{
public:
    CollisionModulePropertyBindings();
};
