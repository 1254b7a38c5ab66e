/*
 * Keeps two things for a scene: its root transforms, as a circular list threaded through nodes
 * inside the transforms themselves, and the instance ids of its four level managers. Linking and
 * unlinking a root also sets or clears the transform's scene pointer, so the two stay in step.
 * Managers are first resolved from freshly loaded objects, then installed in the global table, and
 * at the end destroyed by id. Holding ids and not pointers means each use looks the manager up
 * again.
 */
#include "Runtime/SceneManager/DazazScene.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/FormatString.h"

core::string GetSceneNameFromPath(const core::string& path)
{
    return RemovePathExtension(GetLastPathNameComponent(path));
}

DazazScene::DazazScene(int handle, MemoryLabel label, const core::string& path, const core::string& sharedAssetsPath,
                       int buildIndex)
    : m_Handle(handle), m_Label(label), m_Path(path), m_Name(GetSceneNameFromPath(path)),
      m_SharedAssetsPath(sharedAssetsPath), m_BuildIndex(buildIndex),
      m_LoadState(kNotLoaded), m_LevelManagers{0, 0, 0, 0}
{
    // An empty list is the head pointing at itself. Insertion and removal therefore find a
    // neighbour on both sides and need no null checks.
    m_Roots.next = &m_Roots;
    m_Roots.prev = &m_Roots;
    m_Roots.owner = nullptr;
}

DazazScene::~DazazScene()
{
    // Roots still listed must not point at a freed scene.
    while (HasRoots())
        RemoveRootTransform(*m_Roots.next->owner);
}

void DazazScene::AddRootTransform(Transform& transform)
{
    // A linked node is left where it is and keeps its scene, so adding a root twice changes
    // nothing.
    SceneRootNode& node = transform.GetSceneRootNode();
    if (node.IsLinked())
        return;
    node.owner = &transform;
    node.prev = m_Roots.prev;
    node.next = &m_Roots;
    m_Roots.prev->next = &node;
    m_Roots.prev = &node;
    transform.SetSceneInternal(this);
}

void DazazScene::AddRootTransformAtHead(Transform& transform)
{
    // Unlike the append, this moves a linked root: it is unlinked first, since overwriting its
    // links in place would leave its old neighbours pointing at it.
    SceneRootNode& node = transform.GetSceneRootNode();
    if (node.IsLinked())
        RemoveRootTransform(transform);
    node.owner = &transform;
    node.next = m_Roots.next;
    node.prev = &m_Roots;
    m_Roots.next->prev = &node;
    m_Roots.next = &node;
    transform.SetSceneInternal(this);
}

void DazazScene::RemoveRootTransform(Transform& transform)
{
    // The neighbours' links are enough to unlink a node, so no scene is needed. The scene pointer
    // is cleared even for a transform that was not linked.
    SceneRootNode& node = transform.GetSceneRootNode();
    if (node.IsLinked())
    {
        node.next->prev = node.prev;
        node.prev->next = node.next;
        node.next = nullptr;
        node.prev = nullptr;
    }
    transform.SetSceneInternal(nullptr);
}

int DazazScene::GetRootCount() const
{
    // Walks the whole list on each call; no count is stored.
    int count = 0;
    for (const SceneRootNode* node = m_Roots.next; node != &m_Roots; node = node->next)
        ++count;
    return count;
}

void DazazScene::GetRoots(dynamic_array<Transform*>& roots) const
{
    for (const SceneRootNode* node = m_Roots.next; node != &m_Roots; node = node->next)
        roots.push_back(node->owner);
}

void DazazScene::ResolveLevelManagers(const dynamic_array<ExtractedQueuedObject>* groups)
{
    ClearLevelManagers();
    const ManagerTable& table = GetManagerTable();
    for (int i = 0; i < kLevelManagerCount; ++i)
    {
        const TypeRecord* type = table.managerClasses[kFirstLevelManagerSlot + i];
        if (type == nullptr || groups == nullptr)
            continue;
        for (const ExtractedQueuedObject& entry : groups[0])
        {
            if (entry.type != type)
                continue;
            // The first live manager of a type keeps the slot; later ones are reported and
            // ignored.
            if (PPtr<Object>::Dereference(m_LevelManagers[i]) != nullptr)
            {
                ErrorString(FormatString("Multiple managers are loaded of type: %s", type->className).c_str());
                continue;
            }
            // An entry that did not load or is no level manager stores 0, so a later entry, or the
            // second pass, can still fill the slot.
            m_LevelManagers[i] = entry.object != nullptr && entry.object->Is<LevelGameManager>() ? entry.instanceID : 0;
        }
    }
    for (int i = 0; i < kLevelManagerCount; ++i)
    {
        // Index i maps to table slot 25 + i, so i = 2 reads the class of slot 27. A slot without a
        // class gets no manager.
        const TypeRecord* type = table.managerClasses[kFirstLevelManagerSlot + i];
        if (type == nullptr || PPtr<Object>::Dereference(m_LevelManagers[i]) != nullptr)
            continue;
        Object* manager = Object::CreateByType(type, 0, kMemBaseObject);
        if (manager == nullptr)
            continue;
        manager->Reset();
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        manager->SetName(type->className);
        m_LevelManagers[i] = manager->GetInstanceID();
    }
}

void DazazScene::InstallLevelManagers() const
{
    for (int i = 0; i < kLevelManagerCount; ++i)
    {
        // An id that no longer resolves is skipped, and its table slot keeps what it held.
        Object* object = PPtr<Object>::Dereference(m_LevelManagers[i]);
        if (object != nullptr && object->Is<GameManager>())
            SetManagerPtrInContext(kFirstLevelManagerSlot + i, static_cast<GameManager*>(object));
    }
}

void DazazScene::DestroyLevelManagers()
{
    for (int i = 0; i < kLevelManagerCount; ++i)
    {
        if (m_LevelManagers[i] != 0)
            DestroyObjectByInstanceID(m_LevelManagers[i]);
        m_LevelManagers[i] = 0;
    }
}

void DazazScene::ClearLevelManagers()
{
    for (int i = 0; i < kLevelManagerCount; ++i)
        m_LevelManagers[i] = 0;
}
