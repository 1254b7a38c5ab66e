/*
 * Checks how refreshing the tree database turns a prefab into a prototype record: an LOD tree, a
 * mesh tree or not drawable, with its bounds, billboard measures, materials and log messages. The
 * fixture builds prefabs from a box and some materials, puts one into slot 0 and refreshes; the
 * tests then read the record that comes back. Game objects are tracked in one list, the meshes and
 * materials behind them in another, and teardown has to empty the database before it deletes from
 * either. Rejected prefabs are recognised by their kind together with a captured warning or error.
 */
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Terrain/tests/TerrainTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace tree_prototype_tests
{
class TreePrototypeTest : public TerrainDataTest
{
protected:
    void TearDown() override
    {
        // The records own material copies: gone before the world stops.
        data->GetTreeDatabase().GetTreePrototypes().clear();
        // Rebuilds from the now empty list, so the records and their material copies go while the
        // objects they were built from still exist.
        data->GetTreeDatabase().RefreshPrototypes();
        objects.DeleteAll();
        // Meshes and materials go after the game objects whose filters and renderers refer to
        // them.
        for (Object* object : made)
            Object::Delete(object);
        TerrainDataTest::TearDown();
    }

    // A mesh tree prefab: mesh filter, mesh renderer, the given materials.
    GameObject* MakePrefab(const AABB& bounds, const std::vector<Material*>& materials)
    {
        GameObject* go = objects.Make("tree");
        Mesh* mesh = CreateObject<Mesh>();
        made.push_back(mesh);
        mesh->SetBounds(bounds);
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        filter->SetSharedMesh(mesh);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        // The slots are created first, then filled by index. An empty list leaves a renderer with
        // zero materials, the state the "no material" check relies on.
        renderer->SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterial(materials[i]->GetInstanceID(), int(i));
        return go;
    }
    Material* MakeMaterial()
    {
        Material* material = CreateObject<Material>();
        made.push_back(material);
        return material;
    }
    // Works on slot 0, so a second call in one test replaces the first prefab and rebuilds the
    // record under the database's current settings; the scale tests compare results this way. The
    // reference points into the database, so finish reading it before refreshing again.
    const TreeDatabase::Prototype& Refresh(GameObject* prefab)
    {
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(1);
        trees.GetTreePrototypes()[0].prefab = PPtr<GameObject>(prefab);
        trees.GetTreePrototypes()[0].bendFactor = 0.75f;
        trees.RefreshPrototypes();
        EXPECT_EQ(1u, trees.GetPrototypeCount());
        return trees.GetPrototype(0);
    }

    GameObjectFactory objects;
    std::vector<Object*> made;
};

TEST_F(TreePrototypeTest, PrefabsWithLODGroupsBecomeLODTreesWithABillboardOnlyLast)
{
    // Level entries: 'm' the prefab's mesh renderer, 'b' a billboard
    // renderer, 'x' a reference that does not resolve.
    struct Case
    {
        std::vector<std::string> levels;
        int kind;
        bool billboard;
        const char* warning;
    };
    // The first two rows are accepted: a billboard may close the chain but isn't required. The
    // last row shows that a billboard alone passes the position rule yet gives no bounds, as there
    // is no mesh level to measure.
    const Case cases[] = {
        {{"m", "m", "b"}, TreeDatabase::Prototype::kLODTree, true, nullptr},
        {{"m"}, TreeDatabase::Prototype::kLODTree, false, nullptr},
        {{"b", "m"}, 0, false, "billboard can only appear as the last LOD."},
        {{"m", "x"}, 0, false, "renderer of type other than MeshRenderer and BillboardRenderer."},
        {{"b"}, 0, false, "bounds could not be determined."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levels.size());
        GameObject* prefab = MakePrefab(AABB(Vector3f(0, 5, 0), Vector3f(1, 5, 2)), {MakeMaterial()});
        GameObject* billboardObject = objects.Make("billboard");
        BillboardRenderer* billboard = CreateObject<BillboardRenderer>();
        billboardObject->AddComponentInternal(billboard);
        LODGroup* group = CreateObject<LODGroup>();
        prefab->AddComponentInternal(group);
        std::vector<LOD> lods(c.levels.size());
        for (size_t i = 0; i < lods.size(); ++i)
        {
            // The casts give the conditional one common type, Renderer*. 'm' finds the same
            // component at each level, so levels 0 and 1 of the first row share one renderer.
            Renderer* renderer = c.levels[i] == "m"   ? static_cast<Renderer*>(prefab->QueryComponent<MeshRenderer>())
                                 : c.levels[i] == "b" ? static_cast<Renderer*>(billboard)
                                                      : nullptr;
            LODRenderer entry;
            entry.renderer = PPtr<Renderer>(renderer);
            lods[i].renderers.push_back(entry);
            // Heights fall with the level: 0.5, 0.25, then about 0.167 for three levels.
            lods[i].screenRelativeHeight = 0.5f / float(i + 1);
        }
        group->SetLODs(lods);
        // Capture starts once the prefab is complete, so the expected count of one covers the
        // refresh and not the setup.
        LogCapture log;
        const TreeDatabase::Prototype& record = Refresh(prefab);
        EXPECT_EQ(c.kind, record.kind);
        if (c.warning != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << log.ConsoleText();
            continue;
        }
        EXPECT_EQ(group->GetInstanceID(), record.lodGroup);
        EXPECT_EQ(c.billboard ? billboard->GetInstanceID() : 0, record.billboardRenderer);
        EXPECT_EQ(Vector3f(0, 5, 0), record.bounds.m_Center);
        EXPECT_EQ(Vector3f(1, 5, 2), record.bounds.m_Extent);
    }
}

// The prefab's scale applies to an LOD tree's bounds as to a mesh tree's,
// unless the stored data asks to ignore it.
TEST_F(TreePrototypeTest, LODTreeBoundsCarryThePrefabScale)
{
    GameObject* prefab = MakePrefab(AABB(Vector3f(0, 5, 0), Vector3f(1, 5, 2)), {MakeMaterial()});
    prefab->GetTransform()->SetLocalScale(Vector3f(2, 3, 2));
    LODGroup* group = CreateObject<LODGroup>();
    prefab->AddComponentInternal(group);
    std::vector<LOD> lods(1);
    LODRenderer entry;
    entry.renderer = PPtr<Renderer>(prefab->QueryComponent<MeshRenderer>());
    lods[0].renderers.push_back(entry);
    lods[0].screenRelativeHeight = 0.5f;
    group->SetLODs(lods);
    const TreeDatabase::Prototype& record = Refresh(prefab);
    ASSERT_EQ(TreeDatabase::Prototype::kLODTree, record.kind);
    EXPECT_EQ(Vector3f(2, 3, 2), record.scale);
    // Scale is applied per axis to centre and extent: y gives 5 * 3 = 15 for both, x gives 1 * 2 =
    // 2 and z gives 2 * 2 = 4.
    EXPECT_FLOAT_EQ(15.0f, record.bounds.m_Center.y);
    EXPECT_FLOAT_EQ(2.0f, record.bounds.m_Extent.x);
    EXPECT_FLOAT_EQ(15.0f, record.bounds.m_Extent.y);
    EXPECT_FLOAT_EQ(4.0f, record.bounds.m_Extent.z);

    data->GetTreeDatabase().SetIgnorePrefabScale(true);
    const TreeDatabase::Prototype& unscaled = Refresh(prefab);
    EXPECT_EQ(Vector3f(0, 5, 0), unscaled.bounds.m_Center);
    EXPECT_EQ(Vector3f(1, 5, 2), unscaled.bounds.m_Extent);
}

TEST_F(TreePrototypeTest, MeshTreeMeasuresItsBillboardAndTakesItsMaterials)
{
    Material* plain = MakeMaterial();
    Material* cutout = MakeMaterial();
    static const FastPropertyName kCutoff("_Cutoff");
    // Gives the expected 0.5 / 0.25 = 2 for this slot below; the plain material, with no cutoff
    // set here, is expected to give 1.
    cutout->SetFloat(kCutoff, 0.25f);
    GameObject* prefab = MakePrefab(AABB(Vector3f(0, 5, 0), Vector3f(2, 5, 3)), {plain, cutout});
    prefab->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    LogCapture log;
    const TreeDatabase::Prototype& record = Refresh(prefab);
    EXPECT_EQ(TreeDatabase::Prototype::kMeshTree, record.kind);
    // The unscaled box runs from y = 0 to 5 + 5 = 10, so height and top are both 10 despite the
    // prefab's scale of 2. The aspect is width over height, 5.7 / 10 = 0.57.
    EXPECT_FLOAT_EQ(10.0f, record.billboardHeight);
    EXPECT_FLOAT_EQ(10.0f, record.billboardTop);
    EXPECT_FLOAT_EQ(5.7f, record.billboardWidth);
    EXPECT_FLOAT_EQ(0.57f, record.billboardAspect);
    EXPECT_EQ(0.75f, record.bendFactor);
    ASSERT_EQ(2u, record.halfOverCutoff.size());
    EXPECT_EQ(1.0f, record.halfOverCutoff[0]);
    EXPECT_EQ(2.0f, record.halfOverCutoff[1]);
    ASSERT_NE(nullptr, record.materials[1]);
    EXPECT_NE(cutout, record.materials[1]);
    // The prefab's scale applies to the bounds, not the billboard.
    EXPECT_FLOAT_EQ(10.0f, record.bounds.m_Center.y);
    EXPECT_FLOAT_EQ(6.0f, record.bounds.m_Extent.z);
    // No billboard shader: each slot warns.
    EXPECT_EQ(2, log.CountMessages("must use the Nature/Soft Occlusion shader", kLogTypeWarning));

    data->GetTreeDatabase().SetIgnorePrefabScale(true);
    const TreeDatabase::Prototype& unscaled = Refresh(prefab);
    EXPECT_FLOAT_EQ(5.0f, unscaled.bounds.m_Center.y);
    EXPECT_FLOAT_EQ(3.0f, unscaled.bounds.m_Extent.z);
}

// Each block has its own log capture, so a message from one block can't be counted in the next.
TEST_F(TreePrototypeTest, UnusablePrefabsStayUndrawable)
{
    {
        LogCapture log;
        GameObject* bare = objects.Make("bare");
        EXPECT_EQ(TreeDatabase::Prototype::kNotDrawable, Refresh(bare).kind);
        EXPECT_EQ(1, log.CountMessages("The tree bare couldn't be instanced because the prefab contains no valid mesh "
                                       "renderer.",
                                       kLogTypeWarning));
    }
    {
        LogCapture log;
        GameObject* prefab = MakePrefab(AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {});
        EXPECT_EQ(TreeDatabase::Prototype::kNotDrawable, Refresh(prefab).kind);
        EXPECT_EQ(1, log.CountMessages("couldn't be instanced because it has no material.", kLogTypeWarning));
    }
    {
        LogCapture log;
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(1);
        // An id that is set but resolves to no object. The expected message is an error here,
        // where the two blocks above expect warnings.
        trees.GetTreePrototypes()[0].prefab = PPtr<GameObject>::FromInstanceID(424242);
        trees.RefreshPrototypes();
        EXPECT_EQ(TreeDatabase::Prototype::kNotDrawable, trees.GetPrototype(0).kind);
        EXPECT_EQ(1, log.CountMessages("A tree couldn't be loaded because the prefab is missing.", kLogTypeError));
    }
}
} // namespace tree_prototype_tests
