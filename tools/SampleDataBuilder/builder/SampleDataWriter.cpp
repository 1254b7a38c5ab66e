#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/SceneManager/PreloadData.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/object/Object.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

bool WriteSampleObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects)
{
    return WriteObjectsToFile(core::string(path.c_str()), objects);
}

bool WriteSamplePreloadList(const std::string& path)
{
    PreloadData* preload = CreateSampleObject<PreloadData>();
    const bool written = WriteSampleObjectsFile(path, {{1, preload}});
    Object::Delete(preload);
    return written;
}

// Game object i has local identifier 2i + 1, its transform 2i + 2.
bool WriteSampleScene(const std::string& path, const std::vector<SampleSceneNode>& nodes)
{
    std::vector<GameObject*> objects;
    std::vector<int> parents;
    std::vector<int> chain; // the last node seen at each depth
    for (const SampleSceneNode& node : nodes)
    {
        GameObject* go = CreateSampleObject<GameObject>();
        go->SetName(node.name.c_str());
        Transform* transform = CreateSampleObject<Transform>();
        transform->SetSerializedLocalTRS(Vector3f(node.position[0], node.position[1], node.position[2]),
                                         Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f));
        go->AddComponentInternal(transform);
        // Scene objects are stored active, as a scene saves them.
        go->Activate();
        chain.resize(size_t(node.depth));
        const int parent = node.depth > 0 ? chain[size_t(node.depth - 1)] : -1;
        chain.push_back(int(objects.size()));
        parents.push_back(parent);
        objects.push_back(go);
    }
    // Stored links only: the objects never enter a live hierarchy.
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (parents[i] < 0)
            continue;
        Transform* parent = objects[size_t(parents[i])]->GetTransform();
        parent->GetChildrenInternal().push_back(objects[i]->GetTransform());
        objects[i]->GetTransform()->SetParentInternal(parent);
    }
    std::vector<std::pair<SInt64, Object*>> entries;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        entries.push_back({SInt64(2 * i + 1), objects[i]});
        entries.push_back({SInt64(2 * i + 2), objects[i]->GetTransform()});
    }
    const bool written = WriteSampleObjectsFile(path, entries);
    for (GameObject* go : objects)
    {
        go->GetTransform()->GetChildrenInternal().clear();
        go->GetTransform()->SetParentInternal(nullptr);
    }
    for (GameObject* go : objects)
        DestroyGameObjectHierarchy(*go);
    return written;
}
