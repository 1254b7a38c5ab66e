#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

// The parameters the engine sets itself (matrices, lights, fog, time, shadows,
// probes, default textures): four name tables mapping their names to built-in
// indices, with per-index array sizes for vectors and matrices.
class BuiltinShaderParamNames
{
public:
    enum
    {
        kInstanceMatrixCount = 6,
        kVectorCount = 114,
        kMatrixCount = 19,
        kTextureCount = 23
    };

    struct Entry
    {
        const char* name;
        SInt32 index;
    };
    typedef dynamic_array<Entry> Table;

    // Creates and fills the process-wide tables; nothing when they exist.
    static void Build();
    static void Destroy();
    static BuiltinShaderParamNames* Get() { return s_Instance; }

    static bool Find(const Table& table, const char* name, int& index);

    Table instanceMatrices;
    Table vectors;
    Table matrices;
    Table textures;
    SInt16 vectorArraySizes[kVectorCount];
    SInt16 matrixArraySizes[kMatrixCount];

    // Use Build; public only for the labelled allocation.
    BuiltinShaderParamNames();

private:
    static BuiltinShaderParamNames* s_Instance;
};

// Lookups; each builds the tables on first use. A match writes the index.
bool FindBuiltinInstanceMatrix(const char* name, int& index);
bool FindBuiltinVector(const char* name, int& index);
bool FindBuiltinMatrix(const char* name, int& index);
bool FindBuiltinTexture(const char* name, int& index);

// The same three lookups over the constant lists, without building the tables
// (for names resolved before the memory system runs).
bool ScanBuiltinVector(const char* name, int& index);
bool ScanBuiltinMatrix(const char* name, int& index);
bool ScanBuiltinTexture(const char* name, int& index);

int BuiltinVectorArraySize(int index);
int BuiltinMatrixArraySize(int index);

// The name in index order, or "<noninit>" past the end (and for negatives).
const char* BuiltinVectorName(int index);
const char* BuiltinMatrixName(int index);
const char* BuiltinTextureName(int index);

// The property-name registry's spelling of the same lookups.
inline bool GetBuiltinVectorParamIndex(const char* name, int& index)
{
    return FindBuiltinVector(name, index);
}
inline bool GetBuiltinMatrixParamIndex(const char* name, int& index)
{
    return FindBuiltinMatrix(name, index);
}
inline bool GetBuiltinTexEnvParamIndex(const char* name, int& index)
{
    return FindBuiltinTexture(name, index);
}
inline const char* GetBuiltinVectorParamName(int index)
{
    return BuiltinVectorName(index);
}
inline const char* GetBuiltinMatrixParamName(int index)
{
    return BuiltinMatrixName(index);
}
inline const char* GetBuiltinTexEnvParamName(int index)
{
    return BuiltinTextureName(index);
}

// The device's block of built-in values: 114 float4 vectors, 19 4x4 matrices
// (3040 bytes), then 23 texture entries of 20 bytes each.
constexpr size_t kBuiltinValueBlockMatrixOffset = BuiltinShaderParamNames::kVectorCount * 16;
constexpr size_t kBuiltinValueBlockTextureOffset =
    kBuiltinValueBlockMatrixOffset + BuiltinShaderParamNames::kMatrixCount * 64;
constexpr size_t kBuiltinValueBlockTextureEntrySize = 20;
constexpr size_t kBuiltinValueBlockSize =
    kBuiltinValueBlockTextureOffset + BuiltinShaderParamNames::kTextureCount * kBuiltinValueBlockTextureEntrySize;
static_assert(kBuiltinValueBlockTextureOffset == 3040, "vectors and matrices take 3040 bytes");

// Initial contents: vectors and matrices zero, the x of the eight light
// positions 1, the stereo scale-offset (1, 1, 0, 0), every texture entry
// {0, 0, 1, 0, -1}.
void InitBuiltinValueBlock(void* block);
