// The binding fixture's members each report themselves; its events,
// properties and factories behave as scripts expect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Utilities/BindingTestFixture.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

namespace binding_test_fixture_tests
{
int gChanged = 0;
int gNotices = 0;
void OnChanged(System::Object* value)
{
    // Null adds 1 and any other value adds 100, so a total of 1 proves both a single call and a
    // null argument.
    gChanged += value == nullptr ? 1 : 100;
}
void OnNotice()
{
    ++gNotices;
}

using BindingTestFixtureTest = UtilityWorldTest;

TEST_F(BindingTestFixtureTest, ConstructorsAndArraysReportThemselves)
{
    LogCapture capture;
    ro2ded::New<BindingTestFixture>();
    ro2ded::New<BindingTestFixture>(42);
    // The cast selects the constructor that takes an object, and the text of that object shows up
    // in its message.
    ro2ded::New<BindingTestFixture>(static_cast<System::Object*>(System::String::New("boxed")));
    EXPECT_EQ(1, capture.CountMessages("BindingTestFixture()", kLogTypeError));
    EXPECT_EQ(1, capture.CountMessages("(int) 42", kLogTypeError));
    EXPECT_EQ(1, capture.CountMessages("(object) boxed", kLogTypeError));
    // Element 0 is left at its default, so only item 1 has a value worth checking.
    auto* values = System::ArrayOf<int32_t>::New(2);
    (*values)[1] = 7;
    BindingTestFixture::LogItems(values);
    BindingTestFixture::LogItems(static_cast<System::ArrayOf<int32_t>*>(nullptr));
    EXPECT_EQ(1, capture.CountMessages("item 1: 7", kLogTypeError));
    // Two entries come from the two elements, which means the null array logged no item and did
    // not fail.
    EXPECT_EQ(2, capture.CountMessages("item ", kLogTypeError));
}

// Each event is raised with a handler attached and again after its removal, so a count of one
// shows that both adding and removing work.
TEST_F(BindingTestFixtureTest, EventsAddRemoveAndRaise)
{
    // The counters are globals that outlive a test, so they start from zero here.
    gChanged = 0;
    gNotices = 0;
    auto* fixture = ro2ded::New<BindingTestFixture>();
    auto* handler = BindingTestChanged::Create(&OnChanged);
    // Raising with no listener attached must be harmless; it is the first of three raises, and
    // only the second is counted.
    fixture->RaiseChanged();
    fixture->AddChangedListener(handler);
    fixture->RaiseChanged();
    fixture->RemoveChangedListener(handler);
    fixture->RaiseChanged();
    EXPECT_EQ(1, gChanged);
    auto* notice = BindingTestNotice::Create(&OnNotice);
    BindingTestFixture::add_staticChanged(notice);
    BindingTestFixture::RaiseStaticChanged();
    BindingTestFixture::remove_staticChanged(notice);
    BindingTestFixture::RaiseStaticChanged();
    EXPECT_EQ(1, gNotices);
    fixture->add_notified(notice);
    EXPECT_NE(nullptr, fixture->notified);
    fixture->remove_notified(notice);
    // Removing the last handler leaves the field null again, not an empty delegate.
    EXPECT_EQ(nullptr, fixture->notified);
    fixture->set_Counter(3);
    BindingTestFixture::set_StaticCounter(4);
    EXPECT_EQ(3, fixture->get_Counter());
    EXPECT_EQ(4, BindingTestFixture::get_StaticCounter());
}

// Array, list, set and map each hold three items numbered 0 to 2. The set is checked by count
// alone, since it has no index to read by.
TEST_F(BindingTestFixtureTest, FactoriesMakeThreeNumberedItems)
{
    System::ArrayOf<BindingTestItem*>* array = BindingTestFixture::MakeItemArray();
    ASSERT_EQ(3, array->get_Length());
    auto* list = BindingTestFixture::MakeItemList();
    auto* set = BindingTestFixture::MakeItemSet();
    auto* map = BindingTestFixture::MakeItemMap();
    EXPECT_EQ(3, list->get_Count());
    EXPECT_EQ(3, set->get_Count());
    EXPECT_EQ(3, map->get_Count());
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i, (*array)[i]->first);
        EXPECT_EQ(i, list->get_Item(i)->second);
        EXPECT_EQ(i, map->get_Item(i)->first);
    }
    // Both start as null, so a non-null value afterwards must have been written through the
    // reference parameters.
    System::String* a = nullptr;
    System::String* b = nullptr;
    BindingTestFixture::GetTexts(a, b);
    EXPECT_NE(nullptr, a);
    EXPECT_NE(nullptr, b);
    // The capture starts after the factories have run, and the item at index 2 prints its number
    // in both places.
    LogCapture capture;
    (*array)[2]->Print();
    EXPECT_EQ(1, capture.CountMessages("array item (2, 2)", kLogTypeError));
}
// The shared item exists once anything of the class has run, and the out
// parameters come back through the class record's invoker as scripts call it.
TEST_F(BindingTestFixtureTest, TheSharedItemAndTheOutTextsReachCallersOfTheClassRecord)
{
    // Found by its published name and its parameter count of 2, the way a script call reaches it.
    const ro2ded::MethodInfo* getTexts = ro2ded::FindMethod(ro2ded::ClassOf<BindingTestFixture>(), "GetTexts", 2);
    ASSERT_NE(nullptr, getTexts);
    Ro2DedObject* args[2] = {nullptr, nullptr};
    Ro2DedObject* exception = nullptr;
    // The invoker writes the out texts back into the argument array, so the slots go in null and
    // are read after the call.
    ro2ded::RuntimeInvoke(getTexts, nullptr, args, &exception);
    // A managed exception comes back through the last argument and is not thrown, so it is checked
    // before the slots are read.
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, args[0]);
    ASSERT_NE(nullptr, args[1]);
    EXPECT_EQ("first text", ro2ded::ToUtf8(reinterpret_cast<System::String*>(args[0])));
    EXPECT_EQ("second text", ro2ded::ToUtf8(reinterpret_cast<System::String*>(args[1])));

    BindingTestItem* shared = BindingTestFixture::sharedItem;
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ("item", ro2ded::ToUtf8(shared->name));
    EXPECT_EQ(1, shared->first);
    EXPECT_EQ(2, shared->second);
    // Making another instance must not build a new shared item, so the pointer itself is compared.
    ro2ded::New<BindingTestFixture>();
    EXPECT_EQ(shared, BindingTestFixture::sharedItem);
}
} // namespace binding_test_fixture_tests
