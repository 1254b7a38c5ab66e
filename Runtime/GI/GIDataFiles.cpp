/*
 * Loads precomputed GI data from files named after a 128-bit hash, and frees the kinds it
 * allocates itself. Each reader gives ReadGIFile a suffix and a parse lambda; ReadGIFile builds
 * the name, opens the file through OpenGIDataFile, wraps it in a DazazGeoStream and runs the
 * lambda. A lambda reports failure by returning null, so it has to release a half-filled object
 * before it returns. The parsers defined here compare the size they read with the bytes left
 * before they allocate, which keeps a damaged header from asking for a huge block.
 */
#include "Runtime/GI/GIDataFiles.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GI/DazazGeoStream.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
const char kArchivePrefix[] = "archive:/";

// Bytes left after the stream's position (the whole 64-bit range when the
// stream does not know its length).
UInt64 Remaining(const Geo::IGeoStream& stream)
{
    uint64_t length = 0;
    // With an unknown length the size checks in the parsers let everything through, and a short
    // Read is then what makes them fail.
    if (!stream.GetLength(length))
        return UINT64_MAX;
    // A position at or past the end gives 0; the plain unsigned subtraction would wrap to a huge
    // count there.
    return stream.Tell() < length ? length - stream.Tell() : 0;
}

bool OpenPath(FileAccessor& file, const core::string& folder, const core::string& name)
{
    core::string path = AppendPathName(folder, name);
    if (!GetFileSystem().IsAbsolutePath(path.c_str()))
        path = GetFileSystem().ToAbsolutePath(path.c_str());
    return file.Open(path.c_str(), kFileOpenRead, 0);
}

// The common steps of every file reader: name, open, parse over a stream,
// the failure line, close.
template <typename T, typename Parse>
bool ReadGIFile(T*& out, const core::string& folder, const Hash128& hash, const char* suffix, Parse parse)
{
    const core::string name = GIDataFileName(hash, suffix);
    FileAccessor file;
    if (!OpenGIDataFile(file, folder, name))
        return false;
    // Parsing goes into a local pointer, so out keeps its old value when anything fails. On
    // success out is overwritten without releasing what it held, which leaves an earlier object to
    // the caller.
    T* object = nullptr;
    {
        // The stream works on file, so the inner block ends the stream's life before file is
        // closed.
        DazazGeoStream stream(file);
        object = parse(stream);
    }
    file.Close();
    if (object == nullptr)
    {
        ErrorString(FormatString("Failed reading from: '%s'.\n", name.c_str()).c_str());
        return false;
    }
    out = object;
    return true;
}
} // namespace

const char* GetGIPlatformName(int index)
{
    switch (index)
    {
    case 0:
        return "ref";
    case 1:
        return "sse";
    case 5:
    case -1:
        return "neo";
    default:
        return "nil";
    }
}

core::string GIHashToHex(const Hash128& hash)
{
    // Room for 32 digits and the terminator. Each snprintf writes two digits and a zero that the
    // next round overwrites; the last zero lands in hex[32].
    char hex[33];
    const UInt8* bytes = hash.GetBytes();
    for (int i = 0; i < 16; ++i)
        snprintf(hex + i * 2, 3, "%02hhx", bytes[i]);
    return core::string(hex);
}

core::string GIDataFileName(const Hash128& hash, const char* suffix)
{
    const core::string hex = GIHashToHex(hash);
    // The precision in %.2s cuts the first copy down to the folder part: a hash that begins with
    // the bytes 0x0a 0xf3 goes to folder "0a", in a file whose name starts with "0af3".
    return FormatString("%.2s/%s.%s", hex.c_str(), hex.c_str(), suffix);
}

bool OpenGIDataFile(FileAccessor& file, const core::string& folder, const core::string& name, bool silent)
{
    if (OpenPath(file, folder, name))
        return true;
    // sizeof counts the terminating zero, so one is taken off to compare just the 9 characters of
    // the prefix.
    if (strncmp(folder.c_str(), kArchivePrefix, sizeof(kArchivePrefix) - 1) == 0)
    {
        // For the folder "archive:/a/b/c" the second try looks in "archive:/a/Lightmaps", under
        // the same name with its two-digit subfolder.
        const core::string lightmaps =
            AppendPathName(RemoveLastPathComponent(RemoveLastPathComponent(folder)), "Lightmaps");
        if (OpenPath(file, lightmaps, name))
            return true;
    }
    if (!silent)
        ErrorString(FormatString("Failed opening GI file: '%s'.\n", name.c_str()).c_str());
    return false;
}

GIVisibilityData* ReadVisibilityData(Geo::IGeoStream& stream)
{
    SInt32 length = 0;
    // The sign is tested before the cast: a length of -1 would turn into 2^64 - 1, which passes
    // the comparison when the stream's length is unknown.
    if (stream.Read(&length, sizeof(length), 1) != 1 || length < 0 || UInt64(length) > Remaining(stream))
        return nullptr;
    GIVisibilityData* data = Geo::GeoNew<GIVisibilityData>("GIVisibilityData");
    if (data == nullptr)
        return nullptr;
    data->length = length;
    // A length of 0 is valid and gives an object whose data stays null, so a null data pointer
    // does not by itself mean failure.
    if (length > 0)
    {
        data->data = Geo::GeoAlloc(size_t(length), 16, "GIVisibilityData");
        // With an element size of 1 the return value counts bytes, so a truncated block shows up
        // as a smaller number.
        if (data->data == nullptr || stream.Read(data->data, 1, size_t(length)) != size_t(length))
        {
            ReleaseVisibilityData(data);
            return nullptr;
        }
    }
    if (!stream.IsOk())
    {
        ReleaseVisibilityData(data);
        return nullptr;
    }
    // Converted in place and last, once the whole block has arrived without a stream error.
    Enlighten::ConvertEndian(0, data->data, size_t(length));
    return data;
}

bool ReadGITextureImage(Geo::IGeoStream& stream, GITextureImage& image)
{
    SInt32 size[2] = {0, 0};
    if (stream.Read(size, sizeof(SInt32), 2) != 2)
        return false;
    if (size[0] < 0 || size[1] < 0)
        return false;
    // The size is stored before the texels are known to fit, so after a false return the image can
    // have a size but no texels, or texels read in part. The caller has to discard it, as
    // ReadGIEcmFile does.
    image.width = size[0];
    image.height = size[1];
    // Widening the factors first keeps the product exact: even two sides of 2^31 - 1 stay below
    // 2^64 after the times 4. A 64 x 32 image needs 8192 bytes.
    const UInt64 bytes = UInt64(size[0]) * UInt64(size[1]) * 4;
    if (bytes == 0)
        return true;
    if (bytes > Remaining(stream))
        return false;
    image.texels = static_cast<UInt8*>(AllocateWithLabel(size_t(bytes), 16, kMemGI));
    if (image.texels == nullptr)
        return false;
    return stream.Read(image.texels, 4, size_t(bytes / 4)) == size_t(bytes / 4);
}

bool ReadProbeSetPositions(Geo::IGeoStream& stream, ProbeSetPositions& positions)
{
    UInt32 count = 0;
    if (stream.Read(&count, sizeof(count), 1) != 1)
        return false;
    // count is at most 2^32 - 1, so its product with 16 stays far inside 64 bits. The array can be
    // left uncleared because the read below either fills it completely or fails the call.
    if (UInt64(count) * sizeof(Vector4f) > Remaining(stream) || !positions.resize_uninitialized(count))
        return false;
    return count == 0 || stream.Read(positions.data(), sizeof(Vector4f), count) == count;
}

void ReleaseVisibilityData(GIVisibilityData* data)
{
    if (data == nullptr)
        return;
    // data can be null here, since ReadVisibilityData also calls this after a failed allocation.
    Geo::GeoFree(data->data);
    Geo::GeoDelete(data);
}

void ReleaseGITextureImage(GITextureImage* image)
{
    if (image == nullptr)
        return;
    if (image->texels != nullptr)
        FreeWithLabel(image->texels, kMemGI);
    DeleteWithLabel(image, kMemGI);
}

void ReleaseProbeSetPositions(ProbeSetPositions* positions)
{
    if (positions != nullptr)
        DeleteWithLabel(positions, kMemDynamicArray);
}

bool ReadGIInputWorkspaceFile(Enlighten::InputWorkspace*& out, const core::string& folder, const Hash128& hash)
{
    return ReadGIFile(out, folder, hash, "iws.neo",
                      [](Geo::IGeoStream& stream)
                      { return Enlighten::ReadInputWorkspace(stream, Enlighten::kAllBlocks); });
}

bool ReadGIVisibilityFile(GIVisibilityData*& out, const core::string& folder, const Hash128& hash)
{
    return ReadGIFile(out, folder, hash, "vis", [](Geo::IGeoStream& stream) { return ReadVisibilityData(stream); });
}

bool ReadGIClusterAlbedoFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder,
                             const Hash128& hash)
{
    return ReadGIFile(out, folder, hash, "caw",
                      [](Geo::IGeoStream& stream)
                      { return Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream, Enlighten::kAllBlocks); });
}

bool ReadGIRadSystemCoreFile(Enlighten::RadSystemCore*& out, const core::string& folder, const Hash128& hash)
{
    // Only the block the runtime samples from is kept.
    return ReadGIFile(out, folder, hash, "rsc.neo",
                      [](Geo::IGeoStream& stream)
                      { return Enlighten::ReadRadSystemCore(stream, Enlighten::kBlockBit4); });
}

bool ReadGIRGBXTextureFile(Geo::GeoRGBXTexture*& out, const core::string& folder, const Hash128& hash)
{
    return ReadGIFile(out, folder, hash, "rgb",
                      [](Geo::IGeoStream& stream) -> Geo::GeoRGBXTexture*
                      {
                          Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
                          // ReadGIFile sees just the null of a failed parse, so the created
                          // texture has to be released here.
                          if (texture != nullptr && !texture->Load(stream))
                          {
                              texture->Release();
                              texture = nullptr;
                          }
                          return texture;
                      });
}

bool ReadGIEcmFile(GITextureImage*& out, const core::string& folder, const Hash128& hash)
{
    return ReadGIFile(out, folder, hash, "ecm",
                      [](Geo::IGeoStream& stream) -> GITextureImage*
                      {
                          GITextureImage* image = NewWithLabel<GITextureImage>(kMemGI);
                          // The parser can fail with texels already allocated; the release call
                          // frees those and then the image.
                          if (image != nullptr && !ReadGITextureImage(stream, *image))
                          {
                              ReleaseGITextureImage(image);
                              image = nullptr;
                          }
                          return image;
                      });
}

bool ReadGIRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const core::string& folder, const Hash128& hash)
{
    return ReadGIFile(out, folder, hash, "rpc.neo",
                      [](Geo::IGeoStream& stream)
                      { return Enlighten::ReadRadProbeSetCore(stream, Enlighten::kAllBlocks); });
}

bool ReadGIProbeSetPositionsFile(ProbeSetPositions*& out, const core::string& folder, const Hash128& hash)
{
    return ReadGIFile(out, folder, hash, "pos",
                      [](Geo::IGeoStream& stream) -> ProbeSetPositions*
                      {
                          ProbeSetPositions* positions =
                              NewWithLabel<ProbeSetPositions>(kMemDynamicArray, kMemDynamicArray);
                          if (positions != nullptr && !ReadProbeSetPositions(stream, *positions))
                          {
                              ReleaseProbeSetPositions(positions);
                              positions = nullptr;
                          }
                          return positions;
                      });
}
