#pragma once

#include <cstring>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

// The checks every array-valued property setter and list reader makes, in
// one order for materials, property blocks and global shader values.
namespace DazazEngine::ShaderArrays
{
template <typename T> using List = System::Collections::Generic::List<T>;

template <typename T> System::ArrayOf<T>* CheckedValues(System::ArrayOf<T>* values)
{
    if (values == nullptr)
        ro2ded::RaiseArgumentNullException("values");
    if (values->get_Length() == 0)
        ro2ded::RaiseArgumentException("Zero-sized array is not allowed.", "values");
    return values;
}

// The list's elements as an array of exactly its count. The backing array
// goes as it is when it is full; otherwise its first count elements are
// copied, so stale elements past the count never reach the engine and an
// emptied list is refused like an empty array. A null list gives null.
template <typename T> System::ArrayOf<T>* ValuesOfList(System::Object* backing, List<T>* values)
{
    System::ArrayOf<T>* array = ro2ded::Cast<System::ArrayOf<T>>(backing);
    if (array == nullptr || values == nullptr)
        return array;
    const int32_t count = values->get_Count();
    if (count == 0 || count >= array->get_Length())
        return count == 0 ? System::ArrayOf<T>::New(0) : array;
    System::ArrayOf<T>* used = System::ArrayOf<T>::New(count);
    std::memcpy(static_cast<void*>(used->Data()), array->Data(), sizeof(T) * static_cast<size_t>(count));
    return used;
}

template <typename T> List<T>* CheckedList(List<T>* values)
{
    if (values == nullptr)
        ro2ded::RaiseArgumentNullException("values");
    return values;
}
} // namespace DazazEngine::ShaderArrays

// The by-id and by-name array members that Material and MaterialPropertyBlock
// declare alike for each element kind; Shader::PropertyToID must be visible
// where it is used.
#define SHADER_ARRAY_MEMBERS(Owner, Kind, T)                                                                           \
    void Owner##Set##Kind##Array(int32_t id, System::ArrayOf<T>* values);                                              \
    void Owner##Set##Kind##Array(int32_t id, List<T>* values);                                                         \
    template <typename V> void Owner##Set##Kind##Array(System::String* name, V* values)                                \
    {                                                                                                                  \
        Owner##Set##Kind##Array(Shader::PropertyToID(name), values);                                                   \
    }                                                                                                                  \
    System::ArrayOf<T>* Owner##Get##Kind##Array(int32_t id);                                                           \
    System::ArrayOf<T>* Owner##Get##Kind##Array(System::String* name)                                                  \
    {                                                                                                                  \
        return Owner##Get##Kind##Array(Shader::PropertyToID(name));                                                    \
    }                                                                                                                  \
    void Owner##Get##Kind##Array(int32_t id, List<T>* values);                                                         \
    void Owner##Get##Kind##Array(System::String* name, List<T>* values)                                                \
    {                                                                                                                  \
        Owner##Get##Kind##Array(Shader::PropertyToID(name), values);                                                   \
    }

// The class-record entries of those members (by id and by name, from an
// array or a list, read as a new array or into a list), as scripts reach
// them, continuing a ClassBuilder chain.
#define SHADER_ARRAY_METHODS(Owner, Kind, T)                                                                           \
    Method("Set" #Kind "Array",                                                                                        \
           static_cast<void (Owner::*)(int32_t, System::ArrayOf<T>*)>(&Owner::Owner##Set##Kind##Array))                \
        .Method("Set" #Kind "Array",                                                                                   \
                static_cast<void (Owner::*)(System::String*, System::ArrayOf<T>*)>(&Owner::Owner##Set##Kind##Array))   \
        .Method("Set" #Kind "Array",                                                                                   \
                static_cast<void (Owner::*)(int32_t, ShaderArrays::List<T>*)>(&Owner::Owner##Set##Kind##Array))        \
        .Method("Set" #Kind "Array", static_cast<void (Owner::*)(System::String*, ShaderArrays::List<T>*)>(            \
                                         &Owner::Owner##Set##Kind##Array))                                             \
        .Method("Get" #Kind "Array",                                                                                   \
                static_cast<System::ArrayOf<T>* (Owner::*)(int32_t)>(&Owner::Owner##Get##Kind##Array))                 \
        .Method("Get" #Kind "Array",                                                                                   \
                static_cast<System::ArrayOf<T>* (Owner::*)(System::String*)>(&Owner::Owner##Get##Kind##Array))         \
        .Method("Get" #Kind "Array",                                                                                   \
                static_cast<void (Owner::*)(int32_t, ShaderArrays::List<T>*)>(&Owner::Owner##Get##Kind##Array))        \
        .Method("Get" #Kind "Array", static_cast<void (Owner::*)(System::String*, ShaderArrays::List<T>*)>(            \
                                         &Owner::Owner##Get##Kind##Array))
