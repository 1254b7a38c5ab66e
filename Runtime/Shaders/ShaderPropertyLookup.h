#pragma once

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// Where a shader's values come from when a pass is applied: the material's
// sheet first, then the global sheet, then the device's built-in values.
namespace ShaderForm
{
enum PropertyLookupSource
{
    kLookupFirstSheet = 0,
    kLookupSecondSheet = 1,
    kLookupBuiltin = 2,
    kLookupNoName = 3,
    kLookupNotFound = 4
};

struct PropertyLookupResult
{
    const void* value; // never null
    SInt32 offset;     // byte offset in its sheet, the built-in index, or -1
    SInt32 count;      // array elements
    SInt32 source;     // PropertyLookupSource
};

// One built-in texture slot of the device's value block: the first five
// words of a texture record.
struct BuiltinTextureSlot
{
    SInt32 textureID;
    SInt32 dimension;
    SInt32 declaredDimension;
    SInt32 renderTargetValue;
    SInt32 defaultName;
};

// The device's built-in value block (layout in BuiltinShaderParamNames.h),
// asked for at each lookup. The graphics device module installs the query;
// without one a block of initial values stands in.
typedef UInt8* (*BuiltinValueBlockQuery)();
void SetBuiltinValueBlockQuery(BuiltinValueBlockQuery query);
UInt8* GetBuiltinValueBlock();

// The default texture of each dimension; the texture module fills the ids.
const ShaderTextureRecord& GetDefaultTextureForDimension(int dimension);
SInt32 GetDefaultTextureIDForDimension(int dimension);
void SetDefaultTextureIDForDimension(int dimension, SInt32 textureID);

PropertyLookupResult FindFloatValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name);
PropertyLookupResult FindVectorValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name);
PropertyLookupResult FindMatrixValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name);
PropertyLookupResult FindBufferValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name);
PropertyLookupResult FindTextureValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name,
                                      int dimension);

// The device's slot of a built-in texture id when it holds a texture of the
// wanted dimension (1 accepts any), else null.
const BuiltinTextureSlot* GetBuiltinTextureSlot(SInt32 name, int dimension);

struct TextureBinding
{
    SInt32 bindIndex;
    SInt32 samplerIndex;
    SInt32 textureID;
};
// A texture entry's id, or the default texture of its dimension for id 0.
TextureBinding MakeTextureBinding(const ShaderTextureRecord& entry, int bindIndex, int samplerIndex);
// The first five words of a new texture record for a declared default.
BuiltinTextureSlot MakeTextureDefault(const ShaderDefaultTexture& info);
} // namespace ShaderForm
