#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
[[noreturn]] void RaiseIndexOutOfRangeException(const char* message);
}

namespace System
{
template <typename T> struct ArrayOf;

struct ArrayBounds
{
    int32_t length;
    int32_t lowerBound;
};

// System.Array: header, bounds (rank 2 only), 32-bit length, then the
// elements from offset 32. Element i of size s lies at 32 + i * s.
struct Array : Object
{
    ArrayBounds* m_bounds;
    int32_t m_length;
    int32_t m_reserved;

    int32_t get_Length() const { return m_length; }
    int32_t get_Rank() const;
    // Length of a dimension; IndexOutOfRangeException for a dimension the
    // array does not have.
    int32_t GetLength(int32_t dimension) const;
    RuntimeClass* GetElementClass() const { return klass->elementClass; }
    uint32_t GetElementSize() const { return klass->elementSize; }
    // Address of element index (no bounds check).
    void* GetElementAddress(int32_t index)
    {
        return reinterpret_cast<char*>(this) + ro2ded::kArrayElementsOffset +
               static_cast<size_t>(index) * klass->elementSize;
    }

    // A new zeroed one-dimensional array; OverflowException for a negative
    // length.
    static Array* CreateInstance(RuntimeClass* elementClass, int32_t length);
    // A new zeroed rows x columns array.
    static Array* CreateInstance(RuntimeClass* elementClass, int32_t rows, int32_t columns);

    // Array.Copy: element classes must match (or the destination must accept
    // the source's references); overlapping ranges copy correctly.
    static void Copy(Array* source, int32_t sourceIndex, Array* destination, int32_t destinationIndex, int32_t length);
    static void Copy(Array* source, Array* destination, int32_t length);
    static void Clear(Array* array, int32_t index, int32_t length);
    static void Reverse(Array* array, int32_t index, int32_t length);
    static void Reverse(Array* array);
    // Position of the first element equal to value, -1 if none.
    template <typename T> static int32_t IndexOf(ArrayOf<T>* array, const T& value);
    // Resize: a new array of newSize holding the old elements (the old one
    // when null is given: a new array).
    template <typename T> static void Resize(ArrayOf<T>*& array, int32_t newSize);

    Object* GetValue(int32_t index);
    void SetValue(Object* value, int32_t index);

    static void DefineClass(ro2ded::ClassBuilder<Array>& c);

protected:
    void CheckIndex(int32_t index) const
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_length)) [[unlikely]]
            ro2ded::RaiseIndexOutOfRangeException(nullptr);
    }
};

// T[]: a one-dimensional array of T (a managed reference type pointer or a
// value type).
template <typename T> struct ArrayOf : Array
{
    static ArrayOf* New(int32_t length)
    {
        return static_cast<ArrayOf*>(CreateInstance(ro2ded::ClassOf<ElementClassType>(), length));
    }
    static RuntimeClass* ResolveClass() { return ro2ded::GetArrayClass(ro2ded::ClassOf<ElementClassType>(), 1); }

    T* Data() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + ro2ded::kArrayElementsOffset); }
    const T* Data() const
    {
        return reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + ro2ded::kArrayElementsOffset);
    }
    // Checked access (IndexOutOfRangeException).
    T& At(int32_t index)
    {
        CheckIndex(index);
        return Data()[index];
    }
    T& operator[](int32_t index) { return At(index); }
    T* begin() { return Data(); }
    T* end() { return Data() + m_length; }

    typedef std::conditional_t<ro2ded::IsManagedReference<T>, std::remove_pointer_t<T>, T> ElementClassType;
};

// T[,]: rows x columns, row-major.
template <typename T> struct Array2D : Array
{
    static Array2D* New(int32_t rows, int32_t columns)
    {
        return static_cast<Array2D*>(CreateInstance(ro2ded::ClassOf<ElementClassType>(), rows, columns));
    }
    static RuntimeClass* ResolveClass() { return ro2ded::GetArrayClass(ro2ded::ClassOf<ElementClassType>(), 2); }

    T* Data() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + ro2ded::kArrayElementsOffset); }
    T& At(int32_t row, int32_t column)
    {
        if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(m_bounds[0].length) ||
            static_cast<uint32_t>(column) >= static_cast<uint32_t>(m_bounds[1].length)) [[unlikely]]
            ro2ded::RaiseIndexOutOfRangeException(nullptr);
        return Data()[static_cast<size_t>(row) * m_bounds[1].length + column];
    }

    typedef std::conditional_t<ro2ded::IsManagedReference<T>, std::remove_pointer_t<T>, T> ElementClassType;
};
} // namespace System

namespace ro2ded
{
bool ObjectEquals(Ro2DedObject* a, Ro2DedObject* b);
int32_t ObjectHashCode(Ro2DedObject* obj);

// Value equality and hashing of a C++ managed type as EqualityComparer<T>.Default
// sees it.
template <typename T> bool ValueEquals(const T& a, const T& b)
{
    if constexpr (IsManagedReference<T>)
        return ObjectEquals(const_cast<Ro2DedObject*>(static_cast<const Ro2DedObject*>(a)),
                            const_cast<Ro2DedObject*>(static_cast<const Ro2DedObject*>(b)));
    else if constexpr (std::is_floating_point_v<T>)
        return a == b || (a != a && b != b); // Single/Double.Equals: NaN equals NaN
    else if constexpr (requires { a == b; })
        return a == b;
    else
        return memcmp(&a, &b, sizeof(T)) == 0;
}

int32_t HashBytes(const void* data, size_t size);
int32_t HashFloat(float value);
int32_t HashDouble(double value);

template <typename T> int32_t ValueHash(const T& value)
{
    if constexpr (IsManagedReference<T>)
        return ObjectHashCode(const_cast<Ro2DedObject*>(static_cast<const Ro2DedObject*>(value)));
    else if constexpr (std::is_same_v<T, float>)
        return HashFloat(value);
    else if constexpr (std::is_same_v<T, double>)
        return HashDouble(value);
    else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
        return static_cast<int32_t>(value);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<int32_t>(value) ^ static_cast<int32_t>(static_cast<uint64_t>(value) >> 32);
    else if constexpr (std::is_enum_v<T>)
        return ValueHash(static_cast<std::underlying_type_t<T>>(value));
    else if constexpr (requires { value.GetHashCode(); })
        return const_cast<T&>(value).GetHashCode();
    else
        return HashBytes(&value, sizeof(T));
}
} // namespace ro2ded

namespace System
{
template <typename T> int32_t Array::IndexOf(ArrayOf<T>* array, const T& value)
{
    ro2ded::NullCheck(array);
    for (int32_t i = 0; i < array->m_length; ++i)
    {
        if (ro2ded::ValueEquals(array->Data()[i], value))
            return i;
    }
    return -1;
}

template <typename T> void Array::Resize(ArrayOf<T>*& array, int32_t newSize)
{
    ArrayOf<T>* resized = ArrayOf<T>::New(newSize);
    if (array != nullptr)
    {
        int32_t count = array->m_length < newSize ? array->m_length : newSize;
        memcpy(resized->Data(), array->Data(), static_cast<size_t>(count) * sizeof(T));
    }
    array = resized;
}
} // namespace System
