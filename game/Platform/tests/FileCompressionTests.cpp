// Compression and zip archives: zlib round trips and damaged data, whole-file
// transforms, archives from files, folders and streams, unpacking to folders
// (escaping entries refused) and to memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/Core/ZlibCodec.h"
#include "game/Platform/FileCompression.h"
#include "platform/ios/NSURLBackupExclusion.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipTestBuilder.h"

namespace file_compression_tests
{
using Bytes = System::ArrayOf<uint8_t>;
namespace fs = std::filesystem;

// Copies the bytes into a new managed array, so the caller may drop or change the vector
// afterwards. An empty vector gives an array of length 0, not null.
Bytes* B(const std::vector<uint8_t>& bytes)
{
    auto* array = Bytes::New(static_cast<int32_t>(bytes.size()));
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // a length of 0.
    if (!bytes.empty())
        memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

// The length comes from the string itself, so zero bytes inside archive data are kept.
Bytes* B(const std::string& text)
{
    return B(std::vector<uint8_t>(text.begin(), text.end()));
}

// Copies the array out so that EXPECT_EQ compares contents and not pointers. The array is read
// without a null check, so it must not be null.
std::vector<uint8_t> V(Bytes* array)
{
    return std::vector<uint8_t>(array->Data(), array->Data() + array->get_Length());
}

std::string Text(System::IO::MemoryStream* stream)
{
    return stream == nullptr ? "<none>" : std::string(reinterpret_cast<const char*>(stream->Data()), stream->m_length);
}

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// A file that cannot be opened reads as an empty string, so a test that cares about absence has to
// ask fs::exists as well.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes the parent folders first, because ofstream creates only the file. An existing file is
// truncated, and the unnamed stream is closed at the end of its statement, so the contents can be
// read back as soon as the call returns.
void WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Builds the same n bytes on each run. Blocks of 4096 alternate: bytes 0 to 4095 cycle through 'a'
// to 'm', bytes 4096 to 8191 are noise, byte 8192 is text again ('c', as 8192 % 13 is 2). Sizes up
// to 4096 therefore hold no noise at all.
std::vector<uint8_t> Mixed(size_t n)
{
    std::vector<uint8_t> bytes(n);
    uint32_t seed = 7;
    for (size_t i = 0; i < n; ++i)
    {
        // The unsigned product wraps modulo 2^32 by definition. The noise takes the top byte
        // because the low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        // Half text-like runs, half noise.
        bytes[i] = (i / 4096) % 2 ? static_cast<uint8_t>(seed >> 24) : static_cast<uint8_t>('a' + i % 13);
    }
    return bytes;
}

// GoogleTest builds a new fixture object for each test, so each test has its own temporary folder
// and archive names can be reused between tests. The runtime is started once for the suite, before
// a test allocates managed arrays or strings.
class FileCompressionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameplatform_tests")); }
    std::string P(const std::string& name) { return m_Folder.path() + "/" + name; }
    TempFolder m_Folder{"file-compression"};
};

// Sizes run from one byte through 64 KiB to 5242880 bytes, so both tiny inputs and inputs far
// larger than a typical working buffer make the round trip.
TEST_F(FileCompressionTest, ZlibRoundTripsFromOneByteToMegabytes)
{
    for (size_t n : {size_t(1), size_t(100), size_t(65536), size_t(5) << 20})
    {
        std::vector<uint8_t> plain = Mixed(n);
        Bytes* packed = FileCompression::Compress(B(plain));
        // Fatal on purpose: the next checks read the first two bytes without looking at the
        // length.
        ASSERT_GE(packed->get_Length(), 2);
        // A level-9 zlib header.
        EXPECT_EQ(0x78, packed->Data()[0]);
        EXPECT_EQ(0xDA, packed->Data()[1]);
        EXPECT_EQ(plain, V(FileCompression::Decompress(packed))) << n;
    }
    // Starts after the round trips, so the count covers just the calls below. Empty input comes
    // back as the very same array object, null comes back as null, and each of the three calls
    // logs one error instead of raising.
    LogCapture capture;
    Bytes* empty = Bytes::New(0);
    EXPECT_EQ(empty, FileCompression::Compress(empty));
    EXPECT_EQ(empty, FileCompression::Decompress(empty));
    EXPECT_EQ(nullptr, FileCompression::Compress(nullptr));
    EXPECT_EQ(3, capture.CountMessages("", kLogTypeError));
}

// Damaged input must raise from FileCompression, while the codec underneath reports the same data
// by returning false with an error text. Both layers are run over the same samples.
TEST_F(FileCompressionTest, DamagedOrTruncatedZlibDataIsAnError)
{
    std::vector<uint8_t> packed = V(FileCompression::Compress(B(Mixed(200000))));
    // In order: half a header; a header whose low nibble (2 in 0x12) is not deflate's 8; a header
    // with no data; half the stream; and the stream without its last byte. The last one still
    // inflates to the full contents and is wrong only in its cut checksum, so a decoder that stops
    // once the data is out would miss it.
    std::vector<std::vector<uint8_t>> damaged = {
        {0x78},
        {0x12, 0x34, 0x56},
        std::vector<uint8_t>(packed.begin(), packed.begin() + 2),
        std::vector<uint8_t>(packed.begin(), packed.begin() + packed.size() / 2),
        std::vector<uint8_t>(packed.begin(), packed.end() - 1),
    };
    // Works on a copy because packed is still needed to pick the position. Even if the changed
    // byte decodes to something, the checksum at the end of the stream no longer agrees.
    std::vector<uint8_t> flipped = packed;
    flipped[packed.size() / 3] ^= 0xFF;
    damaged.push_back(flipped);
    for (const auto& bytes : damaged)
    {
        EXPECT_EQ("System.IO.IOException", ManagedRaiseOf([&] { FileCompression::Decompress(B(bytes)); }).className)
            << bytes.size();
        // The codec itself names the fault and hands out no bytes, in either
        // kind of buffer.
        std::vector<uint8_t> plain{1, 2, 3};
        // Both buffers start with three bytes in them, so finding them empty later proves that the
        // failed call cleared them.
        ZlibCodec::InflatedBytes inflated(3, 1);
        std::string error, inflatedError;
        // SIZE_MAX rules the size limit out as the reason for the refusal.
        EXPECT_FALSE(ZlibCodec::Decompress(bytes.data(), bytes.size(), plain, error, SIZE_MAX)) << bytes.size();
        EXPECT_FALSE(ZlibCodec::Decompress(bytes.data(), bytes.size(), inflated, inflatedError, SIZE_MAX));
        EXPECT_FALSE(error.empty());
        // The two buffer kinds must report the same fault in the same words.
        EXPECT_EQ(error, inflatedError);
        EXPECT_TRUE(plain.empty()) << bytes.size();
        EXPECT_TRUE(inflated.empty()) << bytes.size();
    }
}

// The limit is on the inflated size: exactly the limit passes, one byte
// more is refused however well the data compress.
TEST_F(FileCompressionTest, InflatingStopsAtTheLimit)
{
    struct Case
    {
        size_t plain;
        size_t limit;
        bool passes;
    };
    // Each limit is tried with data of exactly that size and with one byte more, for example
    // 3145728 and 3145729 bytes against 3145728. The last two rows show that a limit of 0 means no
    // bytes at all, not "unlimited".
    const Case cases[] = {
        {4096, 4096, true},
        {4097, 4096, false},
        {size_t(3) << 20, size_t(3) << 20, true},
        {(size_t(3) << 20) + 1, size_t(3) << 20, false},
        {0, 0, true},
        {1, 0, false},
    };
    for (const Case& c : cases)
    {
        // Packs with the codec directly because FileCompression::Compress hands empty input back
        // unchanged, and the {0, 0} case needs a real zlib stream with nothing in it. The
        // temporary vector lives until the end of the statement, so its data pointer holds during
        // the call.
        Bytes* packed = B(ZlibCodec::Compress(std::vector<uint8_t>(c.plain, 'a').data(), c.plain, 9));
        if (c.passes)
            EXPECT_EQ(c.plain, V(FileCompression::Decompress(packed, c.limit)).size()) << c.plain;
        else
        {
            // The message has to name the limit in force, such as "larger than 4096 bytes", so
            // this refusal can be told from the one for damaged data.
            ManagedRaise raised = ManagedRaiseOf([&] { FileCompression::Decompress(packed, c.limit); });
            EXPECT_EQ("System.IO.IOException", raised.className) << c.plain;
            EXPECT_NE(std::string::npos, raised.message.find("larger than " + std::to_string(c.limit) + " bytes"))
                << raised.message;
        }
    }
}

TEST_F(FileCompressionTest, WholeFileTransformsReplaceTheTargetAndMarkIt)
{
    WriteFile(P("plain.txt"), "short content");
    // The target starts far longer than the 13 bytes that will replace it. If it were overwritten
    // without being cut, the old 'x' tail would show in the comparison below.
    WriteFile(P("out.txt"), std::string(10000, 'x'));
    ASSERT_TRUE(FileCompression::CompressFile(S(P("plain.txt")), S(P("packed.z"))));
    EXPECT_TRUE(NSURLIsExcludedFromBackup(P("packed.z")));
    ASSERT_TRUE(FileCompression::DecompressFile(S(P("packed.z")), S(P("out.txt"))));
    EXPECT_EQ("short content", ReadFile(P("out.txt")));
    EXPECT_TRUE(NSURLIsExcludedFromBackup(P("out.txt")));

    // Trouble with opening either file is logged and returned as false, one error per call, in
    // contrast to bad contents, which raise. The second call also shows that missing target
    // folders are not created.
    LogCapture capture;
    EXPECT_FALSE(FileCompression::CompressFile(S(P("missing")), S(P("never"))));
    EXPECT_FALSE(FileCompression::CompressFile(S(P("plain.txt")), S(P("no/such/folder/x"))));
    EXPECT_EQ(2, capture.CountMessages("", kLogTypeError));
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(P("never")));
    // A transform error reaches the caller.
    EXPECT_EQ("System.IO.IOException",
              ManagedRaiseOf([&] { FileCompression::DecompressFile(S(P("plain.txt")), S(P("x"))); }).className);
}

// Covers both ways to build an archive from disk, then reads the results back through both ways of
// unpacking.
TEST_F(FileCompressionTest, ZipsOfAFileAndOfAFolderUnpackAgain)
{
    WriteFile(P("src/one.txt"), "first");
    WriteFile(P("src/two.bin"), std::string(50000, 'z'));
    // ZipDirectory takes the files directly in the folder and does not descend, so this one must
    // be absent from all.zip.
    WriteFile(P("src/sub/deep.txt"), "not included");
    FileCompression::ZipFile(S(P("src/one.txt")), S(P("one.zip")), 9, 3);
    FileCompression::ZipFile(S(P("src/two.bin")), S(P("two.zip")));
    FileCompression::ZipDirectory(S(P("src")), S(P("all.zip")));
    for (const char* archive : {"one.zip", "two.zip", "all.zip"})
        EXPECT_TRUE(NSURLIsExcludedFromBackup(P(archive))) << archive;

    FileCompression::Unzip(S(P("one.zip")), S(P("out")), nullptr, true);
    EXPECT_EQ("first", ReadFile(P("out/one.txt")));
    // Keys are the given prefix followed by the entry's file name, so "all/" and two.bin give
    // "all/two.bin". The count of 2 covers one.txt and two.bin.
    auto* files = FileCompression::UnzipToMemory(B(ReadFile(P("all.zip"))), S("all/"), nullptr);
    EXPECT_EQ(2, files->get_Count());
    auto* two = files->get_Item(S("all/two.bin"));
    EXPECT_EQ(std::string(50000, 'z'), Text(two));
    // Looks for the key the nested file would have had, since the folder part of an entry's name
    // is dropped in memory.
    EXPECT_FALSE(files->ContainsKey(S("all/deep.txt")));
    EXPECT_EQ(std::string(50000, 'z'),
              Text(FileCompression::UnzipToMemory(B(ReadFile(P("two.zip"))), S(""), nullptr)->get_Item(S("two.bin"))));

    // Unlike CompressFile, which returns false, ZipFile raises when its source is missing.
    EXPECT_EQ("System.IO.FileNotFoundException",
              ManagedRaiseOf([&] { FileCompression::ZipFile(S(P("src/none")), S(P("none.zip"))); }).className);
}

// A refused entry is logged and skipped, and the remaining entries are still unpacked. The archive
// therefore mixes refused and accepted names.
TEST_F(FileCompressionTest, UnzipRefusesEscapingEntriesAndKeepsExistingFiles)
{
    // The first four names must be refused. "a/../../escape2.txt" goes into a, back to the target
    // and then one level above it, so looking only at the start of a name would not catch it. The
    // entry ending in a slash stands for an empty folder.
    ASSERT_TRUE(WriteTestZip(P("mixed.zip"),
                             {{"../escape.txt", "x"},
                              {"a/../../escape2.txt", "x"},
                              {"/abs.txt", "x"},
                              {"C:\\drive.txt", "x"},
                              {"ok/inner.txt", "inner"},
                              {"keep/existing.txt", "new"},
                              {"empty/", ""}},
                             "secret"));
    // Placed before unpacking, so that the entry of the same name meets an existing file, first
    // without and then with overwrite.
    WriteFile(P("target/keep/existing.txt"), "old");
    {
        LogCapture capture;
        FileCompression::Unzip(S(P("mixed.zip")), S(P("target")), S("secret"), false);
        EXPECT_EQ(4, capture.CountMessages("would leave the target folder", kLogTypeError));
    }
    EXPECT_EQ("inner", ReadFile(P("target/ok/inner.txt")));
    EXPECT_EQ("old", ReadFile(P("target/keep/existing.txt")));
    EXPECT_TRUE(fs::is_directory(P("target/empty")));
    // Both climbing names would land one level above the target, which is the temporary folder
    // itself, so that is where they are looked for.
    EXPECT_FALSE(fs::exists(P("escape.txt")));
    EXPECT_FALSE(fs::exists(P("escape2.txt")));
    EXPECT_FALSE(fs::exists("/abs.txt"));

    // With overwrite the file is replaced; a missing folder part is made even
    // when the file is kept.
    fs::remove_all(P("target/ok"));
    // The target now ends in a slash, which must make no difference to where the entries land.
    FileCompression::Unzip(S(P("mixed.zip")), S(P("target/")), S("secret"), true);
    EXPECT_EQ("new", ReadFile(P("target/keep/existing.txt")));
    EXPECT_EQ("inner", ReadFile(P("target/ok/inner.txt")));
    // An empty target does nothing.
    FileCompression::Unzip(S(P("mixed.zip")), S(""), S("secret"), true);
    // A wrong password is the archive library's error.
    EXPECT_EQ(
        "System.IO.IOException",
        ManagedRaiseOf([&] { FileCompression::Unzip(S(P("mixed.zip")), S(P("t2")), S("wrong"), true); }).className);
}

// A password-protected entry is inflated by the reader itself: one that
// inflates past its stated size (a megabyte stated as 100 bytes) is refused
// as its size is passed, never read whole into memory or onto the disk.
TEST_F(FileCompressionTest, AnEncryptedEntryInflatingPastItsStatedSizeIsRefusedAtThatSize)
{
    const std::string entry = "data/big.bin";
    // A megabyte of zeros deflates to very little, so the packed size gives no hint of how much
    // will come out.
    ASSERT_TRUE(WriteTestZip(P("big.zip"), {{entry, std::string(1 << 20, '\0')}}, "secret"));
    std::string bytes = ReadFile(P("big.zip"));
    // Finds the first central directory record by its signature. The size patched below is stored
    // twice, here and in the local header at the start of the file.
    const size_t record = bytes.find(std::string("PK\x01\x02", 4));
    // The fixed offset 22 used below holds only if the archive begins with a local file header.
    ASSERT_EQ(0u, bytes.compare(0, 4, "PK\x03\x04"));
    ASSERT_NE(std::string::npos, record);
    // The unpacked size sits at offset 22 of a local header and offset 24 of a central record.
    // Both get 0x64, which is 100, as a little-endian 32-bit number, so the two headers still
    // agree. The explicit length of 4 keeps the zero bytes, which would otherwise end the string.
    for (const size_t at : {size_t(22), record + 24})
        bytes.replace(at, 4, std::string("\x64\0\0\0", 4));
    WriteFile(P("big.zip"), bytes);
    const std::string refused = " gives more than its 100 bytes";
    // On disk the message gives the entry and the archive's path; in memory there is no path, so
    // the entry name is followed directly by the reason.
    const ManagedRaise onDisk =
        ManagedRaiseOf([&] { FileCompression::Unzip(S(P("big.zip")), S(P("out")), S("secret"), true); });
    EXPECT_EQ("System.IO.IOException", onDisk.className);
    EXPECT_NE(std::string::npos, onDisk.message.find(entry + " in " + P("big.zip") + refused)) << onDisk.message;
    EXPECT_FALSE(fs::exists(P("out/") + entry));
    const std::vector<uint8_t> archive(bytes.begin(), bytes.end());
    const ManagedRaise fromMemory =
        ManagedRaiseOf([&] { FileCompression::UnzipToMemory(B(archive), S(""), S("secret")); });
    EXPECT_EQ("System.IO.IOException", fromMemory.className);
    EXPECT_NE(std::string::npos, fromMemory.message.find(entry + refused)) << fromMemory.message;
}

// An entry that does not give its stated bytes (a deflate stream that ends
// early, a byte flipped in it) or whose method cannot be read (bzip2, as
// other archivers write on request; deflate64) is refused with a line naming
// the entry, and the archive where it has a path: nothing of it is handed out
// in memory, Unzip leaves no partial file of it, and with overwrite the file
// it would have replaced stays as it was.
TEST_F(FileCompressionTest, DamagedOrUnreadableZipEntriesAreRefusedAndLeaveNoPartOfThem)
{
    std::string contents;
    // The numbers jump about (word0, word919, word838), so the text packs well but not into one
    // long repeat, and a flipped bit has real codes to damage. The loop overshoots a little and
    // the resize cuts to exactly 6000, the figure expected in the refusal text.
    for (int i = 0; contents.size() < 6000; ++i)
        contents += "word" + std::to_string(i * 7919 % 1000) + (i % 11 ? " " : "\n");
    contents.resize(6000);
    const std::string entry = "data/entry.txt";
    ASSERT_TRUE(WriteTestZip(P("good.zip"), {{entry, contents}}));
    const std::string good = ReadFile(P("good.zip"));
    // An entry's data follows the 30 fixed bytes of its local header, the name and the extra
    // field, whose lengths are the little-endian pairs at 26 and 28. The name here has 14
    // characters, so with no extra field the data starts at 30 + 14 + 0 = 44.
    const size_t packedAt = 30 + (UInt8(good[26]) | UInt8(good[27]) << 8) + (UInt8(good[28]) | UInt8(good[29]) << 8);
    // Measured by packing the same contents again, not read from the header. It bounds where the
    // bytes are flipped further down.
    const size_t packedSize = ZipTestDeflateRaw(contents).size();
    ASSERT_LT(packedAt + packedSize, good.size());

    // An empty line marks a flipped-byte case, whose exact reason depends on where the damage
    // falls. For those only the entry name, and on disk the archive path, are required in the
    // message.
    struct Case
    {
        std::string name;
        std::string archive; // written to P(name)
        std::string line;    // in the refusal, after the entry's name
    };
    std::vector<Case> cases;
    {
        // The stream itself is complete, but was made from the first 5486 bytes while the headers
        // describe all 6000. Only a comparison with the stated size can notice.
        const std::string path = P("short.zip");
        ASSERT_TRUE(
            WriteTestZipRawEntry(path, entry, Z_DEFLATED, ZipTestDeflateRaw(contents.substr(0, 5486)), contents));
        cases.push_back({"short.zip", ReadFile(path), " gives 5486 of its 6000 bytes"});
    }
    // The data is ordinary deflate under a different method number, so the refusal has to come
    // from the number in the header.
    for (const int method : {12, 9})
    {
        const std::string name = "method" + std::to_string(method) + ".zip";
        ASSERT_TRUE(WriteTestZipRawEntry(P(name), entry, method, ZipTestDeflateRaw(contents), contents));
        cases.push_back({name, ReadFile(P(name)),
                         " is compressed with method " + std::to_string(method) + ", which cannot be read"});
    }
    // Flips a single bit at five places from a tenth of the way in to three bytes before the end
    // of the packed data.
    for (const size_t at : {packedSize / 10, packedSize / 3, packedSize / 2, packedSize * 4 / 5, packedSize - 3})
    {
        std::string damaged = good;
        damaged[packedAt + at] = char(damaged[packedAt + at] ^ 0x10);
        cases.push_back({"flipped" + std::to_string(at) + ".zip", damaged, ""});
    }

    int refusedFlips = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(P(c.name), c.archive);
        const std::string target = P("out-" + c.name);
        // An older file waits at the entry's place, so the checks can tell "left alone" from
        // "replaced" and from "deleted".
        WriteFile(target + "/" + entry, "the old file");
        const ManagedRaise onDisk =
            ManagedRaiseOf([&] { FileCompression::Unzip(S(P(c.name)), S(target), nullptr, true); });
        const std::vector<uint8_t> bytes(c.archive.begin(), c.archive.end());
        std::string inMemory;
        // Text is assigned only if unpacking succeeds; after a raise inMemory stays empty.
        const ManagedRaise fromMemory = ManagedRaiseOf(
            [&]
            { inMemory = Text(FileCompression::UnzipToMemory(B(bytes), S(""), nullptr)->get_Item(S("entry.txt"))); });
        // Only the last bits of a deflate stream may flip with no effect on its
        // contents: then they are whole.
        if (c.line.empty() && onDisk.className.empty())
        {
            // A flip accepted on disk must give the exact contents, and the in-memory reader must
            // agree.
            EXPECT_EQ(contents, ReadFile(target + "/" + entry));
            EXPECT_EQ(contents, inMemory);
            continue;
        }
        // Adds 1 for a flipped case and 0 for the cases with a fixed reason.
        refusedFlips += c.line.empty();
        EXPECT_EQ("System.IO.IOException", onDisk.className);
        EXPECT_NE(std::string::npos, onDisk.message.find(entry + " in " + P(c.name) + c.line)) << onDisk.message;
        EXPECT_EQ("System.IO.IOException", fromMemory.className);
        EXPECT_NE(std::string::npos, fromMemory.message.find(entry + c.line)) << fromMemory.message;
        EXPECT_EQ("the old file", ReadFile(target + "/" + entry));
        // Exactly one item in the folder, the old file, means no temporary or partial file was
        // left next to it.
        EXPECT_EQ(1, std::distance(fs::directory_iterator(target + "/data"), fs::directory_iterator()));
        // Without overwrite the folder's new file is not left half-written.
        fs::remove(target + "/" + entry);
        // The old file was removed first, since without overwrite an existing file is kept and the
        // entry might not be written at all.
        EXPECT_EQ("System.IO.IOException",
                  ManagedRaiseOf([&] { FileCompression::Unzip(S(P(c.name)), S(target), nullptr, false); }).className);
        EXPECT_TRUE(fs::is_empty(target + "/data"));
    }
    // At most one of the five flips may be harmless. Without this bound the test could pass with
    // every flip taking the early continue.
    EXPECT_GE(refusedFlips, 4);
}

// Folder names are dropped from the keys, so a/data.txt and b/data.txt both become "p:data.txt".
// The first entry wins without an error, and three entries give two files.
TEST_F(FileCompressionTest, UnzipToMemoryKeepsTheFirstOfEachFileName)
{
    std::vector<uint8_t> zip =
        TestZipBytes(P("scratch.zip"), {{"a/data.txt", "first"}, {"b/data.txt", "second"}, {"c.txt", "c"}}, "pw");
    auto* files = FileCompression::UnzipToMemory(B(zip), S("p:"), S("pw"));
    EXPECT_EQ(2, files->get_Count());
    EXPECT_EQ("first", Text(files->get_Item(S("p:data.txt"))));
    EXPECT_EQ("c", Text(files->get_Item(S("p:c.txt"))));
    // A wrong password and bytes that are no archive at all raise the same exception class.
    EXPECT_EQ("System.IO.IOException",
              ManagedRaiseOf([&] { FileCompression::UnzipToMemory(B(zip), S(""), S("bad")); }).className);
    EXPECT_EQ(
        "System.IO.IOException",
        ManagedRaiseOf([&] { FileCompression::UnzipToMemory(B(std::string("not a zip")), S(""), nullptr); }).className);
}

// Sends one in-memory archive through the writer, AddToZip and the updater in turn, so each step
// has to leave the stream in a state the next one can open.
TEST_F(FileCompressionTest, WriterAndUpdaterBuildArchivesInStreams)
{
    auto* writer = ro2ded::New<ZipArchiveWriter>(7);
    writer->AddEntry(ro2ded::New<System::IO::MemoryStream>(B("alpha")), S("dir/alpha.txt"));
    EXPECT_FALSE(writer->IsFinished());
    writer->Finish();
    // A second Finish is allowed and changes nothing, whereas adding an entry after it raises.
    writer->Finish();
    EXPECT_TRUE(writer->IsFinished());
    EXPECT_EQ(
        "System.InvalidOperationException",
        ManagedRaiseOf([&] { writer->AddEntry(ro2ded::New<System::IO::MemoryStream>(B("x")), S("late")); }).className);
    auto* archive = writer->GetStream();

    auto* data = ro2ded::New<System::IO::MemoryStream>(B("beta"));
    // The position is at the end of the four bytes. AddToZip must still store the whole of "beta",
    // not the nothing that remains to be read.
    data->set_Position(4);
    FileCompression::AddToZip(archive, data, S("beta.txt"));
    // The archive is handed back rewound to its start.
    EXPECT_EQ(0, archive->get_Position());
    auto* updater = ro2ded::New<ZipArchiveUpdater>(archive);
    updater->Add(ro2ded::New<System::IO::MemoryStream>(B("gamma")), S("gamma.txt"));
    updater->Commit();
    // Unlike Finish on the writer, Commit may be called only once.
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { updater->Commit(); }).className);
    updater->Close();

    // The archive's bytes are still readable after the updater is closed. All three entries must
    // be there, which shows that each addition kept the earlier ones.
    auto* files = FileCompression::UnzipToMemory(
        ro2ded::As<System::IO::MemoryStream>(reinterpret_cast<Ro2DedObject*>(archive))->ToArray(), S(""), nullptr);
    EXPECT_EQ(3, files->get_Count());
    EXPECT_EQ("alpha", Text(files->get_Item(S("alpha.txt"))));
    EXPECT_EQ("beta", Text(files->get_Item(S("beta.txt"))));
    EXPECT_EQ("gamma", Text(files->get_Item(S("gamma.txt"))));
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { FileCompression::AddToZip(nullptr, data, S("x")); }).className);
}

// ".." counts only as a whole path part, so "..a" and "a..b/c" pass, while "a/../b" is refused
// even though it would end inside the target. A backslash separates parts just as a slash does,
// and a drive prefix is refused with or without a separator after it.
TEST(ZipEntryPaths, OnlyPathsInsideTheTargetAreSafe)
{
    struct Case
    {
        const char* name;
        bool safe;
    };
    const Case cases[] = {{"a.txt", true},    {"a/b/c.txt", true}, {"a/", true},           {"..a", true},
                          {"a..b/c", true},   {"", false},         {"..", false},          {"../a", false},
                          {"a/../b", false},  {"a/..", false},     {"/etc/passwd", false}, {"\\share", false},
                          {"C:\\win", false}, {"c:x", false},      {"a\\..\\b", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.safe, FileCompression::IsSafeEntryPath(c.name)) << c.name;
}
} // namespace file_compression_tests
