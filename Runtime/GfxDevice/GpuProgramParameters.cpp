/*
 * Collects the parameters a compiled program reads and packs their current values into a flat byte
 * block. Constant buffers are added before their members, then FinalizeParameters sorts and
 * measures the lists. Blocks must be written after that, because their records name a parameter by
 * its index in the sorted list. A block holds the global value records, one record list per
 * constant buffer, the texture bindings and the buffer ids, in that order. BuildValueCacheLayout
 * walks the value lists in the same order, so its offsets line up with the record indices.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace gpu_program_parameters
{
// Built-in per-draw matrix names in slot order.
const char* const kBuiltinMatrixNames[GpuProgramParameters::kBuiltinMatrixCount] = {
    "dazaz_ObjectToWorld", "dazaz_WorldToObject",       "dazaz_MatrixV",
    "dazaz_MatrixInvV",    "glstate_matrix_projection", "dazaz_MatrixVP"};

FastPropertyName NameOf(SInt32 id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

void AddName(GpuProgramParameters::NameSet* names, SInt32 name)
{
    // -1 needs its own test: as an unsigned number it lies above the built-in limit and would be
    // rejected like the other negative ids.
    if (names != nullptr && (name == -1 || UInt32(name) < GpuProgramParameters::kFirstBuiltinNameId))
        names->insert(name);
}

// Scalars first, then vectors by component count, then matrices.
bool ValueOrder(const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b)
{
    if (a.rows != b.rows)
        return a.rows < b.rows;
    if (a.columns != b.columns)
        return a.columns < b.columns;
    return (a.flags & 1) < (b.flags & 1);
}

// The enumerators double as indices into kElementBytes and kSheetTypes, so their order must match
// both tables.
enum ValueKind
{
    kScalar,
    kVector,
    kMatrix
};

ValueKind KindOf(const GpuProgramParameters::ValueParameter& p)
{
    if (p.IsMatrix())
        return kMatrix;
    return p.columns == 1 ? kScalar : kVector;
}

// Bytes per element in a prepared block. A vector takes 16 bytes whatever its component count, and
// a matrix takes 64 whatever its rows and columns.
const int kElementBytes[3] = {4, 16, 64};

// Counts a sorted list and returns the bytes its records take in a block.
int CountValues(const GpuProgramParameters::ValueList& list, SInt32& scalars, SInt32& vectors, SInt32& matrices)
{
    // Each loop stops at the first entry of another kind and the remainder counts as matrices, so
    // the counts are right only for a list sorted by ValueOrder.
    scalars = vectors = matrices = 0;
    size_t i = 0;
    while (i < list.size() && !list[i].IsMatrix() && list[i].columns == 1)
        ++i, ++scalars;
    while (i < list.size() && !list[i].IsMatrix())
        ++i, ++vectors;
    matrices = SInt32(list.size() - i);
    int bytes = 4; // end marker
    for (const GpuProgramParameters::ValueParameter& p : list)
    {
        // Each record is a 4-byte header plus its elements. One scalar, one vector and one matrix
        // give 4 + 8 + 20 + 68 = 100 bytes with the end marker.
        const int element = kElementBytes[KindOf(p)];
        bytes += p.arraySize > 0 ? element * p.arraySize + 4 : element + 4;
    }
    return bytes;
}

// Appends raw bytes to a block being built.
class BlockWriter
{
public:
    explicit BlockWriter(dynamic_array<UInt8>& out) : m_Out(out) { m_Out.resize_uninitialized(0); }
    // The new bytes are uninitialised, so the caller has to fill all of them. The returned pointer
    // holds only until the next growth, which may move the storage.
    UInt8* Grow(size_t bytes)
    {
        const size_t at = m_Out.size();
        m_Out.resize_uninitialized(at + bytes);
        return m_Out.data() + at;
    }
    void Word(UInt32 value) { std::memcpy(Grow(4), &value, 4); }
    size_t Position() const { return m_Out.size(); }
    void WordAt(size_t position, UInt32 value) { std::memcpy(m_Out.data() + position, &value, 4); }
    // A record header and room for 'elements' of 'elementBytes'.
    UInt8* Record(int index, int elements, int elementBytes)
    {
        // The element count goes in the high half and the list index in the low half: index 2 with
        // one element gives 0x00010002. A record with at least one element therefore cannot equal
        // kPreparedValuesEnd, whose high half is zero.
        Word((UInt32(elements) << 16) | (UInt32(index) & 0xFFFFu));
        return Grow(size_t(elements) * elementBytes);
    }

private:
    dynamic_array<UInt8>& m_Out;
};

void PrepareValueList(const GpuProgramParameters::ValueList& list, const ShaderPropertySheet* drawSheet,
                      const ShaderPropertySheet* globalSheet, BlockWriter& writer)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& p = list[i];
        const ValueKind kind = KindOf(p);
        ShaderForm::PropertyLookupResult found =
            kind == kScalar   ? ShaderForm::FindFloatValue(drawSheet, globalSheet, p.name)
            : kind == kVector ? ShaderForm::FindVectorValue(drawSheet, globalSheet, p.name)
                              : ShaderForm::FindMatrixValue(drawSheet, globalSheet, p.name);
        const int elements = p.ElementCount();
        const int elementBytes = kElementBytes[kind];
        UInt8* dst = writer.Record(int(i), elements, elementBytes);
        // A sheet may hold fewer or more elements than the program declares. For a declared array
        // of 4 vectors of which 2 are found, 32 bytes are copied and the other 32 are zeroed;
        // surplus elements are dropped.
        const int copied = std::max(0, std::min(found.count, elements));
        std::memcpy(dst, found.value, size_t(copied) * elementBytes);
        std::memset(dst + size_t(copied) * elementBytes, 0, size_t(elements - copied) * elementBytes);
    }
    writer.Word(kPreparedValuesEnd);
}

const int kSheetTypes[3] = {kShaderPropFloat, kShaderPropVector, kShaderPropMatrix};

void PrepareValueListFromSheet(const GpuProgramParameters::ValueList& list, const ShaderPropertySheet& sheet,
                               BlockWriter& writer)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& p = list[i];
        const ValueKind kind = KindOf(p);
        const int position = sheet.FindPropertyIndex(NameOf(p.name), kSheetTypes[kind]);
        if (position < 0)
            continue;
        // Unlike the full form, a shorter sheet array gives a shorter record and no zero padding,
        // so the header carries the sheet's smaller count.
        const int elements =
            std::min(ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(position)), p.ElementCount());
        const int elementBytes = kElementBytes[kind];
        std::memcpy(writer.Record(int(i), elements, elementBytes), sheet.GetValueAt(position),
                    size_t(elements) * elementBytes);
    }
    writer.Word(kPreparedValuesEnd);
}
} // namespace gpu_program_parameters

void GpuProgramParameters::AddValueParameter(SInt32 name, SInt32 location, SInt32 arraySize, SInt32 dataType,
                                             int columns, int constantBuffer, NameSet* names)
{
    ValueParameter p{name, location, arraySize, dataType, 1, UInt8(columns), 0};
    // An index outside the existing constant buffers, such as -1, puts the value in the global
    // list. A buffer must therefore be added before its members, or they end up among the globals.
    ValueList& list = constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size()
                          ? m_ConstantBuffers[constantBuffer].values
                          : m_Values;
    list.push_back(p);
    gpu_program_parameters::AddName(names, name);
}

int GpuProgramParameters::FindBuiltinMatrix(SInt32 name)
{
    static SInt32 ids[kBuiltinMatrixCount];
    static bool initialized = false;
    if (!initialized)
    {
        for (int i = 0; i < kBuiltinMatrixCount; ++i)
            ids[i] = FastPropertyName(gpu_program_parameters::kBuiltinMatrixNames[i]).index;
        initialized = true;
    }
    // The id -1 is refused explicitly, so a parameter without a name is not taken for a built-in
    // matrix.
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
        if (ids[i] == name && name != -1)
            return i;
    return -1;
}

void GpuProgramParameters::AddMatrixParameter(SInt32 name, SInt32 location, SInt32 arraySize, SInt32 dataType, int rows,
                                              int columns, int constantBuffer, UInt8 flags, NameSet* names)
{
    const int builtin = FindBuiltinMatrix(name);
    if (builtin >= 0)
    {
        BuiltinMatrixParameter& slot = m_BuiltinMatrices[builtin];
        slot.location = location;
        slot.rows = SInt16(rows);
        slot.columns = SInt16(columns);
        if (constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size())
        {
            const ConstantBuffer& cb = m_ConstantBuffers[constantBuffer];
            slot.constantBufferWord = SInt32(UInt32(cb.name) | (UInt32(cb.size) << 16));
        }
        // Bit 1 of the incoming flags becomes bit 0 of the slot's: flags 3 store 1, and the
        // default kValueFlagMatrix stores 0.
        slot.flags = (flags >> 1) & 1;
        // The per-object matrices are sent by the device itself.
        if (builtin == kBuiltinObjectToWorld || builtin == kBuiltinWorldToObject)
            return;
    }
    // The view and projection built-ins get here too, so they are held both in their slot and as
    // ordinary values that are looked up by name. The two per-object matrices have returned above
    // and appear in neither the value lists nor the name set.
    ValueParameter p{name, location, arraySize, dataType, UInt8(rows), UInt8(columns), flags};
    ValueList& list = constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size()
                          ? m_ConstantBuffers[constantBuffer].values
                          : m_Values;
    list.push_back(p);
    gpu_program_parameters::AddName(names, name);
}

void GpuProgramParameters::AddTextureParameter(SInt32 name, SInt32 unit, SInt32 dimension, UInt32 sampler,
                                               NameSet* names)
{
    m_Textures.push_back(TextureParameter{name, unit, dimension, sampler});
    gpu_program_parameters::AddName(names, name);
}

void GpuProgramParameters::AddRandomWriteParameter(SInt32 name, SInt32 unit, SInt32 extra, NameSet* names)
{
    m_RandomWrites.push_back(RandomWriteParameter{name, unit, extra});
    gpu_program_parameters::AddName(names, name);
}

void GpuProgramParameters::AddBufferParameter(SInt32 name, SInt32 binding, SInt32 counterBinding, SInt32 counterOffset,
                                              NameSet* names)
{
    m_Buffers.push_back(BufferParameter{name, binding, counterBinding, counterOffset});
    gpu_program_parameters::AddName(names, name);
}

int GpuProgramParameters::AddConstantBuffer(SInt32 name, SInt32 size, SInt32 binding, SInt32 kind)
{
    ConstantBuffer& cb = m_ConstantBuffers.emplace_back();
    cb.name = name;
    cb.size = size;
    cb.binding = binding;
    cb.kind = kind;
    cb.values.set_memory_label(kMemGfxDevice);
    // The index is what the Add methods take as 'constantBuffer'. It stays valid through
    // FinalizeParameters, which sorts the members of each buffer but not the buffers themselves.
    return int(m_ConstantBuffers.size() - 1);
}

void GpuProgramParameters::CollectNames(NameSet& names) const
{
    using gpu_program_parameters::AddName;
    for (const ValueParameter& value : m_Values)
        AddName(&names, value.name);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        for (const ValueParameter& value : buffer.values)
            AddName(&names, value.name);
    for (const TextureParameter& texture : m_Textures)
        AddName(&names, texture.name);
    for (const RandomWriteParameter& target : m_RandomWrites)
        AddName(&names, target.name);
    for (const BufferParameter& buffer : m_Buffers)
        AddName(&names, buffer.name);
}

void GpuProgramParameters::FinalizeParameters()
{
    using namespace gpu_program_parameters;
    // The sort is stable, so parameters of equal shape keep the order in which they were added.
    // Adding a parameter later calls for another run, since the order, the counts and the size
    // would be out of date.
    std::stable_sort(m_Values.begin(), m_Values.end(), ValueOrder);
    int bytes = CountValues(m_Values, m_ScalarCount, m_VectorCount, m_MatrixCount);
    for (ConstantBuffer& cb : m_ConstantBuffers)
    {
        std::stable_sort(cb.values.begin(), cb.values.end(), ValueOrder);
        const int cbBytes = CountValues(cb.values, cb.scalarCount, cb.vectorCount, cb.matrixCount);
        // PrepareValues writes just the end marker for an instancing buffer, hence 4 bytes.
        bytes += cb.kind == kBufferInstancing ? 4 : cbBytes;
    }
    // A texture binding takes 12 bytes, and the final 8 cover the texture count and the marker
    // that closes the buffer ids. Even without parameters the sum is 4 + 8 = 12, so IsFinalized
    // can take a nonzero size as its sign. The size serves to reserve memory and is no hard limit:
    // PrepareValuesFromSheet also writes instancing records, which are not counted here, and the
    // block grows as needed.
    bytes += 12 * int(m_Textures.size()) + 20 * int(m_Buffers.size()) + 8;
    m_ValuesSize = bytes;
}

// The fresh object has a size of zero, so IsFinalized returns false again until the next
// FinalizeParameters.
void GpuProgramParameters::Clear()
{
    *this = GpuProgramParameters();
}

void PrepareValues(const GpuProgramParameters& params, const ShaderPropertySheet* drawSheet,
                   const ShaderPropertySheet* globalSheet, dynamic_array<UInt8>& out, bool* usesNotFoundTexture)
{
    using namespace gpu_program_parameters;
    out.reserve(size_t(params.GetValuesSize()));
    BlockWriter writer(out);
    PrepareValueList(params.GetValueParams(), drawSheet, globalSheet, writer);
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        // The marker is written even though the values are left out, because record lists are
        // matched to constant buffers by position alone. Dropping it would shift all later lists
        // by one buffer.
        if (cb.kind == GpuProgramParameters::kBufferInstancing)
            writer.Word(kPreparedValuesEnd);
        else
            PrepareValueList(cb.values, drawSheet, globalSheet, writer);
    }

    // The count precedes the bindings but is known only after the loop, so a zero is written here
    // and overwritten later. A position is kept rather than a pointer, because growing the block
    // may move it.
    const size_t countAt = writer.Position();
    writer.Word(0);
    UInt32 textureCount = 0;
    for (const GpuProgramParameters::TextureParameter& t : params.GetTextureParams())
    {
        const ShaderForm::PropertyLookupResult found =
            ShaderForm::FindTextureValue(drawSheet, globalSheet, t.name, t.dimension);
        // The flag is set but not cleared here, so the caller has to start it at false.
        if (found.source == ShaderForm::kLookupNotFound && usesNotFoundTexture != nullptr)
            *usesNotFoundTexture = true;
        const ShaderForm::TextureBinding binding = ShaderForm::MakeTextureBinding(
            *static_cast<const ShaderTextureRecord*>(found.value), t.unit, SInt32(t.sampler));
        std::memcpy(writer.Grow(sizeof(binding)), &binding, sizeof(binding));
        ++textureCount;
    }
    if (textureCount != 0)
        writer.WordAt(countAt, textureCount);

    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        const ShaderForm::PropertyLookupResult found =
            ShaderForm::FindBufferValue(drawSheet, globalSheet, buffers[i].name);
        SInt32 id = 0;
        std::memcpy(&id, found.value, 4);
        // Each buffer is a pair of words, its index in the parameter list and the id found for it.
        // The list has no count and ends at the word 0xFFFFFFFF.
        writer.Word(UInt32(i));
        writer.Word(UInt32(id));
    }
    writer.Word(0xFFFFFFFFu);
}

void PrepareValuesFromSheet(const GpuProgramParameters& params, const ShaderPropertySheet& sheet,
                            dynamic_array<UInt8>& out)
{
    using namespace gpu_program_parameters;
    out.reserve(size_t(params.GetValuesSize()));
    BlockWriter writer(out);
    PrepareValueListFromSheet(params.GetValueParams(), sheet, writer);
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        // Instancing buffers take what the sheet holds of them: the instance
        // sheets of instanced draws are the only way their arrays reach the
        // program (the full form leaves them out, no material holds them).
        if (cb.kind == GpuProgramParameters::kBufferSkippedPerSheet)
            writer.Word(kPreparedValuesEnd);
        else
            PrepareValueListFromSheet(cb.values, sheet, writer);
    }

    const size_t countAt = writer.Position();
    writer.Word(0);
    UInt32 textureCount = 0;
    for (const GpuProgramParameters::TextureParameter& t : params.GetTextureParams())
    {
        const int offset = sheet.FindTextureOffset(gpu_program_parameters::NameOf(t.name));
        if (offset < 0)
            continue;
        const ShaderTextureRecord& record = *sheet.GetTextureRecordAt(offset);
        // A record of another dimension is passed over, so the unit keeps its binding; a parameter
        // whose dimension is 1 accepts any record. Skipped textures are not counted, so the count
        // can be lower than the number of texture parameters.
        if (record.dimension != t.dimension && t.dimension != 1)
            continue;
        const ShaderForm::TextureBinding binding = ShaderForm::MakeTextureBinding(record, t.unit, SInt32(t.sampler));
        std::memcpy(writer.Grow(sizeof(binding)), &binding, sizeof(binding));
        ++textureCount;
    }
    if (textureCount != 0)
        writer.WordAt(countAt, textureCount);

    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        const int position =
            sheet.FindPropertyIndex(gpu_program_parameters::NameOf(buffers[i].name), kShaderPropBuffer);
        if (position < 0)
            continue;
        UInt32 id = 0;
        std::memcpy(&id, sheet.GetValueAt(position), 4);
        writer.Word(UInt32(i));
        writer.Word(id);
    }
    writer.Word(0xFFFFFFFFu);
}

const UInt8* ApplyTextureBlock(const UInt8* block, GfxDevice& device, int shaderType)
{
    UInt32 count = 0;
    std::memcpy(&count, block, 4);
    block += 4;
    if (count == 0)
        return block;
    // Bindings are 12 bytes in the block; the device takes its own records.
    const UInt32 kBatch = 32;
    GfxTextureParam params[kBatch];
    for (UInt32 done = 0; done < count;)
    {
        // The fixed array limits a call to 32 textures: 70 bindings go out as 32, 32 and 6.
        const UInt32 n = std::min(kBatch, count - done);
        for (UInt32 i = 0; i < n; ++i)
        {
            ShaderForm::TextureBinding binding;
            std::memcpy(&binding, block + size_t(done + i) * sizeof(binding), sizeof(binding));
            params[i].textureUnit = binding.bindIndex;
            params[i].textureID.m_ID = binding.textureID;
            // The texture and its sampler share one unit number.
            params[i].samplerUnit = binding.bindIndex;
            params[i].samplerSettings = UInt32(binding.samplerIndex);
        }
        device.SetTextures(shaderType, int(n), params);
        done += n;
    }
    return block + size_t(count) * sizeof(ShaderForm::TextureBinding);
}

// Gives each value record its place in a flat array of floats. It must run after
// FinalizeParameters, since offsets[i] belongs to the i-th parameter of the sorted list.
void BuildValueCacheLayout(const GpuProgramParameters& params, GpuProgramValueCache& cache)
{
    cache.offsets.resize_uninitialized(0);
    cache.bufferStarts.resize_uninitialized(0);
    UInt32 total = 0;
    auto layout = [&](const GpuProgramParameters::ValueList& list)
    {
        for (const GpuProgramParameters::ValueParameter& p : list)
        {
            cache.offsets.push_back(total);
            // Offsets count components and are not padded as in a prepared block. A scalar, a
            // 3-component vector and an array of two 4x4 matrices start at 0, 1 and 4, for a total
            // of 1 + 3 + 32 = 36.
            total += UInt32(p.columns) * p.rows * UInt32(p.ElementCount());
        }
    };
    layout(params.GetValueParams());
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        // This indexes 'offsets', not 'values': record i of the buffer is found at offsets[start +
        // i]. A buffer without values gets the same start as the one after it.
        cache.bufferStarts.push_back(UInt32(cache.offsets.size()));
        layout(cb.values);
    }
    // The array is emptied first so that values from an earlier layout do not survive. NaN
    // compares unequal to everything, itself included, so the first comparison with any new value
    // reports a change and the uniform is uploaded.
    cache.values.resize_initialized(0);
    cache.values.resize_initialized(total, std::numeric_limits<float>::quiet_NaN());
}

bool IsArrayParameterName(const char* name, size_t length, int arraySize, bool& endsInZero)
{
    // At least one character must precede the suffix: "a[0]" qualifies and a bare "[0]" does not.
    // A name with the suffix counts as an array even when arraySize is 1, and a plain name does so
    // from size 2 up.
    endsInZero = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    return endsInZero || arraySize > 1;
}
