/*
 * Holds the global 2D physics settings and pushes them to where the simulation reads them. Gravity
 * goes to the current world through ApplyGravity, and the tuning values go to the global
 * b2_solverSettings through ApplySolverSettings. Transfer moves the stored fields, and
 * AwakeAfterLoad sends both groups on. CheckConsistency and the setters of the tuning values share
 * the same clamping helpers, so loaded and scripted values obey the same limits. InitializeClass
 * and CleanupClass also create and destroy the physics world.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Settings.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(Physics2DSettings, 19, 0);

namespace Physics2DSettingsDetail
{
constexpr UInt32 kAllLayers = 0xFFFFFFFFu;
constexpr float kDegreesToRadians = 0.017453292f;

// NaN stays out: it fails both comparisons and takes the lower bound.
float Clamped(float value, float low, float high)
{
    return value > low ? std::min(value, high) : low;
}
float Tunable(float value)
{
    return Clamped(value, Physics2DSettings::kMinTunable, Physics2DSettings::kMaxTunable);
}
float ContactOffset(float value)
{
    // Shares the lower bound of the other tunables but stops at 1, so an offset of 5 is stored as
    // 1.
    return Clamped(value, Physics2DSettings::kMinTunable, 1.0f);
}
int Iterations(int count)
{
    // Zero and negative counts become 1, so at least one iteration is always kept.
    return count < 2 ? 1 : count;
}

// Each channel clamped to [0, 1] and rounded to an 8-bit step.
float ToByteStep(float channel)
{
    const float clamped = std::clamp(channel, 0.0f, 1.0f);
    // Adding 0.5 before the truncating cast rounds to the nearest step: 0.5686275 scales to about
    // 145, becomes 145.5, is cut to 145 and divided back to 0.5686275.
    return static_cast<float>(static_cast<int>(clamped * 255.0f + 0.5f)) / 255.0f;
}

} // namespace Physics2DSettingsDetail

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    GameManager* manager = GetManagerFromTable(kPhysics2DSettings);
    // The type is checked before the cast, so callers get null both for an empty slot and for a
    // manager of another class, and have to test for it.
    return manager != nullptr && manager->Is<Physics2DSettings>() ? static_cast<Physics2DSettings*>(manager) : nullptr;
}

// Construction changes only this object; the shared solver values are written later by
// AwakeAfterLoad, Reset or a setter.
Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(label)
{
    // The defaults of Reset, without touching the solver yet.
    SetDefaults();
}

Physics2DSettings::~Physics2DSettings() = default;

void Physics2DSettings::InitializeClass()
{
    // The last argument of each call is the name Transfer uses now; the one before it is the
    // former name, under which older data may still hold the value.
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsStartInColliders", "m_QueriesStartInColliders");
    RegisterRenamedField("Physics2DSettings", "m_MinPenetrationForPenalty", "m_DefaultContactOffset");
    GetGlobalCallbacks().previousSceneObjectsDestroyed.Register(&RebuildEmptyPhysicsWorld2D);
    // The world starts with the same gravity as SetDefaults, and AwakeAfterLoad replaces it with
    // the loaded value.
    CreatePhysicsWorld2D(Vector2f(0.0f, -9.81f));
}

void Physics2DSettings::CleanupClass()
{
    // Unregistered before the world is destroyed, so the callback cannot rebuild a world after
    // this point.
    GetGlobalCallbacks().previousSceneObjectsDestroyed.Unregister(&RebuildEmptyPhysicsWorld2D);
    DestroyPhysicsWorld2D();
}

// Writes members only, which lets the constructor use it; a caller that wants the solver to follow
// must call ApplySolverSettings afterwards, as Reset does.
void Physics2DSettings::SetDefaults()
{
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_DefaultContactOffset = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_CallbacksOnDisable = true;
    m_AlwaysShowColliders = false;
    m_ShowColliderSleep = true;
    m_ShowColliderContacts = false;
    m_ShowColliderAABB = false;
    m_ContactArrowScale = 0.2f;
    m_ColliderAwakeColor = ColorRGBA(0.5686275f, 0.95686275f, 0.54509807f, 0.7529412f);
    // Reads the awake color assigned just above, so that assignment must stay first. Only the
    // alpha differs by design of the values: 0.36 here against 0.75 for awake bodies.
    m_ColliderAsleepColor = ColorRGBA(Physics2DSettingsDetail::ToByteStep(m_ColliderAwakeColor.r),
                                      Physics2DSettingsDetail::ToByteStep(m_ColliderAwakeColor.g),
                                      Physics2DSettingsDetail::ToByteStep(m_ColliderAwakeColor.b), 0.36078432f);
    m_ColliderContactColor = ColorRGBA(1.0f, 0.0f, 1.0f, 0.6862745f);
    m_ColliderAABBColor = ColorRGBA(1.0f, 1.0f, 0.0f, 0.2509804f);
    // Emptied first so that all rows are filled again, not just rows missing from the current
    // matrix. A row with all bits set collides with each of the 32 layers.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, Physics2DSettingsDetail::kAllLayers);
}

void Physics2DSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    ApplyGravity();
    ApplySolverSettings();
}

void Physics2DSettings::CheckConsistency()
{
    using namespace Physics2DSettingsDetail;
    Super::CheckConsistency();
    // Gravity that is not finite stops every body, and one past a million
    // throws them out of the world in a step: the default is used.
    const StoredValueSite site(*this);
    const float defaultGravity[2] = {0, -9.81f};
    // The range check runs only if the finite check succeeds. A gravity of (0, -2000000) passes
    // the first and is caught by the second.
    if (StoredValueCheck::CheckComponents(site, "m_Gravity", &m_Gravity.x, 2, StoredValueContract::Finite(),
                                          defaultGravity))
        StoredValueCheck::CheckComponents(site, "m_Gravity", &m_Gravity.x, 2, StoredValueContract::Between(-1e6, 1e6),
                                          defaultGravity);
    m_VelocityIterations = Iterations(m_VelocityIterations);
    m_PositionIterations = Iterations(m_PositionIterations);
    // Goes through pointers so each member is clamped in place. The contact offset and the arrow
    // scale are left out because they have ranges of their own.
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
                         &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
                         &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *value = Tunable(*value);
    m_DefaultContactOffset = ContactOffset(m_DefaultContactOffset);
    m_ContactArrowScale = Clamped(m_ContactArrowScale, 0.1f, 1.0f);
    // The filter reads row [layer] of every new pair: exactly 32 rows, the
    // missing ones colliding with everything.
    if (m_LayerCollisionMatrix.size() != static_cast<size_t>(kLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayers);
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    SetDefaults();
    ApplySolverSettings();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    ApplyGravity();
}

void Physics2DSettings::ApplyGravity()
{
    // Without a world the value just stays in m_Gravity, and a later call can still apply it.
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // The world already has the zero gravity at this point; sleeping bodies are left asleep
    // because no new pull acts on them.
    if (m_Gravity.x == 0 && m_Gravity.y == 0)
        return;
    // A sleeping body would otherwise go on resting under the old gravity, for instance hanging in
    // place after the direction flips. Bodies that are not dynamic, or whose gravity scale is 0,
    // do not feel the change and are skipped.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->m_gravityScale != 0)
        {
            body->m_flags |= b2Body::e_awakeFlag;
            // Restarts the idle time, so the body does not fall asleep again at once on time
            // gathered before the change.
            body->m_sleepTime = 0;
        }
}

// Copies the whole group on each call, so the solver's derived values cannot lag behind the
// members. Angles are kept in degrees here and handed over in radians: the default correction of 8
// degrees becomes about 0.1396.
void Physics2DSettings::ApplySolverSettings()
{
    using namespace Physics2DSettingsDetail;
    b2SolverSettings& s = b2_solverSettings;
    s.contactOffset = m_DefaultContactOffset;
    s.velocityThreshold = m_VelocityThreshold;
    s.maxLinearCorrection = m_MaxLinearCorrection;
    s.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    s.maxTranslation = m_MaxTranslationSpeed;
    // The squares are stored beside the plain limits and must change with them: a speed limit of
    // 100 gives 10000 here.
    s.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    s.maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    // Squares the value already in radians: 360 degrees is about 6.283, and its square about
    // 39.48.
    s.maxRotationSquared = s.maxRotation * s.maxRotation;
    s.baumgarte = m_BaumgarteScale;
    s.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    s.timeToSleep = m_TimeToSleep;
    s.linearSleepTolerance = m_LinearSleepTolerance;
    s.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
}

void Physics2DSettings::SetVelocityIterations(int count)
{
    // Nothing is pushed to the solver, since ApplySolverSettings does not copy the iteration
    // counts.
    m_VelocityIterations = Physics2DSettingsDetail::Iterations(count);
}

void Physics2DSettings::SetPositionIterations(int count)
{
    m_PositionIterations = Physics2DSettingsDetail::Iterations(count);
}

// Generates a setter that clamps, stores and then pushes the solver group. Name has to match both
// the member after m_ and the declared setter, and Clamp names a helper in
// Physics2DSettingsDetail.
#define PHYSICS2D_TUNABLE_SETTER(Name, Clamp)                                                                          \
    void Physics2DSettings::Set##Name(float value)                                                                     \
    {                                                                                                                  \
        m_##Name = Physics2DSettingsDetail::Clamp(value);                                                              \
        ApplySolverSettings();                                                                                         \
    }
PHYSICS2D_TUNABLE_SETTER(VelocityThreshold, Tunable)
PHYSICS2D_TUNABLE_SETTER(MaxLinearCorrection, Tunable)
PHYSICS2D_TUNABLE_SETTER(MaxAngularCorrection, Tunable)
PHYSICS2D_TUNABLE_SETTER(MaxTranslationSpeed, Tunable)
PHYSICS2D_TUNABLE_SETTER(MaxRotationSpeed, Tunable)
PHYSICS2D_TUNABLE_SETTER(DefaultContactOffset, ContactOffset)
PHYSICS2D_TUNABLE_SETTER(BaumgarteScale, Tunable)
PHYSICS2D_TUNABLE_SETTER(BaumgarteTimeOfImpactScale, Tunable)
PHYSICS2D_TUNABLE_SETTER(TimeToSleep, Tunable)
PHYSICS2D_TUNABLE_SETTER(LinearSleepTolerance, Tunable)
PHYSICS2D_TUNABLE_SETTER(AngularSleepTolerance, Tunable)
#undef PHYSICS2D_TUNABLE_SETTER

void Physics2DSettings::SetContactArrowScale(float value)
{
    // Uses the same range as CheckConsistency, so 0.05 is stored as 0.1 and 3 as 1. The solver
    // does not read this value, so nothing is pushed.
    m_ContactArrowScale = Physics2DSettingsDetail::Clamped(value, 0.1f, 1.0f);
}

// The strings are the stored field names, so renaming one needs a matching entry in
// InitializeClass for older data to be found. The collider display options and colors are not
// transferred.
template <class TransferFunction> void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    transfer.SetVersion(3);
    transfer.Transfer(AsStored2D(m_Gravity), "m_Gravity", 0x200000);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Transfer(m_CallbacksOnDisable, "m_CallbacksOnDisable");
    // Pads after the run of flags so that the matrix starts on an aligned position; a flag added
    // to the run belongs before this call.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
}

IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)
