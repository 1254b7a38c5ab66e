/*
 * Runs the cloth simulation of a rendered frame as a job between two player loop hooks. The start
 * hook smooths the delta time, prepares the renderer list and schedules the job, which skins the
 * renderers, steps the shared scene and has the components read their results back. The finish
 * hook waits, sets the bounds, uploads and empties the list. The fence keeps job and list apart,
 * while the mutex covers releasing the scene. That scene is created on demand and released by the
 * job once it holds no cloth.
 */
#include "Runtime/Dynamics/ClothModule.h"

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/physics/PxCloth.h"

namespace ClothModuleDetail
{
const char kHookOwner[] = "cloth";
// Must not be all zero: the shifts and XORs in DrawClothRandom would then yield zero forever.
const UInt32 kRandomSeed[4] = {1u, 0x6C078966u, 0x714ACB3Fu, 0xDBFFE6DCu};

physx::PxScene* gClothScene = nullptr;
// Zero doubles as "no history yet": the next start takes the raw delta time unfiltered.
float gSmoothedDeltaTime = 0.0f;
dynamic_array<SkinnedMeshRenderer*>* gRenderers = nullptr;
JobFence gFence;
Mutex gMutex;
UInt32 gRandom[4] = {kRandomSeed[0], kRandomSeed[1], kRandomSeed[2], kRandomSeed[3]};
ICloth* gModule = nullptr;

// Allocates the list on first use. DestroyClothModule has to free it with the same kMemPhysics
// label.
dynamic_array<SkinnedMeshRenderer*>& Renderers()
{
    if (gRenderers == nullptr)
        gRenderers = NewWithLabel<dynamic_array<SkinnedMeshRenderer*>>(kMemPhysics, kMemDynamicArray);
    return *gRenderers;
}

// The cloth scene holds no shapes: every pair keeps the kit's defaults.
physx::PxFilterFlags DefaultFilterShader(physx::PxFilterObjectAttributes, physx::PxFilterData,
                                         physx::PxFilterObjectAttributes, physx::PxFilterData,
                                         physx::PxPairFlags& pairFlags, const void*, physx::PxU32)
{
    pairFlags = physx::PxPairFlag::eSOLVE_CONTACT | physx::PxPairFlag::eDETECT_DISCRETE_CONTACT;
    return physx::PxFilterFlag::eDEFAULT;
}

// The order matters: the device is asked for its frame state only once it is known to be active.
bool FrameIsRendered()
{
    return !IsBatchMode() && IsGfxDeviceActive() && GetGfxDevice().IsValidFrameState();
}

void SimulationJob(void* userData)
{
    RunClothSimulationJob(userData);
}

void StepClothScene(physx::PxScene& scene)
{
    TimeManager* time = GetTimeManager();
    // The raw delta time decides whether to step, the smoothed one how far. A paused frame with a
    // delta of 0 skips the step even though the smoothed value is still above zero.
    if (IsWorldPlaying() && time != nullptr && time->GetDeltaTime() > 0)
    {
        CompletionTask completion;
        completion.Prepare(scene);
        scene.simulate(gSmoothedDeltaTime, &completion, nullptr, 0, true);
        // Gives up this function's own reference, so the task can run once the simulation has
        // dropped its share. Waiting before this would block for good.
        completion.removeReference();
        completion.Wait();
    }
    scene.fetchResults(true);
    const physx::PxU32 count = scene.getNbCloths();
    physx::PxCloth* stack[250];
    dynamic_array<physx::PxCloth*> heap(kMemTempAlloc);
    physx::PxCloth** cloths = stack;
    // Up to 249 cloths fit the stack array without an allocation; from 250 on the temporary heap
    // array takes over.
    if (count >= 250)
    {
        heap.resize_uninitialized(count);
        cloths = heap.data();
    }
    const physx::PxU32 listed = scene.getCloths(cloths, count);
    for (physx::PxU32 i = 0; i < listed; ++i)
        if (Dazaz::Cloth* cloth = static_cast<Dazaz::Cloth*>(cloths[i]->userData))
            cloth->ReadBackSimulation();
}

// Thin adapter through which other code reaches the functions here and the cloth component by way
// of ICloth.
class ClothModule : public ICloth
{
public:
    physx::PxScene* GetClothScene() override { return GetOrCreateClothScene(); }
    void SetGravity(const Vector3f& gravity) override
    {
        // Without a scene the value is dropped, which loses nothing: a new scene takes its gravity
        // from the physics manager.
        if (gClothScene != nullptr)
            gClothScene->setGravity(physx::PxVec3(gravity.x, gravity.y, gravity.z));
    }
    void SetSkinnedInput(Dazaz::Cloth& cloth, void* vertices, void* normals, void*, int stride,
                         bool readBackNow) override
    {
        // The buffers must be set first, since the read back may follow at once.
        cloth.SetSkinnedInput(vertices, normals, stride);
        if (readBackNow)
            cloth.ReadBackSimulation();
    }
    bool CheckMeshChanged(Dazaz::Cloth& cloth, SkinnedMeshRenderer& renderer) override
    {
        return cloth.CheckMeshChanged(renderer);
    }
    void FinishSimulation() override { FinishClothSimulation(); }
    void UpdateCollisionSpheres(Dazaz::Cloth& cloth) override { cloth.UpdateCollisionSpheres(); }
    void Initialize() override
    {
        // The kit's cloth needs no registration with the physics object.
        SetPlayerLoopHook(kClothStartHookSlot, &ClothStartHook, kHookOwner);
        SetPlayerLoopHook(kClothFinishHookSlot, &ClothFinishHook, kHookOwner);
    }
    // Drops the pointer without releasing the scene, unlike the method below.
    void ForgetClothScene() override { gClothScene = nullptr; }
    // The leading :: is needed: without it the name would find this method and recurse endlessly.
    void ReleaseClothScene() override { ::ReleaseClothScene(); }
};
} // namespace ClothModuleDetail

physx::PxScene* GetOrCreateClothScene()
{
    using namespace ClothModuleDetail;
    if (gClothScene != nullptr)
        return gClothScene;
    physx::PxPhysics* physics = GetPhysicsSDK();
    // Callers must expect null, here and when createScene fails. Nothing is remembered about a
    // failure, so the next call tries again.
    if (physics == nullptr)
        return nullptr;
    physx::PxSceneDesc desc(physics->getTolerancesScale());
    // Stays in force if there is no physics manager to supply the real gravity below.
    desc.gravity = physx::PxVec3(0, 0, 0);
    desc.filterShader = &DefaultFilterShader;
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    desc.flags = 0;
    gClothScene = physics->createScene(desc);
    if (gClothScene != nullptr)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
        {
            const Vector3f& g = manager->GetGravity();
            gClothScene->setGravity(physx::PxVec3(g.x, g.y, g.z));
        }
    return gClothScene;
}

Mutex& GetClothMutex()
{
    return ClothModuleDetail::gMutex;
}

float DrawClothRandom()
{
    UInt32* s = ClothModuleDetail::gRandom;
    const UInt32 t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    // Keeps the low 23 bits and scales them to 0 through 1. Both ends can occur: 0x7FFFFF rounds
    // to exactly 1.0f. The first draw after a reset has low bits 0x7FF5AA, about 0.9998.
    return float(s[3] & 0x7FFFFFu) * 1.19209304e-7f;
}

void ResetClothRandom()
{
    for (int i = 0; i < 4; ++i)
        ClothModuleDetail::gRandom[i] = ClothModuleDetail::kRandomSeed[i];
}

float GetClothSmoothedDeltaTime()
{
    return ClothModuleDetail::gSmoothedDeltaTime;
}

void StartClothSimulation()
{
    using namespace ClothModuleDetail;
    TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Weighs the new frame at 0.7: after a smoothed 0.010 s, a frame of 0.020 s gives 0.014 +
    // 0.003 = 0.017 s. This comes before the scene test, so the average keeps up while no scene
    // exists.
    gSmoothedDeltaTime = gSmoothedDeltaTime == 0.0f ? dt : 0.7f * dt + 0.3f * gSmoothedDeltaTime;
    if (gClothScene == nullptr)
        return;
    // A job of a frame that prepared nothing is not waited for by the
    // finish hook; it must be done before the list changes.
    SyncJobFence(gFence);
    PrepareClothRenderers(Renderers());
    ScheduleJob(gFence, &SimulationJob, gClothScene, kJobScheduleImmediate);
}

void RunClothSimulationJob(void* clothScene)
{
    using namespace ClothModuleDetail;
    physx::PxScene* scene = static_cast<physx::PxScene*>(clothScene);
    // With no renderers the job also leaves an empty scene alone; its release waits for a frame
    // that has some.
    if (scene == nullptr || Renderers().empty())
        return;
    // Comes before the cloth count is checked, so the listed renderers are skinned even when
    // nothing is simulated.
    SkinClothRenderers(Renderers().data(), int(Renderers().size()));
    if (scene->getNbCloths() > 0)
    {
        StepClothScene(*scene);
        return;
    }
    // Under the mutex, as every other release of kit cloth objects.
    ScopedMutexLock lock(gMutex);
    scene->release();
    // Cleared only if it still names the scene just released, so a different current scene is
    // kept. The next GetOrCreateClothScene then builds a new one.
    if (gClothScene == scene)
        gClothScene = nullptr;
}

void FinishClothSimulation()
{
    using namespace ClothModuleDetail;
    // Reads the pointer directly, so a frame without cloth does not allocate the list.
    if (gRenderers == nullptr || gRenderers->empty())
        return;
    // Bounds and skinned data are written by the job, so nothing below may run before it is done.
    if (!gFence.IsEmpty())
        SyncJobFence(gFence);
    // Drawn where the cloth is, not where the skinned pose would be.
    for (SkinnedMeshRenderer* renderer : *gRenderers)
    {
        Dazaz::Cloth* cloth = renderer->GetCloth();
        const ClothPoseRecord* pose = renderer->GetClothPose();
        if (cloth != nullptr && cloth->GetKitCloth() != nullptr && pose != nullptr)
            renderer->SetLocalBounds(TransformAABBAffine(cloth->GetWorldBounds(), pose->worldToLocalNoScale));
    }
    UploadClothRenderers(gRenderers->data(), int(gRenderers->size()));
    // Empties the list and gives back its memory, so no renderer pointer is carried into the next
    // frame.
    gRenderers->clear_dealloc();
}

void ReleaseClothScene()
{
    using namespace ClothModuleDetail;
    // Locked before the pointer is tested: the job may release the scene and clear the pointer
    // under the same mutex, and an earlier test could lead to a second release.
    ScopedMutexLock lock(gMutex);
    if (gClothScene == nullptr)
        return;
    gClothScene->fetchResults(false);
    gClothScene->release();
    gClothScene = nullptr;
}

void ClothStartHook()
{
    // Tested separately in both hooks. If only the start hook runs in a frame, the next start
    // still waits on the fence before it touches the list.
    if (ClothModuleDetail::FrameIsRendered())
        StartClothSimulation();
}

void ClothFinishHook()
{
    if (ClothModuleDetail::FrameIsRendered())
        FinishClothSimulation();
}

void CreateClothModule()
{
    using namespace ClothModuleDetail;
    if (gModule != nullptr)
        return;
    gModule = RequireAllocation(NewWithLabel<ClothModule>(kMemPhysics), "the ClothModule");
    SetClothModule(gModule);
}

void DestroyClothModule()
{
    using namespace ClothModuleDetail;
    if (gModule == nullptr)
        return;
    // Leaves the registration alone if another module has taken this one's place.
    if (GetClothModule() == gModule)
        SetClothModule(nullptr);
    // The hooks go before the module and the list are deleted, so the player loop cannot call into
    // them afterwards.
    SetPlayerLoopHook(kClothStartHookSlot, nullptr, kHookOwner);
    SetPlayerLoopHook(kClothFinishHookSlot, nullptr, kHookOwner);
    DeleteWithLabel(static_cast<ClothModule*>(gModule), kMemPhysics);
    gModule = nullptr;
    if (gRenderers != nullptr)
        DeleteWithLabel(gRenderers, kMemPhysics);
    gRenderers = nullptr;
    gSmoothedDeltaTime = 0.0f;
}

namespace ClothModuleDetail
{
// Constructing this object registers the lambda, which merely connects the callbacks. The module
// itself is created when the initialize callback fires, and its hooks are set later still, in
// ClothModule::Initialize.
const InitCleanupRegistration kModuleRegistration(
    [](void*)
    {
        ModuleCallbacks* callbacks = GetModuleCallbacks();
        callbacks->unused.Register([] {});
        callbacks->initialize.Register(&CreateClothModule);
        callbacks->cleanup.Register(&DestroyClothModule);
    },
    nullptr, 0);
} // namespace ClothModuleDetail
