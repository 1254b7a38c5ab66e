#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/transform/TransformAccess.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

class MessageIdentifier;
class Transform;
// A loaded scene; owned by the scene layer, which links its root transforms.
class Scene;

// The link of a root transform in its scene's list of roots. Empty (next and
// prev null) for a non-root or a root of no scene.
struct SceneRootNode
{
    SceneRootNode* next = nullptr;
    SceneRootNode* prev = nullptr;
    Transform* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

// What transforms need of the scene layer, installed by it at start-up. Any
// entry may be null: no scene is found and nothing is linked.
struct TransformSceneServices
{
    // The top of the stack of scenes being loaded (null when empty).
    Scene* (*getLoadingScene)() = nullptr;
    Scene* (*getActiveScene)() = nullptr;
    // Links a root into the scene's root list and sets its scene; nothing
    // when already linked.
    void (*addRoot)(Scene& scene, Transform& transform) = nullptr;
    // Unlinks it and clears its scene.
    void (*removeRoot)(Transform& transform) = nullptr;
};
void SetTransformSceneServices(const TransformSceneServices& services);
const TransformSceneServices& GetTransformSceneServices();

// The messages of the transform unit.
extern MessageIdentifier kOnRectTransformRemoved;
extern MessageIdentifier kOnRectTransformDimensionsChange;
extern MessageIdentifier kOnTransformChanged; // int parameter: change flags
extern MessageIdentifier kOnBeforeTransformParentChanged;
extern MessageIdentifier kOnTransformParentChanged;
extern MessageIdentifier kOnTransformChildrenChanged;

// The position, rotation and scale of a game object relative to its parent.
// While the scene runs the values live in the node of a TransformHierarchy
// shared by every transform under the same root; the m_Local* fields are the
// serialized copies, authoritative only before the first awake.
class Transform : public Dazaz::Component
{
    REGISTER_CLASS(Transform, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef dynamic_array<Transform*> TransformComList;
    typedef TransformComList::iterator iterator;

    Transform(MemoryLabel label, ObjectCreationMode mode);
    ~Transform() override;

    static void InitializeClass();
    static void CleanupClass();

    // While one lives on a thread (around a load's checks of its
    // transforms), a child's check finds itself in its father's list
    // through an index of that list made once instead of a scan: the checks
    // of n children of one father cost n, not n squared. Only the checks may
    // edit child lists meanwhile; scopes nest.
    class ChildListCheckScope
    {
    public:
        ChildListCheckScope();
        ~ChildListCheckScope();
        ChildListCheckScope(const ChildListCheckScope&) = delete;
        ChildListCheckScope& operator=(const ChildListCheckScope&) = delete;

    private:
        bool m_Opened;
    };

    // Object and component operations.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    UInt32 GetMessageMask() override;
    // What GetMessageMask gains when added joins the owner's components.
    UInt32 GetMessageMaskAddedBy(Dazaz::Component& added) const;
    void OnMessageMaskChanged(UInt32 mask) override;
    // The rectangle transform puts its layout values back; nothing here.
    virtual void ResetLayoutValues() {}

    // ---- Tree links ----
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[index]; }
    TransformComList& GetChildrenInternal() { return m_Children; }
    const TransformComList& GetChildrenInternal() const { return m_Children; }
    void SetParentInternal(Transform* father) { m_Father = father; }

    // ---- Node storage ----
    TransformHierarchy* GetHierarchy() const { return m_Hierarchy; }
    SInt32 GetNodeIndex() const { return m_NodeIndex; }
    void SetHierarchyAndIndex(TransformHierarchy* hierarchy, SInt32 index)
    {
        m_Hierarchy = hierarchy;
        m_NodeIndex = index;
    }
    TransformAccess GetTransformAccess() const { return TransformAccess{m_Hierarchy, m_NodeIndex}; }
    // Builds the hierarchy of this transform's whole tree when it has none.
    void EnsureHierarchy();
    UInt32 GetHierarchyCapacity() const;
    UInt32 GetHierarchyCount() const;
    // Resizes this transform's hierarchy to n slots (n at least the count).
    void SetHierarchyCapacity(UInt32 n);
    // Grows the hierarchy to 2 x (count + n) when n more nodes do not fit.
    void EnsureHierarchyCapacity(UInt32 n);
    // nodeIndex of the last transform of this subtree in depth-first order.
    SInt32 GetLastDescendantIndex() const;
    // Copies the node record into the serialized fields.
    void CopyNodeToSerializedFields();
    // Copies every node's record back to its owner, detaches the owners and
    // frees this (root) transform's hierarchy.
    void ReleaseHierarchy();

    // ---- Local values and world queries ----
    Vector3f GetLocalPosition() const;
    Quaternionf GetLocalRotation() const;
    Vector3f GetLocalScale() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f& GetLocalToWorldMatrix(Matrix4x4f& out) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f TransformVector(const Vector3f& vector) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformVector(const Vector3f& vector) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f GetWorldScaleLossy() const;
    Matrix3x3f GetWorldScaleMatrix() const;
    UInt32 GetWorldTransformType() const;
    Transform& GetRoot();
    // True when other is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;
    int GetDepth() const;
    // The scene of the top transform (stopping at one linked in a scene).
    Scene* GetScene() const;

    // ---- Change dispatch ----
    bool GetHasChanged() const;
    void SetHasChanged(bool changed);
    // Sends "OnTransformChanged" with flags to the listeners of this subtree
    // at once, then queues the hierarchy.
    void SendTransformChanged(int flags);
    // Delivers the flags pending in this subtree (extraFlags & 0x3C0 added).
    void SendPendingTransformChanged(int extraFlags);

    // ---- Setters, parenting and look-ups (TransformSetters.cpp,
    //      TransformParenting.cpp) ----
    void SetPosition(const Vector3f& position);
    void SetLocalPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Degrees; order 0 to 5 (4 the default order).
    void SetLocalEulerAngles(const Vector3f& eulerDegrees, int order = 4);
    // Axis in world space, angle in radians.
    void RotateAround(const Vector3f& axis, float angle);
    void SetLocalPositionWithoutNotification(const Vector3f& position);
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleWithoutNotification(const Vector3f& scale);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionByLocalPoint(const Vector3f& target, const Vector3f& localPoint);
    // Sets local values so that the world pose matches (scale as far as the
    // parents allow).
    void SetWorldPose(const Vector3f& position, const Quaternionf& rotation, const Matrix3x3f& worldScale);

    // True when the parent is newParent afterwards.
    bool SetParent(Transform* newParent, bool keepWorldPose = true);
    void SetSiblingIndex(int index, bool notify = true);
    int GetSiblingIndex() const;
    void RemoveFromParentOnDestroy();
    Transform* Find(const char* path, bool activeOnly = false);
    // Names from below ancestor down to transform, joined by "/".
    static core::string GetTransformPath(const Transform* transform, const Transform* ancestor);
    static void AppendTransformPath(core::string& path, const char* name);

    // ---- Scene roots ----
    SceneRootNode& GetSceneRootNode() { return m_SceneRootNode; }
    Scene* GetSceneInternal() const { return m_Scene; }
    void SetSceneInternal(Scene* scene) { m_Scene = scene; }

    // Serialized copies, for the code that loads or copies transforms.
    const Vector3f& GetSerializedLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetSerializedLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetSerializedLocalScale() const { return m_LocalScale; }
    void SetSerializedLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        m_LocalPosition = position;
        m_LocalRotation = rotation;
        m_LocalScale = scale;
    }

protected:
    // What the setters, queries and child walks read first lies together;
    // the serialized values, used on load and save, come after.
    TransformHierarchy* m_Hierarchy;
    SInt32 m_NodeIndex;
    TransformComList m_Children;
    Transform* m_Father;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    SceneRootNode m_SceneRootNode;
    Scene* m_Scene;

private:
    // Puts this root into the scene being loaded, else the active scene.
    void AddToSceneRootsIfNeeded();
    void RemoveFromSceneRoots();
};

// Moves the whole tree of root into one new hierarchy: the nodes already in a
// hierarchy keep their values and change words, the others take their
// serialized values. Releases the hierarchy root held before.
void RebuildTransformHierarchy(Transform& root);

// Frees a hierarchy, taking it out of the change queue first.
void ReleaseTransformHierarchyStorage(TransformHierarchy* hierarchy);

// The transform part of GameObject::Find: the transform reached by path
// from the active game objects ("/name" only from roots), or null.
Transform* FindTransformInActiveGameObjects(const char* path);

// The hierarchy and scene part of merging two Transform components of one
// game object: target takes source's place in its parent and scene, adopts
// source's children; with copyLocalTRS it also takes source's local values.
void MergeTransformInto(Transform& source, Transform& target, bool copyLocalTRS);
// Puts newTransform in oldTransform's place: parent link or scene place,
// children and hierarchy node. oldTransform is left detached.
void ReplaceTransformInHierarchy(Transform& oldTransform, Transform& newTransform);
