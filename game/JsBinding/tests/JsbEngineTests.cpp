// Engine life, the script globals, the error channel and the value-id table.
#include "game/JsBinding/tests/JsbTestSession.h"

#include <js/Conversions.h>
#include <js/Exception.h>
#include <js/PropertyAndElement.h>

#include <algorithm>

namespace JsbTests
{
TEST_F(JsbSession, CsCallDispatchesAndArgumentsAreReadInOrder)
{
    std::vector<int32_t> seen;
    int32_t read = 0;
    std::string text;
    Calls().csCall = [&](int32_t op, int32_t slot, int32_t index, bool isStatic, int32_t argc)
    {
        seen = {op, slot, index, isStatic ? 1 : 0, argc, jsb_GetArgIndex()};
        read = jsb_GetInt32(0);
        text = jsb_GetString(0);
        return 1;
    };
    ASSERT_EQ(1, Eval("CS.Call(7,3,2,false,10,'abc')"));
    EXPECT_EQ((std::vector<int32_t>{7, 3, 2, 0, 2, 4}), seen);
    EXPECT_EQ(10, read);
    EXPECT_EQ("abc", text);

    // Missing dispatch arguments read as 0/false; a double op converts.
    ASSERT_EQ(1, Eval("CS.Call(5.0)"));
    EXPECT_EQ((std::vector<int32_t>{5, 0, 0, 0, -3, 4}), seen);
    ASSERT_EQ(1, Eval("CS.Call(1.5, '2', 3, '')"));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 1, 0, 4}), seen);
}

TEST_F(JsbSession, CsCallReturnsUndefinedWhenNothingIsStored)
{
    Calls().csCall = [](int32_t op, int32_t, int32_t, bool, int32_t)
    {
        if (op == 1)
            jsb_SetInt32(0, 42);
        return 1;
    };
    ASSERT_EQ(1, Eval("var a = CS.Call(0,0,0,false); var b = CS.Call(1,0,0,false);"));
    EXPECT_EQ(1, Eval("if (a !== undefined || b !== 42) throw new Error('bad results');"));
    EXPECT_TRUE(Calls().errors.empty());
}

TEST_F(JsbSession, ArgumentIndexAndReadsPastTheEnd)
{
    std::vector<std::string> out;
    Calls().csCall = [&](int32_t, int32_t, int32_t, bool, int32_t argc)
    {
        jsb_SetArgIndex(-1);
        jsb_SetArgIndex(argc + 4);
        out.push_back(std::to_string(jsb_GetArgIndex()));
        out.push_back(std::to_string(jsb_IncArgIndex()));
        out.push_back(std::to_string(jsb_GetInt32(0)));   // past the end
        out.push_back(std::to_string(jsb_GetBoolean(0))); // past the end
        out.push_back(std::string("[") + jsb_GetString(0) + "]");
        jsb_SetArgIndex(4);
        out.push_back(std::to_string(jsb_GetBoolean(0)));         // int32 2
        out.push_back(std::string("[") + jsb_GetString(0) + "]"); // null
        return 1;
    };
    ASSERT_EQ(1, Eval("CS.Call(0,0,0,false,2,null)"));
    EXPECT_EQ((std::vector<std::string>{"4", "4", "0", "0", "[]", "1", "[]"}), out);
}

TEST_F(JsbSession, ScriptErrorsReachTheReporterWithLineAndFile)
{
    EXPECT_EQ(0, Eval("var x = 1;\nthrow new Error('boom');", "errors.js"));
    ASSERT_EQ(1u, Calls().errors.size());
    EXPECT_NE(std::string::npos, Calls().errors[0].message.find("boom"));
    EXPECT_EQ(2, Calls().errors[0].line);
    EXPECT_EQ("errors.js", Calls().errors[0].file);

    EXPECT_EQ(0, Eval("(", ""));
    ASSERT_EQ(2u, Calls().errors.size());
    EXPECT_EQ("no_file_name", Calls().errors[1].file);

    // Outside a script, a reported error goes straight to the reporter.
    jsb_ReportError("%s %d not a format");
    ASSERT_EQ(3u, Calls().errors.size());
    EXPECT_NE(std::string::npos, Calls().errors[2].message.find("%s %d not a format"));
}

TEST_F(JsbSession, ManagedFailureInsideCsCallIsAScriptException)
{
    Calls().csCall = [](int32_t, int32_t, int32_t, bool, int32_t)
    {
        jsb_ReportError("member failed");
        return 0;
    };
    ASSERT_EQ(1, Eval("var caught = ''; try { CS.Call(0,0,0,false); } catch (e) { caught = e.message; }"));
    jsb_GetProperty(0, "caught");
    EXPECT_STREQ("member failed", jsb_GetString(3));
    EXPECT_TRUE(Calls().errors.empty());
    // A failure without a report stops the script without an exception.
    Calls().csCall = [](int32_t, int32_t, int32_t, bool, int32_t) { return 0; };
    EXPECT_EQ(0, Eval("var after = 0; CS.Call(0,0,0,false); after = 1;"));
    jsb_GetProperty(0, "after");
    EXPECT_EQ(0, jsb_GetInt32(3));
}

TEST_F(JsbSession, PromiseReactionsRunOnceTheOutermostScriptCompletes)
{
    // A script run from inside another (as a required one is) queues its
    // reactions behind the outer script's; all run when the outer one ends.
    Calls().csCall = [](int32_t, int32_t, int32_t, bool, int32_t)
    {
        EXPECT_EQ(1, Eval("order.push('inner'); Promise.resolve().then(function () { order.push('inner job'); });"));
        return 1;
    };
    ASSERT_EQ(1, Eval("var order = []; Promise.resolve().then(function () { order.push('outer job'); });\n"
                      "CS.Call(0,0,0,false); order.push('outer end');"));
    ASSERT_EQ(1, Eval("var joined = order.join();"));
    jsb_GetProperty(0, "joined");
    EXPECT_STREQ("inner,outer end,outer job,inner job", jsb_GetString(3));
    ASSERT_EQ(1, Eval("var done = 0; (async function () { await null; done = 1; })();"));
    jsb_GetProperty(0, "done");
    EXPECT_EQ(1, jsb_GetInt32(3));
    EXPECT_TRUE(Calls().errors.empty());
}

TEST_F(JsbSession, RequireAndPrintReachTheirCallbacks)
{
    // A require without its argument reads nothing past what was passed.
    ASSERT_EQ(1, Eval("var r = CS.require('ui/main'); CS.require(); print('hello'); print(undefined);"));
    EXPECT_EQ((std::vector<std::string>{"ui/main", "<null>"}), Calls().required);
    EXPECT_EQ((std::vector<std::string>{"hello", "<null>"}), Calls().printed);
    jsb_GetProperty(0, "r");
    EXPECT_EQ(1, jsb_GetBoolean(3));
    EXPECT_EQ(1, Eval("if (typeof Reflect !== 'object' || Object.keys(this).indexOf('CS') >= 0) throw 1;"));
}

TEST_F(JsbSession, SameValueSameIdDistinctStringsDistinctIds)
{
    ASSERT_EQ(1, Eval("var o = {}; var o2 = o; var s1 = 'ab' + 'c'.repeat(1); var s2 = 'a' + 'bc'.repeat(1);"
                      "var n1 = 12.5; var n2 = 25 / 2;"));
    EXPECT_EQ(IdOfGlobal("o"), IdOfGlobal("o2"));
    EXPECT_NE(IdOfGlobal("s1"), IdOfGlobal("s2"));
    EXPECT_EQ(IdOfGlobal("n1"), IdOfGlobal("n2"));
    int32_t count = jsb_GetValueCount();
    IdOfGlobal("o");
    EXPECT_EQ(count, jsb_GetValueCount());
}

TEST_F(JsbSession, ReleasingEntriesFollowsCountsAndFlags)
{
    ASSERT_EQ(1, Eval("var a = {}; var b = {}; var c = {}; var d = {};"));
    int32_t a = IdOfGlobal("a"), b = IdOfGlobal("b"), c = IdOfGlobal("c"), d = IdOfGlobal("d");
    // count 0: released, same result as an unknown id
    EXPECT_EQ(-1, jsb_RemoveRef(a));
    EXPECT_EQ(-1, jsb_RemoveRef(a));
    // kept alive: stays; clearing the flag does not release; the next release does
    EXPECT_EQ(1, jsb_SetKeepAlive(b, 1));
    EXPECT_EQ(1, jsb_IsKeptAlive(b));
    EXPECT_EQ(-1, jsb_RemoveRef(b));
    EXPECT_EQ(1, jsb_SetKeepAlive(b, 0));
    EXPECT_EQ(0, jsb_IsKeptAlive(b));
    // (the count went below zero with the release above)
    EXPECT_EQ(0, jsb_AddRef(b));
    EXPECT_EQ(-1, jsb_RemoveRef(b));
    EXPECT_EQ(-1, jsb_AddRef(b));
    // finalizer attached: stays
    EXPECT_EQ(1, jsb_AttachFinalizer(c));
    EXPECT_EQ(-1, jsb_RemoveRef(c));
    EXPECT_EQ(0, jsb_AddRef(c));
    // counted
    EXPECT_EQ(1, jsb_AddRef(d));
    EXPECT_EQ(2, jsb_AddRef(d));
    EXPECT_EQ(1, jsb_RemoveRef(d));
    EXPECT_EQ(0, jsb_SetKeepAlive(a, 1));
    EXPECT_EQ(0, jsb_AttachFinalizer(0));
    EXPECT_EQ(-1, jsb_AddRef(0));
}

TEST_F(JsbSession, UnreachableObjectWithFinalizerIsReportedById)
{
    ASSERT_EQ(1, Eval("var gone = {}; var kept = {};"));
    int32_t gone = IdOfGlobal("gone");
    int32_t kept = IdOfGlobal("kept");
    ASSERT_EQ(1, jsb_AttachFinalizer(gone));
    ASSERT_EQ(1, jsb_AttachFinalizer(kept));
    ASSERT_EQ(1, Eval("gone = null;"));
    jsb_CollectGarbage();
    EXPECT_EQ((std::vector<int32_t>{gone}), Calls().finalized);
    EXPECT_EQ(-1, jsb_AddRef(gone));
    EXPECT_EQ(1, jsb_AddRef(kept));
    // Shutting down finalizes what is left.
    jsb_ShutdownEngine(0);
    EXPECT_EQ((std::vector<int32_t>{gone, kept}), Calls().finalized);
    EXPECT_EQ(0, jsb_GetValueCount());
    ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
}

// Numbers and booleans that nothing holds leave the table at a collection,
// as dead objects do; held ones stay with their value.
TEST_F(JsbSession, PrimitivesNothingHoldsLeaveTheTableAtACollection)
{
    jsb_CollectGarbage();
    const int32_t before = jsb_GetValueCount();
    for (int i = 0; i < 500; ++i)
    {
        ASSERT_GT(jsb::GetOrAddValueId(JS::NumberValue(i + 0.25), true), 0);
        ASSERT_GT(jsb::GetOrAddValueId(JS::BooleanValue(i % 2 != 0), true), 0);
    }
    ASSERT_GE(jsb_GetValueCount(), before + 500);
    const int32_t counted = jsb::GetOrAddValueId(JS::NumberValue(7.5), true);
    const int32_t kept = jsb::GetOrAddValueId(JS::NumberValue(8.5), true);
    ASSERT_EQ(1, jsb_AddRef(counted));
    ASSERT_EQ(1, jsb_SetKeepAlive(kept, 1));

    jsb_CollectGarbage();
    EXPECT_EQ(before + 2, jsb_GetValueCount());
    JS::RootedValue v(jsb::Context());
    ASSERT_TRUE(jsb::GetValue(counted, &v));
    EXPECT_EQ(7.5, v.toNumber());
    ASSERT_TRUE(jsb::GetValue(kept, &v));
    EXPECT_EQ(8.5, v.toNumber());
    // A number seen again after its entry went gets a new id.
    EXPECT_EQ(0, jsb::FindValueId(JS::NumberValue(3.25)));
    EXPECT_GT(jsb::GetOrAddValueId(JS::NumberValue(3.25), true), 0);
}

TEST_F(JsbSession, IdsStayRightWhileTheCollectorMovesObjects)
{
    JSContext* cx = jsb::Context();
    ASSERT_EQ(1, Eval("var items = []; for (var i = 0; i < 300; ++i) items.push({ n: i });"));
    std::vector<int32_t> ids;
    for (int i = 0; i < 300; ++i)
    {
        std::string source = "var __item = items[" + std::to_string(i) + "];";
        ASSERT_EQ(1, Eval(source.c_str()));
        int32_t id = IdOfGlobal("__item");
        if (i % 2 == 0)
            jsb_AddRef(id);
        ids.push_back(id);
    }
    for (int round = 0; round < 5; ++round)
    {
        ASSERT_EQ(1, Eval("var junk = []; for (var j = 0; j < 20000; ++j) junk.push({ j: j }); junk = null;"));
        JS::PrepareForFullGC(cx);
        JS::NonIncrementalGC(cx, JS::GCOptions::Shrink, JS::GCReason::API);
    }
    for (int i = 0; i < 300; ++i)
    {
        std::string source = "var __item = items[" + std::to_string(i) + "];";
        ASSERT_EQ(1, Eval(source.c_str()));
        EXPECT_EQ(ids[i], IdOfGlobal("__item")) << i;
        JS::RootedValue v(cx);
        ASSERT_TRUE(jsb::GetValue(ids[i], &v)) << i;
        ASSERT_TRUE(v.isObject());
        JS::RootedObject obj(cx, &v.toObject());
        JS::RootedValue n(cx);
        ASSERT_TRUE(JS_GetProperty(cx, obj, "n", &n));
        EXPECT_EQ(i, n.toInt32());
    }
}

// A minor collection moves only nursery cells: the reverse map's work then
// follows the values entered since, not the size of the table, and a value
// entered in the nursery is still found after it moved, while a new cell at
// its old address is not taken for it.
TEST_F(JsbSession, MinorCollectionsReKeyOnlyValuesEnteredSinceTheLast)
{
    JSContext* cx = jsb::Context();
    JS::RootedObject global(cx, jsb::GlobalObject());
    const auto elementIds = [&](const char* name, uint32_t count)
    {
        std::vector<int32_t> ids;
        JS::RootedValue array(cx);
        EXPECT_TRUE(JS_GetProperty(cx, global, name, &array));
        JS::RootedObject arrayObject(cx, &array.toObject());
        JS::RootedValue element(cx);
        for (uint32_t i = 0; i < count; ++i)
        {
            EXPECT_TRUE(JS_GetElement(cx, arrayObject, i, &element));
            ids.push_back(jsb::AddValue(element));
        }
        return ids;
    };
    ASSERT_EQ(1, Eval("var held = []; for (var i = 0; i < 20000; ++i) held.push({ n: i });"));
    const std::vector<int32_t> held = elementIds("held", 20000);
    for (int32_t id : held)
        ASSERT_EQ(1, jsb_AddRef(id));
    jsb_CollectGarbage();

    ASSERT_EQ(1, Eval("var fresh = [{ n: -1 }, { n: -2 }, { n: -3 }];"));
    const std::vector<int32_t> fresh = elementIds("fresh", 3);
    const uint64_t visited = jsb::ReverseMapEntriesVisited();
    const uint32_t major = JS_GetGCParameter(cx, JSGC_MAJOR_GC_NUMBER);
    const uint32_t minor = JS_GetGCParameter(cx, JSGC_MINOR_GC_NUMBER);
    for (int i = 0; i < 1000 && JS_GetGCParameter(cx, JSGC_MINOR_GC_NUMBER) == minor; ++i)
        ASSERT_EQ(1, Eval("for (var j = 0; j < 20000; ++j) ({ j: j });"));
    ASSERT_NE(minor, JS_GetGCParameter(cx, JSGC_MINOR_GC_NUMBER));
    ASSERT_EQ(major, JS_GetGCParameter(cx, JSGC_MAJOR_GC_NUMBER));
    EXPECT_LT(jsb::ReverseMapEntriesVisited() - visited, 100u);

    EXPECT_EQ(fresh, elementIds("fresh", 3));
    EXPECT_EQ(held, elementIds("held", 20000));
    ASSERT_EQ(1, Eval("var newer = [{ n: 9 }, { n: 10 }, { n: 11 }];"));
    for (int32_t id : elementIds("newer", 3))
        EXPECT_EQ(fresh.end(), std::find(fresh.begin(), fresh.end(), id));
}

TEST_F(JsbSession, DeadFunctionIdReadsAsUndefined)
{
    ASSERT_EQ(1, Eval("var handler = function () { return 5; };"));
    int32_t id = jsb_GetFunctionProperty(0, "handler");
    ASSERT_GT(id, 0);
    ASSERT_EQ(1, Eval("handler = null;"));
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(1, Eval("var junk = []; for (var j = 0; j < 5000; ++j) junk.push({ j: j }); junk = null;"));
        jsb_CollectGarbage();
    }
    JS::RootedValue v(jsb::Context());
    EXPECT_FALSE(jsb::GetValue(id, &v));
    EXPECT_EQ(0, jsb_CallFunction(0, id, 0));
}

TEST_F(JsbSession, SessionsContinueTheIdCounter)
{
    ASSERT_EQ(1, Eval("var x = {};"));
    IdOfGlobal("x");
    int32_t next = jsb_GetNextId();
    EXPECT_GT(next, jsb_GetFirstId());
    jsb_ShutdownEngine(0);
    EXPECT_EQ(0, jsb_GetValueCount());
    EXPECT_EQ(next, jsb_GetNextId());
    ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
    EXPECT_EQ(next, jsb_GetFirstId());
}
// A script that allocates without end meets the heap bound: its call ends
// with an out-of-memory error at the reporter, and the engine goes on, for
// a function called by id as for evaluated source, once per call.
TEST_F(JsbSession, AllocationPastTheHeapLimitEndsTheCallWithAnOutOfMemoryError)
{
    EXPECT_EQ(jsb::kDefaultHeapLimitBytes, jsb::HeapLimitBytes());
    RestartAtTheMinimumHeapLimit();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(1, Eval("var calls = 0; function hog() { ++calls; var keep = [];"
                      " for (var i = 0; i < 4e6; ++i) keep.push({a: calls, b: [1, 2, 3]}); }"));
    const int32_t hog = IdOfGlobal("hog");
    ASSERT_GT(hog, 0);
    struct Case
    {
        const char* how;
        std::function<void()> call;
    } cases[] = {
        {"evaluated", [] { EXPECT_EQ(0, Eval("hog();", "hog.js")); }},
        {"by id", [hog] { jsb_CallFunction(0, hog, 0); }},
        {"by id again", [hog] { jsb_CallFunction(0, hog, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        Calls().errors.clear();
        c.call();
        ASSERT_EQ(1u, Calls().errors.size());
        EXPECT_EQ(0u, Calls().errors[0].message.find("out of memory"));
        EXPECT_NE(std::string::npos, Calls().errors[0].message.find(std::to_string(jsb::kMinimumHeapLimitBytes)));
        // The engine still runs scripts that allocate.
        EXPECT_EQ(6, Number("[1, 2, 3].map(function (x) { return {v: x}; }).reduce(function (s, o) {"
                            " return s + o.v; }, 0)"));
    }
    EXPECT_EQ(3, Number("calls"));
}

// What a script keeps outside the collected heap counts against the bound as
// its objects do: a script holding ever more arrays, typed arrays or long
// strings is stopped with the out-of-memory line near the bound, frame after
// frame, while another script's frame function runs every frame.
TEST_F(JsbSession, WhatAScriptHoldsOutsideTheCollectedHeapCountsAgainstTheBound)
{
    constexpr uint32_t kLimit = jsb::kDefaultHeapLimitBytes;
    struct RestoreLimit
    {
        ~RestoreLimit() { jsb::SetHeapLimitBytes(jsb::kDefaultHeapLimitBytes); }
    } restore;
    struct Case
    {
        const char* what;
        const char* item;
    } cases[] = {
        {"typed arrays", "new Float64Array(1 << 17)"},
        {"arrays", "(function () { var a = []; for (var j = 0; j < 131072; ++j) a.push(j + 0.5); return a; })()"},
        {"array buffers", "new ArrayBuffer(1 << 20)"},
        {"strings", "(function () { var s = 'x'.repeat(1 << 20) + held.length; s.charCodeAt(1); return s; })()"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        jsb_ShutdownEngine(0);
        jsb::SetHeapLimitBytes(kLimit);
        ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
        // 1 MiB an item, up to 512 MiB a call.
        const std::string source = std::string("var held = [], frames = 0; function tick() { ++frames; }"
                                               " function hog() { for (var i = 0; i < 512; ++i) held.push(") +
                                   c.item + "); }";
        ASSERT_EQ(1, Eval(source.c_str()));
        const int32_t hog = IdOfGlobal("hog"), tick = IdOfGlobal("tick");
        ASSERT_GT(hog, 0);
        ASSERT_GT(tick, 0);
        for (int frame = 0; frame < 3; ++frame)
        {
            Calls().errors.clear();
            jsb_CallFunction(0, hog, 0);
            ASSERT_EQ(1u, Calls().errors.size()) << frame;
            EXPECT_EQ(0u, Calls().errors[0].message.find("out of memory")) << frame;
            jsb_CallFunction(0, tick, 0);
            EXPECT_EQ(frame + 1, Number("frames"));
            EXPECT_EQ(1u, Calls().errors.size()) << frame;
        }
        // Each ended call kept what it made up to its end, a small step past
        // the bound; the calls after it are ended sooner.
        EXPECT_GT(jsb::PeakHeapUse().Total(), uint64_t(kLimit));
        EXPECT_LT(jsb::PeakHeapUse().Total(), 2ull * kLimit);
        EXPECT_LT(Number("held.length"), 2.0 * (kLimit >> 20));
    }
}

// The value table's records of what the managed side holds count too: a
// script handing over objects that the managed side keeps is ended before
// their records and cells pass the bound.
TEST_F(JsbSession, TheValueTableRecordsOfHeldValuesCountAgainstTheBound)
{
    Calls().csCall = [](int32_t, int32_t, int32_t, bool, int32_t)
    {
        jsb_AddRef(jsb_GetObjectId(0));
        return 1;
    };
    ASSERT_EQ(1, Eval("function hand() { for (var i = 0; i < 4e6; ++i) CS.Call(1, 0, 0, false, {n: i}); }"));
    const int32_t hand = IdOfGlobal("hand");
    jsb_CallFunction(0, hand, 0);
    ASSERT_EQ(1u, Calls().errors.size());
    EXPECT_EQ(0u, Calls().errors[0].message.find("out of memory"));
    const jsb::ScriptHeapUse peak = jsb::PeakHeapUse();
    // Each held value has a node in the id table and one in the reverse
    // map: 64 bytes at least, with its cell.
    EXPECT_LT(uint64_t(jsb_GetValueCount()) * 64 + peak.gcHeapBytes, uint64_t(jsb::kDefaultHeapLimitBytes) * 3 / 2);
    EXPECT_LT(peak.Total(), uint64_t(jsb::kDefaultHeapLimitBytes) * 3 / 2);
}
} // namespace JsbTests

namespace JsbTests
{
// A script at its heap limit inside a setter: the setter's failed allocation
// ends the running script instead of being swallowed there (with a full
// collection for every setter that fails after it); the ended call gives
// one line.
TEST_F(JsbSession, AScriptAtItsHeapLimitInsideASetterEndsWithOneLine)
{
    RestartAtTheMinimumHeapLimit();
    ASSERT_FALSE(HasFatalFailure());
    static const std::u16string shortText(8, u'x');
    int failedSetters = 0, collections = 0;
    // One call keeps making small arrays it holds, as a managed method
    // handing over a long list would.
    Calls().csCall = [&](int32_t, int32_t, int32_t, bool, int32_t)
    {
        for (int i = 0; i < 4000000 && failedSetters < 200; ++i)
        {
            const uint64_t visited = jsb::ReverseMapEntriesVisited();
            jsb_SetString(2, shortText.data(), static_cast<int32_t>(shortText.size()));
            jsb_PushArgId(0);
            jsb_SetArray(2, 1, 1);
            const int32_t id = jsb_GetObjectId(3);
            if (id > 0)
                jsb_AddRef(id);
            else
                ++failedSetters;
            if (failedSetters > 0 && jsb::ReverseMapEntriesVisited() != visited)
                ++collections;
        }
        return 1;
    };
    ASSERT_EQ(1, Eval("var done = false; function fill() { CS.Call(1); done = true; }"));
    const int32_t fill = IdOfGlobal("fill");
    ASSERT_GT(fill, 0);
    Calls().errors.clear();
    jsb_CallFunction(0, fill, 0);
    EXPECT_EQ(200, failedSetters);
    EXPECT_LE(collections, 2);
    ASSERT_EQ(1u, Calls().errors.size());
    EXPECT_EQ(0u, Calls().errors[0].message.find("out of memory"));
    // The script did not go on past the call (read without allocating).
    jsb_GetProperty(0, "done");
    EXPECT_EQ(0, jsb_GetBoolean(3));

    // The engine goes on once the script lets go.
    jsb_ShutdownEngine(0);
    ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
    EXPECT_EQ(6, Number("[1, 2, 3].reduce(function (s, x) { return s + x; }, 0)"));
}

// A burst of values entered between two collections does not keep its room
// for the session: once the next collections find the list mostly empty, it
// gives the room back.
TEST_F(JsbSession, TheNurseryEntriesGiveBackTheRoomOfABurst)
{
    std::vector<int32_t> held;
    Calls().csCall = [&](int32_t, int32_t, int32_t, bool, int32_t)
    {
        const int32_t id = jsb_GetObjectId(0);
        jsb_AddRef(id);
        held.push_back(id);
        return 1;
    };
    ASSERT_EQ(1, Eval("for (var i = 0; i < 100000; ++i) CS.Call(1, 0, 0, false, {n: i});"));
    EXPECT_GT(jsb::NurseryEntriesCapacity(), 4096u);
    jsb_CollectGarbage();
    ASSERT_EQ(1, Eval("for (var i = 0; i < 10; ++i) CS.Call(1, 0, 0, false, {n: i});"));
    jsb_CollectGarbage();
    EXPECT_LE(jsb::NurseryEntriesCapacity(), 4096u);
    for (int32_t id : held)
        jsb_RemoveRef(id);
}
} // namespace JsbTests

namespace JsbTests
{
// The value tables give their room back as a session ends: a new session's
// records, which count against its heap bound, are its own.
TEST_F(JsbSession, ANewSessionIsNotChargedWithTheLastSessionsValueTables)
{
    Calls().csCall = [](int32_t, int32_t, int32_t, bool, int32_t)
    {
        jsb_AddRef(jsb_GetObjectId(0));
        return 1;
    };
    ASSERT_EQ(1, Eval("for (var i = 0; i < 200000; ++i) CS.Call(1, 0, 0, false, {n: i});"));
    const uint64_t grown = jsb::CountHeapUse().recordBytes;
    EXPECT_GT(grown, 200000u * 16);
    jsb_ShutdownEngine(0);
    ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
    EXPECT_LT(jsb::CountHeapUse().recordBytes * 100, grown);
}

// So does the argument table a call with many arguments grew: the next
// session starts without it.
TEST_F(JsbSession, ANewSessionStartsWithoutTheLastSessionsArgumentTable)
{
    jsb_PushArgId(10000);
    ASSERT_EQ(16384u, jsb::ArgIdCapacity());
    const uint64_t grown = jsb::CountHeapUse().recordBytes;
    jsb_ShutdownEngine(0);
    ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
    EXPECT_EQ(0u, jsb::ArgIdCapacity());
    EXPECT_LE(jsb::CountHeapUse().recordBytes + 16384 * sizeof(int32_t), grown);
    // The table grows again from its first size.
    jsb_PushArgId(20);
    EXPECT_EQ(32u, jsb::ArgIdCapacity());
}

// While the scripts hold what their heap takes, calls into them are refused:
// a frame's refused calls, however many, collect at most once between them,
// the ended call's line is the only one, and once the managed side lets go of what it held
// a call in the next frame runs again.
TEST_F(JsbSession, RefusedCallsAtTheHeapBoundCollectAtMostOnceAFrame)
{
    RestartAtTheMinimumHeapLimit();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int32_t> held;
    Calls().csCall = [&](int32_t, int32_t, int32_t, bool, int32_t)
    {
        const int32_t id = jsb_GetObjectId(0);
        jsb_AddRef(id);
        held.push_back(id);
        return 1;
    };
    // Each handed value is a chain of cells: the collected heap fills first.
    ASSERT_EQ(1, Eval("var calls = 0; function count() { ++calls; }"
                      "function fill() { for (;;) CS.Call(1, 0, 0, false, {a: {b: {c: {d: {e: {}}}}}}); }"));
    const int32_t count = IdOfGlobal("count"), fill = IdOfGlobal("fill");
    ASSERT_GT(count, 0);
    ASSERT_GT(fill, 0);
    jsb_CallFunction(0, fill, 0);
    ASSERT_EQ(1u, Calls().errors.size());
    ASSERT_EQ(0u, Calls().errors[0].message.find("out of memory"));
    JSContext* cx = jsb::Context();
    const auto collections = [cx] { return JS_GetGCParameter(cx, JSGC_MAJOR_GC_NUMBER); };
    // Read without allocating, so that the read itself does not collect.
    const auto callsMade = []
    {
        jsb_GetProperty(0, "calls");
        return jsb_GetDouble(3);
    };
    // More calls a frame than the value entries: a cadence by the count of
    // calls would collect several times a frame.
    const int callsPerFrame = 4 * jsb_GetValueCount() + 4096;
    for (int frame = 0; frame < 3; ++frame)
    {
        jsb::BeginFrame();
        const uint32_t before = collections();
        for (int i = 0; i < callsPerFrame; ++i)
            jsb_CallFunction(0, count, 0);
        EXPECT_LE(collections() - before, 1u) << "frame " << frame;
        EXPECT_EQ(0, callsMade()) << "frame " << frame;
    }
    // The ended call's line stands for the refusals after it.
    EXPECT_EQ(1u, Calls().errors.size());

    // Let go: within the frame the calls are still refused without a
    // collection; the next frame's first call looks, and runs.
    for (int32_t id : held)
        jsb_RemoveRef(id);
    held.clear();
    const uint32_t before = collections();
    jsb_CallFunction(0, count, 0);
    EXPECT_EQ(0, callsMade());
    EXPECT_EQ(before, collections());
    jsb::BeginFrame();
    for (int i = 0; i < 3; ++i)
        jsb_CallFunction(0, count, 0);
    EXPECT_EQ(3, callsMade());
    EXPECT_EQ(1u, Calls().errors.size());
}
// Frames at the heap bound in which the managed side lets go of nothing
// collect nothing: scripts whose calls are refused cannot let go either, so
// a collection would find what the last one found. A release makes the next
// frame's first call look once.
TEST_F(JsbSession, FramesAtTheHeapBoundCollectOnlyAfterTheManagedSideLetGo)
{
    RestartAtTheMinimumHeapLimit();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int32_t> held;
    Calls().csCall = [&](int32_t, int32_t, int32_t, bool, int32_t)
    {
        const int32_t id = jsb_GetObjectId(0);
        jsb_AddRef(id);
        held.push_back(id);
        return 1;
    };
    ASSERT_EQ(1, Eval("var calls = 0; function count() { ++calls; }"
                      "function fill() { for (;;) CS.Call(1, 0, 0, false, {a: {b: {c: {d: {e: {}}}}}}); }"));
    const int32_t count = IdOfGlobal("count"), fill = IdOfGlobal("fill");
    jsb_CallFunction(0, fill, 0);
    ASSERT_EQ(1u, Calls().errors.size());
    JSContext* cx = jsb::Context();
    const auto collections = [cx] { return JS_GetGCParameter(cx, JSGC_MAJOR_GC_NUMBER); };
    const uint32_t atBound = collections();
    for (int frame = 0; frame < 20; ++frame)
    {
        jsb::BeginFrame();
        for (int i = 0; i < 10; ++i)
            jsb_CallFunction(0, count, 0);
    }
    EXPECT_EQ(atBound, collections()) << "20 frames at the bound";

    // One value let go: the next frame looks once, finds the bound still
    // met, and the frames after it look no more.
    jsb_RemoveRef(held.back());
    held.pop_back();
    jsb::BeginFrame();
    jsb_CallFunction(0, count, 0);
    EXPECT_EQ(atBound + 1, collections());
    for (int frame = 0; frame < 5; ++frame)
    {
        jsb::BeginFrame();
        jsb_CallFunction(0, count, 0);
    }
    EXPECT_EQ(atBound + 1, collections());

    // All let go: the next frame's calls run.
    for (int32_t id : held)
        jsb_RemoveRef(id);
    held.clear();
    jsb::BeginFrame();
    jsb_CallFunction(0, count, 0);
    jsb_GetProperty(0, "calls");
    EXPECT_EQ(1, jsb_GetDouble(3));
    EXPECT_EQ(1u, Calls().errors.size());
}
} // namespace JsbTests
