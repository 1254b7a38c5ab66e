// End to end: a script component loaded from a scene file the project's
// writer made writes its fields through the mapper, and the text reads back
// into an equal object.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "game/JsonCodec/JsonObjectMapper.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Array.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace json_mapper_scene_tests
{
// Registration, the class definitions and MonoScript::Init below all use this one name; the script
// finds its class only while they agree.
constexpr const char* kGameAssembly = "Assembly-CSharp.dll";

// The gap between the values matters: Stormy must come out as 3, its stored number, where its
// position in the list would give 1.
enum class SceneWeather : int32_t
{
    Sunny = 0,
    Stormy = 3,
};
// An enum cannot hold a static member function, so its definition is a free function beside it,
// while the two structs carry theirs inside.
void DefineClass(ro2ded::ClassBuilder<SceneWeather>& c)
{
    c.Name(kGameAssembly, "", "SceneWeather").Value("Sunny", SceneWeather::Sunny).Value("Stormy", SceneWeather::Stormy);
}

struct SceneSettings : System::Object
{
    int32_t low = 0;
    int32_t high = 0;
    static void DefineClass(ro2ded::ClassBuilder<SceneSettings>& c)
    {
        c.Name(kGameAssembly, "", "SceneSettings")
            .Serializable()
            .Field("low", &SceneSettings::low)
            .Field("high", &SceneSettings::high)
            .Constructor<>();
    }
};

// The mapper writes the fields in the order in which they are registered here, and the exact text
// expected by the test depends on that order. Nothing of the MonoBehaviour parent appears in that
// text.
struct MapperSceneScript : DazazEngine::MonoBehaviour
{
    int32_t number = 0;
    System::String* text = nullptr;
    System::ArrayOf<float>* values = nullptr;
    SceneSettings* settings = nullptr;
    SceneWeather weather = SceneWeather::Sunny;
    static void DefineClass(ro2ded::ClassBuilder<MapperSceneScript>& c)
    {
        c.Name(kGameAssembly, "", "MapperSceneScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("number", &MapperSceneScript::number)
            .Field("text", &MapperSceneScript::text)
            .Field("values", &MapperSceneScript::values)
            .Field("settings", &MapperSceneScript::settings)
            .Field("weather", &MapperSceneScript::weather);
    }
};

void DefineSceneAssembly()
{
    ro2ded::DefineClasses<SceneWeather, SceneSettings, MapperSceneScript>();
}

// The scripting manager opens the game assembly by name when it starts.
struct SceneAssemblyRegistration
{
    // The constructor of a namespace-scope object does the registering, so the assembly is known
    // by name before the suite starts the runtime.
    SceneAssemblyRegistration() { ro2ded::RegisterAssembly(kGameAssembly, &DefineSceneAssembly); }
} gSceneAssemblyRegistration;

class JsonMapperSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsoncodec_tests")); }
    void SetUp() override
    {
        m_World.Start();
        m_Path = m_Folder.path() + "/level0";
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        for (Object* object : m_Loaded)
            if (GetInstanceIDMap()->FindObject(object->GetInstanceID()) == object)
                Object::Delete(object);
        // Teardown undoes SetUp in reverse: loaded objects go first, then the persistent manager,
        // then the world they lived in.
        CleanupPersistentManager();
        m_World.Stop();
    }

    ScriptWorld m_World;
    TempFolder m_Folder{"dazaz-jsoncodec"};
    std::string m_Path;
    // Filled as soon as the objects are loaded, so TearDown still finds them when a later ASSERT
    // leaves the test early.
    std::vector<Object*> m_Loaded;
};

TEST_F(JsonMapperSceneTest, LoadedScriptFieldsWriteExactTextThatReadsBackEqual)
{
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init("MapperSceneScript", "", kGameAssembly, false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        GameObject* go = CreateObject<GameObject>();
        go->SetName("holder");
        Transform* transform = CreateObject<Transform>();
        // Components are attached without being awakened. The script is set before
        // SetActive(true), so the behaviour already knows its class when the object becomes
        // active.
        go->AddComponentNoAwake(transform);
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        go->AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        go->SetActive(true);
        // The cast is unchecked and rests on the class name given to Init above; the assertion
        // after it catches only a missing instance.
        auto* instance = static_cast<MapperSceneScript*>(behaviour->GetInstance());
        ASSERT_NE(nullptr, instance);
        // No field keeps its default, so one lost on the way shows up. The quotes in the text need
        // escaping, and 0.5 and -2.0 are exact as floats, which allows plain equality later.
        instance->number = 17;
        instance->text = System::String::New("scene \"text\"");
        instance->values = System::ArrayOf<float>::New(2);
        instance->values->Data()[0] = 0.5f;
        instance->values->Data()[1] = -2.0f;
        instance->settings = ro2ded::New<SceneSettings>();
        instance->settings->low = 3;
        instance->settings->high = 30;
        instance->weather = SceneWeather::Stormy;
        ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()),
                                       {{1, script}, {10, go}, {11, transform}, {12, behaviour}}));
        // The originals are deleted before loading, components ahead of their game object and the
        // script last, so the fields checked below come from the file.
        Object* made[] = {behaviour, transform, go, script};
        for (Object* object : made)
            Object::Delete(object);
    }
    // These are the ids given to the writer, in the same order; index 3, id 12, is therefore the
    // behaviour.
    const SInt64 locals[] = {1, 10, 11, 12};
    for (Object* object : ScriptWorld::LoadAndWake(m_Path.c_str(), locals, 4))
        if (object != nullptr)
            m_Loaded.push_back(object);
    // Nulls were dropped above, which would shift the later entries, so the full count must hold
    // before index 3 is used.
    ASSERT_EQ(4u, m_Loaded.size());
    auto* behaviour = dynamic_cast<MonoBehaviour*>(m_Loaded[3]);
    ASSERT_NE(nullptr, behaviour);
    auto* loaded = static_cast<MapperSceneScript*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, loaded);

    const std::string expected = R"({"number":17,"text":"scene \"text\"","values":[0.5,-2.0],)"
                                 R"("settings":{"low":3,"high":30},"weather":3})";
    System::String* text = JsonObjectMapper::Serialize(loaded);
    ASSERT_EQ(expected, text->ToUtf8());

    auto* back = JsonObjectMapper::Deserialize<MapperSceneScript*>(text);
    ASSERT_NE(nullptr, back);
    EXPECT_NE(loaded, back);
    EXPECT_EQ(loaded->number, back->number);
    EXPECT_TRUE(System::String::Equals(loaded->text, back->text));
    ASSERT_EQ(2, back->values->get_Length());
    EXPECT_EQ(0.5f, back->values->Data()[0]);
    EXPECT_EQ(-2.0f, back->values->Data()[1]);
    EXPECT_EQ(3, back->settings->low);
    EXPECT_EQ(30, back->settings->high);
    EXPECT_EQ(SceneWeather::Stormy, back->weather);
    // Writing the copy again compares the whole object at once, including the order of its
    // members.
    EXPECT_EQ(expected, JsonObjectMapper::Serialize(back)->ToUtf8());
}
} // namespace json_mapper_scene_tests
