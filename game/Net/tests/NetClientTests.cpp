// The connection: cutting the received stream, the main-thread pump and its
// limits, pause and resume, and whole sessions against the game-server
// double on loopback (handshake, keying, hello, login, events, heartbeat,
// idle check, alternative ports, disconnect reasons).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/core/log/LogRepeatBound.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/ConnectionSettings.h"
#include "game/Net/GameMessages.h"
#include "game/Net/NetClient.h"
#include "game/Net/NetMessage51.h"
#include "game/Net/Rc4Cipher.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Net/Sockets/Socket.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "platform/ro2ded/System/Timers/Timer.h"
#include "tests/support/GameServerDouble.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptWorldTest.h"

namespace net_client_tests
{
using Bytes = std::vector<uint8_t>;
using System::Net::Sockets::Socket;

// Drives the network client in two ways. Some tests plant a socket that merely claims to be
// connected and push bytes or events straight into the client on the test's own thread; others run
// whole sessions against a server double, where a receive thread queues events. Either way, what
// the client dispatches waits in its queue until Update, or a resume after a pause, hands it to
// the callbacks, and these record it in one Seen object that the assertions read. A client that
// was closed is woken again before it starts another session.
System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// What reached the callbacks, and on which thread.
struct Seen
{
    // Reasons in the order in which they arrived. Tests compare the whole vector, so a second
    // disconnect event for one failure fails them as well as a wrong reason.
    std::vector<int> disconnects;
    std::vector<int> states;
    std::vector<std::pair<int, std::string>> notices;
    std::vector<std::pair<Bytes, bool>> data;
    std::vector<std::string> entries;
    int logins = 0;
    // Once set, this stays set until the record is replaced, so one callback on a wrong thread is
    // enough to show up at the end of a session.
    bool offMainThread = false;
};

// A port on 127.0.0.1 that refuses connections.
int ClosedPort()
{
    // The address is zeroed, so the port asked for is 0 and the system picks a free one;
    // getsockname then tells which. The socket never listens and is closed before the return, so
    // nothing answers on that port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A listener on 127.0.0.1 that never accepts, with its queue full: a
// connect to it gets no answer.
struct SilentListener
{
    int listener = -1;
    std::vector<int> fillers;
    int port = 0;

    SilentListener()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Binding to port 0 lets the system choose, so two listeners in one test get different
        // ports.
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener, 0);
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // With a backlog of 0 the queue is tiny, and these connections take up its places. They
        // have to stay open as long as the listener does, or room for a later connect could
        // appear.
        for (int n = 0; n < 4; ++n)
        {
            // Non-blocking, because a connect that finds the queue full gets no answer, and a
            // blocking one would hold the constructor up.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            fillers.push_back(fd);
        }
        // The non-blocking connects return before they are settled; this short wait gives them
        // time to occupy the queue before a test connects.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~SilentListener()
    {
        for (int fd : fillers)
            close(fd);
        close(listener);
    }
};

// Gives each test a new client whose callbacks write to m_Seen, and ends its threads and timers
// afterwards. Tests choose between FakeConnection with Feed, which needs no peer, and ConnectTo,
// which goes through a real loopback session.
class NetClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamenet_tests")); }

    void SetUp() override
    {
        // The intervals are static and the settings object is shared, so values that one test
        // changes, such as a heartbeat of 100 ms or a key prefix, would carry over into the next
        // test if they were not put back here.
        NetClient::heartbeatIntervalMs = 3000;
        NetClient::idleIntervalMs = 20000;
        NetClient::connectTimeoutMs = 5000;
        ConnectionSettingsSource* settings = NetContext::get_Settings();
        settings->set_host(S("127.0.0.1"));
        settings->set_peerRoute(0);
        settings->set_selfRoute(0);
        settings->set_keyPrefix(S(""));
        m_Client = ro2ded::New<NetClient>();
        // The fixture lives outside the collected heap: after a Close
        // (which drops the client's static reference) only this handle
        // keeps the client alive.
        m_ClientHandle = ro2ded::GCHandleNew(m_Client);
        // Waking comes before any use of the client. Tests that close it in mid-test call Awake
        // again and rely on the callbacks set by Watch still being in place.
        m_Client->Awake();
        Watch(m_Client);
    }
    void TearDown() override
    {
        // The order matters: close first so that the threads and timers have a reason to end, then
        // wait for them, and give up the handle last, because until then it may be all that keeps
        // the client alive.
        m_Client->Close();
        // No connection thread or completion may outlive the test program.
        EXPECT_TRUE(NetClient::WaitForReceiveThreads(5000));
        EXPECT_TRUE(System::Timers::Timer::WaitForIdle(5000));
        System::Threading::ThreadPool::WaitForIdle();
        ro2ded::GCHandleFree(m_ClientHandle);
    }

    void Watch(NetClient* client)
    {
        const std::thread::id main = std::this_thread::get_id();
        // The lambdas hold the address of the record, not a copy. A test can therefore write
        // m_Seen = Seen() between rounds and the same callbacks go on filling the emptied record.
        Seen* seen = &m_Seen;
        // The thread that calls Watch counts as the main thread; its identifier is captured by
        // value, and each callback compares its own thread with it.
        auto check = [seen, main]
        {
            if (std::this_thread::get_id() != main)
                seen->offMainThread = true;
        };
        client->onDisconnected = NetIntCallback::FromLambda(
            [seen, check](int32_t r)
            {
                check();
                seen->disconnects.push_back(r);
            });
        client->onStateChanged = NetIntCallback::FromLambda(
            [seen, check](int32_t s)
            {
                check();
                seen->states.push_back(s);
            });
        client->onServerNotice = NetNoticeCallback::FromLambda(
            [seen, check](int32_t code, System::String* text)
            {
                check();
                seen->notices.emplace_back(code, text->ToUtf8());
            });
        client->onData = NetDataCallback::FromLambda(
            [seen, check](System::Object* payload, bool flag)
            {
                check();
                auto* holder = static_cast<ByteArrayHolder*>(payload);
                // Copies the bytes out while the callback runs, so the record does not depend on
                // what happens to the payload object later.
                seen->data.emplace_back(
                    Bytes(holder->bytes->Data(), holder->bytes->Data() + holder->bytes->get_Length()), flag);
            });
        client->onLoginComplete = NetActionCallback::FromLambda(
            [seen, check]
            {
                check();
                ++seen->logins;
            });
        client->onEntrySelected = NetEntryCallback::FromLambda(
            [seen, check](NetMessage52Entry* entry)
            {
                check();
                // The client reports a null entry when none in the list matches; it is recorded as
                // "(none)" so that a test can tell this from no callback at all.
                seen->entries.push_back(entry != nullptr ? entry->text1->ToUtf8() : std::string("(none)"));
            });
    }

    // A client that behaves as connected and logged in without a peer:
    // cutting tests feed its receive path directly.
    void FakeConnection()
    {
        auto* socket = ro2ded::New<Socket>(System::Net::AddressFamily::InterNetwork);
        // Sets the flag by hand, with no connect behind it. DispatchEvent queues nothing for a
        // client without a socket, so the tests that work without a peer need this object in
        // place.
        socket->connected.store(true);
        m_Client->socket.store(socket);
        m_Client->state.store(NetClient::kEstablished);
        // Both flags are needed: server messages that arrive before the handshake reply or before
        // the login are dropped, and a fed notice would then never become an event.
        m_Client->handshakeDone.store(true);
        m_Client->loginDone.store(true);
    }

    void Feed(ByteBuffer* accumulation, const Bytes& bytes)
    {
        // Does what a read does on the receive path: put the bytes behind those already waiting,
        // then cut off every whole message. It runs on the calling thread, so an exception from a
        // damaged message reaches the test, and the events still need an Update.
        m_Client->AppendReceived(accumulation, bytes.data(), static_cast<int32_t>(bytes.size()));
        m_Client->ProcessMessages(accumulation);
    }

    // Pumps frames until done or the time runs out.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            // Updates before it asks, so events already queued count at once. A predicate that
            // always returns false turns the function into pumping for a fixed time, which some
            // tests use to let late events arrive.
            m_Client->Update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asks once more after the deadline, in case the condition came true during the last
        // sleep.
        return done();
    }

    // Runs the whole handshake against the double to the Connected state.
    void ConnectTo(GameServerDouble& server)
    {
        // The port has to be in the shared settings before Connect, which takes no port of its own
        // apart from the list of alternatives.
        NetContext::get_Settings()->set_port(server.Port());
        // No alternative ports, and 7 as the identifier: a later entry list is searched for the
        // entry that carries this number.
        m_Client->Connect(false, S(""), 7);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's own
        // checks still run afterwards.
        ASSERT_TRUE(PumpUntil([&] { return m_Seen.logins == 1; })) << "login never completed";
        ASSERT_EQ(NetClient::kConnected, m_Client->GetState());
    }

    static Bytes Notice(int32_t code, const std::string& text)
    {
        // The body is a four-byte code and then the text with its length in front; GameWire puts
        // the 16-byte header before it.
        GameWire body;
        body.I32(code).Str(text);
        return GameWire::Message(35, body.bytes);
    }

    NetClient* m_Client = nullptr;
    uint32_t m_ClientHandle = 0;
    Seen m_Seen;
};

TEST_F(NetClientTest, CuttingHonoursTheLengthLimits)
{
    struct Case
    {
        int32_t length;
        int reason; // 0: accepted
    };
    // The lowest accepted length is 21 and the highest 1,048,575. A negative length counts as too
    // short, so -5 gives reason 1 like 20 does, not reason 2.
    const Case cases[] = {{20, 1}, {21, 0}, {1048575, 0}, {1048576, 2}, {-5, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        m_Seen = Seen();
        FakeConnection();
        // The counter is static and would otherwise still hold the messages of the previous case
        // and of earlier tests.
        NetClient::messagesReceived = 0;
        auto* accumulation = ro2ded::New<ByteBuffer>();
        // The length counts the 16-byte header, so a length of 21 gets a body of 5 bytes. For -5
        // the body is empty and just the header is sent.
        Bytes message = GameWire::Message(6, Bytes(c.length > 16 ? c.length - 16 : 0, 0));
        // Writes the tested length over the first four bytes, highest byte first, so that the
        // header claims it even where no message of that size can exist.
        message[0] = static_cast<uint8_t>(c.length >> 24);
        message[1] = static_cast<uint8_t>(c.length >> 16);
        message[2] = static_cast<uint8_t>(c.length >> 8);
        message[3] = static_cast<uint8_t>(c.length);
        Feed(accumulation, message);
        m_Client->Update();
        if (c.reason == 0)
        {
            EXPECT_EQ(1, NetClient::messagesReceived.load());
            EXPECT_TRUE(m_Seen.disconnects.empty());
            // An accepted message leaves nothing behind in the receive buffer.
            EXPECT_EQ(0u, accumulation->get_Length());
        }
        else
            EXPECT_EQ(std::vector<int>{c.reason}, m_Seen.disconnects);
        // Drops the planted socket; the next case starts with a new one from FakeConnection.
        m_Client->Close();
    }
}

TEST_F(NetClientTest, CuttingDispatchesWholeMessagesInOrder)
{
    FakeConnection();
    auto* accumulation = ro2ded::New<ByteBuffer>();
    Bytes two = Notice(1, "first");
    const Bytes second = Notice(2, "second");
    // Both messages arrive in one read, so the cutting has to go on after the first instead of
    // waiting for more bytes.
    two.insert(two.end(), second.begin(), second.end());
    Feed(accumulation, two);

    // One message over three reads, the first of them 3 bytes.
    const Bytes third = Notice(3, "third");
    // Three bytes do not even complete the four-byte length, so nothing can be cut yet. They must
    // stay, with the position behind them, where the next read continues.
    Feed(accumulation, Bytes(third.begin(), third.begin() + 3));
    EXPECT_EQ(3u, accumulation->get_Length());
    EXPECT_EQ(3, accumulation->get_Position());
    // Now the length is known, 27 bytes in all, but just 10 have arrived; the message still has to
    // wait for the last read.
    Feed(accumulation, Bytes(third.begin() + 3, third.begin() + 10));
    Feed(accumulation, Bytes(third.begin() + 10, third.end()));
    // In count mode an Update stops after a number of events, not after some milliseconds, so a
    // slow machine still delivers all three in one call.
    m_Client->UseCountMode();
    m_Client->Update();
    ASSERT_EQ(3u, m_Seen.notices.size());
    EXPECT_EQ(std::make_pair(1, std::string("first")), m_Seen.notices[0]);
    EXPECT_EQ(std::make_pair(2, std::string("second")), m_Seen.notices[1]);
    EXPECT_EQ(std::make_pair(3, std::string("third")), m_Seen.notices[2]);
    EXPECT_EQ(0u, accumulation->get_Length());
}

// The clock is installed as a plain function pointer, which cannot capture anything, so the time
// it reports lives in a global that the test moves by hand.
double gNoticeLogClock = 0.0;
double ReadNoticeLogClock()
{
    return gNoticeLogClock;
}

TEST_F(NetClientTest, FloodOfServerNoticesLogsTheFirstFewOfEachCodeThenACount)
{
    // Every notice still reaches the scripts; the log says a few of each code
    // and how many more there were, whatever their texts.
    LogCapture log;
    gNoticeLogClock = 10.0;
    SetLogRepeatClock(&ReadNoticeLogClock);
    // The log level is static and shared by every client, so it is saved here and put back at the
    // end.
    const int32_t savedLevel = NetClient::logLevel;
    NetClient::logLevel = 1;
    FakeConnection();
    auto* accumulation = ro2ded::New<ByteBuffer>();
    Bytes flood;
    for (int i = 0; i < 200; ++i)
    {
        // Notices 0 to 196 carry code 7 and the last three code 8. The texts all differ, so a
        // limit that went by text would suppress none of them.
        const Bytes one = Notice(i < 197 ? 7 : 8, "notice number " + std::to_string(i));
        flood.insert(flood.end(), one.begin(), one.end());
    }
    Feed(accumulation, flood);
    m_Client->UseCountMode();
    // An update hands on at most 100 events.
    m_Client->Update();
    m_Client->Update();
    EXPECT_EQ(200u, m_Seen.notices.size());
    // Code 7 uses up its allowance and code 8 stays within its own, adding 3 lines: the count is
    // kept for each code separately.
    EXPECT_EQ(kLogRepeatShownPerWindow + 3, log.CountMessages("notice number ", kLogTypeLog));

    // Moves the clock on by a whole window without waiting. The next notice of code 7 then logs
    // how many were held back, followed by its own text.
    gNoticeLogClock += kLogRepeatWindowSeconds;
    Feed(accumulation, Notice(7, "a later one"));
    m_Client->Update();
    // 197 notices of code 7 less the 5 that were shown leaves 192.
    EXPECT_EQ(1, log.CountMessages("repeated 192 more times within 1 s: server notice of code 7", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("a later one", kLogTypeLog));
    NetClient::logLevel = savedLevel;
    // Takes the hand-moved clock out again, so that later tests do not depend on a time that
    // stands still.
    SetLogRepeatClock(nullptr);
}

TEST_F(NetClientTest, DataMessagesInOneReadEachDeliverTheirOwnPayloadAndFlag)
{
    // The cutting reuses its message records: every event must still carry
    // its own message's bytes and flag, also when a longer message came
    // before a shorter one.
    FakeConnection();
    auto* accumulation = ro2ded::New<ByteBuffer>();
    struct Case
    {
        int16_t id;
        Bytes payload;
        uint8_t flags2;
    };
    // A payload of 300 bytes comes right before one of 3, and an empty one comes last: bytes left
    // in a reused record would make the shorter payloads too long. The flag changes from message
    // to message, so a flag carried over would show too.
    const Case cases[] = {
        {80, Bytes(300, 0x11), 1}, {80, {1, 2, 3}, 0}, {82, {4, 5}, 1}, {82, Bytes(40, 0x22), 0}, {80, {}, 1}};
    Bytes all;
    for (const Case& c : cases)
    {
        GameWire body;
        // Message 80 has two integers before its block. Message 82 has a stamp, an integer and a
        // counted list, here of the one element 100, before its block.
        if (c.id == 80)
            body.I32(7).I32(8).Block(c.payload);
        else
            body.F64(1.0).I32(5).I32(1).I32(100).Block(c.payload);
        const Bytes message = GameWire::Message(c.id, body.bytes, 0, 0, c.flags2);
        all.insert(all.end(), message.begin(), message.end());
    }
    Feed(accumulation, all);
    m_Client->UseCountMode();
    m_Client->Update();
    // Five messages in one read have to give five events. This must stop the test on failure,
    // because the loop below indexes the record by case.
    ASSERT_EQ(std::size(cases), m_Seen.data.size());
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(cases[n].payload, m_Seen.data[n].first);
        EXPECT_EQ(cases[n].flags2 == 1, m_Seen.data[n].second);
    }
    EXPECT_EQ(0u, accumulation->get_Length());
}

// What parsing one data message gave: the exception's text, or the record's
// fields and payload.
struct DataOutcome
{
    // Empty when parsing succeeded. On failure the fields and payload stay empty, so two failures
    // are equal when their texts are.
    std::string error;
    std::vector<int64_t> fields;
    Bytes payload;

    bool operator==(const DataOutcome& o) const
    {
        return error == o.error && fields == o.fields && payload == o.payload;
    }
};

std::ostream& operator<<(std::ostream& out, const DataOutcome& o)
{
    out << "error '" << o.error << "' fields";
    for (int64_t f : o.fields)
        out << ' ' << f;
    return out << " payload of " << o.payload.size();
}

template <typename Record> DataOutcome OutcomeOf(Record* record)
{
    DataOutcome outcome;
    NetMessageHeader* h = record->header;
    outcome.fields = {h->length, h->route1, h->route2, h->messageId, h->flags1, h->flags2};
    // The two record types keep their details under different members, so the choice has to fall
    // at compile time: a plain if would need both branches to compile for both types.
    if constexpr (std::is_same_v<Record, RoutedDataIn>)
        outcome.fields.insert(outcome.fields.end(), {record->route->from, record->route->target, record->route->value});
    else
        outcome.fields.insert(outcome.fields.end(), {record->info->from, record->info->stamp, record->info->value});
    System::ArrayOf<uint8_t>* bytes = record->payload->bytes;
    outcome.payload.assign(bytes->Data(), bytes->Data() + bytes->get_Length());
    return outcome;
}

TEST_F(NetClientTest, DataMessagesParseAlikeFromTheReceiveBufferAndFromAStream)
{
    // The receive path reads data messages where they lie; damaged or not,
    // each must end as reading it through a stream does: the same fields and
    // payload, or the same exception out of the cutting (the receive loop's
    // reason 10).
    struct Case
    {
        const char* what;
        int16_t id;
        Bytes body;
    };
    auto body = [](const std::function<void(GameWire&)>& write)
    {
        GameWire w;
        write(w);
        return w.bytes;
    };
    // Each damaged body breaks off at a different step. "no value" leaves one byte of the four the
    // second integer needs, and "list eats the block count" claims one element, which uses up the
    // last four bytes so that the block has no count left. "bytes after the block" is sound, since
    // the rest is not read.
    const Case cases[] = {
        {"whole", 80,
         body(
             [](GameWire& w) {
                 w.I32(-7).I32(9).Block({1, 2, 3});
             })},
        {"bytes after the block", 80, body([](GameWire& w) { w.I32(1).I32(2).Block({4}).I32(99); })},
        {"empty block", 80, body([](GameWire& w) { w.I32(1).I32(2).Block({}); })},
        {"no value", 80, body([](GameWire& w) { w.I32(1).U8(0); })},
        {"no block count", 80, body([](GameWire& w) { w.I32(1).I32(2).I16(0); })},
        {"negative block count", 80, body([](GameWire& w) { w.I32(1).I32(2).I32(-1); })},
        {"block past the end", 80, body([](GameWire& w) { w.I32(1).I32(2).I32(5).U8(1).U8(2); })},
        {"whole", 82,
         body(
             [](GameWire& w) {
                 w.F64(12345.9).I32(3).I32(2).I32(10).I32(11).Block({5, 6});
             })},
        {"stamp not a number", 82, body([](GameWire& w) { w.F64(std::nan("")).I32(3).I32(0).Block({7}); })},
        {"list past the end", 82, body([](GameWire& w) { w.F64(1.0).I32(3).I32(1000000).Block({}); })},
        {"list eats the block count", 82, body([](GameWire& w) { w.F64(1.0).I32(3).I32(1).I32(0); })},
        {"block past the end", 82, body([](GameWire& w) { w.F64(1.0).I32(3).I32(0).I32(9).U8(1); })},
        {"no stamp", 82, body([](GameWire& w) { w.I32(1).U8(0); })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.what);
        // The header values 31 and 32 differ from each other and from zero, so that header fields
        // taken in the wrong order or left unread would spoil the comparison.
        const Bytes message = GameWire::Message(c.id, c.body, 31, 32, 1);
        auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(message.size()));
        std::memcpy(array->Data(), message.data(), message.size());
        // The stream covers the whole message with its header, because Deserialize reads the
        // header too.
        auto* stream = ro2ded::New<ByteBuffer>(array);

        DataOutcome expected;
        DataOutcome actual;
        // Forgets the records of the previous case, so that the outcome read below can come from
        // this message alone. The cleared messageView also lets the last check see whether the
        // stream was used.
        m_Client->routedRecord = nullptr;
        m_Client->broadcastRecord = nullptr;
        m_Client->messageView = nullptr;
        FakeConnection();
        // The reading through a stream sets the expectation, either fields and payload or the text
        // of the exception; no values are written down by hand.
        try
        {
            if (c.id == 80)
            {
                auto* record = ro2ded::New<RoutedDataIn>();
                record->Deserialize(stream);
                expected = OutcomeOf(record);
            }
            else
            {
                auto* record = ro2ded::New<BroadcastData>();
                record->Deserialize(stream);
                expected = OutcomeOf(record);
            }
        }
        catch (const ro2ded::ManagedException& e)
        {
            expected.error = e.GetException()->get_Message()->ToUtf8();
        }
        try
        {
            // No Update is needed: the cutting fills the client's own record, which is compared
            // directly. An exception comes out of Feed, since no receive loop stands between to
            // turn it into a disconnect.
            Feed(ro2ded::New<ByteBuffer>(), message);
            actual = c.id == 80 ? OutcomeOf(m_Client->routedRecord) : OutcomeOf(m_Client->broadcastRecord);
        }
        catch (const ro2ded::ManagedException& e)
        {
            actual.error = e.GetException()->get_Message()->ToUtf8();
        }
        EXPECT_EQ(expected, actual);
        // A sound message was read where it lay, not through the stream's copy.
        if (expected.error.empty())
        {
            // Checked for sound messages alone; a damaged one may have been read again through the
            // stream to get the same exception.
            EXPECT_EQ(nullptr, m_Client->messageView);
        }
        m_Client->Close();
        m_Client->Awake();
    }
}

TEST_F(NetClientTest, KeyedStreamStaysInStepOverAnyReadSizes)
{
    // Reads are deciphered as they are put into the receive buffer, or after
    // it grew: in either way each byte takes exactly one keystream byte.
    Bytes plain;
    std::vector<Bytes> payloads;
    for (int n = 0; n < 12; ++n)
    {
        // The payload sizes run from 0 for the first message up to 296 for n = 8, then start low
        // again at 33, and each payload is filled with its own number. Lost or swapped bytes
        // therefore cannot go unnoticed.
        payloads.emplace_back(static_cast<size_t>(n * 37 % 300), static_cast<uint8_t>(n + 1));
        GameWire body;
        body.I32(n).I32(2).Block(payloads.back());
        const Bytes message = GameWire::Message(80, body.bytes);
        plain.insert(plain.end(), message.begin(), message.end());
    }
    Bytes cipherText = plain;
    // Enciphers all twelve messages in one pass, as one unbroken keystream. The client has to
    // reach the same plain text although it deciphers in pieces.
    TestRc4("abc").Apply(cipherText.data(), cipherText.size());
    auto* key = System::ArrayOf<uint8_t>::New(3);
    std::memcpy(key->Data(), "abc", 3);
    // Pieces of 1 and 3 bytes are shorter than the length field, 16 is exactly a header, the
    // larger ones cross several messages, and the last is everything at once.
    for (size_t piece : {size_t{1}, size_t{3}, size_t{16}, size_t{199}, size_t{1000}, cipherText.size()})
    {
        SCOPED_TRACE(piece);
        m_Seen = Seen();
        FakeConnection();
        // Sets the key anew for each piece size, because the keystream has to start again at its
        // first byte. The key prefix in the settings is empty here, so both sides use the same
        // key.
        m_Client->SetCipherKey(ro2ded::New<ByteArrayHolder>(key));
        auto* accumulation = ro2ded::New<ByteBuffer>();
        // The last piece is cut to what is left, so every size feeds exactly the same bytes.
        for (size_t at = 0; at < cipherText.size(); at += piece)
            Feed(accumulation,
                 Bytes(cipherText.begin() + static_cast<std::ptrdiff_t>(at),
                       cipherText.begin() + static_cast<std::ptrdiff_t>(std::min(cipherText.size(), at + piece))));
        m_Client->UseCountMode();
        m_Client->Update();
        ASSERT_EQ(payloads.size(), m_Seen.data.size());
        for (size_t n = 0; n < payloads.size(); ++n)
            EXPECT_EQ(payloads[n], m_Seen.data[n].first) << "message " << n;
        EXPECT_EQ(0u, accumulation->get_Length());
        m_Client->Close();
        m_Client->Awake();
    }
}

TEST_F(NetClientTest, DamagedMessageDisconnectsWithReasonTen)
{
    // A login reply whose address has no port, and an entry list with an
    // impossible count: both end the connection from the receive path.
    GameWire login;
    // The address in this reply has no port part, so the message itself is well formed and the
    // failure comes from reading its content.
    login.Map({}).I32(1).I32(2).U8(1).Str("noport").I32(0);
    GameWire entries;
    // Claims a million entries and holds none; the count has to be refused against the bytes that
    // are there.
    entries.Map({}).I32(0).I32(1000000);
    for (const Bytes& message : {GameWire::Message(33, login.bytes), GameWire::Message(52, entries.bytes)})
    {
        m_Seen = Seen();
        GameServerDouble server;
        ConnectTo(server);
        server.SendRaw(message);
        // The event is queued before the close finishes on the receive thread.
        ASSERT_TRUE(
            PumpUntil([&] { return !m_Seen.disconnects.empty() && m_Client->GetState() == NetClient::kDisconnected; }));
        EXPECT_EQ(std::vector<int>{10}, m_Seen.disconnects);
        // The wait above also covers the disconnected state. Waking the client as soon as the
        // event came could run into the receive thread while it is still closing.
        m_Client->Awake();
    }
}

TEST_F(NetClientTest, PumpLimitsEachFrame)
{
    FakeConnection();
    int handled = 0;
    m_Client->onSignal = NetActionCallback::FromLambda([&handled] { ++handled; });
    // More events than one Update hands on: the first call delivers 100 and leaves 50 for the
    // second.
    for (int n = 0; n < 150; ++n)
        m_Client->DispatchEvent(NetEvent::Make(kNetEventSignal));
    m_Client->UseCountMode();
    m_Client->Update();
    EXPECT_EQ(100, handled);
    m_Client->Update();
    EXPECT_EQ(150, handled);

    // Time budget: events of 2 ms each, so the second check comes after the
    // 3 ms are spent.
    m_Client->UseTimeBudget();
    handled = 0;
    m_Client->onSignal = NetActionCallback::FromLambda(
        [&handled]
        {
            ++handled;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    for (int n = 0; n < 5; ++n)
        m_Client->DispatchEvent(NetEvent::Make(kNetEventSignal));
    // After one event 2 ms are spent, less than 3, so another follows; after the second at least 4
    // ms are spent and the rest has to wait.
    m_Client->Update();
    EXPECT_EQ(2, handled);
    m_Client->Update();
    EXPECT_EQ(4, handled);

    // Unknown names are dropped; a client without a socket queues nothing.
    m_Client->DispatchEvent(ro2ded::New<NetEvent>(S("NoSuchEvent")));
    m_Client->DispatchEvent(ro2ded::New<NetEvent>(nullptr));
    // Of the five timed events one is still queued, which takes the count from 4 to 5. The two
    // unknown events pass through without a callback and without stopping the pump.
    m_Client->Update();
    m_Client->Update();
    EXPECT_EQ(5, handled);
    m_Client->Close();
    m_Client->DispatchEvent(NetEvent::Make(kNetEventSignal));
    // Close has taken the socket away, so the event is turned down rather than kept for a later
    // connection.
    EXPECT_EQ(0, m_Client->events->get_Count());
}

TEST_F(NetClientTest, ResumeDeliversConnectionEventsAndKeepsTheRest)
{
    FakeConnection();
    int signals = 0;
    m_Client->onSignal = NetActionCallback::FromLambda([&signals] { ++signals; });
    NetEvent* disconnect = NetEvent::Make(kNetEventDisconnected);
    disconnect->code = 9;
    m_Client->DispatchEvent(NetEvent::Make(kNetEventSignal));
    m_Client->DispatchEvent(disconnect);
    auto* data = NetEvent::Make(kNetEventData);
    data->payload = ro2ded::New<ByteArrayHolder>(System::ArrayOf<uint8_t>::New(2));
    m_Client->DispatchEvent(data);
    // With the pump off an Update would deliver nothing, so the disconnect can reach the script
    // only through the resume.
    m_Client->SetPumpEnabled(false);

    m_Client->OnPauseChanged(true);
    // The resume picks the disconnect out from between the signal and the data, delivers it at
    // once and leaves those two queued in their order.
    m_Client->OnPauseChanged(false);
    EXPECT_EQ(std::vector<int>{9}, m_Seen.disconnects);
    EXPECT_EQ(2, m_Client->events->get_Count());
    // The resume switches the pump on again, though it was the test, not the pause, that switched
    // it off.
    EXPECT_TRUE(m_Client->pumpEnabled);
    m_Client->Update(); // skipped after the pause
    EXPECT_EQ(0, signals);
    m_Client->UseCountMode();
    m_Client->Update();
    EXPECT_EQ(1, signals);
    EXPECT_EQ(1u, m_Seen.data.size());
    // Still one entry: the event that the resume delivered was taken out of the queue and does not
    // come a second time.
    EXPECT_EQ(std::vector<int>{9}, m_Seen.disconnects);
}

TEST_F(NetClientTest, EntryListSelectsTheConnectIdentifier)
{
    FakeConnection();
    m_Client->selectedId = 42;
    auto* entries = ro2ded::New<NetEntryList>();
    for (uint32_t id : {7u, 42u})
    {
        auto* entry = ro2ded::New<NetMessage52Entry>();
        // The entry holds its number as text, so the identifier 42 has to find "42".
        entry->numberText = S(std::to_string(id));
        entry->text1 = S("entry " + std::to_string(id));
        entries->Add(entry);
    }
    NetEvent* event = NetEvent::Make(kNetEventEntryList);
    event->entries = entries;
    // Calls the handler directly, past the queue and the pump, so the result depends on the
    // selection alone.
    m_Client->HandleEvent(event);
    // No entry has this number. The callback still runs, but with null, which is recorded as
    // "(none)".
    m_Client->selectedId = 5;
    m_Client->HandleEvent(event);
    EXPECT_EQ((std::vector<std::string>{"entry 42", "(none)"}), m_Seen.entries);
}

TEST_F(NetClientTest, HandshakeKeysTheStreamAndLogsIn)
{
    GameServerDouble server;
    // The prefix becomes part of the key on both sides. If one side missed it, the stream would
    // decipher to noise and the login would not complete.
    NetContext::get_Settings()->set_keyPrefix(S("pre-"));
    server.keyPrefix = "pre-";
    ConnectTo(server);
    const auto received = server.Received();
    ASSERT_GE(received.size(), 3u);
    // The client's first three messages are 1, 16 and 32, in this order; the id stands at offset
    // 12 of the header.
    EXPECT_EQ(1, GameWire::ReadI16(received[0], 12));
    EXPECT_EQ(16, GameWire::ReadI16(received[1], 12));
    EXPECT_EQ(32, GameWire::ReadI16(received[2], 12));
    // Routing values of the replies come back exchanged.
    EXPECT_EQ(22, GameWire::ReadI32(received[2], 4));
    EXPECT_EQ(11, GameWire::ReadI32(received[2], 8));
    // The address from the login reply has been stored in the shared settings. The double names
    // itself there, so host and port must be its own.
    EXPECT_EQ(" 127.0.0.1:" + std::to_string(server.Port()),
              " " + NetContext::get_Settings()->get_redirectHost()->ToUtf8() + ":" +
                  std::to_string(NetContext::get_Settings()->get_redirectPort()));

    // Server events, enciphered on the wire, reach the callbacks on this thread.
    server.SendRaw(Notice(5, "notice"));
    GameWire state;
    state.U8(2).Str("established");
    server.SendMessage(39, state.bytes);
    GameWire entries;
    entries.Map({}).I32(0).I32(1);
    // The entry carries 7, the identifier that ConnectTo passes, so it is the one selected and its
    // text "me" reaches the callback.
    entries.Map({}).Str("me").I32(7).Str("").I32(0).I32(0).I32(0).U8(0).U8(0).Str("");
    server.SendMessage(52, entries.bytes);
    GameWire routed;
    routed.I32(3).I32(4).Block({1, 2, 3});
    server.SendMessage(80, routed.bytes, 1);
    GameWire broadcast;
    broadcast.F64(1.5).I32(1).I32(0).Block({4, 5});
    server.SendMessage(82, broadcast.bytes);
    // Messages are handled in the order they were sent and the two data messages came last, so
    // once both are recorded the notice, state and entry have been recorded too.
    ASSERT_TRUE(PumpUntil([&] { return m_Seen.data.size() == 2; }));
    EXPECT_EQ(std::make_pair(5, std::string("notice")), m_Seen.notices.at(0));
    EXPECT_EQ(2, m_Seen.states.back());
    EXPECT_EQ(std::vector<std::string>{"me"}, m_Seen.entries);
    EXPECT_EQ(std::make_pair(Bytes{1, 2, 3}, true), m_Seen.data[0]);
    EXPECT_EQ(std::make_pair(Bytes{4, 5}, false), m_Seen.data[1]);
    EXPECT_FALSE(m_Seen.offMainThread);

    // Outgoing data after keying is deciphered correctly by the double.
    m_Client->SendData(S("9"), 3, ro2ded::New<ByteBuffer>(System::ArrayOf<uint8_t>::New(4)));
    ASSERT_TRUE(server.WaitFor(80, 1));
    const auto after = server.Received();
    // The target is handed over as the text "9" and travels as a number in the header.
    EXPECT_EQ(9, GameWire::ReadI32(after.back(), 8));
    // The header takes 16 bytes, the two integers 4 each, the block count 4 and the payload 4,
    // which makes 32.
    EXPECT_EQ(16 + 4 + 4 + 4 + 4, static_cast<int>(after.back().size()));
}

// A message is sent as its bytes were when it was handed over: the keyed
// send step enciphers what it queued, never the caller's buffer, so a buffer
// sent twice arrives twice intact and keeps its plain bytes.
TEST_F(NetClientTest, ABufferSentTwiceOnAKeyedStreamArrivesTwiceAndStaysPlain)
{
    GameServerDouble server;
    ConnectTo(server);
    // Without a send cipher nothing would be enciphered and the rest of the test would pass
    // without proving anything.
    ASSERT_NE(nullptr, m_Client->sendCipher.load());
    GameWire body;
    body.I32(7).I32(3).Block({1, 2, 3, 4});
    const Bytes message = GameWire::Message(80, body.bytes);
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(message.size()));
    std::memcpy(bytes->Data(), message.data(), message.size());
    auto* buffer = ro2ded::New<ByteBuffer>(bytes);
    m_Client->Send(buffer);
    // The second send uses a later part of the keystream. Had the first one enciphered the
    // caller's bytes in place, this one would encipher them again and arrive as noise.
    m_Client->Send(buffer);
    ASSERT_TRUE(server.WaitFor(80, 2));
    int arrived = 0;
    for (const Bytes& m : server.Received())
        if (GameWire::ReadI16(m, 12) == 80)
        {
            ++arrived;
            EXPECT_EQ(message, m);
        }
    EXPECT_EQ(2, arrived);
    auto* after = buffer->ToArray();
    // The caller's buffer must still hold the plain message after both sends.
    EXPECT_EQ(message, Bytes(after->Data(), after->Data() + after->get_Length()));
}

// At the verbose level the client narrates a session on the log: the
// connection, each send and read, the receive thread, each message's length
// and id and which handler took it, an unknown or unhandled id included.
TEST_F(NetClientTest, VerboseLevelNarratesTheSessionOnTheLog)
{
    const int32_t savedLevel = NetClient::logLevel;
    NetClient::logLevel = 2;
    LogCapture log;
    GameServerDouble server;
    ConnectTo(server);
    server.SendRaw(Notice(5, "notice"));
    GameWire state;
    state.U8(2).Str("established");
    server.SendMessage(39, state.bytes);
    GameWire entries;
    entries.Map({}).I32(0).I32(1);
    entries.Map({}).Str("me").I32(7).Str("").I32(0).I32(0).I32(0).U8(0).U8(0).Str("");
    server.SendMessage(52, entries.bytes);
    // Messages are longer than 20 bytes: each of these carries 8.
    server.SendMessage(37, Bytes(8, 0));
    server.SendMessage(99, Bytes(8, 0));
    // Marks the end: messages are handled in order, so once this second notice has been delivered,
    // all lines about the earlier messages are on the log.
    server.SendRaw(Notice(6, "last"));
    EXPECT_TRUE(PumpUntil([&] { return m_Seen.notices.size() == 2; }));
    // Put back before the checks, so that the raised level does not stay on for other tests
    // whatever they find.
    NetClient::logLevel = savedLevel;
    for (const char* line :
         {"Connected.", "Sending ", "Sent.", "The receive thread runs.", "Read ", "Dispatching ", "Buffered ",
          "Message length ", "Message id 35", "Hello reply.", "Login reply.", "Server notice.", "Close notice.",
          "Entry list.", "Message 37 needs no handling.", "No handler for message 99"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

// The server's messages apply only once the handshake reply keyed the
// stream and the login was accepted: a notice, a tide and an entry list sent
// before the reply, or in the same write right after it, are dropped. The
// bytes after the reply are deciphered with its key from the byte after it,
// so the connection stays in step and the later notice arrives whole.
TEST_F(NetClientTest, NothingAppliesBeforeTheHandshakeAndTheLogin)
{
    GameWire tide;
    tide.F64(1.0).I32(5).I32(1).I32(100).Block({'t', 'i', 'd', 'e'});
    GameWire entries;
    entries.Map({}).I32(0).I32(1);
    entries.Map({}).Str("me").I32(7).Str("").I32(0).I32(0).I32(0).U8(0).U8(0).Str("");
    // Joins one message of each kind into a single block of bytes that is sent as one write.
    Bytes early = Notice(1, "early");
    for (const Bytes& more : {GameWire::Message(82, tide.bytes), GameWire::Message(52, entries.bytes)})
        early.insert(early.end(), more.begin(), more.end());
    const struct
    {
        const char* when;
        bool beforeTheReply;
        bool keyed;
    } cases[] = {
        {"before the handshake reply", true, true},
        {"in the write of the keyed reply", false, true},
        {"in the write of a plain reply", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.when);
        m_Seen = Seen();
        GameServerDouble server;
        server.keyed = c.keyed;
        if (c.beforeTheReply)
            server.onReceived = [&server, &early](const Bytes& message)
            {
                // Answers the client's first message, id 1, with the early bytes, which puts them
                // ahead of the double's handshake reply.
                if (GameWire::ReadI16(message, 12) == 1)
                    server.SendRaw(early);
            };
        else
            server.withHandshakeReply = early;
        ConnectTo(server);
        // This notice comes after the login and must be the only one recorded. It also shows that
        // the dropped bytes were counted correctly, since an error of one byte would make it
        // unreadable.
        server.SendRaw(Notice(2, "after"));
        ASSERT_TRUE(PumpUntil([&] { return !m_Seen.notices.empty(); }));
        EXPECT_EQ((std::vector<std::pair<int, std::string>>{{2, "after"}}), m_Seen.notices);
        EXPECT_TRUE(m_Seen.data.empty());
        EXPECT_TRUE(m_Seen.entries.empty());
        EXPECT_TRUE(m_Seen.disconnects.empty());
        m_Client->Close();
        m_Client->Awake();
    }
}

// A string's length is checked as a count is: one that runs past the
// message (a length of -1, 32,767 with three bytes left) fails the read, and
// the notice is never shown.
TEST_F(NetClientTest, AStringLongerThanItsMessageFailsTheRead)
{
    const struct
    {
        Bytes body;
        const char* text; // null: the read fails
    } cases[] = {
        {{0, 0, 0, 9, 0, 3, 'a', 'b', 'c'}, "abc"},         {{0, 0, 0, 9, 0, 0}, ""},
        {{0, 0, 0, 9, 0xFF, 0xFF, 'a', 'b', 'c'}, nullptr}, {{0, 0, 0, 9, 0x7F, 0xFF, 'a', 'b', 'c'}, nullptr},
        {{0, 0, 0, 9, 0, 4, 'a', 'b', 'c'}, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(fails)");
        m_Seen = Seen();
        GameServerDouble server;
        ConnectTo(server);
        server.SendRaw(GameWire::Message(35, c.body));
        if (c.text == nullptr)
        {
            ASSERT_TRUE(PumpUntil([&] { return !m_Seen.disconnects.empty(); }));
            EXPECT_EQ(std::vector<int>{10}, m_Seen.disconnects);
            // The code was read before the string failed, yet no notice with half its content may
            // appear.
            EXPECT_TRUE(m_Seen.notices.empty());
        }
        else
        {
            ASSERT_TRUE(PumpUntil([&] { return !m_Seen.notices.empty(); }));
            EXPECT_EQ(std::make_pair(9, std::string(c.text)), m_Seen.notices.at(0));
        }
        m_Client->Close();
        m_Client->Awake();
    }
}

TEST_F(NetClientTest, NullKeyAfterKeyingMakesBothDirectionsPlain)
{
    auto* material = ro2ded::New<ByteArrayHolder>(System::ArrayOf<uint8_t>::New(3));
    m_Client->SetCipherKey(material);
    Rc4Cipher* first = m_Client->sendCipher.load();
    ASSERT_NE(nullptr, first);
    // Each direction needs a cipher of its own. With a shared one, sending a byte would move the
    // keystream that the next received byte depends on.
    EXPECT_NE(first, m_Client->receiveCipher.load());
    // Null is accepted and removes both ciphers, whereas a key with no bytes and no prefix is an
    // error.
    m_Client->SetCipherKey(nullptr);
    EXPECT_EQ(nullptr, m_Client->sendCipher.load());
    EXPECT_EQ(nullptr, m_Client->receiveCipher.load());
    // No prefix and an empty server key leave nothing to schedule with.
    EXPECT_THROW(m_Client->SetCipherKey(ro2ded::New<ByteArrayHolder>(System::ArrayOf<uint8_t>::New(0))),
                 ro2ded::ManagedException);
}

TEST_F(NetClientTest, UnkeyedReplyLeavesTheStreamPlain)
{
    GameServerDouble server;
    server.keyed = false;
    ConnectTo(server);
    EXPECT_EQ(nullptr, m_Client->sendCipher.load());
    m_Client->SendText(S("plain"));
    // The double understood the message unenciphered, so the client did not key the stream on its
    // own.
    ASSERT_TRUE(server.WaitFor(51, 1));
}

TEST_F(NetClientTest, HeartbeatIsTwentyEightBytesOncePerPeriod)
{
    // Set before the connection is made, since the timer starts when the login completes.
    NetClient::heartbeatIntervalMs = 100;
    GameServerDouble server;
    ConnectTo(server);
    ASSERT_TRUE(server.WaitFor(36, 2));
    for (const Bytes& m : server.Received())
        if (GameWire::ReadI16(m, 12) == 36)
        {
            ASSERT_EQ(28u, m.size());
            // The length in the header counts the header itself: 16 bytes and a body of 12.
            EXPECT_EQ(28, GameWire::ReadI32(m, 0));
        }

    // Pending stops it at the next tick; Connected again starts one timer.
    m_Client->SetState(NetClient::kPending);
    // Longer than two periods, so at least one tick sees the pending state and the old timer stops
    // before the state changes back.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    m_Client->SetState(NetClient::kConnected);
    const size_t before = server.CountOf(36);
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    const size_t beats = server.CountOf(36) - before;
    // One timer gives about ten beats in 1,050 ms. The bounds are wide enough for a loaded machine
    // but still tell one timer from two.
    EXPECT_GE(beats, 4u);
    EXPECT_LE(beats, 15u); // two timers would give about twenty
}

TEST_F(NetClientTest, SilentServerIsDroppedByTheIdleCheck)
{
    NetClient::idleIntervalMs = 100;
    GameServerDouble server;
    ConnectTo(server);
    // Once the login is done the double sends nothing more, so the check finds no traffic and ends
    // the connection with reason 4.
    ASSERT_TRUE(PumpUntil([&] { return !m_Seen.disconnects.empty(); }, 3000));
    EXPECT_EQ(std::vector<int>{4}, m_Seen.disconnects);
}

TEST_F(NetClientTest, DisconnectGivesOneEventAndNoStateEvent)
{
    GameServerDouble server;
    ConnectTo(server);
    // Lets state events that the login left in the queue arrive first, so the count taken next
    // stands still unless Disconnect adds to it.
    PumpUntil([] { return false; }, 50);
    const size_t states = m_Seen.states.size();
    m_Client->Disconnect(4);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(std::vector<int>{4}, m_Seen.disconnects);
    EXPECT_EQ(states, m_Seen.states.size());
    EXPECT_EQ(NetClient::kDisconnected, m_Client->GetState());

    // Sending now queues nothing and counts nothing.
    NetClient::bytesSent = 0;
    m_Client->SendText(S("late"));
    EXPECT_EQ(0, NetClient::bytesSent.load());
}

// A login reply handled after the connection was closed (the receive thread
// against a Close on another thread) starts no heartbeat and no idle check on
// the closed client.
TEST_F(NetClientTest, ALoginReplyAfterCloseStartsNoTimers)
{
    GameServerDouble server;
    ConnectTo(server);
    PumpUntil([] { return false; }, 50);
    m_Client->Close();
    ASSERT_EQ(nullptr, m_Client->heartbeatTimer);
    ASSERT_EQ(nullptr, m_Client->idleTimer);
    // Does what a late login reply would do. On an open connection this state starts the
    // heartbeat, as the heartbeat test shows; here it must start nothing, since nobody would stop
    // the timers again.
    m_Client->SetState(NetClient::kConnected);
    EXPECT_EQ(nullptr, m_Client->heartbeatTimer);
    EXPECT_EQ(nullptr, m_Client->idleTimer);
}

TEST_F(NetClientTest, ServerCloseResetAndBadLengthEndTheConnectionAndTheLogSaysWhy)
{
    struct Case
    {
        std::function<void(GameServerDouble&)> act;
        int reason;
        std::vector<std::string> lines;
    };
    // The short message has a body of 4 bytes and so a length of 20, one below the least allowed.
    // The long one is just its length field, 0x00100000 or 1,048,576: it is refused on that
    // number, without waiting for a body.
    const Case cases[] = {
        {[](GameServerDouble& s) { s.DropConnection(); },
         7,
         {"Disconnecting, reason 7 (the server closed the connection)"}},
        {[](GameServerDouble& s) { s.SendRaw(GameWire::Message(6, Bytes(4, 0))); },
         1,
         {"Disconnecting, reason 1 (a received message was too short)"}},
        {[](GameServerDouble& s) {
             s.SendRaw({0x00, 0x10, 0x00, 0x00});
         },
         2,
         {"Disconnecting, reason 2 (a received message was too long)"}},
        {[](GameServerDouble& s) { s.ResetConnection(); },
         9,
         {"Socket error 10054 (the connection was reset by the other side)",
          "Disconnecting, reason 9 (a socket error ended the receive loop)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        // A new capture for each case, so that a line from an earlier disconnect cannot satisfy a
        // later check.
        LogCapture log;
        m_Seen = Seen();
        GameServerDouble server;
        ConnectTo(server);
        c.act(server);
        ASSERT_TRUE(
            PumpUntil([&] { return !m_Seen.disconnects.empty() && m_Client->GetState() == NetClient::kDisconnected; }));
        EXPECT_EQ(std::vector<int>{c.reason}, m_Seen.disconnects);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.ConsoleText();
        m_Client->Awake();
    }
}

TEST_F(NetClientTest, SplitAndCoalescedWritesArriveWhole)
{
    GameServerDouble server;
    ConnectTo(server);
    Bytes both = Notice(1, "a");
    // With its header, two integers and block count this message is 20,028 bytes long, so it
    // cannot fit into the 9,000-byte write and has to be put together from several.
    const Bytes big = GameWire::Message(80, GameWire().I32(0).I32(0).Block(Bytes(20000, 7)).bytes);
    both.insert(both.end(), big.begin(), big.end());
    // The first write is shorter than a length field and the second ends inside the header, so the
    // client has to keep an unfinished message twice before it can cut anything.
    server.SendRaw(both, {3, 5, 9000});
    // The notice was sent ahead of the data, so it has been delivered by the time the data is.
    ASSERT_TRUE(PumpUntil([&] { return m_Seen.data.size() == 1; }));
    EXPECT_EQ(20000u, m_Seen.data[0].first.size());
    EXPECT_EQ(1u, m_Seen.notices.size());
}

TEST_F(NetClientTest, ConnectTimerWalksSilentPortsThenReasonThree)
{
    // A listener that gives no answer also gives no error, so only this timer moves the client on
    // to the next port. The short period keeps the test quick.
    NetClient::connectTimeoutMs = 150;
    SilentListener first, second;
    NetContext::get_Settings()->set_port(first.port);
    const auto start = std::chrono::steady_clock::now();
    m_Client->Connect(false, S(std::to_string(second.port) + "," + std::to_string(first.port)), 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_Seen.disconnects.empty(); }));
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(std::vector<int>{3}, m_Seen.disconnects);
    // The configured port and one alternative, one period each (the
    // configured port listed again is not tried twice).
    EXPECT_GE(waited, 280);
    EXPECT_LT(waited, 3000);
}

TEST_F(NetClientTest, AlternativePortsAreWalkedThenReasonThree)
{
    // A refused connect fails at once, so here the ports are walked without the connect timer. The
    // configured port is listed again among the alternatives.
    const int configured = ClosedPort();
    NetContext::get_Settings()->set_port(configured);
    const std::string alternatives =
        std::to_string(ClosedPort()) + "," + std::to_string(configured) + "," + std::to_string(ClosedPort());
    m_Client->Connect(false, S(alternatives), 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_Seen.disconnects.empty(); }));
    // One event for the whole walk: the ports that failed on the way are not reported one by one.
    EXPECT_EQ(std::vector<int>{3}, m_Seen.disconnects);

    // A live alternative is reached after the configured port fails.
    m_Seen = Seen();
    m_Client->Awake();
    GameServerDouble server;
    NetContext::get_Settings()->set_port(ClosedPort());
    m_Client->Connect(false, S(std::to_string(server.Port())), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_Seen.logins == 1; }));

    // The list is parsed inside Connect, so an entry that is not a number throws to the caller
    // instead of becoming a disconnect event later.
    EXPECT_THROW(m_Client->Connect(false, S("12,x"), 0), ro2ded::ManagedException);
}
// The name is a template argument of the fixture below. A string literal cannot serve as one, so
// it needs an array with static storage.
inline constexpr char kNetClientWorldRuntime[] = "gamenet_tests";

// The client on a game object: the engine's suspension message reaches it.
class NetClientInWorldTest : public ScriptWorldTest<kNetClientWorldRuntime>
{
protected:
    static void SendPause(bool paused)
    {
        MessageData data;
        data.SetData(paused, MessageParameterTypeOf<bool>());
        // Goes through the engine's message to all game objects rather than calling the client, so
        // the test also covers that the client is registered for the message.
        SendMessageToAllGameObjects(kOnApplicationPause, data);
    }
};

TEST_F(NetClientInWorldTest, TheApplicationsPauseAndResumeReachTheClient)
{
    NetClient* client = AddTo<NetClient>("net");
    ASSERT_NE(nullptr, client);
    // Close drops the client's static reference, so the handle keeps the object alive until the
    // last wait is over.
    const uint32_t handle = ro2ded::GCHandleNew(client);
    ASSERT_NE(nullptr, client->events); // woken when added
    // A planted socket is enough here: without one, DispatchEvent would not queue the disconnect
    // that the resume is meant to deliver.
    auto* socket = ro2ded::New<Socket>(System::Net::AddressFamily::InterNetwork);
    socket->connected.store(true);
    client->socket.store(socket);
    client->state.store(NetClient::kEstablished);
    std::vector<int32_t> disconnects;
    client->onDisconnected = NetIntCallback::FromLambda([&disconnects](int32_t r) { disconnects.push_back(r); });
    NetEvent* disconnect = NetEvent::Make(kNetEventDisconnected);
    disconnect->code = 4;
    client->DispatchEvent(disconnect);
    client->SetPumpEnabled(false);

    SendPause(true);
    // The pause itself delivers nothing; it just notes that the next Update is to be skipped.
    EXPECT_TRUE(client->skipNextPump);
    EXPECT_TRUE(disconnects.empty());
    SendPause(false);
    // No Update is called in this test and the pump was off, so the event can have come through
    // the resume message alone.
    EXPECT_EQ(std::vector<int32_t>{4}, disconnects);
    EXPECT_TRUE(client->pumpEnabled);
    client->Close();
    // The threads must have ended before the handle is freed in the next line, since they may
    // still use the client.
    EXPECT_TRUE(NetClient::WaitForReceiveThreads(5000));
    ro2ded::GCHandleFree(handle);
}
} // namespace net_client_tests
