// The bundle index: the stored form byte for byte, damaged data refused,
// differences, dependency closures and cycles, file locations and the
// accompanying JSON tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Core/ZlibCodec.h"
#include "game/Loader/BundleIndex.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/GameJson.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace bundle_index_tests
{
using Bytes = System::ArrayOf<uint8_t>;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// A null text turns into the marker <null>, so a check against the empty text fails when the code
// under test gave null instead of "". The label and container checks below depend on that
// difference.
std::string U(System::String* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}

// Null and an empty array both come back as an empty vector, so this helper can't tell them apart.
// The result is a copy, which lets the damage tests edit stored bytes without touching the managed
// array.
std::vector<uint8_t> V(Bytes* bytes)
{
    return bytes == nullptr ? std::vector<uint8_t>()
                            : std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->get_Length());
}

Bytes* B(const std::vector<uint8_t>& bytes)
{
    auto* array = Bytes::New(static_cast<int32_t>(bytes.size()));
    // An empty vector may give a null data pointer, and memcpy must not be handed one even for a
    // length of zero.
    if (!bytes.empty())
        memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

// The name serves both as the key in the index and as the entry's own name, and dependencies keep
// the order given here, which the closure tests compare. No label is set, so an entry made here
// has one only if the test adds it.
BundleEntry* Entry(BundleIndex* index, const char* name, uint32_t revision, int64_t size,
                   std::vector<const char*> dependencies = {})
{
    auto* entry = ro2ded::New<BundleEntry>();
    entry->name = S(name);
    entry->fileRevision = revision;
    entry->size = size;
    for (const char* d : dependencies)
        entry->dependencies->Add(S(d));
    index->entries->Add(entry->name, entry);
    return entry;
}

// A null list and an empty one both give the empty text. A test that must tell them apart has to
// compare the pointer itself, as the check on DirectDependencies does for an unknown name.
std::string Names(BundleNameList* list)
{
    std::string out;
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
        out += (i ? "," : "") + U(list->get_Item(i));
    return out;
}

class BundleIndexTest : public ::testing::Test
{
protected:
    // The runtime must run before a managed object or string is made, so it is started once, ahead
    // of the first test of the suite.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests")); }
    // The loaded table is a static that FileLocation consults. Left set, it would send in-package
    // bundles of a later test to a container file that test knows nothing about.
    void TearDown() override { PackedBundleTable::loaded = nullptr; }

    // Three entries: ui/main depends on the other two and carries the optional members, while the
    // shared ones keep their defaults. The numbers are picked to show narrowing or a lost sign:
    // the revision needs more than 32 bits, buildB is the largest unsigned 32-bit value and the
    // stamp is negative. The sizes 300 and 50 and the revisions matter to the difference tests.
    BundleIndex* Sample()
    {
        auto* index = ro2ded::New<BundleIndex>();
        index->revision = 1234567890123;
        index->buildA = 1;
        index->buildB = 0xFFFFFFFFu;
        index->buildC = 3;
        index->stamp = -5;
        index->extra = 77;
        index->hasBackgroundPart = true;
        BundleEntry* ui = Entry(index, "ui/main", 7, 1000, {"shared/atlas", "shared/font"});
        ui->label = S("Main \xE2\x9C\x93");
        ui->hash = S("0123456789ABCDEF0123456789ABCDEF");
        ui->kind = BundleEntry::kZipArchive;
        ui->inPackage = true;
        ui->preload = true;
        Entry(index, "shared/atlas", 2, 300);
        Entry(index, "shared/font", 9, 50);
        return index;
    }
};

TEST_F(BundleIndexTest, StoredFormRoundTripsByteForByte)
{
    BundleIndex* index = Sample();
    for (bool compress : {false, true})
    {
        std::vector<uint8_t> stored = V(index->ToBytes(compress));
        BundleIndex* back = BundleIndex::Read(B(stored), compress);
        ASSERT_NE(nullptr, back);
        // Writing the read index again and comparing the bytes covers stored members that have no
        // check of their own here, such as the hash and extra. It can't notice a member that is
        // never written, which is why the values below are checked as well.
        EXPECT_EQ(stored, V(back->ToBytes(compress)));
        EXPECT_EQ(index->revision, back->revision);
        EXPECT_EQ(0xFFFFFFFFu, back->buildB);
        EXPECT_EQ(-5, back->stamp);
        // Sample sets neither the format nor runVersion, so 2 and 0 are what a freshly read index
        // carries by itself.
        EXPECT_EQ(2, back->format);
        EXPECT_TRUE(back->hasBackgroundPart);
        EXPECT_EQ(0, back->runVersion);
        BundleEntry* ui = back->GetEntry(S("ui/main"));
        ASSERT_NE(nullptr, ui);
        EXPECT_EQ("Main \xE2\x9C\x93", U(ui->label));
        // The bare 10 pins the stored number of kZipArchive. Renumbering that constant would
        // change the meaning of indexes already written.
        EXPECT_EQ(10, ui->kind);
        EXPECT_TRUE(ui->inPackage && ui->preload);
        EXPECT_EQ("shared/atlas,shared/font", Names(ui->dependencies));
        // A missing label is stored as the empty text.
        EXPECT_EQ("", U(back->GetEntry(S("shared/font"))->label));
    }
    // The file is the compressed form, written with its folder made.
    TempFolder folder("bundle-index");
    std::string path = folder.path() + "/deep/index.bin";
    BundleIndex::Write(index, S(path), true);
    // This holds only while ToBytes gives the same bytes for the same index on repeated calls,
    // compression included.
    EXPECT_EQ(V(index->ToBytes(true)), V(FileStore::ReadBytes(S(path))));
}

TEST_F(BundleIndexTest, DamagedDataIsLoggedAndGivesNull)
{
    std::vector<uint8_t> plain = V(Sample()->ToBytes(false));
    {
        LogCapture capture;
        // No data at all, whether empty or null, counts as no index rather than a damaged one: the
        // result is null and nothing is logged, even when compressed data was expected.
        EXPECT_EQ(nullptr, BundleIndex::Read(B({}), true));
        EXPECT_EQ(nullptr, BundleIndex::Read(nullptr, false));
        EXPECT_TRUE(capture.messages.empty());
    }
    std::vector<std::vector<uint8_t>> damaged;
    // The cuts fall inside the header text, halfway through and one byte before the end. The last
    // one shows that even a single lost byte at the tail is noticed.
    for (size_t cut : {size_t(1), size_t(10), plain.size() / 2, plain.size() - 1})
        damaged.emplace_back(plain.begin(), plain.begin() + cut);
    // The entry count (after the header text and the fixed fields) made huge
    // and negative.
    const size_t countAt = 1 + 16 + 8 + 12 + 8 + 4 + 8 + 1;
    for (uint8_t top : {uint8_t(0x7F), uint8_t(0x80)})
    {
        std::vector<uint8_t> bad = plain;
        // The offset adds up to 58 and the count is stored low byte first, so byte 61 is its top
        // byte. With the three entries of Sample, 0x7F gives 0x7F000003, over two billion entries,
        // and 0x80 gives 0x80000003, which is negative as a signed number. Adding a fixed field to
        // the format moves this offset.
        bad[countAt + 3] = top;
        damaged.push_back(bad);
    }
    // A text count beyond the data.
    std::vector<uint8_t> longText = plain;
    longText[0] = 0xFF;
    longText[1] = 0xFF;
    damaged.push_back(longText);
    // The same name twice.
    auto* twice = ro2ded::New<BundleIndex>();
    // The two names have the same length, so one changed byte turns the second into the first
    // without shifting anything stored after it. The clash is made in the bytes because the table
    // in memory holds a name only once.
    Entry(twice, "dup1", 1, 1);
    Entry(twice, "dup2", 1, 1);
    std::vector<uint8_t> duplicate = V(twice->ToBytes(false));
    const std::string second = "dup2";
    auto at = std::search(duplicate.begin(), duplicate.end(), second.begin(), second.end());
    // The search must have found the name before at[3] is written, or the write would land past
    // the end of the vector.
    ASSERT_NE(duplicate.end(), at);
    at[3] = '1';
    damaged.push_back(duplicate);
    for (const auto& bytes : damaged)
    {
        LogCapture capture;
        EXPECT_EQ(nullptr, BundleIndex::Read(B(bytes), false)) << bytes.size();
        // Exactly one error per damaged input: the reader reports the failure once and does not
        // log again on its way out. The size printed on failure tells which input it was.
        EXPECT_EQ(1, capture.CountMessages("", kLogTypeError)) << bytes.size();
    }
    LogCapture capture;
    // Sound plain data read as compressed is also a reported failure, so the caller's flag has to
    // match the way the index was stored.
    EXPECT_EQ(nullptr, BundleIndex::Read(B(plain), true));
    EXPECT_EQ(1, capture.CountMessages("", kLogTypeError));
}

// A few kilobytes from a server that inflate past what any index holds are
// refused as they inflate, not grown until memory runs out.
TEST_F(BundleIndexTest, AnIndexInflatingPastTheLimitIsRefused)
{
    // One byte over the limit is the smallest length that must be refused. Zeros pack extremely
    // well, so the compressed form stays tiny.
    const std::vector<uint8_t> bomb(GameJson::kMaxInflatedBytes + 1, 0);
    const std::vector<uint8_t> packed = ZlibCodec::Compress(bomb.data(), bomb.size(), 9);
    // Guards the premise of the test: the input has to be small, under 1 MiB, for the refusal to
    // come from its inflated length.
    ASSERT_LT(packed.size(), size_t(1) << 20);
    LogCapture capture;
    EXPECT_EQ(nullptr, BundleIndex::Read(B(packed), true));
    EXPECT_EQ(1, capture.CountMessages("The bundle index cannot be read", kLogTypeError));
}

TEST_F(BundleIndexTest, DifferenceListsChangedNewAndRemovedFiles)
{
    BundleIndex* oldIndex = Sample();
    BundleIndex* newIndex = Sample();
    newIndex->GetEntry(S("shared/atlas"))->fileRevision = 3;
    Entry(newIndex, "fresh", 1, 11);
    newIndex->entries->Remove(S("shared/font"));
    // The entries already differ here, yet the result is null because both revisions are equal.
    // Indexes are told apart by revision first, so a changed index must also get a new revision. A
    // null old index gives null too.
    EXPECT_EQ(nullptr, BundleIndexDiff::Compute(oldIndex, newIndex));
    EXPECT_EQ(nullptr, BundleIndexDiff::Compute(nullptr, newIndex));
    newIndex->revision = oldIndex->revision + 1;
    newIndex->buildC = 4;
    BundleIndexDiff* diff = BundleIndexDiff::Compute(oldIndex, newIndex);
    ASSERT_NE(nullptr, diff);
    ASSERT_EQ(2, diff->changed->get_Count());
    EXPECT_EQ("shared/atlas", U(diff->changed->get_Item(0)->name));
    EXPECT_EQ("fresh", U(diff->changed->get_Item(1)->name));
    // The total is the full size of the files to fetch: 300 for shared/atlas, whose file revision
    // went from 2 to 3, plus 11 for fresh. The unchanged ui/main with its 1000 bytes is not
    // counted.
    EXPECT_EQ(311, diff->totalBytes);
    EXPECT_EQ("shared/font", Names(diff->removed));
    EXPECT_EQ(3u, diff->oldBuildC);
    EXPECT_EQ(4u, diff->newBuildC);
    EXPECT_EQ("patch_1234567890123_1234567890124.dat", U(diff->PatchName()));
    // Scripts read both indexes' build numbers from the difference by name.
    const struct
    {
        const char* name;
        const uint32_t* member;
    } builds[] = {{"oldBuildA", &diff->oldBuildA}, {"oldBuildB", &diff->oldBuildB}, {"oldBuildC", &diff->oldBuildC},
                  {"newBuildA", &diff->newBuildA}, {"newBuildB", &diff->newBuildB}, {"newBuildC", &diff->newBuildC}};
    for (const auto& b : builds)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::ClassOf<BundleIndexDiff>(), b.name);
        ASSERT_NE(nullptr, field) << b.name;
        // Addresses are compared rather than values, because the A and B builds are equal in both
        // indexes and a name bound to the wrong member would go unseen. The registered offset,
        // added to the start of the object, must land on the member of that name.
        EXPECT_EQ(static_cast<const void*>(b.member), reinterpret_cast<const char*>(diff) + field->offset) << b.name;
    }
}

// Scripts reach the entry table itself and may set a name to null: such a
// name is no entry when the index is stored or two indexes are compared.
TEST_F(BundleIndexTest, ANameSetToNullIsNoEntry)
{
    BundleIndex* oldIndex = Sample();
    // A null in the old index is not reported as removed, since there was no file behind the name
    // to begin with.
    oldIndex->entries->set_Item(S("gone"), nullptr);
    BundleIndex* newIndex = Sample();
    newIndex->revision = oldIndex->revision + 1;
    // Here the old index has a real entry, so the null in the new one counts as a removal. The
    // name blank, null and unknown to the old index, must not appear as a new file.
    newIndex->entries->set_Item(S("shared/font"), nullptr);
    newIndex->entries->set_Item(S("blank"), nullptr);
    BundleIndexDiff* diff = BundleIndexDiff::Compute(oldIndex, newIndex);
    ASSERT_NE(nullptr, diff);
    EXPECT_EQ(0, diff->changed->get_Count());
    EXPECT_EQ("shared/font", Names(diff->removed));
    BundleIndex* back = BundleIndex::Read(newIndex->ToBytes(true), true);
    ASSERT_NE(nullptr, back);
    // Of the four names in the new index only ui/main and shared/atlas are stored. The stored
    // entry count has to leave out the nulls too, or reading would run past the entries that
    // follow it.
    EXPECT_EQ(2, back->entries->get_Count());
    EXPECT_EQ(nullptr, back->GetEntry(S("shared/font")));
    EXPECT_NE(nullptr, back->GetEntry(S("shared/atlas")));
}

// Sizes of a damaged index: a negative one is refused and not counted (its
// bundle is still fetched), and a sum past the range saturates.
TEST_F(BundleIndexTest, DifferenceTotalRefusesNegativeSizesAndSaturates)
{
    struct Case
    {
        std::vector<int64_t> sizes;
        int64_t total;
        int errors;
    };
    // In the first case -7 is skipped with one error and 5 + 3 gives 8. INT64_MAX - 1 plus 1
    // reaches the maximum exactly, and INT64_MAX followed by 1 and 2 stays there, neither with an
    // error. In the last case -1 must not pull the full total down again.
    const Case cases[] = {{{5, -7, 3}, 8, 1},
                          {{INT64_MIN, 1}, 1, 1},
                          {{INT64_MAX, 1, 2}, INT64_MAX, 0},
                          {{INT64_MAX - 1, 1}, INT64_MAX, 0},
                          {{INT64_MAX, -1}, INT64_MAX, 1}};
    for (const Case& c : cases)
    {
        auto* oldIndex = ro2ded::New<BundleIndex>();
        auto* newIndex = ro2ded::New<BundleIndex>();
        // The revisions have to differ or no difference is computed. The old index is empty, so
        // each entry made below counts as new.
        newIndex->revision = oldIndex->revision + 1;
        for (size_t i = 0; i < c.sizes.size(); ++i)
            Entry(newIndex, ("b" + std::to_string(i)).c_str(), 1, c.sizes[i]);
        LogCapture capture;
        BundleIndexDiff* diff = BundleIndexDiff::Compute(oldIndex, newIndex);
        ASSERT_NE(nullptr, diff);
        EXPECT_EQ(int(c.sizes.size()), diff->changed->get_Count());
        EXPECT_EQ(c.total, diff->totalBytes) << c.sizes.size() << " sizes from " << c.sizes[0];
        EXPECT_EQ(c.errors, capture.CountMessages("a negative size", kLogTypeError));
    }
}

TEST_F(BundleIndexTest, ClosuresEndAtCyclesWhichAreReported)
{
    auto* index = ro2ded::New<BundleIndex>();
    Entry(index, "a", 1, 0, {"b"});
    Entry(index, "b", 1, 0, {"c"});
    Entry(index, "c", 1, 0, {"a", "missing"});
    Entry(index, "x", 1, 0, {"y", "z", "y"});
    Entry(index, "y", 1, 0, {"z"});
    Entry(index, "z", 1, 0);
    // The start itself is listed once because c leads back to it, and a name without an entry is
    // listed as well, so callers must expect names that GetEntry does not find.
    EXPECT_EQ("b,c,a,missing", Names(index->DependencyClosure(S("a"))));
    // x names y twice and z is reached both directly and through y, yet each appears once, at its
    // first visit. DirectDependencies below returns the stored list with its repeat.
    EXPECT_EQ("y,z", Names(index->DependencyClosure(S("x"))));
    EXPECT_EQ("", Names(index->DependencyClosure(S("none"))));
    EXPECT_EQ(nullptr, index->DirectDependencies(S("none")));
    EXPECT_EQ("y,z,y", Names(index->DirectDependencies(S("x"))));
    LogCapture capture;
    index->ReportCycles();
    // a, b and c lead back to themselves; the chain x -> y -> z does not.
    EXPECT_EQ(3, capture.CountMessages("", kLogTypeError));
    EXPECT_EQ(1, capture.CountMessages("cycle at a\na -> c -> a -> b -> missing", kLogTypeError));
}

TEST_F(BundleIndexTest, AClosureOfAChainDeeperThanTheStackIsListedInOrder)
{
    // A downloaded index may chain its bundles as deep as its size allows.
    auto* index = ro2ded::New<BundleIndex>();
    // Deep enough that a walk calling itself once per bundle would exhaust the thread's stack, so
    // the closure has to keep its pending names elsewhere.
    const int32_t depth = 200000;
    for (int32_t i = 0; i < depth; ++i)
    {
        const std::string next = "c" + std::to_string(i + 1);
        if (i + 1 < depth)
            Entry(index, ("c" + std::to_string(i)).c_str(), 1, 0, {next.c_str()});
        else
            Entry(index, ("c" + std::to_string(i)).c_str(), 1, 0, {"c0"});
    }
    BundleNameList* closure = index->DependencyClosure(S("c0"));
    // c1 to c199999 make 199999 names, and c0 comes back as the last one through the closing link,
    // which gives 200000. As c1 sits at position 0, c199999 sits at depth - 2.
    ASSERT_EQ(depth, closure->get_Count());
    EXPECT_EQ("c1", U(closure->get_Item(0)));
    EXPECT_EQ("c199999", U(closure->get_Item(depth - 2)));
    // The chain closes on its head, which ends the walk.
    EXPECT_EQ("c0", U(closure->get_Item(depth - 1)));
}

TEST_F(BundleIndexTest, FileLocationsAndTheirGuards)
{
    BundleIndex* index = Sample();
    BundleEntry* ui = index->GetEntry(S("ui/main"));
    // The file revision is part of the file name, so a new revision of a bundle gets a path of its
    // own beside the old one.
    EXPECT_EQ("/data/ui/main_7", U(ui->FileLocation(S("/data"))));
    EXPECT_EQ("/data/ui/main_7.zip", U(ui->ArchiveLocation(S("/data"))));
    // A packed in-package bundle is located at its container file.
    auto* table = ro2ded::New<PackedBundleTable>();
    auto* packed = ro2ded::New<PackedBundle>();
    packed->containerFile = S("container.pak");
    packed->offset = 4096;
    table->bundles->Add(S("ui/main"), packed);
    PackedBundleTable::loaded = table;
    // While inPackage is set and the loaded table knows the name, the container path replaces the
    // name and revision. The offset plays no part in the path. Once inPackage is cleared, the
    // table is ignored even though it still holds the name.
    EXPECT_EQ("/data/container.pak", U(ui->FileLocation(S("/data"))));
    ui->inPackage = false;
    EXPECT_EQ("/data/ui/main_7", U(ui->FileLocation(S("/data"))));
    BundleEntry* font = index->GetEntry(S("shared/font"));
    EXPECT_EQ("/d/shared/font.bundle", U(font->NamedLocation(S("/d"))));
    font->kind = BundleEntry::kRenamedFile;
    font->name = S("shared/font.ttf");
    // For a renamed file the extension .ttf is replaced by .dat, while PlainLocation keeps the
    // name exactly as stored.
    EXPECT_EQ("/d/shared/font.dat", U(font->NamedLocation(S("/d"))));
    EXPECT_EQ("/d/shared/font.ttf", U(font->PlainLocation(S("/d"))));

    // Names from a downloaded index never lead out of the folder.
    LogCapture capture;
    // A step up at the start, an absolute path, a drive letter, and a path that goes down before
    // climbing out. Both location calls must refuse each of them.
    for (const char* name : {"../escape", "/etc/passwd", "C:\\x", "a/../../b"})
    {
        font->name = S(name);
        EXPECT_EQ(nullptr, font->PlainLocation(S("/d"))) << name;
        EXPECT_EQ(nullptr, font->FileLocation(S("/d"))) << name;
    }
    packed->containerFile = S("../outside.pak");
    ui->inPackage = true;
    EXPECT_EQ(nullptr, ui->FileLocation(S("/data")));
    // Four names through two calls make eight errors, and the container outside the folder makes
    // the ninth. The same count after the loop below shows that an empty or null container logs
    // nothing.
    EXPECT_EQ(9, capture.CountMessages("", kLogTypeError));

    // A record with the default empty container names the folder.
    for (System::String* container : {S(""), static_cast<System::String*>(nullptr)})
    {
        packed->containerFile = container;
        EXPECT_EQ("/data/", U(ui->FileLocation(S("/data"))));
    }
    EXPECT_EQ(9, capture.CountMessages("", kLogTypeError));
}

TEST_F(BundleIndexTest, TablesRoundTripThroughCompressedJson)
{
    TempFolder folder("bundle-tables");
    auto* table = ro2ded::New<PackedBundleTable>();
    auto* packed = ro2ded::New<PackedBundle>();
    packed->offset = 128;
    packed->containerFile = S("data.pak");
    table->bundles->Add(S("ui/a"), packed);
    table->Save(S(folder.path() + "/packed.json"));
    // LoadFromBytes expects the compressed form that Save writes, whereas LoadFromFile below reads
    // plain JSON text. The two loaders are not interchangeable on the same file.
    PackedBundleTable* back = PackedBundleTable::LoadFromBytes(FileStore::ReadBytes(S(folder.path() + "/packed.json")));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(128, back->bundles->get_Item(S("ui/a"))->offset);
    EXPECT_EQ("data.pak", U(back->bundles->get_Item(S("ui/a"))->containerFile));

    auto* list = ro2ded::New<BackgroundDownloadList>();
    list->items->Add(S("late/b"), S("hash"));
    list->Save(S(folder.path() + "/list.json"));
    BackgroundDownloadList* listBack =
        BackgroundDownloadList::LoadFromBytes(FileStore::ReadBytes(S(folder.path() + "/list.json")));
    ASSERT_NE(nullptr, listBack);
    EXPECT_EQ("hash", U(listBack->items->get_Item(S("late/b"))));

    FileStore::WriteText(S(folder.path() + "/plain.json"), S(R"({"x": {"offset": 5}})"));
    PackedBundleTable* plain = PackedBundleTable::LoadFromFile(S(folder.path() + "/plain.json"));
    ASSERT_NE(nullptr, plain);
    // A container left out of the JSON reads as the empty text, not null, and the record is still
    // accepted.
    EXPECT_EQ("", U(plain->bundles->get_Item(S("x"))->containerFile));
    LogCapture capture;
    FileStore::WriteText(S(folder.path() + "/bad.json"), S(R"({"x": {"offset": -5}})"));
    // One record with a negative offset refuses the whole table instead of being dropped from it.
    // Together with the three bytes that are not compressed data, this makes the two errors
    // counted below.
    EXPECT_EQ(nullptr, PackedBundleTable::LoadFromFile(S(folder.path() + "/bad.json")));
    EXPECT_EQ(nullptr, PackedBundleTable::LoadFromBytes(B({1, 2, 3})));
    EXPECT_EQ(2, capture.CountMessages("", kLogTypeError));
}

// A category needs a leading category name in the exact case and a slash somewhere in the text:
// scenery/hill gives 2 through its leading scene, while scene without a slash and Scene/town both
// give 0. A null name gives 0 as well.
TEST_F(BundleIndexTest, CategoryOfANameIsItsLeadingCategoryName)
{
    struct Case
    {
        const char* name;
        int32_t category;
    };
    const Case cases[] = {
        {"scene/town", 2},
        {"character/hero", 11},
        {"common/shared", 12},
        {"raw/intro.txt", 40},
        {"ui/main", 1},
        // The prefix needs no slash after it, only a slash somewhere.
        {"uiextra/panel", 1},
        {"scenery/hill", 2},
        {"texture", 0},
        {"scene", 0},
        {"other/thing", 0},
        {"Scene/town", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.category, BundleIndex::CategoryOfName(S(c.name))) << c.name;
    EXPECT_EQ(0, BundleIndex::CategoryOfName(nullptr));
}
} // namespace bundle_index_tests
