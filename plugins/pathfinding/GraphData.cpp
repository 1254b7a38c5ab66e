/*
 * Keeps the array of navigation graphs and finds, creates, adds and removes graphs in it. A
 * graph's slot number is its identity, since nodes carry it and GetGraph looks it up, so removal
 * leaves a null slot and addition fills the first such slot before growing the array. Code that
 * walks the array must therefore skip nulls, and code that changes it must call UpdateShortcuts
 * afterwards. Queries come in two forms: lazy sequences that read the array while they are walked,
 * and arrays filled at once.
 */
#include "plugins/pathfinding/GraphData.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "managed/engine/TextAsset.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/LayeredGridGraph.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace Pathfinding
{
// Walks the collection's array afresh at every step, so a walk sees the array
// being replaced meanwhile.
struct GraphSequenceEnumerator : System::Object
{
    GraphData* data = nullptr;
    System::Type* type = nullptr;
    // Decides which graphs the walk yields. It is called with non-null graphs only, and type is
    // passed through to it unchanged.
    bool (*keep)(NavigationGraph*, System::Type*) = nullptr;
    NavigationGraph* current = nullptr;
    // Index of the slot to look at next, not of the current graph. It carries over when the array
    // is replaced, so the walk goes on at the same slot number in the new array.
    int32_t next = 0;
    bool started = false;
    // Once set it stays set, so graphs added after the walk has finished do not revive it.
    bool ended = false;

    bool MoveNextImpl()
    {
        if (!started)
        {
            // The array is first looked at on the first step, not when the walk is made, so graphs
            // that arrive in between are still seen.
            started = true;
            // A walk that starts without an array stays empty.
            ended = data->graphs == nullptr;
        }
        while (!ended)
        {
            // Read once per round, so that the length test and the access below concern the same
            // array.
            System::ArrayOf<NavigationGraph*>* graphs = data->graphs;
            if (graphs == nullptr || next >= graphs->get_Length())
                break;
            // The index moves on before the graph is tested, so empty and rejected slots are
            // passed over and the next call resumes behind the graph just yielded.
            NavigationGraph* graph = graphs->Data()[next++];
            if (graph != nullptr && keep(graph, type))
            {
                current = graph;
                return true;
            }
        }
        // Reached by running out of slots or by the array becoming null; current is cleared so
        // that a finished walk does not keep a graph reachable.
        ended = true;
        current = nullptr;
        return false;
    }
    // Null before the first step and after the last.
    System::Object* get_CurrentImpl() { return current; }
    // A walk cannot be rewound; asking the sequence for another enumerator starts over.
    void ResetImpl() { ro2ded::RaiseNotSupportedException(); }

    static void DefineClass(ro2ded::ClassBuilder<GraphSequenceEnumerator>& c);
};

struct GraphSequence : System::Object
{
    // The sequence stores the question, not the answer: no graph is looked at until an enumerator
    // takes its first step.
    GraphData* data = nullptr;
    System::Type* type = nullptr;
    bool (*keep)(NavigationGraph*, System::Type*) = nullptr;

    System::Collections::IEnumerator* GetEnumeratorImpl()
    {
        // Each call makes its own walk with its own position, so one sequence can be walked
        // repeatedly or by nested loops.
        auto* walk = ro2ded::New<GraphSequenceEnumerator>();
        walk->data = data;
        walk->type = type;
        walk->keep = keep;
        return ro2ded::AsInterface<System::Collections::IEnumerator>(walk);
    }

    static void DefineClass(ro2ded::ClassBuilder<GraphSequence>& c);
};

// The walk is reached through the IEnumerator slots bound here, so a change to a method's
// signature has to match its slot.
void GraphSequenceEnumerator::DefineClass(ro2ded::ClassBuilder<GraphSequenceEnumerator>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphData/GraphWalk")
        .Sealed()
        .Implements<IEnumerator>()
        .Override(IEnumerator::MoveNextSlot, &GraphSequenceEnumerator::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &GraphSequenceEnumerator::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &GraphSequenceEnumerator::ResetImpl);
}

void GraphSequence::DefineClass(ro2ded::ClassBuilder<GraphSequence>& c)
{
    typedef System::Collections::IEnumerable IEnumerable;
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphData/GraphSequence")
        .Sealed()
        .Implements<IEnumerable>()
        .Override(IEnumerable::GetEnumeratorSlot, &GraphSequence::GetEnumeratorImpl);
}

// Compares classes for equality, so a graph of a derived class is not found under its base type.
// The graph must not be null; the callers test that first.
bool GraphDataExactType(NavigationGraph* graph, System::Type* type)
{
    return ro2ded::GetObjectClass(graph) == System::Type::GetClass(type);
}

// The unnamed type parameter only makes the function fit the keep pointer; its callers pass null
// for it.
bool GraphDataUpdatable(NavigationGraph* graph, System::Type*)
{
    return ro2ded::IsInstance(graph, ro2ded::ClassOf<UpdatableGraph>());
}

bool GraphDataLinecast(NavigationGraph* graph, System::Type*)
{
    return ro2ded::IsInstance(graph, ro2ded::ClassOf<LinecastGraph>());
}

// Built on the first call and shared by all later ones. FindGraphTypes stores this same array in
// graphTypes, so writing to it through one collection would change it for the others.
System::ArrayOf<System::Type*>* GraphData::DefaultGraphTypes()
{
    // The graph kinds, in their fixed order.
    static System::ArrayOf<System::Type*>* const types = []
    {
        auto* array = System::ArrayOf<System::Type*>::New(5);
        array->Data()[0] = System::Type::Of<GridGraph>();
        array->Data()[1] = System::Type::Of<PointGraph>();
        array->Data()[2] = System::Type::Of<NavmeshGraph>();
        array->Data()[3] = System::Type::Of<RecastGraph>();
        array->Data()[4] = System::Type::Of<LayeredGridGraph>();
        // The array is held by a native static, so the handle is what keeps it reachable for the
        // garbage collector. It is never released here, as the array is kept for good.
        ro2ded::GCHandleNew(array, false);
        return array;
    }();
    return types;
}

GraphData* GraphData::GetActive()
{
    return AstarPath::active != nullptr ? AstarPath::active->data : nullptr;
}

// Each shortcut gets the first graph of exactly its class in slot order, or null if there is none.
// With slots null, A, B, where A and B are both recast graphs, recastGraph is A; once A is removed
// it becomes B. The exact class match is what makes the casts valid.
void GraphData::UpdateShortcuts()
{
    navmeshGraph = static_cast<NavmeshGraph*>(FindGraphOfType(System::Type::Of<NavmeshGraph>()));
    gridGraph = static_cast<GridGraph*>(FindGraphOfType(System::Type::Of<GridGraph>()));
    layeredGridGraph = static_cast<LayeredGridGraph*>(FindGraphOfType(System::Type::Of<LayeredGridGraph>()));
    recastGraph = static_cast<RecastGraph*>(FindGraphOfType(System::Type::Of<RecastGraph>()));
    pointGraph = static_cast<PointGraph*>(FindGraphOfType(System::Type::Of<PointGraph>()));
}

NavigationGraph* GraphData::FindGraphOfType(System::Type* type)
{
    if (graphs == nullptr)
        return nullptr;
    for (NavigationGraph* graph : *graphs)
        if (graph != nullptr && GraphDataExactType(graph, type))
            return graph;
    return nullptr;
}

System::Collections::IEnumerable* GraphData::FilteredGraphs(bool (*keep)(NavigationGraph*, System::Type*),
                                                            System::Type* type)
{
    // Nothing is filtered here. The sequence holds on to this collection and sees graphs added or
    // removed before or during the walk; KeptGraphs is the fixed counterpart.
    auto* sequence = ro2ded::New<GraphSequence>();
    sequence->data = this;
    sequence->type = type;
    sequence->keep = keep;
    return ro2ded::AsInterface<System::Collections::IEnumerable>(sequence);
}

System::Collections::IEnumerable* GraphData::FindGraphsOfType(System::Type* type)
{
    return FilteredGraphs(&GraphDataExactType, type);
}

System::Collections::IEnumerable* GraphData::GetUpdatableGraphs()
{
    return FilteredGraphs(&GraphDataUpdatable, nullptr);
}

System::Collections::IEnumerable* GraphData::GetLinecastGraphs()
{
    return FilteredGraphs(&GraphDataLinecast, nullptr);
}

System::ArrayOf<NavigationGraph*>* GraphData::KeptGraphs(bool (*keep)(NavigationGraph*, System::Type*),
                                                         System::Type* type)
{
    // Counts first and fills second, so that the array has exactly the right size. This needs keep
    // to give the same answers in both passes and the graphs to stay unchanged in between.
    int32_t count = 0;
    if (graphs != nullptr)
        for (NavigationGraph* graph : *graphs)
            if (graph != nullptr && keep(graph, type))
                ++count;
    // Without a graph array the result is an empty array, not null, so callers can loop over it
    // directly.
    auto* kept = System::ArrayOf<NavigationGraph*>::New(count);
    int32_t at = 0;
    if (graphs != nullptr)
        for (NavigationGraph* graph : *graphs)
            if (graph != nullptr && keep(graph, type))
                (*kept)[at++] = graph;
    return kept;
}

System::ArrayOf<NavigationGraph*>* GraphData::FindGraphsOfTypeArray(System::Type* type)
{
    return KeptGraphs(&GraphDataExactType, type);
}

System::ArrayOf<NavigationGraph*>* GraphData::GetUpdatableGraphsArray()
{
    return KeptGraphs(&GraphDataUpdatable, nullptr);
}

System::ArrayOf<NavigationGraph*>* GraphData::GetLinecastGraphsArray()
{
    return KeptGraphs(&GraphDataLinecast, nullptr);
}

void GraphData::FindGraphTypes()
{
    // Lookups by type or name search this list, so until it is set AddGraphOfType, AddGraphByName
    // and GetGraphType find nothing.
    graphTypes = DefaultGraphTypes();
}

// Makes a graph without adding it: it gets the active manager but no slot, and Awake is not
// called. AddGraph does the rest.
NavigationGraph* GraphData::CreateGraph(System::Type* type)
{
    RuntimeClass* klass = System::Type::GetClass(type);
    if (klass == nullptr)
        ro2ded::RaiseArgumentNullException("type");
    // Must come before the object is made, because the cast below is unchecked. An abstract class
    // passes the first test but cannot be instantiated, so it is refused as well.
    if (!ro2ded::IsAssignableFrom(ro2ded::ClassOf<NavigationGraph>(), klass) ||
        (klass->flags & ro2ded::kClassAbstract) != 0)
        ro2ded::RaiseArgumentException(
            (std::string(ro2ded::ToUtf8(type->get_FullName())) + " is not a graph type").c_str(), "type");
    auto* graph = static_cast<NavigationGraph*>(ro2ded::NewObject(klass));
    graph->manager = AstarPath::active;
    return graph;
}

// No search may read the array or the nodes while they change.
void GraphDataHoldSearches(bool flushWorkItems)
{
    // Without a manager or a path queue there is no search to wait for, so graphs can be changed
    // freely.
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr || astar->pathQueue == nullptr)
        return;
    // From inside a work item the others wait for that pass to finish them.
    if (flushWorkItems && !astar->processingWorkItems)
        astar->FlushWorkItems(false, true);
    // Runs whether or not work items were flushed, since searches have to stop in both cases.
    astar->BlockUntilPathQueueBlocked();
}

// Fills the first empty slot or else grows the array by one, so the graphs already present keep
// their slots. Adding D to A, null, C gives it index 1; adding E after that makes a four-slot
// array with E at index 3.
void GraphData::AddGraph(NavigationGraph* graph)
{
    ro2ded::NullCheck(graph);
    // Has to precede any write to the array or to the graph's fields. Pending work items are left
    // alone here, unlike in RemoveGraph.
    GraphDataHoldSearches(false);
    if (graphs != nullptr)
    {
        for (int32_t i = 0; i < graphs->get_Length(); ++i)
        {
            if (graphs->Data()[i] != nullptr)
                continue;
            graphs->Data()[i] = graph;
            graph->manager = AstarPath::active;
            graph->Awake();
            // The slot number is assigned after Awake in both branches, so Awake can use the
            // manager but must not count on graphIndex.
            graph->graphIndex = static_cast<uint32_t>(i);
            UpdateShortcuts();
            return;
        }
    }
    const int32_t length = graphs != nullptr ? graphs->get_Length() : 0;
    // The limit concerns slots, not live graphs. It is tested only when no slot is free, so a
    // collection at full length still accepts a graph in place of a removed one.
    if (length >= MaxGraphCount)
        ro2ded::RaiseInvalidOperationException(
            ("A graph collection holds at most " + std::to_string(MaxGraphCount) + " graphs").c_str());
    auto* grown = System::ArrayOf<NavigationGraph*>::New(length + 1);
    for (int32_t i = 0; i < length; ++i)
        grown->Data()[i] = graphs->Data()[i];
    grown->Data()[length] = graph;
    // The new array is complete before it is published, and the old one is left as it was, so a
    // walk that rereads graphs finds one or the other and no half-copied state.
    graphs = grown;
    UpdateShortcuts();
    graph->manager = AstarPath::active;
    graph->Awake();
    graph->graphIndex = static_cast<uint32_t>(length);
}

// Accepts only the types listed in graphTypes, while CreateGraph takes any concrete graph class.
// An unknown type is logged and answered with null instead of an exception.
NavigationGraph* GraphData::AddGraphOfType(System::Type* type)
{
    NavigationGraph* graph = nullptr;
    if (graphTypes != nullptr)
        for (System::Type* known : *graphTypes)
            if (known == type)
                graph = CreateGraph(known);
    if (graph == nullptr)
    {
        // type can be null on this path, so its name is read only after a test.
        const std::string name = type != nullptr ? ro2ded::ToUtf8(type->get_FullName()) : std::string("null");
        const int32_t count = graphTypes != nullptr ? graphTypes->get_Length() : 0;
        GameLog::LogError(System::String::New(("No graph of type '" + name + "' could be created: it is none of the " +
                                               std::to_string(count) + " known graph types")
                                                  .c_str()));
        return nullptr;
    }
    AddGraph(graph);
    return graph;
}

bool GraphData::RemoveGraph(NavigationGraph* graph)
{
    ro2ded::NullCheck(graph);
    // Pending work items are run first as well, since one of them may still concern the graph that
    // is about to be destroyed.
    GraphDataHoldSearches(true);
    graph->OnDestroy();
    if (graphs == nullptr)
        return false;
    for (int32_t i = 0; i < graphs->get_Length(); ++i)
    {
        if (graphs->Data()[i] != graph)
            continue;
        // The slot is emptied, not cut out. Removing B from A, B, C leaves A, null, C, so C keeps
        // index 2 and the indices stored in its nodes stay right.
        graphs->Data()[i] = nullptr;
        UpdateShortcuts();
        return true;
    }
    return false;
}

void GraphData::ClearGraphs()
{
    if (graphs == nullptr)
        return;
    for (NavigationGraph* graph : *graphs)
        if (graph != nullptr)
            graph->OnDestroy();
    // Dropping the whole array also drops the empty slots, so the next graph added starts again at
    // index 0. The shortcuts all become null in the call below.
    graphs = nullptr;
    UpdateShortcuts();
}

// Searches by identity and does not trust the graph's own graphIndex. A null graph raises an
// exception, while a graph from elsewhere is logged and answered with -1.
int32_t GraphData::GetGraphIndex(NavigationGraph* graph)
{
    if (graph == nullptr)
        ro2ded::RaiseArgumentNullException("graph");
    if (graphs != nullptr)
        for (int32_t i = 0; i < graphs->get_Length(); ++i)
            if (graphs->Data()[i] == graph)
                return i;
    GameLog::LogError(System::String::New("The graph is not in this graph collection"));
    return -1;
}

NavigationGraph* GraphData::GetGraph(GraphNode* node)
{
    if (node == nullptr || AstarPath::active == nullptr)
        return nullptr;
    // The lookup goes through the active manager's collection, whichever collection the caller has
    // at hand.
    GraphData* data = AstarPath::active->data;
    if (data == nullptr || data->graphs == nullptr)
        return nullptr;
    const uint32_t index = node->GetGraphIndex();
    // Guards against a node whose index lies beyond the present array, for instance after the
    // graphs were cleared and fewer were added. The slot itself may be empty, so null is also a
    // possible answer below.
    if (index >= static_cast<uint32_t>(data->graphs->get_Length()))
        return nullptr;
    return data->graphs->Data()[index];
}

// Short names are compared without their namespace.
bool GraphDataNameIs(System::Type* type, System::String* name)
{
    // The comparison is exact, including case, and a null on either side never matches, not even
    // another null.
    return type != nullptr && name != nullptr && ro2ded::ToUtf8(type->get_Name()) == ro2ded::ToUtf8(name);
}

// Answers null both for an unknown name and for a type list that has not been filled, so callers
// have to test the result.
System::Type* GraphData::GetGraphType(System::String* typeName)
{
    if (graphTypes != nullptr)
        for (System::Type* type : *graphTypes)
            if (GraphDataNameIs(type, typeName))
                return type;
    return nullptr;
}

NavigationGraph* GraphData::CreateGraphByName(System::String* typeName)
{
    const std::string name = typeName != nullptr ? ro2ded::ToUtf8(typeName) : std::string();
    GameLog::Log(System::String::New(("Creating a graph of type '" + name + "'").c_str()));
    // The graph is only created; use AddGraphByName to have it placed in the collection too.
    if (System::Type* type = GetGraphType(typeName))
        return CreateGraph(type);
    GameLog::LogError(System::String::New(("No graph type named '" + name + "' is known").c_str()));
    return nullptr;
}

NavigationGraph* GraphData::AddGraphByName(System::String* typeName)
{
    NavigationGraph* graph = nullptr;
    if (graphTypes != nullptr)
        for (System::Type* type : *graphTypes)
            if (GraphDataNameIs(type, typeName))
                graph = CreateGraph(type);
    if (graph == nullptr)
    {
        const std::string name = typeName != nullptr ? ro2ded::ToUtf8(typeName) : std::string();
        GameLog::LogError(System::String::New(("No graph type named '" + name + "' is known").c_str()));
        return nullptr;
    }
    // Only reached with a real graph, because AddGraph raises an exception on null.
    AddGraph(graph);
    return graph;
}
} // namespace Pathfinding

namespace Pathfinding
{
// Where managed code has overloads, differently named functions are registered under one name and
// told apart by their parameters: AddGraph covers AddGraph, AddGraphOfType and AddGraphByName. The
// queries that return arrays are not registered here; managed callers get the lazy sequences. A
// new field that is rebuilt on load needs the not-serialized flag, as the graph array and the
// shortcuts have.
void GraphData::DefineClass(ro2ded::ClassBuilder<GraphData>& c)
{
    // Stored inside the manager component: the graphs travel as their
    // archive text; the live graphs and their shortcuts are rebuilt on load.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphData")
        .Serializable()
        .Field("navmeshGraph", &GraphData::navmeshGraph, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("gridGraph", &GraphData::gridGraph, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("layeredGridGraph", &GraphData::layeredGridGraph, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("pointGraph", &GraphData::pointGraph, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("recastGraph", &GraphData::recastGraph, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("graphTypes", &GraphData::graphTypes, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("graphs", &GraphData::graphs, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("serializedData", &GraphData::serializedData)
        .Field("upgradeBytes", &GraphData::upgradeBytes)
        .Field("backupBytes", &GraphData::backupBytes)
        .Field("cacheAsset", &GraphData::cacheAsset)
        .Field("cacheAtStartup", &GraphData::cacheAtStartup)
        .Constructor<>()
        .Method("get_DefaultGraphTypes", &GraphData::DefaultGraphTypes)
        .Method("GetActive", &GraphData::GetActive)
        .Method("UpdateShortcuts", &GraphData::UpdateShortcuts)
        .Method("FindGraphOfType", &GraphData::FindGraphOfType)
        .Method("FindGraphsOfType", &GraphData::FindGraphsOfType)
        .Method("GetUpdatableGraphs", &GraphData::GetUpdatableGraphs)
        .Method("GetLinecastGraphs", &GraphData::GetLinecastGraphs)
        .Method("FindGraphTypes", &GraphData::FindGraphTypes)
        .Method("CreateGraph", &GraphData::CreateGraph)
        .Method("AddGraph", &GraphData::AddGraph)
        .Method("AddGraph", &GraphData::AddGraphOfType)
        .Method("RemoveGraph", &GraphData::RemoveGraph)
        .Method("ClearGraphs", &GraphData::ClearGraphs)
        .Method("GetGraphIndex", &GraphData::GetGraphIndex)
        .Method("GetGraph", &GraphData::GetGraph)
        .Method("GetGraphType", &GraphData::GetGraphType)
        .Method("CreateGraph", &GraphData::CreateGraphByName)
        .Method("AddGraph", &GraphData::AddGraphByName)
        .Method("SetData", &GraphData::SetData)
        .Method("GetData", &GraphData::GetData)
        .Method("SerializeGraphs", &GraphData::SerializeGraphs)
        .Method("SerializeGraphs", &GraphData::SerializeGraphsWith)
        .Method("SerializeGraphs", &GraphData::SerializeGraphsChecksum)
        .Method("Awake", &GraphData::Awake)
        .Method("LoadFromCache", &GraphData::LoadFromCache)
        .Method("DeserializeGraphs", &GraphData::DeserializeGraphsStored)
        .Method("DeserializeGraphs", &GraphData::DeserializeGraphs)
        .Method("DeserializeGraphsFromAsset", &GraphData::DeserializeGraphsFromAsset)
        .Method("DeserializeGraphsAdditive", &GraphData::DeserializeGraphsAdditive);
}
} // namespace Pathfinding
