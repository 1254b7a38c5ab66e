#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(PhysicsManager, 55, 0);

namespace PhysicsManagerDetail
{
constexpr UInt32 kAllLayers = 0xFFFFFFFFu;
constexpr int kCurrentVersion = 3;
constexpr int kPrepareStepsSlot = 32;
constexpr int kSimulateSlot = 41;
constexpr int kFrameResultsSlot = 47;
const char* const kHookOwner = "physics";

PhysXRaycast* gRaycast = nullptr;
PhysicsModule* gModule = nullptr;
physx::PxMaterial* gDefaultKitMaterial = nullptr;

int ClampIterations(int count)
{
    return std::clamp(count, 1, 255);
}

bool IsLayer(int layer)
{
    return layer >= 0 && layer < PhysicsManager::kLayerCount;
}

void LogLayerError()
{
    char text[128];
    snprintf(text, sizeof(text), "layer numbers must be between 0 and %d", PhysicsManager::kLayerCount - 1);
    ErrorString(text);
}

// The hooks run only while the world plays this frame.
void PrepareStepsHook()
{
    if (IsWorldPlayingThisFrame())
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->PrepareFixedSteps();
}

void SimulateHook()
{
    if (!IsWorldPlayingThisFrame())
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    TimeManager* time = GetTimeManager();
    if (manager != nullptr && time != nullptr)
        manager->FixedStep(time->GetFixedDeltaTime());
}

void FrameResultsHook()
{
    if (IsWorldPlayingThisFrame())
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->FrameResults();
}

void CreateDynamicsScene(bool adaptiveForce, bool pcm)
{
    physx::PxPhysics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return;
    physx::PxSceneDesc desc(physics->getTolerancesScale());
    desc.gravity = physx::PxVec3(0, -9.81f, 0);
    desc.filterShader = &PhysicsManager::SimulationFilterShader;
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    desc.simulationEventCallback = nullptr;
    desc.flags = physx::PxSceneFlag::eENABLE_CCD | (adaptiveForce ? physx::PxSceneFlag::eADAPTIVE_FORCE : 0) |
                 (pcm ? physx::PxSceneFlag::eENABLE_PCM : 0);
    physx::PxScene* scene = physics->createScene(desc);
    SetDynamicsScene(scene);
    if (scene != nullptr)
        scene->setGravity(physx::PxVec3(0, -9.81f, 0));
    if (gDefaultKitMaterial == nullptr)
        gDefaultKitMaterial = physics->createMaterial(1.0f, 1.0f, 0.01f);
    else
    {
        gDefaultKitMaterial->setStaticFriction(1.0f);
        gDefaultKitMaterial->setDynamicFriction(1.0f);
        gDefaultKitMaterial->setRestitution(0.01f);
    }
}

void ReleaseDynamicsScene()
{
    if (physx::PxScene* scene = GetDynamicsScene())
        scene->release();
    SetDynamicsScene(nullptr);
}

// The actors of the given kinds, in scene order.
std::vector<physx::PxActor*> SceneActors(physx::PxScene& scene, physx::PxU32 types)
{
    std::vector<physx::PxActor*> actors(scene.getNbActors(types));
    if (!actors.empty())
        actors.resize(scene.getActors(types, actors.data(), static_cast<physx::PxU32>(actors.size())));
    return actors;
}
} // namespace PhysicsManagerDetail

PhysicsManager* GetPhysicsManagerPtr()
{
    GameManager* manager = GetManagerFromTable(kPhysicsManager);
    if (manager == nullptr || !manager->Is<PhysicsManager>())
        return nullptr;
    return static_cast<PhysicsManager*>(manager);
}

PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

physx::PxMaterial* GetFirstKitMaterial()
{
    physx::PxPhysics* physics = GetPhysicsSDK();
    physx::PxMaterial* first = nullptr;
    if (physics != nullptr)
        physics->getMaterials(&first, 1, 0);
    return first;
}

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(0, -9.81f, 0), m_SleepThreshold(0.005f), m_DefaultContactOffset(0.01f),
      m_BounceThreshold(2.0f), m_QueriesHitTriggers(true), m_EnableAdaptiveForce(false),
      m_ColliderTransformMessagesEnabled(true), m_DefaultMaterialCache(nullptr), m_DefaultSolverIterations(6),
      m_DefaultSolverVelocityIterations(1), m_ColliderTypeIndices(kMemPhysics), m_LayerCollisionMatrix(kMemPhysics),
      m_InterpolationAvailable(false), m_EnablePCM(true), m_QueriesHitBackfaces(false)
{
    m_DeferredWarnings.next = m_DeferredWarnings.prev = &m_DeferredWarnings;
    ResetLayerCollisionMatrix();
    if (GetPhysicsSDK() == nullptr)
        return;
    ApplyDefaultMaterial();
    if (physx::PxScene* scene = GetDynamicsScene())
        scene->setSimulationEventCallback(this, 0);
    if (TypeRegistry* registry = GetTypeRegistry())
    {
        dynamic_array<const TypeRecord*> colliders(kMemTempAlloc);
        registry->FindAllDerivedClasses(TypeOf<Collider>(), colliders, false);
        for (const TypeRecord* record : colliders)
            m_ColliderTypeIndices.push_back(static_cast<int>(record->runtimeTypeIndex));
        m_InterpolationAvailable = registry->FindTypeByName("Rigidbody") != nullptr;
    }
}

PhysicsManager::~PhysicsManager()
{
    // The head must not outlive its records' links.
    while (m_DeferredWarnings.next != &m_DeferredWarnings)
        m_DeferredWarnings.next->Unlink();
    m_DeferredWarnings.next = m_DeferredWarnings.prev = nullptr;
}

void PhysicsManager::InitializeClass()
{
    using namespace PhysicsManagerDetail;
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterRenamedField("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");

    gRaycast = NewWithLabel<PhysXRaycast>(kMemPhysics);
    SetPhysicsRaycast(gRaycast);
    gModule = NewWithLabel<PhysicsModule>(kMemPhysics);
    SetPhysicsModule(gModule);

    CreatePhysicsKitObjects();
    CreateDynamicsScene(false, true);

    SetPlayerLoopHook(kPrepareStepsSlot, &PrepareStepsHook, kHookOwner);
    SetPlayerLoopHook(kSimulateSlot, &SimulateHook, kHookOwner);
    SetPlayerLoopHook(kFrameResultsSlot, &FrameResultsHook, kHookOwner);
    GetGlobalCallbacks().previousSceneObjectsDestroyed.Register(&PhysicsManager::ResetSceneAfterUnload);
}

void PhysicsManager::CleanupClass()
{
    using namespace PhysicsManagerDetail;
    GetGlobalCallbacks().previousSceneObjectsDestroyed.Unregister(&PhysicsManager::ResetSceneAfterUnload);
    SetPlayerLoopHook(kPrepareStepsSlot, nullptr, kHookOwner);
    SetPlayerLoopHook(kSimulateSlot, nullptr, kHookOwner);
    SetPlayerLoopHook(kFrameResultsSlot, nullptr, kHookOwner);

    if (GetPhysicsRaycast() == gRaycast)
        SetPhysicsRaycast(nullptr);
    DeleteWithLabel(gRaycast, kMemPhysics);
    gRaycast = nullptr;
    if (GetPhysicsModule() == gModule)
        SetPhysicsModule(nullptr);
    DeleteWithLabel(gModule, kMemPhysics);
    gModule = nullptr;

    if (GetPhysicsSDK() != nullptr)
    {
        ReleaseAllColliderShapes();
        ReleaseAllKitMaterials();
        if (physx::PxScene* scene = GetDynamicsScene())
            scene->setSimulationEventCallback(nullptr);
        ReleaseDynamicsScene();
    }
    // Released with the physics object.
    gDefaultKitMaterial = nullptr;
    ReleasePhysicsKitObjects();
}

void PhysicsManager::CleanupBeforeDestroy()
{
    while (m_DeferredWarnings.next != &m_DeferredWarnings)
        m_DeferredWarnings.next->Unlink();
    if (physx::PxScene* scene = GetDynamicsScene())
        if (scene->getSimulationEventCallback() == this)
            scene->setSimulationEventCallback(nullptr);
    m_DefaultMaterialCache = nullptr;
    Super::CleanupBeforeDestroy();
}

void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    physx::PxScene* scene = GetDynamicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    scene->setGravity(physx::PxVec3(m_Gravity.x, m_Gravity.y, m_Gravity.z));
    scene->setBounceThresholdVelocity(m_BounceThreshold);
    if (GetPhysicsManagerPtr() != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::ResetLayerCollisionMatrix()
{
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, PhysicsManagerDetail::kAllLayers);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (GetPhysicsSDK() == nullptr)
        return;
    m_Gravity = Vector3f(0, -9.81f, 0);
    m_BounceThreshold = 2.0f;
    ResetLayerCollisionMatrix();
    m_QueriesHitBackfaces = false;
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_EnablePCM = true;
    m_DefaultMaterial = PPtr<PhysicMaterial>();
    ApplyDefaultMaterial();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    m_DefaultMaterialCache = m_DefaultMaterial.Get();
    physx::PxMaterial* first = GetFirstKitMaterial();
    if (first == nullptr)
        return;
    if (m_DefaultMaterialCache != nullptr)
    {
        m_DefaultMaterialCache->ApplyValues(first);
        return;
    }
    first->setDynamicFriction(0.6f);
    first->setStaticFriction(0.6f);
    first->setRestitution(0.0f);
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    if (gravity == m_Gravity)
        return;
    m_Gravity = gravity;
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    scene->setGravity(physx::PxVec3(gravity.x, gravity.y, gravity.z));
    for (physx::PxActor* actor : PhysicsManagerDetail::SceneActors(*scene, physx::PxActorTypeFlag::eRIGID_DYNAMIC))
        static_cast<physx::PxRigidDynamic*>(actor)->wakeUp();
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (GetPhysicsSDK() == nullptr)
        return;
    if (!(offset > 0))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    if (GetPhysicsSDK() == nullptr || threshold == m_BounceThreshold)
        return;
    m_BounceThreshold = threshold;
    if (physx::PxScene* scene = GetDynamicsScene())
        scene->setBounceThresholdVelocity(threshold);
}

void PhysicsManager::SetSleepThreshold(float threshold)
{
    if (GetPhysicsSDK() != nullptr)
        m_SleepThreshold = threshold;
}

void PhysicsManager::SetDefaultSolverIterations(int count)
{
    if (GetPhysicsSDK() != nullptr)
        m_DefaultSolverIterations = PhysicsManagerDetail::ClampIterations(count);
}

void PhysicsManager::SetDefaultSolverVelocityIterations(int count)
{
    if (GetPhysicsSDK() != nullptr)
        m_DefaultSolverVelocityIterations = PhysicsManagerDetail::ClampIterations(count);
}

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!PhysicsManagerDetail::IsLayer(layer1) || !PhysicsManagerDetail::IsLayer(layer2))
    {
        PhysicsManagerDetail::LogLayerError();
        return false;
    }
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!PhysicsManagerDetail::IsLayer(layer1) || !PhysicsManagerDetail::IsLayer(layer2))
    {
        PhysicsManagerDetail::LogLayerError();
        return;
    }
    if (GetIgnoreLayerCollision(layer1, layer2) == ignore)
        return;
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    for (physx::PxActor* actor : PhysicsManagerDetail::SceneActors(*scene, physx::PxActorTypeFlag::eRIGID_DYNAMIC))
    {
        physx::PxRigidActor* rigid = static_cast<physx::PxRigidActor*>(actor);
        std::vector<physx::PxShape*> shapes(rigid->getNbShapes());
        if (!shapes.empty())
            shapes.resize(rigid->getShapes(shapes.data(), static_cast<physx::PxU32>(shapes.size())));
        for (physx::PxShape* shape : shapes)
        {
            const physx::PxFilterData data = shape->getSimulationFilterData();
            const int layer = static_cast<int>(data.word0 & kFilterLayerMask);
            if (layer == layer1 || layer == layer2)
                shape->setSimulationFilterData(data);
        }
    }
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (&a == &b || a.IsIgnoringCollisionWith(b) == ignore)
        return;
    a.SetIgnoreCollisionWith(b, ignore);
    b.SetIgnoreCollisionWith(a, ignore);
}

bool PhysicsManager::IsPairIgnored(const physx::PxFilterData& data0, const physx::PxFilterData& data1)
{
    if ((data0.word1 | data0.word3) == 0 || (data1.word1 | data1.word3) == 0)
        return false;
    const Collider* a = ColliderFromFilterData(data0);
    const Collider* b = ColliderFromFilterData(data1);
    return a->IsIgnoringCollisionWith(*b);
}

physx::PxFilterFlags PhysicsManager::SimulationFilterShader(physx::PxFilterObjectAttributes attributes0,
                                                            physx::PxFilterData filterData0,
                                                            physx::PxFilterObjectAttributes attributes1,
                                                            physx::PxFilterData filterData1,
                                                            physx::PxPairFlags& pairFlags, const void*, physx::PxU32)
{
    using namespace physx;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const int layer0 = static_cast<int>(filterData0.word0 & kFilterLayerMask);
    const int layer1 = static_cast<int>(filterData1.word0 & kFilterLayerMask);
    if (((filterData0.word2 | filterData1.word2) & kFilterCollisionsDisabled) != 0 ||
        (manager != nullptr && manager->GetIgnoreLayerCollision(layer0, layer1)) ||
        IsPairIgnored(filterData0, filterData1))
        return PxFilterFlag::eSUPPRESS;
    PxU32 flags = ((filterData0.word0 | filterData1.word0) >> 8) & 0xFFFF;
    if (((attributes0 | attributes1) & PxFilterObjectFlag::eTRIGGER) != 0)
        flags |=
            PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    else
        flags |= PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    const PxU32 a = filterData0.word2, b = filterData1.word2;
    if ((((a & (b >> 2)) | (b & (a >> 2))) & 0x3FF3) != 0)
        flags |= PxPairFlag::eDETECT_CCD_CONTACT | PxPairFlag::eSOLVE_CONTACT;
    pairFlags = static_cast<PxPairFlags>(flags);
    return PxFilterFlag::eDEFAULT;
}

bool PhysicsManager::HasDeferredWarning(const PhysicsDeferredWarning& warning) const
{
    for (const PhysicsDeferredWarning* it = m_DeferredWarnings.next; it != &m_DeferredWarnings; it = it->next)
        if (it == &warning)
            return true;
    return false;
}

void PhysicsManager::PrintDeferredWarnings()
{
    while (m_DeferredWarnings.next != &m_DeferredWarnings)
    {
        PhysicsDeferredWarning* warning = m_DeferredWarnings.next;
        warning->Unlink();
        const int id = warning->component != nullptr ? warning->component->GetInstanceID() : 0;
        if (warning->severity == 1)
            WarningString(warning->message, id);
        else
            ErrorString(warning->message, id);
    }
}

void PhysicsManager::PrepareFixedSteps() {}

void PhysicsManager::FixedStep(float deltaTime)
{
    PrintDeferredWarnings();
    physx::PxScene* scene = GetDynamicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr || !(deltaTime > 0) ||
        scene->getNbActors(physx::PxActorTypeFlag::eRIGID_DYNAMIC) == 0)
        return;
    CompletionTask completion;
    completion.Prepare(*scene);
    scene->simulate(deltaTime, &completion);
    completion.removeReference();
    completion.Wait();
    scene->fetchResults(true);
}

void PhysicsManager::FrameResults() {}

void PhysicsManager::ResetSceneAfterUnload()
{
    using namespace PhysicsManagerDetail;
    physx::PxScene* scene = GetDynamicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    scene->fetchResults(true);
    if (scene->getNbActors(physx::PxActorTypeFlag::eRIGID_DYNAMIC) != 0 ||
        scene->getNbActors(physx::PxActorTypeFlag::eRIGID_STATIC) != 0)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    ReleaseAllKitMaterials();
    scene->setSimulationEventCallback(nullptr);
    ReleaseDynamicsScene();
    CreateDynamicsScene(manager != nullptr && manager->m_EnableAdaptiveForce,
                        manager == nullptr || manager->m_EnablePCM);
    if (manager != nullptr)
        if (physx::PxScene* created = GetDynamicsScene())
            created->setSimulationEventCallback(manager);
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindAllDerivedObjects(TypeOf<PhysicMaterial>(), materials, false);
    for (Object* material : materials)
        material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    if (manager != nullptr)
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

template <class TransferFunction> void PhysicsManager::TransferFields(TransferFunction& transfer)
{
    constexpr bool kReading = TransferFunction::kIsReading;
    // Reading goes through the setters.
    float sleepThreshold = m_SleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    int iterations = m_DefaultSolverIterations;
    int velocityIterations = m_DefaultSolverVelocityIterations;
    transfer.Transfer(AsStored(m_Gravity), "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    transfer.Transfer(iterations, "m_DefaultSolverIterations");
    transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    if (transfer.IsStoredVersion(1))
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Transfer(m_EnablePCM, "m_EnablePCM");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if constexpr (kReading)
    {
        if (GetPhysicsSDK() != nullptr)
        {
            SetSleepThreshold(sleepThreshold);
            SetDefaultSolverIterations(iterations);
            SetDefaultSolverVelocityIterations(velocityIterations);
        }
        SetDefaultContactOffset(contactOffset);
        // The filter shader and the layer operations read rows 0-31: a short
        // stored matrix collides on the missing rows, extra rows are dropped.
        if (m_LayerCollisionMatrix.size() != static_cast<size_t>(kLayerCount))
            m_LayerCollisionMatrix.resize_initialized(kLayerCount, PhysicsManagerDetail::kAllLayers);
    }
}

template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    transfer.SetVersion(PhysicsManagerDetail::kCurrentVersion);
    TransferFields(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)
