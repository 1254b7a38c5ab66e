// Writes the seed corpora of the game-platform fuzzers: protected downloads
// wrapped by the game with the fuzzers' key, and data enciphered under keys
// of several lengths; zip archives with folders, names that would leave the
// target, and enciphered entries; Base64 payloads of plain and compressed
// bytes, with line breaks and as UTF-16; streams of engine value records
// written by the binary writer's extensions.
//   fuzz_gameplatform_seeds <root>  ->  <root>/protected_unwrap/*
//                                       <root>/zip_extract/*
//                                       <root>/unzip_to_memory/*
//                                       <root>/base64_payload/*
//                                       <root>/binary_stream_records/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzManagedRuntime.h"
#include "fuzz/gameplatform/FuzzGamePlatform.h"
#include "game/Core/XxteaCipher.h"
#include "game/Platform/BinaryStreamExtensions.h"
#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "tests/support/ZipTestBuilder.h"

namespace game_platform_seeds
{
using Bytes = std::vector<uint8_t>;

// Copies the managed bytes into a vector. A null array becomes an empty one, so the caller would
// then write a seed made of its head alone.
Bytes Of(System::ArrayOf<uint8_t>* array)
{
    return array == nullptr ? Bytes() : Bytes(array->Data(), array->Data() + array->get_Length());
}

// The size comes from the string, so the terminating zero of a literal such as kText is not part
// of the payload.
System::ArrayOf<uint8_t>* Array(const std::string& text)
{
    return fuzz_game_platform::Bytes(text.data(), text.size());
}

// The head holds whatever the fuzzer reads before its payload: a mode byte, or the mode, key
// length and key. It is empty for inputs that have no such prefix. False means the file could not
// be opened or a write failed visibly.
bool Write(const std::string& path, const Bytes& head, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::string Folder(const char* root, const char* name)
{
    const std::string dir = std::string(root) + "/" + name;
    mkdir(dir.c_str(), 0755);
    return dir;
}

const char kText[] = "{\"version\": 3, \"files\": [\"a.bundle\", \"b.bundle\"], \"note\": \"protected data\"}";

// Makes inputs for both modes of the unwrap fuzzer. WrapProtected uses the configured key and
// marker, so ConfigureProtection must have run before this.
bool Protected(const char* root)
{
    const std::string dir = Folder(root, "protected_unwrap");
    bool ok = Write(dir + "/wrapped", {0}, Of(AppUtil::WrapProtected(Array(kText))));
    // One byte is the shortest text the fuzzer goes on to wrap again; it returns early when the
    // unwrapped result is empty.
    ok &= Write(dir + "/wrapped-short", {0}, Of(AppUtil::WrapProtected(Array("x"))));
    // XXTEA works with a 16-byte key, so these are no key, a short one, an exact one and one that
    // is too long. Lengths must stay below 32, since the fuzzer takes the length byte modulo 32:
    // 32 would be read as 0.
    for (size_t keyLength : {0u, 5u, 16u, 20u})
    {
        std::string key;
        for (size_t i = 0; i < keyLength; ++i)
            key += char('a' + i);
        // Laid out as the fuzzer cuts it: an odd mode byte, the key length, the key, then the
        // data. For length 5 the key is "abcde" in bytes 2 to 6 and the enciphered data starts at
        // byte 7.
        Bytes head{1, uint8_t(keyLength)};
        head.insert(head.end(), key.begin(), key.end());
        ok &= Write(dir + "/key" + std::to_string(keyLength), head, Of(XxteaCipher::Encrypt(Array(kText), Array(key))));
    }
    return ok;
}

bool Zips(const char* root)
{
    // Lies in the root and not in a seed folder, so the working file does not become a seed. The
    // same path serves each archive in turn.
    const std::string scratch = std::string(root) + "/scratch.zip";
    // Names ending in a slash with no content stand for folders. The last name mixes a slash and a
    // backslash as separators.
    const std::vector<ZipTestEntry> folders = {
        {"top.txt", "top"}, {"folder/", ""}, {"folder/inner.txt", "inner"}, {"folder/sub\\deep.bin", "deep"}};
    // Ways for a name to leave the target: a parent step at the start, more steps up than down
    // (one down, two up ends one above), an absolute path, a drive letter, and backslashes as
    // separators. The last entry stays inside.
    const std::vector<ZipTestEntry> escaping = {{"../up.txt", "1"},           {"a/../../up2.txt", "2"},
                                                {"/absolute.txt", "3"},       {"C:/drive.txt", "4"},
                                                {"a\\..\\..\\back.txt", "5"}, {"kept.txt", "6"}};
    // Files before the entry that leaves: an extraction that stops there
    // keeps what it wrote.
    const std::vector<ZipTestEntry> escapingLater = {
        {"one.txt", "1"}, {"dir/", ""}, {"dir/two.txt", "2"}, {"../third.txt", "3"}, {"four.txt", "4"}};
    bool ok = true;
    // Both zip fuzzers start from the same four archives, each in its own folder.
    for (const char* name : {"zip_extract", "unzip_to_memory"})
    {
        const std::string dir = Folder(root, name);
        ok &= Write(dir + "/folders", {}, TestZipBytes(scratch, folders));
        ok &= Write(dir + "/escaping", {}, TestZipBytes(scratch, escaping));
        ok &= Write(dir + "/escaping-later", {}, TestZipBytes(scratch, escapingLater));
        ok &= Write(dir + "/password", {}, TestZipBytes(scratch, folders, "pw"));
    }
    return ok;
}

bool Base64(const char* root)
{
    const std::string dir = Folder(root, "base64_payload");
    const std::string plain = ro2ded::ToUtf8(System::Convert::ToBase64String(Array(kText)));
    const std::string packed = ro2ded::ToUtf8(System::Convert::ToBase64String(FileCompression::Compress(Array(kText))));
    bool ok = Write(dir + "/plain", {0}, Bytes(plain.begin(), plain.end()));
    ok &= Write(dir + "/packed", {0}, Bytes(packed.begin(), packed.end()));
    std::string broken = packed;
    // Each break adds two characters, so a step of 17 leaves 15 between breaks: they go in at 16,
    // 33, 50 and so on. The first line has 16 characters and the full ones after it 15, which puts
    // later breaks inside Base64's groups of four.
    for (size_t at = 16; at < broken.size(); at += 17)
        broken.insert(at, "\r\n");
    ok &= Write(dir + "/lines", {0}, Bytes(broken.begin(), broken.end()));
    // Base64 text is plain ASCII, so a UTF-16 unit is the character followed by a zero byte. The
    // low byte goes first, as the fuzzer joins the pairs: 'A' becomes 41 00.
    Bytes wide;
    for (char c : plain)
        wide.push_back(uint8_t(c)), wide.push_back(0);
    ok &= Write(dir + "/wide", {1}, wide);
    return ok;
}

// Each record is its kind byte (0 vector, 1 quaternion, 2 four-component
// vector, 3 box) and the writer's bytes.
bool BinaryRecords(const char* root)
{
    using B = BinaryStreamExtensions;
    const std::string dir = Folder(root, "binary_stream_records");
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* writer = ro2ded::New<System::IO::BinaryWriter>(stream);
    writer->Write(uint8_t(0));
    B::WriteVector3(writer, DazazEngine::Vector3{1.5f, -2, 1e30f});
    writer->Write(uint8_t(1));
    B::WriteQuaternion(writer, DazazEngine::Quaternion{0, 0.7071068f, 0, 0.7071068f});
    writer->Write(uint8_t(2));
    // Negative zero equals zero as a number but has other bits, and the fuzzer compares the
    // written bytes, so the sign has to survive the round trip.
    B::WriteVector4(writer, DazazEngine::Vector4{0, -0.0f, 3, 4});
    writer->Write(uint8_t(3));
    DazazEngine::Bounds box;
    box.BoundsConstruct(DazazEngine::Vector3{0, 1, 0}, DazazEngine::Vector3{2, 2, 6});
    B::WriteBounds(writer, box);
    // No head here: the fuzzer reads its input from byte 0, and the stream already begins with a
    // kind byte.
    bool ok = Write(dir + "/records", {}, Of(stream->ToArray()));
    // Cut inside the last record: the end of the data comes mid-value.
    Bytes cut = Of(stream->ToArray());
    // The three records before the box stay whole, so they are still read and compared before the
    // reader runs out of data.
    cut.resize(cut.size() - 5);
    ok &= Write(dir + "/cut", {}, cut);
    return ok;
}
} // namespace game_platform_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    mkdir(argv[1], 0755);
    fuzz_managed_runtime::Start();
    // Must match what the unwrap fuzzer configures at its own start, and comes after Start because
    // it builds managed arrays. Under another key or marker the wrapped seeds would not unwrap
    // there.
    fuzz_game_platform::ConfigureProtection();
    bool ok = game_platform_seeds::Protected(argv[1]);
    // Joined with &= so that a failed group does not keep the later ones from being written; the
    // exit code still reports it.
    ok &= game_platform_seeds::Zips(argv[1]);
    ok &= game_platform_seeds::Base64(argv[1]);
    ok &= game_platform_seeds::BinaryRecords(argv[1]);
    return ok ? 0 : 1;
}
