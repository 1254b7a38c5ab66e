/*
 * Gives chosen particles their own copy of a template light and offers those copies to camera
 * culling. SelectNewParticles sets a bit per particle at birth, PrepareForUpdate takes hold of the
 * template's data, and UpdateLightNodes then rebuilds the active nodes from the marked particles.
 * AddVisibleLights later turns active nodes into culling records. Nodes move between an active and
 * a spare list, and their reference count decides whether a spare one may be refilled. Without
 * template data no node becomes active.
 */
#include "Runtime/ParticleSystem/LightsModule.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/math/Matrix3x3f.h"

namespace lights_module_detail
{
// AddVisibleLights skips a node whose reach or intensity is below this.
constexpr float kSmallest = 0.000001f;

float LightReach(const SharedLightData& light)
{
    return light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
}

// What a node takes from the template on every refresh.
void RefreshFromTemplate(SharedLightData& node, const SharedLightData& source)
{
    // Colour, intensity, reach and the two matrices are left out because UpdateLightNodes works
    // them out per particle.
    node.m_Type = source.m_Type;
    node.m_CullingMask = source.m_CullingMask;
    node.m_SpotAngle = source.m_SpotAngle;
    node.m_Cookie = source.m_Cookie;
    node.m_HasCookie = source.m_HasCookie;
    node.m_Shadows = source.m_Shadows;
    node.m_DrawHalo = source.m_DrawHalo;
    node.m_CookieBinding = source.m_CookieBinding;
    node.m_ColorTemperature = source.m_ColorTemperature;
    node.m_UseColorTemperature = source.m_UseColorTemperature;
}

ColorRGBA ToColor(UInt32 packed)
{
    // Reads the bytes in memory order, so the first byte is red whatever the integer value means;
    // a byte of 51 becomes 0.2.
    const UInt8* c = reinterpret_cast<const UInt8*>(&packed);
    return ColorRGBA(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
}
} // namespace lights_module_detail

LightsModule::LightsModule() : ParticleSystemModule(false)
{
    // Both heads must link to themselves before Reset runs, since it walks the active list and
    // inserts into the spare one.
    activeNodes.InitializeAsHead();
    spareNodes.InitializeAsHead();
    random.Seed(0);
    Reset();
}

LightsModule::~LightsModule()
{
    DestroyNodes();
}

void LightsModule::Reset()
{
    enabled = false;
    ratio = 0.0f;
    randomDistribution = color = range = intensity = true;
    rangeCurve.Reset(kMinMaxCurveConstant, 1.0f);
    intensityCurve.Reset(kMinMaxCurveConstant, 1.0f);
    maxLights = 20;
    DropTemplate();
    templateInstanceId = 0;
    MoveActiveToSpare();
}

void LightsModule::ResetSeed(const ParticleSystemSettings& settings)
{
    random.Seed(UInt32(settings.randomSeed));
    // Clearing the carried fraction as well makes the evenly spaced selection restart from the
    // same point as the random one.
    ratioAccumulator = 0.0f;
}

void LightsModule::SelectNewParticles(ParticleBuffer& particles, size_t firstNew, size_t newCount)
{
    if (!particles.hasLightBits)
        return;
    // The bit set may be shorter than the particle count, so the smaller size bounds the writes.
    const size_t end = std::min(particles.GetCount(), particles.lightBits.size());
    size_t handled = 0;
    for (size_t i = firstNew; i < end; ++i)
    {
        bool lit = false;
        if (randomDistribution)
        {
            // The padding lanes draw too, so the sequence follows the groups.
            if (ratio != 0.0f)
                lit = random.GetFloat() <= ratio;
        }
        else if (handled < newCount)
        {
            // Spreads lights evenly: with ratio 0.25 the sum reaches 1 on the fourth particle,
            // which is lit, and falls back to 0. The remainder carries over to the next call, and
            // padding lanes never advance it.
            ratioAccumulator += ratio;
            if (ratioAccumulator >= 1.0f)
            {
                lit = true;
                ratioAccumulator -= 1.0f;
            }
        }
        ++handled;
        // Written for unlit particles and padding too, so a reused slot does not keep the bit of
        // its former particle.
        particles.lightBits.set(i, lit);
    }
}

void LightsModule::DropTemplate()
{
    if (templateData != nullptr)
        ThreadSharedObject::Release(templateData, templateData->m_Label);
    templateData = nullptr;
}

void LightsModule::PrepareForUpdate()
{
    // The old data is released even if the light is gone; templateData then stays null and the
    // next UpdateLightNodes leaves no active nodes.
    DropTemplate();
    Light* source = light.Get();
    if (source == nullptr)
        return;
    templateData = source->AcquireSharedLightData();
    if (source->GetInstanceID() != templateInstanceId)
    {
        MoveActiveToSpare();
        templateInstanceId = source->GetInstanceID();
    }
}

void LightsModule::MoveActiveToSpare()
{
    // Relies on InsertBefore also taking the node out of its present list, which moves
    // activeNodes.next on and ends the loop.
    while (activeNodes.next != &activeNodes)
        activeNodes.next->InsertBefore(spareNodes);
}

void LightsModule::ReleaseActiveNodes()
{
    MoveActiveToSpare();
}

void LightsModule::DestroyNodes()
{
    DropTemplate();
    for (ListNode<ParticleLightNode>* head : {&activeNodes, &spareNodes})
        while (head->next != head)
        {
            ParticleLightNode* node = head->next->owner;
            // Unlinked before the release, which may free the node together with the link stored
            // inside it.
            node->link.Unlink();
            ThreadSharedObject::Release(node, kMemParticles);
        }
}

size_t LightsModule::GetActiveNodeCount() const
{
    size_t n = 0;
    ForEachActiveNode([&](const ParticleLightNode&) { ++n; });
    return n;
}

void LightsModule::UpdateLightNodes(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                    const ParticleBuffer& particles, const ParticleSystem& system)
{
    using namespace lights_module_detail;
    // Done ahead of the early return, so lights from the previous step disappear when the template
    // or the light bits are missing.
    MoveActiveToSpare();
    if (templateData == nullptr || !particles.hasLightBits)
        return;
    const SharedLightData& source = *templateData;
    const bool world = settings.moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    // World-space particles already hold world positions; otherwise the simulation matrix takes
    // them there.
    const Matrix4x4f M = world ? Matrix4x4f::identity : state.simulationToWorld;
    const Vector3f& s = state.emitterScale;
    // One uniform factor from three axes: scale (1, 1, 8) gives the cube root of 8, which is 2.
    // Mirrored axes count as positive, and the floor keeps a zero scale from giving 0.
    const float c = std::max(0.00001f, std::cbrt(std::fabs(s.x * s.y * s.z)));
    bool meshMode = false;
    if (GameObject* go = system.GetGameObjectPtr())
        if (const ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>())
            meshMode = renderer->GetRenderMode() == kParticleRenderMesh;
    const bool meshSizes = particles.uses3DSize && meshMode;
    const ParticleSystemModules& modules = system.GetModules();
    const size_t count = std::min(particles.GetCount(), particles.lightBits.size());
    // One walk over the pool: the spare nodes nobody else holds, in order.
    ListNode<ParticleLightNode>* scan = spareNodes.next;
    for (size_t i = 0; i < count; ++i)
    {
        if (!particles.lightBits.test(i))
            continue;
        // A spare node nobody else holds, else a new copy of the template.
        ParticleLightNode* node = nullptr;
        // A count of 1 is the pool's own. AddVisibleLights adds one per record, so a higher count
        // means a record may still be reading the node, and refilling it would change that light.
        while (scan != &spareNodes && scan->owner->GetRefCount() != 1)
            scan = scan->next;
        if (scan != &spareNodes)
        {
            node = scan->owner;
            // Must step on before the node is relinked below, or the walk would continue into the
            // active list.
            scan = scan->next;
        }
        if (node == nullptr)
        {
            node = NewWithLabel<ParticleLightNode>(kMemParticles, source);
            // Out of memory (reported by the allocator): no more lights now.
            if (node == nullptr)
                return;
        }
        node->link.InsertBefore(activeNodes);

        const Vector3f p =
            M.MultiplyPoint3(Vector3f(particles.position[0][i], particles.position[1][i], particles.position[2][i]));
        Matrix4x4f placed = Matrix4x4f::identity;
        // Point lights shine equally in all directions, so they keep the identity rotation and
        // skip the velocity work.
        if (source.m_Type != kLightPoint)
        {
            Vector3f f(particles.velocity[0][i] + particles.animatedVelocity[0][i],
                       particles.velocity[1][i] + particles.animatedVelocity[1][i],
                       particles.velocity[2][i] + particles.animatedVelocity[2][i]);
            const float length = Magnitude(f);
            // A particle almost at rest has no usable direction, so the X axis of the simulation
            // space stands in and the division by a tiny length is avoided.
            f = length > 0.00001f ? f / length : Vector3f(1, 0, 0);
            f = M.MultiplyVector3(f);
            Matrix3x3f look;
            // A direction along Y cannot be combined with Y as the up vector, so X is tried next;
            // identity is the last resort.
            if (!LookRotationToMatrix(f, Vector3f(0, 1, 0), &look) &&
                !LookRotationToMatrix(f, Vector3f(1, 0, 0), &look))
                look.SetIdentity();
            placed = Matrix4x4f(look);
        }
        placed.SetPosition(p);
        node->m_LocalToWorld = placed;
        // The emitter's scale affects the position but is not put into this matrix; it reaches the
        // light's range through c.
        placed.InvertAffine(node->m_WorldToLocal);

        ParticleRecord record;
        particles.CopyToRecords(&record, 1, i);
        // Normalised age: a lifetime of 5 with 4 left gives 0.2. A zero lifetime counts as age 0
        // instead of dividing by zero.
        const float t = record.startLifetime != 0.0f
                            ? (record.startLifetime - record.remainingLifetime) / record.startLifetime
                            : 0.0f;
        // The random value comes from the particle's own seed, not the module's generator, so a
        // particle keeps its factor between updates even when it gets a different node. Separate
        // streams keep range and intensity apart.
        const float rangeFactor =
            rangeCurve.Evaluate(t, ParticleRandom01(record.randomSeed, kParticleStreamLightRange));
        const float intensityFactor =
            intensityCurve.Evaluate(t, ParticleRandom01(record.randomSeed, kParticleStreamLightIntensity));
        // Colour and intensity start again from the template each time, because a reused node
        // still holds the last particle's values and the alpha below multiplies in place.
        node->m_Color = source.m_Color;
        node->m_Intensity = intensityFactor * source.m_Intensity;
        if (color || intensity)
        {
            UInt32 current;
            std::memcpy(&current, record.startColor, 4);
            // Colour over lifetime is applied first and colour by speed works on its result.
            if (modules.color.GetEnabled())
                modules.color.EvaluateSingle(record, current);
            if (modules.colorBySpeed.GetEnabled())
                modules.colorBySpeed.EvaluateSingle(record, current);
            const ColorRGBA rgba = ToColor(current);
            if (color)
                node->m_Color = rgba;
            if (intensity)
                node->m_Intensity *= rgba.a;
        }
        const float base = LightReach(source);
        float reach = c * rangeFactor * base;
        if (range)
        {
            float size[3] = {record.startSize[0], record.startSize[1], record.startSize[2]};
            if (modules.size.GetEnabled())
                modules.size.GetParticleSize(record, particles.uses3DSize != 0, size);
            if (modules.sizeBySpeed.GetEnabled())
                modules.sizeBySpeed.GetParticleSize(record, particles.uses3DSize != 0, size);
            float factor = size[0];
            if (particles.uses3DSize)
            {
                factor = size[0] * size[1];
                // A geometric mean keeps the factor a length: mesh sizes 1, 2 and 4 give the cube
                // root of 8, which is 2. Other render modes ignore the third size, so 4 and 9 give
                // 6.
                factor = meshSizes ? std::cbrt(factor * size[2]) : std::sqrt(factor);
            }
            reach *= factor;
        }
        // Tests the template's type, since a reused node's own type is not refreshed until the
        // call below. LightReach reads back the same field.
        if (source.m_Type == kLightArea)
            node->m_AreaRange = reach;
        else
            node->m_Range = reach;
        RefreshFromTemplate(*node, source);
    }
}

int LightsModule::AddVisibleLights(const LightCullCameraInputs& camera, int lightType,
                                   std::vector<CameraLightRecord>& extra)
{
    using namespace lights_module_detail;
    // Nodes share the template's type and culling mask, so one test can reject the whole module.
    if (templateData == nullptr || templateData->m_Type != lightType ||
        !IsLightValidToRender(*templateData, camera.cullingMask))
        return 0;
    LightCullParameters params;
    FillLightCullParameters(camera, params);
    int added = 0;
    // Only lights that pass culling count towards maxLights, so nodes out of view do not use up
    // the limit.
    for (ListNode<ParticleLightNode>* n = activeNodes.next; n != &activeNodes && added < maxLights; n = n->next)
    {
        ParticleLightNode& node = *n->owner;
        if (LightReach(node) < kSmallest || node.m_Intensity < kSmallest)
            continue;
        // The derived values keep the reach the module gave the node.
        const float reach = LightReach(node);
        node.Precalc();
        if (node.m_Type == kLightArea)
            node.m_AreaRange = reach;
        const Vector3f position = node.m_LocalToWorld.GetPosition();
        // For other types the sphere must hold more than the plain range: range 10 with a factor
        // of 1.25 gives radius 12.5.
        const float radius = node.m_Type == kLightPoint ? node.m_Range : node.m_Range * node.m_InvCosHalfSpotAngle;
        const Sphere sphere(position, radius);
        // The negated comparison also skips a NaN radius, which a plain <= would let through.
        if (!(radius > PointOutsidePlanesDepth(sphere.center, camera.cullingPlanes, camera.cullingPlaneCount)))
            continue;
        Rectf rects[2];
        if (ComputeLightScreenRects(camera, node, rects) == 0)
            continue;
        // Appended only after every test has passed, so a rejected light leaves no half-filled
        // record.
        CameraLightRecord& record = extra.emplace_back();
        FillLocalLightRecord(params, camera, node, sphere, rects, camera.stereo, true, record, 1.0f);
        // This count belongs to the record and keeps UpdateLightNodes from refilling the node
        // until it is released.
        node.Retain();
        ++added;
    }
    return added;
}

int AddParticleSystemLights(const LightCullCameraInputs& camera, int lightType, std::vector<CameraLightRecord>& extra)
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr)
        return 0;
    int added = 0;
    for (size_t i = 0; i < manager->GetCount(); ++i)
    {
        ParticleSystem& system = *manager->GetSystem(i);
        LightsModule& lights = system.GetModules().lights;
        if (!lights.GetEnabled())
            continue;
        GameObject* go = system.GetGameObjectPtr();
        ParticleSystemRenderer* renderer = go != nullptr ? go->QueryComponent<ParticleSystemRenderer>() : nullptr;
        // Only systems whose renderer the camera can see hand over lights.
        if (renderer == nullptr || !renderer->GetEnabled() ||
            ((1u << renderer->GetLayer()) & camera.cullingMask) == 0 ||
            !AABBInPlanes(renderer->GetParticleBounds(), camera.cullingPlanes, camera.cullingPlaneCount))
            continue;
        // Comes before AddVisibleLights, which reads the node list and recalculates values in the
        // nodes.
        system.SyncJobs(false);
        // The maxLights limit applies within each system; the sum over systems is not capped here.
        added += lights.AddVisibleLights(camera, lightType, extra);
    }
    return added;
}

namespace lights_module_detail
{
// The scripts' names of the colour, range and intensity switches.
using Entry = ParticleModulePropertyBindings<LightsModule>::Entry;
// The light reference and maxLights have no entry, so they cannot be driven through this table.
const Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(LightsModule, "LightsModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(LightsModule, "LightsModule.ratio", kFloat, m.ratio),
    PARTICLE_MODULE_PROPERTY(LightsModule, "LightsModule.randomDistribution", kBool, m.randomDistribution),
    PARTICLE_MODULE_PROPERTY(LightsModule, "LightsModule.useParticleColor", kBool, m.color),
    PARTICLE_MODULE_PROPERTY(LightsModule, "LightsModule.sizeAffectsRange", kBool, m.range),
    PARTICLE_MODULE_PROPERTY(LightsModule, "LightsModule.alphaAffectsIntensity", kBool, m.intensity),
    PARTICLE_MODULE_PROPERTY(LightsModule, "LightsModule.rangeCurve.scalar", kCurveScalar, m.rangeCurve),
    PARTICLE_MODULE_PROPERTY(LightsModule, "LightsModule.intensityCurve.scalar", kCurveScalar, m.intensityCurve),
};
} // namespace lights_module_detail

LightsModulePropertyBindings::LightsModulePropertyBindings()
    : ParticleModulePropertyBindings<LightsModule>(lights_module_detail::kProperties)
{
}
