// The UI library's indexed set, object pool and list pools: constant-time
// removal that moves the last item, double releases reported once and
// pushed twice, lists that come back empty, and the closed types found by
// name once the UI assembly opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Resources.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/UI/UIGenericInstances.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/ManagedRaise.h"

namespace ui_collections_tests
{
using namespace DazazEngine::UI;
typedef IndexedSet<System::Object*> ObjectSet;

// The engine log's native end is not linked here: a stand-in records what
// reaches it.
std::vector<std::string>& LoggedErrors()
{
    static std::vector<std::string> lines;
    return lines;
}
void RecordLog(int32_t logType, System::String* message, DazazEngine::Object*)
{
    if (logType == 0)
        LoggedErrors().push_back(message != nullptr ? message->ToUtf8() : "");
}

class UICollectionsTest : public EngineWorldTest
{
protected:
    System::Object* Item() { return ro2ded::New<System::Object>(); }
};

TEST_F(UICollectionsTest, IndexedSetMovesTheLastItemIntoTheHole)
{
    auto* set = ro2ded::New<ObjectSet>();
    System::Object* a = Item();
    System::Object* b = Item();
    System::Object* c = Item();
    for (System::Object* item : {a, b, c})
        set->Add(item);
    EXPECT_FALSE(set->AddUnique(b));
    EXPECT_TRUE(set->Remove(a));
    EXPECT_FALSE(set->Remove(a));
    EXPECT_EQ(2, set->get_Count());
    EXPECT_EQ(c, set->get_Item(0));
    EXPECT_EQ(0, set->IndexOf(c));
    EXPECT_EQ(1, set->IndexOf(b));
    EXPECT_EQ(-1, set->IndexOf(a));

    System::Object* d = Item();
    set->set_Item(1, d);
    EXPECT_EQ(1, set->IndexOf(d));
    EXPECT_FALSE(set->Contains(b));

    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { set->Add(d); }).className);
    EXPECT_EQ("System.NotSupportedException", ManagedRaiseOf([&] { set->Insert(0, a); }).className);
    EXPECT_EQ("System.ArgumentOutOfRangeException", ManagedRaiseOf([&] { set->RemoveAt(9); }).className);

    auto* sorted = ro2ded::New<IndexedSet<System::Object*>>();
    System::Object* items[] = {Item(), Item(), Item()};
    for (System::Object* item : items)
        sorted->Add(item);
    // Reverse the order: every mapped index follows its item.
    sorted->Sort(System::Comparison<System::Object*>::FromLambda(
        [&](System::Object* x, System::Object* y)
        {
            auto rank = [&](System::Object* o) { return o == items[0] ? 2 : o == items[1] ? 1 : 0; };
            return rank(x) - rank(y);
        }));
    EXPECT_EQ(items[2], sorted->get_Item(0));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(i, sorted->IndexOf(sorted->get_Item(i)));
}

TEST_F(UICollectionsTest, ObjectPoolReportsADoubleReleaseAndPushesTwice)
{
    typedef System::Collections::Generic::List<int32_t> IntList;
    int gets = 0;
    auto* pool = ro2ded::New<ObjectPool<IntList>>(
        DazazEngine::Events::EventAction1<IntList*>::FromLambda([&](IntList*) { ++gets; }), nullptr);
    IntList* first = pool->Get();
    EXPECT_EQ(1, pool->get_countAll());
    EXPECT_EQ(1, gets);
    pool->Release(first);
    EXPECT_EQ(first, pool->Get());
    EXPECT_EQ(1, pool->get_countAll());

    RegisterScriptingInternalCall("DazazEngine.DebugLogHandler::Internal_Log", &RecordLog);
    LoggedErrors().clear();
    pool->Release(first);
    pool->Release(first);
    ASSERT_EQ(1u, LoggedErrors().size());
    EXPECT_NE(std::string::npos, LoggedErrors()[0].find("already been released"));
    EXPECT_EQ(2, pool->get_countInactive());
}

TEST_F(UICollectionsTest, ReleasedListsComeBackEmpty)
{
    auto* list = ListPool<int32_t>::Get();
    list->Add(1);
    list->Add(2);
    ListPool<int32_t>::Release(list);
    auto* again = ListPool<int32_t>::Get();
    EXPECT_EQ(list, again);
    EXPECT_EQ(0, again->get_Count());
    ListPool<int32_t>::Release(again);
}

TEST_F(UICollectionsTest, ListedInstancesAreFoundByName)
{
    ro2ded::OpenAssembly("DazazEngine.UI.dll");
    EXPECT_EQ(ro2ded::ClassOf<Instances::Vector3ListPool>(),
              ro2ded::GetClassByTypeName("DazazEngine.UI.ListPool`1[DazazEngine.Vector3], DazazEngine.UI"));
    EXPECT_EQ(nullptr, ro2ded::GetClassByTypeName("DazazEngine.UI.ListPool`1[System.Double], DazazEngine.UI"));
}
} // namespace ui_collections_tests

namespace ui_collections_tests
{
// Typed arrays from untyped engine answers: nulls kept, the first element of
// another class refused.
TEST_F(UICollectionsTest, CastObjectArrayKeepsNullsAndRefusesOtherClasses)
{
    using DazazEngine::Resources;
    EXPECT_EQ(nullptr, Resources::CastObjectArray<DazazEngine::TextAsset>(nullptr));
    auto* objects = System::ArrayOf<DazazEngine::Object*>::New(3);
    objects->Data()[0] = ro2ded::New<DazazEngine::TextAsset>();
    auto* typed = Resources::CastObjectArray<DazazEngine::TextAsset>(objects);
    ASSERT_EQ(3, typed->get_Length());
    EXPECT_EQ(objects->Data()[0], typed->Data()[0]);
    EXPECT_EQ(nullptr, typed->Data()[1]);
    objects->Data()[2] = ro2ded::New<DazazEngine::GameObject>();
    EXPECT_EQ("System.InvalidCastException",
              ManagedRaiseOf([&] { Resources::CastObjectArray<DazazEngine::TextAsset>(objects); }).className);
}
} // namespace ui_collections_tests
