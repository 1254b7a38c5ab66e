/*
 * Owns the solver world and the manager that steps it and carries the results back to the
 * Transforms. Two player loop hooks drive it: one calls Simulate for a physics step, the other
 * InterpolatePoses to place bodies between steps. Simulate saves old poses, steps the solver,
 * writes new poses by hierarchy depth, then runs effectors, joint breaks and contact reports in
 * that order. World and manager are separate globals that may be created and destroyed in either
 * order, so code here tests for a missing one. Ignored pairs, layer masks and contact queries
 * complete the manager's interface.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/Ro2DedObject.h"

namespace Physics2DManagerDetail
{
constexpr int kSimulateSlot = PlayerLoopSlot::Physics2DSimulate;
constexpr int kInterpolateSlot = PlayerLoopSlot::Physics2DFrameResults;
const char* const kHookOwner = "physics2d";

// The two lifetimes are independent. Module cleanup leaves gWorld in place with a null manager,
// and destroying the world leaves gManager alone.
PhysicsWorld2D* gWorld = nullptr;
Physics2DManager* gManager = nullptr;

// The module is looked up on each call instead of being captured, so the hook can stay installed
// after module cleanup and simply do nothing.
void SimulateHook()
{
    if (IsWorldPlayingThisFrame())
        if (IPhysics2D* physics = GetPhysics2DModule())
            physics->Simulate();
}

void InterpolateHook()
{
    if (IsWorldPlayingThisFrame())
        if (IPhysics2D* physics = GetPhysics2DModule())
            physics->InterpolatePoses();
}

// Expects gWorld to exist and to hold no solver world, since the old pointers are overwritten
// without being freed. The listener and filter belong to the record and outlive any one b2World.
void CreateWorldAndGround(const Vector2f& gravity)
{
    gWorld->world = new b2World(b2Vec2(gravity.x, gravity.y));
    gWorld->world->SetContactListener(&gWorld->listener);
    gWorld->world->SetContactFilter(&gWorld->filter);
    // The ground is a static body without fixtures or user data. The missing user data is how
    // loops over the body list tell it from bodies that belong to a Rigidbody2D.
    b2BodyDef ground;
    ground.type = b2_staticBody;
    ground.awake = false;
    ground.allowSleep = true;
    gWorld->groundBody = gWorld->world->CreateBody(&ground);
}

// Clears both pointers as well as the world, so a second call returns at once and GetWorld2D
// reports null instead of a dead world.
void DestroyWorldAndGround()
{
    if (gWorld->world == nullptr)
        return;
    // The world destroys its bodies without reports; the records go too.
    gWorld->world->SetContactListener(nullptr);
    gWorld->listener.Clear();
    delete gWorld->world;
    gWorld->world = nullptr;
    gWorld->groundBody = nullptr;
}

bool IsLayer(int layer)
{
    return layer >= 0 && layer < Physics2DSettings::kLayerCount;
}

void LogLayerFailure(const char* operation)
{
    char text[160];
    snprintf(text, sizeof(text), "Failed %s : layer numbers must be between 0 and %d", operation,
             Physics2DSettings::kLayerCount - 1);
    ErrorString(text);
}

// Turns null into 0, so callers can fill ID fields for absent colliders or bodies without a test
// of their own.
InstanceID IdOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Empties a circular list by removing its first node until the head points to itself. The nodes
// belong to their owners and are not deleted. The null test covers a head that was never
// initialized.
template <class T> void Unlink(ListNode<T>& head)
{
    while (head.next != nullptr && head.next != &head)
        head.next->Unlink();
}

Physics2DSettings* Settings()
{
    return GetPhysics2DSettingsPtr();
}

// Constructing this constant is what ties the module in: the registered function adds the
// initialize and cleanup callbacks. Nothing needs to read the constant itself.
const InitCleanupRegistration kModuleRegistration(
    [](void*)
    {
        ModuleCallbacks* callbacks = GetModuleCallbacks();
        callbacks->unused.Register([] {});
        callbacks->initialize.Register(&InitializePhysics2DModule);
        callbacks->cleanup.Register(&CleanupPhysics2DModule);
    },
    nullptr, 0);
} // namespace Physics2DManagerDetail

// ---- the world record

PhysicsWorld2D* GetPhysicsWorld2D()
{
    return Physics2DManagerDetail::gWorld;
}

b2World* GetWorld2D()
{
    return Physics2DManagerDetail::gWorld != nullptr ? Physics2DManagerDetail::gWorld->world : nullptr;
}

b2Body* GetGroundBody2D()
{
    return Physics2DManagerDetail::gWorld != nullptr ? Physics2DManagerDetail::gWorld->groundBody : nullptr;
}

// Calling it again while a world record exists changes nothing, the gravity included.
void CreatePhysicsWorld2D(const Vector2f& gravity)
{
    using namespace Physics2DManagerDetail;
    if (gWorld != nullptr)
        return;
    gWorld = RequireAllocation(NewWithLabel<PhysicsWorld2D>(kMemPhysics), "the PhysicsWorld2D");
    // May be null when the world comes before the module; InitializePhysics2DModule then fills it
    // in. Both orders end with the record pointing at the manager.
    gWorld->manager = GetPhysics2DModule();
    CreateWorldAndGround(gravity);
    SetPlayerLoopHook(kSimulateSlot, &SimulateHook, kHookOwner);
    SetPlayerLoopHook(kInterpolateSlot, &InterpolateHook, kHookOwner);
}

// The hooks go first, so the player loop cannot call into a world that is being taken down. The
// record is deleted last because DestroyWorldAndGround still needs its listener.
void DestroyPhysicsWorld2D()
{
    using namespace Physics2DManagerDetail;
    if (gWorld == nullptr)
        return;
    SetPlayerLoopHook(kSimulateSlot, nullptr, kHookOwner);
    SetPlayerLoopHook(kInterpolateSlot, nullptr, kHookOwner);
    DestroyWorldAndGround();
    gWorld->manager = nullptr;
    DeleteWithLabel(gWorld, kMemPhysics);
    gWorld = nullptr;
}

// Swaps an untouched solver world for a new one within the same record. The b2World and ground
// pointers both change, so values taken from GetWorld2D or GetGroundBody2D before this call must
// be fetched again.
void RebuildEmptyPhysicsWorld2D()
{
    using namespace Physics2DManagerDetail;
    if (gWorld == nullptr || gWorld->world == nullptr)
        return;
    b2World& world = *gWorld->world;
    b2Body* ground = gWorld->groundBody;
    // Empty means that the ground is the one body left and that nothing is attached to it. With a
    // single Rigidbody2D in the world the count is 2 and the world is kept, since a rebuild would
    // leave that body's solver pointer dangling.
    const bool empty = world.GetBodyCount() == 1 && world.GetBodyList() == ground && world.GetJointCount() == 0 &&
                       ground->GetFixtureList() == nullptr && ground->GetJointList() == nullptr;
    if (!empty)
        return;
    DestroyWorldAndGround();
    Physics2DSettings* settings = Settings();
    // Gravity is read anew from the settings; without settings the world gets 9.81 downwards.
    CreateWorldAndGround(settings != nullptr ? settings->GetGravity() : Vector2f(0, -9.81f));
}

// ---- the module

Physics2DManager* GetPhysics2DManager()
{
    return Physics2DManagerDetail::gManager;
}

void InitializePhysics2DModule()
{
    using namespace Physics2DManagerDetail;
    if (gManager != nullptr)
        return;
    gManager = RequireAllocation(NewWithLabel<Physics2DManager>(kMemPhysics2D), "the Physics2DManager");
    SetPhysics2DModule(gManager);
    if (gWorld != nullptr)
        gWorld->manager = gManager;
}

// Takes the manager out of the module slot and the world record before deleting it, so neither is
// left with a dangling pointer.
void CleanupPhysics2DModule()
{
    using namespace Physics2DManagerDetail;
    if (gManager == nullptr)
        return;
    // Compared first, so that a different module installed in the meantime is not removed.
    if (GetPhysics2DModule() == gManager)
        SetPhysics2DModule(nullptr);
    if (gWorld != nullptr && gWorld->manager == gManager)
        gWorld->manager = nullptr;
    DeleteWithLabel(gManager, kMemPhysics2D);
    gManager = nullptr;
}

// ---- the manager

size_t Physics2DManager::ColliderPairHash::operator()(const ColliderPair& pair) const
{
    // Hashes instance IDs, not addresses, and so reads through both pointers. A pair must
    // therefore leave the table while its colliders still exist; RemoveIgnoredPairs serves that.
    // The null pair hashes as (0, 0).
    return HashColliderPair2D(Physics2DManagerDetail::IdOf(reinterpret_cast<const Object*>(pair.first)),
                              Physics2DManagerDetail::IdOf(reinterpret_cast<const Object*>(pair.second)));
}

Physics2DManager::Physics2DManager() : m_IgnoredPairs(32), m_ColliderClasses(kMemPhysics)
{
    // The dense hash map needs two reserved keys, set before the first insert, to mark free and
    // erased buckets. IgnoreCollision refuses null colliders and a collider paired with itself, so
    // no real pair can equal either (null, null) or the all-ones pair.
    m_IgnoredPairs.set_empty_key(ColliderPair(nullptr, nullptr));
    const Collider2D* deleted = reinterpret_cast<const Collider2D*>(~uintptr_t(0));
    m_IgnoredPairs.set_deleted_key(ColliderPair(deleted, deleted));
    // A head must be linked to itself before use: the walks stop when they come back to the head,
    // and inserting relies on its neighbours.
    for (ListNode<Rigidbody2D>& head : m_DepthLists)
        head.InitializeAsHead();
    m_InterpolatedBodies.InitializeAsHead();
    m_BreakableJoints.InitializeAsHead();
    m_Effectors.InitializeAsHead();
    if (TypeRegistry* registry = GetTypeRegistry())
    {
        // Collects the collider classes once, because SetTransformMessagesEnabled needs them at
        // every step. Abstract classes have no instances of their own and are left out. Without a
        // registry the list stays empty.
        dynamic_array<const TypeRecord*> classes(kMemTempAlloc);
        registry->FindAllDerivedClasses(TypeOf<Collider2D>(), classes, false);
        for (const TypeRecord* record : classes)
            if (!record->isAbstract)
                m_ColliderClasses.push_back(record);
    }
}

// Bodies, joints and effectors can outlive the manager. Unlinking them here keeps their nodes from
// pointing at list heads that no longer exist.
Physics2DManager::~Physics2DManager()
{
    Physics2DManagerDetail::Unlink(m_InterpolatedBodies);
    Physics2DManagerDetail::Unlink(m_BreakableJoints);
    Physics2DManagerDetail::Unlink(m_Effectors);
    for (ListNode<Rigidbody2D>& head : m_DepthLists)
        Physics2DManagerDetail::Unlink(head);
}

// Puts the lower instance ID first so that a pair has one key whichever way it is given: IDs 7 and
// 3 and IDs 3 and 7 both give (3, 7). Both pointers must be non-null.
Physics2DManager::ColliderPair Physics2DManager::OrderedPair(const Collider2D* a, const Collider2D* b)
{
    return a->GetInstanceID() < b->GetInstanceID() ? ColliderPair(a, b) : ColliderPair(b, a);
}

// Files the body under its Transform depth and returns the true depth, not the list index. The
// body joins the interpolation list later, when Simulate rebuilds it because of the changed flag.
int Physics2DManager::RegisterRigidbody(Rigidbody2D& body)
{
    const int depth = body.GetGameObject().GetTransform()->GetDepth();
    // Depths beyond the last list share it: with N lists, depth N + 3 goes to list N - 1.
    // Inserting before the head appends, so within a list the order is that of registration.
    body.GetDepthNode().InsertBefore(m_DepthLists[std::min(depth, kDepthListCount - 1)]);
    m_BodyListsChanged = true;
    return depth;
}

// Removes the body from both lists it may be in; the interpolation node would otherwise lead
// InterpolatePoses to a body that is gone.
void Physics2DManager::UnregisterRigidbody(Rigidbody2D& body)
{
    body.GetDepthNode().Unlink();
    body.GetPoseBlock().interpolationNode.Unlink();
    m_BodyListsChanged = true;
}

// Switches the Transform message per class, so it affects every collider of those classes at once.
// Each call with false must be matched by one with true, or colliders would stop hearing of real
// moves.
void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    MessageHandler& handler = GetMessageHandler();
    for (const TypeRecord* record : m_ColliderClasses)
        handler.SetMessageHandled(record->runtimeTypeIndex, kOnTransformChanged.messageID, enabled);
    m_TransformMessagesEnabled = enabled;
}

// Runs one fixed step. The order matters: poses are saved before the solver moves anything, and
// written back before effectors, joint listeners and contact reports can look at the Transforms.
void Physics2DManager::Simulate()
{
    using namespace Physics2DManagerDetail;
    b2World* world = GetWorld2D();
    Physics2DSettings* settings = Settings();
    TimeManager* time = GetTimeManager();
    if (world == nullptr)
        return;
    const float dt = time != nullptr ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedTimestep;

    // The result of the last step becomes the start pose of this one, which gives InterpolatePoses
    // two poses to blend. This has to happen before Step, as WriteBodyPose then replaces
    // afterStep.
    for (ListNode<Rigidbody2D>* it = m_InterpolatedBodies.next; it != &m_InterpolatedBodies; it = it->next)
    {
        Rigidbody2DPoseBlock& pose = it->owner->GetPoseBlock();
        if (!pose.simulated)
            continue;
        pose.hasInterpolationPose = pose.interpolation != kRigidbodyInterpolation2DNone;
        if (pose.hasInterpolationPose)
            pose.beforeStep = pose.afterStep;
    }
    // Falls back to 8 velocity and 3 position iterations when there are no settings.
    world->Step(dt, settings != nullptr ? settings->GetVelocityIterations() : 8,
                settings != nullptr ? settings->GetPositionIterations() : 3);

    // The coming writes copy solver poses to Transforms. Colliders must not take them for moves
    // made by the user, so their messages are off until the walk ends.
    SetTransformMessagesEnabled(false);
    if (m_BodyListsChanged)
        Unlink(m_InterpolatedBodies);
    // Goes from shallow to deep, because moving a parent Transform carries its children along. A
    // child written afterwards ends at its own solver pose; written first, it would be shifted
    // again by its parent.
    for (int depth = 0; depth < kDepthListCount; ++depth)
    {
        ListNode<Rigidbody2D>& head = m_DepthLists[depth];
        for (ListNode<Rigidbody2D>* it = head.next; it != &head;)
        {
            // Taken before the body is handled, so the walk does not depend on the current node
            // afterwards.
            ListNode<Rigidbody2D>* next = it->next;
            Rigidbody2D& body = *it->owner;
            Rigidbody2DPoseBlock& pose = body.GetPoseBlock();
            it = next;
            if (!pose.simulated)
                continue;
            b2Body* solverBody = pose.body;
            // A one-shot: after the step the stored velocity replaces the one the solver ended
            // with, and the damping is read back from the body. The flag is cleared even when
            // there is no solver body.
            if (pose.hasMoveVelocity)
            {
                pose.hasMoveVelocity = false;
                if (solverBody != nullptr)
                {
                    if (solverBody->GetType() != b2_staticBody)
                    {
                        // Assigning the field directly does not wake the body as a setter would,
                        // so a non-zero velocity wakes it explicitly. A zero velocity leaves the
                        // sleep state alone.
                        solverBody->m_linearVelocity = b2Vec2(pose.moveVelocity.x, pose.moveVelocity.y);
                        if (pose.moveVelocity.x != 0 || pose.moveVelocity.y != 0)
                            solverBody->SetAwake(true);
                    }
                    solverBody->m_linearDamping = body.GetLinearDrag();
                }
            }
            if (pose.hasMoveAngularVelocity)
            {
                pose.hasMoveAngularVelocity = false;
                if (solverBody != nullptr)
                {
                    // Static bodies do not turn, and a body with fixed rotation must not be given
                    // spin; the damping below is restored for them all the same.
                    if (solverBody->GetType() != b2_staticBody && !solverBody->IsFixedRotation())
                    {
                        solverBody->m_angularVelocity = pose.moveAngularVelocity;
                        if (pose.moveAngularVelocity != 0)
                            solverBody->SetAwake(true);
                    }
                    solverBody->m_angularDamping = body.GetAngularDrag();
                }
            }
            // Re-adds bodies to the list emptied above. As this happens during the depth walk, the
            // interpolation list comes out parents first too, which InterpolatePoses relies on for
            // the same reason.
            if (m_BodyListsChanged && pose.interpolation != kRigidbodyInterpolation2DNone)
                pose.interpolationNode.InsertBefore(m_InterpolatedBodies);
            // A sleeping body has not moved and is skipped. A static body is never awake, but at
            // depth 1 or more a parent written earlier may have carried its Transform away, so it
            // is put back at its solver pose.
            if (solverBody != nullptr &&
                (solverBody->IsAwake() || (depth >= 1 && pose.bodyType == kRigidbodyType2DStatic)))
                WriteBodyPose(body);
        }
    }
    m_BodyListsChanged = false;
    SetTransformMessagesEnabled(true);

    // Effectors read their own Transforms (angle, surface), so they act on
    // the poses this step wrote.
    UpdateEffectors(dt);
    // Comes after the pose writes, so a break listener sees the Transforms of this step.
    BreakJoints(dt);

    // Contacts are processed last, with null instead of one collider. The record is fetched again
    // because the joint messages just sent run other code.
    if (PhysicsWorld2D* record = GetPhysicsWorld2D())
        record->listener.ProcessContacts(nullptr, true);
}

// Unlinking first makes a repeated call harmless: the effector moves to the end of the list and is
// not entered twice.
void Physics2DManager::RegisterEffector(Effector2D& effector)
{
    effector.GetManagerNode().Unlink();
    effector.GetManagerNode().InsertBefore(m_Effectors);
}

// Steps to the next entry before the update, and passes over effectors that have no contacts.
void Physics2DManager::UpdateEffectors(float dt)
{
    for (ListNode<Effector2D>* it = m_Effectors.next; it != &m_Effectors;)
    {
        Effector2D* effector = it->owner;
        it = it->next;
        if (!effector->GetContacts().empty())
            effector->Update(dt);
    }
}

// Inserts right behind the head, so the joint registered last is tested first, the reverse of the
// effector list. As there, a repeated call does not add a second entry.
void Physics2DManager::RegisterBreakableJoint(Joint2D& joint)
{
    joint.GetBreakNode().Unlink();
    joint.GetBreakNode().InsertAfter(m_BreakableJoints);
}

// Compares the reaction of the last step with the limits of each joint, tells the GameObject about
// a break and then destroys the joint. An infinite limit means unbreakable and skips the query for
// that reaction.
void Physics2DManager::BreakJoints(float dt)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (ListNode<Joint2D>* it = m_BreakableJoints.next; it != &m_BreakableJoints;)
    {
        Joint2D* joint = it->owner;
        it = it->next;
        bool breaks = false;
        if (joint->GetBreakForce() != kInfinity)
        {
            const Vector2f force = joint->GetReactionForce(dt);
            // Compares the length of the force vector: a reaction of (3, 4) has length 5 and
            // breaks a joint with a limit of 4.9 but not one with a limit of 5, since the test is
            // strict.
            breaks = std::sqrt(force.x * force.x + force.y * force.y) > joint->GetBreakForce();
        }
        // The torque keeps its sign: a negative torque never breaks.
        if (!breaks && joint->GetBreakTorque() != kInfinity)
            breaks = joint->GetReactionTorque(dt) > joint->GetBreakTorque();
        if (!breaks)
            continue;
        // Read before the message goes out, because afterwards the pointer alone cannot tell
        // whether the joint still exists.
        const InstanceID id = joint->GetInstanceID();
        // The walk goes on from the next entry; a listener that destroys that
        // one too would leave it dangling, so nothing goes at once meanwhile.
        const bool previous = SetDisableImmediateDestruction(true);
        if (GameObject* go = joint->GetGameObjectPtr())
        {
            MessageData payload;
            payload.SetData(joint, TypeOf<Joint2D>());
            go->SendMessageAny(kOnJointBreak2D, payload);
        }
        // Restores the earlier setting and not plain false, so a caller that had already disabled
        // immediate destruction keeps it disabled.
        SetDisableImmediateDestruction(previous);
        // Looks the joint up again by ID: a listener may have removed it. It is destroyed here
        // only if the ID still leads to the same object and that object still has a GameObject.
        Object* still = PPtr<Joint2D>::Dereference(id);
        if (still == joint && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectChecked(joint, false);
    }
}

// Copies the solver pose to the Transform and records it as the result of the step. It needs a
// solver body, which Simulate checks before the call.
void Physics2DManager::WriteBodyPose(Rigidbody2D& body)
{
    using namespace Physics2DManagerDetail;
    Rigidbody2DPoseBlock& pose = body.GetPoseBlock();
    b2Body& solverBody = *pose.body;
    b2Vec2 p = solverBody.GetPosition();
    float angle = solverBody.GetAngle();
    // One NaN or infinite value would spread to the Transform and its children, so such a body is
    // put at the origin with angle 0 and its velocities are cleared.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle))
    {
        solverBody.SetTransform(b2Vec2(0, 0), 0);
        if (solverBody.GetType() != b2_staticBody)
        {
            solverBody.m_linearVelocity.SetZero();
            if (!solverBody.IsFixedRotation())
                solverBody.m_angularVelocity = 0;
        }
        // The joints carry the step's NaN impulses and anchors; made anew they
        // start from the reset pose instead of poisoning the next step.
        // Only joint components set the user data (not the freeze joints).
        dynamic_array<Joint2D*> joints(kMemTempAlloc);
        // Joints are gathered first and recreated afterwards, because recreating one changes the
        // edge list that this loop walks.
        for (b2JointEdge* edge = solverBody.GetJointList(); edge != nullptr; edge = edge->next)
            if (void* owner = edge->joint->GetUserData())
                joints.push_back(static_cast<Joint2D*>(owner));
        for (Joint2D* joint : joints)
            joint->RecreateJoint(!IsWorldPlaying());
        // Recreating joints is done by now, so the pose is read again and the finite values are
        // what gets written.
        p = solverBody.GetPosition();
        angle = solverBody.GetAngle();
    }
    Transform& transform = *body.GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // A quaternion and its negative stand for the same rotation. Choosing the one with w at or
    // above 0 gives the twist below a single form to work from.
    if (rotation.w < 0)
        rotation = Quaternionf(-rotation.x, -rotation.y, -rotation.z, -rotation.w);
    const float twist = TwistAboutZ(rotation);
    // Replaces just the turn about z and keeps any tilt about x and y. With a solver angle of 1.0
    // and a current twist of 0.25, the rotation is turned by a further 0.75 about the world z
    // axis.
    const Quaternionf written = RotationAboutZ2D(angle - twist) * rotation;
    // The solver knows only x and y, so z is taken over from the Transform.
    const Vector3f writtenPosition(p.x, p.y, position.z);
    // Raised just around the write to mark it as the manager's own; it must be lowered again, or
    // later moves by others would look like physics writes.
    pose.writingTransform = true;
    transform.SetPositionAndRotation(writtenPosition, written);
    // afterStep is the physics result used for blending, lastWritten is what the Transform was
    // last given. They agree here and drift apart once InterpolatePoses writes.
    pose.afterStep.position = pose.lastWritten.position = writtenPosition;
    pose.afterStep.rotation = pose.lastWritten.rotation = written;
    pose.writingTransform = false;
}

// Places bodies for a frame that falls between fixed steps. It changes Transforms only; the solver
// bodies and the afterStep poses stay as the last step left them.
void Physics2DManager::InterpolatePoses()
{
    using namespace Physics2DManagerDetail;
    if (m_InterpolatedBodies.next == &m_InterpolatedBodies)
        return;
    TimeManager* time = GetTimeManager();
    const double dt = time != nullptr ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedTimestep;
    const double t = time != nullptr ? time->GetCurTime() - time->GetFixedTime() : 0.0;
    // The share of a step that has passed since the last one: 0.005 s into a step of 0.02 s gives
    // 0.25. The clamp keeps it from 0 to 1, and a zero step length gives 0.
    double f = dt > 0 ? t / dt : 0.0;
    f = f > 0 ? std::min(f, 1.0) : 0.0;

    SetTransformMessagesEnabled(false);
    MessageHandler& handler = GetMessageHandler();
    const UInt32 bodyClass = TypeOf<Rigidbody2D>()->runtimeTypeIndex;
    // Rigidbody2D messages are switched off here as well, which Simulate does not do. Both
    // switches are turned back on after the loop, and the loop has no early return that could skip
    // them.
    handler.SetMessageHandled(bodyClass, kOnTransformChanged.messageID, false);
    for (ListNode<Rigidbody2D>* it = m_InterpolatedBodies.next; it != &m_InterpolatedBodies; it = it->next)
    {
        Rigidbody2D& body = *it->owner;
        Rigidbody2DPoseBlock& pose = body.GetPoseBlock();
        // Skips bodies for which no start pose has been saved by a step yet, and sleeping ones,
        // whose pose does not change.
        if (!pose.simulated || pose.interpolation == kRigidbodyInterpolation2DNone || !pose.hasInterpolationPose ||
            body.IsSleeping())
            continue;
        Transform& transform = *body.GetGameObject().GetTransform();
        Vector3f position;
        Quaternionf rotation;
        if (pose.interpolation == kRigidbodyInterpolation2DInterpolate)
        {
            const float ff = static_cast<float>(f);
            // Blends from the previous pose to the latest one, so the picture lags the physics by
            // up to one step. With f at 0.25, x going from 1.0 to 2.0 is shown at 1.25.
            position = pose.afterStep.position * ff + pose.beforeStep.position * (1.0f - ff);
            rotation = Slerp(pose.beforeStep.rotation, pose.afterStep.rotation, ff);
        }
        else if (pose.interpolation == kRigidbodyInterpolation2DExtrapolate)
        {
            // Extrapolation looks ahead from the latest pose using the velocity: 2 units per
            // second and 0.01 s since the step puts the body 0.02 further on. It uses the elapsed
            // time t and not the clamped share f.
            const Vector2f v = body.GetReportedVelocity();
            const float w = body.GetReportedAngularVelocity();
            const float tf = static_cast<float>(t);
            position = pose.afterStep.position + Vector3f(v.x * tf, v.y * tf, 0);
            // The factor converts radians to degrees for the threshold. Below it, the stored
            // rotation is used unchanged and no tiny turn is multiplied in.
            rotation = std::fabs(w * 57.29578f) <= 1e-6f ? pose.afterStep.rotation
                                                         : RotationAboutZ2D(w * tf) * pose.afterStep.rotation;
        }
        else
            continue;
        // Keeps the current z of the Transform, so a depth change made between steps is not undone
        // by the stored poses.
        position.z = transform.GetPosition().z;
        pose.writingTransform = true;
        transform.SetPositionAndRotation(position, rotation);
        // Only lastWritten is updated. Storing the blended pose in afterStep would make the next
        // step start its blend from a made-up pose.
        pose.lastWritten.position = position;
        pose.lastWritten.rotation = rotation;
        pose.writingTransform = false;
    }
    handler.SetMessageHandled(bodyClass, kOnTransformChanged.messageID, true);
    SetTransformMessagesEnabled(true);
}

// Builds the scripting collision object from a native record. It returns null for a null record,
// for missing scripting classes or when the object cannot be created, so callers must expect null.
void* Physics2DManager::ConvertCollisionToScripting(const void* collision)
{
    using namespace Physics2DManagerDetail;
    if (collision == nullptr)
        return nullptr;
    const Collision2DRecord& record = *static_cast<const Collision2DRecord*>(collision);
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    if (classes.collision2D == nullptr || classes.contactPoint2D == nullptr)
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(classes.collision2D);
    if (object == nullptr)
        return nullptr;
    // The receiver sees itself as the own side; records keep the lower id first.
    const bool mirrored = record.receiver == record.colliderB;
    // From here on own and other are seen from the receiver. If the receiver is collider B, both
    // colliders and both bodies swap, and the contacts are mirrored below to match.
    Collider2D* own = mirrored ? record.colliderB : record.colliderA;
    Collider2D* other = mirrored ? record.colliderA : record.colliderB;
    Rigidbody2D* ownBody = mirrored ? record.bodyB : record.bodyA;
    Rigidbody2D* otherBody = mirrored ? record.bodyA : record.bodyB;
    // Zeroed, so the relative velocity stays zero if the record has no contact points.
    Collision2DFields fields = {};
    fields.otherCollider = IdOf(other);
    fields.collider = IdOf(own);
    fields.otherRigidbody = IdOf(otherBody);
    fields.rigidbody = IdOf(ownBody);
    fields.enabled = record.enabled ? 1 : 0;
    // Points are counted over all contacts first, because the array is created at its final size:
    // two contacts with 2 and 1 points need 3 elements.
    int32_t total = 0;
    for (const ColliderContact2D& contact : record.contacts)
        total += contact.pointCount;
    ScriptingArrayPtr array = NewScriptingArray(classes.contactPoint2D, sizeof(ContactPoint2DRecord), total);
    ContactPoint2DRecord* points = total > 0 ? ScriptingArrayElements<ContactPoint2DRecord>(array) : nullptr;
    bool first = true;
    // Copied by value on purpose: MirrorContact2D changes the contact, and the record must keep
    // its own orientation.
    for (ColliderContact2D contact : record.contacts)
    {
        if (mirrored)
            MirrorContact2D(contact);
        for (int i = 0; i < contact.pointCount; ++i)
        {
            ContactPoint2DRecord& point = *points++;
            point.point = contact.points[i];
            point.normal = contact.normal;
            point.relativeVelocity = contact.relativeVelocities[i];
            point.separation = contact.separations[i];
            point.normalImpulse = contact.normalImpulses[i];
            point.tangentImpulse = contact.tangentImpulses[i];
            point.otherCollider = fields.otherCollider;
            point.collider = fields.collider;
            point.otherRigidbody = fields.otherRigidbody;
            point.rigidbody = fields.rigidbody;
            point.enabled = contact.enabled ? 1 : 0;
            // The collision as a whole reports the relative velocity of its first point, taken
            // after any mirroring.
            if (first)
            {
                fields.relativeVelocity = contact.relativeVelocities[i];
                first = false;
            }
        }
    }
    fields.contacts = array;
    // Copies the fields in one block right behind the object header, so the layout of
    // Collision2DFields has to match that of the scripting class exactly, order and padding
    // included.
    std::memcpy(reinterpret_cast<char*>(object) + ro2ded::kObjectHeaderSize, &fields, sizeof(fields));
    return object;
}

GameObject* Physics2DManager::GetHitGameObject(const Collider2D* collider)
{
    // A collider attached to a body counts as part of it, so a hit on a child collider yields the
    // GameObject of the body. Without a body it is the collider's own GameObject, and null stays
    // null.
    if (collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = collider->GetAttachedRigidbody(false))
        return body->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}

// Packs the results without gaps and returns how many there are: if the second of three IDs is not
// usable, out holds two entries and the result is 2. Indexes in out thus need not match those in
// ids, and out needs room for count entries.
int Physics2DManager::GetCollidersFromInstanceIDs(const InstanceID* ids, Collider2D** out, int count)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        Object* object = FindObjectFromInstanceID(ids[i]);
        if (object == nullptr || !object->Is<Dazaz::Component>())
            continue;
        GameObject* go = static_cast<Dazaz::Component*>(object)->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        // The ID may name any component. What is looked up is a collider on the same GameObject,
        // so two IDs from one object can yield the same collider twice.
        if (Collider2D* collider = go->QueryComponent<Collider2D>())
            out[written++] = collider;
    }
    return written;
}

void Physics2DManager::GetRigidbodyVelocity(const Rigidbody2D& body, float velocity[2])
{
    // Uses the reported velocity, the same source that extrapolation uses, instead of reading the
    // solver body.
    const Vector2f v = body.GetReportedVelocity();
    velocity[0] = v.x;
    velocity[1] = v.y;
}

bool Physics2DManager::IsRigidbodyKinematic(const Rigidbody2D& body)
{
    return body.GetBodyType() == kRigidbodyType2DKinematic;
}

// ---- the listener's operations

void Physics2DManager::ReportColliderContacts(Collider2D* collider, bool send)
{
    // A null collider is passed on as it is, the form that Simulate uses at the end of a step.
    // Without a world there are no contacts and nothing happens.
    if (PhysicsWorld2D* record = GetPhysicsWorld2D())
        record->listener.ProcessContacts(collider, send);
}

void Physics2DManager::RemoveColliderContacts(Collider2D& collider)
{
    if (PhysicsWorld2D* record = GetPhysicsWorld2D())
        record->listener.RemoveColliderPairs(collider);
}

void Physics2DManager::MarkColliderContactsRecreated(Collider2D& collider)
{
    if (PhysicsWorld2D* record = GetPhysicsWorld2D())
        record->listener.MarkColliderPairs(collider);
}

// ---- ignored pairs and the layer matrix

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    // Besides being meaningless, a null or self pair could clash with the reserved keys of the
    // table, so it is turned away here.
    if (a == nullptr || b == nullptr || a == b)
        return;
    const ColliderPair key = OrderedPair(a, b);
    if (ignore)
        m_IgnoredPairs[key] = 1;
    else
        m_IgnoredPairs.erase(key);
    // Both colliders refilter after the table has changed, so that filtering sees the new state.
    // The cast is needed because the key stores const pointers.
    const_cast<Collider2D*>(key.first)->Refilter();
    const_cast<Collider2D*>(key.second)->Refilter();
}

bool Physics2DManager::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    // Must order the pair just as IgnoreCollision does, or a lookup with swapped arguments would
    // miss the entry.
    return m_IgnoredPairs.find(OrderedPair(a, b)) != m_IgnoredPairs.end();
}

void Physics2DManager::RemoveIgnoredPairs(const Collider2D& collider)
{
    // Scans the whole table, as a collider can be on either side of a key. Erasing inside the loop
    // works because the dense hash map only marks the bucket as deleted and leaves iterators
    // valid.
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end(); ++it)
        if (it->first.first == &collider || it->first.second == &collider)
            m_IgnoredPairs.erase(it);
}

void Physics2DManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    using namespace Physics2DManagerDetail;
    Physics2DSettings* settings = Settings();
    if (settings == nullptr)
        return;
    if (IsLayer(layer1) && IsLayer(layer2))
    {
        // The matrix has one row of bits per layer, and a set bit means that the two layers
        // collide. Both rows are updated to keep it symmetric: ignoring layers 8 and 3 clears bit
        // 3 of row 8 and bit 8 of row 3.
        dynamic_array<UInt32>& matrix = settings->GetLayerCollisionMatrix();
        if (ignore)
        {
            matrix[layer1] &= ~(1u << layer2);
            matrix[layer2] &= ~(1u << layer1);
        }
        else
        {
            matrix[layer1] |= 1u << layer2;
            matrix[layer2] |= 1u << layer1;
        }
    }
    else
        LogLayerFailure("IgnoreLayerCollision");
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return;
    const UInt32 l1 = static_cast<UInt32>(layer1) % 32, l2 = static_cast<UInt32>(layer2) % 32;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // The ground body has no user data and is skipped.
        void* owner = body->GetUserData();
        if (owner == nullptr)
            continue;
        // The void pointer is first cast to b2BodyOwner and then down to Rigidbody2D. Going
        // straight to Rigidbody2D would leave out the address adjustment that a base class at
        // another offset needs.
        const Rigidbody2D* rb = static_cast<Rigidbody2D*>(static_cast<b2BodyOwner*>(owner));
        const UInt32 layer = rb->GetGameObject().GetLayer();
        if (layer == l1 || layer == l2)
            for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                fixture->Refilter();
    }
}

bool Physics2DManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    using namespace Physics2DManagerDetail;
    Physics2DSettings* settings = Settings();
    if (!IsLayer(layer1) || !IsLayer(layer2))
    {
        LogLayerFailure("GetIgnoreLayerCollision");
        return false;
    }
    // Reads the row of layer1 alone. A clear bit means ignored; without settings nothing counts as
    // ignored.
    return settings != nullptr && (settings->GetLayerCollisionMatrix()[layer1] & (1u << layer2)) == 0;
}

void Physics2DManager::SetLayerCollisionMask(int layer, UInt32 mask)
{
    using namespace Physics2DManagerDetail;
    if (!IsLayer(layer))
    {
        LogLayerFailure("SetLayerCollisionMask");
        return;
    }
    if (Physics2DSettings* settings = Settings())
        settings->GetLayerCollisionMatrix()[layer] = mask;
}

UInt32 Physics2DManager::GetLayerCollisionMask(int layer) const
{
    using namespace Physics2DManagerDetail;
    if (!IsLayer(layer))
    {
        LogLayerFailure("GetLayerCollisionMask");
        // An invalid layer yields a full mask, as missing settings do, so the value alone does not
        // tell a failure from a layer that collides with everything. The log message does.
        return 0xFFFFFFFFu;
    }
    Physics2DSettings* settings = Settings();
    return settings != nullptr ? settings->GetLayerCollisionMatrix()[layer] : 0xFFFFFFFFu;
}

// ---- contact queries

bool Physics2DManager::IsTouching(Collider2D* a, Collider2D* b)
{
    PhysicsWorld2D* record = GetPhysicsWorld2D();
    // The null tests come before the listener call, so missing arguments, a collider paired with
    // itself or a missing world all give false.
    return a != nullptr && b != nullptr && a != b && record != nullptr && record->listener.IsTouching(a, b);
}

bool Physics2DManager::IsTouching(Collider2D* a, Collider2D* b, const ContactFilter2D& filter)
{
    PhysicsWorld2D* record = GetPhysicsWorld2D();
    return a != nullptr && b != nullptr && a != b && record != nullptr &&
           record->listener.IsTouchingFiltered(a, b, filter);
}

bool Physics2DManager::IsTouching(Collider2D* collider, const ContactFilter2D& filter)
{
    PhysicsWorld2D* record = GetPhysicsWorld2D();
    return collider != nullptr && record != nullptr && record->listener.IsTouchingAny(collider, filter);
}

bool Physics2DManager::IsTouchingLayers(Collider2D* collider, int layerMask)
{
    PhysicsWorld2D* record = GetPhysicsWorld2D();
    return collider != nullptr && record != nullptr && record->listener.IsTouchingLayers(collider, layerMask);
}

// Flattens contacts into single points and returns the number written. Own is the side of fixture
// A and other that of fixture B; nothing is mirrored here, so the contacts must already be
// oriented for the caller.
int Physics2DManager::WriteContactPoints(const std::vector<ColliderContact2D>& contacts, ContactPoint2DRecord* buffer,
                                         int capacity) const
{
    using namespace Physics2DManagerDetail;
    int written = 0;
    for (const ColliderContact2D& contact : contacts)
    {
        // A contact is written whole or not at all, and the first that does not fit ends the
        // output. With room for 3 points and two contacts of 2 points each, the result is 2.
        if (written + contact.pointCount > capacity)
            break;
        const Collider2D* own = static_cast<const Collider2D*>(contact.fixtureA->GetUserData());
        const Collider2D* other = static_cast<const Collider2D*>(contact.fixtureB->GetUserData());
        // Looked up once per contact, as all points of a contact share the same colliders and
        // bodies. A missing collider or body gives ID 0.
        const InstanceID ownBody = IdOf(own != nullptr ? own->GetAttachedRigidbody(false) : nullptr);
        const InstanceID otherBody = IdOf(other != nullptr ? other->GetAttachedRigidbody(false) : nullptr);
        for (int i = 0; i < contact.pointCount; ++i)
        {
            ContactPoint2DRecord& point = buffer[written++];
            point.point = contact.points[i];
            point.normal = contact.normal;
            point.relativeVelocity = contact.relativeVelocities[i];
            point.separation = contact.separations[i];
            point.normalImpulse = contact.normalImpulses[i];
            point.tangentImpulse = contact.tangentImpulses[i];
            point.otherCollider = IdOf(other);
            point.collider = IdOf(own);
            point.otherRigidbody = otherBody;
            point.rigidbody = ownBody;
            point.enabled = contact.enabled ? 1 : 0;
        }
    }
    return written;
}

int Physics2DManager::GetColliderContacts(Collider2D* collider, const ContactFilter2D& filter,
                                          ContactPoint2DRecord* buffer, int capacity)
{
    PhysicsWorld2D* record = GetPhysicsWorld2D();
    // A missing argument, a missing world or a buffer without room gives 0, which looks the same
    // as having no contacts.
    if (collider == nullptr || record == nullptr || buffer == nullptr || capacity <= 0)
        return 0;
    std::vector<ColliderContact2D> contacts;
    record->listener.GetColliderContacts(collider, filter, contacts);
    // The result counts the points written to the buffer, not those that exist, so a count close
    // to the capacity can mean that some were left out.
    return WriteContactPoints(contacts, buffer, capacity);
}

int Physics2DManager::GetRigidbodyContacts(Rigidbody2D* body, const ContactFilter2D& filter,
                                           ContactPoint2DRecord* buffer, int capacity)
{
    PhysicsWorld2D* record = GetPhysicsWorld2D();
    if (body == nullptr || record == nullptr || buffer == nullptr || capacity <= 0)
        return 0;
    std::vector<ColliderContact2D> contacts;
    record->listener.GetRigidbodyContacts(body, filter, contacts);
    // Shares the writer with the collider query, so whole contacts and the capacity are treated
    // alike in both.
    return WriteContactPoints(contacts, buffer, capacity);
}

int Physics2DManager::GetColliderContactsCollidersOnly(Collider2D* collider, const ContactFilter2D& filter,
                                                       dynamic_array<Collider2D*>& out)
{
    PhysicsWorld2D* record = GetPhysicsWorld2D();
    // When the collider or the world is missing, the result is 0 and out is not touched, so
    // earlier contents of the array remain. Go by the returned count.
    return collider != nullptr && record != nullptr
               ? record->listener.GetColliderContactColliders(collider, filter, out)
               : 0;
}

int Physics2DManager::GetRigidbodyContactsCollidersOnly(Rigidbody2D* body, const ContactFilter2D& filter,
                                                        dynamic_array<Collider2D*>& out)
{
    PhysicsWorld2D* record = GetPhysicsWorld2D();
    // Same rule as for a single collider: without a body or a world the array is left as it was.
    return body != nullptr && record != nullptr ? record->listener.GetRigidbodyContactColliders(body, filter, out) : 0;
}
