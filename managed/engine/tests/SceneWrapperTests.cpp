/*
 * Writes a game object and its transform to a temporary scene file, loads the object back through
 * the persistent manager and follows its managed wrapper past native destruction. The manager has
 * to exist before the path is turned into an instance ID, and that ID is what the load and the
 * wrapper checks share.
 */
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/PPtr.h"
#include "managed/engine/Object.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace SceneWrapperTestsDetail
{
// A game object read from a scene file the writer made gets its managed
// wrapper; the engine's destruction turns the wrapper into null.
TEST_F(EngineWorldTest, WrapperOfALoadedGameObjectFollowsTheEngine)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    {
        Transform* original = Make("Loaded Hero");
        // The numbers are local identifiers within the file; the lookup below asks for 1, the game
        // object.
        std::vector<std::pair<SInt64, ::Object*>> stored = {{1, &original->GetGameObject()}, {2, original}};
        ASSERT_TRUE(WriteObjectsToFile(path.c_str(), stored));
        // The original goes away before loading, so the object found later comes from the file.
        Destroy(original);
    }
    CreatePathNamePersistentManager();
    const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    // Dereferencing the ID loads the object; the cast gives null if it is of another type.
    auto* gameObject = dynamic_cast<GameObject*>(PPtr<::Object>::Dereference(id));
    ASSERT_NE(nullptr, gameObject);
    EXPECT_EQ(std::string("Loaded Hero"), gameObject->GetName());

    auto* wrapper = static_cast<DazazEngine::Object*>(GetScriptingWrapper(gameObject));
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::GameObject>(), wrapper->klass);
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(wrapper));
    EXPECT_EQ(id, DazazEngine::Object::ObjectGetInstanceID(wrapper));
    EXPECT_EQ(gameObject->GetInstanceID(), DazazEngine::Object::ObjectGetInstanceID(wrapper));

    DestroyObjectChecked(gameObject, false);
    // The wrapper pointer itself is still non-null here; equality with null must hold from either
    // side.
    EXPECT_TRUE(DazazEngine::Object::ObjectEqual(wrapper, nullptr));
    EXPECT_TRUE(DazazEngine::Object::ObjectEqual(nullptr, wrapper));
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(wrapper));
    EXPECT_EQ(0, DazazEngine::Object::ObjectGetInstanceID(wrapper));
    CleanupPersistentManager();
}
} // namespace SceneWrapperTestsDetail
