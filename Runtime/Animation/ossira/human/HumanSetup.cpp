/*
 * Prepares a human rig from a global pose: it shifts the mass of absent bones to present ones,
 * measures the root and scale, sets up bone and finger axes, and sizes a collider per present
 * bone. State gathers in the Human and its Skeleton, so order matters. HumanAdjustMass has to come
 * before the mass-weighted root is taken in HumanSetupAxes, and the axes have to be in place
 * before HumanSetupColliders reads bone lengths from them. The root functions take their pose as
 * an argument and compare it with the stored rest rotation, so they also work on poses other than
 * the setup one.
 */
#include "Runtime/Animation/ossira/human/HumanSetup.h"

#include <cmath>
#include <initializer_list>

namespace ossira
{
namespace human
{
using math::float4;
using math::xform;

namespace human_setup_detail
{
// For unit axes x and y this gives z, the handedness HumanComputeBodyOrientation builds its frame
// with. w is always 0, so results can be added to positions without disturbing it.
inline float4 Cross3(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

// A zero vector stays as it is.
inline float4 Normalize3(const float4& v)
{
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    // Written as a negated test so that a NaN length also takes the early return; a plain "<= 0"
    // would let NaN through to the division.
    if (!(lengthSquared > 0.0f))
        return v;
    const float r = 1.0f / std::sqrt(lengthSquared);
    return float4(v.x * r, v.y * r, v.z * r, 0.0f);
}

inline float Distance(const float4& a, const float4& b)
{
    const float4 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Tests the sign only. An index past the end of a pose or skeleton still counts as present, which
// is why Position and HumanGetBoneAxes check the upper bound themselves.
inline bool Has(const Human* human, UInt32 bone)
{
    return human->m_HumanBoneIndex[bone] >= 0;
}

// A bone whose node lies outside the pose (damaged data) sits at the origin
// rather than being read from past the pose.
inline float4 Position(const Human* human, const SkeletonPose* pose, UInt32 bone)
{
    const SInt32 node = human->m_HumanBoneIndex[bone];
    if (node < 0 || UInt32(node) >= pose->m_Count)
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float4& t = pose->m_X[node].t;
    return float4(t.x, t.y, t.z, 0.0f);
}

inline float4 Mid(const Human* human, const SkeletonPose* pose, UInt32 a, UInt32 b)
{
    return (Position(human, pose, a) + Position(human, pose, b)) * 0.5f;
}

// Does nothing when the source bone is present. The source is zeroed after the move, so the total
// mass is unchanged and a second call adds nothing. The target is not checked: it may be absent
// too, and then a later move has to carry the mass on.
void MoveMass(Human* human, UInt32 from, UInt32 to)
{
    if (Has(human, from))
        return;
    human->m_HumanBoneMass[to] += human->m_HumanBoneMass[from];
    human->m_HumanBoneMass[from] = 0.0f;
}

// The first present bone of a list, with the factor that goes with it.
struct Reference
{
    SInt32 node = -1;
    float factor = 1.0f;
};

// The order of the list is the priority. With none present the result keeps node -1 and factor 1.
Reference FirstPresent(const Human* human, std::initializer_list<std::pair<UInt32, float>> candidates)
{
    Reference r;
    for (const auto& candidate : candidates)
    {
        if (Has(human, candidate.first))
        {
            r.node = human->m_HumanBoneIndex[candidate.first];
            r.factor = candidate.second;
            return r;
        }
    }
    return r;
}

// Picks the bone that gives this bone's axis its direction and length, usually the next one down
// the chain. Where an earlier bone in the chain is used instead, as for the head and hands, the
// factor is negative because that bone lies behind. The bone passed in must be present, since the
// foot case indexes the pose with its node directly.
Reference BoneReference(const Human* human, const SkeletonPose* globalPose, UInt32 bone)
{
    switch (bone)
    {
    case kHips:
        return FirstPresent(human, {{kSpine, 1.0f}});
    case kLeftUpperLeg:
        return FirstPresent(human, {{kLeftLowerLeg, 1.0f}});
    case kRightUpperLeg:
        return FirstPresent(human, {{kRightLowerLeg, 1.0f}});
    case kLeftLowerLeg:
        return FirstPresent(human, {{kLeftFoot, 1.0f}});
    case kRightLowerLeg:
        return FirstPresent(human, {{kRightFoot, 1.0f}});
    case kLeftFoot:
    case kRightFoot:
    {
        // The foot's length is its height above the ground.
        Reference r;
        // Ground is taken as y = 0, so the pose must stand on it: a foot node at y = 0.1 gives
        // -0.1. The node stays -1, as no other bone is involved.
        r.factor = -globalPose->m_X[human->m_HumanBoneIndex[bone]].t.y;
        return r;
    }
    case kSpine:
        return FirstPresent(human, {{kChest, 1.0f}, {kUpperChest, 1.0f}, {kNeck, 1.0f}, {kHead, 1.0f}});
    case kChest:
        return FirstPresent(human, {{kUpperChest, 1.0f}, {kNeck, 1.0f}, {kHead, 1.0f}});
    case kUpperChest:
        return FirstPresent(human, {{kNeck, 1.0f}, {kHead, 1.0f}});
    case kNeck:
        return FirstPresent(human, {{kHead, 1.0f}});
    case kHead:
        // The farther back the bone found, the smaller the factor, so that a head measured from
        // the spine is not given the length of the whole torso.
        return FirstPresent(human, {{kNeck, -1.0f}, {kChest, -0.5f}, {kSpine, -0.25f}});
    case kLeftShoulder:
        return FirstPresent(human, {{kLeftUpperArm, 1.0f}});
    case kRightShoulder:
        return FirstPresent(human, {{kRightUpperArm, 1.0f}});
    case kLeftUpperArm:
        return FirstPresent(human, {{kLeftLowerArm, 1.0f}});
    case kRightUpperArm:
        return FirstPresent(human, {{kRightLowerArm, 1.0f}});
    case kLeftLowerArm:
        return FirstPresent(human, {{kLeftHand, 1.0f}});
    case kRightLowerArm:
        return FirstPresent(human, {{kRightHand, 1.0f}});
    case kLeftHand:
        return FirstPresent(human, {{kLeftLowerArm, -0.5f}});
    case kRightHand:
        return FirstPresent(human, {{kRightLowerArm, -0.5f}});
    case kLeftToes:
        return FirstPresent(human, {{kLeftFoot, 0.5f}});
    case kRightToes:
        return FirstPresent(human, {{kRightFoot, 0.5f}});
    default:
    {
        // Eyes, jaw and other bones without a case have nothing to measure against and get a fixed
        // factor with no node.
        Reference r;
        r.factor = 0.1f;
        return r;
    }
    }
}

void SetMotion(Collider& c, UInt32 x, UInt32 y, UInt32 z)
{
    c.m_XMotionType = x;
    c.m_YMotionType = y;
    c.m_ZMotionType = z;
}

// Only X has a separate minimum; Y and Z take a single maximum each.
void SetLimits(Collider& c, float minX, float maxX, float maxY, float maxZ)
{
    c.m_MinLimitX = minX;
    c.m_MaxLimitX = maxX;
    c.m_MaxLimitY = maxY;
    c.m_MaxLimitZ = maxZ;
}
} // namespace human_setup_detail

// The order carries mass down the torso: neck and shoulders first, then upper chest, then chest.
// If neck, upper chest and chest are all absent, the neck's mass passes through both chests and
// ends on the spine. Moving the chest before the upper chest would strand mass on an absent bone,
// which HumanComputeRootX skips.
void HumanAdjustMass(Human* human)
{
    using human_setup_detail::MoveMass;
    MoveMass(human, kNeck, kUpperChest);
    MoveMass(human, kLeftShoulder, kUpperChest);
    MoveMass(human, kRightShoulder, kUpperChest);
    MoveMass(human, kUpperChest, kChest);
    MoveMass(human, kChest, kSpine);
    MoveMass(human, kLeftToes, kLeftFoot);
    MoveMass(human, kRightToes, kRightFoot);
}

// Estimates where a bone's mass lies by averaging joints around it, with weights that add up to 1.
// Chest, upper chest, neck and shoulders are tested before they serve as neighbours of the torso
// bones. Other neighbours are not, and an absent one counts as the origin and pulls the result
// towards it.
float4 HumanBoneMassPosition(const Human* human, const SkeletonPose* pose, UInt32 bone)
{
    using namespace human_setup_detail;
    const float third = 0.33333334f;
    // All three are needed for the four-point average; if one is absent, the upper arms are used
    // in place of the whole group.
    const bool neckAndShoulders = Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder);
    switch (bone)
    {
    case kHips:
        return (Position(human, pose, kLeftUpperLeg) + Position(human, pose, kRightUpperLeg) +
                Position(human, pose, kSpine)) *
               third;
    case kLeftUpperLeg:
        return Mid(human, pose, kLeftUpperLeg, kLeftLowerLeg);
    case kRightUpperLeg:
        return Mid(human, pose, kRightUpperLeg, kRightLowerLeg);
    case kLeftLowerLeg:
        return Mid(human, pose, kLeftLowerLeg, kLeftFoot);
    case kRightLowerLeg:
        return Mid(human, pose, kRightLowerLeg, kRightFoot);
    case kSpine:
        if (Has(human, kChest))
            return Mid(human, pose, kSpine, kChest);
        // Without a chest the spine stands for the whole trunk, so its centre moves up towards the
        // arms: 0.1 for the spine and 0.45 for each upper arm.
        return Position(human, pose, kSpine) * 0.1f +
               (Position(human, pose, kLeftUpperArm) + Position(human, pose, kRightUpperArm)) * 0.45f;
    case kChest:
        if (Has(human, kUpperChest))
            return Mid(human, pose, kChest, kUpperChest);
        if (neckAndShoulders)
            return (Position(human, pose, kChest) + Position(human, pose, kNeck) +
                    Position(human, pose, kLeftShoulder) + Position(human, pose, kRightShoulder)) *
                   0.25f;
        return (Position(human, pose, kChest) + Position(human, pose, kLeftUpperArm) +
                Position(human, pose, kRightUpperArm)) *
               third;
    case kUpperChest:
        if (neckAndShoulders)
            return (Position(human, pose, kUpperChest) + Position(human, pose, kNeck) +
                    Position(human, pose, kLeftShoulder) + Position(human, pose, kRightShoulder)) *
                   0.25f;
        return (Position(human, pose, kUpperChest) + Position(human, pose, kLeftUpperArm) +
                Position(human, pose, kRightUpperArm)) *
               third;
    case kNeck:
        return Mid(human, pose, kNeck, kHead);
    case kLeftShoulder:
        return Mid(human, pose, kLeftShoulder, kLeftUpperArm);
    case kRightShoulder:
        return Mid(human, pose, kRightShoulder, kRightUpperArm);
    case kLeftUpperArm:
        return Mid(human, pose, kLeftUpperArm, kLeftLowerArm);
    case kRightUpperArm:
        return Mid(human, pose, kRightUpperArm, kRightLowerArm);
    // The left forearm's mass sits between the upper arm and the hand.
    case kLeftLowerArm:
        return Mid(human, pose, kLeftUpperArm, kLeftHand);
    case kRightLowerArm:
        return Mid(human, pose, kRightLowerArm, kRightHand);
    // Feet, toes, hands, head and the remaining bones have their mass at their own node.
    default:
        return Position(human, pose, bone);
    }
}

// Derives the body's rotation from the four limb roots alone, so bending the spine, head or lower
// limbs has no direct effect. The result is relative to the rotation in m_RootX: in the pose
// m_RootX was measured from, q equals it and the product is the identity.
float4 HumanComputeBodyOrientation(const Human* human, const SkeletonPose* pose)
{
    using namespace human_setup_detail;
    const float4 leftLeg = Position(human, pose, kLeftUpperLeg);
    const float4 rightLeg = Position(human, pose, kRightUpperLeg);
    const float4 leftArm = Position(human, pose, kLeftUpperArm);
    const float4 rightArm = Position(human, pose, kRightUpperArm);
    const float4 y = Normalize3((leftArm + rightArm) * 0.5f - (leftLeg + rightLeg) * 0.5f);
    // Adding the hip and shoulder lines averages their directions, so a twist between pelvis and
    // shoulders gives a heading between the two. The wider line weighs more, as the vectors are
    // summed before normalizing.
    const float4 x = Normalize3((rightLeg - leftLeg) + (rightArm - leftArm));
    const float4 z = Cross3(x, y);
    // x need not be perpendicular to y, for example when the torso leans sideways. Crossing again
    // rebuilds it from y and z, so the up direction is kept exactly and the sideways one gives
    // way.
    const float4 xPrime = Cross3(y, z);
    const float4 q = QuatFromFrame(xPrime, y, z);
    return math::quatNormalize(math::quatMul(q, math::quatConj(human->m_RootX.q)));
}

// The position is the mass-weighted mean of the bone centres, so the masses need not add up to 1:
// mass 2 at height 1.0 and mass 1 at height 0.4 give (2.0 + 0.4) / 3 = 0.8.
xform HumanComputeRootX(const Human* human, const SkeletonPose* globalPose)
{
    float4 sum(0.0f, 0.0f, 0.0f, 0.0f);
    float mass = 0.0f;
    for (UInt32 bone = 0; bone < kLastBone; ++bone)
    {
        if (!human_setup_detail::Has(human, bone))
            continue;
        sum += HumanBoneMassPosition(human, globalPose, bone) * human->m_HumanBoneMass[bone];
        mass += human->m_HumanBoneMass[bone];
    }
    xform x;
    // A human whose bones weigh nothing keeps its root at the origin instead
    // of dividing by a total of 0.
    if (mass > 0.0f)
        x.t = sum * (1.0f / mass);
    x.q = HumanComputeBodyOrientation(human, globalPose);
    return x;
}

void HumanSetupAxes(Human* human, const SkeletonPose* globalPose)
{
    // Cleared first because HumanComputeBodyOrientation multiplies by the conjugate of the stored
    // rotation; a value left from an earlier setup would end up in the new one.
    human->m_RootX = xform();
    human->m_RootX = HumanComputeRootX(human, globalPose);
    // The scale is the height of the centre of mass above y = 0 in this pose, so it too depends on
    // the pose standing on the ground.
    human->m_Scale = human->m_RootX.t.y;
    Skeleton* skeleton = human->m_Skeleton.Get();
    SkeletonPoseComputeLocal(skeleton, globalPose, human->m_SkeletonPose.Get());
    for (UInt32 bone = 0; bone < kLastBone; ++bone)
    {
        if (!human_setup_detail::Has(human, bone))
            continue;
        const human_setup_detail::Reference r = human_setup_detail::BoneReference(human, globalPose, bone);
        SkeletonSetupAxes(skeleton, globalPose, human->m_HumanBoneIndex[bone], r.node, r.factor, true,
                          GetHumanBoneAxesDefaults(bone));
    }
}

void HandSetupAxes(const Hand* hand, const SkeletonPose* globalPose, Skeleton* skeleton, bool mirrorFlag)
{
    for (UInt32 finger = 0; finger < kLastFinger; ++finger)
    {
        const SInt32* nodes = hand->m_HandBoneIndex + finger * kLastPhalanx;
        for (UInt32 p = 0; p < kLastPhalanx; ++p)
        {
            if (nodes[p] < 0)
                continue;
            SInt32 reference = -1;
            float factor = 1.0f;
            // The range test must come first: for the last phalanx, nodes[p + 1] is the first
            // phalanx of the next finger, or past the array for the last finger.
            if (p + 1 < kLastPhalanx && nodes[p + 1] >= 0)
                reference = nodes[p + 1];
            else if (p > 0 && nodes[p - 1] >= 0)
            {
                // A fingertip, or a phalanx whose successor is absent, continues the direction
                // from the previous one at three quarters of that distance. A lone first phalanx
                // gets no reference at all.
                reference = nodes[p - 1];
                factor = -0.75f;
            }
            SkeletonSetupAxes(skeleton, globalPose, nodes[p], reference, factor, mirrorFlag,
                              GetHandPhalanxAxesDefaults(finger * kLastPhalanx + p));
        }
    }
}

// Returns a copy, so changing the result does not alter the skeleton.
Axes HumanGetBoneAxes(const Human* human, UInt32 bone)
{
    // A stored bone index or axes id that names nothing gives default axes.
    const Skeleton* skeleton = human->m_Skeleton.Get();
    if (bone < kLastBone && skeleton != nullptr && human->m_HumanBoneIndex[bone] >= 0 &&
        UInt32(human->m_HumanBoneIndex[bone]) < skeleton->m_Count)
    {
        const SInt32 axesId = skeleton->m_Node[human->m_HumanBoneIndex[bone]].m_AxesId;
        if (axesId >= 0 && UInt32(axesId) < skeleton->m_AxesCount)
            return skeleton->m_AxesArray[axesId];
    }
    return Axes();
}

// Relies on BoneReference having set up the foot's axes from its height rather than from a
// neighbouring bone. An absent foot gives the length of default axes.
float HumanFootBottomHeight(const Human* human, bool left)
{
    return HumanGetBoneAxes(human, left ? kLeftFoot : kRightFoot).m_Length;
}

// Sizes come from the bone's own length, the hip width or the shoulder width, so the colliders
// scale with the body. A width is 0 when either of its two bones is absent, and the extents
// derived from it become 0 as well.
void HumanSetupColliders(Human* human, const SkeletonPose* globalPose)
{
    using namespace human_setup_detail;
    const float hip =
        Has(human, kLeftUpperLeg) && Has(human, kRightUpperLeg)
            ? Distance(Position(human, globalPose, kLeftUpperLeg), Position(human, globalPose, kRightUpperLeg))
            : 0.0f;
    const float sh =
        Has(human, kLeftUpperArm) && Has(human, kRightUpperArm)
            ? Distance(Position(human, globalPose, kLeftUpperArm), Position(human, globalPose, kRightUpperArm))
            : 0.0f;
    UInt32 slot = 0;
    for (UInt32 bone = 0; bone < kLastBone; ++bone)
    {
        if (!Has(human, bone))
            continue;
        // Slots beyond the array made for this human are not handed out.
        if (slot >= human->m_ColliderCount)
            break;
        // Slots are handed out densely in bone order: if bones 0, 1 and 3 are present they get
        // slots 0, 1 and 2. The index of an absent bone is not written here.
        human->m_ColliderIndex[bone] = static_cast<SInt32>(slot);
        Collider& c = human->m_ColliderArray[slot++];
        const float length = HumanGetBoneAxes(human, bone).m_Length;
        float4& t = c.m_X.t;
        float4& s = c.m_X.s;
        s.x = length;
        // x runs along the bone from its joint, so half the length puts the collider's centre
        // midway. The cases below override these defaults where a bone needs something else.
        t.x = 0.5f * length;
        switch (bone)
        {
        case kHips:
            c.m_Type = 1;
            // The hips collider is centred on its joint instead of reaching along the bone towards
            // the spine.
            t.x = 0.0f;
            s.y = hip;
            s.z = 1.5f * hip;
            SetMotion(c, 0, 0, 0);
            break;
        case kLeftUpperLeg:
        case kRightUpperLeg:
            c.m_Type = 4;
            s.y = s.z = 0.175f * length;
            SetMotion(c, 2, 2, 2);
            SetLimits(c, -70, 10, 45, 60);
            break;
        case kLeftLowerLeg:
        case kRightLowerLeg:
            c.m_Type = 4;
            s.y = s.z = 0.175f * length;
            SetMotion(c, 2, 1, 2);
            SetLimits(c, 0, 130, 0, 10);
            break;
        case kLeftFoot:
        case kRightFoot:
            c.m_Type = 1;
            s.y = 0.85f * sh;
            s.z = 0.4f * sh;
            // Depends on s.y being set just above. With a shoulder width of 0.4, s.y is 0.34 and
            // the offset is -0.085.
            t.y = -0.25f * s.y;
            SetMotion(c, 2, 2, 2);
            SetLimits(c, -45, 20, 30, 50);
            break;
        case kSpine:
            c.m_Type = 2;
            s.y = 0.8f * hip;
            s.z = 1.2f * hip;
            SetMotion(c, 2, 2, 2);
            SetLimits(c, -7, 7, 7, 7);
            break;
        case kChest:
            c.m_Type = 1;
            s.y = 0.6f * sh;
            s.z = sh;
            SetMotion(c, 2, 2, 2);
            SetLimits(c, -11, 11, 11, 11);
            break;
        case kNeck:
            c.m_Type = 2;
            t.y = 0.1f * length;
            s.y = s.z = 0.33f * length;
            SetMotion(c, 2, 2, 2);
            SetLimits(c, -10, 10, 20, 5);
            break;
        case kHead:
            c.m_Type = 2;
            // The head's size follows the shoulder width, not its axis length, though t.x keeps
            // half of that length. With a width of 0.4, s.x is 0.24 and t.y is 0.048.
            s.x = 0.6f * sh;
            t.y = 0.2f * s.x;
            s.y = 0.45f * sh;
            s.z = 0.4f * sh;
            SetMotion(c, 2, 2, 2);
            SetLimits(c, -5, 8, 20, 10);
            break;
        case kLeftShoulder:
        case kRightShoulder:
            c.m_Type = 0;
            s.y = 0.2f * sh;
            s.z = 0.1f * sh;
            SetMotion(c, 0, 0, 0);
            break;
        case kLeftUpperArm:
        case kRightUpperArm:
            c.m_Type = 4;
            s.y = s.z = 0.25f * length;
            SetMotion(c, 2, 2, 2);
            SetLimits(c, -100, 100, 20, 45);
            break;
        case kLeftLowerArm:
        case kRightLowerArm:
            c.m_Type = 4;
            s.y = s.z = 0.25f * length;
            SetMotion(c, 2, 1, 2);
            // The elbows bend in opposite directions about X, so the left range is the right one
            // negated and swapped. The other limb cases share one range for both sides.
            if (bone == kLeftLowerArm)
                SetLimits(c, -130, 0, 5, 20);
            else
                SetLimits(c, 0, 130, 5, 20);
            break;
        case kLeftHand:
        case kRightHand:
            c.m_Type = 1;
            s.y = 0.2f * length;
            s.z = 0.5f * length;
            SetMotion(c, 2, 2, 2);
            SetLimits(c, -30, 30, 40, 25);
            break;
        case kLeftToes:
        case kRightToes:
            c.m_Type = 0;
            s.y = 0.2f * sh;
            s.z = 0.4f * sh;
            t.y = -0.5f * s.y;
            SetMotion(c, 0, 0, 0);
            break;
        default: // UpperChest, eyes, jaw
            c.m_Type = 0;
            // Like the other cases whose motion types are all 0, this one leaves the limits as
            // they were.
            SetMotion(c, 0, 0, 0);
            break;
        }
    }
}
} // namespace human
} // namespace ossira
