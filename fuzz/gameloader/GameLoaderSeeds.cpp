// Writes the seed corpora of the game-loader fuzzers that read JSON: bundle
// tables and download lists in their stored form (compressed; also as their
// plain text), and records of every class the
// stored-JSON fuzzer maps into, written by the mapper.
//   fuzz_gameloader_seeds <root>  ->  <root>/packed_tables/*
//                                     <root>/stored_json/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/FuzzManagedRuntime.h"
#include "fuzz/gameloader/FuzzStoredJson.h"
#include "game/JsonCodec/JsonObjectMapper.h"
#include "game/Loader/BundleIndex.h"
#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace game_loader_seeds
{
using System::String;

// The bytes are taken as UTF-8, which is why the non-ASCII texts below are spelled as escapes such
// as \xC3\xA9.
String* S(const char* text)
{
    return String::New(text);
}

// Puts one seed on disk: the head byte that the fuzzer reads as data[0], then the payload it sees
// from data + 1. The array must not be null and the folder must exist already; a path that cannot
// be opened gives false.
bool Write(const std::string& path, uint8_t head, System::ArrayOf<uint8_t>* bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.put(char(head));
    out.write(reinterpret_cast<const char*>(bytes->Data()), std::streamsize(bytes->get_Length()));
    return bool(out);
}

// The result of mkdir is not looked at, so a folder left by an earlier run is simply used again. A
// folder that could not be made shows up later, as a failed Write. Only the last level is created,
// so the root has to exist first.
std::string Folder(const std::string& root, const char* name)
{
    const std::string dir = root + "/" + name;
    mkdir(dir.c_str(), 0755);
    return dir;
}

// A table as stored: head | 2 for the stored (compressed) bytes, head alone
// for the plain text. The stored text is the table's dictionary as the
// mapper writes it (the tables' own writers go through files).
bool Stored(System::Object* dictionary, const std::string& dir, const std::string& name, uint8_t head)
{
    System::ArrayOf<uint8_t>* text = System::Text::Utf8::GetBytes(JsonObjectMapper::Serialize(dictionary, true));
    // Bit 1 tells the fuzzer to take the rest as stored bytes, bit 0 picks the table or the list.
    // The table (head 0) thus gets first bytes 2 and 0, the list (head 1) gets 3 and 1. With bit 1
    // clear the fuzzer compresses the text itself.
    return Write(dir + "/" + name + "-stored", head | 2, FileCompression::Compress(text)) &&
           Write(dir + "/" + name + "-text", head, text);
}

bool PackedTables(const std::string& root)
{
    const std::string dir = Folder(root, "packed_tables");
    auto* table = ro2ded::New<PackedBundleTable>();
    const char* names[] = {"ui/main", "scenes/harbour", "sounds/bells"};
    for (int i = 0; i < 3; ++i)
    {
        auto* packed = ro2ded::New<PackedBundle>();
        packed->offset = i * 4096;
        // Offsets come out as 0, 4096 and 8192; the third bundle has an empty container name, so
        // that an empty string is in the table too.
        packed->containerFile = S(i == 2 ? "" : "packed/content.pak");
        table->bundles->set_Item(S(names[i]), packed);
    }
    auto* list = ro2ded::New<BackgroundDownloadList>();
    list->items->set_Item(S("scenes/harbour"), S("a1b2c3"));
    // A key with a null value, beside the ordinary hash-like text above.
    list->items->set_Item(S("sounds/bells"), nullptr);
    // Non-ASCII letters and quotes in a key make the writer escape or encode them, and the reader
    // undo it.
    list->items->set_Item(S("caf\xC3\xA9 \"quoted\""), S("\xE2\x9C\x93"));
    return Stored(table->bundles, dir, "table", 0) && Stored(list->items, dir, "list", 1);
}

bool StoredJson(const std::string& root)
{
    namespace f = stored_json_fuzzer;
    const std::string dir = Folder(root, "stored_json");
    auto* record = ro2ded::New<f::Record>();
    record->i8 = -5;
    // The largest unsigned 64-bit value; it does not fit a signed 64-bit integer, so a reader that
    // goes through one would lose it.
    record->u64 = 18446744073709551615ull;
    record->f = 0.25f;
    record->d = -1e300;
    record->b = true;
    record->ch = u'\u00e9';
    record->text = S("line\nbreak \"quoted\" \xE2\x9C\x93");
    record->weather = f::Weather::Storm;
    record->maybe = {true, 6};
    record->secret = 3;
    record->renamed = 7;
    record->both = 8;
    record->ints = System::ArrayOf<int32_t>::New(3);
    // The smallest 32-bit integer, written as a subtraction because 2147483648 alone does not fit
    // an int. Elements 0 and 1 stay as New made them.
    record->ints->Data()[2] = -2147483647 - 1;
    record->reals = System::ArrayOf<double>::New(1);
    record->names = System::ArrayOf<String*>::New(2);
    // Only the first of the two names is set, so the array also carries an element nobody filled
    // in.
    record->names->Data()[0] = S("a");
    record->children = System::ArrayOf<f::Record*>::New(1);
    // A record with no member set here, nested in an array; the list below holds another, so both
    // container kinds carry nested records.
    record->children->Data()[0] = ro2ded::New<f::Record>();
    record->floats = ro2ded::New<System::Collections::Generic::List<float>>();
    record->floats->Add(1.5f);
    record->list = ro2ded::New<System::Collections::Generic::List<f::Record*>>();
    record->list->Add(ro2ded::New<f::Record>());
    record->counts = ro2ded::New<System::Collections::Generic::Dictionary<String*, int32_t>>();
    record->counts->set_Item(S("boats"), 4);
    record->table = ro2ded::New<System::Collections::Hashtable>();
    record->table->set_Item(S("k"), S("v"));
    record->position = DazazEngine::Vector3{1, 2, 3};
    record->rotation = DazazEngine::Quaternion{0, 0, 0, 1};
    record->color = DazazEngine::Color{1, 0.5f, 0, 1};
    record->rect = DazazEngine::Rect{0, 0, 4, 2};
    // One level of nesting and no more: the inner record does not point back, so the object graph
    // that Serialize walks has no cycle.
    record->next = ro2ded::New<f::Record>();
    record->next->text = S("inner");

    auto* entry = ro2ded::New<BundleEntry>();
    entry->name = S("scenes/harbour");
    entry->fileRevision = 12;
    entry->label = S("main");
    entry->kind = BundleEntry::kZipArchive;
    entry->hash = S("0123456789abcdef");
    entry->size = 1 << 20;
    entry->inPackage = true;
    // The list is not created here; the entry has to come with one from its construction, as the
    // two tables do with their dictionaries.
    entry->dependencies->Add(S("ui/main"));

    auto* table = ro2ded::New<PackedBundleTable>();
    auto* packed = ro2ded::New<PackedBundle>();
    packed->offset = 512;
    packed->containerFile = S("packed/content.pak");
    table->bundles->set_Item(S("ui/main"), packed);
    auto* list = ro2ded::New<BackgroundDownloadList>();
    list->items->set_Item(S("ui/main"), S("ffee"));

    // The position in this array becomes the class number in the head byte, so the order must
    // agree with what ClassFor picks from that byte. Reordering would give the fuzzer texts of one
    // class to be read as another.
    System::Object* values[] = {record, entry, table, list};
    bool ok = true;
    for (uint8_t pick = 0; pick < 4; ++pick)
    {
        System::ArrayOf<uint8_t>* text = System::Text::Utf8::GetBytes(JsonObjectMapper::Serialize(values[pick]));
        const std::string name = dir + "/class" + std::to_string(pick);
        // The class number sits above the lowest bit, which says whether the payload is
        // compressed. The download list, pick 3, gets 6 for its text and 7 for its compressed
        // form.
        ok &= Write(name + "-text", uint8_t(pick << 1), text);
        ok &= Write(name + "-compressed", uint8_t((pick << 1) | 1), FileCompression::Compress(text));
    }
    return ok;
}
} // namespace game_loader_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    mkdir(argv[1], 0755);
    // Has to come before the seed writers, which create managed strings and objects from their
    // first steps on.
    fuzz_managed_runtime::Start();
    // Stops at the first group that fails: when the packed tables were not written, the stored
    // JSON seeds are not tried.
    const bool ok = game_loader_seeds::PackedTables(argv[1]) && game_loader_seeds::StoredJson(argv[1]);
    if (!ok)
        std::fprintf(stderr, "fuzz_gameloader_seeds: a seed was not written\n");
    return ok ? 0 : 1;
}
