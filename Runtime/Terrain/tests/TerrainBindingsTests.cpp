/*
 * Checks the terrain and wind zone calls that scripts make, at two levels. The first suite
 * resolves internal calls by their full signature and calls them with a raw managed object; the
 * second goes through the managed classes and inherits the same fixture. For each test the fixture
 * starts a script world and builds one TerrainData with a 17 x 17 height field of known values,
 * along with its managed wrapper. Tests change the native object and read through the managed
 * side, or the reverse, and also check which managed exception or warning a bad argument gives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/OcclusionComponents.h"
#include "managed/engine/Terrain.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace terrain_bindings_tests
{
// Looks up an internal call by its full signature and returns it as a function of type F. For an
// instance method, F takes the managed object as its first parameter. The check is an EXPECT
// because gtest's ASSERT needs a function returning void, so a name that is not found is reported
// and null still comes back.
template <typename F> F* Call(const std::string& name)
{
    F* function = ro2ded::ResolveTypedInternalCall<F>(name.c_str());
    EXPECT_NE(nullptr, function) << name;
    return function;
}

class TerrainBindingsTest : public ::testing::Test
{
protected:
    // Runs once per suite, not per test. The derived suite inherits it, so it also runs once for
    // that one.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("terrain_tests")); }
    void SetUp() override
    {
        world.Start();
        data = CreateObject<TerrainData>();
        Heightmap& map = data->GetHeightmap();
        map.SetScale(Vector3f(2, 50, 3));
        // Resolution 0 gives 17 samples a side, the size the bounds in the tests below are built
        // on.
        map.SetResolution(0);
        for (int x = 0; x < map.GetWidth(); ++x)
            for (int z = 0; z < map.GetHeight(); ++z)
                map.SetRawHeight(x, z, SInt16(x * 100 + z));
        // The wrapper is tied to its native object: asking again for the same data gives the same
        // pointer, which lets tests compare objects by address.
        managedData = GetScriptingWrapper(data);
        ASSERT_NE(nullptr, managedData);
    }
    // Game objects go first, as a terrain component among them may refer to the data. The script
    // world stops last, once the native objects are gone.
    void TearDown() override
    {
        objects.DeleteAll();
        Object::Delete(data);
        world.Stop();
    }
    // Takes the corner and then width and height, while the array that comes back is indexed [row,
    // column], that is [h, w].
    ScriptingArrayPtr Heights(int x, int y, int w, int h)
    {
        return Call<ScriptingArrayPtr(ScriptingObjectPtr, int, int, int, int)>(
            "DazazEngine.TerrainData::GetHeights(System.Int32,System.Int32,System.Int32,System.Int32)")(managedData, x,
                                                                                                        y, w, h);
    }

    ScriptWorld world;
    GameObjectFactory objects;
    TerrainData* data = nullptr;
    ScriptingObjectPtr managedData = nullptr;
};

TEST_F(TerrainBindingsTest, LimitsAreTheEngineConstants)
{
    // These calls are static, so they take no object; each signature is the class name, the name
    // in the table and "()".
    const struct
    {
        const char* name;
        int value;
    } cases[] = {{"Internal_GetMaximumResolution", 34816},
                 {"Internal_GetMinimumDetailResolutionPerPatch", 8},
                 {"Internal_GetMaximumDetailResolutionPerPatch", 1000},
                 {"Internal_GetMaximumDetailPatchCount", 10000},
                 {"Internal_GetMinimumAlphamapResolution", 16},
                 {"Internal_GetMaximumAlphamapResolution", 2048},
                 {"Internal_GetMinimumBaseMapResolution", 16},
                 {"Internal_GetMaximumBaseMapResolution", 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, Call<int()>(std::string("DazazEngine.TerrainData::") + c.name + "()")()) << c.name;
}

TEST_F(TerrainBindingsTest, SizesComeFromTheHeightField)
{
    EXPECT_EQ(17, Call<int(ScriptingObjectPtr)>("DazazEngine.TerrainData::get_heightmapWidth()")(managedData));
    EXPECT_EQ(17, Call<int(ScriptingObjectPtr)>("DazazEngine.TerrainData::get_heightmapHeight()")(managedData));
    Vector3f scale, size;
    // Vectors come back through a pointer argument, matching the by-reference Vector3& in the
    // signature, instead of as a return value.
    Call<void(ScriptingObjectPtr, Vector3f*)>("DazazEngine.TerrainData::INTERNAL_get_heightmapScale(DazazEngine."
                                              "Vector3&)")(managedData, &scale);
    Call<void(ScriptingObjectPtr, Vector3f*)>("DazazEngine.TerrainData::INTERNAL_get_size(DazazEngine.Vector3&)")(
        managedData, &size);
    EXPECT_EQ(Vector3f(2, 50, 3), scale);
    EXPECT_EQ(data->GetHeightmap().GetSize(), size);
    data->GetSplatDatabase().SetAlphamapResolution(256);
    // The resolution is an integer natively but this call returns a float; 256 is represented
    // exactly, so plain equality is enough.
    EXPECT_EQ(256.0f,
              Call<float(ScriptingObjectPtr)>("DazazEngine.TerrainData::GetAlphamapResolutionInternal()")(managedData));
}

TEST_F(TerrainBindingsTest, HeightsOfARectangleRowsFirst)
{
    System::Array* all = Heights(0, 0, 17, 17);
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(17, all->GetLength(0));
    EXPECT_EQ(17, all->GetLength(1));
    // A part that is neither square nor at the origin tells rows from columns: width 3 and height
    // 2 give 2 rows of 3.
    System::Array* part = Heights(2, 5, 3, 2);
    ASSERT_EQ(2, part->GetLength(0));
    ASSERT_EQ(3, part->GetLength(1));
    // The elements lie row after row, so [1, 2] is index 1 * 3 + 2 = 5. It holds x = 4, z = 6, raw
    // height 406, and reads 406 / 32766, about 0.0124.
    const float* values = ScriptingArrayElements<float>(part);
    // [r, c] is x = 2 + c, z = 5 + r.
    EXPECT_FLOAT_EQ(data->GetHeightmap().GetRawHeight(2 + 2, 5 + 1) / 32766.0f, values[1 * 3 + 2]);
    EXPECT_FLOAT_EQ(data->GetHeightmap().GetRawHeight(2, 5) / 32766.0f, values[0]);

    // A zero width is a valid request: the result is a real 3 x 0 array, neither null nor an
    // exception.
    System::Array* empty = Heights(4, 4, 0, 3);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(3, empty->GetLength(0));
    EXPECT_EQ(0, empty->GetLength(1));
    EXPECT_EQ(0, GetScriptingArrayLength(empty));
}

TEST_F(TerrainBindingsTest, RectanglesOutsideTheFieldRaise)
{
    const struct
    {
        // The field ends at 17, so 1 + 17 = 18 is one too far on either axis. A negative start is
        // refused, and so is a negative width, though 3 - 4 stays under the upper limit. In the
        // last case 0x7FFFFFF0 + 0x20 does not fit a 32-bit int, so a bounds check that wrapped to
        // a negative sum would let it through.
        int x, y, w, h;
    } cases[] = {{1, 0, 17, 1}, {0, 1, 1, 17}, {-1, 0, 1, 1}, {0, -1, 1, 1}, {3, 3, -4, 1}, {0x7FFFFFF0, 0, 0x20, 1}};
    for (const auto& c : cases)
    {
        const ManagedRaise raised = ManagedRaiseOf([&] { Heights(c.x, c.y, c.w, c.h); });
        EXPECT_EQ("System.ArgumentException", raised.className) << c.x << " " << c.y << " " << c.w << " " << c.h;
        EXPECT_EQ("Trying to access out-of-bounds terrain height information.", raised.message);
    }
}

TEST_F(TerrainBindingsTest, TerrainGivesItsDataAndPosition)
{
    GameObject* go = objects.Make("Terrain");
    go->GetTransform()->SetPosition(Vector3f(4, 5, 6));
    Terrain* terrain = CreateObject<Terrain>();
    terrain->Reset();
    go->AddComponentInternal(terrain);
    ScriptingObjectPtr managed = GetScriptingWrapper(terrain);
    auto get = Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Terrain::get_terrainData()");
    auto internal = Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Terrain::GetTerrainDataInternal()");
    // A terrain without data gives a managed null and raises nothing.
    EXPECT_EQ(nullptr, get(managed));
    // From here both getters must return the very wrapper made in SetUp, not a second one for the
    // same data.
    terrain->SetTerrainData(PPtr<TerrainData>(data));
    EXPECT_EQ(managedData, get(managed));
    EXPECT_EQ(managedData, internal(managed));
    Vector3f position;
    Call<void(ScriptingObjectPtr, Vector3f*)>(
        "DazazEngine.Terrain::INTERNAL_CALL_GetPosition(DazazEngine.Terrain,DazazEngine.Vector3&)")(managed, &position);
    EXPECT_EQ(Vector3f(4, 5, 6), position);
    // The terrain lets go of the data before TearDown deletes them both.
    terrain->SetTerrainData(PPtr<TerrainData>());
}

TEST_F(TerrainBindingsTest, DestroyedObjectsRaise)
{
    // The managed wrapper outlives its native object. A call through it must then raise the
    // managed null reference exception instead of reaching freed memory.
    ScriptingObjectPtr managed = managedData;
    Object::Delete(data);
    // A fresh object takes the place of the deleted one so that TearDown has something valid to
    // delete; managedData still refers to the old wrapper.
    data = CreateObject<TerrainData>();
    EXPECT_EQ(
        "System.NullReferenceException",
        ManagedRaiseOf([&] { Call<int(ScriptingObjectPtr)>("DazazEngine.TerrainData::get_heightmapWidth()")(managed); })
            .className);
}
} // namespace terrain_bindings_tests

namespace terrain_script_api_tests
{
using terrain_bindings_tests::TerrainBindingsTest;

// Reuses the fixture with the same height field and adds a typed view of the wrapper.
class TerrainScriptApiTest : public TerrainBindingsTest
{
protected:
    // The cast is not checked at run time; it holds because managedData is the wrapper of a
    // TerrainData.
    DazazEngine::TerrainData* Managed() { return static_cast<DazazEngine::TerrainData*>(managedData); }
};

TEST_F(TerrainScriptApiTest, HeightsAndSizesThroughTheManagedClass)
{
    DazazEngine::TerrainData* managed = Managed();
    EXPECT_EQ(17, managed->get_heightmapWidth());
    const DazazEngine::Vector3 scale = managed->get_heightmapScale();
    EXPECT_EQ(2.0f, scale.x);
    EXPECT_EQ(3.0f, scale.z);
    // Width 4 and height 3 come back as 3 rows of 4, the same [h, w] order as the internal call.
    System::Array2D<float>* heights = managed->GetHeights(1, 2, 4, 3);
    ASSERT_NE(nullptr, heights);
    EXPECT_EQ(3, heights->GetLength(0));
    EXPECT_EQ(4, heights->GetLength(1));
    System::Array2D<float>* none = managed->GetHeights(0, 0, 0, 0);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, GetScriptingArrayLength(none));
    // Column 1 plus width 17 passes the field's 17 samples, so the exception must also come out
    // through the managed method.
    ExpectManagedRaise<System::ArgumentException>([&] { managed->GetHeights(1, 0, 17, 1); });
}

TEST_F(TerrainScriptApiTest, LimitsAreReadOnce)
{
    // The limits are static fields filled by the class constructor, so it has to run before they
    // are read directly.
    DazazEngine::TerrainData::EnsureClassConstructed();
    EXPECT_EQ(34816, DazazEngine::TerrainData::kMaximumResolution);
    EXPECT_EQ(8, DazazEngine::TerrainData::kMinimumDetailResolutionPerPatch);
    EXPECT_EQ(2048, DazazEngine::TerrainData::kMaximumBaseMapResolution);
    // A marker value shows whether a later call fills the fields again: 7 must survive
    // get_heightmapWidth. The real limit is put back afterwards because statics are shared with
    // the tests that follow in the same process.
    DazazEngine::TerrainData::kMaximumResolution = 7;
    Managed()->get_heightmapWidth();
    EXPECT_EQ(7, DazazEngine::TerrainData::kMaximumResolution);
    DazazEngine::TerrainData::kMaximumResolution = 34816;
}

TEST_F(TerrainScriptApiTest, TreesCopyTheirRecordsAndPrototypes)
{
    // With no trees the getter gives an empty array, read before the first record is added.
    EXPECT_EQ(0, GetScriptingArrayLength(Managed()->get_treeInstances()));
    TreeInstance tree{};
    tree.position = Vector3f(0.25f, 0, 0.5f);
    tree.widthScale = 2;
    tree.heightScale = 3;
    // Colours are packed with red in the lowest byte and alpha in the highest: 0x11223344 gives r
    // = 0x44, and 0x80FF8000 gives a = 0x80.
    tree.color = 0x11223344u;
    tree.lightmapColor = 0x80FF8000u;
    tree.index = 1;
    data->GetTreeDatabase().GetInstances().push_back(tree);
    GameObject* prefab = objects.Make("Tree");
    TreePrototype kept;
    kept.prefab = PPtr<GameObject>(prefab);
    kept.bendFactor = 0.5f;
    TreePrototype gone;
    // An instance ID that belongs to no object stands for a prefab that has been lost.
    gone.prefab = PPtr<GameObject>::FromInstanceID(InstanceID(123456));
    gone.bendFactor = 2.0f;
    data->GetTreeDatabase().GetTreePrototypes().push_back(kept);
    data->GetTreeDatabase().GetTreePrototypes().push_back(gone);

    System::ArrayOf<DazazEngine::TreeInstance>* trees = Managed()->get_treeInstances();
    ASSERT_EQ(1, GetScriptingArrayLength(trees));
    // Tree instances are structs stored in the array itself, so they are read as elements in
    // place; the prototypes below are objects, and their array holds references.
    const DazazEngine::TreeInstance& copied = ScriptingArrayElements<DazazEngine::TreeInstance>(trees)[0];
    EXPECT_EQ(0.5f, copied.position.z);
    EXPECT_EQ(3.0f, copied.heightScale);
    EXPECT_EQ(0x44, copied.color.r);
    EXPECT_EQ(0x80, copied.lightmapColor.a);
    EXPECT_EQ(1, copied.prototypeIndex);

    System::ArrayOf<DazazEngine::TreePrototype*>* prototypes = Managed()->get_treePrototypes();
    ASSERT_EQ(2, GetScriptingArrayLength(prototypes));
    auto* first = static_cast<DazazEngine::TreePrototype*>(GetScriptingArrayObjectElement(prototypes, 0));
    auto* second = static_cast<DazazEngine::TreePrototype*>(GetScriptingArrayObjectElement(prototypes, 1));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(GetScriptingWrapper(prefab), static_cast<ScriptingObjectPtr>(first->TreePrototypeGetPrefab()));
    EXPECT_EQ(0.5f, first->m_BendFactor);
    // A lost prefab gives null but its prototype keeps its slot and bend factor. Dropping the
    // entry would shift later ones and break the prototypeIndex stored in each tree.
    EXPECT_EQ(nullptr, second->TreePrototypeGetPrefab());
    EXPECT_EQ(2.0f, second->m_BendFactor);
}

TEST_F(TerrainScriptApiTest, TerrainAndWindZoneThroughTheirClasses)
{
    GameObject* go = objects.Make("Terrain");
    Terrain* terrain = CreateObject<Terrain>();
    terrain->Reset();
    go->AddComponentInternal(terrain);
    terrain->SetTerrainData(PPtr<TerrainData>(data));
    auto* managed = static_cast<DazazEngine::Terrain*>(GetScriptingWrapper(terrain));
    ASSERT_NE(nullptr, managed);
    // Both getters lead to the wrapper the fixture already holds, so comparing pointers is enough.
    EXPECT_EQ(Managed(), managed->get_terrainData());
    EXPECT_EQ(managed->get_terrainData(), managed->GetTerrainDataInternal());
    terrain->SetTerrainData(PPtr<TerrainData>());

    WindZone* zone = CreateObject<WindZone>();
    go->AddComponentInternal(zone);
    auto* wind = static_cast<DazazEngine::WindZone*>(GetScriptingWrapper(zone));
    ASSERT_NE(nullptr, wind);
    // Values are set through the managed class and read from the native zone, which shows that
    // they arrive there and are not just kept in the wrapper.
    wind->set_mode(DazazEngine::WindZoneMode::Spherical);
    EXPECT_EQ(WindZone::kSpherical, zone->GetMode());
    wind->set_windMain(2.5f);
    EXPECT_EQ(2.5f, wind->get_windMain());
    EXPECT_EQ(2.5f, zone->GetWindMain());
}
// A wind setting that is not finite is refused with a warning naming it; the
// zone keeps what it had.
TEST_F(TerrainScriptApiTest, WindZoneSettingsThatAreNotFiniteAreRefused)
{
    GameObject* go = objects.Make("Wind");
    WindZone* zone = CreateObject<WindZone>();
    go->AddComponentInternal(zone);
    auto* wind = static_cast<DazazEngine::WindZone*>(GetScriptingWrapper(zone));
    ASSERT_NE(nullptr, wind);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Pairs a managed setter with the native getter of the same setting, so a refused value is
    // checked where it would have been stored. The member name is also the one expected in the
    // warning.
    struct Case
    {
        const char* member;
        std::function<void(float)> set;
        std::function<float()> get;
    };
    // The lambdas hold wind and zone by reference, which works because the table is used within
    // this test alone.
    const Case kCases[] = {
        {"radius", [&](float v) { wind->set_radius(v); }, [&] { return zone->GetRadius(); }},
        {"windMain", [&](float v) { wind->set_windMain(v); }, [&] { return zone->GetWindMain(); }},
        {"windTurbulence", [&](float v) { wind->set_windTurbulence(v); }, [&] { return zone->GetWindTurbulence(); }},
        {"windPulseMagnitude", [&](float v) { wind->set_windPulseMagnitude(v); },
         [&] { return zone->GetWindPulseMagnitude(); }},
        {"windPulseFrequency", [&](float v) { wind->set_windPulseFrequency(v); },
         [&] { return zone->GetWindPulseFrequency(); }},
    };
    for (const Case& c : kCases)
    {
        // A finite value goes in first. It proves that the setter works and leaves a known 4 for
        // the refused values to be compared with.
        c.set(4.0f);
        EXPECT_EQ(4.0f, c.get()) << c.member;
        // A new capture for each setting keeps its counts apart from those of the settings before
        // it.
        LogCapture log;
        // Two kinds of value that are not finite, each expected to give one warning with the value
        // as printed: "nan" and "-inf".
        c.set(nan);
        c.set(-inf);
        EXPECT_EQ(4.0f, c.get()) << c.member;
        EXPECT_EQ(1, log.CountMessages(std::string("WindZone.") + c.member + ": nan is not finite", kLogTypeWarning))
            << c.member;
        EXPECT_EQ(1, log.CountMessages(std::string("WindZone.") + c.member + ": -inf is not finite", kLogTypeWarning))
            << c.member;
    }
}
} // namespace terrain_script_api_tests
