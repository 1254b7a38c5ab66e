/*
 * Simulates the mesh of a SkinnedMeshRenderer on the same GameObject as cloth, with a PhysX fabric
 * and actor that CreateKitCloth builds from the mesh, the root bone's scale and the coefficients.
 * LateUpdate hands over the accelerations and moves the fade on. SetSkinnedInput then feeds the
 * skinned vertices in as targets and constraints and remembers their buffers, and
 * ReadBackSimulation writes the simulated result into those same buffers. Mesh vertices reach
 * particles through m_VertexToParticle, so the coefficients, positions and normals are kept per
 * particle. The setters store a value first and pass it on when a kit cloth exists, which lets
 * ApplySettings replay them after a build.
 */
#include "Runtime/Dynamics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/ClothModule.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/threads/Mutex.h"
#include "platform/physics/PxCloth.h"

class TypeTreeBuildTransfer;

IMPLEMENT_REGISTER_CLASS(Dazaz::Cloth, 183, kClassSealed);

namespace ClothDetail
{
using physx::PxVec3;

PxVec3 ToKit(const Vector3f& v)
{
    return PxVec3(v.x, v.y, v.z);
}
Vector3f FromKit(const PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
physx::PxQuat ToKit(const Quaternionf& q)
{
    return physx::PxQuat(q.x, q.y, q.z, q.w);
}
// A NaN from a script counts as 0; std::clamp would keep it.
float Clamp01(float v)
{
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
// std::max returns its first argument when the comparison fails, so without the test a NaN would
// pass straight through. There is no upper bound.
float AtLeastZero(float v)
{
    return std::isnan(v) ? 0.0f : std::max(v, 0.0f);
}
// The stride is in bytes, so positions can sit between other vertex data: index 10 with a stride
// of 24 reads at byte 240. Both factors are widened before the product, which keeps a large
// buffer's offset from overflowing 32 bits.
Vector3f& VertexAt(UInt8* base, int stride, UInt32 index)
{
    return *reinterpret_cast<Vector3f*>(base + size_t(index) * size_t(stride));
}
} // namespace ClothDetail

template <class TransferFunction> void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

template <class TransferFunction> void ClothSphereColliderPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

namespace Dazaz
{
Cloth::Cloth(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_StretchingStiffness(1.0f), m_BendingStiffness(0.0f), m_UseTethers(true), m_UseGravity(true),
      m_Damping(0.0f), m_ExternalAcceleration(0, 0, 0), m_RandomAcceleration(0, 0, 0), m_WorldVelocityScale(0.5f),
      m_WorldAccelerationScale(1.0f), m_Friction(0.5f), m_CollisionMassScale(0.0f), m_UseContinuousCollision(true),
      m_UseVirtualParticles(true), m_SolverFrequency(120.0f), m_SleepThreshold(0.1f), m_Coefficients(kMemDynamicArray),
      m_CapsuleColliders(kMemDynamicArray), m_SphereColliders(kMemDynamicArray), m_VertexToParticle(kMemVertexData),
      m_Triangles(kMemVertexData), m_Positions(kMemVertexData), m_Normals(kMemVertexData),
      m_SphereIDs(kMemDynamicArray), m_CollisionSpheres(kMemDynamicArray), m_CapsulePairs(kMemDynamicArray),
      m_LastPosition(0, 0, 0), m_LateUpdateNode(this)
{
}

Cloth::~Cloth()
{
    // Ordered against the release of the cloth scene.
    ScopedMutexLock lock(GetClothMutex());
    // Unlike ReleaseKitCloth this does not look up the renderer through the GameObject.
    // OnGameObjectDestroying is where the renderer's link to this cloth is cut.
    ReleaseKitObjects();
}

// The order of the calls is the order of the stored fields, and the Align calls pad after the
// bools and after the coefficient array. m_Mesh and the sleep and fade state are not transferred;
// they are set up again at run time.
template <class TransferFunction> void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    // The vectors' node flag belongs to the type tree only.
    constexpr int vectorFlags = std::is_same_v<TransferFunction, TypeTreeBuildTransfer> ? 0x200000 : 0;
    transfer.Transfer(AsStored(m_ExternalAcceleration), "m_ExternalAcceleration", vectorFlags);
    transfer.Transfer(AsStored(m_RandomAcceleration), "m_RandomAcceleration", vectorFlags);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency", 0x800000);
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
    transfer.Align();
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}

} // namespace Dazaz

IMPLEMENT_OBJECT_SERIALIZE(Dazaz::Cloth)

namespace Dazaz
{

// Puts back the constructor's values but leaves the coefficients and the collider lists alone. An
// existing kit cloth does not see the change until ApplySettings runs, as it does in
// AwakeAfterLoad.
void Cloth::Reset()
{
    Super::Reset();
    m_StretchingStiffness = 1.0f;
    m_BendingStiffness = 0.0f;
    m_UseTethers = m_UseGravity = true;
    m_Damping = 0.0f;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f(0, 0, 0);
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
    m_Friction = 0.5f;
    m_CollisionMassScale = 0.0f;
    m_UseContinuousCollision = m_UseVirtualParticles = true;
    m_SolverFrequency = 120.0f;
    m_SleepThreshold = 0.1f;
}

// Looked up anew on each call, so no pointer to a removed renderer is kept. Callers must handle
// null, which means no GameObject or no such component.
SkinnedMeshRenderer* Cloth::GetRenderer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

// ---- settings

void Cloth::SetStretchingStiffness(float value)
{
    m_StretchingStiffness = ClothDetail::Clamp01(value);
    if (m_KitCloth == nullptr)
        return;
    // The vertical and horizontal phases share one stiffness. The current config is read first so
    // that its other fields survive the write.
    for (auto phase : {physx::PxClothFabricPhaseType::eVERTICAL, physx::PxClothFabricPhaseType::eHORIZONTAL})
    {
        physx::PxClothStretchConfig config = m_KitCloth->getStretchConfig(phase);
        config.stiffness = m_StretchingStiffness;
        m_KitCloth->setStretchConfig(phase, config);
    }
}

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = ClothDetail::Clamp01(value);
    if (m_KitCloth == nullptr)
        return;
    physx::PxClothStretchConfig config = m_KitCloth->getStretchConfig(physx::PxClothFabricPhaseType::eBENDING);
    config.stiffness = m_BendingStiffness;
    m_KitCloth->setStretchConfig(physx::PxClothFabricPhaseType::eBENDING, config);
}

// Tethers hold free particles to fixed ones, so without a fixed particle the stiffness handed over
// is 0 even when value is true. m_HasFixedParticles must therefore be settled before this runs, as
// CreateKitCloth does ahead of ApplySettings.
void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setTetherConfig(physx::PxClothTetherConfig{value && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f});
}

void Cloth::SetUseGravity(bool value)
{
    m_UseGravity = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setGravityEnabled(value);
}

void Cloth::SetDamping(float value)
{
    m_Damping = ClothDetail::Clamp01(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setDampingCoefficient(physx::PxVec3(m_Damping, m_Damping, m_Damping));
}

// One scale drives both the linear and the angular inertia. The value is not clamped here;
// CheckConsistency replaces a stored one that is not finite.
void Cloth::SetWorldAccelerationScale(float value)
{
    m_WorldAccelerationScale = value;
    if (m_KitCloth == nullptr)
        return;
    m_KitCloth->setLinearInertiaScale(physx::PxVec3(value, value, value));
    m_KitCloth->setAngularInertiaScale(physx::PxVec3(value, value, value));
}

void Cloth::SetFriction(float value)
{
    m_Friction = ClothDetail::Clamp01(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = ClothDetail::AtLeastZero(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setClothFlag(physx::PxClothFlag::eSWEPT_CONTACT, value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_KitCloth == nullptr)
        return;
    // Equal weights put the virtual particle at the triangle's centre, which lets contacts act
    // between the real particles.
    const physx::PxVec3 weight(0.33333334f, 0.33333334f, 0.33333334f);
    if (!value)
    {
        // A count of 0 takes away the virtual particles set earlier.
        m_KitCloth->setVirtualParticles(0, nullptr, 1, &weight);
        return;
    }
    const UInt32 triangles = UInt32(m_Triangles.size() / 3);
    dynamic_array<UInt32> entries(kMemTempAlloc);
    // Four numbers per triangle: three particle indices and the row of the weight table. The table
    // has one row, so the fourth is 0; two triangles give eight entries.
    entries.resize_uninitialized(size_t(triangles) * 4);
    for (UInt32 t = 0; t < triangles; ++t)
    {
        entries[t * 4 + 0] = m_Triangles[t * 3 + 0];
        entries[t * 4 + 1] = m_Triangles[t * 3 + 1];
        entries[t * 4 + 2] = m_Triangles[t * 3 + 2];
        entries[t * 4 + 3] = 0;
    }
    m_KitCloth->setVirtualParticles(triangles, entries.data(), 1, &weight);
}

void Cloth::SetSolverFrequency(float value)
{
    m_SolverFrequency = std::max(value, 1.0f);
    if (m_KitCloth != nullptr)
        m_KitCloth->setSolverFrequency(m_SolverFrequency);
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = ClothDetail::AtLeastZero(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setSleepLinearVelocity(m_SleepThreshold);
}

// Nothing goes to the kit here, because LateUpdate reads the field when it runs. A sleeping cloth
// would not react to the new value, so a change also asks for a wake-up; setting the same value
// again does not.
void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    if (value != m_ExternalAcceleration)
        m_WakeRequested = true;
    m_ExternalAcceleration = value;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (value != m_RandomAcceleration)
        m_WakeRequested = true;
    m_RandomAcceleration = value;
}

void Cloth::SetWorldVelocityScale(float value)
{
    if (value != m_WorldVelocityScale)
        m_WakeRequested = true;
    m_WorldVelocityScale = value;
}

// Stored values the setters' clamps would pass on as they are: accelerations,
// scales and a solver frequency that are not numbers (an infinite frequency
// asks for endless solver passes), and separation distances that are NaN or
// minus infinity, which would move every separation sphere out of the world.
void Cloth::CheckConsistency()
{
    Super::CheckConsistency();
    const StoredValueSite site(*this);
    const float zero[3] = {0, 0, 0};
    StoredValueCheck::CheckComponents(site, "m_ExternalAcceleration", &m_ExternalAcceleration.x, 3,
                                      StoredValueContract::Finite(), zero);
    StoredValueCheck::CheckComponents(site, "m_RandomAcceleration", &m_RandomAcceleration.x, 3,
                                      StoredValueContract::Finite(), zero);
    m_WorldVelocityScale = StoredValueCheck::Finite(site, "m_WorldVelocityScale", m_WorldVelocityScale, 0.5f);
    m_WorldAccelerationScale =
        StoredValueCheck::Finite(site, "m_WorldAccelerationScale", m_WorldAccelerationScale, 1.0f);
    m_SolverFrequency = StoredValueCheck::Finite(site, "m_SolverFrequency", m_SolverFrequency, 120.0f);
    size_t replaced = 0;
    for (ClothConstrainCoefficients& coefficient : m_Coefficients)
        if (std::isnan(coefficient.collisionSphereDistance) || coefficient.collisionSphereDistance == -INFINITY)
        {
            // FLT_MAX stands for no constraint: the sum in SetSkinnedInput then does not fall
            // below FLT_MAX, so this entry does not switch separation on.
            coefficient.collisionSphereDistance = FLT_MAX;
            ++replaced;
        }
    // The bad entries are counted and reported once, so a broken array gives one message instead
    // of one per particle.
    if (replaced > 0)
        ReportStoredValue(*this, "m_Coefficients",
                          FormatString("%u collisionSphereDistance values are not numbers; unconstrained is used",
                                       unsigned(replaced)));
}

// Reads as many entries as m_Coefficients holds, which after a build is one per particle, so the
// caller's array must be at least that long. Null leaves the list as it is. New distances count
// from the next SetSkinnedInput, while the particles' weights stay as CreateKitCloth set them.
void Cloth::SetCoefficients(const ClothConstrainCoefficients* coefficients)
{
    if (coefficients != nullptr)
        std::copy(coefficients, coefficients + m_Coefficients.size(), m_Coefficients.begin());
}

// Going through the setters also clamps loaded values; without a kit cloth that is the whole
// effect. After a build it must come once m_HasFixedParticles and m_Triangles are final, since the
// tethers and virtual particles are derived from them. The external and random accelerations and
// the velocity scale are missing because LateUpdate reads them directly.
void Cloth::ApplySettings()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetWorldAccelerationScale(m_WorldAccelerationScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

// ---- building and releasing

void Cloth::CreateKitCloth()
{
    using namespace ClothDetail;
    // An existing cloth is put back into a scene and woken, not rebuilt. Whoever wants a rebuild
    // has to release it first, as CheckMeshChanged does.
    if (m_KitCloth != nullptr)
    {
        m_ClothScene = GetOrCreateClothScene();
        m_KitCloth->userData = this;
        if (m_KitCloth->getScene() == nullptr && m_ClothScene != nullptr)
            m_ClothScene->addActor(*m_KitCloth);
        if (m_KitCloth->isSleeping())
            m_KitCloth->wakeUp();
        return;
    }
    // There is no kit cloth at this point, so this clears the renderer link, the counts and the
    // output pointers. A return further down then leaves nothing from an earlier build.
    ReleaseKitCloth();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
    {
        LogMessage("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", 0, "", 201, kLogModeError,
                   GetInstanceID());
        return;
    }
    // The link is made before the build can still fail. SetSkinnedInput and ReadBackSimulation do
    // nothing without a kit cloth, and while m_MeshVertexCount is 0 CheckMeshChanged takes a mesh
    // with vertices as changed and tries the build again.
    renderer->SetCloth(this);
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    Transform* root = renderer->GetActualRootBone();
    if (root == nullptr)
        return;
    // The scale is multiplied into the particles below, because a kit pose holds a position and a
    // rotation but no scale. A zero scale would collapse the particles into one point.
    const Vector3f scale = root->GetWorldScaleLossy();
    if (Magnitude(scale) < 1.1920929e-7f)
    {
        LogMessage("Cannot initialise Cloth: scale is zero!", 0, "", 216, kLogModeScriptingWarning, GetInstanceID());
        return;
    }
    // Starting from the present position keeps the first LateUpdate from reading the distance to
    // an old one as speed.
    m_LastPosition = root->GetPosition();

    // Coefficients made for another mesh do not fit this one's particles, so they are dropped and
    // the resize below fills in unconstrained ones. With no recorded mesh, the list is kept.
    Mesh* recorded = PPtr<Mesh>::FromInstanceID(m_Mesh).Get();
    if (recorded != nullptr &&
        (recorded != mesh || (m_MeshVertexCount != 0 && m_MeshVertexCount != recorded->GetVertexCount())))
        m_Coefficients.clear();
    m_Mesh = mesh->GetInstanceID();

    dynamic_array<UInt32> remap(kMemTempAlloc);
    if (!ExtractCollisionMeshData(*mesh, m_Positions, m_Triangles, remap))
    {
        LogMessage("Cannot initialize Cloth: Unable to extract collision mesh", 0, "", 231, kLogModeError,
                   GetInstanceID());
        return;
    }
    const UInt32 particles = UInt32(m_Positions.size());
    // Several mesh vertices can map to the same particle. The map has one entry per mesh vertex,
    // and its size later serves as m_MeshVertexCount.
    m_VertexToParticle.resize_uninitialized(remap.size());
    for (size_t i = 0; i < remap.size(); ++i)
        m_VertexToParticle[i] = UInt16(remap[i]);
    // Degenerate triangles give way to the last one.
    for (size_t t = 0; t * 3 < m_Triangles.size();)
    {
        const UInt16 a = m_Triangles[t * 3], b = m_Triangles[t * 3 + 1], c = m_Triangles[t * 3 + 2];
        if (a != b && b != c && a != c)
        {
            ++t;
            continue;
        }
        // The index t stays put after a replacement, so the triangle moved in is tested as well.
        // With four triangles and a bad one at t = 1, triangle 3 is copied to slot 1, the array
        // shrinks from 12 indices to 9, and slot 1 is checked again.
        const size_t last = m_Triangles.size() - 3;
        std::copy(m_Triangles.begin() + last, m_Triangles.end(), m_Triangles.begin() + t * 3);
        m_Triangles.resize_uninitialized(last);
    }
    ComputeNormals();

    physx::PxScene* scene = GetOrCreateClothScene();
    m_ClothScene = scene;
    if (scene == nullptr)
        return;
    const physx::PxVec3 gravity = scene->getGravity();
    const Quaternionf rotation = root->GetRotation();

    const ClothConstrainCoefficients unconstrained;
    // SetSkinnedInput indexes this list by particle without a range check, so it must have exactly
    // one entry per particle. A shorter list is filled up with unconstrained entries.
    m_Coefficients.resize_initialized(particles, unconstrained);
    m_HasFixedParticles = false;
    dynamic_array<physx::PxClothParticle> kit(kMemTempAlloc);
    kit.resize_uninitialized(particles);
    bool anyFree = false;
    for (UInt32 i = 0; i < particles; ++i)
    {
        m_Positions[i] = Scale(m_Positions[i], scale);
        kit[i].pos = ToKit(m_Positions[i]);
        // NaN counts as fixed.
        const bool free = m_Coefficients[i].maxDistance > 0;
        // An inverse weight of 0 makes a particle immovable for the solver. A maxDistance of 0 or
        // less gives that, and any positive one gives weight 1.
        kit[i].invWeight = free ? 1.0f : 0.0f;
        anyFree = anyFree || free;
        m_HasFixedParticles = m_HasFixedParticles || !free;
    }
    // With nothing free to move there is nothing to simulate. No kit cloth is made, so the skinned
    // vertices stay as the renderer supplied them.
    if (!anyFree)
    {
        LogMessage("All cloth particles are fixed so the Cloth component is not initialized", 0, "", 293, kLogModeLog,
                   GetInstanceID());
        return;
    }
    // Positions and inverse masses are read from the same particle array, with the particle size
    // as the stride for both.
    physx::PxClothMeshDesc desc;
    desc.points = kit.data();
    desc.pointStride = sizeof(physx::PxClothParticle);
    desc.pointCount = particles;
    desc.invMasses = &kit[0].invWeight;
    desc.invMassStride = sizeof(physx::PxClothParticle);
    desc.triangles = m_Triangles.data();
    desc.triangleStride = 3 * sizeof(UInt16);
    desc.triangleCount = UInt32(m_Triangles.size() / 3);
    // The fabric is built in the root's local space, so gravity has to be turned into it; the
    // conjugate of a unit quaternion is its inverse. For a root turned 90 degrees about x, a world
    // direction of (0, -1, 0) becomes (0, 0, 1).
    const physx::PxVec3 gravityDir = ToKit(rotation).getConjugate().rotate(gravity);
    physx::PxClothFabric* fabric = physx::PxClothFabricCreate(&scene->getPhysics(), desc, gravityDir, true);
    if (fabric == nullptr)
    {
        LogMessage("Cannot initialize Cloth: Could not create PhysX PxClothFabric", 0, "", 312, kLogModeError,
                   GetInstanceID());
        return;
    }
    // The actor starts at the identity pose. The teleport branch of SetSkinnedInput brings it to
    // the root's pose.
    m_KitCloth = physx::PxCloth::create(physx::PxTransform(), *fabric, kit.data(), 0);
    if (m_KitCloth == nullptr)
    {
        // No cloth refers to the fabric here, and ReleaseKitObjects reaches a fabric through its
        // cloth, so it has to be released on the spot.
        fabric->release();
        return;
    }
    m_ParticleCount = particles;
    m_MeshVertexCount = UInt32(m_VertexToParticle.size());
    UpdateColliders();
    m_KitCloth->userData = this;
    scene->addActor(*m_KitCloth);
    // ReadBackSimulation returns while m_OutVertices is null, so nothing is written until
    // SetSkinnedInput supplies buffers that match the new vertex map.
    m_OutVertices = m_OutNormals = nullptr;
    m_OutStride = 0;
    ReadWorldBounds();
    ApplySettings();
}

void Cloth::ReleaseKitObjects()
{
    if (m_KitCloth == nullptr)
        return;
    // The fabric is fetched before the cloth is released, since the cloth cannot be asked
    // afterwards, and it is let go after the cloth that uses it.
    physx::PxClothFabric* fabric = m_KitCloth->getFabric();
    m_KitCloth->release();
    if (fabric != nullptr)
        fabric->release();
    m_KitCloth = nullptr;
}

void Cloth::ReleaseKitCloth()
{
    ReleaseKitObjects();
    // The renderer is unlinked only if it still points here, so a link to another cloth is left in
    // place.
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
    m_ParticleCount = 0;
    m_MeshVertexCount = 0;
    m_OutVertices = m_OutNormals = nullptr;
}

// A mesh counts as changed when its id differs or when the same mesh has another vertex count, say
// 120 instead of 100. True means that a rebuild was tried, not that it succeeded: m_KitCloth can
// be null afterwards.
bool Cloth::CheckMeshChanged(SkinnedMeshRenderer& renderer)
{
    Mesh* mesh = renderer.GetMesh();
    if (mesh != nullptr && mesh->GetInstanceID() == m_Mesh && mesh->GetVertexCount() == m_MeshVertexCount)
        return false;
    // The old vertex-to-particle map must not meet the new mesh's output.
    if (m_KitCloth != nullptr)
        ReleaseKitCloth();
    CreateKitCloth();
    return true;
}

// ---- colliders

void Cloth::UpdateColliders()
{
    if (m_KitCloth == nullptr)
        return;
    // Capsules refer to spheres by index, so the order is fixed: the distinct spheres of the
    // pairs, then two end spheres per live capsule. Pairs (A, B) and (B, C) with one capsule give
    // A, B, C the slots 0, 1, 2 and the capsules (0, 1), (1, 2) and (3, 4). UpdateCollisionSpheres
    // must fill its array in the same order.
    m_SphereIDs.clear();
    m_CapsulePairs.clear();
    auto slotOf = [this](InstanceID id)
    {
        const auto found = std::find(m_SphereIDs.begin(), m_SphereIDs.end(), id);
        if (found != m_SphereIDs.end())
            return UInt32(found - m_SphereIDs.begin());
        m_SphereIDs.push_back(id);
        return UInt32(m_SphereIDs.size() - 1);
    };
    for (const ClothSphereColliderPair& pair : m_SphereColliders)
    {
        SphereCollider* first = pair.first.Get();
        SphereCollider* second = pair.second.Get();
        const UInt32 a = first != nullptr ? slotOf(first->GetInstanceID()) : 0;
        const UInt32 b = second != nullptr ? slotOf(second->GetInstanceID()) : 0;
        // A pair with one collider, or with the same one twice, adds a lone sphere and no capsule.
        // The slot 0 given to a null collider is therefore not used.
        if (first != nullptr && second != nullptr && first != second)
            m_CapsulePairs.push_back(std::make_pair(a, b));
    }
    UInt32 k = UInt32(m_SphereIDs.size());
    m_LiveCapsuleColliders = 0;
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
        if (capsule.Get() != nullptr)
        {
            m_CapsulePairs.push_back(std::make_pair(k, k + 1));
            k += 2;
            ++m_LiveCapsuleColliders;
        }
    // The spheres go in before the capsules that index them.
    UpdateCollisionSpheres();
    // The kit keeps capsules across calls: they are laid anew each time.
    m_KitCloth->removeCollisionCapsules();
    for (const auto& pair : m_CapsulePairs)
        m_KitCloth->addCollisionCapsule(pair.first, pair.second);
}

void Cloth::UpdateCollisionSpheres()
{
    if (m_KitCloth == nullptr)
        return;
    SkinnedMeshRenderer* renderer = GetRenderer();
    // The pose record comes first, then the root bone, then identity. Both matrices leave scale
    // out because the particles already contain it.
    Matrix4x4f m = Matrix4x4f::identity;
    if (const ClothPoseRecord* pose = renderer != nullptr ? renderer->GetClothPose() : nullptr)
        m = pose->worldToLocalNoScale;
    else if (Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr)
        m = root->GetWorldToLocalMatrixNoScale();
    m_CollisionSpheres.clear();
    const Vector3f one(1, 1, 1);
    UInt32 liveSpheres = 0, liveCapsules = 0;
    for (InstanceID id : m_SphereIDs)
        if (SphereCollider* sphere = PPtr<SphereCollider>::FromInstanceID(id).Get())
        {
            const Vector3f c = m.MultiplyPoint3(sphere->GetWorldCenter());
            m_CollisionSpheres.push_back(Vector4f(c.x, c.y, c.z, sphere->GetScaledRadius(one)));
            ++liveSpheres;
        }
    for (const PPtr<CapsuleCollider>& entry : m_CapsuleColliders)
        if (entry.Get() != nullptr)
            ++liveCapsules;
    // A collider destroyed since the capsules were laid shifts the spheres
    // under them: lay them again from the live colliders.
    if (liveSpheres != m_SphereIDs.size() || liveCapsules != m_LiveCapsuleColliders)
    {
        // UpdateColliders counts the live colliders afresh and calls back into this method, where
        // the counts then match and the spheres are set. Nothing is left to do here after it
        // returns.
        UpdateColliders();
        return;
    }
    for (const PPtr<CapsuleCollider>& entry : m_CapsuleColliders)
        if (CapsuleCollider* capsule = entry.Get())
        {
            float r = 0, h = 0;
            capsule->GetScaledDimensions(one, r, h);
            const Matrix4x4f n = m * capsule->GetCapsuleWorldMatrix();
            // The cylinder lies along x in the capsule's own space, so its end spheres sit half
            // the height to either side: h = 2 gives (1, 0, 0) and (-1, 0, 0) before the
            // transform.
            const Vector3f plus = n.MultiplyPoint3(Vector3f(h / 2, 0, 0));
            const Vector3f minus = n.MultiplyPoint3(Vector3f(-h / 2, 0, 0));
            m_CollisionSpheres.push_back(Vector4f(plus.x, plus.y, plus.z, r));
            m_CollisionSpheres.push_back(Vector4f(minus.x, minus.y, minus.z, r));
        }
    static_assert(sizeof(Vector4f) == sizeof(physx::PxClothCollisionSphere), "spheres are handed over as they are");
    m_KitCloth->setCollisionSpheres(reinterpret_cast<const physx::PxClothCollisionSphere*>(m_CollisionSpheres.data()),
                                    UInt32(m_CollisionSpheres.size()));
}

// ---- the frame

void Cloth::LateUpdate()
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    TimeManager* time = GetTimeManager();
    Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
    if (root == nullptr)
        return;
    if (m_KitCloth != nullptr)
    {
        // Each axis gets its own draw, and 1 - 2u turns a draw between 0 and 1 into a factor
        // between 1 and -1. With a random acceleration of 4 on x, a draw of 0.25 adds 2.
        const float u1 = DrawClothRandom(), u2 = DrawClothRandom(), u3 = DrawClothRandom();
        Vector3f a = m_ExternalAcceleration + Vector3f(m_RandomAcceleration.x * (1 - 2 * u1),
                                                       m_RandomAcceleration.y * (1 - 2 * u2),
                                                       m_RandomAcceleration.z * (1 - 2 * u3));
        const Vector3f p = root->GetPosition();
        if (m_HasFixedParticles && time != nullptr)
        {
            // Old position minus new points against the motion, so this acts as drag that grows
            // with the square of the speed. A root that moves 0.1 along x in 0.02 seconds gives v
            // = -5, and with a scale of 0.5 adds -5 * 5 * 0.5 = -12.5.
            const Vector3f v = (m_LastPosition - p) * time->GetInvDeltaTime();
            a += v * Magnitude(v) * m_WorldVelocityScale;
        }
        m_LastPosition = p;
        m_KitCloth->setExternalAcceleration(ClothDetail::ToKit(a));
    }
    if (m_Blend != m_BlendTarget)
    {
        // Without a fade time the target is taken at once, which also avoids a division by zero
        // below.
        if (m_FadeTime == 0)
            m_Blend = m_BlendTarget;
        else
        {
            // A frame of 0.02 seconds with a fade time of 0.1 moves the blend by 0.2. The min and
            // max stop it exactly at the target, so the inequality test above ends the fade.
            const float step = (time != nullptr ? time->GetDeltaTime() : 0.0f) / m_FadeTime;
            m_Blend = m_Blend < m_BlendTarget ? std::min(m_Blend + step, m_BlendTarget)
                                              : std::max(m_Blend - step, m_BlendTarget);
        }
    }
    // A cloth that UpdateSleepCount put to sleep stays asleep. The request is dropped either way,
    // as waking from that sleep is up to UpdateSleepCount.
    if (m_KitCloth != nullptr && m_WakeRequested && !m_SleptByComponent)
        m_KitCloth->wakeUp();
    m_WakeRequested = false;
}

void Cloth::SetSkinnedInput(void* vertices, void* normals, int stride)
{
    using namespace ClothDetail;
    if (m_KitCloth == nullptr || vertices == nullptr)
        return;
    SkinnedMeshRenderer* renderer = GetRenderer();
    // Position, rotation and scale are taken together from the pose record if there is one, and
    // otherwise from the live root bone, so that the three belong to the same moment.
    const ClothPoseRecord* record = renderer != nullptr ? renderer->GetClothPose() : nullptr;
    Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
    if (record == nullptr && root == nullptr)
        return;
    const Vector3f position = record != nullptr ? record->position : root->GetPosition();
    const Quaternionf rotation = record != nullptr ? record->rotation : root->GetRotation();
    const Vector3f lossy = record != nullptr ? record->lossyScale : root->GetWorldScaleLossy();
    const physx::PxTransform pose(ToKit(position), ToKit(rotation));
    m_KitCloth->setTargetPose(pose);
    UInt8* in = static_cast<UInt8*>(vertices);
    const UInt32 count = m_ParticleCount;
    // After a teleport, and while the world is not playing, the particles are set straight onto
    // the skinned vertices instead of being pulled there.
    if (m_Teleport || !IsWorldPlaying())
    {
        m_Teleport = false;
        if (physx::PxClothParticleData* data = m_KitCloth->lockParticleData())
        {
            // Working on a copy keeps the inverse weights and replaces the positions alone. The
            // lock is given back before setParticles is called.
            dynamic_array<physx::PxClothParticle> copy(kMemTempAlloc);
            copy.assign(data->particles, data->particles + count);
            for (UInt32 i = 0; i < m_MeshVertexCount; ++i)
                copy[m_VertexToParticle[i]].pos = ToKit(VertexAt(in, stride, i));
            data->unlock();
            // Equal current and previous positions mean zero velocity, and the pose and
            // interpolation reset below keeps the jump itself from acting as motion.
            m_KitCloth->setParticles(copy.data(), copy.data());
            m_KitCloth->setGlobalPose(pose);
            m_KitCloth->clearInterpolation();
        }
    }
    // A constraint radius is a single number, so an uneven scale is averaged: (1, 2, 3) gives 2,
    // and a maxDistance of 0.5 becomes a radius of 1.
    const float s = (lossy.x + lossy.y + lossy.z) / 3.0f;
    dynamic_array<physx::PxClothParticleMotionConstraint> constraints(kMemTempAlloc);
    constraints.resize_uninitialized(count);
    bool constrained = false;
    for (UInt32 i = 0; i < m_MeshVertexCount; ++i)
    {
        const UInt16 k = m_VertexToParticle[i];
        const float maxDistance = m_Coefficients[k].maxDistance;
        constraints[k].pos = ToKit(VertexAt(in, stride, i));
        constraints[k].radius = maxDistance;
        // FLT_MAX means unconstrained and is left unscaled, since a scale above 1 would turn it
        // into infinity.
        if (maxDistance < FLT_MAX)
        {
            constraints[k].radius = s * maxDistance;
            constrained = true;
        }
    }
    // During a fade the constraints are set even if no particle is limited, because
    // ReadBackSimulation takes the skinned positions from them.
    if (constrained || m_Blend != 1.0f)
        m_KitCloth->setMotionConstraints(constraints.data());
    else if (m_KitCloth->getNbMotionConstraints() != 0)
        m_KitCloth->setMotionConstraints(nullptr);

    bool separating = false;
    if (normals != nullptr)
    {
        UInt8* n = static_cast<UInt8*>(normals);
        const AABB bounds = renderer != nullptr ? renderer->GetMeshBounds() : AABB::zero;
        const float reach = Magnitude(bounds.m_Extent);
        for (UInt32 i = 0; i < m_MeshVertexCount; ++i)
        {
            const UInt16 k = m_VertexToParticle[i];
            const ClothConstrainCoefficients& c = m_Coefficients[k];
            // The mesh bounds cap the sphere's size. With a reach of 3, a maxDistance of 0.5 gives
            // r = 1, while FLT_MAX doubles to infinity and the reach is taken.
            const float r = std::min(reach, 2 * c.maxDistance);
            const float d = c.collisionSphereDistance + r;
            constraints[k].pos = constraints[k].pos - ToKit(VertexAt(n, stride, i) * d);
            constraints[k].radius = d < FLT_MAX ? s * r : r;
            separating = separating || d < FLT_MAX;
        }
    }
    if (separating)
        m_KitCloth->setSeparationConstraints(constraints.data());
    else if (m_KitCloth->getNbSeparationConstraints() != 0)
        m_KitCloth->setSeparationConstraints(nullptr);
    // The buffers are kept by pointer, so they must stay valid until ReadBackSimulation has
    // written to them.
    m_OutVertices = in;
    m_OutNormals = static_cast<UInt8*>(normals);
    m_OutStride = stride;
}

void Cloth::ReadBackSimulation()
{
    using namespace ClothDetail;
    if (m_OutVertices == nullptr || m_KitCloth == nullptr || !GetEnabled())
        return;
    physx::PxClothParticleData* data = m_KitCloth->lockParticleData();
    if (data == nullptr)
        return;
    dynamic_array<physx::PxClothParticleMotionConstraint> constraints(kMemTempAlloc);
    // A partial blend needs the skinned positions held in the motion constraints. If none are set,
    // the simulated positions are written unblended.
    const bool blend = m_Blend != 1.0f && m_KitCloth->getNbMotionConstraints() != 0;
    if (blend)
    {
        constraints.resize_uninitialized(m_ParticleCount);
        m_KitCloth->getMotionConstraints(constraints.data());
    }
    for (UInt32 i = 0; i < m_MeshVertexCount; ++i)
    {
        const UInt16 k = m_VertexToParticle[i];
        Vector3f p = FromKit(data->particles[k].pos);
        // A blend of 0.25 gives a quarter of the simulated position and three quarters of the
        // skinned one.
        if (blend)
            p = p * m_Blend + FromKit(constraints[k].pos) * (1 - m_Blend);
        m_Positions[k] = p;
        VertexAt(m_OutVertices, m_OutStride, i) = p;
    }
    if (m_OutNormals != nullptr)
    {
        // Normals are computed from the positions just stored, so they fit the blended shape. This
        // has to come after the loop above.
        ComputeNormals();
        for (UInt32 i = 0; i < m_MeshVertexCount; ++i)
            VertexAt(m_OutNormals, m_OutStride, i) = m_Normals[m_VertexToParticle[i]];
    }
    data->unlock();
    ReadWorldBounds();
}

void Cloth::ReadWorldBounds()
{
    if (m_KitCloth == nullptr)
        return;
    // The kit returns two corners, while AABB takes a centre and half extents: (-1, 0, 0) and (3,
    // 2, 0) become (1, 1, 0) and (2, 1, 0).
    const physx::PxBounds3 bounds = m_KitCloth->getWorldBounds(1.0f);
    const Vector3f min = ClothDetail::FromKit(bounds.minimum), max = ClothDetail::FromKit(bounds.maximum);
    m_WorldBounds = AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

void Cloth::ComputeNormals()
{
    m_Normals.resize_uninitialized(m_Positions.size());
    std::fill(m_Normals.begin(), m_Normals.end(), Vector3f(0, 0, 0));
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const UInt16 a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles weigh more in a shared particle's normal.
        const Vector3f n = Cross(m_Positions[b] - m_Positions[a], m_Positions[c] - m_Positions[a]);
        m_Normals[a] += n;
        m_Normals[b] += n;
        m_Normals[c] += n;
    }
    for (Vector3f& n : m_Normals)
    {
        const float length = Magnitude(n);
        // A particle without any triangle area around it keeps a zero normal instead of being
        // divided by zero.
        if (length > 0)
            n = n / length;
    }
}

// ---- enabling, fading, sleeping

void Cloth::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    ApplySettings();
    if (GetGameObjectPtr() == nullptr || !IsActive() || !GetEnabled())
        ReleaseKitCloth();
    else if (m_KitCloth != nullptr)
        m_WakeRequested = true;
    else
        CreateKitCloth();
    // The count starts over, and a disabled component holds one sleep request. The decrement in
    // SetEnabled(true) later takes back exactly that one.
    m_SleepCount = 0;
    if (!GetEnabled())
        UpdateSleepCount(true);
}

void Cloth::SetEnabled(bool enabled)
{
    // Returning on an unchanged state keeps the sleep count balanced, since each real change adds
    // or removes one request.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    UpdateSleepCount(!enabled);
    if (enabled)
    {
        // The blend starts at the skinned pose and reaches the simulation over 0.1 seconds, while
        // the teleport sets the particles onto the skin first, so enabling shows no jump.
        m_Blend = 0.0f;
        m_BlendTarget = 1.0f;
        m_FadeTime = 0.1f;
        m_Teleport = true;
        CreateKitCloth();
    }
    else if (m_KitCloth != nullptr)
    {
        if (physx::PxScene* scene = m_KitCloth->getScene())
            scene->removeActor(*m_KitCloth, true);
        ReleaseKitCloth();
    }
}

void Cloth::SetEnabledFading(bool enabled, float seconds)
{
    // SetEnabled sets its own fade values, so it has to run before the two assignments below
    // replace them. Fading out does not disable the component: the cloth goes on simulating while
    // the blend falls to 0.
    if (enabled && !GetEnabled())
        SetEnabled(true);
    m_BlendTarget = enabled ? 1.0f : 0.0f;
    m_FadeTime = seconds;
}

void Cloth::UpdateSleepCount(bool sleep)
{
    m_SleepCount += sleep ? 1 : -1;
    if (m_KitCloth == nullptr)
        return;
    if (m_SleepCount != 0 && !m_KitCloth->isSleeping())
    {
        // The flag tells this sleep from one the solver chose by itself, so that LateUpdate leaves
        // the cloth asleep.
        m_SleptByComponent = true;
        m_KitCloth->putToSleep();
    }
    else if (m_SleptByComponent)
    {
        m_SleptByComponent = false;
        if (m_KitCloth->getScene() != nullptr)
            m_KitCloth->wakeUp();
    }
}

void Cloth::ClearTransformMotion()
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
    if (m_KitCloth == nullptr || root == nullptr)
        return;
    // The pose jumps to the root without the cloth feeling it as motion, and m_LastPosition
    // follows so that the next LateUpdate adds no drag for it. The particles keep their shape,
    // unlike after a teleport.
    m_KitCloth->setGlobalPose(
        physx::PxTransform(ClothDetail::ToKit(root->GetPosition()), ClothDetail::ToKit(root->GetRotation())));
    m_LastPosition = root->GetPosition();
}

void Cloth::OnGameObjectDestroying()
{
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
}

void Cloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, -1);
    // The skin may have moved while the component was out of the manager, so the next input places
    // the particles afresh.
    m_Teleport = true;
}

void Cloth::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}
} // namespace Dazaz
