#pragma once

// The ray-cast service of the physics module, for code that must not depend
// on it (cameras, particles, physics and scripting). The physics manager
// installs its PhysXRaycast when it applies its settings; the physics
// module's clean-up clears the slot. Users ask the getter every time and skip
// the call when it answers null (module absent). The operations are added
// here by the module that implements them.
class Collider;
class GameObject;
struct Ray;
struct RaycastHit;
template <typename T> class dynamic_array;

// Four particles side by side for the particle queries: each row holds one
// value per particle.
struct ParticleSegments4
{
    int index[4];
    float startX[4], startY[4], startZ[4];
    float endX[4], endY[4], endZ[4];
    float radius[4];
};

// The trigger test's element: row 8 receives 1 (touches a collider) or 0.
struct ParticleSegmentsWithResults4 : ParticleSegments4
{
    int result[4];
};

// One particle's resolved collision.
struct ParticleCollision
{
    int particleIndex;
    float start[3];
    // Unit direction of travel.
    float direction[3];
    float normal[3];
    // Where the particle rests: on the surface, its radius away.
    float position[3];
    int colliderInstanceID;
    // The collider's rigid body, else the collider.
    int bodyInstanceID;
};
static_assert(sizeof(ParticleCollision) == 60, "a particle collision is 60 bytes");

class IRaycast
{
public:
    virtual ~IRaycast() {}

    // The closest collision of each particle's segment (the first
    // particleCount particles of elements) with at most candidateLimit
    // colliders near all segments; one result per particle that collides.
    virtual void SweepParticles(const ParticleSegments4* elements, int particleCount,
                                dynamic_array<ParticleCollision>& results, int layerMask, int triggerInteraction,
                                int candidateLimit, bool includeDynamic, bool acceptInitialOverlap)
    {
        (void)elements, (void)particleCount, (void)results, (void)layerMask, (void)triggerInteraction,
            (void)candidateLimit, (void)includeDynamic, (void)acceptInitialOverlap;
    }
    // Row 8 of every element near one of the colliders says whether each
    // particle's segment touches one of them.
    virtual void TestParticlesAgainstColliders(ParticleSegmentsWithResults4* elements, int elementCount,
                                               Collider* const* colliders, int colliderCount)
    {
        (void)elements, (void)elementCount, (void)colliders, (void)colliderCount;
    }

    // The closest blocking hit of the ray (unit direction) within distance
    // on the layers of layerMask; triggerInteraction 0 follows the global
    // setting, 1 skips triggers, 2 reports them. A miss leaves hit as it was.
    virtual bool Raycast(const Ray& ray, int layerMask, int triggerInteraction, RaycastHit& hit, float distance)
    {
        (void)ray, (void)layerMask, (void)triggerInteraction, (void)hit, (void)distance;
        return false;
    }
    // Every hit of the ray, appended in the kit's order after what hits holds.
    virtual void RaycastAll(const Ray& ray, int layerMask, int triggerInteraction, dynamic_array<RaycastHit>& hits,
                            float distance)
    {
        (void)ray, (void)layerMask, (void)triggerInteraction, (void)hits, (void)distance;
    }
    // The game object of the hit collider's rigid body, else of the collider;
    // null for a record without collider.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit)
    {
        (void)hit;
        return nullptr;
    }
};

// Null while the module is absent.
IRaycast* GetPhysicsRaycast();
void SetPhysicsRaycast(IRaycast* module);
