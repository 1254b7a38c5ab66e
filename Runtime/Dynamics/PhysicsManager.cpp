/*
 * Drives the kit's scene from the player loop and turns its results into transforms and script
 * messages. The class set-up makes the kit objects, the scene and three hooks: one puts
 * interpolated bodies back on their true poses before a fixed step, one simulates, and one places
 * them between steps for the frame. Reports from the kit are buffered during a step and sent as
 * trigger, collision and joint messages once the bodies' transforms are written back. Trigger
 * pairs persist between steps in two maps, where entries are first marked removed and erased at
 * the end of a step.
 */
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ICloth.h"
#include "Runtime/core/modules/IVehicles.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "platform/physics/PxJoint.h"

IMPLEMENT_REGISTER_CLASS(PhysicsManager, 55, 0);

namespace PhysicsManagerDetail
{
constexpr UInt32 kAllLayers = 0xFFFFFFFFu;
constexpr int kCurrentVersion = 3;
constexpr int kPrepareStepsSlot = PlayerLoopSlot::PhysicsPrepareSteps;
constexpr int kSimulateSlot = PlayerLoopSlot::PhysicsSimulate;
constexpr int kFrameResultsSlot = PlayerLoopSlot::PhysicsFrameResults;
const char* const kHookOwner = "physics";

PhysXRaycast* gRaycast = nullptr;
PhysicsModule* gModule = nullptr;
// Outlives the scenes: a re-made scene resets its values instead of creating another.
// InitializeClass has it made straight after the kit objects, which is why GetFirstKitMaterial
// finds it at index 0.
physx::PxMaterial* gDefaultKitMaterial = nullptr;

int ClampIterations(int count)
{
    // Solver counts are held in the range the kit accepts: 0 becomes 1 and 300 becomes 255.
    return std::clamp(count, 1, 255);
}

// Guards the matrix index and also the shifts by a layer number, as shifting a 32-bit value by 32
// or more is undefined in C++.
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
    if (!IsWorldPlayingThisFrame())
        return;
    TimeManager* time = GetTimeManager();
    // In a frame without a due step the transforms must keep the in-between poses from
    // InterpolateTransforms; going back to the actor poses would show as a jump.
    if (time == nullptr || !time->IsFixedStepDue())
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SyncTransformsBeforeFixedStep();
}

void SimulateHook()
{
    if (!IsWorldPlayingThisFrame())
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    TimeManager* time = GetTimeManager();
    if (manager != nullptr && time != nullptr)
        manager->Simulate(time->GetFixedDeltaTime());
}

void FrameResultsHook()
{
    if (IsWorldPlayingThisFrame())
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->InterpolateTransforms();
}

constexpr int kDeepestDepthList = PhysicsManager::kDepthListCount - 1;

inline Vector3f FromKitVector(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Quaternionf FromKitRotation(const physx::PxQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
inline physx::PxVec3 ToKitVector(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}

// Takes off the first node until the head points at itself. The null test covers a head whose
// links are not set, so such a list counts as empty.
void UnlinkAll(ListNode<Rigidbody>& head)
{
    while (head.next != nullptr && head.next != &head)
        head.next->Unlink();
}

// The body's transform, when it has a game object with one.
Transform* BodyTransform(Rigidbody& body)
{
    GameObject* go = body.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// The argument travels as a bare pointer tagged with the message's own parameter type, so message
// has to be one that takes a Collider.
void SendColliderMessage(GameObject& go, const MessageIdentifier& message, Collider& argument)
{
    MessageData data;
    data.SetData(&argument, message.parameterType);
    go.SendMessageAny(message, data);
}

bool HandlesTriggerStay(const GameObject& go)
{
    const int id = kOnTriggerStay.messageID;
    // An id below zero counts as not handled, which also keeps the shift count within 0..31.
    return id >= 0 && (go.GetSupportedMessages() & (1u << (id % 32))) != 0;
}

// Whether someone on either side of a trigger pair handles "OnTriggerStay".
bool WantsTriggerStay(Collider& trigger, Collider& other)
{
    Rigidbody* otherBody = other.GetAttachedRigidbody();
    Rigidbody* triggerBody = trigger.GetAttachedRigidbody();
    // Asks the same objects that SendTriggerMessage may address: both colliders' own objects and
    // both bodies' objects. A collider without a body falls back to its own object, which merely
    // repeats a test. The two methods must stay in step, or a handler would miss its stay
    // messages.
    return HandlesTriggerStay(trigger.GetGameObject()) || HandlesTriggerStay(other.GetGameObject()) ||
           HandlesTriggerStay(otherBody != nullptr ? otherBody->GetGameObject() : other.GetGameObject()) ||
           HandlesTriggerStay(triggerBody != nullptr ? triggerBody->GetGameObject() : trigger.GetGameObject());
}

// InterpolateTransforms turns this off around its writes, so that a pose made only for the frame
// does not reach the bodies as if a script had moved them.
void SetRigidbodyTransformMessages(bool enabled)
{
    GetMessageHandler().SetMessageHandled(TypeOf<Rigidbody>()->runtimeTypeIndex, kOnTransformChanged.messageID,
                                          enabled);
}

// Makes the scene with starting values only: AwakeAfterLoad and ApplyDefaultMaterial put the
// stored settings over them. No event callback is attached here either; the manager's constructor
// or ResetSceneAfterUnload does that afterwards. Without the physics object nothing happens.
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
    // Kit materials belong to the physics object, not to a scene, so the old one is reused. It
    // goes back to the 1, 1 and 0.01 that a new one gets, which wipes what ApplyDefaultMaterial
    // wrote.
    if (gDefaultKitMaterial == nullptr)
        gDefaultKitMaterial = physics->createMaterial(1.0f, 1.0f, 0.01f);
    else
    {
        gDefaultKitMaterial->setStaticFriction(1.0f);
        gDefaultKitMaterial->setDynamicFriction(1.0f);
        gDefaultKitMaterial->setRestitution(0.01f);
    }
    if (scene != nullptr)
        if (IVehicles* vehicles = GetVehiclesModule())
            vehicles->OnSceneCreated();
    // The next cloth build makes a fresh cloth scene.
    if (ICloth* cloth = GetClothModule())
        cloth->ForgetClothScene();
}

// Cloth and vehicles let go first, as their ties to the scene would dangle after its release.
// OnSceneReleased goes out only when there is a scene, matching OnSceneCreated. The null stored at
// the end makes a second call skip the release.
void ReleaseDynamicsScene()
{
    if (ICloth* cloth = GetClothModule())
        cloth->ReleaseClothScene();
    if (GetDynamicsScene() != nullptr)
        if (IVehicles* vehicles = GetVehiclesModule())
            vehicles->OnSceneReleased();
    if (physx::PxScene* scene = GetDynamicsScene())
        scene->release();
    SetDynamicsScene(nullptr);
}

// The actors of the given kinds, in scene order.
std::vector<physx::PxActor*> SceneActors(physx::PxScene& scene, physx::PxU32 types)
{
    // The result is a copy of the actor list, so callers may change the actors while walking it.
    // It is sized by the kit's count and then cut to the number of entries really written.
    std::vector<physx::PxActor*> actors(scene.getNbActors(types));
    if (!actors.empty())
        actors.resize(scene.getActors(types, actors.data(), static_cast<physx::PxU32>(actors.size())));
    return actors;
}
} // namespace PhysicsManagerDetail

PhysicsManager* GetPhysicsManagerPtr()
{
    // The type test is what makes the cast below valid; an empty slot gives null as well.
    GameManager* manager = GetManagerFromTable(kPhysicsManager);
    if (manager == nullptr || !manager->Is<PhysicsManager>())
        return nullptr;
    return static_cast<PhysicsManager*>(manager);
}

PhysicsManager& GetPhysicsManager()
{
    // Precondition: the manager exists. Code that may run before it is made or after it is gone
    // needs one of the two getters that can return null.
    return *GetPhysicsManagerPtr();
}

const char* const kMissingPhysicsManagerMessage =
    "There is no physics manager: physics calls change nothing and queries find nothing.";

PhysicsManager* GetPhysicsManagerOrReport()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        LogMessageOnce(kMissingPhysicsManagerMessage, kLogModeError);
    return manager;
}

physx::PxMaterial* GetFirstKitMaterial()
{
    physx::PxPhysics* physics = GetPhysicsSDK();
    // Stays null without the kit or when the kit has no material; the call writes at most one
    // pointer, starting at index 0.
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
    // An empty circular list is a head linked to itself. The loops over it compare with the head's
    // address and do not test for null, so this has to be done before the list is used.
    m_DeferredWarnings.next = m_DeferredWarnings.prev = &m_DeferredWarnings;
    m_InterpolatedBodies.InitializeAsHead();
    for (ListNode<Rigidbody>& head : m_DepthLists)
        head.InitializeAsHead();
    // Filled before the early return, so that the matrix has all its rows even without the kit;
    // GetIgnoreLayerCollision indexes it without looking at its size.
    ResetLayerCollisionMatrix();
    if (GetPhysicsSDK() == nullptr)
        return;
    ApplyDefaultMaterial();
    // The scene has one callback, so a manager made later takes it over from an earlier one.
    // CleanupBeforeDestroy allows for that.
    if (physx::PxScene* scene = GetDynamicsScene())
        scene->setSimulationEventCallback(this, 0);
    if (TypeRegistry* registry = GetTypeRegistry())
    {
        dynamic_array<const TypeRecord*> colliders(kMemTempAlloc);
        registry->FindAllDerivedClasses(TypeOf<Collider>(), colliders, false);
        // Kept for SetTransformMessagesEnabled, which runs several times per frame and shouldn't
        // search the registry each time. Collider types registered after this point are not
        // covered.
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
    while (m_InterpolatedBodies.next != &m_InterpolatedBodies)
        m_InterpolatedBodies.next->Unlink();
    for (ListNode<Rigidbody>& head : m_DepthLists)
        PhysicsManagerDetail::UnlinkAll(head);
}

void PhysicsManager::InitializeClass()
{
    using namespace PhysicsManagerDetail;
    // Settings stored under former field names still load through these entries. Two former names
    // lead to the same velocity iteration count.
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterRenamedField("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");

    gRaycast = RequireAllocation(NewWithLabel<PhysXRaycast>(kMemPhysics), "the PhysXRaycast");
    SetPhysicsRaycast(gRaycast);
    gModule = RequireAllocation(NewWithLabel<PhysicsModule>(kMemPhysics), "the PhysicsModule");
    SetPhysicsModule(gModule);

    // The order is fixed: the scene needs the physics object, and the controller manager needs the
    // scene.
    CreatePhysicsKitObjects();
    CreateDynamicsScene(false, true);
    CreateControllerManager();
    if (IVehicles* vehicles = GetVehiclesModule())
        vehicles->Initialize();
    if (ICloth* cloth = GetClothModule())
        cloth->Initialize();

    SetPlayerLoopHook(kPrepareStepsSlot, &PrepareStepsHook, kHookOwner);
    SetPlayerLoopHook(kSimulateSlot, &SimulateHook, kHookOwner);
    SetPlayerLoopHook(kFrameResultsSlot, &FrameResultsHook, kHookOwner);
    GetGlobalCallbacks().previousSceneObjectsDestroyed.Register(&PhysicsManager::ResetSceneAfterUnload);
}

void PhysicsManager::CleanupClass()
{
    using namespace PhysicsManagerDetail;
    // The callback and the hooks go first, so that nothing can start a step or re-make the scene
    // while the rest is taken down.
    GetGlobalCallbacks().previousSceneObjectsDestroyed.Unregister(&PhysicsManager::ResetSceneAfterUnload);
    SetPlayerLoopHook(kPrepareStepsSlot, nullptr, kHookOwner);
    SetPlayerLoopHook(kSimulateSlot, nullptr, kHookOwner);
    SetPlayerLoopHook(kFrameResultsSlot, nullptr, kHookOwner);

    // Withdraws the interface only if it is still this one; an implementation set by someone else
    // in the meantime stays. The module below is treated the same way.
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
        // Shapes, controllers and kit materials are released while the scene still exists, then
        // the scene, and the physics object last of all. The callback is detached beforehand so
        // that the scene's release cannot report into a manager.
        ReleaseAllColliderShapes();
        ReleaseControllerManager();
        ReleaseAllKitMaterials();
        if (physx::PxScene* scene = GetDynamicsScene())
            scene->setSimulationEventCallback(nullptr);
        ReleaseDynamicsScene();
        if (IVehicles* vehicles = GetVehiclesModule())
            vehicles->Shutdown();
    }
    // Released with the physics object.
    gDefaultKitMaterial = nullptr;
    ReleasePhysicsKitObjects();
}

// Empties the lists so that no linked record keeps pointing at a head that is about to go.
// Unlinking does not delete the records, which are owned elsewhere. The destructor repeats it; on
// lists that are already empty its loops end at once.
void PhysicsManager::CleanupBeforeDestroy()
{
    while (m_InterpolatedBodies.next != &m_InterpolatedBodies)
        m_InterpolatedBodies.next->Unlink();
    for (ListNode<Rigidbody>& head : m_DepthLists)
        PhysicsManagerDetail::UnlinkAll(head);
    while (m_DeferredWarnings.next != &m_DeferredWarnings)
        m_DeferredWarnings.next->Unlink();
    // Another manager may hold the callback by now, and clearing it without this test would
    // silence that manager's events.
    if (physx::PxScene* scene = GetDynamicsScene())
        if (scene->getSimulationEventCallback() == this)
            scene->setSimulationEventCallback(nullptr);
    m_DefaultMaterialCache = nullptr;
    Super::CleanupBeforeDestroy();
}

// Stored gravity that is not finite would stop every body at the first
// step, and one whose square leaves the float range poisons every body's
// speed: such gravity is replaced by the default, and the settings file
// named. The bound is the script setter's.
void PhysicsManager::CheckConsistency()
{
    Super::CheckConsistency();
    const float fallback[3] = {0, -9.81f, 0};
    const StoredValueSite site(*this);
    // The range test runs only if the finite test succeeded, so a gravity that was just replaced
    // by the default is not checked a second time.
    if (StoredValueCheck::CheckComponents(site, "m_Gravity", &m_Gravity.x, 3, StoredValueContract::Finite(), fallback))
        StoredValueCheck::CheckComponents(site, "m_Gravity", &m_Gravity.x, 3,
                                          StoredValueContract::Between(-ValueLimit::kForce, ValueLimit::kForce),
                                          fallback);
    // Thresholds the kit takes as they are: NaN or infinite ones stop every
    // bounce, sleep or contact.
    m_BounceThreshold =
        StoredValueCheck::Check(site, "m_BounceThreshold", m_BounceThreshold, StoredValueContract::AtLeast(0), 2.0f);
    // Zero is allowed for this threshold and the one above, while the contact offset below must be
    // strictly positive, the same rule that SetDefaultContactOffset applies.
    m_SleepThreshold =
        StoredValueCheck::Check(site, "m_SleepThreshold", m_SleepThreshold, StoredValueContract::AtLeast(0), 0.005f);
    m_DefaultContactOffset = StoredValueCheck::Check(site, "m_DefaultContactOffset", m_DefaultContactOffset,
                                                     StoredValueContract::Above(0), 0.01f);
}

void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    physx::PxScene* scene = GetDynamicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    // Gravity and the bounce threshold live in the kit's scene as well as in the fields, so a load
    // has to push them. ResetSceneAfterUnload calls this method for the same reason after making a
    // new scene.
    scene->setGravity(physx::PxVec3(m_Gravity.x, m_Gravity.y, m_Gravity.z));
    scene->setBounceThresholdVelocity(m_BounceThreshold);
    if (GetPhysicsManagerPtr() != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::ResetLayerCollisionMatrix()
{
    // Bit j of row i says that layers i and j collide, so rows of all ones let everything collide.
    // The clear is needed because the resize fills only the rows it adds.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, PhysicsManagerDetail::kAllLayers);
}

// Goes back to the constructor's defaults, but only when the kit is there. Gravity and the bounce
// threshold change in the fields alone; AwakeAfterLoad is what hands them to the scene.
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
    ClearTriggerPairs();
}

// Writes into the existing kit material rather than replacing it, so shapes that use it follow the
// change. Without a chosen material it gets a friction of 0.6 and no bounce.
void PhysicsManager::ApplyDefaultMaterial()
{
    // The resolved pointer is cached, so this method must run again after m_DefaultMaterial
    // changes.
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
    // Stopping on an equal value also avoids waking every body in the loop below for nothing.
    if (gravity == m_Gravity)
        return;
    m_Gravity = gravity;
    // Cloth has a scene of its own and is therefore told separately, even when the rigid body
    // scene is missing.
    if (ICloth* cloth = GetClothModule())
        cloth->SetGravity(gravity);
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    scene->setGravity(physx::PxVec3(gravity.x, gravity.y, gravity.z));
    // The solver passes over sleeping bodies, so without the wake-up they would hang where they
    // are under the new gravity until something disturbed them.
    for (physx::PxActor* actor : PhysicsManagerDetail::SceneActors(*scene, physx::PxActorTypeFlag::eRIGID_DYNAMIC))
        static_cast<physx::PxRigidDynamic*>(actor)->wakeUp();
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (GetPhysicsSDK() == nullptr)
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // a test for offset <= 0 would let NaN through.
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

// Like the solver counts below, the threshold is only stored; actors already in the scene are not
// touched from here.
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
    // Reads one half of the matrix only and so relies on both rows agreeing. Example: with layers
    // 3 and 5 ignored, bit 5 of row 3 is clear, row & 32 is 0 and the result is true.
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
        // Both rows change together so that the answer does not depend on the order of the layers.
        // For layers 3 and 5, row 3 loses bit 5 and row 5 loses bit 3; for two equal layers both
        // lines touch the same bit.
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
    // Pairs that the kit has already filtered keep their old result, so the affected shapes must
    // be filtered again. Walking the dynamic actors is enough, because two static actors do not
    // form a simulated pair.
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
            // The data is unchanged; writing it back is what sends the shape's pairs through the
            // filter shader again, now under the new matrix.
            if (layer == layer1 || layer == layer2)
                shape->setSimulationFilterData(data);
        }
    }
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    // A collider can't ignore itself, and repeating a setting does nothing. Otherwise both sides
    // must be updated, because IsPairIgnored asks only one of them and the kit decides which shape
    // comes first.
    if (&a == &b || a.IsIgnoringCollisionWith(b) == ignore)
        return;
    a.SetIgnoreCollisionWith(b, ignore);
    b.SetIgnoreCollisionWith(a, ignore);
}

bool PhysicsManager::IsPairIgnored(const physx::PxFilterData& data0, const physx::PxFilterData& data1)
{
    // Words 1 and 3 are what ColliderFromFilterData works from. When both are zero the shape names
    // no collider, and the pair cannot be on an ignore list.
    if ((data0.word1 | data0.word3) == 0 || (data1.word1 | data1.word3) == 0)
        return false;
    const Collider* a = ColliderFromFilterData(data0);
    const Collider* b = ColliderFromFilterData(data1);
    return a->IsIgnoringCollisionWith(*b);
}

// Decides whether two shapes interact and with which detection and reports. It can run on a worker
// thread during a step, so it only reads the manager's state; the matrix and the ignore lists must
// not change while a step is running.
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
    // One reason is enough to drop the pair: collisions disabled on either shape, layers that
    // ignore each other, or colliders that do. A suppressed pair gives no contacts and no reports
    // until it is filtered again.
    if (((filterData0.word2 | filterData1.word2) & kFilterCollisionsDisabled) != 0 ||
        (manager != nullptr && manager->GetIgnoreLayerCollision(layer0, layer1)) ||
        IsPairIgnored(filterData0, filterData1))
        return PxFilterFlag::eSUPPRESS;
    // Bits 8 to 23 of word 0 carry pair flags, and a flag asked for by either shape holds for the
    // pair. Example: 0x0405 and 0x1005 are combined to 0x1405, and the shift leaves 0x14.
    PxU32 flags = ((filterData0.word0 | filterData1.word0) >> 8) & 0xFFFF;
    if (((attributes0 | attributes1) & PxFilterObjectFlag::eTRIGGER) != 0)
        flags |=
            PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    else
        flags |= PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    const PxU32 a = filterData0.word2, b = filterData1.word2;
    // A match needs bit n in one shape's word and bit n + 2 in the other's, whichever way round.
    // With a = 1 and b = 4, b >> 2 is 1, a & 1 is 1 and the mask keeps it, so the pair gets
    // continuous detection. With a = b = 1 both halves are 0 and it stays discrete.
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
        // Takes the front record and unlinks it before logging, so each round shortens the list.
        // The record itself stays in its collider and may be queued again later.
        PhysicsDeferredWarning* warning = m_DeferredWarnings.next;
        warning->Unlink();
        Dazaz::Component* component = const_cast<Dazaz::Component*>(warning->component);
        const int id = component != nullptr ? component->GetInstanceID() : 0;
        core::string text(warning->message);
        text += " ";
        text += GetSceneHierarchyPathText(component);
        // A mesh collider's warning also names its mesh.
        if (component != nullptr && component->Is<MeshCollider>())
            if (const Mesh* mesh = static_cast<MeshCollider*>(component)->GetSharedMesh())
                text += GetMeshNameText(*mesh);
        LogMessageOnce(text.c_str(), warning->severity == 1 ? kLogModeScriptingWarning : kLogModeScriptingError, id);
    }
}

// Simulate walks the lists from 0 upwards, so a parent's transform is written before its
// children's. The other way round, the parent's move would drag along a child that was already in
// place. Bodies too deep for the table share the last list, where a parent is no longer sure to
// come first.
void PhysicsManager::RegisterBodyAtDepth(int depth, ListNode<Rigidbody>& node)
{
    using namespace PhysicsManagerDetail;
    if (depth >= kDeepestDepthList)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDeepestDepthList;
    }
    // Inserting before the head of a circular list appends at its end, so bodies of equal depth
    // keep their order of registration. A negative depth lands in list 0.
    node.InsertBefore(m_DepthLists[std::max(depth, 0)]);
}

// Switched off while physics itself writes transforms: the kit already has those poses, and
// reacting colliders would only send them back. Each switch-off needs a matching switch-on, or
// colliders stop following moves made by scripts.
void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    MessageHandler& handler = GetMessageHandler();
    for (int typeIndex : m_ColliderTypeIndices)
        handler.SetMessageHandled(static_cast<UInt32>(typeIndex), kOnTransformChanged.messageID, enabled);
    m_ColliderTransformMessagesEnabled = enabled;
}

// Pulls a stepped body back onto its frozen axes. The correction works on the centre of mass: a
// frozen axis takes it from the transform, which still has its pose from before the write-back,
// and a free axis takes it from the actor. It must therefore run before WriteBackBody writes the
// transform.
void PhysicsManager::ApplyConstraints(Rigidbody& body)
{
    using namespace PhysicsManagerDetail;
    physx::PxRigidDynamic* actor = body.GetActor();
    Transform* transform = BodyTransform(body);
    if (actor == nullptr || transform == nullptr)
        return;
    const int constraints = body.GetConstraints();
    const bool kinematic = body.GetIsKinematic();
    const physx::PxTransform pose = actor->getGlobalPose();
    const physx::PxTransform massPose = actor->getCMassLocalPose();
    const Vector3f massOffset = FromKitVector(massPose.p);
    const Quaternionf actorRotation = FromKitRotation(pose.q);
    const Vector3f transformCenter =
        transform->GetPosition() + RotateVectorByQuat(transform->GetRotation(), massOffset);
    const Vector3f actorCenter = FromKitVector(pose.p) + RotateVectorByQuat(actorRotation, massOffset);
    Vector3f center = actorCenter;
    Vector3f velocity = FromKitVector(actor->getLinearVelocity());
    const int frozenPosition[3] = {kFreezePositionX, kFreezePositionY, kFreezePositionZ};
    // Example: mass offset (0, 1, 0), no rotation, transform at y = 2, actor sunk to y = 1.5. The
    // centres lie at 3 and 2.5; with Y frozen, center.y becomes 3 and the final pose gets 3 - 1 =
    // 2. The speed on that axis is cleared so that it does not build up from step to step.
    for (int axis = 0; axis < 3; ++axis)
        if (constraints & frozenPosition[axis])
        {
            center[axis] = transformCenter[axis];
            velocity[axis] = 0;
        }
    // A kinematic actor moves by its targets and takes no velocity. The false argument keeps the
    // write from waking the actor.
    if (!kinematic)
        actor->setLinearVelocity(ToKitVector(velocity), false);

    if (constraints & kFreezeRotation)
    {
        // The kit stores inertia as a diagonal in the mass frame, so the world-space angular
        // velocity is turned into that frame, cut there axis by axis and turned back. The frozen
        // rotation axes are thus those of the mass frame.
        const Quaternionf massFrame = actorRotation * FromKitRotation(massPose.q);
        Vector3f angular = RotateVectorByQuat(Inverse(massFrame), FromKitVector(actor->getAngularVelocity()));
        Vector3f inertia = FromKitVector(actor->getMassSpaceInertiaTensor());
        const int frozenRotation[3] = {kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ};
        bool zeroed = false;
        // The kit takes an inertia of 0 as infinite resistance about that axis. Axes already at 0
        // are skipped, so the tensor is written once and not again at every step.
        for (int axis = 0; axis < 3; ++axis)
            if ((constraints & frozenRotation[axis]) && inertia[axis] > 0)
            {
                inertia[axis] = 0;
                angular[axis] = 0;
                zeroed = true;
            }
        if (zeroed)
        {
            actor->setMassSpaceInertiaTensor(ToKitVector(inertia));
            if (!kinematic)
                actor->setAngularVelocity(ToKitVector(RotateVectorByQuat(massFrame, angular)), false);
        }
    }
    // Leads back from the centre of mass to the actor's origin. The actor's own rotation is used
    // in both directions, so with no axis frozen the position comes out unchanged.
    const Vector3f position = center - RotateVectorByQuat(actorRotation, massOffset);
    actor->setGlobalPose(physx::PxTransform(ToKitVector(position), pose.q), false);
}

// Undoes the in-between poses of InterpolateTransforms, so that whatever reads the transforms in
// the coming step finds the actors' real poses.
void PhysicsManager::SyncTransformsBeforeFixedStep()
{
    using namespace PhysicsManagerDetail;
    for (ListNode<RigidbodyInterpolationRecord>* it = m_InterpolatedBodies.next; it != &m_InterpolatedBodies;
         it = it->next)
    {
        Rigidbody& body = *it->owner->body;
        physx::PxRigidDynamic* actor = body.GetActor();
        Transform* transform = BodyTransform(body);
        if (actor == nullptr || transform == nullptr || actor->isSleeping())
            continue;
        const physx::PxTransform pose = actor->getGlobalPose();
        // No message is sent, because the actor already stands at this pose. Queueing the
        // hierarchy still lets the systems that track transform changes see the move.
        transform->SetPositionAndRotationWithoutNotification(FromKitVector(pose.p), FromKitRotation(pose.q));
        TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
        if (dispatch != nullptr && transform->GetHierarchy() != nullptr)
            dispatch->QueueHierarchy(*transform->GetHierarchy());
    }
}

// Runs one step in a fixed order: print warnings, remember the start poses, simulate, write the
// bodies back, send the events, erase dead trigger pairs. Events follow the write-back so that
// receivers find the bodies where the step left them; erasing is last because the sends can mark
// further pairs.
void PhysicsManager::Simulate(float deltaTime)
{
    using namespace PhysicsManagerDetail;
    PrintDeferredWarnings();
    physx::PxScene* scene = GetDynamicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    for (ListNode<RigidbodyInterpolationRecord>* it = m_InterpolatedBodies.next; it != &m_InterpolatedBodies;
         it = it->next)
    {
        RigidbodyInterpolationRecord& record = *it->owner;
        // Reset even if the step ends early below. A non-zero value makes InterpolateTransforms
        // leave the body's transform alone until the next step.
        record.poseChanged = 0;
        physx::PxRigidDynamic* actor = record.body->GetActor();
        // The pose before the step is the start of the later blend. Extrapolated bodies work from
        // the newest pose and speed and need no start pose.
        if (record.body->GetInterpolation() == kRigidbodyInterpolate && actor != nullptr)
        {
            const physx::PxTransform pose = actor->getGlobalPose();
            record.position = FromKitVector(pose.p);
            record.rotation = FromKitRotation(pose.q);
        }
    }
    IVehicles* vehicles = GetVehiclesModule();
    const bool vehicleStep = vehicles != nullptr && vehicles->HasVehicles();
    // The negated test also stops on NaN. Without dynamic actors there is nothing to move, except
    // when vehicles still need their update.
    if (!(deltaTime > 0) || (scene->getNbActors(physx::PxActorTypeFlag::eRIGID_DYNAMIC) == 0 && !vehicleStep))
        return;
    if (vehicles != nullptr)
        vehicles->Update(deltaTime);
    // Prepare gives the task one reference and simulate adds its own. Dropping the first one after
    // simulate leaves the step's, so the task runs just when the step is done; without
    // removeReference, Wait would not return.
    CompletionTask completion;
    completion.Prepare(*scene);
    scene->simulate(deltaTime, &completion);
    completion.removeReference();
    completion.Wait();
    // The kit makes its event callbacks and publishes the new poses inside this call, so neither
    // the report buffers nor the actors' poses may be used for this step before it.
    scene->fetchResults(true);

    SetTransformMessagesEnabled(false);
    for (ListNode<Rigidbody>& head : m_DepthLists)
    {
        ListNode<Rigidbody>* it = head.next;
        while (it != &head)
        {
            // A message receiver may take the body off the list.
            ListNode<Rigidbody>* next = it->next;
            WriteBackBody(*it->owner);
            it = next;
        }
    }
    SetTransformMessagesEnabled(true);
    ProcessSimulationEvents();
    EraseRemovedTriggerPairs();
}

// ---- trigger reports

bool PhysicsManager::TriggerPairMap::MarkRemoved(const TriggerKey& key)
{
    // Marks instead of erasing, so that iterators and references into the map stay valid;
    // EraseRemovedTriggerPairs later works through the removals list. An entry that is already
    // marked is refused, so one removal queues one key.
    auto it = pairs.find(key);
    if (it == pairs.end() || it->second.removed)
        return false;
    it->second.removed = true;
    removals.push_back(key);
    return true;
}

template <class Match> void PhysicsManager::TriggerPairMap::MarkRemovedWhere(Match match)
{
    // The match is asked about live entries only, because a marked one may point to colliders that
    // no longer exist.
    for (auto& [key, pair] : pairs)
        if (!pair.removed && match(pair))
        {
            pair.removed = true;
            removals.push_back(key);
        }
}

// Only buffers, since no script may run while the kit hands out its results; ProcessTriggerPairs
// sends the messages later.
void PhysicsManager::RecordTriggerPairs(const physx::PxTriggerPair* pairs, physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxTriggerPair& pair = pairs[i];
        TriggerRecord record{pair.status, nullptr, nullptr};
        if (pair.flags &
            (physx::PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER | physx::PxTriggerPairFlag::eREMOVED_SHAPE_OTHER))
        {
            // A removed shape is known only through the stored pair.
            const TriggerKey key(pair.triggerShape, pair.otherShape);
            bool found = false;
            // Both maps are searched because RefreshTriggerStay can leave the same pair in each of
            // them.
            for (TriggerPairMap* map : {&m_StayPairs, &m_NonStayPairs})
            {
                auto it = map->pairs.find(key);
                if (it != map->pairs.end() && !it->second.removed)
                {
                    record.trigger = it->second.trigger;
                    record.other = it->second.other;
                    map->MarkRemoved(key);
                    found = true;
                }
            }
            // With no live entry the colliders are unknown, for instance after
            // InvalidateTriggerPairs, and the report is dropped without an exit message.
            if (!found)
                continue;
        }
        else
        {
            record.trigger = static_cast<Collider*>(pair.triggerShape->userData);
            record.other = static_cast<Collider*>(pair.otherShape->userData);
        }
        m_TriggerBuffer.push_back(record);
    }
}

void PhysicsManager::RecordContactPairs(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                                        physx::PxU32 count)
{
    using namespace PhysicsManagerDetail;
    // The userData of a removed actor can't be relied on, so the whole report is passed over. A
    // removed shape, tested in the loop, costs only its own pair.
    if (header.flags &
        (physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_0 | physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_1))
        return;
    // Anything but a dynamic actor counts as standing still. A body at (3, 0, 0) against a static
    // wall gives a relative velocity of (3, 0, 0); against a body at (-2, 0, 0) it gives (5, 0,
    // 0).
    auto velocityOf = [](physx::PxRigidActor* actor)
    {
        if (actor == nullptr || actor->getConcreteType() != physx::PxConcreteType::eRIGID_DYNAMIC)
            return Vector3f(0, 0, 0);
        return FromKitVector(static_cast<physx::PxRigidDynamic*>(actor)->getLinearVelocity());
    };
    std::vector<physx::PxContactPairPoint> points;
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxContactPair& pair = pairs[i];
        if (pair.flags & (physx::PxContactPairFlag::eREMOVED_SHAPE_0 | physx::PxContactPairFlag::eREMOVED_SHAPE_1))
            continue;
        auto record = std::make_unique<CollisionRecord>();
        record->events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            record->bodies[side] = static_cast<Rigidbody*>(header.actors[side]->userData);
            record->colliders[side] = static_cast<Collider*>(pair.shapes[side]->userData);
        }
        if (pair.contactCount > 0)
        {
            points.resize(pair.contactCount);
            // The first resize makes room for the announced points, the second keeps as many as
            // the kit really extracted.
            points.resize(pair.extractContacts(points.data(), pair.contactCount));
            for (const physx::PxContactPairPoint& point : points)
            {
                record->contacts.push_back({record->colliders[0], record->colliders[1], FromKitVector(point.position),
                                            FromKitVector(point.normal), point.separation});
                // Without this flag the points carry no usable impulse, so they are left out of
                // the sum.
                if (pair.flags & physx::PxContactPairFlag::eINTERNAL_HAS_IMPULSES)
                    record->impulse += FromKitVector(point.impulse);
            }
        }
        record->relativeVelocity = velocityOf(header.actors[0]) - velocityOf(header.actors[1]);
        m_CollisionBuffer.push_back(std::move(record));
    }
}

void PhysicsManager::SendCollisionMessages()
{
    std::vector<std::unique_ptr<CollisionRecord>> records;
    // The swap leaves an empty buffer for reports that come in while messages are sent, so the
    // vector walked below cannot grow or move.
    records.swap(m_CollisionBuffer);
    const MessageIdentifier* messages[3] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
    const int events[3] = {physx::PxPairFlag::eNOTIFY_TOUCH_FOUND, physx::PxPairFlag::eNOTIFY_TOUCH_LOST,
                           physx::PxPairFlag::eNOTIFY_TOUCH_PERSISTS};
    // The events are separate bits, so one record can lead to several messages, in the order
    // enter, exit, stay.
    for (std::unique_ptr<CollisionRecord>& record : records)
        for (int m = 0; m < 3; ++m)
        {
            if ((record->events & events[m]) == 0)
                continue;
            for (UInt8 side = 0; side < 2; ++side)
            {
                // A body receives for all its colliders; a collider without a body receives for
                // itself.
                Dazaz::Component* receiver = record->bodies[side] != nullptr
                                                 ? static_cast<Dazaz::Component*>(record->bodies[side])
                                                 : static_cast<Dazaz::Component*>(record->colliders[side]);
                GameObject* go = receiver != nullptr ? receiver->GetGameObjectPtr() : nullptr;
                if (go == nullptr)
                    continue;
                // Both sides are sent the same record, so this must be set before each send to
                // tell the receiver which half is its own.
                record->receivingSide = side;
                MessageData data;
                data.SetData(record.get(), messages[m]->parameterType);
                go->SendMessageAny(*messages[m], data);
            }
        }
    // Freed last first.
    while (!records.empty())
        records.pop_back();
}

void PhysicsManager::ProcessSimulationEvents()
{
    // Pairs and records hold raw pointers to colliders and bodies, so objects that receivers
    // destroy have to last until all three sends are over. The former state is restored rather
    // than plain false, in case the caller had it switched on already.
    const bool previous = SetDisableImmediateDestruction(true);
    ProcessTriggerPairs();
    SendTriggerStay();
    SendCollisionMessages();
    SetDisableImmediateDestruction(previous);
    // Stays outside the switch because it destroys the broken joints; it sets the switch itself
    // around each message.
    SendJointBreaks();
}

void PhysicsManager::RecordBrokenConstraints(const physx::PxConstraintInfo* constraints, physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        auto* kitJoint = static_cast<physx::PxJoint*>(constraints[i].externalReference);
        auto* joint = kitJoint != nullptr ? static_cast<Dazaz::Joint*>(kitJoint->userData) : nullptr;
        InstanceIDMap* map = GetInstanceIDMap();
        // Keeps the ID and not the pointer, as the joint may be destroyed before the messages go
        // out. The lookup confirms that the ID still leads to this same object.
        if (joint != nullptr && map != nullptr && map->FindObject(joint->GetInstanceID()) == joint)
            m_BrokenJoints.push_back(joint->GetInstanceID());
    }
}

void PhysicsManager::SendJointBreaks()
{
    std::vector<InstanceID> ids;
    ids.swap(m_BrokenJoints);
    // Used afresh before each access, because the receiver of an earlier message may have
    // destroyed the joint. The type test turns away an ID that leads to another kind of object.
    auto liveJoint = [](InstanceID id) -> Dazaz::Joint*
    {
        InstanceIDMap* map = GetInstanceIDMap();
        Object* object = map != nullptr ? map->FindObject(id) : nullptr;
        return object != nullptr && object->Is<Dazaz::Joint>() ? static_cast<Dazaz::Joint*>(object) : nullptr;
    };
    // Every force is read before the first message.
    std::vector<float> forces(ids.size(), 0.0f);
    // Sending messages and destroying joints could change what the remaining joints report, hence
    // the separate pass. A force of (3, 4, 0) is kept as its length, 5; a joint that is gone or
    // inactive keeps 0.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        Dazaz::Joint* joint = liveJoint(ids[i]);
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr || !joint->GetGameObject().IsActive())
            continue;
        Vector3f force, torque;
        joint->GetCurrentForces(force, torque);
        forces[i] = Magnitude(force);
    }
    for (size_t i = 0; i < ids.size(); ++i)
    {
        Dazaz::Joint* joint = liveJoint(ids[i]);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActive())
        {
            const bool previous = SetDisableImmediateDestruction(true);
            MessageData data;
            data.SetData(forces[i], kOnJointBreak.parameterType);
            joint->GetGameObject().SendMessageAny(kOnJointBreak, data);
            SetDisableImmediateDestruction(previous);
        }
        // The message may have removed the joint, so it is looked up again. An inactive joint gets
        // no message but is destroyed all the same.
        joint = liveJoint(ids[i]);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectChecked(joint, false);
    }
}

void PhysicsManager::ProcessTriggerPairs()
{
    using namespace PhysicsManagerDetail;
    // Receivers may queue more reports; only this step's are handled.
    std::vector<TriggerRecord> records;
    records.swap(m_TriggerBuffer);
    for (const TriggerRecord& record : records)
    {
        // A collider can lose its shape between the report and this point; without both shapes
        // there is no key, and the record sends nothing.
        if (record.trigger == nullptr || record.other == nullptr || record.trigger->GetShape() == nullptr ||
            record.other->GetShape() == nullptr)
            continue;
        const TriggerKey key(record.trigger->GetShape(), record.other->GetShape());
        if (record.status == physx::PxPairFlag::eNOTIFY_TOUCH_LOST)
        {
            // The pair may sit in either map or in both. It is marked before the exit message goes
            // out, so SendTriggerStay already leaves it out in this step.
            m_StayPairs.MarkRemoved(key);
            m_NonStayPairs.MarkRemoved(key);
            SendTriggerMessage(*record.trigger, *record.other, kOnTriggerExit);
        }
        else if (record.status == physx::PxPairFlag::eNOTIFY_TOUCH_FOUND)
        {
            // The map is chosen at the first touch, by the handlers present then.
            // RefreshTriggerStay is the way to bring a pair over later.
            TriggerPairMap& map = WantsTriggerStay(*record.trigger, *record.other) ? m_StayPairs : m_NonStayPairs;
            // Overwrites an entry that is still marked removed, so a pair that parted and met
            // again within one step lives on. It is stored before the message, so that a
            // receiver's invalidation can find it.
            map.pairs[key] = TriggerPair{false, record.trigger, record.other};
            SendTriggerMessage(*record.trigger, *record.other, kOnTriggerEnter);
        }
    }
}

// Runs after ProcessTriggerPairs, so a pair first touched in this step gets its enter message and
// then a stay message in the same step.
void PhysicsManager::SendTriggerStay()
{
    // Copied first: receivers may change the map.
    std::vector<std::pair<TriggerKey, TriggerPair>> live;
    for (const auto& [key, pair] : m_StayPairs.pairs)
        if (!pair.removed)
            live.emplace_back(key, pair);
    for (const auto& [key, pair] : live)
    {
        const physx::PxShape* triggerShape = pair.trigger->GetShape();
        const physx::PxShape* otherShape = pair.other->GetShape();
        // A collider that was given another shape no longer matches the key; the outdated pair is
        // then marked and gets no message.
        if (triggerShape != nullptr && otherShape != nullptr && triggerShape == key.first && otherShape == key.second)
            SendTriggerMessage(*pair.trigger, *pair.other, kOnTriggerStay);
        else
            m_StayPairs.MarkRemoved(key);
    }
}

// The trigger's side is handed the other collider, the other side the trigger. Example: a trigger
// without a body meets a collider on a child of a body. The trigger's object is told of the
// collider and the body's object of the trigger; the child itself is told only if its collider is
// a trigger too.
void PhysicsManager::SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    using namespace PhysicsManagerDetail;
    GameObject& triggerObject = trigger.GetGameObject();
    GameObject& otherObject = other.GetGameObject();
    // Both bodies are read before the first send, so a receiver that re-attaches a collider does
    // not change who is told.
    Rigidbody* otherBody = other.GetAttachedRigidbody();
    Rigidbody* triggerBody = trigger.GetAttachedRigidbody();
    SendColliderMessage(triggerObject, message, other);
    GameObject& otherTarget = otherBody != nullptr ? otherBody->GetGameObject() : otherObject;
    SendColliderMessage(otherTarget, message, trigger);
    if (otherBody != nullptr && &otherBody->GetGameObject() != &otherObject && other.GetIsTrigger())
        SendColliderMessage(otherObject, message, trigger);
    // The address test keeps an object that holds both the trigger and its body from being told
    // twice.
    if (triggerBody != nullptr && &triggerBody->GetGameObject() != &triggerObject)
        SendColliderMessage(triggerBody->GetGameObject(), message, other);
}

void PhysicsManager::EraseRemovedTriggerPairs()
{
    for (TriggerPairMap* map : {&m_StayPairs, &m_NonStayPairs})
    {
        for (const TriggerKey& key : map->removals)
        {
            auto it = map->pairs.find(key);
            // A key can be listed twice, or its pair may have been touched again since it was
            // marked; only an entry that is still marked is erased.
            if (it != map->pairs.end() && it->second.removed)
                map->pairs.erase(it);
        }
        map->removals.clear();
    }
}

// Sends no exit messages. Once the pairs are marked, the kit's later report of the removed shape
// finds no live entry in RecordTriggerPairs and is dropped.
void PhysicsManager::InvalidateTriggerPairs(const Collider& collider)
{
    auto party = [&](const TriggerPair& pair) { return pair.trigger == &collider || pair.other == &collider; };
    m_StayPairs.MarkRemovedWhere(party);
    m_NonStayPairs.MarkRemovedWhere(party);
}

void PhysicsManager::InvalidateTriggerPairsOfBody(const Rigidbody& body)
{
    // Finds the body through the colliders, so this has to be called while they are still attached
    // to it.
    auto attached = [&](const TriggerPair& pair)
    { return pair.trigger->GetAttachedRigidbody() == &body || pair.other->GetAttachedRigidbody() == &body; };
    m_StayPairs.MarkRemovedWhere(attached);
    m_NonStayPairs.MarkRemovedWhere(attached);
}

// Discards reports not yet sent, which hold raw pointers to the collider. A report goes if the
// collider is on either side, so its partner gets no message from it either.
void PhysicsManager::DropBufferedReports(const Collider& collider)
{
    std::erase_if(m_CollisionBuffer, [&](const std::unique_ptr<CollisionRecord>& record)
                  { return record->colliders[0] == &collider || record->colliders[1] == &collider; });
    std::erase_if(m_TriggerBuffer, [&](const TriggerRecord& record)
                  { return record.trigger == &collider || record.other == &collider; });
}

// Trigger reports name colliders and not bodies, so only the collision records are searched here.
void PhysicsManager::DropBufferedReports(const Rigidbody& body)
{
    std::erase_if(m_CollisionBuffer, [&](const std::unique_ptr<CollisionRecord>& record)
                  { return record->bodies[0] == &body || record->bodies[1] == &body; });
}

// Lets stay messages begin for a touch that is already going on, since the kit reports no new
// touch for it. The originals remain in m_NonStayPairs, which is why removals are always marked in
// both maps.
void PhysicsManager::RefreshTriggerStay(const Collider& collider)
{
    for (const auto& [key, pair] : m_NonStayPairs.pairs)
        if (!pair.removed && (pair.trigger == &collider || pair.other == &collider))
            m_StayPairs.pairs[key] = pair;
}

void PhysicsManager::RefreshTriggerStayOfBody(const Rigidbody& body)
{
    for (const auto& [key, pair] : m_NonStayPairs.pairs)
        if (!pair.removed &&
            (pair.trigger->GetAttachedRigidbody() == &body || pair.other->GetAttachedRigidbody() == &body))
            m_StayPairs.pairs[key] = pair;
}

// Marked entries do not count. A pair copied by RefreshTriggerStay counts in both maps, so the two
// results can't simply be added up.
size_t PhysicsManager::CountTriggerPairs(bool stay) const
{
    size_t count = 0;
    for (const auto& entry : (stay ? m_StayPairs : m_NonStayPairs).pairs)
        count += entry.second.removed ? 0 : 1;
    return count;
}

void PhysicsManager::ClearTriggerPairs()
{
    m_StayPairs.Clear();
    m_NonStayPairs.Clear();
}

void PhysicsManager::WriteBackBody(Rigidbody& body)
{
    using namespace PhysicsManagerDetail;
    physx::PxRigidDynamic* actor = body.GetActor();
    Transform* transform = BodyTransform(body);
    if (actor == nullptr || transform == nullptr || actor->isSleeping())
        return;
    // The speed limit and the constraints change the actor, so they must come before its pose is
    // read below. A body driven from its transform still gets these corrections, but its transform
    // is not written.
    body.HoldSpeedInFloatRange();
    if (body.GetConstraints() != 0)
        ApplyConstraints(body);
    if (body.GetStateFlags() & kRigidbodyDrivenFromTransform)
        return;
    const physx::PxTransform pose = actor->getGlobalPose();
    const Vector3f position = FromKitVector(pose.p);
    const Quaternionf rotation = FromKitRotation(pose.q);
    // The pose of an interpolated body is set quietly and announced by a direct change message;
    // its visible pose follows in InterpolateTransforms.
    if (body.GetInterpolation() != kRigidbodyInterpolateNone)
    {
        transform->SetPositionAndRotationWithoutNotification(position, rotation);
        transform->SendTransformChanged(kPositionChanged | kRotationChanged);
    }
    else
        transform->SetPositionAndRotation(position, rotation);
    GameObject& go = body.GetGameObject();
    if (go.HasComponentHandlingMessage(kOnDidVelocityChange))
    {
        // The message data points at this local variable, so a receiver must copy the velocity if
        // it wants to keep it beyond the send.
        Vector3f velocity = FromKitVector(actor->getLinearVelocity());
        MessageData data;
        data.SetData(&velocity, GetPlainTypeRecord(kPlainTypeVector3f));
        go.SendMessageAny(kOnDidVelocityChange, data);
    }
}

// Places the bodies for display only: the actors are not touched, and
// SyncTransformsBeforeFixedStep puts the transforms back before the next step.
void PhysicsManager::InterpolateTransforms()
{
    using namespace PhysicsManagerDetail;
    TimeManager* time = GetTimeManager();
    if (!m_InterpolationAvailable || time == nullptr)
        return;
    SetTransformMessagesEnabled(false);
    SetRigidbodyTransformMessages(false);
    const double dt = time->GetCurTime() - time->GetFixedTime();
    const float fixedDelta = time->GetFixedDeltaTime();
    // The share of the step that has gone by. With fixed time 1.00, current time 1.005 and a step
    // of 0.02, dt is 0.005 and t is 0.25: an interpolated body stands a quarter of the way from
    // its pose before the step to the one after it, and so trails the simulation. A step length of
    // 0 gives 1, the newest pose.
    const float t = fixedDelta > 0 ? std::clamp(static_cast<float>(dt / fixedDelta), 0.0f, 1.0f) : 1.0f;
    for (ListNode<RigidbodyInterpolationRecord>* it = m_InterpolatedBodies.next; it != &m_InterpolatedBodies;
         it = it->next)
    {
        RigidbodyInterpolationRecord& record = *it->owner;
        physx::PxRigidDynamic* actor = record.body->GetActor();
        Transform* transform = BodyTransform(*record.body);
        if (record.poseChanged != 0 || actor == nullptr || transform == nullptr || actor->isSleeping())
            continue;
        const physx::PxTransform pose = actor->getGlobalPose();
        const Vector3f current = FromKitVector(pose.p);
        const Quaternionf currentRotation = FromKitRotation(pose.q);
        if (record.body->GetInterpolation() == kRigidbodyInterpolate)
            transform->SetPositionAndRotation(current * t + record.position * (1.0f - t),
                                              Slerp(record.rotation, currentRotation, t));
        else if (record.body->GetInterpolation() == kRigidbodyExtrapolate)
        {
            // Extrapolation counts in seconds, not in shares of a step: at 2 units per second and
            // a dt of 0.005 the body is placed 0.01 ahead of its newest pose.
            const float step = static_cast<float>(dt);
            const Vector3f position = current + FromKitVector(actor->getLinearVelocity()) * step;
            const Vector3f angular = FromKitVector(actor->getAngularVelocity());
            const float speed = Magnitude(angular);
            Quaternionf rotation = currentRotation;
            // Keeps the division by speed away from zero; a body that hardly turns keeps its
            // rotation.
            if (speed > 0.00001f)
            {
                // A quaternion holds half the turning angle, hence the factor 0.5: 2 radians per
                // second over 0.01 seconds turn the body by 0.02, and the sine and cosine are
                // taken of 0.01.
                const Vector3f axis = angular / speed * std::sin(speed * step * 0.5f);
                Quaternionf turn(axis.x, axis.y, axis.z, std::cos(speed * step * 0.5f));
                const float length = Magnitude(turn);
                turn = length < 0.00001f ? Quaternionf::identity : turn / length;
                // The turn stands on the left because the angular velocity is given in world
                // space.
                rotation = turn * currentRotation;
            }
            transform->SetPositionAndRotation(position, rotation);
        }
    }
    SetTransformMessagesEnabled(true);
    SetRigidbodyTransformMessages(true);
}

// Replaces the kit scene after an unload, but only if no rigid actor is left in it: objects that
// survived the unload still have their actors there, and releasing the scene would take it away
// from under them.
void PhysicsManager::ResetSceneAfterUnload()
{
    using namespace PhysicsManagerDetail;
    physx::PxScene* scene = GetDynamicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    // Happens even if the scene is kept, and without exit messages.
    if (PhysicsManager* current = GetPhysicsManagerPtr())
        current->ClearTriggerPairs();
    scene->fetchResults(true);
    if (scene->getNbActors(physx::PxActorTypeFlag::eRIGID_DYNAMIC) != 0 ||
        scene->getNbActors(physx::PxActorTypeFlag::eRIGID_STATIC) != 0)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    ReleaseAllKitMaterials();
    scene->setSimulationEventCallback(nullptr);
    ReleaseDynamicsScene();
    // With no manager the scene gets the same two values as in InitializeClass: adaptive force
    // off, PCM on.
    CreateDynamicsScene(manager != nullptr && manager->m_EnableAdaptiveForce,
                        manager == nullptr || manager->m_EnablePCM);
    RecreateControllerManager();
    if (manager != nullptr)
        if (physx::PxScene* created = GetDynamicsScene())
            created->setSimulationEventCallback(manager);
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindAllDerivedObjects(TypeOf<PhysicMaterial>(), materials, false);
    // The materials gave up their kit materials above and are set up again here. The manager
    // follows last, because the new scene has default gravity and the default kit material was
    // reset; its AwakeAfterLoad puts the stored settings back.
    for (Object* material : materials)
        material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    if (manager != nullptr)
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

template <class TransferFunction> void PhysicsManager::TransferFields(TransferFunction& transfer)
{
    // When reading, four settings land in local copies first and pass through their setters, which
    // clamp or refuse them. A stored iteration count of 300 ends as 255; a stored contact offset
    // of 0 is refused and the present value stays.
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
    // Data of version 1 holds the same setting under another name.
    if (transfer.IsStoredVersion(1))
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Transfer(m_EnablePCM, "m_EnablePCM");
    // Pads the stored data after the single-byte flags, so that the matrix starts aligned. The
    // order of these calls is the stored layout, so moving a field changes the format.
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
