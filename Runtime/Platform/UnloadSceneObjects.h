#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"

class Object;

// What the unload sweep needs of modules above this one. Each module that
// owns a step installs its entry; an entry left null is skipped.
struct SceneUnloadServices
{
    // Graphics device: complete the outstanding asynchronous jobs and release
    // what they held.
    void (*completeGraphicsJobs)();
    // Destroys an object at once with the engine's guards; a game object
    // takes its components and its children with it.
    void (*destroyObjectChecked)(Object* object);
    // Runtime scene manager: drop the scenes that are unloaded.
    void (*dropUnloadedScenes)();
};

// Installs the services (copied); a null argument removes them all.
void SetSceneUnloadServices(const SceneUnloadServices* services);

// The ids of every live game object that is neither persistent nor marked
// to survive a scene load (hide-flags bit 4).
void CollectNonPersistentObjectIDs(dynamic_array<InstanceID>& ids);

// Destroys every game object of the scenes being left: those that are
// neither persistent nor marked to survive (hide flags 4). Roots go first so
// that whole hierarchies go at once, then whatever is left. The time taken is
// printed as "UnloadTime: %f ms".
void UnloadSceneObjects();

// The monotonic tick counter and its timebase (ticks * numer / denom is
// nanoseconds).
unsigned long long GetMonotonicTicks();
void GetMonotonicTimebase(unsigned int& numer, unsigned int& denom);
