#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
namespace DazazEngine
{
struct Transform;
}

// A spawn pool's prefabs by name. Scripts read it; only the pool changes it,
// and the changing members scripts see refuse with not-implemented errors.
struct PrefabDirectory : System::Object
{
    using Map = System::Collections::Generic::Dictionary<System::String*, DazazEngine::Transform*>;
    using NameList = System::Collections::Generic::List<System::String*>;

    Map* map = nullptr;

    PrefabDirectory();

    int32_t get_Count();
    // A missing name raises key-not-found naming it and the known names.
    DazazEngine::Transform* get_Item(System::String* name);
    NameList* get_Keys();
    System::Collections::Generic::List<DazazEngine::Transform*>* get_Values();
    bool ContainsKey(System::String* name);
    bool TryGetValue(System::String* name, DazazEngine::Transform*& prefab);
    // (name, prefab) pairs as they stood when the walk began.
    System::Collections::IEnumerator* GetEnumerator();
    bool get_IsReadOnly() { return true; }
    bool get_IsFixedSize() { return true; }
    System::String* ToString();

    // Refused for scripts.
    void set_Item(System::String* name, DazazEngine::Transform* prefab);
    void Add(System::String* name, DazazEngine::Transform* prefab);
    bool Remove(System::String* name);
    // The (name, prefab) pair forms of the same.
    void AddPair(System::Object* pair);
    bool RemovePair(System::Object* pair);
    void Clear();
    void CopyTo(System::Object* array, int32_t index);

    // The pool's own changes.
    void Insert(System::String* name, DazazEngine::Transform* prefab);
    void Erase(System::String* name);
    void EraseAll();

    static void DefineClass(ro2ded::ClassBuilder<PrefabDirectory>& c);
};
