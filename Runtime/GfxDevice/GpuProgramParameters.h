#pragma once

#include <set>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

class GfxDevice;
class ShaderPropertySheet;

// What a compiled program reads: value, texture, random-write, buffer and
// constant-buffer parameters, plus the six built-in per-draw matrices. Filled
// from serialized shader data or a back end's reflection, then finalised.
class GpuProgramParameters
{
public:
    enum DataType
    {
        kDataFloat = 0,
        kDataInt = 1,
        kDataBool = 2,
        kDataUInt = 5
    };
    enum
    {
        kValueFlagMatrix = 1
    };
    // The built-in per-draw matrices, in slot order.
    enum BuiltinMatrix
    {
        kBuiltinObjectToWorld = 0,
        kBuiltinWorldToObject,
        kBuiltinMatrixV,
        kBuiltinMatrixInvV,
        kBuiltinProjection,
        kBuiltinMatrixVP,
        kBuiltinMatrixCount
    };
    enum ConstantBufferKind
    {
        kBufferOrdinary = 0,
        kBufferInstancing = 1,
        kBufferSkippedPerSheet = 2
    };
    // Ids from here up are built-in names and never join a name set.
    enum : UInt32
    {
        kFirstBuiltinNameId = 0x40000000u
    };
    typedef std::set<SInt32> NameSet;

    struct ValueParameter
    {
        SInt32 name;
        SInt32 location;  // or byte offset inside its constant buffer
        SInt32 arraySize; // 0: not an array
        SInt32 dataType;
        UInt8 rows;
        UInt8 columns;
        UInt8 flags;
        int ElementCount() const { return arraySize > 1 ? arraySize : 1; }
        bool IsMatrix() const { return (flags & kValueFlagMatrix) != 0; }
    };
    struct TextureParameter
    {
        SInt32 name;
        SInt32 unit;
        SInt32 dimension;
        UInt32 sampler;
    };
    struct RandomWriteParameter
    {
        SInt32 name;
        SInt32 unit;
        SInt32 extra;
    };
    struct BufferParameter
    {
        SInt32 name;
        SInt32 binding;
        SInt32 counterBinding;
        SInt32 counterOffset;
    };
    typedef dynamic_array<ValueParameter> ValueList;
    struct ConstantBuffer
    {
        SInt32 name = -1;
        ValueList values;
        SInt32 size = 0;
        SInt32 binding = 0;
        SInt32 kind = kBufferOrdinary;
        SInt32 scalarCount = 0, vectorCount = 0, matrixCount = 0;
    };
    struct BuiltinMatrixParameter
    {
        SInt32 location = -1; // -1: the program does not use it
        SInt16 rows = 0;
        SInt16 columns = 0;
        SInt32 constantBufferWord = 0; // buffer name id | size << 16
        UInt8 flags = 0;
    };

    void AddValueParameter(SInt32 name, SInt32 location, SInt32 arraySize, SInt32 dataType, int columns,
                           int constantBuffer, NameSet* names = nullptr);
    void AddMatrixParameter(SInt32 name, SInt32 location, SInt32 arraySize, SInt32 dataType, int rows, int columns,
                            int constantBuffer, UInt8 flags = kValueFlagMatrix, NameSet* names = nullptr);
    void AddTextureParameter(SInt32 name, SInt32 unit, SInt32 dimension, UInt32 sampler, NameSet* names = nullptr);
    void AddRandomWriteParameter(SInt32 name, SInt32 unit, SInt32 extra, NameSet* names = nullptr);
    void AddBufferParameter(SInt32 name, SInt32 binding, SInt32 counterBinding, SInt32 counterOffset,
                            NameSet* names = nullptr);
    // Appends a constant buffer and returns its index.
    int AddConstantBuffer(SInt32 name, SInt32 size, SInt32 binding, SInt32 kind);

    // Adds the property name of every value (constant-buffer members too),
    // texture, random-write target and buffer, built-in names left out.
    void CollectNames(NameSet& names) const;

    // Sorts every value list scalars, vectors, matrices; counts them; sizes
    // the prepared-values block.
    void FinalizeParameters();

    // The slot of a built-in per-draw matrix name, -1 for other names.
    static int FindBuiltinMatrix(SInt32 name);

    const ValueList& GetValueParams() const { return m_Values; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const dynamic_array<RandomWriteParameter>& GetRandomWriteParams() const { return m_RandomWrites; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const dynamic_array<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    dynamic_array<ConstantBuffer>& GetConstantBuffers() { return m_ConstantBuffers; }
    const BuiltinMatrixParameter& GetBuiltinMatrix(int slot) const { return m_BuiltinMatrices[slot]; }
    int GetScalarCount() const { return m_ScalarCount; }
    int GetVectorCount() const { return m_VectorCount; }
    int GetMatrixCount() const { return m_MatrixCount; }
    int GetValuesSize() const { return m_ValuesSize; }
    bool IsFinalized() const { return m_ValuesSize != 0; }
    void Clear();

private:
    SInt32 m_ScalarCount = 0, m_VectorCount = 0, m_MatrixCount = 0;
    SInt32 m_ValuesSize = 0;
    ValueList m_Values{kMemGfxDevice};
    dynamic_array<TextureParameter> m_Textures{kMemGfxDevice};
    dynamic_array<RandomWriteParameter> m_RandomWrites{kMemGfxDevice};
    dynamic_array<BufferParameter> m_Buffers{kMemGfxDevice};
    dynamic_array<ConstantBuffer> m_ConstantBuffers{kMemGfxDevice};
    BuiltinMatrixParameter m_BuiltinMatrices[kBuiltinMatrixCount];
};

// The end of a list of value records in a prepared-values block.
const UInt32 kPreparedValuesEnd = 0x0000FFFFu;

// Gathers the values of every parameter from the draw's sheet and the global
// sheet (then the device's built-ins) into 'out', resized to the block size.
// Missing values write zeros. 'usesNotFoundTexture' is set when a texture
// fell back to a default because no sheet had it.
void PrepareValues(const GpuProgramParameters& params, const ShaderPropertySheet* drawSheet,
                   const ShaderPropertySheet* globalSheet, dynamic_array<UInt8>& out, bool* usesNotFoundTexture);
// The same from one sheet; values the sheet lacks write no record, so the
// program keeps what it had.
void PrepareValuesFromSheet(const GpuProgramParameters& params, const ShaderPropertySheet& sheet,
                            dynamic_array<UInt8>& out);
// Hands a texture block (count, then 12-byte bindings) to the device; returns
// the position after it.
const UInt8* ApplyTextureBlock(const UInt8* block, GfxDevice& device, int shaderType);

// The last uploaded components of each value record, for skipping unchanged
// uniforms: offsets of the global records, then of each constant buffer's.
struct GpuProgramValueCache
{
    dynamic_array<UInt32> offsets = dynamic_array<UInt32>(kMemGfxDevice);
    dynamic_array<float> values = dynamic_array<float>(kMemGfxDevice);
    // First offset of each constant buffer's records in 'offsets'.
    dynamic_array<UInt32> bufferStarts = dynamic_array<UInt32>(kMemGfxDevice);
};
void BuildValueCacheLayout(const GpuProgramParameters& params, GpuProgramValueCache& cache);

// Whether a uniform is an array; 'endsInZero' tells whether the name (of at
// least four characters) ends in "[0]".
bool IsArrayParameterName(const char* name, size_t length, int arraySize, bool& endsInZero);
