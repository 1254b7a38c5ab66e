/*
 * Turns two samples of a clip into the root motion of one frame: a displacement, its velocities
 * and, for humanoids, the movement of the feet. The motion transform comes from the clip's motion
 * curves or else is derived from the root curves, and whatever it leaves out stays in the root
 * relative to it. That relative root is loop blended, the displacement is taken across loop
 * borders, and both are mirrored if needed. The record's deltaTime is set before the velocities,
 * which divide by it.
 */
#include "Runtime/Animation/ossira/animation/ClipRootMotion.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/Animation/ossira/skeleton/SkeletonAxes.h"

namespace ossira
{
namespace clip_root_motion_detail
{
using math::float4;
using math::xform;

const float4 kUnitScale(1.0f, 1.0f, 1.0f, 1.0f);

inline float4 Lanes(const float4& a, const float4& b)
{
    return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}

inline float4 Cross(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

inline float Length3(const float4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Sets the scale to one, so Mul, InvMul and the other helpers built on it drop the scale of their
// inputs. A caller that needs the scale restores it, as XFormAddCycles does.
inline xform Make(const float4& t, const float4& q)
{
    xform x;
    x.t = math::float3(t.x, t.y, t.z, 0.0f);
    x.q = q;
    x.s = kUnitScale;
    return x;
}

// A ∘ B on translation and rotation.
inline xform Mul(const xform& a, const xform& b)
{
    return Make(a.t + quatMulVec(a.q, b.t), math::quatMul(a.q, b.q));
}

// A⁻¹ ∘ B.
inline xform InvMul(const xform& a, const xform& b)
{
    const float4 c = math::quatConj(a.q);
    return Make(quatMulVec(c, b.t - a.t), math::quatMul(c, b.q));
}

// The share u of d: nothing at 0, all of d at 1. Scaling x, y and z while keeping w scales the
// tangent of the half angle, not the angle itself: half of a 90 degree turn has tangent 0.5 and
// comes out near 53 degrees, not 45.
inline xform Weight(const xform& d, float u)
{
    return Make(d.t * u, math::quatNormalize(float4(u * d.q.x, u * d.q.y, u * d.q.z, d.q.w)));
}

// The rotation about +Y closest to q.
inline float4 Heading(const float4& q)
{
    const float4 up(0.0f, 1.0f, 0.0f, 0.0f);
    const float4 u = quatMulVec(q, up);
    const float4 cross = Cross(u, up);
    // For a unit q, f is the unnormalized shortest turn from the tilted up axis u back to +Y.
    // Applied after q it removes the tilt, so p is a turn about Y and only its y and w matter.
    const float4 f(cross.x, cross.y, cross.z, math::dot(u, up) + Length3(u));
    const float4 p = math::quatMul(f, q);
    return math::quatNormalize(float4(0.0f, p.y, 0.0f, p.w));
}

// The height of the lower of two feet placed under p.
inline float LowerFootY(const xform& p, const float4& left, const float4& right)
{
    const float4 l = p.t + quatMulVec(p.q, Lanes(p.s, left));
    const float4 r = p.t + quatMulVec(p.q, Lanes(p.s, right));
    return std::fmin(l.y, r.y);
}

// The start foot moved back by the goal's loop difference.
inline float4 StopFoot(const xform& startFoot, const xform& goalDelta)
{
    // This is the translation of the inverted goalDelta. The delta leads from the stop foot to the
    // start foot, so undoing it on the start foot gives the foot at the stop.
    const float4 back = quatMulVec(math::quatConj(goalDelta.q), -goalDelta.t);
    return startFoot.t + quatMulVec(startFoot.q, back);
}

inline float OffsetHalfAngle(float degrees)
{
    const float pi = 3.14159265f;
    const float twoPi = 6.2831855f;
    const float theta = degrees * 0.017453292f;
    const float a = std::fabs(theta) + pi;
    // Wraps the angle into a half turn either way, then halves it: 270 degrees becomes -90 and
    // returns about -0.785. The clamp stays just short of a quarter turn, since the caller takes
    // the tangent of the result.
    const float wrapped = ((a - std::trunc(a / twoPi) * twoPi) - pi) * (theta < 0.0f ? -1.0f : 1.0f);
    return std::fmin(std::fmax(wrapped * 0.5f, -1.5707954f), 1.5707954f);
}

// Loop counts from times far out of range stay representable. A time past
// the float range (a playable time set above it) counts no loops: its count
// is infinite or, as a difference of two such, not a number, which the
// clamp would turn into a million cycles every frame.
inline SInt32 LoopCount(float loops)
{
    if (!std::isfinite(loops))
        return 0;
    // The bound also limits work, because XFormPower takes one step per loop. It keeps the
    // conversion to SInt32 in range too.
    return SInt32(std::fmin(std::fmax(loops, -1048576.0f), 1048576.0f));
}

inline float PolynomialAtan(float x)
{
    // The polynomial serves only -1 to 1. Beyond that the identity atan(x) = ±pi/2 - atan(1/x)
    // brings the argument into range, so the recursion goes one level deep. An infinite x gives
    // 1/x = 0 and thus exactly the quarter turn.
    if (std::fabs(x) > 1.0f)
        return (x < 0.0f ? -1.5707964f : 1.5707964f) - PolynomialAtan(1.0f / x);
    const float x2 = x * x;
    return x * (0.99999946f +
                x2 * (-0.3332646f +
                      x2 * (0.19881524f +
                            x2 * (-0.13487266f + x2 * (0.08387136f + x2 * (-0.037013143f + x2 * 0.007862508f))))));
}

// Reflection in the plane x = 0: the translation changes its x sign, and the rotation its y and z
// signs.
inline xform MirrorX(const xform& x)
{
    return Make(Lanes(x.t, float4(-1.0f, 1.0f, 1.0f, 0.0f)), Lanes(x.q, float4(1.0f, -1.0f, -1.0f, 1.0f)));
}

inline xform MirrorFoot(const xform& x)
{
    const float4 q = Lanes(x.q, float4(1.0f, -1.0f, -1.0f, 1.0f));
    // Beyond the reflection done by MirrorX, the foot gets a half turn about its own Y axis.
    return Make(Lanes(x.t, float4(-1.0f, 1.0f, 1.0f, 0.0f)),
                math::quatNormalize(math::quatMul(q, float4(0.0f, 1.0f, 0.0f, 0.0f))));
}

// speeds[0] is distance per second and speeds[1] radians per second, built from a separate half
// angle for each axis. deltaTime must not be zero; a negative one gives negative speeds.
inline void FootSpeeds(const xform& foot, float deltaTime, float speeds[2])
{
    const float w = std::fabs(foot.q.w) < 1e-6f ? 1e-6f : foot.q.w;
    const float4 angles(2.0f * std::atan(foot.q.x / w), 2.0f * std::atan(foot.q.y / w), 2.0f * std::atan(foot.q.z / w),
                        0.0f);
    speeds[0] = Length3(foot.t) / deltaTime;
    speeds[1] = Length3(angles) / deltaTime;
}
} // namespace clip_root_motion_detail

using clip_root_motion_detail::InvMul;
using clip_root_motion_detail::Mul;

// Multiplies step by step, so the cost grows with n and the rotation is not normalized on the way.
math::xform XFormPower(const math::xform& x, SInt32 n)
{
    math::xform r;
    for (SInt32 i = 0; i < n; ++i)
    {
        r.t = r.t + quatMulVec(r.q, x.t);
        r.q = math::quatMul(r.q, x.q);
    }
    return r;
}

math::xform XFormAddCycles(const math::xform& x, const math::xform& start, const math::xform& stop, SInt32 n,
                           float speed)
{
    if (n == 0)
        return x;
    math::xform cycle;
    // The cycle leads from start to stop when n and speed have the same sign, otherwise back. With
    // start at z 0, stop at z 2 and x at z 0.5, three loops at speed 1 give 6.5, while n = -1 at
    // speed 1 gives -1.5. Playing in reverse with rising time has n > 0 and speed < 0, so it steps
    // back as well.
    if ((n < 0) == (speed < 0.0f))
    {
        cycle.q = math::quatMul(stop.q, math::quatConj(start.q));
        cycle.t = stop.t + quatMulVec(cycle.q, -start.t);
    }
    else
    {
        cycle.q = math::quatMul(start.q, math::quatConj(stop.q));
        cycle.t = start.t + quatMulVec(cycle.q, -stop.t);
    }
    // The smallest SInt32 has no positive counterpart, so it takes the largest value instead of
    // overflowing.
    const SInt32 count =
        n > 0 ? n : (n == std::numeric_limits<SInt32>::min() ? std::numeric_limits<SInt32>::max() : -n);
    math::xform result = Mul(XFormPower(cycle, count), x);
    // Mul returned unit scale; the scale of x is put back.
    result.s = x.s;
    return result;
}

// Gives axis times angle over record.deltaTime, in radians per second. For a 90 degree turn about
// Y, s is 0.7071, the tangent 1 and the angle 1.5708; over 0.5 seconds that makes y about 3.14.
// The cosine is taken as a positive root, so deltaRotation should have w >= 0. A zero rotation or
// zero time gives zero velocity, which avoids a division by zero.
void MotionRecordSetAngularVelocity(MotionBlendRecord& record, const math::float4& deltaRotation)
{
    const math::float4 q = math::quatNormalize(deltaRotation);
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s == 0.0f || record.deltaTime == 0.0f)
    {
        record.angularVelocity = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    // A half turn (s rounding to 1 or just above) is an infinite tangent.
    const float tangent = s < 1.0f ? s / std::sqrt(1.0f - s * s) : std::numeric_limits<float>::infinity();
    const float angle = 2.0f * clip_root_motion_detail::PolynomialAtan(tangent);
    const float k = angle / (s * record.deltaTime);
    record.angularVelocity = math::float4(q.x * k, q.y * k, q.z * k, 0.0f);
}

// Reads record.deltaTime, which must already be set. A zero there gives zero velocities.
void MotionRecordSetVelocities(MotionBlendRecord& record, const math::xform& delta)
{
    if (record.deltaTime == 0.0f)
        record.velocity = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    else
        record.velocity = math::float4(delta.t.x / record.deltaTime, delta.t.y / record.deltaTime,
                                       delta.t.z / record.deltaTime, 0.0f);
    MotionRecordSetAngularVelocity(record, delta.q);
}

void EvaluateClipRootMotion(const ClipMuscleConstant* constant, const ClipMuscleInput* input,
                            const float* previousValues, const float* currentValues, MotionBlendRecord& record,
                            bool humanoid)
{
    using namespace clip_root_motion_detail;
    // The reset comes before the early return, so a clip without motion, root curves or a humanoid
    // leaves a record in its reset state and not last frame's values.
    MotionRecordReset(record);
    const bool fromCurves = HasMotionCurves(constant);
    if (!fromCurves && !HasRootCurves(constant) && !humanoid)
        return;

    // Normalized times and loop counts of both samples.
    const float cycle = constant->m_CycleOffset + input->m_CycleOffset;
    float loopsPrevious, loopsCurrent;
    float up = std::modf(cycle + input->m_PreviousTime, &loopsPrevious);
    float uc = std::modf(cycle + input->m_Time, &loopsCurrent);
    if (constant->m_LoopTime)
    {
        // modf keeps the sign, so without a cycle offset time -0.25 gives the fraction -0.25,
        // which becomes 0.75 here.
        if (input->m_Time < 0.0f)
        {
            up += 1.0f;
            uc += 1.0f;
        }
    }
    else
    {
        // Without looping the cycle offset plays no part, and the sample stays at the clip's ends.
        up = std::fmin(std::fmax(input->m_PreviousTime, 0.0f), 1.0f);
        uc = std::fmin(std::fmax(input->m_Time, 0.0f), 1.0f);
        loopsPrevious = loopsCurrent = 0.0f;
    }
    // Reverse play runs through the clip from its end, so a fraction of 0.25 stands for 0.75. Both
    // fractions serve only as weights for the loop blend below.
    if (std::signbit(input->m_Speed))
    {
        up = 1.0f - up;
        uc = 1.0f - uc;
    }

    // The root is read even when motion curves exist, because the pose needs it relative to the
    // motion.
    const xform rootPrev = GetXFormFromValues(constant, previousValues, kRootSlot);
    const xform rootCur = GetXFormFromValues(constant, currentValues, kRootSlot);
    xform leftPrev, rightPrev, leftCur, rightCur;
    if (humanoid)
    {
        leftPrev = GetXFormFromValues(constant, previousValues, kGoalSlot);
        rightPrev = GetXFormFromValues(constant, previousValues, kGoalSlot + 7);
        leftCur = GetXFormFromValues(constant, currentValues, kGoalSlot);
        rightCur = GetXFormFromValues(constant, currentValues, kGoalSlot + 7);
    }

    xform motionStart, motionStop, motionPrev, motionCur;
    if (fromCurves)
    {
        motionStart = GetXFormFromDeltaStart(constant, kMotionSlot);
        motionStop = GetXFormFromDeltaStop(constant, kMotionSlot);
        motionPrev = GetXFormFromValues(constant, previousValues, kMotionSlot);
        motionCur = GetXFormFromValues(constant, currentValues, kMotionSlot);
    }
    else
    {
        motionStart = GetXFormFromDeltaStart(constant, kRootSlot);
        motionStop = GetXFormFromDeltaStop(constant, kRootSlot);
        motionCur = rootCur;
        motionPrev = rootPrev;
        xform* four[4] = {&motionStart, &motionStop, &motionCur, &motionPrev};
        // Only the heading counts as motion; the tilt of the root remains in relPrev and relCur.
        // The same steps are applied to all four transforms to keep them comparable.
        for (xform* m : four)
            m->q = Heading(m->q);

        if (humanoid && constant->m_HeightFromFeet)
        {
            // Lowers each height to the lowest of root and feet. This has to precede the level
            // offset, which is computed from motionStart.t.y. The stop feet are not stored and
            // come from StopFoot.
            const human::HumanPose& deltaPose = constant->m_DeltaPose;
            motionStart.t.y = std::fmin(motionStart.t.y, LowerFootY(constant->m_StartX, constant->m_LeftFootStartX.t,
                                                                    constant->m_RightFootStartX.t));
            motionStop.t.y = std::fmin(motionStop.t.y,
                                       LowerFootY(constant->m_StopX,
                                                  StopFoot(constant->m_LeftFootStartX, deltaPose.m_GoalArray[0].m_X),
                                                  StopFoot(constant->m_RightFootStartX, deltaPose.m_GoalArray[1].m_X)));
            motionCur.t.y = std::fmin(motionCur.t.y, LowerFootY(rootCur, leftCur.t, rightCur.t));
            motionPrev.t.y = std::fmin(motionPrev.t.y, LowerFootY(rootPrev, leftPrev.t, rightPrev.t));
        }

        float level = constant->m_Level;
        // The start then ends up exactly at m_Level: with level 0.1 and start height 0.9 the
        // offset is -0.8. In the same way the XZ flag puts the start at x = z = 0.
        if (constant->m_KeepOriginalPositionY)
            level -= motionStart.t.y;
        const float4 offset = constant->m_KeepOriginalPositionXZ
                                  ? float4(-motionStart.t.x, level, -motionStart.t.z, 0.0f)
                                  : float4(0.0f, level, 0.0f, 0.0f);
        float sine, cosine;
        AxesFastSinCos(OffsetHalfAngle(constant->m_OrientationOffsetY), sine, cosine);
        float4 yaw = math::quatNormalize(float4(0.0f, sine / cosine, 0.0f, 1.0f));
        // Cancels the start's own heading, so that after the loop below motionStart faces along
        // the yaw offset alone.
        if (constant->m_KeepOriginalOrientation)
            yaw = math::quatNormalize(math::quatMul(yaw, math::quatConj(motionStart.q)));
        for (xform* m : four)
        {
            m->t = m->t + offset;
            m->q = math::quatNormalize(math::quatMul(yaw, m->q));
        }

        // A component held at its start value no longer moves the object; the root's movement in
        // it passes to relPrev and relCur and so shows in the pose. This follows the offsets, so
        // the copied start values are the final ones.
        xform* baked[3] = {&motionStop, &motionCur, &motionPrev};
        for (xform* m : baked)
        {
            if (constant->m_LoopBlendOrientation)
                m->q = motionStart.q;
            if (constant->m_LoopBlendPositionY)
                m->t.y = motionStart.t.y;
            if (constant->m_LoopBlendPositionXZ)
            {
                m->t.x = motionStart.t.x;
                m->t.z = motionStart.t.z;
            }
        }
        record.pivotScale = constant->m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // Motion followed by this relative transform gives the root again, which is why anything taken
    // out of the motion above reappears here.
    xform relPrev = InvMul(motionPrev, rootPrev);
    xform relCur = InvMul(motionCur, rootCur);

    if (constant->m_LoopTime && constant->m_LoopBlend)
    {
        // d leads from the relative root at the stop to the one at the start. Weighted by the
        // fraction, it changes nothing at 0 and closes the gap fully at 1, so the end of a loop
        // meets its beginning. The feet are treated likewise with their goal deltas. relPrev is
        // needed only for the feet, hence only for humanoids.
        const xform d = InvMul(InvMul(motionStop, constant->m_StopX), InvMul(motionStart, constant->m_StartX));
        relCur = Mul(relCur, Weight(d, uc));
        if (humanoid)
        {
            relPrev = Mul(relPrev, Weight(d, up));
            const xform& leftGoal = constant->m_DeltaPose.m_GoalArray[0].m_X;
            const xform& rightGoal = constant->m_DeltaPose.m_GoalArray[1].m_X;
            leftCur = Mul(leftCur, Weight(leftGoal, uc));
            rightCur = Mul(rightCur, Weight(rightGoal, uc));
            leftPrev = Mul(leftPrev, Weight(leftGoal, up));
            rightPrev = Mul(rightPrev, Weight(rightGoal, up));
        }
    }
    if (humanoid)
    {
        // The goals were relative to the root; from here on they are relative to the motion
        // transform, as the foot deltas at the end require.
        leftCur = Mul(relCur, leftCur);
        rightCur = Mul(relCur, rightCur);
        leftPrev = Mul(relPrev, leftPrev);
        rightPrev = Mul(relPrev, rightPrev);
    }

    xform delta;
    if (constant->m_LoopTime)
    {
        // Loops crossed since the last sample are added before taking the difference. Going from
        // time 0.9 to 1.1 in a clip that moves 2 along z, the samples lie at 1.8 and 0.2; one
        // cycle makes the latter 2.2 and the step 0.4.
        const xform adjusted =
            XFormAddCycles(motionCur, motionStart, motionStop, LoopCount(loopsCurrent - loopsPrevious), input->m_Speed);
        delta = InvMul(motionPrev, adjusted);
        const float4& s = motionPrev.s;
        // InvMul ignores scale, so the step is divided by it here. A zero or negative scale counts
        // as 1.
        delta.t = math::float3(delta.t.x / (s.x < 1e-9f ? 1.0f : s.x), delta.t.y / (s.y < 1e-9f ? 1.0f : s.y),
                               delta.t.z / (s.z < 1e-9f ? 1.0f : s.z), 0.0f);
        // Follows the delta, which needs motionCur without these loops. The speed of 0 leaves the
        // direction to the sign of the loop count.
        if (input->m_AccumulateLoops)
            motionCur = XFormAddCycles(motionCur, motionStart, motionStop, LoopCount(loopsCurrent), 0.0f);
    }
    else if (input->m_Time != input->m_PreviousTime)
    {
        delta = InvMul(motionPrev, motionCur);
    }

    {
        // Dividing by w gives q and -q the same form with a positive w, as
        // MotionRecordSetAngularVelocity expects. It also lets single axes be dropped: for motion
        // derived from the root only the turn about Y remains, and held components become exactly
        // zero.
        const float w = std::fabs(delta.q.w) < 1e-6f ? 1e-6f : delta.q.w;
        float4 r(delta.q.x / w, delta.q.y / w, delta.q.z / w, 1.0f);
        if (!fromCurves)
        {
            if (constant->m_LoopBlendPositionY)
                delta.t.y = 0.0f;
            if (constant->m_LoopBlendPositionXZ)
                delta.t.x = delta.t.z = 0.0f;
            r.x = r.z = 0.0f;
            if (constant->m_LoopBlendOrientation)
                r.y = 0.0f;
        }
        delta.q = math::quatNormalize(r);
    }

    // Equal flags cancel out, so a mirrored clip played mirrored is left as it is. relPrev needs
    // no mirroring, since it has already gone into the previous feet.
    if (humanoid && input->m_Mirror != constant->m_Mirror)
    {
        delta = MirrorX(delta);
        motionCur = MirrorX(motionCur);
        motionStart = MirrorX(motionStart);
        motionStop = MirrorX(motionStop);
        relCur = MirrorX(relCur);
        std::swap(leftCur, rightCur);
        std::swap(leftPrev, rightPrev);
        leftCur = MirrorFoot(leftCur);
        rightCur = MirrorFoot(rightCur);
        leftPrev = MirrorFoot(leftPrev);
        rightPrev = MirrorFoot(rightPrev);
    }

    // The step in normalized time turned into seconds of playback: 0.02 of a 1.5 second clip at
    // speed 2 is 0.015 seconds. Speed 0 gives 0, which the steps below take as no velocity.
    record.deltaTime = input->m_Speed == 0.0f
                           ? 0.0f
                           : (input->m_Time - input->m_PreviousTime) * (constant->m_StopTime - constant->m_StartTime) /
                                 std::fabs(input->m_Speed);
    MotionRecordSetVelocities(record, delta);
    record.motionX[0] = relCur;
    if (input->m_RemoveStartOffset)
    {
        // Expressed relative to the start, the start itself becomes the identity.
        record.motionX[1] = InvMul(motionStart, motionCur);
        record.motionX[2] = Make(float4(0.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 1.0f));
        record.motionX[3] = InvMul(motionStart, motionStop);
    }
    else
    {
        record.motionX[1] = Make(motionCur.t, motionCur.q);
        record.motionX[2] = Make(motionStart.t, motionStart.q);
        record.motionX[3] = Make(motionStop.t, motionStop.q);
    }

    if (humanoid && record.deltaTime != 0.0f)
    {
        // delta brings the current foot into the previous motion frame, so a foot that stays
        // planted while the body moves gives the identity. With deltaTime 0 these fields keep
        // their reset values, as FootSpeeds could not divide.
        record.leftFootX = InvMul(leftPrev, Mul(delta, leftCur));
        record.rightFootX = InvMul(rightPrev, Mul(delta, rightCur));
        FootSpeeds(record.leftFootX, record.deltaTime, record.leftFootSpeeds);
        FootSpeeds(record.rightFootX, record.deltaTime, record.rightFootSpeeds);
    }
}
} // namespace ossira
