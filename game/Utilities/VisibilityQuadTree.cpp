/*
 * Indexes items by their x-z rectangles in a quadtree and finds the ids a camera can see. Insert
 * grows the root until it covers the item, then PlaceItem sinks the item into the smallest cell
 * that holds it whole, splitting full leaves on the way. Query walks down from the root, dropping
 * subtrees outside the frustum and testing items by layer, distance and frustum. VisibilityTracker
 * compares each result with the last to tell which ids appeared or vanished. Each node's item list
 * and the itemNodes map must change together, and Build must run before the tracking calls.
 */
#include "game/Utilities/VisibilityQuadTree.h"

#include <algorithm>
#include <cmath>

#include "game/Utilities/DebugDraw.h"
#include "game/Utilities/SceneObjectHelpers.h"
#include "game/Utilities/SceneObjectRecord.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Bounds;
using DazazEngine::Color;
using DazazEngine::Matrix4x4;
using DazazEngine::Plane;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace visibility_quad_tree
{
// Callers here pass pointers that may be null and take false to mean there is no object to use.
bool Live(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object);
}

// Insert relies on this: no root could grow far enough to cover an infinite or NaN rectangle, so
// its loop would not end.
bool Finite(Bounds b)
{
    const Vector3 c = b.get_center(), e = b.get_extents();
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(e.x) && std::isfinite(e.y) &&
           std::isfinite(e.z);
}

void LogError(const char* text)
{
    GameLog::LogError(System::String::New(text));
}

// The corner numbering of the debug boxes: signs of the offsets from the centre.
constexpr float kCornerSigns[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                                      {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
} // namespace visibility_quad_tree

namespace vqt = visibility_quad_tree;

// The slots an item must fill. The tree itself reads bounds, layer mask and id.
void IQuadTreeItem::DefineClass(ro2ded::ClassBuilder<IQuadTreeItem>& c)
{
    c.Name("Assembly-CSharp.dll", "", "IQuadTreeItem")
        .Interface()
        .AbstractMethod("get_Bounds", get_BoundsSlot)
        .AbstractMethod("get_FreeValue", get_FreeValueSlot)
        .AbstractMethod("set_FreeValue", set_FreeValueSlot)
        .AbstractMethod("get_LayerMask", get_LayerMaskSlot)
        .AbstractMethod("get_Id", get_IdSlot);
}

// Starts with no height, at y 0. ExtendY adds height as items are placed in the node or below it.
QuadTreeNode::QuadTreeNode(float x, float z, float width, float depth)
    : bounds(QuadTreeGeometry::FlatBounds(x, z, width, depth))
{
}

void QuadTreeNode::ExtendY(Bounds other)
{
    QuadTreeGeometry::ExtendY(bounds, other);
}

void QuadTreeNode::DefineClass(ro2ded::ClassBuilder<QuadTreeNode>& c)
{
    c.Name("Assembly-CSharp.dll", "", "QuadTreeNode")
        .Constructor<Bounds>()
        .Constructor<float, float, float, float>()
        .StaticField("s_NextId", &QuadTreeNode::s_NextId, ro2ded::kFieldPrivate)
        .Field("id", &QuadTreeNode::id)
        .Field("parent", &QuadTreeNode::parent)
        .Field("children", &QuadTreeNode::children)
        .Field("items", &QuadTreeNode::items)
        .Field("bounds", &QuadTreeNode::bounds)
        .Method("IsLeaf", &QuadTreeNode::IsLeaf)
        .Method("get_Bounds", &QuadTreeNode::GetNodeBounds)
        .Method("set_Bounds", &QuadTreeNode::SetNodeBounds)
        .Method("ExtendY", &QuadTreeNode::ExtendY);
}

// True when the box comes within the radius of the point. For a box starting at x 10 and a point
// at x 5 level with it, the distance is 5: radius 5 passes, radius 4 does not. A point inside the
// box has distance 0.
bool ViewRange::Contains(Bounds bounds, Vector3 point, float radius)
{
    // A radius of -1 turns the limit off. A point within 0.1 of the world origin counts as not
    // set, so everything passes there too.
    if (radius == -1.0f || Vector3::Vector3LengthSquaredOf(point) <= 0.01f)
        return true;
    const Vector3 closest = bounds.ClosestPoint(point);
    if (Vector3::Vector3Distance(closest, point) > radius)
        return false;
    // Accepted boxes are drawn as a side effect, unless the limit was skipped above.
    DebugDraw::DrawBoundsBox(bounds);
    return true;
}

// Looks two levels above the target and takes that transform only if it bears the anchor name. A
// missing target, parent or grandparent, or another name, gives the fallback.
DazazEngine::Transform* ViewRange::ResolveReference(DazazEngine::Component* target, DazazEngine::Transform* fallback)
{
    if (!vqt::Live(target))
        return fallback;
    DazazEngine::Transform* parent = target->get_transform()->TransformGetParent();
    DazazEngine::Transform* grandParent = vqt::Live(parent) ? parent->TransformGetParent() : nullptr;
    if (vqt::Live(grandParent) && System::String::Equals(grandParent->get_name(), System::String::New(kAnchorName)))
        return grandParent;
    return fallback;
}

void ViewRange::SetFromTarget(DazazEngine::Component* target, DazazEngine::Transform* fallback, float r)
{
    radius = r;
    DazazEngine::Transform* reference = ResolveReference(target, fallback);
    // Without a live reference the new radius applies to the point from the last call.
    if (!vqt::Live(reference))
        return;
    const Vector3 position = reference->TransformGetPosition();
    if (position != point)
        point = position;
}

void ViewRange::DefineClass(ro2ded::ClassBuilder<ViewRange>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ViewRange")
        .Constructor<>()
        .Field("point", &ViewRange::point)
        .Field("radius", &ViewRange::radius)
        .Method("Contains", &ViewRange::Contains)
        .Method("SetFromTarget", &ViewRange::SetFromTarget);
}

// One state per object in the list, so the ids are taken as indices from 0 up to the object count.
VisibilityTracker::VisibilityTracker(SceneObjectList* sceneList)
    : VisibilityTracker(ro2ded::NullCheck(ro2ded::NullCheck(sceneList)->objects)->get_Length())
{
}

// A state is 0 for hidden and 1 for visible. As all start hidden, the first Update reports every
// visible id in range as new.
VisibilityTracker::VisibilityTracker(int32_t count) : states(System::ArrayOf<int32_t>::New(count)) {}

// Walks the sorted ids and the states side by side, so each is passed once. With states 1, 0, 1
// and ids 2, 1, index 0 became hidden, index 1 became visible and index 2 is in neither list.
void VisibilityTracker::Update(IdList* ids)
{
    ro2ded::NullCheck(ids);
    // Both lists describe the latest update alone, so changes not read by now are gone.
    becameVisible->Clear();
    becameHidden->Clear();
    // Sorts the caller's own list in place; the single cursor below depends on ascending order.
    ids->Sort();
    const int32_t count = ids->get_Count();
    int32_t i = 0;
    // Ids at or beyond the number of states are never reached and so are ignored.
    for (int32_t j = 0; j < states->get_Length(); ++j)
    {
        // Negative ids and repeats of an id already passed would hold the
        // cursor back and hide every id after them.
        while (i < count && ids->At(i) < j)
            ++i;
        int32_t& state = states->At(j);
        if (i < count && ids->At(i) == j)
        {
            ++i;
            if (state == 0)
            {
                state = 1;
                becameVisible->Add(j);
            }
        }
        else if (state == 1)
        {
            state = 0;
            becameHidden->Add(j);
        }
    }
}

void VisibilityTracker::DefineClass(ro2ded::ClassBuilder<VisibilityTracker>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VisibilityTracker")
        .Constructor<SceneObjectList*>()
        .Field("states", &VisibilityTracker::states)
        .Field("becameVisible", &VisibilityTracker::becameVisible)
        .Field("becameHidden", &VisibilityTracker::becameHidden)
        .Method("Update", &VisibilityTracker::Update);
}

// The checks are written as negated comparisons because NaN fails every comparison, and so is
// rejected as well.
VisibilityQuadTree::VisibilityQuadTree(Vector2 minCellSize, int32_t maxItems)
    : minCellWidth(minCellSize.x), minCellDepth(minCellSize.y), maxItemsPerNode(maxItems)
{
    // A cell of no size never covers an item: the root would grow for ever.
    if (!(minCellWidth > 0.0f) || !(minCellDepth > 0.0f) || !std::isfinite(minCellWidth) ||
        !std::isfinite(minCellDepth))
        ro2ded::RaiseArgumentOutOfRangeException("minCellSize", "The cell width and depth must be positive.");
}

// The flag is ignored; the tree is the same for either value.
VisibilityQuadTree::VisibilityQuadTree(Vector2 minCellSize, int32_t maxItems, bool)
    : VisibilityQuadTree(minCellSize, maxItems)
{
}

// One colour per child slot: red for low x and high z, yellow for high x and high z, blue for low
// x and low z, white for high x and low z.
System::ArrayOf<Color>* VisibilityQuadTree::DefaultDebugColors()
{
    auto* colours = System::ArrayOf<Color>::New(4);
    colours->At(0) = Color{1.0f, 0.0f, 0.0f, 1.0f};
    colours->At(1) = Color{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    colours->At(2) = Color{0.0f, 0.0f, 1.0f, 1.0f};
    colours->At(3) = Color{1.0f, 1.0f, 1.0f, 1.0f};
    return colours;
}

// Adds the records to whatever the tree already holds; it does not empty it first.
void VisibilityQuadTree::Build(SceneObjectList* sceneList)
{
    auto* objects = ro2ded::NullCheck(ro2ded::NullCheck(sceneList)->objects);
    for (SceneObjectRecord* record : *objects)
        Insert(ro2ded::AsInterface<IQuadTreeItem>(record));
    // A new tracker starts with everything hidden, so the next tracked query reports all visible
    // ids again.
    tracker = ro2ded::New<VisibilityTracker>(sceneList);
}

// The item must not be stored already, because itemNodes keeps one node per item. Items whose
// bounds are not finite are logged and left out.
void VisibilityQuadTree::Insert(IQuadTreeItem* item)
{
    const Bounds b = ro2ded::NullCheck(item)->GetBounds();
    if (!vqt::Finite(b))
    {
        vqt::LogError("VisibilityQuadTree: an item without finite bounds is not indexed");
        return;
    }
    if (root == nullptr)
    {
        const Vector3 size = b.get_size();
        // At least one cell: a root of no size could never grow.
        const float cells = std::max({std::ceil(size.x / minCellWidth), std::ceil(size.z / minCellDepth), 1.0f});
        // One cell count serves both axes, which keeps the cell's proportions. An item 25 by 8
        // with cells of 10 by 10 needs 3 and 1 cells, so the root is 30 by 30.
        root =
            ro2ded::New<QuadTreeNode>(b.get_center().x, b.get_center().z, cells * minCellWidth, cells * minCellDepth);
    }
    // Each pass doubles the root towards the item, so a distant item may add several levels.
    while (!QuadTreeGeometry::ContainsXZ(root->bounds, b))
        GrowRoot(b);
    PlaceItem(root, item);
}

// Makes a root twice as wide and deep, with the old root as one quarter. From centre (0, 0) and
// size 30, an item at x 100, z -50 gives centre (15, -15) and size 60. The old root then lies at
// low x and high z, which is slot 0.
void VisibilityQuadTree::GrowRoot(Bounds b)
{
    const Vector3 centre = root->bounds.get_center(), size = root->bounds.get_size();
    const float growX = centre.x < b.get_center().x ? 1.0f : -1.0f;
    const float growZ = centre.z < b.get_center().z ? 1.0f : -1.0f;
    auto* grown = ro2ded::New<QuadTreeNode>(centre.x + 0.5f * growX * size.x, centre.z + 0.5f * growZ * size.z,
                                            size.x * 2.0f, size.z * 2.0f);
    // Fills all four slots. The quarters are as large as the old root, which is at least one cell,
    // so the size check does not stop the split.
    Subdivide(grown);
    // The old root lies on the side away from the growth.
    const bool westOfCentre = growX > 0.0f, southOfCentre = growZ > 0.0f;
    // These slot numbers must match the order of the offsets in Subdivide, or the old root would
    // sit in a slot meant for another quarter.
    const int32_t slot = westOfCentre ? (southOfCentre ? 2 : 0) : (southOfCentre ? 3 : 1);
    // The empty child made for this quarter gives way to the old root and is cut loose from the
    // tree.
    if (QuadTreeNode* replaced = grown->children->At(slot))
        replaced->parent = nullptr;
    grown->children->At(slot) = root;
    root->parent = grown;
    // The old root's items stay below the new one: its height must cover
    // them, or the frustum test of the new root would cull them.
    grown->ExtendY(root->bounds);
    // Done last, since the lines above still read the old root.
    root = grown;
}

// Splits a node into four equal children, unless they would be smaller than a cell. With cells of
// 10, a node of 30 splits into 15s, but a node of 15 stays whole because 7.5 is too small.
void VisibilityQuadTree::Subdivide(QuadTreeNode* node)
{
    const Vector3 centre = node->bounds.get_center(), size = node->bounds.get_size();
    const float halfWidth = size.x * 0.5f, halfDepth = size.z * 0.5f;
    if (!(halfWidth >= minCellWidth && halfDepth >= minCellDepth))
        return;
    // A child's centre lies a quarter of the parent's size from the parent's centre on each axis.
    const float qx = size.x * 0.25f, qz = size.z * 0.25f;
    const float offsets[4][2] = {{-qx, qz}, {qx, qz}, {-qx, -qz}, {qx, -qz}};
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        auto* child =
            ro2ded::New<QuadTreeNode>(centre.x + offsets[slot][0], centre.z + offsets[slot][1], halfWidth, halfDepth);
        child->parent = node;
        node->children->At(slot) = child;
    }
}

// Stores the item in the deepest existing node that holds its whole rectangle. An item crossing
// the line between children stays in the parent, so inner nodes hold items too.
void VisibilityQuadTree::PlaceItem(QuadTreeNode* node, IQuadTreeItem* item)
{
    const Bounds b = item->GetBounds();
    if (!QuadTreeGeometry::ContainsXZ(node->bounds, b))
    {
        vqt::LogError("VisibilityQuadTree: an item outside the node's rectangle is not stored");
        return;
    }
    // Runs at each level on the way down, so every node covers the heights of the items below it.
    // CollectVisible needs this to drop whole subtrees. Removing an item does not shrink the
    // height again.
    node->ExtendY(b);
    // With a limit of 4, the fifth item splits the leaf. If the leaf is too small to split, it
    // stays a leaf and holds more than the limit.
    if (node->IsLeaf() && maxItemsPerNode < node->items->get_Count() + 1)
    {
        Subdivide(node);
        // Gathered first and moved afterwards, because moving an item changes the node's own list.
        auto* moves = ro2ded::New<QuadTreeNode::ItemList>();
        auto* stored = ro2ded::New<QuadTreeNode::ItemList>();
        stored->AddRange(node->items);
        for (IQuadTreeItem* held : *stored)
            for (QuadTreeNode* child : *node->children)
                if (child != nullptr && QuadTreeGeometry::ContainsXZ(child->bounds, held->GetBounds()))
                    moves->Add(held);
        // An item that fits two children is listed twice. The second pass takes it from wherever
        // the first one put it and places it again, so it is still stored once.
        for (IQuadTreeItem* moved : *moves)
        {
            RemoveFromNode(moved);
            PlaceItem(node, moved);
        }
    }
    // The first child that holds the rectangle takes the item, and the search ends there.
    for (QuadTreeNode* child : *node->children)
        if (child != nullptr && QuadTreeGeometry::ContainsXZ(child->bounds, b))
        {
            PlaceItem(child, item);
            return;
        }
    node->items->Add(item);
    // Kept in step with the list above; removal and updates find the node through this map.
    itemNodes->set_Item(item, node);
}

// Finds the node through the map and not by position, so it works after the item's bounds have
// changed. An item that is not stored is passed over, and no nodes are merged here.
void VisibilityQuadTree::RemoveFromNode(IQuadTreeItem* item)
{
    QuadTreeNode* node = nullptr;
    if (!itemNodes->TryGetValue(item, node))
        return;
    node->items->Remove(item);
    itemNodes->Remove(item);
}

// Unlike RemoveFromNode, it reports an item that is null or not stored, and merges nodes that have
// become sparse.
void VisibilityQuadTree::RemoveItem(IQuadTreeItem* item)
{
    QuadTreeNode* node = nullptr;
    if (item == nullptr || !itemNodes->TryGetValue(item, node))
    {
        vqt::LogError("VisibilityQuadTree: the item to remove is not in the tree");
        return;
    }
    // The node was looked up above because this call erases the map entry.
    RemoveFromNode(item);
    if (node->parent != nullptr)
        CollapseUp(node->parent);
}

// To be called after an item's bounds have changed; the item must be in the tree.
void VisibilityQuadTree::UpdateItem(IQuadTreeItem* item)
{
    if (item == nullptr)
        return;
    QuadTreeNode* node = itemNodes->get_Item(item);
    // An item in an inner node is placed anew even if it still fits there, as it may now fit whole
    // into one of the children.
    if (QuadTreeGeometry::ContainsXZ(node->bounds, item->GetBounds()) && node->IsLeaf())
        return;
    RemoveFromNode(item);
    // Comes before the collapse, so that the counts there include the item at its new place.
    // Insert may also enlarge the root.
    Insert(item);
    if (node->parent != nullptr)
        CollapseUp(node->parent);
}

// Takes out the node's own items; those in its children stay, and the nodes are not merged.
void VisibilityQuadTree::ClearNode(QuadTreeNode* node)
{
    // Works on a copy, because RemoveFromNode shortens the list being emptied.
    auto* stored = ro2ded::New<QuadTreeNode::ItemList>();
    stored->AddRange(ro2ded::NullCheck(node)->items);
    for (IQuadTreeItem* item : *stored)
        RemoveFromNode(item);
}

// Counts the node's own items and those of its whole subtree.
int32_t VisibilityQuadTree::CountBelow(QuadTreeNode* node)
{
    int32_t total = node->items->get_Count();
    for (QuadTreeNode* child : *node->children)
        if (child != nullptr)
            total += CountBelow(child);
    return total;
}

// Folds a subtree back into its top node once everything fits the limit, then tries the parent.
// With a limit of 4, a node with 1 item and children with 2 and 1 is folded; one more item would
// keep it split.
void VisibilityQuadTree::CollapseUp(QuadTreeNode* node)
{
    while (node != nullptr)
    {
        // No ancestor can hold fewer items than this node, so the walk can end here.
        if (CountBelow(node) > maxItemsPerNode)
            return;
        // Takes in every level below, as grandchildren may hold items as well.
        auto* below = ro2ded::New<NodeList>();
        for (QuadTreeNode* child : *node->children)
            if (child != nullptr)
                CollectInto(child, below);
        for (QuadTreeNode* descendant : *below)
        {
            auto* stored = ro2ded::New<QuadTreeNode::ItemList>();
            stored->AddRange(descendant->items);
            for (IQuadTreeItem* item : *stored)
                if (!node->items->Contains(item))
                {
                    // Must precede set_Item: RemoveFromNode follows the map, and would take the
                    // item out of its new node if the map had already changed.
                    RemoveFromNode(item);
                    node->items->Add(item);
                    itemNodes->set_Item(item, node);
                }
        }
        // Iterates by reference so that the array slots themselves are cleared. The items have
        // moved by now, and clearing the parent links leaves the dropped nodes no way back into
        // the tree.
        for (QuadTreeNode*& child : *node->children)
        {
            if (child != nullptr)
                child->parent = nullptr;
            child = nullptr;
        }
        node = node->parent;
    }
}

// Returns the tree's own list, which the next query clears and refills; copy it to keep the ids.
// The camera is needed even when the tree is empty. A radius of -1 means no distance limit.
VisibilityQuadTree::IdList* VisibilityQuadTree::Query(DazazEngine::Camera* camera, DazazEngine::Transform* fallback,
                                                      float radius)
{
    QuadTreeGeometry::CalculateFrustumPlanes(camera, frustumPlanes);
    visibleIds->Clear();
    if (root == nullptr)
        return visibleIds;
    if (viewRange == nullptr)
        viewRange = ro2ded::New<ViewRange>();
    // The camera also serves as the target whose grandparent may be the anchor.
    viewRange->SetFromTarget(camera, fallback, radius);
    CollectVisible(root);
    return visibleIds;
}

// A node outside the frustum ends the search of its whole subtree, which is right only while its
// bounds cover the heights of all items below.
void VisibilityQuadTree::CollectVisible(QuadTreeNode* node)
{
    if (!DazazEngine::GeometryUtility::GeometryUtilityTestPlanesAABB(frustumPlanes, node->bounds))
        return;
    // Items that cross child borders are held here, so inner nodes test their own items before
    // going down.
    for (IQuadTreeItem* item : *node->items)
    {
        // The layer test comes first and spares items on other layers the distance and frustum
        // tests.
        const Bounds b = item->GetBounds();
        if ((layerMask & item->GetLayerMask()) > 0 && ViewRange::Contains(b, viewRange->point, viewRange->radius) &&
            DazazEngine::GeometryUtility::GeometryUtilityTestPlanesAABB(frustumPlanes, b))
            visibleIds->Add(item->GetId());
    }
    for (QuadTreeNode* child : *node->children)
        if (child != nullptr)
            CollectVisible(child);
}

// Needs the tracker made by Build. The update sorts the query's list, so the ids end up in
// ascending order.
void VisibilityQuadTree::QueryAndTrack(DazazEngine::Camera* camera, DazazEngine::Transform* fallback, float radius)
{
    IdList* ids = Query(camera, fallback, radius);
    ro2ded::NullCheck(tracker)->Update(ids);
}

namespace visibility_quad_tree
{
// An empty list becomes null, not an empty array, so callers must check. The copy stays valid when
// the tracker clears its lists.
System::ArrayOf<int32_t>* CopyOrNull(System::Collections::Generic::List<int32_t>* list)
{
    if (list->get_Count() == 0)
        return nullptr;
    auto* copy = System::ArrayOf<int32_t>::New(list->get_Count());
    for (int32_t i = 0; i < list->get_Count(); ++i)
        copy->At(i) = list->At(i);
    return copy;
}
} // namespace visibility_quad_tree

// Ids that appeared in the last tracked query, or null if there were none. Raises if Build has not
// run.
System::ArrayOf<int32_t>* VisibilityQuadTree::GetBecameVisible()
{
    return vqt::CopyOrNull(ro2ded::NullCheck(tracker)->becameVisible);
}

System::ArrayOf<int32_t>* VisibilityQuadTree::GetBecameHidden()
{
    return vqt::CopyOrNull(ro2ded::NullCheck(tracker)->becameHidden);
}

int32_t VisibilityQuadTree::CountItems()
{
    return root != nullptr ? CountBelow(root) : 0;
}

// Counts the root as well: 0 without a root, 1 for an undivided root and 5 once it is split.
int32_t VisibilityQuadTree::CountRootChildren()
{
    if (root == nullptr)
        return 0;
    int32_t count = 1;
    for (QuadTreeNode* child : *root->children)
        if (child != nullptr)
            ++count;
    return count;
}

// Adds a node before its children, so parents come ahead of their descendants in the list.
void VisibilityQuadTree::CollectInto(QuadTreeNode* node, NodeList* nodes)
{
    nodes->Add(node);
    for (QuadTreeNode* child : *node->children)
        if (child != nullptr)
            CollectInto(child, nodes);
}

// Returns a new list on each call, empty when there is no root.
VisibilityQuadTree::NodeList* VisibilityQuadTree::CollectNodes()
{
    auto* nodes = ro2ded::New<NodeList>();
    if (root != nullptr)
        CollectInto(root, nodes);
    return nodes;
}

void VisibilityQuadTree::DrawNode(QuadTreeNode* node, Color colour, float duration)
{
    DebugBoxDrawer::DrawBox(node->bounds, colour, duration);
    for (IQuadTreeItem* item : *node->items)
        DebugBoxDrawer::DrawBox(item->GetBounds(), colour, duration);
    if (node->IsLeaf())
        return;
    // Each child takes the colour of its slot, so a box shows which quarter of its parent it is.
    // The colour passed in covers this node and its own items.
    for (int32_t slot = 0; slot < 4; ++slot)
        if (QuadTreeNode* child = node->children->At(slot))
            DrawNode(child, debugColors->At(slot), duration);
}

// The root is drawn in green, which is not among the slot colours.
void VisibilityQuadTree::DrawDebug(float duration)
{
    if (root != nullptr)
        DrawNode(root, Color{0.0f, 1.0f, 0.0f, 1.0f}, duration);
}

// Growing, splitting, placing and collapsing are left unregistered, since they rely on the state
// that Insert, RemoveItem and UpdateItem set up.
void VisibilityQuadTree::DefineClass(ro2ded::ClassBuilder<VisibilityQuadTree>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VisibilityQuadTree")
        .Constructor<Vector2, int32_t>()
        .Constructor<Vector2, int32_t, bool>()
        .Field("minCellWidth", &VisibilityQuadTree::minCellWidth, ro2ded::kFieldPrivate)
        .Field("minCellDepth", &VisibilityQuadTree::minCellDepth, ro2ded::kFieldPrivate)
        .Field("maxItemsPerNode", &VisibilityQuadTree::maxItemsPerNode, ro2ded::kFieldPrivate)
        .Field("root", &VisibilityQuadTree::root, ro2ded::kFieldPrivate)
        .Field("itemNodes", &VisibilityQuadTree::itemNodes, ro2ded::kFieldPrivate)
        .Field("visibleIds", &VisibilityQuadTree::visibleIds, ro2ded::kFieldPrivate)
        .Field("layerMask", &VisibilityQuadTree::layerMask, ro2ded::kFieldPrivate)
        .Field("tracker", &VisibilityQuadTree::tracker, ro2ded::kFieldPrivate)
        .Field("frustumPlanes", &VisibilityQuadTree::frustumPlanes, ro2ded::kFieldPrivate)
        .Field("debugColors", &VisibilityQuadTree::debugColors, ro2ded::kFieldPrivate)
        .Field("viewRange", &VisibilityQuadTree::viewRange, ro2ded::kFieldPrivate)
        .Method("SetLayerMask", &VisibilityQuadTree::SetLayerMask)
        .Method("GetLayerMask", &VisibilityQuadTree::GetLayerMask)
        .Method("AddLayers", &VisibilityQuadTree::AddLayers)
        .Method("RemoveLayers", &VisibilityQuadTree::RemoveLayers)
        .Method("Build", &VisibilityQuadTree::Build)
        .Method("Insert", &VisibilityQuadTree::Insert)
        .Method("RemoveItem", &VisibilityQuadTree::RemoveItem)
        .Method("UpdateItem", &VisibilityQuadTree::UpdateItem)
        .Method("ClearNode", &VisibilityQuadTree::ClearNode)
        .Method("Query", &VisibilityQuadTree::Query)
        .Method("QueryAndTrack", &VisibilityQuadTree::QueryAndTrack)
        .Method("GetBecameVisible", &VisibilityQuadTree::GetBecameVisible)
        .Method("GetBecameHidden", &VisibilityQuadTree::GetBecameHidden)
        .Method("CountItems", &VisibilityQuadTree::CountItems)
        .Method("CountRootChildren", &VisibilityQuadTree::CountRootChildren)
        .Method("CollectNodes", &VisibilityQuadTree::CollectNodes)
        .Method("DrawDebug", &VisibilityQuadTree::DrawDebug);
}

// Tests the four ground corners of the inner box against the outer one, with both flattened to y 0
// so that height plays no part. An item from x 10 to 20 is not inside a node from -15 to 15,
// because its far corners fall outside.
bool QuadTreeGeometry::ContainsXZ(Bounds outer, Bounds inner)
{
    Bounds flat = outer;
    Vector3 centre = flat.get_center(), size = flat.get_size();
    centre.y = 0.0f;
    size.y = 0.0f;
    flat.BoundsConstruct(centre, size);
    const Vector3 c = inner.get_center(), e = inner.get_extents();
    return flat.Contains({c.x - e.x, 0.0f, c.z - e.z}) && flat.Contains({c.x + e.x, 0.0f, c.z - e.z}) &&
           flat.Contains({c.x - e.x, 0.0f, c.z + e.z}) && flat.Contains({c.x + e.x, 0.0f, c.z + e.z});
}

// Adds points above the target's own centre, so the height grows while the x-z rectangle stays as
// it is. A flat node at y 0 that takes an item from 2 to 5 ends up covering 0 to 5.
void QuadTreeGeometry::ExtendY(Bounds& target, Bounds source)
{
    const Vector3 c = target.get_center();
    target.Encapsulate(Vector3{c.x, source.get_max().y, c.z});
    target.Encapsulate(Vector3{c.x, source.get_min().y, c.z});
}

Bounds QuadTreeGeometry::FlatBounds(float x, float z, float width, float depth)
{
    Bounds b{};
    b.BoundsConstruct(Vector3{x, 0.0f, z}, Vector3{width, 0.0f, depth});
    return b;
}

// Reads the six planes straight from the rows of a world-to-clip matrix, in the order left, right,
// bottom, top, near, far. The normals point into the view volume, and the array needs room for six
// planes.
void QuadTreeGeometry::PlanesFromMatrix(const Matrix4x4& m, System::ArrayOf<Plane>* planes)
{
    ro2ded::NullCheck(planes);
    const Vector4 r0 = m.Matrix4x4GetRow(0), r1 = m.Matrix4x4GetRow(1), r2 = m.Matrix4x4GetRow(2),
                  r3 = m.Matrix4x4GetRow(3);
    const Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int32_t i = 0; i < 6; ++i)
    {
        // Dividing by the normal's length makes plane distances true world distances: a row of (0,
        // 0, 2, 4) becomes normal (0, 0, 1) with distance 2.
        const Vector3 normal{rows[i].x, rows[i].y, rows[i].z};
        const float length = normal.Vector3Length();
        planes->At(i) = Plane{normal * (1.0f / length), rows[i].w / length};
    }
}

void QuadTreeGeometry::CalculateFrustumPlanes(DazazEngine::Camera* camera, System::ArrayOf<Plane>* planes)
{
    ro2ded::NullCheck(camera);
    // The view matrix applies first and the projection second, so the planes come out in world
    // space. Swapping the factors would break that.
    PlanesFromMatrix(camera->CameraGetProjectionMatrix() * camera->CameraGetWorldToCameraMatrix(), planes);
}

// Projection for a view down negative z, with depth running from -1 at near to 1 at far. For near
// 1 and far 3 the depth terms are -2 and -3: z -1 gives -1, and z -3 gives 3 / 3 = 1. Opposite
// sides must differ, as must near and far, or a division by zero follows.
Matrix4x4 QuadTreeGeometry::PerspectiveOffCenter(float left, float right, float bottom, float top, float near,
                                                 float far)
{
    Matrix4x4 m = Matrix4x4::Matrix4x4Zero();
    m.At(0, 0) = 2.0f * near / (right - left);
    m.At(0, 2) = (right + left) / (right - left);
    m.At(1, 1) = 2.0f * near / (top - bottom);
    m.At(1, 2) = (top + bottom) / (top - bottom);
    m.At(2, 2) = -(far + near) / (far - near);
    m.At(2, 3) = -(2.0f * far * near) / (far - near);
    m.At(3, 2) = -1.0f;
    return m;
}

void QuadTreeGeometry::ApplyTransform(DazazEngine::Transform* transform, SceneObjectRecord* record)
{
    SceneObjectHelpers::ApplyTransform(transform, record);
}

void QuadTreeGeometry::DefineClass(ro2ded::ClassBuilder<QuadTreeGeometry>& c)
{
    c.Name("Assembly-CSharp.dll", "", "QuadTreeGeometry")
        .Method("ContainsXZ", &QuadTreeGeometry::ContainsXZ)
        .Method("FlatBounds", &QuadTreeGeometry::FlatBounds)
        .Method("Centre", &QuadTreeGeometry::Centre)
        .Method("FlatCentre", &QuadTreeGeometry::FlatCentre)
        .Method("Size", &QuadTreeGeometry::Size)
        .Method("Depth", &QuadTreeGeometry::Depth)
        .Method("CalculateFrustumPlanes", &QuadTreeGeometry::CalculateFrustumPlanes)
        .Method("PerspectiveOffCenter", &QuadTreeGeometry::PerspectiveOffCenter)
        .Method("ApplyTransform", &QuadTreeGeometry::ApplyTransform);
}

// Draws the 12 edges as pairs of corner indices. The edge table counts on the order of
// kCornerSigns, so neither can be reordered alone.
void DebugBoxDrawer::DrawBox(Bounds bounds, Color colour, float duration)
{
    const Vector3 c = bounds.get_center(), e = bounds.get_extents();
    Vector3 corners[8];
    for (int32_t i = 0; i < 8; ++i)
        corners[i] =
            AddScaled(c, Vector3{vqt::kCornerSigns[i][0], vqt::kCornerSigns[i][1], vqt::kCornerSigns[i][2]}, e);
    for (int32_t i = 0; i < 24; i += 2)
        DazazEngine::Debug::DebugDrawLineDuration(corners[DebugDraw::edgeTable[i]],
                                                  corners[DebugDraw::edgeTable[i + 1]], colour, duration);
}

// Draws the outline of the x-z rectangle at the given height, going round the corners in order and
// closing at the first; the box's own y is ignored.
void DebugBoxDrawer::DrawRectXZ(Bounds bounds, float height, Color colour, float duration)
{
    const Vector3 mn = bounds.get_min(), mx = bounds.get_max();
    const Vector3 a{mn.x, height, mn.z}, b{mx.x, height, mn.z}, c{mx.x, height, mx.z}, d{mn.x, height, mx.z};
    DazazEngine::Debug::DebugDrawLineDuration(a, b, colour, duration);
    DazazEngine::Debug::DebugDrawLineDuration(b, c, colour, duration);
    DazazEngine::Debug::DebugDrawLineDuration(c, d, colour, duration);
    DazazEngine::Debug::DebugDrawLineDuration(d, a, colour, duration);
}

// Multiplies d and s per axis and adds p. With p (1, 2, 3), d (-1, 1, -1) and s 0.5 on each axis,
// the result is (0.5, 2.5, 2.5).
Vector3 DebugBoxDrawer::AddScaled(Vector3 p, Vector3 d, Vector3 s)
{
    return Vector3{p.x + d.x * s.x, p.y + d.y * s.y, p.z + d.z * s.z};
}

void DebugBoxDrawer::DefineClass(ro2ded::ClassBuilder<DebugBoxDrawer>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DebugBoxDrawer")
        .Method("DrawBox", &DebugBoxDrawer::DrawBox)
        .Method("DrawRectXZ", &DebugBoxDrawer::DrawRectXZ)
        .Method("AddScaled", &DebugBoxDrawer::AddScaled);
}
