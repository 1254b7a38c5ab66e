#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <cstdlib>
#include <unistd.h>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/threads/Mutex.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace scene_load_tests
{
using namespace ScriptTests;
typedef std::vector<std::string> Lines;

class SceneLoadTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        char pattern[] = "/tmp/dazaz-mono-XXXXXX";
        m_Dir = mkdtemp(pattern);
        m_Path = m_Dir + "/level0";
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        m_Objects.DeleteAll();
        for (Object* object : m_Loaded)
            if (GetInstanceIDMap()->FindObject(object->GetInstanceID()) == object)
                Object::Delete(object);
        CleanupPersistentManager();
        unlink(m_Path.c_str());
        rmdir(m_Dir.c_str());
        ScriptBehaviourTest::TearDown();
    }

    // A scene of two game objects, each with a transform and a behaviour of
    // the script class, and the script asset, written with the project's
    // writer; the objects made to write it are deleted again.
    void WriteScene()
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init("LifeCycleScript", "", "Assembly-CSharp.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        std::vector<std::pair<SInt64, Object*>> objects{{1, script}};
        std::vector<Object*> made{script};
        for (int i = 0; i < 2; ++i)
        {
            GameObject* go = CreateObject<GameObject>();
            go->SetName(i == 0 ? "first" : "second");
            Transform* transform = CreateObject<Transform>();
            go->AddComponentNoAwake(transform);
            MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
            go->AddComponentNoAwake(behaviour);
            behaviour->SetScript(PPtr<MonoScript>(script));
            // Stored active, so that the loaded objects wake active.
            go->SetActive(true);
            objects.push_back({10 + i * 10, go});
            objects.push_back({11 + i * 10, transform});
            objects.push_back({12 + i * 10, behaviour});
            made.insert(made.end(), {behaviour, transform, go});
        }
        ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()), objects));
        for (size_t i = made.size(); i-- > 0;)
        {
            if (Dazaz::Component* component = dynamic_cast<Dazaz::Component*>(made[i]))
                component->SetGameObjectInternal(nullptr);
            Object::Delete(made[i]);
        }
    }

    std::string m_Dir;
    std::string m_Path;
    std::vector<Object*> m_Loaded;
};

TEST_F(SceneLoadTest, LoadedScriptsWakeInExecutionOrderThenRunEachFrame)
{
    WriteScene();
    Journal().clear();
    ScriptControl::s_AwokenIDs.clear();
    const SInt64 locals[] = {1, 10, 11, 12, 20, 21, 22};
    InstanceID ids[7] = {};
    ASSERT_EQ(0, GetPersistentManager().LoadFileCompletely(m_Path.c_str(), locals, ids, 7, true, nullptr));
    // What the scene loader does with the objects it takes from the queue.
    dynamic_array<ExtractedQueuedObject> groups[kWakeUpGroupCount];
    GetPersistentManager().ExtractQueuedObjects(ids, 7, groups);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (dynamic_array<ExtractedQueuedObject>& group : groups)
        for (ExtractedQueuedObject& entry : group)
            queue.Add(*entry.object, entry.type);
    queue.RegisterObjects();
    queue.CheckConsistencyAndAwake(kDidLoadFromDiskAwakeFromLoad, true);
    for (InstanceID id : ids)
        if (Object* object = GetInstanceIDMap()->FindObject(id))
            m_Loaded.push_back(object);
    ASSERT_EQ(7u, m_Loaded.size());

    // Equal orders: the newer behaviour (higher id) first.
    EXPECT_EQ((std::vector<int>{ids[6], ids[3]}), ScriptControl::s_AwokenIDs);
    EXPECT_EQ((Lines{"Awake", "OnEnable", "Awake", "OnEnable"}), Journal());
    Journal().clear();
    Frame();
    EXPECT_EQ((Lines{"Start", "Start", "FixedUpdate", "FixedUpdate", "Update", "Update", "LateUpdate", "LateUpdate"}),
              Journal());
}
} // namespace scene_load_tests
