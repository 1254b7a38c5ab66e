// Region quads, vertex attachments' world vertices (plain, weighted, deformed,
// windows) and the hit bounds built from bounding boxes.
#include <gtest/gtest.h>

#include <vector>

#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletonHitBounds.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ManagedRaise.h"

namespace attachment_tests
{
using namespace skeletal_test_support;

// Checks attachment geometry against coordinates worked out by hand, on objects built directly in
// memory without an asset. ArrayOf and Floats carry numbers into and out of managed arrays. Vertex
// attachments are placed through a slot and the bones of a small skeleton, and hit bounds collect
// the boxes that the slots hold at the time of Update, then answer queries from that snapshot.
// Derived arrays such as corner offsets and mesh UVs change when their update method runs, not
// when a field is set.
template <typename T> System::ArrayOf<T>* ArrayOf(std::initializer_list<T> values)
{
    auto* array = System::ArrayOf<T>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (T value : values)
        array->Data()[i++] = value;
    return array;
}

// Copying into a vector lets one check compare length and elements together. The comparison is
// exact, so it suits results without rounding error; other checks read Data() with a tolerance.
// The array must not be null.
std::vector<float> Floats(System::ArrayOf<float>* array)
{
    return std::vector<float>(array->Data(), array->Data() + array->get_Length());
}

TEST(RegionAttachment, CornersOfAnUntrimmedQuadAndItsTurns)
{
    RegionAttachment* region = ro2ded::New<RegionAttachment>(S("quad"));
    region->width = region->packedWidth = region->untrimmedWidth = 100.0f;
    region->height = region->packedHeight = region->untrimmedHeight = 50.0f;
    region->UpdateOffset();
    // Corners run bottom-left, top-left, top-right, bottom-right as x, y pairs around the centre,
    // so 100 by 50 gives x of -50 and 50 and y of -25 and 25.
    EXPECT_EQ((std::vector<float>{-50, -25, -50, 25, 50, 25, 50, -25}), Floats(region->vertexOffsets));

    // The bottom-left corner (-50, -25) should land on (25, -50). A tolerance is used because the
    // cosine of 90 degrees does not come out as exactly zero in floating point.
    region->rotation = 90.0f;
    region->UpdateOffset();
    // Bottom-left (lx, ly) turns to (-ly, lx).
    EXPECT_NEAR(25.0f, region->vertexOffsets->Data()[0], 1e-4f);
    EXPECT_NEAR(-50.0f, region->vertexOffsets->Data()[1], 1e-4f);

    region->SetUvs(0.1f, 0.2f, 0.3f, 0.4f, false);
    // The arguments are u, v, u2, v2, and the corner order is that of the offsets. Bottom-left
    // takes (u, v2) = (0.1, 0.4), since v grows downwards on the page.
    EXPECT_EQ((std::vector<float>{0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f, 0.3f, 0.4f}), Floats(region->uvs));
    region->SetUvs(0.1f, 0.2f, 0.3f, 0.4f, true);
    // With the turn flag the same four pairs move on by one corner: bottom-left takes (0.3, 0.4),
    // which belonged to bottom-right, and top-left takes the former bottom-left pair (0.1, 0.4).
    EXPECT_EQ((std::vector<float>{0.3f, 0.4f, 0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f}), Floats(region->uvs));
}

TEST(RegionAttachment, TrimmedRegionCoversOnlyThePackedPart)
{
    RegionAttachment* region = ro2ded::New<RegionAttachment>(S("trimmed"));
    region->width = region->untrimmedWidth = 100.0f;
    region->height = region->untrimmedHeight = 100.0f;
    region->packedOffsetX = 10.0f;
    region->packedOffsetY = 20.0f;
    region->packedWidth = 30.0f;
    region->packedHeight = 40.0f;
    region->UpdateOffset();
    // Offsets count from the untrimmed quad's bottom-left corner at (-50, -50). Left is -50 + 10 =
    // -40 and right is -40 + 30 = -10; bottom is -50 + 20 = -30 and top is -30 + 40 = 10.
    EXPECT_EQ((std::vector<float>{-40, -30, -40, 10, -10, 10, -10, -30}), Floats(region->vertexOffsets));
}

TEST(RegionAttachment, ZeroUntrimmedSizeGivesFiniteCorners)
{
    // The untrimmed sizes are left unset, so dividing width by untrimmed width would be a division
    // by zero. The expected corners are those of a plain 10 by 4 quad, which amounts to a ratio of
    // 1.
    RegionAttachment* region = ro2ded::New<RegionAttachment>(S("bad"));
    region->width = region->packedWidth = 10.0f;
    region->height = region->packedHeight = 4.0f;
    region->UpdateOffset();
    EXPECT_EQ((std::vector<float>{-5, -2, -5, 2, 5, 2, 5, -2}), Floats(region->vertexOffsets));
}

// Bones get their indexes in the order they are added: root 0, moved 1 at (10, 0), turned 2 at (0,
// 5) with a quarter turn. The weighted test names bones by these indexes. Nothing here updates the
// pose, so the tests rely on the Skeleton constructor leaving the world transforms computed.
class VertexAttachmentTest : public ::testing::Test
{
protected:
    Skeleton* skeleton = nullptr;
    Slot* slot = nullptr;

    void SetUp() override
    {
        DataBuilder builder;
        builder.AddBone("root");
        BoneData* moved = builder.AddBone("moved", "root");
        moved->x = 10.0f;
        BoneData* turned = builder.AddBone("turned", "root");
        turned->rotation = 90.0f;
        turned->y = 5.0f;
        builder.AddSlot("slot", "moved");
        skeleton = ro2ded::New<Skeleton>(builder.data);
        slot = skeleton->slots->Items->Data()[0];
    }
};

TEST_F(VertexAttachmentTest, PlainVerticesUseDeformInPlaceOfSetup)
{
    auto* box = ro2ded::New<BoundingBoxAttachment>(S("box"));
    box->vertices = ArrayOf<float>({1, 2, 3, 4, 5, 6});
    // Lengths count floats, not vertices. Four covers two of the three vertices, so the last two
    // output elements stay 0, and the slot's bone adds 10 to x: 1 becomes 11 and 3 becomes 13.
    box->worldVerticesLength = 4;
    auto* out = System::ArrayOf<float>::New(6);
    box->ComputeWorldVertices(slot, out);
    EXPECT_EQ((std::vector<float>{11, 2, 13, 4, 0, 0}), Floats(out));
    // A window: the second vertex only, written from offset 4.
    box->ComputeWorldVertices(slot, 2, 2, out, 4);
    // Start 2 and count 2 pick (3, 4), which lands at indexes 4 and 5 as (13, 4). The first four
    // elements keep the earlier result.
    EXPECT_EQ((std::vector<float>{11, 2, 13, 4, 13, 4}), Floats(out));
    // For plain vertices the deform list holds whole positions, not offsets. Vertex 0 becomes (10
    // - 1, -2) = (9, -2); adding to the setup values would have given (10, 0).
    slot->deformVertices->Add(-1.0f);
    slot->deformVertices->Add(-2.0f);
    slot->deformVertices->Add(0.0f);
    slot->deformVertices->Add(0.0f);
    box->ComputeWorldVertices(slot, out);
    EXPECT_EQ(9.0f, out->Data()[0]);
    EXPECT_EQ(-2.0f, out->Data()[1]);
    // count 0 writes nothing; a window past the output raises.
    box->ComputeWorldVertices(slot, 0, 0, System::ArrayOf<float>::New(0), 0);
    EXPECT_EQ(
        "System.IndexOutOfRangeException",
        ManagedRaiseOf([&] { box->ComputeWorldVertices(slot, 0, 4, System::ArrayOf<float>::New(2), 0); }).className);
    // Identity decides, not the name: a second box also called box is refused.
    EXPECT_TRUE(box->ApplyDeform(box));
    EXPECT_FALSE(box->ApplyDeform(ro2ded::New<BoundingBoxAttachment>(S("box"))));
}

TEST_F(VertexAttachmentTest, WeightedVerticesTakeOneDeformPairPerInfluence)
{
    auto* box = ro2ded::New<BoundingBoxAttachment>(S("weighted"));
    // Vertex 0: bone 1 only. Vertex 1: half bone 1, half bone 2.
    box->bones = ArrayOf<int32_t>({1, 1, 2, 1, 2});
    // The bones array stores an influence count followed by that many bone indexes. The vertices
    // array stores x, y, weight for each influence, with x and y in that bone's own space.
    box->vertices = ArrayOf<float>({1, 1, 1, 2, 0, 0.5f, 2, 0, 0.5f});
    box->worldVerticesLength = 4;
    auto* out = System::ArrayOf<float>::New(4);
    box->ComputeWorldVertices(slot, out);
    // Bone 2 is turned 90 degrees at (0, 5): (2, 0) lands near (0, 7).
    EXPECT_EQ(11.0f, out->Data()[0]);
    EXPECT_EQ(1.0f, out->Data()[1]);
    // Bone 1 takes (2, 0) to (12, 0) and bone 2 takes it to about (0, 7). Half of each adds up to
    // (6, 3.5).
    EXPECT_NEAR(6.0f, out->Data()[2], 1e-5f);
    EXPECT_NEAR(3.5f, out->Data()[3], 1e-5f);

    // Three influences, three offset pairs; the second vertex's window skips
    // the first run and its one pair.
    for (float value : {0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f})
        slot->deformVertices->Add(value);
    auto* window = System::ArrayOf<float>::New(2);
    box->ComputeWorldVertices(slot, 2, 2, window, 0);
    // Offsets are added before the bone transform. The second vertex uses (4, 0) on bone 1, giving
    // (14, 0), and (2, 2) on bone 2, giving (-2, 7), which average to (6, 3.5). Starting from the
    // first vertex's pair instead would give (6, 4.5).
    EXPECT_NEAR(6.0f, window->Data()[0], 1e-5f);
    EXPECT_NEAR(3.5f, window->Data()[1], 1e-5f);

    // A bone index outside the skeleton raises instead of reading past it.
    box->bones = ArrayOf<int32_t>({1, 9, 1, 1});
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { box->ComputeWorldVertices(slot, out); }).className);
}

// Both slots sit on an unmoved root, so local and world coordinates agree. SetUp makes the squares
// but attaches neither; each test chooses which slots hold one.
class HitBoundsTest : public ::testing::Test
{
protected:
    Skeleton* skeleton = nullptr;
    BoundingBoxAttachment* first = nullptr;
    BoundingBoxAttachment* second = nullptr;

    void SetUp() override
    {
        DataBuilder builder;
        builder.AddBone("root");
        builder.AddSlot("a", "root");
        builder.AddSlot("b", "root");
        skeleton = ro2ded::New<Skeleton>(builder.data);
        first = UnitSquare("first");
        second = UnitSquare("second");
    }
    static BoundingBoxAttachment* UnitSquare(const char* name)
    {
        auto* box = ro2ded::New<BoundingBoxAttachment>(S(name));
        box->vertices = ArrayOf<float>({0, 0, 1, 0, 1, 1, 0, 1});
        box->worldVerticesLength = 8;
        return box;
    }
};

TEST_F(HitBoundsTest, NoBoxesGiveAnInvertedBoxOrTheWideOne)
{
    SkeletonHitBounds* bounds = ro2ded::New<SkeletonHitBounds>();
    bounds->Update(skeleton, true);
    EXPECT_EQ(0, bounds->polygons->Count);
    EXPECT_EQ(nullptr, bounds->ContainsPoint(0.0f, 0.0f));
    // With the flag set, the box starts inverted and grows around the polygons. With no polygon
    // the minimum stays above the maximum, so no point can lie inside.
    EXPECT_GT(bounds->minX, bounds->maxX);
    EXPECT_FALSE(bounds->BoxContainsPoint(0.0f, 0.0f));
    bounds->Update(skeleton, false);
    // Without the flag the box is opened wide instead, so the box test lets points through. Both
    // limits are powers of two that a float holds exactly, which makes the exact comparison valid.
    EXPECT_EQ(-2147483648.0f, bounds->minX);
    EXPECT_EQ(2147483648.0f, bounds->maxY);
    EXPECT_TRUE(bounds->BoxContainsPoint(1e6f, -1e6f));
}

TEST_F(HitBoundsTest, UnitSquareHitsAndTheLowerSlotWins)
{
    // The two squares cover the same area, so which one a query returns depends on slot order
    // alone.
    skeleton->slots->Items->Data()[0]->SetAttachment(first);
    skeleton->slots->Items->Data()[1]->SetAttachment(second);
    SkeletonHitBounds* bounds = ro2ded::New<SkeletonHitBounds>();
    bounds->Update(skeleton, true);
    EXPECT_EQ(first, bounds->ContainsPoint(0.5f, 0.5f));
    EXPECT_EQ(nullptr, bounds->ContainsPoint(1.5f, 0.5f));
    EXPECT_EQ(first, bounds->IntersectsSegment(-1.0f, 0.5f, 2.0f, 0.5f));
    EXPECT_EQ(nullptr, bounds->IntersectsSegment(-1.0f, 2.0f, 2.0f, 2.0f));
    EXPECT_NEAR(0.0f, bounds->minX, 1e-6f);
    EXPECT_NEAR(1.0f, bounds->maxY, 1e-6f);
    EXPECT_NEAR(1.0f, bounds->get_Width(), 1e-6f);
    // The segment has no x extent, so a slope of dy / dx would divide by zero.
    EXPECT_TRUE(bounds->BoxIntersectsSegment(0.5f, -1.0f, 0.5f, 2.0f)) << "a vertical segment";
    EXPECT_FALSE(bounds->BoxIntersectsSegment(2.0f, -1.0f, 2.0f, 2.0f));

    SkeletonHitBounds* touching = ro2ded::New<SkeletonHitBounds>();
    touching->minX = 1.0f;
    touching->maxX = 2.0f;
    touching->minY = 0.0f;
    touching->maxY = 1.0f;
    // The boxes share the edge x = 1 and nothing more, and touching does not count as overlap.
    EXPECT_FALSE(bounds->BoxIntersectsBounds(touching));

    // Polygons are recycled: a second update reuses the same objects.
    HitPolygon* polygon = bounds->GetPolygon(first);
    skeleton->slots->Items->Data()[1]->SetAttachment(nullptr);
    bounds->Update(skeleton, true);
    EXPECT_EQ(1, bounds->polygons->Count);
    EXPECT_EQ(nullptr, bounds->GetPolygon(second));
    EXPECT_EQ(1, bounds->polygonPool->Count);
    // The update puts both polygons back in the pool and takes out one. Either object may now
    // serve the first box, so the test accepts the old one in use or still pooled.
    EXPECT_TRUE(bounds->GetPolygon(first) == polygon || bounds->polygonPool->Items->Data()[0] == polygon);
}
} // namespace attachment_tests

namespace attachment_tests
{
TEST(MeshAttachment, UvsFromTheRegionRectangleAndRotation)
{
    MeshAttachment* mesh = ro2ded::New<MeshAttachment>(S("mesh"));
    mesh->regionUvs = ArrayOf<float>({1, 0, 0, 0});
    mesh->regionU = 0.5f;
    mesh->regionV = 0.25f;
    mesh->regionU2 = 0.75f;
    mesh->regionV2 = 0.5f;
    mesh->UpdateUvs();
    // The rectangle is 0.25 wide and starts at 0.5, so u = 0.5 + 1 * 0.25 = 0.75, and v stays at
    // 0.25.
    EXPECT_EQ((std::vector<float>{0.75f, 0.25f, 0.5f, 0.25f}), Floats(mesh->uvs));
    System::ArrayOf<float>* held = mesh->uvs;
    mesh->regionRotate = true;
    mesh->UpdateUvs();
    EXPECT_EQ(held, mesh->uvs) << "an array of the right length is reused";
    // For a turned region the axes swap and one runs backwards: (1, 0) gives u = 0.5 + 0 * 0.25
    // and v = 0.5 - 1 * 0.25, which is (0.5, 0.25).
    EXPECT_EQ((std::vector<float>{0.5f, 0.25f, 0.5f, 0.5f}), Floats(mesh->uvs));
}

TEST(MeshAttachment, LinkedMeshSharesGeometryAndTakesDeformOnlyWhenInheriting)
{
    MeshAttachment* parent = ro2ded::New<MeshAttachment>(S("parent"));
    parent->vertices = ArrayOf<float>({0, 0, 1, 1});
    parent->triangles = System::ArrayOf<uint16_t>::New(3);
    parent->worldVerticesLength = 4;
    parent->hullLength = 4;
    MeshAttachment* linked = ro2ded::New<MeshAttachment>(S("linked"));
    linked->r = 0.5f;
    linked->set_ParentMesh(parent);
    // Linking shares the parent's arrays by reference, so a change inside them shows in both
    // meshes. The colour stays the linked mesh's own.
    EXPECT_EQ(parent->vertices, linked->vertices);
    EXPECT_EQ(parent->triangles, linked->triangles);
    EXPECT_EQ(4, linked->worldVerticesLength);
    EXPECT_EQ(0.5f, linked->r);
    EXPECT_FALSE(linked->ApplyDeform(parent));
    linked->inheritDeform = true;
    EXPECT_TRUE(linked->ApplyDeform(parent));
    EXPECT_TRUE(linked->ApplyDeform(linked));
    // The relation runs one way: a parent does not take a deform made for its linked mesh.
    EXPECT_FALSE(parent->ApplyDeform(linked));
}
} // namespace attachment_tests
