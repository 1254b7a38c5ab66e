#pragma once

// The ray-cast service of the physics module, for code that must not depend
// on it (cameras, particles, physics and scripting). The physics manager
// installs its PhysXRaycast when it applies its settings; the physics
// module's clean-up clears the slot. Users ask the getter every time and skip
// the call when it answers null (module absent). The operations are added
// here by the module that implements them.
class GameObject;
struct Ray;
struct RaycastHit;
template <typename T> class dynamic_array;

class IRaycast
{
public:
    virtual ~IRaycast() {}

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
