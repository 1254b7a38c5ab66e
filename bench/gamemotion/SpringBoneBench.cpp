// One frame of 100 spring-bone chains of 10 bones with 4 sphere colliders,
// against the same frame done plainly over arrays of the bones' local poses
// and the chains' particles (restore, world poses, integrate, constrain,
// turn and move the bones), in the same run so the results read as a ratio
// (the chain's goal: at most 2 times the plain frame).
//   ./build/bench/bench_gamemotion --benchmark_filter=Spring --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"
#include "game/Motion/SpringBoneChain.h"
#include "game/Motion/SpringBoneCollider.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ScriptWorld.h"

namespace spring_bone_bench
{
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

constexpr int kChains = 100;
constexpr int kBones = 10;
// Also the size of the shapes array in PlainFrame, so the collider vector passed there must not
// hold more than this.
constexpr int kColliders = 4;

// The managed scene both benchmarks draw on: the first steps its chains, the second copies their
// set-up and particle state into plain arrays.
struct ChainWorld
{
    ScriptWorld scripting;
    std::vector<SpringBoneChain*> chains;
    std::vector<SpringBoneCollider*> colliders;

    ChainWorld()
    {
        // Memory first, then the runtime, then the scripting world; the managed objects below need
        // all three.
        GetMemorySystem().InitializeMainThreadAllocators();
        ScriptWorld::StartRuntime("bench_gamemotion");
        scripting.Start();
        auto* shared = ro2ded::New<SpringBoneChain::Colliders>();
        for (int c = 0; c < kColliders; ++c)
        {
            auto* go = ro2ded::New<GameObject>(System::String::New("collider"));
            // The colliders stand at x = 0, 2, 4 and 6, below the chains. With radius 0.6 against
            // a chain radius of 0.1, a particle is pushed once it comes nearer than 0.7 to a
            // collider's centre.
            go->get_transform()->TransformSetPosition({float(c) * 2.0f, -1.0f, 0.5f});
            auto* collider = go->AddComponent<SpringBoneCollider>();
            collider->radius = 0.6f;
            colliders.push_back(collider);
            shared->Add(collider);
        }
        for (int i = 0; i < kChains; ++i)
        {
            auto* body = ro2ded::New<GameObject>(System::String::New("body"));
            body->get_transform()->TransformSetPosition({0.0f, 0.0f, float(i) * 0.01f});
            Transform* parent = body->get_transform();
            Transform* root = nullptr;
            // Each bone is parented to the one before it. The first sits at the body's origin and
            // the others 0.5 further along x, so the tenth is at x = 4.5. root keeps the first
            // bone.
            for (int b = 0; b < kBones; ++b)
            {
                Transform* bone = ro2ded::New<GameObject>(System::String::New("bone"))->get_transform();
                bone->SetParent(parent, false);
                bone->TransformSetLocalPosition({b == 0 ? 0.0f : 0.5f, 0.0f, 0.0f});
                root = root != nullptr ? root : bone;
                parent = bone;
            }
            auto* chain = body->AddComponent<SpringBoneChain>();
            chain->root = root;
            chain->force = {0.0f, -0.01f, 0.0f};
            chain->radius = 0.1f;
            chain->colliders = shared;
            // Runs once the bones are linked and the chain's fields are set. The plain benchmark
            // later reads the particles this call makes.
            chain->SetupParticles();
            chains.push_back(chain);
        }
    }
};

ChainWorld& GetWorld()
{
    static ChainWorld world;
    return world;
}

void SpringBoneChainsOneFrame(benchmark::State& state)
{
    ChainWorld& world = GetWorld();
    for (auto _ : state)
        for (SpringBoneChain* chain : world.chains)
        {
            // Comes before the update in each frame, as the restore step does at the top of
            // PlainFrame.
            chain->InitTransforms();
            benchmark::DoNotOptimize(chain->UpdateParticlesFrame(1.0f / 60.0f));
        }
}
BENCHMARK(SpringBoneChainsOneFrame);

// The same frame done plainly over arrays of local poses: put every bone
// back to its set-up pose, work the world poses out parent first, place the
// colliders, integrate, constrain (elasticity, stiffness, colliders, length)
// and turn and move the bones to the particles, with the engine's math
// routines but no transforms, bindings or managed objects in between.
namespace
{
// The init pose stays fixed, while position and rotation are restored from it and then overwritten
// in each frame. A negative parent marks the root. Any other parent must have a smaller index than
// its bone, because the passes below run forward and read the parent's results.
struct PlainBone
{
    Vector3f initPosition, position, scale;
    Quaternionf initRotation, rotation;
    int parent, children;
};
// Shares its index with the bone in PlainChain. Only position and previous carry the motion from
// frame to frame; local and the world pose are worked out anew.
struct PlainParticle
{
    Vector3f position, previous, local;
    float damping, elasticity, stiffness, inert, radius;
    // The world pose of the bone, worked out once a frame.
    Matrix4x4f localToWorld;
    // Kept beside the matrix because the matrix also carries scale, while turning directions and
    // composing rotations needs the bare rotation.
    Quaternionf worldRotation;
    Vector3f worldPosition;
};
struct PlainChain
{
    std::vector<PlainBone> bones;
    std::vector<PlainParticle> particles;
    Matrix4x4f ownerMatrix;
    Quaternionf ownerRotation;
    Vector3f ownerPosition, previousOwnerPosition, ownerScale, force, gravity, localGravity;
    // time holds the part of a step left over from earlier frames.
    float time = 0.0f, updateRate = 60.0f;
};
struct PlainCollider
{
    Vector3f position, scale, center;
    Quaternionf rotation;
    float radius;
};

Vector3f Plain(Vector3 v)
{
    return {v.x, v.y, v.z};
}
Quaternionf Plain(DazazEngine::Quaternion q)
{
    return {q.x, q.y, q.z, q.w};
}

Vector3f PlainInverseTransformPoint(const Matrix4x4f& m, const Vector3f& p)
{
    // Inverts the three axes by cross products, so scaled matrices work too, but the axes must
    // span a volume or det is zero. With axes of length 2 and a point 3 along x, bc is (4, 0, 0)
    // and det is 8, which gives 12 / 8 = 1.5.
    const Vector3f a = m.GetAxisX(), b = m.GetAxisY(), c = m.GetAxisZ();
    const Vector3f bc = Cross(b, c), ca = Cross(c, a), ab = Cross(a, b);
    const float det = Dot(a, bc);
    const Vector3f d = p - m.GetPosition();
    return Vector3f(Dot(bc, d), Dot(ca, d), Dot(ab, d)) / det;
}

// The from-to rotation as the engine's call works it out: both directions
// made unit first (a shorter one than 1e-5 gives no turn), then turned.
Quaternionf PlainFromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < 0.00001f || toLength < 0.00001f)
        return Quaternionf::identity;
    return FromToQuaternion(from / fromLength, to / toLength);
}

// The parent's matrix must already be up to date.
void PlainChildMatrix(const PlainParticle& parent, const PlainBone& bone, PlainParticle& p)
{
    Matrix4x4f local;
    local.SetTRS(bone.position, bone.rotation, bone.scale);
    MultiplyMatrices4x4(parent.localToWorld, local, p.localToWorld);
}

// Restores the bones, counts the steps due, places the colliders and works out world poses. It
// then moves the particles step by step, and at the end turns and moves the bones to fit them. A
// frame with no step due still does all but the stepping.
void PlainFrame(PlainChain& chain, const std::vector<PlainCollider>& colliders, float deltaTime)
{
    std::vector<PlainBone>& bones = chain.bones;
    std::vector<PlainParticle>& particles = chain.particles;
    for (PlainBone& b : bones)
    {
        b.position = b.initPosition;
        b.rotation = b.initRotation;
    }
    // Only the x scale counts, so the owner is taken to be scaled evenly.
    const float objectScale = std::fabs(chain.ownerScale.x);
    Vector3f objectMove = chain.ownerPosition - chain.previousOwnerPosition;
    chain.previousOwnerPosition = chain.ownerPosition;
    int steps = 0;
    const float interval = 1.0f / chain.updateRate;
    chain.time += deltaTime;
    // With a frame of 1/60 and a rate of 60 this makes exactly one step and leaves no time over. A
    // frame of 0.1 would be due about six steps, but stops at three and drops the rest, so a slow
    // frame cannot pile up work.
    while (chain.time >= interval)
    {
        chain.time -= interval;
        if (++steps >= 3)
        {
            chain.time = 0.0f;
            break;
        }
    }
    struct Shape
    {
        Vector3f centre;
        float radius;
    };
    Shape shapes[kColliders];
    // The centre is scaled, turned and moved into the world once a frame, as the colliders stay
    // put during the steps.
    for (size_t c = 0; c < colliders.size(); ++c)
        shapes[c] = {colliders[c].position +
                         RotateVectorByQuat(colliders[c].rotation, Scale(colliders[c].scale, colliders[c].center)),
                     colliders[c].radius * std::fabs(colliders[c].scale.x)};
    // Parents come before children, so the pose read through b.parent is the one from this frame.
    for (size_t i = 0; i < particles.size(); ++i)
    {
        PlainParticle& p = particles[i];
        const PlainBone& b = bones[i];
        if (b.parent < 0)
        {
            Matrix4x4f local;
            local.SetTRS(b.position, b.rotation, b.scale);
            MultiplyMatrices4x4(chain.ownerMatrix, local, p.localToWorld);
            p.worldRotation = chain.ownerRotation * b.rotation;
        }
        else
        {
            PlainChildMatrix(particles[b.parent], b, p);
            p.worldRotation = particles[b.parent].worldRotation * b.rotation;
            p.local = b.position;
        }
        p.worldPosition = p.localToWorld.GetPosition();
    }
    for (int s = 0; s < steps; ++s)
    {
        // Gravity less its share that the root's turn since set-up takes up.
        const Vector3f fdir = NormalizeSafe(chain.gravity);
        // If gravity is (0, -1, 0) and the turned vector equals it, the dot product is 1 and
        // gravity cancels out. After a quarter turn the product is 0 and gravity acts in full. A
        // negative product is cut to 0, so gravity is never increased.
        const Vector3f rf = RotateVectorByQuat(particles[0].worldRotation, chain.localGravity);
        const Vector3f f = (chain.gravity - fdir * std::max(Dot(rf, fdir), 0.0f) + chain.force) * objectScale;
        for (size_t i = 0; i < particles.size(); ++i)
        {
            PlainParticle& p = particles[i];
            if (bones[i].parent < 0)
            {
                // The root is pinned to its bone and takes no part in the integration.
                p.previous = p.position;
                p.position = p.worldPosition;
                continue;
            }
            const Vector3f v = p.position - p.previous;
            const Vector3f move = objectMove * p.inert;
            // The move goes into both positions, so it shifts the particle without adding speed.
            // From 0.9 to 1.0 with damping 0.1, move 0.5 and no force, previous becomes 1.5 and
            // position 1.59, leaving a speed of 0.09.
            p.previous = p.position + move;
            p.position = p.position + v * (1.0f - p.damping) + f + move;
        }
        // Runs from the root outward, so p0 has already been corrected in this step.
        for (size_t i = 1; i < particles.size(); ++i)
        {
            PlainParticle& p = particles[i];
            const PlainParticle& p0 = particles[bones[i].parent];
            const float restLength = Magnitude(p0.worldPosition - p.worldPosition);
            // The rest place uses the parent bone's turn and scale but the parent particle's
            // position, so it travels with the simulated chain.
            Matrix4x4f m0 = p0.localToWorld;
            m0.SetPosition(p0.position);
            const Vector3f rest = m0.MultiplyPoint3(p.local);
            p.position = p.position + (rest - p.position) * p.elasticity;
            const Vector3f d = rest - p.position;
            const float len = Magnitude(d);
            // Stiffness 1 allows no distance from the rest place, and 0 allows twice the rest
            // length. With rest length 0.5 and stiffness 0.2 the limit is 0.8, so a particle 1.0
            // away is drawn in by 0.2.
            const float limit = restLength * (1.0f - p.stiffness) * 2.0f;
            if (len > limit)
                p.position = p.position + d * ((len - limit) / len);
            const float reach = p.radius * objectScale;
            for (size_t c = 0; c < colliders.size(); ++c)
            {
                const float r = shapes[c].radius + reach;
                const Vector3f dc = p.position - shapes[c].centre;
                const float q = SqrMagnitude(dc);
                // A particle exactly at the centre has no direction to leave by, and the first
                // test keeps the division off zero. Otherwise it is set on the surface: at 0.35
                // from the centre with r = 0.7, the offset is doubled.
                if (q > 0.0f && q < r * r)
                    p.position = shapes[c].centre + dc * (r / std::sqrt(q));
            }
            // Comes last, so the distance to the parent wins over the collider push. At length 0.6
            // against a rest length of 0.5 the particle moves 0.1 nearer; when too close, the
            // factor is negative and moves it away.
            const Vector3f dd = p0.position - p.position;
            const float l = Magnitude(dd);
            if (l > 0.0f)
                p.position = p.position + dd * ((l - restLength) / l);
        }
        // The owner's move belongs to the frame, so only the first step applies it; later steps
        // would count it again.
        objectMove = Vector3f::zero;
    }
    for (size_t i = 1; i < particles.size(); ++i)
    {
        PlainParticle& p = particles[i];
        const int parent = bones[i].parent;
        PlainParticle& p0 = particles[parent];
        PlainBone& b0 = bones[parent];
        // A bone with several children keeps its rotation, as one turn cannot point it at all of
        // them.
        if (b0.children <= 1)
        {
            const Quaternionf r =
                PlainFromToRotation(RotateVectorByQuat(p0.worldRotation, p.local), p.position - p0.position);
            // The turn is a world-space one, so it goes on the left. The branches below convert
            // the result to a local rotation and rebuild the matrix, which the inverse transform
            // after them needs.
            p0.worldRotation = r * p0.worldRotation;
            if (b0.parent < 0)
            {
                b0.rotation = Normalize(Inverse(chain.ownerRotation) * p0.worldRotation);
                Matrix4x4f local;
                local.SetTRS(b0.position, b0.rotation, b0.scale);
                MultiplyMatrices4x4(chain.ownerMatrix, local, p0.localToWorld);
            }
            else
            {
                b0.rotation = Normalize(Inverse(particles[b0.parent].worldRotation) * p0.worldRotation);
                PlainChildMatrix(particles[b0.parent], b0, p0);
            }
        }
        // Expresses the particle's position in the space of the parent as just turned.
        bones[i].position = PlainInverseTransformPoint(p0.localToWorld, p.position);
        p.local = bones[i].position;
        // Carries the parent's turn on, ready for when this bone is the parent later in the loop.
        p.worldRotation = p0.worldRotation * bones[i].rotation;
    }
}
} // namespace

void PlainVerletOneFrame(benchmark::State& state)
{
    ChainWorld& world = GetWorld();
    std::vector<PlainChain> chains;
    for (SpringBoneChain* chain : world.chains)
    {
        PlainChain plain;
        Transform* owner = chain->get_transform();
        DazazEngine::Matrix4x4 m = owner->TransformGetLocalToWorldMatrix();
        // Copied element by element between the two matrix types; e = 13, for example, comes from
        // At(1, 3).
        for (int e = 0; e < 16; ++e)
            plain.ownerMatrix.m_Data[e] = m.At(e % 4, e / 4);
        plain.ownerRotation = Plain(owner->TransformGetRotation());
        // Both positions start equal and the timed loop never changes the owner, so objectMove is
        // zero in these frames.
        plain.ownerPosition = plain.previousOwnerPosition = Plain(owner->TransformGetPosition());
        plain.ownerScale = Plain(owner->TransformGetLossyScale());
        plain.force = Plain(chain->force);
        plain.gravity = Plain(chain->gravity);
        plain.localGravity = Plain(chain->localGravity);
        for (int i = 0; i < chain->particles->get_Count(); ++i)
        {
            SpringBoneParticle* p = chain->particles->get_Item(i);
            Transform* t = p->transform;
            // The values follow the declaration order of PlainBone, so reordering its fields would
            // mix them up. The init pose is given twice, as the fixed copy and as the starting
            // pose.
            plain.bones.push_back({Plain(p->initLocalPosition), Plain(p->initLocalPosition),
                                   Plain(t->TransformGetLocalScale()), Plain(p->initLocalRotation),
                                   Plain(p->initLocalRotation), p->parentIndex, t->get_childCount()});
            // local and the world pose are not copied, since PlainFrame works them out before it
            // needs them.
            PlainParticle q{};
            q.position = Plain(p->position);
            q.previous = Plain(p->prevPosition);
            q.damping = p->damping;
            q.elasticity = p->elasticity;
            q.stiffness = p->stiffness;
            q.inert = p->inert;
            q.radius = p->radius;
            plain.particles.push_back(q);
        }
        chains.push_back(plain);
    }
    std::vector<PlainCollider> colliders;
    for (SpringBoneCollider* c : world.colliders)
    {
        Transform* t = c->get_transform();
        // Read once, outside the timed loop, in the declaration order of PlainCollider.
        colliders.push_back({Plain(t->TransformGetPosition()), Plain(t->TransformGetLossyScale()), Plain(c->center),
                             Plain(t->TransformGetRotation()), c->radius});
    }
    for (auto _ : state)
        for (PlainChain& chain : chains)
        {
            // The chains keep their particles between iterations, so each frame continues the
            // motion of the last.
            PlainFrame(chain, colliders, 1.0f / 60.0f);
            benchmark::DoNotOptimize(chain.particles.data());
        }
}
BENCHMARK(PlainVerletOneFrame);
} // namespace spring_bone_bench
