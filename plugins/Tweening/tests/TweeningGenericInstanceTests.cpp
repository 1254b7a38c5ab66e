// The closed typed tweens: each listed triple's class and generic steps are
// found by type names, an unlisted triple is not, and a tween of each triple
// runs from creation to completion on the scheduler's clock.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "managed/engine/RectOffset.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/Tweening/TweeningGenericInstances.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace tweening_generic_instance_tests
{
using namespace tween_test_support;
using namespace Tweening;
using namespace Tweening::Instances;
using DazazEngine::Color;
using DazazEngine::Quaternion;
using DazazEngine::Rect;
using DazazEngine::RectOffset;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

// Checks typed tweens from two sides: as class records that the runtime can look up and close over
// type arguments, and as live animations. The class tests compare what the registry returns with
// the classes the C++ templates name. The running tests create a tween through the factory over a
// target they own, then tick the scheduler or call a start-up or handler step directly, and read
// the results from the target and the library's counters. Factory defaults, safe mode and the
// tween counts are static, so tests may change them freely only because the fixture resets them
// before and after each one.
class TweeningGenericInstanceTest : public TweenLibraryTest
{
};

// Scans the methods in order and returns the first generic definition with exactly this name,
// passing over a non-generic method that shares it. Gives null when there is none, so a caller
// that wants a clear failure asserts the result before closing it.
const ro2ded::MethodInfo* GenericDefinition(RuntimeClass* owner, const char* name)
{
    for (const ro2ded::MethodInfo* method : owner->methods)
        if (strcmp(method->name, name) == 0 && method->IsGenericDefinition())
            return method;
    return nullptr;
}

// The class record of a type argument (a reference type's own class).
template <typename T> RuntimeClass* Of()
{
    // Going through TypeOf lets a reference alias such as PathRef or System::Object* be passed as
    // it is written in the tween's own type arguments.
    return ro2ded::ClassOf<typename ro2ded::TypeOf<T>::Class>();
}

// One row of the instance list: the class the C++ alias resolves to, and separately the three
// argument classes in the order value, stored value, options. The order matters, as the rows are
// passed straight to the registry.
struct Triple
{
    const char* alias;
    RuntimeClass* closed;
    RuntimeClass* arguments[3];
};

// The closed class comes from the alias and the arguments from V, S and O, with nothing here tying
// them together. Their agreement is what the test checks.
template <typename Tween, typename V, typename S, typename O> Triple MakeTriple(const char* alias)
{
    return Triple{alias, ro2ded::ClassOf<Tween>(), {Of<V>(), Of<S>(), Of<O>()}};
}

// Builds the rows from the library's own list macro, so a triple added there is tested without a
// second list to keep in step.
std::vector<Triple> ListedTriples()
{
    std::vector<Triple> triples;
// Alias serves both as a type and, through #Alias, as text for failure messages. The Instances::
// prefix is needed because the test support namespace has a FloatTween of its own, and with both
// namespaces in use the bare name would be ambiguous.
#define DAZAZ_TEST_TRIPLE(Alias, V, S, O) triples.push_back(MakeTriple<Instances::Alias, V, S, O>(#Alias));
    DAZAZ_TWEENING_GENERIC_INSTANCES(DAZAZ_TEST_TRIPLE)
#undef DAZAZ_TEST_TRIPLE
    return triples;
}

TEST_F(TweeningGenericInstanceTest, EveryListedTripleClosesByTypeNames)
{
    const std::vector<Triple> triples = ListedTriples();
    // Pins the length of the list, so adding or removing a triple means changing this number too.
    // It also stops the test before triples[0] is read from an empty list.
    ASSERT_EQ(18u, triples.size());
    struct Step
    {
        RuntimeClass* owner;
        const char* name;
    };
    // Generic steps that take the same three type arguments as the tween class, so one argument
    // array closes them all.
    const Step steps[] = {
        {ro2ded::ClassOf<TweenScheduler>(), "AcquireValueTween"},
        {ro2ded::ClassOf<TweenFactory>(), "CreateTyped"},
        {ro2ded::ClassOf<PluginRegistry>(), "GetDefault"},
        {ro2ded::ClassOf<ValueTween>(), "Setup"},
        {ro2ded::ClassOf<ValueTween>(), "RunStartup"},
        {ro2ded::ClassOf<ValueTween>(), "RunSpecialStartup"},
        {ro2ded::ClassOf<ValueTween>(), "ApplySpeedBasedDuration"},
        {ro2ded::ClassOf<ValueTween>(), "ApplyNewStartValue"},
        {ro2ded::ClassOf<ValueTween>(), "ApplyNewEndValue"},
        {ro2ded::ClassOf<ValueTween>(), "ApplyNewValues"},
    };
    // The rows are all instances of the same generic class, so the first one's definition serves
    // for the rest.
    RuntimeClass* definition = triples[0].closed->genericDefinition;
    ASSERT_NE(nullptr, definition);
    for (const Triple& t : triples)
    {
        // The closed class by its reflection name and by its arguments.
        std::string name = std::string(kNamespace) + ".TypedTween`3[";
        // Each argument gets its own brackets because an assembly-qualified name contains commas
        // itself. The finished text has the shape TypedTween`3[[A],[B],[C]], Tweening.
        for (int32_t i = 0; i < 3; ++i)
            name += std::string(i == 0 ? "" : ",") + "[" + ro2ded::GetClassAssemblyQualifiedName(t.arguments[i]) + "]";
        name += "], Tweening";
        EXPECT_EQ(t.closed, ro2ded::GetClassByTypeName(name.c_str())) << name;
        // Compares addresses: the registry must hand back the very record the C++ side uses, not
        // an equal second one.
        EXPECT_EQ(t.closed, ro2ded::MakeGenericClass(definition, t.arguments, 3)) << t.alias;
        for (const Step& s : steps)
        {
            const ro2ded::MethodInfo* generic = GenericDefinition(s.owner, s.name);
            ASSERT_NE(nullptr, generic) << s.name;
            EXPECT_NE(nullptr, ro2ded::MakeGenericMethod(generic, t.arguments, 3)) << t.alias << " " << s.name;
        }
    }
    // A triple nobody animates is not made.
    RuntimeClass* unlisted[3] = {ro2ded::ClassOf<float>(), ro2ded::ClassOf<int32_t>(), ro2ded::ClassOf<EmptyOptions>()};
    EXPECT_EQ(nullptr, ro2ded::MakeGenericClass(definition, unlisted, 3));
    // The loop above has already asserted that CreateTyped has a generic definition, so a null
    // here comes from the unlisted triple and not from a failed lookup.
    EXPECT_EQ(nullptr, ro2ded::MakeGenericMethod(GenericDefinition(ro2ded::ClassOf<TweenFactory>(), "CreateTyped"),
                                                 unlisted, 3));

    // The path plug-in by class, and the two one-argument handler instances.
    RuntimeClass* path[4] = {ro2ded::ClassOf<PathTweenPlugin>(), ro2ded::ClassOf<Vector3>(), Of<PathRef>(),
                             ro2ded::ClassOf<PathOptions>()};
    // GetCustom takes four type arguments, the plug-in class ahead of the usual three.
    EXPECT_NE(nullptr,
              ro2ded::MakeGenericMethod(GenericDefinition(ro2ded::ClassOf<PluginRegistry>(), "GetCustom"), path, 4));
    const ro2ded::MethodInfo* invoke = GenericDefinition(ro2ded::ClassOf<TweenBase>(), "InvokeValueHandler");
    ASSERT_NE(nullptr, invoke);
    RuntimeClass* index = ro2ded::ClassOf<int32_t>();
    RuntimeClass* object = Of<System::Object*>();
    // The address of a single class pointer serves as an argument array of length one.
    EXPECT_NE(nullptr, ro2ded::MakeGenericMethod(invoke, &index, 1));
    EXPECT_NE(nullptr, ro2ded::MakeGenericMethod(invoke, &object, 1));
}

// A plug-in for the one combination that has no default: it jumps between
// the two rotations, which is all a run to completion needs.
struct TestQuaternionPlugin : TweenPlugin<Quaternion, Quaternion, EmptyOptions>
{
    typedef TweenPlugin<Quaternion, Quaternion, EmptyOptions> Base;
    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween*, bool) {}
    Quaternion ToStoreValueImpl(Tween*, Quaternion value) { return value; }
    void MakeEndRelativeImpl(Tween*) {}
    // Stores the end rotation itself, not a difference. ApplyImpl depends on this, since it writes
    // delta unchanged as the final value.
    void ComputeDeltaImpl(Tween* t) { t->deltaValue = t->finalValue; }
    // Hands the speed back as the duration and ignores the distance.
    float SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, Quaternion) { return unitsPerSecond; }
    // Ignores the ease and works from elapsed time alone.
    void ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<Quaternion>*, ValueWriter<Quaternion>* writer,
                   float elapsed, Quaternion begin, Quaternion delta, float duration, bool, StepNotice)
    {
        // A step function: with a duration of 1, an elapsed time of 0.9 still writes begin and 1.0
        // writes the end. The end is therefore reached only if the last application has elapsed at
        // the full duration.
        writer->Invoke(elapsed >= duration ? delta : begin);
        (void)t;
    }
    // The Impl methods are ordinary members; these Override entries are what bind them to the
    // slots of the parent class. A new slot method needs an entry here as well.
    static void DefineClass(ro2ded::ClassBuilder<TestQuaternionPlugin>& c)
    {
        c.Name("tweening_tests.dll", "TweeningTests", "TestQuaternionPlugin")
            .Parent<Base>()
            .Override(ResetSlot, &TestQuaternionPlugin::ResetImpl)
            .Override(ApplyFromSlot, &TestQuaternionPlugin::ApplyFromImpl)
            .Override(ToStoreValueSlot, &TestQuaternionPlugin::ToStoreValueImpl)
            .Override(MakeEndRelativeSlot, &TestQuaternionPlugin::MakeEndRelativeImpl)
            .Override(ComputeDeltaSlot, &TestQuaternionPlugin::ComputeDeltaImpl)
            .Override(SpeedToDurationSlot, &TestQuaternionPlugin::SpeedToDurationImpl)
            .Override(ApplySlot, &TestQuaternionPlugin::ApplyImpl);
    }
};

// Creates a one-second tween of the triple, ticks it to its end and checks
// that it wrote, completed and was released; `check` judges the last write.
template <typename V, typename S, typename O>
void RunToCompletion(const char* name, V begin, S end, const std::function<void(const V&)>& check,
                     TweenPlugin<V, S, O>* plugin = nullptr,
                     const std::function<void(TypedTween<V, S, O>*)>& prepare = nullptr)
{
    SCOPED_TRACE(name);
    FakeTarget<V> target;
    // Set before the tween exists, as the reader takes its begin value from here when the tween
    // starts.
    target.value = begin;
    // With a null plug-in the factory has to find the default one for the triple.
    TypedTween<V, S, O>* t = TweenFactory::CreateTyped<V, S, O>(target.Reader(), target.Writer(), end, 1.0f, plugin);
    ASSERT_NE(nullptr, t);
    t->ease = EaseKind::Linear;
    // Has to come before the first tick, so that options such as per-point durations are in place
    // when the tween starts.
    if (prepare)
        prepare(t);
    int32_t completions = 0;
    t->completeHandler = TweenHandler::FromLambda([&completions]() { ++completions; });
    // Elapsed time goes 0.3, 0.6, 0.9, 1.2, so the fourth tick is the first to pass the one-second
    // duration. The overshoot also checks that the value stops at the end instead of running on by
    // a fifth.
    for (int32_t frame = 0; frame < 4; ++frame)
        TweenScheduler::Tick(UpdateChannel::Frame, 0.3f, 0.3f);
    EXPECT_EQ(1, completions);
    // Kill-on-complete is on by default, so completing also ends the tween. The handler captured a
    // local by reference, which is fine as the tween is finished before this function returns.
    EXPECT_FALSE(t->alive);
    ASSERT_FALSE(target.writes.empty());
    // The target is read once for its begin value; later frames work from the stored one and not
    // from what was last written.
    EXPECT_EQ(1, target.reads);
    // The writer stores each value it is given in target.value, so this is the last write.
    check(target.value);
}

TEST_F(TweeningGenericInstanceTest, ATweenOfEachTripleRunsToItsEnd)
{
    // The inner lambda copies expected, because it runs after the outer call's parameter is gone.
    auto near = [](float expected) { return [expected](const float& v) { EXPECT_FLOAT_EQ(expected, v); }; };
    // The type arguments are spelled out because a lambda converts to std::function but cannot
    // have V deduced from it.
    RunToCompletion<float, float, FloatOptions>("float", 0.0f, 2.0f, near(2.0f));
    RunToCompletion<double, double, EmptyOptions>("double", 0.0, 4.0,
                                                  [](const double& v) { EXPECT_DOUBLE_EQ(4.0, v); });
    RunToCompletion<int32_t, int32_t, EmptyOptions>("int", 0, 10, [](const int32_t& v) { EXPECT_EQ(10, v); });
    // 1LL << 40 has only zeros in its low 32 bits, so a value cut to 32 bits anywhere on the way
    // would arrive as 0.
    RunToCompletion<int64_t, int64_t, EmptyOptions>("long", 0, 1LL << 40,
                                                    [](const int64_t& v) { EXPECT_EQ(1LL << 40, v); });
    RunToCompletion<uint32_t, uint32_t, UnsignedOptions>("uint", 5u, 9u, [](const uint32_t& v) { EXPECT_EQ(9u, v); });
    RunToCompletion<uint64_t, uint64_t, EmptyOptions>("ulong", 1u, 7u, [](const uint64_t& v) { EXPECT_EQ(7u, v); });
    RunToCompletion<Vector2, Vector2, VectorOptions>("Vector2", {0, 0}, {1, 2},
                                                     [](const Vector2& v) { EXPECT_FLOAT_EQ(2.0f, v.y); });
    RunToCompletion<Vector3, Vector3, VectorOptions>("Vector3", {0, 0, 0}, {1, 2, 3},
                                                     [](const Vector3& v) { EXPECT_FLOAT_EQ(3.0f, v.z); });
    RunToCompletion<Vector4, Vector4, VectorOptions>("Vector4", {0, 0, 0, 0}, {1, 2, 3, 4},
                                                     [](const Vector4& v) { EXPECT_FLOAT_EQ(4.0f, v.w); });
    RunToCompletion<Color, Color, ColorOptions>("Color", {0, 0, 0, 0}, {1, 0.5f, 0.25f, 1},
                                                [](const Color& v) { EXPECT_FLOAT_EQ(0.25f, v.b); });
    RunToCompletion<ColorPair, ColorPair, ColorOptions>("ColorPair", ColorPair(),
                                                        ColorPair(Color{1, 1, 1, 1}, Color{0, 1, 0, 1}),
                                                        [](const ColorPair& v) { EXPECT_FLOAT_EQ(1.0f, v.second.g); });
    RunToCompletion<Rect, Rect, RectOptions>("Rect", Rect{0, 0, 1, 1}, Rect{2, 2, 4, 4},
                                             [](const Rect& v) { EXPECT_FLOAT_EQ(4.0f, v.m_Width); });
    // The stored values are angles in degrees while the animated value is a quaternion. A turn of
    // 90 about y gives y = sin(45°), about 0.7071; the absolute value is taken because q and -q
    // are the same rotation.
    RunToCompletion<Quaternion, Vector3, RotationOptions>("Euler", Quaternion{0, 0, 0, 1}, Vector3{0, 90, 0},
                                                          [](const Quaternion& v)
                                                          { EXPECT_NEAR(0.7071f, std::abs(v.y), 1e-3f); });
    TestQuaternionPlugin* quaternionPlugin = ro2ded::New<TestQuaternionPlugin>();
    // The end is a half turn about y, whose quaternion has y = 1 and w = 0.
    RunToCompletion<Quaternion, Quaternion, EmptyOptions>(
        "Quaternion", Quaternion{0, 0, 0, 1}, Quaternion{0, 1, 0, 0},
        [](const Quaternion& v) { EXPECT_FLOAT_EQ(1.0f, v.y); }, quaternionPlugin);
    RunToCompletion<Text, Text, TextOptions>("text", System::String::New(""), System::String::New("done"),
                                             [](Text const& v) { EXPECT_EQ("done", ro2ded::ToUtf8(v)); });
    RectOffset* from = RectOffset::RectOffsetConstruct(0, 0, 0, 0);
    RectOffset* to = RectOffset::RectOffsetConstruct(8, 0, 0, 0);
    RunToCompletion<RectOffsetRef, RectOffsetRef, EmptyOptions>(
        "RectOffset", from, to, [](RectOffsetRef const& v) { EXPECT_EQ(8, v->get_left()); });
    // Two legs, out to x = 1 and back to 0, so the expected last x is that of the second point.
    PointArray* offsets = PointArray::New(2);
    offsets->At(0) = {1, 0, 0};
    offsets->At(1) = {0, 0, 0};
    RunToCompletion<Vector3, PointArrayRef, PointListOptions>(
        "points", Vector3{0, 0, 0}, offsets, [](const Vector3& v) { EXPECT_FLOAT_EQ(0.0f, v.x); }, nullptr,
        [](Vector3ArrayTween* t)
        {
            // One duration per point; 0.5 + 0.5 matches the one-second length the tween is created
            // with.
            t->options.durations = System::ArrayOf<float>::New(2);
            t->options.durations->At(0) = 0.5f;
            t->options.durations->At(1) = 0.5f;
        });
}
TEST_F(TweeningGenericInstanceTest, CreationReusesAMatchingPooledTweenOrMakesOne)
{
    FakeTarget<float> f;
    // Makes new tweens poolable, without which the release below would drop the tween instead of
    // keeping it for reuse.
    TweenFactory::defaultPoolable = true;
    Instances::FloatTween* first =
        TweenFactory::CreateTyped<float, float, FloatOptions>(f.Reader(), f.Writer(), 1.0f, 1.0f);
    ASSERT_NE(nullptr, first);
    auto* plugin = first->plugin;
    TweenScheduler::Release(first, true);
    ASSERT_EQ(1, TweenScheduler::pooledValueTweenCount);
    // A Vector3 creation leaves the pooled float tween alone.
    FakeTarget<Vector3> v;
    Vector3Tween* other =
        TweenFactory::CreateTyped<Vector3, Vector3, VectorOptions>(v.Reader(), v.Writer(), Vector3{1, 1, 1}, 1.0f);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(1, TweenScheduler::pooledValueTweenCount);
    // The float one comes back set up anew with the defaults, its plug-in kept.
    TweenFactory::defaultEase = EaseKind::InCubic;
    // End value and duration differ from the first creation's 1 and 1, so values left over from
    // before would show in the checks below.
    Instances::FloatTween* again =
        TweenFactory::CreateTyped<float, float, FloatOptions>(f.Reader(), f.Writer(), 4.0f, 2.0f);
    EXPECT_EQ(first, again);
    EXPECT_EQ(0, TweenScheduler::pooledValueTweenCount);
    EXPECT_EQ(plugin, again->plugin);
    EXPECT_TRUE(again->alive);
    EXPECT_EQ(EaseKind::InCubic, again->ease);
    EXPECT_FLOAT_EQ(4.0f, again->finalValue);
    EXPECT_FLOAT_EQ(2.0f, again->loopDuration);
    // The Vector3 tween and the reused float one. The second float creation added no third.
    EXPECT_EQ(2, TweenScheduler::valueTweenCount);
}

TEST_F(TweeningGenericInstanceTest, AnEmptyPoolGrowsTheCapacityOneTweenBeforeItIsFull)
{
    for (int32_t verbosity : {0, 1})
    {
        SCOPED_TRACE(verbosity);
        // Clears the tweens of the previous round, so counting starts at 0 again. It also sets
        // verbosity to 0, so it must come before the assignment below.
        ResetLibraryState();
        TweenDebug::verbosity = verbosity;
        TweenScheduler::ConfigureCapacity(4, 2);
        LogCapture log;
        // These calls find counts of 0, 1 and 2, all short of the 3 at which the capacity grows.
        for (int32_t i = 0; i < 3; ++i)
            TweenScheduler::AcquireValueTween<float, float, FloatOptions>();
        EXPECT_EQ(4, TweenScheduler::valueTweenCapacity);
        // Count 3 = capacity - 1: grows by max(int(4 * 1.5), 200).
        TweenScheduler::AcquireValueTween<float, float, FloatOptions>();
        // int(4 * 1.5) is 6, so the minimum step of 200 wins and is added to the old capacity: 4 +
        // 200 = 204.
        EXPECT_EQ(204, TweenScheduler::valueTweenCapacity);
        EXPECT_EQ(2, TweenScheduler::sequenceCapacity);
        EXPECT_EQ(4, TweenScheduler::valueTweenCount);
        // The loop value doubles as the expected number of warnings: none at verbosity 0, one at
        // verbosity 1. Growth itself happens in both rounds.
        EXPECT_EQ(verbosity,
                  log.CountMessages("the capacity of 4/2 (value tweens/sequences) grew to 204/2", kLogTypeWarning));
    }
    // Puts the capacity back so the enlarged one does not carry over into later tests.
    TweenScheduler::RestoreDefaultCapacity();
}

TEST_F(TweeningGenericInstanceTest, QuaternionToQuaternionWithoutAPluginIsRefusedWithTwoErrors)
{
    FakeTarget<Quaternion> q;
    const Quaternion end{0, 1, 0, 0};
    {
        LogCapture log;
        // The extra parentheses keep the commas between the template arguments from being read as
        // separators of the macro's arguments.
        EXPECT_EQ(nullptr,
                  (TweenFactory::CreateTyped<Quaternion, Quaternion, EmptyOptions>(q.Reader(), q.Writer(), end, 1.0f)));
        EXPECT_EQ(2, log.CountMessages("", kLogTypeError));
    }
    // The fresh tween was not poolable: it is dropped.
    EXPECT_EQ(0, TweenScheduler::valueTweenCount);
    EXPECT_EQ(0, TweenScheduler::pooledValueTweenCount);
    EXPECT_EQ(0, TweenScheduler::activeCount);

    // A pooled tween of the triple that holds no plug-in goes back to the pool.
    QuaternionTween* pooled = TweenScheduler::AcquireValueTween<Quaternion, Quaternion, EmptyOptions>();
    // Set by hand, since the default is off after the fixture's reset and an unpoolable tween
    // would not reach the pool.
    pooled->poolable = true;
    TweenScheduler::Release(pooled, true);
    ASSERT_EQ(1, TweenScheduler::pooledValueTweenCount);
    {
        LogCapture log;
        EXPECT_EQ(nullptr,
                  (TweenFactory::CreateTyped<Quaternion, Quaternion, EmptyOptions>(q.Reader(), q.Writer(), end, 1.0f)));
    }
    EXPECT_EQ(1, TweenScheduler::pooledValueTweenCount);
    // Pooled tweens are part of this count. It stays at 1, so the refused creation took the pooled
    // tween and returned it instead of making another.
    EXPECT_EQ(1, TweenScheduler::valueTweenCount);
    EXPECT_EQ(0, TweenScheduler::activeCount);
}

TEST_F(TweeningGenericInstanceTest, SafeModeStartUpWithAThrowingReaderFailsButCountsAsStarted)
{
    FakeTarget<float> f;
    // The explicit float return type is needed because the lambda has no return statement and
    // would otherwise be deduced as void.
    Instances::FloatTween* t = TweenFactory::CreateTyped<float, float, FloatOptions>(
        ValueReader<float>::FromLambda([]() -> float { ro2ded::RaiseInvalidOperationException("gone"); }), f.Writer(),
        3.0f, 1.0f);
    ASSERT_NE(nullptr, t);
    // A marker value: finding 7 again after start-up shows that the failed read stored nothing.
    t->beginValue = 7.0f;
    EXPECT_FALSE(ValueTween::RunStartup(t));
    // The flag is set although start-up failed, so code that starts a tween only while the flag is
    // clear will not try again.
    EXPECT_TRUE(t->initialized);
    EXPECT_FLOAT_EQ(7.0f, t->beginValue);
    // With begin 7 and end 3 a computed delta would be -4; the 0 shows that start-up stopped
    // before that step.
    EXPECT_FLOAT_EQ(0.0f, t->deltaValue);
    // Without safe mode the reader's exception reaches the caller.
    TweenFactory::safeMode = false;
    // Cleared so that the check after the throw shows this call setting the flag, not the earlier
    // one.
    t->initialized = false;
    EXPECT_THROW(ValueTween::RunStartup(t), ro2ded::ManagedException);
    EXPECT_TRUE(t->initialized);
}

TEST_F(TweeningGenericInstanceTest, AThrowingOneArgumentHandlerIsAWarningInSafeMode)
{
    TweenIndexHandler* thrower =
        TweenIndexHandler::FromLambda([](int32_t) { ro2ded::RaiseInvalidOperationException("waypoint failed"); });
    {
        LogCapture log;
        // In safe mode the exception is swallowed, and the false result together with the logged
        // warning is how a failure is noticed.
        EXPECT_FALSE(TweenBase::InvokeValueHandler(thrower, 3));
        EXPECT_EQ(1, log.CountMessages("waypoint failed", kLogTypeWarning));
    }
    // Starts at a value the test never passes, so reading 4 proves the handler ran with its
    // argument.
    int32_t seen = -1;
    TweenIndexHandler* fine = TweenIndexHandler::FromLambda([&seen](int32_t i) { seen = i; });
    EXPECT_TRUE(TweenBase::InvokeValueHandler(fine, 4));
    EXPECT_EQ(4, seen);
    // A null handler fails as a raising one does, with the null-reference
    // message after the same lead-in.
    {
        LogCapture log;
        // The type argument must be given, as it cannot be deduced from nullptr. The integer and
        // the object instance are both called, hence the two warnings expected below.
        EXPECT_FALSE(TweenBase::InvokeValueHandler<int32_t>(nullptr, 6));
        EXPECT_FALSE(TweenBase::InvokeValueHandler<System::Object*>(nullptr, nullptr));
        EXPECT_EQ(2,
                  log.CountMessages("a tween handler raised an exception: Object reference not set", kLogTypeWarning));
    }
    TweenFactory::safeMode = false;
    EXPECT_THROW(TweenBase::InvokeValueHandler(thrower, 3), ro2ded::ManagedException);
    EXPECT_TRUE(TweenBase::InvokeValueHandler(fine, 5));
    // Outside safe mode a null handler raises to the caller too, as a null-reference exception and
    // not the handler's own kind.
    ExpectManagedRaise<System::NullReferenceException>([] { TweenBase::InvokeValueHandler<int32_t>(nullptr, 7); });
}
// The value callbacks exist once per animated value type (references share
// the object one): each closes by its type argument, and a type nothing
// animates has none.
TEST_F(TweeningGenericInstanceTest, ValueCallbacksCloseForEveryAnimatedValueType)
{
    // Opening the library's assembly defines its classes, as the runtime does.
    ASSERT_NE(nullptr, ro2ded::OpenAssembly(kAssembly));
    // Any closed instance leads to the shared generic definition; float is just a convenient one.
    RuntimeClass* reader = ro2ded::ClassOf<ValueReader<float>>()->genericDefinition;
    RuntimeClass* writer = ro2ded::ClassOf<ValueWriter<float>>()->genericDefinition;
    ASSERT_NE(nullptr, reader);
    ASSERT_NE(nullptr, writer);
    RuntimeClass* animated[] = {
        Of<ColorPair>(),     Of<double>(),  Of<int32_t>(),  Of<int64_t>(),  Of<System::Object*>(), Of<Text>(),
        Of<RectOffsetRef>(), Of<float>(),   Of<uint32_t>(), Of<uint64_t>(), Of<Color>(),           Of<Quaternion>(),
        Of<Rect>(),          Of<Vector2>(), Of<Vector3>(),  Of<Vector4>()};
    for (RuntimeClass* type : animated)
    {
        EXPECT_NE(nullptr, ro2ded::MakeGenericClass(reader, &type, 1)) << type->fullName;
        EXPECT_NE(nullptr, ro2ded::MakeGenericClass(writer, &type, 1)) << type->fullName;
    }
    // The counter-check: without it, a registry that closed the callbacks over any type at all
    // would pass the loop above.
    RuntimeClass* unanimated = Of<bool>();
    EXPECT_EQ(nullptr, ro2ded::MakeGenericClass(reader, &unanimated, 1));
}
} // namespace tweening_generic_instance_tests
