#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Platform/UnloadSceneObjects.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace
{
// The order of the steps the sweep took, across the installed services.
std::vector<std::string> gSteps;
// Children by parent, as the test linked them (the destroy service takes a
// game object's children with it, as the engine's checked destruction does).
std::map<GameObject*, std::vector<GameObject*>> gChildren;

void DestroyGameObjectTree(GameObject* go)
{
    for (GameObject* child : gChildren[go])
        DestroyGameObjectTree(child);
    gChildren.erase(go);
    gSteps.push_back("destroy " + std::string(go->GetName()));
    go->BeginDestroyComponents();
    while (go->GetComponentCount() != 0)
    {
        const int last = go->GetComponentCount() - 1;
        Dazaz::Component* component = go->GetComponentPtrAtIndex(last);
        go->RemoveComponentAtIndex(last);
        if (Transform* transform = dynamic_cast<Transform*>(component))
            transform->SetParentInternal(nullptr);
        Object::Delete(component);
    }
    Object::Delete(go);
}

// Names of the objects the sweep asked to destroy, in order.
std::vector<std::string> gDestroyRequests;

void DestroyChecked(Object* object)
{
    gDestroyRequests.push_back(object->GetName());
    DestroyGameObjectTree(static_cast<GameObject*>(object));
}
void CompleteGraphicsJobs()
{
    gSteps.push_back("graphics");
}
void DropUnloadedScenes()
{
    gSteps.push_back("scenes");
}
void ObjectsDestroyed()
{
    gSteps.push_back("callback 3");
}

class UnloadSceneObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});

        gSteps.clear();
        gChildren.clear();
        gDestroyRequests.clear();
        const SceneUnloadServices services = {&CompleteGraphicsJobs, &DestroyChecked, &DropUnloadedScenes};
        SetSceneUnloadServices(&services);
        GetGlobalCallbacks().previousSceneObjectsDestroyed.Register(&ObjectsDestroyed);
    }
    void TearDown() override
    {
        GetGlobalCallbacks().previousSceneObjectsDestroyed.Unregister(&ObjectsDestroyed);
        SetSceneUnloadServices(nullptr);
        for (InstanceID id : survivors)
            if (Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad))
                DestroyGameObjectTree(static_cast<GameObject*>(object));
        GetTypeRegistry()->CleanupAllClasses();
        GetMessageHandler().Cleanup();
    }

    GameObject* Make(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go =
            static_cast<GameObject*>(Object::CreateByType(TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject));
        go->SetName(name);
        Transform* transform =
            static_cast<Transform*>(Object::CreateByType(TypeOf<Transform>(), kInstanceIDNone, kMemBaseObject));
        go->AddComponentInternal(transform);
        if (parent != nullptr)
            Link(go, parent);
        return go;
    }
    static void Link(GameObject* child, GameObject* parent)
    {
        child->GetTransform()->SetParentInternal(parent->GetTransform());
        gChildren[parent].push_back(child);
    }

    std::vector<InstanceID> survivors;
};

TEST_F(UnloadSceneObjectsTest, RootsGoFirstAndMarkedObjectsSurvive)
{
    // Children are made before their roots, so that collection order alone
    // would not put the roots first.
    GameObject* grandchildA = Make("grandchildA");
    GameObject* childA = Make("childA");
    GameObject* rootB = Make("rootB");
    GameObject* rootA = Make("rootA");
    Link(grandchildA, childA);
    Link(childA, rootA);
    GameObject* kept = Make("kept");
    kept->SetHideFlags(4);
    GameObject* stored = Make("stored");
    stored->SetIsPersistent(true);
    const InstanceID ids[] = {rootA->GetInstanceID(), childA->GetInstanceID(), grandchildA->GetInstanceID(),
                              rootB->GetInstanceID()};
    survivors = {kept->GetInstanceID(), stored->GetInstanceID()};

    LogCapture capture;
    UnloadSceneObjects();

    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad)) << id;
    EXPECT_EQ(kept, FindObjectFromInstanceID(survivors[0], kFindObjectDontLoad));
    EXPECT_EQ(stored, FindObjectFromInstanceID(survivors[1], kFindObjectDontLoad));

    // Every object is destroyed exactly once, through its root.
    std::vector<std::string> destroyed;
    for (const std::string& step : gSteps)
        if (step.rfind("destroy ", 0) == 0)
            destroyed.push_back(step);
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ((std::vector<std::string>{"destroy childA", "destroy grandchildA", "destroy rootA", "destroy rootB"}),
              destroyed);
    // Only the roots were asked for: their children went with them.
    std::sort(gDestroyRequests.begin(), gDestroyRequests.end());
    EXPECT_EQ((std::vector<std::string>{"rootA", "rootB"}), gDestroyRequests);
    ASSERT_GE(gSteps.size(), 3u);
    EXPECT_EQ("graphics", gSteps.front());
    EXPECT_EQ("scenes", gSteps[gSteps.size() - 2]);
    EXPECT_EQ("callback 3", gSteps.back());

    const std::string console = capture.ConsoleText();
    EXPECT_EQ(0u, console.find("UnloadTime: ")) << console;
    EXPECT_NE(std::string::npos, console.find(" ms\n"));
}

TEST_F(UnloadSceneObjectsTest, AnOrphanedChildIsDestroyedInTheSecondPass)
{
    // A child whose parent is not a game object being unloaded (it survives).
    GameObject* kept = Make("kept");
    kept->SetHideFlags(4);
    GameObject* child = Make("child", kept);
    gChildren.erase(kept); // the survivor must not take it along in the test's tear-down
    const InstanceID childID = child->GetInstanceID();
    survivors = {kept->GetInstanceID()};

    LogCapture capture;
    UnloadSceneObjects();
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(childID, kFindObjectDontLoad));
    EXPECT_EQ((std::vector<std::string>{"child"}), gDestroyRequests);
    EXPECT_NE(nullptr, FindObjectFromInstanceID(survivors[0], kFindObjectDontLoad));
}

TEST_F(UnloadSceneObjectsTest, NothingToUnloadStillPrintsASmallTime)
{
    LogCapture capture;
    UnloadSceneObjects();
    const std::string console = capture.ConsoleText();
    float milliseconds = -1.0f;
    ASSERT_EQ(1, sscanf(console.c_str(), "UnloadTime: %f ms", &milliseconds)) << console;
    EXPECT_GE(milliseconds, 0.0f);
    EXPECT_LT(milliseconds, 1000.0f);
    EXPECT_EQ((std::vector<std::string>{"graphics", "scenes", "callback 3"}), gSteps);
}

TEST_F(UnloadSceneObjectsTest, WithoutDestructionTheObjectsStayAndItIsReported)
{
    const SceneUnloadServices services = {nullptr, nullptr, nullptr};
    SetSceneUnloadServices(&services);
    GameObject* root = Make("root");
    survivors = {root->GetInstanceID()};
    LogCapture capture;
    UnloadSceneObjects();
    EXPECT_EQ(root, FindObjectFromInstanceID(survivors[0], kFindObjectDontLoad));
    EXPECT_EQ(1, capture.CountMessages("no object destruction is installed", kLogTypeError));
    EXPECT_EQ((std::vector<std::string>{"callback 3"}), gSteps);
}
} // namespace
