#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/GeometryUtility.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Camera;
struct Component;
struct Transform;
} // namespace DazazEngine
struct SceneObjectList;
struct SceneObjectRecord;

// Which objects of a streamed scene the camera can see: their bounds indexed
// in a quadtree over the XZ plane, queried against the frustum, a view range
// and a layer mask, and the answers turned into ids that became visible or
// hidden.

// What the tree stores. Ids are the items' indices in the scene, 0 .. N-1.
struct IQuadTreeItem : System::Object
{
    static inline ro2ded::VirtualSlot<DazazEngine::Bounds()> get_BoundsSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_FreeValueSlot;
    static inline ro2ded::VirtualSlot<void(int32_t)> set_FreeValueSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_LayerMaskSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_IdSlot;
    DazazEngine::Bounds GetBounds() { return get_BoundsSlot(this); }
    int32_t GetFreeValue() { return get_FreeValueSlot(this); }
    void SetFreeValue(int32_t value) { set_FreeValueSlot(this, value); }
    int32_t GetLayerMask() { return get_LayerMaskSlot(this); }
    int32_t GetId() { return get_IdSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<IQuadTreeItem>& c);
};

// A node's rectangle lies in x and z; its y range grows to cover the items
// placed through it. Children come four at a time: slot 0 (-x, +z), 1 (+x,
// +z), 2 (-x, -z), 3 (+x, -z).
struct QuadTreeNode : System::Object
{
    using ItemList = System::Collections::Generic::List<IQuadTreeItem*>;

    // Serial numbers, for identification only.
    static inline int32_t s_NextId = 0;

    int32_t id = s_NextId++;
    QuadTreeNode* parent = nullptr;
    System::ArrayOf<QuadTreeNode*>* children = System::ArrayOf<QuadTreeNode*>::New(4);
    ItemList* items = ro2ded::New<ItemList>();
    DazazEngine::Bounds bounds{};

    QuadTreeNode() = default;
    explicit QuadTreeNode(DazazEngine::Bounds b) : bounds(b) {}
    // A flat rectangle at y = 0.
    QuadTreeNode(float x, float z, float width, float depth);

    bool IsLeaf() { return children->At(0) == nullptr; }
    DazazEngine::Bounds GetNodeBounds() { return bounds; }
    void SetNodeBounds(DazazEngine::Bounds value) { bounds = value; }
    void ExtendY(DazazEngine::Bounds other);

    static void DefineClass(ro2ded::ClassBuilder<QuadTreeNode>& c);
};

// A reference point and a radius around it.
struct ViewRange : System::Object
{
    // A reference whose grandparent carries this name is that grandparent.
    static constexpr const char* kAnchorName = "ViewAnchor";

    DazazEngine::Vector3 point{};
    float radius = 0.0f;

    // Radius -1, or a point at the origin, sets no limit. Bounds inside the
    // range are outlined with debug lines.
    static bool Contains(DazazEngine::Bounds bounds, DazazEngine::Vector3 point, float radius);
    void SetFromTarget(DazazEngine::Component* target, DazazEngine::Transform* fallback, float radius);
    static DazazEngine::Transform* ResolveReference(DazazEngine::Component* target, DazazEngine::Transform* fallback);

    static void DefineClass(ro2ded::ClassBuilder<ViewRange>& c);
};

// Turns successive sets of visible ids into the ids that became visible and
// hidden.
struct VisibilityTracker : System::Object
{
    using IdList = System::Collections::Generic::List<int32_t>;

    // 0 hidden, 1 visible, one entry per scene object.
    System::ArrayOf<int32_t>* states = nullptr;
    IdList* becameVisible = ro2ded::New<IdList>();
    IdList* becameHidden = ro2ded::New<IdList>();

    explicit VisibilityTracker(SceneObjectList* sceneList);
    explicit VisibilityTracker(int32_t count);
    // Sorts ids in place. Ids outside 0 .. N-1 and repeated ids are skipped.
    void Update(IdList* ids);

    static void DefineClass(ro2ded::ClassBuilder<VisibilityTracker>& c);
};

struct VisibilityQuadTree : System::Object
{
    using NodeMap = System::Collections::Generic::Dictionary<IQuadTreeItem*, QuadTreeNode*>;
    using IdList = System::Collections::Generic::List<int32_t>;
    using NodeList = System::Collections::Generic::List<QuadTreeNode*>;

    float minCellWidth = 0.0f;
    float minCellDepth = 0.0f;
    int32_t maxItemsPerNode = 0;
    QuadTreeNode* root = nullptr;
    NodeMap* itemNodes = ro2ded::New<NodeMap>();
    // Refilled by every query and handed out: callers copy what they keep.
    IdList* visibleIds = ro2ded::New<IdList>();
    int32_t layerMask = 1;
    VisibilityTracker* tracker = nullptr;
    System::ArrayOf<DazazEngine::Plane>* frustumPlanes = System::ArrayOf<DazazEngine::Plane>::New(6);
    System::ArrayOf<DazazEngine::Color>* debugColors = DefaultDebugColors();
    ViewRange* viewRange = nullptr;

    // Cell sizes must be positive: ArgumentOutOfRangeException otherwise.
    VisibilityQuadTree(DazazEngine::Vector2 minCellSize, int32_t maxItems);
    VisibilityQuadTree(DazazEngine::Vector2 minCellSize, int32_t maxItems, bool unused);

    void SetLayerMask(int32_t mask) { layerMask = mask; }
    int32_t GetLayerMask() { return layerMask; }
    void AddLayers(int32_t mask) { layerMask |= mask; }
    void RemoveLayers(int32_t mask) { layerMask &= ~mask; }

    void Build(SceneObjectList* sceneList);
    // Grows the root toward the item until it covers it. Items whose bounds
    // are not finite are logged and left out.
    void Insert(IQuadTreeItem* item);
    void RemoveItem(IQuadTreeItem* item);
    void UpdateItem(IQuadTreeItem* item);
    void ClearNode(QuadTreeNode* node);
    IdList* Query(DazazEngine::Camera* camera, DazazEngine::Transform* fallback, float radius);
    void QueryAndTrack(DazazEngine::Camera* camera, DazazEngine::Transform* fallback, float radius);
    System::ArrayOf<int32_t>* GetBecameVisible();
    System::ArrayOf<int32_t>* GetBecameHidden();
    int32_t CountItems();
    int32_t CountRootChildren();
    NodeList* CollectNodes();
    void DrawDebug(float duration);

    void GrowRoot(DazazEngine::Bounds b);
    void Subdivide(QuadTreeNode* node);
    void PlaceItem(QuadTreeNode* node, IQuadTreeItem* item);
    void RemoveFromNode(IQuadTreeItem* item);
    void CollapseUp(QuadTreeNode* node);
    void CollectVisible(QuadTreeNode* node);

    static void DefineClass(ro2ded::ClassBuilder<VisibilityQuadTree>& c);

private:
    static System::ArrayOf<DazazEngine::Color>* DefaultDebugColors();
    static int32_t CountBelow(QuadTreeNode* node);
    static void CollectInto(QuadTreeNode* node, NodeList* nodes);
    void DrawNode(QuadTreeNode* node, DazazEngine::Color colour, float duration);
};

struct QuadTreeGeometry : System::Object
{
    // Whether outer's XZ rectangle covers inner's, boundaries included.
    static bool ContainsXZ(DazazEngine::Bounds outer, DazazEngine::Bounds inner);
    // Widens target's y range to cover source's.
    static void ExtendY(DazazEngine::Bounds& target, DazazEngine::Bounds source);
    static DazazEngine::Bounds FlatBounds(float x, float z, float width, float depth);
    static DazazEngine::Vector3 Centre(DazazEngine::Bounds b) { return b.get_center(); }
    static DazazEngine::Vector2 FlatCentre(DazazEngine::Bounds b) { return {b.get_center().x, b.get_center().z}; }
    static DazazEngine::Vector3 Size(DazazEngine::Bounds b) { return b.get_size(); }
    static float Depth(DazazEngine::Bounds b) { return b.get_size().z; }
    // Left, right, bottom, top, near, far; planes must hold six.
    static void CalculateFrustumPlanes(DazazEngine::Camera* camera, System::ArrayOf<DazazEngine::Plane>* planes);
    static void PlanesFromMatrix(const DazazEngine::Matrix4x4& m, System::ArrayOf<DazazEngine::Plane>* planes);
    static DazazEngine::Matrix4x4 PerspectiveOffCenter(float left, float right, float bottom, float top, float near,
                                                       float far);
    static void ApplyTransform(DazazEngine::Transform* transform, SceneObjectRecord* record);

    static void DefineClass(ro2ded::ClassBuilder<QuadTreeGeometry>& c);
};

struct DebugBoxDrawer : System::Object
{
    static void DrawBox(DazazEngine::Bounds bounds, DazazEngine::Color colour, float duration);
    static void DrawRectXZ(DazazEngine::Bounds bounds, float height, DazazEngine::Color colour, float duration);
    static DazazEngine::Vector3 AddScaled(DazazEngine::Vector3 p, DazazEngine::Vector3 d, DazazEngine::Vector3 s);

    static void DefineClass(ro2ded::ClassBuilder<DebugBoxDrawer>& c);
};
