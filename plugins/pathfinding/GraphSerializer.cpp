/*
 * Saves navigation graphs to an in-memory archive of named entries and builds them again from such
 * an archive. A save runs OpenSerialize, SerializeGraphs, then optionally SerializeExtraInfo and
 * SerializeEditorSettings, and ends with CloseSerialize, which writes the manifest and returns the
 * bytes. A load runs OpenDeserialize, DeserializeGraphs, DeserializeExtraInfo,
 * DeserializeEditorSettings and PostDeserialization, with CloseDeserialize once no entry is needed
 * any more. The steps share the open archive, the manifest, the graph array and, on load, a map
 * from each graph to the slot it had in the saved array. Settings and manifest are JSON text,
 * while node data is binary and relies on the graphs enumerating their nodes in the same order on
 * save and load.
 */
#include "plugins/pathfinding/GraphSerializer.h"

#include <charconv>
#include <cstring>

#include "Runtime/serialize/json/JsonDocument.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/pathfinding/ArchiveChecksum.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphEditorBase.h"
#include "plugins/pathfinding/GraphJsonConverters.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/GraphSettingsJson.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/UniqueId.h"

namespace Pathfinding
{
namespace ManifestKeys
{
// These keys are part of the stored format: ToJson writes them and FromJson looks up the first
// four by the same text, so changing one makes existing data unreadable.
constexpr const char* kVersion = "version";
constexpr const char* kGraphCount = "graphCount";
constexpr const char* kGraphIds = "graphIds";
constexpr const char* kGraphTypeNames = "graphTypeNames";
constexpr const char* kGraphValues = "graphValues";
} // namespace ManifestKeys

// Makes a new object on each call, so a caller may change the result without touching another
// caller's options. It differs from All only in includeNodes; the other fields keep the defaults
// of the type.
GraphSerializerOptions* GraphSerializerOptions::SettingsOnly()
{
    GraphSerializerOptions* options = ro2ded::New<GraphSerializerOptions>();
    options->includeNodes = false;
    return options;
}

GraphSerializerOptions* GraphSerializerOptions::All()
{
    return ro2ded::New<GraphSerializerOptions>();
}

// The registered names are given as strings, separate from the C++ identifiers, so renaming a
// member in C++ leaves its registered name as it stands here.
void GraphSerializerOptions::DefineClass(ro2ded::ClassBuilder<GraphSerializerOptions>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphSerializerOptions")
        .Field("includeNodes", &GraphSerializerOptions::includeNodes)
        .Field("prettyPrint", &GraphSerializerOptions::prettyPrint)
        .Field("includeEditorSettings", &GraphSerializerOptions::includeEditorSettings)
        .Constructor<>()
        .Method("get_SettingsOnly", &GraphSerializerOptions::SettingsOnly)
        .Method("get_All", &GraphSerializerOptions::All);
}

// Reads two to four non-negative decimal numbers separated by dots. "4.2.8" gives the parts 4, 2,
// 8 and -1, where -1 marks a part that was not given. On failure the function returns false and
// leaves the version argument untouched.
bool GraphFileVersion::Parse(const std::string& text, GraphFileVersion& version)
{
    int32_t parts[4] = {-1, -1, -1, -1};
    int count = 0;
    size_t start = 0;
    for (;;)
    {
        // Reaching this point with four parts already read means a further dot followed the
        // fourth, as in "1.2.3.4.5". The check also keeps parts[count] inside the array.
        if (count == 4)
            return false;
        size_t end = text.find('.', start);
        if (end == std::string::npos)
            end = text.size();
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto result = std::from_chars(first, last, parts[count]);
        // An empty part, as in "4." or "4..2", gives first == last. Comparing ptr with last
        // refuses trailing characters such as "2b", ec catches numbers too large for 32 bits, and
        // the sign test is needed because from_chars accepts a leading minus.
        if (first == last || result.ec != std::errc() || result.ptr != last || parts[count] < 0)
            return false;
        ++count;
        if (end == text.size())
            break;
        start = end + 1;
    }
    if (count < 2)
        return false;
    version = GraphFileVersion{parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Leaves out the parts that are negative, so major 4, minor 2 and build -1 give "4.2". A revision
// is written only after a build, since the text has no way to mark a skipped part.
std::string GraphFileVersion::ToText() const
{
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (build >= 0)
        text += "." + std::to_string(build);
    if (build >= 0 && revision >= 0)
        text += "." + std::to_string(revision);
    return text;
}

// Returns -1, 0 or 1, with the first differing part deciding from the left. A part that was not
// given counts as 0, so 4.2 and 4.2.0 compare equal, while 4.10 is greater than 4.9 because parts
// are compared as numbers and not as text.
int GraphFileVersion::Compare(const GraphFileVersion& other) const
{
    const int32_t a[4] = {major, minor, build, revision};
    const int32_t b[4] = {other.major, other.minor, other.build, other.revision};
    for (int i = 0; i < 4; ++i)
    {
        const int32_t x = a[i] < 0 ? 0 : a[i];
        const int32_t y = b[i] < 0 ? 0 : b[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The position in each array is the slot of the graph. With two slots of which the second is
// empty, graphCount is 2, the identifier and type name arrays each hold a text and then null, and
// graphValues is [0,0].
std::string GraphArchiveManifest::ToJson(bool pretty) const
{
    GraphJsonWriter out(pretty);
    out.StartObject();
    out.Key(ManifestKeys::kVersion);
    out.String(version.ToText());
    out.Key(ManifestKeys::kGraphCount);
    out.Int(graphCount);
    auto texts = [&](const char* key, const std::vector<std::optional<std::string>>& values)
    {
        out.Key(key);
        out.StartArray();
        // An absent value must be written as null and not skipped, or the texts after it would
        // move to a lower slot and be matched with the wrong entries on load.
        for (const auto& value : values)
            if (value)
                out.String(*value);
            else
                out.Null();
        out.EndArray();
    };
    texts(ManifestKeys::kGraphIds, graphIds);
    texts(ManifestKeys::kGraphTypeNames, graphTypeNames);
    out.Key(ManifestKeys::kGraphValues);
    out.StartArray();
    for (int32_t i = 0; i < graphCount; ++i)
        out.Int(0);
    out.EndArray();
    out.EndObject();
    return out.Text();
}

// The text of an entry: UTF-8, a leading byte-order mark skipped.
std::string GraphSerializerEntryText(const std::vector<uint8_t>& bytes)
{
    // The size test comes first, so entries shorter than three bytes are never indexed. The bytes
    // EF BB BF 7B 7D give skip 3 and the text "{}".
    size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return std::string(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
}

// Parses an entry's JSON; a text that is not JSON raises.
void GraphSerializerParse(JsonDocument& document, std::string& text, const char* what)
{
    // Text with a NUL inside ends there for the parser: refuse it instead of
    // reading half of it.
    if (text.find('\0') != std::string::npos)
        ro2ded::RaiseFormatException((std::string("The ") + what + " holds a NUL character").c_str());
    const int code = ParseJsonDocument(document, text.data(), true);
    if (code != 0)
        ro2ded::RaiseFormatException(
            (std::string("The ") + what + " is not valid JSON: " + GetJsonParseErrorMessage(code)).c_str());
}

// Null elements become empty optionals, so positions still match the slots. The length is not
// compared with graphCount here, which is why DeserializeGraph checks the slot against the size of
// each list before indexing it.
std::vector<std::optional<std::string>> GraphSerializerTexts(const JsonValue& object, const char* key)
{
    const JsonValue& array = JsonTypeConverter::Member(object, key);
    if (!array.IsArray())
        ro2ded::RaiseInvalidCastException((std::string("The manifest's '") + key + "' is not an array").c_str());
    std::vector<std::optional<std::string>> values;
    for (const JsonValue& value : array.GetArray())
    {
        if (value.IsNull())
            values.emplace_back();
        else if (value.IsString())
            values.emplace_back(std::string(value.GetString(), value.GetStringLength()));
        else
            ro2ded::RaiseInvalidCastException(
                (std::string("An entry of the manifest's '") + key + "' is not a text").c_str());
    }
    return values;
}

// Checks the kind of each member before reading it and raises on a mismatch, so a manifest that is
// returned has a parsed version, a count within limits and two lists made of texts or nulls.
GraphArchiveManifest GraphArchiveManifest::FromJson(const std::vector<uint8_t>& bytes)
{
    std::string text = GraphSerializerEntryText(bytes);
    JsonDocument document;
    GraphSerializerParse(document, text, "graph manifest");
    if (!document.IsObject())
        ro2ded::RaiseInvalidCastException("The graph manifest is not a JSON object");
    GraphArchiveManifest manifest;
    const JsonValue& version = JsonTypeConverter::Member(document, ManifestKeys::kVersion);
    if (!version.IsString() || !GraphFileVersion::Parse(version.GetString(), manifest.version))
        ro2ded::RaiseFormatException("The graph manifest's version is not a version text");
    const JsonValue& count = JsonTypeConverter::Member(document, ManifestKeys::kGraphCount);
    if (!count.IsInt())
        ro2ded::RaiseInvalidCastException("The graph manifest's graph count is not a 32-bit integer");
    // The count is checked before anything uses it, because DeserializeGraphs allocates an array
    // of this size and loops over it.
    manifest.graphCount = count.GetInt();
    // A node keeps its graph index in 8 bits: no file holds more graphs.
    if (manifest.graphCount < 0 || manifest.graphCount > GraphData::MaxGraphCount)
        ro2ded::RaiseInvalidOperationException(("The graph manifest claims " + std::to_string(manifest.graphCount) +
                                                " graphs; a collection holds 0 to 255")
                                                   .c_str());
    manifest.graphIds = GraphSerializerTexts(document, ManifestKeys::kGraphIds);
    manifest.graphTypeNames = GraphSerializerTexts(document, ManifestKeys::kGraphTypeNames);
    return manifest;
}

// Without options the serializer falls back to settings only, so SerializeExtraInfo then writes no
// node data.
GraphSerializer::GraphSerializer(GraphData* owner, GraphSerializerOptions* options)
    : m_Owner(ro2ded::NullCheck(owner)),
      m_Options(options != nullptr ? options : GraphSerializerOptions::SettingsOnly())
{
}

// Builds an entry name from prefix, plain decimal slot and suffix, without padding. The slot is
// the position in the saved array, which may differ from the graphIndex a graph gets when it is
// loaded.
std::string GraphSerializer::SlotEntry(int32_t slot, const char* suffix)
{
    return std::string(GraphArchiveNames::kSlotPrefix) + std::to_string(slot) + suffix;
}

void GraphSerializer::SaveToFile(System::String* path, System::ArrayOf<uint8_t>* bytes)
{
    System::IO::File::WriteAllBytes(path, bytes);
}

System::ArrayOf<uint8_t>* GraphSerializer::LoadFromFile(System::String* path)
{
    return System::IO::File::ReadAllBytes(path);
}

// Continues from the previous value, so the checksum runs over the contents of the entries in the
// order they are added. Entry names do not go into it.
void GraphSerializer::AddChecksum(const std::vector<uint8_t>& bytes)
{
    m_Checksum = ArchiveChecksum::Update(bytes.data(), bytes.size(), m_Checksum);
}

void GraphSerializer::Add(const std::string& name, std::vector<uint8_t> bytes)
{
    // The checksum has to be taken first, because the next step moves the bytes away.
    AddChecksum(bytes);
    m_Archive->Add(name, std::move(bytes));
}

std::vector<uint8_t> GraphSerializerBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> GraphSerializerBytes(System::IO::MemoryStream* stream)
{
    // ToArray returns the whole content whatever the stream position is, so the stream needs no
    // rewind after writing.
    System::ArrayOf<uint8_t>* array = stream->ToArray();
    return std::vector<uint8_t>(array->begin(), array->end());
}

void GraphSerializer::OpenSerialize()
{
    m_Archive.emplace();
    m_Manifest = GraphArchiveManifest();
}

// Writes one settings entry for each graph that is not null and remembers the array for the later
// steps. A null array is treated as empty, which still lets CloseSerialize write a manifest with
// count 0.
void GraphSerializer::SerializeGraphs(System::ArrayOf<NavigationGraph*>* graphs)
{
    // A remembered array means this serializer has already written or loaded graphs. Neither
    // CloseSerialize nor CloseDeserialize clears it, so a further save needs another serializer.
    if (m_Graphs != nullptr)
        ro2ded::RaiseInvalidOperationException("The graphs of this save were already written");
    m_Graphs = graphs;
    if (!m_Archive)
        ro2ded::RaiseNullReferenceException("No archive is open: call OpenSerialize first");
    if (m_Graphs == nullptr)
        m_Graphs = System::ArrayOf<NavigationGraph*>::New(0);
    for (int32_t i = 0; i < m_Graphs->get_Length(); ++i)
    {
        // A null graph gets no entry but keeps its number. With graphs at 0 and 2 and null at 1,
        // entries are written for slots 0 and 2, and the manifest later marks slot 1 with null.
        NavigationGraph* graph = m_Graphs->Data()[i];
        if (graph == nullptr)
            continue;
        GraphJsonWriter out(m_Options->prettyPrint);
        GraphSettingsJson::Write(graph, out);
        Add(SlotEntry(i, GraphArchiveNames::kSettingsSuffix), GraphSerializerBytes(out.Text()));
    }
}

// Builds a table of 32-bit words: the highest node index, then the index of each node in
// enumeration order. Nodes with the indices 3, 7 and 5 give the words 7, 3, 7, 5, which is 16
// bytes. Without nodes the table is the single word 0.
std::vector<uint8_t> GraphSerializer::NodeIndexTable()
{
    // The highest index stands in front of the list, so a first pass over the nodes has to find it
    // before anything is written.
    int32_t highest = 0;
    for (NavigationGraph* graph : *m_Graphs)
        if (graph != nullptr)
            graph->ForEachNode(
                [&](GraphNode* node)
                {
                    highest = std::max(highest, node->GetIndex());
                    if (node->GetIndex() == -1)
                        GameLog::LogError(System::String::New(
                            "A destroyed node is still part of a graph being saved; the saved data will not load"));
                });
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* writer = ro2ded::New<System::IO::BinaryWriter>(stream);
    writer->Write(highest);
    int32_t again = 0;
    for (NavigationGraph* graph : *m_Graphs)
        if (graph != nullptr)
            graph->ForEachNode(
                [&](GraphNode* node)
                {
                    again = std::max(again, node->GetIndex());
                    writer->Write(node->GetIndex());
                });
    // The header word came from the first pass. If the second pass met a higher index, the reader
    // would refuse that index as lying outside 0..highest, so the save stops here instead.
    if (again != highest)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "The graphs changed while they were being saved");
    return GraphSerializerBytes(stream);
}

// Writes the shared index table first, then two binary entries per graph: its own node data, and
// the references of its nodes. They are separate because loading must create the nodes of all
// graphs before a reference can be turned into a node.
void GraphSerializer::SerializeExtraInfo()
{
    if (!m_Options->includeNodes)
        return;
    if (m_Graphs == nullptr)
        ro2ded::RaiseInvalidOperationException("The graphs must be written before their node data");
    Add(GraphArchiveNames::kNodeTable, NodeIndexTable());
    for (int32_t i = 0; i < m_Graphs->get_Length(); ++i)
    {
        NavigationGraph* graph = m_Graphs->Data()[i];
        if (graph == nullptr)
            continue;
        auto* context = ro2ded::New<GraphBinaryContext>();
        auto* stream = ro2ded::New<System::IO::MemoryStream>();
        context->writer = ro2ded::New<System::IO::BinaryWriter>(stream);
        context->graphIndex = graph->graphIndex;
        graph->SerializeExtraInfo(context);
        Add(SlotEntry(i, GraphArchiveNames::kExtraSuffix), GraphSerializerBytes(stream));

        auto* references = ro2ded::New<System::IO::MemoryStream>();
        // The same context goes on with a fresh writer, so the references land in their own stream
        // and graphIndex stays set.
        context->writer = ro2ded::New<System::IO::BinaryWriter>(references);
        graph->ForEachNode([&](GraphNode* node) { node->WriteReferences(context); });
        Add(SlotEntry(i, GraphArchiveNames::kReferencesSuffix), GraphSerializerBytes(references));
    }
}

// The position in the editor array becomes the slot in the entry name. Loading finds the entry
// through the slot of the graph an editor targets, so editors must stand at the same positions as
// their graphs.
void GraphSerializer::SerializeEditorSettings(System::ArrayOf<GraphEditorBase*>* editors)
{
    if (editors == nullptr || !m_Options->includeEditorSettings)
        return;
    if (!m_Archive)
        ro2ded::RaiseNullReferenceException("No archive is open: call OpenSerialize first");
    for (int32_t i = 0; i < editors->get_Length() && editors->Data()[i] != nullptr; ++i)
    {
        GraphJsonWriter out(m_Options->prettyPrint);
        GraphEditorBase::Write(editors->Data()[i], out);
        std::vector<uint8_t> bytes = GraphSerializerBytes(out.Text());
        // Two bytes or fewer can hold no more than an empty object, "{}", so no entry is written.
        // DeserializeEditorSettings leaves an editor without an entry as it is.
        if (bytes.size() > 2)
            Add(SlotEntry(i, GraphArchiveNames::kEditorSuffix), std::move(bytes));
    }
}

// Must come last in a save: the manifest describes the remembered graphs, and the archive is
// dropped once its bytes are taken. The manifest goes through Add as well, so its bytes count in
// the checksum.
std::vector<uint8_t> GraphSerializer::CloseSerialize()
{
    if (m_Graphs == nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "No graphs were written, so there is nothing to describe");
    m_Manifest.version = kVersion;
    m_Manifest.graphCount = m_Graphs->get_Length();
    // Both lists start with an empty value for every slot, and the loop fills in only the slots
    // that hold a graph. The type name left empty is what tells DeserializeGraph that a slot had
    // none.
    m_Manifest.graphIds.assign(static_cast<size_t>(m_Manifest.graphCount), std::nullopt);
    m_Manifest.graphTypeNames.assign(static_cast<size_t>(m_Manifest.graphCount), std::nullopt);
    for (int32_t i = 0; i < m_Manifest.graphCount; ++i)
    {
        NavigationGraph* graph = m_Graphs->Data()[i];
        if (graph == nullptr)
            continue;
        m_Manifest.graphIds[i] = graph->GetGuid().ToText();
        m_Manifest.graphTypeNames[i] =
            ro2ded::ToUtf8(System::Type::GetTypeObject(ro2ded::GetObjectClass(graph))->get_Name());
    }
    Add(GraphArchiveNames::kManifest, GraphSerializerBytes(m_Manifest.ToJson(m_Options->prettyPrint)));
    std::vector<uint8_t> bytes = m_Archive->Save();
    m_Archive.reset();
    return bytes;
}

// Returns false, after logging, only when the archive itself cannot be read. A missing or
// malformed manifest raises instead, and a differing version gives a warning while loading goes
// on.
bool GraphSerializer::OpenDeserialize(const uint8_t* bytes, size_t size)
{
    GraphArchive archive;
    std::string error;
    if (!GraphArchive::Read(bytes, size, archive, error))
    {
        GameLog::LogError(System::String::New(("The graph data could not be read: " + error).c_str()));
        return false;
    }
    m_Archive.emplace(std::move(archive));
    const GraphArchiveEntry* manifest = m_Archive->Get(GraphArchiveNames::kManifest);
    if (manifest == nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "The graph data has no manifest entry");
    m_Manifest = GraphArchiveManifest::FromJson(manifest->data);
    const int order = m_Manifest.version.Compare(kVersion);
    const std::string current = kVersion.ToText();
    const std::string file = m_Manifest.version.ToText();
    if (order > 0)
        GameLog::LogWarning(
            System::String::New(("This is pathfinding version " + current + "; the graph data was saved by version " +
                                 file + ", which is newer. Loading may lose settings.")
                                    .c_str()));
    else if (order < 0)
        GameLog::LogWarning(System::String::New(("Upgrading graph data: this is pathfinding version " + current +
                                                 "; the graph data was saved by version " + file + ", which is older.")
                                                    .c_str()));
    return true;
}

// Returns null for a slot that was empty when saved, which is not an error. For a slot with a type
// name, an unknown type, a missing settings entry, an index over the limit or a differing
// identifier raises.
NavigationGraph* GraphSerializer::DeserializeGraph(int32_t slot, int32_t newIndex)
{
    const std::optional<std::string>* typeName =
        slot < static_cast<int32_t>(m_Manifest.graphTypeNames.size()) ? &m_Manifest.graphTypeNames[slot] : nullptr;
    if (typeName == nullptr || !*typeName || (*typeName)->empty())
        return nullptr;
    System::Type* kind = nullptr;
    if (m_Owner->graphTypes != nullptr)
        for (System::Type* known : *m_Owner->graphTypes)
            if (known != nullptr && ro2ded::ToUtf8(known->get_Name()) == **typeName)
                kind = known;
    if (kind == nullptr)
        ro2ded::RaiseExceptionByName(
            ro2ded::GetCorlib(), "System", "Exception",
            ("No graph kind named '" + **typeName + "' is known, so the saved graph cannot be made").c_str());
    const GraphArchiveEntry* entry = m_Archive->Get(SlotEntry(slot, GraphArchiveNames::kSettingsSuffix));
    if (entry == nullptr)
    {
        const std::string n = std::to_string(slot);
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System.IO", "FileLoadException",
                                     ("The settings of graph " + n + " are missing: the entry '" +
                                      SlotEntry(slot, GraphArchiveNames::kSettingsSuffix) + "' for slot " + n +
                                      " is not in the graph data")
                                         .c_str());
    }
    // Indices count from 0, so an index equal to the limit is already one graph too many. With a
    // limit of 255, the indices 0 to 254 pass.
    if (newIndex >= GraphData::MaxGraphCount)
        ro2ded::RaiseInvalidOperationException(("Loading these graphs would give a graph the index " +
                                                std::to_string(newIndex) + "; a collection holds at most 255 graphs")
                                                   .c_str());
    NavigationGraph* graph = m_Owner->CreateGraph(kind);
    graph->graphIndex = static_cast<uint32_t>(newIndex);
    std::string text = GraphSerializerEntryText(entry->data);
    JsonDocument document;
    GraphSerializerParse(document, text, "graph settings");
    GraphSettingsJson::Read(graph, document);
    const std::string id = graph->GetGuid().ToText();
    // When the list is too short the expression yields a temporary empty optional, and binding it
    // to a const reference keeps it alive to the end of the function. The comparison then fails as
    // it does for a null identifier.
    const std::optional<std::string>& stored =
        slot < static_cast<int32_t>(m_Manifest.graphIds.size()) ? m_Manifest.graphIds[slot] : std::nullopt;
    if (!stored || *stored != id)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     ("The graph's identifier " + id + " differs from the manifest's " +
                                      (stored ? *stored : std::string("(none)")))
                                         .c_str());
    return graph;
}

// Empty slots are closed up. With graphs in slots 0 and 2 and an offset of 3, the loaded graphs
// get the indices 3 and 4, while m_ArchiveSlotOf keeps 0 and 2 so that their other entries can
// still be found.
System::ArrayOf<NavigationGraph*>* GraphSerializer::DeserializeGraphs()
{
    std::vector<NavigationGraph*> loaded;
    m_ArchiveSlotOf.clear();
    // The graphs made so far stay reachable for the collector through this
    // array while the rest are read.
    auto* held = System::ArrayOf<NavigationGraph*>::New(m_Manifest.graphCount);
    for (int32_t i = 0; i < m_Manifest.graphCount; ++i)
    {
        NavigationGraph* graph = DeserializeGraph(i, m_GraphIndexOffset + static_cast<int32_t>(loaded.size()));
        if (graph == nullptr)
            continue;
        held->Data()[loaded.size()] = graph;
        loaded.push_back(graph);
        m_ArchiveSlotOf[graph] = i;
    }
    // Sized to the graphs really made, so the array holds no nulls and the later load steps can
    // use each element without a check.
    m_Graphs = System::ArrayOf<NavigationGraph*>::New(static_cast<int32_t>(loaded.size()));
    for (size_t i = 0; i < loaded.size(); ++i)
        m_Graphs->Data()[i] = loaded[i];
    return m_Graphs;
}

System::IO::BinaryReader* GraphSerializerReader(const std::vector<uint8_t>& data)
{
    auto* copy = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(data.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given even for a
    // length of 0.
    if (!data.empty())
        memcpy(copy->Data(), data.data(), data.size());
    return ro2ded::New<System::IO::BinaryReader>(ro2ded::New<System::IO::MemoryStream>(copy, false));
}

// Works in three passes: every graph reads its nodes, the index table then maps each saved index
// to a new node, and last the nodes read their references through that map. The passes cannot be
// merged, because a reference may name a node that is enumerated later.
void GraphSerializer::DeserializeExtraInfo()
{
    if (m_Graphs == nullptr)
        ro2ded::RaiseInvalidOperationException("The graphs must be read before their node data");
    bool any = false;
    for (NavigationGraph* graph : *m_Graphs)
    {
        const GraphArchiveEntry* entry =
            m_Archive->Get(SlotEntry(m_ArchiveSlotOf[graph], GraphArchiveNames::kExtraSuffix));
        if (entry == nullptr)
            continue;
        auto* context = ro2ded::New<GraphBinaryContext>();
        context->reader = GraphSerializerReader(entry->data);
        context->graphIndex = graph->graphIndex;
        graph->DeserializeExtraInfo(context);
        any = true;
    }
    // No graph had a node entry, as in a save made with settings only, so the index table is not
    // required either.
    if (!any)
        return;
    bool destroyed = false;
    for (NavigationGraph* graph : *m_Graphs)
        graph->ForEachNode([&](GraphNode* node) { destroyed = destroyed || node->GetIndex() == -1; });
    if (destroyed)
        GameLog::LogError(System::String::New("A loaded graph holds a destroyed node"));

    // The node index table, matched by position with the nodes as the
    // graphs enumerate them.
    const GraphArchiveEntry* table = m_Archive->Get(GraphArchiveNames::kNodeTable);
    if (table == nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "The graph data has node data but no node index table");
    const std::vector<uint8_t>& words = table->data;
    size_t at = 0;
    auto next = [&](int32_t& value)
    {
        // The position moves only in steps of 4 after this check, so it never passes the size and
        // the unsigned subtraction cannot wrap.
        if (words.size() - at < 4)
            return false;
        uint32_t v = 0;
        // Assembles the word from its lowest byte upward, matching BinaryWriter: 07 00 00 00 gives
        // 7. The cast to unsigned comes before the shift so that a top byte of 0x80 or more does
        // not overflow a signed int.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(words[at + i]) << (8 * i);
        at += 4;
        value = static_cast<int32_t>(v);
        return true;
    };
    auto unreadable = [](const std::string& why)
    {
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     ("The node index table could not be read: " + why).c_str());
    };
    int32_t highest = 0;
    if (!next(highest))
        unreadable("the data ends before the highest index");
    // INT32_MAX is refused because the lookup length below is highest + 1, which would overflow.
    if (highest < 0 || highest == INT32_MAX)
        unreadable("the highest index " + std::to_string(highest) + " is out of range");
    // Only the stored entries take memory, however large the highest index.
    auto* lookup = ro2ded::New<System::Collections::Generic::Dictionary<int32_t, GraphNode*>>();
    for (NavigationGraph* graph : *m_Graphs)
        graph->ForEachNode(
            [&](GraphNode* node)
            {
                int32_t index = 0;
                if (!next(index))
                    unreadable("the data ends before every node has its index");
                if (index < 0 || index > highest)
                    unreadable("the node index " + std::to_string(index) + " lies outside 0.." +
                               std::to_string(highest));
                // The key is the index from the time of saving, not the one the new node has now.
                // A repeated index replaces the earlier node instead of raising.
                lookup->set_Item(index, node);
            });
    // Leftover bytes mean the graphs enumerated fewer nodes than were saved, so the pairing by
    // position cannot be relied on. Both counts in the message include the leading word for the
    // highest index.
    if (at != words.size())
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     ("The node index table holds " + std::to_string(words.size() / 4) +
                                      " words, but the graphs' nodes took " + std::to_string(at / 4) +
                                      " words: the graphs do not match the saved data")
                                         .c_str());
    for (NavigationGraph* graph : *m_Graphs)
    {
        const int32_t slot = m_ArchiveSlotOf[graph];
        const GraphArchiveEntry* entry = m_Archive->Get(SlotEntry(slot, GraphArchiveNames::kReferencesSuffix));
        if (entry == nullptr)
            ro2ded::RaiseExceptionByName(
                ro2ded::GetCorlib(), "System", "Exception",
                ("The node references of graph " + std::to_string(slot) + " are missing from the graph data").c_str());
        auto* context = ro2ded::New<GraphBinaryContext>();
        context->reader = GraphSerializerReader(entry->data);
        context->nodeLookup = lookup;
        // Saved indices run from 0 to highest, so the length is one more: a highest index of 7
        // gives 8.
        context->nodeLookupLength = highest + 1;
        context->graphIndex = graph->graphIndex;
        graph->ForEachNode([&](GraphNode* node) { node->ReadReferences(context); });
    }
}

// Finds the entry of an editor by way of its target graph, not by its position in the array. An
// editor whose target was not loaded, or has no entry, keeps its present settings.
void GraphSerializer::DeserializeEditorSettings(System::ArrayOf<GraphEditorBase*>* editors)
{
    if (editors == nullptr)
        return;
    if (m_Graphs == nullptr || !m_Archive)
        ro2ded::RaiseInvalidOperationException("The graphs must be read before their editor settings");
    for (GraphEditorBase*& editor : *editors)
    {
        if (editor == nullptr)
            continue;
        const GraphArchiveEntry* entry = nullptr;
        for (NavigationGraph* graph : *m_Graphs)
            if (graph == editor->target)
            {
                entry = m_Archive->Get(SlotEntry(m_ArchiveSlotOf[graph], GraphArchiveNames::kEditorSuffix));
                if (entry != nullptr)
                    break;
            }
        if (entry == nullptr)
            continue;
        std::string text = GraphSerializerEntryText(entry->data);
        JsonDocument document;
        GraphSerializerParse(document, text, "graph editor settings");
        GraphEditorBase::Read(editor, document);
    }
}

// Uses only the loaded graphs and not the archive. It does nothing when no graphs were loaded.
void GraphSerializer::PostDeserialization()
{
    if (m_Graphs != nullptr)
        for (NavigationGraph* graph : *m_Graphs)
            graph->PostDeserialization();
}

// Drops the archive but keeps the graphs and their slot map. The node data and editor settings are
// read from archive entries, so those steps must be done before this call.
void GraphSerializer::CloseDeserialize()
{
    m_Archive.reset();
}
} // namespace Pathfinding
