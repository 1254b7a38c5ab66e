// Conversions to engine values: colours (bytes over 255, alpha first), bone
// positions and matrices, the material behind an attachment and vertices as
// vector arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/SkeletonExtensions.h"
#include "plugins/SkeletalAnimation/SkeletonHitBounds.h"
#include "plugins/SkeletalAnimation/tests/MeshFillTests.h"
#include "tests/support/ManagedRaise.h"

namespace skeleton_extensions_tests
{
using namespace mesh_fill_support;
typedef SkeletonExtensions X;
using DazazEngine::Vector2;

TEST(SkeletonExtensions, ColoursFromBytesAndBack)
{
    // The same four bytes go through the overloads for skeleton, slot, region and mesh, so a
    // channel mixed up in any one of them fails. Full red, no green or blue and a half alpha make
    // swaps with red or alpha visible.
    Skeleton* skeleton = SlotsSkeleton(1);
    Slot* slot = DrawSlot(skeleton, 0);
    RegionAttachment* region = Region("r", 1, 1);
    MeshAttachment* mesh = Mesh("m", {0, 0}, {});
    const DazazEngine::Color32 bytes{255, 0, 0, 128};
    X::SetColor(skeleton, bytes);
    X::SetColor(slot, bytes);
    X::SetColor(region, bytes);
    X::SetColor(mesh, bytes);
    // The slot's colour is read from its fields, while the other three go through GetColor. The
    // byte 128 has to come back as 128/255, about 0.502, and not as 0.5.
    for (DazazEngine::Color c : {X::GetColor(skeleton), X::GetColor(region), X::GetColor(mesh),
                                 DazazEngine::Color{slot->r, slot->g, slot->b, slot->a}})
    {
        EXPECT_FLOAT_EQ(1.0f, c.r);
        EXPECT_EQ(0.0f, c.g);
        EXPECT_EQ(0.0f, c.b);
        EXPECT_FLOAT_EQ(128.0f / 255.0f, c.a);
    }
    // A float colour must arrive without a detour through bytes, hence the exact comparison: 0.3
    // times 255 is 76.5, which no byte can hold.
    X::SetColor(region, DazazEngine::Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(0.3f, X::GetColor(region).b);
    // The cast picks the skeleton overload, since a bare nullptr would fit several of them.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { X::GetColor(static_cast<Skeleton*>(nullptr)); }).className);
}

TEST(SkeletonExtensions, BonePositionsAndMatrices)
{
    DataBuilder builder;
    builder.AddBone("root");
    BoneData* turned = builder.AddBone("turned", "root");
    turned->x = 10.0f;
    turned->rotation = 90.0f;
    Skeleton* skeleton = Keep(ro2ded::New<Skeleton>(builder.data));
    // The world values are computed here. The skeleton-space checks below depend on them, so this
    // must come after the bone's setup values are in place.
    skeleton->UpdateWorldPose();
    // Index 1 is the turned bone, because bones keep the order in which the builder added them.
    Bone* bone = skeleton->bones->Items->Data()[1];

    EXPECT_EQ(10.0f, X::GetLocalPosition(bone).x);
    // Equals the local position only because the parent is the root at rest, which adds no offset
    // or turn.
    EXPECT_EQ(10.0f, X::GetSkeletonSpacePosition(bone).x);
    // Local (1, 0) points up the world y axis from (10, 0).
    const Vector2 world = X::GetSkeletonSpacePosition(bone, Vector2{1, 0});
    EXPECT_NEAR(10.0f, world.x, 1e-5f);
    EXPECT_NEAR(1.0f, world.y, 1e-5f);
    // The way back has to undo both the turn and the offset, so (10, 1) becomes (1, 0) again.
    const Vector2 back = X::SkeletonSpaceToLocal(bone, world);
    EXPECT_NEAR(1.0f, back.x, 1e-5f);
    EXPECT_NEAR(0.0f, back.y, 1e-5f);

    // The bone's 2x2 part sits in the upper left corner and its world position in the last column.
    // The third diagonal entry is 0, so the matrix gives z no scale of its own.
    const DazazEngine::Matrix4x4 m = X::GetMatrix4x4(bone);
    EXPECT_EQ(bone->a, m.Get(0, 0));
    EXPECT_EQ(bone->b, m.Get(0, 1));
    EXPECT_EQ(10.0f, m.Get(0, 3));
    EXPECT_EQ(bone->c, m.Get(1, 0));
    EXPECT_EQ(bone->d, m.Get(1, 1));
    EXPECT_EQ(0.0f, m.Get(2, 2));
    EXPECT_EQ(1.0f, m.Get(3, 3));

    // Only the linear part is returned, without an offset. Multiplied by the bone's own matrix it
    // must give the identity; the two sums below are the first column of that product, 1 and 0.
    float ia, ib, ic, id;
    X::GetWorldToLocalMatrix(bone, ia, ib, ic, id);
    EXPECT_NEAR(1.0f, ia * bone->a + ib * bone->c, 1e-5f);
    EXPECT_NEAR(0.0f, ic * bone->a + id * bone->c, 1e-5f);

    // The z of 5 is dropped, and x and y are stored as the bone's local position without any
    // conversion.
    X::SetPosition(bone, DazazEngine::Vector3{3, 4, 5});
    EXPECT_EQ(3.0f, bone->x);
    EXPECT_EQ(4.0f, bone->y);
}

TEST(SkeletonExtensions, MaterialBehindAnAttachment)
{
    // The cases follow the chain from attachment to atlas region to page to material, one link
    // further each time. A missing link gives null, while a link holding an object of the wrong
    // class raises a cast error.
    EXPECT_EQ(nullptr, X::GetMaterial(nullptr));
    EXPECT_EQ(nullptr, X::GetMaterial(Keep(ro2ded::New<BoundingBoxAttachment>(S("box")))));
    RegionAttachment* region = Region("r", 1, 1);
    region->renderObject = S("text");
    EXPECT_EQ("System.InvalidCastException", ManagedRaiseOf([&] { X::GetMaterial(region); }).className);
    AtlasRegion* atlasRegion = Keep(ro2ded::New<AtlasRegion>());
    atlasRegion->page = Keep(ro2ded::New<AtlasPage>());
    region->renderObject = atlasRegion;
    EXPECT_EQ(nullptr, X::GetMaterial(region));
    atlasRegion->page->renderObject = S("text");
    EXPECT_EQ("System.InvalidCastException", ManagedRaiseOf([&] { X::GetMaterial(region); }).className);
}

TEST(SkeletonExtensions, VerticesAsVectors)
{
    DataBuilder builder;
    builder.AddBone("root");
    BoneData* moved = builder.AddBone("moved", "root");
    moved->x = 10.0f;
    builder.AddSlot("slot", "moved");
    Skeleton* skeleton = Keep(ro2ded::New<Skeleton>(builder.data));
    skeleton->UpdateWorldPose();
    Slot* slot = skeleton->slots->Items->Data()[0];

    // An odd length: the last float is ignored.
    MeshAttachment* plain = Mesh("plain", {1, 2, 3, 4, 5, 6, 7}, {});
    // Passing null as the buffer makes the call supply its own array, sized in vectors: seven
    // floats give three pairs.
    auto* local = X::GetLocalVertices(plain, slot, nullptr);
    ASSERT_EQ(3, local->get_Length());
    EXPECT_EQ(5.0f, local->Data()[2].x);
    EXPECT_EQ(6.0f, local->Data()[2].y);
    // The world conversion goes by this length, so it is set by hand to the six usable floats. The
    // slot's bone stands at x 10, which turns (1, 2) into (11, 2).
    plain->worldVerticesLength = 6;
    auto* world = X::GetWorldVertices(plain, slot, nullptr);
    EXPECT_EQ(11.0f, world->Data()[0].x);
    EXPECT_EQ(2.0f, world->Data()[0].y);

    // Weighted: one vertex on bone 1 at local (1, 1) comes back local to the slot's bone.
    MeshAttachment* weighted = Mesh("weighted", {}, {});
    // The bones array holds a count and then that many bone indices for each vertex: here one
    // bone, with index 1. The matching vertices entry is x, y and weight, so 1, 1, 1 is the point
    // (1, 1) with full weight.
    weighted->bones = System::ArrayOf<int32_t>::New(2);
    weighted->bones->Data()[0] = 1;
    weighted->bones->Data()[1] = 1;
    weighted->vertices = System::ArrayOf<float>::New(3);
    weighted->vertices->Data()[0] = 1;
    weighted->vertices->Data()[1] = 1;
    weighted->vertices->Data()[2] = 1;
    weighted->worldVerticesLength = 2;
    // One entry longer than needed. The caller's array must be returned itself, and the entry
    // beyond the single vertex must keep its 9s.
    auto* buffer = System::ArrayOf<Vector2>::New(2);
    buffer->Data()[1] = Vector2{9, 9};
    EXPECT_EQ(buffer, X::GetLocalVertices(weighted, slot, buffer));
    EXPECT_FLOAT_EQ(1.0f, buffer->Data()[0].x);
    EXPECT_FLOAT_EQ(1.0f, buffer->Data()[0].y);
    EXPECT_EQ(9.0f, buffer->Data()[1].x);

    // Too short: refused before anything is written.
    auto* small = System::ArrayOf<Vector2>::New(1);
    small->Data()[0] = Vector2{-1, -1};
    ManagedRaise raised = ManagedRaiseOf([&] { X::GetWorldVertices(plain, slot, small); });
    EXPECT_EQ("System.ArgumentException", raised.className);
    // The message gives the attachment's name and its length of 6 in floats, whereas the buffer is
    // counted in vectors and would need three.
    EXPECT_NE(std::string::npos, raised.message.find("\"plain\" with 6"));
    EXPECT_EQ(-1.0f, small->Data()[0].x);
}
// Scripts reach the colour and bone conversions through the class record:
// every overload, under its own name.
TEST(SkeletonExtensions, ScriptsReachEveryConversionOverload)
{
    // Each row stands for one name with one parameter count. GetSkeletonSpacePosition has two rows
    // because its overloads take different numbers of parameters.
    const struct
    {
        const char* name;
        int parameters;
        int overloads;
    } cases[] = {
        {"GetColor", 1, 3},
        {"SetColor", 2, 8},
        {"SetPosition", 2, 2},
        {"GetSkeletonSpacePosition", 1, 1},
        {"GetSkeletonSpacePosition", 2, 1},
        {"GetWorldToLocalMatrix", 5, 1},
    };
    RuntimeClass* klass = ro2ded::ClassOf<SkeletonExtensions>();
    for (const auto& c : cases)
    {
        int found = 0;
        // Counts every match instead of stopping at the first, and the comparison below is exact.
        // An overload added or removed under one of these names therefore needs its row changed
        // too.
        for (const ro2ded::MethodInfo* method : klass->methods)
            if (strcmp(method->name, c.name) == 0 && method->parameterCount == c.parameters)
                ++found;
        EXPECT_EQ(c.overloads, found) << c.name << "/" << c.parameters;
    }
}
} // namespace skeleton_extensions_tests
