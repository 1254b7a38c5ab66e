#pragma once

#include <cstddef>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/scripting/ScriptingTypes.h"

// What the material, property-block and global-value internal calls share:
// ids as property names, array values read from a sheet into new managed
// arrays or into caller lists, list storage, and compute-buffer handles.
namespace ShaderValueBindings
{
inline FastPropertyName NameOf(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

// False, with a warning naming the owner and the property, for a colour
// from a script with a component that is not finite: it would reach every
// pixel drawn with it, so the stored colour stays.
bool IsFiniteColor(const char* owner, int id, const float* value, int instanceID = 0);

// The sheet a managed property block owns through its first field; null for
// a null block.
inline ShaderPropertySheet* PropertyBlockSheetOf(ScriptingObjectPtr block)
{
    return block != nullptr ? *reinterpret_cast<ShaderPropertySheet**>(reinterpret_cast<char*>(block) + 16) : nullptr;
}

// Values read from a sheet: 0, zeros, the identity matrix or null when the
// sheet lacks the property. A texture reads as its wrapper while its object
// exists.
float SheetFloat(const ShaderPropertySheet& sheet, int id);
void SheetVector(const ShaderPropertySheet& sheet, int id, float* result);
void SheetMatrix(const ShaderPropertySheet& sheet, int id, Matrix4x4f* result);
ScriptingObjectPtr SheetTexture(const ShaderPropertySheet& sheet, int id);
// Binds the texture's engine object (none for null or destroyed).
void SetSheetTexture(ShaderPropertySheet& sheet, int id, ScriptingObjectPtr texture);

// The elements of one array property of the sheet: count and first element,
// or count 0.
struct StoredArray
{
    const void* data = nullptr;
    int count = 0;
};
StoredArray FindStoredArray(const ShaderPropertySheet& sheet, int id, int type);

// The managed element types of array properties.
enum ArrayElementKind
{
    kElementFloat,
    kElementVector4,
    kElementColor,
    kElementMatrix4x4
};

// A new managed array of the stored elements; null when there are none.
ScriptingArrayPtr NewArrayOf(const StoredArray& stored, ArrayElementKind kind);
// Fills a managed list: a backing array shorter than the count is replaced
// by one of exactly the count; count and version follow.
void FillList(const StoredArray& stored, ScriptingObjectPtr list, ArrayElementKind kind);
// The list's backing array (its first field); null for a null list.
ScriptingObjectPtr ExtractArrayFromList(ScriptingObjectPtr list);

// The elements of a managed array handed to a setter.
const void* ArrayData(ScriptingArrayPtr values);
int ArrayLength(ScriptingArrayPtr values);
// True when every float of the array's elements is finite; otherwise one
// warning naming the member and the first element that is not, and false.
bool KeepsFiniteElements(const char* member, ScriptingArrayPtr values, int instanceID = 0);

// The device handle of a managed compute buffer; 0 for null or released.
SInt32 ComputeBufferHandleOf(ScriptingObjectPtr buffer);
} // namespace ShaderValueBindings

// The shader property id of a name from a script (registered when new, -1
// while no name table exists); -1 for a null string, which leaves the table
// untouched.
int ScriptingStringToPropertyID(ScriptingStringPtr name);
