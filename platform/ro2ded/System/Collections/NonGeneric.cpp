#include "platform/ro2ded/System/Collections/NonGeneric.h"

#include "platform/ro2ded/ClassBuilder.h"

namespace System::Collections
{
ArrayList::ArrayList() : items(ro2ded::New<Generic::List<Object*>>()) {}

int32_t ArrayList::Add(Object* value)
{
    items->Add(value);
    return items->get_Count() - 1;
}

void ArrayList::DefineClass(ro2ded::ClassBuilder<ArrayList>& c)
{
    c.Name("mscorlib.dll", "System.Collections", "ArrayList")
        .Field("items", &ArrayList::items, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_Count", &ArrayList::get_Count)
        .Method("get_Item", &ArrayList::get_Item)
        .Method("set_Item", &ArrayList::set_Item)
        .Method("Add", &ArrayList::Add)
        .Method("Clear", &ArrayList::Clear);
}

Hashtable::Hashtable() : table(ro2ded::New<Generic::Dictionary<Object*, Object*>>()) {}

Object* Hashtable::get_Item(Object* key)
{
    Object* value = nullptr;
    if (key == nullptr)
        ro2ded::RaiseArgumentNullException("key");
    table->TryGetValue(key, value);
    return value;
}

void Hashtable::DefineClass(ro2ded::ClassBuilder<Hashtable>& c)
{
    c.Name("mscorlib.dll", "System.Collections", "Hashtable")
        .Field("table", &Hashtable::table, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_Count", &Hashtable::get_Count)
        .Method("get_Item", &Hashtable::get_Item)
        .Method("set_Item", &Hashtable::set_Item)
        .Method("ContainsKey", &Hashtable::ContainsKey)
        .Method("Remove", &Hashtable::Remove)
        .Method("Clear", &Hashtable::Clear);
}
} // namespace System::Collections
