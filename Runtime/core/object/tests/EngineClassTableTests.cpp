/*
 * Compares the static table of engine classes and plain types with the registry built from it. The
 * first tests check the table's totals and that name, id and table position lead to the same
 * record. The later ones check the numbering, in which a class and its subclasses occupy one run
 * of runtime type indices, against fixed values and against the base pointers. The last one covers
 * what linked class code adds to a table entry. All of them need the registry rebuilt first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/core/object/EditorExtension.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"

namespace
{
class EngineClassTableTest : public ::testing::Test
{
protected:
    // The expected totals and indices hold only for a registry with exactly the table's types; one
    // more class would shift the numbers after it.
    void SetUp() override { RebuildGlobalTypeRegistry(true); }

    // Returns null for an unknown name, so a misspelt name in a test shows up as a null record.
    static const TypeRecord* ByName(const char* name) { return GetTypeRegistry()->FindTypeByName(name); }

    // The names come in index order with base itself first. Passing false keeps abstract classes
    // in, so the list is the class's whole range.
    static std::vector<std::string> NamesInRange(const char* base)
    {
        dynamic_array<const TypeRecord*> records;
        GetTypeRegistry()->FindAllDerivedClasses(ByName(base), records, false);
        std::vector<std::string> names;
        for (const TypeRecord* record : records)
            names.push_back(record->className);
        return names;
    }
};

TEST_F(EngineClassTableTest, TableCountsMatchTheEngine)
{
    int abstractCount = 0, sealedCount = 0, initCount = 0, postCount = 0, cleanupCount = 0;
    // Object has no row in the class table, so its id 0 and its name are put in by hand. With 162
    // classes and 12 plain types that makes 175; an id or name used twice would collapse in its
    // set and give less.
    std::set<SInt32> ids = {0};
    std::set<std::string> names = {"Object"};
    for (int i = 0; i < kEngineClassCount; ++i)
    {
        const EngineClassEntry& entry = kEngineClassTable[i];
        // Each comparison adds 0 or 1, so the sums count the rows that have the flag or hook.
        abstractCount += (entry.flags & kClassAbstract) != 0;
        sealedCount += (entry.flags & kClassSealed) != 0;
        initCount += (entry.hooks & kClassHookInitialize) != 0;
        postCount += (entry.hooks & kClassHookPostInitialize) != 0;
        cleanupCount += (entry.hooks & kClassHookCleanup) != 0;
        ids.insert(entry.persistentTypeID);
        names.insert(entry.name);
        // Every base must be Object or another row of the table; otherwise the class would hang
        // outside the tree.
        EXPECT_TRUE(std::string(entry.baseName) == "Object" || FindEngineClassIndex(entry.baseName) >= 0) << entry.name;
    }
    for (const PlainTypeEntry& entry : kPlainTypeTable)
    {
        ids.insert(entry.persistentTypeID);
        names.insert(entry.name);
    }
    EXPECT_EQ(162, kEngineClassCount);
    EXPECT_EQ(22, abstractCount);
    EXPECT_EQ(51, sealedCount);
    EXPECT_EQ(74, initCount);
    EXPECT_EQ(4, postCount);
    EXPECT_EQ(70, cleanupCount);
    // Every persistent type id and every name distinct.
    EXPECT_EQ(175u, ids.size());
    EXPECT_EQ(175u, names.size());
}

TEST_F(EngineClassTableTest, EveryClassAndPlainTypeIsFoundByNameAndId)
{
    TypeRegistry& registry = *GetTypeRegistry();
    for (int i = 0; i < kEngineClassCount; ++i)
    {
        const EngineClassEntry& entry = kEngineClassTable[i];
        const TypeRecord* record = registry.FindTypeByName(entry.name);
        ASSERT_NE(nullptr, record) << entry.name;
        EXPECT_EQ(record, registry.FindTypeByPersistentID(entry.persistentTypeID));
        // Pointer comparison: name, persistent id and position in the table must all lead to one
        // and the same record, not to equal copies.
        EXPECT_EQ(GetEngineClassRecord(i), record);
        EXPECT_STREQ(entry.nameSpace, record->classNamespace);
        // The base can be read without a null check because every row names one; among the classes
        // only Object has none.
        EXPECT_STREQ(entry.baseName, record->base->className);
    }
    for (int i = 0; i < kPlainTypeCount; ++i)
    {
        const TypeRecord* record = registry.FindTypeByName(kPlainTypeTable[i].name);
        ASSERT_NE(nullptr, record) << kPlainTypeTable[i].name;
        EXPECT_EQ(record, registry.FindTypeByPersistentID(kPlainTypeTable[i].persistentTypeID));
        EXPECT_EQ(GetPlainTypeRecord(static_cast<PlainTypeIndex>(i)), record);
        // Size 0 and no base tell a plain type from a class.
        EXPECT_EQ(0, record->size);
        EXPECT_EQ(nullptr, record->base);
    }
    EXPECT_EQ(175u, registry.GetRegisteredTypeCount());
    EXPECT_EQ(1480428607u, registry.GetHighestPersistentTypeID());
    EXPECT_STREQ("Dazaz", ByName("Component")->classNamespace);
    EXPECT_STREQ("TextRenderingPrivate", ByName("GUIText")->classNamespace);
    EXPECT_STREQ("UI", ByName("RectTransform")->classNamespace);
}

TEST_F(EngineClassTableTest, NumberingOfTheClassTree)
{
    // The count includes the class itself. In pre-order, Component at 2 with 95 entries fills 2 to
    // 96, so GameObject comes at 97; being a leaf it has count 1, which puts NamedObject at 98.
    // Object's 163 entries fill 0 to 162.
    const struct
    {
        const char* name;
        UInt32 index;
        UInt32 count; // 0: not checked
    } expected[] = {
        {"Object", 0, 163},   {"EditorExtension", 1, 138}, {"Component", 2, 95},
        {"Behaviour", 3, 60}, {"GameObject", 97, 1},       {"NamedObject", 98, 0},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        const TypeRecord* record = ByName(e.name);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(e.index, record->runtimeTypeIndex);
        if (e.count != 0)
        {
            EXPECT_EQ(e.count, record->descendantCount);
        }
    }
    // The 163 classes including Object, then the 12 plain types.
    EXPECT_EQ(175, GetRuntimeTypeTable().count);

    // Siblings are sorted by name, but a subclass follows its base directly: WebCamTexture comes
    // before CubemapArray because it belongs to BaseVideoTexture, and Cubemap stands after
    // Texture2D, not next to CubemapArray.
    EXPECT_EQ((std::vector<std::string>{"Texture", "BaseVideoTexture", "WebCamTexture", "CubemapArray",
                                        "LowerResBlitTexture", "ProceduralTexture", "RenderTexture", "SparseTexture",
                                        "Texture2D", "Cubemap", "Texture2DArray", "Texture3D"}),
              NamesInRange("Texture"));
    EXPECT_EQ((std::vector<std::string>{"Collider2D", "BoxCollider2D", "CapsuleCollider2D", "CircleCollider2D",
                                        "CompositeCollider2D", "EdgeCollider2D", "PolygonCollider2D"}),
              NamesInRange("Collider2D"));

    // Plain types are numbered after Object's range, at 163 or above, and each is a range of one.
    // That alone keeps the range test from taking them for Objects.
    const TypeRecord* object = ByName("Object");
    for (const PlainTypeEntry& entry : kPlainTypeTable)
    {
        const TypeRecord* record = ByName(entry.name);
        EXPECT_EQ(1u, record->descendantCount) << entry.name;
        EXPECT_GE(record->runtimeTypeIndex, object->descendantCount) << entry.name;
        EXPECT_FALSE(record->IsDerivedFrom(object)) << entry.name;
    }
    // The table is consistent with the records.
    for (int i = 0; i < GetRuntimeTypeTable().count; ++i)
        EXPECT_EQ(static_cast<UInt32>(i), GetRuntimeTypeTable().types[i]->runtimeTypeIndex);
}

TEST_F(EngineClassTableTest, EachRangeHoldsExactlyItsSubclasses)
{
    // Independent of the numbering: walk the base chains.
    const RuntimeTypeTable& table = GetRuntimeTypeTable();
    // Tries every ordered pair, 175 x 175, so ranges that are too wide are caught as well as
    // ranges that are too narrow.
    for (int a = 0; a < table.count; ++a)
    {
        for (int b = 0; b < table.count; ++b)
        {
            const TypeRecord* derived = table.types[a];
            const TypeRecord* base = table.types[b];
            bool inChain = false;
            // Starts at the type itself, so a type counts as derived from itself, as it does for
            // IsDerivedFrom. A plain type's chain ends after that one step.
            for (const TypeRecord* r = derived; r != nullptr; r = r->base)
                inChain |= r == base;
            ASSERT_EQ(inChain, derived->IsDerivedFrom(base)) << derived->className << " / " << base->className;
        }
    }
}

TEST_F(EngineClassTableTest, ClassesWhoseCodeIsLinkedBringTheirFactoryAndSize)
{
    const TypeRecord* editorExtension = TypeOf<EditorExtension>();
    // The record reached through the class's own code must be the one in the registry; two copies
    // would break comparisons by pointer.
    EXPECT_EQ(ByName("EditorExtension"), editorExtension);
    EXPECT_EQ(static_cast<SInt32>(sizeof(EditorExtension)), editorExtension->size);
    EXPECT_TRUE(editorExtension->isAbstract);
    ASSERT_NE(nullptr, editorExtension->factory);
    // An abstract class may have a factory, but calling it yields null, so callers must check the
    // result and not just the pointer.
    EXPECT_EQ(nullptr, editorExtension->factory(kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::CreateByType(editorExtension, 0, kMemBaseObject));

    // A listed class without code: its table data only.
    const TypeRecord* camera = ByName("Camera");
    // With no factory to call, CreateByType has to return null here instead of calling through the
    // null pointer.
    EXPECT_EQ(nullptr, camera->factory);
    EXPECT_TRUE(camera->isSealed);
    EXPECT_EQ(nullptr, Object::CreateByType(camera, 0, kMemBaseObject));

    const TypeRecord* object = ByName("Object");
    EXPECT_EQ(Object::GetClassTypeRecord(), object);
    EXPECT_TRUE(object->isAbstract);
    // Object is the root: no base above it, and no factory since it is abstract.
    EXPECT_EQ(nullptr, object->factory);
    EXPECT_EQ(nullptr, object->base);
}
} // namespace
