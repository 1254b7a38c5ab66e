/*
 * Models a rectangle of the world as square cells, and keeps both the settings a scan reads and
 * the matrices, tables and nodes it derives from them. Changing a setting has no effect on the
 * derived values until GenerateMatrix or a scan runs. Steps that can be overridden have a static
 * slot, a method that calls through the slot, and an Impl method with this class's behaviour;
 * callers use the middle one so that an override is honoured. The protected helpers guard lookups
 * against a node array that does not fit the current width and depth.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/CollisionTester.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/IntRect.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/TextureNodeData.h"

namespace Pathfinding
{
struct UpdateShape;

// A rectangular grid of square cells over the world, one node per cell,
// each linked to up to eight neighbours. Directions: 0 (0,-1), 1 (+1,0),
// 2 (0,+1), 3 (-1,0), then the diagonals 4 (+1,-1), 5 (+1,+1), 6 (-1,+1),
// 7 (-1,-1); diagonal d lies between straight d - 4 and (d - 3) mod 4.
// The graph's matrix maps grid space (cell (x, z) is [x, x+1] x [z, z+1],
// y is height) to world space.
struct GridGraph : NavigationGraph
{
    typedef System::Collections::Generic::List<GraphNode*> NodeList;

    // The order of the values matters, as CalculateConnectionsImpl picks the hexagon case by
    // testing for a value above Eight.
    enum NeighbourMode : int32_t
    {
        Four = 0,
        Eight = 1,
        Six = 2,
    };

    // Neither side may hold more cells than this.
    static constexpr int32_t kMaxCellsPerSide = 1024;

    // Cell counts, worked out again from unclampedSize by each GenerateMatrix. A width or depth
    // set by hand lasts only if UpdateSizeFromWidthDepth is called next.
    int32_t width = 0;
    int32_t depth = 0;
    // Stretches the grid along its own X axis only, so a cell is nodeSize * aspectRatio wide and
    // nodeSize deep.
    float aspectRatio = 1.0f;
    // In degrees; its cosine is the factor by which the grid is squashed along a diagonal.
    float isometricAngle = 0.0f;
    // Makes a diagonal step cost as much as a straight one.
    bool uniformEdgeCosts = false;
    // Euler angles in degrees.
    DazazEngine::Vector3 rotation{0, 0, 0};
    // World position of the middle of the grid, not of cell (0, 0).
    DazazEngine::Vector3 center{0, 0, 0};
    // World size as configured. It may be negative or smaller than a node; size holds the
    // corrected value.
    DazazEngine::Vector2 unclampedSize{10, 10};
    // Side of a cell in world units. GenerateMatrix raises it when a side would otherwise need
    // more than 1024 cells.
    float nodeSize = 1.0f;
    CollisionTester* collision = nullptr;
    // Largest step between linked cells in world units, measured along maxClimbAxis; zero or less
    // removes the limit.
    float maxClimb = 0.4f;
    // 0 is X, 1 is Y, and any other value is taken as Z.
    int32_t maxClimbAxis = 1;
    // In degrees; 90 switches the slope handling off.
    float maxSlope = 90.0f;
    // Number of rings to wear off the walkable area, or to tag when erosionUseTags is set.
    int32_t erodeIterations = 0;
    bool erosionUseTags = false;
    // Must be above 0, and its sum with erodeIterations must stay below 32: a first tag of 1
    // allows up to 30 iterations. Otherwise erosion by tags logs an error and does nothing.
    int32_t erosionFirstTag = 1;
    // Linking is not supported: set together with a positive linkDistanceLimit, it raises an
    // exception once the scan has finished.
    bool linkAdjacentGrids = false;
    float linkDistanceLimit = 10.0f;
    int32_t neighbours = Eight;
    // In Eight mode, lets a diagonal link exist when just one of the two straight links beside it
    // is open; otherwise both must be.
    bool cutCorners = true;
    // In thousandths of a world unit, as it is subtracted from the integer node height before the
    // factor is applied.
    float heightPenaltyOffset = 0.0f;
    bool heightPenaltyEnabled = false;
    float heightPenaltyFactor = 1.0f;
    bool slopePenaltyEnabled = false;
    float slopePenaltyFactor = 100.0f;
    float slopePenaltyPower = 1.0f;
    // Makes the scan log an error, but the scan still goes ahead.
    bool rejectedOption = false;
    TextureNodeData* textureData = nullptr;
    // World size made positive and at least one node long on each side; the matrices and cell
    // counts are built from it.
    DazazEngine::Vector2 size{0, 0};
    // Index steps in the node array for each direction. They depend on width, so they are stale
    // after a width change until SetUpOffsetsAndCosts runs.
    System::ArrayOf<int32_t>* neighbourOffsets = nullptr;
    // Cost of a step in each direction, in thousandths of a world unit.
    System::ArrayOf<uint32_t>* neighbourCosts = nullptr;
    System::ArrayOf<int32_t>* neighbourXOffsets = nullptr;
    System::ArrayOf<int32_t>* neighbourZOffsets = nullptr;
    // Maps positions relative to the grid's centre, in unscaled units, to the world; the inherited
    // matrix counts in cells from the corner instead.
    DazazEngine::Matrix4x4 boundsMatrix = DazazEngine::Matrix4x4::Matrix4x4Identity();
    // Row by row, cell (x, z) at index z * width + x; null until a scan or load fills it.
    System::ArrayOf<GridNode*>* nodes = nullptr;

    // The directions Six mode visits, in order.
    static const int32_t hexagonDirections[6];

    GridGraph();

    int32_t get_width() const { return width; }
    void set_width(int32_t value) { width = value; }
    int32_t get_depth() const { return depth; }
    void set_depth(int32_t value) { depth = value; }
    DazazEngine::Vector2 get_size() const { return size; }
    void set_size(DazazEngine::Vector2 value) { size = value; }
    DazazEngine::Matrix4x4 get_boundsMatrix() const { return boundsMatrix; }
    void set_boundsMatrix(DazazEngine::Matrix4x4 value) { boundsMatrix = value; }

    void GenerateMatrix();
    void UpdateSizeFromWidthDepth();
    void RelocateGrid(DazazEngine::Vector3 newCenter, DazazEngine::Quaternion newRotation, float newNodeSize,
                      float newAspectRatio, float newIsometricAngle);
    Int3 GraphPointToWorld(int32_t x, int32_t z, float height);
    uint32_t GetConnectionCost(int32_t dir) const { return neighbourCosts->At(dir); }
    bool HasSlopeLimit() const;
    bool IsUniformGrid() { return IsUniformGridSlot(this); }
    void UnregisterFromNodes();
    void HandlePostScan(AstarPath* astar);
    static bool ApproximatelyEqual(float a, float b);

    // Scan, connections and erosion.
    static inline ro2ded::VirtualSlot<void()> SetUpOffsetsAndCostsSlot;
    static inline ro2ded::VirtualSlot<void(GridNode*, int32_t, int32_t, bool)> UpdateNodePositionCollisionSlot;
    static inline ro2ded::VirtualSlot<void()> ErodeWalkableAreaSlot;
    static inline ro2ded::VirtualSlot<void(int32_t, int32_t, int32_t, int32_t)> ErodeWalkableAreaRectSlot;
    static inline ro2ded::VirtualSlot<bool(GridNode*, GridNode*)> IsValidConnectionSlot;
    static inline ro2ded::VirtualSlot<void(int32_t, int32_t, GridNode*)> CalculateConnectionsSlot;
    static inline ro2ded::VirtualSlot<GraphNode*(GraphNode*, int32_t)> GetNeighbourAlongDirectionSlot;
    static inline ro2ded::VirtualSlot<bool()> IsUniformGridSlot;
    void SetUpOffsetsAndCosts() { SetUpOffsetsAndCostsSlot(this); }
    void UpdateNodePositionCollision(GridNode* node, int32_t x, int32_t z, bool resetPenalty)
    {
        UpdateNodePositionCollisionSlot(this, node, x, z, resetPenalty);
    }
    void ErodeWalkableArea() { ErodeWalkableAreaSlot(this); }
    void ErodeWalkableAreaRect(int32_t xmin, int32_t zmin, int32_t xmax, int32_t zmax)
    {
        ErodeWalkableAreaRectSlot(this, xmin, zmin, xmax, zmax);
    }
    bool IsValidConnection(GridNode* a, GridNode* b) { return IsValidConnectionSlot(this, a, b); }
    void CalculateConnections(int32_t x, int32_t z, GridNode* node) { CalculateConnectionsSlot(this, x, z, node); }
    // The array argument is ignored and the links are made from the graph's own nodes.
    void CalculateConnectionsIgnoring(System::ArrayOf<GridNode*>*, int32_t x, int32_t z, GridNode* node)
    {
        CalculateConnections(x, z, node);
    }
    static void CalculateConnectionsOf(GridNode* node);
    GraphNode* GetNeighbourAlongDirection(GraphNode* node, int32_t dir)
    {
        return GetNeighbourAlongDirectionSlot(this, node, dir);
    }

    void SetUpOffsetsAndCostsImpl();
    void UpdateNodePositionCollisionImpl(GridNode* node, int32_t x, int32_t z, bool resetPenalty);
    // Goes through the rectangle slot, so an override of that step also applies to erosion of the
    // whole grid.
    void ErodeWalkableAreaImpl() { ErodeWalkableAreaRect(0, 0, width, depth); }
    void ErodeWalkableAreaRectImpl(int32_t xmin, int32_t zmin, int32_t xmax, int32_t zmax);
    bool IsValidConnectionImpl(GridNode* a, GridNode* b);
    void CalculateConnectionsImpl(int32_t x, int32_t z, GridNode* node);
    GraphNode* GetNeighbourAlongDirectionImpl(GraphNode* node, int32_t dir);
    bool IsUniformGridImpl() { return true; }
    bool ErosionAnyFalseConnections(GridNode* node);
    GridNode* GetNodeConnection(GridNode* node, int32_t dir);
    GridNode* GetNodeConnectionAt(int32_t index, int32_t x, int32_t z, int32_t dir);
    bool HasNodeConnection(GridNode* node, int32_t dir);
    bool HasNodeConnectionAt(int32_t index, int32_t x, int32_t z, int32_t dir);
    void SetNodeConnection(GridNode* node, int32_t dir, bool value);
    void SetNodeConnectionAt(int32_t index, int32_t x, int32_t z, int32_t dir, bool value);
    bool CheckConnection(GridNode* node, int32_t dir);

    // Queries.
    DazazEngine::Vector3 ClampedPosition(GraphNode* node, int32_t x, int32_t z, float fx, float fz);
    NNInfo GetNearestGrid(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint);
    NNInfo GetNearestForceGrid(DazazEngine::Vector3 position, NearestNodeConstraint* constraint);
    NodeList* GetNodesInArea(DazazEngine::Bounds b);
    NodeList* GetNodesInArea(UpdateShape* shape);
    NodeList* GetNodesInAreaShape(DazazEngine::Bounds b, UpdateShape* shape);
    static void GetBoundsMinMax(DazazEngine::Bounds b, DazazEngine::Matrix4x4 m, DazazEngine::Vector3& min,
                                DazazEngine::Vector3& max);

    // Line casts.
    bool LinecastPlain(DazazEngine::Vector3 from, DazazEngine::Vector3 to, GraphNode* hint);
    bool LinecastHit(DazazEngine::Vector3 from, DazazEngine::Vector3 to, GraphNode* hint, GraphHitInfo& hit);
    bool LinecastTrace(DazazEngine::Vector3 from, DazazEngine::Vector3 to, GraphNode* hint, GraphHitInfo& hit,
                       NodeList* trace);
    bool SnappedLinecast(DazazEngine::Vector3 from, DazazEngine::Vector3 to, GraphNode* hint, GraphHitInfo& hit);
    bool ClipLineSegmentToBounds(DazazEngine::Vector3& a, DazazEngine::Vector3& b);
    // Signed despite the name: (1, 0) with (0, 1) gives 1, and swapping the two gives -1.
    static float CrossMagnitude(DazazEngine::Vector2 a, DazazEngine::Vector2 b) { return a.x * b.y - a.y * b.x; }

    // Area updates (always on the manager's own thread).
    int32_t GetUpdateThreading(GraphUpdateObject*) { return 0; }
    void PrepareUpdate(GraphUpdateObject*) {}
    void UpdateAreaGrid(GraphUpdateObject* update);

    // Overrides of the graph base.
    int32_t CountNodesGrid() { return nodes != nullptr ? nodes->get_Length() : 0; }
    void GetNodesGrid(NodeVisitorCancelable* visitor);
    void OnDestroyGrid();
    void ScanInternalGrid(ScanStatusCallback* status);
    void SerializeExtraInfoGrid(GraphBinaryContext* ctx);
    void DeserializeExtraInfoGrid(GraphBinaryContext* ctx);
    void PostDeserializationGrid();
    void DrawGizmosGrid(bool drawNodes);

    static void DefineClass(ro2ded::ClassBuilder<GridGraph>& c);

protected:
    // The cell of a position: clamped to the grid, with the unrounded
    // grid-space coordinates (cell centres at whole numbers).
    void CellOf(DazazEngine::Vector3 position, int32_t& cx, int32_t& cz, float& fx, float& fz);
    bool NodeArrayMatches() const
    {
        // Multiplied in 64 bits, because a large width and depth could wrap in 32 bits and match
        // by accident: 65536 * 65536 would come out as 0.
        return nodes != nullptr && static_cast<int64_t>(nodes->get_Length()) == static_cast<int64_t>(width) * depth;
    }
    // A node array of at least one cell that fits the settings: lookups
    // need a cell to clamp to (a grid of no cells has width or depth 0).
    bool HasCells() const { return width > 0 && depth > 0 && NodeArrayMatches(); }
    int32_t GraphIndexInActive();
    // Visits the cells of the square ring at Chebyshev distance w around
    // (cx, cz) inside the grid: the top row, the bottom row, then the left
    // and right columns. False when none of them lies inside.
    template <typename F> bool ForEachRingCell(int32_t cx, int32_t cz, int32_t w, F&& visit) const
    {
        bool anyInside = false;
        auto at = [&](int32_t x, int32_t z)
        {
            if (x < 0 || z < 0 || x >= width || z >= depth)
                return;
            anyInside = true;
            visit(x, z);
        };
        for (int32_t x = cx - w; x <= cx + w; ++x)
            at(x, cz + w);
        for (int32_t x = cx - w; x <= cx + w; ++x)
            at(x, cz - w);
        // The columns leave out the corners, which the rows have already visited. At w = 1 this
        // gives 3 + 3 + 1 + 1 = 8 cells; at w = 0 both rows are the centre cell, so it is visited
        // twice.
        for (int32_t z = cz - w + 1; z <= cz + w - 1; ++z)
            at(cx - w, z);
        for (int32_t z = cz - w + 1; z <= cz + w - 1; ++z)
            at(cx + w, z);
        // With the centre inside the grid, false means that every larger ring lies outside too, so
        // a growing search can stop.
        return anyInside;
    }
};

// Reads the slot for this node's graph index without a range check, so SetGraphIndex must have
// been given a registered graph's number first, as the scan does.
inline GridGraph* GridNode::Graph() const
{
    return gridGraphs->Data()[GetGraphIndex()];
}
} // namespace Pathfinding
