// GraphData: saving the collection to archive bytes and loading it back,
// replacing the graphs or adding to them.
#include <string>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "managed/engine/TextAsset.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/UniqueId.h"

namespace Pathfinding
{
// Saving and loading hold the manager's path searches first, so nothing
// runs without one.
void GraphDataRequireManager()
{
    // The check comes before the hold, so a call without a manager raises before any graph or
    // stored data is touched. The load methods call this outside their try blocks, so this error
    // reaches their caller instead of ending as a logged warning.
    if (AstarPath::active == nullptr)
        ro2ded::RaiseInvalidOperationException("Graphs are saved and loaded through an active pathfinding manager");
    GraphDataHoldSearches(false);
}

// Copies serializer output into a managed array of the same length. An empty vector gives a
// zero-length array, not null.
System::ArrayOf<uint8_t>* GraphDataManagedBytes(const std::vector<uint8_t>& bytes)
{
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return array;
}

// Every node of every graph in the array carries its slot as graph index.
void GraphDataSetNodeGraphIndices(System::ArrayOf<NavigationGraph*>* graphs)
{
    // An empty slot is skipped but still counts, so numbers follow the slot and not the order of
    // live graphs. With slots A, null, B, the nodes of B get index 2.
    for (int32_t i = 0; i < graphs->get_Length(); ++i)
        if (NavigationGraph* graph = graphs->Data()[i])
            graph->ForEachNode([&](GraphNode* node) { node->SetGraphIndex(static_cast<uint32_t>(i)); });
}

// Graphs a failed load made release their nodes again.
void GraphDataDiscard(System::ArrayOf<NavigationGraph*>* graphs, int32_t from)
{
    // The array is null when the load failed before there was one to hand over. The from argument
    // protects the graphs in front of it, which the live collection still uses.
    if (graphs == nullptr)
        return;
    for (int32_t i = from; i < graphs->get_Length(); ++i)
        if (NavigationGraph* graph = graphs->Data()[i])
            graph->OnDestroy();
}

// Passing null clears the stored text, after which GetData returns null and a stored load does
// nothing.
void GraphData::SetData(System::ArrayOf<uint8_t>* bytes)
{
    serializedData = bytes != nullptr ? System::Convert::ToBase64String(bytes) : nullptr;
}

System::ArrayOf<uint8_t>* GraphData::GetData()
{
    // Bytes in the older form win over the base64 text and overwrite it. Clearing them afterwards
    // makes the move happen once, so later calls read the text alone. A zero-length array counts
    // as nothing to move.
    if (upgradeBytes != nullptr && upgradeBytes->get_Length() > 0)
    {
        SetData(upgradeBytes);
        upgradeBytes = nullptr;
    }
    // Malformed text raises here. DeserializeGraphsStored catches that, while other callers must
    // expect it.
    return serializedData != nullptr ? System::Convert::FromBase64String(serializedData) : nullptr;
}

System::ArrayOf<uint8_t>* GraphData::SerializeGraphs()
{
    return SerializeGraphsWith(GraphSerializerOptions::SettingsOnly());
}

System::ArrayOf<uint8_t>* GraphData::SerializeGraphsWith(GraphSerializerOptions* settings)
{
    // The checksum is a required output of the full form, and this shorter form drops it.
    uint32_t checksum = 0;
    return SerializeGraphsChecksum(settings, checksum);
}

System::ArrayOf<uint8_t>* GraphData::SerializeGraphsChecksum(GraphSerializerOptions* settings, uint32_t& checksum)
{
    GraphDataRequireManager();
    GraphSerializer serializer(this, settings);
    // The serializer is used in a fixed order: open, graphs, extra information, close. Closing
    // yields the finished bytes, and the checksum is read only after that.
    serializer.OpenSerialize();
    serializer.SerializeGraphs(graphs);
    serializer.SerializeExtraInfo();
    System::ArrayOf<uint8_t>* bytes = GraphDataManagedBytes(serializer.CloseSerialize());
    checksum = serializer.GetChecksum();
    return bytes;
}

void GraphData::Awake()
{
    // Starts from an empty array instead of null, so a load that fails or finds nothing still
    // leaves a usable collection.
    graphs = System::ArrayOf<NavigationGraph*>::New(0);
    if (graphTypes == nullptr)
        FindGraphTypes();
    // The cache is used only when it is both switched on and present. Otherwise the stored text is
    // the source.
    if (cacheAtStartup && DazazEngine::Object::ObjectToBool(cacheAsset))
        LoadFromCache();
    else
        DeserializeGraphsStored();
}

void GraphData::LoadFromCache()
{
    GraphDataRequireManager();
    if (!DazazEngine::Object::ObjectToBool(cacheAsset))
    {
        GameLog::LogError(System::String::New("The graph cache asset is missing; no graphs were loaded from it"));
        return;
    }
    DeserializeGraphs(cacheAsset->get_bytes());
    GraphModifier::TriggerEvent(GraphModifier::kPostCacheLoad);
}

void GraphData::DeserializeGraphsStored()
{
    System::ArrayOf<uint8_t>* bytes = nullptr;
    // Only the decoding is guarded here, because DeserializeGraphs handles its own managed errors.
    try
    {
        bytes = GetData();
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Damaged stored text loses nothing: the graphs stay as they are.
        GameLog::LogWarning(
            System::String::New((std::string("The stored graph data is not base64 text: ") + e.what()).c_str()));
        return;
    }
    // Null means that nothing was stored, which is a normal state and not reported.
    if (bytes != nullptr)
        DeserializeGraphs(bytes);
}

void GraphData::DeserializeGraphsFromAsset(DazazEngine::TextAsset* asset)
{
    if (DazazEngine::Object::ObjectToBool(asset))
        DeserializeGraphs(asset->get_bytes());
}

void GraphData::DeserializeGraphs(System::ArrayOf<uint8_t>* bytes)
{
    GraphDataRequireManager();
    // Tracks graphs that were read but are not yet part of the collection. While it is set, the
    // catch block must release them.
    System::ArrayOf<NavigationGraph*>* loaded = nullptr;
    try
    {
        // Raised inside the try block, so null input ends as a logged warning and the current
        // graphs stay.
        if (bytes == nullptr)
            ro2ded::RaiseArgumentNullException("bytes");
        if (graphTypes == nullptr)
            FindGraphTypes();
        GraphSerializer serializer(this);
        if (serializer.OpenDeserialize(bytes->Data(), static_cast<size_t>(bytes->get_Length())))
        {
            // Read into a new array and swap only when everything was read:
            // a damaged archive leaves the old graphs in place.
            loaded = serializer.DeserializeGraphs();
            serializer.DeserializeExtraInfo();
            // Nodes get their slot numbers before PostDeserialization, so that step already sees
            // the final indices.
            GraphDataSetNodeGraphIndices(loaded);
            serializer.PostDeserialization();
            serializer.CloseDeserialize();
            ClearGraphs();
            graphs = loaded;
            // From here the collection owns the graphs. Without this reset, an error in
            // UpdateShortcuts would make the catch block destroy graphs that are in use.
            loaded = nullptr;
            UpdateShortcuts();
        }
        else
            GameLog::Log(System::String::New(
                "The graph data is invalid or comes from an older storage version that is no longer supported"));
    }
    catch (const ro2ded::ManagedException& e)
    {
        GraphDataDiscard(loaded, 0);
        GameLog::LogWarning(
            System::String::New((std::string("Caught an error while loading graph data: ") + e.what()).c_str()));
        // Keeps a reference to the caller's array, not a copy. Data that OpenDeserialize rejects
        // takes the other branch and is not kept.
        backupBytes = bytes;
    }
}

// Appends the loaded graphs behind the present slots, so existing indices stay valid. With 3 slots
// in use and 2 graphs loaded, the new ones take slots 3 and 4.
void GraphData::DeserializeGraphsAdditive(System::ArrayOf<uint8_t>* bytes)
{
    GraphDataRequireManager();
    System::ArrayOf<NavigationGraph*>* combined = nullptr;
    int32_t existing = 0;
    try
    {
        if (bytes == nullptr)
            ro2ded::RaiseArgumentNullException("bytes");
        if (graphTypes == nullptr)
            FindGraphTypes();
        GraphSerializer serializer(this);
        if (!serializer.OpenDeserialize(bytes->Data(), static_cast<size_t>(bytes->get_Length())))
        {
            GameLog::Log(System::String::New("The graph data to add is invalid or comes from an older storage "
                                             "version that is no longer supported"));
            return;
        }
        existing = graphs != nullptr ? graphs->get_Length() : 0;
        // Must be set before the graphs are read, so the serializer numbers them from the first
        // free slot behind the existing ones.
        serializer.SetGraphIndexOffset(existing);
        System::ArrayOf<NavigationGraph*>* loaded = serializer.DeserializeGraphs();
        combined = System::ArrayOf<NavigationGraph*>::New(existing + loaded->get_Length());
        for (int32_t i = 0; i < existing; ++i)
            combined->Data()[i] = graphs->Data()[i];
        for (int32_t i = 0; i < loaded->get_Length(); ++i)
            combined->Data()[existing + i] = loaded->Data()[i];
        serializer.DeserializeExtraInfo();
        // Covers the existing graphs too, which simply receive the slot number they already have.
        GraphDataSetNodeGraphIndices(combined);
        serializer.PostDeserialization();
        serializer.CloseDeserialize();
        // The earlier graph of a clashing pair takes a fresh identity.
        for (int32_t i = 0; i < combined->get_Length(); ++i)
        {
            NavigationGraph* a = combined->Data()[i];
            if (a == nullptr)
                continue;
            // Looking only at later slots meets each pair once. If three graphs share X, the first
            // and the second each get a new identifier and the last keeps X. One match is enough,
            // since the graph no longer has the shared identifier afterwards.
            for (int32_t j = i + 1; j < combined->get_Length(); ++j)
            {
                NavigationGraph* b = combined->Data()[j];
                if (b == nullptr || a->GetGuid() != b->GetGuid())
                    continue;
                GameLog::LogWarning(System::String::New(
                    "Two graphs share one identifier (harmless when the same data is loaded twice); one gets a "
                    "new identifier"));
                a->SetGuid(UniqueId::NewId());
                break;
            }
        }
        // The collection is replaced as the last step, so an error before this line leaves the old
        // array in place.
        graphs = combined;
        combined = nullptr;
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Entries below existing are live graphs and must survive. With 3 existing slots, release
        // starts at slot 3.
        GraphDataDiscard(combined, existing);
        GameLog::LogWarning(
            System::String::New((std::string("Caught an error while adding graph data: ") + e.what()).c_str()));
    }
}
} // namespace Pathfinding
