/*
 * Keeps a spawn pool's prefabs in a dictionary keyed by prefab name and splits access in two.
 * Reading members answer from the dictionary or build fresh lists from it, while the changing
 * members that scripts can call raise an error and touch nothing. The pool goes through Insert,
 * Erase and EraseAll instead, which work on the dictionary directly. Names passed in by readers
 * are checked for null before the lookup.
 */
#include "game/Loader/PrefabDirectory.h"

#include <string>

#include "game/Loader/SpawnPoolEnumerators.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace prefab_directory
{
// These texts reach the script author as the error message, so they name the way that does work.
constexpr const char* kNoAdding = "The prefab directory is read-only: prefabs join it through their prefab pools";
constexpr const char* kNoRemoving = "The prefab directory is read-only: prefabs leave it with their prefab pools";
constexpr const char* kNoCopying = "The prefab directory is read-only and hands out no copies of its entries";
} // namespace prefab_directory

PrefabDirectory::PrefabDirectory() : map(ro2ded::New<Map>()) {}

int32_t PrefabDirectory::get_Count()
{
    return map->get_Count();
}

// Gives the names as one bracketed list, for example "[Orc, Elf]", or "[]" when there are none.
// get_Item puts the same text into its error.
System::String* PrefabDirectory::ToString()
{
    std::string names;
    for (auto entry : *map)
        names += (names.empty() ? "" : ", ") + entry.get_Key()->ToUtf8();
    return System::String::New("[" + names + "]");
}

DazazEngine::Transform* PrefabDirectory::get_Item(System::String* name)
{
    DazazEngine::Transform* prefab = nullptr;
    // The null check comes first, so the error text below can use the name without testing it
    // again.
    if (!map->TryGetValue(ro2ded::NullCheck(name), prefab))
        ro2ded::RaiseKeyNotFoundException(
            ("No prefab named " + name->ToUtf8() + " in the pool; known: " + ToString()->ToUtf8()).c_str());
    return prefab;
}

// The list is built anew at each call, so a caller may change it without touching the directory,
// and it does not follow later changes.
System::Collections::Generic::List<System::String*>* PrefabDirectory::get_Keys()
{
    auto* keys = ro2ded::New<System::Collections::Generic::List<System::String*>>();
    for (auto entry : *map)
        keys->Add(entry.get_Key());
    return keys;
}

System::Collections::Generic::List<DazazEngine::Transform*>* PrefabDirectory::get_Values()
{
    auto* values = ro2ded::New<System::Collections::Generic::List<DazazEngine::Transform*>>();
    for (auto entry : *map)
        values->Add(entry.get_Value());
    return values;
}

bool PrefabDirectory::ContainsKey(System::String* name)
{
    return map->ContainsKey(ro2ded::NullCheck(name));
}

bool PrefabDirectory::TryGetValue(System::String* name, DazazEngine::Transform*& prefab)
{
    return map->TryGetValue(ro2ded::NullCheck(name), prefab);
}

// This and the refusals below raise before anything is changed. The raise does not come back,
// which is why those with a result return no value.
void PrefabDirectory::set_Item(System::String*, DazazEngine::Transform*)
{
    ro2ded::RaiseNotImplementedException(prefab_directory::kNoAdding);
}

void PrefabDirectory::Add(System::String*, DazazEngine::Transform*)
{
    ro2ded::RaiseNotImplementedException(prefab_directory::kNoAdding);
}

bool PrefabDirectory::Remove(System::String*)
{
    ro2ded::RaiseNotImplementedException(prefab_directory::kNoRemoving);
}

void PrefabDirectory::AddPair(System::Object*)
{
    ro2ded::RaiseNotImplementedException(prefab_directory::kNoAdding);
}

bool PrefabDirectory::RemovePair(System::Object*)
{
    ro2ded::RaiseNotImplementedException(prefab_directory::kNoRemoving);
}

void PrefabDirectory::Clear()
{
    ro2ded::RaiseNotImplementedException(prefab_directory::kNoRemoving);
}

void PrefabDirectory::CopyTo(System::Object*, int32_t)
{
    ro2ded::RaiseNotImplementedException(prefab_directory::kNoCopying);
}

// The key is the name the prefab has when its pool is added. SpawnPool::RemovePrefabPool erases by
// the name it has at that time, so a prefab must keep its name while it is listed.
void PrefabDirectory::Insert(System::String* name, DazazEngine::Transform* prefab)
{
    map->Add(name, prefab);
}

void PrefabDirectory::Erase(System::String* name)
{
    map->Remove(name);
}

// Used when the spawn pool is destroyed and all its prefab pools go at once.
void PrefabDirectory::EraseAll()
{
    map->Clear();
}

System::Collections::IEnumerator* PrefabDirectory::GetEnumerator()
{
    return NamedEntryEnumerator::Over(map);
}

// Insert, Erase and EraseAll are left out of the list, which keeps them out of reach of scripts.
// Add and Remove each appear twice, once for name and prefab or name alone and once for the pair
// form, and differ by their parameters.
void PrefabDirectory::DefineClass(ro2ded::ClassBuilder<PrefabDirectory>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PrefabDirectory")
        .Field("map", &PrefabDirectory::map, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_Count", &PrefabDirectory::get_Count)
        .Method("get_Item", &PrefabDirectory::get_Item)
        .Method("set_Item", &PrefabDirectory::set_Item)
        .Method("get_Keys", &PrefabDirectory::get_Keys)
        .Method("get_Values", &PrefabDirectory::get_Values)
        .Method("get_IsReadOnly", &PrefabDirectory::get_IsReadOnly)
        .Method("get_IsFixedSize", &PrefabDirectory::get_IsFixedSize)
        .Method("Add", &PrefabDirectory::Add)
        .Method("Add", &PrefabDirectory::AddPair)
        .Method("Remove", &PrefabDirectory::RemovePair)
        .Method("Clear", &PrefabDirectory::Clear)
        .Method("CopyTo", &PrefabDirectory::CopyTo)
        .Method("ContainsKey", &PrefabDirectory::ContainsKey)
        .Method("GetEnumerator", &PrefabDirectory::GetEnumerator)
        .Method("Remove", &PrefabDirectory::Remove)
        .Method("ToString", &PrefabDirectory::ToString)
        .Method("TryGetValue", &PrefabDirectory::TryGetValue);
}
