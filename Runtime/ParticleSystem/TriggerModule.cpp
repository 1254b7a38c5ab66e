// The trigger test: particles against up to six 3D or 2D colliders, with
// per-situation reactions.
#include "Runtime/ParticleSystem/TriggerModule.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/modules/IPhysics2D.h"
#include "Runtime/core/modules/IRaycast.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace particle_trigger_detail
{
// Marked dead: the ageing of the next pass ends the particle's life.
constexpr float kTriggerKillAge = 100.0f;

// The size is treated as a diameter and halfScale already contains the factor 0.5: size 2 with a
// radiusScale of 1 gives radius 1. With 3D sizes the longest axis decides.
float TestRadius(const ParticleBuffer& p, size_t i, float halfScale)
{
    float size = p.size[0][i];
    if (p.uses3DSize)
        size = std::max({size, p.size[1][i], p.size[2][i]});
    return size * halfScale;
}
} // namespace particle_trigger_detail

// Resolves the collider slots, builds one segment per particle from its previous to its current
// position in groups of four, and lets the 3D and 2D physics mark the results. The reactions then
// compare the new inside state with the remembered bits. Each failed allocation is reported and
// ends the pass before the reactions run.
void TriggerModule::Update(ParticleSystemUpdateContext& context, ParticleBuffer& particles, size_t first,
                           const float deltaTime[4]) const
{
    using namespace particle_trigger_detail;
    // Cleared ahead of the early returns, so a pass that tests nothing leaves no old inside or
    // outside entries.
    particles.triggerLists[kInside].clear();
    particles.triggerLists[kOutside].clear();
    const size_t count = particles.GetCount();
    if (first >= count)
        return;
    if (inside == kIgnore && outside == kIgnore && enter == kIgnore && exit == kIgnore)
        return;
    // The bits of the last test are kept while they stay needed; a switch
    // on starts every particle outside.
    const bool wantBits = NeedsTriggerBits();
    if (wantBits != (particles.hasTriggerBits != 0))
        particles.SetTriggerBitsEnabled(wantBits);
    // Particles may have been added since the last test, and the new states written at the end
    // need a bit for every index below count.
    if (wantBits && particles.triggerBits.size() < count && !particles.triggerBits.resize(count))
    {
        context.ReportScratchFailure("trigger");
        return;
    }

    Collider* colliders[kMaxShapes];
    int colliderCount = 0;
    IRaycast* raycast = GetPhysicsRaycast();
    TypeRegistry* registry = GetTypeRegistry();
    const TypeRecord* colliderType =
        raycast != nullptr && registry != nullptr ? registry->FindTypeByName("Collider") : nullptr;
    InstanceID ids[kMaxShapes];
    for (int slot = 0; slot < kMaxShapes; ++slot)
    {
        // The ids are gathered even when 3D physics is missing, because the 2D lookup below takes
        // the whole array.
        ids[slot] = collisionShapes[slot].GetInstanceID();
        if (colliderType == nullptr)
            continue;
        // Only what is loaded: this runs on a job worker, which must not
        // load from disk.
        Object* object = FindObjectFromInstanceID(ids[slot], kFindObjectDontLoad);
        Dazaz::Component* component =
            object != nullptr && object->Is<Dazaz::Component>() ? static_cast<Dazaz::Component*>(object) : nullptr;
        // A slot may name any component: the collider is looked up on its game object. Slots
        // without one are skipped, so the found colliders stay packed at the front of the array.
        if (component == nullptr || component->GetGameObjectPtr() == nullptr)
            continue;
        // The collider class derives from the component alone, at the same
        // address; particles name it only through the physics interface.
        if (Dazaz::Component* found = component->GetGameObject().QueryComponentByType(colliderType))
            colliders[colliderCount++] = reinterpret_cast<Collider*>(found);
    }
    Collider2D* colliders2D[kMaxShapes];
    int colliderCount2D = 0;
    IPhysics2D* physics2D = GetPhysics2DModule();
    // The count serves as the length of a fixed array, so it is held between 0 and kMaxShapes.
    if (physics2D != nullptr)
        colliderCount2D =
            std::clamp(physics2D->GetCollidersFromInstanceIDs(ids, colliders2D, kMaxShapes), 0, int(kMaxShapes));

    // Only the age changes here; nothing is removed, so particle indices stay valid through all
    // the loops below.
    const auto kill = [&](size_t i) { particles.agePercent[i] = kTriggerKillAge; };
    // Without colliders nothing can be inside, so every particle remembered as inside leaves now.
    if (colliderCount == 0 && colliderCount2D == 0)
    {
        if (particles.hasTriggerBits)
        {
            // Runs from particle 0, not from first, because the remembered states of the whole
            // buffer are dropped below.
            const size_t bits = std::min(count, particles.triggerBits.size());
            for (size_t i = 0; i < bits; ++i)
            {
                if (!particles.triggerBits.test(i))
                    continue;
                if (exit == kCallback)
                    particles.triggerLists[kExit].push_back(SInt32(i));
                else if (exit == kKill)
                    kill(i);
            }
            // Going through zero discards the old states; a direct resize to count would keep
            // them, and the same particles would leave again on the next pass.
            particles.triggerBits.resize(0);
            particles.triggerBits.resize(count);
        }
        // The outside reactions are skipped as well: they apply only when there is at least one
        // collider to be outside of.
        return;
    }

    const bool worldSpace = context.settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    const Matrix4x4f& toWorld = context.state->simulationToWorld;
    const float dt = deltaTime[0];
    const float halfScale = radiusScale * 0.5f;
    // Rounded up to whole groups, so 5 particles need (5 + 3) / 4 = 2 records.
    const size_t groups = (count - first + 3) / 4;
    dynamic_array<ParticleSegmentsWithResults4> records(kMemTempAlloc);
    if (!records.resize_uninitialized(groups))
    {
        context.ReportScratchFailure("trigger");
        return;
    }
    for (size_t g = 0; g < groups; ++g)
    {
        ParticleSegmentsWithResults4& record = records[g];
        for (int k = 0; k < 4; ++k)
        {
            // Lanes past the last particle repeat the first lane of their group, so they hold
            // readable data, and carry count as their index. With first 0 and count 5, lanes 1 to
            // 3 of the second group copy particle 4 and carry index 5.
            size_t i = first + 4 * g + size_t(k);
            const bool live = i < count;
            if (!live)
                i = first + 4 * g;
            Vector3f position(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
            const Vector3f v(particles.velocity[0][i] + particles.animatedVelocity[0][i],
                             particles.velocity[1][i] + particles.animatedVelocity[1][i],
                             particles.velocity[2][i] + particles.animatedVelocity[2][i]);
            // The previous position is not stored but stepped back along the total velocity: x =
            // 10 at speed 4 with a step of 0.5 started at 8.
            Vector3f previous = position - v * dt;
            // The colliders are tested in world space, so both ends of the segment are converted
            // when the simulation runs in another space.
            if (!worldSpace)
            {
                previous = toWorld.MultiplyPoint3(previous);
                position = toWorld.MultiplyPoint3(position);
            }
            record.index[k] = live ? int(i) : int(count);
            record.startX[k] = previous.x;
            record.startY[k] = previous.y;
            record.startZ[k] = previous.z;
            record.endX[k] = position.x;
            record.endY[k] = position.y;
            record.endZ[k] = position.z;
            record.radius[k] = TestRadius(particles, i, halfScale);
            // The records were allocated uninitialized; a lane that no collider marks has to read
            // as outside.
            record.result[k] = 0;
        }
    }
    // Both physics calls work on the same records, so the loops below need not know which of them
    // found a hit.
    if (colliderCount > 0)
        raycast->TestParticlesAgainstColliders(records.data(), int(groups), colliders, colliderCount);
    if (colliderCount2D > 0)
        physics2D->TestParticlesInsideColliders(records.data(), int(groups), colliders2D, colliderCount2D);

    const size_t processed = count - first;
    dynamic_array<UInt8> isInside(kMemTempAlloc);
    if (!isInside.resize_uninitialized(processed))
    {
        context.ReportScratchFailure("trigger");
        return;
    }
    // Flattens the groups into one byte per particle, taken from bit 0 of the result: j = 6 is
    // lane 2 of record 1. The padding lanes are never read, as j stops at processed.
    for (size_t j = 0; j < processed; ++j)
        isInside[j] = UInt8(records[j / 4].result[j % 4] & 1);
    // A particle without a remembered bit counts as having been outside.
    const auto wasInside = [&](size_t i)
    { return particles.hasTriggerBits && i < particles.triggerBits.size() && particles.triggerBits.test(i); };
    for (size_t j = 0; j < processed; ++j)
    {
        const size_t i = first + j;
        if (inside == kCallback && isInside[j])
            particles.triggerLists[kInside].push_back(SInt32(i));
        if (outside == kCallback && !isInside[j])
            particles.triggerLists[kOutside].push_back(SInt32(i));
    }
    // An entering particle can be in the inside list too, if both situations ask for a callback.
    for (size_t j = 0; j < processed; ++j)
    {
        const size_t i = first + j;
        if (enter == kCallback && isInside[j] && !wasInside(i))
            particles.triggerLists[kEnter].push_back(SInt32(i));
    }
    for (size_t j = 0; j < processed; ++j)
    {
        const size_t i = first + j;
        if (exit == kCallback && !isInside[j] && wasInside(i))
            particles.triggerLists[kExit].push_back(SInt32(i));
    }
    if (exit == kKill)
        for (size_t j = 0; j < processed; ++j)
            if (!isInside[j] && wasInside(first + j))
                kill(first + j);
    // Must come after all the wasInside checks. Written earlier, old and new state would be equal
    // and no enter or exit could be seen.
    if (wantBits)
        for (size_t j = 0; j < processed; ++j)
            particles.triggerBits.set(first + j, isInside[j] != 0);
    for (size_t j = 0; j < processed; ++j)
    {
        // Killing on enter does not consult the old state: a particle found inside is killed
        // either way. That is why NeedsTriggerBits does not ask for bits in this case.
        if (isInside[j] && (inside == kKill || enter == kKill))
            kill(first + j);
        if (!isInside[j] && outside == kKill)
            kill(first + j);
    }
}

namespace trigger_module_properties
{
// Only the enabled flag and the radius scale can be reached by property name; the actions and
// collider slots are not in the table.
const ParticleModulePropertyBindings<TriggerModule>::Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(TriggerModule, "TriggerModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(TriggerModule, "TriggerModule.radiusScale", kFloat, m.radiusScale),
};
} // namespace trigger_module_properties

TriggerModulePropertyBindings::TriggerModulePropertyBindings()
    : ParticleModulePropertyBindings<TriggerModule>(trigger_module_properties::kProperties)
{
}

void TriggerModule::CheckConsistency()
{
    // An infinite radius would put every particle inside every collider.
    radiusScale = particle_stored_values::Finite(radiusScale, 1.0f, "TriggerModule.radiusScale");
    // Keeps the scale above zero, so a particle of size 1 is tested with a radius of at least
    // 0.005.
    radiusScale = std::max(radiusScale, 0.01f);
    // An action no reaction has would make the particles do nothing, unsaid.
    using particle_stored_values::InRange;
    // The last action argument is the replacement for an unknown value. It matches the defaults in
    // Reset: kill for inside, ignore for the other three.
    inside = InRange(inside, kIgnore, kCallback, kKill, "TriggerModule.inside");
    outside = InRange(outside, kIgnore, kCallback, kIgnore, "TriggerModule.outside");
    enter = InRange(enter, kIgnore, kCallback, kIgnore, "TriggerModule.enter");
    exit = InRange(exit, kIgnore, kCallback, kIgnore, "TriggerModule.exit");
}
