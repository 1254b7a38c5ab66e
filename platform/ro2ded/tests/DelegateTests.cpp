#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/ro2ded/BoehmGC.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/DelegateEditLog.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/Threads.h"
#include "platform/ro2ded/tests/TestClasses.h"

namespace
{
using namespace RuntimeTests;
using ro2ded::ClassOf;

struct Recorder : System::Object
{
    std::string* m_Log = nullptr;
    int32_t m_Id = 0;
    void Note(int32_t value) { *m_Log += "r" + std::to_string(m_Id) + ":" + std::to_string(value) + ";"; }
    int32_t Twice(int32_t value) { return value * 2; }
    // Static methods that take a recorder ahead of the call's arguments.
    static int32_t Scaled(Recorder* recorder, int32_t value) { return recorder->m_Id * value; }
    static Recorder* Same(Recorder* recorder) { return recorder; }
    static void DefineClass(ro2ded::ClassBuilder<Recorder>& c)
    {
        c.Name("RuntimeTests.dll", "RuntimeTests", "Recorder")
            .Method("Note", &Recorder::Note)
            .Method("Twice", &Recorder::Twice)
            .Method("Scaled", &Recorder::Scaled)
            .Method("Same", &Recorder::Same);
    }
};

std::string* gLog = nullptr;
void StaticNote(int32_t value)
{
    *gLog += "s:" + std::to_string(value) + ";";
}

struct IntHandler : ro2ded::DelegateType<IntHandler, void(int32_t)>
{
    static void DefineClass(ro2ded::ClassBuilder<IntHandler>& c)
    {
        DefineDelegate(c, "RuntimeTests.dll", "RuntimeTests", "IntHandler");
    }
};

class Delegates : public ::testing::Test
{
protected:
    Recorder* MakeRecorder(int32_t id)
    {
        Recorder* recorder = ro2ded::New<Recorder>();
        recorder->m_Log = &log;
        recorder->m_Id = id;
        return recorder;
    }
    void SetUp() override { gLog = &log; }
    std::string log;
};

TEST_F(Delegates, CombinedDelegatesRunInAddOrder)
{
    Recorder* a = MakeRecorder(1);
    Recorder* b = MakeRecorder(2);
    IntHandler* handler = nullptr;
    handler = ro2ded::Combine(handler, IntHandler::Create(a, &Recorder::Note));
    handler = ro2ded::Combine(handler, IntHandler::Create(&StaticNote));
    handler = ro2ded::Combine(handler, IntHandler::Create(b, &Recorder::Note));
    handler->Invoke(7);
    EXPECT_EQ("r1:7;s:7;r2:7;", log);
    EXPECT_EQ(3, handler->GetInvocationList()->get_Length());
    EXPECT_EQ(ClassOf<IntHandler>(), handler->klass);
}

// Delegates combined one after another share their list's array; each
// still calls only its own calls, also when another was combined from the
// same delegate since, from a single or a list, and a long list grows in
// place.
TEST_F(Delegates, CombinesFromOneDelegateEachKeepTheirOwnCalls)
{
    Recorder* r[6];
    IntHandler* to[6];
    for (int32_t i = 0; i < 6; ++i)
    {
        r[i] = MakeRecorder(i);
        to[i] = IntHandler::Create(r[i], &Recorder::Note);
    }
    IntHandler* base = ro2ded::Combine(to[0], to[1]);
    IntHandler* withTwo = ro2ded::Combine(base, to[2]);
    IntHandler* withThree = ro2ded::Combine(base, to[3]);
    IntHandler* withPair = ro2ded::Combine(base, ro2ded::Combine(to[4], to[5]));
    IntHandler* longer = ro2ded::Combine(withTwo, to[4]);
    const struct
    {
        IntHandler* handler;
        const char* calls;
        int32_t count;
    } cases[] = {
        {base, "r0:1;r1:1;", 2},
        {withTwo, "r0:1;r1:1;r2:1;", 3},
        {withThree, "r0:1;r1:1;r3:1;", 3},
        {withPair, "r0:1;r1:1;r4:1;r5:1;", 4},
        {longer, "r0:1;r1:1;r2:1;r4:1;", 4},
    };
    for (const auto& c : cases)
    {
        log.clear();
        c.handler->Invoke(1);
        EXPECT_EQ(c.calls, log);
        EXPECT_EQ(c.count, c.handler->GetInvocationList()->get_Length());
    }
    EXPECT_FALSE(System::Delegate::op_Equality(withTwo, withThree));
    EXPECT_TRUE(System::Delegate::op_Equality(withTwo, ro2ded::Combine(ro2ded::Combine(to[0], to[1]), to[2])));

    // A thousand single adds: in order, each once.
    IntHandler* many = nullptr;
    for (int32_t i = 0; i < 1000; ++i)
        many = ro2ded::Combine(many, IntHandler::Create(r[i % 6], &Recorder::Note));
    log.clear();
    many->Invoke(2);
    std::string expected;
    for (int32_t i = 0; i < 1000; ++i)
        expected += "r" + std::to_string(i % 6) + ":2;";
    EXPECT_EQ(expected, log);
    EXPECT_EQ(1000, many->GetInvocationList()->get_Length());
}

TEST_F(Delegates, RemoveTakesTheLastMatchingRun)
{
    Recorder* a = MakeRecorder(1);
    Recorder* b = MakeRecorder(2);
    IntHandler* toA = IntHandler::Create(a, &Recorder::Note);
    IntHandler* toB = IntHandler::Create(b, &Recorder::Note);
    IntHandler* handler = ro2ded::Combine(ro2ded::Combine(ro2ded::Combine(toA, toB), toA), toB);
    // A fresh delegate for the same target and method removes too.
    handler = ro2ded::Remove(handler, IntHandler::Create(a, &Recorder::Note));
    handler->Invoke(1);
    EXPECT_EQ("r1:1;r2:1;r2:1;", log);
    log.clear();
    // A run of two is removed as a whole, the last occurrence first.
    handler = ro2ded::Remove(handler, ro2ded::Combine(toB, toB));
    handler->Invoke(2);
    EXPECT_EQ("r1:2;", log);
    // What is not there changes nothing; removing the last gives null.
    EXPECT_EQ(handler, ro2ded::Remove(handler, toB));
    EXPECT_EQ(toA, ro2ded::Remove(handler, toB));
    EXPECT_EQ(nullptr, ro2ded::Remove(toA, IntHandler::Create(a, &Recorder::Note)));
    EXPECT_EQ(nullptr, ro2ded::Remove<IntHandler>(nullptr, toA));
}

// An owner's edits through an edit log answer what the plain remove and
// combine answer, step by step: the same calls in the same order, equal
// values, the values answered earlier still calling what they called, read
// on this thread or another, and edits from outside the log in between.
TEST_F(Delegates, LoggedEditsAnswerWhatPlainRemovesAndCombinesAnswer)
{
    // Recorders 0 to 39 listed twice each to begin with; 40 to 42 never.
    constexpr int32_t kCalls = 43;
    // On the stack, which the collector scans, as the values answered are
    // in a managed array.
    IntHandler* to[kCalls];
    for (int32_t i = 0; i < kCalls; ++i)
        to[i] = IntHandler::Create(MakeRecorder(i), &Recorder::Note);
    IntHandler* plain = nullptr;
    for (int32_t i = 0; i < 80; ++i)
        plain =
            ro2ded::Combine(plain, IntHandler::Create(static_cast<Recorder*>(to[i % 40]->m_target), &Recorder::Note));
    IntHandler* logged = plain;
    System::DelegateEditLog* editLog = nullptr;
    auto calls = [this](IntHandler* handler)
    {
        log.clear();
        if (handler != nullptr)
            handler->Invoke(1);
        return log;
    };
    System::ArrayOf<IntHandler*>* answered = System::ArrayOf<IntHandler*>::New(12);
    std::vector<std::string> answeredCalls;
    int32_t keptByTheLog = 0;
    for (int32_t step = 0; step < 600; ++step)
    {
        IntHandler* call = to[(step * 7) % kCalls];
        switch (step % 5)
        {
        case 0:
        case 1:
            plain = ro2ded::Remove(plain, call);
            logged = ro2ded::RemoveLogged(editLog, logged, call);
            break;
        case 2:
        case 3:
            plain = ro2ded::Combine(ro2ded::Remove(plain, call), call);
            logged = ro2ded::RelistenLogged(editLog, logged, call);
            break;
        default:
            if (step % 35 == 4)
            {
                // Combined from outside the log: the log follows again.
                plain = ro2ded::Combine(plain, ro2ded::Combine(to[1], to[2]));
                logged = ro2ded::Combine(logged, ro2ded::Combine(to[1], to[2]));
            }
            else
            {
                // A call of several singles goes the plain way; then one is
                // removed from outside.
                IntHandler* pair = ro2ded::Combine(to[41], to[41]);
                plain = ro2ded::Combine(ro2ded::Remove(plain, pair), pair);
                logged = ro2ded::RelistenLogged(editLog, logged, pair);
                plain = ro2ded::Remove(plain, to[41]);
                logged = ro2ded::Remove(logged, to[41]);
            }
            break;
        }
        keptByTheLog += logged != nullptr && logged->IsLogged();
        if (step % 50 == 7)
        {
            answered->Data()[answeredCalls.size()] = logged;
            answeredCalls.push_back(calls(plain));
        }
        ASSERT_EQ(calls(plain), calls(logged)) << step;
        ASSERT_TRUE(System::Delegate::op_Equality(plain, logged)) << step;
    }
    EXPECT_GT(keptByTheLog, 300);
    // Answered earlier, read for the first time now: each calls what it
    // called then, made into a list here or on another thread.
    ASSERT_EQ(12u, answeredCalls.size());
    for (size_t i = 0; i < answeredCalls.size(); ++i)
    {
        IntHandler* handler = answered->Data()[i];
        if (i % 2 == 0)
        {
            EXPECT_EQ(answeredCalls[i], calls(handler)) << i;
            continue;
        }
        // Called asynchronously: its list is made on the call's own thread.
        log.clear();
        handler->EndInvoke(handler->BeginInvoke(1, nullptr, nullptr));
        EXPECT_EQ(answeredCalls[i], log) << i;
        EXPECT_EQ(answeredCalls[i], calls(handler)) << i;
    }
}

// Many calls, each listed twice, edited in a scattered order: the log's
// table of calls (calls sharing runs of slots, leaving and coming back)
// answers what the plain edits answer at every step.
TEST_F(Delegates, LoggedEditsOfManyCallsAnswerWhatPlainEditsAnswer)
{
    // Calls 0 to 599 listed twice each to begin with; 600 to 602 never.
    constexpr int32_t kCalls = 603;
    constexpr int32_t kListed = 600;
    // In a managed array, which the collector scans.
    System::ArrayOf<IntHandler*>* handlers = System::ArrayOf<IntHandler*>::New(kCalls);
    IntHandler** to = handlers->Data();
    for (int32_t i = 0; i < kCalls; ++i)
        to[i] = IntHandler::Create(MakeRecorder(i), &Recorder::Note);
    IntHandler* plain = nullptr;
    for (int32_t i = 0; i < 2 * kListed; ++i)
        plain = ro2ded::Combine(plain, to[i % kListed]);
    IntHandler* logged = plain;
    System::DelegateEditLog* editLog = nullptr;
    auto calls = [this](IntHandler* handler)
    {
        log.clear();
        if (handler != nullptr)
            handler->Invoke(1);
        return log;
    };
    int32_t keptByTheLog = 0;
    for (int32_t step = 0; step < 3000; ++step)
    {
        IntHandler* call = to[(step * 37 + step / kCalls) % kCalls];
        if (step % 3 == 2)
        {
            plain = ro2ded::Combine(ro2ded::Remove(plain, call), call);
            logged = ro2ded::RelistenLogged(editLog, logged, call);
        }
        else
        {
            plain = ro2ded::Remove(plain, call);
            logged = ro2ded::RemoveLogged(editLog, logged, call);
        }
        keptByTheLog += logged != nullptr && logged->IsLogged();
        ASSERT_TRUE(System::Delegate::op_Equality(plain, logged)) << step;
        if (step % 100 == 99)
        {
            ASSERT_EQ(calls(plain), calls(logged)) << step;
        }
    }
    // Removing a call the list no longer makes answers the list as it was.
    EXPECT_GT(keptByTheLog, 2000);
    EXPECT_EQ(calls(plain), calls(logged));
}

// A list the owner keeps editing while a reader on another thread walks
// the values it made: each value read there calls what it called when it
// was made, though the owner retires its slots meanwhile.
TEST_F(Delegates, AReaderOnAnotherThreadWalksValuesWhileTheOwnerEditsTheLog)
{
    constexpr int32_t kCalls = 40;
    constexpr int32_t kSteps = 3000;
    System::ArrayOf<IntHandler*>* handlers = System::ArrayOf<IntHandler*>::New(kCalls);
    IntHandler** to = handlers->Data();
    for (int32_t i = 0; i < kCalls; ++i)
        to[i] = IntHandler::Create(MakeRecorder(i), &Recorder::Note);
    IntHandler* plain = nullptr;
    for (int32_t i = 0; i < 2 * kCalls; ++i)
        plain = ro2ded::Combine(plain, to[i % kCalls]);
    // Each step's value, in a managed array the collector scans, with its
    // calls' count and a sum that weighs each call by its place.
    System::ArrayOf<IntHandler*>* published = System::ArrayOf<IntHandler*>::New(kSteps);
    std::vector<int64_t> expectedCount(kSteps), expectedSum(kSteps);
    auto sumOf = [](IntHandler* handler, int64_t& count)
    {
        int64_t sum = 0;
        count = 0;
        if (handler == nullptr)
            return sum;
        auto each = [](void* user, System::Delegate* single)
        {
            auto* totals = static_cast<int64_t*>(user);
            ++totals[0];
            totals[1] += totals[0] * static_cast<Recorder*>(single->m_target)->m_Id;
        };
        int64_t totals[2] = {0, 0};
        handler->VisitLoggedSingles(each, totals);
        count = totals[0];
        return totals[1];
    };
    std::atomic<int32_t> latest{-1};
    std::atomic<bool> done{false};
    std::atomic<int32_t> walks{0}, wrong{0}, loggedWalks{0};
    std::thread reader(
        [&]
        {
            ro2ded::ThreadAttachScope attach;
            while (!done.load(std::memory_order_acquire))
            {
                const int32_t at = latest.load(std::memory_order_acquire);
                if (at < 0)
                    continue;
                IntHandler* value = __atomic_load_n(&published->Data()[at], __ATOMIC_ACQUIRE);
                loggedWalks += value != nullptr && value->IsLogged();
                int64_t count = 0;
                const int64_t sum = sumOf(value, count);
                wrong += count != expectedCount[at] || sum != expectedSum[at];
                ++walks;
            }
        });
    IntHandler* logged = plain;
    System::DelegateEditLog* editLog = nullptr;
    for (int32_t step = 0; step < kSteps; ++step)
    {
        IntHandler* call = to[(step * 7 + step / kCalls) % kCalls];
        if (step % 2 == 0)
        {
            plain = ro2ded::Remove(plain, call);
            logged = ro2ded::RemoveLogged(editLog, logged, call);
        }
        else
        {
            plain = ro2ded::Combine(ro2ded::Remove(plain, call), call);
            logged = ro2ded::RelistenLogged(editLog, logged, call);
        }
        expectedSum[step] = sumOf(plain, expectedCount[step]);
        __atomic_store_n(&published->Data()[step], logged, __ATOMIC_RELEASE);
        latest.store(step, std::memory_order_release);
        // The reader walks the first value before the owner goes on, so
        // that the two overlap on any machine.
        while (step == 0 && walks.load() == 0)
            std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_GT(walks.load(), 0);
    EXPECT_GT(loggedWalks.load(), 0);
    EXPECT_EQ(0, wrong.load());
    // The values read on the owner's thread too, each made into a list.
    for (int32_t step = kSteps - 3; step < kSteps; ++step)
    {
        int64_t count = 0;
        EXPECT_EQ(expectedSum[step], sumOf(published->Data()[step], count));
        EXPECT_EQ(expectedCount[step], count);
    }
}

// Every managed object an edit log holds is in one of its declared fields,
// so that the collector is told of each, and its slot records are scanned.
TEST_F(Delegates, AnEditLogHoldsManagedObjectsOnlyInDeclaredFields)
{
    constexpr int32_t kCalls = 20;
    System::ArrayOf<IntHandler*>* handlers = System::ArrayOf<IntHandler*>::New(kCalls);
    IntHandler* list = nullptr;
    for (int32_t i = 0; i < kCalls; ++i)
        list = ro2ded::Combine(list, handlers->Data()[i] = IntHandler::Create(MakeRecorder(i), &Recorder::Note));
    System::DelegateEditLog* editLog = nullptr;
    list = ro2ded::RemoveLogged(editLog, list, handlers->Data()[3]);
    list = ro2ded::RelistenLogged(editLog, list, handlers->Data()[5]);
    ASSERT_NE(nullptr, editLog);
    ASSERT_TRUE(list->IsLogged());

    const RuntimeClass* klass = ro2ded::ClassOf<System::DelegateEditLog>();
    const char* object = reinterpret_cast<const char*>(editLog);
    std::vector<uintptr_t> declared;
    for (const auto* field : klass->fields)
        if (field->offset >= 0 && !field->type()->IsValueType())
        {
            uintptr_t value;
            std::memcpy(&value, object + field->offset, sizeof(value));
            declared.push_back(value);
        }
    for (uint32_t at = ro2ded::kObjectHeaderSize; at + sizeof(uintptr_t) <= klass->instanceSize;
         at += sizeof(uintptr_t))
    {
        uintptr_t word;
        std::memcpy(&word, object + at, sizeof(word));
        // The log's own address (its table's way back to it) keeps nothing.
        if (word == 0 || word == reinterpret_cast<uintptr_t>(editLog) ||
            GC_base(reinterpret_cast<void*>(word)) != reinterpret_cast<void*>(word))
            continue;
        EXPECT_NE(declared.end(), std::find(declared.begin(), declared.end(), word))
            << "a managed object held at offset " << at << " in no declared field";
    }
    EXPECT_TRUE(ro2ded::ClassOf<System::DelegateEditLog::Slot>()->HasReferences());
}

TEST_F(Delegates, EqualityIsByTargetAndMethod)
{
    Recorder* a = MakeRecorder(1);
    Recorder* b = MakeRecorder(2);
    IntHandler* first = IntHandler::Create(a, &Recorder::Note);
    EXPECT_TRUE(System::Delegate::op_Equality(first, IntHandler::Create(a, &Recorder::Note)));
    EXPECT_FALSE(System::Delegate::op_Equality(first, IntHandler::Create(b, &Recorder::Note)));
    EXPECT_FALSE(System::Delegate::op_Equality(first, IntHandler::Create(&StaticNote)));
    EXPECT_TRUE(System::Delegate::op_Equality(nullptr, nullptr));
    EXPECT_FALSE(System::Delegate::op_Equality(first, nullptr));
    EXPECT_EQ(first->GetHashCode(), IntHandler::Create(a, &Recorder::Note)->GetHashCode());
    // Made from the method record: equal to the one made from the C++ member.
    const ro2ded::MethodInfo* note = ro2ded::GetClassMethod(ClassOf<Recorder>(), "Note");
    IntHandler* fromRecord = IntHandler::Create(a, note);
    EXPECT_TRUE(System::Delegate::op_Equality(first, fromRecord));
    EXPECT_EQ(note, first->GetMethodInfo());
    EXPECT_EQ(a, first->get_Target());
    // Multicast equality compares whole lists.
    EXPECT_TRUE(System::Delegate::op_Equality(ro2ded::Combine(first, first), ro2ded::Combine(fromRecord, fromRecord)));
    EXPECT_FALSE(System::Delegate::op_Equality(ro2ded::Combine(first, first), first));
}

TEST_F(Delegates, CreatedForMethodAndTargetByReflection)
{
    Recorder* a = MakeRecorder(3);
    const ro2ded::MethodInfo* twice = ro2ded::GetClassMethod(ClassOf<Recorder>(), "Twice");
    auto* func = static_cast<System::Func<int32_t, int32_t>*>(
        ro2ded::CreateDelegate(ClassOf<System::Func<int32_t, int32_t>>(), a, twice));
    EXPECT_EQ(42, func->Invoke(21));
    // Boxed invocation through the delegate type's Invoke.
    Ro2DedObject* args[] = {ro2ded::Box<int32_t>(5)};
    EXPECT_EQ(10, ro2ded::Unbox<int32_t>(ro2ded::InvokeDelegate(func, args)));
    EXPECT_STREQ("System.Func`2[System.Int32,System.Int32]", ro2ded::GetClassFullName(func->klass));

    // A signature that does not match is refused. An instance method without
    // a target is open, taking its receiver from Invoke's first argument: an
    // int cannot be one, so this too is a signature mismatch (not a missing
    // target).
    const ro2ded::MethodInfo* note = ro2ded::GetClassMethod(ClassOf<Recorder>(), "Note");
    EXPECT_THROW(ro2ded::CreateDelegate(ClassOf<System::Func<int32_t, int32_t>>(), a, note), ro2ded::ManagedException);
    EXPECT_EQ(ClassOf<System::ArgumentException>(),
              RaisedClass([&] { ro2ded::CreateDelegate(ClassOf<System::Func<int32_t, int32_t>>(), nullptr, twice); }));
    EXPECT_THROW(ro2ded::CreateDelegate(ClassOf<System::Func<int32_t, int32_t>>(), ro2ded::New<Square>(), twice),
                 ro2ded::ManagedException);
    // Combining different delegate types is an argument error.
    EXPECT_THROW(System::Delegate::Combine(func, IntHandler::Create(&StaticNote)), ro2ded::ManagedException);
}

TEST_F(Delegates, StaticMethodsCloseOverTheTargetAndInstanceMethodsOpenWithout)
{
    Recorder* three = MakeRecorder(3);
    Recorder* five = MakeRecorder(5);
    RuntimeClass* unary = ClassOf<System::Func<int32_t, int32_t>>();
    RuntimeClass* openTwice = ClassOf<System::Func<int32_t, Recorder*, int32_t>>();
    RuntimeClass* openNote = ClassOf<System::Action<Recorder*, int32_t>>();
    RuntimeClass* nullary = ClassOf<System::Func<Recorder*>>();
    auto method = [](const char* name) { return ro2ded::GetClassMethod(ClassOf<Recorder>(), name); };

    // Each delegate, invoked through its type's Invoke with these boxed
    // arguments, gives this result (an int, or the recorder returned).
    struct Case
    {
        const char* what;
        RuntimeClass* type;
        Ro2DedObject* target;
        const char* method;
        std::vector<Ro2DedObject*> args;
        int32_t result;
        Recorder* returned;
        const char* log;
    };
    const Case cases[] = {
        {"static closed over its first argument", unary, three, "Scaled", {ro2ded::Box<int32_t>(7)}, 21, nullptr, ""},
        {"open instance: the first argument is the receiver",
         openTwice,
         nullptr,
         "Twice",
         {five, ro2ded::Box<int32_t>(21)},
         42,
         nullptr,
         ""},
        {"open instance without a result",
         openNote,
         nullptr,
         "Note",
         {five, ro2ded::Box<int32_t>(9)},
         0,
         nullptr,
         "r5:9;"},
        {"static closed over a bound recorder, no arguments", nullary, three, "Same", {}, 0, three, ""},
        {"static of one parameter, unbound, no arguments: null for it", nullary, nullptr, "Same", {}, 0, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.clear();
        System::Delegate* delegate = ro2ded::CreateDelegate(c.type, c.target, method(c.method));
        EXPECT_EQ(c.target, delegate->get_Target());
        EXPECT_EQ(method(c.method), delegate->GetMethodInfo());
        std::vector<Ro2DedObject*> args = c.args;
        Ro2DedObject* result = ro2ded::InvokeDelegate(delegate, args.data());
        if (c.type == nullary)
            EXPECT_EQ(static_cast<Ro2DedObject*>(c.returned), result);
        else if (c.type != openNote)
        {
            EXPECT_EQ(c.result, ro2ded::Unbox<int32_t>(result));
        }
        EXPECT_EQ(c.log, log);
    }

    // The typed Invoke takes the same forms, and a chain runs them in order.
    auto* closed = static_cast<System::Func<int32_t, int32_t>*>(ro2ded::CreateDelegate(unary, five, method("Scaled")));
    EXPECT_EQ(10, closed->Invoke(2));
    auto* open = static_cast<System::Func<int32_t, Recorder*, int32_t>*>(
        ro2ded::CreateDelegate(openTwice, nullptr, method("Twice")));
    EXPECT_EQ(8, open->Invoke(three, 4));
    auto* notes =
        static_cast<System::Action<Recorder*, int32_t>*>(ro2ded::CreateDelegate(openNote, nullptr, method("Note")));
    log.clear();
    ro2ded::Combine(notes, notes)->Invoke(three, 1);
    EXPECT_EQ("r3:1;r3:1;", log);
    // Equal forms compare equal; a closed static differs by its target.
    EXPECT_TRUE(System::Delegate::op_Equality(closed, ro2ded::CreateDelegate(unary, five, method("Scaled"))));
    EXPECT_FALSE(System::Delegate::op_Equality(closed, ro2ded::CreateDelegate(unary, three, method("Scaled"))));
    // An open receiver that is null is the call's null reference.
    EXPECT_EQ(ClassOf<System::NullReferenceException>(), RaisedClass([&] { open->Invoke(nullptr, 1); }));

    // What no form fits is refused.
    struct Refusal
    {
        const char* what;
        RuntimeClass* type;
        Ro2DedObject* target;
        const char* method;
    };
    const Refusal refusals[] = {
        {"unbound static with a parameter more than Invoke's", unary, nullptr, "Scaled"},
        {"closed static whose target is not its first parameter's class", unary, ro2ded::New<Square>(), "Scaled"},
        {"open instance whose first argument is not its class", ClassOf<System::Func<int32_t, Square*, int32_t>>(),
         nullptr, "Twice"},
        {"open instance with a target", openTwice, three, "Twice"},
        {"closed static whose other parameters are not Invoke's", ClassOf<System::Func<int32_t, float>>(), three,
         "Scaled"},
    };
    for (const Refusal& r : refusals)
    {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(ClassOf<System::ArgumentException>(),
                  RaisedClass([&] { ro2ded::CreateDelegate(r.type, r.target, method(r.method)); }));
    }
}

TEST_F(Delegates, LambdasAndValueResults)
{
    int32_t base = 100;
    Recorder* a = MakeRecorder(4);
    auto* add = System::Func<int32_t, int32_t>::FromLambda([base, a](int32_t x) { return base + x + a->m_Id; });
    EXPECT_EQ(109, add->Invoke(5));
    auto* action = System::Action<>::FromLambda([a]() { a->m_Id = 9; });
    action->Invoke();
    EXPECT_EQ(9, a->m_Id);
    EXPECT_STREQ("System.Action", ro2ded::GetClassFullName(action->klass));
    // The last result of a multicast call wins.
    auto* first = System::Func<int32_t, int32_t>::FromLambda([](int32_t x) { return x + 1; });
    auto* second = System::Func<int32_t, int32_t>::FromLambda([](int32_t x) { return x + 2; });
    EXPECT_EQ(12, ro2ded::Combine(first, second)->Invoke(10));
}

// A callback type as native code hands them over: strings go as UTF-8
// copies, the rest as it is, in declaration order.
struct LogHandler : ro2ded::DelegateType<LogHandler, void(System::String*, System::String*, int32_t)>
{
    static void DefineClass(ro2ded::ClassBuilder<LogHandler>& c)
    {
        DefineDelegate(c, "RuntimeTests.dll", "RuntimeTests", "LogHandler");
    }
};

const char* gNativeCondition = nullptr;
void NativeLog(const char* condition, const char* stackTrace, int32_t type)
{
    gNativeCondition = condition;
    *gLog += std::string("n:") + (condition != nullptr ? condition : "null") + "|" +
             (stackTrace != nullptr ? stackTrace : "null") + "|" + std::to_string(type) + ";";
}

TEST_F(Delegates, NativeFunctionsGetUtf8CopiesOfStrings)
{
    System::String* condition = System::String::New("caf\xC3\xA9");
    LogHandler* native = LogHandler::ForNativeFunction(&NativeLog);
    native->Invoke(condition, nullptr, 3);
    EXPECT_EQ("n:caf\xC3\xA9|null|3;", log);
    // A copy, not the managed characters.
    EXPECT_NE(static_cast<const void*>(condition->GetChars()), static_cast<const void*>(gNativeCondition));

    // Combined with a managed handler, both run in the order added.
    log.clear();
    LogHandler* managed = LogHandler::FromLambda([](System::String* text, System::String*, int32_t type)
                                                 { *gLog += "m:" + text->ToUtf8() + std::to_string(type) + ";"; });
    ro2ded::Combine(managed, native)->Invoke(System::String::New("x"), System::String::New("at y"), 1);
    EXPECT_EQ("m:x1;n:x|at y|1;", log);
    EXPECT_TRUE(System::Delegate::op_Equality(native, LogHandler::ForNativeFunction(&NativeLog)));
}

// BeginInvoke runs the call on its own thread; EndInvoke waits for it and
// hands back its result or raises its exception again.
std::promise<System::Object*>* gCallbackState = nullptr;
TEST_F(Delegates, AsynchronousCallsAndTheirResults)
{
    auto* twice = System::Func<int32_t, int32_t>::FromLambda([](int32_t x) { return x * 2; });
    System::Object* state = System::String::New("state");
    std::promise<System::Object*> called;
    gCallbackState = &called;
    auto* callback = System::AsyncCallback::FromLambda([](System::AsyncResult* done)
                                                       { gCallbackState->set_value(done->get_AsyncState()); });
    System::AsyncResult* call = twice->BeginInvoke(21, callback, state);
    EXPECT_EQ(42, twice->EndInvoke(call));
    EXPECT_TRUE(call->get_IsCompleted());
    EXPECT_EQ(state, call->get_AsyncState());
    EXPECT_EQ(state, called.get_future().get());
    // A second EndInvoke of the same call is refused.
    EXPECT_THROW(twice->EndInvoke(call), ro2ded::ManagedException);

    auto* fails = System::Func<int32_t, int32_t>::FromLambda([](int32_t) -> int32_t
                                                             { ro2ded::RaiseInvalidOperationException("no result"); });
    System::AsyncResult* failing = fails->BeginInvoke(1, nullptr, nullptr);
    try
    {
        fails->EndInvoke(failing);
        FAIL() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ClassOf<System::InvalidOperationException>()));
        EXPECT_EQ("no result", ro2ded::ToUtf8(e.GetException()->get_Message()));
    }

    // Reference arguments pass as they are; a void call has no result.
    log.clear();
    auto* note = System::Action<System::String*>::FromLambda([](System::String* text) { *gLog += text->ToUtf8(); });
    note->EndInvoke(note->BeginInvoke(System::String::New("async"), nullptr, nullptr));
    EXPECT_EQ("async", log);
}
} // namespace
