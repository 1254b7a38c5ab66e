#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/ExtraMesh.h"
#include "plugins/pathfinding/IntRect.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/Voxelizer.h"
#include "plugins/pathfinding/recast/CapsuleCache.h"
#include "plugins/pathfinding/recast/NavmeshTile.h"

namespace DazazEngine
{
struct Collider;
struct Terrain;
} // namespace DazazEngine

namespace Pathfinding
{
// The tiled navmesh built from the scene: geometry inside the graph bounds is
// collected as ExtraMeshes, voxelized tile by tile into triangle meshes whose
// triangles become nodes, and adjacent tiles are stitched along their shared
// borders. Vertex references are (tile slot << 12) | vertex.
struct RecastGraph : NavigationGraph
{
    enum RelevantSurfaceMode : int32_t
    {
        NotRequired = 0,
        RequiredInsideTile = 1,
        RequiredForAll = 2,
    };

    static constexpr int32_t kMaxTiles = 0x80000;
    // Bits 0-11 of a reference: a tile has fewer than this many vertices.
    static constexpr int32_t kVertexLimit = 4095;

    bool allowRuntimeRebuild = true;
    float agentRadius = 0.5f;
    float maxContourError = 2;
    float cellSize = 0.5f;
    float cellHeight = 0.01f;
    float agentHeight = 2;
    float maxClimb = 0.5f;
    float maxSlope = 30;
    float maxEdgeLength = 20;
    float minRegionArea = 3;
    int32_t tileSize = 128;
    int32_t tileSizeX = 128;
    int32_t tileSizeZ = 128;
    bool nearestSearchXZOnly = false;
    bool useTiles = false;
    bool scanEmpty = false;
    int32_t relevantSurfaceMode = NotRequired;
    bool rasterizeColliders = false;
    bool rasterizeMeshes = true;
    bool rasterizeTerrain = true;
    bool rasterizeTrees = true;
    float colliderDetail = 10;
    DazazEngine::Vector3 boundsCenter{0, 0, 0};
    DazazEngine::Vector3 boundsSize{100, 40, 100};
    int32_t layerMask = -1;
    System::Collections::Generic::List<System::String*>* tagMask = nullptr;
    bool showMeshOutline = true;
    bool showNodeConnections = false;
    int32_t terrainSampleSize = 3;
    Voxelizer* voxelizer = nullptr;
    int32_t tileXCount = 0;
    int32_t tileZCount = 0;
    System::ArrayOf<NavmeshTile*>* tiles = nullptr;
    bool batchUpdating = false;
    System::Collections::Generic::List<int32_t>* batchUpdatedTiles = nullptr;
    System::ArrayOf<int32_t>* boxTriangles = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* boxVertices = nullptr;
    System::Collections::Generic::List<CapsuleCache*>* capsuleCache = nullptr;

    RecastGraph();

    DazazEngine::Bounds GetBounds() const;

    // Vertex holder of its nodes.
    Int3 GetVertexOwn(int32_t ref);
    static int32_t GetTileIndex(int32_t ref) { return (ref >> 12) & 0x7FFFF; }
    int32_t GetVertexArrayIndexOwn(int32_t ref) { return ref & 0xFFF; }
    Int2 GetTileCoordinatesOwn(int32_t index);

    // Tile grid.
    System::ArrayOf<NavmeshTile*>* GetTiles() { return tiles; }
    DazazEngine::Bounds GetTileBounds(int32_t x, int32_t z, int32_t width, int32_t depth);
    DazazEngine::Bounds GetTileBoundsRect(IntRect r);
    Int2 GetTileCoordinatesAt(DazazEngine::Vector3 p);
    IntRect GetTouchingTiles(DazazEngine::Bounds b);
    IntRect GetTouchingTilesRound(DazazEngine::Bounds b);

    // Scanning.
    void ScanInternalOwn(ScanStatusCallback* status);
    void ScanTiled(ScanStatusCallback* status) { ScanAllTiles(status); }
    void ScanAllTiles(ScanStatusCallback* status);
    void OnDestroyOwn();
    void RelocateNodesOwn(DazazEngine::Matrix4x4 oldMatrix, DazazEngine::Matrix4x4 newMatrix);

    // A polygon-mesh vertex in voxels to Int3 world units.
    static Int3 VoxelToWorld(Int3 v, DazazEngine::Vector3 cellScale, DazazEngine::Vector3 origin)
    {
        return Int3::Add(Int3::MultiplyVector3(Int3::MultiplyInt(v, 1000), cellScale), Int3::FromVector3(origin));
    }
    // One tile from the collected geometry (the voxelizer holds the meshes).
    void BuildTileMesh(Voxelizer* vox, int32_t x, int32_t z);
    static NavmeshTile* NewEmptyTile(int32_t x, int32_t z);
    NavmeshTile* CreateTile(Voxelizer* vox, VoxelMesh mesh, int32_t x, int32_t z);
    void CreateNodeConnections(System::ArrayOf<TriangleMeshNode*>* nodes);

    // Stitching.
    void ConnectTiles(NavmeshTile* tile1, NavmeshTile* tile2);
    void ConnectTileWithNeighbours(NavmeshTile* tile);
    void RemoveConnectionsFromTile(NavmeshTile* tile);
    void RemoveConnectionsFromTo(NavmeshTile* a, NavmeshTile* b);

    // Run-time changes: graph updates over the touched tiles, and tiles
    // replaced by prepared meshes, singly or in a batch that defers the
    // stitching until it ends.
    int32_t CanUpdateAsyncOwn(GraphUpdateObject* update);
    void UpdateAreaInitOwn(GraphUpdateObject* update);
    void UpdateAreaOwn(GraphUpdateObject* update);
    void StartBatchTileUpdate();
    void EndBatchTileUpdate();
    void ReplaceTile(int32_t x, int32_t z, System::ArrayOf<Int3>* verts, System::ArrayOf<int32_t>* tris,
                     bool worldSpace);
    void ReplaceTile(int32_t x, int32_t z, int32_t w, int32_t d, System::ArrayOf<Int3>* verts,
                     System::ArrayOf<int32_t>* tris, bool worldSpace);

    // Scene geometry.
    bool CollectMeshes(DazazEngine::Bounds bounds, System::Collections::Generic::List<ExtraMesh>*& list);
    void SnapBoundsToScene();
    static void CollectSceneMeshes(DazazEngine::Bounds bounds,
                                   System::Collections::Generic::List<System::String*>* tagMask, int32_t layerMask,
                                   System::Collections::Generic::List<ExtraMesh>* list);
    // Every marked object in the box, with its marker's area.
    void CollectRecastMeshObjs(DazazEngine::Bounds bounds, System::Collections::Generic::List<ExtraMesh>* list);
    void CollectTerrainMeshes(DazazEngine::Bounds bounds, bool withTrees,
                              System::Collections::Generic::List<ExtraMesh>* list);
    void CollectTreeMeshes(DazazEngine::Terrain* terrain, System::Collections::Generic::List<ExtraMesh>* list);
    void CollectColliderMeshes(DazazEngine::Bounds bounds, System::Collections::Generic::List<ExtraMesh>* list);
    ExtraMesh RasterizeCollider(DazazEngine::Collider* collider);
    ExtraMesh RasterizeCollider(DazazEngine::Collider* collider, DazazEngine::Matrix4x4 m);
    // Terrain heights as rows of the heightmap width (H[r][c] at r * height + c),
    // values 0..1, turned into a height-field mesh of every s-th sample; the
    // terrain collection samples each scene terrain with it.
    static ExtraMesh TerrainMesh(const float* heights, int32_t heightmapWidth, int32_t heightmapHeight,
                                 int32_t sampleSize, DazazEngine::Vector3 heightmapScale, DazazEngine::Vector3 size,
                                 DazazEngine::Vector3 position);

    // Queries.
    void GetNodesOwn(NodeVisitorCancelable* visitor);
    NNInfo GetNearestOwn(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint);
    NNInfo GetNearestForceOwn(DazazEngine::Vector3 position, NearestNodeConstraint* constraint);
    GraphNode* PointOnNavmesh(DazazEngine::Vector3 position, NearestNodeConstraint* constraint);
    DazazEngine::Vector3 ClosestPointOnNode(TriangleMeshNode* node, DazazEngine::Vector3 position);
    bool ContainsPoint(TriangleMeshNode* node, DazazEngine::Vector3 position);
    // Segment casts over the tiles' triangles: true when the way leaves them.
    bool LinecastHit(DazazEngine::Vector3 origin, DazazEngine::Vector3 end, GraphNode* hint, GraphHitInfo& hit);
    bool LinecastPlain(DazazEngine::Vector3 origin, DazazEngine::Vector3 end);
    bool LinecastHint(DazazEngine::Vector3 origin, DazazEngine::Vector3 end, GraphNode* hint);
    bool LinecastTrace(DazazEngine::Vector3 origin, DazazEngine::Vector3 end, GraphNode* hint, GraphHitInfo& hit,
                       System::Collections::Generic::List<GraphNode*>* trace);

    // Persistence and drawing.
    void SerializeExtraInfoOwn(GraphBinaryContext* ctx);
    void DeserializeExtraInfoOwn(GraphBinaryContext* ctx);
    void DrawGizmosOwn(bool drawNodes);

    // The tiles of ring w around (tx, tz), in the order the nearest-node
    // search asks them: rows upwards, the left tile of a row first.
    template <typename F>
    static void VisitRing(int32_t tx, int32_t tz, int32_t w, int32_t xCount, int32_t zCount, F&& f)
    {
        for (int32_t z = std::max(tz - w, 0); z < std::min(tz + w + 1, zCount); z++)
        {
            const int32_t dx = std::abs(w - std::abs(z - tz));
            if (tx - dx >= 0 && !f(tx - dx, z))
                return;
            if (dx != 0 && tx + dx < xCount && !f(tx + dx, z))
                return;
        }
    }

    [[noreturn]] static void RaiseGraphError(const char* message);
    static void DefineClass(ro2ded::ClassBuilder<RecastGraph>& c);

private:
    // The nodes, box tree and inner connections of a tile whose vertices and
    // triangles are in place; its nodes carry graph index g.
    void CreateTileNodes(NavmeshTile* tile, int32_t g);
    // The graph index nodes of a tile carry while it is built.
    int32_t TemporaryGraphIndex() const;
    uint32_t OwnGraphIndex();
};
} // namespace Pathfinding
