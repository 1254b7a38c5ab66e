// The binding runtime against a started script engine: CS.Call dispatch,
// object ids and maps, value conversion, delegates over script functions,
// the main-thread queue and script loading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsScriptDelegates.h"
#include "game/JsRuntime/JsValueIO.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Delegate.h"
#include "tests/support/LogCapture.h"

namespace js_runtime_tests
{
struct Counter : System::Object
{
    int32_t value = 0;
    static void DefineClass(ro2ded::ClassBuilder<Counter>& c) { c.Name("Assembly-CSharp.dll", "", "JsrCounter"); }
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
    g_action = ReadDelegateArg<System::Action<int32_t>>(0);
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

void Done(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsRuntimeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727"); }
    void SetUp() override
    {
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        js_test_data::WriteLists("[\"Hidden.Type\"]", "{\"Hud\": \"HudBehaviour\"}");
        JsRuntime::Init(&Done);
        JsClassCallbacks counter;
        counter.type = ro2ded::ClassOf<Counter>();
        counter.properties = {&CounterValue};
        counter.constructors = {{&NewCounter, ".ctor"}};
        counter.methods = {{&Twice, "Twice"},
                           {&AddTo, "AddTo"},
                           {&PushCounter, "Push"},
                           {&PushPair, "PushPair"},
                           {&AnyValue, "Any"},
                           {&TakeAction, "TakeAction"},
                           {&TakePredicate, "TakePredicate"},
                           {&ReturnAction, "ReturnAction"}};
        const std::string slot = std::to_string(JsRuntime::registeredClasses().size());
        JsRuntime::registeredClasses().push_back(counter);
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
        const char* text;
    } cases[] = {
        {"CS.Call(4, slot + 1, 0, true, 1)", "no bound class in slot 694"},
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

TEST_F(JsRuntimeTest, TypeNamesResolveOnceAndEmptyNamesGiveNull)
{
    RuntimeClass* fallback = ro2ded::ClassOf<Counter>();
    EXPECT_EQ(nullptr, JsRuntime::GetTypeByName(System::String::New(""), fallback));
    EXPECT_EQ(nullptr, JsRuntime::GetTypeByName(nullptr, fallback));
    EXPECT_EQ(ro2ded::ClassOf<System::String>(),
              JsRuntime::GetTypeByName(System::String::New("System.String"), nullptr));
    const int32_t scans = JsRuntime::typeNameScans;
    EXPECT_EQ(fallback, JsRuntime::GetTypeByName(System::String::New("No.Such.Type"), fallback));
    EXPECT_EQ(fallback, JsRuntime::GetTypeByName(System::String::New("No.Such.Type"), fallback));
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
} // namespace js_runtime_tests
