// References to scene objects in graph settings: the identifier holder that
// writing adds, its repair of missing and duplicated identifiers, and the
// look-up that reading does by identifier and kind.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/pathfinding/NavmeshAddition.h"
#include "plugins/pathfinding/NavmeshCut.h"
#include "plugins/pathfinding/SceneObjectJsonConverter.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace scene_reference_tests
{
using namespace Pathfinding;
using grid_test_world::GridWorldTest;

// Parse and Read share one text buffer and one document, so a JsonValue taken from Parse is good
// until the next Parse or Read of the same test.
class SceneReferenceTest : public GridWorldTest
{
protected:
    JsonDocument document;
    std::string storage;

    // Stored type names are found among the opened assemblies, as in the
    // player, which opens every assembly of the build.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests"));
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("Pathfinding.dll"));
    }
    void SetUp() override
    {
        GridWorldTest::SetUp();
        // The list of active cuts is static and outlives a test. Emptying it here and in TearDown
        // keeps cuts of one test out of the next.
        NavmeshCut::activeCuts = nullptr;
    }
    void TearDown() override
    {
        NavmeshCut::activeCuts = nullptr;
        GridWorldTest::TearDown();
    }
    // A managed component on a new game object of the given name.
    template <typename T> T* Placed(const char* name)
    {
        GameObject* go = objects.Make(name);
        // The cast is unchecked. It holds because the component is added by the very class that
        // ClassOf names for T.
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    std::string Written(DazazEngine::Object* value)
    {
        GraphJsonWriter out(false);
        SceneObjectJsonConverter::Write(out, value);
        return out.Text();
    }
    const JsonValue& Parse(std::string text)
    {
        // The text is moved into the fixture because the parser is handed a raw pointer to its
        // characters, and the caller's string may be a temporary.
        storage = std::move(text);
        EXPECT_EQ(0, ParseJsonDocument(document, storage.data(), true)) << storage;
        return document;
    }
    template <typename T> DazazEngine::Object* Read(const std::string& text)
    {
        // T is the kind the member declares and the text carries the stored kind. The two go to
        // the converter separately, so a test can make them disagree.
        return SceneObjectJsonConverter::Read(ro2ded::ClassOf<T>(), Parse(text));
    }
};

TEST_F(SceneReferenceTest, WritingAddsOneHolderAndReadingFindsTheObjectByKind)
{
    NavmeshCut* cut = Placed<NavmeshCut>("Door");
    // The reference is written for the transform, while the holder is added to the game object
    // that owns it. This is why one identifier can later answer for several kinds.
    DazazEngine::Transform* transform = cut->get_transform();
    std::string text;
    {
        LogCapture log;
        text = Written(transform);
        EXPECT_EQ(1, log.CountMessages("Adding a persistent object identifier to 'Door'", kLogTypeLog));
        EXPECT_EQ(1, log.CountMessages("Assigned the persistent object identifier", kLogTypeLog));
    }
    auto* holder =
        ro2ded::As<PersistentObjectId>(cut->get_gameObject()->GetComponent(System::Type::Of<PersistentObjectId>()));
    // An assertion and not an expectation, since the next line reads through the holder.
    ASSERT_NE(nullptr, holder);
    const std::string id = ro2ded::ToUtf8(holder->GetIdText());
    EXPECT_EQ(33u, id.size());
    EXPECT_NE(std::string::npos, text.find("\"name\":\"Door\"")) << text;
    EXPECT_NE(std::string::npos, text.find("\"id\":\"" + id + "\"")) << text;
    {
        LogCapture log;
        EXPECT_EQ(text, Written(transform)) << "the second write adds and logs nothing";
        EXPECT_EQ(0, log.CountMessages("persistent object identifier", kLogTypeLog));
    }

    EXPECT_EQ(transform, Read<DazazEngine::Transform>(text));
    // The stored type decides the kind looked for, whatever the member's.
    const std::string asObject = text.substr(0, text.find("\"type\":")) + "\"type\":\"DazazEngine.GameObject\"," +
                                 text.substr(text.find("\"id\":"));
    // The text is cut before the type and taken up again at the id, so name and identifier stay
    // and the type alone changes. This relies on the writer putting the type ahead of the id.
    EXPECT_EQ(cut->get_gameObject(), Read<DazazEngine::GameObject>(asObject));
    // A member holds only its declared kind: a game object stored for a
    // transform member is refused.
    const ManagedRaise wrong = ManagedRaiseOf([&] { Read<DazazEngine::Transform>(asObject); });
    // The text is the one that has just been read as a game object. What is refused is the
    // declared kind, not the reference.
    EXPECT_EQ("System.InvalidCastException", wrong.className);
    EXPECT_NE(std::string::npos, wrong.message.find("DazazEngine.GameObject cannot be read as a DazazEngine.Transform"))
        << wrong.message;
    const std::string asCut = text.substr(0, text.find("\"type\":")) + "\"type\":\"Pathfinding.NavmeshCut\"," +
                              text.substr(text.find("\"id\":"));
    EXPECT_EQ(cut, Read<NavmeshCut>(asCut));
    const std::string asAddition = text.substr(0, text.find("\"type\":")) +
                                   "\"type\":\"Pathfinding.NavmeshAddition\"," + text.substr(text.find("\"id\":"));
    // Stored and declared kind agree and the identifier leads to Door, but Door carries a cut and
    // no addition. A missing component gives null here, where a mismatch of kinds raises.
    EXPECT_EQ(nullptr, Read<NavmeshAddition>(asAddition)) << "the holder's object has no such component";
}

TEST_F(SceneReferenceTest, NoObjectAndUnknownTypesReadAsNone)
{
    // No object is written as a null name with neither type nor id, and the next line reads that
    // form back as null.
    EXPECT_EQ("{\"name\":null}", Written(nullptr));
    EXPECT_EQ(nullptr, Read<DazazEngine::Transform>("{\"name\":null}"));
    LogCapture log;
    EXPECT_EQ(nullptr, Read<DazazEngine::Transform>("{\"name\":\"Door\",\"type\":\"Nowhere.Thing\",\"id\":\"x\"}"));
    // A type name that cannot be resolved is logged as an error and read as null, so no exception
    // leaves the read.
    EXPECT_EQ(1, log.CountMessages("unknown type 'Nowhere.Thing'", kLogTypeError));
}

// An asset reference carries no identifier: the loadable resources at the
// path of its name answer, by name, or the only one whatever its name.
TEST_F(SceneReferenceTest, AssetReferencesAreLoadedByName)
{
    ResourceManager* table = CreateObject<ResourceManager>();
    // The look-up finds its resources through this context entry, which must be in place before
    // the first Read below.
    SetManagerPtrInContext(kResourceManager, table);
    auto store = [&](const char* path, const char* name)
    {
        GameObject* go = objects.Make(name);
        // The path and the object's name are separate keys: "rock" holds an object named "Rock",
        // while "solo/piece" is found further down by its folder.
        table->AddResource(core::string(path), PPtr<Object>(go));
        return reinterpret_cast<DazazEngine::Object*>(GetScriptingWrapper(go));
    };
    DazazEngine::Object* rock = store("rock", "Rock");
    DazazEngine::Object* inner = store("solo/piece", "Piece");
    store("pack/a", "A");
    store("pack/b", "B");
    const char* kind = "\"type\":\"DazazEngine.GameObject\"}";
    // The text has a name and a type but no id, which makes it an asset reference. "Rock" is found
    // at "rock", so the difference in case does not matter.
    EXPECT_EQ(rock, Read<DazazEngine::GameObject>(std::string("{\"name\":\"Rock\",") + kind));
    EXPECT_EQ(inner, Read<DazazEngine::GameObject>(std::string("{\"name\":\"solo\",") + kind))
        << "the only resource there, whatever its name";
    EXPECT_EQ(nullptr, Read<DazazEngine::GameObject>(std::string("{\"name\":\"pack\",") + kind))
        << "two, neither of that name";
    EXPECT_EQ(nullptr, Read<DazazEngine::GameObject>(std::string("{\"name\":\"none\",") + kind));
    // The context lets go of the table before the table is deleted, so it never points at a freed
    // manager.
    SetManagerPtrInContext(kResourceManager, nullptr);
    Object::Delete(table);
}

TEST_F(SceneReferenceTest, AnIdentifierTwoHoldersShareIsRenewedOnTheOneChecked)
{
    PersistentObjectId* first = Placed<PersistentObjectId>("A");
    PersistentObjectId* second = Placed<PersistentObjectId>("B");
    ASSERT_NE(nullptr, first->GetIdText());
    EXPECT_NE(first->GetIdText()->ToUtf8(), second->GetIdText()->ToUtf8()) << "each holder starts with its own";
    const std::string shared = first->GetIdText()->ToUtf8();
    // The field is overwritten directly to produce a duplicate, as both holders began with
    // different identifiers.
    second->idText = System::String::New(shared.c_str());
    // The holder that is checked gives way: second gets a new text, and first, which nobody asked,
    // keeps the shared one. References already stored with that text therefore still lead to
    // first.
    second->EnsureUniqueId();
    EXPECT_NE(shared, second->GetIdText()->ToUtf8());
    EXPECT_EQ(shared, first->GetIdText()->ToUtf8()) << "the other keeps the text";
    first->EnsureUniqueId();
    EXPECT_EQ(shared, first->GetIdText()->ToUtf8()) << "no duplicate left: kept";
}
} // namespace scene_reference_tests
