/*
 * Searches lists by name through a caller-supplied accessor, with one function giving the index
 * and the other building on it to give the entry.
 */
#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace SkeletalAnimation
{
// The finds by name: linear, first match wins, names compare ordinally; a
// null name raises ArgumentNullException. nameOf gives an entry's name.
template <typename T, typename NameOf>
int32_t FindIndexByName(ItemArrayList<T*>* list, System::String* name, const char* paramName, NameOf nameOf)
{
    // Checked before the list is touched, so a null name raises even when the list is empty.
    if (name == nullptr)
        ro2ded::RaiseArgumentNullException(paramName);
    // Count bounds the search, not the length of the backing array.
    int32_t n = list->Count;
    T** items = list->Items->Data();
    for (int32_t i = 0; i < n; ++i)
    {
        if (System::String::Equals(nameOf(items[i]), name))
            return i;
    }
    return -1;
}

// Turns the -1 of a failed search into null.
template <typename T, typename NameOf>
T* FindByName(ItemArrayList<T*>* list, System::String* name, const char* paramName, NameOf nameOf)
{
    int32_t index = FindIndexByName(list, name, paramName, nameOf);
    return index < 0 ? nullptr : list->Items->Data()[index];
}

struct OwnName
{
    template <typename T> System::String* operator()(T* entry) const { return entry->name; }
};
// For entries whose name sits on their data object; data must not be null.
struct DataName
{
    template <typename T> System::String* operator()(T* entry) const { return entry->data->name; }
};
} // namespace SkeletalAnimation
