#include "Runtime/Platform/UnloadSceneObjects.h"

#include <time.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace
{
// Objects that scene loading keeps alive across the load.
const int kSurviveSceneLoadHideFlag = 4;

SceneUnloadServices gServices = {nullptr, nullptr, nullptr};

void DestroyIfAlive(InstanceID id, bool rootsOnly)
{
    Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad);
    if (object == nullptr || !object->Is<GameObject>())
        return;
    if (rootsOnly)
    {
        Transform* transform = static_cast<GameObject*>(object)->GetTransform();
        if (transform != nullptr && transform->GetParent() != nullptr)
            return;
    }
    if (gServices.destroyObjectChecked != nullptr)
        gServices.destroyObjectChecked(object);
}
} // namespace

void SetSceneUnloadServices(const SceneUnloadServices* services)
{
    gServices = services != nullptr ? *services : SceneUnloadServices{nullptr, nullptr, nullptr};
}

unsigned long long GetMonotonicTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1000000000ull + static_cast<unsigned long long>(now.tv_nsec);
}

void GetMonotonicTimebase(unsigned int& numer, unsigned int& denom)
{
    // The ticks are nanoseconds already.
    numer = 1;
    denom = 1;
}

void CollectNonPersistentObjectIDs(dynamic_array<InstanceID>& ids)
{
    ids.clear();
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(TypeOf<GameObject>(), objects, false);
    for (Object* object : objects)
    {
        if (!object->IsPersistent() && (object->GetHideFlags() & kSurviveSceneLoadHideFlag) == 0)
            ids.push_back(object->GetInstanceID());
    }
}

void UnloadSceneObjects()
{
    if (gServices.completeGraphicsJobs != nullptr)
        gServices.completeGraphicsJobs();

    const unsigned long long start = GetMonotonicTicks();

    dynamic_array<InstanceID> doomed(kMemTempAlloc);
    CollectNonPersistentObjectIDs(doomed);

    if (gServices.destroyObjectChecked == nullptr && !doomed.empty())
        ErrorString("UnloadSceneObjects: no object destruction is installed; scene objects are kept.");

    for (size_t i = 0; i < doomed.size(); ++i)
        DestroyIfAlive(doomed[i], true);
    for (size_t i = 0; i < doomed.size(); ++i)
        DestroyIfAlive(doomed[i], false);

    if (gServices.dropUnloadedScenes != nullptr)
        gServices.dropUnloadedScenes();
    GetGlobalCallbacks().previousSceneObjectsDestroyed.Invoke();

    static unsigned int sNumer = 0, sDenom = 0;
    if (sDenom == 0)
        GetMonotonicTimebase(sNumer, sDenom);
    const unsigned long long nanoseconds = (GetMonotonicTicks() - start) * sNumer / sDenom;
    const float milliseconds = static_cast<float>(static_cast<double>(nanoseconds) * 1e-9) * 1000.0f;
    PrintToConsole("UnloadTime: %f ms\n", milliseconds);
}
