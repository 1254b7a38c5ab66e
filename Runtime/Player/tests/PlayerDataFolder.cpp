/*
 * Builds small groups of objects in memory, writes them to a serialized file under fixed local
 * identifiers and deletes them again. The preload list, the script with its probe and the level
 * all go through WriteObjectsFile, which passes the path and the identifier pairs to the project's
 * writer. The write's result is kept in a local until the objects are gone, so a failed write
 * still leaves none of them behind.
 */
#include "Runtime/Player/tests/PlayerDataFolder.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Player/tests/PlayerTestClasses.h"
#include "Runtime/SceneManager/PreloadData.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/object/Object.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace player_test
{
namespace
{
template <typename T> T* Create()
{
    return static_cast<T*>(Object::CreateByType(T::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
}

// The caller owns the returned object and its transform. The x position differs per node, so a
// reader can tell the transforms apart.
GameObject* MakeNode(const char* name, float x)
{
    GameObject* go = Create<GameObject>();
    go->SetName(name);
    Transform* transform = Create<Transform>();
    transform->SetSerializedLocalTRS(Vector3f(x, 0.0f, 0.0f), Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f));
    go->AddComponentInternal(transform);
    return go;
}

} // namespace

bool WriteObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects)
{
    return WriteObjectsToFile(core::string(path.c_str()), objects);
}
bool WritePreloadList(const std::string& path)
{
    PreloadData* preload = Create<PreloadData>();
    const bool written = WriteObjectsFile(path, {{1, preload}});
    Object::Delete(preload);
    return written;
}

bool WriteScriptAndProbe(const std::string& path)
{
    MonoScript* script = Create<MonoScript>();
    script->Init("Lamp", "Harbour", "Game.dll", false);
    LoadOrderProbe* probe = Create<LoadOrderProbe>();
    const bool written = WriteObjectsFile(path, {{1, script}, {2, probe}});
    Object::Delete(probe);
    Object::Delete(script);
    return written;
}

// Game object i has local identifier 2i + 1, its transform 2i + 2.
bool WriteLevel(const std::string& path)
{
    GameObject* root = MakeNode("Root", 0.0f);
    GameObject* child = MakeNode("Child", 1.0f);
    GameObject* other = MakeNode("Other", 2.0f);
    // Stored links only: the fixture objects never enter a hierarchy.
    root->GetTransform()->GetChildrenInternal().push_back(child->GetTransform());
    child->GetTransform()->SetParentInternal(root->GetTransform());
    std::vector<GameObject*> nodes = {root, child, other};
    std::vector<std::pair<SInt64, Object*>> objects;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // Worked through: Root is 1 with transform 2, Child is 3 with 4, Other is 5 with 6.
        objects.push_back({SInt64(2 * i + 1), nodes[i]});
        objects.push_back({SInt64(2 * i + 2), nodes[i]->GetTransform()});
    }
    const bool written = WriteObjectsFile(path, objects);
    // Both ends of the link are undone first, so the loop below destroys three separate roots and
    // Child is not reached a second time through Root.
    root->GetTransform()->GetChildrenInternal().clear();
    child->GetTransform()->SetParentInternal(nullptr);
    for (GameObject* node : nodes)
        DestroyGameObjectHierarchy(*node);
    return written;
}

} // namespace player_test
