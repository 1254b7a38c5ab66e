#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/SceneManager/BuildSceneList.h"
#include "Runtime/SceneManager/PreloadData.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

// Records the level indices it was told about.
class LevelProbe : public Dazaz::Component
{
    REGISTER_CLASS(LevelProbe, Component);

public:
    LevelProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnLevelWasLoaded(int index) { levels.push_back(index); }

    std::vector<int> levels;
};

// A level manager class for the manager table's level slots, which have no
// built class yet.
class SceneTestLevelManager : public LevelGameManager
{
    REGISTER_CLASS(SceneTestLevelManager, LevelGameManager);

public:
    SceneTestLevelManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
};

namespace scene_test
{
const SInt32 kLevelProbeClassID = 9861;
const SInt32 kSceneTestLevelManagerClassID = 9862;

// The build's scene list of a test.
class TestSceneList : public BuildSceneList
{
public:
    explicit TestSceneList(std::vector<std::string> paths) : m_Paths(std::move(paths)) {}
    int GetSceneCount() const override { return static_cast<int>(m_Paths.size()); }
    core::string GetScenePathAt(int index) const override
    {
        return index >= 0 && index < GetSceneCount() ? core::string(m_Paths[index].c_str()) : core::string();
    }

private:
    std::vector<std::string> m_Paths;
};

// A game object of a fixture scene: its name and the index of its parent
// among the earlier ones (-1 for a root).
struct FixtureNode
{
    std::string name;
    int parent;
};

inline void SetUpSceneWorld()
{
    StartObjectWorld(
        [](TypeRegistry& registry)
        {
            RegisterTestClass<LevelProbe>(registry, kLevelProbeClassID);
            RegisterTestClass<SceneTestLevelManager>(registry, kSceneTestLevelManagerClassID);
        },
        [] { RegisterMessageHandler<&LevelProbe::OnLevelWasLoaded>(kOnLevelWasLoaded); });
    ManagerTable::InitializeClasses();
}

// Destroys every game object tree, then every other object.
inline void DeleteAllObjects()
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindAllDerivedObjects(GameObject::GetClassTypeRecord(), gameObjects, true);
    std::vector<InstanceID> roots;
    for (Object* object : gameObjects)
    {
        Transform* t = static_cast<GameObject*>(object)->GetTransform();
        if (t == nullptr || t->GetParent() == nullptr)
            roots.push_back(object->GetInstanceID());
    }
    for (InstanceID id : roots)
    {
        if (Object* object = GetInstanceIDMap()->FindObject(id))
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
    }
    std::vector<Object*> live;
    for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
        live.push_back(it->value);
    for (Object* object : live)
        Object::DeleteLocked(object);
}

inline void TearDownSceneWorld()
{
    DeleteAllObjects();
    StopObjectWorld();
}

// A runtime game object with a transform (and optionally a probe), active.
inline GameObject* MakeGameObject(const char* name, bool withProbe = false)
{
    GameObject* go = static_cast<GameObject*>(
        Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    go->SetName(name);
    go->AddComponentInternal(static_cast<Transform*>(
        Object::CreateByType(Transform::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject)));
    if (withProbe)
        go->AddComponentInternal(static_cast<LevelProbe*>(
            Object::CreateByType(LevelProbe::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject)));
    go->Activate();
    return go;
}

// Writes a level file of game objects with transforms: node i's game object
// gets local identifier 2i + 1 and its transform 2i + 2.
inline bool WriteLevelFile(const std::string& path, const std::vector<FixtureNode>& nodes)
{
    std::vector<GameObject*> objects;
    std::vector<Transform*> transforms;
    std::vector<std::pair<SInt64, Object*>> stored;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        GameObject* go = MakeGameObject(nodes[i].name.c_str());
        Transform* t = go->GetTransform();
        t->SetSerializedLocalTRS(Vector3f(float(i), 0.0f, 0.0f), Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f));
        if (nodes[i].parent >= 0)
        {
            // Stored links only: the fixture objects never enter a hierarchy.
            Transform* parent = transforms[nodes[i].parent];
            parent->GetChildrenInternal().push_back(t);
            t->SetParentInternal(parent);
        }
        stored.emplace_back(SInt64(2 * i + 1), go);
        stored.emplace_back(SInt64(2 * i + 2), t);
        objects.push_back(go);
        transforms.push_back(t);
    }
    const bool written = WriteObjectsToFile(path.c_str(), stored);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (nodes[i].parent < 0)
            DestroyGameObjectHierarchy(*objects[i]);
    }
    return written;
}

// Writes a shared-assets file whose object 1 is the preload list. With an
// extra asset, object 2 (a preload list named "Extra") is listed in it, and
// the list names one dependency.
inline bool WriteSharedAssetsFile(const std::string& path, bool withExtraAsset = false)
{
    PreloadData* preload = static_cast<PreloadData*>(
        Object::CreateByType(PreloadData::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    PreloadData* extra = static_cast<PreloadData*>(
        Object::CreateByType(PreloadData::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    extra->SetName("Extra");
    std::vector<std::pair<SInt64, Object*>> stored{{1, preload}};
    if (withExtraAsset)
    {
        preload->m_Assets.push_back(PPtr<Object>(extra));
        preload->m_Dependencies.push_back("bundle-a");
        stored.emplace_back(2, extra);
    }
    const bool written = WriteObjectsToFile(path.c_str(), stored);
    Object::Delete(preload);
    Object::Delete(extra);
    return written;
}

// The names of a scene's roots, in list order.
inline std::vector<std::string> RootNames(DazazScene& scene)
{
    dynamic_array<Transform*> roots(kMemTempAlloc);
    scene.GetRoots(roots);
    std::vector<std::string> names;
    for (Transform* root : roots)
        names.push_back(root->GetGameObjectPtr() != nullptr ? root->GetGameObjectPtr()->GetName() : "?");
    return names;
}

inline size_t CountText(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const LogCapture::Message& m : log.messages)
        count += m.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace scene_test
