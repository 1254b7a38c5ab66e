/*
 * Stores the nodes of a bounding-box tree in one array and walks it for box overlaps and ray
 * casts. Nodes refer to each other by index, with b2_nullNode as the missing link, and a leaf's
 * index doubles as the proxy id that callers hold. Both traversals keep pending ids on a
 * b2GrowableStack, prune subtrees whose box misses, and hand surviving leaf ids to the caller's
 * callback, whose return value decides whether the walk goes on.
 */
#pragma once

#include <string.h>

#include "Runtime/Physics2DSolver/b2Collision.h"

constexpr int32 b2_nullNode = -1;

struct b2TreeNode
{
    // Only child1 is tested, so a node used as a leaf must have child1 at b2_nullNode.
    bool IsLeaf() const { return child1 == b2_nullNode; }

    b2AABB aabb;
    void* userData;
    // The next free node while the node is on the free list.
    int32 parent;
    int32 child1;
    int32 child2;
    // Leaf 0, free -1.
    int32 height;
};

// Node-id stack that starts on the call stack and moves to b2Alloc when a
// traversal goes deeper.
class b2GrowableStack
{
public:
    b2GrowableStack() : m_stack(m_array), m_count(0), m_capacity(kInline) {}
    ~b2GrowableStack()
    {
        if (m_stack != m_array)
            b2Free(m_stack);
    }
    // m_stack may point into this object's own m_array, so a member-wise copy would refer to the
    // wrong buffer.
    b2GrowableStack(const b2GrowableStack&) = delete;
    b2GrowableStack& operator=(const b2GrowableStack&) = delete;

    void Push(int32 element)
    {
        if (m_count == m_capacity)
        {
            int32* old = m_stack;
            m_capacity *= 2;
            m_stack = static_cast<int32*>(b2Alloc(m_capacity * static_cast<int32>(sizeof(int32))));
            // Saves the live ids before the old buffer goes. The inline array is part of the
            // object and must not reach b2Free. The first growth goes from 256 to 512 slots.
            memcpy(m_stack, old, m_count * sizeof(int32));
            if (old != m_array)
                b2Free(old);
        }
        m_stack[m_count++] = element;
    }
    // There is no empty check; callers test GetCount first.
    int32 Pop() { return m_stack[--m_count]; }
    int32 GetCount() const { return m_count; }

private:
    static constexpr int32 kInline = 256;
    int32* m_stack;
    int32 m_array[kInline];
    int32 m_count;
    int32 m_capacity;
};

// Bounding-box tree of fat proxies, balanced by rotations, for the
// broad-phase and the world's box queries and ray casts.
class b2DynamicTree
{
public:
    b2DynamicTree();
    ~b2DynamicTree();
    b2DynamicTree(const b2DynamicTree&) = delete;
    b2DynamicTree& operator=(const b2DynamicTree&) = delete;

    int32 CreateProxy(const b2AABB& aabb, void* userData);
    void DestroyProxy(int32 proxyId);
    bool MoveProxy(int32 proxyId, const b2AABB& aabb, const b2Vec2& displacement);

    void* GetUserData(int32 proxyId) const { return IsProxy(proxyId) ? m_nodes[proxyId].userData : nullptr; }
    const b2AABB& GetFatAABB(int32 proxyId) const { return m_nodes[proxyId].aabb; }
    // A live leaf id.
    bool IsProxy(int32 proxyId) const
    {
        // Height 0 rules out free nodes (-1) and inner nodes alike, and the range tests run first
        // so a bad id never indexes the array.
        return proxyId >= 0 && proxyId < m_nodeCapacity && m_nodes[proxyId].height == 0;
    }

    template <typename T> void Query(T* callback, const b2AABB& aabb) const;
    template <typename T> void RayCast(T* callback, const b2RayCastInput& input) const;

    int32 GetRoot() const { return m_root; }
    int32 GetNodeCount() const { return m_nodeCount; }
    int32 GetNodeCapacity() const { return m_nodeCapacity; }
    int32 GetHeight() const { return m_root == b2_nullNode ? 0 : m_nodes[m_root].height; }
    const b2TreeNode* GetNodes() const { return m_nodes; }

private:
    int32 AllocateNode();
    void FreeNode(int32 node);
    void InsertLeaf(int32 leaf);
    void RemoveLeaf(int32 leaf);
    int32 Balance(int32 index);

    int32 m_root;
    b2TreeNode* m_nodes;
    int32 m_nodeCount;
    int32 m_nodeCapacity;
    int32 m_freeList;
};

template <typename T> inline void b2DynamicTree::Query(T* callback, const b2AABB& aabb) const
{
    b2GrowableStack stack;
    // An empty tree pushes b2_nullNode, which the loop discards, so it needs no special case.
    stack.Push(m_root);
    while (stack.GetCount() > 0)
    {
        int32 nodeId = stack.Pop();
        if (nodeId == b2_nullNode)
            continue;
        const b2TreeNode* node = m_nodes + nodeId;
        if (b2TestOverlap(node->aabb, aabb))
        {
            if (node->IsLeaf())
            {
                if (!callback->QueryCallback(nodeId))
                    return;
            }
            else
            {
                stack.Push(node->child1);
                stack.Push(node->child2);
            }
        }
    }
}

template <typename T> inline void b2DynamicTree::RayCast(T* callback, const b2RayCastInput& input) const
{
    b2Vec2 p1 = input.p1;
    b2Vec2 p2 = input.p2;
    b2Vec2 r = p2 - p1;
    r.Normalize();
    b2Vec2 v = b2Cross(1.0f, r);
    b2Vec2 abs_v = b2Abs(v);
    float32 maxFraction = input.maxFraction;

    b2AABB segmentAABB;
    {
        b2Vec2 t = p1 + maxFraction * (p2 - p1);
        segmentAABB.lowerBound = b2Min(p1, t);
        segmentAABB.upperBound = b2Max(p1, t);
    }

    b2GrowableStack stack;
    stack.Push(m_root);
    while (stack.GetCount() > 0)
    {
        int32 nodeId = stack.Pop();
        if (nodeId == b2_nullNode)
            continue;
        const b2TreeNode* node = m_nodes + nodeId;
        if (!b2TestOverlap(node->aabb, segmentAABB))
            continue;
        b2Vec2 c = node->aabb.GetCenter();
        b2Vec2 h = node->aabb.GetExtents();
        // Separating-axis test along v, the normal of the ray. For a ray from (0,0) to (10,10), a
        // box centred at (8,2) with extents (1,1) gives about 4.24 - 1.41 = 2.83, so it is skipped
        // although it lies inside the segment's box.
        float32 separation = fabsf(b2Dot(v, p1 - c)) - b2Dot(abs_v, h);
        if (separation > 0.0f)
            continue;

        if (node->IsLeaf())
        {
            b2RayCastInput subInput;
            subInput.p1 = input.p1;
            subInput.p2 = input.p2;
            subInput.maxFraction = maxFraction;
            float32 value = callback->RayCastCallback(subInput, nodeId);
            // Zero ends the cast, a positive value becomes the new ray length, and a negative one
            // leaves the ray as it was.
            if (value == 0.0f)
                return;
            if (value > 0.0f)
            {
                maxFraction = value;
                // Shrinking the box prunes the remaining nodes against the shorter ray. From (0,0)
                // to (10,0), a value of 0.25 moves the far end to (2.5,0).
                b2Vec2 t = p1 + maxFraction * (p2 - p1);
                segmentAABB.lowerBound = b2Min(p1, t);
                segmentAABB.upperBound = b2Max(p1, t);
            }
        }
        else
        {
            stack.Push(node->child1);
            stack.Push(node->child2);
        }
    }
}
