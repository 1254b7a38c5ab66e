// Boehm GC and SpiderMonkey in one process: scripts run on the main thread
// while another attached thread collects the managed heap.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <jsapi.h>

#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Threads.h"
#include "platform/ro2ded/tests/TestClasses.h"

namespace
{
using namespace RuntimeTests;

// The script side gets only indices, so this list is what keeps the objects made by MakeManaged
// reachable. It is made before the collector thread starts and deleted after that thread is
// joined.
ro2ded::gc_vector<Shape::Builder*>* gFromScripts = nullptr;

// makeManaged(n): a managed object holding n, kept in a GC-visible list;
// answers its index.
bool MakeManaged(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t value = 0;
    // A missing argument reads as undefined and converts to 0. A failed conversion leaves its
    // exception pending on the context, and returning false passes it on to the script.
    if (!JS::ToInt32(cx, args.get(0), &value))
        return false;
    // Until push_back runs, the only reference to the new object is this local on the main
    // thread's stack, so a collection started by the other thread at this point has to find it
    // there.
    Shape::Builder* obj = ro2ded::New<Shape::Builder>();
    obj->m_Count = value;
    gFromScripts->push_back(obj);
    args.rval().setInt32(static_cast<int32_t>(gFromScripts->size() - 1));
    return true;
}

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

TEST(SpiderMonkeyCoexistence, ScriptsRunWhileAnotherThreadCollects)
{
    ASSERT_TRUE(JS_Init());
    JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    ASSERT_NE(nullptr, cx);
    ASSERT_TRUE(JS::InitSelfHostedCode(cx));
    gFromScripts = new ro2ded::gc_vector<Shape::Builder*>();

    std::atomic<bool> stop{false};
    std::atomic<int> collections{0};
    // Each pass drops 2000 objects before collecting, so there is garbage to free and memory to
    // hand out again. A script-made object freed by mistake could then be overwritten, which the
    // final check of m_Count would show.
    std::thread collector(
        [&]
        {
            ro2ded::ThreadAttachScope attach;
            while (!stop.load())
            {
                for (int i = 0; i < 2000; ++i)
                    ro2ded::New<Shape::Builder>();
                ro2ded::CollectGarbage();
                ++collections;
            }
        });

    // The block below ends the realm and the roots before JS_DestroyContext, which must not run
    // while they are alive.
    int64_t scriptTotal = 0;
    {
        JS::RealmOptions options;
        JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
        ASSERT_TRUE(global);
        JSAutoRealm realm(cx, global);
        ASSERT_TRUE(JS::InitRealmStandardClasses(cx));
        ASSERT_TRUE(JS_DefineFunction(cx, global, "makeManaged", &MakeManaged, 1, 0));
        // Both variables are set afresh at the start, so every round gives the same result. An
        // index below zero would take 1000000 off the total instead of adding i.
        const char* source = "var total = 0; var kept = [];"
                             "for (var i = 0; i < 3000; ++i) {"
                             "  var o = { value: i, text: 'item' + i };"
                             "  kept.push(o);"
                             "  total += makeManaged(i) >= 0 ? o.value : -1000000;"
                             "}"
                             "kept.length + total;";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int rounds = 0;
        // Runs at least three rounds and goes on until 20 collections have overlapped with them.
        // The deadline is looked at only between rounds, and stopping there with fewer collections
        // fails the EXPECT_GE below.
        while ((collections.load() < 20 || rounds < 3) && std::chrono::steady_clock::now() < deadline)
        {
            JS::SourceText<mozilla::Utf8Unit> text;
            ASSERT_TRUE(text.init(cx, source, strlen(source), JS::SourceOwnership::Borrowed));
            JS::CompileOptions compileOptions(cx);
            compileOptions.setFileAndLine("coexistence.js", 1);
            JS::RootedValue result(cx);
            ASSERT_TRUE(JS::Evaluate(cx, compileOptions, text, &result));
            ASSERT_TRUE(result.isNumber());
            scriptTotal = static_cast<int64_t>(result.toNumber());
            JS_GC(cx);
            ++rounds;
        }
    }
    stop = true;
    collector.join();
    EXPECT_GE(collections.load(), 20);
    // The length of kept plus the sum of 0 to 2999: 3000 + 4498500 = 4501500.
    EXPECT_EQ(3000 + 3000 * 2999 / 2, scriptTotal);
    // Every managed object made from scripts is intact after the collections.
    ASSERT_EQ(0u, gFromScripts->size() % 3000);
    // Rounds append one after another, so the value restarts every 3000 entries: entry 6001, from
    // the third round, holds 1.
    for (size_t i = 0; i < gFromScripts->size(); ++i)
        ASSERT_EQ(static_cast<int32_t>(i % 3000), (*gFromScripts)[i]->m_Count);
    delete gFromScripts;
    gFromScripts = nullptr;
    // The context has to be destroyed before the engine is shut down.
    JS_DestroyContext(cx);
    JS_ShutDown();
}
} // namespace
