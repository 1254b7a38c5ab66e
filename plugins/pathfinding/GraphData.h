#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
struct TextAsset;
}

namespace Pathfinding
{
struct GraphNode;
struct GraphSerializerOptions;
struct NavigationGraph;
struct GridGraph;
struct LayeredGridGraph;
struct NavmeshGraph;
struct PointGraph;
struct RecastGraph;

// The manager's graphs. A graph's slot is its graph index (stored in the top
// byte of its nodes' flags), so removing a graph empties its slot and never
// moves the others.
struct GraphData : System::Object
{
    // A node keeps its graph index in 8 bits.
    static constexpr int32_t MaxGraphCount = 255;

    NavmeshGraph* navmeshGraph = nullptr;
    GridGraph* gridGraph = nullptr;
    LayeredGridGraph* layeredGridGraph = nullptr;
    PointGraph* pointGraph = nullptr;
    RecastGraph* recastGraph = nullptr;
    System::ArrayOf<System::Type*>* graphTypes = nullptr;
    System::ArrayOf<NavigationGraph*>* graphs = nullptr;
    // Persistence: the archive as base64 text, bytes of an older storage
    // form, the bytes of the last failed replacing load, the start-up cache.
    System::String* serializedData = nullptr;
    System::ArrayOf<uint8_t>* upgradeBytes = nullptr;
    System::ArrayOf<uint8_t>* backupBytes = nullptr;
    DazazEngine::TextAsset* cacheAsset = nullptr;
    bool cacheAtStartup = false;

    GraphData() = default;

    static System::ArrayOf<System::Type*>* DefaultGraphTypes();
    static GraphData* GetActive();

    void UpdateShortcuts();
    NavigationGraph* FindGraphOfType(System::Type* type);
    System::Collections::IEnumerable* FindGraphsOfType(System::Type* type);
    System::Collections::IEnumerable* GetUpdatableGraphs();
    System::Collections::IEnumerable* GetLinecastGraphs();
    // The same three walks taken at once into arrays: the form scripts get,
    // since a script cannot walk a managed sequence.
    System::ArrayOf<NavigationGraph*>* FindGraphsOfTypeArray(System::Type* type);
    System::ArrayOf<NavigationGraph*>* GetUpdatableGraphsArray();
    System::ArrayOf<NavigationGraph*>* GetLinecastGraphsArray();
    void FindGraphTypes();
    NavigationGraph* CreateGraph(System::Type* type);
    void AddGraph(NavigationGraph* graph);
    NavigationGraph* AddGraphOfType(System::Type* type);
    bool RemoveGraph(NavigationGraph* graph);
    void ClearGraphs();
    int32_t GetGraphIndex(NavigationGraph* graph);
    static NavigationGraph* GetGraph(GraphNode* node);

    // Retired name-based forms.
    System::Type* GetGraphType(System::String* typeName);
    NavigationGraph* CreateGraphByName(System::String* typeName);
    NavigationGraph* AddGraphByName(System::String* typeName);

    // Persistence.
    void SetData(System::ArrayOf<uint8_t>* bytes);
    System::ArrayOf<uint8_t>* GetData();
    System::ArrayOf<uint8_t>* SerializeGraphs();
    System::ArrayOf<uint8_t>* SerializeGraphsWith(GraphSerializerOptions* settings);
    System::ArrayOf<uint8_t>* SerializeGraphsChecksum(GraphSerializerOptions* settings, uint32_t& checksum);
    void Awake();
    void LoadFromCache();
    void DeserializeGraphsStored();
    void DeserializeGraphsFromAsset(DazazEngine::TextAsset* asset);
    void DeserializeGraphs(System::ArrayOf<uint8_t>* bytes);
    void DeserializeGraphsAdditive(System::ArrayOf<uint8_t>* bytes);

    static void DefineClass(ro2ded::ClassBuilder<GraphData>& c);

private:
    System::Collections::IEnumerable* FilteredGraphs(bool (*keep)(NavigationGraph*, System::Type*), System::Type* type);
    System::ArrayOf<NavigationGraph*>* KeptGraphs(bool (*keep)(NavigationGraph*, System::Type*), System::Type* type);
};
// Makes the active manager (when it runs a path queue) stop its searches at a
// safe point, flushing its pending work items first when asked.
void GraphDataHoldSearches(bool flushWorkItems);
} // namespace Pathfinding
