// A script drives the game-server connection through the binding: it points
// the shared settings at the double, sets its callbacks, connects, and its
// notice callback receives what the server sent.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/Net/ConnectionSettings.h"
#include "game/Net/NetClient.h"
#include "game/Net/NetEvent.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "platform/ro2ded/System/Timers/Timer.h"
#include "tests/support/GameServerDouble.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace net_client_script_tests
{
// Handed to JsRuntime::Init as its completion callback. A failed assertion here marks the test as
// failed but returns only from this function, so SetUp carries on to its own check of the binding
// glue.
void Done(bool ok)
{
    ASSERT_TRUE(ok);
}

// The tests that use a connection follow one path: start the server double, add the client, run
// the script that sets callbacks and connects, pump until the login is seen, then do the work,
// close from script and wait for the shutdown. The script's array seen is the shared record,
// filled both by callbacks and by the scripts themselves, so its text shows what happened and in
// which order.
class NetClientScriptTest : public ::testing::Test
{
protected:
    // The scripting runtime starts once for the whole suite, while the world and the script
    // runtime start and stop around each test.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        m_World.Start();
        // These are statics and outlive a test, so they are set back before Init to give each test
        // the same starting state.
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        // The lists are written ahead of Init so that they are in place when it runs.
        js_test_data::WriteLists("[\"Hidden.Type\"]", "{\"Hud\": \"HudBehaviour\"}");
        JsRuntime::Init(&Done);
        ASSERT_TRUE(js_script_eval::EvalBindingGlue());
    }
    void TearDown() override
    {
        // The script runtime goes down while the game object and the world still exist, and the
        // object is destroyed before the world stops. A test that never called AddClient has no
        // host to destroy.
        JsRuntime::Shutdown();
        if (m_Host != nullptr)
            DestroyGameObjectHierarchy(*m_Host);
        m_World.Stop();
    }

    // The client as scripts find it: a component on a live game object,
    // awake (so it is the context's current client).
    NetClient* AddClient()
    {
        m_Host = CreateObject<GameObject>();
        m_Host->SetName("Net");
        // The transform is added and the object activated before the client component arrives,
        // since a component wakes on being added only when its object is active.
        m_Host->AddComponentInternal(CreateObject<Transform>());
        m_Host->Activate();
        auto* managed = static_cast<System::Object*>(
            AddComponentByScriptingType(*m_Host, GetScriptingTypeObject(ro2ded::ClassOf<NetClient>())));
        return ro2ded::As<NetClient>(managed);
    }

    // Script lines that aim the client at the server and name what the
    // callbacks see `seen`, the settings `settings` and the client `client`.
    static std::string ScriptClientFor(GameServerDouble& server)
    {
        // The port is known only from the running double, so the server must exist before this
        // text is built. The text ends with a complete statement, so callers can append their own
        // lines directly, and it sets no callbacks: each test adds the ones it wants to hear.
        return "var seen = [];"
               "var settings = NetContext.Settings; settings.host = '127.0.0.1'; settings.port = " +
               std::to_string(server.Port()) +
               "; settings.keyPrefix = '';"
               "var client = NetContext.Client;";
    }

    // Pumps the client until the script has seen expected, five seconds at
    // the most; what it has seen then.
    static std::string PumpUntil(NetClient* client, const std::string& expected)
    {
        // A steady clock keeps the limit at five seconds even if the system time is changed
        // meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The whole text is compared, so an extra or misplaced entry never matches and the loop
        // runs to its deadline; the caller's check then shows what was really seen. If the text
        // matches on entry, the client is not pumped at all.
        while (std::chrono::steady_clock::now() < end && js_script_eval::Text("seen.join()") != expected)
        {
            // Update is what delivers queued events to the script callbacks, on this thread. The
            // short sleep leaves the client's own threads time to receive and queue more.
            client->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return js_script_eval::Text("seen.join()");
    }

    // After the script closed the client: its threads and timers end, then
    // the server stops.
    static void WaitForShutDown(GameServerDouble& server)
    {
        // These are expectations, not assertions, so a thread or timer that is late fails the test
        // but the server is still stopped.
        EXPECT_TRUE(NetClient::WaitForReceiveThreads(5000));
        EXPECT_TRUE(System::Timers::Timer::WaitForIdle(5000));
        System::Threading::ThreadPool::WaitForIdle();
        server.Stop();
    }

    ScriptWorld m_World;
    // Null until AddClient runs; TearDown destroys the object together with the client component
    // on it.
    GameObject* m_Host = nullptr;
};

TEST_F(NetClientScriptTest, ScriptConnectsAndReceivesTheServerNotice)
{
    GameServerDouble server;
    NetClient* client = AddClient();
    ASSERT_NE(nullptr, client);
    // The scripts reach the client through NetContext, so this ensures that they drive the same
    // object the test pumps.
    ASSERT_EQ(client, NetContext::get_Client());
    ASSERT_TRUE(js_script_eval::Eval(ScriptClientFor(server) +
                                     "client.onLoginComplete = function () { seen.push('login'); };"
                                     "client.onServerNotice = function (code, text) { seen.push(code + ':' + text); };"
                                     "client.Connect(false, '', 0);"));
    ASSERT_EQ("login", PumpUntil(client, "login"));
    GameWire notice;
    // This 35 is the notice's own code, which the callback reports. The 35 given to SendMessage is
    // the message id; the two merely happen to be equal here.
    notice.I32(35).Str("from the double");
    server.SendMessage(35, notice.bytes);
    EXPECT_EQ("login,35:from the double", PumpUntil(client, "login,35:from the double"));
    ASSERT_TRUE(js_script_eval::Eval("client.Close();"));
    WaitForShutDown(server);
}
// Scripts send the notice request themselves: the header alone, 16 bytes
// with id 34, through the connected client.
TEST_F(NetClientScriptTest, ScriptSendsTheNoticeRequest)
{
    GameServerDouble server;
    NetClient* client = AddClient();
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(js_script_eval::Eval(ScriptClientFor(server) +
                                     "client.onLoginComplete = function () { seen.push('login'); };"
                                     "client.Connect(false, '', 0);"));
    ASSERT_EQ("login", PumpUntil(client, "login"));
    // Two requests are built: one is only serialized to measure it, the other is sent. That is why
    // the server must count exactly one.
    ASSERT_TRUE(js_script_eval::Eval("var request = new NoticeRequest(); request.Nothing();"
                                     "seen.push(new NoticeRequest().Serialize().Length); request.Send(client);"));
    EXPECT_EQ("login,16", js_script_eval::Text("seen.join()"));
    // Sending goes through a socket, so the message may arrive after the script has returned; the
    // received list is read only after this wait.
    ASSERT_TRUE(server.WaitFor(34, 1));
    // The header's first twelve bytes are three 32-bit integers, followed by the message id in two
    // bytes, high byte first, and two single bytes. Id 34 is therefore 0 at index 12 and 34 at
    // index 13, and the size test ahead of them keeps both indexes in range.
    size_t notices = 0;
    for (const std::vector<uint8_t>& m : server.Received())
        if (m.size() >= 16 && m[12] == 0 && m[13] == 34)
        {
            ++notices;
            EXPECT_EQ(16u, m.size());
        }
    EXPECT_EQ(1u, notices);
    ASSERT_TRUE(js_script_eval::Eval("client.Close();"));
    WaitForShutDown(server);
}
// Scripts build the login request, a routed data message and a heartbeat
// themselves and send them through the client.
TEST_F(NetClientScriptTest, ScriptBuildsAndSendsTheOutgoingMessages)
{
    GameServerDouble server;
    NetClient* client = AddClient();
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(js_script_eval::Eval(ScriptClientFor(server) +
                                     "client.onLoginComplete = function () { seen.push('login'); };"
                                     "client.Connect(false, '', 0);"));
    ASSERT_EQ("login", PumpUntil(client, "login"));
    // Connecting may already have sent login requests, so the count is taken now and the script's
    // own request must raise it by one.
    const size_t logins = server.CountOf(32);
    LogCapture log;
    ASSERT_TRUE(js_script_eval::Eval(
        "var login = new LoginRequest(); login.WriteInt32(7); login.WriteString('ab'); login.Placeholder();"
        "login.Nothing(); seen.push(login.Serialize().Length); login.Send(client);"
        "var data = new RoutedDataOut(); data.SetTarget(3); data.SetValue(4); var payload = new ByteBuffer();"
        "payload.WriteByte(9); data.SetPayload(payload); data.Nothing(); seen.push(data.Serialize().Length);"
        "data.Send(client);"
        "var beat = new HeartbeatMessage(); beat.Nothing(); beat.Send(client);"));
    // The login request is the 16-byte header, 4 for the integer and 4 for 'ab', a string taking
    // two bytes more than its text: 24. The data message is 16 plus target, value and payload
    // length at 4 each plus one payload byte: 29. The Placeholder and Nothing calls add no bytes.
    EXPECT_EQ("login,24,29", js_script_eval::Text("seen.join()"));
    EXPECT_TRUE(server.WaitFor(32, logins + 1));
    EXPECT_TRUE(server.WaitFor(80, 1));
    EXPECT_TRUE(server.WaitFor(36, 1));
    // Every heartbeat that has arrived is measured, whether the script or the client itself sent
    // it.
    for (const std::vector<uint8_t>& m : server.Received())
        if (m.size() >= 16 && m[12] == 0 && m[13] == 36)
        {
            EXPECT_EQ(28u, m.size());
        }
    ASSERT_TRUE(js_script_eval::Eval("client.Close();"));
    WaitForShutDown(server);
}
TEST_F(NetClientScriptTest, ScriptReachesTheClientsSendsStateCountersAndSettings)
{
    GameServerDouble server;
    NetClient* client = AddClient();
    ASSERT_NE(nullptr, client);
    // The log level is static and shared by all clients, so it is saved here and put back as soon
    // as the script's change has been checked.
    const int32_t level = NetClient::logLevel;
    ASSERT_TRUE(js_script_eval::Eval(
        ScriptClientFor(server) +
        "seen.push('state ' + client.GetState());"
        "client.Send(new ByteBuffer());" // dropped: not connected
        "seen.push('sent ' + NetClient.bytesSent);"
        "client.onLoginComplete = function () { seen.push('login'); };"
        "client.onSignal = function () { seen.push('signal'); };"
        "client.onEntrySelected = function (entry) { seen.push(entry == null ? 'no entry' : 'entry'); };"
        "NetClient.logLevel = 1;"
        "client.Connect(false, '', 0);"));
    EXPECT_EQ(1, NetClient::logLevel);
    NetClient::logLevel = level;
    // The binding hands an unsigned 32-bit value over as its signed form.
    ASSERT_EQ("state -1,sent 0,login", PumpUntil(client, "state -1,sent 0,login"));
    // A routed data message from the script, and one whose target is no
    // number, which the script sees refused.
    ASSERT_TRUE(js_script_eval::Eval("client.SendData('7', 5, new ByteBuffer());"
                                     "try { client.SendData('seven', 5, new ByteBuffer()); }"
                                     "catch (e) { seen.push('refused'); }"
                                     "seen.push(NetClient.messagesSent > 0 ? 'counted' : 'uncounted');"));
    EXPECT_TRUE(server.WaitFor(80, 1));
    // The pump hands the script's callbacks the events the client queues.
    auto* signal = NetEvent::Make(kNetEventSignal);
    // DispatchEvent only queues; the callbacks run in the pump below. The script has pushed
    // 'refused' and 'counted' by then, so they come first in the expected text.
    client->DispatchEvent(signal);
    // This event is made without any entries, so the selection callback is called with null and
    // the script records 'no entry'.
    auto* entries = NetEvent::Make(kNetEventEntryList);
    client->DispatchEvent(entries);
    EXPECT_EQ("state -1,sent 0,login,refused,counted,signal,no entry",
              PumpUntil(client, "state -1,sent 0,login,refused,counted,signal,no entry"));
    ASSERT_TRUE(js_script_eval::Eval("settings.set_addressSwitch(false); settings.peerRoute = 9;"
                                     "seen.push(settings.helloSize + ' ' + settings.clientNonce.Length);"));
    // Read back through the native getters to show that the script changed the very settings the
    // native code uses.
    EXPECT_EQ(0, NetContext::get_Settings()->get_addressSwitchList()->get_Item(0));
    EXPECT_EQ(9u, NetContext::get_Settings()->get_peerRoute());
    EXPECT_EQ("65536 16", js_script_eval::Text("seen[seen.length - 1]"));
    // The settings are shared, so the switch and the route are set again here and do not keep the
    // values tried above.
    ASSERT_TRUE(js_script_eval::Eval("settings.set_addressSwitch(true); settings.peerRoute = 0; client.Close();"));
    WaitForShutDown(server);
}
// A script queues its own events on the connected client and the pump runs
// them through its callbacks; before the client has a socket they are
// ignored, and a null event is refused and queues nothing.
TEST_F(NetClientScriptTest, ScriptQueuesItsOwnEventsOnTheConnectedClient)
{
    GameServerDouble server;
    NetClient* client = AddClient();
    ASSERT_NE(nullptr, client);
    // One signal is dispatched before Connect, when the client has no socket. The wait for exactly
    // 'login' proves that it was dropped, since a delivered signal would make the text differ.
    ASSERT_TRUE(js_script_eval::Eval(ScriptClientFor(server) +
                                     "client.onLoginComplete = function () { seen.push('login'); };"
                                     "client.onSignal = function () { seen.push('signal'); };"
                                     "client.onServerNotice = function (code, text) { seen.push(code + ':' + text); };"
                                     "client.DispatchEvent(new NetEvent(NetEvent.EventSignal));"
                                     "client.Connect(false, '', 0);"));
    ASSERT_EQ("login", PumpUntil(client, "login"));
    {
        LogCapture log;
        // The null event raises no script exception: the evaluation succeeds and the statements
        // after it still run. The single warning is its only trace.
        ASSERT_TRUE(js_script_eval::Eval("client.DispatchEvent(null);"
                                         "var notice = new NetEvent(NetEvent.EventServerNotice);"
                                         "notice.code = 9; notice.text = 'made here';"
                                         "client.DispatchEvent(new NetEvent(NetEvent.EventSignal));"
                                         "client.DispatchEvent(notice);"));
        EXPECT_EQ(1, log.CountMessages("NetClient.DispatchEvent(event): null", kLogTypeWarning));
    }
    EXPECT_EQ("login,signal,9:made here", PumpUntil(client, "login,signal,9:made here"));
    // PumpUntil stops at the first match and would miss a repeat, so a few more updates show that
    // each event is delivered once.
    for (int frame = 0; frame < 5; ++frame)
        client->Update();
    EXPECT_EQ("login,signal,9:made here", js_script_eval::Text("seen.join()"));
    ASSERT_TRUE(js_script_eval::Eval("client.Close();"));
    WaitForShutDown(server);
}
// Scripts build the hello request and a login request with a string list.
TEST_F(NetClientScriptTest, ScriptBuildsTheHelloRequestAndALoginStringList)
{
    GameServerDouble server;
    NetClient* client = AddClient();
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(js_script_eval::Eval(ScriptClientFor(server) +
                                     "client.onLoginComplete = function () { seen.push('login'); };"
                                     "client.Connect(false, '', 0);"));
    ASSERT_EQ("login", PumpUntil(client, "login"));
    // The handshake may have sent hello requests of its own, so the script's is recognised by the
    // count going up.
    const size_t hellos = server.CountOf(16);
    ASSERT_TRUE(js_script_eval::Eval(
        "var hello = new HelloRequest(); hello.Nothing();"
        "seen.push(hello.helloText + ' ' + hello.sizeA + ' ' + hello.sizeB + ' ' + hello.Serialize().Length);"
        "hello.Send(client);"
        "var names = new System.Collections.Generic.List$1('System.String', 1); names.Add('x');"
        "var login = new LoginRequest(); login.WriteStringList(names); seen.push(login.Serialize().Length);"
        "seen.push([new NoticeRequest(), new LoginRequest(), new RoutedDataOut(), new HeartbeatMessage(), hello].map("
        "function (m) { return m.GetHeader().messageId; }).join(' '));"));
    // The hello request is 16 for the header, 7 for the string 'hello' and 4 for each size, 31 in
    // all. The login request is 16, 4 for the list's count and 3 for 'x', making 23. The ids
    // follow the order of the array in the script.
    EXPECT_EQ("login,hello 65536 65536 31,23,34 32 80 36 16", js_script_eval::Text("seen.join()"));
    EXPECT_TRUE(server.WaitFor(16, hellos + 1));
    ASSERT_TRUE(js_script_eval::Eval("client.Close();"));
    WaitForShutDown(server);
}

// Each incoming message as a script reads it: the script writes the
// message's bytes, the class reads them into its fields, and its Handle
// queues on the connected client what the callbacks then hear.
struct IncomingCase
{
    // Pasted after new in the script, so it must be the class name exactly as scripts know it; it
    // also labels failures.
    const char* className;
    int messageId;
    // Goes into the last byte of the header. With 1 the message reports its data flag and onData
    // receives true; with 0 it receives false.
    int flags2;
    const char* body;   // script lines writing the body into buf
    const char* fields; // a script expression over the read message m
    const char* expectedFields;
    // The exact text of seen, empty when the message must cause no callback.
    const char* expectedHeard; // what the callbacks hear after Handle
};

TEST_F(NetClientScriptTest, ScriptReadsAndHandlesEachIncomingMessage)
{
    // The expected fields follow from the bytes. The stamp -12.9 is cut toward zero to -12, and
    // the broadcast's payload byte 8 is found only if the list of two integers before it was
    // consumed. Both data messages take their sender, 5, from the header. The login reply keeps '
    // ab:8080' with its space as the address, while the settings get host ab and port 8080; the
    // fields are read before Handle, so Deserialize itself stores these.
    const IncomingCase cases[] = {
        {"ServerNotice", 35, 0, "buf.WriteInt32(7); buf.WriteString('hi');",
         "m.code + ':' + m.text + ':' + m.get_code() + m.get_text()", "7:hi:7hi", "notice 7:hi"},
        {"HeartbeatReply", 37, 0, "", "m.GetHeader().messageId + ' ' + buf.Position", "37 16", ""},
        {"HelloReply", 16, 0, "buf.WriteString('hey'); buf.WriteInt32(5); buf.WriteInt32(6);",
         "m.helloText + ' ' + m.sizeA + ' ' + m.sizeB", "hey 5 6", "login"},
        {"RoutedDataIn", 80, 1, "buf.WriteInt32(3); buf.WriteInt32(4); buf.WriteInt32(1); buf.WriteByte(9);",
         "m.GetHeader().HasDataFlag() + ' ' + m.route.from + ' ' + m.route.target + ' ' + m.route.value + ' ' + "
         "RouteInfo.Size() + ' ' +"
         " m.payload.Bytes[0]",
         "true 5 3 4 8 9", "data 9 true"},
        {"BroadcastData", 82, 0,
         "buf.WriteDouble(-12.9); buf.WriteInt32(4); buf.WriteInt32(2); buf.WriteInt32(1); buf.WriteInt32(2);"
         "buf.WriteInt32(1); buf.WriteByte(8);",
         "m.info.from + ' ' + m.info.stamp + ' ' + m.info.value + ' ' + m.payload.GetText().length + ' ' +"
         " m.payload.Bytes[0]",
         "5 -12 4 1 8", "data 8 false"},
        {"LoginReply", 33, 0,
         "buf.WriteInt32(1); buf.WriteString('k'); buf.WriteString('v'); buf.WriteInt32(1); buf.WriteInt32(2);"
         "buf.WriteByte(client.GetState()); buf.WriteString(' ab:8080'); buf.WriteInt32(2); buf.WriteString('x');"
         "buf.WriteString('y');",
         "m.params.Count + ' ' + m.value1 + ' ' + m.value2 + ' ' + (m.state == client.GetState()) + ' ' + m.address"
         " + ' ' + m.names.Count + ' ' + settings.redirectHost + ':' + settings.redirectPort",
         "1 1 2 true  ab:8080 2 ab:8080", "login"},
    };
    GameServerDouble server;
    NetClient* client = AddClient();
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(js_script_eval::Eval(
        ScriptClientFor(server) +
        "client.onLoginComplete = function () { seen.push('login'); };"
        "client.onServerNotice = function (code, text) { seen.push('notice ' + code + ':' + text); };"
        "client.onData = function (payload, flag) { seen.push('data ' + payload.Bytes[0] + ' ' +"
        " flag); };"
        "client.Connect(false, '', 0);"));
    ASSERT_EQ("login", PumpUntil(client, "login"));
    for (const IncomingCase& c : cases)
    {
        SCOPED_TRACE(c.className);
        // The record is emptied so that the login heard on connecting does not count for a case.
        // The header is written by hand as 0, 5, 6, the id and two bytes, and the position goes
        // back to 0 because writing left it at the end of the buffer.
        ASSERT_TRUE(js_script_eval::Eval(
            std::string("seen = []; var buf = new ByteBuffer(); buf.WriteInt32(0); buf.WriteInt32(5);"
                        "buf.WriteInt32(6); buf.WriteInt16(") +
            std::to_string(c.messageId) + "); buf.WriteByte(0); buf.WriteByte(" + std::to_string(c.flags2) + ");" +
            c.body + "buf.Position = 0; var m = new " + c.className + "(); m.Deserialize(buf); var read = " + c.fields +
            ";"));
        EXPECT_EQ(c.expectedFields, js_script_eval::Text("read"));
        // The heartbeat reply is only read, not handled. Its expected text is empty, so the
        // PumpUntil below returns at once without an update.
        if (std::string(c.className) != "HeartbeatReply")
            ASSERT_TRUE(js_script_eval::Eval("m.Handle(client);"));
        else
            ASSERT_TRUE(js_script_eval::Eval("m.Nothing();"));
        EXPECT_EQ(c.expectedHeard, PumpUntil(client, c.expectedHeard));
    }
    // The login reply's header routes are the settings' own now.
    EXPECT_EQ("5/6", js_script_eval::Text("settings.selfRoute + '/' + settings.peerRoute"));
    ASSERT_TRUE(js_script_eval::Eval("client.Close();"));
    WaitForShutDown(server);
}
// Every game message answers a script's four queries with null.
TEST_F(NetClientScriptTest, EveryGameMessageAnswersItsQueriesWithNull)
{
    // The list covers messages of both directions. A message can be queried as soon as it is
    // constructed, so this test needs neither a server nor a client.
    const char* const classes[] = {"HeartbeatMessage", "HeartbeatReply", "NoticeRequest", "ServerNotice",
                                   "HelloRequest",     "HelloReply",     "LoginRequest",  "LoginReply",
                                   "RoutedDataOut",    "RoutedDataIn",   "BroadcastData"};
    for (const char* name : classes)
    {
        SCOPED_TRACE(name);
        // The comparison with == accepts undefined as well as null. A class or query that scripts
        // could not reach would throw instead and fail the evaluation.
        ASSERT_TRUE(js_script_eval::Eval(std::string("var m = new ") + name +
                                         "(); var answers = [m.GetQuery1(), m.GetQuery2(), m.GetQuery3(),"
                                         " m.GetQuery4()].map(function (a) { return a == null; }).join();"));
        EXPECT_EQ("true,true,true,true", js_script_eval::Text("answers"));
    }
}
} // namespace net_client_script_tests
