/*
 * Places new particles on or in an emitter shape and turns their velocity along the shape's
 * direction there. Emit works in blocks of four lanes: it finds a point and a direction in shape
 * space, blends in random and outward directions, then adds the point to the position and gives
 * the existing speed the new direction. Sweeping modes read the pair of phases that UpdatePhases
 * leaves, so that has to run once per step before Emit. Random draws come from the module's
 * generator or one the caller passes, and their order decides the result. CalculateBounds
 * describes the same shapes as boxes widened by the distance particles travel.
 */
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/ParticleRandom.h"

#include "Runtime/ParticleSystem/ParticleFastMath.h"

namespace shape_module_detail
{
namespace fm = particle_fast_math;

// Emit evaluates the arc parameter only for these types. In Random mode that takes a draw, so
// adding or removing a type also shifts the later draws of its blocks.
bool UsesArc(SInt32 type)
{
    switch (type)
    {
    case ShapeModule::kConeBase:
    case ShapeModule::kConeBaseRim:
    case ShapeModule::kConeVolume:
    case ShapeModule::kConeVolumeRim:
    case ShapeModule::kCircle:
    case ShapeModule::kCircleRim:
        return true;
    default:
        return false;
    }
}

float ClampUnit(float v)
{
    return v < 0.0f ? 0.0f : std::min(v, 1.0f);
}

// What one call of the multi-mode rule needs besides the parameter.
struct MultiModeInput
{
    // Full extent of the parameter: the arc in radians, or the radius for the edge.
    float range;
    // Converts a phase into units of range: 2 pi for the arc, so phase 1 is a whole turn, and 1
    // for the radius.
    float phaseFactor;
    // Sweep phases at the end and at the start of the step; particles emitted within the step are
    // spread between them.
    float phase;
    float previousPhase;
    // The BurstSpread divisor.
    float divisor;
};

// The parameter's value for four particles with emission fractions t; Random
// mode takes one draw of all four lanes.
void EvaluateMultiMode(const MultiModeParameter& p, const MultiModeInput& in, const float t[4], const float index[4],
                       XorshiftRandom4& random, float out[4])
{
    const float R = in.range;
    // Width of the steps the value snaps to, as a share of the range; 0 leaves the value
    // continuous.
    const float sigma = R * p.spread;
    switch (p.mode)
    {
    case MultiModeParameter::kRandom:
    {
        float u[4];
        random.GetFloat4(u);
        if (sigma > 0.0f)
        {
            // The number of steps is the ratio rounded up, so a last partial step gets its share
            // of draws. With range 1 and spread 0.4 the ratio 2.5 becomes 3, and a draw of 0.1
            // gives floor(3 x 0.9) = 2, so the value is 0.8.
            const float ratio = R / sigma;
            float n = fm::Trunc(ratio);
            if (ratio > n)
                n += 1.0f;
            for (int k = 0; k < 4; ++k)
                out[k] = sigma * fm::Floor(sigma * n * (1.0f - u[k]) / sigma);
        }
        else
            for (int k = 0; k < 4; ++k)
                out[k] = R * (1.0f - u[k]);
        return;
    }
    case MultiModeParameter::kLoop:
    case MultiModeParameter::kPingPong:
    {
        const float after = in.phaseFactor * in.phase, before = in.phaseFactor * in.previousPhase;
        for (int k = 0; k < 4; ++k)
        {
            // t runs backwards from the end of the step: 0 gives the current phase and 1 the
            // previous one. From 0.3 to 0.5, a t of 0.25 gives 0.45.
            float v = after + (before - after) * t[k];
            // Snapped before wrapping, so the steps are counted from phase 0 and not from the
            // start of each round. With range 1 and step 0.4 the value 1.3 snaps to 1.2 and wraps
            // to 0.2; the other order would give 0.
            if (sigma > 0.0f)
                v = sigma * fm::Floor(v / sigma);
            // An empty range (arc 0) has only the value 0: both wraps divide
            // by it.
            if (!(R > 0.0f))
            {
                out[k] = 0.0f;
                continue;
            }
            if (p.mode == MultiModeParameter::kLoop)
            {
                // Truncation keeps the sign, so a sweep running backwards leaves a negative rest
                // that is moved up by one range: with range 6, -1.5 becomes 4.5.
                v = v - R * fm::Trunc(v / R);
                if (v < 0.0f)
                    v += R;
                out[k] = v;
            }
            else
            {
                // Folds the value into a there-and-back path of length 2 in units of the range;
                // 1.25 comes back as about 0.75, and a negative value is mirrored first.
                float x = v * (1.0f / R);
                x = std::fabs(x - 2.0f * fm::Trunc(x / 2.0f));
                // The small subtraction keeps the turning point below 1. At exactly 1 the floor
                // below would otherwise take the whole value away and throw the particle to the
                // start of the range.
                if (x >= 1.0f)
                    x = 2.0f - x - 0.000001f;
                out[k] = R * (x - fm::Floor(x));
            }
        }
        return;
    }
    default:
    {
        // Also reached by any mode value not handled above. The index counts from the first
        // particle of the Emit call, so values are evenly spaced whatever the timing within the
        // step.
        const float step = 1.0f / in.divisor;
        for (int k = 0; k < 4; ++k)
        {
            float v = R * (index[k] * step);
            if (sigma > 0.0f)
                v = sigma * fm::Floor(v / sigma);
            out[k] = v;
        }
        return;
    }
    }
}

// Four vectors stored by coordinate; lane k is (x[k], y[k], z[k]).
struct Lanes3
{
    float x[4], y[4], z[4];
};

// Normalised d, (1, 0, 0) for a degenerate one.
void NormalizeOrX(Lanes3& d)
{
    for (int k = 0; k < 4; ++k)
    {
        const float sq = d.x[k] * d.x[k] + d.y[k] * d.y[k] + d.z[k] * d.z[k];
        // The limit is on the squared length, so anything shorter than about 0.0032 counts as
        // degenerate, not just zero.
        if (sq > 0.00001f)
        {
            const float inv = 1.0f / std::sqrt(sq);
            d.x[k] *= inv;
            d.y[k] *= inv;
            d.z[k] *= inv;
        }
        else
        {
            d.x[k] = 1.0f;
            d.y[k] = d.z[k] = 0.0f;
        }
    }
}

// A point of the unit sphere from two draws: z = 1 - 2 u1, phi = 2 pi (1 - u2).
void SpherePoint(const float u1[4], const float u2[4], Lanes3& q)
{
    for (int k = 0; k < 4; ++k)
    {
        // An even z together with an even angle covers the sphere evenly by area. A u1 of 0.25
        // gives z = 0.5 and a ring of radius 0.866.
        const float z = 1.0f - 2.0f * u1[k];
        const float phi = fm::kTwoPi * (1.0f - u2[k]);
        const float s = fm::Sqrt(1.0f - z * z);
        q.x[k] = s * fm::Cos(phi);
        q.y[k] = s * fm::Sin(phi);
        q.z[k] = z;
    }
}
// a (x) b per 8-bit channel: (a b + 128 + ((a b + 128) >> 8)) >> 8, so
// 255 leaves a value as it is.
UInt32 MultiplyShapeColor(UInt32 a, UInt32 b)
{
    UInt32 out = 0;
    for (int c = 0; c < 4; ++c)
    {
        const UInt32 x = (a >> (8 * c)) & 0xFFu, y = (b >> (8 * c)) & 0xFFu;
        // Division by 255 with rounding, done in shifts: 128 x 128 + 128 = 16512, plus 64 is
        // 16576, and shifted down gives 64. The result never exceeds 255, so no channel spills
        // into the next.
        const UInt32 m = x * y + 128u;
        out |= ((m + (m >> 8)) >> 8) << (8 * c);
    }
    return out;
}
} // namespace shape_module_detail

void MultiModeParameter::Reset(float defaultValue)
{
    value = defaultValue;
    mode = kRandom;
    spread = 0.0f;
    // With UpdatePhases this means one phase unit per second: a full turn for the arc, one unit of
    // length for the radius.
    speed.Reset(kMinMaxCurveConstant, 1.0f);
}

ShapeModule::ShapeModule() : ParticleSystemModule(false)
{
    // The fixed seed stands until ResetSeed is called or another module's generator is copied in.
    SeedEveryLaneAlike(m_Random, 0);
    m_Triangles.set_memory_label(kMemParticles);
    m_SubMeshColors.set_memory_label(kMemParticles);
    Reset();
}

ShapeModule::ShapeModule(const ShapeModule& other) : ParticleSystemModule(other)
{
    // The labels come first because the assignment below resizes both arrays.
    m_Triangles.set_memory_label(kMemParticles);
    m_SubMeshColors.set_memory_label(kMemParticles);
    *this = other;
}

// Copies the settings, the mesh references and the running state, but not the resolved mesh. The
// copy starts with no cached mesh or triangles, so Emit places nothing for the mesh types until
// the mesh has been resolved again.
ShapeModule& ShapeModule::operator=(const ShapeModule& other)
{
    // Self-assignment would otherwise drop the resolved mesh below with nothing to restore it.
    if (this == &other)
        return *this;
    ReleaseMeshData();
    m_MeshUserNode.Unlink();
    m_CachedMesh = nullptr;
    m_Triangles.resize_uninitialized(0);
    m_SubMeshColors.resize_uninitialized(0);
    m_TotalArea = 0.0f;
    enabled = other.enabled;
    type = other.type;
    radius = other.radius;
    angle = other.angle;
    length = other.length;
    boxX = other.boxX;
    boxY = other.boxY;
    boxZ = other.boxZ;
    arc = other.arc;
    placementMode = other.placementMode;
    m_Mesh = other.m_Mesh;
    m_MeshRenderer = other.m_MeshRenderer;
    m_SkinnedMeshRenderer = other.m_SkinnedMeshRenderer;
    m_MeshMaterialIndex = other.m_MeshMaterialIndex;
    m_MeshNormalOffset = other.m_MeshNormalOffset;
    m_MeshScale = other.m_MeshScale;
    m_MeshBoundsCenter = other.m_MeshBoundsCenter;
    m_MeshBoundsExtent = other.m_MeshBoundsExtent;
    randomDirectionAmount = other.randomDirectionAmount;
    sphericalDirectionAmount = other.sphericalDirectionAmount;
    alignToDirection = other.alignToDirection;
    m_UseMeshMaterialIndex = other.m_UseMeshMaterialIndex;
    m_UseMeshColors = other.m_UseMeshColors;
    // With the generator and the phases copied, the copy goes on with the same draws and sweep
    // positions as the source.
    m_Random = other.m_Random;
    m_RadiusPhase = other.m_RadiusPhase;
    m_RadiusPhasePrevious = other.m_RadiusPhasePrevious;
    m_ArcPhase = other.m_ArcPhase;
    m_ArcPhasePrevious = other.m_ArcPhasePrevious;
    return *this;
}

ShapeModule::~ShapeModule()
{
    ReleaseMeshData();
}

// Restores the default settings and rewinds the sweeps. The mesh and renderer references and the
// generator keep their state; clearing the cached mesh makes Emit skip the mesh types until it is
// set again.
void ShapeModule::Reset()
{
    enabled = true;
    type = kConeBase;
    radius.Reset(1.0f);
    angle = 25.0f;
    length = 5.0f;
    boxX = boxY = boxZ = 1.0f;
    arc.Reset(360.0f);
    placementMode = 0;
    m_MeshMaterialIndex = 0;
    m_MeshNormalOffset = 0.0f;
    m_MeshScale = 1.0f;
    m_MeshBoundsCenter = m_MeshBoundsExtent = Vector3f(0, 0, 0);
    randomDirectionAmount = 0.0f;
    sphericalDirectionAmount = 0.0f;
    alignToDirection = false;
    m_UseMeshMaterialIndex = false;
    m_UseMeshColors = true;
    m_RadiusPhase = m_RadiusPhasePrevious = m_ArcPhase = m_ArcPhasePrevious = 0.0f;
    m_CachedMesh = nullptr;
}

void ShapeModule::CheckConsistency()
{
    using shape_module_detail::ClampUnit;
    // The lower bounds below take NaN to the bound; the upper ones would keep
    // it, and the sizes have no upper bound for an infinity.
    using namespace particle_stored_values;
    angle = NotNaN(angle, 25.0f, "ShapeModule.angle");
    arc.value = NotNaN(arc.value, 360.0f, "ShapeModule.arc");
    // An unknown stored type moves to the nearest valid one: -1 becomes 0.
    type = std::clamp(type, SInt32(0), SInt32(kShapeTypeCount - 1));
    placementMode = std::clamp(placementMode, SInt32(0), SInt32(2));
    angle = angle < 0.0f ? 0.0f : std::min(angle, 90.0f);
    // The comparison fails for NaN, which therefore becomes 0.01. The lower bound also keeps the
    // edge's sweep range above zero, since the wraps divide by it.
    radius.value = radius.value > 0.01f ? radius.value : 0.01f;
    radius.spread = ClampUnit(radius.spread);
    arc.spread = ClampUnit(arc.spread);
    randomDirectionAmount = ClampUnit(randomDirectionAmount);
    sphericalDirectionAmount = ClampUnit(sphericalDirectionAmount);
    for (float* v : {&length, &boxX, &boxY, &boxZ})
        *v = *v > 0.0f ? *v : 0.0f;
    arc.value = arc.value < 0.0f ? 0.0f : std::min(arc.value, 360.0f);
    // An infinite radius passes the lower bound above and is caught here.
    radius.value = Finite(radius.value, 1.0f, "ShapeModule.radius");
    length = Finite(length, 5.0f, "ShapeModule.length");
    boxX = Finite(boxX, 1.0f, "ShapeModule.boxX");
    boxY = Finite(boxY, 1.0f, "ShapeModule.boxY");
    boxZ = Finite(boxZ, 1.0f, "ShapeModule.boxZ");
    // Unclamped: a NaN or infinite sweep speed, offset or scale would carry
    // into every position.
    FiniteConstants(radius.speed, 1.0f, "ShapeModule.radius.speed");
    FiniteConstants(arc.speed, 1.0f, "ShapeModule.arc.speed");
    // The caches are updated after the speeds are repaired so that they match the final constants.
    radius.speed.UpdatePolynomialCache();
    arc.speed.UpdatePolynomialCache();
    m_MeshNormalOffset = Finite(m_MeshNormalOffset, 0.0f, "ShapeModule.m_MeshNormalOffset");
    m_MeshScale = Finite(m_MeshScale, 1.0f, "ShapeModule.m_MeshScale");
}

// Rewinds the sweeps along with the generator, so equal seeds and equal calls repeat the same
// placement. A generator passed to Emit by the caller is not touched.
void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    m_Random.Seed(UInt32(settings.randomSeed));
    m_RadiusPhase = m_RadiusPhasePrevious = m_ArcPhase = m_ArcPhasePrevious = 0.0f;
}

void ShapeModule::UpdatePhases(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                               float deltaTime)
{
    // The speed curves are read over the system's cycle: time 1 of a length of 5 is read at 0.2.
    const float tau = state.time / settings.lengthInSec;
    // The old phase must be saved before the advance, as Emit spreads the step's particles between
    // the two. Phases grow without wrapping; EvaluateMultiMode wraps them. A speed of 0.5 over 0.1
    // seconds adds 0.05, which is 18 degrees of arc.
    m_RadiusPhasePrevious = m_RadiusPhase;
    m_RadiusPhase += deltaTime * radius.speed.Evaluate(tau, 1.0f);
    m_ArcPhasePrevious = m_ArcPhase;
    m_ArcPhase += deltaTime * arc.speed.Evaluate(tau, 1.0f);
}

// Handles the particles from firstIndex to the end of the buffer, which must already hold their
// base position and start velocity. Random numbers are drawn for four lanes at a time, even when
// the last block is partly filled, so the number and order of draws depend on the blocks, the
// shape type and the options. Moving or skipping a draw changes the placement of everything after
// it.
void ShapeModule::Emit(const ParticleSystemState& state, ParticleBuffer& particles, float timeScale, float timeOffset,
                       const Matrix4x4f& shapeMatrix, size_t firstIndex, bool writeAxisOfRotation, UInt64 burstCount,
                       XorshiftRandom4* generator)
{
    namespace fm = particle_fast_math;
    XorshiftRandom4& random = generator != nullptr ? *generator : m_Random;
    using namespace shape_module_detail;
    if (type < 0 || type >= kShapeTypeCount)
        return;
    // The mesh types need a resolved mesh, its data and its triangles.
    const bool meshType = IsMeshType();
    if (meshType && (m_CachedMesh == nullptr || m_SharedMeshData == nullptr || m_Triangles.empty()))
        return;
    const size_t count = particles.GetCount();
    const float r = radius.value;
    const float A = fm::Radians(angle);
    const float sinA = fm::Sin(A), cosA = fm::Cos(A);
    const Vector3f h(0.5f * boxX, 0.5f * boxY, 0.5f * boxZ);
    const bool arcType = UsesArc(type);
    const float c = float(burstCount);
    // A full circle divides by the burst count because its last place would fall on the first: 4
    // particles stand at 0, 90, 180 and 270 degrees. An open arc divides by one less so both ends
    // are used: 4 over 180 degrees stand at 0, 60, 120 and 180.
    MultiModeInput arcInput{fm::Radians(arc.value), fm::kTwoPi, m_ArcPhase, m_ArcPhasePrevious,
                            arc.value == 360.0f ? c : c - 1.0f};
    MultiModeInput radiusInput{r, 1.0f, m_RadiusPhase, m_RadiusPhasePrevious, c - 1.0f};
    // One particle (or none) has nothing to spread over.
    arcInput.divisor = arcInput.divisor > 0.0f ? arcInput.divisor : 1.0f;
    radiusInput.divisor = radiusInput.divisor > 0.0f ? radiusInput.divisor : 1.0f;
    const bool coneBase = type == kConeBase || type == kConeBaseRim;
    // The cone bases apply the random amount to the disc point that sets the direction, so the
    // general blend at the end is switched off for them.
    const float alpha = coneBase ? 0.0f : randomDirectionAmount;
    const float beta = sphericalDirectionAmount;
    const Vector3f mx = shapeMatrix.GetAxisX(), my = shapeMatrix.GetAxisY(), mz = shapeMatrix.GetAxisZ();
    const Vector3f scale = state.emitterScale;
    // Alignment writes x and y rotations, which only matter with 3D rotation.
    const bool align = alignToDirection && particles.uses3DRotation;
    const bool axis = writeAxisOfRotation && particles.hasAxisOfRotation;

    for (size_t block = firstIndex; block < count; block += 4)
    {
        float t[4], index[4], a[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k)
        {
            index[k] = float(block + size_t(k) - firstIndex);
            // Where each particle falls within the step: a scale of 0.25 and an offset of 0.5 give
            // 0.125, 0.375, 0.625 and 0.875.
            t[k] = std::clamp(timeScale * (timeOffset + index[k]), 0.0f, 1.0f);
        }
        if (arcType)
            EvaluateMultiMode(arc, arcInput, t, index, random, a);
        Lanes3 p{}, d{};
        float u1[4], u2[4], u3[4];
        MeshLanes onMesh;
        switch (type)
        {
        case kMesh:
        case kRendererMesh:
        case kSkinnedRendererMesh:
            // On failure this block and the ones after it keep their base position and velocity;
            // blocks already finished stay placed.
            if (!PlaceOnMesh(onMesh, random))
                return;
            for (int k = 0; k < 4; ++k)
            {
                // The scale acts on the mesh point only; the offset along the normal is in
                // unscaled units.
                p.x[k] = onMesh.px[k] * m_MeshScale + onMesh.nx[k] * m_MeshNormalOffset;
                p.y[k] = onMesh.py[k] * m_MeshScale + onMesh.ny[k] * m_MeshNormalOffset;
                p.z[k] = onMesh.pz[k] * m_MeshScale + onMesh.nz[k] * m_MeshNormalOffset;
                d.x[k] = onMesh.nx[k];
                d.y[k] = onMesh.ny[k];
                d.z[k] = onMesh.nz[k];
            }
            break;
        case kSphere:
        case kSphereSurface:
        case kHemisphere:
        case kHemisphereSurface:
        {
            const bool volume = type == kSphere || type == kHemisphere;
            random.GetFloat4(u1);
            random.GetFloat4(u2);
            if (volume)
                random.GetFloat4(u3);
            SpherePoint(u1, u2, p);
            for (int k = 0; k < 4; ++k)
            {
                // The cube root makes the points even by volume instead of crowding at the centre.
                // A draw of 0.5 gives about 0.795 of the radius; the 0.005 keeps points outside
                // the inner 0.171 of it.
                const float f = volume ? fm::CubeRoot(0.005f * u3[k] + (1.0f - u3[k])) : 1.0f;
                p.x[k] *= r * f;
                p.y[k] *= r * f;
                p.z[k] *= r * f;
                // The lower half is folded up, so no draws are thrown away.
                if (type == kHemisphere || type == kHemisphereSurface)
                    p.z[k] = std::fabs(p.z[k]);
            }
            d = p;
            break;
        }
        case kConeBase:
        case kConeBaseRim:
        case kConeVolume:
        case kConeVolumeRim:
        {
            // rho is the distance from the axis as a share of the radius, ell the distance
            // travelled along the particle's own direction. The defaults are a point on the rim
            // and no travel.
            float rho[4] = {1, 1, 1, 1}, ell[4] = {0, 0, 0, 0};
            const bool rim = type == kConeBaseRim || type == kConeVolumeRim;
            if (!rim)
            {
                random.GetFloat4(u1);
                // The square root makes the points even by area: a draw of 0.75 gives about 0.504.
                // The smallest value is about 0.071.
                for (int k = 0; k < 4; ++k)
                    rho[k] = fm::Sqrt(0.005f * u1[k] + (1.0f - u1[k]));
            }
            if (type == kConeVolume || type == kConeVolumeRim)
            {
                random.GetFloat4(u2);
                for (int k = 0; k < 4; ++k)
                    ell[k] = length * u2[k];
            }
            float bx[4], by[4], bpx[4], bpy[4];
            for (int k = 0; k < 4; ++k)
            {
                bx[k] = bpx[k] = rho[k] * fm::Cos(a[k]);
                by[k] = bpy[k] = rho[k] * fm::Sin(a[k]);
            }
            // Only the point that sets the direction moves toward a second random disc point; the
            // position stays. Both points lie in the unit disc, so the blend does too and the
            // direction never leans further than the cone's angle.
            if (coneBase && randomDirectionAmount > 0.0f)
            {
                random.GetFloat4(u2);
                random.GetFloat4(u3);
                for (int k = 0; k < 4; ++k)
                {
                    const float psi = fm::kTwoPi * (1.0f - u2[k]);
                    const float rho2 = fm::Sqrt(0.005f * u3[k] + (1.0f - u3[k]));
                    bpx[k] = bx[k] + randomDirectionAmount * (rho2 * fm::Cos(psi) - bx[k]);
                    bpy[k] = by[k] + randomDirectionAmount * (rho2 * fm::Sin(psi) - by[k]);
                }
            }
            for (int k = 0; k < 4; ++k)
            {
                // The lean grows from none on the axis to the full angle at the rim: at 25 degrees
                // and half way out it is about 13 degrees. The vector is shorter than 1 inside the
                // rim and is normalised later.
                d.x[k] = sinA * bpx[k];
                d.y[k] = sinA * bpy[k];
                d.z[k] = cosA;
                p.x[k] = r * bx[k];
                p.y[k] = r * by[k];
                p.z[k] = 0.0f;
                // The volume types move from the base along the particle's own direction, so the
                // body widens with height. The direction is normalised here because ell is a true
                // distance.
                if (!coneBase)
                {
                    const float sq = d.x[k] * d.x[k] + d.y[k] * d.y[k] + d.z[k] * d.z[k];
                    const float inv = sq > 0.00001f ? 1.0f / std::sqrt(sq) : 0.0f;
                    p.x[k] += d.x[k] * inv * ell[k];
                    p.y[k] += d.y[k] * inv * ell[k];
                    p.z[k] = d.z[k] * inv * ell[k];
                }
            }
            break;
        }
        case kBox:
        case kBoxSurface:
        case kBoxEdges:
        {
            random.GetFloat4(u1);
            random.GetFloat4(u2);
            random.GetFloat4(u3);
            for (int k = 0; k < 4; ++k)
            {
                // Runs from +h at draw 0 to -h at draw 1, so the box is centred on the origin.
                p.x[k] = h.x * (1.0f - u1[k]) - h.x * u1[k];
                p.y[k] = h.y * (1.0f - u2[k]) - h.y * u2[k];
                p.z[k] = h.z * (1.0f - u3[k]) - h.z * u3[k];
                d.x[k] = d.y[k] = 0.0f;
                d.z[k] = 1.0f;
            }
            if (type != kBox)
            {
                UInt32 w[4];
                random.Get4(w);
                for (int k = 0; k < 4; ++k)
                {
                    float* coords[3] = {&p.x[k], &p.y[k], &p.z[k]};
                    // Picks one axis per particle, each equally likely whatever the box's
                    // proportions.
                    const UInt32 face = w[k] % 3u;
                    for (UInt32 axisIndex = 0; axisIndex < 3; ++axisIndex)
                    {
                        const bool onFace = axisIndex == face;
                        // The surface type pushes the picked axis out to its face; the edge type
                        // pushes the other two and leaves the picked one free. With half sizes of
                        // 1 and the y axis picked, (0.2, -0.7, 0.4) becomes (0.2, -1, 0.4) on the
                        // surface and (1, -0.7, 1) on an edge. The sign keeps the point on its own
                        // side.
                        if (onFace == (type == kBoxSurface))
                            *coords[axisIndex] = std::copysign(h[int(axisIndex)], *coords[axisIndex]);
                    }
                }
            }
            break;
        }
        case kCircle:
        case kCircleRim:
        {
            if (type == kCircle)
                random.GetFloat4(u1);
            for (int k = 0; k < 4; ++k)
            {
                // Linear in the draw, and here 0.005 is a length, not a share of the radius:
                // radius 2 and draw 0.5 give 1.0025.
                const float rho = type == kCircle ? 0.005f * u1[k] + r * (1.0f - u1[k]) : r;
                p.x[k] = rho * fm::Cos(a[k]);
                p.y[k] = rho * fm::Sin(a[k]);
                p.z[k] = 0.0f;
            }
            d = p;
            break;
        }
        case kEdge:
        {
            float v[4];
            EvaluateMultiMode(radius, radiusInput, t, index, random, v);
            for (int k = 0; k < 4; ++k)
            {
                // Maps the swept value from 0..r to -r..r: with r = 1, 0.25 lands at -0.5.
                p.x[k] = 2.0f * v[k] - r;
                p.y[k] = p.z[k] = 0.0f;
                d.x[k] = d.z[k] = 0.0f;
                d.y[k] = 1.0f;
            }
            break;
        }
        default:
            return;
        }

        // Finishing: normalise, blend toward a random and the outward
        // direction (not normalised again: the blends may shorten it), then
        // into simulation space.
        NormalizeOrX(d);
        if (alpha > 0.0f)
        {
            random.GetFloat4(u1);
            random.GetFloat4(u2);
            Lanes3 q;
            SpherePoint(u1, u2, q);
            for (int k = 0; k < 4; ++k)
            {
                // Halfway between (0, 0, 1) and (1, 0, 0) lies (0.5, 0, 0.5), of length 0.707, and
                // the particle's speed drops by that factor.
                d.x[k] += (q.x[k] - d.x[k]) * alpha;
                d.y[k] += (q.y[k] - d.y[k]) * alpha;
                d.z[k] += (q.z[k] - d.z[k]) * alpha;
            }
        }
        if (beta > 0.0f)
        {
            // The outward direction is taken from the shape's origin through the point; a point at
            // the origin falls back to x.
            Lanes3 n = p;
            NormalizeOrX(n);
            for (int k = 0; k < 4; ++k)
            {
                d.x[k] += (n.x[k] - d.x[k]) * beta;
                d.y[k] += (n.y[k] - d.y[k]) * beta;
                d.z[k] += (n.z[k] - d.z[k]) * beta;
            }
        }
        // The last block may hold fewer than four particles; the spare lanes are computed but must
        // not be written.
        const size_t lanes = std::min<size_t>(4, count - block);
        for (size_t k = 0; k < lanes; ++k)
        {
            const size_t i = block + k;
            // Emitter scale first, then the axes of the matrix. Its translation is not used here,
            // and the result is added to the base position.
            const Vector3f offset = mx * (p.x[k] * scale.x) + my * (p.y[k] * scale.y) + mz * (p.z[k] * scale.z);
            particles.position[0][i] += offset.x;
            particles.position[1][i] += offset.y;
            particles.position[2][i] += offset.z;
            const Vector3f old(particles.velocity[0][i], particles.velocity[1][i], particles.velocity[2][i]);
            // Read before the velocity is overwritten: only its length survives and the shape
            // gives the direction. A particle without speed stays without.
            const float speed = Magnitude(old);
            const Vector3f velocity = mx * (d.x[k] * speed) + my * (d.y[k] * speed) + mz * (d.z[k] * speed);
            particles.velocity[0][i] = velocity.x;
            particles.velocity[1][i] = velocity.y;
            particles.velocity[2][i] = velocity.z;
            if (align)
            {
                // Squared length of the direction in the xz plane, which gives the heading about
                // y.
                const float g = d.x[k] * d.x[k] + d.z[k] * d.z[k];
                float cs, sn;
                if (g > 0.00001f)
                {
                    const float inv = 1.0f / std::sqrt(g);
                    cs = d.z[k] * inv;
                    sn = -d.x[k] * inv;
                }
                else
                {
                    // A direction straight up or down has no heading, so a fixed one is used to
                    // avoid dividing by nearly zero.
                    cs = 0.0f;
                    sn = d.y[k];
                }
                // w is the horizontal length, so the x rotation is the pitch: (0, 0.6, 0.8) gives
                // about -36.9 degrees. The y rotation includes a half turn, so a direction along
                // +z gets a half turn and no pitch.
                const float w = d.z[k] * cs - d.x[k] * sn;
                particles.rotation[0][i] += fm::Atan2(-d.y[k], w);
                particles.rotation[1][i] += fm::Atan2(-sn, -cs);
            }
            if (meshType)
                particles.color[i] = MultiplyShapeColor(particles.color[i], onMesh.color[k]);
            if (axis)
            {
                // The cross product of z and the direction, which is perpendicular to both. It
                // vanishes when the direction runs along z, as for the boxes without blending;
                // then the offset takes its place, and y if that is too short as well. An offset
                // of (3, 4, 0) gives (-0.8, 0.6, 0).
                Vector3f rot(-d.y[k], d.x[k], 0.0f);
                if (SqrMagnitude(rot) <= 0.01f)
                    rot = Vector3f(-offset.y, offset.x, 0.0f);
                const float sq = SqrMagnitude(rot);
                rot = sq <= 0.01f ? Vector3f(0, 1, 0) : rot / std::sqrt(sq);
                particles.axisOfRotation[0][i] = rot.x;
                particles.axisOfRotation[1][i] = rot.y;
                particles.axisOfRotation[2][i] = rot.z;
            }
        }
    }
}

// bounds holds the minimum in its first three values and the maximum in the last three; it is
// overwritten with the result. distances are the travel distances along the shape's directions,
// and the caller's values are made positive when random directions are in use.
void ShapeModule::CalculateBounds(float bounds[6], const Vector3f& scale, float distances[2]) const
{
    namespace fm = particle_fast_math;
    const float r = radius.value;
    const float A = fm::Radians(angle);
    const float sinA = std::sin(A), cosA = std::cos(A);
    // The widest direction range is the default; the cases narrow it where the shape aims its
    // particles.
    Vector3f shapeMin, shapeMax, dirMin(-1, -1, -1), dirMax(1, 1, 1);
    const Vector3f h(0.5f * boxX, 0.5f * boxY, 0.5f * boxZ);
    bool coneBase = false;
    switch (type)
    {
    case kSphere:
    case kSphereSurface:
        shapeMin = Vector3f(-r, -r, -r);
        shapeMax = Vector3f(r, r, r);
        break;
    case kHemisphere:
    case kHemisphereSurface:
        shapeMin = Vector3f(-r, -r, 0);
        shapeMax = Vector3f(r, r, r);
        dirMin = Vector3f(-1, -1, 0);
        break;
    case kConeBase:
    case kConeBaseRim:
        coneBase = true;
        shapeMin = Vector3f(-r, -r, 0);
        shapeMax = Vector3f(r, r, 0);
        dirMin = Vector3f(-sinA, -sinA, 0);
        dirMax = Vector3f(sinA, sinA, 1);
        break;
    case kConeVolume:
    case kConeVolumeRim:
    {
        // The body widens by the lean along its length: radius 1, length 5 and 30 degrees give a
        // half width of 3.5 and a height of about 4.33.
        const float q = r + length * sinA;
        shapeMin = Vector3f(-q, -q, 0);
        shapeMax = Vector3f(q, q, length * cosA);
        dirMin = Vector3f(-sinA, -sinA, 0);
        dirMax = Vector3f(sinA, sinA, 1);
        break;
    }
    case kBox:
    case kBoxSurface:
    case kBoxEdges:
        shapeMin = -h;
        shapeMax = h;
        dirMin = Vector3f(0, 0, 0);
        dirMax = Vector3f(0, 0, 1);
        break;
    case kCircle:
    case kCircleRim:
        // Flat and line shapes get a thickness of 0.1 to each side.
        shapeMin = Vector3f(-r, -r, -0.1f);
        shapeMax = Vector3f(r, r, 0.1f);
        break;
    case kEdge:
        shapeMin = Vector3f(-r, -0.1f, -0.1f);
        shapeMax = Vector3f(r, 0.1f, 0.1f);
        dirMin = Vector3f(0, 0, 0);
        dirMax = Vector3f(0, 1, 0);
        break;
    case kMesh:
    case kRendererMesh:
    case kSkinnedRendererMesh:
        shapeMin = m_MeshBoundsCenter - m_MeshBoundsExtent;
        shapeMax = m_MeshBoundsCenter + m_MeshBoundsExtent;
        break;
    default:
        // For other types the caller's box serves as the shape.
        shapeMin = Vector3f(bounds[0], bounds[1], bounds[2]);
        shapeMax = Vector3f(bounds[3], bounds[4], bounds[5]);
        break;
    }
    shapeMin = Scale(shapeMin, scale);
    shapeMax = Scale(shapeMax, scale);
    // A random blend can point anywhere, so the whole direction range counts. The cone bases are
    // left out because their random amount keeps the direction within the cone.
    if (randomDirectionAmount > 0.0f && !coneBase)
    {
        dirMin = Vector3f(-1, -1, -1);
        dirMax = Vector3f(1, 1, 1);
        // A negative distance would turn the symmetric range inward and the box would not grow.
        distances[0] = std::fabs(distances[0]);
        distances[1] = std::fabs(distances[1]);
    }
    const float d0 = distances[0], d1 = distances[1];
    // The box joins the shape, the shape moved by the second distance, and the directions times
    // the first distance measured from the origin. A unit sphere with distances 0 and 5 gives -6
    // to 6 on each axis.
    const Vector3f lo = Min(Min(shapeMin + dirMin * d1, shapeMin), Min(dirMin * d0, dirMax * d0));
    const Vector3f hi = Max(Max(shapeMax + dirMax * d1, shapeMax), Max(dirMin * d0, dirMax * d0));
    for (int a = 0; a < 3; ++a)
    {
        bounds[a] = lo[a];
        bounds[3 + a] = hi[a];
    }
}

namespace shape_module_detail
{
using Entry = ParticleModulePropertyBindings<ShapeModule>::Entry;
// The shape type, placementMode and the sweep modes have no entry, and the sweep speeds are
// reached through their scalar alone.
const Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.radius.value", kFloat, m.radius.value),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.radius.spread", kFloat, m.radius.spread),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.radius.speed.scalar", kCurveScalar, m.radius.speed),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.angle", kFloat, m.angle),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.length", kFloat, m.length),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.boxX", kFloat, m.boxX),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.boxY", kFloat, m.boxY),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.boxZ", kFloat, m.boxZ),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.arc.value", kFloat, m.arc.value),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.arc.spread", kFloat, m.arc.spread),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.arc.speed.scalar", kCurveScalar, m.arc.speed),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.m_MeshMaterialIndex", kInt, m.m_MeshMaterialIndex),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.m_MeshNormalOffset", kFloat, m.m_MeshNormalOffset),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.m_MeshScale", kFloat, m.m_MeshScale),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.alignToDirection", kBool, m.alignToDirection),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.randomDirectionAmount", kFloat, m.randomDirectionAmount),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.sphericalDirectionAmount", kFloat, m.sphericalDirectionAmount),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.m_UseMeshMaterialIndex", kBool, m.m_UseMeshMaterialIndex),
    PARTICLE_MODULE_PROPERTY(ShapeModule, "ShapeModule.m_UseMeshColors", kBool, m.m_UseMeshColors),
};
} // namespace shape_module_detail

ShapeModulePropertyBindings::ShapeModulePropertyBindings()
    : ParticleModulePropertyBindings<ShapeModule>(shape_module_detail::kProperties)
{
}
