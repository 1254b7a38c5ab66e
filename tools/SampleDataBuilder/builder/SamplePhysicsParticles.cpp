#include "tools/SampleDataBuilder/builder/SamplePhysicsParticles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ParticleSystem/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/math/Vector3f.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"

namespace sample_physics_particles
{
bool ParseThree(const std::string& text, float* values)
{
    float parsed[3];
    char end = 0;
    if (std::sscanf(text.c_str(), "%f,%f,%f%c", &parsed[0], &parsed[1], &parsed[2], &end) != 3)
        return false;
    for (float v : parsed)
        if (!std::isfinite(v))
            return false;
    std::copy(parsed, parsed + 3, values);
    return true;
}

// The lamp's sparks: a narrow upward cone at the lighthouse's top throwing
// small warm sparks that rise (gravity reversed a little), turn from yellow
// to a fading red over their life and are drawn as camera-facing billboards.
// The node's rotation points the cone: its local z is the emission axis.
void SetUpSparks(ParticleSystem& system)
{
    ParticleSystemSettings& settings = system.GetSettings();
    settings.looping = true;
    settings.prewarm = false;
    settings.playOnAwake = true;
    settings.autoRandomSeed = false;
    settings.randomSeed = kSampleSparksSeed;
    settings.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    ParticleSystemModules& modules = system.GetModules();
    InitialModule& initial = modules.initial;
    initial.startLifetime.Reset(kMinMaxCurveTwoConstants, 1.4f);
    initial.startLifetime.SetMinScalar(0.8f);
    initial.startSpeed.Reset(kMinMaxCurveTwoConstants, 2.4f);
    initial.startSpeed.SetMinScalar(1.2f);
    initial.startSize.Reset(kMinMaxCurveTwoConstants, 0.3f);
    initial.startSize.SetMinScalar(0.18f);
    initial.startColor.SetMode(kMinMaxGradientSingleColor);
    initial.startColor.maxColor = ColorRGBA(1.0f, 0.85f, 0.35f, 1.0f);
    initial.gravityModifier.Reset(kMinMaxCurveConstant, -0.05f);
    initial.maxNumParticles = 200;
    modules.emission.rateOverTime.Reset(kMinMaxCurveConstant, 40.0f);
    modules.shape.SetEnabled(true);
    modules.shape.type = ShapeModule::kConeBase;
    modules.shape.angle = 25.0f;
    modules.shape.radius.value = 0.3f;
    ColorModule& colour = modules.color;
    colour.SetEnabled(true);
    colour.gradient.SetMode(kMinMaxGradientGradient);
    const Gradient::ColorKey colours[2] = {{ColorRGBA(1.0f, 0.95f, 0.6f, 1.0f), 0.0f},
                                           {ColorRGBA(1.0f, 0.3f, 0.05f, 1.0f), 1.0f}};
    const Gradient::AlphaKey alphas[3] = {{1.0f, 0.0f}, {0.8f, 0.5f}, {0.0f, 1.0f}};
    colour.gradient.GetMaxGradient().SetKeys(colours, 2, alphas, 3);
}

// The lamp's embers: a few larger sparks thrown sideways off the lantern,
// falling under gravity onto the quay, where the collision module's plane
// (the quay's surface) bounces them up again, losing some of their speed;
// they fade out on the quay.
void SetUpEmbers(ParticleSystem& system, Transform* plane)
{
    SetUpSparks(system);
    ParticleSystemSettings& settings = system.GetSettings();
    settings.randomSeed = kSampleEmbersSeed;
    ParticleSystemModules& modules = system.GetModules();
    InitialModule& initial = modules.initial;
    initial.startLifetime.Reset(kMinMaxCurveTwoConstants, 3.0f);
    initial.startLifetime.SetMinScalar(2.4f);
    initial.startSpeed.Reset(kMinMaxCurveTwoConstants, 1.6f);
    initial.startSpeed.SetMinScalar(1.0f);
    initial.startSize.Reset(kMinMaxCurveTwoConstants, 0.22f);
    initial.startSize.SetMinScalar(0.14f);
    initial.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    initial.maxNumParticles = 100;
    modules.emission.rateOverTime.Reset(kMinMaxCurveConstant, 12.0f);
    modules.shape.angle = 15.0f;
    modules.shape.radius.value = 0.1f;
    // They keep their colour longer: the fade comes late, on the quay.
    const Gradient::ColorKey colours[2] = {{ColorRGBA(1.0f, 0.9f, 0.4f, 1.0f), 0.0f},
                                           {ColorRGBA(1.0f, 0.35f, 0.05f, 1.0f), 1.0f}};
    const Gradient::AlphaKey alphas[3] = {{1.0f, 0.0f}, {1.0f, 0.7f}, {0.0f, 1.0f}};
    modules.color.gradient.GetMaxGradient().SetKeys(colours, 2, alphas, 3);
    CollisionModule& collision = modules.collision;
    collision.SetEnabled(plane != nullptr);
    collision.type = CollisionModule::kPlanes;
    collision.planes[0] = plane;
    collision.bounce.Reset(kMinMaxCurveConstant, 0.6f);
    collision.dampen.Reset(kMinMaxCurveConstant, 0.2f);
}
} // namespace sample_physics_particles

bool ApplySamplePhysicsParticlesAttribute(const std::string& key, const std::string& value, SampleSceneNode& node,
                                          bool& ok)
{
    using namespace sample_physics_particles;
    // Sizes and places within what a position holds; a mass within what a
    // body keeps (1e-7 to 1e9).
    const auto within = [](const float* v, float low, float high)
    { return std::all_of(v, v + 3, [&](float c) { return c >= low && c <= high; }); };
    const float world = float(ValueLimit::kWorld);
    if (key == "collider")
        ok = value == "Box", node.collider = value;
    else if (key == "boxSize")
        ok = ParseThree(value, node.boxSize) && within(node.boxSize, 0.0f, world);
    else if (key == "boxCenter")
        ok = ParseThree(value, node.boxCenter) && within(node.boxCenter, -world, world);
    else if (key == "rigidbody")
    {
        char end = 0;
        float mass = 0.0f;
        ok = std::sscanf(value.c_str(), "%f%c", &mass, &end) == 1 && mass >= 1e-7f && mass <= 1e9f;
        node.rigidbody = ok;
        if (ok)
            node.mass = mass;
    }
    else if (key == "particles")
        ok = value == "Sparks" || value == "Embers", node.particles = value;
    else if (key == "collisionPlane")
        ok = !value.empty(), node.collisionPlane = value;
    else if (key == "active")
        ok = value == "true" || value == "false", node.active = value != "false";
    else
        return false;
    return true;
}

bool AddSamplePhysicsAndParticles(GameObject& go, const SampleSceneNode& node, SampleSceneAssets& assets,
                                  const std::function<void(Object*)>& add,
                                  const std::function<Transform*(const std::string&)>& findTransform,
                                  std::string& error)
{
    // The body first, so that the collider finds it on the object.
    if (node.rigidbody)
    {
        Rigidbody* body = CreateSampleObject<Rigidbody>();
        body->Reset();
        go.AddComponentNoAwake(body);
        body->SetMass(node.mass);
        add(body);
    }
    if (node.collider == "Box")
    {
        BoxCollider* box = CreateSampleObject<BoxCollider>();
        box->Reset();
        go.AddComponentNoAwake(box);
        box->SetSize(Vector3f(node.boxSize[0], node.boxSize[1], node.boxSize[2]));
        box->SetCenter(Vector3f(node.boxCenter[0], node.boxCenter[1], node.boxCenter[2]));
        add(box);
        // Taken as written, but said: the player collides such a box as the
        // least one the physics holds.
        for (int i = 0; i < 3; ++i)
            if (node.boxSize[i] * node.scale[i] == 0.0f)
            {
                assets.Warn(SampleNodeWhere(node) +
                            "its box collider has no extent on an axis (boxSize times scale is 0 there); it collides "
                            "as a box of the least extent the physics can hold");
                break;
            }
    }
    if (node.particles.empty())
        return true;
    Transform* plane = nullptr;
    if (!node.collisionPlane.empty() && (plane = findTransform(node.collisionPlane)) == nullptr)
    {
        error = SampleNodeWhere(node) + "no object '" + node.collisionPlane + "' for its collision plane";
        return false;
    }
    Material* material = node.material.empty() ? nullptr : assets.GetMaterial(node.material, error);
    if (!node.material.empty() && material == nullptr)
    {
        error = SampleNodeWhere(node) + error;
        return false;
    }
    // The renderer joins before the system, which then adds none of its own.
    ParticleSystemRenderer* renderer = CreateSampleObject<ParticleSystemRenderer>();
    renderer->Reset();
    go.AddComponentNoAwake(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material != nullptr ? material->GetInstanceID() : kInstanceIDNone, 0);
    ParticleSystem* system = CreateSampleObject<ParticleSystem>();
    go.AddComponentNoAwake(system);
    system->ResetFromContext();
    if (node.particles == "Embers")
        sample_physics_particles::SetUpEmbers(*system, plane);
    else
        sample_physics_particles::SetUpSparks(*system);
    add(system);
    add(renderer);
    return true;
}

PhysicsManager* CreateSamplePhysicsManager()
{
    PhysicsManager* manager = CreateSampleObject<PhysicsManager>();
    manager->Reset();
    return manager;
}

void AppendSampleCylinder(std::vector<Vector3f>& positions, std::vector<Vector3f>& normals, std::vector<float>& uvs,
                          std::vector<UInt32>& indices)
{
    const int kSegments = 24;
    const float kPi = 3.14159265f;
    // Sides: a ring of vertices at the bottom and the top per segment edge,
    // the seam doubled so that the texture wraps once.
    const UInt32 side = UInt32(positions.size());
    for (int i = 0; i <= kSegments; ++i)
    {
        const float angle = 2.0f * kPi * float(i) / float(kSegments);
        const Vector3f n(std::cos(angle), 0.0f, std::sin(angle));
        for (float y : {-0.5f, 0.5f})
        {
            positions.push_back(Vector3f(n.x * 0.5f, y, n.z * 0.5f));
            normals.push_back(n);
            uvs.push_back(float(i) / float(kSegments));
            uvs.push_back(y + 0.5f);
        }
    }
    // Clockwise seen from outside, as the engine's view culls (see the cube).
    for (int i = 0; i < kSegments; ++i)
    {
        const UInt32 b0 = side + UInt32(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        indices.insert(indices.end(), {b0, t0, t1, b0, t1, b1});
    }
    // Caps: a centre and a ring each.
    for (float y : {-0.5f, 0.5f})
    {
        const Vector3f n(0.0f, y > 0 ? 1.0f : -1.0f, 0.0f);
        const UInt32 centre = UInt32(positions.size());
        positions.push_back(Vector3f(0.0f, y, 0.0f));
        normals.push_back(n);
        uvs.push_back(0.5f);
        uvs.push_back(0.5f);
        for (int i = 0; i < kSegments; ++i)
        {
            const float angle = 2.0f * kPi * float(i) / float(kSegments);
            positions.push_back(Vector3f(0.5f * std::cos(angle), y, 0.5f * std::sin(angle)));
            normals.push_back(n);
            uvs.push_back(0.5f + 0.5f * std::cos(angle));
            uvs.push_back(0.5f + 0.5f * std::sin(angle));
        }
        for (int i = 0; i < kSegments; ++i)
        {
            const UInt32 a = centre + 1 + UInt32(i), b = centre + 1 + UInt32((i + 1) % kSegments);
            if (y > 0)
                indices.insert(indices.end(), {centre, b, a});
            else
                indices.insert(indices.end(), {centre, a, b});
        }
    }
}
