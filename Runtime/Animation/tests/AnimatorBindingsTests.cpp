// The animator's write-back of float properties, the comparisons of the
// constant optimization and the exposed transforms of an optimized hierarchy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/animation/ClipValues.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace AnimatorBindingsTests
{
// A component that counts its wake-ups with mode 16.
class Woken : public Dazaz::Component
{
    REGISTER_CLASS(Woken, Dazaz::Component);

public:
    Woken(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // Wake-ups with another mode pass uncounted, so `wakes` tells just how often the animation
    // write-back woke the component.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        if (mode == kAnimationAwakeFromLoad)
            ++wakes;
    }
    // The bound curves of the tests point straight at speed and flag, so the component has to
    // outlive the entries that name it.
    float speed = 0.0f;
    UInt8 flag = 0;
    int wakes = 0;
};

class AnimatorBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The type is registered while the object world starts, before the first Woken is created.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<Woken>(registry, 9450); });
        go = objects.Make("Target");
        a = CreateObject<Woken>();
        b = CreateObject<Woken>();
        // Both components sit on one game object but are separate targets, so their wake-ups are
        // counted apart.
        go->AddComponentInternal(a);
        go->AddComponentInternal(b);
    }
    void TearDown() override
    {
        // The game objects go first, while the object world that holds them still runs.
        objects.DeleteAll();
        StopObjectWorld();
    }
    GameObjectFactory objects;
    GameObject* go = nullptr;
    Woken* a = nullptr;
    Woken* b = nullptr;
};

// Each entry takes the value at its own index, and a target is woken once after a run of
// neighbouring entries that changed it. A bool is set when the value's magnitude passes a small
// threshold that lies between 0.0005 and 0.002.
TEST_F(AnimatorBindingsTest, FloatPropertiesWriteAndWakeOncePerRunOfChanges)
{
    BoundCurve entries[] = {
        {&a->speed, kBindFloat, nullptr, a},       {&a->flag, kBindBool, nullptr, a},
        {&b->flag, kBindBool, nullptr, b},         {nullptr, kBindGameObjectActive, nullptr, go},
        {&a->speed, kBindFloat, nullptr, nullptr}, // target destroyed: skipped
    };
    // Value by value: speed becomes 2.5, a's flag 1, b's flag stays 0, the game object is switched
    // off, and 9 goes nowhere because its entry has no target object, although its pointer is
    // still set.
    const float values[] = {2.5f, 0.002f, 0.0005f, 0.0005f, 9.0f};
    AnimatorBindings::WriteFloatProperties(entries, 5, values);
    EXPECT_EQ(2.5f, a->speed);
    EXPECT_EQ(1, a->flag);
    EXPECT_EQ(0, b->flag);
    EXPECT_FALSE(go->IsSelfActive());
    EXPECT_EQ(1, a->wakes); // two changes in a row on one target
    EXPECT_EQ(0, b->wakes); // unchanged

    // The same speed and a flag of -0.002, which still means true, change nothing on a, so its
    // count stays at 1. b's flag goes from 0 to 1 and wakes b for the first time.
    const float again[] = {2.5f, -0.002f, 0.002f, 0.002f, 0.0f};
    AnimatorBindings::WriteFloatProperties(entries, 5, again);
    EXPECT_EQ(1, a->wakes);
    EXPECT_EQ(1, b->wakes);
    EXPECT_EQ(1, b->flag);
    EXPECT_TRUE(go->IsSelfActive());
}

// Positions, rotations and scales are counted separately, and each binding takes the next value of
// its type. A binding with no target, or with the ignored root as target, still uses up its value;
// otherwise all later ones of that type would shift.
TEST_F(AnimatorBindingsTest, TransformValuesGoToTheirTargetsInBindingOrder)
{
    Transform* first = go->GetTransform();
    Transform* second = objects.Make("Second")->GetTransform();
    Transform* root = objects.Make("Root")->GetTransform();
    // Per value type: position 0 -> first, rotation 0 (Euler) -> second,
    // scale 0 -> nobody (destroyed), position 1 -> the ignored root,
    // rotation 1 -> first, scale 1 -> second.
    BoundCurve entries[] = {{nullptr, 1, nullptr, first}, {nullptr, 4, nullptr, second}, {nullptr, 3, nullptr, nullptr},
                            {nullptr, 1, nullptr, root},  {nullptr, 2, nullptr, first},  {nullptr, 3, nullptr, second}};
    ossira::memory::OssiraAllocator heap(kMemAnimation);
    ossira::ValueArray values;
    ossira::math::float3 positions[2] = {ossira::math::float3(1, 2, 3), ossira::math::float3(7, 7, 7)};
    // The sine and cosine of 45 degrees, so the two quaternions are turns of 90 degrees around Y
    // and around X.
    const float s = std::sqrt(0.5f);
    ossira::math::float4 rotations[2] = {ossira::math::float4(0, s, 0, s), ossira::math::float4(s, 0, 0, s)};
    // The first scale belongs to the binding without a target. If that binding did not count,
    // `second` would end up with (9, 9, 9).
    ossira::math::float3 scales[2] = {ossira::math::float3(9, 9, 9), ossira::math::float3(2, 3, 4)};
    values.m_PositionCount = 2;
    values.m_PositionValues.Set(positions);
    values.m_QuaternionCount = 2;
    values.m_QuaternionValues.Set(rotations);
    values.m_ScaleCount = 2;
    values.m_ScaleValues.Set(scales);
    AnimatorBindings::WriteTransformValues(entries, 6, values, root);
    EXPECT_EQ(Vector3f(1, 2, 3), first->GetLocalPosition());
    // Rotation 1 is the turn around X and goes to `first`; rotation 0, bound as Euler angles, is
    // read from the same quaternion array and goes to `second`.
    EXPECT_NEAR(s, first->GetLocalRotation().x, 1e-6f);
    EXPECT_NEAR(s, second->GetLocalRotation().y, 1e-6f);
    EXPECT_EQ(Vector3f(2, 3, 4), second->GetLocalScale());
    // Position 1 was meant for the root, which is passed as the transform to leave alone, so (7,
    // 7, 7) is dropped.
    EXPECT_EQ(Vector3f(0, 0, 0), root->GetLocalPosition());
}

TEST_F(AnimatorBindingsTest, EulerAnglesUseRotationOrderFour)
{
    const float s = std::sqrt(0.5f);
    struct Case
    {
        Quaternionf q;
        Vector3f degrees;
    };
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0)},
        {Quaternionf(0, s, 0, s), Vector3f(0, 90, 0)},
        {Quaternionf(s, 0, 0, s), Vector3f(90, 0, 0)},
        {Quaternionf(0, 0, s, s), Vector3f(0, 0, 90)},
    };
    for (const Case& c : cases)
    {
        // For the turn around X the sine is 2 * 0.5 = 1, where the arc sine is steepest: a
        // rounding error of 6e-8 there already gives about 0.02 degrees. So x gets a wider
        // tolerance than y and z.
        const Vector3f e = AnimatorBindings::QuaternionToEulerDegrees(c.q);
        // asin near 1 loses digits in single precision.
        EXPECT_NEAR(c.degrees.x, e.x, 0.05f);
        EXPECT_NEAR(c.degrees.y, e.y, 1e-3f);
        EXPECT_NEAR(c.degrees.z, e.z, 1e-3f);
    }
    // |yz - wx| of 0.5: the singular case puts all of it in Y.
    const Vector3f singular = AnimatorBindings::QuaternionToEulerDegrees(Quaternionf(s, 0, 0, s));
    // At 90 degrees around X, turns around Y and Z can no longer be told apart. Z is exactly 0 by
    // choice of that branch, not by rounding.
    EXPECT_EQ(0.0f, singular.z);
}

// The limit lies between a difference of 0.000005, which passes, and 0.00002, which does not.
TEST_F(AnimatorBindingsTest, ConstantsWithinTheToleranceCountAsEqual)
{
    const float current[3] = {1.0f, 2.0f, 3.0f};
    const float close[3] = {1.000005f, 2.0f, 3.0f};
    const float far[3] = {1.00002f, 2.0f, 3.0f};
    // Comparisons with NaN are false, so the check has to ask whether a value is within the limit
    // and not whether it is beyond it. Otherwise a NaN would count as equal and its binding would
    // be dropped.
    const float nan[3] = {std::numeric_limits<float>::quiet_NaN(), 2.0f, 3.0f};
    EXPECT_FALSE(AnimatorBindings::DiffersFromConstant(current, close, 3));
    EXPECT_TRUE(AnimatorBindings::DiffersFromConstant(current, far, 3));
    EXPECT_TRUE(AnimatorBindings::DiffersFromConstant(current, nan, 3));
}

// Bindings from index 2 on are constant and can be dropped from the end while the transform
// already holds their values. The result is a count of leading bindings, so one that differs also
// keeps those before it.
TEST_F(AnimatorBindingsTest, TheConstantOptimizationKeepsUpToTheLastDifferingBinding)
{
    Transform* t = go->GetTransform();
    t->SetLocalPosition(Vector3f(1, 2, 3));
    const float s = std::sqrt(0.5f);
    t->SetLocalRotation(Quaternionf(0, s, 0, s));
    // Four bindings, the last two constant: a position, then a rotation as
    // Euler degrees (0, 90, 0).
    const SInt32 kinds[4] = {1, 2, 1, 4};
    Transform* transforms[4] = {t, t, t, t};
    // The constants are packed one binding after the other: three floats for the position, then
    // three for the rotation, which is compared in degrees and not as a quaternion.
    const float same[6] = {1, 2, 3, 0, 90, 0};
    EXPECT_EQ(2u, AnimatorBindings::KeptTransformBindingCount(kinds, transforms, 4, 2, same, true));
    const float fourthDiffers[6] = {1, 2, 3, 0, 90.001f, 0};
    // The third binding matches, but the fourth is off by 0.001, so all four are kept.
    EXPECT_EQ(4u, AnimatorBindings::KeptTransformBindingCount(kinds, transforms, 4, 2, fourthDiffers, true));
    const float thirdDiffers[6] = {1, 2, 3.001f, 0, 90, 0};
    // Now the fourth matches and can go, while the third is off in z and stays, which gives 3.
    EXPECT_EQ(3u, AnimatorBindings::KeptTransformBindingCount(kinds, transforms, 4, 2, thirdDiffers, true));
    // With the last argument false nothing is dropped, even though both constants match.
    EXPECT_EQ(4u, AnimatorBindings::KeptTransformBindingCount(kinds, transforms, 4, 2, same, false));
    // A binding without a transform passes over its floats unchecked.
    Transform* missing[4] = {t, t, nullptr, t};
    // The three nines belong to the binding without a transform. They are skipped, not left for
    // the next binding, so the fourth still reads (0, 90, 0), matches, and both are dropped.
    const float shifted[6] = {9, 9, 9, 0, 90, 0};
    EXPECT_EQ(2u, AnimatorBindings::KeptTransformBindingCount(kinds, missing, 4, 2, shifted, true));
}
} // namespace AnimatorBindingsTests

namespace AnimatorBindingsTests
{
// Slots are numbered per value type in binding order, with the two rotation kinds sharing one
// count. Where several bindings reach the same root or node, the last one within the kept count
// wins.
TEST_F(AnimatorBindingsTest, SlotsCountPerValueTypeAndTheRootAndNodesTakeTheLast)
{
    Transform* root = go->GetTransform();
    Transform* child = objects.Make("Child")->GetTransform();
    // position 0 root, rotation 0 child (node 1), scale 0 unbound (node 2),
    // Euler rotation 1 root, position 1 child (node 1), position 2 root
    // (node 0), scale 1 child; the last binding is beyond the kept count.
    const SInt32 kinds[] = {1, 2, 3, 4, 1, 1, 3, 1};
    Transform* const targets[] = {root, child, nullptr, root, child, root, child, child};
    const SInt32 nodes[] = {-1, 1, 2, -1, 1, 0, 1, 1};
    ossira::SkeletonNodeBinding nodeSlots[3];
    const AnimatorBindings::TransformSlots slots =
        AnimatorBindings::AssignTransformSlots(kinds, targets, nodes, 7, root, nodeSlots, 3);
    EXPECT_EQ(11u, slots.changeMask);
    // Bindings 0, 4 and 5 take the position slots 0, 1 and 2. The root is the target of the first
    // and the last of them and ends up with 2.
    EXPECT_EQ(2, slots.rootPosition);
    EXPECT_EQ(1, slots.rootRotation);
    EXPECT_EQ(-1, slots.rootScale);
    EXPECT_EQ(2, nodeSlots[0].m_Position);
    EXPECT_EQ(1, nodeSlots[1].m_Position); // not the binding beyond the kept count
    EXPECT_EQ(0, nodeSlots[1].m_Quaternion);
    EXPECT_EQ(1, nodeSlots[1].m_Scale);
    // The unbound scale still takes slot 0, so the child's scale gets slot 1, but node 2 is not
    // given a slot that has no target.
    EXPECT_EQ(-1, nodeSlots[2].m_Scale); // unbound
    EXPECT_TRUE(AnimatorBindings::HasRootTransformBindings(slots, false));
    // With true, the root's position and rotation do not count. It has no scale slot, so nothing
    // is left.
    EXPECT_FALSE(AnimatorBindings::HasRootTransformBindings(slots, true));

    // Rotations only and nothing bound: no mask, no root, no node table.
    const SInt32 rotationKinds[] = {2, 2};
    Transform* const none[] = {nullptr, nullptr};
    const AnimatorBindings::TransformSlots empty =
        AnimatorBindings::AssignTransformSlots(rotationKinds, none, nodes, 2, root, nullptr, 0);
    EXPECT_EQ(0u, empty.changeMask);
    EXPECT_FALSE(AnimatorBindings::HasRootTransformBindings(empty, false));
}

// The root's values are picked by slot and not by walking the bindings. The first flag holds back
// position and rotation; the scale is written either way.
TEST_F(AnimatorBindingsTest, TheRootTakesItsSlotsAndPositionAndRotationCanBeSkipped)
{
    Transform* root = go->GetTransform();
    ossira::ValueArray values;
    ossira::math::float3 positions[2] = {ossira::math::float3(9, 9, 9), ossira::math::float3(1, 2, 3)};
    ossira::math::float4 rotations[1] = {ossira::math::float4(0, 0, 1, 0)};
    ossira::math::float3 scales[1] = {ossira::math::float3(2, 2, 2)};
    values.m_PositionCount = 2;
    values.m_PositionValues.Set(positions);
    values.m_QuaternionCount = 1;
    values.m_QuaternionValues.Set(rotations);
    values.m_ScaleCount = 1;
    values.m_ScaleValues.Set(scales);
    AnimatorBindings::TransformSlots slots;
    // The slot is 1 so that a write from slot 0 would show as (9, 9, 9).
    slots.rootPosition = 1;
    slots.rootRotation = 0;
    slots.rootScale = 0;
    AnimatorBindings::WriteRootTransform(slots, values, *root, true, true);
    // Position and rotation keep the values of a new transform, no offset and no turn, while the
    // scale has already become 2.
    EXPECT_EQ(Vector3f(0, 0, 0), root->GetLocalPosition());
    EXPECT_EQ(1.0f, root->GetLocalRotation().w);
    EXPECT_EQ(Vector3f(2, 2, 2), root->GetLocalScale());
    AnimatorBindings::WriteRootTransform(slots, values, *root, false, true);
    EXPECT_EQ(Vector3f(1, 2, 3), root->GetLocalPosition());
    // The quaternion (0, 0, 1, 0) is half a turn around Z, so z is 1 once the rotation is written.
    EXPECT_EQ(1.0f, root->GetLocalRotation().z);
    // A slot past the values is not read.
    slots.rootPosition = 5;
    positions[1] = ossira::math::float3(4, 4, 4);
    AnimatorBindings::WriteRootTransform(slots, values, *root, false, true);
    EXPECT_EQ(Vector3f(1, 2, 3), root->GetLocalPosition());
}

// Entries are matched by their target object, not by the address they write to: the first two
// share `speed`, yet b's entry stays as it was. An emptied entry keeps its place, so the values
// that go with the others do not shift.
TEST_F(AnimatorBindingsTest, ADestroyedTargetsEntriesBecomeEmpty)
{
    float speed = 0.0f;
    BoundCurve entries[] = {{&speed, kBindFloat, nullptr, a},
                            {&speed, kBindFloat, nullptr, b},
                            {nullptr, kBindGameObjectActive, nullptr, a}};
    // The third entry has no pointer to write to, so it can be found by its object alone.
    AnimatorBindings::ClearBoundCurvesOf(entries, 3, a);
    for (int i : {0, 2})
    {
        EXPECT_EQ(nullptr, entries[i].targetPtr);
        EXPECT_EQ(kBindNone, entries[i].bindType);
        EXPECT_EQ(nullptr, entries[i].targetObject);
    }
    EXPECT_EQ(b, entries[1].targetObject);
    EXPECT_EQ(&speed, entries[1].targetPtr);
}
} // namespace AnimatorBindingsTests

namespace AnimatorBindingsTests
{
// Hashes the characters without the closing zero, the form in which the skeleton's ids, the root
// bones and the scale bindings' paths are given below.
UInt32 PathID(const char* path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path, std::strlen(path)));
}

// The root of an optimized hierarchy over a skeleton of three nodes (root,
// "Armature", "Armature/Hips"), whose name ids are the names' CRCs.
class OptimizedAvatarBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        skeleton = ossira::CreateSkeleton(3, 0, heap);
        const char* paths[] = {"", "Armature", "Armature/Hips"};
        for (SInt32 i = 0; i < 3; ++i)
        {
            // Each node's parent is the one before it, so the parents are -1, 0 and 1 and a parent
            // always comes ahead of its child.
            skeleton->m_Node[i].m_ParentId = i - 1;
            skeleton->m_ID[i] = i == 0 ? 0 : PathID(paths[i]);
        }
        nameIDs[0] = 0;
        nameIDs[1] = PathID("Armature");
        // The name ids use the last part of the path and m_ID the whole path. For "Armature" the
        // two are equal, for the hips they differ, which shows which table a lookup used.
        nameIDs[2] = PathID("Hips");
        constant.m_AvatarSkeleton = skeleton;
        constant.m_SkeletonNameIDCount = 3;
        constant.m_SkeletonNameIDArray = nameIDs;
        root = objects.Make("Root")->GetTransform();
    }
    void TearDown() override
    {
        // The renderers go before the meshes they were given. The skeleton is freed through the
        // fixture's own pointer, because some tests set the one in `constant` to null.
        objects.DeleteAll();
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        ossira::DestroySkeleton(skeleton, heap);
        StopObjectWorld();
    }
    // A child of parent; with a skinned mesh renderer when rootBone is given
    // ("-" for a renderer without a mesh, "" for a mesh without root bone).
    Transform* Child(Transform* parent, const char* name, const char* rootBone)
    {
        // The child's name is what the lookup by name id sees; the mesh's root bone is a path hash
        // and is looked up apart from it.
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetParent(parent, false);
        if (rootBone != nullptr)
        {
            SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
            go->AddComponentInternal(renderer);
            if (std::strcmp(rootBone, "-") != 0)
            {
                Mesh* mesh = CreateObject<Mesh>();
                // A hash of 0 stands for no root bone.
                mesh->m_RootBoneNameHash = rootBone[0] == 0 ? 0 : PathID(rootBone);
                // The fixture keeps the mesh so that TearDown can delete it; the renderer is not
                // relied on for that.
                meshes.push_back(mesh);
                renderer->SetMesh(mesh);
            }
        }
        return go->GetTransform();
    }

    ossira::memory::OssiraAllocator heap{kMemAnimation};
    ossira::Skeleton* skeleton = nullptr;
    UInt32 nameIDs[3] = {};
    ossira::AvatarConstant constant;
    GameObjectFactory objects;
    std::vector<Mesh*> meshes;
    Transform* root = nullptr;
};

// A child is exposed if its name matches a skeleton name id or its mesh's root bone matches a
// skeleton path. `node` comes from the name and may be -1; `sourceNode` is the root bone's node if
// that was found, else the same as `node`.
TEST_F(OptimizedAvatarBindingsTest, TheRootsChildrenAreExposedWithTheNodeTheyFollow)
{
    struct Case
    {
        const char* name;
        const char* rootBone; // null: no skinned mesh renderer
        bool exposed;
        SInt32 node;
        SInt32 sourceNode;
    };
    const Case cases[] = {
        {"Armature", nullptr, true, 1, 1},
        // A renderer's root bone replaces the node the transform follows.
        {"Hips", "Armature", true, 2, 1},
        {"Body", "Armature/Hips", true, -1, 2},
        // Following no node, these are left out.
        {"Stray", nullptr, false, -1, -1},
        {"Cape", "", false, -1, -1},
        {"Cloak", "Nowhere", false, -1, -1},
        // Without a root bone that names a node, the own node stays.
        {"Hips", "-", true, 2, 2},
        {"Armature", "Nowhere", true, 1, 1},
    };
    for (const Case& c : cases)
        Child(root, c.name, c.rootBone);
    // Below a child, a transform whose name is a node is no exposed one.
    Child(&root->GetChild(0), "Hips", nullptr);

    AvatarBindings* bindings = AnimatorBindings::CreateOptimizedAvatarBindings(*root, &constant, heap);
    // In an optimized hierarchy the nodes have no transforms of their own, so the node part stays
    // empty and only the exposed list is filled.
    EXPECT_EQ(0u, bindings->nodeCount);
    EXPECT_EQ(nullptr, bindings->transforms);
    EXPECT_EQ(nullptr, bindings->pose);
    EXPECT_EQ(0u, bindings->changeMask);
    EXPECT_EQ(root->GetGameObjectPtr()->GetInstanceID(), bindings->rootObjectID);
    // Counts the exposed children, while i counts all of them. The children were added in the
    // order of the cases, so child i belongs to case i, and the seventh case, for example, is
    // entry 3.
    size_t next = 0;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.name << " (" << (c.rootBone ? c.rootBone : "no renderer") << ")");
        if (!c.exposed)
            continue;
        // Stops the test before an entry beyond the list is read.
        ASSERT_LT(next, bindings->exposedCount);
        const ExposedTransform& entry = bindings->exposed[next++];
        EXPECT_EQ(&root->GetChild(int(i)), entry.transform);
        EXPECT_EQ(c.node, entry.node);
        EXPECT_EQ(c.sourceNode, entry.sourceNode);
    }
    EXPECT_EQ(next, bindings->exposedCount);

    // A destroyed exposed transform leaves a null entry; the others stay.
    root->GetChild(2).InvokeEvent(kObjectEventWillDelete);
    EXPECT_EQ(nullptr, bindings->exposed[2].transform);
    EXPECT_EQ(&root->GetChild(1), bindings->exposed[1].transform);
    AnimatorBindings::DestroyAvatarBindings(bindings, heap);
}

// Root bones are looked up in the skeleton's paths, so without a skeleton they find nothing. Name
// ids come from the avatar itself and still work.
TEST_F(OptimizedAvatarBindingsTest, WithoutASkeletonOnlyNameIDsGiveNodes)
{
    Child(root, "Hips", "Armature");
    Child(root, "Stray", "Armature");
    constant.m_AvatarSkeleton = static_cast<ossira::Skeleton*>(nullptr);
    AvatarBindings* bindings = AnimatorBindings::CreateOptimizedAvatarBindings(*root, &constant, heap);
    ASSERT_EQ(1u, bindings->exposedCount);
    // Only "Hips" is left, by its name. Its root bone "Armature" cannot be found, so the source
    // stays at the own node 2 and not 1.
    EXPECT_EQ(2, bindings->exposed[0].node);
    EXPECT_EQ(2, bindings->exposed[0].sourceNode);
    AnimatorBindings::DestroyAvatarBindings(bindings, heap);

    // Without an avatar no child follows a node.
    bindings = AnimatorBindings::CreateOptimizedAvatarBindings(*root, nullptr, heap);
    EXPECT_EQ(0u, bindings->exposedCount);
    EXPECT_EQ(nullptr, bindings->exposed);
    AnimatorBindings::DestroyAvatarBindings(bindings, heap);
}

// A flag is set when a scale binding hits the transform's node or one above it. Human nodes are
// left out, and bindings of other kinds do not count.
TEST_F(OptimizedAvatarBindingsTest, ExposedFlagsFollowScaleBindingsDownTheSkeleton)
{
    // Exposed transforms of the nodes "Armature" (1), "Armature/Hips" (2), the
    // root (0) and of no node.
    ExposedTransform exposed[] = {{root, 1, 1}, {root, 2, 2}, {root, 0, 0}, {root, -1, 2}};
    // Put together on the stack around a local array, so it must not be passed to
    // DestroyAvatarBindings.
    AvatarBindings bindings{0, nullptr, 0, 0, std::size(exposed), exposed, nullptr};
    ossira::human::Human human;
    ossira::Skeleton* humanSkeleton = ossira::CreateSkeleton(1, 0, heap);
    // Indexed by skeleton node, with -1 for nodes that are not human; node 2 maps to human node 0.
    SInt32 reverse[3] = {-1, -1, 0}; // the hips are a human node

    struct Case
    {
        const char* what;
        std::vector<SInt32> kinds;
        std::vector<const char*> paths;
        bool isHuman;
        UInt8 flags[4];
    };
    const Case cases[] = {
        {"no scale binding", {1, 2, 4}, {"Armature", "Armature", "Armature/Hips"}, false, {0, 0, 0, 0}},
        {"a scale binding marks its node and those below", {1, 3}, {"Armature/Hips", "Armature"}, false, {1, 1, 0, 0}},
        {"on the hips alone", {3}, {"Armature/Hips"}, false, {0, 1, 0, 0}},
        // The root is marked by its own binding alone, and marks everything.
        {"on the root", {3}, {""}, false, {1, 1, 1, 0}},
        {"on a path that is no node", {3}, {"Nowhere"}, false, {0, 0, 0, 0}},
        {"a human node is never marked", {3}, {"Armature"}, true, {1, 0, 0, 0}},
        {"not even by its own binding", {3}, {"Armature/Hips"}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<UInt32> ids;
        for (const char* path : c.paths)
            ids.push_back(path[0] == 0 ? 0 : PathID(path));
        // The human fields are set anew for each case, since `constant` is shared and a human case
        // would otherwise carry over into the next one.
        human.m_Skeleton = c.isHuman ? humanSkeleton : nullptr;
        constant.m_Human = c.isHuman ? &human : nullptr;
        constant.m_HumanSkeletonReverseIndexCount = c.isHuman ? 3 : 0;
        constant.m_HumanSkeletonReverseIndexArray = c.isHuman ? reverse : nullptr;
        // The nines show that each flag is written, including those that end up 0.
        UInt8 flags[4] = {9, 9, 9, 9};
        // Kinds and ids run in parallel. In the second case the position on the hips is passed
        // over, while the scale on "Armature" marks node 1 and through it node 2, but not the root
        // above.
        AnimatorBindings::ComputeExposedFlags(bindings, &constant, c.kinds.data(), ids.data(), ids.size(), flags);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.flags[i], flags[i]) << "exposed transform " << i;
    }
    // Without a skeleton nothing is marked.
    const SInt32 scale = 3;
    const UInt32 armature = PathID("Armature");
    constant.m_AvatarSkeleton = static_cast<ossira::Skeleton*>(nullptr);
    UInt8 flags[4] = {9, 9, 9, 9};
    AnimatorBindings::ComputeExposedFlags(bindings, &constant, &scale, &armature, 1, flags);
    // The result is 0 only if all four nines were overwritten with 0.
    EXPECT_EQ(0, flags[0] | flags[1] | flags[2] | flags[3]);
    ossira::DestroySkeleton(humanSkeleton, heap);
}
} // namespace AnimatorBindingsTests
