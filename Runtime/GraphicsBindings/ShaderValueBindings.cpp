#include "Runtime/GraphicsBindings/ShaderValueBindings.h"

#include <cmath>
#include <cstring>

#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"
#include "Runtime/Shaders/DazazPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace ShaderValueBindings
{
bool IsFiniteColor(const char* owner, int id, const float* value, int instanceID)
{
    if (std::isfinite(value[0]) && std::isfinite(value[1]) && std::isfinite(value[2]) && std::isfinite(value[3]))
        return true;
    const char* name = NameOf(id).GetName();
    WarningString(FormatString("%s: the colour %s is left unchanged: (%g, %g, %g, %g) is not finite", owner,
                               name != nullptr ? name : "", double(value[0]), double(value[1]), double(value[2]),
                               double(value[3]))
                      .c_str(),
                  instanceID);
    return false;
}

namespace ShaderValueBindingsDetail
{
// Any closed list type has the same layout: backing array, count, version.
using AnyList = System::Collections::Generic::List<float>;
} // namespace ShaderValueBindingsDetail
using ShaderValueBindingsDetail::AnyList;

namespace ShaderValueBindingsDetail
{
size_t ElementSize(ArrayElementKind kind)
{
    return kind == kElementFloat ? 4 : (kind == kElementMatrix4x4 ? 64 : 16);
}
// The value types live in the engine assembly, looked up by name so that
// this module does not need that assembly to be linked.
ScriptingClassPtr ElementClass(ArrayElementKind kind)
{
    switch (kind)
    {
    case kElementFloat:
        return ro2ded::ClassOf<float>();
    case kElementVector4:
        return ro2ded::FindClassInOpenedImages("DazazEngine", "Vector4");
    case kElementColor:
        return ro2ded::FindClassInOpenedImages("DazazEngine", "Color");
    case kElementMatrix4x4:
        return ro2ded::FindClassInOpenedImages("DazazEngine", "Matrix4x4");
    }
    return nullptr;
}
} // namespace ShaderValueBindingsDetail
using ShaderValueBindingsDetail::ElementClass;
using ShaderValueBindingsDetail::ElementSize;

float SheetFloat(const ShaderPropertySheet& sheet, int id)
{
    const int p = sheet.FindPropertyIndex(NameOf(id), kShaderPropFloat);
    return p >= 0 ? sheet.GetFloat(p) : 0.0f;
}

void SheetVector(const ShaderPropertySheet& sheet, int id, float* result)
{
    const int p = sheet.FindPropertyIndex(NameOf(id), kShaderPropVector);
    const Vector4f value = p >= 0 ? sheet.GetVector(p) : Vector4f(0, 0, 0, 0);
    std::memcpy(result, value.GetPtr(), 16);
}

void SheetMatrix(const ShaderPropertySheet& sheet, int id, Matrix4x4f* result)
{
    const int p = sheet.FindPropertyIndex(NameOf(id), kShaderPropMatrix);
    if (p >= 0)
        std::memcpy(static_cast<void*>(result), sheet.GetValueAt(p), sizeof(Matrix4x4f));
    else
        result->SetIdentity();
}

ScriptingObjectPtr SheetTexture(const ShaderPropertySheet& sheet, int id)
{
    const int offset = sheet.FindTextureOffset(NameOf(id));
    if (offset < 0)
        return nullptr;
    const InstanceID texture = sheet.GetTextureRecordAt(offset)->textureID;
    return texture != 0 && FindObjectFromInstanceID(texture, kFindObjectDontLoad) != nullptr
               ? GetScriptingWrapperForInstanceID(texture)
               : nullptr;
}

void SetSheetTexture(ShaderPropertySheet& sheet, int id, ScriptingObjectPtr texture)
{
    Object* native = GetNativeOrNull<Object>(texture);
    sheet.SetTexture(NameOf(id), ResolveSavedTexture(native != nullptr ? native->GetInstanceID() : 0));
    // The record names the object even where no texture class resolves it.
    const int offset = sheet.FindTextureOffset(NameOf(id));
    if (offset >= 0 && native != nullptr)
        sheet.GetTextureRecordAt(offset)->textureID = native->GetInstanceID();
}

StoredArray FindStoredArray(const ShaderPropertySheet& sheet, int id, int type)
{
    StoredArray stored;
    const int position = sheet.FindPropertyIndex(NameOf(id), type);
    if (position < 0)
        return stored;
    stored.count = ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(position));
    stored.data = sheet.GetValueAt(position);
    return stored;
}

ScriptingArrayPtr NewArrayOf(const StoredArray& stored, ArrayElementKind kind)
{
    ScriptingClassPtr elementClass = ElementClass(kind);
    if (stored.count <= 0 || elementClass == nullptr)
        return nullptr;
    System::Array* array = System::Array::CreateInstance(elementClass, stored.count);
    std::memcpy(array->GetElementAddress(0), stored.data, ElementSize(kind) * size_t(stored.count));
    return array;
}

void FillList(const StoredArray& stored, ScriptingObjectPtr list, ArrayElementKind kind)
{
    const size_t elementSize = ElementSize(kind);
    AnyList* target = reinterpret_cast<AnyList*>(list);
    System::Array* items = reinterpret_cast<System::Array*>(target->_items);
    if (items == nullptr || items->get_Length() < stored.count)
    {
        items = System::Array::CreateInstance(items != nullptr ? items->GetElementClass() : ElementClass(kind),
                                              stored.count);
        target->_items = reinterpret_cast<System::ArrayOf<float>*>(items);
    }
    if (stored.count > 0)
        std::memcpy(items->GetElementAddress(0), stored.data, elementSize * size_t(stored.count));
    target->_size = stored.count;
    ++target->_version;
}

ScriptingObjectPtr ExtractArrayFromList(ScriptingObjectPtr list)
{
    return list != nullptr ? reinterpret_cast<AnyList*>(list)->_items : nullptr;
}

const void* ArrayData(ScriptingArrayPtr values)
{
    return values != nullptr && values->get_Length() > 0 ? values->GetElementAddress(0) : nullptr;
}

int ArrayLength(ScriptingArrayPtr values)
{
    return values != nullptr ? values->get_Length() : 0;
}

bool KeepsFiniteElements(const char* member, ScriptingArrayPtr values, int instanceID)
{
    const int length = ArrayLength(values);
    if (length <= 0)
        return true;
    const size_t elementFloats = size_t(values->GetElementSize()) / sizeof(float);
    const float* floats = static_cast<const float*>(ArrayData(values));
    const size_t count = elementFloats * size_t(length);
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(floats[i]))
        {
            ValueContract finite;
            finite.kind = ValueContract::kFinite;
            const size_t element = i / elementFloats;
            const core::string where = FormatString("%s(values[%d])", member, int(element));
            if (elementFloats == 1)
                return KeepsContract(where.c_str(), double(floats[i]), finite, instanceID);
            return KeepsContract(where.c_str(), floats + element * elementFloats, int(elementFloats), finite,
                                 instanceID);
        }
    return true;
}

SInt32 ComputeBufferHandleOf(ScriptingObjectPtr buffer)
{
    const ComputeBuffer* record = ComputeBufferRecords::RecordOf(buffer);
    return record != nullptr ? SInt32(record->GetBufferID()) : 0;
}
} // namespace ShaderValueBindings

int ScriptingStringToPropertyID(ScriptingStringPtr name)
{
    core::string text;
    if (name == nullptr || !ScriptingStringToCoreStringChecked(name, "Shader.PropertyToID", "name", text))
        return -1;
    return FastPropertyName::FromTransientText(text.c_str()).index;
}
