#include <cstring>
#include <string>

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/tests/ResourcesTestSupport.h"
#include "Runtime/core/object/PersistentManager.h"
#include "tests/support/ObjectWorld.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace builtin_resource_manager_tests
{
using namespace resources_test;

namespace
{
// Stand-ins for the asset classes the built-in file holds; they take the
// engine table's records, so their ids are the real ones.
class Shader : public NamedObject
{
    REGISTER_CLASS(Shader, NamedObject);

public:
    Shader(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
class Texture : public NamedObject
{
    REGISTER_CLASS(Texture, NamedObject);

public:
    Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
class Texture2D : public Texture
{
    REGISTER_CLASS(Texture2D, Texture);

public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
};
class Font : public NamedObject
{
    REGISTER_CLASS(Font, NamedObject);

public:
    Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
class Material : public NamedObject
{
    REGISTER_CLASS(Material, NamedObject);

public:
    Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

// Must equal the path the manager hands to the loader. With a mismatch FakeLoader answers
// kInstanceIDNone and the id checks of the list test fail.
const char* const kPath = "Library/dazaz default resources";

// Hands out id 1000 + local id for the built-in file.
class FakeLoader : public ManagerFileLoader
{
public:
    InstanceID GetInstanceIDFromPathAndLocalID(const char* path, SInt64 localID) override
    {
        if (strcmp(path, kPath) != 0)
            return kInstanceIDNone;
        // Local id 10100 becomes instance id 11100. The offset keeps the two kinds of id apart, so
        // code that mixes them up fails a comparison.
        return static_cast<InstanceID>(1000 + localID);
    }
    void GetPreloadAssets(Object&, dynamic_array<InstanceID>&) override {}
    void LoadObjects(const InstanceID*, size_t) override {}
    int LoadFileCompletely(const char*) override { return 1; }
};

// Loads Texture2D objects on request and records the requests.
class TextureLoadingPersistentManager : public PersistentManager
{
public:
    bool InstanceIDToSerializedObjectIdentifier(InstanceID, SerializedObjectIdentifier&) override { return false; }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier&) override { return 0; }
    void MakeObjectUnpersistent(InstanceID, UnpersistMode) override {}
    // Whatever id is asked for, the result is a Texture2D, so only tests that expect a texture can
    // go through here. The new object is registered under the id, which is why a second lookup
    // finds it in memory.
    Object* LoadObject(InstanceID id) override
    {
        loads.push_back(id);
        return Object::CreateByType(TypeOf<Texture2D>(), id, kMemBaseObject);
    }
    Object* ReadObjectThreaded(InstanceID) override { return nullptr; }
    Object* GetPreparingObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailable(InstanceID) override { return true; }

    std::vector<InstanceID> loads;
};

class BuiltinResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The numbers are the class ids by which entries of equal name are sorted. Mesh is left
        // out on purpose: ClassIDsComeFromTheTableForClassesNotInTheBuild depends on its absence.
        RebuildGlobalTypeRegistry(true,
                                  [](TypeRegistry& registry)
                                  {
                                      registry.RegisterClass(MakeClassDescriptor<Shader>(48, kClassFlagNone));
                                      registry.RegisterClass(MakeClassDescriptor<Texture>(27, kClassAbstract));
                                      registry.RegisterClass(MakeClassDescriptor<Texture2D>(28, kClassFlagNone));
                                      registry.RegisterClass(MakeClassDescriptor<Font>(128, kClassFlagNone));
                                      registry.RegisterClass(MakeClassDescriptor<Material>(21, kClassFlagNone));
                                  });

        // Each former pointer is saved before it is replaced. The fakes are members of the
        // fixture, so a global still pointing at them after the test would dangle.
        previousLoader = GetManagerFileLoader();
        SetManagerFileLoader(&loader);
        previousPersistent = GetPersistentManagerPtr();
        SetPersistentManager(&persistent);
    }
    void TearDown() override
    {
        // Deletes the objects the tests made under the entries' ids.
        builtin.InitializeResources();
        // The list is filled again first because a test may have emptied it or never filled it.
        // Both steps run while the fakes are still installed, so the refilled entries carry the
        // same ids under which the tests created their objects.
        builtin.DestroyResources();
        DestroyBuiltinResources();
        SetManagerFileLoader(previousLoader);
        SetPersistentManager(previousPersistent);
    }

    // Puts an object in memory under the id FakeLoader gives to the entry with this local id, so
    // GetResource() finds it without a load. Use only local ids that occur in the built-in list:
    // cleanup goes by the entries' ids, and an object under another id would outlive the test.
    template <typename T> T* CreateWithLocalID(SInt64 localID)
    {
        return static_cast<T*>(
            Object::CreateByType(TypeOf<T>(), static_cast<InstanceID>(1000 + localID), kMemBaseObject));
    }

    // Separate from the process-wide instance behind GetBuiltinResourceManager(); TearDown()
    // empties both.
    BuiltinResourceManager builtin;
    FakeLoader loader;
    TextureLoadingPersistentManager persistent;
    ManagerFileLoader* previousLoader = nullptr;
    PersistentManager* previousPersistent = nullptr;
};

// Common tail of the error text. It is a std::string so that a literal such as "The resource
// Arial.ttf" can be joined to it with +.
const std::string kMissing = " could not be loaded from the resource file!";
} // namespace

TEST_F(BuiltinResourceManagerTest, ListIsSortedByNameThenClassID)
{
    builtin.InitializeResources();
    EXPECT_TRUE(builtin.AreResourcesEnabled());
    EXPECT_STREQ(kPath, builtin.GetResourcePath().c_str());
    const dynamic_array<BuiltinResourceEntry>& entries = builtin.GetEntries();
    // The exact count is also expected in ProcessWideInstanceFillsOnce, so a change to the
    // built-in list means changing both.
    ASSERT_EQ(58u, entries.size());
    for (size_t i = 1; i < entries.size(); ++i)
    {
        // Comparing neighbours is enough to prove the whole order. Since equal names need strictly
        // rising class ids, two entries with the same name and class would fail too.
        const int byName = strcmp(entries[i - 1].name, entries[i].name);
        EXPECT_TRUE(byName < 0 || (byName == 0 && GetBuiltinResourceClassID(entries[i - 1].type) <
                                                      GetBuiltinResourceClassID(entries[i].type)))
            << entries[i - 1].name << " / " << entries[i].name;
    }
    // "Arial.ttf": material (21), texture (28), font (128), in that order.
    std::vector<std::pair<SInt64, SInt32>> arial;
    for (const BuiltinResourceEntry& entry : entries)
        if (strcmp(entry.name, "Arial.ttf") == 0)
            arial.push_back({entry.localID, entry.flag});
    // Pairs of local id and flag. The order follows the class ids 21, 28, 128 and not the local
    // ids, which is why 10100 comes last.
    EXPECT_EQ((std::vector<std::pair<SInt64, SInt32>>{{10102, 1}, {10103, 0}, {10100, 0}}), arial);
    // The shader of texture draws without a material.
    EXPECT_EQ(1000 + 9, builtin.FindEntry(TypeOf<Shader>(), "Internal-GUITexture.shader"));
    // Ids come from the file layer for (built-in file, local id).
    for (const BuiltinResourceEntry& entry : entries)
        EXPECT_EQ(1000 + entry.localID, entry.instanceID) << entry.name;
}

TEST_F(BuiltinResourceManagerTest, ClassIDsComeFromTheTableForClassesNotInTheBuild)
{
    // Mesh is not registered here, yet entries of it sort by its id.
    EXPECT_EQ(43, GetBuiltinResourceClassID(ENGINE_CLASS_RECORD(Mesh)));
    EXPECT_EQ(128, GetBuiltinResourceClassID(TypeOf<Font>()));
    // A null type has the id -1 instead of being an error.
    EXPECT_EQ(-1, GetBuiltinResourceClassID(nullptr));
}

TEST_F(BuiltinResourceManagerTest, ArialIsThreeObjectsByClass)
{
    builtin.InitializeResources();
    Font* font = CreateWithLocalID<Font>(10100);
    Material* material = CreateWithLocalID<Material>(10102);
    Texture2D* texture = CreateWithLocalID<Texture2D>(10103);

    LogCapture log;
    EXPECT_EQ(font, builtin.GetResource(TypeOf<Font>(), "Arial.ttf"));
    EXPECT_EQ(material, builtin.GetResource(TypeOf<Material>(), "Arial.ttf"));
    EXPECT_EQ(texture, builtin.GetResource(TypeOf<Texture2D>(), "Arial.ttf"));
    EXPECT_TRUE(log.messages.empty());
    // All three objects were already registered under the entries' ids, so no request may reach
    // the persistent manager.
    EXPECT_TRUE(persistent.loads.empty());

    // A class without an entry under that name finds nothing.
    EXPECT_EQ(kInstanceIDNone, builtin.FindEntry(TypeOf<Shader>(), "Arial.ttf"));
    EXPECT_EQ(nullptr, builtin.GetResource(TypeOf<Shader>(), "Arial.ttf"));
    // The log was empty before the two failed lookups above, so together they report the miss
    // once.
    EXPECT_EQ(1, log.CountMessages("The resource Arial.ttf" + kMissing, kLogTypeError));
    // A base class is not the entry's class: ordering and search use exact ids.
    EXPECT_EQ(kInstanceIDNone, builtin.FindEntry(TypeOf<Texture>(), "Arial.ttf"));
}

// Both entries are materials, so here only the name can tell them apart, the reverse of the
// Arial.ttf case, where only the class can.
TEST_F(BuiltinResourceManagerTest, TheTextFallbackMaterialHasItsOwnEntry)
{
    builtin.InitializeResources();
    Material* fontMaterial = CreateWithLocalID<Material>(10104);
    Material* arialMaterial = CreateWithLocalID<Material>(10102);
    LogCapture log;
    EXPECT_EQ(fontMaterial, builtin.GetResource(TypeOf<Material>(), "Font.mat"));
    EXPECT_EQ(arialMaterial, builtin.GetResource(TypeOf<Material>(), "Arial.ttf"));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(BuiltinResourceManagerTest, UnloadedResourceIsLoadedThroughThePersistentManager)
{
    builtin.InitializeResources();
    Object* loaded = builtin.GetResource(TypeOf<Texture2D>(), "WarningSign.psd");
    ASSERT_NE(nullptr, loaded);
    // The entry's local id 10411 gives instance id 11411. No object has that id yet, so the
    // manager passes exactly this id on to LoadObject().
    EXPECT_EQ((std::vector<InstanceID>{1000 + 10411}), persistent.loads);
    EXPECT_EQ(1000 + 10411, loaded->GetInstanceID());
    // Now in memory: no second load.
    EXPECT_EQ(loaded, builtin.GetResource(TypeOf<Texture2D>(), "WarningSign.psd"));
    EXPECT_EQ(1u, persistent.loads.size());
}

TEST_F(BuiltinResourceManagerTest, ObjectOfAnotherClassIsRefused)
{
    builtin.InitializeResources();
    CreateWithLocalID<Material>(10100); // where the font should be
    LogCapture log;
    EXPECT_EQ(nullptr, builtin.GetResource(TypeOf<Font>(), "Arial.ttf"));
    EXPECT_EQ(1, log.CountMessages("The resource Arial.ttf" + kMissing, kLogTypeError));
    // The refusal logs this one line and nothing else, such as a second message about the class.
    ASSERT_EQ(1u, log.messages.size());
}

TEST_F(BuiltinResourceManagerTest, BeforeFillingOnlySoftPsdIsSearched)
{
    // InitializeResources() is deliberately not called, so the entry list is still empty during
    // these lookups.
    LogCapture log;
    EXPECT_EQ(nullptr, builtin.GetResource(TypeOf<Font>(), "Arial.ttf"));
    EXPECT_TRUE(log.messages.empty());
    // Searched in the empty list: not found, reported.
    EXPECT_EQ(nullptr, builtin.GetResource(TypeOf<Texture2D>(), "Soft.psd"));
    EXPECT_EQ(1, log.CountMessages("The resource Soft.psd" + kMissing, kLogTypeError));
    // A name that was not found has no id to load, so the failed search must stop before
    // LoadObject().
    EXPECT_TRUE(persistent.loads.empty());
}

TEST_F(BuiltinResourceManagerTest, DestroyDeletesLoadedObjectsAndEmptiesTheList)
{
    builtin.InitializeResources();
    CreateWithLocalID<Font>(10100);
    CreateWithLocalID<Shader>(17);
    builtin.DestroyResources();
    EXPECT_TRUE(builtin.GetEntries().empty());
    EXPECT_FALSE(builtin.AreResourcesEnabled());
    // Looked up by id and not through the pointers from creation, which no longer point to live
    // objects once the resources are destroyed.
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(1000 + 10100));
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(1000 + 17));
}

TEST_F(BuiltinResourceManagerTest, ProcessWideInstanceFillsOnce)
{
    InitializeBuiltinResources();
    EXPECT_TRUE(GetBuiltinResourceManager().AreResourcesEnabled());
    EXPECT_EQ(58u, GetBuiltinResourceManager().GetEntries().size());
    EXPECT_EQ(1000 + 12001, GetBuiltinResourceManager().FindEntry(TypeOf<MonoScript>(), "GUISkin"));
    // TearDown() calls this again, and other tests reach it without ever filling the shared
    // instance, so destroying an empty list has to work.
    DestroyBuiltinResources();
    EXPECT_TRUE(GetBuiltinResourceManager().GetEntries().empty());
}
} // namespace builtin_resource_manager_tests
