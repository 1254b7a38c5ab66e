/*
 * Resolves a shader property name to a pointer to its value, trying sources in a fixed order: the
 * built-in value block for names whose kind bits mark them as built-in, then a first and a second
 * property sheet, then a constant or default. Results point into the storage where the value
 * lives, so they last as long as that storage is neither moved nor freed. Each result also says
 * which source answered. Shared state is the installed block query, the fallback block and the
 * table of default textures.
 */
#include "Runtime/Shaders/ShaderPropertyLookup.h"

#include <atomic>
#include <cstring>

#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace shader_property_lookup
{
// Null until a query is set; GetBuiltinValueBlock then uses the fallback block.
std::atomic<ShaderForm::BuiltinValueBlockQuery> gBlockQuery{nullptr};

// Stands in for missing floats as well as vectors; a float lookup points at its first element.
const float kZeroVector[4] = {0, 0, 0, 0};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The zero buffer handle found-nowhere lookups return.
const SInt32 kZeroBuffer = 0;

// Indexed by texture dimension. Lookups return pointers to these records, so an id set later shows
// through results already handed out.
ShaderTextureRecord gDefaultTextures[kTextureDimensionNamedCount] = {
    {0, 0, 1, 0, -1, -1, -1, -1}, {0, 1, 1, 0, -1, -1, -1, -1}, {0, 2, 1, 0, -1, -1, -1, -1},
    {0, 3, 1, 0, -1, -1, -1, -1}, {0, 4, 1, 0, -1, -1, -1, -1}, {0, 5, 1, 0, -1, -1, -1, -1},
    {0, 6, 1, 0, -1, -1, -1, -1}};

// One block for the whole process, so anything written to it is seen by later callers. The static
// flag makes its initialisation run once, even when several threads arrive first together.
UInt8* FallbackBlock()
{
    alignas(16) static UInt8 block[kBuiltinValueBlockSize];
    static const bool initialised = []
    {
        InitBuiltinValueBlock(block);
        return true;
    }();
    (void)initialised;
    return block;
}

// offset is the position within the sheet's values or the built-in slot index, and -1 when a
// fallback is returned.
ShaderForm::PropertyLookupResult Result(const void* value, SInt32 offset, SInt32 count, SInt32 source)
{
    return ShaderForm::PropertyLookupResult{value, offset, count, source};
}

bool IsBuiltin(SInt32 name)
{
    // -1 means no name, but it has every bit set and would pass the mask test, so it is excluded
    // first.
    return name != -1 && (UInt32(name) & FastPropertyName::kKindMask) != 0;
}

// A built-in vector, matrix or texture slot, read in place.
ShaderForm::PropertyLookupResult BuiltinValue(SInt32 name)
{
    UInt8* block = ShaderForm::GetBuiltinValueBlock();
    const UInt32 kind = UInt32(name) & FastPropertyName::kKindMask;
    const int index = int(UInt32(name) & FastPropertyName::kIndexMask);
    // The kind coded in the name picks the area, whatever type the caller asked for. Vectors take
    // 16 bytes and matrices 64, so vector 3 starts at byte 48 and matrix 2 at 128 past the matrix
    // offset.
    if (kind == FastPropertyName::kBuiltinVector && index < BuiltinShaderParamNames::kVectorCount)
        return Result(block + index * 16, index, BuiltinVectorArraySize(index), ShaderForm::kLookupBuiltin);
    if (kind == FastPropertyName::kBuiltinMatrix && index < BuiltinShaderParamNames::kMatrixCount)
        return Result(block + kBuiltinValueBlockMatrixOffset + index * 64, index, BuiltinMatrixArraySize(index),
                      ShaderForm::kLookupBuiltin);
    if (kind == FastPropertyName::kBuiltinTexture && index < BuiltinShaderParamNames::kTextureCount)
        return Result(block + kBuiltinValueBlockTextureOffset + index * kBuiltinValueBlockTextureEntrySize, index, 1,
                      ShaderForm::kLookupBuiltin);
    // The null value tells FindPlainValue to substitute the fallback of the requested type.
    return Result(nullptr, -1, 1, ShaderForm::kLookupNotFound);
}

// Scans one type range of a sheet.
int FindInRange(const ShaderPropertySheet* sheet, int type, SInt32 name)
{
    // A null sheet counts as one without the name, so callers may leave either sheet out.
    if (sheet == nullptr)
        return -1;
    const SInt32* names = sheet->GetNames().data();
    // Just the positions of the requested type are scanned, so the same name stored under another
    // type is not found. The range is half-open and the first match wins.
    for (int p = sheet->GetRangeBegin(type), end = sheet->GetRangeEnd(type); p < end; ++p)
        if (names[p] == name)
            return p;
    return -1;
}

// position must come from FindInRange on the same sheet, as it is not checked. The descriptor
// packs both the offset of the value and its element count.
ShaderForm::PropertyLookupResult SheetValue(const ShaderPropertySheet& sheet, int position, SInt32 source)
{
    const UInt32 descriptor = sheet.GetDescriptor(position);
    return Result(sheet.GetValues().data() + ShaderPropertySheet::DescriptorOffset(descriptor),
                  SInt32(ShaderPropertySheet::DescriptorOffset(descriptor)),
                  ShaderPropertySheet::DescriptorCount(descriptor), source);
}

ShaderForm::PropertyLookupResult FindPlainValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second,
                                                SInt32 name, int type, const void* fallback)
{
    if (name == -1)
        return Result(fallback, -1, 1, ShaderForm::kLookupNoName);
    // A built-in name is settled here: even with an index past the table it gets the fallback and
    // the sheets are not searched.
    if (IsBuiltin(name))
    {
        const ShaderForm::PropertyLookupResult builtin = BuiltinValue(name);
        if (builtin.value != nullptr)
            return builtin;
        return Result(fallback, -1, 1, ShaderForm::kLookupNotFound);
    }
    int p = FindInRange(first, type, name);
    if (p >= 0)
        return SheetValue(*first, p, ShaderForm::kLookupFirstSheet);
    p = FindInRange(second, type, name);
    if (p >= 0)
        return SheetValue(*second, p, ShaderForm::kLookupSecondSheet);
    return Result(fallback, -1, 1, ShaderForm::kLookupNotFound);
}

bool IsUsable(SInt32 textureID, int textureDimension, int wanted)
{
    // Id 0 means no texture is set, which fails even when any dimension is accepted.
    return textureID != 0 && (wanted == kTexDimAny || wanted == textureDimension);
}

// Step of the texture lookup for one sheet: its usable entry, the built-in
// slot of the entry's default name, or nothing.
bool FindTextureInSheet(const ShaderPropertySheet* sheet, SInt32 name, int dimension, SInt32 source,
                        ShaderForm::PropertyLookupResult& result)
{
    const int p = FindInRange(sheet, kShaderPropTexture, name);
    if (p < 0)
        return false;
    // result is overwritten even when the function goes on to return false, so a caller may read
    // it after true only.
    result = SheetValue(*sheet, p, source);
    const ShaderTextureRecord* entry = static_cast<const ShaderTextureRecord*>(result.value);
    if (IsUsable(entry->textureID, entry->dimension, dimension))
        return true;
    // The entry exists but has no texture of the wanted dimension. Its default name may still lead
    // to a built-in slot, and the result then reports the built-in source rather than the sheet.
    // Otherwise the caller moves on to its next source.
    if (IsBuiltin(entry->defaultName))
        if (const ShaderForm::BuiltinTextureSlot* slot =
                ShaderForm::GetBuiltinTextureSlot(entry->defaultName, dimension))
        {
            result = Result(slot, SInt32(UInt32(entry->defaultName) & FastPropertyName::kIndexMask), 1,
                            ShaderForm::kLookupBuiltin);
            return true;
        }
    return false;
}
} // namespace shader_property_lookup

namespace ShaderForm
{
void SetBuiltinValueBlockQuery(BuiltinValueBlockQuery query)
{
    shader_property_lookup::gBlockQuery.store(query, std::memory_order_release);
}

UInt8* GetBuiltinValueBlock()
{
    const BuiltinValueBlockQuery query = shader_property_lookup::gBlockQuery.load(std::memory_order_acquire);
    UInt8* block = query != nullptr ? query() : nullptr;
    // A query that returns null is treated like a missing one, so callers can index the block
    // without a null test.
    return block != nullptr ? block : shader_property_lookup::FallbackBlock();
}

const ShaderTextureRecord& GetDefaultTextureForDimension(int dimension)
{
    // An unknown dimension reads the 2D default, so the reference returned is a valid record for
    // any input.
    if (dimension < 0 || dimension >= kTextureDimensionNamedCount)
        dimension = kTexDim2D;
    return shader_property_lookup::gDefaultTextures[dimension];
}

SInt32 GetDefaultTextureIDForDimension(int dimension)
{
    return GetDefaultTextureForDimension(dimension).textureID;
}

void SetDefaultTextureIDForDimension(int dimension, SInt32 textureID)
{
    // Out-of-range dimensions are ignored here instead of mapped to 2D as in the getter, which
    // would overwrite the 2D default.
    if (dimension >= 0 && dimension < kTextureDimensionNamedCount)
        shader_property_lookup::gDefaultTextures[dimension].textureID = textureID;
}

PropertyLookupResult FindFloatValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name)
{
    return shader_property_lookup::FindPlainValue(first, second, name, kShaderPropFloat,
                                                  shader_property_lookup::kZeroVector);
}

PropertyLookupResult FindVectorValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name)
{
    return shader_property_lookup::FindPlainValue(first, second, name, kShaderPropVector,
                                                  shader_property_lookup::kZeroVector);
}

// A missing matrix reads as identity rather than zero, so transforming by it changes nothing.
PropertyLookupResult FindMatrixValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name)
{
    return shader_property_lookup::FindPlainValue(first, second, name, kShaderPropMatrix,
                                                  shader_property_lookup::kIdentity);
}

// Differs from the plain lookups in two ways: there is no built-in step, and a stored handle of 0
// counts as unset. With 0 in the first sheet and 7 in the second, the second sheet's value is
// returned.
PropertyLookupResult FindBufferValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name)
{
    using namespace shader_property_lookup;
    if (name == -1)
        return Result(&kZeroBuffer, -1, 1, kLookupNoName);
    const ShaderPropertySheet* sheets[2] = {first, second};
    for (int i = 0; i < 2; ++i)
    {
        const int p = FindInRange(sheets[i], kShaderPropBuffer, name);
        if (p < 0)
            continue;
        // The loop index doubles as the source code, so the codes for the first and second sheet
        // have to be 0 and 1.
        const PropertyLookupResult found = SheetValue(*sheets[i], p, i);
        SInt32 handle;
        std::memcpy(&handle, found.value, 4);
        if (handle != 0)
            return found;
    }
    return Result(&kZeroBuffer, -1, 1, kLookupNotFound);
}

const BuiltinTextureSlot* GetBuiltinTextureSlot(SInt32 name, int dimension)
{
    if (!shader_property_lookup::IsBuiltin(name) ||
        (UInt32(name) & FastPropertyName::kKindMask) != FastPropertyName::kBuiltinTexture)
        return nullptr;
    const int index = int(UInt32(name) & FastPropertyName::kIndexMask);
    if (index >= BuiltinShaderParamNames::kTextureCount)
        return nullptr;
    const BuiltinTextureSlot* slot = reinterpret_cast<const BuiltinTextureSlot*>(
        GetBuiltinValueBlock() + kBuiltinValueBlockTextureOffset + index * kBuiltinValueBlockTextureEntrySize);
    // Null also covers a slot that is empty or of another dimension, so a caller can go straight
    // on to its next source.
    return shader_property_lookup::IsUsable(slot->textureID, slot->dimension, dimension) ? slot : nullptr;
}

PropertyLookupResult FindTextureValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, SInt32 name,
                                      int dimension)
{
    using namespace shader_property_lookup;
    if (name == -1)
        return Result(&GetDefaultTextureForDimension(dimension), -1, 1, kLookupNoName);
    // Unlike FindPlainValue, a built-in name without a usable slot falls through to the sheets and
    // then to the default texture.
    if (IsBuiltin(name))
        if (const BuiltinTextureSlot* slot = GetBuiltinTextureSlot(name, dimension))
            return Result(slot, SInt32(UInt32(name) & FastPropertyName::kIndexMask), 1, kLookupBuiltin);
    PropertyLookupResult result;
    // The || keeps the order: the second sheet is asked only when the first gave neither a usable
    // texture nor a built-in default.
    if (FindTextureInSheet(first, name, dimension, kLookupFirstSheet, result) ||
        FindTextureInSheet(second, name, dimension, kLookupSecondSheet, result))
        return result;
    return Result(&GetDefaultTextureForDimension(dimension), -1, 1, kLookupNotFound);
}

TextureBinding MakeTextureBinding(const ShaderTextureRecord& entry, int bindIndex, int samplerIndex)
{
    // An entry without a texture binds the default of its own dimension: id 0 with dimension 3
    // takes the id of default record 3, which is 0 until one is set.
    const SInt32 id = entry.textureID != 0 ? entry.textureID : GetDefaultTextureIDForDimension(entry.dimension);
    return TextureBinding{bindIndex, samplerIndex, id};
}

// Builds a slot with no texture yet, carrying the declared dimension and the index of the default
// name. A null name is replaced by "" so that FromTransientText receives a string.
BuiltinTextureSlot MakeTextureDefault(const ShaderDefaultTexture& info)
{
    return BuiltinTextureSlot{
        0, 0, info.declaredDimension, 0,
        FastPropertyName::FromTransientText(info.defaultName != nullptr ? info.defaultName : "").index};
}
} // namespace ShaderForm
