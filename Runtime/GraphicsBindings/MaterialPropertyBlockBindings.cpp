// The native side of "DazazEngine.MaterialPropertyBlock": the managed block
// owns one reference to a property sheet through its first field.

#include "Runtime/GraphicsBindings/ShaderValueBindings.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "platform/ro2ded/ManagedException.h"

namespace MaterialPropertyBlockBindingsDetail
{
using namespace ShaderValueBindings;

// Stores shader values set by scripts in a property sheet that hangs on the managed block.
// InitBlock must run first to create the sheet and put it in the block's field; the setters and
// getters then reach it through Sheet, which raises when there is none, and DestroyBlock gives the
// reference back. Colours and arrays are checked for finite values before they are stored. Field
// returns the pointer by reference, so that it can be replaced as well as read.
ShaderPropertySheet*& Field(ScriptingObjectPtr self)
{
    // The first field lies 16 bytes into the object, behind its header. The managed class must
    // keep the pointer first, or other data would be read as an address.
    return *reinterpret_cast<ShaderPropertySheet**>(reinterpret_cast<char*>(self) + 16);
}
// The one check for a null block and for a block without a sheet, such as one already destroyed.
// Callers rely on it and test neither again.
ShaderPropertySheet& Sheet(ScriptingObjectPtr self)
{
    if (self == nullptr || Field(self) == nullptr)
        RaiseNullException("GetRef");
    return *Field(self);
}

// Meant for a block that holds no sheet: the field is overwritten without releasing what it held.
// Sheet can't be used here, since it would raise on the field that is still empty.
void InitBlock(ScriptingObjectPtr self)
{
    ShaderPropertySheet* sheet = NewWithLabel<ShaderPropertySheet>(kMemShader, kMemShader);
    // The allocator reported it: the script gets out of memory.
    if (sheet == nullptr)
        ro2ded::RaiseOutOfMemoryException(sizeof(ShaderPropertySheet));
    Field(self) = sheet;
}
// The pointer is cleared with the reference it stood for, so a second call
// finds nothing to release.
void DestroyBlock(ScriptingObjectPtr self)
{
    // Unlike Sheet this does not raise, so a block that was never set up can be destroyed too.
    if (self == nullptr || Field(self) == nullptr)
        return;
    ShaderPropertySheet* sheet = Field(self);
    Field(self) = nullptr;
    // Gives up only the block's own reference, so a sheet still held elsewhere lives on. The label
    // is the one InitBlock allocated with.
    ThreadSharedObject::Release(sheet, kMemShader);
}
bool GetIsEmpty(ScriptingObjectPtr self)
{
    return Sheet(self).GetPropertyCount() == 0;
}
// Empties the sheet but leaves it in the field, so the block can be filled again without
// InitBlock.
void Clear(ScriptingObjectPtr self)
{
    Sheet(self).Clear(true);
}

void SetFloat(ScriptingObjectPtr self, int id, float value)
{
    Sheet(self).SetFloat(NameOf(id), value);
}
void SetVector(ScriptingObjectPtr self, int id, const float* value)
{
    Sheet(self).SetVector(NameOf(id), Vector4f(value));
}
// Two things set a colour apart from SetVector: the finite check and the kSetGamma flag stored
// with the value.
void SetColor(ScriptingObjectPtr self, int id, const float* value)
{
    // Fetched before the check, so a destroyed block raises whatever the colour is.
    ShaderPropertySheet& sheet = Sheet(self);
    if (IsFiniteColor("MaterialPropertyBlock", id, value))
        sheet.SetVector(NameOf(id), Vector4f(value), ShaderPropertySheet::kSetGamma);
}
void SetMatrix(ScriptingObjectPtr self, int id, const Matrix4x4f* value)
{
    Sheet(self).SetMatrix(NameOf(id), *value);
}
void SetTexture(ScriptingObjectPtr self, int id, ScriptingObjectPtr texture)
{
    SetSheetTexture(Sheet(self), id, texture);
}
void SetBuffer(ScriptingObjectPtr self, int id, ScriptingObjectPtr buffer)
{
    // The sheet receives the buffer's handle, not the script object.
    Sheet(self).SetBuffer(NameOf(id), ComputeBufferHandleOf(buffer));
}
float GetFloat(ScriptingObjectPtr self, int id)
{
    return SheetFloat(Sheet(self), id);
}
void GetVector(ScriptingObjectPtr self, int id, float* result)
{
    // Writes through result, which must have room for a whole vector.
    SheetVector(Sheet(self), id, result);
}
void GetMatrix(ScriptingObjectPtr self, int id, Matrix4x4f* result)
{
    SheetMatrix(Sheet(self), id, result);
}
ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, int id)
{
    return SheetTexture(Sheet(self), id);
}

// One body serves floats, vectors and matrices because the sheet takes the type and untyped data;
// Type must therefore match the elements of the array passed.
template <int Type> void SetArray(ScriptingObjectPtr self, int id, ScriptingArrayPtr values)
{
    ShaderPropertySheet& sheet = Sheet(self);
    // Picks the name used in messages; a Type that is neither float nor vector is taken as matrix.
    const char* member = Type == kShaderPropFloat    ? "MaterialPropertyBlock.SetFloatArray"
                         : Type == kShaderPropVector ? "MaterialPropertyBlock.SetVectorArray"
                                                     : "MaterialPropertyBlock.SetMatrixArray";
    // A refused array leaves the one already stored in place.
    if (KeepsFiniteElements(member, values))
        sheet.SetArray(NameOf(id), Type, ArrayData(values), ArrayLength(values));
}
// Type finds the stored array and Kind decides the managed element it is returned as.
template <int Type, ArrayElementKind Kind> ScriptingArrayPtr GetArray(ScriptingObjectPtr self, int id)
{
    return NewArrayOf(FindStoredArray(Sheet(self), id, Type), Kind);
}
template <int Type, ArrayElementKind Kind> void GetArrayList(ScriptingObjectPtr self, int id, ScriptingObjectPtr list)
{
    FillList(FindStoredArray(Sheet(self), id, Type), list, Kind);
}

// Template entries with two arguments are put in parentheses in the table, so their comma does not
// split the macro's arguments.
#define BLOCK_BINDING(name, function)                                                                                  \
    {                                                                                                                  \
        "DazazEngine.MaterialPropertyBlock::" name, &function                                                          \
    }
// Single colours have a setter of their own, but arrays come only as floats, vectors and matrices.
const ScriptingInternalCall kBlockCalls[] = {
    BLOCK_BINDING("InitBlock", InitBlock),
    BLOCK_BINDING("DestroyBlock", DestroyBlock),
    BLOCK_BINDING("get_isEmpty", GetIsEmpty),
    BLOCK_BINDING("Clear", Clear),
    BLOCK_BINDING("SetFloatImpl", SetFloat),
    BLOCK_BINDING("INTERNAL_CALL_SetVectorImpl", SetVector),
    BLOCK_BINDING("INTERNAL_CALL_SetColorImpl", SetColor),
    BLOCK_BINDING("INTERNAL_CALL_SetMatrixImpl", SetMatrix),
    BLOCK_BINDING("SetTextureImpl", SetTexture),
    BLOCK_BINDING("SetBufferImpl", SetBuffer),
    BLOCK_BINDING("GetFloatImpl", GetFloat),
    BLOCK_BINDING("INTERNAL_CALL_GetVectorImpl", GetVector),
    BLOCK_BINDING("INTERNAL_CALL_GetMatrixImpl", GetMatrix),
    BLOCK_BINDING("GetTextureImpl", GetTexture),
    BLOCK_BINDING("SetFloatArrayImpl", SetArray<kShaderPropFloat>),
    BLOCK_BINDING("SetVectorArrayImpl", SetArray<kShaderPropVector>),
    BLOCK_BINDING("SetMatrixArrayImpl", SetArray<kShaderPropMatrix>),
    BLOCK_BINDING("GetFloatArrayImpl", (GetArray<kShaderPropFloat, kElementFloat>)),
    BLOCK_BINDING("GetVectorArrayImpl", (GetArray<kShaderPropVector, kElementVector4>)),
    BLOCK_BINDING("GetMatrixArrayImpl", (GetArray<kShaderPropMatrix, kElementMatrix4x4>)),
    BLOCK_BINDING("GetFloatArrayImplList", (GetArrayList<kShaderPropFloat, kElementFloat>)),
    BLOCK_BINDING("GetVectorArrayImplList", (GetArrayList<kShaderPropVector, kElementVector4>)),
    BLOCK_BINDING("GetMatrixArrayImplList", (GetArrayList<kShaderPropMatrix, kElementMatrix4x4>)),
    BLOCK_BINDING("ExtractArrayFromList", ExtractArrayFromList),
};
#undef BLOCK_BINDING
// Its construction hands over the table above; no other code here refers to it.
const InternalCallGroup kBlockGroup("DazazEngine.MaterialPropertyBlock", kBlockCalls);
} // namespace MaterialPropertyBlockBindingsDetail
