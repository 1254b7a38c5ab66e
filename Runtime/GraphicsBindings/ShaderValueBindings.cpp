#include "Runtime/GraphicsBindings/ShaderValueBindings.h"

#include <cstring>

#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace ShaderValueBindings
{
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

SInt32 ComputeBufferHandleOf(ScriptingObjectPtr buffer)
{
    const ComputeBufferRecord* record = ComputeBufferRecords::RecordOf(buffer);
    return record != nullptr ? SInt32(record->handle) : 0;
}
} // namespace ShaderValueBindings
