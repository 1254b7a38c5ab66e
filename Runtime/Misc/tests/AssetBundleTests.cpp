#include <string>

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/tests/ResourcesTestSupport.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace asset_bundle_tests
{
using namespace resources_test;

namespace
{
// One container entry in plain types: the run of the preload table it needs, given as start and
// length, and the instance ID of the asset itself.
struct StoredAsset
{
    std::string name;
    SInt32 preloadIndex, preloadSize, asset;
};

struct StoredBundle
{
    std::string name = "bundle";
    std::vector<SInt32> preload;
    std::vector<StoredAsset> container;
    // Only the run and the reference are encoded; the main asset's name is never written.
    StoredAsset mainAsset{"", 0, 0, 0};
    UInt32 runtimeCompatibility = 0;
    std::string bundleName;
    std::vector<std::string> dependencies;
    bool streamedScene = false;
};

// The stored table, written independently of the transfer code.
std::vector<UInt8> Encode(const StoredBundle& b, bool bigEndian = false)
{
    // The order of the writes below is the stored layout and has to follow the field order that
    // the type tree test lists, from m_Name to m_IsStreamedSceneAssetBundle.
    ByteWriter out;
    out.bigEndian = bigEndian;
    out.String(b.name);
    out.Int(static_cast<UInt32>(b.preload.size()));
    for (SInt32 id : b.preload)
        out.Reference(id);
    out.Int(static_cast<UInt32>(b.container.size()));
    for (const StoredAsset& a : b.container)
    {
        out.String(a.name);
        out.Int(static_cast<UInt32>(a.preloadIndex));
        out.Int(static_cast<UInt32>(a.preloadSize));
        out.Reference(a.asset);
    }
    out.Int(static_cast<UInt32>(b.mainAsset.preloadIndex));
    out.Int(static_cast<UInt32>(b.mainAsset.preloadSize));
    out.Reference(b.mainAsset.asset);
    out.Int(b.runtimeCompatibility);
    out.String(b.bundleName);
    out.Int(static_cast<UInt32>(b.dependencies.size()));
    for (const std::string& d : b.dependencies)
        out.String(d);
    out.Byte(b.streamedScene ? 1 : 0);
    // The closing flag takes a single byte, so padding follows it to match what the writer
    // produces.
    out.Pad();
    return out.out;
}

// The rebuild hook is a plain function pointer that carries no state, so the count lives in a
// global and SetUp clears it for each test.
int gRebuilds = 0;
void CountRebuild(AssetBundle&)
{
    ++gRebuilds;
}

class AssetBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        bundle = Create<AssetBundle>();
        ASSERT_NE(nullptr, bundle);
        // Cleared after the bundle is created and before the hook is installed, so a test counts
        // only what its own reads and writes cause.
        gRebuilds = 0;
        AssetBundle::SetLookupRebuildFunction(&CountRebuild);
    }
    void TearDown() override
    {
        // The hook is removed before the bundle is deleted, so neither the deletion nor a later
        // user of AssetBundle reaches this counter.
        AssetBundle::SetLookupRebuildFunction(nullptr);
        Object::Delete(bundle);
    }

    // Lists the keys in map order as std::string, so that a failed comparison prints readable
    // names; Assets() lists the instance IDs in the same order and the two can be matched by
    // position.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : bundle->m_Container)
            names.push_back(entry.first.c_str());
        return names;
    }
    std::vector<SInt32> Assets() const
    {
        std::vector<SInt32> ids;
        for (const auto& entry : bundle->m_Container)
            ids.push_back(entry.second.asset.GetInstanceID());
        return ids;
    }
    std::vector<std::string> Dependencies() const
    {
        std::vector<std::string> names;
        for (const SharedCString& d : bundle->m_Dependencies)
            names.push_back(d.c_str());
        return names;
    }

    AssetBundle* bundle = nullptr;
};

// The container is deliberately out of map order and holds "a" twice with different assets. The
// runs index the preload table {4, 5, 6}: the first "a" (0, 2) covers 4 and 5, the second (2, 1)
// covers 6, "B" (1, 1) covers 5, and the main asset (1, 2) covers 5 and 6.
StoredBundle Sample()
{
    StoredBundle b;
    b.preload = {4, 5, 6};
    b.container = {{"a", 0, 2, 10}, {"a", 2, 1, 11}, {"B", 1, 1, 12}};
    b.mainAsset = {"", 1, 2, 13};
    b.runtimeCompatibility = 0x12345678;
    b.bundleName = "level/props";
    b.dependencies = {"shared", "materials"};
    b.streamedScene = true;
    return b;
}
} // namespace

TEST_F(AssetBundleTest, PlainReadKeepsStoredOrderOfEqualNames)
{
    ReadObject<BinaryReadTransfer>(*bundle, Encode(Sample()));
    EXPECT_STREQ("bundle", bundle->GetName());
    ASSERT_EQ(3u, bundle->m_PreloadTable.size());
    EXPECT_EQ(6, bundle->m_PreloadTable[2].GetInstanceID());
    // "B" (0x42) sorts before "a"; the two "a" keep their stored order.
    EXPECT_EQ((std::vector<std::string>{"B", "a", "a"}), Names());
    EXPECT_EQ((std::vector<SInt32>{12, 10, 11}), Assets());
    // Position 2 is the second "a", whose run starts at 2 and has length 1; the first "a" would
    // give 0 and 2.
    const AssetInfo& second = std::next(bundle->m_Container.begin(), 2)->second;
    EXPECT_EQ(2, second.preloadIndex);
    EXPECT_EQ(1, second.preloadSize);
    EXPECT_EQ(1, bundle->m_MainAsset.preloadIndex);
    EXPECT_EQ(2, bundle->m_MainAsset.preloadSize);
    EXPECT_EQ(13, bundle->m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(0x12345678u, bundle->m_RuntimeCompatibility);
    EXPECT_STREQ("level/props", bundle->m_AssetBundleName.c_str());
    EXPECT_EQ((std::vector<std::string>{"shared", "materials"}), Dependencies());
    EXPECT_TRUE(bundle->m_IsStreamedSceneAssetBundle);
    EXPECT_EQ(1, gRebuilds);
}

TEST_F(AssetBundleTest, SwappedReadMatchesPlainRead)
{
    // The same table in big-endian order must give the same values, which shows that counts,
    // indices and references are all swapped.
    ReadObject<SwappedBinaryReadTransfer>(*bundle, Encode(Sample(), true));
    EXPECT_EQ((std::vector<std::string>{"B", "a", "a"}), Names());
    EXPECT_EQ((std::vector<SInt32>{12, 10, 11}), Assets());
    EXPECT_EQ(2, std::next(bundle->m_Container.begin(), 2)->second.preloadIndex);
    EXPECT_EQ(0x12345678u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ((std::vector<std::string>{"shared", "materials"}), Dependencies());
    EXPECT_EQ(1, gRebuilds);
}

TEST_F(AssetBundleTest, WriterPutsEntriesInMultimapOrder)
{
    ReadObject<BinaryReadTransfer>(*bundle, Encode(Sample()));
    StoredBundle sorted = Sample();
    // The bundle was read from B-last order but writes from its multimap, so "B" comes first and
    // the two "a" follow in the order they were read.
    sorted.container = {{"B", 1, 1, 12}, {"a", 0, 2, 10}, {"a", 2, 1, 11}};
    EXPECT_EQ(Encode(sorted), WriteObject(*bundle));
    // The test reads once, so the second rebuild comes from the write: the hook runs for a write
    // as well.
    EXPECT_EQ(2, gRebuilds);
}

TEST_F(AssetBundleTest, EmptyContainerEmptiesAFilledTable)
{
    ReadObject<BinaryReadTransfer>(*bundle, Encode(Sample()));
    // A default StoredBundle has a name but no entries. Reading it over a filled bundle shows that
    // a count of zero clears old contents and does not leave them in place.
    StoredBundle empty;
    ReadObject<BinaryReadTransfer>(*bundle, Encode(empty));
    EXPECT_TRUE(bundle->m_Container.empty());
    EXPECT_TRUE(bundle->m_PreloadTable.empty());
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
    EXPECT_TRUE(bundle->m_Dependencies.empty());
}

TEST_F(AssetBundleTest, DependencyListIsSizedToTheStoredCount)
{
    StoredBundle five = Sample();
    five.dependencies = {"1", "2", "3", "4", "5"};
    // Reading five names and then two covers growth and shrinkage; leftovers from the longer list
    // would show up as extra names.
    ReadObject<BinaryReadTransfer>(*bundle, Encode(five));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5"}), Dependencies());
    ReadObject<BinaryReadTransfer>(*bundle, Encode(Sample()));
    EXPECT_EQ((std::vector<std::string>{"shared", "materials"}), Dependencies());
}

TEST_F(AssetBundleTest, TruncatedStreamReadsZeroCompatibility)
{
    // A value other than zero, so the zero expected below can only come from the read itself.
    bundle->m_RuntimeCompatibility = 77;
    // Name, an empty preload table and an empty container; the stream ends
    // before the main asset, so the rest reads as zeros.
    ByteWriter prefix;
    prefix.String("cut");
    prefix.Int(0);
    prefix.Int(0);
    LogCapture log;
    ReadObject<BinaryReadTransfer>(*bundle, prefix.out);
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
    EXPECT_STREQ("cut", bundle->GetName());
}

TEST_F(AssetBundleTest, DamagedCountsAreRefusedWithoutLosingEntries)
{
    ReadObject<BinaryReadTransfer>(*bundle, Encode(Sample()));
    ByteWriter out;
    out.String("bundle");
    out.Int(0);          // preload table
    // This is 268,435,456 entries with only one short string behind it. The count must be refused
    // before the container is cleared, or the three entries read earlier would be lost.
    out.Int(0x10000000); // container count far beyond the data
    out.String("x");
    LogCapture log;
    ReadObject<BinaryReadTransfer>(*bundle, out.out);
    EXPECT_EQ((std::vector<std::string>{"B", "a", "a"}), Names());
    EXPECT_FALSE(log.messages.empty());
}

TEST_F(AssetBundleTest, TypeTreeAndSafeReadRoundTrip)
{
    ReadObject<BinaryReadTransfer>(*bundle, Encode(Sample()));
    TypeTree tree;
    GenerateTypeTree(*bundle, tree, 0);
    EXPECT_EQ(3, tree.Root().Node().m_Version);
    std::vector<std::string> fields;
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        fields.push_back(Describe(it));
    EXPECT_EQ(
        (std::vector<std::string>{"string m_Name", "vector m_PreloadTable", "map m_Container", "AssetInfo m_MainAsset",
                                  "unsigned int m_RuntimeCompatibility", "string m_AssetBundleName",
                                  "vector m_Dependencies", "bool m_IsStreamedSceneAssetBundle"}),
        fields);
    // Steps from m_Name over m_PreloadTable to m_Container, then down into its array and past the
    // array's size to the element node.
    const TypeTreeIterator pair =
        tree.Root().FirstChild().NextSibling().NextSibling().FirstChild().FirstChild().NextSibling();
    EXPECT_EQ("pair data", Describe(pair));
    EXPECT_EQ("string first", Describe(pair.FirstChild()));
    EXPECT_EQ("AssetInfo second", Describe(pair.FirstChild().NextSibling()));

    AssetBundle* read = Create<AssetBundle>();
    ReadWithTree(tree, WriteObject(*bundle), *read);
    // Comparing the rewritten bytes covers every stored field at once, without a check for each.
    EXPECT_EQ(WriteObject(*bundle), WriteObject(*read));
    Object::Delete(read);
}

TEST_F(AssetBundleTest, ReferencePassVisitsPreloadContainerAndMainAsset)
{
    ReadObject<BinaryReadTransfer>(*bundle, Encode(Sample()));
    struct Recorder : GenerateIDFunctor
    {
        std::vector<InstanceID> seen;
        InstanceID GenerateInstanceID(InstanceID id, SInt32) override
        {
            seen.push_back(id);
            // Answering the same ID leaves the references unchanged, so the pass only records
            // them.
            return id;
        }
    } recorder;
    PPtrRemapTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&recorder);
    bundle->TransferRemapPPtrs(remap);
    // The preload table comes first, then the container in map order, where "B" with 12 precedes
    // the two "a", and the main asset last.
    EXPECT_EQ((std::vector<InstanceID>{4, 5, 6, 12, 10, 11, 13}), recorder.seen);
}

namespace
{
// The table as stored before version 2: names map to bare references and
// the main asset is a bare reference.
struct VersionOnePair
{
    core::string first{kMemString};
    PPtr<Object> second;
    // Type names are part of the stored description; "pair" here and "map" below are the names the
    // current container uses too.
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

struct VersionOneContainer
{
    dynamic_array<VersionOnePair> pairs{kMemTempAlloc};
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Writes the pairs as they lie in the array, so the test controls the stored order, which
        // a real multimap would sort.
        transfer.TransferSTLStyleArray(pairs);
    }
};

struct VersionOneBundle
{
    core::string m_Name{"old", kMemString};
    VersionOneContainer m_Container;
    PPtr<Object> m_MainAsset;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Marks the data as version 1, so the reader has to convert bare references into AssetInfo
        // values.
        transfer.SetVersion(1);
        TRANSFER(m_Name);
        transfer.Align();
        TRANSFER(m_Container);
        TRANSFER(m_MainAsset);
    }
};
} // namespace

TEST_F(AssetBundleTest, VersionOneReferencesBecomeAssetsWithoutPreloadRuns)
{
    // Filled first: the stored container replaces every entry.
    ReadObject<BinaryReadTransfer>(*bundle, Encode(Sample()));
    VersionOneBundle old;
    // "b" is stored first to show that the names are sorted on reading, while 20 and 21 under the
    // equal name "a" keep their order.
    for (const auto& [name, id] : {std::pair<const char*, InstanceID>{"b", 22}, {"a", 20}, {"a", 21}})
    {
        VersionOnePair& pair = old.m_Container.pairs.emplace_back();
        pair.first = name;
        pair.second = PPtr<Object>::FromInstanceID(id);
    }
    old.m_MainAsset = PPtr<Object>::FromInstanceID(24);
    ReadThroughTypeTree(old, *bundle);

    EXPECT_EQ((std::vector<std::string>{"a", "a", "b"}), Names());
    EXPECT_EQ((std::vector<SInt32>{20, 21, 22}), Assets());
    // A bare reference carries no run, so both numbers must be zero; a value left from Sample(),
    // such as length 2, would fail here.
    for (const auto& entry : bundle->m_Container)
    {
        EXPECT_EQ(0, entry.second.preloadIndex);
        EXPECT_EQ(0, entry.second.preloadSize);
    }
    EXPECT_EQ(24, bundle->m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(0, bundle->m_MainAsset.preloadIndex);
    EXPECT_EQ(0, bundle->m_MainAsset.preloadSize);
    // Data without the field reads as an old runtime's, whatever was there.
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
}
} // namespace asset_bundle_tests
