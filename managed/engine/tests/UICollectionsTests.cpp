// The UI library's indexed set, object pool and list pools: constant-time
// removal that moves the last item, double releases reported once and
// pushed twice, lists that come back empty, and the closed types found by
// name once the UI assembly opens.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Resources.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/UI/UIGenericInstances.h"
#include "managed/engine/tests/EngineLogRecorder.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "tests/support/ManagedRaise.h"

namespace ui_collections_tests
{
using namespace DazazEngine::UI;
typedef IndexedSet<System::Object*> ObjectSet;

// Returns the shared recorder by reference, so tests can empty it through this function. Warnings
// are kept next to errors, and the number at the start of a line tells them apart: 0 for an error,
// 2 for a warning.
std::vector<std::string>& LoggedErrors()
{
    return EngineLogLines();
}

class UICollectionsTest : public EngineWorldTest
{
protected:
    // Hides the base class's function of the same name, so the base setup runs only because it is
    // called here. The registration then sends the script side's log calls to the recorder that
    // LoggedErrors reads.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.DebugLogHandler::Internal_Log", &RecordEngineLog);
    }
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
    // The items sit at a 0, b 1, c 2. Removing a moves c into slot 0 and leaves b where it is, so
    // nothing shifts but the order of insertion is lost.
    EXPECT_TRUE(set->Remove(a));
    EXPECT_FALSE(set->Remove(a));
    EXPECT_EQ(2, set->get_Count());
    EXPECT_EQ(c, set->get_Item(0));
    EXPECT_EQ(0, set->IndexOf(c));
    EXPECT_EQ(1, set->IndexOf(b));
    EXPECT_EQ(-1, set->IndexOf(a));

    System::Object* d = Item();
    // Replacing an item has to change the lookup twice: b is forgotten and d is mapped to slot 1.
    // Missing the first would leave Contains(b) true.
    set->set_Item(1, d);
    EXPECT_EQ(1, set->IndexOf(d));
    EXPECT_FALSE(set->Contains(b));

    // Add raises for an item already present, where AddUnique only answers false.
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
            // Plain objects have no order of their own, so the rank comes from identity: 2, 1, 0
            // for the items in the order they were added. Sorting upwards by it reverses them.
            auto rank = [&](System::Object* o) { return o == items[0] ? 2 : o == items[1] ? 1 : 0; };
            return rank(x) - rank(y);
        }));
    EXPECT_EQ(items[2], sorted->get_Item(0));
    // Looks each item up by slot and then the slot by item. If Sort moved the items but not their
    // mapped indices, items[2] in slot 0 would still answer 2.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(i, sorted->IndexOf(sorted->get_Item(i)));
}

TEST_F(UICollectionsTest, ObjectPoolReportsADoubleReleaseAndPushesTwice)
{
    typedef System::Collections::Generic::List<int32_t> IntList;
    int gets = 0;
    // The first callback runs on Get, which is what gets counts; the one for Release is left out
    // with null.
    auto* pool = ro2ded::New<ObjectPool<IntList>>(
        DazazEngine::Events::EventAction1<IntList*>::FromLambda([&](IntList*) { ++gets; }), nullptr);
    IntList* first = pool->Get();
    EXPECT_EQ(1, pool->get_countAll());
    EXPECT_EQ(1, gets);
    // The released list is handed out again instead of a new one, so the total number made stays
    // at 1.
    pool->Release(first);
    EXPECT_EQ(first, pool->Get());
    EXPECT_EQ(1, pool->get_countAll());

    // The recorder is shared between tests, so lines left by earlier ones have to go before
    // counting.
    LoggedErrors().clear();
    pool->Release(first);
    pool->Release(first);
    // The first release is silent and the second is reported. ASSERT is needed because the next
    // lines read element 0.
    ASSERT_EQ(1u, LoggedErrors().size());
    EXPECT_EQ(0u, LoggedErrors()[0].find("0:")); // an error
    EXPECT_NE(std::string::npos, LoggedErrors()[0].find("already been released"));
    // The report does not stop the push: two entries wait in the pool although only one list was
    // ever made.
    EXPECT_EQ(2, pool->get_countInactive());
}

TEST_F(UICollectionsTest, ReleasedListsComeBackEmpty)
{
    auto* list = ListPool<int32_t>::Get();
    list->Add(1);
    list->Add(2);
    ListPool<int32_t>::Release(list);
    auto* again = ListPool<int32_t>::Get();
    // The same list comes back, so its being empty is the work of the pool and not of a newly made
    // list.
    EXPECT_EQ(list, again);
    EXPECT_EQ(0, again->get_Count());
    // The pool is static and outlives this test, so the list is given back.
    ListPool<int32_t>::Release(again);

    // Releasing no list changes nothing: the next one handed out is a list.
    const int32_t inactive = ListPool<int32_t>::Pool()->get_countInactive();
    EXPECT_NO_THROW(ListPool<int32_t>::Release(nullptr));
    EXPECT_EQ(inactive, ListPool<int32_t>::Pool()->get_countInactive());
    auto* next = ListPool<int32_t>::Get();
    // Had the null been stored, this Get could hand it out as a list.
    EXPECT_NE(nullptr, next);
    ListPool<int32_t>::Release(next);
}

TEST_F(UICollectionsTest, ListedInstancesAreFoundByName)
{
    // Has to come before the lookups: opening the assembly is what makes its closed generic types
    // known by name.
    ro2ded::OpenAssembly("DazazEngine.UI.dll");
    EXPECT_EQ(ro2ded::ClassOf<Instances::Vector3ListPool>(),
              ro2ded::GetClassByTypeName("DazazEngine.UI.ListPool`1[DazazEngine.Vector3], DazazEngine.UI"));
    // Only listed combinations exist. A pool of doubles is not among them, so the lookup answers
    // null and does not build the type.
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
    // New array slots start as null, so after the next line slot 0 holds an asset while 1 and 2
    // are empty.
    auto* objects = System::ArrayOf<DazazEngine::Object*>::New(3);
    objects->Data()[0] = ro2ded::New<DazazEngine::TextAsset>();
    auto* typed = Resources::CastObjectArray<DazazEngine::TextAsset>(objects);
    // The length stays 3: a null keeps its slot, so indices in the typed array match those of the
    // source.
    ASSERT_EQ(3, typed->get_Length());
    EXPECT_EQ(objects->Data()[0], typed->Data()[0]);
    EXPECT_EQ(nullptr, typed->Data()[1]);
    // Put into the last slot, behind a valid asset and a null, so the cast has to walk the whole
    // array before it meets the wrong class.
    objects->Data()[2] = ro2ded::New<DazazEngine::GameObject>();
    EXPECT_EQ("System.InvalidCastException",
              ManagedRaiseOf([&] { Resources::CastObjectArray<DazazEngine::TextAsset>(objects); }).className);
}
} // namespace ui_collections_tests

namespace ui_collections_tests
{
// Seconds per frame. The alphas and the number of steps expected in the coroutine test follow from
// this value.
float g_UnscaledDeltaTime = 0.2f;
float FakeUnscaledDeltaTime()
{
    return g_UnscaledDeltaTime;
}

// Collects what the tween callbacks receive. It lives across tests, so a test has to clear it
// before it counts entries.
std::vector<DazazEngine::Color>& Applied()
{
    static std::vector<DazazEngine::Color> colours;
    return colours;
}

// Red, blue and alpha all differ between start and target, so the result shows which channels a
// mode moved. Ignoring the time scale makes the tween use the unscaled frame time that the fake
// above can supply.
ColorTween RedToBlue(ColorTweenMode mode, float duration)
{
    ColorTween tween;
    tween.m_StartColor = DazazEngine::Color{1, 0, 0, 1};
    tween.m_TargetColor = DazazEngine::Color{0, 0, 1, 0};
    tween.m_TweenMode = mode;
    tween.m_Duration = duration;
    tween.m_IgnoreTimeScale = true;
    tween.AddOnChangedCallback(DazazEngine::Events::EventAction1<DazazEngine::Color>::FromLambda(
        [](DazazEngine::Color c) { Applied().push_back(c); }));
    return tween;
}

TEST_F(UICollectionsTest, ColorTweenModesKeepTheStartChannels)
{
    // Halfway from (1, 0, 0, 1) to (0, 0, 1, 0). Alpha moves only the last channel, RGB leaves it
    // at 1, and All moves the four together.
    struct Case
    {
        ColorTweenMode mode;
        DazazEngine::Color expected;
    } cases[] = {
        {ColorTweenMode::Alpha, {1, 0, 0, 0.5f}},
        {ColorTweenMode::RGB, {0.5f, 0, 0.5f, 1}},
        {ColorTweenMode::All, {0.5f, 0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        Applied().clear();
        // TweenValue takes the fraction directly, so the duration plays no part here.
        RedToBlue(c.mode, 1).TweenValue(0.5f);
        ASSERT_EQ(1u, Applied().size());
        EXPECT_FLOAT_EQ(c.expected.r, Applied()[0].r);
        EXPECT_FLOAT_EQ(c.expected.g, Applied()[0].g);
        EXPECT_FLOAT_EQ(c.expected.b, Applied()[0].b);
        EXPECT_FLOAT_EQ(c.expected.a, Applied()[0].a);
    }
    Applied().clear();
    RedToBlue(ColorTweenMode::All, 1).TweenValue(7.0f); // clamped
    EXPECT_FLOAT_EQ(0.0f, Applied()[0].a);

    // Outside the tween's range of 2 to 4, so it cannot be mistaken for a value the callback
    // delivered.
    float seen = -1;
    FloatTween fade;
    fade.m_StartValue = 2;
    fade.m_TargetValue = 4;
    fade.TweenValue(0.5f); // no callback: nothing
    fade.AddOnChangedCallback(DazazEngine::Events::EventAction1<float>::FromLambda([&](float v) { seen = v; }));
    // Clamped to 0, which gives the start value 2. Unclamped it would be 2 + (-1) * 2 = 0.
    fade.TweenValue(-1.0f);
    EXPECT_FLOAT_EQ(2.0f, seen);
}

// Unscaled tweens advance by the unscaled frame time (so also at time scale
// 0): fractions of the accumulated time, then 1 again once it reaches the
// duration, then the end.
TEST_F(UICollectionsTest, TweenRecordsNeverCrossToNativeCode)
{
    // Null pointers are enough, because the methods raise before they use either side.
    const std::pair<const char*, std::function<void()>> attempts[] = {
        {"ColorTween", [] { DazazEngine::UI::ColorTween::MarshalToNative(nullptr, nullptr); }},
        {"ColorTween", [] { DazazEngine::UI::ColorTween::MarshalFromNative(nullptr, nullptr); }},
        {"FloatTween", [] { DazazEngine::UI::FloatTween::MarshalToNative(nullptr, nullptr); }},
        {"FloatTween", [] { DazazEngine::UI::FloatTween::MarshalFromNative(nullptr, nullptr); }},
    };
    for (const auto& [record, attempt] : attempts)
    {
        try
        {
            attempt();
            // ADD_FAILURE, unlike FAIL, does not leave the function, so the remaining records are
            // still tried.
            ADD_FAILURE() << record << " marshalled";
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_EQ(std::string("Cannot marshal field 'm_Target' of type '") + record +
                          "': Reference type field marshaling is not supported.",
                      ro2ded::ToUtf8(e.GetException()->get_Message()));
        }
    }
}

TEST_F(UICollectionsTest, TweenCoroutineStepsByTheFrameTime)
{
    // Registered only if the name has no entry yet, so an implementation already in place is kept.
    // The numbers below hold for a frame time of 0.2.
    if (FindScriptingInternalCall("DazazEngine.Time::get_unscaledDeltaTime") == nullptr)
        RegisterScriptingInternalCall("DazazEngine.Time::get_unscaledDeltaTime", &FakeUnscaledDeltaTime);
    Applied().clear();
    // Start hands back the enumerator under a general type; the cast gives access to the native
    // step functions.
    auto* steps = reinterpret_cast<TweenCoroutine<ColorTween>*>(
        TweenRunner<ColorTween>::Start(RedToBlue(ColorTweenMode::Alpha, 0.5f)));
    int resumptions = 0;
    while (steps->MoveNextImpl())
        ++resumptions;
    // The elapsed time is 0.2, 0.4 and then 0.6, which passes the duration of 0.5. The call after
    // that applies 1 and returns false, so there are three resumptions but four colours.
    EXPECT_EQ(3, resumptions);
    std::vector<float> alphas;
    for (const DazazEngine::Color& c : Applied())
        alphas.push_back(c.a);
    ASSERT_EQ(4u, alphas.size());
    EXPECT_NEAR(0.6f, alphas[0], 1e-5f); // fraction 0.4
    EXPECT_NEAR(0.2f, alphas[1], 1e-5f); // fraction 0.8
    EXPECT_NEAR(0.0f, alphas[2], 1e-5f); // 1.2 clamped
    EXPECT_NEAR(0.0f, alphas[3], 1e-5f); // the final 1
    // A finished enumerator keeps answering false, and it cannot be rewound.
    EXPECT_FALSE(steps->MoveNextImpl());
    EXPECT_EQ("System.NotSupportedException", ManagedRaiseOf([&] { steps->ResetImpl(); }).className);

    // Duration 0 applies 1 at once; a tween without a callback ends at once.
    Applied().clear();
    auto* instant = ro2ded::New<TweenCoroutine<ColorTween>>(RedToBlue(ColorTweenMode::All, 0));
    EXPECT_FALSE(instant->MoveNextImpl());
    ASSERT_EQ(1u, Applied().size());
    EXPECT_FLOAT_EQ(0.0f, Applied()[0].a);
    EXPECT_FALSE(ro2ded::New<TweenCoroutine<FloatTween>>(FloatTween{})->MoveNextImpl());

    // Disposed while waiting: the next resumption ends it.
    auto* disposed = ro2ded::New<TweenCoroutine<ColorTween>>(RedToBlue(ColorTweenMode::All, 5));
    // One step of 0.2 out of 5 leaves the tween far from its end, so the false after DisposeImpl
    // can only come from the disposal.
    EXPECT_TRUE(disposed->MoveNextImpl());
    disposed->DisposeImpl();
    EXPECT_FALSE(disposed->MoveNextImpl());
}

TEST_F(UICollectionsTest, RunnerWithoutContainerWarnsAndChangesNothing)
{
    LoggedErrors().clear();
    Applied().clear();
    // Newly made and given no container, so there is nothing that could run the coroutine.
    auto* runner = ro2ded::New<TweenRunner<ColorTween>>();
    runner->StartTween(RedToBlue(ColorTweenMode::All, 1));
    // Not even the start or target colour is applied, and no enumerator is kept in m_Tween.
    EXPECT_TRUE(Applied().empty());
    ASSERT_EQ(1u, LoggedErrors().size());
    EXPECT_EQ(0u, LoggedErrors()[0].find("2:")); // a warning
    EXPECT_EQ(nullptr, runner->m_Tween);
}
} // namespace ui_collections_tests

namespace ui_collections_tests
{
// Managed callers build tweens through the records' properties and their
// callback method, and make a runner's enumerator by name.
TEST_F(UICollectionsTest, TweenRecordsAndTheRunnerAreReachedByName)
{
    struct Member
    {
        const RuntimeClass* klass;
        const char* name;
        // The lookup goes by name and number of parameters together, so a wrong count finds
        // nothing even if the name exists.
        int parameters;
    };
    const Member members[] = {
        {ro2ded::ClassOf<ColorTween>(), "get_startColor", 0},
        {ro2ded::ClassOf<ColorTween>(), "set_startColor", 1},
        {ro2ded::ClassOf<ColorTween>(), "get_targetColor", 0},
        {ro2ded::ClassOf<ColorTween>(), "set_targetColor", 1},
        {ro2ded::ClassOf<ColorTween>(), "get_tweenMode", 0},
        {ro2ded::ClassOf<ColorTween>(), "set_tweenMode", 1},
        {ro2ded::ClassOf<ColorTween>(), "get_duration", 0},
        {ro2ded::ClassOf<ColorTween>(), "set_duration", 1},
        {ro2ded::ClassOf<ColorTween>(), "get_ignoreTimeScale", 0},
        {ro2ded::ClassOf<ColorTween>(), "set_ignoreTimeScale", 1},
        {ro2ded::ClassOf<ColorTween>(), "AddOnChangedCallback", 1},
        {ro2ded::ClassOf<FloatTween>(), "get_startValue", 0},
        {ro2ded::ClassOf<FloatTween>(), "set_startValue", 1},
        {ro2ded::ClassOf<FloatTween>(), "get_targetValue", 0},
        {ro2ded::ClassOf<FloatTween>(), "set_targetValue", 1},
        {ro2ded::ClassOf<FloatTween>(), "get_duration", 0},
        {ro2ded::ClassOf<FloatTween>(), "set_duration", 1},
        {ro2ded::ClassOf<FloatTween>(), "get_ignoreTimeScale", 0},
        {ro2ded::ClassOf<FloatTween>(), "set_ignoreTimeScale", 1},
        {ro2ded::ClassOf<FloatTween>(), "AddOnChangedCallback", 1},
        {ro2ded::ClassOf<TweenRunner<FloatTween>>(), "Start", 1},
    };
    for (const Member& m : members)
        EXPECT_NE(nullptr, ro2ded::FindMethod(m.klass, m.name, m.parameters)) << m.klass->name << "." << m.name;

    // A float tween set up by name reaches its callback through the runner's
    // enumerator.
    FloatTween fade{};
    Ro2DedObject* exception = nullptr;
    auto call = [&](const char* name, Ro2DedObject* arg)
    {
        Ro2DedObject* args[] = {arg};
        // Invokes on the address of fade, so a setter called by name changes this very record and
        // not a boxed copy.
        ro2ded::RuntimeInvokeOnValue(ro2ded::FindMethod(ro2ded::ClassOf<FloatTween>(), name, 1), &fade, args,
                                     &exception);
        // Inside a lambda ASSERT leaves only the lambda; the test itself goes on with the next
        // call.
        ASSERT_EQ(nullptr, exception) << name;
    };
    float seen = -1;
    call("set_startValue", ro2ded::Box(2.0f));
    call("set_targetValue", ro2ded::Box(6.0f));
    call("set_duration", ro2ded::Box(0.0f));
    call("AddOnChangedCallback", DazazEngine::Events::EventAction1<float>::FromLambda([&](float v) { seen = v; }));
    ASSERT_TRUE(fade.ValidTarget());
    // The native getter sees what was set by name, so both ways work on the same field.
    EXPECT_FLOAT_EQ(2.0f, fade.get_startValue());
    // Boxing copies the value, so the tween has to be completely set up before this line.
    Ro2DedObject* args[] = {ro2ded::Box(fade)};
    // Start is static and is invoked without a receiver.
    Ro2DedObject* steps = ro2ded::RuntimeInvoke(
        ro2ded::FindMethod(ro2ded::ClassOf<TweenRunner<FloatTween>>(), "Start", 1), nullptr, args, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, steps);
    // With a duration of 0 the first step applies the target value 6 at once and ends.
    EXPECT_FALSE(reinterpret_cast<TweenCoroutine<FloatTween>*>(steps)->MoveNextImpl());
    EXPECT_FLOAT_EQ(6.0f, seen);
}
} // namespace ui_collections_tests
