/*
 * Simulates a chain of bones as Verlet particles on top of the animated pose. SetupParticles
 * flattens the hierarchy below root into a list in which parents precede their children, and the
 * simulation passes rely on that order. Each frame the set-up pose is put back first, the
 * animation may write over it, and LateUpdate then caches the world poses, runs up to three steps
 * on particle positions and writes the result to the transforms. The steps share objectMove,
 * objectScale and the poses cached in the particles, so these must be refreshed before a step
 * runs.
 */
#include "game/Motion/SpringBoneChain.h"

#include <algorithm>
#include <cmath>

#include "game/Motion/SpringBoneCollider.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"

using DazazEngine::Matrix4x4;
using DazazEngine::Object;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace
{
float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The point p in the space that the affine matrix m maps to the world; the
// 3x3 part inverted through its cofactors, cheaper than a full 4x4 inverse.
Vector3 InverseTransformPoint(const Matrix4x4& m, Vector3 p)
{
    // The columns of the 3x3 part, that is the images of the three local axes.
    const Vector3 a{m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)}, b{m.Get(0, 1), m.Get(1, 1), m.Get(2, 1)},
        c{m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)};
    // Each cross product divided by det is a row of the inverse. With a uniform scale of 2, bc is
    // (4, 0, 0) and det is 8, so a world offset of (2, 0, 0) gives 8 / 8 = 1 local unit.
    const Vector3 bc = Vector3::Vector3Cross(b, c), ca = Vector3::Vector3Cross(c, a), ab = Vector3::Vector3Cross(a, b);
    const float det = Vector3::Vector3Dot(a, bc);
    // An axis scaled to 0 gives det 0, which must not reach the division below.
    if (det == 0.0f)
        return m.Matrix4x4GetInverse().Matrix4x4MultiplyPoint3x4(p);
    const Vector3 d = p - Vector3{m.Get(0, 3), m.Get(1, 3), m.Get(2, 3)};
    return Vector3{Vector3::Vector3Dot(bc, d), Vector3::Vector3Dot(ca, d), Vector3::Vector3Dot(ab, d)} / det;
}

// Scales value by the curve at a place along the chain, from 0 at the root to 1 at the farthest
// end. A null curve or one without keys leaves the value as it is.
void ApplyCurve(float& value, DazazEngine::AnimationCurve* curve, float at)
{
    if (curve != nullptr && curve->get_length() > 0)
        value *= curve->Evaluate(at);
}
} // namespace

// Puts the set-up pose back ahead of the animation, here or in Update depending on the mode.
// Without it a bone that no animation writes would keep last frame's swayed pose, LateUpdate would
// take that for its rest pose, and the sway would pile up.
void SpringBoneChain::FixedUpdate()
{
    if (updateMode == 1)
        InitTransforms();
}

void SpringBoneChain::Update()
{
    if (updateMode != 1)
        InitTransforms();
}

// Runs after the animation, since the animated pose is what the particles are pulled towards. The
// distance check comes first so that a chain coming back into range is simulated in the same
// frame.
void SpringBoneChain::LateUpdate()
{
    if (distantDisable)
        CheckDistance();
    if (weight > 0.0f && !FrozenByDistance())
        UpdateParticlesFrame(updateMode == 2 ? DazazEngine::Time::get_unscaledDeltaTime()
                                             : DazazEngine::Time::get_deltaTime());
}

// An updateRate of 0 is valid and means one step per frame. The values clamped here are the
// chain's own; the particles hold copies made by SetupParticles, which do not change here.
void SpringBoneChain::OnValidate()
{
    updateRate = std::max(updateRate, 0.0f);
    damping = Clamp01(damping);
    elasticity = Clamp01(elasticity);
    stiffness = Clamp01(stiffness);
    inert = Clamp01(inert);
    radius = std::max(radius, 0.0f);
}

// Coming back from 0, the particles are first moved onto their bones, as their positions date from
// when the weight was last above 0.
void SpringBoneChain::SetWeight(float w)
{
    if (weight == w)
        return;
    // The bones must be put back while weight still has its old value: InitTransforms does nothing
    // at weight 0, and LateUpdate no longer moves them from then on.
    if (w == 0.0f)
        InitTransforms();
    else if (weight == 0.0f)
        ResetParticlesPosition();
    weight = w;
}

void SpringBoneChain::InitTransforms()
{
    // A chain that is not being simulated leaves its bones to the animation.
    if (!(weight > 0.0f) || FrozenByDistance())
        return;
    for (int32_t i = 0; i < particles->get_Count(); ++i)
    {
        SpringBoneParticle* p = particles->get_Item(i);
        if (p->transform != nullptr)
        {
            p->transform->TransformSetLocalPosition(p->initLocalPosition);
            p->transform->TransformSetLocalRotation(p->initLocalRotation);
        }
    }
}

// Takes the current pose as the rest pose that InitTransforms later restores. With no root the
// list stays empty and the loops over it do nothing.
void SpringBoneChain::SetupParticles()
{
    particles->Clear();
    if (!Object::ObjectToBool(root))
        return;
    // Gravity as seen from the root at rest. Integrate turns it with the root to find how much of
    // the pull the rest pose already accounts for.
    localGravity = root->TransformInverseTransformDirection(gravity);
    Transform* own = get_transform();
    // Sizes follow the x scale alone; the absolute value keeps the scale of a mirrored object from
    // turning negative.
    objectScale = std::fabs(own->TransformGetLossyScale().x);
    objectPrevPosition = own->TransformGetPosition();
    objectMove = Vector3::zero();
    boneTotalLength = 0.0f;
    AppendParticles(root, -1, 0.0f);
    // This needs a second pass, as boneTotalLength is known only once the tree is complete. It is
    // the longest path from the root, not the sum of the branches: with branches of 0.3 and 0.5 it
    // is 0.5, and the end of the shorter one reads its curves at 0.3 / 0.5 = 0.6.
    for (int32_t i = 0; i < particles->get_Count(); ++i)
    {
        SpringBoneParticle* p = particles->get_Item(i);
        p->damping = damping;
        p->elasticity = elasticity;
        p->stiffness = stiffness;
        p->inert = inert;
        p->radius = radius;
        if (boneTotalLength > 0.0f)
        {
            const float a = p->boneLength / boneTotalLength;
            ApplyCurve(p->damping, dampingCurve, a);
            ApplyCurve(p->elasticity, elasticityCurve, a);
            ApplyCurve(p->stiffness, stiffnessCurve, a);
            ApplyCurve(p->inert, inertCurve, a);
            ApplyCurve(p->radius, radiusCurve, a);
        }
        // A curve may leave the range 0 to 1, but the steps count on it: a stiffness above 1 would
        // make the limit in Constrain negative.
        p->damping = Clamp01(p->damping);
        p->elasticity = Clamp01(p->elasticity);
        p->stiffness = Clamp01(p->stiffness);
        p->inert = Clamp01(p->inert);
        p->radius = std::max(p->radius, 0.0f);
    }
}

// Adds the bone and then its subtree, depth first, so a parent's index is smaller than its
// children's. A null bone stands for a virtual end and needs a valid parentIndex, since its place
// is worked out from the parent.
void SpringBoneChain::AppendParticles(Transform* bone, int32_t parentIndex, float length)
{
    auto* p = ro2ded::New<SpringBoneParticle>();
    p->transform = bone;
    p->parentIndex = parentIndex;
    if (bone != nullptr)
    {
        p->position = p->prevPosition = bone->TransformGetPosition();
        p->initLocalPosition = bone->TransformGetLocalPosition();
        p->initLocalRotation = bone->TransformGetLocalRotation();
    }
    else
    {
        Transform* pb = particles->get_Item(parentIndex)->transform;
        // endLength takes precedence over endOffset and is a multiple of the last bone segment,
        // carried on in the same direction. Without scaling, a grandparent at x = 2 and a parent
        // at x = 3 give the mirrored point x = 4, and an endLength of 0.5 puts the end at 3.5.
        if (endLength > 0.0f)
        {
            Transform* ppb = pb->TransformGetParent();
            if (ppb != nullptr)
                p->endOffset = pb->TransformInverseTransformPoint(pb->TransformGetPosition() * 2.0f -
                                                                  ppb->TransformGetPosition()) *
                               endLength;
            else
                p->endOffset = {endLength, 0.0f, 0.0f};
        }
        else
            p->endOffset = pb->TransformInverseTransformPoint(get_transform()->TransformTransformDirection(endOffset) +
                                                              pb->TransformGetPosition());
        // The offset is kept in the parent's local space, so the end turns and scales with the
        // parent.
        p->position = p->prevPosition = pb->TransformTransformPoint(p->endOffset);
    }
    // length is passed by value, so each branch carries on from the distance of its own parent.
    if (parentIndex >= 0)
    {
        length +=
            Vector3::Vector3Distance(particles->get_Item(parentIndex)->transform->TransformGetPosition(), p->position);
        p->boneLength = length;
        boneTotalLength = std::max(boneTotalLength, length);
    }
    // Taken before Add, this is the slot the particle is about to fill, and so the parentIndex of
    // its children.
    const int32_t index = particles->get_Count();
    particles->Add(p);
    if (bone == nullptr)
        return;
    // An excluded child drops out together with everything below it.
    const int32_t children = bone->get_childCount();
    for (int32_t i = 0; i < children; ++i)
    {
        Transform* child = bone->GetChild(i);
        bool excluded = false;
        if (exclusions != nullptr)
            for (int32_t e = 0; e < exclusions->get_Count() && !excluded; ++e)
                excluded = exclusions->get_Item(e) == child;
        if (!excluded)
            AppendParticles(child, index, length);
    }
    // A leaf gets a virtual child because ApplyToTransforms turns a bone by way of its child;
    // without one the last bone would be moved but not turned. The count includes excluded
    // children, so a bone that has nothing but those gets no virtual end.
    if (children == 0 && (endLength > 0.0f || endOffset != Vector3::zero()))
        AppendParticles(nullptr, index, length);
}

// Equal position and prevPosition mean no velocity. Refreshing objectPrevPosition keeps the way
// covered while the chain was off from arriving as one big move.
void SpringBoneChain::ResetParticlesPosition()
{
    for (int32_t i = 0; i < particles->get_Count(); ++i)
    {
        SpringBoneParticle* p = particles->get_Item(i);
        if (p->transform != nullptr)
            p->position = p->prevPosition = p->transform->TransformGetPosition();
        else
            p->position = p->prevPosition =
                particles->get_Item(p->parentIndex)->transform->TransformTransformPoint(p->endOffset);
    }
    objectPrevPosition = get_transform()->TransformGetPosition();
}

void SpringBoneChain::CheckDistance()
{
    // A destroyed reference counts as none, so the main camera takes over.
    Transform* reference = Object::ObjectToBool(referenceObject) ? referenceObject : nullptr;
    if (reference == nullptr)
        if (DazazEngine::Camera* main = DazazEngine::Camera::get_main(); Object::ObjectToBool(main))
            reference = main->get_transform();
    if (reference == nullptr)
        return;
    const Vector3 d = reference->TransformGetPosition() - get_transform()->TransformGetPosition();
    const bool far = d.Vector3LengthSquared() > distanceToObject * distanceToObject;
    // Acts only when the limit is crossed. Otherwise the reset below would wipe out the motion in
    // every frame spent within range.
    if (far == distantDisabled)
        return;
    if (!far)
        ResetParticlesPosition();
    distantDisabled = far;
}

// The order is fixed: the poses must be cached before a bone is written, and the steps change
// particles, not transforms.
int32_t SpringBoneChain::UpdateParticlesFrame(float deltaTime)
{
    if (!Object::ObjectToBool(root))
        return 0;
    Transform* own = get_transform();
    objectScale = std::fabs(own->TransformGetLossyScale().x);
    const Vector3 here = own->TransformGetPosition();
    objectMove = here - objectPrevPosition;
    objectPrevPosition = here;
    // With an updateRate of 0 this single step stands, whatever deltaTime is.
    int32_t steps = 1;
    if (updateRate > 0.0f)
    {
        // Starting from time 0 at 60 steps a second, a frame of 0.04 s takes two steps and carries
        // about 0.0067 s over, while one of 0.1 s stops at three steps and carries nothing.
        const float interval = 1.0f / updateRate;
        time += deltaTime;
        steps = 0;
        // Surplus time past the third step is dropped, never caught up.
        while (time >= interval)
        {
            time -= interval;
            if (++steps >= kMaxStepsPerFrame)
            {
                time = 0.0f;
                break;
            }
        }
    }
    CacheWorldPoses();
    if (steps > 0)
        for (int32_t i = 0; i < steps; ++i)
        {
            Integrate();
            Constrain();
            // The first step has taken in the object's move for the whole frame, so the later ones
            // must not add it again.
            objectMove = Vector3::zero();
        }
    else
        SkipStep();
    ApplyToTransforms();
    return steps;
}

void SpringBoneChain::CacheWorldPoses()
{
    // One reading serves all steps of the frame. The enabled flag is set second, because assigning
    // the new shape replaces the whole struct.
    if (colliders != nullptr)
        for (int32_t c = 0; c < colliders->get_Count(); ++c)
            if (SpringBoneCollider* collider = colliders->get_Item(c); Object::ObjectToBool(collider))
            {
                collider->worldShape = collider->GetWorldShape();
                collider->worldShape.enabled = collider->get_enabled();
            }
    // Particles come parent first, so each bone builds on its parent's pose.
    for (int32_t i = 0; i < particles->get_Count(); ++i)
    {
        SpringBoneParticle* p = particles->get_Item(i);
        Transform* t = p->transform;
        // A virtual end has no pose of its own; the steps place it through endOffset and its
        // parent's matrix.
        if (t == nullptr)
            continue;
        if (p->parentIndex < 0)
        {
            p->localToWorld = t->TransformGetLocalToWorldMatrix();
            p->worldRotation = t->TransformGetRotation();
        }
        else
        {
            SpringBoneParticle* p0 = particles->get_Item(p->parentIndex);
            p->localRotation = t->TransformGetLocalRotation();
            p->localPosition = t->TransformGetLocalPosition();
            p->localScale = t->TransformGetLocalScale();
            p->localToWorld =
                p0->localToWorld * Matrix4x4::Matrix4x4FromTRS(p->localPosition, p->localRotation, p->localScale);
            p->worldRotation = p0->worldRotation * p->localRotation;
        }
        p->worldPosition = {p->localToWorld.At(0, 3), p->localToWorld.At(1, 3), p->localToWorld.At(2, 3)};
    }
}

// One Verlet step: velocity is not stored but read from the last two positions. No time factor
// enters, so gravity and force are offsets per step and their effect depends on the step rate.
void SpringBoneChain::Integrate()
{
    Vector3 f = gravity;
    const Vector3 fdir = gravity.Vector3Normalized();
    const Vector3 rf = root->TransformTransformDirection(localGravity);
    // The share of gravity that the rest pose already holds. With the root unturned it is all of
    // it, leaving just force; with rf 60 degrees away from gravity half of the pull remains, and
    // from 90 degrees on the full pull acts.
    const Vector3 pf = fdir * std::max(Vector3::Vector3Dot(rf, fdir), 0.0f);
    f = (f - pf + force) * objectScale;
    for (int32_t i = 0; i < particles->get_Count(); ++i)
    {
        SpringBoneParticle* p = particles->get_Item(i);
        if (p->parentIndex >= 0)
        {
            const Vector3 v = p->position - p->prevPosition;
            // This goes into both positions, so it shifts the particle without becoming velocity.
            // An inert of 1 carries the particle along with the object in full; 0 leaves it behind
            // for the constraints to pull in.
            const Vector3 rmove = objectMove * p->inert;
            p->prevPosition = p->position + rmove;
            p->position = p->position + v * (1.0f - p->damping) + f + rmove;
        }
        else
        {
            // The root is not simulated but stays where the animation has it.
            p->prevPosition = p->position;
            p->position = p->worldPosition;
        }
    }
}

// Measured in this frame's cached pose rather than at set-up, so bones that the animation
// stretches or scales keep their new length.
float SpringBoneChain::RestLength(SpringBoneParticle* p, SpringBoneParticle* parent)
{
    if (p->transform != nullptr)
        return Vector3::Vector3Distance(parent->worldPosition, p->worldPosition);
    return parent->localToWorld.Matrix4x4MultiplyDirection(p->endOffset).Vector3Length();
}

void SpringBoneChain::Constrain()
{
    const float w = Clamp01(weight);
    // Starts past the root, which takes no constraint. As parents come first, p0 has its final
    // place for this step by the time its children are measured against it.
    for (int32_t i = 1; i < particles->get_Count(); ++i)
    {
        SpringBoneParticle* p = particles->get_Item(i);
        SpringBoneParticle* p0 = particles->get_Item(p->parentIndex);
        const float restLength = RestLength(p, p0);
        // Blends from fully stiff at weight 0 to the particle's own stiffness at weight 1: a
        // stiffness of 0.2 at weight 0.5 gives 1 - 0.8 * 0.5 = 0.6.
        const float s = 1.0f + (p->stiffness - 1.0f) * w;
        if (s > 0.0f || p->elasticity > 0.0f)
        {
            // The parent's cached rotation and scale at its simulated position, so rest is where
            // the bone would be if the parent carried it rigidly.
            Matrix4x4 m0 = p0->localToWorld;
            m0.At(0, 3) = p0->position.x;
            m0.At(1, 3) = p0->position.y;
            m0.At(2, 3) = p0->position.z;
            const Vector3 local = p->transform != nullptr ? p->localPosition : p->endOffset;
            const Vector3 rest = m0.Matrix4x4MultiplyPoint3x4(local);
            p->position = p->position + (rest - p->position) * p->elasticity;
            if (s > 0.0f)
            {
                const Vector3 d = rest - p->position;
                const float len = d.Vector3Length();
                // How far the particle may stray from rest: 0.8 rest lengths for s = 0.6, nothing
                // for s = 1. Near s = 0 it approaches two rest lengths, the widest gap between two
                // points at that distance from the parent, so hardly any pull is left. As limit is
                // not negative, len is above 0 wherever it divides.
                const float limit = restLength * (1.0f - s) * 2.0f;
                if (len > limit)
                    p->position = p->position + d * ((len - limit) / len);
            }
        }
        if (colliders != nullptr)
        {
            // A collider changes position but not prevPosition, so its push shows up as velocity
            // in the next step.
            const float particleRadius = p->radius * objectScale;
            for (int32_t c = 0; c < colliders->get_Count(); ++c)
            {
                SpringBoneCollider* collider = colliders->get_Item(c);
                if (Object::ObjectToBool(collider) && collider->worldShape.enabled)
                    collider->Collide(collider->worldShape, p->position, particleRadius);
            }
        }
        if (freezeAxis >= 1 && freezeAxis <= 3)
        {
            // Taking out the offset along the axis leaves the particle in a plane through the
            // parent. The length correction below runs along the line to the parent and so stays
            // in that plane.
            const Vector3 axis = p0->worldRotation * (freezeAxis == 1   ? Vector3{1.0f, 0.0f, 0.0f}
                                                      : freezeAxis == 2 ? Vector3{0.0f, 1.0f, 0.0f}
                                                                        : Vector3{0.0f, 0.0f, 1.0f});
            const Vector3 normal = axis.Vector3Normalized();
            p->position = p->position - normal * Vector3::Vector3Dot(p->position - p0->position, normal);
        }
        // Length comes last so that it holds when the step ends, even if this shifts a particle a
        // collider has just moved. At a distance of 3 with a rest length of 2 the particle goes a
        // third of the way to the parent. At distance 0 there is no direction to move in.
        const Vector3 dd = p0->position - p->position;
        const float len = dd.Vector3Length();
        if (len > 0.0f)
            p->position = p->position + dd * ((len - restLength) / len);
    }
}

// Stands in for a step in frames too short for one. The particles take the object's move in full,
// whatever inert says, so the chain does not trail between steps, and shifting both positions
// keeps the velocity. Forces, damping, elasticity and colliders wait for the next real step.
void SpringBoneChain::SkipStep()
{
    const float w = Clamp01(weight);
    for (int32_t i = 0; i < particles->get_Count(); ++i)
    {
        SpringBoneParticle* p = particles->get_Item(i);
        if (p->parentIndex < 0)
        {
            p->prevPosition = p->position;
            p->position = p->worldPosition;
            continue;
        }
        p->prevPosition = p->prevPosition + objectMove;
        p->position = p->position + objectMove;
        SpringBoneParticle* p0 = particles->get_Item(p->parentIndex);
        const float restLength = RestLength(p, p0);
        // Stiffness and length are still enforced as in Constrain, since the animated pose may
        // have changed since the last step.
        const float s = 1.0f + (p->stiffness - 1.0f) * w;
        if (s > 0.0f)
        {
            Matrix4x4 m0 = p0->localToWorld;
            m0.At(0, 3) = p0->position.x;
            m0.At(1, 3) = p0->position.y;
            m0.At(2, 3) = p0->position.z;
            const Vector3 local = p->transform != nullptr ? p->localPosition : p->endOffset;
            const Vector3 d = m0.Matrix4x4MultiplyPoint3x4(local) - p->position;
            const float len = d.Vector3Length();
            const float limit = restLength * (1.0f - s) * 2.0f;
            if (len > limit)
                p->position = p->position + d * ((len - limit) / len);
        }
        const Vector3 dd = p0->position - p->position;
        const float len = dd.Vector3Length();
        if (len > 0.0f)
            p->position = p->position + dd * ((len - restLength) / len);
    }
}

namespace
{
// Needs the parent's localToWorld to be up to date, as the result is built on it.
Matrix4x4 ChildLocalToWorld(const SpringBoneParticle* parent, const SpringBoneParticle* p)
{
    return parent->localToWorld * Matrix4x4::Matrix4x4FromTRS(p->localPosition, p->localRotation, p->localScale);
}
} // namespace

void SpringBoneChain::ApplyToTransforms()
{
    // The poses worked out for the steps still hold here. Bones are set in
    // local terms from their parents' poses, kept up to date as they turn:
    // a bone is only read after all its ancestors have been set. The local
    // values the chain read or set this frame come from its own copies; a
    // rotation is read back, as the engine keeps it normalised. A parent's
    // pose is final once its first child is set, so a bone's matrix waits
    // until a child needs it (or the pass ends) unless the bone is turned.
    for (int32_t i = 1; i < particles->get_Count(); ++i)
    {
        SpringBoneParticle* p = particles->get_Item(i);
        SpringBoneParticle* p0 = particles->get_Item(p->parentIndex);
        // Not null for a virtual end's sake: such an end never gets children, so it is never a
        // parent here.
        Transform* t0 = p0->transform;
        // One rotation can aim at one child only, so a bone with several keeps its animated
        // rotation and its children are just moved. The count is the engine's and includes
        // excluded children.
        if (t0->get_childCount() <= 1)
        {
            const Vector3 v = p->transform != nullptr ? p->localPosition : p->endOffset;
            // Turns the animated direction to the child into the simulated one. It is a turn in
            // world space, hence multiplied from the left.
            const Quaternion r =
                Quaternion::QuaternionFromToRotation(p0->worldRotation * v, p->position - p0->position);
            p0->worldRotation = r * p0->worldRotation;
            if (p0->parentIndex < 0)
            {
                // The root's parent lies outside the chain.
                t0->TransformSetRotation(p0->worldRotation);
                p0->localToWorld = t0->TransformGetLocalToWorldMatrix();
            }
            else
            {
                SpringBoneParticle* pp = particles->get_Item(p0->parentIndex);
                const Quaternion local = Quaternion::QuaternionInverse(pp->worldRotation) * p0->worldRotation;
                t0->TransformSetLocalRotation(local);
                p0->localRotation = t0->TransformGetLocalRotation();
                p0->localToWorld = ChildLocalToWorld(pp, p0);
            }
            p0->localToWorldDue = false;
        }
        else if (p0->localToWorldDue)
        {
            // The root does not get here, as its flag is never set, so parentIndex is valid.
            p0->localToWorld = ChildLocalToWorld(particles->get_Item(p0->parentIndex), p0);
            p0->localToWorldDue = false;
        }
        if (Transform* t = p->transform; t != nullptr)
        {
            // Uses the parent's matrix as it is after the turn; with the earlier one the bone
            // would land away from its particle.
            const Vector3 local = InverseTransformPoint(p0->localToWorld, p->position);
            t->TransformSetLocalPosition(local);
            // The engine refuses a value that is not finite and keeps its own.
            p->localPosition = std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z)
                                   ? local
                                   : t->TransformGetLocalPosition();
            p->worldRotation = p0->worldRotation * p->localRotation;
            p->localToWorldDue = true;
        }
    }
    // Bones with no particle below them are still waiting here. Their parents' matrices were
    // settled in the loop above.
    for (int32_t i = 1; i < particles->get_Count(); ++i)
        if (SpringBoneParticle* p = particles->get_Item(i); p->localToWorldDue)
        {
            p->localToWorld = ChildLocalToWorld(particles->get_Item(p->parentIndex), p);
            p->localToWorldDue = false;
        }
}

// The pose values that CacheWorldPoses and ApplyToTransforms work out each frame are left
// unregistered.
void SpringBoneParticle::DefineClass(ro2ded::ClassBuilder<SpringBoneParticle>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SpringBoneParticle")
        .Constructor<>()
        .Field("transform", &SpringBoneParticle::transform)
        .Field("parentIndex", &SpringBoneParticle::parentIndex)
        .Field("damping", &SpringBoneParticle::damping)
        .Field("elasticity", &SpringBoneParticle::elasticity)
        .Field("stiffness", &SpringBoneParticle::stiffness)
        .Field("inert", &SpringBoneParticle::inert)
        .Field("radius", &SpringBoneParticle::radius)
        .Field("boneLength", &SpringBoneParticle::boneLength)
        .Field("position", &SpringBoneParticle::position)
        .Field("prevPosition", &SpringBoneParticle::prevPosition)
        .Field("endOffset", &SpringBoneParticle::endOffset)
        .Field("initLocalPosition", &SpringBoneParticle::initLocalPosition)
        .Field("initLocalRotation", &SpringBoneParticle::initLocalRotation);
}

// Registers the settings and the callable methods; running state such as weight, time and the
// particle list is not among the fields.
void SpringBoneChain::DefineClass(ro2ded::ClassBuilder<SpringBoneChain>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SpringBoneChain")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("root", &SpringBoneChain::root)
        .Field("updateRate", &SpringBoneChain::updateRate)
        .Field("updateMode", &SpringBoneChain::updateMode)
        .Field("damping", &SpringBoneChain::damping)
        .Field("dampingCurve", &SpringBoneChain::dampingCurve)
        .Field("elasticity", &SpringBoneChain::elasticity)
        .Field("elasticityCurve", &SpringBoneChain::elasticityCurve)
        .Field("stiffness", &SpringBoneChain::stiffness)
        .Field("stiffnessCurve", &SpringBoneChain::stiffnessCurve)
        .Field("inert", &SpringBoneChain::inert)
        .Field("inertCurve", &SpringBoneChain::inertCurve)
        .Field("radius", &SpringBoneChain::radius)
        .Field("radiusCurve", &SpringBoneChain::radiusCurve)
        .Field("endLength", &SpringBoneChain::endLength)
        .Field("endOffset", &SpringBoneChain::endOffset)
        .Field("gravity", &SpringBoneChain::gravity)
        .Field("force", &SpringBoneChain::force)
        .Field("colliders", &SpringBoneChain::colliders)
        .Field("exclusions", &SpringBoneChain::exclusions)
        .Field("freezeAxis", &SpringBoneChain::freezeAxis)
        .Field("distantDisable", &SpringBoneChain::distantDisable)
        .Field("referenceObject", &SpringBoneChain::referenceObject)
        .Field("distanceToObject", &SpringBoneChain::distanceToObject)
        .Method("Start", &SpringBoneChain::Start)
        .Method("FixedUpdate", &SpringBoneChain::FixedUpdate)
        .Method("Update", &SpringBoneChain::Update)
        .Method("LateUpdate", &SpringBoneChain::LateUpdate)
        .Method("OnEnable", &SpringBoneChain::OnEnable)
        .Method("OnDisable", &SpringBoneChain::OnDisable)
        .Method("OnValidate", &SpringBoneChain::OnValidate)
        .Method("SetWeight", &SpringBoneChain::SetWeight)
        .Method("GetWeight", &SpringBoneChain::GetWeight)
        .Method("InitTransforms", &SpringBoneChain::InitTransforms);
}
