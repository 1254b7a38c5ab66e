/*
 * Exercises the billboard asset without a renderer: its bounds, its shared data, the notices to
 * its users and its stored form. Data that someone else holds is copied before an edit, so a
 * snapshot keeps its old values while the asset moves on. The stored form is tested by writing a
 * source asset to bytes and reading them into a fresh one, with bad values put in through the
 * ordinary setters. For the older layout the test extends the present type tree and bytes by one
 * list and marks the tree as version 1. The tests share one starting asset, a quad of width 2,
 * height 4 and bottom 1.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace billboard_asset_tests
{
// Counts the two notices separately, so a test can tell a change of bounds from a deletion.
class CountingUser : public AssetUser
{
public:
    void OnAssetDeleted() override { ++deleted; }
    void OnAssetBoundsChanged() override { ++changed; }
    int deleted = 0;
    int changed = 0;
};

// A stand-in holding the older layout's extra list, for its type tree.
struct RotatedList
{
    dynamic_array<UInt8> rotated;
    static const char* GetTypeString() { return "RotatedList"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The generated tree takes its field name from this string, and Graft carries it over with
        // the list.
        transfer.Transfer(rotated, "rotated");
    }
};

// Copies the subtree at from (in source) under parent of target.
void Graft(TypeTree& target, const TypeTreeIterator& parent, const TypeTreeIterator& from)
{
    // Adds the new node as a child of parent, copies its properties and names, then does the same
    // for the children, passing the new node as their parent.
    TypeTreeIterator added = target.AddChild(parent);
    // This refers to a node inside target, so it is used only before the recursive calls add more
    // nodes.
    TypeTreeEntry& entry = target.NodeAt(added);
    const TypeTreeEntry& source = from.Node();
    entry.m_Version = source.m_Version;
    entry.m_IsArray = source.m_IsArray;
    entry.m_ByteSize = source.m_ByteSize;
    entry.m_MetaFlag = source.m_MetaFlag;
    target.SetTypeName(added, from.Type());
    target.SetFieldName(added, from.Name());
    // Children are added in their original order, since the tree's order is the order in which the
    // bytes are read.
    for (TypeTreeIterator child = from.FirstChild(); !child.IsNull(); child = child.NextSibling())
        Graft(target, added, child);
}

class BillboardAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The empty callback means that the tests register no types of their own.
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override { StopObjectWorld(); }

    // Later numbers rest on these values: four vertices make 0 to 3 the valid indices, and only
    // the second image starts at x 0.5.
    BillboardAsset* Make()
    {
        BillboardAsset* asset = CreateObject<BillboardAsset>();
        const Vector4f images[] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}};
        const Vector2f vertices[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const UInt16 indices[] = {0, 1, 2, 0, 2, 3};
        asset->SetImageTexCoords(images, 2);
        asset->SetVertices(vertices, 4);
        asset->SetIndices(indices, 6);
        asset->SetWidth(2);
        asset->SetHeight(4);
        asset->SetBottom(1);
        return asset;
    }
};

TEST_F(BillboardAssetTest, BoundsStandOnTheBottomEdge)
{
    // The centre's height is bottom 1 plus half of height 4, so 3. The extent is half of each
    // size, with the width used for depth as well: (2/2, 4/2, 2/2).
    const AABB bounds = Make()->GetBounds();
    EXPECT_EQ(Vector3f(0, 3, 0), bounds.m_Center);
    EXPECT_EQ(Vector3f(1, 2, 1), bounds.m_Extent);
}

TEST_F(BillboardAssetTest, EditsCopyDataOthersHoldAndNotifyUsersOfSizeChanges)
{
    BillboardAsset* asset = Make();
    CountingUser user;
    asset->AddUser(&user);
    // This second reference is what forces a copy on the next real edit. Comparing the address
    // with GetData() shows whether one was made.
    SharedBillboardData* snapshot = asset->AcquireSharedData();

    asset->SetWidth(2); // unchanged: no copy, no notice
    EXPECT_EQ(snapshot, &asset->GetData());
    EXPECT_EQ(0, user.changed);

    const Vector2f triangle[] = {{0, 0}, {1, 0}, {0, 1}};
    asset->SetVertices(triangle, 3);
    EXPECT_NE(snapshot, &asset->GetData());
    EXPECT_EQ(4u, snapshot->vertices.size()) << "the snapshot keeps its vertices";
    EXPECT_EQ(3, asset->GetVertexCount());
    EXPECT_EQ(0, user.changed) << "array edits are not announced";

    // The asset already has its own data by now, so the new height reaches only that and the
    // snapshot still says 4.
    asset->SetHeight(5);
    EXPECT_EQ(1, user.changed);
    EXPECT_EQ(4.0f, snapshot->height);
    // A reference from AcquireSharedData has to be given back by hand.
    ThreadSharedObject::Release(snapshot, kMemBaseObject);

    // The user is a local of this test, so the asset is deleted while the user can still receive
    // the notice.
    Object::Delete(asset);
    EXPECT_EQ(1, user.deleted);
}

TEST_F(BillboardAssetTest, StoredFormRoundTripsAndDropsIndicesOutsideTheVertices)
{
    BillboardAsset* source = Make();
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    // The order of the fields belongs to the stored form, so the names are compared as a sequence
    // and not as a set.
    const std::vector<std::string> expected = {"m_Name",         "width",    "bottom",  "height",
                                               "imageTexCoords", "vertices", "indices", "material"};
    EXPECT_EQ(expected, names);
    // Version 2 is the layout without the rotated list; the version 1 test lowers this number in
    // its tree.
    EXPECT_EQ(2, tree.Root().Node().m_Version);

    BillboardAsset* read = CreateObject<BillboardAsset>();
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, serialize_test::WriteObjectBytes(*source)));
    EXPECT_EQ(2.0f, read->GetWidth());
    EXPECT_EQ(1.0f, read->GetBottom());
    EXPECT_EQ(4.0f, read->GetHeight());
    EXPECT_EQ(6, read->GetIndexCount());
    // Image 0 has x 0 here, so 0.5 shows that the second element was read from its own place.
    EXPECT_EQ(0.5f, read->GetData().imageTexCoords[1].x);

    struct Case
    {
        std::vector<UInt16> indices;
    };
    // The first list names vertex 4 where only 0 to 3 exist. The second has valid indices, but
    // four of them do not make whole triangles.
    const Case damaged[] = {{{0, 1, 4}}, {{0, 1, 2, 3}}};
    for (const Case& c : damaged)
    {
        // The setter takes both lists as they are, which lets the test write damaged bytes; the
        // check happens on reading.
        source->SetIndices(c.indices.data(), c.indices.size());
        BillboardAsset* bad = CreateObject<BillboardAsset>();
        // A new capture for each case keeps the count at one instead of adding up over the loop.
        LogCapture log;
        serialize_test::ReadObjectBytes<BinaryReadTransfer>(*bad, serialize_test::WriteObjectBytes(*source));
        EXPECT_EQ(1, log.CountMessages("the indices were dropped", kLogTypeError));
        EXPECT_EQ(0, bad->GetIndexCount());
        // Only the indices are given up; the vertices read before them stay.
        EXPECT_EQ(4, bad->GetVertexCount());
    }
}

TEST_F(BillboardAssetTest, StoredSizeThatIsNotFiniteBecomesZeroWithALine)
{
    BillboardAsset* source = Make();
    // The native setters store such values unchanged, so they get into the bytes and the reader
    // has to deal with them.
    source->SetWidth(std::numeric_limits<float>::quiet_NaN());
    source->SetBottom(-std::numeric_limits<float>::infinity());
    BillboardAsset* read = CreateObject<BillboardAsset>();
    LogCapture log;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, serialize_test::WriteObjectBytes(*source)));
    EXPECT_EQ(1, log.CountMessages("width nan is not finite; 0 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("bottom -inf is not finite; 0 is used", kLogTypeError));
    EXPECT_EQ(0.0f, read->GetWidth());
    EXPECT_EQ(0.0f, read->GetBottom());
    EXPECT_EQ(4.0f, read->GetHeight());
    const AABB bounds = read->GetBounds();
    // With width and bottom set to 0 and height 4 kept, the centre is at 0 + 4/2 = 2 and the box
    // has no width or depth.
    EXPECT_EQ(Vector3f(0, 2, 0), bounds.m_Center);
    EXPECT_EQ(Vector3f(0, 2, 0), bounds.m_Extent);
}

TEST_F(BillboardAssetTest, VersionOneRotatedListNegatesTheFlaggedImagesOnly)
{
    BillboardAsset* source = Make();
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    RotatedList list;
    TypeTree listTree;
    GenerateTypeTree(list, listTree, 0);
    Graft(tree, tree.Root(), listTree.Root().FirstChild());
    // The changed version tells the reader that the rotated flags apply.
    tree.NodeAt(tree.Root()).m_Version = 1;

    const struct
    {
        std::vector<UInt8> rotated;
        // Flags match images by position. In {0, 1, 1} the third flag has no image and must do
        // nothing, and an empty list must leave both images alone.
        bool first, second;
    } cases[] = {{{1, 0}, true, false}, {{0, 1, 1}, false, true}, {{}, false, false}};
    for (const auto& c : cases)
    {
        // The present layout is written first, then the list as a four-byte count and one byte per
        // flag. Zeros fill up to a multiple of four: after the count, three flags take one padding
        // byte.
        std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
        const UInt32 count = static_cast<UInt32>(c.rotated.size());
        const UInt8* countBytes = reinterpret_cast<const UInt8*>(&count);
        bytes.insert(bytes.end(), countBytes, countBytes + 4);
        bytes.insert(bytes.end(), c.rotated.begin(), c.rotated.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        BillboardAsset* read = CreateObject<BillboardAsset>();
        ASSERT_TRUE(serialize_test::ReadObjectWithTypeTree(*read, tree, bytes));
        ASSERT_EQ(2, read->GetImageCount());
        // A flagged image has both z and w negated, 0.5 to -0.5, while its x and y stay as they
        // were.
        EXPECT_EQ(c.first ? -0.5f : 0.5f, read->GetData().imageTexCoords[0].z);
        EXPECT_EQ(c.first ? -0.5f : 0.5f, read->GetData().imageTexCoords[0].w);
        EXPECT_EQ(c.second ? -0.5f : 0.5f, read->GetData().imageTexCoords[1].z);
        EXPECT_EQ(0.0f, read->GetData().imageTexCoords[0].x);
    }
}
} // namespace billboard_asset_tests
