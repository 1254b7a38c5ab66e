/*
 * Produces small, predictable objects and log lines that a script can check after calling across
 * the binding. Arguments are turned into text and handed to one helper that writes them to the
 * log, while the factories fill a container with three numbered items. Static state is created on
 * demand: the constructors and the static test methods call EnsureStatics before they log or touch
 * a static field. The changed and staticChanged events go through an atomic swap, whereas notified
 * is combined and stored plainly.
 */
#include "game/Utilities/BindingTestFixture.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace binding_test_fixture
{
void Report(const std::string& text)
{
    GameLog::LogError(System::String::New(text));
}

// A null object, or one whose ToString returns null, becomes an empty string, so callers can
// append the result without testing it.
std::string Text(System::Object* value)
{
    if (value == nullptr)
        return std::string();
    System::String* s = value->ToString();
    return s != nullptr ? ro2ded::ToUtf8(s) : std::string();
}

// The field-like events' add and remove: swapped in whole, retried until no
// other thread changed the field meanwhile.
template <typename D> void Swap(D*& field, D* handler, bool add)
{
    D* seen = __atomic_load_n(&field, __ATOMIC_ACQUIRE);
    for (;;)
    {
        // Recomputed on each pass, because a failed exchange writes the field's current value into
        // seen. Combining with the older value would drop the other thread's handler.
        D* next = add ? ro2ded::Combine(seen, handler) : ro2ded::Remove(seen, handler);
        if (__atomic_compare_exchange_n(&field, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}

BindingTestItem* Item(int32_t i, const char* name)
{
    // The constructor has already filled in its defaults; all three fields are replaced, so an
    // item made with 2 and "set item" prints as "BindingTestItem set item (2, 2)".
    auto* item = ro2ded::New<BindingTestItem>();
    item->first = i;
    item->second = i;
    item->name = System::String::New(name);
    return item;
}
} // namespace binding_test_fixture

BindingTestItem::BindingTestItem() : name(System::String::New("item")) {}

void BindingTestItem::Print()
{
    // An item straight from its constructor gives "BindingTestItem item (1, 2)".
    binding_test_fixture::Report("BindingTestItem " + ro2ded::ToUtf8(name) + " (" + std::to_string(first) + ", " +
                                 std::to_string(second) + ")");
}

void BindingTestFixture::StaticConstruct()
{
    // Reached through EnsureStatics, so sharedItem stays null until a constructor or a static test
    // method has asked for the statics.
    sharedItem = ro2ded::New<BindingTestItem>();
}

BindingTestFixture::BindingTestFixture() : items(ro2ded::New<System::Collections::Generic::List<int32_t>>())
{
    EnsureStatics();
    binding_test_fixture::Report("BindingTestFixture()");
}

BindingTestFixture::BindingTestFixture(int32_t value)
    : items(ro2ded::New<System::Collections::Generic::List<int32_t>>())
{
    EnsureStatics();
    binding_test_fixture::Report("BindingTestFixture(int) " + std::to_string(value));
}

BindingTestFixture::BindingTestFixture(System::Object* value)
    : items(ro2ded::New<System::Collections::Generic::List<int32_t>>())
{
    EnsureStatics();
    // A null argument still logs the line, with nothing after the closing bracket and space.
    binding_test_fixture::Report("BindingTestFixture(object) " + binding_test_fixture::Text(value));
}

void BindingTestFixture::add_changed(BindingTestChanged* handler)
{
    binding_test_fixture::Swap(changed, handler, true);
}

void BindingTestFixture::remove_changed(BindingTestChanged* handler)
{
    binding_test_fixture::Swap(changed, handler, false);
}

void BindingTestFixture::RaiseChanged()
{
    // The field is read once into a local, so the null test and the call see the same delegate
    // even if the field is replaced in between. With no handlers nothing happens; handlers receive
    // null as their argument.
    if (BindingTestChanged* handlers = changed)
        handlers->Invoke(nullptr);
}

void BindingTestFixture::add_staticChanged(BindingTestNotice* handler)
{
    EnsureStatics();
    binding_test_fixture::Swap(staticChanged, handler, true);
}

void BindingTestFixture::remove_staticChanged(BindingTestNotice* handler)
{
    EnsureStatics();
    binding_test_fixture::Swap(staticChanged, handler, false);
}

void BindingTestFixture::RaiseStaticChanged()
{
    EnsureStatics();
    if (BindingTestNotice* handlers = staticChanged)
        handlers->Invoke();
}

void BindingTestFixture::add_notified(BindingTestNotice* handler)
{
    // A plain read, combine and store without the retry loop of Swap, so subscribing and
    // unsubscribing must not run on two threads at once.
    notified = ro2ded::Combine(notified, handler);
}

void BindingTestFixture::remove_notified(BindingTestNotice* handler)
{
    notified = ro2ded::Remove(notified, handler);
}

void BindingTestFixture::LogItems(System::ArrayOf<int32_t>* values)
{
    EnsureStatics();
    // The null test sits in the loop condition, ahead of get_Length, so a null array logs nothing,
    // just like an empty one. The values 5 and 8 give "item 0: 5" and "item 1: 8".
    for (int32_t i = 0; values != nullptr && i < values->get_Length(); ++i)
        binding_test_fixture::Report("item " + std::to_string(i) + ": " + std::to_string((*values)[i]));
}

void BindingTestFixture::LogTexts(System::ArrayOf<System::String*>* values)
{
    EnsureStatics();
    // Null elements are allowed: Text turns them into an empty string, so the line still shows the
    // index.
    for (int32_t i = 0; values != nullptr && i < values->get_Length(); ++i)
        binding_test_fixture::Report("item " + std::to_string(i) + ": " + binding_test_fixture::Text((*values)[i]));
}

void BindingTestFixture::GetTexts(System::String*& a, System::String*& b)
{
    EnsureStatics();
    // Both references are written unconditionally and their old contents are not read, which is
    // what an out parameter needs.
    a = System::String::New("first text");
    b = System::String::New("second text");
}

System::ArrayOf<BindingTestItem*>* BindingTestFixture::MakeItemArray()
{
    EnsureStatics();
    auto* all = System::ArrayOf<BindingTestItem*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*all)[i] = binding_test_fixture::Item(i, "array item");
    return all;
}

System::Collections::Generic::List<BindingTestItem*>* BindingTestFixture::MakeItemList()
{
    EnsureStatics();
    // The 3 is a starting capacity, not a count: the list is empty until Add runs, so it ends with
    // three items and not six.
    auto* all = ro2ded::New<System::Collections::Generic::List<BindingTestItem*>>(3);
    for (int32_t i = 0; i < 3; ++i)
        all->Add(binding_test_fixture::Item(i, "list item"));
    return all;
}

System::Collections::Generic::HashSet<BindingTestItem*>* BindingTestFixture::MakeItemSet()
{
    EnsureStatics();
    auto* all = ro2ded::New<System::Collections::Generic::HashSet<BindingTestItem*>>();
    // BindingTestItem defines no equality of its own, so the three separate objects count as
    // different and all stay in the set.
    for (int32_t i = 0; i < 3; ++i)
        all->Add(binding_test_fixture::Item(i, "set item"));
    return all;
}

System::Collections::Generic::Dictionary<int32_t, BindingTestItem*>* BindingTestFixture::MakeItemMap()
{
    EnsureStatics();
    auto* all = ro2ded::New<System::Collections::Generic::Dictionary<int32_t, BindingTestItem*>>();
    // Each key equals the first and second fields of its item, so a script can check that key and
    // value belong together.
    for (int32_t i = 0; i < 3; ++i)
        all->set_Item(i, binding_test_fixture::Item(i, "map item"));
    return all;
}

void BindingTestChanged::DefineClass(ro2ded::ClassBuilder<BindingTestChanged>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "BindingTestChanged");
}

void BindingTestNotice::DefineClass(ro2ded::ClassBuilder<BindingTestNotice>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "BindingTestNotice");
}

void BindingTestItem::DefineClass(ro2ded::ClassBuilder<BindingTestItem>& c)
{
    // The quoted names are what gets registered; renaming a C++ member does not change them, so
    // both must be kept in step by hand.
    c.Name("Assembly-CSharp.dll", "", "BindingTestItem")
        .Constructor<>()
        .Field("name", &BindingTestItem::name)
        .Field("first", &BindingTestItem::first)
        .Field("second", &BindingTestItem::second)
        .Method("Print", &BindingTestItem::Print);
}

void BindingTestFixture::DefineClass(ro2ded::ClassBuilder<BindingTestFixture>& c)
{
    // LogTexts is registered under the name LogItems as well, which makes two overloads that
    // differ in their array element type. staticCounter has no field entry and is registered
    // through its get and set methods instead.
    c.Name("Assembly-CSharp.dll", "", "BindingTestFixture")
        .Constructor<>()
        .Constructor<int32_t>()
        .Constructor<System::Object*>()
        .Field("items", &BindingTestFixture::items)
        .Field("changed", &BindingTestFixture::changed)
        .Field("notified", &BindingTestFixture::notified)
        .Field("counter", &BindingTestFixture::counter)
        .StaticField("staticChanged", &BindingTestFixture::staticChanged)
        .StaticField("sharedItem", &BindingTestFixture::sharedItem)
        .Method("add_changed", &BindingTestFixture::add_changed)
        .Method("remove_changed", &BindingTestFixture::remove_changed)
        .Method("AddChangedListener", &BindingTestFixture::AddChangedListener)
        .Method("RemoveChangedListener", &BindingTestFixture::RemoveChangedListener)
        .Method("RaiseChanged", &BindingTestFixture::RaiseChanged)
        .Method("add_staticChanged", &BindingTestFixture::add_staticChanged)
        .Method("remove_staticChanged", &BindingTestFixture::remove_staticChanged)
        .Method("RaiseStaticChanged", &BindingTestFixture::RaiseStaticChanged)
        .Method("add_notified", &BindingTestFixture::add_notified)
        .Method("remove_notified", &BindingTestFixture::remove_notified)
        .Method("get_Counter", &BindingTestFixture::get_Counter)
        .Method("set_Counter", &BindingTestFixture::set_Counter)
        .Method("get_StaticCounter", &BindingTestFixture::get_StaticCounter)
        .Method("set_StaticCounter", &BindingTestFixture::set_StaticCounter)
        .Method("LogItems", &BindingTestFixture::LogItems)
        .Method("LogItems", &BindingTestFixture::LogTexts)
        .Method("GetTexts", &BindingTestFixture::GetTexts)
        .Method("MakeItemArray", &BindingTestFixture::MakeItemArray)
        .Method("MakeItemList", &BindingTestFixture::MakeItemList)
        .Method("MakeItemSet", &BindingTestFixture::MakeItemSet)
        .Method("MakeItemMap", &BindingTestFixture::MakeItemMap);
}
