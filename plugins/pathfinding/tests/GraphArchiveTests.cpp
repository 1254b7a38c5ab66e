// Graph files: the archive container and its checks, the JSON converters of
// engine values, whole saves and loads through the collection (plain and
// additive, with node data), and the refusals of damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Runtime/serialize/json/JsonDocument.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "plugins/pathfinding/ArchiveChecksum.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphArchive.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphEditorBase.h"
#include "plugins/pathfinding/GraphJsonConverters.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace graph_archive_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Copies the managed array into a vector, so the result compares by value and stays independent of
// the managed heap. The array must not be null.
std::vector<uint8_t> Bytes(System::ArrayOf<uint8_t>* array)
{
    return std::vector<uint8_t>(array->begin(), array->end());
}

// The reverse of Bytes. An empty vector gives a managed array of length zero, which is a different
// input from the nullptr some tests pass on purpose.
System::ArrayOf<uint8_t>* Managed(const std::vector<uint8_t>& bytes)
{
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!bytes.empty())
        memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

// Reads a container that the test expects to be well formed. A refusal is recorded with its
// reason, but the test goes on with the archive as Read left it, so later lookups may then fail as
// well.
GraphArchive ReadArchive(const std::vector<uint8_t>& bytes)
{
    GraphArchive archive;
    std::string error;
    EXPECT_TRUE(GraphArchive::Read(bytes.data(), bytes.size(), archive, error)) << error;
    return archive;
}

TEST(GraphArchiveFormat, EntriesKeepTheirFirstPlaceAndRoundTrip)
{
    GraphArchive archive;
    archive.Add("b", {1, 2});
    archive.Add(std::string(200, 'n'), {});
    // Adding a name a second time replaces the data and keeps the place: "b" ends up holding {3}
    // and still comes before the long name.
    archive.Add("b", {3});
    // The 13 bytes compared below are the count (4), the name length (1), "b" (1), the data length
    // (4), the data (1) and the two length bytes of the second name. Numbers are stored low byte
    // first.
    const std::vector<uint8_t> saved = archive.Save();
    // Count, then a one-byte name length and a two-byte one (200 = 0xC8 0x01).
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 1, 'b', 1, 0, 0, 0, 3, 0xC8, 0x01}),
              std::vector<uint8_t>(saved.begin(), saved.begin() + 13));
    GraphArchive back = ReadArchive(saved);
    ASSERT_EQ(2u, back.Entries().size());
    EXPECT_EQ("b", back.Entries()[0].name);
    EXPECT_EQ(std::vector<uint8_t>{3}, back.Get("b")->data);
    // An entry with no data is still an entry, so it has to survive the round trip.
    EXPECT_TRUE(back.Contains(std::string(200, 'n')));
    EXPECT_FALSE(back.Contains("c"));
}

TEST(GraphArchiveFormat, DamagedContainersAreRefusedWithTheReason)
{
    GraphArchive archive;
    archive.Add("ab", {9, 9, 9, 9});
    // The good file has 15 bytes, and the offsets in the cases depend on this layout: the entry
    // count at 0 to 3, the name length at 4, "ab" at 5 and 6, the data length at 7 to 10 and the
    // data at 11 to 14.
    const std::vector<uint8_t> good = archive.Save();
    // Overwrites bytes of a copy in place and leaves the size as it was, so at plus the number of
    // new bytes must stay within the 15.
    auto with = [&](size_t at, std::vector<uint8_t> bytes)
    {
        std::vector<uint8_t> out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + at);
        return out;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each case breaks one field and leaves those before it intact, so the reader gets as far as
    // that field. The endless name length has the continuation bit set in all six bytes, while a
    // 32-bit length needs at most five. C0 80 is an overlong encoding, which UTF-8 forbids.
    // Cutting the file to 9 bytes leaves two of the four bytes of the data length.
    const Case cases[] = {
        {"empty", {}, "ends inside the entry count"},
        {"negative count", with(0, {0xFF, 0xFF, 0xFF, 0xFF}), "claims -1 entries"},
        {"huge count", with(0, {0xFF, 0xFF, 0xFF, 0x7F}), "cannot hold"},
        {"name past the end", with(4, {0x7F}), "runs past the end"},
        {"endless name length", {1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, "malformed"},
        {"name not UTF-8", with(5, {0xC0, 0x80}), "not UTF-8"},
        {"negative length", with(7, {0xFE, 0xFF, 0xFF, 0xFF}), "claims -2 bytes"},
        {"over-long length", with(7, {5, 0, 0, 0}), "claims 5 bytes, but 4 are left"},
        {"truncated entry", std::vector<uint8_t>(good.begin(), good.end() - 1), "claims 4 bytes, but 3 are left"},
        {"truncated length", std::vector<uint8_t>(good.begin(), good.begin() + 9), "data length of entry 0"},
    };
    for (const Case& c : cases)
    {
        GraphArchive read;
        std::string error;
        EXPECT_FALSE(GraphArchive::Read(c.bytes.data(), c.bytes.size(), read, error)) << c.what;
        // Checking for part of the message makes sure the file was refused for the intended reason
        // and not by an earlier check.
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.what << ": " << error;
    }
}

// An editor of a graph with one member of each stored kind, and one of a
// kind that is not stored.
struct PointGraphEditor : GraphEditorBase
{
    bool showNodes = false;
    int32_t colour = 0;
    float gizmoSize = 0.0f;
    System::String* note = nullptr;
    // Registered like the other members, so it is left out of the archive because of its kind and
    // not because the class hides it.
    DazazEngine::Vector3 notStored{};

    // The names given here are also the keys of the stored settings: a test below stores a value
    // under "colour" and expects the error to name it. Renaming a field here would break that
    // match.
    static void DefineClass(ro2ded::ClassBuilder<PointGraphEditor>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "PointGraphEditor")
            .Parent<GraphEditorBase>()
            .Constructor<>()
            .Field("showNodes", &PointGraphEditor::showNodes)
            .Field("colour", &PointGraphEditor::colour)
            .Field("gizmoSize", &PointGraphEditor::gizmoSize)
            .Field("note", &PointGraphEditor::note)
            .Field("notStored", &PointGraphEditor::notStored);
    }
};

// Gives each test a fresh manager and an empty collection that knows the graph types. The manager
// and the thread table are static, so whatever SetUp puts there has to be taken out again in
// TearDown, or the next test would see it.
class GraphFilesTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    GraphData* data = nullptr;

    // Runs once per suite, not once per test. ConverterTest inherits it, so it runs again for that
    // suite.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // The tests keep managed objects in plain C++ locals and pass them into lambdas. With
        // collection off until TearDown, these pointers stay valid without being registered
        // anywhere.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        // Saving and loading both raise System.InvalidOperationException while no manager is
        // active, as LoadingNeedsAnActiveManager checks.
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, ro2ded::New<SearchContext>(0, 1));
        data = Collection();
        astar->data = data;
    }
    // The static references are dropped before collection is turned on again, so the objects of
    // this test are no longer held by them when the heap is next collected.
    void TearDown() override
    {
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    static GraphData* Collection()
    {
        GraphData* collection = ro2ded::New<GraphData>();
        // Done by hand for every collection made here, before graphs are added to it or loaded
        // into it.
        collection->FindGraphTypes();
        return collection;
    }

    // Three linked nodes; the last two link both ways.
    PointGraph* Graph(GraphData* into, float distance)
    {
        auto* graph = static_cast<PointGraph*>(into->AddGraphOfType(System::Type::Of<PointGraph>()));
        // The distance is what tells the graphs of one test apart; the settings below are the same
        // for all of them.
        graph->maxConnectionDistance = distance;
        graph->axisLimits = Vector3{1, 2, 3};
        graph->name = System::String::New("points");
        // A move by +1 along x gives an inverse with -1 at row 0, column 3. ExpectSameGraph looks
        // at that element, so a load that left the inverse matrix unset would be noticed.
        graph->SetMatrix(DazazEngine::Matrix4x4::Matrix4x4Translate(Vector3{1, 0, 0}));
        PointNode* a = graph->AddNode(Int3(0, 0, 0));
        PointNode* b = graph->AddNode(Int3(1000, 0, 0));
        PointNode* c = graph->AddNode(Int3(2000, 0, 0));
        // This link goes one way only. A load that added the way back would fail the last check of
        // ExpectSameGraph.
        a->AddConnection(b, 1000);
        b->AddConnection(c, 1000);
        c->AddConnection(b, 1000);
        c->SetTag(5);
        return graph;
    }

    // With nodes false only the settings are saved, which is enough for tests that don't look at
    // nodes and keeps their archives small.
    static std::vector<uint8_t> Save(GraphData* from, bool nodes = true)
    {
        return Bytes(
            from->SerializeGraphsWith(nodes ? GraphSerializerOptions::All() : GraphSerializerOptions::SettingsOnly()));
    }

    // Compares a loaded graph with the one that Graph built. The identity is passed separately
    // because an additive load can give the saved graph a new one, so asking it afterwards would
    // return the wrong value. Values that Graph sets alike for all graphs are checked against
    // literals. A failed ASSERT leaves only this helper; the calling test goes on.
    static void ExpectSameGraph(PointGraph* saved, UniqueId id, PointGraph* loaded, uint32_t index)
    {
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(index, loaded->graphIndex);
        EXPECT_EQ(id, loaded->GetGuid());
        EXPECT_EQ(saved->maxConnectionDistance, loaded->maxConnectionDistance);
        EXPECT_EQ(3.0f, loaded->axisLimits.z);
        EXPECT_EQ("points", ro2ded::ToUtf8(loaded->name));
        EXPECT_FLOAT_EQ(-1.0f, loaded->inverseMatrix.Get(0, 3));
        ASSERT_EQ(3, loaded->nodeCount);
        PointNode** n = loaded->nodes->Data();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(saved->nodes->Data()[i]->position, n[i]->position);
            // Nodes have to carry the slot the graph was loaded into, which need not be the slot
            // it was saved from.
            EXPECT_EQ(index, n[i]->GetGraphIndex());
            EXPECT_TRUE(n[i]->IsWalkable());
        }
        EXPECT_EQ(5u, n[2]->GetTag());
        ASSERT_NE(nullptr, n[0]->connections);
        // Comparing pointers shows that the stored reference was turned into the loaded graph's
        // own node, not into a node of the saved graph that is still alive.
        EXPECT_EQ(n[1], n[0]->connections->Data()[0]);
        EXPECT_TRUE(n[2]->HasConnectionTo(n[1]));
        EXPECT_TRUE(n[1]->HasConnectionTo(n[2]));
        EXPECT_FALSE(n[1]->HasConnectionTo(n[0]));
    }
};

TEST_F(GraphFilesTest, AnEmptySettingsSaveHoldsOnlyTheManifest)
{
    uint32_t checksum = 0;
    const std::vector<uint8_t> bytes =
        Bytes(data->SerializeGraphsChecksum(GraphSerializerOptions::SettingsOnly(), checksum));
    GraphArchive archive = ReadArchive(bytes);
    ASSERT_EQ(1u, archive.Entries().size());
    const std::vector<uint8_t>& manifest = archive.Get(GraphArchiveNames::kManifest)->data;
    // The manifest is the only entry, so the checksum of the whole save must equal the one
    // computed over the manifest's bytes.
    EXPECT_EQ(ArchiveChecksum::Compute(manifest.data(), manifest.size()), checksum);
    EXPECT_EQ(0, GraphArchiveManifest::FromJson(manifest).graphCount);
}

TEST_F(GraphFilesTest, GraphsWithoutNodesStillGetTheirNodeEntries)
{
    data->AddGraphOfType(System::Type::Of<PointGraph>());
    GraphArchive archive = ReadArchive(Save(data));
    // The table starts with the highest node index, which is 0 here, and no node indices follow
    // it.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), archive.Get(GraphArchiveNames::kNodeTable)->data);
    // No node array: the count -1.
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}), archive.Get("graph0_extra.binary")->data);
    // The entry is there but empty. That matters, because a graph whose reference entry is absent
    // fails the load.
    EXPECT_TRUE(archive.Get("graph0_references.binary")->data.empty());
    std::vector<std::string> names;
    for (const GraphArchiveEntry& entry : archive.Entries())
        names.push_back(entry.name);
    // The order is part of what is checked: settings first, then the node table, then the node
    // data of the graph, and the manifest last.
    EXPECT_EQ((std::vector<std::string>{"graph0.json", "graph_references.binary", "graph0_extra.binary",
                                        "graph0_references.binary", "meta.json"}),
              names);
}

TEST_F(GraphFilesTest, SlotsWithAGapLoadBackPlainAndAdditive)
{
    PointGraph* first = Graph(data, 5);
    // This graph exists only to be removed again, which leaves slot 1 empty between the two real
    // graphs.
    data->AddGraphOfType(System::Type::Of<PointGraph>());
    PointGraph* second = Graph(data, 7);
    data->RemoveGraph(data->graphs->Data()[1]);
    const std::vector<uint8_t> bytes = Save(data);
    // Both identities are read before the additive load further down, which replaces them on the
    // graphs in data.
    const UniqueId firstId = first->GetGuid();
    const UniqueId secondId = second->GetGuid();
    GraphArchive archive = ReadArchive(bytes);
    // Entry names use the slot number, not a running count, so the second graph is saved under 2
    // and nothing is saved under 1.
    EXPECT_TRUE(archive.Contains("graph0.json"));
    EXPECT_FALSE(archive.Contains("graph1.json"));
    EXPECT_TRUE(archive.Contains("graph2_extra.binary"));

    // Plain: two graphs at 0 and 1.
    GraphData* plain = Collection();
    astar->data = plain;
    plain->DeserializeGraphs(Managed(bytes));
    ASSERT_EQ(2, plain->graphs->get_Length());
    ExpectSameGraph(first, firstId, static_cast<PointGraph*>(plain->graphs->Data()[0]), 0);
    ExpectSameGraph(second, secondId, static_cast<PointGraph*>(plain->graphs->Data()[1]), 1);
    // Loading also sets the collection's pointGraph member, here to the first of the two point
    // graphs.
    EXPECT_EQ(plain->graphs->Data()[0], plain->pointGraph);

    // Additive after three slots: 3 and 4.
    data->DeserializeGraphsAdditive(Managed(bytes));
    // The collection had three slots, counting the empty one, and two graphs were appended: 3 + 2
    // = 5. The gap at slot 1 is not filled.
    ASSERT_EQ(5, data->graphs->get_Length());
    ExpectSameGraph(first, firstId, static_cast<PointGraph*>(data->graphs->Data()[3]), 3);
    auto* last = static_cast<PointGraph*>(data->graphs->Data()[4]);
    EXPECT_EQ(4u, last->graphIndex);
    EXPECT_EQ(4u, last->nodes->Data()[0]->GetGraphIndex());
    // The earlier graph of each clashing pair took a fresh identity.
    EXPECT_NE(firstId, first->GetGuid());
    EXPECT_NE(secondId, second->GetGuid());
    EXPECT_EQ(secondId, last->GetGuid());
}

TEST_F(GraphFilesTest, AnAdditiveLoadTwiceEndsWithDistinctIdentities)
{
    Graph(data, 5);
    const std::vector<uint8_t> bytes = Save(data, false);
    GraphData* other = Collection();
    astar->data = other;
    // The first load meets an empty collection, so nothing clashes. The second brings the same
    // identity again, and one of the two graphs has to give it up.
    other->DeserializeGraphsAdditive(Managed(bytes));
    other->DeserializeGraphsAdditive(Managed(bytes));
    ASSERT_EQ(2, other->graphs->get_Length());
    EXPECT_NE(other->graphs->Data()[0]->GetGuid(), other->graphs->Data()[1]->GetGuid());
}

// Rebuilds an archive with one entry changed.
std::vector<uint8_t> Changed(const std::vector<uint8_t>& bytes, const std::string& name,
                             const std::function<void(std::vector<uint8_t>&)>& change)
{
    // Only the bytes of the named entry change. Save then writes new lengths around them, so the
    // container stays well formed and the damage reaches the checks behind it. A name that is not
    // in the archive changes nothing.
    GraphArchive archive = ReadArchive(bytes);
    GraphArchive out;
    for (const GraphArchiveEntry& entry : archive.Entries())
    {
        std::vector<uint8_t> data = entry.data;
        if (entry.name == name)
            change(data);
        out.Add(entry.name, data);
    }
    return out.Save();
}

// Replaces the first occurrence only. If the text is not found, the test fails here and the data
// stays as it was, so a change in the stored format can't quietly turn a damaged file into a good
// one.
void ReplaceText(std::vector<uint8_t>& data, const std::string& from, const std::string& to)
{
    std::string text(data.begin(), data.end());
    const size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << text;
    text.replace(at, from.size(), to);
    data.assign(text.begin(), text.end());
}

TEST_F(GraphFilesTest, ADamagedFileFailsTheLoadAndTheOldGraphsStay)
{
    // One graph with three nodes, so the node table has four words: the highest index and one
    // index per node. The offsets in the cases below rely on this.
    Graph(data, 5);
    const std::vector<uint8_t> bytes = Save(data);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Numbers are stored low byte first, so setting byte 3 to 0x7F makes a count of more than two
    // billion. In the reference entry, bytes 4 to 7 hold the first stored reference: 0x70 is 112,
    // beyond the table, and four times 0xFF is -1, no node. To test an index that is in range but
    // unused, the table's highest index is first raised to 0x40, which is 64; the reference 0x30,
    // which is 48, then passes the range check and fails only at the lookup.
    const Case cases[] = {
        {"table one int32 too long",
         Changed(bytes, "graph_references.binary",
                 [](auto& d) {
                     // One more zero word makes 16 bytes into 20, five words where the three nodes
                     // use four.
                     d.insert(d.end(), {0, 0, 0, 0});
                 }),
         "holds 5 words, but the graphs' nodes took 4 words"},
        {"table index beyond its highest", Changed(bytes, "graph_references.binary", [](auto& d) { d[4] = 0x7F; }),
         "lies outside 0.."},
        {"huge node count", Changed(bytes, "graph0_extra.binary", [](auto& d) { d[3] = 0x7F; }),
         "which the stored data cannot contain"},
        {"reference outside the table", Changed(bytes, "graph0_references.binary", [](auto& d) { d[4] = 0x70; }),
         "lies outside the node table"},
        {"reference to an index no node has",
         Changed(Changed(bytes, "graph_references.binary", [](auto& d) { d[0] = 0x40; }), "graph0_references.binary",
                 [](auto& d) { d[4] = 0x30; }),
         "has no node at index 48"},
        {"reference to no node",
         Changed(bytes, "graph0_references.binary", [](auto& d) { d[4] = d[5] = d[6] = d[7] = 0xFF; }),
         "A stored connection names no node"},
        {"references missing",
         [&]
         {
             // Changed can only edit an entry, so the archive is rebuilt without it. An empty
             // entry would be a different case.
             GraphArchive archive = ReadArchive(bytes);
             GraphArchive out;
             for (const GraphArchiveEntry& entry : archive.Entries())
                 if (entry.name != "graph0_references.binary")
                     out.Add(entry.name, entry.data);
             return out.Save();
         }(),
         "node references of graph 0 are missing"},
        {"identifier differs",
         Changed(bytes, "graph0.json", [](auto& d) { ReplaceText(d, "\"value\":\"", "\"value\":\"1"); }),
         "differs from the manifest"},
        {"unknown kind", Changed(bytes, "meta.json", [](auto& d) { ReplaceText(d, "PointGraph", "WaterGraph"); }),
         "No graph kind named 'WaterGraph'"},
        {"too many graphs",
         Changed(bytes, "meta.json", [](auto& d) { ReplaceText(d, "\"graphCount\":1", "\"graphCount\":256"); }),
         "claims 256 graphs"},
        {"settings not JSON", Changed(bytes, "graph0.json", [](auto& d) { d.resize(d.size() / 2); }), "not valid JSON"},
    };
    GraphData* target = Collection();
    astar->data = target;
    // All cases load into this one collection, so the graph has to survive every refusal, not just
    // the first.
    PointGraph* kept = Graph(target, 9);
    for (const Case& c : cases)
    {
        LogCapture log;
        // Cleared in each round, so that the check at the end of the loop shows that this load set
        // it and not an earlier one.
        target->backupBytes = nullptr;
        target->DeserializeGraphs(Managed(c.bytes));
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.what;
        ASSERT_EQ(1, target->graphs->get_Length()) << c.what;
        EXPECT_EQ(kept, target->graphs->Data()[0]) << c.what;
        // The nodes have to stay too; a load that destroyed the old graphs before reading the new
        // ones would show up here.
        EXPECT_EQ(3, kept->nodeCount);
        EXPECT_NE(nullptr, target->backupBytes) << c.what;
    }
}

// Null entries are kept in their places, since the tests use them as gaps in the list.
System::ArrayOf<GraphEditorBase*>* Editors(std::initializer_list<GraphEditorBase*> editors)
{
    auto* array = System::ArrayOf<GraphEditorBase*>::New(static_cast<int32_t>(editors.size()));
    int32_t i = 0;
    for (GraphEditorBase* editor : editors)
        array->Data()[i++] = editor;
    return array;
}

// Editor settings go into the archive beside their graphs and come back into
// the editors of the loaded graphs; the first empty editor ends the list, and
// an editor that stores nothing adds no entry.
TEST_F(GraphFilesTest, EditorSettingsRoundTripBesideTheirGraphs)
{
    PointGraph* first = Graph(data, 5);
    PointGraph* second = Graph(data, 7);
    Graph(data, 9);
    auto* editor = ro2ded::New<PointGraphEditor>();
    editor->target = first;
    editor->showNodes = true;
    editor->colour = -3;
    // 0.1 has no exact binary form, so the exact comparison after loading shows that the text
    // keeps enough digits.
    editor->gizmoSize = 0.1f;
    // Letters outside ASCII show that text passes through the archive as UTF-8 without loss.
    editor->note = System::String::New("\u00e9t\u00e9");
    editor->notStored = Vector3{4, 5, 6};
    auto* empty = ro2ded::New<GraphEditorBase>();
    empty->target = second;
    auto* beyondTheGap = ro2ded::New<PointGraphEditor>();
    beyondTheGap->colour = 8;

    auto* options = GraphSerializerOptions::All();
    // Off even in All(), as the second save below shows, so it has to be turned on before the
    // serializer is used.
    options->includeEditorSettings = true;
    GraphSerializer save(data, options);
    // The steps are called by hand, because SerializeGraphsWith, as used by Save, takes no
    // editors. The calls in between add their entries in this order, and CloseSerialize comes last
    // because it returns the finished archive, with the manifest at its end.
    save.OpenSerialize();
    save.SerializeGraphs(data->graphs);
    save.SerializeExtraInfo();
    save.SerializeEditorSettings(Editors({editor, empty, nullptr, beyondTheGap}));
    const std::vector<uint8_t> bytes = save.CloseSerialize();
    GraphArchive archive = ReadArchive(bytes);
    ASSERT_TRUE(archive.Contains("graph0_editor.json"));
    EXPECT_FALSE(archive.Contains("graph1_editor.json")) << "an editor storing nothing";
    EXPECT_FALSE(archive.Contains("graph3_editor.json")) << "past the first empty entry";
    EXPECT_EQ("meta.json", archive.Entries().back().name);
    // Third from the end: the one editor entry and the manifest follow it. This places the editor
    // entries after all node data.
    EXPECT_EQ("graph2_references.binary", archive.Entries()[archive.Entries().size() - 3].name);
    // The checksum runs through the data of all entries in archive order, each step starting from
    // the result of the one before and the first from all bits set. Names and lengths are not part
    // of it, and a different order of entries would give another value.
    uint32_t checksum = 0xFFFFFFFFu;
    for (const GraphArchiveEntry& entry : archive.Entries())
        checksum = ArchiveChecksum::Update(entry.data.data(), entry.data.size(), checksum);
    EXPECT_EQ(checksum, save.GetChecksum());

    // Without the option nothing is stored.
    GraphSerializer plain(data, GraphSerializerOptions::All());
    plain.OpenSerialize();
    plain.SerializeGraphs(data->graphs);
    plain.SerializeEditorSettings(Editors({editor}));
    EXPECT_FALSE(ReadArchive(plain.CloseSerialize()).Contains("graph0_editor.json"));

    GraphSerializer load(Collection());
    ASSERT_TRUE(load.OpenDeserialize(bytes.data(), bytes.size()));
    System::ArrayOf<NavigationGraph*>* graphs = load.DeserializeGraphs();
    ASSERT_EQ(3, graphs->get_Length());
    auto* back = ro2ded::New<PointGraphEditor>();
    // The editor has to point at a loaded graph before its settings are read, because the target
    // decides which entry belongs to it.
    back->target = graphs->Data()[0];
    auto* other = ro2ded::New<PointGraphEditor>();
    other->target = graphs->Data()[1];
    // A value other than the default, so that a read which reset the editor would be noticed.
    other->colour = 11;
    load.DeserializeEditorSettings(Editors({back, nullptr, other}));
    EXPECT_TRUE(back->showNodes);
    EXPECT_EQ(-3, back->colour);
    EXPECT_EQ(0.1f, back->gizmoSize);
    EXPECT_EQ("\u00e9t\u00e9", ro2ded::ToUtf8(back->note));
    EXPECT_EQ(0.0f, back->notStored.x);
    EXPECT_EQ(11, other->colour) << "no entry for its graph: untouched";
}

// A graph archive without editor entries (one saved without them) leaves the
// editors as they were; a stored value of the wrong kind fails the read.
TEST_F(GraphFilesTest, EditorsKeepTheirValuesWhenTheArchiveHasNoEntryForThem)
{
    Graph(data, 5);
    const std::vector<uint8_t> bytes = Save(data);
    ASSERT_FALSE(ReadArchive(bytes).Contains("graph0_editor.json"));
    GraphSerializer load(Collection());
    ASSERT_TRUE(load.OpenDeserialize(bytes.data(), bytes.size()));
    System::ArrayOf<NavigationGraph*>* graphs = load.DeserializeGraphs();
    auto* editor = ro2ded::New<PointGraphEditor>();
    editor->target = graphs->Data()[0];
    editor->colour = 4;
    editor->note = System::String::New("kept");
    load.DeserializeEditorSettings(Editors({editor}));
    // A null list is accepted and does nothing.
    load.DeserializeEditorSettings(nullptr);
    EXPECT_EQ(4, editor->colour);
    EXPECT_EQ("kept", ro2ded::ToUtf8(editor->note));

    GraphArchive archive = ReadArchive(bytes);
    const std::string wrong = R"({"colour": "red"})";
    // The entry lands behind the manifest, which does no harm, since entries are found by name.
    archive.Add("graph0_editor.json", std::vector<uint8_t>(wrong.begin(), wrong.end()));
    const std::vector<uint8_t> damaged = archive.Save();
    GraphSerializer again(Collection());
    ASSERT_TRUE(again.OpenDeserialize(damaged.data(), damaged.size()));
    // The second load made new graphs, so the editor must be pointed at the new one to match the
    // added entry.
    editor->target = again.DeserializeGraphs()->Data()[0];
    const ManagedRaise raised = ManagedRaiseOf([&] { again.DeserializeEditorSettings(Editors({editor})); });
    EXPECT_EQ("System.InvalidCastException", raised.className);
    EXPECT_NE(std::string::npos, raised.message.find("'colour'")) << raised.message;
    // The wrong value is refused before anything is written to the field.
    EXPECT_EQ(4, editor->colour);
}

// A manifest naming a graph whose settings entry is gone: a file-load error
// that names the slot.
TEST_F(GraphFilesTest, AMissingSettingsEntryIsAFileLoadError)
{
    Graph(data, 5);
    GraphArchive archive = ReadArchive(Save(data, false));
    GraphArchive out;
    for (const GraphArchiveEntry& entry : archive.Entries())
        if (entry.name != "graph0.json")
            out.Add(entry.name, entry.data);
    const std::vector<uint8_t> bytes = out.Save();
    GraphSerializer serializer(Collection());
    // Opening succeeds, because the container and the manifest are intact; the gap is noticed only
    // when the graph's settings are wanted.
    ASSERT_TRUE(serializer.OpenDeserialize(bytes.data(), bytes.size()));
    // The serializer is called directly, so the exception reaches the test. A load through
    // GraphData would catch it and log a warning instead.
    const ManagedRaise raised = ManagedRaiseOf([&] { serializer.DeserializeGraphs(); });
    EXPECT_EQ("System.IO.FileLoadException", raised.className);
    EXPECT_NE(std::string::npos, raised.message.find("The settings of graph 0 are missing")) << raised.message;
}

// A grid's stored neighbour mode outside its three values refuses the file
// with a line naming the setting; the graphs already loaded stay.
TEST_F(GraphFilesTest, AGridNeighbourModeOutsideItsValuesFailsTheLoad)
{
    GraphData* target = Collection();
    astar->data = target;
    PointGraph* kept = Graph(target, 9);
    // The nearest value above the range, the nearest below it, and the largest int32.
    for (const int32_t mode : {3, -1, 2147483647})
    {
        GraphData* source = Collection();
        auto* grid = static_cast<GridGraph*>(source->AddGraphOfType(System::Type::Of<GridGraph>()));
        // Saving does not check the value, so a bad file can be made simply by setting the field.
        grid->neighbours = mode;
        const std::vector<uint8_t> bytes = Save(source, false);
        LogCapture log;
        target->DeserializeGraphs(Managed(bytes));
        EXPECT_EQ(1, log.CountMessages("The stored setting 'neighbours' is " + std::to_string(mode) +
                                           "; it must be from 0 to 2",
                                       kLogTypeWarning))
            << mode;
        ASSERT_EQ(1, target->graphs->get_Length());
        EXPECT_EQ(kept, target->graphs->Data()[0]);
    }
    GraphData* source = Collection();
    // A valid mode goes through the same path, which shows that the refusals above come from the
    // value and not from loading a grid at all. This load replaces the kept graph.
    static_cast<GridGraph*>(source->AddGraphOfType(System::Type::Of<GridGraph>()))->neighbours = GridGraph::Six;
    const std::vector<uint8_t> bytes = Save(source, false);
    target->DeserializeGraphs(Managed(bytes));
    ASSERT_EQ(1, target->graphs->get_Length());
    ASSERT_NE(nullptr, ro2ded::As<GridGraph>(target->graphs->Data()[0]));
    EXPECT_EQ(GridGraph::Six, ro2ded::As<GridGraph>(target->graphs->Data()[0])->neighbours);
    astar->data = data;
}

// A stored number setting that is not finite refuses the file with a line
// naming the setting; the graphs already loaded stay.
TEST_F(GraphFilesTest, SettingsThatAreNotFiniteFailTheLoadNamingTheSetting)
{
    GraphData* target = Collection();
    astar->data = target;
    PointGraph* kept = Graph(target, 9);
    // NaN needs its own case, because it compares false with both ends of a range.
    for (const float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()})
    {
        GraphData* source = Collection();
        Graph(source, 5)->maxConnectionDistance = value;
        const std::vector<uint8_t> bytes = Save(source);
        LogCapture log;
        target->DeserializeGraphs(Managed(bytes));
        // The message is checked in two parts, so the test does not depend on how infinity or NaN
        // is printed between them.
        EXPECT_EQ(1, log.CountMessages("The stored setting 'maxConnectionDistance' is ", kLogTypeWarning)) << value;
        EXPECT_EQ(1, log.CountMessages("; it must be finite", kLogTypeWarning)) << value;
        ASSERT_EQ(1, target->graphs->get_Length());
        EXPECT_EQ(kept, target->graphs->Data()[0]);
    }
    astar->data = data;
}

// A navmesh of a world millions of units wide is the file's: agent sizes of
// two million units load as stored, without a word.
TEST_F(GraphFilesTest, FarAgentSizesLoadAsStored)
{
    GraphData* target = Collection();
    astar->data = target;
    GraphData* source = Collection();
    auto* recast = static_cast<RecastGraph*>(source->AddGraphOfType(System::Type::Of<RecastGraph>()));
    // The square of two million is 4e12, far inside the float range. Both sizes are whole numbers
    // below 2 to the power of 24, so a float holds them exactly and the comparisons at the end can
    // be exact.
    recast->agentRadius = 2e6f;
    recast->maxEdgeLength = 1e7f;
    const std::vector<uint8_t> bytes = Save(source);
    LogCapture log;
    target->DeserializeGraphs(Managed(bytes));
    // Looks for the start of the refusal message, whatever setting it would name.
    EXPECT_EQ(0, log.CountMessages("The stored setting", kLogTypeWarning));
    ASSERT_EQ(1, target->graphs->get_Length());
    auto* read = ro2ded::As<RecastGraph>(target->graphs->Data()[0]);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(2e6f, read->agentRadius);
    EXPECT_EQ(1e7f, read->maxEdgeLength);
    astar->data = data;
}

// A stored agent size that is finite but whose square leaves the float range
// (or negative) refuses the file the same way, naming the setting and its
// range.
TEST_F(GraphFilesTest, AgentSizesOutsideTheirRangeFailTheLoadNamingTheSetting)
{
    GraphData* target = Collection();
    astar->data = target;
    PointGraph* kept = Graph(target, 9);
    // The pointer to member lets one loop set a different field in each case. The upper limit is
    // the square root of the largest float: 1.8446743e19 squared is about 3.4e38, while 1e20
    // squared would be 1e40 and overflow. The square of -0.5 fits, so that case is caught by the
    // lower limit of zero.
    struct Case
    {
        const char* key;
        float RecastGraph::*member;
        float value;
    } cases[] = {
        {"agentRadius", &RecastGraph::agentRadius, 1e30f},
        {"agentRadius", &RecastGraph::agentRadius, std::numeric_limits<float>::infinity()},
        {"agentRadius", &RecastGraph::agentRadius, -0.5f},
        {"agentHeight", &RecastGraph::agentHeight, 1e30f},
        {"maxClimb", &RecastGraph::maxClimb, -1e30f},
        {"maxEdgeLength", &RecastGraph::maxEdgeLength, 1e20f},
    };
    for (const Case& c : cases)
    {
        // The two message checks are the same in every round, so the trace tells which setting and
        // value failed.
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
        GraphData* source = Collection();
        auto* recast = static_cast<RecastGraph*>(source->AddGraphOfType(System::Type::Of<RecastGraph>()));
        // Member access binds tighter than ->*, so c.member is read first and then applied to the
        // graph.
        recast->*c.member = c.value;
        const std::vector<uint8_t> bytes = Save(source);
        LogCapture log;
        target->DeserializeGraphs(Managed(bytes));
        EXPECT_EQ(1, log.CountMessages(std::string("The stored setting '") + c.key + "' is ", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("; it must be in [0, 1.8446743e+19]", kLogTypeWarning));
        ASSERT_EQ(1, target->graphs->get_Length());
        EXPECT_EQ(kept, target->graphs->Data()[0]);
    }
    astar->data = data;
}

TEST_F(GraphFilesTest, UnreadableBytesAreLoggedAndChangeNothing)
{
    PointGraph* kept = Graph(data, 5);
    LogCapture log;
    // Read low byte first, the first four bytes give a negative entry count because the top bit of
    // 0x91 is set, so the container itself is refused.
    const std::vector<uint8_t> random = {0x13, 0x77, 0x02, 0x91, 0x55};
    data->DeserializeGraphs(Managed(random));
    EXPECT_EQ(1, log.CountMessages("could not be read", kLogTypeError));
    EXPECT_EQ(kept, data->graphs->Data()[0]);
    // Bytes that are not an archive are logged as an error and no backup is kept. This differs
    // from a readable archive with damaged contents, which logs a warning and sets backupBytes.
    EXPECT_EQ(nullptr, data->backupBytes);
    // Null is reported through the log as well; the exception does not reach the caller.
    data->DeserializeGraphs(nullptr);
    EXPECT_EQ(1, log.CountMessages("ArgumentNullException", kLogTypeWarning));
}

TEST_F(GraphFilesTest, AnotherVersionWarnsAndLoads)
{
    Graph(data, 5);
    const std::vector<uint8_t> bytes = Save(data, false);
    // The files are written as 3.8.1. A third number that is absent counts as lower, so 3.8 is
    // older than 3.8.1.
    const std::pair<const char*, const char*> versions[] = {{"3.9", "which is newer"}, {"3.8", "which is older"}};
    for (const auto& entry : versions)
    {
        // Plain names: a lambda may not capture a structured binding in C++17.
        const char* const version = entry.first;
        const char* const word = entry.second;
        GraphData* other = Collection();
        astar->data = other;
        LogCapture log;
        other->DeserializeGraphs(Managed(Changed(
            bytes, "meta.json", [&](auto& d) { ReplaceText(d, "\"3.8.1\"", std::string("\"") + version + "\""); })));
        EXPECT_EQ(1, log.CountMessages(word, kLogTypeWarning)) << version;
        ASSERT_NE(nullptr, other->graphs);
        // The warning is all that happens; the graph still loads.
        EXPECT_EQ(1, other->graphs->get_Length()) << version;
    }
}

TEST_F(GraphFilesTest, StoredTextAndUpgradeBytes)
{
    Graph(data, 5);
    // SetData keeps the archive as text in serializedData. Only that text is handed to the second
    // collection, so the graph found there can only have come from decoding it in Awake.
    data->SetData(data->SerializeGraphsWith(GraphSerializerOptions::All()));
    GraphData* other = Collection();
    other->serializedData = data->serializedData;
    astar->data = other;
    other->Awake();
    ASSERT_EQ(1, other->graphs->get_Length());
    EXPECT_EQ(3, static_cast<PointGraph*>(other->graphs->Data()[0])->nodeCount);

    GraphData* upgraded = Collection();
    upgraded->upgradeBytes = Managed({1, 2, 3});
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), Bytes(upgraded->GetData()));
    EXPECT_EQ("AQID", ro2ded::ToUtf8(upgraded->serializedData));
    EXPECT_EQ(nullptr, upgraded->upgradeBytes);
    // An empty array counts as nothing to move, so it is left in place instead of being cleared.
    upgraded->upgradeBytes = Managed({});
    upgraded->GetData();
    EXPECT_NE(nullptr, upgraded->upgradeBytes);

    // Damaged stored text: logged, nothing changes.
    LogCapture log;
    // Spaces and the exclamation mark are not part of the Base64 alphabet, so decoding fails
    // before an archive is even looked for.
    upgraded->serializedData = System::String::New("not base64 at all!");
    upgraded->Awake();
    EXPECT_EQ(1, log.CountMessages("not base64", kLogTypeWarning));
}

TEST_F(GraphFilesTest, ArchivesGoToFilesAndBack)
{
    Graph(data, 5);
    TempFolder folder;
    System::String* path = System::String::New((folder.path() + "/graphs.bytes").c_str());
    System::ArrayOf<uint8_t>* bytes = data->SerializeGraphsWith(GraphSerializerOptions::All());
    // Nine other bytes are written first, so a second save that appended to the file instead of
    // replacing it would fail the comparison.
    GraphSerializer::SaveToFile(path, Managed({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    GraphSerializer::SaveToFile(path, bytes);
    EXPECT_EQ(Bytes(bytes), Bytes(GraphSerializer::LoadFromFile(path)));
    // className is compared with the empty string, so whichever exception is raised for an absent
    // file will do.
    EXPECT_NE("", ManagedRaiseOf(
                      [&] { GraphSerializer::LoadFromFile(System::String::New((folder.path() + "/none").c_str())); })
                      .className);
}

TEST_F(GraphFilesTest, LoadingNeedsAnActiveManager)
{
    // Here the exception does reach the caller, unlike the load errors in the tests above, which
    // end up in the log. The manager is checked before the empty array could be refused.
    AstarPath::active = nullptr;
    EXPECT_EQ("System.InvalidOperationException",
              ManagedRaiseOf([&] { data->DeserializeGraphs(Managed({})); }).className);
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { data->SerializeGraphs(); }).className);
}

// There are no checks inside the loop: a round passes if it neither crashes nor lets an exception
// out, whether the file loads or is refused.
TEST_F(GraphFilesTest, MutatedArchivesLoadOrFailCleanly)
{
    Graph(data, 5);
    PointGraph* cells = Graph(data, 0);
    cells->useCellLookup = true;
    cells->RebuildCellLookup();
    const std::vector<uint8_t> bytes = Save(data);
    GraphData* target = Collection();
    astar->data = target;
    // A fixed seed gives the same mutations in every run, so a failing round can be repeated. No
    // library distribution is used, since their results may differ between standard libraries.
    std::mt19937 random(1234);
    LogCapture quiet;
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<uint8_t> mutated = bytes;
        // One to four bytes change. A byte may be hit twice or get the value it already had, so a
        // round can also leave the file as it was.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            mutated[random() % mutated.size()] = static_cast<uint8_t>(random());
        // Rounds 0, 7, 14 and so on are cut short as well, to a length from 0 to one less than the
        // full size.
        if (round % 7 == 0)
            mutated.resize(random() % mutated.size());
        target->DeserializeGraphs(Managed(mutated));
        // The same bytes are then added to whatever the plain load left, which may be nothing.
        target->DeserializeGraphsAdditive(Managed(mutated));
        // Without this, graphs from mutations that still load would pile up in the collection over
        // the rounds.
        target->ClearGraphs();
    }
    // The untouched archive still loads after all that.
    target->DeserializeGraphs(Managed(bytes));
    ASSERT_NE(nullptr, target->graphs);
    EXPECT_EQ(2, target->graphs->get_Length());
}

// Converters, over parsed JSON text.
class ConverterTest : public GraphFilesTest
{
protected:
    JsonDocument document;
    // The result refers to the one document of the fixture, so it holds only until the next call.
    // A test that needs two texts must finish with the first before it parses the second.
    const JsonValue& Parse(std::string text)
    {
        // The text is kept in a member, so it lives as long as the document parsed from it.
        storage = std::move(text);
        EXPECT_EQ(0, ParseJsonDocument(document, storage.data(), true)) << storage;
        return document;
    }
    std::string storage;
};

TEST_F(ConverterTest, ValuesWriteAndReadBack)
{
    GraphJsonWriter out(false);
    out.StartArray();
    VectorJsonConverter::Write(out, Vector3{1, 2, 3});
    DazazEngine::Bounds bounds{};
    bounds.m_Center = {1, 2, 3};
    bounds.m_Extents = {0.5f, 0.5f, 0.5f};
    BoundsJsonConverter::Write(out, bounds);
    DazazEngine::LayerMask mask{};
    mask.m_Mask = -1;
    LayerMaskJsonConverter::Write(out, mask);
    // Each half is written as 16 hexadecimal digits, highest first, so the expected text starts
    // with 07 although the lowest byte is 00.
    UniqueId id(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
    UniqueIdJsonConverter::Write(out, id);
    IntMapJsonConverter::Write(out, {{3, 7}, {10, -1}});
    // Expected as 0.1, the shortest text that still reads back as the same float, and not as
    // 0.100000001.
    out.Float(0.1f);
    VectorJsonConverter::Write(out, DazazEngine::Vector4{4, 5, 6, 7});
    out.EndArray();
    // Floats with a whole value keep their ".0" in the text, while the mask and the map values are
    // integers and have none. Reading depends on this: a mask of 3.0 is refused in the next test.
    const std::string text = out.Text();
    EXPECT_EQ("[{\"x\":1.0,\"y\":2.0,\"z\":3.0},{\"cx\":1.0,\"cy\":2.0,\"cz\":3.0,\"ex\":0.5,\"ey\":0.5,\"ez\":0.5},"
              "{\"value\":-1},{\"value\":\"0706050403020100-0f0e0d0c0b0a0908\"},{\"3\":7,\"10\":-1},0.1,"
              "{\"x\":4.0,\"y\":5.0,\"z\":6.0,\"w\":7.0}]",
              text);
    // Stays in use up to the last read of this array; the Parse call at the end of the test
    // replaces the document behind it.
    const JsonValue& all = Parse(text);
    const Vector3 v = VectorJsonConverter::Read3(all[0]);
    EXPECT_EQ(2.0f, v.y);
    EXPECT_EQ(0.5f, BoundsJsonConverter::Read(all[1]).m_Extents.z);
    EXPECT_EQ(-1, LayerMaskJsonConverter::Read(all[2]).m_Mask);
    EXPECT_EQ(id, UniqueIdJsonConverter::Read(all[3]));
    EXPECT_EQ((IntMapJsonConverter::Map{{3, 7}, {10, -1}}), IntMapJsonConverter::Read(all[4]));
    EXPECT_EQ(0.1f, JsonTypeConverter::ToFloat(all[5]));
    const DazazEngine::Vector4 four = VectorJsonConverter::Read4(all[6]);
    EXPECT_EQ((std::vector<float>{4, 5, 6, 7}), (std::vector<float>{four.x, four.y, four.z, four.w}));
    // Stored fractions round to the nearest integer, ties to even.
    EXPECT_EQ((IntMapJsonConverter::Map{{1, 2}, {2, 3}, {3, 4}, {4, -2}, {5, 2147483647}}),
              IntMapJsonConverter::Read(Parse("{\"1\":2.5,\"2\":2.7,\"3\":3.5,\"4\":-2.5,\"5\":2147483647.4}")));
}

TEST_F(ConverterTest, WrongValuesRaiseTheirErrors)
{
    struct Case
    {
        const char* json;
        std::function<void(const JsonValue&)> read;
        const char* error;
    };
    // The vector cases lack one component each: x for Read3, w for Read4. The text "12" is too
    // short to be an identifier. The keys "1" and "01" differ as text but both mean 1, so the
    // second is a duplicate. The class names are compared exactly, so a more derived exception
    // would not pass.
    const Case cases[] = {
        {"{\"y\":1,\"z\":2}", [](const JsonValue& v) { VectorJsonConverter::Read3(v); },
         "System.Collections.Generic.KeyNotFoundException"},
        {"{\"x\":1,\"y\":1,\"z\":2}", [](const JsonValue& v) { VectorJsonConverter::Read4(v); },
         "System.Collections.Generic.KeyNotFoundException"},
        {"{\"value\":3.0}", [](const JsonValue& v) { LayerMaskJsonConverter::Read(v); }, "System.InvalidCastException"},
        {"{\"value\":5}", [](const JsonValue& v) { UniqueIdJsonConverter::Read(v); }, "System.InvalidCastException"},
        {"{\"value\":\"12\"}", [](const JsonValue& v) { UniqueIdJsonConverter::Read(v); }, "System.FormatException"},
        {"{\"values\":{}}", [](const JsonValue& v) { MatrixJsonConverter::Read(v); }, "System.InvalidCastException"},
        {"{\"a\":1}", [](const JsonValue& v) { IntMapJsonConverter::Read(v); }, "System.FormatException"},
        {"{\"1\":1,\"01\":2}", [](const JsonValue& v) { IntMapJsonConverter::Read(v); }, "System.ArgumentException"},
        {"{\"x\":[],\"y\":1}", [](const JsonValue& v) { VectorJsonConverter::Read2(v); }, "System.Exception"},
    };
    for (const Case& c : cases)
    {
        // Parsed and read within the same round, as the next round overwrites the document.
        const JsonValue& value = Parse(c.json);
        EXPECT_EQ(c.error, ManagedRaiseOf([&] { c.read(value); }).className) << c.json;
    }
    // A null component reads as 0.
    EXPECT_EQ(0.0f, VectorJsonConverter::Read2(Parse("{\"x\":null,\"y\":4}")).x);
}

TEST_F(ConverterTest, MatricesOfSixteenNumbersReadColumnMajor)
{
    // The values are 0 to 15 in order, so number k belongs at row k % 4 and column k / 4. That
    // puts 1 at row 1, column 0, and 4 at row 0, column 1; reading by rows would swap the two.
    std::string sixteen = "{\"values\":[0";
    for (int i = 1; i < 16; ++i)
        sixteen += "," + std::to_string(i);
    const DazazEngine::Matrix4x4 m = MatrixJsonConverter::Read(Parse(sixteen + "]}"));
    EXPECT_EQ(1.0f, m.Get(1, 0));
    EXPECT_EQ(4.0f, m.Get(0, 1));

    LogCapture log;
    // With a wrong number of values the converter logs an error and returns a matrix of zeros
    // instead of raising. The 15 numbers given are all nonzero, so a partly filled result would be
    // caught below.
    const DazazEngine::Matrix4x4 zero =
        MatrixJsonConverter::Read(Parse("{\"values\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}"));
    EXPECT_EQ(1, log.CountMessages("holds 15 numbers", kLogTypeError));
    for (float element : zero.m)
        EXPECT_EQ(0.0f, element);
}
} // namespace graph_archive_tests
