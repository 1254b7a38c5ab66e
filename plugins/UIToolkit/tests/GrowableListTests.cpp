// The toolkit's growable list: growth from 32 by doubling, appending
// inserts, Clear keeping stale slots, ToArray handing out its own trimmed
// storage, removal writing defaults, NaN-equal float search, the stable
// exchange sort and iteration that sees appended elements.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/GrowableList.h"
#include "tests/support/ScriptWorld.h"

namespace growable_list_tests
{
using DazazEngine::Color;
using DazazEngine::Vector3;

class GrowableListTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests")); }

    template <typename T> static GrowableList<T>* Make() { return ro2ded::New<GrowableList<T>>(); }
    static int32_t Capacity(GrowableList<int32_t>* list)
    {
        return list->buffer != nullptr ? list->buffer->get_Length() : 0;
    }
};

TEST_F(GrowableListTest, ANewListIsEmptyWithoutStorage)
{
    GrowableList<int32_t>* list = Make<int32_t>();
    EXPECT_EQ(list->buffer, nullptr);
    EXPECT_EQ(list->size, 0);
    EXPECT_FALSE(list->Contains(0));
    EXPECT_EQ(list->IndexOf(0), -1);
    EXPECT_EQ(list->Pop(), 0);
    EXPECT_FALSE(list->Iterate()->MoveNext());
    EXPECT_EQ(list->ToArray(), nullptr);
    EXPECT_FALSE(list->Remove(0));
    list->RemoveAt(0);
    EXPECT_EQ(list->size, 0);
}

TEST_F(GrowableListTest, CapacityRuns32Then64Then128)
{
    GrowableList<int32_t>* list = Make<int32_t>();
    const struct
    {
        int32_t adds;
        int32_t capacity;
    } kSteps[] = {{1, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 128}};
    int32_t added = 0;
    for (const auto& step : kSteps)
    {
        while (added < step.adds)
            list->Add(added++);
        EXPECT_EQ(Capacity(list), step.capacity) << step.adds;
        EXPECT_EQ(list->size, step.adds);
    }
    for (int32_t i = 0; i < 65; ++i)
        EXPECT_EQ(list->Get(i), i);
}

// Appending four, or copies of one, grows the storage as that many single
// appends would, also across a full buffer.
TEST_F(GrowableListTest, BulkAppendsGrowAsSingleAppendsWould)
{
    for (const int32_t start : {0, 27, 28, 29, 31, 32, 60})
    {
        GrowableList<int32_t>* bulk = Make<int32_t>();
        GrowableList<int32_t>* single = Make<int32_t>();
        for (int32_t v = 0; v < start; ++v)
        {
            bulk->Add(v);
            single->Add(v);
        }
        bulk->Add4(100, 101, 102, 103);
        bulk->AddRepeated(7, 5);
        bulk->AddRepeated(8, 0);
        for (const int32_t v : {100, 101, 102, 103, 7, 7, 7, 7, 7})
            single->Add(v);
        ASSERT_EQ(bulk->size, single->size) << start;
        EXPECT_EQ(Capacity(bulk), Capacity(single)) << start;
        for (int32_t i = 0; i < single->size; ++i)
            EXPECT_EQ(bulk->Get(i), single->Get(i)) << start << " at " << i;
    }
}

TEST_F(GrowableListTest, OutOfRangeInsertsAppendAndAFullListGrowsBeforeShifting)
{
    GrowableList<int32_t>* list = Make<int32_t>();
    list->Add(1);
    list->Insert(-1, 2);
    list->Insert(list->size, 3);
    list->Insert(list->size + 5, 4);
    list->Insert(0, 0);
    ASSERT_EQ(list->size, 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list->Get(i), i);

    GrowableList<int32_t>* full = Make<int32_t>();
    for (int32_t i = 0; i < 32; ++i)
        full->Add(i + 1);
    full->Insert(0, 0);
    EXPECT_EQ(Capacity(full), 64);
    EXPECT_EQ(full->size, 33);
    EXPECT_EQ(full->Get(0), 0);
    EXPECT_EQ(full->Get(32), 32);
}

TEST_F(GrowableListTest, ClearKeepsStaleSlotsAndRemovalWritesDefaults)
{
    GrowableList<int32_t>* list = Make<int32_t>();
    for (int32_t v : {5, 7, 5, 9})
        list->Add(v);
    list->RemoveAt(list->size);
    list->RemoveAt(-1);
    EXPECT_EQ(list->size, 4);
    EXPECT_TRUE(list->Remove(5));
    ASSERT_EQ(list->size, 3);
    EXPECT_EQ(list->Get(0), 7);
    EXPECT_EQ(list->Get(1), 5);
    EXPECT_EQ(list->Get(3), 0) << "the slot freed at the end holds the default";
    EXPECT_EQ(list->Pop(), 9);
    EXPECT_EQ(list->Get(2), 0);
    list->Clear();
    EXPECT_EQ(list->size, 0);
    EXPECT_EQ(list->Get(0), 7) << "Clear leaves the old values";
    EXPECT_EQ(Capacity(list), 32);
    list->FreeBuffer();
    EXPECT_EQ(list->buffer, nullptr);
}

TEST_F(GrowableListTest, GetAndSetAreBoundedByTheCapacity)
{
    GrowableList<int32_t>* list = Make<int32_t>();
    EXPECT_THROW(list->Get(0), ro2ded::ManagedException);
    list->Add(1);
    list->Set(31, 8);
    EXPECT_EQ(list->Get(31), 8);
    EXPECT_EQ(list->size, 1);
    EXPECT_THROW(list->Get(32), ro2ded::ManagedException);
    EXPECT_THROW(list->Set(-1, 0), ro2ded::ManagedException);
}

TEST_F(GrowableListTest, ACountWrittenPastTheStorageIsTheIndexErrorNeverAWriteBehindIt)
{
    // The fields are public: a caller may set a count the storage cannot
    // hold, or a negative one.
    auto compare = GrowableList<int32_t>::CompareCallback::FromLambda([](int32_t l, int32_t r) { return l - r; });
    const std::function<void(GrowableList<int32_t>*)> calls[] = {
        [](GrowableList<int32_t>* l) { l->Add(1); },
        [](GrowableList<int32_t>* l) { l->Insert(0, 1); },
        [](GrowableList<int32_t>* l) { l->IndexOf(99); },
        [](GrowableList<int32_t>* l) { l->Contains(99); },
        [](GrowableList<int32_t>* l) { l->Remove(99); },
        [](GrowableList<int32_t>* l) { l->RemoveAt(0); },
        [](GrowableList<int32_t>* l) { l->Pop(); },
        [&](GrowableList<int32_t>* l) { l->Sort(compare); },
        [](GrowableList<int32_t>* l)
        {
            GrowableListIterator<int32_t>* it = l->Iterate();
            while (it->MoveNext())
            {
            }
        },
        [](GrowableList<int32_t>* l) { l->Add4(1, 2, 3, 4); },
        [](GrowableList<int32_t>* l) { l->AddRepeated(1, 3); },
    };
    // Past the storage every operation that walks the elements refuses; below
    // 0 only those that write at the count do, the rest see no elements.
    const std::pair<int32_t, std::vector<size_t>> cases[] = {{40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                                             {-3, {0, 1, 6, 9, 10}}};
    for (const auto& [count, refusing] : cases)
    {
        for (size_t k : refusing)
        {
            GrowableList<int32_t>* list = Make<int32_t>();
            for (int32_t v = 0; v < 32; ++v)
                list->Add(v);
            System::ArrayOf<int32_t>* storage = list->buffer;
            list->size = count;
            EXPECT_THROW(calls[k](list), ro2ded::ManagedException) << count << " call " << k;
            EXPECT_EQ(list->buffer, storage) << count << " call " << k;
            for (int32_t v = 0; v < 32; ++v)
                EXPECT_EQ(storage->Data()[v], v) << count << " call " << k;
        }
    }
    // A count without storage: the null-reference error.
    GrowableList<int32_t>* bare = Make<int32_t>();
    bare->size = 2;
    EXPECT_THROW(bare->Sort(compare), ro2ded::ManagedException);
}

TEST_F(GrowableListTest, ToArrayReturnsItsOwnTrimmedStorage)
{
    GrowableList<int32_t>* list = Make<int32_t>();
    for (int32_t v : {1, 2, 3})
        list->Add(v);
    System::ArrayOf<int32_t>* array = list->ToArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->get_Length(), 3);
    EXPECT_EQ(array, list->buffer);
    array->Data()[1] = 20;
    EXPECT_EQ(list->Get(1), 20);
    list->Add(4);
    EXPECT_EQ(Capacity(list), 32);
    EXPECT_NE(list->buffer, array);
    EXPECT_EQ(list->Get(1), 20);
}

TEST_F(GrowableListTest, FloatAndVectorSearchTreatsNaNAsEqual)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GrowableList<float>* floats = Make<float>();
    floats->Add(1.0f);
    floats->Add(nan);
    EXPECT_EQ(floats->IndexOf(nan), 1);
    EXPECT_TRUE(floats->Remove(nan));

    GrowableList<Vector3>* vectors = Make<Vector3>();
    vectors->Add(Vector3{1.0f, 2.0f, 3.0f});
    vectors->Add(Vector3{nan, 0.0f, 0.0f});
    EXPECT_TRUE(vectors->Contains(Vector3{nan, 0.0f, 0.0f}));
    // Exact, not the engine's approximate vector equality.
    EXPECT_FALSE(vectors->Contains(Vector3{1.0f, 2.0f, 3.000001f}));

    GrowableList<DazazEngine::Vector2>* uvs = Make<DazazEngine::Vector2>();
    uvs->Add(DazazEngine::Vector2{nan, 1.0f});
    EXPECT_TRUE(uvs->Contains(DazazEngine::Vector2{nan, 1.0f}));
    GrowableList<DazazEngine::Vector4>* extras = Make<DazazEngine::Vector4>();
    extras->Add(DazazEngine::Vector4{0.0f, 0.0f, 0.0f, nan});
    EXPECT_EQ(extras->IndexOf(DazazEngine::Vector4{0.0f, 0.0f, 0.0f, nan}), 0);
    EXPECT_EQ(extras->IndexOf(DazazEngine::Vector4{0.0f, 0.0f, 0.0f, 0.0f}), -1);

    GrowableList<Color>* colors = Make<Color>();
    colors->Add(Color{0.1f, 0.2f, 0.3f, nan});
    EXPECT_EQ(colors->IndexOf(Color{0.1f, 0.2f, 0.3f, nan}), 0);
    EXPECT_EQ(colors->IndexOf(Color{0.1f, 0.2f, 0.3f, 1.0f}), -1);
}

TEST_F(GrowableListTest, ReferencesCompareByTheirOwnEqualityAndRemoveIsNullSafe)
{
    GrowableList<System::String*>* list = Make<System::String*>();
    list->Add(System::String::New("a"));
    list->Add(nullptr);
    list->Add(System::String::New("b"));
    EXPECT_EQ(list->IndexOf(System::String::New("a")), 0);
    EXPECT_TRUE(list->Remove(nullptr));
    EXPECT_EQ(list->size, 2);
    EXPECT_TRUE(list->Remove(System::String::New("b")));
    EXPECT_EQ(list->Get(1), nullptr);
}

TEST_F(GrowableListTest, SortIsStableAndCallsBackInListOrder)
{
    GrowableList<int32_t>* list = Make<int32_t>();
    for (int32_t v : {3, 1, 2})
        list->Add(v);
    list->Sort(GrowableList<int32_t>::CompareCallback::FromLambda([](int32_t l, int32_t r) { return l - r; }));
    EXPECT_EQ(list->Get(0), 1);
    EXPECT_EQ(list->Get(1), 2);
    EXPECT_EQ(list->Get(2), 3);

    // Keys in the tens, insertion order in the units: equal keys keep order.
    GrowableList<int32_t>* keyed = Make<int32_t>();
    for (int32_t v : {21, 12, 23, 14, 25, 16})
        keyed->Add(v);
    keyed->Sort(
        GrowableList<int32_t>::CompareCallback::FromLambda([](int32_t l, int32_t r) { return l / 10 - r / 10; }));
    const int32_t expected[] = {12, 14, 16, 21, 23, 25};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(keyed->Get(i), expected[i]);

    GrowableList<int32_t>* one = Make<int32_t>();
    one->Add(1);
    one->Sort(nullptr);
    keyed->size = 2;
    EXPECT_THROW(keyed->Sort(nullptr), ro2ded::ManagedException);
}

TEST_F(GrowableListTest, IterationSeesElementsAppendedWhileItRuns)
{
    GrowableList<int32_t>* list = Make<int32_t>();
    list->Add(1);
    list->Add(2);
    GrowableListIterator<int32_t>* it = list->Iterate();
    int32_t visited = 0;
    while (it->MoveNext())
    {
        if (it->get_Current() == 1)
            list->Add(3);
        ++visited;
    }
    EXPECT_EQ(visited, 3);
    EXPECT_THROW(it->Reset(), ro2ded::ManagedException);
}
} // namespace growable_list_tests
