// The wire format as bytes: the header and the body encodings, the message
// catalogue's golden layouts, the RC4 stream cipher against its published
// vectors, and the stopwatch texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/ConnectionSettings.h"
#include "game/Net/GameMessages.h"
#include "game/Net/HandshakeMessages.h"
#include "game/Net/NetClient.h"
#include "game/Net/NetMessage.h"
#include "game/Net/NetMessage51.h"
#include "game/Net/Rc4Cipher.h"
#include "game/Net/StopwatchRegistry.h"
#include "managed/engine/Random.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/GameServerDouble.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptWorld.h"

namespace net_wire_tests
{
using Bytes = std::vector<uint8_t>;

// Copies out the whole buffer whatever its position: the RC4 tests call this after the cipher has
// moved the position to the end and still compare every byte.
Bytes Contents(ByteBuffer* buffer)
{
    System::ArrayOf<uint8_t>* array = buffer->ToArray();
    return Bytes(array->Data(), array->Data() + array->get_Length());
}

// Builds a managed byte array and wraps it in a ByteBuffer. An empty vector gives a zero-length
// array, not a null one.
ByteBuffer* Buffer(const Bytes& bytes)
{
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    for (size_t n = 0; n < bytes.size(); ++n)
        array->Data()[n] = bytes[n];
    return ro2ded::New<ByteBuffer>(array);
}

// Takes the characters as they are, with no length prefix and no terminating zero, so "Key"
// becomes exactly three bytes.
ByteBuffer* Text(const std::string& text)
{
    return Buffer(Bytes(text.begin(), text.end()));
}

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Writes two uppercase digits for each byte, high half first, so 0x2C becomes "2C". The golden
// strings in the tests must keep that case to match.
std::string Hex(const Bytes& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes)
    {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Shared fixture. The route settings and the stopwatches outlive a single test, so SetUp puts them
// back to a known state. Tests may then change them freely and run in any order.
class NetWireTest : public ::testing::Test
{
protected:
    // The runtime must be up before the first managed object is made, and it is started once for
    // the whole suite.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamenet_tests")); }
    void SetUp() override
    {
        // Message headers take their route fields from these settings. The golden bytes with zero
        // routes hold only if values left by an earlier test, such as the handshake reply's 0x11
        // and 0x22, are cleared first.
        ConnectionSettingsSource* settings = NetContext::get_Settings();
        settings->set_peerRoute(0);
        settings->set_selfRoute(0);
        // Stopwatches are named process-wide; each test starts with none.
        StopwatchRegistry::Clear();
    }
};

// Checks key schedule and keystream together: a mistake in either changes the cipher text. XorAll
// works in place, so the same buffer holds first the plain text and then the cipher text.
TEST_F(NetWireTest, Rc4MatchesPublishedVectors)
{
    struct Case
    {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    for (const Case& c : cases)
    {
        // Names the key in a failure message, as the three cases share the same assertions.
        SCOPED_TRACE(c.key);
        auto* cipher = ro2ded::New<Rc4Cipher>(Text(c.key));
        ByteBuffer* data = Text(c.plain);
        cipher->XorAll(data);
        EXPECT_EQ(c.cipher, Hex(Contents(data)));
        // XorAll leaves the position at the end of the data. The second XorAll below starts from
        // there and must still cover the buffer from its first byte.
        EXPECT_EQ(static_cast<int32_t>(std::string(c.plain).size()), data->get_Position());
        // A second state from the same key restores the text.
        ro2ded::New<Rc4Cipher>(Text(c.key))->XorAll(data);
        // XOR with the same keystream twice cancels out. That needs a new cipher, because the
        // first one has already moved on in its stream.
        EXPECT_EQ(Bytes(c.plain, c.plain + std::string(c.plain).size()), Contents(data));
    }
}

// Two ciphers with the same key run side by side: one works through XorRange, the other byte by
// byte. The keystream position is part of the protocol state, so one byte too many or too few
// would garble all that follows.
TEST_F(NetWireTest, Rc4RangesConsumeExactlyTheirBytes)
{
    auto* used = ro2ded::New<Rc4Cipher>(Text("k"));
    auto* fresh = ro2ded::New<Rc4Cipher>(Text("k"));
    // XOR with zero leaves the keystream itself in the message, which can then be compared
    // directly with NextByte.
    ByteBuffer* message = Buffer(Bytes(28, 0));
    used->XorRange(message, 5, 5); // empty range: no keystream
    // An end of 0 stands for the end of the buffer, so this call covers all 28 bytes, unlike the
    // equal but nonzero bounds above, which cover none.
    used->XorRange(message, 0, 0);
    for (int n = 0; n < 28; ++n)
        EXPECT_EQ(fresh->NextByte(), Contents(message)[n]);
    // Both ciphers must now give their 29th byte. They would differ here if the empty range had
    // used up keystream or the full range had taken more than 28 bytes.
    EXPECT_EQ(fresh->NextByte(), used->NextByte());
    EXPECT_EQ(256, Rc4Cipher::GetStateSize());
    // An empty key is refused at construction, as the key schedule has no bytes to cycle through.
    EXPECT_THROW(ro2ded::New<Rc4Cipher>(ro2ded::New<ByteBuffer>()), ro2ded::ManagedException);
    EXPECT_THROW(used->XorRange(nullptr, 0, 0), ro2ded::ManagedException);
}

TEST_F(NetWireTest, Rc4WipeOverwritesAndDropsTheStateAndANewScheduleRestoresIt)
{
    auto* cipher = ro2ded::New<Rc4Cipher>(Text("Key"));
    // One step moves the indices off their starting values, so the zero checks after Wipe prove a
    // reset.
    cipher->NextByte();
    // Wipe drops the cipher's pointer to its state, so the buffer is held here to see that its
    // bytes were overwritten too and not merely released.
    ByteBuffer* former = cipher->state;
    const std::vector<uint8_t> before = Contents(former);
    // Fixes the engine's random sequence, so whatever Wipe draws from it is the same in every run
    // and the comparison below cannot vary by chance.
    DazazEngine::Random::InitState(7);
    cipher->Wipe();
    EXPECT_EQ(nullptr, cipher->state);
    EXPECT_EQ(0, cipher->i);
    EXPECT_EQ(0, cipher->j);
    EXPECT_NE(before, Contents(former));
    // A wiped cipher refuses to produce bytes until it is keyed again.
    EXPECT_THROW(cipher->NextByte(), ro2ded::ManagedException);
    // A second Wipe finds no state and must pass quietly, so callers need not track whether one
    // has already been done.
    cipher->Wipe();
    EXPECT_EQ(nullptr, cipher->state);
    EXPECT_EQ("RC4", ro2ded::ToUtf8(Rc4Cipher::get_Name()));

    // KeySchedule has to allocate a new state and start both indices at zero. The published vector
    // matches only if nothing of the earlier use remains.
    cipher->KeySchedule(Text("Key"));
    ByteBuffer* data = Text("Plaintext");
    cipher->XorAll(data);
    EXPECT_EQ("BBF316E8D940AF0AD3", Hex(Contents(data)));
}

// Pins the exact bytes that leave the client. The header is 16 bytes: total length, peer route,
// self route, a 16-bit message id and two further bytes, with the high byte first. A change in
// these strings is a change of protocol.
TEST_F(NetWireTest, OutgoingMessagesHaveTheirGoldenBytes)
{
    auto* empty = ro2ded::New<NetMessage>();
    // The id 34 appears as 0022, and the length 00000010 is 16, as a message without a body still
    // counts its header.
    empty->InitHeader(34);
    EXPECT_EQ("000000100000000000000000"
              "00220000",
              Hex(Contents(empty->Serialize())));
    // Serializing again must give the same bytes: the header may not be added twice or counted
    // into the length twice.
    EXPECT_EQ("000000100000000000000000"
              "00220000",
              Hex(Contents(empty->Serialize())));

    // Every byte of the two routes differs, so a swapped field or a reversed byte order shows in
    // the golden text.
    NetContext::get_Settings()->set_peerRoute(0x01020304);
    NetContext::get_Settings()->set_selfRoute(0x0A0B0C0D);
    auto* heartbeat = ro2ded::New<HeartbeatMessage>();
    heartbeat->WriteStringMap(ro2ded::New<SettingsTextMap>());
    heartbeat->WriteDouble(0.0);
    // The length 0x1C is 28: 16 for the header, 4 for the empty map's count and 8 for the double.
    EXPECT_EQ("0000001C"
              "01020304"
              "0A0B0C0D"
              "0024"
              "00"
              "00"
              "00000000"
              "0000000000000000",
              Hex(Contents(heartbeat->Serialize())));

    auto* text = ro2ded::New<NetMessage51>();
    text->WriteStringMap(ro2ded::New<SettingsTextMap>());
    text->WriteText(System::String::Empty());
    Bytes bytes = Contents(text->Serialize());
    // 16 header bytes, 4 for the empty map's count and 2 for the empty text's length make 22,
    // which is the 0x16 checked next. ASSERT is used because the lines below index into the bytes.
    ASSERT_EQ(22u, bytes.size());
    EXPECT_EQ("00000016", Hex(Bytes(bytes.begin(), bytes.begin() + 4)));
    EXPECT_EQ(0x00, bytes[12]);
    EXPECT_EQ(0x33, bytes[13]);

    auto* routed = ro2ded::New<RoutedDataOut>();
    routed->SetTarget(7);
    routed->SetValue(9);
    routed->SetPayload(Buffer({1, 2, 3}));
    bytes = Contents(routed->Serialize());
    EXPECT_EQ(31u, bytes.size());
    // The target is written into the header at offset 8, where the heartbeat above carries the
    // self route.
    EXPECT_EQ(7, GameWire::ReadI32(bytes, 8));
    EXPECT_EQ(bytes, Contents(routed->Serialize()));

    auto* hello = ro2ded::New<HelloRequest>();
    bytes = Contents(hello->Serialize());
    // No setter was called, so both closing values of 65536 come from the message itself.
    EXPECT_EQ(65536, GameWire::ReadI32(bytes, bytes.size() - 8));
    EXPECT_EQ(65536, GameWire::ReadI32(bytes, bytes.size() - 4));
}

// The messages' script records: members in their script order, and the ones
// with no work of their own answer scripts with nothing.
TEST_F(NetWireTest, MessageRecordsListTheirMembersInScriptOrder)
{
    using managed_member_table::IsTableMember;
    // Collects the names of the methods that IsTableMember accepts, in the order the class record
    // lists them. The vectors are compared element by element, so a reordered member fails just as
    // a missing one does.
    auto order = [](RuntimeClass* klass)
    {
        std::vector<std::string> names;
        for (const ro2ded::MethodInfo* method : klass->methods)
            if (IsTableMember(method))
                names.push_back(method->name);
        return names;
    };
    EXPECT_EQ(order(ro2ded::ClassOf<NetMessage51>()),
              (std::vector<std::string>{"Send", "Decode", "GetQuery1", "GetQuery2", "GetQuery3", "GetQuery4",
                                        "GetQuery5", "WriteStringMap", "WriteText", "Serialize"}));
    EXPECT_EQ(order(ro2ded::ClassOf<NetMessage52>()),
              (std::vector<std::string>{"Handle", "Decode", "GetQuery1", "GetQuery2", "GetQuery3", "GetQuery4",
                                        "GetQuery5", "GetEntries", "GetQuery6"}));

    // One class with an instance to call on and the parameterless members expected to yield null.
    struct Case
    {
        RuntimeClass* klass;
        Ro2DedObject* receiver;
        std::vector<const char*> members; // each returns null (or nothing)
    };
    // Kept in a variable because the same request is used again after the loop.
    auto* request = ro2ded::New<HandshakeRequestMessage>();
    const Case cases[] = {
        {ro2ded::ClassOf<NetMessage51>(),
         ro2ded::New<NetMessage51>(),
         {"GetQuery1", "GetQuery2", "GetQuery3", "GetQuery4", "GetQuery5"}},
        {ro2ded::ClassOf<NetMessage52>(),
         ro2ded::New<NetMessage52>(),
         {"GetQuery1", "GetQuery2", "GetQuery3", "GetQuery4", "GetQuery5", "GetEntries", "GetQuery6"}},
        {ro2ded::ClassOf<HandshakeRequestMessage>(), request, {"GetQuery1", "GetQuery2", "GetQuery3"}},
        {ro2ded::ClassOf<HandshakeReplyMessage>(),
         ro2ded::New<HandshakeReplyMessage>(),
         {"GetQuery1", "GetQuery2", "GetQuery3"}},
        {ro2ded::ClassOf<CloseNoticeMessage>(),
         ro2ded::New<CloseNoticeMessage>(),
         {"GetQuery1", "GetQuery2", "GetQuery3", "GetQuery4", "GetQuery5", "GetQuery6"}},
        {ro2ded::ClassOf<HeartbeatMessage>(), ro2ded::New<HeartbeatMessage>(), {"Nothing"}},
        {ro2ded::ClassOf<HeartbeatReply>(), ro2ded::New<HeartbeatReply>(), {"Nothing"}},
        {ro2ded::ClassOf<NoticeRequest>(), ro2ded::New<NoticeRequest>(), {"Nothing"}},
        {ro2ded::ClassOf<HelloRequest>(), ro2ded::New<HelloRequest>(), {"Nothing"}},
        {ro2ded::ClassOf<LoginRequest>(), ro2ded::New<LoginRequest>(), {"Nothing"}},
        {ro2ded::ClassOf<RoutedDataOut>(), ro2ded::New<RoutedDataOut>(), {"Nothing"}},
    };
    for (const Case& c : cases)
        for (const char* member : c.members)
        {
            const std::string name = std::string(c.klass->name) + "." + member;
            const ro2ded::MethodInfo* method = ro2ded::GetClassMethod(c.klass, member, 0);
            // ASSERT stops here, since the method is dereferenced by the invoke below.
            ASSERT_NE(nullptr, method) << name;
            Ro2DedObject* exception = nullptr;
            // RuntimeInvoke reports a managed exception through its last argument. A null result
            // alone could therefore hide a failed call, and both are checked.
            EXPECT_EQ(nullptr, ro2ded::RuntimeInvoke(method, c.receiver, nullptr, &exception)) << name;
            EXPECT_EQ(nullptr, exception) << name;
        }

    // An incoming request changes nothing; its body starts after the header.
    auto call = [](RuntimeClass* klass, Ro2DedObject* receiver, const char* member, std::vector<Ro2DedObject*> args)
    {
        // The lookup uses name and argument count, so the size of args picks the overload.
        const ro2ded::MethodInfo* method = ro2ded::GetClassMethod(klass, member, static_cast<int>(args.size()));
        // The lambda returns a value, where gtest's ASSERT macros cannot be used. It records the
        // failure and the null check below avoids the call.
        EXPECT_NE(nullptr, method) << member;
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* result =
            method != nullptr
                ? ro2ded::RuntimeInvoke(method, receiver, args.empty() ? nullptr : args.data(), &exception)
                : nullptr;
        EXPECT_EQ(nullptr, exception) << member;
        return result;
    };
    // The list holds one null pointer, so this looks for Receive with one parameter and passes
    // null to it.
    call(ro2ded::ClassOf<HandshakeRequestMessage>(), request, "Receive", {nullptr});
    EXPECT_EQ(NetMessageHeader::kSize,
              static_cast<ByteBuffer*>(call(ro2ded::ClassOf<HandshakeRequestMessage>(), request, "GetBody", {}))
                  ->get_Position());
    auto* reply = ro2ded::New<HandshakeReplyMessage>();
    // Twenty bytes are longer than the header, so the position after GetBody tells the end of the
    // header from the end of the buffer.
    reply->buffer = Buffer(Bytes(20, 0));
    EXPECT_EQ(
        NetMessageHeader::kSize,
        static_cast<ByteBuffer*>(call(ro2ded::ClassOf<HandshakeReplyMessage>(), reply, "GetBody", {}))->get_Position());
    // A heartbeat answer reads its header only.
    auto* heartbeat = ro2ded::New<HeartbeatReply>();
    // The header gives length 16, routes 5 and 6 and id 36. The two 9s lie beyond that length and
    // must not disturb the parse.
    call(ro2ded::ClassOf<HeartbeatReply>(), heartbeat, "Deserialize",
         {Buffer({0, 0, 0, 16, 0, 0, 0, 5, 0, 0, 0, 6, 0, 36, 0, 0, 9, 9})});
    EXPECT_EQ(36, heartbeat->header->messageId);
    // Compares pointers: GetHeader, looked up on the base class, returns the message's own header
    // and not a copy.
    EXPECT_EQ(heartbeat->header,
              static_cast<NetMessageHeader*>(call(ro2ded::ClassOf<NetMessage>(), heartbeat, "GetHeader", {})));
    // Size is called without a receiver, as a static member, and its boxed result is unboxed here.
    EXPECT_EQ(8, ro2ded::Unbox<int32_t>(call(ro2ded::ClassOf<RouteInfo>(), nullptr, "Size", {})));
    auto* notice = ro2ded::New<ServerNotice>();
    notice->code = 7;
    notice->text = System::String::New("maintenance");
    EXPECT_EQ(7, ro2ded::Unbox<int32_t>(call(ro2ded::ClassOf<ServerNotice>(), notice, "get_code", {})));
    EXPECT_EQ("maintenance",
              static_cast<System::String*>(call(ro2ded::ClassOf<ServerNotice>(), notice, "get_text", {}))->ToUtf8());
    // A notice request is its header alone.
    EXPECT_EQ("000000100000000000000000"
              "00220000",
              Hex(Contents(ro2ded::New<NoticeRequest>()->Serialize())));
}

// Scripts read and reset the client's traffic counters.
TEST_F(NetWireTest, ScriptsReadAndSetTheTrafficCounters)
{
    managed_member_table::ExpectRoundTrips(
        ro2ded::ClassOf<NetClient>(),
        {{"bytesReceived", 5}, {"messagesReceived", 6}, {"bytesSent", 7}, {"messagesSent", 8}});
    // Zero gets its own pass because it is the value a reset writes.
    for (const char* counter : {"bytesReceived", "messagesReceived", "bytesSent", "messagesSent"})
        managed_member_table::ExpectRoundTrips(ro2ded::ClassOf<NetClient>(), {{counter, 0}});
}

// Checks the total length against the real size, first with empty fields, where each part is easy
// to count, and then with filled ones.
TEST_F(NetWireTest, HandshakeRequestCarriesItsLengthInItsFirstInt32)
{
    auto* empty = ro2ded::New<HandshakeRequestMessage>();
    empty->WriteDictionary(ro2ded::New<SettingsTextMap>());
    empty->WriteFlags(ro2ded::New<SettingsIntList>());
    empty->WriteNumber(0);
    empty->WriteBlock(ro2ded::New<ByteBuffer>());
    Bytes bytes = Contents(empty->Pack());
    // 16 header bytes plus four 4-byte values: the map count, the flag count, the number and the
    // block length.
    ASSERT_EQ(32u, bytes.size());
    EXPECT_EQ(32, GameWire::ReadI32(bytes, 0));
    // The id is the 16-bit value at offset 12, high byte first. A handshake request has id 1.
    EXPECT_EQ(1, (bytes[12] << 8) | bytes[13]);
    EXPECT_EQ(16, empty->GetBody()->get_Position());

    auto* full = ro2ded::New<HandshakeRequestMessage>();
    auto* map = ro2ded::New<SettingsTextMap>();
    map->set_Item(S("device"), S("phone"));
    full->WriteDictionary(map);
    auto* flags = ro2ded::New<SettingsIntList>();
    flags->Add(3);
    flags->Add(-1);
    full->WriteFlags(flags);
    full->WriteNumber(77);
    full->WriteBlock(Buffer({1, 2, 3, 4, 5}));
    bytes = Contents(full->Pack());
    EXPECT_EQ(static_cast<int32_t>(bytes.size()), GameWire::ReadI32(bytes, 0));
    // Counted from the end: 5 block bytes, 4 for the block's length and 4 for the number put 77 at
    // 13 bytes before the end.
    EXPECT_EQ(77, GameWire::ReadI32(bytes, bytes.size() - 13));
}

// The reply keys the stream only with a nonzero flag and hands its header's
// connection values to the settings; a close notice's reason is unsigned.
TEST_F(NetWireTest, HandshakeReplyAndCloseNoticeActOnTheClient)
{
    auto* client = ro2ded::New<NetClient>();
    // The handle keeps the client from being collected while the test uses it, and must be freed
    // at the end.
    const uint32_t handle = ro2ded::GCHandleNew(client);
    // A byte block: a 4-byte count of 16, then 16 bytes of key text.
    const Bytes key = {0, 0, 0, 16, 'k', 'e', 'y', '-', 'm', 'a', 't', 'e', 'r', 'i', 'a', 'l', '-', '1', '6', '!'};
    // The order matters. The flag 1 pass leaves ciphers on the client, so the flag 0 pass shows
    // that Handle also removes them, not just that it creates none.
    for (int flag : {1, 0})
    {
        GameWire body;
        body.Map({{"a", "b"}}).I32(9).I32(flag);
        body.bytes.insert(body.bytes.end(), key.begin(), key.end());
        auto* reply = ro2ded::New<HandshakeReplyMessage>();
        reply->Deserialize(Buffer(GameWire::Message(2, body.bytes, 0x11, 0x22)));
        reply->Handle(client);
        EXPECT_EQ(flag != 0, client->sendCipher.load() != nullptr) << flag;
        EXPECT_EQ(flag != 0, client->receiveCipher.load() != nullptr) << flag;
        // Of the two routes given to Message, the first must become the client's self route and
        // the second its peer route.
        EXPECT_EQ(0x11u, NetContext::get_Settings()->get_selfRoute());
        EXPECT_EQ(0x22u, NetContext::get_Settings()->get_peerRoute());
        // Parsing has moved the position forward, and GetBufferAtStart must rewind it.
        EXPECT_EQ(0, reply->GetBufferAtStart()->get_Position());
    }

    GameWire notice;
    notice.U8(255).Str("server closing");
    auto* close = ro2ded::New<CloseNoticeMessage>();
    {
        LogCapture log;
        // The log level is static. It is raised only around the parse that should log, then set
        // back so later tests do not inherit it.
        NetClient::logLevel = 1;
        close->Deserialize(Buffer(GameWire::Message(39, notice.bytes)));
        NetClient::logLevel = 0;
        EXPECT_EQ(1, log.CountMessages("Close notice: server closing", kLogTypeLog));
    }
    // Read as a signed byte, 255 would be -1. The client's state below must receive the same
    // unsigned value.
    EXPECT_EQ(255, close->reason);
    close->Handle(client);
    EXPECT_EQ(255u, client->GetState());
    ro2ded::GCHandleFree(handle);
}

// All readers run over one buffer in turn, so a reader that takes the wrong number of bytes also
// breaks those after it.
TEST_F(NetWireTest, FieldReadersDecodeTheEncodings)
{
    auto* m = ro2ded::New<NetMessage>();
    // In order: bools 02 and 01, FFFE twice, a text of length 0, an int list with count 0, then a
    // map with count 2 holding a=b and a=c.
    m->buffer = Buffer({0x02, 0x01, 0xFF, 0xFE, 0xFF, 0xFE, 0x00, 0x00, 0, 0, 0,   0, 0, 0,
                        0,    2,    0,    1,    'a',  0,    1,    'b',  0, 1, 'a', 0, 1, 'c'});
    // Only the byte 1 has to read as true here; 2 reads as false.
    EXPECT_FALSE(m->ReadBool());
    EXPECT_TRUE(m->ReadBool());
    EXPECT_EQ(-2, m->ReadInt16());
    // The same two bytes, FFFE, gave -2 in the signed reader above.
    EXPECT_EQ(65534, m->ReadUInt16());
    EXPECT_EQ("", m->ReadString()->ToUtf8());
    EXPECT_EQ(0, m->ReadIntList()->get_Count());
    SettingsTextMap* map = m->ReadStringMap();
    ASSERT_EQ(1, map->get_Count());
    EXPECT_EQ("c", map->get_Item(S("a"))->ToUtf8()); // the later value wins
}

// Each typed writer and its reader as scripts reach them, by name through
// the class's members: what one writes the other reads back.
TEST_F(NetWireTest, ScriptMembersWriteAndReadBackEachEncoding)
{
    RuntimeClass* klass = ro2ded::ClassOf<NetMessage>();
    auto invoke = [&](NetMessage* m, const char* name, Ro2DedObject* argument)
    {
        // A null argument means a reader without parameters; any other means a writer with one.
        const ro2ded::MethodInfo* method = ro2ded::GetClassMethod(klass, name, argument != nullptr ? 1 : 0);
        EXPECT_NE(nullptr, method) << name;
        // The cast gives both return statements the same type, which the lambda's deduced return
        // type requires.
        if (method == nullptr)
            return static_cast<Ro2DedObject*>(nullptr);
        Ro2DedObject* args[] = {argument};
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* result = ro2ded::RuntimeInvoke(method, m, argument != nullptr ? args : nullptr, &exception);
        EXPECT_EQ(nullptr, exception) << name;
        return result;
    };
    // The values have different types, so each case brings its own function to turn the result
    // into text for one common comparison.
    struct Case
    {
        const char* writer;
        Ro2DedObject* value;
        const char* reader;
        std::string expected;
        std::function<std::string(Ro2DedObject*)> shown;
    };
    auto asInt = [](Ro2DedObject* o) { return std::to_string(ro2ded::Unbox<int32_t>(o)); };
    // Several values do not fit their field on purpose. 300 is 0x12C and keeps its low byte 0x2C,
    // which is 44; -2 in 16 unsigned bits is 65534; -1 in 32 is 4294967295. The float 1.5 is exact
    // in binary, so its text is stable. The unsupported pair must complete without an exception
    // and read back null.
    const Case cases[] = {
        {"WriteByte", ro2ded::Box(int32_t{300}), "ReadByte", "44", asInt},
        {"WriteBool", ro2ded::Box(true), "ReadBool", "1",
         [](Ro2DedObject* o) { return std::to_string(int(ro2ded::Unbox<bool>(o))); }},
        {"WriteInt16", ro2ded::Box(int32_t{-2}), "ReadInt16", "-2", asInt},
        {"WriteUInt16", ro2ded::Box(int32_t{-2}), "ReadUInt16", "65534", asInt},
        {"WriteUInt32", ro2ded::Box(int32_t{-1}), "ReadUInt32", "4294967295",
         [](Ro2DedObject* o) { return std::to_string(ro2ded::Unbox<uint32_t>(o)); }},
        {"WriteFloat", ro2ded::Box(1.5f), "ReadFloat", "1.500000",
         [](Ro2DedObject* o) { return std::to_string(ro2ded::Unbox<float>(o)); }},
        {"WriteRawBytes", Buffer({7, 8, 9}), "ReadToEnd", "070809",
         [](Ro2DedObject* o)
         {
             System::ArrayOf<uint8_t>* bytes = static_cast<ByteArrayHolder*>(o)->bytes;
             return Hex(Bytes(bytes->Data(), bytes->Data() + bytes->get_Length()));
         }},
        {"WriteUnsupported1", S("x"), "ReadUnsupported1", "null",
         [](Ro2DedObject* o) { return o == nullptr ? std::string("null") : std::string("object"); }},
        {"WriteUnsupported2", S("x"), "ReadUnsupported2", "null",
         [](Ro2DedObject* o) { return o == nullptr ? std::string("null") : std::string("object"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.writer);
        // A new message for each case, as ReadToEnd would also return bytes left by earlier
        // writers.
        auto* m = ro2ded::New<NetMessage>();
        invoke(m, c.writer, c.value);
        // Writing leaves the position behind the value. The header is not in the buffer at this
        // stage, so the value starts at 0.
        m->buffer->set_Position(0);
        EXPECT_EQ(c.expected, c.shown(invoke(m, c.reader, nullptr)));
    }
}

// A count comes from the wire and must be checked against the remaining data before it sizes a
// loop or an allocation. The cases claim 2147483647 map entries, -1 integers and 1048576 block
// bytes.
TEST_F(NetWireTest, CountsBeyondTheDataFailBeforeUse)
{
    const Bytes cases[] = {
        {0x7F, 0xFF, 0xFF, 0xFF},       // string map
        {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, // int list
        {0x00, 0x10, 0x00, 0x00, 1, 2}, // byte block
    };
    auto* m = ro2ded::New<NetMessage>();
    m->buffer = Buffer(cases[0]);
    EXPECT_THROW(m->ReadStringMap(), ro2ded::ManagedException);
    m->buffer = Buffer(cases[1]);
    EXPECT_THROW(m->ReadIntList(), ro2ded::ManagedException);
    m->buffer = Buffer(cases[2]);
    EXPECT_THROW(m->ReadByteBlock(), ro2ded::ManagedException);
    // 0xFFFFFFF0 is -16. A check that only asks whether the count exceeds the remaining bytes
    // would let it through.
    m->buffer = Buffer({0xFF, 0xFF, 0xFF, 0xF0});
    EXPECT_THROW(m->ReadByteBlock(), ro2ded::ManagedException); // negative
}

TEST_F(NetWireTest, IncomingMessagesParseTheirBodies)
{
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    GameWire login;
    // The address text has a leading space on purpose: the host must come out as "ab" and the
    // port, after the colon, as 8080.
    login.Map({}).I32(1).I32(2).U8(1).Str(" ab:8080").I32(0);
    auto* reply = ro2ded::New<LoginReply>();
    reply->Deserialize(Buffer(GameWire::Message(33, login.bytes)));
    EXPECT_EQ("ab", settings->get_redirectHost()->ToUtf8());
    EXPECT_EQ(8080, settings->get_redirectPort());
    EXPECT_EQ(1, reply->state);

    GameWire badPort;
    badPort.Map({}).I32(1).I32(2).U8(1).Str("cd:80x").I32(0);
    EXPECT_THROW(ro2ded::New<LoginReply>()->Deserialize(Buffer(GameWire::Message(33, badPort.bytes))),
                 ro2ded::ManagedException);
    // The port has to be parsed before either value is stored, otherwise the host would now be
    // "cd" beside the old port.
    EXPECT_EQ("ab", settings->get_redirectHost()->ToUtf8()); // nothing stored

    // Both signs are needed: the stamp is cut toward zero, so -12.9 gives -12, where rounding down
    // would give -13.
    for (double stamp : {12.9, -12.9})
    {
        GameWire body;
        body.F64(stamp).I32(5).I32(2).I32(100).I32(200).Block({9, 8});
        auto* data = ro2ded::New<BroadcastData>();
        data->Deserialize(Buffer(GameWire::Message(82, body.bytes, 44)));
        EXPECT_EQ(stamp > 0 ? 12 : -12, data->info->stamp);
        // The sender 44 is passed to Message apart from the body, so it is taken from the header.
        EXPECT_EQ(44, data->info->from);
        ASSERT_EQ(2, data->payload->bytes->get_Length());
        EXPECT_EQ(9, data->payload->bytes->Data()[0]);
    }
}

TEST_F(NetWireTest, EntryListDecodesEntriesAndRefusesImpossibleCounts)
{
    GameWire body;
    // The last value, 1, is the number of entries that follow.
    body.Map({{"a", "1"}}).I32(3).I32(1);
    // One full entry. Its last text, t3, comes out right only if every field before it was read
    // with its proper width.
    body.Map({}).Str("t1").I32(-1).Str("t2").I32(4).I32(5).I32(6).U8(7).U8(255).Str("t3");
    auto* list = ro2ded::New<NetMessage52>();
    list->Decode(Buffer(GameWire::Message(52, body.bytes)));
    ASSERT_EQ(1, list->GetEntries()->get_Count());
    NetMessage52Entry* entry = list->GetEntries()->get_Item(0);
    // The -1 on the wire is taken as unsigned and kept as text.
    EXPECT_EQ("4294967295", entry->numberText->ToUtf8());
    EXPECT_EQ("t3", entry->text3->ToUtf8());
    EXPECT_EQ(255u, entry->smallNumber2);

    GameWire none;
    none.Map({}).I32(0).I32(0);
    auto* empty = ro2ded::New<NetMessage52>();
    empty->Decode(Buffer(GameWire::Message(52, none.bytes)));
    // A count of zero yields an empty list, not null.
    EXPECT_EQ(0, empty->GetEntries()->get_Count());

    GameWire huge;
    // A count of -1 must raise an exception and not pass as an empty list.
    huge.Map({}).I32(0).I32(-1);
    EXPECT_THROW(ro2ded::New<NetMessage52>()->Decode(Buffer(GameWire::Message(52, huge.bytes))),
                 ro2ded::ManagedException);
}

TEST_F(NetWireTest, StopwatchesMeasureFromZeroAndDescribeTheirTime)
{
    StopwatchRegistry::Start(S("w"));
    // sleep_for waits at least the given time, so the lower bound of 30 ms holds even on a busy
    // machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    StopwatchRegistry::Stop(S("w"), false);
    const int64_t first = StopwatchRegistry::Get(S("w"))->get_ElapsedMilliseconds();
    EXPECT_GE(first, 30);
    StopwatchRegistry::Start(S("w"));
    StopwatchRegistry::Stop(S("w"), false);
    // Starting a known name again begins at zero. If the time were added up, the second reading
    // could not be below the first.
    EXPECT_LT(StopwatchRegistry::Get(S("w"))->get_ElapsedMilliseconds(), first);
    EXPECT_EQ(nullptr, StopwatchRegistry::Get(S("unknown")));
    EXPECT_EQ("No stopwatch named unknown.", StopwatchRegistry::Describe(S("unknown"))->ToUtf8());

    LogCapture log;
    // The watch is already stopped, yet Stop with true still reports it, as one entry of the error
    // type.
    StopwatchRegistry::Stop(S("w"), true);
    EXPECT_EQ(1, log.CountMessages("w: 00:00:00.", kLogTypeError));
    const std::string all = StopwatchRegistry::DescribeAll()->ToUtf8();
    // In the combined text each watch's line follows a line break.
    EXPECT_NE(std::string::npos, all.find("\nw: 00:00:00."));

    // 25 hours, 3 minutes and 4.567 seconds in ticks, at 10000 per millisecond. The hours wrap at
    // a day, so 25 shows as 01, and the fraction is cut to hundredths, so .567 shows as .56 and
    // not .57.
    const int64_t ticks = ((25LL * 3600 + 3 * 60 + 4) * 1000 + 567) * 10000;
    EXPECT_EQ("w: 01:03:04.56", StopwatchRegistry::DescribeElapsed(S("w"), ticks)->ToUtf8());
}

// A script may name a stopwatch with any text: long names come back whole.
TEST_F(NetWireTest, StopwatchTextsKeepLongNamesWhole)
{
    // 700 characters would overrun or be cut by a text buffer of modest fixed size.
    const std::string name(700, 'n');
    StopwatchRegistry::Start(S("w"));
    // Asked before the long name is started, while another watch exists, so the lookup has to miss
    // in a registry that is not empty.
    EXPECT_EQ("No stopwatch named " + name + ".", StopwatchRegistry::Describe(S(name.c_str()))->ToUtf8());
    StopwatchRegistry::Start(S(name.c_str()));
    StopwatchRegistry::Stop(S(name.c_str()), false);
    EXPECT_EQ(name + ": 00:00:00.00", StopwatchRegistry::DescribeElapsed(S(name.c_str()), 0)->ToUtf8());
    // rfind with position 0 can only match at the start, which makes this a prefix test. The rest
    // of the text depends on the time that passed.
    EXPECT_EQ(0u, StopwatchRegistry::Describe(S(name.c_str()))->ToUtf8().rfind(name + ": 00:", 0));
}
} // namespace net_wire_tests
