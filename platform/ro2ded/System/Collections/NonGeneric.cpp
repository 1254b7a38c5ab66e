/*
 * Registers the non-generic collection interfaces and implements ArrayList, Hashtable and the
 * enumerator that Hashtable hands out. The two collections are thin shells: an ArrayList forwards
 * to a List of objects and a Hashtable to a Dictionary, each created in the constructor.
 * Hashtable::GetEnumerator copies the entries into an EntrySnapshotEnumerator, which is filled
 * with AddEntry first and then walked with MoveNext before each read of key and value.
 */
#include "platform/ro2ded/System/Collections/NonGeneric.h"

#include "platform/ro2ded/ClassBuilder.h"

namespace System::Collections
{
void IList::DefineClass(ro2ded::ClassBuilder<IList>& c)
{
    // List and ArrayList both override these slots, so code holding an IList can use either
    // without knowing the element type.
    c.Name("mscorlib.dll", "System.Collections", "IList")
        .Interface()
        .AbstractMethod("get_Count", get_CountSlot)
        .AbstractMethod("get_Item", get_ItemSlot)
        .AbstractMethod("set_Item", set_ItemSlot)
        .AbstractMethod("Add", AddSlot)
        .AbstractMethod("Clear", ClearSlot)
        .AbstractMethod("Contains", ContainsSlot)
        .AbstractMethod("IndexOf", IndexOfSlot)
        .AbstractMethod("Insert", InsertSlot)
        .AbstractMethod("Remove", RemoveSlot)
        .AbstractMethod("RemoveAt", RemoveAtSlot);
}

void IDictionaryEnumerator::DefineClass(ro2ded::ClassBuilder<IDictionaryEnumerator>& c)
{
    // The interface declares its own MoveNext slot, separate from the one in IEnumerator, so an
    // implementer has to override this one.
    c.Name("mscorlib.dll", "System.Collections", "IDictionaryEnumerator")
        .Interface()
        .AbstractMethod("MoveNext", MoveNextSlot)
        .AbstractMethod("get_Key", get_KeySlot)
        .AbstractMethod("get_Value", get_ValueSlot);
}

void IDictionary::DefineClass(ro2ded::ClassBuilder<IDictionary>& c)
{
    c.Name("mscorlib.dll", "System.Collections", "IDictionary")
        .Interface()
        .AbstractMethod("get_Count", get_CountSlot)
        .AbstractMethod("get_Item", get_ItemSlot)
        .AbstractMethod("set_Item", set_ItemSlot)
        .AbstractMethod("Add", AddSlot)
        .AbstractMethod("Contains", ContainsSlot)
        .AbstractMethod("Remove", RemoveSlot)
        .AbstractMethod("Clear", ClearSlot)
        .AbstractMethod("GetEnumerator", GetEnumeratorSlot);
}

// Meant for filling the snapshot before the walk starts. Entry i is keys[i] paired with values[i].
void EntrySnapshotEnumerator::AddEntry(Object* key, Object* value)
{
    // Only keys is tested, because both arrays are always resized to the same length.
    if (keys == nullptr || count == keys->get_Length())
    {
        // Capacity starts at 4 and then doubles: the fifth entry makes it 8.
        int32_t capacity = count < 4 ? 4 : count * 2;
        Array::Resize(keys, capacity);
        Array::Resize(values, capacity);
    }
    keys->Data()[count] = key;
    values->Data()[count] = value;
    ++count;
}

bool EntrySnapshotEnumerator::MoveNext()
{
    // The position starts at -1 and stops at count, so further calls keep returning false. With 2
    // entries it goes 0, 1, 2 and returns true, true, false; with none, the first call moves to 0
    // and returns false.
    if (position < count)
        ++position;
    return position < count;
}

Object* EntrySnapshotEnumerator::get_Key()
{
    // Position -1 means MoveNext has not been called and position == count means the walk is over;
    // neither has an entry. get_Value applies the same test.
    if (position < 0 || position >= count)
        ro2ded::RaiseInvalidOperationException("Enumeration has either not started or has already finished.");
    return keys->Data()[position];
}

Object* EntrySnapshotEnumerator::get_Value()
{
    if (position < 0 || position >= count)
        ro2ded::RaiseInvalidOperationException("Enumeration has either not started or has already finished.");
    return values->Data()[position];
}

void EntrySnapshotEnumerator::DefineClass(ro2ded::ClassBuilder<EntrySnapshotEnumerator>& c)
{
    using E = IDictionaryEnumerator;
    // Overriding the IDictionaryEnumerator slots is what lets callers walk this object through the
    // interface pointer returned by Hashtable::GetEnumerator.
    c.Name("mscorlib.dll", "System.Collections", "EntrySnapshotEnumerator")
        .Implements<IDictionaryEnumerator>()
        .Field("keys", &EntrySnapshotEnumerator::keys, ro2ded::kFieldPrivate)
        .Field("values", &EntrySnapshotEnumerator::values, ro2ded::kFieldPrivate)
        .Field("count", &EntrySnapshotEnumerator::count, ro2ded::kFieldPrivate)
        .Field("position", &EntrySnapshotEnumerator::position, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(E::MoveNextSlot, &EntrySnapshotEnumerator::MoveNext)
        .Override(E::get_KeySlot, &EntrySnapshotEnumerator::get_Key)
        .Override(E::get_ValueSlot, &EntrySnapshotEnumerator::get_Value);
}

// The list is created here, and the other methods use it without a null check.
ArrayList::ArrayList() : items(ro2ded::New<Generic::List<Object*>>()) {}

int32_t ArrayList::Add(Object* value)
{
    items->Add(value);
    // The element was appended, so its index is the new count less one.
    return items->get_Count() - 1;
}

int32_t ArrayList::IndexOf(Object* value)
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        // Compares with ObjectEquals on each element in turn instead of using the list's own
        // IndexOf. Contains and Remove build on this result.
        if (ro2ded::ObjectEquals(items->get_Item(i), value))
            return i;
    }
    return -1;
}

void ArrayList::Remove(Object* value)
{
    // Removes the first match only; an absent value is not an error.
    int32_t index = IndexOf(value);
    if (index >= 0)
        items->RemoveAt(index);
}

void ArrayList::DefineClass(ro2ded::ClassBuilder<ArrayList>& c)
{
    // Contains, IndexOf, Insert, Remove and RemoveAt are registered only as IList overrides,
    // whereas Add, Clear and the accessors also appear as methods of the class.
    c.Name("mscorlib.dll", "System.Collections", "ArrayList")
        .Implements<IList>()
        .Field("items", &ArrayList::items, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_Count", &ArrayList::get_Count)
        .Method("get_Item", &ArrayList::get_Item)
        .Method("set_Item", &ArrayList::set_Item)
        .Method("Add", &ArrayList::Add)
        .Method("Clear", &ArrayList::Clear)
        .Override(IList::get_CountSlot, &ArrayList::get_Count)
        .NonPublic()
        .Override(IList::get_ItemSlot, &ArrayList::get_Item)
        .NonPublic()
        .Override(IList::set_ItemSlot, &ArrayList::set_Item)
        .NonPublic()
        .Override(IList::AddSlot, &ArrayList::Add)
        .NonPublic()
        .Override(IList::ClearSlot, &ArrayList::Clear)
        .NonPublic()
        .Override(IList::ContainsSlot, &ArrayList::Contains)
        .NonPublic()
        .Override(IList::IndexOfSlot, &ArrayList::IndexOf)
        .NonPublic()
        .Override(IList::InsertSlot, &ArrayList::Insert)
        .NonPublic()
        .Override(IList::RemoveSlot, &ArrayList::Remove)
        .NonPublic()
        .Override(IList::RemoveAtSlot, &ArrayList::RemoveAt)
        .NonPublic();
}

// Keys and values are both plain object references, so one Dictionary instantiation serves every
// Hashtable.
Hashtable::Hashtable() : table(ro2ded::New<Generic::Dictionary<Object*, Object*>>()) {}

Object* Hashtable::get_Item(Object* key)
{
    Object* value = nullptr;
    // Checked before the lookup so that the error names the key parameter.
    if (key == nullptr)
        ro2ded::RaiseArgumentNullException("key");
    // The found flag is not used, so a missing key and a key stored with null both give null;
    // ContainsKey tells them apart.
    table->TryGetValue(key, value);
    return value;
}

void Hashtable::Add(Object* key, Object* value)
{
    // Unlike set_Item, this does not replace the value of an existing key.
    table->Add(key, value);
}

IDictionaryEnumerator* Hashtable::GetEnumerator()
{
    EntrySnapshotEnumerator* enumerator = ro2ded::New<EntrySnapshotEnumerator>();
    // Copies each entry up front, so the cost grows with the table even if the caller stops early.
    // Later additions or removals do not show up in this walk.
    for (auto entry : *table)
        enumerator->AddEntry(entry.key, entry.value);
    return ro2ded::AsInterface<IDictionaryEnumerator>(enumerator);
}

void Hashtable::DefineClass(ro2ded::ClassBuilder<Hashtable>& c)
{
    using D = IDictionary;
    // Contains and GetEnumerator are registered only through their IDictionary slots; Contains
    // forwards to ContainsKey, so both give the same answer.
    c.Name("mscorlib.dll", "System.Collections", "Hashtable")
        .Implements<IDictionary>()
        .Field("table", &Hashtable::table, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_Count", &Hashtable::get_Count)
        .Method("get_Item", &Hashtable::get_Item)
        .Method("set_Item", &Hashtable::set_Item)
        .Method("Add", &Hashtable::Add)
        .Method("ContainsKey", &Hashtable::ContainsKey)
        .Method("Remove", &Hashtable::Remove)
        .Method("Clear", &Hashtable::Clear)
        .Override(D::get_CountSlot, &Hashtable::get_Count)
        .NonPublic()
        .Override(D::get_ItemSlot, &Hashtable::get_Item)
        .NonPublic()
        .Override(D::set_ItemSlot, &Hashtable::set_Item)
        .NonPublic()
        .Override(D::AddSlot, &Hashtable::Add)
        .NonPublic()
        .Override(D::ContainsSlot, &Hashtable::Contains)
        .NonPublic()
        .Override(D::RemoveSlot, &Hashtable::Remove)
        .NonPublic()
        .Override(D::ClearSlot, &Hashtable::Clear)
        .NonPublic()
        .Override(D::GetEnumeratorSlot, &Hashtable::GetEnumerator)
        .NonPublic();
}
} // namespace System::Collections
