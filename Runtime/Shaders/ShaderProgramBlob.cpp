/*
 * Turns a shader's stored program data into sub-programs in two stages that share no state but the
 * bytes. First the running renderer's code is mapped to a compiler platform, that platform's range
 * is found in parallel lists, unpacked with LZ4 and its entry table checked. Later a caller takes
 * one entry's byte range from the table and has it parsed front to back into a
 * SerializedSubProgram. Lengths and counts come from the data, so they are compared with the bytes
 * at hand before they are used. The one global is the atomic renderer query, which may be swapped
 * while other threads read it.
 */
#include "Runtime/Shaders/ShaderProgramBlob.h"

#include <atomic>
#include <cstring>
#include <type_traits>

#include "Runtime/core/compression/Compressor.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace ShaderForm
{
namespace shader_program_blob
{
// Null until a query is installed; GetShaderBlobRendererCode then answers kRendererNull.
std::atomic<ShaderBlobRendererQuery> gRendererQuery{nullptr};

constexpr int kRendererNull = 4;
constexpr int kNoPlatform = -1;
// Renderer code -> shader compiler platform code.
constexpr int kPlatformOfRenderer[] = {20, 1,  4,  20, kNoPlatform, 20, 20, 20, 5,  20, 20, 9,
                                       10, 11, 12, 20, 14,          15, 4,  16, 17, 18, 19};

// An LZ4 sequence of n input bytes yields at most 255 times as many.
constexpr UInt64 kMaxLz4Expansion = 255;

// Copies the bytes because entries start at whatever offset the table gives, so the address need
// not be aligned for a UInt32. The value is taken in the byte order of the machine.
inline UInt32 LoadU32(const UInt8* at)
{
    UInt32 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Reads an entry front to back; every read first checks what is left.
class EntryCursor
{
public:
    // Needs start <= end in one buffer: Remaining casts the difference to size_t, so a reversed
    // pair would look like a huge amount left.
    EntryCursor(const UInt8* start, const UInt8* end) : m_At(start), m_End(end) {}

    size_t Remaining() const { return size_t(m_End - m_At); }
    // On failure neither the position nor value changes. The other readers build on this, but may
    // already have consumed their length when they fail, so a failed entry has to be abandoned,
    // not resumed.
    bool ReadU32(UInt32& value)
    {
        if (Remaining() < 4)
            return false;
        value = LoadU32(m_At);
        m_At += 4;
        return true;
    }
    bool ReadS32(SInt32& value)
    {
        UInt32 raw;
        if (!ReadU32(raw))
            return false;
        // Keeps the bit pattern: 0xFFFFFFFF becomes -1.
        value = SInt32(raw);
        return true;
    }
    bool Skip(size_t bytes)
    {
        if (Remaining() < bytes)
            return false;
        m_At += bytes;
        return true;
    }
    // A byte count, the bytes, zeros up to a multiple of 4.
    bool ReadString(core::string& text)
    {
        UInt32 length;
        if (!ReadU32(length))
            return false;
        // Rounds up to a multiple of 4: length 5 gives (5 + 3) & ~3 = 8, so three padding bytes
        // are passed over. Length 0 consumes just the count.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        if (Remaining() < padded)
            return false;
        text.assign(reinterpret_cast<const char*>(m_At), length);
        m_At += padded;
        return true;
    }
    // length code bytes, then padding to 4.
    bool ReadCode(dynamic_array<UInt8>& code)
    {
        UInt32 length;
        if (!ReadU32(length) || Remaining() < length)
            return false;
        code.assign(m_At, m_At + length);
        // The code bytes must all be there, but padding cut off by the end of the entry is
        // tolerated: length 6 with 7 bytes left advances by 7, not 8.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        m_At += padded <= Remaining() ? padded : Remaining();
        return true;
    }

private:
    const UInt8* m_At;
    const UInt8* m_End;
};

// Files a parameter under the constant buffer added last, or under the sub-program itself while
// there is none. The target thus depends on ReadParameterGroups adding a buffer before it reads
// that buffer's parameters. The type test is made at compile time because each list accepts one
// parameter type.
template <class Param> void AppendParameter(SerializedSubProgram& sub, Param&& param)
{
    using P = std::decay_t<Param>;
    if (!sub.m_ConstantBuffers.empty())
    {
        ConstantBuffer& cb = sub.m_ConstantBuffers.back();
        if constexpr (std::is_same_v<P, MatrixParameter>)
            cb.m_MatrixParams.push_back(std::move(param));
        else
            cb.m_VectorParams.push_back(std::move(param));
    }
    else if constexpr (std::is_same_v<P, MatrixParameter>)
        sub.m_MatrixParams.push_back(std::move(param));
    else
        sub.m_VectorParams.push_back(std::move(param));
}

// Group 0 holds the parameters outside any constant buffer, so its name and size are read and
// dropped; each later group becomes a buffer. A count of 3 therefore yields two buffers. The
// buffer list must be empty on entry, or group 0 would land in an existing buffer.
bool ReadParameterGroups(EntryCursor& cursor, SerializedSubProgram& sub)
{
    UInt32 groupCount;
    if (!cursor.ReadU32(groupCount))
        return false;
    core::string name;
    // The count is not used to reserve memory. Each round consumes at least 12 bytes, so an
    // oversized count ends at the first read past the entry.
    for (UInt32 group = 0; group < groupCount; ++group)
    {
        SInt32 size;
        UInt32 paramCount;
        if (!cursor.ReadString(name) || !cursor.ReadS32(size) || !cursor.ReadU32(paramCount))
            return false;
        if (group >= 1)
        {
            // The name is copied now because the parameter loop reuses the same string.
            ConstantBuffer cb;
            cb.m_Name = name;
            cb.m_Size = size;
            sub.m_ConstantBuffers.push_back(std::move(cb));
        }
        for (UInt32 p = 0; p < paramCount; ++p)
        {
            // These are read in stored order, and all six are consumed for either kind, which
            // keeps the cursor in step.
            SInt32 type, rows, columns, isMatrix, arraySize, index;
            if (!cursor.ReadString(name) || !cursor.ReadS32(type) || !cursor.ReadS32(rows) ||
                !cursor.ReadS32(columns) || !cursor.ReadS32(isMatrix) || !cursor.ReadS32(arraySize) ||
                !cursor.ReadS32(index))
                return false;
            if (isMatrix != 0)
            {
                MatrixParameter param;
                param.m_Name = name;
                param.m_Index = index;
                param.m_ArraySize = arraySize;
                param.m_Type = type;
                // A matrix keeps its row count and a vector its column count; the other number is
                // dropped.
                param.m_RowCount = rows;
                AppendParameter(sub, std::move(param));
            }
            else
            {
                VectorParameter param;
                param.m_Name = name;
                param.m_Index = index;
                param.m_ArraySize = arraySize;
                param.m_Type = type;
                param.m_Dim = columns;
                AppendParameter(sub, std::move(param));
            }
        }
    }
    return true;
}

// All kinds share one layout: name, kind, index and an extra value whose meaning depends on the
// kind. Reading the whole record before the switch is what lets a kind be skipped.
bool ReadBindings(EntryCursor& cursor, SerializedSubProgram& sub)
{
    UInt32 bindingCount;
    if (!cursor.ReadU32(bindingCount))
        return false;
    core::string name;
    for (UInt32 b = 0; b < bindingCount; ++b)
    {
        SInt32 kind, index;
        UInt32 extra;
        if (!cursor.ReadString(name) || !cursor.ReadS32(kind) || !cursor.ReadS32(index) || !cursor.ReadU32(extra))
            return false;
        switch (kind)
        {
        case 0:
        {
            TextureParameter texture;
            texture.m_Name = name;
            texture.m_Index = index;
            // The low 8 bits of extra are the dimension, the upper 24 the sampler index, all ones
            // meaning none. 0x00000302 gives sampler 3 and dimension 2; 0xFFFFFF02 gives sampler
            // -1 and dimension 2.
            texture.m_SamplerIndex = (extra >> 8) == 0xFFFFFFu ? -1 : SInt32(extra >> 8);
            texture.m_Dim = SInt32(extra & 0xFF);
            sub.m_TextureParams.push_back(std::move(texture));
            break;
        }
        // Both kinds need just name and index, so extra is ignored; the kind picks the list.
        case 1:
        case 2:
        {
            BufferBinding binding;
            binding.m_Name = name;
            binding.m_Index = index;
            (kind == 1 ? sub.m_ConstantBufferBindings : sub.m_BufferParams).push_back(std::move(binding));
            break;
        }
        case 3:
        {
            UAVParameter uav;
            uav.m_Name = name;
            uav.m_Index = index;
            uav.m_OriginalIndex = SInt32(extra);
            sub.m_UAVParams.push_back(std::move(uav));
            break;
        }
        // An unknown kind is dropped without failing the entry, as its record has been consumed
        // already.
        default:
            break;
        }
    }
    return true;
}
} // namespace shader_program_blob

ShaderBlobRendererQuery SetShaderBlobRendererQuery(ShaderBlobRendererQuery query)
{
    // Swapping and fetching the old query is one atomic step, so two threads installing queries
    // cannot both get the same predecessor back.
    return shader_program_blob::gRendererQuery.exchange(query, std::memory_order_acq_rel);
}

int GetShaderBlobRendererCode()
{
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // replaces the query in between.
    const ShaderBlobRendererQuery query = shader_program_blob::gRendererQuery.load(std::memory_order_acquire);
    return query != nullptr ? query() : shader_program_blob::kRendererNull;
}

int GetShaderCompilerPlatform(int rendererCode)
{
    if (rendererCode < 0 || rendererCode >= int(sizeof(shader_program_blob::kPlatformOfRenderer) /
                                                sizeof(shader_program_blob::kPlatformOfRenderer[0])))
        return shader_program_blob::kNoPlatform;
    // Several renderers may share a platform: codes 2 and 18 both give 4. Code 4 gives kNoPlatform
    // from the table itself.
    return shader_program_blob::kPlatformOfRenderer[rendererCode];
}

int FindShaderBlobPlatform(const dynamic_array<UInt32>& platforms, int rendererCode)
{
    // This renderer has no platform to search for and takes the first range. The list is not
    // checked for being empty here; UnpackShaderBlobForRenderer does that before calling.
    if (rendererCode == shader_program_blob::kRendererNull)
        return 0;
    const int platform = GetShaderCompilerPlatform(rendererCode);
    // The first match wins. Without the kNoPlatform test, -1 converted to UInt32 would match a
    // stored 0xFFFFFFFF.
    for (size_t i = 0; i < platforms.size(); ++i)
        if (platform != shader_program_blob::kNoPlatform && platforms[i] == UInt32(platform))
            return int(i);
    LogMessage(
        FormatString("Desired shader compiler platform %u is not available in shader blob", UInt32(platform)).c_str(),
        0, "", 0, kLogModeError, 0);
    return -1;
}

bool UnpackShaderBlob(const IDecompressor& decompressor, const dynamic_array<UInt8>& compressedBlob,
                      dynamic_array<UInt8>& dest, UInt32 decompressedLength, UInt32 compressedLength, UInt32 offset)
{
    if (compressedLength == 0 || decompressedLength == 0)
        return true;
    // The sum is made in 64 bits: offset 0xFFFFFFF0 plus length 0x20 is 0x100000010 and fails,
    // where 32 bits would wrap to 0x10 and pass.
    if (UInt64(offset) + compressedLength > compressedBlob.size())
    {
        ErrorString(FormatString("Shader program data (offset %u, %u bytes) lies outside the compressed blob of %u "
                                 "bytes",
                                 offset, compressedLength, UInt32(compressedBlob.size()))
                        .c_str());
        dest.clear();
        return false;
    }
    // Checked before dest is resized, so an absurd declared size costs no allocation. 100
    // compressed bytes may declare at most 25500.
    if (decompressedLength > kMaxShaderProgramBlobSize ||
        UInt64(decompressedLength) > UInt64(compressedLength) * shader_program_blob::kMaxLz4Expansion)
    {
        ErrorString(FormatString("Shader program data declares %u unpacked bytes from %u compressed bytes",
                                 decompressedLength, compressedLength)
                        .c_str());
        dest.clear();
        return false;
    }
    // Left uninitialised because a decode that does not fill it completely is rejected below and
    // dest emptied.
    dest.resize_uninitialized(decompressedLength);
    size_t sourceSize = compressedLength;
    size_t producedSize = decompressedLength;
    const bool decoded = decompressor.Decompress(compressedBlob.data() + offset, sourceSize, dest.data(), producedSize);
    if (!decoded || producedSize != decompressedLength)
    {
        ErrorString(FormatString("Shader program data is damaged: %u bytes unpacked of %u declared",
                                 decoded ? UInt32(producedSize) : 0u, decompressedLength)
                        .c_str());
        dest.clear();
        return false;
    }
    // Runs on the unpacked bytes, so that a true result for a non-empty range means every table
    // entry lies inside dest.
    if (!IsValidShaderBlobEntryTable(dest.data(), dest.size()))
    {
        ErrorString("Shader program data has an entry table that does not fit its data");
        dest.clear();
        return false;
    }
    return true;
}

void UnpackShaderBlobForRenderer(const dynamic_array<UInt32>& platforms, const dynamic_array<UInt32>& offsets,
                                 const dynamic_array<UInt32>& compressedLengths,
                                 const dynamic_array<UInt32>& decompressedLengths,
                                 const dynamic_array<UInt8>& compressedBlob, dynamic_array<UInt8>& dest,
                                 int rendererCode)
{
    // Tested before the lookup, so a shader without platforms logs no missing platform and the
    // null renderer is not handed index 0 of an empty list.
    if (platforms.empty())
        return;
    const int index = FindShaderBlobPlatform(platforms, rendererCode);
    if (index < 0)
        return;
    const size_t i = size_t(index);
    // No unpacked length for this platform leaves dest untouched and logs nothing, unlike the
    // mismatch below, which empties dest.
    if (i >= decompressedLengths.size())
        return;
    if (i >= compressedLengths.size() || i >= offsets.size())
    {
        ErrorString("Shader program blob lists disagree in length");
        dest.clear();
        return;
    }
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    if (decompressor == nullptr)
        return;
    // The result is not passed on: a caller learns of a failure from the log and the emptied dest.
    // The decompressor belongs to this function and is deleted with the label it was created with.
    UnpackShaderBlob(*decompressor, compressedBlob, dest, decompressedLengths[i], compressedLengths[i], offsets[i]);
    DeleteWithLabel(decompressor, kMemTempAlloc);
}

bool IsValidShaderBlobEntryTable(const UInt8* data, size_t size)
{
    if (size < 4)
        return false;
    const UInt64 count = shader_program_blob::LoadU32(data);
    // The count takes 4 bytes and each entry 8, so two entries need 20. The 64-bit count keeps the
    // product from wrapping.
    if (4 + count * 8 > size)
        return false;
    for (UInt64 i = 0; i < count; ++i)
    {
        // Offsets are relative to the start of data, table included, not to the end of the table.
        const UInt64 offset = shader_program_blob::LoadU32(data + 4 + 8 * i);
        const UInt64 length = shader_program_blob::LoadU32(data + 8 + 8 * i);
        if (offset + length > size)
            return false;
    }
    return true;
}

UInt32 GetShaderBlobEntryCount(const UInt8* data, size_t size)
{
    // Data too short for a count, such as a dest emptied by a failed unpack, has no entries. The
    // count is returned as stored, not compared with the size.
    return size >= 4 ? shader_program_blob::LoadU32(data) : 0;
}

bool GetShaderBlobEntry(const UInt8* data, size_t size, UInt32 index, const UInt8*& start, const UInt8*& end)
{
    const UInt64 count = GetShaderBlobEntryCount(data, size);
    // Bounds are tested here again, so the call does not depend on an earlier table check. Index 1
    // has its offset at byte 12 and its length at byte 16, so it needs 20 bytes. start and end are
    // written on success alone.
    if (index == kNoBlobEntry || index >= count || 4 + (UInt64(index) + 1) * 8 > size)
        return false;
    const UInt64 offset = shader_program_blob::LoadU32(data + 4 + 8 * UInt64(index));
    const UInt64 length = shader_program_blob::LoadU32(data + 8 + 8 * UInt64(index));
    if (offset + length > size)
        return false;
    start = data + offset;
    end = start + length;
    return true;
}

// Peeks at the two leading values, so the type can be learned without parsing the entry.
int GetBlobEntryProgramType(const UInt8* start, const UInt8* end)
{
    if (end - start < 8 || shader_program_blob::LoadU32(start) != kShaderBlobEntryMark)
        return 0;
    return int(shader_program_blob::LoadU32(start + 4));
}

// The stored order is mark, program type, 16 skipped bytes, keywords, code, source mask, channels,
// parameter groups, bindings. Nothing records where a part begins, so each must be consumed
// exactly before the next is read. Any early return frees the half-built sub-program through its
// unique_ptr.
std::unique_ptr<SerializedSubProgram> ReadSubProgramFromBlobEntry(const UInt8* start, const UInt8* end)
{
    // The order matters: a negative end - start cast to size_t would pass the size test, and the
    // mark may be loaded once the size is known. 28 is 4 for the mark, 4 for the type, 16 skipped
    // and 4 for the keyword count.
    if (start == nullptr || end < start || size_t(end - start) < kMinShaderBlobEntrySize ||
        shader_program_blob::LoadU32(start) != kShaderBlobEntryMark)
        return nullptr;
    auto sub = std::make_unique<SerializedSubProgram>();
    shader_program_blob::EntryCursor cursor(start + 4, end);
    // The minimum entry size covers the type, the 16 skipped bytes and the
    // keyword count, so these reads succeed; they are checked all the same.
    SInt32 programType = 0;
    UInt32 keywordCount = 0;
    if (!cursor.ReadS32(programType))
        return nullptr;
    sub->m_GpuProgramType = programType;
    cursor.Skip(16);
    if (!cursor.ReadU32(keywordCount))
        return nullptr;

    sub->m_KeywordSet.Reset();
    core::string name;
    for (UInt32 k = 0; k < keywordCount; ++k)
    {
        if (!cursor.ReadString(name))
            return nullptr;
        // A name beyond the keyword limit yields an index that Enable ignores, so the entry still
        // loads, without that keyword.
        sub->m_KeywordSet.Enable(GetShaderKeywordIndex(name.c_str()));
    }
    if (!cursor.ReadCode(sub->m_ProgramCode))
        return nullptr;

    SInt32 sourceMask;
    UInt32 channelCount;
    if (!cursor.ReadS32(sourceMask) || !cursor.ReadU32(channelCount))
        return nullptr;
    for (UInt32 c = 0; c < channelCount; ++c)
    {
        SInt32 source, target;
        if (!cursor.ReadS32(source) || !cursor.ReadS32(target))
            return nullptr;
        sub->m_Channels.Bind(source, target);
    }
    // Combined with OR, so bits already in the map stay set.
    sub->m_Channels.m_SourceMap |= sourceMask;

    if (!shader_program_blob::ReadParameterGroups(cursor, *sub) || !shader_program_blob::ReadBindings(cursor, *sub))
        return nullptr;
    return sub;
}
} // namespace ShaderForm
