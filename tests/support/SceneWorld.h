#pragma once

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "tests/support/ObjectWorld.h"

// Game objects for a test's scene world (see ObjectWorld.h for starting the
// object system): made here, deleted here (components first, newest objects
// first), so that a test leaves no objects behind. Objects the engine has
// destroyed meanwhile are passed over.
class GameObjectFactory
{
public:
    ~GameObjectFactory() { DeleteAll(); }

    // A named game object, with a Transform unless told otherwise, activated
    // unless told otherwise.
    GameObject* Make(const char* name, bool active = true, bool withTransform = true)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        if (withTransform)
            go->AddComponentInternal(CreateObject<Transform>());
        if (active)
            go->Activate();
        Track(go);
        return go;
    }
    // A game object whose transform is not awake yet, linked below parent
    // through the pointers only, as a loader leaves them.
    Transform* MakeLoaded(const char* name, Transform* parent, const Vector3f& position)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        Transform* t = CreateObject<Transform>();
        go->AddComponentNoAwake(t);
        t->SetSerializedLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        if (parent != nullptr)
        {
            t->SetParentInternal(parent);
            parent->GetChildrenInternal().push_back(t);
        }
        Track(go);
        return t;
    }
    // Takes over an object made elsewhere.
    void Adopt(GameObject* go) { Track(go); }

    void DeleteAll()
    {
        // Every object leaves its systems while the hierarchies are whole,
        // before any is deleted.
        for (size_t i = m_Objects.size(); i-- > 0;)
            if (IsAlive(m_Objects[i], m_IDs[i]))
                Deactivate(m_Objects[i]);
        for (size_t i = m_Objects.size(); i-- > 0;)
            if (IsAlive(m_Objects[i], m_IDs[i]))
                DeleteComponentsAndObject(m_Objects[i]);
        m_Objects.clear();
        m_IDs.clear();
    }
    // Deletes one object made here (its components first) and forgets it.
    void Delete(GameObject* go)
    {
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (m_Objects[i] == go)
            {
                const bool alive = IsAlive(go, m_IDs[i]);
                m_Objects.erase(m_Objects.begin() + i);
                m_IDs.erase(m_IDs.begin() + i);
                if (alive)
                {
                    Deactivate(go);
                    Detach(go);
                    DeleteComponentsAndObject(go);
                }
                return;
            }
        }
    }

private:
    void Track(GameObject* go)
    {
        m_Objects.push_back(go);
        m_IDs.push_back(go->GetInstanceID());
    }
    static bool IsAlive(GameObject* go, InstanceID id)
    {
        return FindObjectFromInstanceID(id, kFindObjectDontLoad) == go;
    }
    // As the engine destroys: deactivated first, so that components leave
    // the systems they joined on activation.
    static void Deactivate(GameObject* go)
    {
        if (go->IsActive())
            go->Deactivate(kGameObjectDestroyDeactivate);
    }
    // As the engine destroys: the transform leaves its parent, and children
    // left behind (the engine would destroy them; a test deletes them itself)
    // no longer point at it, so that a later walk of the hierarchy never
    // reaches the deleted object.
    static void Detach(GameObject* go)
    {
        Transform* transform = go->GetTransform();
        if (transform == nullptr)
            return;
        // (Once only: a test may have taken it out of its parent already.)
        if (Transform* parent = transform->GetParent())
        {
            const auto& siblings = parent->GetChildrenInternal();
            if (std::find(siblings.begin(), siblings.end(), transform) != siblings.end())
                transform->RemoveFromParentOnDestroy();
        }
        transform->SetParentInternal(nullptr);
        for (Transform* child : transform->GetChildrenInternal())
            child->SetParentInternal(nullptr);
        transform->GetChildrenInternal().clear();
    }
    static void DeleteComponentsAndObject(GameObject* go)
    {
        go->BeginDestroyComponents();
        while (go->GetComponentCount() != 0)
        {
            const int last = go->GetComponentCount() - 1;
            Dazaz::Component* component = go->GetComponentPtrAtIndex(last);
            go->RemoveComponentAtIndex(last);
            Object::Delete(component);
        }
        Object::Delete(go);
    }

    std::vector<GameObject*> m_Objects;
    std::vector<InstanceID> m_IDs;
};
