/*
 * Checks how a TerrainPatchTree chooses which patches to draw and how it finds patches across
 * linked terrains. A frame runs in steps: SetCamera, SelectLOD from the root,
 * EnforceNeighborLevels to limit level jumps, then CollectRenderers, which sets edge masks and
 * flags and calls back for every drawn patch. The steps hand their result on through the state
 * stored in the patches, so their order matters. Several trees in one test can read the same
 * terrain data at different positions.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/tests/TerrainTestSupport.h"

namespace patch_tree_tests
{
class TerrainPatchTreeTest : public TerrainDataTest
{
protected:
    void SetUp() override
    {
        TerrainDataTest::SetUp();
        Map().SetScale(Vector3f(1, 100, 1));
        // Resolution 2 gives 65 samples a side and three patch levels. The heights written below
        // reach at most 996 * 20 = 19920, which fits SInt16.
        Map().SetResolution(2);
        // A rough field, so that every coarse patch has an error.
        for (int x = 0; x < Map().GetWidth(); ++x)
            for (int z = 0; z < Map().GetHeight(); ++z)
                Map().SetRawHeight(x, z, SInt16(((x * 7919 + z * 104729) % 997) * 20));
        // Runs after the heights are written, since the patch errors are worked out from them.
        Map().UpdatePatches(0, 0, Map().GetWidth(), Map().GetHeight(), false);
    }

    std::unique_ptr<TerrainPatchTree> MakeTree(const Vector3f& position)
    {
        return std::make_unique<TerrainPatchTree>(data->GetInstanceID(), position);
    }

    // Runs the first two steps of a frame. The result stays in the patches, where Drawn reads it,
    // until the next selection.
    static void Choose(TerrainPatchTree& tree, const Vector3f& camera, int finest, float errorScale)
    {
        // The finest level is the lowest level number a split may reach: 0 allows the smallest
        // patches, 2 keeps this tree at its root.
        tree.SetCamera(camera, finest, errorScale, 0.0f);
        tree.SelectLOD(*tree.GetRoot());
    }

    // The pointers lead into the tree's own patch list, so they must not be kept across
    // BuildPatches.
    static std::vector<const TerrainPatch*> Drawn(TerrainPatchTree& tree)
    {
        std::vector<const TerrainPatch*> drawn;
        for (const TerrainPatch& patch : tree.GetPatches())
            if (patch.state == TerrainPatch::kDrawn)
                drawn.push_back(&patch);
        return drawn;
    }
};

TEST_F(TerrainPatchTreeTest, PatchesFollowTheHeightFieldIndexOrder)
{
    auto tree = MakeTree(Vector3f(100, 0, 0));
    // 4 * 4 finest patches, 2 * 2 above them and the root: 16 + 4 + 1 = 21.
    ASSERT_EQ(21u, tree->GetPatches().size());
    const TerrainPatch& root = *tree->GetRoot();
    EXPECT_EQ(2, root.level);
    // The terrain is 64 units wide, so the root's centre is 32 past the tree's position.
    EXPECT_FLOAT_EQ(100.0f + 32.0f, root.bounds.m_Center.x);
    const TerrainPatch& patch = tree->GetPatches()[Map().GetPatchIndex(1, 2, 0)];
    EXPECT_EQ(1, patch.x);
    EXPECT_EQ(2, patch.y);
    EXPECT_EQ(Map().GetPatchError(1, 2, 0), patch.error);
}

TEST_F(TerrainPatchTreeTest, FinestLevelAllowedIsNeverSplit)
{
    auto tree = MakeTree(Vector3f(0, 0, 0));
    // The camera inside the terrain: everything wants to split.
    Choose(*tree, Vector3f(5, 0, 5), 2, 1e6f);
    ASSERT_EQ(1u, Drawn(*tree).size());
    EXPECT_EQ(2, Drawn(*tree)[0]->level);
    // The neighbour pass splits patches too, so it must keep to the finest level as well.
    tree->EnforceNeighborLevels(*tree->GetRoot());
    for (const TerrainPatch* patch : Drawn(*tree))
        EXPECT_EQ(2, patch->level);

    Choose(*tree, Vector3f(5, 0, 5), 0, 1e6f);
    for (const TerrainPatch* patch : Drawn(*tree))
        EXPECT_EQ(0, patch->level);
    // Sixteen patches of level 0 are the full 4 by 4 grid, so nothing is left uncovered.
    EXPECT_EQ(16u, Drawn(*tree).size());
    // Far away every error is small against the distance.
    Choose(*tree, Vector3f(1e7f, 0, 0), 0, 1.0f);
    ASSERT_EQ(1u, Drawn(*tree).size());
    EXPECT_EQ(tree->GetRoot(), Drawn(*tree)[0]);
}

TEST_F(TerrainPatchTreeTest, StaleErrorsAlwaysSplitDownToTheFinestLevel)
{
    // Passing true leaves the patch errors stale instead of working them out.
    Map().UpdatePatches(0, 0, Map().GetWidth(), Map().GetHeight(), true);
    auto tree = MakeTree(Vector3f(0, 0, 0));
    Choose(*tree, Vector3f(1e7f, 0, 0), 1, 1.0f);
    // From this distance known errors leave the root whole, as the test before shows. Stale ones
    // split it as far as the allowed level 1, into four.
    EXPECT_EQ(4u, Drawn(*tree).size());
    for (const TerrainPatch* patch : Drawn(*tree))
        EXPECT_EQ(1, patch->level);
}

TEST_F(TerrainPatchTreeTest, NeighboursTwoLevelsApartEndAtMostOneApart)
{
    auto left = MakeTree(Vector3f(0, 0, 0));
    auto right = MakeTree(Vector3f(64, 0, 0));
    // The arguments are the left, right, top and bottom neighbours. The link is made from both
    // sides, because each tree looks up only its own neighbours.
    left->SetNeighbors(nullptr, right.get(), nullptr, nullptr);
    right->SetNeighbors(left.get(), nullptr, nullptr, nullptr);
    // The left terrain at full detail, the right one as its single root.
    Choose(*left, Vector3f(10, 0, 10), 0, 1e6f);
    Choose(*right, Vector3f(1e7f, 0, 0), 0, 1.0f);
    ASSERT_EQ(1u, Drawn(*right).size());
    // Both trees run SelectLOD before either runs this pass, because it reads the states chosen in
    // the neighbour.
    left->EnforceNeighborLevels(*left->GetRoot());
    right->EnforceNeighborLevels(*right->GetRoot());

    // Every drawn patch of the right terrain on the shared border is at most
    // level 1 now.
    for (const TerrainPatch* patch : Drawn(*right))
        if (patch->x == 0)
        {
            EXPECT_LE(patch->level, 1);
        }
    // Across the border and within each tree, drawn neighbours differ by
    // at most one level.
    for (TerrainPatchTree* tree : {left.get(), right.get()})
        for (const TerrainPatch* patch : Drawn(*tree))
            for (int side = 0; side < 4; ++side)
            {
                TerrainPatchTree* owner;
                // Sets owner to the tree the neighbour belongs to, which past the border is the
                // other terrain; its parent must be looked up there.
                TerrainPatch* neighbor = tree->GetNeighborAndTree(*patch, side, owner);
                // A neighbour that is not hidden has nothing coarser over it. Where finer patches
                // are drawn there, the jump is checked from their side, since the loops visit both
                // trees.
                if (neighbor == nullptr || neighbor->state != TerrainPatch::kHidden)
                    continue;
                // The area beside the edge is drawn by an ancestor of the
                // same-level neighbour: it must be the parent.
                TerrainPatch* parent = owner->GetParent(*neighbor);
                ASSERT_NE(nullptr, parent);
                EXPECT_EQ(TerrainPatch::kDrawn, parent->state)
                    << patch->x << "," << patch->y << "," << patch->level << " side " << side;
            }
}

TEST_F(TerrainPatchTreeTest, FindPatchReachesTheDiagonalTerrain)
{
    auto centre = MakeTree(Vector3f(64, 0, 64));
    auto left = MakeTree(Vector3f(0, 0, 64));
    auto bottom = MakeTree(Vector3f(64, 0, 0));
    auto diagonal = MakeTree(Vector3f(0, 0, 0));
    centre->SetNeighbors(left.get(), nullptr, nullptr, bottom.get());
    left->SetNeighbors(nullptr, centre.get(), nullptr, diagonal.get());
    bottom->SetNeighbors(diagonal.get(), nullptr, centre.get(), nullptr);
    // Passed by reference: it names the tree to start from and comes back as the tree that holds
    // the patch.
    TerrainPatchTree* owner = centre.get();
    // One patch beyond the corner in both directions. The finest grid is 4 by 4, so -1 becomes 3
    // in the diagonal terrain.
    TerrainPatch* found = TerrainPatchTree::FindPatchAndTree(owner, -1, -1, 0);
    EXPECT_EQ(diagonal.get(), owner);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(3, found->x);
    EXPECT_EQ(3, found->y);
    // Without neighbours, beyond the edge, or a level out of range: nothing.
    EXPECT_EQ(nullptr, TerrainPatchTree::FindPatch(diagonal.get(), -1, 0, 0));
    // The left neighbour exists here, but the lookup goes just one patch past the edge.
    EXPECT_EQ(nullptr, TerrainPatchTree::FindPatch(centre.get(), -2, 0, 0));
    EXPECT_EQ(nullptr, TerrainPatchTree::FindPatch(centre.get(), 0, 0, 3));
    EXPECT_EQ(nullptr, TerrainPatchTree::FindPatch(centre.get(), 0, 0, -1));
}

TEST_F(TerrainPatchTreeTest, DrawWalkMasksEdgesAndPoolsBuffersOfPatchesNoLongerDrawn)
{
    auto tree = MakeTree(Vector3f(0, 0, 0));
    Map().SetResolution(0);
    // The tree was built for resolution 2; level count and patches must follow the new resolution
    // before the tree is used again.
    tree->SetLevelCount(0);
    tree->BuildPatches();
    ASSERT_EQ(1u, tree->GetPatches().size());
    Choose(*tree, Vector3f(0, 0, 0), 0, 1.0f);
    int drawn = 0;
    auto count = [](TerrainPatchTree&, TerrainPatch& patch, void* user)
    {
        ++*static_cast<int*>(user);
        // The patch's own address serves as a non-null buffer that must not be dereferenced; it
        // gives the tree something to keep and later to pool.
        patch.vertexBuffer = reinterpret_cast<SharedGfxBuffer*>(&patch);
    };
    tree->CollectRenderers(*tree->GetRoot(), count, &drawn);
    EXPECT_EQ(1, drawn);
    TerrainPatch& root = *tree->GetRoot();
    // Without neighbours there is no coarser edge to stitch to, so all four bits are set.
    EXPECT_EQ(15, root.edgeMask);
    EXPECT_EQ(TerrainPatch::kRebuildVertices | TerrainPatch::kEdgeMaskChanged,
              root.flags & (TerrainPatch::kRebuildVertices | TerrainPatch::kEdgeMaskChanged));

    // Drawn again with a known error: nothing to rebuild.
    root.flags = 0;
    tree->CollectRenderers(root, count, &drawn);
    // The patch now has a buffer and a finite error, so its vertices count as current.
    EXPECT_EQ(0, root.flags & TerrainPatch::kRebuildVertices);
    // An infinite error marks the heights as changed since the error was worked out, so the
    // vertices must be rebuilt although a buffer exists.
    root.error = std::numeric_limits<float>::infinity();
    tree->CollectRenderers(root, count, &drawn);
    EXPECT_NE(0, root.flags & TerrainPatch::kRebuildVertices);

    tree->ReleaseAll();
    EXPECT_EQ(nullptr, root.vertexBuffer);
    ASSERT_EQ(1u, tree->GetFreeVertexBuffers().size());
    EXPECT_EQ(reinterpret_cast<SharedGfxBuffer*>(&root), tree->GetFreeVertexBuffers()[0]);
    // Not a real buffer: out of the pool before the tree releases it.
    tree->GetFreeVertexBuffers().clear();
    // The last walk had set the rebuild flag; releasing the patch clears it.
    EXPECT_EQ(0, root.flags & (TerrainPatch::kRebuildVertices | TerrainPatch::kEdgeMaskChanged));
}
} // namespace patch_tree_tests
