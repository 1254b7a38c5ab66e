#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/PhysicsDeferredWarning.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"
#include "platform/physics/PxPhysics.h"

class Collider;
class MessageIdentifier;
class PhysicMaterial;
class Rigidbody;

// A body's entry on the manager's list of interpolated bodies: the pose at
// the start of the last step, and whether a script moved it since.
struct RigidbodyInterpolationRecord
{
    explicit RigidbodyInterpolationRecord(Rigidbody* owner) : node(this), body(owner) {}

    ListNode<RigidbodyInterpolationRecord> node;
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    Rigidbody* body;
    // 1: the pose jumped since the last step; no interpolation until the next.
    int poseChanged = 1;
};

// One contact point of a collision record.
struct ContactPointRecord
{
    Collider* collider0;
    Collider* collider1;
    Vector3f point;
    Vector3f normal;
    float separation;
};

// A reported contact pair as "OnCollisionEnter", "OnCollisionStay" and
// "OnCollisionExit" hand it to both sides in turn (receivingSide 0, then 1).
struct CollisionRecord
{
    int events = 0;
    UInt8 receivingSide = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f impulse = Vector3f(0, 0, 0);
    // Actor 0's linear velocity minus actor 1's.
    Vector3f relativeVelocity = Vector3f(0, 0, 0);
    std::vector<ContactPointRecord> contacts;
};

// Words 0-3 of a kit shape's filter data, as the colliders write them.
enum ShapeFilterBits
{
    kFilterLayerMask = 0xFF,
    kFilterStaticActor = 1 << 0,
    kFilterDynamicActor = 1 << 1,
    kFilterContinuous = 1 << 2,
    kFilterContinuousDynamic = 1 << 3,
    kFilterCollisionsDisabled = 1 << 4,
};

// The process-wide 3D physics settings and the owner of the kit scene:
// gravity, thresholds, solver counts, query switches, the default material
// and the layer collision matrix, which the scene's filter shader reads.
class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    REGISTER_CLASS(PhysicsManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDepthListCount = 64;

    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    void SetGravity(const Vector3f& gravity);
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetDefaultContactOffset(float offset);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    void SetBounceThreshold(float threshold);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetSleepThreshold(float threshold);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetDefaultSolverIterations(int count);
    int GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    void SetDefaultSolverVelocityIterations(int count);
    int GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitBackfaces(bool value) { m_QueriesHitBackfaces = value; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    void SetEnableAdaptiveForce(bool value) { m_EnableAdaptiveForce = value; }
    bool GetEnablePCM() const { return m_EnablePCM; }
    void SetEnablePCM(bool value) { m_EnablePCM = value; }
    PPtr<PhysicMaterial> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicMaterial> material) { m_DefaultMaterial = material; }

    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    static bool IsPairIgnored(const physx::PxFilterData& data0, const physx::PxFilterData& data1);
    const dynamic_array<UInt32>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // m_DefaultMaterial resolved and cached, and its values (or the defaults)
    // copied onto the kit's first material.
    void ApplyDefaultMaterial();
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_DefaultMaterialCache; }

    // Collider warnings printed at the next step.
    void QueueDeferredWarning(PhysicsDeferredWarning& warning) { warning.InsertAfter(m_DeferredWarnings); }
    bool HasDeferredWarning(const PhysicsDeferredWarning& warning) const;
    void PrintDeferredWarnings();

    // The frame's work, run by the player-loop hooks: real poses back on the
    // interpolated transforms before the fixed steps, one kit step with the
    // write-back by hierarchy depth, and the interpolation after the steps.
    void SyncTransformsBeforeFixedStep();
    void Simulate(float deltaTime);
    void InterpolateTransforms();

    // Bodies by transform hierarchy depth (parents are written back first).
    void RegisterBodyAtDepth(int depth, ListNode<Rigidbody>& node);
    const ListNode<Rigidbody>& GetDepthList(int depth) const { return m_DepthLists[depth]; }
    void LinkInterpolatedBody(RigidbodyInterpolationRecord& record) { record.node.InsertAfter(m_InterpolatedBodies); }
    // Whether the collider classes receive "OnTransformChanged"; off while the
    // step writes the simulated poses back.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_ColliderTransformMessagesEnabled; }
    // Holds the frozen axes of the body's actor: position and velocity from
    // the transform, rotation through zero inertia.
    void ApplyConstraints(Rigidbody& body);

    // Trigger reports: buffered while the kit fetches results, turned into
    // "OnTriggerEnter"/"OnTriggerExit" after the write-back; touching pairs
    // are kept to send "OnTriggerStay" every step to those who want it.
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override { RecordTriggerPairs(pairs, count); }
    virtual void RecordTriggerPairs(const physx::PxTriggerPair* pairs, physx::PxU32 count);
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                   physx::PxU32 count) override
    {
        RecordContactPairs(header, pairs, count);
    }
    virtual void RecordContactPairs(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                                    physx::PxU32 count);
    // Joints that broke in the step, by instance id; "OnJointBreak" goes to
    // their game objects after the other messages, then they are destroyed.
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override
    {
        RecordBrokenConstraints(constraints, count);
    }
    void RecordBrokenConstraints(const physx::PxConstraintInfo* constraints, physx::PxU32 count);
    void SendJointBreaks();
    void ProcessSimulationEvents();
    void EraseRemovedTriggerPairs();
    void InvalidateTriggerPairs(const Collider& collider);
    void InvalidateTriggerPairsOfBody(const Rigidbody& body);
    // Drops the step's buffered reports that name a component being
    // destroyed: they are read after the write-back, whose receivers may
    // destroy colliders and bodies.
    void DropBufferedReports(const Collider& collider);
    void DropBufferedReports(const Rigidbody& body);
    void RefreshTriggerStay(const Collider& collider);
    void RefreshTriggerStayOfBody(const Rigidbody& body);
    // Live pairs (not marked removed) of the stay and non-stay maps.
    size_t CountTriggerPairs(bool stay) const;

    // The kit's filter shader for every new shape pair.
    static physx::PxFilterFlags SimulationFilterShader(physx::PxFilterObjectAttributes attributes0,
                                                       physx::PxFilterData filterData0,
                                                       physx::PxFilterObjectAttributes attributes1,
                                                       physx::PxFilterData filterData1, physx::PxPairFlags& pairFlags,
                                                       const void* constantBlock, physx::PxU32 constantBlockSize);

    // Re-creates an emptied scene after a scene unload (scene flags apply).
    static void ResetSceneAfterUnload();

    PhysicsQuery& GetQuery() { return m_Query; }

private:
    template <class TransferFunction> void TransferFields(TransferFunction& transfer);
    void WriteBackBody(Rigidbody& body);

    struct TriggerRecord
    {
        physx::PxU32 status;
        Collider* trigger;
        Collider* other;
    };
    struct TriggerPair
    {
        bool removed;
        Collider* trigger;
        Collider* other;
    };
    using TriggerKey = std::pair<const physx::PxShape*, const physx::PxShape*>;
    struct TriggerPairMap
    {
        std::map<TriggerKey, TriggerPair> pairs;
        std::vector<TriggerKey> removals;
        // Marks a live entry removed; false when there is none.
        bool MarkRemoved(const TriggerKey& key);
        template <class Match> void MarkRemovedWhere(Match match);
        void Clear()
        {
            pairs.clear();
            removals.clear();
        }
    };
    void ProcessTriggerPairs();
    void SendTriggerStay();
    void SendCollisionMessages();
    static void SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message);
    void ClearTriggerPairs();
    void ResetLayerCollisionMatrix();

    Vector3f m_Gravity;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    float m_BounceThreshold;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    bool m_ColliderTransformMessagesEnabled;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialCache;
    int m_DefaultSolverIterations;
    int m_DefaultSolverVelocityIterations;
    dynamic_array<int> m_ColliderTypeIndices;
    ListNode<RigidbodyInterpolationRecord> m_InterpolatedBodies;
    ListNode<Rigidbody> m_DepthLists[kDepthListCount];
    PhysicsDeferredWarning m_DeferredWarnings;
    dynamic_array<UInt32> m_LayerCollisionMatrix;
    bool m_InterpolationAvailable;
    bool m_EnablePCM;
    bool m_QueriesHitBackfaces;
    PhysicsQuery m_Query;
    std::vector<TriggerRecord> m_TriggerBuffer;
    std::vector<std::unique_ptr<CollisionRecord>> m_CollisionBuffer;
    std::vector<InstanceID> m_BrokenJoints;
    TriggerPairMap m_StayPairs;
    TriggerPairMap m_NonStayPairs;
};

// The manager of slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();
// The manager of slot 9; without one, logs kMissingPhysicsManagerMessage
// (once until the next scene load) and answers null. For the calls scripts
// make, which carry on without physics. Main thread.
PhysicsManager* GetPhysicsManagerOrReport();
extern const char* const kMissingPhysicsManagerMessage;
// The kit's first material (the default one), or null without the kit.
physx::PxMaterial* GetFirstKitMaterial();
