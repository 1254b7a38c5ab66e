// Attachment copies share no arrays with their sources, linked meshes link
// to root meshes, and region attachments come from atlas regions at a scale.
#include <gtest/gtest.h>

#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/AttachmentUtility.h"
#include "plugins/SkeletalAnimation/PathConstraintData.h"
#include "plugins/SkeletalAnimation/tests/MeshFillTests.h"
#include "tests/support/ManagedRaise.h"

namespace attachment_utility_tests
{
using namespace mesh_fill_support;
// Calls the utility's static functions on small attachments and atlas regions, and uses pointer
// comparison to tell a copied array or object from a shared one. Clones must own their arrays,
// whereas linked meshes must point at the same root mesh. Regions come from PageRegion, which
// supplies the UV rectangle and pixel sizes that the expected values are derived from.
typedef AttachmentUtility U;

// Packed and original sizes are equal, so nothing is trimmed. The UV rectangle is narrower than
// the page and the x offset is not zero, so a value that was not carried over shows up in the
// checks.
AtlasRegion* PageRegion(int32_t width, int32_t height)
{
    AtlasRegion* region = Keep(ro2ded::New<AtlasRegion>());
    region->name = S("page/region");
    region->width = region->originalWidth = width;
    region->height = region->originalHeight = height;
    region->uStart = 0.25f;
    region->vStart = 0.0f;
    region->uEnd = 0.5f;
    region->vEnd = 0.5f;
    region->offsetX = 1.0f;
    return region;
}

TEST(AttachmentUtility, RegionCloneCopiesValuesIntoNewArrays)
{
    RegionAttachment* source = Region("r", 4, 2);
    source->rotation = 30.0f;
    source->r = 0.5f;
    auto* clone = ro2ded::As<RegionAttachment>(U::Clone(source, false));
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(source, clone);
    // A region clone gets a new name that still begins with the source's name, hence the search
    // result of 0 on the next check.
    EXPECT_NE("r", clone->name->ToUtf8());
    EXPECT_EQ(0u, clone->name->ToUtf8().find("r"));
    EXPECT_EQ(30.0f, clone->rotation);
    EXPECT_EQ(0.5f, clone->r);
    EXPECT_EQ(4.0f, clone->untrimmedWidth);
    // Distinct arrays are asserted first, because comparing a shared array with itself in the loop
    // would prove nothing.
    ASSERT_NE(source->uvs, clone->uvs);
    ASSERT_NE(source->vertexOffsets, clone->vertexOffsets);
    for (int32_t i = 0; i < source->uvs->get_Length(); ++i)
        EXPECT_EQ(source->uvs->At(i), clone->uvs->At(i));
    EXPECT_EQ(nullptr, U::Clone(nullptr, true));
}

TEST(AttachmentUtility, WeightedMeshCloneOwnsItsGeometry)
{
    MeshAttachment* source = Mesh("m", {0, 0, 1, 0, 1, 1}, {0, 1, 2});
    // The contents stay zero because the mesh is cloned but never posed; the arrays need only
    // exist to be copied.
    source->bones = System::ArrayOf<int32_t>::New(3);
    source->regionUvs = System::ArrayOf<float>::New(6);
    source->hullLength = 3;
    MeshAttachment* clone = U::Clone(source);
    EXPECT_EQ("m", clone->name->ToUtf8());
    for (auto [a, b] : {std::pair<void*, void*>{source->bones, clone->bones},
                        {source->vertices, clone->vertices},
                        {source->triangles, clone->triangles},
                        {source->regionUvs, clone->regionUvs},
                        {source->uvs, clone->uvs}})
    {
        // A null clone array would also differ from the source, so the inequality alone would miss
        // an array that was not copied.
        EXPECT_NE(nullptr, b);
        EXPECT_NE(a, b);
    }
    // The source has no edges, and the clone keeps that as null rather than an empty array.
    EXPECT_EQ(nullptr, clone->edges);
    EXPECT_EQ(3, clone->hullLength);
    // Writing through the clone and reading the source confirms separate storage. Index 2 is the x
    // of the second vertex, which stays 1.
    clone->vertices->At(2) = 9.0f;
    EXPECT_EQ(1.0f, source->vertices->At(2));
    EXPECT_EQ(6, clone->worldVerticesLength);
}

TEST(AttachmentUtility, LinkedMeshesPointAtTheRootMesh)
{
    MeshAttachment* root = Mesh("root", {0, 0, 1, 0, 1, 1}, {0, 1, 2});
    root->regionUvs = System::ArrayOf<float>::New(6);
    // Index 2 is the u of the second vertex. Mapped into the region it becomes 0.25 + 1 * (0.5 -
    // 0.25) = 0.5, the value checked on the child below.
    root->regionUvs->At(2) = 1.0f;
    AtlasRegion* region = PageRegion(64, 32);
    MeshAttachment* child = U::MakeLinkedMesh(root, S("child"), region, true);
    EXPECT_EQ(root, child->parentMesh);
    EXPECT_EQ("child", child->path->ToUtf8());
    EXPECT_EQ(region, U::GetRegion(child));
    EXPECT_EQ(0.25f, child->regionU);
    // The child's UVs address its own region with the root's geometry.
    EXPECT_EQ(0.5f, child->uvs->At(2));

    // A link of a linked mesh, and a plain clone of one, link to the root.
    child->renderObject = region;
    // The child is itself linked, so using it as the parent would build a chain. The three ways of
    // copying it all go straight to the root.
    EXPECT_EQ(root, U::CloneLinked(child, false)->parentMesh);
    EXPECT_EQ(root, U::Clone(child)->parentMesh);
    EXPECT_EQ(root, ro2ded::As<MeshAttachment>(U::Clone(child, true))->parentMesh);
    EXPECT_EQ(
        "System.ArgumentNullException",
        ManagedRaiseOf([&] { U::MakeLinkedMesh(root, S("x"), static_cast<AtlasRegion*>(nullptr), true); }).className);
}

TEST(AttachmentUtility, RegionAttachmentFromAnAtlasRegionAtAScale)
{
    AtlasRegion* region = PageRegion(64, 32);
    RegionAttachment* attachment = U::ToRegionAttachment(region, S("a"), 0.01f);
    EXPECT_FLOAT_EQ(0.64f, attachment->width);
    EXPECT_FLOAT_EQ(0.32f, attachment->height);
    // The path comes from the region's name, not from the name given to the attachment.
    EXPECT_EQ("page/region", attachment->path->ToUtf8());
    EXPECT_EQ(region, U::GetRegion(static_cast<Attachment*>(attachment)));
    // The scale applies to width and height, 64 * 0.01 = 0.64, while the packed offset stays in
    // pixels.
    EXPECT_EQ(1.0f, attachment->packedOffsetX);
    EXPECT_EQ(1.0f, attachment->a);
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { U::ToRegionAttachment(region, S(""), 1.0f); }).className);
    EXPECT_EQ(
        "System.ArgumentNullException",
        ManagedRaiseOf([&] { U::ToRegionAttachment(static_cast<AtlasRegion*>(nullptr), S("a"), 1.0f); }).className);
}

TEST(AttachmentUtility, SetRegionChangesOnlyRegionsAndMeshes)
{
    AtlasRegion* region = PageRegion(8, 4);
    auto* box = Keep(ro2ded::New<BoundingBoxAttachment>(S("box")));
    // A bounding box has no region to set, so the call leaves it alone without raising.
    U::SetRegion(box, region, true);
    EXPECT_EQ(nullptr, U::GetRegion(static_cast<Attachment*>(box)));

    RegionAttachment* attachment = Region("r", 2, 2);
    // The cast to the base type picks the general overload, which has to find out the attachment's
    // real kind by itself.
    U::SetRegion(static_cast<Attachment*>(attachment), region, true);
    EXPECT_EQ(region, attachment->renderObject);
    // The packed and untrimmed sizes now follow the 8 by 4 region instead of the 2 by 2 one the
    // attachment was built with.
    EXPECT_EQ(8.0f, attachment->packedWidth);
    EXPECT_EQ(4.0f, attachment->untrimmedHeight);

    auto* path = Keep(ro2ded::New<PathAttachment>(S("path")));
    path->lengths = System::ArrayOf<float>::New(2);
    path->closed = true;
    PathAttachment* pathClone = U::Clone(path);
    EXPECT_NE(path->lengths, pathClone->lengths);
    EXPECT_TRUE(pathClone->closed);
}
} // namespace attachment_utility_tests
