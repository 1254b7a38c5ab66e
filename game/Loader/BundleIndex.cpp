/*
 * Reads, writes and queries a versioned table of bundles and works out what changed between two
 * such tables. Binary index data goes through Read and ToBytes, which must agree field by field,
 * while the packed table and the background list are stored as compressed JSON objects. Dependency
 * questions share one iterative graph walk, AppendClosure. File locations are derived from an
 * entry's name, revision and kind, and for packaged bundles also from the shared
 * PackedBundleTable::loaded, so that table has to be set before FileLocation can find a container.
 * BundleIndexDiff::Compute compares two loaded indexes and gives the entries to fetch, the names
 * that went away and the byte total.
 */
#include "game/Loader/BundleIndex.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <new>
#include <string>

#include "game/JsonText/JsonTextUtility.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/GameJson.h"
#include "game/Loader/LoaderText.h"
#include "game/Platform/FileCompression.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/HashSet.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace bundle_index
{
using System::String;

constexpr const char* kHeader = "DazazBundleIndex";
constexpr const char* kIndexPrefix = "index_";
constexpr const char* kIndexExtension = ".bin";
constexpr const char* kCompressedIndexExtension = ".zbin";
constexpr const char* kPatchPrefix = "patch_";
// Part of both the downloaded file names and the patch names. Another separator would make
// DownloadLocation look for files already on disk under names they do not have.
constexpr const char* kRevisionSeparator = "_";
constexpr const char* kGameExtension = ".dat";
constexpr const char* kArchiveSuffix = ".zip";
constexpr const char* kBundleSuffix = ".bundle";
// The smallest stored entry: empty texts, numbers, flags, no dependencies.
constexpr int64_t kMinimumEntryBytes = 1 + 4 + 1 + 4 + 1 + 8 + 1 + 1 + 4;

using loader_text::S;
using loader_text::U;

// Turns null into the empty string before it is written. An absent text therefore comes back from
// Read as empty, not as null.
String* Empty(String* text)
{
    return text != nullptr ? text : String::Empty();
}

int64_t Remaining(System::IO::BinaryReader* reader)
{
    return reader->m_stream->get_Length() - reader->m_stream->get_Position();
}

// A count read from the data, checked against what is left of it.
int32_t ReadCount(System::IO::BinaryReader* reader, int64_t minimumItemBytes, const char* what)
{
    int32_t count = reader->ReadInt32();
    // Dividing the bytes left by the smallest item bounds the count before the caller's loop
    // starts. With 100 bytes left and entries of at least 25 bytes, a count of 4 passes and 5
    // raises. Zero passes, and a negative count is refused first.
    if (count < 0 || count > Remaining(reader) / minimumItemBytes)
        System::IO::RaiseIOException(
            (std::string("Bad ") + what + " count " + std::to_string(count) + " for the data left").c_str());
    return count;
}

// Depth first, pre-order: each dependency is listed before its own ones,
// and a name already listed is passed over. The walk keeps its own stack and
// a set of the listed names, since a downloaded index may chain its entries
// deeper than the thread's stack goes and long enough that searching the
// list for every name would not end.
void AppendClosure(BundleIndex* index, String* name, BundleNameList* into,
                   System::Collections::Generic::HashSet<String*>* listed)
{
    // One level of the walk: the dependency list of a bundle and the position of the next one to
    // visit, so that the level resumes where it stopped once a child's subtree is done. The list
    // is the entry's own, not a copy, so the index must not change during the walk.
    struct Frame
    {
        BundleNameList* dependencies;
        int32_t next;
    };
    ro2ded::gc_vector<Frame> stack;
    // Opens a level for a bundle. A name the index does not know, or one without a list, opens
    // none; it stays in the result as a leaf.
    auto enter = [&](String* at)
    {
        BundleEntry* entry = index->GetEntry(at);
        if (entry != nullptr && entry->dependencies != nullptr)
            stack.push_back({entry->dependencies, 0});
    };
    // The starting name is entered but not listed. It turns up in the result only when some
    // dependency leads back to it, which is what ReportCycles looks for. If A needs B and C, and B
    // needs D, the walk from A gives B, D, C.
    enter(name);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next >= top.dependencies->get_Count())
        {
            stack.pop_back();
            continue;
        }
        // The position moves on before enter is called, because enter may grow the stack and leave
        // the reference to the top frame dangling. Nothing may use that reference after the call.
        String* dependency = top.dependencies->get_Item(top.next++);
        // Add returns false for a name already in the set. Skipping it here also ends the walk on
        // cycles: with A needing B and B needing A, the walk from A lists B, then A, and stops at
        // the second B.
        if (!listed->Add(dependency))
            continue;
        into->Add(dependency);
        enter(dependency);
    }
}

// Builds the set that AppendClosure needs beside its list. The two must hold the same names, since
// the walk tests the set but appends to the list.
System::Collections::Generic::HashSet<String*>* ListedNames(BundleNameList* list)
{
    auto* listed = ro2ded::New<System::Collections::Generic::HashSet<String*>>();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        listed->Add(list->get_Item(i));
    return listed;
}

System::ArrayOf<uint8_t>* Utf8Bytes(const std::string& text)
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

// Stores the text compressed. DecompressedText is the reverse for data that is already in memory.
void SaveJson(String* path, const std::string& json)
{
    FileStore::WriteBytes(path, FileCompression::Compress(Utf8Bytes(json)));
}

// Parses JSON text into a document; null (with an error) when it is not an
// object.
bool ParseObject(String* text, JsonTextDocument& document)
{
    // Null text fails without a message of its own; DecompressedText, for one, has already logged
    // its failure by then.
    if (text == nullptr)
        return false;
    try
    {
        JsonTextUtility::Parse(text, document);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(S(e.what()));
        return false;
    }
    // Valid JSON such as [1, 2] is turned away here because the callers go straight on to iterate
    // members, which a value that is not an object does not have.
    if (!document.IsObject())
    {
        GameLog::LogError(S("The table is not a JSON object"));
        return false;
    }
    return true;
}

// Inflates the data under a size limit and decodes it as strict UTF-8. Null or empty input gives
// null silently, while an exception from either step is logged and gives null too, so callers see
// one kind of failure.
String* DecompressedText(System::ArrayOf<uint8_t>* compressed)
{
    if (compressed == nullptr || compressed->get_Length() == 0)
        return nullptr;
    try
    {
        System::ArrayOf<uint8_t>* bytes = FileCompression::Decompress(compressed, GameJson::kMaxInflatedBytes);
        return System::Text::Utf8::DecodeStrict(bytes->Data(), static_cast<size_t>(bytes->get_Length()));
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(S(e.what()));
        return nullptr;
    }
}

String* Name(const JsonTextValue& name)
{
    // The length is passed explicitly because a JSON string may contain an escaped zero character,
    // at which a plain C string would be cut off.
    return String::New(std::string_view(name.GetString(), name.GetStringLength()));
}

// Builds the table completely or not at all: one bad record makes the whole result null, so a
// caller does not get a table with some bundles silently left out. When a name occurs twice, the
// later record replaces the earlier one.
PackedBundleTable* PackedFromText(String* text)
{
    JsonTextDocument document;
    if (!ParseObject(text, document))
        return nullptr;
    auto* table = ro2ded::New<PackedBundleTable>();
    // Read through a const view: the library's member iterators compare
    // unambiguously only as const ones.
    const JsonTextValue& record = document;
    for (auto it = record.MemberBegin(); it != record.MemberEnd(); ++it)
    {
        if (!it->value.IsObject())
        {
            GameLog::LogError(S("A packed bundle must be a JSON object"));
            return nullptr;
        }
        auto* packed = ro2ded::New<PackedBundle>();
        auto offset = it->value.FindMember("offset");
        auto container = it->value.FindMember("containerFile");
        // A missing offset leaves the record's initial value, but one that is present must fit a
        // signed 32-bit integer and not be negative. So 0 is accepted, while -1, 1.5 and
        // 3000000000 each reject the table.
        if (offset != it->value.MemberEnd())
        {
            if (!offset->value.IsInt() || offset->value.GetInt() < 0)
            {
                GameLog::LogError(S("A packed bundle's offset must be a non-negative integer"));
                return nullptr;
            }
            packed->offset = offset->value.GetInt();
        }
        // More lenient than the offset: a missing or non-string container leaves the empty text
        // set by the constructor, which FileLocation takes to mean the folder itself.
        if (container != it->value.MemberEnd() && container->value.IsString())
            packed->containerFile = Name(container->value);
        table->bundles->set_Item(Name(it->name), packed);
    }
    return table;
}

// Reads the name-to-text table that BackgroundDownloadList::Save writes. A value that is not a
// string becomes null instead of failing the list, which is also how a saved JSON null finds its
// way back.
BackgroundDownloadList* ListFromText(String* text)
{
    JsonTextDocument document;
    if (!ParseObject(text, document))
        return nullptr;
    auto* list = ro2ded::New<BackgroundDownloadList>();
    const JsonTextValue& record = document;
    for (auto it = record.MemberBegin(); it != record.MemberEnd(); ++it)
        list->items->set_Item(Name(it->name), it->value.IsString() ? Name(it->value) : nullptr);
    return list;
}

String* ReadFileText(String* path)
{
    return FileStore::ReadText(path);
}
} // namespace bundle_index

BundleEntry::BundleEntry()
{
    // Read adds to this list without checking it, so it has to exist from construction. The other
    // users still test for null, because the field is registered below and can be set from
    // elsewhere.
    dependencies = ro2ded::New<BundleNameList>();
}

// Finds where the bundle's file lies under the folder. A bundle in the package with a record in
// the loaded table resolves to its container, which several bundles may share at different
// offsets; otherwise the name for a downloaded file is used.
System::String* BundleEntry::FileLocation(System::String* folder)
{
    PackedBundleTable* table = PackedBundleTable::loaded;
    PackedBundle* packed = nullptr;
    // The lookup runs only when the entry is flagged and a table is loaded. The last test covers a
    // name stored with a null record. If any test fails, the code falls through to the download
    // location.
    if (inPackage && table != nullptr && table->bundles->TryGetValue(name, packed) && packed != nullptr)
    {
        // A record without a container names the folder itself.
        if (packed->containerFile == nullptr || packed->containerFile->get_Length() == 0)
            return bundle_index::S(bundle_index::U(folder) + "/");
        return FileStore::SafeJoin(folder, packed->containerFile);
    }
    return DownloadLocation(folder);
}

// The revision is part of the file name, so two revisions of a bundle do not overwrite each other:
// "ui/main" at revision 7 is "ui/main_7" under the folder. The packed table plays no part here,
// unlike in FileLocation.
System::String* BundleEntry::DownloadLocation(System::String* folder)
{
    return FileStore::SafeJoin(folder, bundle_index::S(bundle_index::U(name) + bundle_index::kRevisionSeparator +
                                                       std::to_string(fileRevision)));
}

System::String* BundleEntry::DownloadArchiveLocation(System::String* folder)
{
    System::String* location = DownloadLocation(folder);
    // A missing location is returned as it is. Concat treats null as empty, so without this test
    // the result would be a bare ".zip" that looks like a usable path.
    if (kind != kZipArchive || location == nullptr)
        return location;
    return System::String::Concat(location, bundle_index::S(bundle_index::kArchiveSuffix));
}

// The archive counterpart of FileLocation, so it can point at a packaged container;
// DownloadArchiveLocation does the same for the download name alone.
System::String* BundleEntry::ArchiveLocation(System::String* folder)
{
    System::String* location = FileLocation(folder);
    if (kind != kZipArchive || location == nullptr)
        return location;
    return System::String::Concat(location, bundle_index::S(bundle_index::kArchiveSuffix));
}

// Gives a location without the revision. A renamed file swaps its extension for ".dat", so
// "audio/theme.ogg" becomes "audio/theme.dat"; every other kind keeps its full name and gains
// ".bundle", so "ui/main" becomes "ui/main.bundle".
System::String* BundleEntry::NamedLocation(System::String* folder)
{
    std::string file = bundle_index::U(name);
    if (kind == kRenamedFile)
    {
        size_t dot = file.find_last_of('.');
        size_t slash = file.find_last_of('/');
        // Only a dot after the last slash starts an extension. In "audio/v1.2/theme" the last dot
        // belongs to a folder, so nothing is cut and the result is "audio/v1.2/theme.dat" rather
        // than "audio/v1.dat".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            file.erase(dot);
        file += bundle_index::kGameExtension;
    }
    else
        file += bundle_index::kBundleSuffix;
    return FileStore::SafeJoin(folder, bundle_index::S(file));
}

System::String* BundleEntry::PlainLocation(System::String* folder)
{
    return FileStore::SafeJoin(folder, name);
}

void BundleEntry::DefineClass(ro2ded::ClassBuilder<BundleEntry>& c)
{
    // The quoted names are registered separately from the C++ members, so renaming a member does
    // not change the name it is registered under.
    c.Name("Assembly-CSharp.dll", "", "BundleEntry")
        .Field("name", &BundleEntry::name)
        .Field("fileRevision", &BundleEntry::fileRevision)
        .Field("label", &BundleEntry::label)
        .Field("kind", &BundleEntry::kind)
        .Field("hash", &BundleEntry::hash)
        .Field("size", &BundleEntry::size)
        .Field("inPackage", &BundleEntry::inPackage)
        .Field("preload", &BundleEntry::preload)
        .Field("dependencies", &BundleEntry::dependencies)
        .Method("FileLocation", &BundleEntry::FileLocation)
        .Method("ArchiveLocation", &BundleEntry::ArchiveLocation)
        .Method("DownloadLocation", &BundleEntry::DownloadLocation)
        .Method("DownloadArchiveLocation", &BundleEntry::DownloadArchiveLocation)
        .Method("NamedLocation", &BundleEntry::NamedLocation)
        .Method("PlainLocation", &BundleEntry::PlainLocation);
}

PackedBundle::PackedBundle()
{
    // Records read without a container thus hold an empty text, not null.
    containerFile = System::String::Empty();
}

void PackedBundle::DefineClass(ro2ded::ClassBuilder<PackedBundle>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PackedBundle")
        .Field("offset", &PackedBundle::offset)
        .Field("containerFile", &PackedBundle::containerFile);
}

PackedBundleTable::PackedBundleTable()
{
    bundles = ro2ded::New<Table>();
}

void PackedBundleTable::Save(System::String* path)
{
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    // A null record is written as an object with offset 0, not as JSON null, because
    // PackedFromText refuses the whole table at a value that is not an object. After loading, such
    // a name has a real record.
    for (auto pair : *bundles)
    {
        std::string key = bundle_index::U(pair.key);
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartObject();
        writer.Key("offset");
        writer.Int(pair.value != nullptr ? pair.value->offset : 0);
        std::string container = bundle_index::U(pair.value != nullptr ? pair.value->containerFile : nullptr);
        writer.Key("containerFile");
        writer.String(container.c_str(), static_cast<rapidjson::SizeType>(container.size()));
        writer.EndObject();
    }
    writer.EndObject();
    bundle_index::SaveJson(path, std::string(text.GetString(), text.GetSize()));
}

PackedBundleTable* PackedBundleTable::LoadFromFile(System::String* path)
{
    return bundle_index::PackedFromText(bundle_index::ReadFileText(path));
}

PackedBundleTable* PackedBundleTable::LoadFromBytes(System::ArrayOf<uint8_t>* compressed)
{
    return bundle_index::PackedFromText(bundle_index::DecompressedText(compressed));
}

void PackedBundleTable::DefineClass(ro2ded::ClassBuilder<PackedBundleTable>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PackedBundleTable")
        .Field("bundles", &PackedBundleTable::bundles)
        .Method("Save", &PackedBundleTable::Save)
        .Method("LoadFromFile", &PackedBundleTable::LoadFromFile)
        .Method("LoadFromBytes", &PackedBundleTable::LoadFromBytes);
}

BackgroundDownloadList::BackgroundDownloadList()
{
    items = ro2ded::New<Table>();
}

void BackgroundDownloadList::Save(System::String* path)
{
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    for (auto pair : *items)
    {
        std::string key = bundle_index::U(pair.key);
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        // Null and the empty string stay distinct in the file: null is written as JSON null and
        // ListFromText turns it back into null.
        if (pair.value == nullptr)
            writer.Null();
        else
        {
            std::string value = bundle_index::U(pair.value);
            writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
        }
    }
    writer.EndObject();
    bundle_index::SaveJson(path, std::string(text.GetString(), text.GetSize()));
}

BackgroundDownloadList* BackgroundDownloadList::LoadFromFile(System::String* path)
{
    return bundle_index::ListFromText(bundle_index::ReadFileText(path));
}

BackgroundDownloadList* BackgroundDownloadList::LoadFromBytes(System::ArrayOf<uint8_t>* compressed)
{
    return bundle_index::ListFromText(bundle_index::DecompressedText(compressed));
}

void BackgroundDownloadList::DefineClass(ro2ded::ClassBuilder<BackgroundDownloadList>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BackgroundDownloadList")
        .Field("items", &BackgroundDownloadList::items)
        .Method("Save", &BackgroundDownloadList::Save)
        .Method("LoadFromFile", &BackgroundDownloadList::LoadFromFile)
        .Method("LoadFromBytes", &BackgroundDownloadList::LoadFromBytes);
}

BundleIndex::BundleIndex()
{
    entries = ro2ded::New<Entries>();
}

// Gives null alike for a null name, an unknown name and a name whose stored entry is null, so
// callers need a single test.
BundleEntry* BundleIndex::GetEntry(System::String* name)
{
    BundleEntry* entry = nullptr;
    // The null test must come first, since a dictionary lookup raises on a null key.
    if (name == nullptr || !entries->TryGetValue(name, entry))
        return nullptr;
    return entry;
}

// Lists everything the bundle needs, directly or through others, each name once and without the
// bundle itself unless it is part of a cycle. An unknown name gives an empty list, whereas
// DirectDependencies gives null for it.
BundleNameList* BundleIndex::DependencyClosure(System::String* name)
{
    auto* closure = ro2ded::New<BundleNameList>();
    bundle_index::AppendClosure(this, name, closure, bundle_index::ListedNames(closure));
    return closure;
}

BundleNameList* BundleIndex::DirectDependencies(System::String* name)
{
    BundleEntry* entry = GetEntry(name);
    if (entry == nullptr)
        return nullptr;
    // A copy, so the caller may change the list without altering the index. An entry with a null
    // list gives an empty one.
    auto* copy = ro2ded::New<BundleNameList>();
    if (entry->dependencies != nullptr)
        copy->AddRange(entry->dependencies);
    return copy;
}

// Logs an error for each entry that can reach itself. A cycle of three bundles is therefore logged
// three times, once from each member, while a bundle that merely depends on one of them is not
// reported. Every entry gets its own walk, so the cost grows with the number of entries times the
// links they reach.
void BundleIndex::ReportCycles()
{
    for (auto pair : *entries)
    {
        BundleEntry* entry = pair.value;
        if (entry == nullptr || entry->dependencies == nullptr)
            continue;
        auto* reached = ro2ded::New<BundleNameList>();
        auto* listed = bundle_index::ListedNames(reached);
        // AppendClosure lists what lies below a name, not the name itself, so a self-dependency
        // also shows: for A needing A, the walk from A lists A. Sharing one set across the
        // dependencies keeps a common subtree from being walked again.
        for (int32_t i = 0; i < entry->dependencies->get_Count(); ++i)
            bundle_index::AppendClosure(this, entry->dependencies->get_Item(i), reached, listed);
        if (!reached->Contains(entry->name))
            continue;
        std::string text =
            "Bundle dependency cycle at " + bundle_index::U(entry->name) + "\n" + bundle_index::U(entry->name);
        // The names appear in the order of the walk, so the chain may include bundles that are
        // reachable but not on the cycle.
        for (int32_t i = 0; i < reached->get_Count(); ++i)
            text += " -> " + bundle_index::U(reached->get_Item(i));
        GameLog::LogError(bundle_index::S(text));
    }
}

System::String* BundleIndex::IndexFileNameOf(int64_t revision)
{
    // Revision 42 gives "index_42.bin"; the compressed form differs only in its extension,
    // "index_42.zbin".
    return bundle_index::S(bundle_index::kIndexPrefix + std::to_string(revision) + bundle_index::kIndexExtension);
}

System::String* BundleIndex::CompressedIndexFileNameOf(int64_t revision)
{
    return bundle_index::S(bundle_index::kIndexPrefix + std::to_string(revision) +
                           bundle_index::kCompressedIndexExtension);
}

System::String* BundleIndex::IndexFileName()
{
    return IndexFileNameOf(revision);
}

System::String* BundleIndex::CompressedIndexFileName()
{
    return CompressedIndexFileNameOf(revision);
}

// Serialises the index in the exact order and widths that Read expects; nothing in the data marks
// a field, so a change here needs the same change there, and in kMinimumEntryBytes if an entry
// grows or shrinks. The runVersion field is not stored, so a loaded index keeps its initial value.
System::ArrayOf<uint8_t>* BundleIndex::ToBytes(bool compress)
{
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* writer = ro2ded::New<System::IO::BinaryWriter>(stream);
    writer->Write(bundle_index::S(bundle_index::kHeader));
    writer->Write(revision);
    writer->Write(buildA);
    writer->Write(buildB);
    writer->Write(buildC);
    writer->Write(stamp);
    writer->Write(format);
    writer->Write(extra);
    writer->Write(hasBackgroundPart);
    // Scripts reach the table itself: a name they set to null is no entry.
    int32_t listed = 0;
    // The count precedes the entries, so the non-null ones are counted in a pass of their own.
    // With three names, one of them null, 2 is written; writing 3 would send the reader past the
    // last entry.
    for (auto pair : *entries)
        listed += pair.value != nullptr ? 1 : 0;
    writer->Write(listed);
    for (auto pair : *entries)
    {
        BundleEntry* e = pair.value;
        if (e == nullptr)
            continue;
        writer->Write(bundle_index::Empty(e->name));
        writer->Write(e->fileRevision);
        writer->Write(bundle_index::Empty(e->label));
        writer->Write(e->kind);
        writer->Write(bundle_index::Empty(e->hash));
        writer->Write(e->size);
        writer->Write(e->inPackage);
        writer->Write(e->preload);
        const int32_t m = e->dependencies != nullptr ? e->dependencies->get_Count() : 0;
        writer->Write(m);
        for (int32_t i = 0; i < m; ++i)
            writer->Write(bundle_index::Empty(e->dependencies->get_Item(i)));
    }
    System::ArrayOf<uint8_t>* bytes = stream->ToArray();
    return compress ? FileCompression::Compress(bytes) : bytes;
}

void BundleIndex::Write(BundleIndex* index, System::String* path, bool compress)
{
    // Raised before anything is written, so a null index leaves an existing file at the path
    // untouched.
    if (index == nullptr)
        ro2ded::RaiseArgumentNullException("index");
    FileStore::WriteBytes(path, index->ToBytes(compress));
}

// Returns a complete index or null. The object is handed out only after the last entry is read, so
// truncated or malformed data does not yield a partial one. Null or empty input gives null without
// an error; other failures handled here are logged.
BundleIndex* BundleIndex::Read(System::ArrayOf<uint8_t>* bytes, bool compressed)
{
    if (bytes == nullptr || bytes->get_Length() == 0)
        return nullptr;
    try
    {
        // A few megabytes may inflate to gigabytes: an index is at most as
        // large as a JSON table may grow.
        if (compressed)
            bytes = FileCompression::Decompress(bytes, GameJson::kMaxInflatedBytes);
        auto* reader = ro2ded::New<System::IO::BinaryReader>(ro2ded::New<System::IO::MemoryStream>(bytes, false));
        auto* index = ro2ded::New<BundleIndex>();
        reader->ReadString();
        index->revision = reader->ReadInt64();
        index->buildA = reader->ReadUInt32();
        index->buildB = reader->ReadUInt32();
        index->buildC = reader->ReadUInt32();
        index->stamp = reader->ReadInt64();
        index->format = reader->ReadInt32();
        index->extra = reader->ReadInt64();
        index->hasBackgroundPart = reader->ReadBoolean();
        const int32_t n = bundle_index::ReadCount(reader, bundle_index::kMinimumEntryBytes, "entry");
        for (int32_t i = 0; i < n; ++i)
        {
            auto* e = ro2ded::New<BundleEntry>();
            e->name = reader->ReadString();
            e->fileRevision = reader->ReadUInt32();
            e->label = reader->ReadString();
            e->kind = reader->ReadInt32();
            e->hash = reader->ReadString();
            e->size = reader->ReadInt64();
            e->inPackage = reader->ReadBoolean();
            e->preload = reader->ReadBoolean();
            // A stored text takes at least one byte, its length prefix, hence the minimum of 1.
            // With 10 bytes left, 11 dependencies are refused before any is read.
            const int32_t m = bundle_index::ReadCount(reader, 1, "dependency");
            for (int32_t j = 0; j < m; ++j)
                e->dependencies->Add(reader->ReadString());
            // Tested before Add so that the logged error names the bundle. The exception is caught
            // below, so a single duplicate rejects the whole index.
            if (index->entries->ContainsKey(e->name))
                System::IO::RaiseIOException(("Duplicate bundle entry " + bundle_index::U(e->name)).c_str());
            index->entries->Add(e->name, e);
        }
        return index;
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(bundle_index::S(std::string("The bundle index cannot be read: ") + e.what()));
        return nullptr;
    }
    catch (const std::bad_alloc&)
    {
        // Data that passes the count checks can still ask for more memory than there is. The
        // handler above does not catch that standard exception, so it is turned into the same null
        // result here.
        GameLog::LogError(bundle_index::S("The bundle index cannot be read: out of memory"));
        return nullptr;
    }
}

// Derives the category from the folder a name starts with. Zero stands for no match, and for a
// null name or one without a slash, which are settled before the table is searched.
int32_t BundleIndex::CategoryOfName(System::String* name)
{
    if (name == nullptr || name->IndexOf(u'/') < 0)
        return 0;
    // The first matching folder wins, so the order of the table matters if one folder's text
    // begins another's.
    for (const auto& [value, category] : kBundleCategoryNames)
        if (name->StartsWith(bundle_index::S(BundleCategoryFolder(category))))
            return static_cast<int32_t>(value);
    return 0;
}

void BundleIndex::DefineClass(ro2ded::ClassBuilder<BundleIndex>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BundleIndex")
        .Field("runVersion", &BundleIndex::runVersion)
        .Field("revision", &BundleIndex::revision)
        .Field("buildA", &BundleIndex::buildA)
        .Field("buildB", &BundleIndex::buildB)
        .Field("buildC", &BundleIndex::buildC)
        .Field("stamp", &BundleIndex::stamp)
        .Field("format", &BundleIndex::format)
        .Field("extra", &BundleIndex::extra)
        .Field("hasBackgroundPart", &BundleIndex::hasBackgroundPart)
        .Field("entries", &BundleIndex::entries)
        .Method("GetEntry", &BundleIndex::GetEntry)
        .Method("DependencyClosure", &BundleIndex::DependencyClosure)
        .Method("DirectDependencies", &BundleIndex::DirectDependencies)
        .Method("ReportCycles", &BundleIndex::ReportCycles)
        .Method("IndexFileName", &BundleIndex::IndexFileName)
        .Method("CompressedIndexFileName", &BundleIndex::CompressedIndexFileName)
        .Method("IndexFileNameOf", &BundleIndex::IndexFileNameOf)
        .Method("CompressedIndexFileNameOf", &BundleIndex::CompressedIndexFileNameOf)
        .Method("Write", &BundleIndex::Write)
        .Method("Read", &BundleIndex::Read)
        .Method("CategoryOfName", &BundleIndex::CategoryOfName);
}

BundleIndexDiff::BundleIndexDiff()
{
    changed = ro2ded::New<System::Collections::Generic::List<BundleEntry*>>();
    removed = ro2ded::New<BundleNameList>();
}

BundleIndexDiff* BundleIndexDiff::Compute(BundleIndex* oldIndex, BundleIndex* newIndex)
{
    // Null means there is nothing to compare, either because an index is missing or because both
    // have the same revision; the entries are not looked at in that case.
    if (oldIndex == nullptr || newIndex == nullptr || oldIndex->revision == newIndex->revision)
        return nullptr;
    auto* diff = ro2ded::New<BundleIndexDiff>();
    diff->oldRevision = oldIndex->revision;
    diff->oldBuildA = oldIndex->buildA;
    diff->oldBuildB = oldIndex->buildB;
    diff->oldBuildC = oldIndex->buildC;
    diff->newRevision = newIndex->revision;
    diff->newBuildA = newIndex->buildA;
    diff->newBuildB = newIndex->buildB;
    diff->newBuildC = newIndex->buildC;
    for (auto pair : *newIndex->entries)
    {
        if (pair.value == nullptr)
            continue;
        BundleEntry* old = oldIndex->GetEntry(pair.key);
        // Only the file revision decides. Any difference counts, a lower number included, while an
        // entry whose hash or size alone differs is treated as unchanged. A name absent from the
        // old index is always fetched.
        if (old != nullptr && old->fileRevision == pair.value->fileRevision)
            continue;
        // The list holds the new index's own entries, not copies, so a change made through the
        // diff shows in that index.
        diff->changed->Add(pair.value);
        // Sizes come from the server's index and only size the download: a
        // negative one is refused (the bundle is still fetched), and a sum
        // past the range asks for all the space there is.
        if (pair.value->size < 0)
        {
            GameLog::LogError(bundle_index::S("The bundle index gives \"" + bundle_index::U(pair.value->name) +
                                              "\" a negative size; it is not counted"));
            continue;
        }
        // The builtin stores the wrapped sum even when it reports overflow, so the total must be
        // replaced at once. Once it is at INT64_MAX, a further positive size overflows again and
        // leaves it there.
        if (__builtin_add_overflow(diff->totalBytes, pair.value->size, &diff->totalBytes))
            diff->totalBytes = INT64_MAX;
    }
    // The opposite direction: names the old index had and the new one lacks. GetEntry also returns
    // null for a name kept with a null entry, so that counts as removed too.
    for (auto pair : *oldIndex->entries)
        if (pair.value != nullptr && newIndex->GetEntry(pair.key) == nullptr)
            diff->removed->Add(pair.key);
    return diff;
}

// The old revision comes first: going from 41 to 42 gives "patch_41_42.dat", and swapping the
// arguments names a different file.
System::String* BundleIndexDiff::PatchNameOf(int64_t oldRevision, int64_t newRevision)
{
    return bundle_index::S(bundle_index::kPatchPrefix + std::to_string(oldRevision) + bundle_index::kRevisionSeparator +
                           std::to_string(newRevision) + bundle_index::kGameExtension);
}

System::String* BundleIndexDiff::PatchName()
{
    return PatchNameOf(oldRevision, newRevision);
}

void BundleIndexDiff::DefineClass(ro2ded::ClassBuilder<BundleIndexDiff>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BundleIndexDiff")
        .Field("oldRevision", &BundleIndexDiff::oldRevision)
        .Field("oldBuildA", &BundleIndexDiff::oldBuildA)
        .Field("oldBuildB", &BundleIndexDiff::oldBuildB)
        .Field("oldBuildC", &BundleIndexDiff::oldBuildC)
        .Field("newRevision", &BundleIndexDiff::newRevision)
        .Field("newBuildA", &BundleIndexDiff::newBuildA)
        .Field("newBuildB", &BundleIndexDiff::newBuildB)
        .Field("newBuildC", &BundleIndexDiff::newBuildC)
        .Field("totalBytes", &BundleIndexDiff::totalBytes)
        .Field("changed", &BundleIndexDiff::changed)
        .Field("removed", &BundleIndexDiff::removed)
        .Method("PatchName", &BundleIndexDiff::PatchName)
        .Method("PatchNameOf", &BundleIndexDiff::PatchNameOf);
}
