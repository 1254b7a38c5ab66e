/*
 * Finds mesh nodes near or under a point through a binary tree of bounding rectangles in the
 * ground plane. The boxes lie in one flat array and refer to each other by index: box 0 is the
 * root, a leaf holds a node, and an inner box holds two children. RebuildFrom builds the tree from
 * above by splitting, while Insert adds a single leaf. The queries start at the root and skip
 * children whose rectangle cannot matter. Rectangles are in integer coordinates with world z
 * stored as y, whereas query points are in world units.
 */
#include "plugins/pathfinding/BBTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "managed/engine/GL.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/MeshNode.h"
#include "plugins/pathfinding/PathMath.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
// Integer coordinates count thousandths of a world unit: a rectangle edge at 2500 lies at 2.5.
constexpr float kIntToWorld = 0.001f;

// Height distance used to choose between stacked triangles under one point.
float HeightGap(GraphNode* node, Vector3 p)
{
    // Compares with the height of the node's own position, not with its surface directly above or
    // below p, so on a steep triangle it is an approximation.
    return std::fabs(Int3::ToVector3(node->position).y - p.y);
}
} // namespace

bool BBTreeBox::Contains(Vector3 p) const
{
    const Int3 v = Int3::FromVector3(p);
    // The edges belong to the box, so a point on a border shared by two boxes lies in both and the
    // searches visit both.
    return v.x >= rect.xmin && v.z >= rect.ymin && v.x <= rect.xmax && v.z <= rect.ymax;
}

BBTreeBox BBTreeBox::FromNode(MeshNode* node)
{
    BBTreeBox box;
    box.node = node;
    // Seeding with the first vertex avoids artificial start values; the node must therefore have
    // at least one vertex.
    const Int3 first = node->GetVertex(0);
    IntRect r{first.x, first.z, first.x, first.z};
    const int32_t n = node->GetVertexCount();
    for (int32_t i = 1; i < n; i++)
    {
        const Int3 v = node->GetVertex(i);
        r.xmin = std::min(r.xmin, v.x);
        r.ymin = std::min(r.ymin, v.z);
        r.xmax = std::max(r.xmax, v.x);
        r.ymax = std::max(r.ymax, v.z);
    }
    box.rect = r;
    return box;
}

BBTreeBox BBTreeBox::FromRect(IntRect rect)
{
    BBTreeBox box;
    box.rect = rect;
    return box;
}

BBTree::BBTree() : boxes(System::ArrayOf<BBTreeBox>::New(6)) {}

// Replaces the array when it is too small, so a pointer or reference to a box is stale after this
// or GetBox; an index stays valid.
void BBTree::EnsureCapacity(int32_t n)
{
    const int32_t capacity = boxes->get_Length();
    if (capacity >= n)
        return;
    // Grows by half to keep repeated inserts cheap: from 6 boxes, a request for 7 gives 9. A
    // larger request, as from RebuildFrom, is met exactly.
    auto* grown = System::ArrayOf<BBTreeBox>::New(std::max(n, static_cast<int32_t>(capacity * 1.5)));
    std::copy(boxes->Data(), boxes->Data() + count, grown->Data());
    boxes = grown;
}

int32_t BBTree::GetBox(MeshNode* node)
{
    EnsureCapacity(count + 1);
    boxes->Data()[count] = BBTreeBox::FromNode(node);
    // Returns the index of the new box. On an empty tree that is 0, which makes the box the root.
    return count++;
}

// Makes an inner box: it has no node, and the caller has to fill in both children before a search
// may reach it.
int32_t BBTree::GetBox(IntRect rect)
{
    EnsureCapacity(count + 1);
    boxes->Data()[count] = BBTreeBox::FromRect(rect);
    return count++;
}

void BBTree::RebuildFrom(System::ArrayOf<MeshNode*>* nodes)
{
    // Forgets the old tree but keeps its array; boxes from count onwards are never read.
    count = 0;
    // A missing array is a script's null reference; the tree is left empty.
    if (nodes == nullptr)
        ro2ded::RaiseNullReferenceException();
    const int32_t n = nodes->get_Length();
    if (n == 0)
        return;
    if (n == 1)
    {
        GetBox(nodes->Data()[0]);
        return;
    }
    // A tree over n nodes takes 2n - 1 boxes, n leaves and n - 1 inner ones. For 10 nodes that is
    // 19, and 21 are reserved, so the array need not grow during the build.
    EnsureCapacity(static_cast<int32_t>(std::ceil(n * 2.1)));
    // The caller's order stays as it was: the partitions work on a copy.
    auto* copy = System::ArrayOf<MeshNode*>::New(n);
    std::copy(nodes->Data(), nodes->Data() + n, copy->Data());
    RebuildFromInternal(copy, 0, n, false);
}

// Covers the nodes from `from` up to but not including `to`. The range must not be empty, as its
// first node provides the starting rectangle.
IntRect BBTree::NodeBounds(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to)
{
    const Int3 first = nodes->Data()[from]->GetVertex(0);
    IntRect r{first.x, first.z, first.x, first.z};
    for (int32_t j = from; j < to; j++)
    {
        MeshNode* node = nodes->Data()[j];
        const int32_t n = node->GetVertexCount();
        for (int32_t i = 0; i < n; i++)
        {
            const Int3 v = node->GetVertex(i);
            r.xmin = std::min(r.xmin, v.x);
            r.ymin = std::min(r.ymin, v.z);
            r.xmax = std::max(r.xmax, v.x);
            r.ymax = std::max(r.ymax, v.z);
        }
    }
    return r;
}

namespace
{
// Reorders the range so that keys up to the divider come first, and returns the index of the first
// larger one. Keys 5, 1, 9, 3 with divider 4 become 3, 1, 9, 5 and give 2. If no key is larger it
// returns `to`, if all are, `from`.
template <typename Key>
int32_t Partition(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to, int32_t divider, Key key)
{
    MeshNode** data = nodes->Data();
    int32_t m = to;
    for (int32_t i = from; i < m; i++)
    {
        if (key(data[i]) > divider)
        {
            m--;
            std::swap(data[i], data[m]);
            // The node swapped in from the end has not been looked at yet, so the same index is
            // checked again.
            i--;
        }
    }
    return m;
}
} // namespace

int32_t BBTree::SplitByX(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to, int32_t divider)
{
    return Partition(nodes, from, to, divider, [](MeshNode* n) { return n->position.x; });
}

int32_t BBTree::SplitByZ(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to, int32_t divider)
{
    return Partition(nodes, from, to, divider, [](MeshNode* n) { return n->position.z; });
}

// Builds the subtree for a range and returns the index of its box. The box is taken before its
// children, so the root of the whole build lands at index 0, where every search begins.
int32_t BBTree::RebuildFromInternal(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to, bool splitByX)
{
    if (to - from <= 0)
        ro2ded::RaiseArgumentException("The node range to build a box from is empty");
    if (to - from == 1)
        return GetBox(nodes->Data()[from]);

    const IntRect r = NodeBounds(nodes, from, to);
    const int32_t b = GetBox(r);
    if (to - from == 2)
    {
        const int32_t left = GetBox(nodes->Data()[from]);
        const int32_t right = GetBox(nodes->Data()[from + 1]);
        boxes->Data()[b].left = left;
        boxes->Data()[b].right = right;
        return b;
    }

    // Dividers in 64 bits: the sum of two far coordinates would wrap.
    const auto divX = static_cast<int32_t>((static_cast<int64_t>(r.xmin) + r.xmax) / 2);
    // The divider is the middle of the bounds, not the median of the nodes, so the two halves may
    // differ in size.
    const auto divZ = static_cast<int32_t>((static_cast<int64_t>(r.ymin) + r.ymax) / 2);
    int32_t m = splitByX ? SplitByX(nodes, from, to, divX) : SplitByZ(nodes, from, to, divZ);
    // All nodes on one side means no split. The other axis is tried next, and if that fails too
    // the range is halved by index: four nodes at one position split 2 and 2. Both parts are thus
    // never empty, and the recursion ends.
    if (m == from || m == to)
    {
        m = splitByX ? SplitByZ(nodes, from, to, divZ) : SplitByX(nodes, from, to, divX);
        if (m == from || m == to)
            m = (from + to) / 2;
    }
    const int32_t left = RebuildFromInternal(nodes, from, m, !splitByX);
    const int32_t right = RebuildFromInternal(nodes, m, to, !splitByX);
    // Linked through the index and only after the recursion, which may have replaced the array.
    boxes->Data()[b].left = left;
    boxes->Data()[b].right = right;
    return b;
}

int64_t BBTree::RectArea(IntRect r)
{
    // Widened before multiplying: a rectangle of 100 by 100 world units has an area of
    // 10,000,000,000 in integer units, too much for 32 bits.
    return static_cast<int64_t>(r.get_Width()) * r.get_Height();
}

// The area r would gain by growing around r2. For r from 0 to 2 on both axes and r2 from 3 to 4 by
// 0 to 1, the union is 4 by 2, so the result is 8 - 4 = 4.
int64_t BBTree::ExpansionRequired(IntRect r, IntRect r2)
{
    const int64_t w = static_cast<int64_t>(std::max(r.xmax, r2.xmax)) - std::min(r.xmin, r2.xmin);
    const int64_t h = static_cast<int64_t>(std::max(r.ymax, r2.ymax)) - std::min(r.ymin, r2.ymin);
    return w * h - RectArea(r);
}

// Adds a leaf without rebalancing, so the tree's shape depends on the order of the inserts;
// RebuildFrom gives a fresh split.
void BBTree::Insert(MeshNode* node)
{
    const int32_t k = GetBox(node);
    // The tree was empty: the new leaf is the root already.
    if (k == 0)
        return;
    const IntRect added = boxes->Data()[k].rect;
    int32_t c = 0;
    while (true)
    {
        BBTreeBox* box = &boxes->Data()[c];
        // Each box on the way down grows first, so every ancestor contains the new leaf. Without
        // this the searches would skip it.
        box->rect = ExpandToContain(box->rect, added);
        if (box->node != nullptr)
        {
            MeshNode* old = box->node;
            // The leaf turns into an inner box at the same index, so its parent's link stays
            // right. Its old node moves to a new leaf beside the added one.
            box->node = nullptr;
            box->left = k;
            // GetBox may grow the array: index afresh afterwards.
            const int32_t copy = GetBox(old);
            boxes->Data()[c].right = copy;
            return;
        }
        const IntRect leftRect = boxes->Data()[box->left].rect;
        const IntRect rightRect = boxes->Data()[box->right].rect;
        const int64_t e1 = ExpansionRequired(leftRect, added);
        const int64_t e2 = ExpansionRequired(rightRect, added);
        // Goes down to the child that grows less, which keeps the rectangles small; if both grow
        // equally, for instance not at all, the smaller one is taken.
        if (e1 < e2)
            c = box->left;
        else if (e2 < e1)
            c = box->right;
        else
            c = RectArea(leftRect) < RectArea(rightRect) ? box->left : box->right;
    }
}

DazazEngine::Rect BBTree::GetSize()
{
    if (count == 0)
        return DazazEngine::Rect{0, 0, 0, 0};
    const IntRect r = boxes->Data()[0].rect;
    // The result is in world units, and its y and height stand for world z. An empty tree gives a
    // rectangle of zeros.
    const float x = r.xmin * kIntToWorld;
    const float y = r.ymin * kIntToWorld;
    return DazazEngine::Rect{x, y, r.xmax * kIntToWorld - x, r.ymax * kIntToWorld - y};
}

bool BBTree::RectIntersectsCircle(IntRect r, Vector3 p, float radius)
{
    if (std::isinf(radius) && radius > 0)
        return true;
    // Clamping gives the point of the rectangle closest to p. For a box from 0 to 1000 on both
    // axes and p at x 3, z 1, that point is (1, 1) and the squared distance 4, so radius 2 misses,
    // as touching does not count, and 2.5 hits.
    const float cx = std::clamp(p.x, r.xmin * kIntToWorld, r.xmax * kIntToWorld);
    const float cz = std::clamp(p.z, r.ymin * kIntToWorld, r.ymax * kIntToWorld);
    return (cx - p.x) * (cx - p.x) + (cz - p.z) * (cz - p.z) < radius * radius;
}

bool BBTree::NodeIntersectsCircle(MeshNode* node, Vector3 p, float radius)
{
    if (std::isinf(radius) && radius > 0)
        return true;
    // Measures to the node itself, so a node can fail here although its rectangle, which knows
    // nothing of height, passed.
    return SqrDistance(p, node->ClosestPointOnNode(p)) < radius * radius;
}

// Finds the nodes that contain p and, where several are stacked, the one closest in height. If
// none contains it, both nodes of the result stay null.
NNInfo BBTree::Query(Vector3 p, NearestNodeConstraint* constraint)
{
    NNInfo result;
    if (count == 0)
        return result;
    SearchBox(0, p, constraint, result);
    result.UpdateInfo();
    return result;
}

void BBTree::SearchBox(int32_t index, Vector3 p, NearestNodeConstraint* constraint, NNInfo& result)
{
    const BBTreeBox box = boxes->Data()[index];
    if (box.node != nullptr)
    {
        if (!box.node->ContainsPoint(Int3::FromVector3(p)))
            return;
        const float d = HeightGap(box.node, p);
        // Two winners are kept side by side: node is the best of all, constrainedNode the best
        // among those the constraint accepts. A null constraint accepts every node.
        if (result.node == nullptr || d < HeightGap(result.node, p))
            result.node = box.node;
        if (constraint == nullptr || constraint->Suitable(box.node))
        {
            if (result.constrainedNode == nullptr || d < HeightGap(result.constrainedNode, p))
                result.constrainedNode = box.node;
        }
        return;
    }
    // Both children may be visited, since sibling rectangles can overlap and stacked nodes can end
    // up on either side.
    if (boxes->Data()[box.left].Contains(p))
        SearchBox(box.left, p, constraint, result);
    if (boxes->Data()[box.right].Contains(p))
        SearchBox(box.right, p, constraint, result);
}

// Like Query, but for the nodes closest to p within the radius, together with the closest point on
// each. The radius stays fixed throughout, so every node in the circle is compared.
NNInfo BBTree::QueryCircle(Vector3 p, float radius, NearestNodeConstraint* constraint)
{
    NNInfo result;
    if (count == 0)
        return result;
    SearchBoxCircle(0, p, radius, constraint, result);
    result.UpdateInfo();
    return result;
}

void BBTree::SearchBoxCircle(int32_t index, Vector3 p, float radius, NearestNodeConstraint* constraint, NNInfo& result)
{
    const BBTreeBox box = boxes->Data()[index];
    if (box.node != nullptr)
    {
        if (!NodeIntersectsCircle(box.node, p, radius))
            return;
        const Vector3 q = box.node->ClosestPointOnNode(p);
        const float d = SqrDistance(q, p);
        if (result.node == nullptr || d < SqrDistance(result.clampedPosition, p))
        {
            result.node = box.node;
            result.clampedPosition = q;
        }
        if ((constraint == nullptr || constraint->Suitable(box.node)) &&
            (result.constrainedNode == nullptr || d < SqrDistance(result.constClampedPosition, p)))
        {
            result.constrainedNode = box.node;
            // The constrained winner has its own position, because it may be another node than the
            // overall winner.
            result.constClampedPosition = q;
        }
        return;
    }
    if (RectIntersectsCircle(boxes->Data()[box.left].rect, p, radius))
        SearchBoxCircle(box.left, p, radius, constraint, result);
    if (RectIntersectsCircle(boxes->Data()[box.right].rect, p, radius))
        SearchBoxCircle(box.right, p, radius, constraint, result);
}

NNInfo BBTree::QueryClosest(Vector3 p, NearestNodeConstraint* constraint, float& distance)
{
    // An infinite distance lets everything pass until the first suitable node is found. It is
    // still infinite on return if there was none.
    distance = std::numeric_limits<float>::infinity();
    return QueryClosest(p, constraint, distance, NNInfo());
}

// distance goes in as the search limit and comes out as the distance of the best node. Passing the
// result and distance of one tree on to the next therefore finds the best over several; an empty
// tree leaves both untouched.
NNInfo BBTree::QueryClosest(Vector3 p, NearestNodeConstraint* constraint, float& distance, NNInfo previous)
{
    if (count == 0)
        return previous;
    SearchBoxClosest(0, p, distance, constraint, previous);
    return previous;
}

void BBTree::SearchBoxClosest(int32_t index, Vector3 p, float& distance, NearestNodeConstraint* constraint,
                              NNInfo& result)
{
    const BBTreeBox box = boxes->Data()[index];
    if (box.node != nullptr)
    {
        if (!NodeIntersectsCircle(box.node, p, distance))
            return;
        const Vector3 q = box.node->ClosestPointOnNode(p);
        // An unsuitable node must not shrink the distance, or it would hide suitable ones farther
        // away. Only the constrained fields of the result are written here.
        if (constraint == nullptr || constraint->Suitable(box.node))
        {
            const float d = SqrDistance(q, p);
            if (result.constrainedNode == nullptr || d < distance * distance)
            {
                result.constrainedNode = box.node;
                result.constClampedPosition = q;
                // Stored as a plain distance, not squared, as the circle tests square it
                // themselves: d of 6.25 becomes 2.5.
                distance = std::sqrt(d);
            }
        }
        return;
    }
    // The distance shrinks as better nodes turn up: read it afresh per child.
    if (RectIntersectsCircle(boxes->Data()[box.left].rect, p, distance))
        SearchBoxClosest(box.left, p, distance, constraint, result);
    if (RectIntersectsCircle(boxes->Data()[box.right].rect, p, distance))
        SearchBoxClosest(box.right, p, distance, constraint, result);
}

NNInfo BBTree::QueryClosestXZ(Vector3 p, NearestNodeConstraint* constraint, float& distance, NNInfo previous)
{
    if (count == 0)
        return previous;
    SearchBoxClosestXZ(0, p, distance, constraint, previous);
    return previous;
}

void BBTree::SearchBoxClosestXZ(int32_t index, Vector3 p, float& distance, NearestNodeConstraint* constraint,
                                NNInfo& result)
{
    const BBTreeBox box = boxes->Data()[index];
    if (box.node != nullptr)
    {
        const Vector3 q = box.node->ClosestPointOnNodeXZ(p);
        if (constraint == nullptr || constraint->Suitable(box.node))
        {
            // Height is left out: a closest point 50 units above p with the same x and z has
            // distance 0 here, whereas SearchBoxClosest takes the height into account.
            const float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
            if (result.constrainedNode == nullptr || d < distance * distance)
            {
                result.constrainedNode = box.node;
                result.constClampedPosition = q;
                distance = std::sqrt(d);
            }
        }
        return;
    }
    if (RectIntersectsCircle(boxes->Data()[box.left].rect, p, distance))
        SearchBoxClosestXZ(box.left, p, distance, constraint, result);
    if (RectIntersectsCircle(boxes->Data()[box.right].rect, p, distance))
        SearchBoxClosestXZ(box.right, p, distance, constraint, result);
}

MeshNode* BBTree::QueryInside(Vector3 p, NearestNodeConstraint* constraint)
{
    return count == 0 ? nullptr : SearchBoxInside(0, p, constraint);
}

// Returns the first suitable node that contains p, left subtree before right, without comparing
// heights. For stacked nodes Query is the one that picks by height.
MeshNode* BBTree::SearchBoxInside(int32_t index, Vector3 p, NearestNodeConstraint* constraint)
{
    const BBTreeBox box = boxes->Data()[index];
    if (box.node != nullptr)
    {
        const bool inside = box.node->ContainsPoint(Int3::FromVector3(p));
        return inside && (constraint == nullptr || constraint->Suitable(box.node)) ? box.node : nullptr;
    }
    if (boxes->Data()[box.left].Contains(p))
    {
        // A miss in the left child does not settle it: the rectangles may overlap, so the right
        // one still gets its turn.
        if (MeshNode* found = SearchBoxInside(box.left, p, constraint))
            return found;
    }
    if (boxes->Data()[box.right].Contains(p))
        return SearchBoxInside(box.right, p, constraint);
    return nullptr;
}

void BBTree::OnDrawGizmos()
{
    DazazEngine::Gizmos::set_color(DazazEngine::Color{1, 1, 1, 0.5f});
    if (count == 0)
        return;
    DrawBox(0, 0);
}

void BBTree::DrawBox(int32_t index, int32_t depth)
{
    const BBTreeBox box = boxes->Data()[index];
    const Vector3 min = Int3::ToVector3(Int3{box.rect.xmin, 0, box.rect.ymin});
    const Vector3 max = Int3::ToVector3(Int3{box.rect.xmax, 0, box.rect.ymax});
    const Vector3 centre = (min + max) * 0.5f;
    // Gives the full extent of the box in x and z. Height is not stored in the tree, so every box
    // is drawn one unit thick.
    Vector3 size = (max - centre) * 2.0f;
    size.y = 1;
    DazazEngine::Gizmos::set_color(PathMath::IntToColor(depth, 1));
    // Each level is drawn 2 units above its parent, the root at 0 and depth 3 at 6, so nested
    // boxes do not cover one another.
    DazazEngine::Gizmos::DrawCube(centre + Vector3{0, 2.0f * depth, 0}, size);
    if (box.node != nullptr)
        return;
    DrawBox(box.left, depth + 1);
    DrawBox(box.right, depth + 1);
}

void BBTreeBox::DefineClass(ro2ded::ClassBuilder<BBTreeBox>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "BBTreeBox")
        .Field("rect", &BBTreeBox::rect)
        .Field("node", &BBTreeBox::node)
        .Field("left", &BBTreeBox::left)
        .Field("right", &BBTreeBox::right)
        .Method("get_IsLeaf", &BBTreeBox::IsLeaf)
        .Method("Contains", &BBTreeBox::Contains);
}

// Registers the tree under the given names. Of the searches only QueryInside is in this list; the
// circle and closest-node queries are not registered here.
void BBTree::DefineClass(ro2ded::ClassBuilder<BBTree>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "BBTree")
        .Field("boxes", &BBTree::boxes)
        .Field("count", &BBTree::count)
        .Constructor<>()
        .Method("Clear", &BBTree::Clear)
        .Method("RebuildFrom", &BBTree::RebuildFrom)
        .Method("Insert", &BBTree::Insert)
        .Method("get_Size", &BBTree::GetSize)
        .Method("QueryInside", &BBTree::QueryInside)
        .Method("OnDrawGizmos", &BBTree::OnDrawGizmos);
}
} // namespace Pathfinding
