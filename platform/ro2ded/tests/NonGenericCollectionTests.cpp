// ArrayList and Hashtable: keys compare by value, a missing key reads null.
#include <gtest/gtest.h>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"

namespace non_generic_collection_tests
{
using System::Collections::ArrayList;
using System::Collections::Hashtable;

TEST(NonGenericCollections, HashtableKeysByValue)
{
    Hashtable* table = ro2ded::New<Hashtable>();
    table->set_Item(System::String::New("a"), ro2ded::Box(int64_t{1}));
    // A different String object with the same text, so this replaces the first entry instead of
    // adding one. With the boxed 5 that makes a count of 2.
    table->set_Item(System::String::New("a"), ro2ded::Box(int64_t{2}));
    table->set_Item(ro2ded::Box(int32_t{5}), nullptr);
    EXPECT_EQ(2, table->get_Count());
    EXPECT_EQ(2, ro2ded::Unbox<int64_t>(table->get_Item(System::String::New("a"))));
    // The value stored under 5 is null, which get_Item also returns for a missing key, so
    // ContainsKey is what tells the two apart.
    EXPECT_TRUE(table->ContainsKey(ro2ded::Box(int32_t{5})));
    EXPECT_EQ(nullptr, table->get_Item(System::String::New("missing")));
    EXPECT_THROW(table->get_Item(nullptr), ro2ded::ManagedException);
    table->Remove(System::String::New("a"));
    EXPECT_EQ(1, table->get_Count());
}

TEST(NonGenericCollections, ArrayListIndexes)
{
    ArrayList* list = ro2ded::New<ArrayList>();
    // Add returns the index it filled. With two elements, index 2 is the first one past the end
    // and raises.
    EXPECT_EQ(0, list->Add(nullptr));
    EXPECT_EQ(1, list->Add(System::String::New("x")));
    list->set_Item(0, ro2ded::Box(true));
    EXPECT_TRUE(ro2ded::Unbox<bool>(list->get_Item(0)));
    EXPECT_THROW(list->get_Item(2), ro2ded::ManagedException);
}
} // namespace non_generic_collection_tests
