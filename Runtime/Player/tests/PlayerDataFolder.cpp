#include "Runtime/Player/tests/PlayerDataFolder.h"

#include <map>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/SceneManager/PreloadData.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/transform/Transform.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace player_test
{
namespace
{
// While a file is written, references resolve to the local identifiers of
// the objects in that file.
class FixtureIdentifiers : public PersistentManager
{
public:
    bool InstanceIDToSerializedObjectIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) override
    {
        auto found = local.find(id);
        if (found == local.end())
            return false;
        identifier.serializedFileIndex = 0;
        identifier.localIdentifierInFile = found->second;
        return true;
    }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier&) override { return 0; }
    void MakeObjectUnpersistent(InstanceID, UnpersistMode) override {}
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* ReadObjectThreaded(InstanceID) override { return nullptr; }
    Object* GetPreparingObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailable(InstanceID) override { return false; }

    std::map<InstanceID, SInt64> local;
};
template <typename T> T* Create()
{
    return static_cast<T*>(Object::CreateByType(T::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
}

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
    FixtureIdentifiers identifiers;
    for (const auto& entry : objects)
        identifiers.local[entry.second->GetInstanceID()] = entry.first;
    PersistentManager* saved = GetPersistentManagerPtr();
    SetPersistentManager(&identifiers);
    SerializedFileWriter writer;
    for (const auto& entry : objects)
        writer.AddObject(entry.first, *entry.second);
    const bool written = writer.WriteToFile(core::string(path.c_str()));
    SetPersistentManager(saved);
    return written;
}
bool WritePreloadList(const std::string& path)
{
    PreloadData* preload = Create<PreloadData>();
    const bool written = WriteObjectsFile(path, {{1, preload}});
    Object::Delete(preload);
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
        objects.push_back({SInt64(2 * i + 1), nodes[i]});
        objects.push_back({SInt64(2 * i + 2), nodes[i]->GetTransform()});
    }
    const bool written = WriteObjectsFile(path, objects);
    root->GetTransform()->GetChildrenInternal().clear();
    child->GetTransform()->SetParentInternal(nullptr);
    for (GameObject* node : nodes)
        DestroyGameObjectHierarchy(*node);
    return written;
}

} // namespace player_test
