/*
 * Checks the parts of ShapeModule that need no mesh: value limits, placement and direction for the
 * analytic shapes, arc and radius modes, bounds, serialization and access by property name. Most
 * placement tests set up a shape and run it through EmitFresh, which starts particles along z at a
 * known speed, then compare the buffer with hand-worked numbers. The math helpers behind the
 * placement are tested against the standard library. Random cases check limits or repeatability,
 * not single values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/ParticleSystem/ParticleFastMath.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"

namespace shape_module_tests
{
using particle_module_test::MakeParticles;
namespace fm = particle_fast_math;

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// count particles at the origin moving along z at speed, placed by one call.
void EmitFresh(ShapeModule& shape, ParticleBuffer& particles, size_t count, float speed = 2.0f, UInt64 burstCount = 0)
{
    // MakeParticles comes first because it sets up the buffer the velocities are written to. The
    // starting velocity matters only for its length: Emit turns it into the shape's own direction,
    // so tests expect a speed of 2 by default.
    MakeParticles(particles, count);
    for (size_t i = 0; i < count; ++i)
        particles.velocity[2][i] = speed;
    // A burstCount of 0 stands for count, so the call places a complete burst. Burst spread
    // depends on this, since it divides the arc or the radius by the size of the burst.
    ParticleSystemState state;
    shape.Emit(state, particles, 0.0f, 0.0f, Identity(), 0, true, burstCount ? burstCount : count);
}

// The buffer keeps one array per axis, so the component index comes before the particle index.
Vector3f Position(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]);
}
Vector3f Velocity(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
}

float DegreesOf(const Vector3f& p)
{
    // atan2 gives -180 to 180 degrees, and negative angles are moved up a turn, so -90 becomes
    // 270. The limit of -0.01 lets rounding noise just below zero stay near 0 where it would
    // otherwise turn into almost 360 and fail a comparison with 0.
    float deg = std::atan2(p.y, p.x) * 57.29578f;
    return deg < -0.01f ? deg + 360.0f : deg;
}

TEST(ShapeModule, DefaultsAndChecks)
{
    ShapeModule shape;
    // A default-constructed module is part of the contract: later tests build on the cone type,
    // the full random arc and the speed of 1 without setting them.
    EXPECT_TRUE(shape.GetEnabled());
    EXPECT_EQ(ShapeModule::kConeBase, shape.type);
    EXPECT_EQ(25.0f, shape.angle);
    EXPECT_EQ(1.0f, shape.radius.value);
    EXPECT_EQ(360.0f, shape.arc.value);
    EXPECT_EQ(MultiModeParameter::kRandom, shape.arc.mode);
    EXPECT_EQ(1.0f, shape.arc.speed.GetScalar());
    EXPECT_TRUE(shape.m_UseMeshColors);

    // Each row breaks one field, and CheckConsistency has to bring it back to the nearest limit.
    // NaN is the special case, since it compares false with everything and a plain clamp could let
    // it through; the radius has to become 0.01. The lambdas capture nothing, which is what lets
    // them be stored as function pointers.
    const struct
    {
        void (*set)(ShapeModule&);
        bool (*holds)(const ShapeModule&);
        const char* what;
    } cases[] = {
        {[](ShapeModule& s) { s.radius.value = 0.0f; }, [](const ShapeModule& s) { return s.radius.value == 0.01f; },
         "radius 0 -> 0.01"},
        {[](ShapeModule& s) { s.radius.value = NAN; }, [](const ShapeModule& s) { return s.radius.value == 0.01f; },
         "radius NaN -> 0.01"},
        {[](ShapeModule& s) { s.angle = 120.0f; }, [](const ShapeModule& s) { return s.angle == 90.0f; },
         "angle 120 -> 90"},
        {[](ShapeModule& s) { s.angle = -5.0f; }, [](const ShapeModule& s) { return s.angle == 0.0f; }, "angle -5"},
        {[](ShapeModule& s) { s.arc.value = -10.0f; }, [](const ShapeModule& s) { return s.arc.value == 0.0f; },
         "arc -10 -> 0"},
        {[](ShapeModule& s) { s.arc.value = 400.0f; }, [](const ShapeModule& s) { return s.arc.value == 360.0f; },
         "arc 400"},
        {[](ShapeModule& s) { s.type = 40; }, [](const ShapeModule& s) { return s.type == 16; }, "type 40"},
        {[](ShapeModule& s) { s.type = -1; }, [](const ShapeModule& s) { return s.type == 0; }, "type -1"},
        {[](ShapeModule& s) { s.placementMode = 7; }, [](const ShapeModule& s) { return s.placementMode == 2; },
         "placement"},
        {[](ShapeModule& s) { s.radius.spread = 2.0f; }, [](const ShapeModule& s) { return s.radius.spread == 1.0f; },
         "spread"},
        {[](ShapeModule& s) { s.randomDirectionAmount = -1.0f; },
         [](const ShapeModule& s) { return s.randomDirectionAmount == 0.0f; }, "random amount"},
        {[](ShapeModule& s) { s.boxY = -3.0f; }, [](const ShapeModule& s) { return s.boxY == 0.0f; }, "box"},
        {[](ShapeModule& s) { s.arc.mode = 9; }, [](const ShapeModule& s) { return s.arc.mode == 9; },
         "modes are not clamped"},
    };
    for (const auto& c : cases)
    {
        // A new module for each row, so one row's bad value cannot hide or cause a failure in
        // another.
        ShapeModule s;
        c.set(s);
        s.CheckConsistency();
        EXPECT_TRUE(c.holds(s)) << c.what;
    }
}

TEST(ShapeModule, FastFunctionsFollowTheirPolynomials)
{
    // Sweeps against the library functions: the polynomials are accurate to
    // a few float steps.
    for (float a = -7.0f; a <= 7.0f; a += 0.013f)
    {
        // The sweep from -7 to 7 passes a full turn in both directions (2 pi is about 6.28), so
        // wrapping of the angle is covered as well as the polynomial itself.
        EXPECT_NEAR(std::cos(a), fm::Cos(a), 2e-6f) << a;
        EXPECT_NEAR(std::sin(a), fm::Sin(a), 2e-6f) << a;
    }
    // Negative and positive x with both signs of y reach all four quadrants, and ratios above and
    // below 1 use both branches of the arctangent.
    for (float y = -3.0f; y <= 3.0f; y += 0.07f)
        for (float x : {-2.0f, -0.5f, 0.3f, 1.0f, 4.0f})
            EXPECT_NEAR(std::atan2(y, x), fm::Atan2(y, x), 2e-6f) << y << " " << x;
    for (float s : {0.005f, 0.171f, 0.5f, 1.0f, 3.0f, 27.0f, 1000.0f})
        EXPECT_NEAR(std::cbrt(s), fm::CubeRoot(s), 6e-3f * std::cbrt(s)) << s; // a coarse estimate
    // Exact values of the formulas.
    EXPECT_EQ(2.0f, fm::CubeRoot(8.0f));
    EXPECT_EQ(1.0f, fm::CubeRoot(1.0f));
    EXPECT_EQ(0.0f, fm::Sin(0.0f));
    // The cosine is the sine polynomial taken a quarter turn on, so its value at 0 is the
    // polynomial at 0.25. The test compares with that value and not with 1, which the polynomial
    // need not reach exactly.
    EXPECT_EQ(fm::SinePolynomial(0.25f), fm::Cos(0.0f));
    // At 1 all powers of the argument are 1, so the result is the plain sum of the coefficients,
    // about 0.785398 or a quarter of pi.
    EXPECT_FLOAT_EQ(0.99999946f - 0.33326459f + 0.19881524f - 0.13487266f + 0.083871357f - 0.037013143f + 0.0078625083f,
                    fm::Atan(1.0f));
    // Above 1 the arctangent uses the reciprocal: atan(2) is pi / 2 minus the polynomial at 1 / 2,
    // which keeps the polynomial's argument within 0 to 1.
    EXPECT_EQ(1.5707964f - fm::AtanPolynomial(0.5f), fm::Atan(2.0f));
    // With x negative and y positive the angle is pi minus the first-quadrant one, here 135
    // degrees. With only y negative the sign flips, giving -45 degrees on the next line.
    EXPECT_EQ(fm::kPi - fm::Atan(1.0f), fm::Atan2(1.0f, -1.0f));
    EXPECT_EQ(-fm::Atan(1.0f), fm::Atan2(-1.0f, 1.0f));
    EXPECT_EQ(3.14159274f, fm::Radians(180.0f));
}

// Every analytic shape keeps its particles inside its own box, and the
// directions (without blends) have the start speed and lie in the direction
// box.
TEST(ShapeModule, EveryAnalyticShapePlacesInsideItsBoxWithItsDirections)
{
    const SInt32 types[] = {ShapeModule::kSphere,        ShapeModule::kSphereSurface,
                            ShapeModule::kHemisphere,    ShapeModule::kHemisphereSurface,
                            ShapeModule::kConeBase,      ShapeModule::kBox,
                            ShapeModule::kConeBaseRim,   ShapeModule::kConeVolume,
                            ShapeModule::kConeVolumeRim, ShapeModule::kCircle,
                            ShapeModule::kCircleRim,     ShapeModule::kEdge,
                            ShapeModule::kBoxSurface,    ShapeModule::kBoxEdges};
    for (SInt32 type : types)
    {
        ShapeModule shape;
        shape.type = type;
        shape.radius.value = 2.0f;
        shape.boxX = 1.0f;
        shape.boxY = 2.0f;
        shape.boxZ = 3.0f;
        shape.length = 4.0f;
        shape.angle = 30.0f;
        // A fixed seed that depends on the type makes failures repeatable while the types draw
        // different sequences.
        shape.m_Random.Seed(UInt32(type) * 11u);
        // Travel distances of 0 and 0 make the box cover starting positions only. The first three
        // entries are the minimum corner and the last three the maximum.
        float box[6] = {}, none[2] = {0, 0};
        shape.CalculateBounds(box, Vector3f(1, 1, 1), none);
        // The volume cone's box stops at length x cos(angle) on z, but a
        // particle inside the base leaves more steeply: up to the length.
        if (type == ShapeModule::kConeVolume)
            box[5] = shape.length;
        // The direction box alone: the bounds of a point shape travelling 1.
        ShapeModule directions = shape;
        // With all sizes at zero and a travel of 0 to 1, the bounds that remain show how far a
        // unit direction can reach on each axis. The angle is kept, because it decides how wide a
        // cone's directions spread.
        directions.radius.value = 0.0f;
        directions.length = 0.0f;
        directions.boxX = directions.boxY = directions.boxZ = 0.0f;
        float dir[6] = {}, unit[2] = {0, 1};
        directions.CalculateBounds(dir, Vector3f(1, 1, 1), unit);

        ParticleBuffer particles;
        EmitFresh(shape, particles, 63);
        for (size_t i = 0; i < 63; ++i)
        {
            const Vector3f p = Position(particles, i), v = Velocity(particles, i);
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_GE(p[a], box[a] - 1e-4f) << type << " particle " << i << " axis " << a;
                EXPECT_LE(p[a], box[3 + a] + 1e-4f) << type << " particle " << i << " axis " << a;
                // Velocities are halved because the start speed is 2, which makes them unit
                // directions. The limits are widened to include 0, so a direction box lying wholly
                // on one side of the origin does not reject a zero component.
                EXPECT_GE(v[a] / 2.0f, std::min(dir[a], 0.0f) - 1e-4f) << type << " axis " << a;
                EXPECT_LE(v[a] / 2.0f, std::max(dir[3 + a], 0.0f) + 1e-4f) << type << " axis " << a;
            }
            EXPECT_NEAR(2.0f, Magnitude(v), 1e-4f) << type;
        }
        if (type == ShapeModule::kBoxSurface || type == ShapeModule::kBoxEdges)
            for (size_t i = 0; i < 63; ++i)
            {
                const Vector3f p = Position(particles, i);
                // Half sizes are 0.5, 1 and 1.5, which is 0.5 * (a + 1) for axis a. A point on a
                // face touches the limit on at least one axis and a point on an edge on at least
                // two; a corner touches three, so the check is a minimum.
                int onFace = 0;
                for (int a = 0; a < 3; ++a)
                    onFace += std::fabs(std::fabs(p[a]) - 0.5f * (a + 1)) < 1e-6f;
                EXPECT_GE(onFace, type == ShapeModule::kBoxSurface ? 1 : 2) << type << " " << i;
            }
        if (type == ShapeModule::kSphere)
        {
            // With radius 2 this keeps particles at least about 0.34 from the centre, where an
            // offset would be too short to give a reliable direction.
            for (size_t i = 0; i < 63; ++i)
                EXPECT_GE(Magnitude(Position(particles, i)), 2.0f * 0.1709f) << "never the centre";
        }
    }
}

TEST(ShapeModule, ArcModesSpreadAndSnapTheAngles)
{
    // A full circle is divided by the count, 360 / 4 = 90, since 0 and 360 are the same place. A
    // partial arc is divided by one less, 180 / 2 = 90, so both ends are used. A single particle
    // has to land on 0, where dividing by one less would divide by zero. In the random row a
    // spread of 0.25 allows only steps of 0.25 * 360 = 90 degrees.
    const struct
    {
        SInt32 mode;
        float arc;
        float spread;
        size_t count;
        std::vector<float> degrees; // empty: only multiples of 90
    } cases[] = {
        {MultiModeParameter::kBurstSpread, 360.0f, 0.0f, 4, {0, 90, 180, 270}},
        {MultiModeParameter::kBurstSpread, 180.0f, 0.0f, 3, {0, 90, 180}},
        {MultiModeParameter::kBurstSpread, 180.0f, 0.0f, 1, {0}},
        {MultiModeParameter::kRandom, 360.0f, 0.25f, 40, {}},
    };
    for (const auto& c : cases)
    {
        ShapeModule shape;
        shape.type = ShapeModule::kCircleRim;
        shape.arc.value = c.arc;
        shape.arc.mode = c.mode;
        shape.arc.spread = c.spread;
        ParticleBuffer particles;
        EmitFresh(shape, particles, c.count);
        for (size_t i = 0; i < c.count; ++i)
        {
            const float deg = DegreesOf(Position(particles, i));
            if (c.degrees.empty())
            {
                // The angle itself is random, so it is compared with its nearest multiple of 90. A
                // value just under 360 rounds to 360 and passes too.
                const float snapped = std::round(deg / 90.0f) * 90.0f;
                EXPECT_NEAR(snapped, deg, 1e-3f) << i;
            }
            else
                EXPECT_NEAR(c.degrees[i], deg, 1e-3f) << c.arc << " particle " << i;
        }
    }
    // Edge spread over three particles: -r, 0, r.
    ShapeModule edge;
    // For an edge the spread mode sits on the radius, not the arc. Radius 2 gives a line from -2
    // to 2, and three particles divide it into two steps of 2.
    edge.type = ShapeModule::kEdge;
    edge.radius.value = 2.0f;
    edge.radius.mode = MultiModeParameter::kBurstSpread;
    ParticleBuffer particles;
    EmitFresh(edge, particles, 3);
    EXPECT_FLOAT_EQ(-2.0f, particles.position[0][0]);
    EXPECT_FLOAT_EQ(0.0f, particles.position[0][1]);
    EXPECT_FLOAT_EQ(2.0f, particles.position[0][2]);
    // An edge emits along y, so the start speed moves from z to y with its length unchanged.
    EXPECT_FLOAT_EQ(2.0f, particles.velocity[1][0]);
}

TEST(ShapeModule, LoopAndPingPongSweepTheArcAndAnEmptyArcStaysFinite)
{
    ShapeModule shape;
    shape.type = ShapeModule::kCircleRim;
    shape.arc.mode = MultiModeParameter::kLoop;
    ParticleSystemSettings settings;
    ParticleSystemState state;
    // At the default speed of 1, 1.25 seconds advance the phase by 1.25 turns. The phase is kept
    // unwrapped, and the previous value is stored beside it.
    shape.UpdatePhases(settings, state, 1.25f); // a quarter past one turn
    EXPECT_FLOAT_EQ(1.25f, shape.m_ArcPhase);
    EXPECT_FLOAT_EQ(0.0f, shape.m_ArcPhasePrevious);
    ParticleBuffer particles;
    // Only the fraction of the phase counts when placing: 1.25 turns leave 0.25, which is 90
    // degrees. All four particles share that angle because loop mode follows the phase and draws
    // nothing at random.
    EmitFresh(shape, particles, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(90.0f, DegreesOf(Position(particles, i)), 1e-3f);

    // Ping-pong: 1.5 ranges in maps to half the range (arc 180, 0.75 turns).
    shape.arc.mode = MultiModeParameter::kPingPong;
    // 0.75 turns are 270 degrees, or 1.5 times the arc of 180. Going up the range and half way
    // back gives 90. Both phases are set alike, so a blend between them gives the same angle.
    shape.arc.value = 180.0f;
    shape.m_ArcPhase = shape.m_ArcPhasePrevious = 0.75f;
    EmitFresh(shape, particles, 4);
    EXPECT_NEAR(90.0f, DegreesOf(Position(particles, 0)), 1e-3f);

    // The phase is still 0.75 here while the range is zero. Dividing the phase by that range would
    // give a value that is not finite, so both modes have to fall back to angle 0.
    for (SInt32 mode : {SInt32(MultiModeParameter::kLoop), SInt32(MultiModeParameter::kPingPong)})
    {
        shape.arc.mode = mode;
        shape.arc.value = 0.0f;
        EmitFresh(shape, particles, 4);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_TRUE(IsFinite(Position(particles, i))) << mode;
            EXPECT_NEAR(0.0f, DegreesOf(Position(particles, i)), 1e-3f);
        }
    }
}

TEST(ShapeModule, DirectionBlendsAndFallbacks)
{
    // A zero box with full spherical blend: the zero offset gives (1, 0, 0).
    ShapeModule box;
    // All particles sit at the centre, so there is no offset to take a spherical direction from.
    // The fallback is the x axis, and with speed 2 the velocity is (2, 0, 0).
    box.type = ShapeModule::kBox;
    box.boxX = box.boxY = box.boxZ = 0.0f;
    box.sphericalDirectionAmount = 1.0f;
    ParticleBuffer particles;
    EmitFresh(box, particles, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(CompareApproximately(Vector3f(2, 0, 0), Velocity(particles, i), 1e-6f)) << i;

    // Half a random direction shortens the speed of most particles.
    ShapeModule sphere;
    sphere.type = ShapeModule::kSphere;
    // The blended direction is not brought back to unit length. Mixing two unit vectors half and
    // half gives length 1 only if they point the same way, so the speed can drop below 2 but not
    // rise above it.
    sphere.randomDirectionAmount = 0.5f;
    EmitFresh(sphere, particles, 32);
    int shorter = 0;
    for (size_t i = 0; i < 32; ++i)
    {
        EXPECT_LE(Magnitude(Velocity(particles, i)), 2.0f + 1e-4f);
        shorter += Magnitude(Velocity(particles, i)) < 1.99f;
    }
    // The draws are random, so the test asks only that more than half of the 32 particles are
    // clearly slower.
    EXPECT_GT(shorter, 16);

    // The cone base blends its own disc direction: speed is the cone's.
    ShapeModule cone;
    // A default module is a cone base. Even with the random amount at its maximum the speed stays
    // 2, unlike the sphere above, since the blend happens before the cone direction is formed.
    cone.randomDirectionAmount = 1.0f;
    EmitFresh(cone, particles, 16);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(2.0f, Magnitude(Velocity(particles, i)), 1e-4f);
}

TEST(ShapeModule, AlignmentAnglesAndAxisOfRotation)
{
    ShapeModule edge;
    edge.type = ShapeModule::kEdge; // direction (0, 1, 0)
    edge.alignToDirection = true;
    ParticleBuffer particles;
    EmitFresh(edge, particles, 4);
    // g = 0: (c, s) = (0, 1), w = 0: x = atan2(-1, 0), y = atan2(-1, -0).
    EXPECT_NEAR(-1.5707964f, particles.rotation[0][0], 1e-6f);
    EXPECT_NEAR(-1.5707964f, particles.rotation[1][0], 1e-6f);
    // Axis (-d.y, d.x, 0) = (-1, 0, 0).
    EXPECT_EQ(-1.0f, particles.axisOfRotation[0][0]);
    // A box direction (0, 0, 1) gives no axis from d: the offset's instead.
    ShapeModule box;
    // Direction (0, 0, 1) has no x or y part, so (-d.y, d.x, 0) has no length and cannot be an
    // axis. The particle's offset takes its place: an offset of (0.3, 0.4) gives the axis (-0.8,
    // 0.6, 0).
    box.type = ShapeModule::kBox;
    EmitFresh(box, particles, 4);
    const Vector3f p = Position(particles, 0);
    const Vector3f expected = NormalizeSafe(Vector3f(-p.y, p.x, 0));
    EXPECT_TRUE(CompareApproximately(
        expected,
        Vector3f(particles.axisOfRotation[0][0], particles.axisOfRotation[1][0], particles.axisOfRotation[2][0]),
        1e-5f));
}

TEST(ShapeModule, ReseedingRepeatsThePlacements)
{
    ShapeModule shape;
    shape.type = ShapeModule::kSphere;
    ParticleSystemSettings settings;
    settings.randomSeed = 1234;
    // ResetSeed runs before both emissions. Without the second call the generator would go on from
    // where the first emission left it, and the placements would differ. The positions are
    // compared exactly, because equal draws go through equal arithmetic.
    shape.ResetSeed(settings);
    ParticleBuffer first, second;
    EmitFresh(shape, first, 8);
    shape.ResetSeed(settings);
    EmitFresh(shape, second, 8);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Position(first, i), Position(second, i));
}

TEST(ShapeModule, BoundsByType)
{
    // With radius 2 and a travel of 1, the sphere reaches 3 on each axis, and the hemisphere the
    // same but nothing below z 0. The 1 x 2 x 3 box has half sizes 0.5, 1 and 1.5 and emits along
    // z, so a travel of 2 raises only its upper z, to 3.5. Edge and circle get a thickness of 0.1
    // on their flat axes, while the cone base with no travel stays flat.
    const struct
    {
        SInt32 type;
        float randomDirection;
        float d0, d1;
        float min[3], max[3];
    } cases[] = {
        {ShapeModule::kSphere, 0, 0, 1, {-3, -3, -3}, {3, 3, 3}},
        {ShapeModule::kHemisphere, 0, 0, 1, {-3, -3, 0}, {3, 3, 3}},
        {ShapeModule::kBox, 0, 0, 2, {-0.5f, -1, -1.5f}, {0.5f, 1, 3.5f}},
        {ShapeModule::kBox, 0.5f, -2, -1, {-2, -2, -2.5f}, {2, 2, 2.5f}},
        {ShapeModule::kEdge, 0, 0, 1, {-2, -0.1f, -0.1f}, {2, 1.1f, 0.1f}},
        {ShapeModule::kCircle, 0, 0, 0, {-2, -2, -0.1f}, {2, 2, 0.1f}},
        {ShapeModule::kConeBase, 0, 0, 0, {-2, -2, 0}, {2, 2, 0}},
    };
    for (const auto& c : cases)
    {
        ShapeModule shape;
        shape.type = c.type;
        shape.radius.value = 2.0f;
        shape.boxX = 1.0f;
        shape.boxY = 2.0f;
        shape.boxZ = 3.0f;
        shape.randomDirectionAmount = c.randomDirection;
        // The distances are written to as well as read, so each case needs its own copy.
        float bounds[6] = {}, distances[2] = {c.d0, c.d1};
        shape.CalculateBounds(bounds, Vector3f(1, 1, 1), distances);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.min[a], bounds[a], 1e-5f) << c.type << " axis " << a;
            EXPECT_NEAR(c.max[a], bounds[3 + a], 1e-5f) << c.type << " axis " << a;
        }
        // With a random direction the sign of the travel has no meaning, so -2 and -1 come back as
        // 2 and 1. Callers that use the array again see the changed values.
        if (c.randomDirection > 0.0f)
        {
            EXPECT_EQ(2.0f, distances[0]);
            EXPECT_EQ(1.0f, distances[1]);
        }
    }
    // The cone's direction box: sin A wide, z to 1.
    ShapeModule cone;
    // On x the scale of 2 doubles the radius of 1, and the travel of 2 adds 2 * sin(30) = 1, which
    // gives -3. On z the directions reach up to 1, so the top is at 2.
    cone.radius.value = 1.0f;
    cone.angle = 30.0f;
    float bounds[6] = {}, distances[2] = {0, 2};
    cone.CalculateBounds(bounds, Vector3f(2, 1, 1), distances);
    EXPECT_NEAR(-2.0f - 1.0f, bounds[0], 1e-5f);
    EXPECT_NEAR(2.0f, bounds[5], 1e-5f);
}

TEST(ShapeModuleTransfer, RoundTripThroughEveryReader)
{
    // Stored values differ from the defaults wherever the callback checks them, except for the
    // arc, so a field that a reader skips shows up as its default. The arc is written as 500 and
    // has to read back as 360 through each reader.
    ShapeModule stored;
    stored.type = ShapeModule::kBoxEdges;
    stored.radius.value = 3.0f;
    stored.radius.mode = MultiModeParameter::kPingPong;
    stored.radius.speed.Reset(kMinMaxCurveConstant, 2.5f);
    stored.arc.value = 500.0f; // clamped after reading
    stored.arc.spread = 0.25f;
    stored.boxZ = 4.0f;
    stored.m_Mesh = PPtr<Mesh>::FromInstanceID(0);
    stored.m_MeshScale = 2.0f;
    stored.alignToDirection = true;
    stored.m_UseMeshColors = false;
    stored.randomDirectionAmount = 0.75f;
    stored.sphericalDirectionAmount = 0.5f;
    particle_module_test::ReadThroughEveryReader(stored,
                                                 [](const ShapeModule& read, const char* reader)
                                                 {
                                                     EXPECT_EQ(ShapeModule::kBoxEdges, read.type) << reader;
                                                     EXPECT_EQ(3.0f, read.radius.value) << reader;
                                                     EXPECT_EQ(MultiModeParameter::kPingPong, read.radius.mode)
                                                         << reader;
                                                     EXPECT_EQ(2.5f, read.radius.speed.GetScalar()) << reader;
                                                     EXPECT_EQ(360.0f, read.arc.value) << reader;
                                                     EXPECT_EQ(0.25f, read.arc.spread) << reader;
                                                     EXPECT_EQ(4.0f, read.boxZ) << reader;
                                                     EXPECT_EQ(2.0f, read.m_MeshScale) << reader;
                                                     EXPECT_TRUE(read.alignToDirection) << reader;
                                                     EXPECT_FALSE(read.m_UseMeshColors) << reader;
                                                     EXPECT_EQ(0.75f, read.randomDirectionAmount) << reader;
                                                     EXPECT_EQ(0.5f, read.sphericalDirectionAmount) << reader;
                                                 });
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    // The version number decides which conversions run on reading. The old layouts below stand for
    // versions 2 and 3, so a layout change that raises it needs a matching conversion.
    EXPECT_EQ(4, tree.Root().Node().m_Version);
    EXPECT_STREQ("MultiModeParameter", settings_test::FindChild(tree.Root(), "radius").Type());
    EXPECT_STREQ("PPtr<SkinnedMeshRenderer>", settings_test::FindChild(tree.Root(), "m_SkinnedMeshRenderer").Type());
}

// Version 3 kept the radius and arc as floats, version 2 a random-direction
// flag.
template <int kVersion> struct OldShape
{
    SInt32 type = ShapeModule::kSphere;
    float radius = 2.0f;
    bool randomDirection = true;
    // The type name matches the current module's, so the old layout is read as an earlier version
    // of the same type.
    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Fields go out in the order of the old stream. Align pads after the single-byte flag, so
        // the four-byte values that follow start on their boundary.
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.SetVersion(kVersion);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        // Version 3 writes no flag at all, which is how the reader's two cases are told apart.
        if (kVersion <= 2)
            transfer.Transfer(randomDirection, "randomDirection");
    }
};

TEST(ShapeModuleTransfer, OlderStreamsConvertRadiusArcAndRandomDirection)
{
    OldShape<3> v3;
    // The target starts with values that differ from the expected ones, which shows which fields
    // the conversion overwrites and which it leaves alone.
    ShapeModule a;
    a.randomDirectionAmount = 0.25f;
    a.arc.value = 90.0f;
    a.arc.mode = MultiModeParameter::kLoop;
    settings_test::ReadThroughTypeTree(v3, a);
    // The old float becomes the value of the new parameter, while mode and speed take their
    // defaults of random and 1. The arc is missing from the stream, so it is reset to a full
    // random circle and does not keep the 90 and loop mode set above.
    EXPECT_EQ(2.0f, a.radius.value);
    EXPECT_EQ(MultiModeParameter::kRandom, a.radius.mode);
    EXPECT_EQ(1.0f, a.radius.speed.GetScalar());
    EXPECT_EQ(360.0f, a.arc.value); // absent: 360
    EXPECT_EQ(MultiModeParameter::kRandom, a.arc.mode);
    // With no flag in a version 3 stream the conversion must not touch the amount, so 0.25 stays.
    EXPECT_EQ(0.25f, a.randomDirectionAmount);

    OldShape<2> v2;
    ShapeModule b;
    settings_test::ReadThroughTypeTree(v2, b);
    EXPECT_EQ(1.0f, b.randomDirectionAmount);
    v2.randomDirection = false;
    ShapeModule c;
    // The amount starts at 0.5 to show that a false flag writes 0 and is not simply skipped. A
    // true flag gives the full amount of 1.
    c.randomDirectionAmount = 0.5f;
    settings_test::ReadThroughTypeTree(v2, c);
    EXPECT_EQ(0.0f, c.randomDirectionAmount);
}

TEST(ShapeModuleProperties, ReadAndWriteByName)
{
    ShapeModulePropertyBindings bindings;
    // The indices run from 0 to 19, and the last name checked below is number 19. Adding or
    // reordering a property changes these fixed numbers.
    EXPECT_EQ(20, bindings.GetCount());
    ShapeModule shape;
    const int radius = bindings.FindIndex("ShapeModule.radius.value");
    ASSERT_EQ(1, radius);
    // A write by property does not run CheckConsistency, so a radius of 0 stays, although the same
    // value would become 0.01 there.
    bindings.SetFloatValue(shape, radius, 0.0f);
    EXPECT_EQ(0.0f, shape.radius.value); // stored as given: no clamp
    const int enabled = bindings.FindIndex("ShapeModule.enabled");
    // A flag written as a float is judged by its size, not its sign: 0.0005 is close enough to
    // zero to mean off, while -0.002 means on. Reading it back gives exactly 1, not the number
    // written.
    bindings.SetFloatValue(shape, enabled, 0.0005f);
    EXPECT_FALSE(shape.GetEnabled());
    bindings.SetFloatValue(shape, enabled, -0.002f);
    EXPECT_EQ(1.0f, bindings.GetFloatValue(shape, enabled));
    bindings.SetFloatValue(shape, bindings.FindIndex("ShapeModule.arc.speed.scalar"), 3.0f);
    EXPECT_EQ(3.0f, shape.arc.speed.GetScalar());
    // Integer properties drop the fraction, so 2.7 becomes 2 and is not rounded to 3.
    bindings.SetFloatValue(shape, bindings.FindIndex("ShapeModule.m_MeshMaterialIndex"), 2.7f);
    EXPECT_EQ(2, shape.m_MeshMaterialIndex);
    // Only single values can be bound. The name of the whole radius parameter is not one of them,
    // and a name that is not found gives -1.
    EXPECT_EQ(-1, bindings.FindIndex("ShapeModule.radius"));
    // An index outside the range reads as 0. Writing to -1, the result of a failed lookup, has to
    // return without touching a property.
    EXPECT_EQ(0.0f, bindings.GetFloatValue(shape, 99));
    bindings.SetFloatValue(shape, -1, 5.0f);
    EXPECT_STREQ("ShapeModule.m_UseMeshColors", bindings.GetName(19));
}
} // namespace shape_module_tests
