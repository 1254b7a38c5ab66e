#include <atomic>
#include <cstdarg>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Shell/DeferredShellEvents.h"
#include "Runtime/Shell/ScriptMessageQueue.h"
#include "Runtime/core/log/LogMessage.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace script_message_queue_tests
{
namespace
{
// Managed values as the fake scripting layer makes them.
struct FakeValue
{
    std::string kind;
    std::string text;
    std::vector<FakeValue*> items;
};

struct Delivery
{
    std::string object;
    std::string method;
    FakeValue* argument;
};

struct FakeScripting
{
    std::deque<FakeValue> values;
    std::map<std::string, int> objects; // name -> id; ids are the fake GameObject addresses
    std::vector<std::string> lookups;
    std::vector<Delivery> deliveries;
    std::map<std::string, std::function<void()>> handlers; // method -> side effect
    std::vector<std::string> receivers;                    // methods the scripts have
    std::vector<std::string> events;
    std::string console;
};
FakeScripting* g_Fake = nullptr;
std::mutex g_ConsoleLock;

GameObject* FakeFind(const char* path)
{
    g_Fake->lookups.push_back(path);
    auto it = g_Fake->objects.find(path);
    return it == g_Fake->objects.end() ? nullptr : reinterpret_cast<GameObject*>((intptr_t)it->second);
}

std::string NameOf(GameObject* object)
{
    for (const auto& entry : g_Fake->objects)
        if (reinterpret_cast<GameObject*>((intptr_t)entry.second) == object)
            return entry.first;
    return "?";
}

bool FakeSend(GameObject* target, const char* method, ScriptingObjectPtr argument)
{
    bool has = false;
    for (const std::string& name : g_Fake->receivers)
        has = has || name == method;
    if (!has)
        return false;
    g_Fake->deliveries.push_back({NameOf(target), method, static_cast<FakeValue*>(argument)});
    auto handler = g_Fake->handlers.find(method);
    if (handler != g_Fake->handlers.end())
        handler->second();
    return true;
}

ScriptingObjectPtr NewValue(const std::string& kind, const std::string& text)
{
    g_Fake->values.push_back({kind, text, {}});
    return &g_Fake->values.back();
}

bool CaptureConsole(int, const char* format, va_list args)
{
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    std::lock_guard<std::mutex> lock(g_ConsoleLock);
    if (g_Fake)
        g_Fake->console += buffer;
    return false;
}

class ScriptMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Fake = &m_Fake;
        m_Fake.objects = {{"Player", 16}, {"UI/Root", 32}, {"_SdkMessageHandler", 48}, {"", 64}};
        m_Fake.receivers = {"OnSdkCallback", "Hit", "Spawn"};
        ScriptMessageServices services;
        services.findGameObjectByPath = FakeFind;
        services.sendScriptMessage = FakeSend;
        services.boxInt = [](SInt32 v) { return NewValue("int", std::to_string(v)); };
        services.boxFloat = [](float v) { return NewValue("float", std::to_string(v)); };
        services.newString = [](const char* utf8, SInt32 length)
        { return NewValue("string", std::string(utf8, length)); };
        services.newObjectArray = [](SInt32 count)
        {
            ScriptingObjectPtr array = NewValue("array", "");
            static_cast<FakeValue*>(array)->items.assign(count, nullptr);
            return array;
        };
        services.setArrayElement = [](ScriptingObjectPtr array, SInt32 index, ScriptingObjectPtr element)
        { static_cast<FakeValue*>(array)->items.at(index) = static_cast<FakeValue*>(element); };
        services.sendApplicationPauseToAll = [](bool paused)
        { g_Fake->events.push_back(paused ? "pause(true)" : "pause(false)"); };
        services.notifyDisplayListChanged = [] { g_Fake->events.push_back("displays"); };
        services.completeCameraAuthorization = [] { g_Fake->events.push_back("camera"); };
        SetScriptMessageServices(services);
        SetConsoleHook(CaptureConsole);
        DeliverQueuedScriptMessages(); // empties anything an earlier test left
        ProcessDeferredShellEvents();
        m_Fake.deliveries.clear();
        m_Fake.lookups.clear();
        m_Fake.events.clear();
        m_Fake.console.clear();
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        SetScriptMessageServices(ScriptMessageServices());
        std::lock_guard<std::mutex> lock(g_ConsoleLock);
        g_Fake = nullptr;
    }
    FakeScripting m_Fake;
};

TEST_F(ScriptMessageQueueTest, FirstDeliveryWithNothingQueuedDoesNothing)
{
    DeliverQueuedScriptMessages();
    EXPECT_TRUE(m_Fake.lookups.empty());
    EXPECT_TRUE(m_Fake.console.empty());
}

TEST_F(ScriptMessageQueueTest, MessagesArriveInQueueOrderAsStringArguments)
{
    QueueScriptMessage("_SdkMessageHandler", "OnSdkCallback", "{\"type\":1,\"code\":0,\"data\":\"\"}");
    QueueScriptMessage("Player", "Hit", "first");
    QueueScriptMessage("Player", "Hit", "second");
    QueueScriptMessage("UI/Root", "Spawn", nullptr);
    EXPECT_EQ(4u, ScriptMessageQueue::Get().GetPendingCount());
    DeliverQueuedScriptMessages();
    EXPECT_EQ(0u, ScriptMessageQueue::Get().GetPendingCount());
    ASSERT_EQ(4u, m_Fake.deliveries.size());
    EXPECT_EQ("_SdkMessageHandler", m_Fake.deliveries[0].object);
    EXPECT_EQ("{\"type\":1,\"code\":0,\"data\":\"\"}", m_Fake.deliveries[0].argument->text);
    EXPECT_EQ("first", m_Fake.deliveries[1].argument->text);
    EXPECT_EQ("second", m_Fake.deliveries[2].argument->text);
    EXPECT_EQ("UI/Root", m_Fake.deliveries[3].object);
    EXPECT_EQ("string", m_Fake.deliveries[3].argument->kind);
    EXPECT_EQ("", m_Fake.deliveries[3].argument->text);
    DeliverQueuedScriptMessages();
    EXPECT_EQ(4u, m_Fake.deliveries.size());
}

TEST_F(ScriptMessageQueueTest, MissingObjectsAndReceiversAreReportedAndDropped)
{
    QueueScriptMessage("Nobody", "Hit", "x");
    QueueScriptMessage("Player", "Unknown", "x");
    QueueScriptMessage(nullptr, nullptr, "x");
    DeliverQueuedScriptMessages();
    EXPECT_EQ("SendMessage: object Nobody not found!\n"
              "SendMessage: object Player does not have receiver for function Unknown!\n"
              "SendMessage: object  does not have receiver for function !\n",
              m_Fake.console);
    EXPECT_EQ((std::vector<std::string>{"Nobody", "Player", ""}), m_Fake.lookups);
    EXPECT_EQ(0u, ScriptMessageQueue::Get().GetPendingCount());
}

TEST_F(ScriptMessageQueueTest, MessageQueuedByAHandlerArrivesInTheSamePass)
{
    // Enough re-queued messages to make the array grow during the pass.
    int remaining = 40;
    m_Fake.handlers["Hit"] = [&]
    {
        if (remaining-- > 0)
            QueueScriptMessage("Player", "Hit", ("again " + std::to_string(remaining)).c_str());
    };
    QueueScriptMessage("Player", "Hit", "start");
    QueueScriptMessage("UI/Root", "Spawn", "after start");
    DeliverQueuedScriptMessages();
    ASSERT_EQ(42u, m_Fake.deliveries.size());
    EXPECT_EQ("start", m_Fake.deliveries[0].argument->text);
    EXPECT_EQ("after start", m_Fake.deliveries[1].argument->text);
    EXPECT_EQ("again 39", m_Fake.deliveries[2].argument->text);
    EXPECT_EQ("again 0", m_Fake.deliveries[41].argument->text);
    EXPECT_EQ(0u, ScriptMessageQueue::Get().GetPendingCount());
}

TEST_F(ScriptMessageQueueTest, MessageQueuedByAnotherThreadDuringDeliveryArrivesNextFrame)
{
    std::thread other;
    std::atomic<bool> started{false};
    m_Fake.handlers["Hit"] = [&]
    {
        other = std::thread(
            [&]
            {
                started = true;
                QueueScriptMessage("Player", "Spawn", "from thread");
            });
        while (!started)
            std::this_thread::yield();
        // Give the thread time to reach the lock; the pass holds it anyway.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    QueueScriptMessage("Player", "Hit", "trigger");
    DeliverQueuedScriptMessages();
    other.join();
    ASSERT_EQ(1u, m_Fake.deliveries.size());
    EXPECT_EQ(1u, ScriptMessageQueue::Get().GetPendingCount());
    DeliverQueuedScriptMessages();
    ASSERT_EQ(2u, m_Fake.deliveries.size());
    EXPECT_EQ("from thread", m_Fake.deliveries[1].argument->text);
}

TEST_F(ScriptMessageQueueTest, ThreadsQueueingTogetherLoseNothingAndKeepTheirOrder)
{
    const int kThreads = 4, kPerThread = 500;
    std::vector<std::thread> threads;
    std::atomic<int> finished{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &finished]
            {
                for (int i = 0; i < kPerThread; ++i)
                    QueueScriptMessage("Player", "Hit", (std::to_string(t) + ":" + std::to_string(i)).c_str());
                ++finished;
            });
    while (finished < kThreads)
        DeliverQueuedScriptMessages();
    for (auto& thread : threads)
        thread.join();
    DeliverQueuedScriptMessages();
    ASSERT_EQ((size_t)(kThreads * kPerThread), m_Fake.deliveries.size());
    std::vector<int> next(kThreads, 0);
    for (const Delivery& d : m_Fake.deliveries)
    {
        int t = std::stoi(d.argument->text);
        int i = std::stoi(d.argument->text.substr(d.argument->text.find(':') + 1));
        EXPECT_EQ(next[t]++, i);
    }
}

// A chain of arrays: level 1 is the outermost array; the last level holds an int.
ScriptMessageValue NestedArray(int levels)
{
    ScriptMessageValue value;
    if (levels == 1)
    {
        value.type = kScriptMessageValueInt;
        value.intValue = 7;
        return value;
    }
    value.type = kScriptMessageValueArray;
    value.SetArray(1);
    value.arrayValue.items[0] = NestedArray(levels - 1);
    return value;
}

int ConvertedDepth(FakeValue* value)
{
    int depth = 0;
    while (value != nullptr)
    {
        ++depth;
        value = value->kind == "array" ? value->items.at(0) : nullptr;
    }
    return depth;
}

TEST_F(ScriptMessageQueueTest, ConversionStopsBeyondTenLevels)
{
    struct Case
    {
        int levels;
        int converted;
    } cases[] = {{1, 1}, {10, 10}, {11, 10}, {15, 10}};
    for (const Case& c : cases)
    {
        ScriptMessageValue value = NestedArray(c.levels);
        FakeValue* converted = static_cast<FakeValue*>(ConvertMessageValue(value));
        EXPECT_EQ(c.converted, ConvertedDepth(converted)) << c.levels;
    }
    // The counter is back at zero afterwards: a flat value still converts.
    ScriptMessageValue flat;
    flat.type = kScriptMessageValueFloat;
    flat.floatValue = 1.5f;
    FakeValue* converted = static_cast<FakeValue*>(ConvertMessageValue(flat));
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ("float", converted->kind);
}

TEST_F(ScriptMessageQueueTest, ValuesOfOtherTypesConvertToNull)
{
    for (SInt32 type : {0, 1, 6, -1})
    {
        ScriptMessageValue value;
        value.type = type;
        EXPECT_EQ(nullptr, ConvertMessageValue(value)) << type;
    }
}

TEST(ScriptMessageValueTest, CopiesAreDeep)
{
    ScriptMessageValue original;
    original.type = kScriptMessageValueArray;
    original.SetArray(2);
    original.arrayValue.items[0].type = kScriptMessageValueString;
    original.arrayValue.items[0].stringValue = ScriptMessageString("hello");
    original.arrayValue.items[1] = original.arrayValue.items[0];
    ScriptMessageValue copy = original;
    original.arrayValue.items[0].stringValue = ScriptMessageString("changed");
    original.SetArray(0);
    ASSERT_EQ(2, copy.arrayValue.count);
    EXPECT_STREQ("hello", copy.arrayValue.items[0].stringValue.c_str());
    EXPECT_STREQ("hello", copy.arrayValue.items[1].stringValue.c_str());
    EXPECT_NE(copy.arrayValue.items[0].stringValue.data, copy.arrayValue.items[1].stringValue.data);
    EXPECT_EQ(5, copy.arrayValue.items[0].stringValue.length);

    ScriptMessageString empty("");
    EXPECT_EQ(0, empty.length);
    EXPECT_EQ(nullptr, empty.data);
    EXPECT_STREQ("", ScriptMessageString(nullptr).c_str());
}

TEST_F(ScriptMessageQueueTest, DeferredEventsAreDeliveredOnceInTheirOrder)
{
    RaiseApplicationResumed();
    RaiseApplicationPaused();
    RaiseApplicationPaused();
    RaiseCameraAuthorizationFinished();
    RaiseDisplayListChanged();
    EXPECT_TRUE(IsApplicationPausePending());
    EXPECT_TRUE(IsApplicationResumePending());
    DeliverDeferredShellEventsHook();
    EXPECT_EQ((std::vector<std::string>{"displays", "camera", "pause(true)", "pause(false)"}), m_Fake.events);
    EXPECT_FALSE(IsApplicationPausePending());
    EXPECT_FALSE(IsApplicationResumePending());
    ProcessDeferredShellEvents();
    EXPECT_EQ(4u, m_Fake.events.size());
}

TEST_F(ScriptMessageQueueTest, EventRaisedDuringDeliveryIsKeptForTheNextFrame)
{
    ScriptMessageServices services = GetScriptMessageServices();
    services.sendApplicationPauseToAll = [](bool paused)
    {
        g_Fake->events.push_back(paused ? "pause(true)" : "pause(false)");
        if (paused)
            RaiseApplicationPaused();
    };
    SetScriptMessageServices(services);
    RaiseApplicationPaused();
    ProcessDeferredShellEvents();
    EXPECT_TRUE(IsApplicationPausePending());
    SetScriptMessageServices(ScriptMessageServices());
    ProcessDeferredShellEvents();
    EXPECT_FALSE(IsApplicationPausePending());
    EXPECT_EQ((std::vector<std::string>{"pause(true)"}), m_Fake.events);
}
} // namespace
} // namespace script_message_queue_tests
