#include "platform/ro2ded/System/Array.h"

#include <algorithm>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/RuntimeInternal.h"

namespace System
{
namespace
{
void CheckArrayRange(Array* array, int32_t index, int32_t length, const char* indexName)
{
    if (index < 0)
        ro2ded::RaiseArgumentOutOfRangeException(indexName);
    if (length < 0)
        ro2ded::RaiseArgumentOutOfRangeException("length");
    if (length > array->m_length - index)
        ro2ded::RaiseArgumentException("Offset and length were out of bounds for the array.");
}
} // namespace

int32_t Array::get_Rank() const
{
    return klass->rank;
}

int32_t Array::GetLength(int32_t dimension) const
{
    if (dimension < 0 || dimension >= klass->rank)
        ro2ded::RaiseIndexOutOfRangeException(nullptr);
    return klass->rank == 1 ? m_length : m_bounds[dimension].length;
}

Array* Array::CreateInstance(RuntimeClass* elementClass, int32_t length)
{
    if (elementClass == nullptr)
        ro2ded::RaiseArgumentNullException("elementType");
    if (length < 0)
        ro2ded::RaiseOverflowException();
    RuntimeClass* arrayClass = ro2ded::GetArrayClass(elementClass, 1);
    size_t size = ro2ded::kArrayElementsOffset + static_cast<size_t>(length) * arrayClass->elementSize;
    Array* array = static_cast<Array*>(ro2ded::AllocObjectOfSize(arrayClass, size));
    array->m_length = length;
    return array;
}

Array* Array::CreateInstance(RuntimeClass* elementClass, int32_t rows, int32_t columns)
{
    if (elementClass == nullptr)
        ro2ded::RaiseArgumentNullException("elementType");
    if (rows < 0 || columns < 0)
        ro2ded::RaiseOverflowException();
    int64_t count = static_cast<int64_t>(rows) * columns;
    if (count > INT32_MAX)
        ro2ded::RaiseOverflowException();
    RuntimeClass* arrayClass = ro2ded::GetArrayClass(elementClass, 2);
    size_t elements = static_cast<size_t>(count) * arrayClass->elementSize;
    size_t boundsOffset = (ro2ded::kArrayElementsOffset + elements + 7) & ~size_t(7);
    Array* array = static_cast<Array*>(ro2ded::AllocObjectOfSize(arrayClass, boundsOffset + 2 * sizeof(ArrayBounds)));
    array->m_length = static_cast<int32_t>(count);
    array->m_bounds = reinterpret_cast<ArrayBounds*>(reinterpret_cast<char*>(array) + boundsOffset);
    array->m_bounds[0] = ArrayBounds{rows, 0};
    array->m_bounds[1] = ArrayBounds{columns, 0};
    return array;
}

void Array::Copy(Array* source, int32_t sourceIndex, Array* destination, int32_t destinationIndex, int32_t length)
{
    if (source == nullptr)
        ro2ded::RaiseArgumentNullException("sourceArray");
    if (destination == nullptr)
        ro2ded::RaiseArgumentNullException("destinationArray");
    if (source->klass->rank != destination->klass->rank)
        ro2ded::RaiseArgumentException("Arrays must be of the same rank.");
    CheckArrayRange(source, sourceIndex, length, "sourceIndex");
    CheckArrayRange(destination, destinationIndex, length, "destinationIndex");
    RuntimeClass* sourceElement = source->GetElementClass();
    RuntimeClass* destinationElement = destination->GetElementClass();
    uint32_t size = source->GetElementSize();
    if (sourceElement == destinationElement || (!sourceElement->IsValueType() && !destinationElement->IsValueType() &&
                                                ro2ded::IsAssignableFrom(destinationElement, sourceElement)))
    {
        memmove(destination->GetElementAddress(destinationIndex), source->GetElementAddress(sourceIndex),
                static_cast<size_t>(length) * size);
        return;
    }
    if (sourceElement->IsValueType() || destinationElement->IsValueType())
        ro2ded::RaiseArgumentException("Arrays must be of compatible element types.");
    // References that the destination may not hold: checked one by one.
    Ro2DedObject** from = static_cast<Ro2DedObject**>(source->GetElementAddress(sourceIndex));
    for (int32_t i = 0; i < length; ++i)
    {
        if (from[i] != nullptr && !ro2ded::IsInstance(from[i], destinationElement))
            ro2ded::RaiseInvalidCastException(from[i]->klass, destinationElement);
    }
    memmove(destination->GetElementAddress(destinationIndex), from, static_cast<size_t>(length) * size);
}

void Array::Copy(Array* source, Array* destination, int32_t length)
{
    Copy(source, 0, destination, 0, length);
}

void Array::Clear(Array* array, int32_t index, int32_t length)
{
    if (array == nullptr)
        ro2ded::RaiseArgumentNullException("array");
    CheckArrayRange(array, index, length, "index");
    memset(array->GetElementAddress(index), 0, static_cast<size_t>(length) * array->GetElementSize());
}

void Array::Reverse(Array* array, int32_t index, int32_t length)
{
    if (array == nullptr)
        ro2ded::RaiseArgumentNullException("array");
    CheckArrayRange(array, index, length, "index");
    uint32_t size = array->GetElementSize();
    unsigned char swap[256];
    for (int32_t low = index, high = index + length - 1; low < high; ++low, --high)
    {
        unsigned char* a = static_cast<unsigned char*>(array->GetElementAddress(low));
        unsigned char* b = static_cast<unsigned char*>(array->GetElementAddress(high));
        for (uint32_t done = 0; done < size; done += sizeof(swap))
        {
            uint32_t chunk = std::min<uint32_t>(sizeof(swap), size - done);
            memcpy(swap, a + done, chunk);
            memcpy(a + done, b + done, chunk);
            memcpy(b + done, swap, chunk);
        }
    }
}

void Array::Reverse(Array* array)
{
    if (array == nullptr)
        ro2ded::RaiseArgumentNullException("array");
    Reverse(array, 0, array->m_length);
}

Object* Array::GetValue(int32_t index)
{
    CheckIndex(index);
    RuntimeClass* element = GetElementClass();
    if (element->IsValueType())
        return static_cast<Object*>(ro2ded::Box(element, GetElementAddress(index)));
    return *static_cast<Object**>(GetElementAddress(index));
}

void Array::SetValue(Object* value, int32_t index)
{
    CheckIndex(index);
    RuntimeClass* element = GetElementClass();
    if (element->IsValueType())
    {
        if (value == nullptr)
            memset(GetElementAddress(index), 0, element->valueSize);
        else
            memcpy(GetElementAddress(index), ro2ded::UnboxExact(value, element), element->valueSize);
        return;
    }
    if (value != nullptr && !ro2ded::IsInstance(value, element))
        ro2ded::RaiseInvalidCastException(value->klass, element);
    *static_cast<Object**>(GetElementAddress(index)) = value;
}

void Array::DefineClass(ro2ded::ClassBuilder<Array>& c)
{
    c.Name("mscorlib.dll", "System", "Array")
        .Abstract()
        .Method("get_Length", &Array::get_Length)
        .Method("get_Rank", &Array::get_Rank)
        .Method("GetLength", &Array::GetLength)
        .Method("GetValue", &Array::GetValue)
        .Method("SetValue", &Array::SetValue)
        .Method("Copy", static_cast<void (*)(Array*, int32_t, Array*, int32_t, int32_t)>(&Array::Copy))
        .Method("Copy", static_cast<void (*)(Array*, Array*, int32_t)>(&Array::Copy))
        .Method("Clear", &Array::Clear)
        .Method("Reverse", static_cast<void (*)(Array*)>(&Array::Reverse));
}
} // namespace System
