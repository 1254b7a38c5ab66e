// The binding runtime against a started script engine: CS.Call dispatch,
// object ids and maps, value conversion, delegates over script functions,
// the main-thread queue and script loading.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "game/JsBinding/JsbSelfHostedCache.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsScriptDelegates.h"
#include "game/JsRuntime/JsValueIO.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/AudioClip.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/ChildTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace js_runtime_tests
{
struct Counter : System::Object
{
    int32_t value = 0;
    static void DefineClass(ro2ded::ClassBuilder<Counter>& c) { c.Name("Assembly-CSharp.dll", "", "JsrCounter"); }
};

// An enumerator over nothing, for the mirror of managed enumerators.
struct Empty : System::Object
{
    bool MoveNextImpl() { return false; }
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<Empty>& c)
    {
        using System::Collections::IEnumerator;
        c.Name("Assembly-CSharp.dll", "", "JsrEmpty")
            .Implements<IEnumerator>()
            .Override(IEnumerator::MoveNextSlot, &Empty::MoveNextImpl)
            .Override(IEnumerator::get_CurrentSlot, &Empty::get_CurrentImpl)
            .Override(IEnumerator::ResetSlot, &Empty::ResetImpl);
    }
};

// A generic class and a generic method that scripts reach by reflection.
template <typename T> struct Box : System::Object
{
    T value{};
    static inline int defaultConstructions = 0;
    Box() { ++defaultConstructions; }
    explicit Box(T v) : value(v) {}
    T get_Value() { return value; }
    void set_Value(T v) { value = v; }
    // Bump(ref int by): value += by; by = value.
    void Bump(int32_t& by)
    {
        if constexpr (std::is_same_v<T, int32_t>)
        {
            value += by;
            by = value;
        }
    }
    static void DefineClass(ro2ded::ClassBuilder<Box>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "JsrBox`1")
            .template GenericArguments<T>()
            .template Constructor<T>()
            .Method("get_Value", &Box::get_Value)
            .Method("set_Value", &Box::set_Value)
            .Method("Bump", &Box::Bump);
    }
};

struct Names : System::Object
{
    template <typename T> static System::String* NameOf(int32_t times)
    {
        return System::String::New(std::string(ro2ded::ClassOf<std::remove_pointer_t<T>>()->fullName) + "x" +
                                   std::to_string(times));
    }
    static inline int32_t resets = 0;
    static void Reset() { ++resets; }
    static void DefineClass(ro2ded::ClassBuilder<Names>& c)
    {
        c.Name("Assembly-CSharp.dll", "JsrGame", "JsrNames")
            .GenericMethod<int32_t>("NameOf", &Names::NameOf<int32_t>)
            .GenericMethod<System::String*>("NameOf", &Names::NameOf<System::String*>)
            .Method("Reset", &Names::Reset);
    }
};

// A type the excluded-type list names: hidden from scripts, not from the
// managed code that invokes its static methods by name.
struct Hidden : System::Object
{
    static inline int32_t resets = 0;
    static void Reset() { ++resets; }
    static void DefineClass(ro2ded::ClassBuilder<Hidden>& c)
    {
        c.Name("Assembly-CSharp.dll", "Hidden", "Type").Method("Reset", &Hidden::Reset);
    }
};

struct Pair
{
    int32_t a;
    int32_t b;
    static void DefineClass(ro2ded::ClassBuilder<Pair>& c) { c.Name("Assembly-CSharp.dll", "", "JsrPair"); }
};

// Member callbacks written the way the generated ones read and write.
bool Twice(JsCallContext&, int32_t argc)
{
    if (argc != 1)
        ro2ded::RaiseArgumentException("argument count");
    WriteResult<int32_t>(0, ReadArg<int32_t>(0) * 2);
    return true;
}
bool NewCounter(JsCallContext&, int32_t argc)
{
    const int32_t id = JsNativeApi::GetObjectId(0);
    JsNativeApi::AttachFinalizer(id);
    if (argc != 1)
        ro2ded::RaiseArgumentException("argument count");
    JsRuntime::AddObjectMapping(id, ro2ded::New<Counter>(), false);
    return true;
}
void CounterValue(JsCallContext& context)
{
    if (context.isGet)
    {
        auto* self = static_cast<Counter*>(context.Receiver(ro2ded::ClassOf<Counter>()));
        return WriteResult<int32_t>(0, self->value);
    }
    const int32_t v = ReadArg<int32_t>(0);
    static_cast<Counter*>(context.Receiver(ro2ded::ClassOf<Counter>()))->value = v;
}
// AddTo(ref int total): total += value.
bool AddTo(JsCallContext& context, int32_t argc)
{
    if (argc != 1)
        ro2ded::RaiseArgumentException("argument count");
    const int32_t at = JsNativeApi::GetArgIndex();
    int32_t total = ReadArg<int32_t>(1);
    total += static_cast<Counter*>(context.Receiver(ro2ded::ClassOf<Counter>()))->value;
    JsNativeApi::SetArgIndex(at);
    WriteResult<int32_t>(1, total);
    return true;
}
// Pushes the given counter, or a fresh Pair, to the script.
Counter* g_counter = nullptr;
bool PushCounter(JsCallContext&, int32_t)
{
    WriteResult<Counter*>(0, g_counter);
    return true;
}
bool PushPair(JsCallContext&, int32_t)
{
    WriteResult<Pair>(0, Pair{1, 2});
    return true;
}
bool AnyValue(JsCallContext&, int32_t)
{
    System::Object* v = JsRuntime::GetAnyValueArg(0);
    JsRuntime::PushValueToJs(0, v);
    return true;
}
System::Action<int32_t>* g_action = nullptr;
// Globals are scanned by the collector: what a test holds here stays alive.
JsObjectHandle* g_handles[2] = {};
System::Predicate<System::Object*>* g_predicate = nullptr;
bool TakeAction(JsCallContext&, int32_t)
{
    g_action = ReadArg<System::Action<int32_t>*>(0);
    return true;
}
bool TakePredicate(JsCallContext&, int32_t)
{
    g_predicate = ReadDelegateArg<System::Predicate<System::Object*>>(0);
    return true;
}
bool ReturnAction(JsCallContext&, int32_t)
{
    WriteResult<System::Action<int32_t>*>(0, g_action);
    return true;
}

// Reverses a string array; a null array comes back as an empty one.
bool Reverse(JsCallContext&, int32_t)
{
    auto* in = ReadArg<System::ArrayOf<System::String*>*>(0);
    System::ArrayOf<System::String*>* out = nullptr;
    if (in != nullptr)
    {
        out = System::ArrayOf<System::String*>::New(in->get_Length());
        for (int32_t i = 0; i < in->get_Length(); ++i)
            out->Data()[i] = in->Data()[in->get_Length() - 1 - i];
    }
    WriteResult<System::ArrayOf<System::String*>*>(0, out);
    return true;
}
Empty* g_empty = nullptr;
// The name of the type a script names, or "null".
bool TypeName(JsCallContext&, int32_t)
{
    System::Type* type = ReadArg<System::Type*>(0);
    RuntimeClass* klass = System::Type::GetClass(type);
    WriteResult<System::String*>(0, System::String::New(klass ? klass->fullName : "null"));
    return true;
}
bool PushEmpty(JsCallContext&, int32_t)
{
    WriteResult<Empty*>(0, g_empty);
    return true;
}

const char* const kBoxCtorTypes[] = {"T"};
JsMemberSignature g_boxCtor{".ctor", "JsrBox`1", kBoxCtorTypes, 1};
const char* const kBoxValueTypes[] = {"T"};
JsMemberSignature g_boxValue{"Value", "JsrBox`1", kBoxValueTypes, 0};
const char* const kBumpTypes[] = {"ref int"};
JsMemberSignature g_bump{"Bump", "JsrBox`1", kBumpTypes, 1};
const char* const kNameOfTypes[] = {"int"};
JsMemberSignature g_nameOf{"NameOf", "JsrGame.JsrNames", kNameOfTypes, 1, 1, true};
bool NewBox(JsCallContext&, int32_t argc)
{
    return JsRuntime::ConstructReflected(g_boxCtor, argc);
}
void BoxValue(JsCallContext& context)
{
    JsRuntime::AccessReflectedProperty(context, g_boxValue, true);
}
bool Bump(JsCallContext& context, int32_t argc)
{
    return JsRuntime::CallReflectedMethod(context, g_bump, argc);
}
bool NameOf(JsCallContext& context, int32_t argc)
{
    return JsRuntime::CallReflectedMethod(context, g_nameOf, argc);
}

void DefineTestClasses()
{
    ro2ded::DefineClasses<Names, Hidden, Box<int32_t>, Box<System::String*>>();
}

void Done(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsRuntimeTest : public ::testing::Test
{
protected:
    // The runtime logs through the engine's managed log calls.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        js_test_data::WriteLists("[\"Hidden.Type\"]", "{\"Hud\": \"HudBehaviour\"}");
        JsRuntime::Init(&Done);
        JsClassCallbacks counter;
        counter.typeOf = &ro2ded::ClassOf<Counter>;
        counter.properties = {&CounterValue};
        counter.constructors = {{&NewCounter, ".ctor"}};
        counter.methods = {{&Twice, "Twice"},
                           {&AddTo, "AddTo"},
                           {&PushCounter, "Push"},
                           {&PushPair, "PushPair"},
                           {&AnyValue, "Any"},
                           {&TakeAction, "TakeAction"},
                           {&TakePredicate, "TakePredicate"},
                           {&ReturnAction, "ReturnAction"},
                           {&Reverse, "Reverse"},
                           {&PushEmpty, "PushEmpty"},
                           {&Bump, "Bump"},
                           {&NameOf, "NameOf"},
                           {&TypeName, "TypeName"}};
        counter.constructors.push_back({&NewBox, ".ctor"});
        counter.properties.push_back(&BoxValue);
        const std::string slot = std::to_string(JsRuntime::registeredClasses().size());
        JsRuntime::registeredClasses().push_back(counter);
        // The game assembly opened, as the scripting manager opens it: type
        // names resolve among its classes.
        ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineTestClasses);
        ro2ded::OpenAssembly("Assembly-CSharp.dll");
        Eval("function JsrCounter() {} function JsrPair() {} var slot = " + slot +
             "; function call(op, i, s) { return CS.Call.apply(null, [op, slot, i, s].concat([].slice.call(arguments, "
             "3))); }");
    }
    void TearDown() override { JsRuntime::Shutdown(); }

    static bool Eval(const std::string& source)
    {
        return JsNativeApi::EvaluateScript(Bytes(source), static_cast<int32_t>(source.size()),
                                           System::String::New("test.js")) == 1;
    }
    static System::ArrayOf<uint8_t>* Bytes(const std::string& text)
    {
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
        std::memcpy(bytes->Data(), text.data(), text.size());
        return bytes;
    }
    static double Number(const std::string& expression)
    {
        EXPECT_TRUE(Eval("var __n = (" + expression + ");"));
        JsNativeApi::GetProperty(0, System::String::New("__n"));
        return JsNativeApi::GetDouble(3);
    }
    static std::string Text(const std::string& expression)
    {
        EXPECT_TRUE(Eval("var __t = String(" + expression + ");"));
        JsNativeApi::GetProperty(0, System::String::New("__t"));
        System::String* s = JsNativeApi::GetString(3);
        return s ? s->ToUtf8() : std::string();
    }
};

TEST_F(JsRuntimeTest, StaticMethodConstructorPropertyAndRefParameter)
{
    EXPECT_EQ(42, Number("call(4, 0, true, 21)"));
    EXPECT_EQ(7, Number("(function(){ var o = new JsrCounter(); call(5, 0, true, o);"
                        " call(3, 0, false, o, 7); return call(2, 0, false, o); })()"));
    EXPECT_EQ(12, Number("(function(){ var o = new JsrCounter(); call(5, 0, true, o); call(3, 0, false, o, 7);"
                         " var r = {Value: 5}; call(4, 1, false, o, r); return r.Value; })()"));
}

TEST_F(JsRuntimeTest, FaultsReachTheScriptAsErrors)
{
    struct Case
    {
        const char* call;
        std::string text;
    } cases[] = {
        {"CS.Call(4, slot + 1, 0, true, 1)",
         "no bound class in slot " + std::to_string(JsRuntime::registeredClasses().size())},
        {"CS.Call(6, slot, 0, true)", "unknown operation 6"},
        {"CS.Call(4, slot, 0, false)", "needs a receiver"},
        {"CS.Call(4, slot, 0, true, 1, 2)", "argument count"},
        {"CS.Call(4, slot, 99, true)", "IndexOutOfRange"},
    };
    for (const Case& c : cases)
        EXPECT_NE(std::string::npos,
                  Text(std::string("(function(){ try { ") + c.call + "; return 'none'; } catch (e) { return e; } })()")
                      .find(c.text))
            << c.call;
}

TEST_F(JsRuntimeTest, ClassInstancesKeepOneMirrorStructsGetNewOnes)
{
    g_counter = ro2ded::New<Counter>();
    EXPECT_EQ(1, Number("call(4, 2, true) === call(4, 2, true) ? 1 : 0"));
    EXPECT_EQ(0, Number("call(4, 3, true) === call(4, 3, true) ? 1 : 0"));
    EXPECT_NE(0, JsRuntime::FindJsObjectId(g_counter));
    g_counter = nullptr;
}

// The overlay counts the id map's entries by their target's type (a handle
// under its weak reference); boxed structs are no class entries.
TEST_F(JsRuntimeTest, StatisticsCountTheIdMapByTargetType)
{
    g_counter = ro2ded::New<Counter>();
    Eval("var kept = [call(4, 2, true), call(4, 2, true), call(4, 3, true), call(4, 3, true), {}];");
    JsNativeApi::GetProperty(0, System::String::New("kept"));
    const int32_t kept = JsNativeApi::GetObjectId(3);
    JsNativeApi::GetElement(kept, 4);
    g_handles[0] = ro2ded::New<JsObjectHandle>(JsNativeApi::GetObjectId(3), false);

    const JsStatisticsLabels labels = JsEngineHost::StatisticsLabels(17);
    EXPECT_EQ(0u, labels.counters.find("CS.Call calls last frame: 17\n")) << labels.counters;
    EXPECT_NE(std::string::npos, labels.counters.find("Objects by id: 4\n")) << labels.counters;
    EXPECT_NE(std::string::npos, labels.counters.find("Ids by object: 2\n")) << labels.counters;
    const std::string weak = std::string(ro2ded::ClassOf<System::WeakReference>()->fullName) + ": 1";
    const std::vector<std::string> scrolled(labels.scrolled.begin() + 3, labels.scrolled.end());
    std::vector<std::string> expected = {"JsrCounter: 1", "JsrPair: 2", weak};
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(6u, labels.scrolled.size());
    EXPECT_EQ("Class entries: 2", labels.scrolled[0]);
    EXPECT_EQ(0u, labels.scrolled[1].find("Native values: "));
    EXPECT_EQ(0u, labels.scrolled[2].find("Next native id: "));
    EXPECT_EQ(expected, scrolled);
    g_counter = nullptr;
    g_handles[0] = nullptr;
}

TEST_F(JsRuntimeTest, AnyValueKeepsDoublePrecision)
{
    EXPECT_EQ(16777217.0, Number("call(4, 4, true, 16777217)"));
    EXPECT_EQ(0.1, Number("call(4, 4, true, 0.1)"));
    EXPECT_EQ("abc", Text("call(4, 4, true, 'abc')"));
}

TEST_F(JsRuntimeTest, ScriptFunctionsBecomeOneDelegatePerType)
{
    Eval("var seen = 0; function f(x) { seen += x; return x > 1; }"
         "call(4, 5, true, f); var first = 1; call(4, 6, true, f);");
    ASSERT_NE(nullptr, g_action);
    ASSERT_NE(nullptr, g_predicate);
    g_action->Invoke(5);
    EXPECT_EQ(5, Number("seen"));
    EXPECT_TRUE(g_predicate->Invoke(ro2ded::Box<int32_t>(3)));
    auto* again = g_action;
    Eval("call(4, 5, true, f);");
    EXPECT_EQ(again, g_action);
    // Handed back to the script, the delegate is the function itself.
    EXPECT_EQ(1, Number("call(4, 7, true) === f ? 1 : 0"));
    g_action = nullptr;
    g_predicate = nullptr;
}

System::ArrayOf<System::Object*>* g_otherDelegates = nullptr;

// A script function's delegate handed back to scripts is found by its own
// entry, however many other functions have delegates: it becomes the
// function itself, and a managed delegate over none stays a mirror.
TEST_F(JsRuntimeTest, ADelegateHandedBackFindsItsFunctionWithoutWalkingTheOthers)
{
    Eval("function f(x) {} call(4, 5, true, f);");
    ASSERT_NE(nullptr, g_action);
    const int32_t id = JsRuntime::FindFunctionIdForDelegate(g_action);
    ASSERT_NE(0, id);
    constexpr int32_t kOthers = 20000;
    g_otherDelegates = System::ArrayOf<System::Object*>::New(kOthers);
    for (int32_t other = 1; other <= kOthers; ++other)
    {
        auto* d = System::Action<int32_t>::FromLambda([](int32_t) {});
        g_otherDelegates->Data()[other - 1] = d;
        JsRuntime::AddFunctionDelegate(id + other * (other % 2 == 0 ? 1 : -1), d);
    }
    const uint64_t visited = JsRuntime::delegateEntriesVisited;
    for (int call = 0; call < 100; ++call)
        ASSERT_EQ(1, Number("call(4, 7, true) === f ? 1 : 0"));
    EXPECT_LE(JsRuntime::delegateEntriesVisited - visited, 100u * 2);
    EXPECT_EQ(id + 2,
              JsRuntime::FindFunctionIdForDelegate(static_cast<System::Delegate*>(g_otherDelegates->Data()[1])));
    // A delegate over no script function is not taken for one.
    g_action = System::Action<int32_t>::FromLambda([](int32_t) {});
    EXPECT_EQ(0, JsRuntime::FindFunctionIdForDelegate(g_action));
    for (int32_t other = 1; other <= kOthers; ++other)
        JsRuntime::RemoveFunctionDelegate(id + other * (other % 2 == 0 ? 1 : -1));
    EXPECT_EQ(0, JsRuntime::FindFunctionIdForDelegate(static_cast<System::Delegate*>(g_otherDelegates->Data()[1])));
    g_otherDelegates = nullptr;
    g_action = nullptr;
}

// A delegate collected while its script function is still held is replaced
// by the next one made for it: one error, then the new delegate is found.
TEST_F(JsRuntimeTest, CollectedScriptDelegateIsReplacedByTheNextOne)
{
    Eval("var hits = 0; function h(x) { hits += x; }");
    Eval("call(4, 5, true, h);");
    ASSERT_NE(nullptr, g_action);
    const int32_t id = JsRuntime::FindFunctionIdForDelegate(g_action);
    ASSERT_NE(0, id);
    auto entry = JsRuntime::functionDelegates().find({id, ro2ded::ClassOf<System::Action<int32_t>>()});
    ASSERT_NE(JsRuntime::functionDelegates().end(), entry);
    auto* old = g_action;
    entry->second->set_Target(nullptr); // as the collector would leave it

    LogCapture log;
    Eval("call(4, 5, true, h);");
    auto* fresh = g_action;
    EXPECT_NE(old, fresh);
    Eval("call(4, 5, true, h);");
    EXPECT_EQ(fresh, g_action);
    EXPECT_EQ(1, log.CountMessages("was collected", kLogTypeError));
    fresh->Invoke(2);
    EXPECT_EQ(2, Number("hits"));

    // A handle without a script object gives no delegate.
    EXPECT_EQ(nullptr, MakeScriptDelegate<System::Action<int32_t>>(ro2ded::New<JsObjectHandle>(0, false)));
    g_action = nullptr;
}

// Releasing a script function drops its delegates of every type and looks
// at those alone, however many other functions have delegates.
TEST_F(JsRuntimeTest, ReleasingAFunctionLooksOnlyAtItsOwnDelegates)
{
    Eval("function f(x) { return x > 1; } call(4, 5, true, f); call(4, 6, true, f);");
    ASSERT_NE(nullptr, g_action);
    ASSERT_NE(nullptr, g_predicate);
    const int32_t id = JsRuntime::FindFunctionIdForDelegate(g_action);
    ASSERT_NE(0, id);
    // Other functions' entries on both sides of the released one.
    for (int32_t other = 1; other <= 20000; ++other)
        JsRuntime::AddFunctionDelegate(id + other * (other % 2 == 0 ? 1 : -1), g_action);
    const size_t entries = JsRuntime::functionDelegates().size();
    const uint64_t visited = JsRuntime::delegateEntriesVisited;
    JsRuntime::RemoveFunctionDelegate(id);
    EXPECT_LE(JsRuntime::delegateEntriesVisited - visited, 3u);
    EXPECT_EQ(entries - 2, JsRuntime::functionDelegates().size());
    EXPECT_EQ(nullptr, JsRuntime::GetFunctionDelegate(id, ro2ded::ClassOf<System::Action<int32_t>>()));
    EXPECT_EQ(nullptr, JsRuntime::GetFunctionDelegate(id, ro2ded::GetObjectClass(g_predicate)));
    EXPECT_EQ(g_action, JsRuntime::GetFunctionDelegate(id + 2, ro2ded::ClassOf<System::Action<int32_t>>()));
    EXPECT_EQ(g_action, JsRuntime::GetFunctionDelegate(id - 1, ro2ded::ClassOf<System::Action<int32_t>>()));
    for (int32_t other = 1; other <= 20000; ++other)
        JsRuntime::RemoveFunctionDelegate(id + other * (other % 2 == 0 ? 1 : -1));
    g_action = nullptr;
    g_predicate = nullptr;
}

// The audio kit calls a clip's sample reader on its mixer thread: a reader
// over a script function must not run the script there, where the engine is
// not safe to enter.
TEST_F(JsRuntimeTest, AScriptDelegateCalledFromAnotherThreadDoesNotRunTheScript)
{
    Eval("var fills = 0; function fill(data) { fills += 1; }");
    JsObjectHandle* handle =
        JsRuntime::FunctionHandleFor(JsNativeApi::GetFunctionProperty(0, System::String::New("fill")));
    g_handles[0] = handle;
    auto* reader = MakeScriptDelegate<DazazEngine::AudioClip::PCMReaderCallback>(handle);
    ASSERT_NE(nullptr, reader);
    LogCapture log;
    std::thread mixer([&] { reader->Invoke(nullptr); });
    mixer.join();
    EXPECT_EQ(0, Number("fills"));
    EXPECT_EQ(1, log.CountMessages("called from another thread than the script engine's", kLogTypeError));
    reader->Invoke(nullptr);
    EXPECT_EQ(1, Number("fills"));
    g_handles[0] = nullptr;
}

TEST_F(JsRuntimeTest, CallsByIdsAndNames)
{
    Eval("var got = []; function g() { got.push(arguments.length); } var notFn = 3;");
    JsCallContext& cx = JsRuntime::callContext();
    EXPECT_FALSE(cx.CallJsFunction(0, -1));
    EXPECT_FALSE(cx.CallJsFunctionByName(0, System::String::New("notFn")));
    EXPECT_TRUE(cx.CallJsFunctionByName(0, System::String::New("g"), ro2ded::Box<int32_t>(1)));
    EXPECT_TRUE(cx.CallJsFunctionWithArgs(0, JsNativeApi::GetFunctionProperty(0, System::String::New("g")),
                                          System::ArrayOf<System::Object*>::New(0)));
    EXPECT_TRUE(cx.CallJsFunctionWithValue<System::String*>(
        0, JsNativeApi::GetFunctionProperty(0, System::String::New("g")), nullptr));
    EXPECT_EQ("1,0,1", Text("got"));
}

TEST_F(JsRuntimeTest, HandlesShareAnIdAndSessionsGuardReleases)
{
    Eval("var plain = {};");
    JsNativeApi::GetProperty(0, System::String::New("plain"));
    const int32_t objectId = JsNativeApi::GetObjectId(3);
    ASSERT_NE(0, objectId);
    g_handles[0] = ro2ded::New<JsObjectHandle>(objectId, false);
    EXPECT_EQ(g_handles[0], JsRuntime::GetObjectById(objectId));
    g_handles[1] = ro2ded::New<JsObjectHandle>(objectId, false);
    EXPECT_EQ(g_handles[1], JsRuntime::GetObjectById(objectId));
    JsObjectHandle::Release(false, objectId, JsRuntime::sessionId);
    EXPECT_NE(nullptr, JsRuntime::GetObjectById(objectId));
    // A release from an ended session leaves the mapping alone.
    JsRuntime::RemoveObjectMapping(objectId, JsRuntime::sessionId + 7);
    EXPECT_NE(nullptr, JsRuntime::GetObjectById(objectId));
    JsObjectHandle::Release(false, objectId, JsRuntime::sessionId);
    EXPECT_EQ(0u, JsRuntime::objectsById().count(objectId));
    g_handles[0] = g_handles[1] = nullptr;
}

TEST_F(JsRuntimeTest, HandleFinalizedDuringShutdownPostsNothing)
{
    JsNativeApi::GetProperty(0, System::String::New("JsrCounter"));
    auto* handle = ro2ded::New<JsObjectHandle>(JsNativeApi::GetObjectId(3), false);
    JsMainThreadQueue::RunQueuedActions();
    JsRuntime::shuttingDown = true;
    handle->FinalizeImpl();
    EXPECT_FALSE(JsMainThreadQueue::HasQueuedActions());
    JsRuntime::shuttingDown = false;
    handle->FinalizeImpl();
    EXPECT_TRUE(JsMainThreadQueue::HasQueuedActions());
    JsMainThreadQueue::RunQueuedActions();
}

TEST_F(JsRuntimeTest, AThrowingQueuedActionRunsTheOthersOnce)
{
    int runs = 0;
    JsMainThreadQueue::QueueOnMainThread([&] { ++runs; });
    JsMainThreadQueue::QueueOnMainThread([] { throw std::runtime_error("boom"); });
    JsMainThreadQueue::QueueOnMainThread([&] { ++runs; });
    JsMainThreadQueue::RunQueuedActions();
    JsMainThreadQueue::RunQueuedActions();
    EXPECT_EQ(2, runs);
    EXPECT_FALSE(JsMainThreadQueue::HasQueuedActions());
}

TEST_F(JsRuntimeTest, RequireRunsOnceVerifiesAndRetriesMissing)
{
    const auto dir = std::filesystem::temp_directory_path() / ("jsr_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scripts");
    std::ofstream(dir / "Scripts" / "a.js") << "var aRuns = (typeof aRuns === 'number' ? aRuns : 0) + 1;";
    std::ofstream(dir / "outside.js") << "var outsideRan = 1;";
    JsScriptPaths::dataPath = dir.string();
    EXPECT_TRUE(JsRuntime::RequireScript(System::String::New("a")));
    EXPECT_TRUE(Eval("CS.require('a');"));
    EXPECT_EQ(1, Number("aRuns"));
    EXPECT_FALSE(JsRuntime::RequireScript(System::String::New("missing")));
    EXPECT_FALSE(JsRuntime::RequireScript(System::String::New("missing")));
    EXPECT_FALSE(JsRuntime::RequireScript(System::String::New((dir / "outside.js").string())));
    EXPECT_EQ("undefined", Text("typeof outsideRan"));
    js_test_data::WriteLists("[]", "{}");
    std::filesystem::remove_all(dir);
}

// Script files are read whole whatever their size against the read chunk: a
// byte lost or doubled at a chunk's border shows in the text's length and
// its last character.
TEST_F(JsRuntimeTest, ScriptFilesAreReadWholeAtEverySize)
{
    const auto dir = std::filesystem::temp_directory_path() / ("jsr_sizes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scripts");
    JsScriptPaths::dataPath = dir.string();
    const size_t kTextSizes[] = {0, 1, 65536 - 24, 65536 - 23, 65536, 3 * 65536 + 7, 600000};
    for (size_t size : kTextSizes)
    {
        const std::string name = "sized" + std::to_string(size);
        // "var read = '" + text + "';" with the text ending in 'z'.
        std::string text(size, 'a');
        if (size > 0)
            text.back() = 'z';
        std::ofstream(dir / "Scripts" / (name + ".js")) << "var read = '" << text << "';";
        ASSERT_TRUE(JsRuntime::RequireScript(System::String::New(name))) << size;
        EXPECT_EQ(std::to_string(size), Text("read.length")) << size;
        EXPECT_EQ(size > 0 ? "z" : "", Text("read.slice(-1)")) << size;
    }
    js_test_data::WriteLists("[]", "{}");
    std::filesystem::remove_all(dir);
}

// A script file's bytes are read for its one run: once it ran they go back
// to the managed heap, where the next allocations take them, instead of
// waiting there for a collection (the game's glue is two megabytes, read
// while the first scene loads, before the first collection).
TEST_F(JsRuntimeTest, AScriptFilesBytesGoBackToTheHeapOnceItRan)
{
    const auto dir = std::filesystem::temp_directory_path() / ("jsr_freed_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scripts");
    JsScriptPaths::dataPath = dir.string();
    constexpr size_t kScriptBytes = 4u << 20;
    {
        std::ofstream file(dir / "Scripts" / "large.js");
        file << "var largeRan = 1;\n//";
        file << std::string(kScriptBytes, 'x');
    }
    ro2ded::DisableCollection();
    const int64_t before = ro2ded::GetUsedHeapBytes();
    const bool ran = JsRuntime::RequireScript(System::String::New("large"));
    const int64_t grown = ro2ded::GetUsedHeapBytes() - before;
    ro2ded::EnableCollection();
    EXPECT_TRUE(ran);
    EXPECT_EQ(1, Number("largeRan"));
    EXPECT_LT(grown, static_cast<int64_t>(kScriptBytes / 4));
    js_test_data::WriteLists("[]", "{}");
    std::filesystem::remove_all(dir);
}

// A folder or FIFO where a script is expected: a line naming it, no
// exception and no blocked read; the loader goes on with the next script.
TEST_F(JsRuntimeTest, ScriptPathsThatAreNotFilesAreRefusedByName)
{
    const auto dir = std::filesystem::temp_directory_path() / ("jsr_special_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scripts" / "folder.js");
    ASSERT_EQ(0, ::mkfifo((dir / "Scripts" / "pipe.js").c_str(), 0644));
    std::ofstream(dir / "Scripts" / "fine.js") << "var fineRan = 1;";
    JsScriptPaths::dataPath = dir.string();
    struct Case
    {
        const char* name;
        std::string line;
    } cases[] = {
        {"folder", (dir / "Scripts" / "folder.js").string() + " is a folder, not a script file"},
        {"pipe", (dir / "Scripts" / "pipe.js").string() + " is not a regular file"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(JsRuntime::RequireScript(System::String::New(c.name)));
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError)) << c.name;
        EXPECT_EQ(1, log.CountMessages(std::string(c.name) + ": the script could not be read", kLogTypeError));
    }
    EXPECT_TRUE(JsRuntime::RequireScript(System::String::New("fine")));
    EXPECT_EQ(1, Number("fineRan"));
    js_test_data::WriteLists("[]", "{}");
    std::filesystem::remove_all(dir);
}

TEST_F(JsRuntimeTest, TypeNamesResolveOnceAndEmptyNamesGiveNull)
{
    RuntimeClass* fallback = ro2ded::ClassOf<Counter>();
    EXPECT_EQ(nullptr, JsRuntime::GetTypeByName(System::String::New(""), fallback));
    EXPECT_EQ(nullptr, JsRuntime::GetTypeByName(nullptr, fallback));
    EXPECT_EQ(ro2ded::ClassOf<System::String>(),
              JsRuntime::GetTypeByName(System::String::New("System.String"), nullptr));
    // The cache lives as long as the process, and other tests resolve names
    // too: a name nothing looked up before shows the first scan.
    static int run = 0;
    const std::string missing = "No.Such.Type.Seen" + std::to_string(++run);
    const int32_t scans = JsRuntime::typeNameScans;
    EXPECT_EQ(fallback, JsRuntime::GetTypeByName(System::String::New(missing), fallback));
    EXPECT_EQ(fallback, JsRuntime::GetTypeByName(System::String::New(missing), fallback));
    EXPECT_EQ(scans + 1, JsRuntime::typeNameScans);
}

TEST_F(JsRuntimeTest, PrecompiledScriptsRunFromTheScriptFolder)
{
    const auto scripts = js_test_data::Folder() / "Scripts";
    const auto source = js_test_data::Folder() / "compiled.js";
    std::ofstream(source) << "var compiledRan = 40 + 2;";
    const std::string command =
        std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + source.string() + " " + (scripts / "compiled.jsc").string();
    ASSERT_EQ(0, std::system(command.c_str()));
    JsRuntime::usePrecompiledScripts = true;
    EXPECT_TRUE(JsRuntime::RequireScript(System::String::New("compiled")));
    JsRuntime::usePrecompiledScripts = false;
    EXPECT_EQ(42, Number("compiledRan"));
}

// A precompiled script's bytes go back to the managed heap once it ran, and
// the engine reads them where they are while decoding: what it made of them
// must hold nothing of them. The tool stores the source compressed (the form
// is smaller than the source text), so the functions compiled on their first
// call and a function's text come from the compressed copy the engine made.
// The next array of their size takes the freed block; garbage written there
// changes neither a function compiled on its first call, nor a string, nor a
// function's text.
TEST_F(JsRuntimeTest, APrecompiledScriptKeepsNothingOfItsBytesOnceItRan)
{
    const auto scripts = js_test_data::Folder() / "Scripts";
    const auto source = js_test_data::Folder() / "kept.js";
    {
        std::ofstream out(source);
        out << "function outer(n) { function inner(k) { return k * 3 + 1; } return inner(n) + 'x'; }\n"
               "var keptText = 'a string the script owns';\n";
        for (int i = 0; i < 400; ++i)
            out << "// step" << i << " doubles its value and adds its own number to it.\n"
                << "function step" << i << "(value) { var doubled = value * 2; return doubled + " << i << "; }\n";
    }
    const auto compiled = scripts / "kept.jsc";
    const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + source.string() + " " + compiled.string();
    ASSERT_EQ(0, std::system(command.c_str()));
    EXPECT_LT(std::filesystem::file_size(compiled), std::filesystem::file_size(source));
    const auto size = static_cast<int32_t>(std::filesystem::file_size(compiled));
    JsRuntime::usePrecompiledScripts = true;
    EXPECT_TRUE(JsRuntime::RequireScript(System::String::New("kept")));
    JsRuntime::usePrecompiledScripts = false;
    auto* reused = System::ArrayOf<uint8_t>::New(size);
    std::memset(reused->Data(), 0xCD, static_cast<size_t>(size));
    EXPECT_EQ("43x", Text("outer(14)"));
    EXPECT_EQ(1399, Number("step399(500)"));
    EXPECT_EQ("a string the script owns", Text("keptText"));
    EXPECT_NE(std::string::npos, Text("outer.toString()").find("return k * 3 + 1;"));
    EXPECT_EQ("function step399(value) { var doubled = value * 2; return doubled + 399; }", Text("step399.toString()"));
}

// A precompiled script reaches the engine only as the tool signed it: the
// loader's require of a form with a changed byte, without its signature or
// signed with another key fails with one line naming the script, and runs
// nothing of it; the tool's own form runs.
TEST_F(JsRuntimeTest, APrecompiledScriptRunsOnlyAsThisBuildSignedIt)
{
    using Bytes = std::vector<uint8_t>;
    const auto scripts = js_test_data::Folder() / "Scripts";
    const auto source = js_test_data::Folder() / "signed.js";
    std::ofstream(source) << "var signedRuns = (typeof signedRuns === 'number' ? signedRuns : 0) + 1;\n";
    const auto compiled = scripts / "signed.jsc";
    const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + source.string() + " " + compiled.string();
    ASSERT_EQ(0, std::system(command.c_str()));
    Bytes tool;
    {
        std::ifstream in(compiled, std::ios::binary);
        tool.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(tool.size(), codesign::kSignatureBytes);
    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> change;
    } cases[] = {
        {"a byte of its engine part changed", [](Bytes& b) { b[b.size() / 3] ^= 0x08; }},
        {"without its signature", [](Bytes& b) { b.resize(b.size() - codesign::kSignatureBytes); }},
        {"signed again with another key",
         [](Bytes& b)
         {
             b.resize(b.size() - codesign::kSignatureBytes);
             codesign::Signer::Generate().Append(b);
         }},
    };
    JsRuntime::usePrecompiledScripts = true;
    for (const Case& c : cases)
    {
        Bytes bytes = tool;
        c.change(bytes);
        std::ofstream(compiled, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        LogCapture log;
        EXPECT_FALSE(JsRuntime::RequireScript(System::String::New("signed"))) << c.what;
        EXPECT_EQ(1, log.CountMessages("was refused: it does not carry this build's signature", kLogTypeError))
            << c.what;
        EXPECT_EQ("undefined", Text("typeof signedRuns")) << c.what;
    }
    std::ofstream(compiled, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(tool.data()), std::streamsize(tool.size()));
    EXPECT_TRUE(JsRuntime::RequireScript(System::String::New("signed")));
    JsRuntime::usePrecompiledScripts = false;
    EXPECT_EQ(1, Number("signedRuns"));
}

// Two of this build's own forms swapped by file name: the loader's require
// of each refuses the other's form with the line of the other refusals and
// runs nothing of it; each runs under its own name.
TEST_F(JsRuntimeTest, APrecompiledScriptUnderAnotherScriptsNameIsRefused)
{
    const auto scripts = js_test_data::Folder() / "Scripts";
    const std::string names[] = {"swapMain", "swapPath"};
    for (const std::string& name : names)
    {
        const auto source = js_test_data::Folder() / (name + ".js");
        std::ofstream(source) << "var " << name << "Runs = (typeof " << name << "Runs === 'number' ? " << name
                              << "Runs : 0) + 1;\n";
        const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + source.string() + " " +
                                    (scripts / (name + ".jsc.made")).string();
        ASSERT_EQ(0, std::system(command.c_str()));
    }
    JsRuntime::usePrecompiledScripts = true;
    for (int i = 0; i < 2; ++i)
    {
        std::filesystem::copy_file(scripts / (names[1 - i] + ".jsc.made"), scripts / (names[i] + ".jsc"),
                                   std::filesystem::copy_options::overwrite_existing);
        LogCapture log;
        EXPECT_FALSE(JsRuntime::RequireScript(System::String::New(names[i]))) << names[i];
        EXPECT_EQ(1, log.CountMessages("The precompiled script '" + names[i] +
                                           "' was refused: it does not carry this build's signature.",
                                       kLogTypeError))
            << names[i];
        EXPECT_EQ("undefined", Text("typeof " + names[1 - i] + "Runs")) << names[i];
    }
    for (const std::string& name : names)
    {
        std::filesystem::copy_file(scripts / (name + ".jsc.made"), scripts / (name + ".jsc"),
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_TRUE(JsRuntime::RequireScript(System::String::New(name))) << name;
        EXPECT_EQ(1, Number(name + "Runs")) << name;
    }
    JsRuntime::usePrecompiledScripts = false;
}

// The self-hosted code's stored form in a script folder: the one the tool
// writes is taken; a changed byte, another key's signature, the form without
// its signature or another file are refused with a line naming the file, and
// the engine compiles its own. Once per process: in children.
TEST_F(JsRuntimeTest, AScriptFoldersStoredSelfHostedCodeIsTakenOnlyWhenThisBuildSignedIt)
{
    using Bytes = std::vector<uint8_t>;
    struct Case
    {
        const char* what;
        bool taken;
        std::function<void(Bytes&)> change;
    } cases[] = {
        {"the tool's form", true, [](Bytes&) {}},
        {"a byte of its engine part changed", false, [](Bytes& b) { b[b.size() / 2] ^= 0x10; }},
        {"its signature changed", false, [](Bytes& b) { b.back() ^= 0x01; }},
        {"without its signature", false, [](Bytes& b) { b.resize(b.size() - codesign::kSignatureBytes); }},
        {"signed again with another key", false,
         [](Bytes& b)
         {
             b.resize(b.size() - codesign::kSignatureBytes);
             codesign::Signer::Generate().Append(b);
         }},
        {"another file under its name", false,
         [](Bytes& b) {
             b.assign({'n', 'o', 't'});
         }},
    };
    for (const Case& c : cases)
        test_support::ExpectPassesInChild(
            [&c]
            {
                TempFolder folder("jsr-self-hosted");
                const std::string file = folder.path() + "/SelfHosted.cache";
                const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " --self-hosted " + file;
                ASSERT_EQ(0, std::system(command.c_str()));
                Bytes bytes;
                {
                    std::ifstream in(file, std::ios::binary);
                    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
                ASSERT_GT(bytes.size(), codesign::kSignatureBytes);
                c.change(bytes);
                std::ofstream(file, std::ios::binary | std::ios::trunc)
                    .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
                LogCapture log;
                JsScriptPaths::CompileSourcesAhead(folder.path());
                EXPECT_EQ(c.taken, !jsb::SelfHostedCacheInUse().empty()) << c.what;
                EXPECT_EQ(c.taken ? 0 : 1,
                          log.CountMessages("JsRuntime: " + file +
                                                " was refused (not signed by this build, or not this script engine's "
                                                "self-hosted code); the engine compiles its own",
                                            kLogTypeError))
                    << c.what;
            });
}

// Start-up over type lists of every shape: unreadable or malformed lists end
// it with a failure, empty ones are logged and leave the collections empty.
bool g_started = false;
void Record(bool ok)
{
    g_started = ok;
}

TEST_F(JsRuntimeTest, TypeListsThatCannotBeParsedFailStartUp)
{
    EXPECT_EQ(1u, JsTypeInfo::excludedTypeNames().count("Hidden.Type"));
    EXPECT_EQ("HudBehaviour", JsTypeInfo::scriptClassMap()["Hud"]);
    struct Case
    {
        const char* excluded;
        const char* classMap;
        bool starts;
    } cases[] = {
        {"[]", "{}", true},  {"", "null", true},       {"not json", "{}", false},
        {"{}", "{}", false}, {"[]", "[\"x\"]", false}, {"[1]", "{}", false},
    };
    for (const Case& c : cases)
    {
        JsRuntime::Shutdown();
        js_test_data::WriteLists(c.excluded, c.classMap);
        JsRuntime::initialized = false;
        g_started = !c.starts;
        JsRuntime::Init(&Record);
        EXPECT_EQ(c.starts, g_started) << c.excluded << " / " << c.classMap;
    }
    JsRuntime::Shutdown();
    std::filesystem::remove(js_test_data::Folder() / "Scripts" / JsTypeInfo::kExcludedTypesFile);
    JsRuntime::initialized = false;
    g_started = true;
    JsRuntime::Init(&Record);
    EXPECT_FALSE(g_started);
    js_test_data::WriteLists("[]", "{}");
}
// Entries that are wrong are named with their list file: a duplicate is
// warned about (the later one of a map wins), bytes that are not UTF-8 end
// start-up like text that is not JSON.
TEST_F(JsRuntimeTest, WrongTypeListEntriesAreNamedWithTheirFile)
{
    struct Case
    {
        const char* excluded;
        const char* classMap;
        bool starts;
        const char* message;
        LogType type;
    } cases[] = {
        {"[\"A\", \"B\", \"A\"]", "{}", true, "JsTypeInfo: the type list ExcludedTypes.json names \"A\" twice",
         kLogTypeWarning},
        {"[]", "{\"Hud\": \"First\", \"Hud\": \"Second\"}", true,
         "JsTypeInfo: the type list ScriptClassMap.json maps the script class \"Hud\" twice; its later entry "
         "\"Second\" is used",
         kLogTypeWarning},
        {"[\"Good\", \"Bad\xff\"]", "{}", false,
         "JsTypeInfo: the type list ExcludedTypes.json is not valid UTF-8 in the entry \"Bad\\xFF\" (line 1)",
         kLogTypeError},
        {"[]",
         "{\"Hud\": \"A\",\n \"Hu\xc3\x28"
         "d\": \"B\"}",
         false, "JsTypeInfo: the type list ScriptClassMap.json is not valid UTF-8 in the entry \"Hu\\xC3(d\" (line 2)",
         kLogTypeError},
        {"[\"\xed\xa0\x80\"]", "{}", false,
         "JsTypeInfo: the type list ExcludedTypes.json is not valid UTF-8 in the entry \"\\xED\\xA0\\x80\" (line 1)",
         kLogTypeError},
    };
    for (const Case& c : cases)
    {
        JsRuntime::Shutdown();
        js_test_data::WriteLists(c.excluded, c.classMap);
        JsRuntime::initialized = false;
        g_started = !c.starts;
        LogCapture log;
        JsRuntime::Init(&Record);
        EXPECT_EQ(c.starts, g_started) << c.message;
        EXPECT_EQ(1, log.CountMessages(c.message, c.type)) << c.message;
    }
    JsRuntime::Shutdown();
    js_test_data::WriteLists("[]", "{\"Hud\": \"First\", \"Hud\": \"Second\"}");
    JsRuntime::initialized = false;
    JsRuntime::Init(&Record);
    EXPECT_EQ("Second", JsTypeInfo::scriptClassMap()["Hud"]);
    js_test_data::WriteLists("[]", "{}");
}

TEST_F(JsRuntimeTest, ArraysCrossElementByElement)
{
    EXPECT_EQ("c,b,a", Text("call(4, 8, true, ['a', 'b', 'c']).join()"));
    EXPECT_EQ("0", Text("call(4, 8, true, null).length"));
    // Lengths a script makes up are refused before a managed array is made.
    for (const char* array :
         {"{length: 1e9}", "(function(){ var a = []; a.length = 4e9; return a; })()", "{length: 16777217}"})
        EXPECT_NE(std::string::npos, Text(std::string("(function(){ try { call(4, 8, true, ") + array +
                                          "); return 'none'; } catch (e) { return e; } })()")
                                         .find("longer than the 16777216 a script may pass"))
            << array;
}

TEST_F(JsRuntimeTest, EnumeratorsGetTheirOwnMirror)
{
    g_empty = ro2ded::New<Empty>();
    ASSERT_TRUE(Eval("function JsEnumerator() {} JsEnumerator.ctor = JsEnumerator;"
                     "JsEnumerator.prototype.kind = 'enumerator';"));
    EXPECT_EQ("enumerator", Text("call(4, 9, true).kind"));
    EXPECT_EQ(1, Number("call(4, 9, true) === call(4, 9, true) ? 1 : 0"));
    EXPECT_NE(0, JsRuntime::FindJsObjectId(g_empty));
    g_empty = nullptr;
}

// Members of a generic class on the receiver's closed type, and a generic
// method closed over the type names the script passes first.
TEST_F(JsRuntimeTest, GenericMembersAreReachedByReflection)
{
    Box<int32_t>::defaultConstructions = 0;
    EXPECT_EQ(9, Number("(function(){ var b = {}; call(5, 1, true, b, 'System.Int32', 4);"
                        " var r = {Value: 5}; call(4, 10, false, b, r); return r.Value; })()"));
    // The constructor the script named is the only one that runs.
    EXPECT_EQ(0, Box<int32_t>::defaultConstructions);
    EXPECT_EQ("abc", Text("(function(){ var b = {}; call(5, 1, true, b, 'System.String', 'ab');"
                          " call(3, 1, false, b, call(2, 1, false, b) + 'c'); return call(2, 1, false, b); })()"));
    EXPECT_EQ("System.Int32x3", Text("call(4, 11, true, 'System.Int32', 3)"));
    struct Case
    {
        const char* call;
        const char* text;
    } failures[] = {
        // Never instantiated: no closed class or method.
        {"call(5, 1, true, {}, 'System.Double', 1)", "no closed class"},
        {"call(4, 11, true, 'System.Double', 1)", "no generic method"},
        {"call(4, 11, true, 'System.Int32')", "does not take"},
        // A wrong-typed argument, named by its position.
        {"call(4, 11, true, 'System.Int32', 'three')", "argument '1' is a string, not a number"},
        // A receiver without the member.
        {"(function(){ var o = new JsrCounter(); call(5, 0, true, o); return call(4, 10, false, o, {Value: 1}); })()",
         "no method"},
    };
    for (const Case& c : failures)
        EXPECT_NE(std::string::npos,
                  Text(std::string("(function(){ try { ") + c.call + "; return 'none'; } catch (e) { return e; } })()")
                      .find(c.text))
            << c.call;
}

TEST_F(JsRuntimeTest, StaticMethodsNamedByStrings)
{
    Names::resets = 0;
    EXPECT_EQ(nullptr, JsRuntime::InvokeStatic(System::String::New("JsrGame.JsrNames"), System::String::New("Reset")));
    EXPECT_EQ(1, Names::resets);
    EXPECT_EQ(nullptr, JsRuntime::InvokeStatic(System::String::New("No.Such"), System::String::New("Reset")));
    EXPECT_TRUE(
        JsRuntime::InvokeStaticByTypeName(System::String::New("JsrGame.JsrNames"), System::String::New("Reset")));
    EXPECT_EQ(2, Names::resets);
    EXPECT_FALSE(
        JsRuntime::InvokeStaticByTypeName(System::String::New("JsrGame.JsrNames"), System::String::New("Nope")));
    Hidden::resets = 0;
    EXPECT_EQ(nullptr, JsRuntime::GetTypeByName(System::String::New("Hidden.Type"), nullptr));
    JsRuntime::InvokeStatic(System::String::New("Hidden.Type"), System::String::New("Reset"));
    EXPECT_EQ(1, Hidden::resets);
}
TEST_F(JsRuntimeTest, TypeArgumentsAreNamedByScripts)
{
    EXPECT_EQ("System.String", Text("call(4, 12, true, 'System.String')"));
    EXPECT_EQ("null", Text("call(4, 12, true, 'No.Such.Type')"));
}

// A second start logs and never completes; after shut-down CS.Call fails at
// once and reaches no member.
bool g_secondDone = false;
void SecondDone(bool)
{
    g_secondDone = true;
}

TEST_F(JsRuntimeTest, SecondStartAndCallsAfterShutDown)
{
    LogCapture log;
    JsRuntime::Init(&SecondDone);
    EXPECT_FALSE(g_secondDone);
    EXPECT_EQ(1, log.CountMessages("already started", kLogTypeError));
    JsCallContext& context = JsRuntime::callContext();
    const int32_t calls = context.callCount;
    JsRuntime::shuttingDown = true;
    EXPECT_EQ(0, JsRuntime::OnCsCall(4, 0, 0, true, 0));
    EXPECT_EQ(calls, context.callCount);
    EXPECT_FALSE(context.CallJsFunction(0, 1));
    JsRuntime::shuttingDown = false;
}
} // namespace js_runtime_tests
