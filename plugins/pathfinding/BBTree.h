#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/IntRect.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
struct MeshNode;

// One box of the tree: a leaf holds a node, an inner box two child indices.
// Rectangles are in integer XZ (world units x 1000), bounds inclusive.
struct BBTreeBox
{
    IntRect rect;
    MeshNode* node = nullptr;
    int32_t left = -1;
    int32_t right = -1;

    bool IsLeaf() const { return node != nullptr; }
    // Point in world units, tested in XZ after conversion to integers.
    bool Contains(DazazEngine::Vector3 p) const;

    static BBTreeBox FromNode(MeshNode* node);
    static BBTreeBox FromRect(IntRect rect);
    static void DefineClass(ro2ded::ClassBuilder<BBTreeBox>& c);
};

// Spatial index of mesh nodes in the horizontal plane. Every box lives in one
// growable array and refers to its children by index, so rebuilding or
// inserting allocates only when the array grows.
struct BBTree : System::Object
{
    System::ArrayOf<BBTreeBox>* boxes = nullptr;
    int32_t count = 0;

    BBTree();

    void Clear() { count = 0; }
    void EnsureCapacity(int32_t n);
    int32_t GetBox(MeshNode* node);
    int32_t GetBox(IntRect rect);
    void RebuildFrom(System::ArrayOf<MeshNode*>* nodes);
    void Insert(MeshNode* node);
    DazazEngine::Rect GetSize();

    NNInfo Query(DazazEngine::Vector3 p, NearestNodeConstraint* constraint);
    NNInfo QueryCircle(DazazEngine::Vector3 p, float radius, NearestNodeConstraint* constraint);
    NNInfo QueryClosest(DazazEngine::Vector3 p, NearestNodeConstraint* constraint, float& distance);
    NNInfo QueryClosest(DazazEngine::Vector3 p, NearestNodeConstraint* constraint, float& distance, NNInfo previous);
    NNInfo QueryClosestXZ(DazazEngine::Vector3 p, NearestNodeConstraint* constraint, float& distance, NNInfo previous);
    MeshNode* QueryInside(DazazEngine::Vector3 p, NearestNodeConstraint* constraint);
    void OnDrawGizmos();

    static IntRect NodeBounds(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to);
    static int32_t SplitByX(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to, int32_t divider);
    static int32_t SplitByZ(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to, int32_t divider);
    static IntRect ExpandToContain(IntRect r, IntRect r2) { return IntRect::Union(r, r2); }
    static int64_t ExpansionRequired(IntRect r, IntRect r2);
    static int64_t RectArea(IntRect r);
    static bool RectIntersectsCircle(IntRect r, DazazEngine::Vector3 p, float radius);
    static bool NodeIntersectsCircle(MeshNode* node, DazazEngine::Vector3 p, float radius);

    static void DefineClass(ro2ded::ClassBuilder<BBTree>& c);

private:
    int32_t RebuildFromInternal(System::ArrayOf<MeshNode*>* nodes, int32_t from, int32_t to, bool splitByX);
    void SearchBox(int32_t box, DazazEngine::Vector3 p, NearestNodeConstraint* constraint, NNInfo& result);
    void SearchBoxCircle(int32_t box, DazazEngine::Vector3 p, float radius, NearestNodeConstraint* constraint,
                         NNInfo& result);
    void SearchBoxClosest(int32_t box, DazazEngine::Vector3 p, float& distance, NearestNodeConstraint* constraint,
                          NNInfo& result);
    void SearchBoxClosestXZ(int32_t box, DazazEngine::Vector3 p, float& distance, NearestNodeConstraint* constraint,
                            NNInfo& result);
    MeshNode* SearchBoxInside(int32_t box, DazazEngine::Vector3 p, NearestNodeConstraint* constraint);
    void DrawBox(int32_t box, int32_t depth);
};
} // namespace Pathfinding
