#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/GraphArchive.h"

namespace Pathfinding
{
struct GraphData;
struct GraphEditorBase;
struct NavigationGraph;

// What a save includes.
struct GraphSerializerOptions : System::Object
{
    bool includeNodes = true;
    bool prettyPrint = false;
    bool includeEditorSettings = false;

    static GraphSerializerOptions* SettingsOnly();
    static GraphSerializerOptions* All();

    static void DefineClass(ro2ded::ClassBuilder<GraphSerializerOptions>& c);
};

// The stored entry names: saved graph files depend on them.
namespace GraphArchiveNames
{
constexpr const char* kManifest = "meta.json";
constexpr const char* kNodeTable = "graph_references.binary";
constexpr const char* kSlotPrefix = "graph";
constexpr const char* kSettingsSuffix = ".json";
constexpr const char* kExtraSuffix = "_extra.binary";
constexpr const char* kReferencesSuffix = "_references.binary";
constexpr const char* kEditorSuffix = "_editor.json";
} // namespace GraphArchiveNames

// A library version: undefined components are -1 and compare as 0.
struct GraphFileVersion
{
    int32_t major = 0, minor = 0, build = -1, revision = -1;

    static bool Parse(const std::string& text, GraphFileVersion& version);
    std::string ToText() const;
    int Compare(const GraphFileVersion& other) const;
};

// Which graph kinds a save holds and in which slots.
struct GraphArchiveManifest
{
    GraphFileVersion version;
    int32_t graphCount = 0;
    std::vector<std::optional<std::string>> graphIds;
    std::vector<std::optional<std::string>> graphTypeNames;

    std::string ToJson(bool pretty) const;
    // Managed errors for text that is not a manifest.
    static GraphArchiveManifest FromJson(const std::vector<uint8_t>& bytes);
};

// Turns a collection's graphs into archive bytes and back. One serializer
// serves one save or one load; the collection drives it step by step.
// Errors are managed exceptions, which the collection catches and logs.
class GraphSerializer
{
public:
    // The version written into saves.
    static constexpr GraphFileVersion kVersion{3, 8, 1, -1};

    explicit GraphSerializer(GraphData* owner, GraphSerializerOptions* options = nullptr);

    void SetGraphIndexOffset(int32_t offset) { m_GraphIndexOffset = offset; }
    uint32_t GetChecksum() const { return m_Checksum; }
    void AddChecksum(const std::vector<uint8_t>& bytes);

    void OpenSerialize();
    void SerializeGraphs(System::ArrayOf<NavigationGraph*>* graphs);
    void SerializeExtraInfo();
    // With includeEditorSettings: the editors up to the first empty entry,
    // each under the slot of its position; an editor storing nothing ("{}")
    // adds no entry.
    void SerializeEditorSettings(System::ArrayOf<GraphEditorBase*>* editors);
    std::vector<uint8_t> CloseSerialize();

    // False (with the reason logged) for bytes that are not an archive.
    bool OpenDeserialize(const uint8_t* bytes, size_t size);
    System::ArrayOf<NavigationGraph*>* DeserializeGraphs();
    void DeserializeExtraInfo();
    // Fills each editor whose target is a loaded graph from that graph's
    // stored editor entry; editors without one keep their values.
    void DeserializeEditorSettings(System::ArrayOf<GraphEditorBase*>* editors);
    void PostDeserialization();
    void CloseDeserialize();

    static std::string SlotEntry(int32_t slot, const char* suffix);

    // Creates or truncates the file; managed IO errors when it cannot.
    static void SaveToFile(System::String* path, System::ArrayOf<uint8_t>* bytes);
    static System::ArrayOf<uint8_t>* LoadFromFile(System::String* path);

private:
    NavigationGraph* DeserializeGraph(int32_t slot, int32_t newIndex);
    std::vector<uint8_t> NodeIndexTable();
    void Add(const std::string& name, std::vector<uint8_t> bytes);

    GraphData* m_Owner;
    GraphSerializerOptions* m_Options;
    std::optional<GraphArchive> m_Archive;
    GraphArchiveManifest m_Manifest;
    System::ArrayOf<NavigationGraph*>* m_Graphs = nullptr;
    std::unordered_map<NavigationGraph*, int32_t> m_ArchiveSlotOf;
    int32_t m_GraphIndexOffset = 0;
    uint32_t m_Checksum = 0xFFFFFFFFu;
};
} // namespace Pathfinding
