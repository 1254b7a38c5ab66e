/*
 * Connects the pathfinding classes to the runtime's class registry. A constant built during static
 * initialisation hands over RegisterPathfindingClasses, which in turn gives the registry the
 * assembly name and the address of DefinePathfindingClasses. That last function passes the types,
 * in several batches, to DefineClasses. Control therefore runs from the bottom of the file to the
 * top, and each stage only passes on a function for the next. The long include list is there
 * because the batches name the types as template arguments.
 */
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PathfindingDebugger.h"

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/pathfinding/AdvancedSmooth.h"
#include "plugins/pathfinding/AgentQuadtree.h"
#include "plugins/pathfinding/AlternativePath.h"
#include "plugins/pathfinding/AnimatedLink.h"
#include "plugins/pathfinding/ArchiveChecksum.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/AvoidanceWorker.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/ByteArrayFill.h"
#include "plugins/pathfinding/CollisionTester.h"
#include "plugins/pathfinding/ConditionPath.h"
#include "plugins/pathfinding/CorridorPart.h"
#include "plugins/pathfinding/CorridorPath.h"
#include "plugins/pathfinding/CostBoundedPath.h"
#include "plugins/pathfinding/DebugLineMesh.h"
#include "plugins/pathfinding/EndingCondition.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/ExtraMesh.h"
#include "plugins/pathfinding/FieldMarkerAttribute.h"
#include "plugins/pathfinding/FloodPath.h"
#include "plugins/pathfinding/FunnelCorridor.h"
#include "plugins/pathfinding/FunnelModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/GraphEditorBase.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GraphUpdateScene.h"
#include "plugins/pathfinding/GraphUtilities.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/IPooledObject.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/IntRect.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/LayeredGridGraph.h"
#include "plugins/pathfinding/LayeredGridNode.h"
#include "plugins/pathfinding/Link.h"
#include "plugins/pathfinding/Link2.h"
#include "plugins/pathfinding/Link3.h"
#include "plugins/pathfinding/Link3Node.h"
#include "plugins/pathfinding/LinkTraversal.h"
#include "plugins/pathfinding/LockedPathStack.h"
#include "plugins/pathfinding/MeshNode.h"
#include "plugins/pathfinding/MultiTargetPath.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/NavmeshAddition.h"
#include "plugins/pathfinding/NavmeshCut.h"
#include "plugins/pathfinding/NavmeshCutUpdater.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/NavmeshTileCutter.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/OpenListHeap.h"
#include "plugins/pathfinding/PathMath.h"
#include "plugins/pathfinding/PathfindingArrays.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/PolygonMath.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/RVONavmesh.h"
#include "plugins/pathfinding/RVOObstacleBase.h"
#include "plugins/pathfinding/RVOSimulator.h"
#include "plugins/pathfinding/RVOSquareObstacle.h"
#include "plugins/pathfinding/RandomEndPath.h"
#include "plugins/pathfinding/RaycastSimplifier.h"
#include "plugins/pathfinding/RecastMeshObj.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"
#include "plugins/pathfinding/RichAI.h"
#include "plugins/pathfinding/SceneObjectJsonConverter.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/SectionProfiler.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/SimpleSmoothModifier.h"
#include "plugins/pathfinding/StopwatchProfile.h"
#include "plugins/pathfinding/TagMaskPair.h"
#include "plugins/pathfinding/TextureNodeData.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/UniqueId.h"
#include "plugins/pathfinding/VectorMath.h"
#include "plugins/pathfinding/VelocityObstacle.h"
#include "plugins/pathfinding/VelocityScratch.h"
#include "plugins/pathfinding/VoxelGrid.h"
#include "plugins/pathfinding/VoxelHelpers.h"
#include "plugins/pathfinding/Voxelizer.h"
#include "plugins/pathfinding/recast/CapsuleCache.h"
#include "plugins/pathfinding/recast/NavmeshTile.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace pathfinding_assembly
{
// A new managed type has to be added to one of these lists by hand. Leaving it out is not a
// compile error: its DefineClass still builds, but nothing in this function passes the type on.
// The calls run in the order written, so the types of an earlier batch are handed over before
// those of a later one.
void DefinePathfindingClasses()
{
    // The basic batch: integer points, paths, nodes, search state, constraints and the AstarPath
    // component, which later batches build upon. One header can supply several entries, as
    // PathMath.h does for PathMath and AstarSplines. Others, such as PathNode, have no include of
    // their own above and arrive through another header, so removing an include that looks spare
    // can break a list far from it.
    ro2ded::DefineClasses<
        Pathfinding::Int3, Pathfinding::Int2, Pathfinding::IntRect, Pathfinding::GraphDebugColors, Pathfinding::Path,
        Pathfinding::LockedPathStack, Pathfinding::TagMaskPair, Pathfinding::VectorMath, Pathfinding::PolygonMath,
        Pathfinding::VoxelHelpers, Pathfinding::PathMath, Pathfinding::AstarSplines, Pathfinding::FieldMarkerAttribute,
        Pathfinding::ValueFieldMarkerAttribute, Pathfinding::ByteArrayFill, Pathfinding::PathfindingArrays,
        Pathfinding::SectionProfiler, Pathfinding::StopwatchProfile, Pathfinding::ScanProgress, Pathfinding::GraphNode,
        Pathfinding::IPooledObject, Pathfinding::NodeVisitor, Pathfinding::NodeVisitorCancelable,
        Pathfinding::GraphBinaryContext, Pathfinding::PathNode, Pathfinding::OpenListHeap, Pathfinding::SearchContext,
        Pathfinding::NearestNodeConstraint, Pathfinding::StartAreaConstraint, Pathfinding::NNInfo,
        Pathfinding::GraphHitInfo, Pathfinding::AstarPath, Pathfinding::PathThreadInfo, Pathfinding::OnVoidDelegate,
        Pathfinding::OnPathDelegate, Pathfinding::PathWait, Pathfinding::PointToPointPath, Pathfinding::EndingCondition,
        Pathfinding::CostLimitCondition, Pathfinding::EndNodeCondition, Pathfinding::ProximityCondition,
        Pathfinding::CostBoundedPath, Pathfinding::ISeekerModifier, Pathfinding::Seeker, Pathfinding::SeekerModifier,
        Pathfinding::UniqueId, Pathfinding::ArchiveChecksum, Pathfinding::MeshNode, Pathfinding::PointNode,
        Pathfinding::BBTreeBox, Pathfinding::BBTree, Pathfinding::NavmeshVertexSource, Pathfinding::TriangleMeshNode,
        Pathfinding::GraphUtilities>();
    // Graphs, their serialisation and the update machinery. Template arguments must be concrete
    // types, so a generic collection is listed with its arguments filled in: the dictionary from
    // int32_t to GraphNode* is one entry, and a dictionary with other arguments needs another, as
    // the batch ending in a GraphNode* to GraphNode* dictionary shows. Nested types such as
    // PointGraph::CellMap need their own entry too; naming the enclosing type doesn't bring them
    // in.
    ro2ded::DefineClasses<
        Pathfinding::NavigationGraph, Pathfinding::UpdatableGraph, Pathfinding::LinecastGraph,
        Pathfinding::NavmeshGraph, Pathfinding::ScanStatusCallback, Pathfinding::OnGraphDelegate,
        Pathfinding::OnScanDelegate, Pathfinding::GraphData, Pathfinding::PointGraph, Pathfinding::PointGraph::CellMap,
        Pathfinding::GraphModifier, Pathfinding::GraphSerializerOptions, Pathfinding::GraphEditorBase,
        Pathfinding::PersistentObjectId, Pathfinding::BlockingPathQueue, Pathfinding::QueueTerminatedException,
        Pathfinding::UpdateShape, Pathfinding::GraphUpdateObject, Pathfinding::GraphUpdateScene, Pathfinding::Link,
        Pathfinding::DebugLineMesh, Pathfinding::WorkItemUpdate, Pathfinding::WorkItem, Pathfinding::GUOSingle,
        Pathfinding::PathCoroutine, Pathfinding::GraphUpdateUtilities,
        System::Collections::Generic::Dictionary<int32_t, Pathfinding::GraphNode*>>();
    // Link types and the corridor that is followed across them. Link2 and Link3 each have a nested
    // Registry with an entry of its own.
    ro2ded::DefineClasses<Pathfinding::Link2, Pathfinding::Link2::Registry, Pathfinding::Link3Node, Pathfinding::Link3,
                          Pathfinding::Link3::Registry, Pathfinding::CorridorPart, Pathfinding::LinkTraversal,
                          Pathfinding::FunnelCorridor, Pathfinding::CorridorPath>();
    // RepathLoop and LinkRoutine are nested in RichAI, so the full definition of RichAI must be
    // visible here; a forward declaration would not do.
    ro2ded::DefineClasses<Pathfinding::AnimatedLinkClip, Pathfinding::AnimatedLink, Pathfinding::RichAI,
                          Pathfinding::RichAI::RepathLoop, Pathfinding::RichAI::LinkRoutine>();
    // Ordered so that each type follows the ones it uses: PoolStatsLine holds two
    // PoolCountCallback delegates, and PathfindingDebugger holds samples and lines. GraphSample
    // and PoolStatsLine are namespace-level structs in C++, yet their DefineClass gives them names
    // nested under PathfindingDebugger, so the C++ spelling in this list is not always the
    // registered one.
    ro2ded::DefineClasses<Pathfinding::GraphSample, Pathfinding::PoolCountCallback, Pathfinding::PoolStatsLine,
                          Pathfinding::PathfindingDebugger>();
    // Path modifiers, the special path kinds and the grid graphs. The more general entries come
    // first, for instance ModifierComponent before EndpointModifier, Turn before TurnConstructor
    // and AdvancedSmooth, and GridNodeBase before GridNode and GridGraph. Keep to that when
    // inserting a type.
    ro2ded::DefineClasses<Pathfinding::ModifierComponent, Pathfinding::EndpointModifier,
                          Pathfinding::SimpleSmoothModifier, Pathfinding::FunnelModifier, Pathfinding::ConditionPath,
                          Pathfinding::FloodSearchPath, Pathfinding::FloodTracePath, Pathfinding::FloodReachConstraint,
                          Pathfinding::RandomEndPath, Pathfinding::EscapePath, Pathfinding::Turn,
                          Pathfinding::TurnConstructor, Pathfinding::SingleArcTurn, Pathfinding::FixedRadiusTurn,
                          Pathfinding::AdvancedSmooth, Pathfinding::AlternativePath, Pathfinding::RaycastSimplifier,
                          Pathfinding::MultiTargetPath, Pathfinding::LandmarkHeuristic, Pathfinding::CollisionTester,
                          Pathfinding::TextureNodeData, Pathfinding::GridNodeBase, Pathfinding::GridNode,
                          Pathfinding::GridGraph, Pathfinding::LayeredGridNode, Pathfinding::LayerSpan,
                          Pathfinding::LayerCell, Pathfinding::LayeredGridGraph, Pathfinding::LayeredGridGraphUpdate,
                          System::Collections::Generic::Dictionary<Pathfinding::GraphNode*, Pathfinding::GraphNode*>>();
    // The voxel and recast side, listed roughly along the path of the data: spans and cells, then
    // the voxel grid, contours and mesh, then tiles and RecastGraph, and last the components and
    // helpers that add to or cut the navmesh.
    ro2ded::DefineClasses<Pathfinding::LinkedSpan, Pathfinding::CompactCell, Pathfinding::CompactSpan,
                          Pathfinding::SpanNode, Pathfinding::VoxelCell, Pathfinding::VoxelGrid, Pathfinding::ExtraMesh,
                          Pathfinding::RelevantGraphSurface, Pathfinding::RegionContour, Pathfinding::ContourSet,
                          Pathfinding::VoxelMesh, Pathfinding::Voxelizer, Pathfinding::NavmeshTile,
                          Pathfinding::CapsuleCache, Pathfinding::RecastGraph, Pathfinding::RecastObjectTreeBox,
                          Pathfinding::RecastObjectTree, Pathfinding::RecastMeshObj, Pathfinding::NavmeshAddition,
                          Pathfinding::NavmeshCutDelegate, Pathfinding::NavmeshCut, Pathfinding::TileTemplate,
                          Pathfinding::NavmeshTileCutter, Pathfinding::NavmeshCutUpdater>();
    // Local avoidance. AgentQuadtree::Node stands before its enclosing AgentQuadtree, while
    // Link2::Registry stands after Link2, so the lists follow no fixed rule for nested types.
    ro2ded::DefineClasses<Pathfinding::ObstacleCorner, Pathfinding::AvoidanceAgent, Pathfinding::AgentQuadtree::Node,
                          Pathfinding::AgentQuadtree, Pathfinding::AvoidanceSimulation, Pathfinding::VelocityObstacle,
                          Pathfinding::VelocityScratch, Pathfinding::AvoidanceWorker, Pathfinding::RVOSimulator,
                          Pathfinding::RVOController, Pathfinding::RVOObstacleBase, Pathfinding::RVOSquareObstacle,
                          Pathfinding::RVONavmesh>();
}

// The unnamed pointer parameter is there to fit the callback signature that the registration
// object takes; its value is ignored.
void RegisterPathfindingClasses(void*)
{
    // Passes the address of DefinePathfindingClasses and does not call it, so no class is defined
    // by this line itself; the registry decides when the lists run. The assembly name is the same
    // constant that the DefineClass functions give to their builders, which keeps the two
    // spellings from drifting apart.
    ro2ded::RegisterAssembly(Pathfinding::kPathfindingAssembly, &DefinePathfindingClasses);
}

// The constructor of this constant is the whole effect; nothing reads it afterwards. Being const
// at namespace scope it has internal linkage, so no other source file can refer to it. If this
// object file is put in a static library, something else must cause the linker to pull it in, or
// the constructor never runs and the assembly stays unregistered. The null argument means that
// only one callback is supplied.
const InitCleanupRegistration kRegistration(&RegisterPathfindingClasses, nullptr, 0);
} // namespace pathfinding_assembly
