#include "game/Net/NetClient.h"

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/ConnectionSettings.h"
#include "game/Net/GameMessages.h"
#include "game/Net/HandshakeMessages.h"
#include "game/Net/NetLog.h"
#include "game/Net/NetMessage51.h"
#include "game/Net/Rc4Cipher.h"
#include "game/Net/StopwatchRegistry.h"
#include "game/Platform/GameConfig.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Net/Dns.h"
#include "platform/ro2ded/System/Net/Sockets/Socket.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "platform/ro2ded/System/Timers/Timer.h"
#include "platform/ro2ded/Threads.h"

using System::Net::Sockets::Socket;

namespace net_client
{
constexpr const char* kAssembly = "Assembly-CSharp.dll";

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

void Log(const std::string& text)
{
    GameLog::Log(S(text));
}

void Info(const std::string& text)
{
    if (NetLog::InfoOn())
        NetLog::Info(text.c_str());
}

// The text is only built when the level writes it: the receive path runs
// this for every message.
template <typename F> void Verbose(F text)
{
    if (NetLog::VerboseOn())
        NetLog::Verbose(std::string(text()).c_str());
}

std::string ExceptionText(const ro2ded::ManagedException& e)
{
    System::Exception* exception = e.GetException();
    System::String* message = exception != nullptr ? exception->get_Message() : nullptr;
    return message != nullptr ? message->ToUtf8() : std::string("unknown error");
}

NetClient* Client(Ro2DedObject* state)
{
    return static_cast<NetClient*>(static_cast<System::Object*>(state));
}

void ConnectedThunk(Ro2DedObject* state)
{
    Client(state)->OnConnected();
}

void SendCompleteThunk(Ro2DedObject* state)
{
    Client(state)->OnSendComplete();
}

void ConnectTimeoutThunk(Ro2DedObject* state)
{
    Client(state)->OnConnectTimeout();
}

void HeartbeatThunk(Ro2DedObject* state)
{
    Client(state)->OnHeartbeatTimer();
}

void IdleThunk(Ro2DedObject* state)
{
    Client(state)->OnIdleCheckTimer();
}

// Events the resume step delivers at once: disconnects, notices and state
// changes.
bool DeliveredOnResume(NetEventKind kind)
{
    return kind == kNetEventDisconnected || kind == kNetEventServerNotice || kind == kNetEventStateChanged;
}

void DisposeTimer(System::Timers::Timer*& timer)
{
    if (timer == nullptr)
        return;
    timer->DetachElapsed();
    timer->Stop();
    timer->Dispose();
    timer = nullptr;
}

int32_t ReadBigEndian32(const uint8_t* bytes)
{
    return static_cast<int32_t>((static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
                                (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]));
}
// The client's own record of a data message when the cutting may reuse it,
// otherwise a new one.
template <typename Record> Record* RecordFor(Record*& own, bool reuse)
{
    if (!reuse)
        return ro2ded::New<Record>(NetMessage::ReceivedTag{});
    if (own == nullptr)
        own = ro2ded::New<Record>(NetMessage::ReceivedTag{});
    return own;
}

// Parses a data message where it lies and hands it on; false when it does
// not fit and must be read through a stream.
template <typename Record> bool HandleInPlace(Record* record, NetClient* client, const uint8_t* bytes, int32_t length)
{
    if (!record->ParseReceived(bytes, length))
        return false;
    record->Handle(client);
    return true;
}
} // namespace net_client

#define NETCLIENT_DELEGATE(NAME)                                                                                       \
    void NAME::DefineClass(ro2ded::ClassBuilder<NAME>& c)                                                              \
    {                                                                                                                  \
        DefineDelegate(c, net_client::kAssembly, "", #NAME);                                                           \
    }
NETCLIENT_DELEGATE(NetNoticeCallback)
NETCLIENT_DELEGATE(NetDataCallback)
NETCLIENT_DELEGATE(NetActionCallback)
NETCLIENT_DELEGATE(NetEntryCallback)
NETCLIENT_DELEGATE(NetIntCallback)
NETCLIENT_DELEGATE(NetSendCallback)
#undef NETCLIENT_DELEGATE

void NetSendItem::DefineClass(ro2ded::ClassBuilder<NetSendItem>& c)
{
    c.Name(net_client::kAssembly, "", "NetSendItem")
        .Field("length", &NetSendItem::length)
        .Field("callback", &NetSendItem::callback)
        .Field("buffer", &NetSendItem::buffer);
}

bool NetClient::WaitForReceiveThreads(int32_t timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (liveReceiveThreads.load() > 0)
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

int32_t NetClient::ParseInt32(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos)
        ro2ded::RaiseFormatException("Input string was not in a correct format.");
    const std::string body = text.substr(first, last - first + 1);
    size_t digits = (body[0] == '-' || body[0] == '+') ? 1 : 0;
    if (digits == body.size())
        ro2ded::RaiseFormatException("Input string was not in a correct format.");
    for (size_t n = digits; n < body.size(); ++n)
        if (body[n] < '0' || body[n] > '9')
            ro2ded::RaiseFormatException("Input string was not in a correct format.");
    errno = 0;
    const long long value = std::strtoll(body.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        ro2ded::RaiseOverflowException("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(value);
}

void NetClient::Awake()
{
    NetContext::client = this;
    state.store(kDisconnected);
    sendQueue = ro2ded::New<SendQueue>();
    events = ro2ded::New<NetEventQueue>();
    budget = ro2ded::New<FrameBudget>(this);
}

void NetClient::Connect(bool, System::String* altPortsText, int32_t id)
{
    // An absent or empty list is taken as no alternatives.
    auto* ports = ro2ded::New<IntList>();
    const std::string text = altPortsText != nullptr ? altPortsText->ToUtf8() : std::string();
    if (!text.empty())
    {
        size_t start = 0;
        for (;;)
        {
            const size_t comma = text.find(',', start);
            ports->Add(ParseInt32(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    altPorts = ports;
    selectedId = id;
    StopwatchRegistry::Start(net_client::S(kHandshakeWatch));
    StopwatchRegistry::Start(net_client::S(kHelloWatch));
    StopwatchRegistry::Start(net_client::S(kLoginWatch));
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    System::String* host = settings->get_host();
    const int32_t port = settings->get_port();
    for (int32_t n = 0; n < altPorts->get_Count(); ++n)
        if (altPorts->get_Item(n) == port)
        {
            altPorts->RemoveAt(n);
            break;
        }
    net_client::Log("Connecting with the whole byte stream enciphered.");
    ConnectTo(host, port);
}

void NetClient::ConnectTo(System::String* host, int32_t port)
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    if (socket.load() != nullptr)
        Close();
    sendResult.store(0);
    sendCipher.store(nullptr);
    receiveCipher.store(nullptr);
    handshakeDone.store(false);
    loginDone.store(false);
    toldEarlyMessage.store(false);
    Socket* previous = socket.load();
    if (previous != nullptr && previous->get_Connected())
    {
        NetLog::Error("The previous connection is still open.");
        Disconnect(5);
        return;
    }
    const std::string hostText = host != nullptr ? host->ToUtf8() : std::string();
    std::vector<System::Net::ResolvedAddress> addresses;
    std::string error;
    System::Net::AddressFamily family = System::Net::AddressFamily::InterNetwork;
    if (System::Net::Dns::GetHostAddresses(hostText, addresses, error))
    {
        for (const auto& a : addresses)
            net_client::Log("Server address " + a.text +
                            (a.family == System::Net::AddressFamily::InterNetworkV6 ? " (IPv6)" : " (IPv4)"));
        if (!addresses.empty())
            family = addresses.front().family;
    }
    else
        net_client::Log("Resolving " + hostText + " failed: " + error);
    auto* created = ro2ded::New<Socket>(family);
    created->set_Blocking(true);
    created->set_SendTimeout(10000);
    created->set_ReceiveTimeout(120000);
    socket.store(created);
    net_client::Log("Connecting to " + hostText + ":" + std::to_string(port) + " for " + std::to_string(selectedId));
    if (pendingConnect != nullptr)
        pendingConnect->Close();
    try
    {
        pendingConnect = created->BeginConnect(hostText, port, &net_client::ConnectedThunk, this);
    }
    catch (const ro2ded::ManagedException& e)
    {
        NetLog::Info(("Starting the connect failed: " + net_client::ExceptionText(e)).c_str());
    }
    if (connectTimer == nullptr)
    {
        connectTimer = ro2ded::New<System::Timers::Timer>(static_cast<double>(connectTimeoutMs));
        connectTimer->AttachElapsed(&net_client::ConnectTimeoutThunk, this);
        connectTimer->set_AutoReset(true);
        connectTimer->Start();
    }
}

void NetClient::OnConnected()
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    Socket* current = socket.load();
    if (current == nullptr)
        return;
    if (current->get_Connected())
    {
        net_client::Verbose([&] { return std::string("Connected."); });
        // Leaves Disconnected, in which Send drops every message: otherwise
        // the handshake could never go out. No state event: scripts learn the
        // state from the server's replies.
        uint32_t expected = kDisconnected;
        state.compare_exchange_strong(expected, kPending);
        StopConnectTimer();
        // A background thread attached to the runtime; the handles keep the
        // client and its socket alive while it runs.
        receiveThread.store(true);
        ++liveReceiveThreads;
        const uint32_t self = ro2ded::GCHandleNew(this);
        const uint32_t own = ro2ded::GCHandleNew(current);
        std::thread(
            [self, own]
            {
                {
                    ro2ded::ThreadAttachScope attach;
                    pthread_setname_np(pthread_self(), "NetReceive");
                    auto* client =
                        static_cast<NetClient*>(static_cast<System::Object*>(ro2ded::GCHandleGetTarget(self)));
                    client->ReceiveLoop(
                        static_cast<Socket*>(static_cast<System::Object*>(ro2ded::GCHandleGetTarget(own))));
                    client->receiveThread.store(false);
                    ro2ded::GCHandleFree(own);
                    ro2ded::GCHandleFree(self);
                }
                --liveReceiveThreads;
            })
            .detach();
        SendHandshake();
    }
    else
    {
        net_client::Verbose([&] { return std::string("The connect attempt failed."); });
        OnConnectTimeout();
    }
}

void NetClient::OnConnectTimeout()
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    StopConnectTimer();
    Socket* current = socket.load();
    if (current != nullptr && current->get_Connected())
        return;
    net_client::Info("The connect attempt timed out.");
    if (altPorts == nullptr || altPorts->get_Count() == 0)
    {
        NetLog::Error("No port is left to try.");
        Disconnect(3);
        return;
    }
    Close();
    const int32_t port = altPorts->get_Item(0);
    altPorts->RemoveAt(0);
    net_client::Info("Trying port " + std::to_string(port));
    ConnectTo(NetContext::get_Settings()->get_host(), port);
}

void NetClient::SendHandshake()
{
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    auto* request = ro2ded::New<HandshakeRequestMessage>();
    request->WriteDictionary(settings->get_handshakeParams());
    request->WriteFlags(settings->get_addressSwitchList());
    request->WriteNumber(static_cast<int32_t>(settings->get_handshakeValue()));
    request->WriteBlock(settings->get_clientNonce());
    request->Send(this);
}

void NetClient::Send(ByteBuffer* buffer)
{
    if (buffer == nullptr)
        ro2ded::RaiseNullReferenceException();
    if (state.load() == kDisconnected)
    {
        net_client::Info("Not connected: the message is dropped.");
        return;
    }
    Socket* current = socket.load();
    if (current != nullptr && current->get_Connected())
    {
        const int32_t length = static_cast<int32_t>(buffer->get_Length());
        // The queue sends a copy of the bytes as they are now: the send step
        // enciphers in place and runs later on the send thread, while the
        // caller may write its buffer again or send it once more.
        Enqueue(ro2ded::New<ByteBuffer>(buffer->ToArray()), length, nullptr);
        bytesSent += length;
        ++messagesSent;
        return;
    }
    net_client::Info("No connected socket: the message is dropped.");
}

void NetClient::Enqueue(ByteBuffer* buffer, int32_t length, NetSendCallback* callback)
{
    auto* item = ro2ded::New<NetSendItem>();
    item->length = length;
    item->callback = callback;
    item->buffer = buffer;
    {
        std::lock_guard<std::mutex> hold(queueLock);
        sendQueue->Add(item);
    }
    if (!sending.load())
        SendNext();
}

void NetClient::SendNext()
{
    std::lock_guard<std::mutex> step(sendStepLock);
    if (sending.load())
        return;
    NetSendItem* item = nullptr;
    {
        std::lock_guard<std::mutex> hold(queueLock);
        if (sendQueue == nullptr || sendQueue->get_Count() == 0)
            return;
        item = sendQueue->get_Item(0);
        sendQueue->RemoveAt(0);
    }
    sendResult.store(0);
    currentSendCallback = item->callback;
    Socket* current = socket.load();
    const int32_t failure = current == nullptr ? 2 : (!current->get_Connected() ? 3 : 0);
    if (failure != 0)
    {
        sendResult.store(failure);
        net_client::Info("The message cannot be sent (" + std::to_string(failure) + ").");
        if (item->callback != nullptr)
            item->callback->Invoke(false, failure, System::String::Empty());
        return;
    }
    sending.store(true);
    net_client::Verbose([&] { return std::string("Sending " + std::to_string(item->length) + " bytes."); });
    if (Rc4Cipher* cipher = sendCipher.load())
        cipher->XorRange(item->buffer, item->length, 0);
    try
    {
        currentSend =
            current->BeginSend(item->buffer->GetBuffer(), 0, item->length, &net_client::SendCompleteThunk, this);
    }
    catch (const ro2ded::ManagedException& e)
    {
        // The queue waits until the connection is closed.
        NetLog::Info(("Starting the send failed: " + net_client::ExceptionText(e)).c_str());
    }
}

void NetClient::OnSendComplete()
{
    try
    {
        System::Net::Sockets::SocketAsyncResult* result = currentSend;
        Socket* current = socket.load();
        if (result != nullptr)
        {
            result->Close();
            int32_t error = 0;
            if (current != nullptr)
                current->EndSend(result, error);
            if (error != 0)
                NetLog::Info(("The send failed with socket error " + std::to_string(error)).c_str());
        }
        net_client::Verbose([&] { return std::string("Sent."); });
        if (currentSendCallback != nullptr)
            currentSendCallback->Invoke(true, sendResult.load(), System::String::Empty());
    }
    catch (const ro2ded::ManagedException& e)
    {
        NetLog::Info(net_client::ExceptionText(e).c_str());
    }
    sending.store(false);
    SendNext();
}

void NetClient::ReceiveLoop(Socket* own)
{
    net_client::Verbose([&] { return std::string("The receive thread runs."); });
    auto* chunk = System::ArrayOf<uint8_t>::New(receiveBufferSize);
    auto* accumulation = ro2ded::New<ByteBuffer>();
    readChunk = chunk;
    receiveBuffer = accumulation;
    try
    {
        while (socket.load() == own && own->get_Connected())
        {
            int32_t error = 0;
            const int32_t n = own->Receive(chunk, error);
            if (socket.load() != own)
                return; // closed by another thread
            if (n == 0)
            {
                NetLog::Notice("The server closed the connection.");
                Disconnect(7);
                return;
            }
            if (n < 0)
            {
                NetLog::Error(("Socket error " + std::to_string(error) + " (" +
                               System::Net::Sockets::SocketErrorText(error) + ")")
                                  .c_str());
                if (error == System::Net::Sockets::kSocketWouldBlock ||
                    error == System::Net::Sockets::kSocketIOPending ||
                    error == System::Net::Sockets::kSocketNoBufferSpace)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    continue;
                }
                Disconnect(9);
                return;
            }
            lastReadCount.store(n);
            net_client::Verbose([&] { return std::string("Read " + std::to_string(n) + " bytes."); });
            AppendReceived(accumulation, chunk->Data(), n);
            ProcessMessages(accumulation);
        }
        if (socket.load() == own)
        {
            NetLog::Notice("The connection is no longer up.");
            Disconnect(6);
        }
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (socket.load() != own)
            return;
        NetLog::Error(("Receiving failed: " + net_client::ExceptionText(e)).c_str());
        Disconnect(10);
    }
}

void NetClient::AppendReceived(ByteBuffer* accumulation, const uint8_t* bytes, int32_t count)
{
    System::IO::MemoryStream* stream = accumulation->stream;
    const int64_t start = stream->get_Position();
    // The usual case, appending at the end of a buffer that has the room.
    if (count > 0 && start == stream->m_length && !stream->m_closed && stream->m_writable &&
        start + count <= stream->get_Capacity())
    {
        std::memcpy(stream->m_buffer->Data() + start, bytes, static_cast<size_t>(count));
        stream->m_length = static_cast<int32_t>(start + count);
        stream->m_position = start + count;
        return;
    }
    stream->WriteRaw(bytes, count);
}

void NetClient::ProcessMessages(ByteBuffer* accumulation)
{
    System::IO::MemoryStream* stream = accumulation->stream;
    int32_t offset = 0;
    const int32_t n = stream->m_length;
    Socket* own = socket.load();
    const bool reuse = !scratchInUse.exchange(true);
    struct ScratchRelease
    {
        NetClient* client;
        bool held;
        ~ScratchRelease()
        {
            if (held)
                client->scratchInUse.store(false);
        }
    } release{this, reuse};
    if (decidedBuffer != accumulation || receiveDecided > n)
    {
        decidedBuffer = accumulation;
        receiveDecided = 0;
    }
    // Deciphers the buffered bytes up to end with the cipher of now.
    auto decideTo = [&](int32_t end)
    {
        if (end <= receiveDecided)
            return;
        if (Rc4Cipher* cipher = receiveCipher.load())
            cipher->XorBytes(stream->m_buffer->Data() + receiveDecided, end - receiveDecided);
        receiveDecided = end;
    };
    for (;;)
    {
        const int32_t left = n - offset;
        if (left < 1)
            break;
        net_client::Verbose([&] { return std::string("Buffered " + std::to_string(left) + " bytes."); });
        if (left <= 3)
            break;
        decideTo(offset + 4);
        const int32_t length = net_client::ReadBigEndian32(stream->m_buffer->Data() + offset);
        net_client::Verbose([&] { return std::string("Message length " + std::to_string(length)); });
        if (length <= minMessageLength || length >= maxMessageLength)
        {
            net_client::Verbose(
                [&]
                {
                    return std::string("Message length " + std::to_string(length) + " of " + std::to_string(left) +
                                       " buffered bytes is outside the limits.");
                });
            Disconnect(length <= minMessageLength ? 1 : 2);
            return;
        }
        // The rest of what is buffered belongs to this message.
        decideTo(left < length ? n : offset + length);
        if (left < length)
        {
            net_client::Verbose(
                [&] {
                    return std::string("Waiting for " + std::to_string(length) + " bytes, " + std::to_string(left) +
                                       " buffered.");
                });
            break;
        }
        const uint8_t* start = stream->m_buffer->Data() + offset;
        offset += length;
        DispatchReceived(start, length, reuse);
        // A handler that closed the connection ends the cutting.
        if (socket.load() != own)
            return;
    }
    // Only the remainder stays, moved to the front once per read.
    if (offset > 0)
    {
        uint8_t* data = stream->m_buffer->Data();
        std::memmove(data, data + offset, static_cast<size_t>(n - offset));
        stream->SetLength(n - offset);
        receiveDecided = receiveDecided > offset ? receiveDecided - offset : 0;
    }
    stream->set_Position(stream->m_length);
}

int16_t NetClient::CountReceived(const uint8_t* data, int32_t length)
{
    // Read first: most messages find the flag already clear, and a plain
    // load costs far less than a store per message.
    if (idleFlag.load())
        idleFlag.store(false);
    net_client::Verbose([&] { return std::string("Dispatching " + std::to_string(length) + " bytes."); });
    bytesReceived += length;
    ++messagesReceived;
    const int16_t id = static_cast<int16_t>((data[12] << 8) | data[13]);
    net_client::Verbose([&] { return std::string("Message id " + std::to_string(id)); });
    return id;
}

bool NetClient::AcceptsReceived(int16_t id)
{
    bool accepted = true;
    switch (id)
    {
    case 2: // the handshake reply
        break;
    case 16: // the hello and login replies, the close notice and the
    case 33: // messages that need no handling
    case 39:
    case 6:
    case 37:
    case 113:
    case 116:
        accepted = handshakeDone.load();
        break;
    default:
        accepted = handshakeDone.load() && loginDone.load();
        break;
    }
    if (!accepted && !toldEarlyMessage.exchange(true))
        NetLog::Error(("Message " + std::to_string(id) + " came before the " +
                       (handshakeDone.load() ? "login" : "handshake") + "; it and any more such are dropped.")
                          .c_str());
    return accepted;
}

void NetClient::DispatchReceived(const uint8_t* bytes, int32_t length, bool reuse)
{
    const int16_t id = CountReceived(bytes, length);
    if (!AcceptsReceived(id))
        return;
    // The data messages are parsed where they lie; only their payload is
    // copied, into the array the event hands on.
    if (id == 80 && net_client::HandleInPlace(net_client::RecordFor(routedRecord, reuse), this, bytes, length))
        return;
    if (id == 82 && net_client::HandleInPlace(net_client::RecordFor(broadcastRecord, reuse), this, bytes, length))
        return;
    // Everything else, and a data message that does not fit, is read
    // through a stream over a copy: handlers may disconnect and so clear the
    // accumulation under their feet, and a damaged message raises the
    // stream's own exception.
    ByteBuffer* message = nullptr;
    if (reuse)
    {
        if (messageView == nullptr)
            messageView = ro2ded::New<ByteBuffer>();
        message = messageView;
        System::IO::MemoryStream* view = message->stream;
        view->SetLength(0);
        view->WriteRaw(bytes, length);
    }
    else
    {
        auto* copy = System::ArrayOf<uint8_t>::New(length);
        std::memcpy(copy->Data(), bytes, static_cast<size_t>(length));
        message = ro2ded::New<ByteBuffer>(ro2ded::New<System::IO::MemoryStream>(copy, false));
    }
    message->set_Position(0);
    RouteMessage(id, message, reuse);
}

void NetClient::DispatchMessage(ByteBuffer* message, bool reuse)
{
    const int16_t id = CountReceived(message->stream->Data(), static_cast<int32_t>(message->get_Length()));
    message->set_Position(0);
    RouteMessage(id, message, reuse);
}

void NetClient::RouteMessage(int16_t id, ByteBuffer* message, bool reuse)
{
    switch (id)
    {
    case 2:
    {
        StopwatchRegistry::Stop(net_client::S(kHandshakeWatch), false);
        NetLog::Info(StopwatchRegistry::Describe(net_client::S(kHandshakeWatch)));
        auto* reply = ro2ded::New<HandshakeReplyMessage>();
        reply->Deserialize(message);
        reply->Handle(this);
        handshakeDone.store(true);
        break;
    }
    case 16:
    {
        net_client::Verbose([&] { return std::string("Hello reply."); });
        StopwatchRegistry::Stop(net_client::S(kHelloWatch), false);
        NetLog::Info(StopwatchRegistry::Describe(net_client::S(kHelloWatch)));
        auto* reply = ro2ded::New<HelloReply>();
        reply->Deserialize(message);
        reply->Handle(this);
        break;
    }
    case 33:
    {
        net_client::Verbose([&] { return std::string("Login reply."); });
        StopwatchRegistry::Stop(net_client::S(kLoginWatch), false);
        NetLog::Info(StopwatchRegistry::Describe(net_client::S(kLoginWatch)));
        auto* reply = ro2ded::New<LoginReply>();
        reply->Deserialize(message);
        reply->Handle(this);
        loginDone.store(state.load() == kConnected);
        break;
    }
    case 35:
    {
        net_client::Verbose([&] { return std::string("Server notice."); });
        auto* notice = ro2ded::New<ServerNotice>();
        notice->Deserialize(message);
        notice->Handle(this);
        break;
    }
    case 39:
    {
        net_client::Verbose([&] { return std::string("Close notice."); });
        auto* update = ro2ded::New<CloseNoticeMessage>();
        update->Deserialize(message);
        update->Handle(this);
        break;
    }
    case 52:
    {
        net_client::Verbose([&] { return std::string("Entry list."); });
        auto* list = ro2ded::New<NetMessage52>();
        list->Decode(message);
        list->Handle(this);
        break;
    }
    case 80:
    {
        auto* data80 = net_client::RecordFor(routedRecord, reuse);
        data80->Deserialize(message);
        data80->Handle(this);
        break;
    }
    case 82:
    {
        auto* data82 = net_client::RecordFor(broadcastRecord, reuse);
        data82->Deserialize(message);
        data82->Handle(this);
        break;
    }
    case 6:
    case 37:
    case 113:
    case 116:
        net_client::Verbose([&] { return std::string("Message " + std::to_string(id) + " needs no handling."); });
        break;
    default:
        net_client::Verbose([&] { return std::string("No handler for message " + std::to_string(id)); });
        break;
    }
}

void NetClient::SetState(uint32_t value)
{
    state.store(value);
    if (value == kConnected)
    {
        // The login reply is handled on the receive thread and may meet a
        // Close on another: the timers start only while the connection is
        // still this client's, under the lock Close holds, so that a Close
        // either came first and no timer starts or comes after and disposes
        // them.
        std::lock_guard<std::recursive_mutex> hold(connectionLock);
        if (socket.load() != nullptr)
        {
            StartHeartbeat();
            StartIdleCheck();
        }
    }
    NetEvent* event = NetEvent::Make(kNetEventStateChanged);
    event->code = static_cast<int32_t>(value);
    DispatchEvent(event);
    net_client::Info("State " + std::to_string(static_cast<int32_t>(value)));
}

void NetClient::StartHeartbeat()
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    net_client::Info("Starting the heartbeat.");
    if (heartbeatTimer == nullptr)
        heartbeatTimer = ro2ded::New<System::Timers::Timer>(static_cast<double>(heartbeatIntervalMs));
    if (heartbeatTimer->get_Enabled())
        return;
    // One handler per timer: a restarted heartbeat still ticks once a period.
    heartbeatTimer->AttachElapsed(&net_client::HeartbeatThunk, this);
    heartbeatTimer->set_AutoReset(true);
    heartbeatTimer->Start();
}

void NetClient::OnHeartbeatTimer()
{
    if (state.load() == kPending)
    {
        std::lock_guard<std::recursive_mutex> hold(connectionLock);
        if (heartbeatTimer != nullptr)
            heartbeatTimer->Stop();
        return;
    }
    ro2ded::New<HeartbeatMessage>()->Send(this);
}

void NetClient::StartIdleCheck()
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    net_client::Info("Starting the idle check.");
    idleFlag.store(true);
    if (idleTimer != nullptr)
        return;
    idleTimer = ro2ded::New<System::Timers::Timer>(static_cast<double>(idleIntervalMs));
    idleTimer->AttachElapsed(&net_client::IdleThunk, this);
    idleTimer->set_AutoReset(true);
    idleTimer->Start();
}

void NetClient::OnIdleCheckTimer()
{
    if (idleFlag.load())
    {
        NetLog::Error("No message from the server since the last idle check.");
        Disconnect(4);
        return;
    }
    idleFlag.store(true);
}

void NetClient::StopConnectTimer()
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    net_client::DisposeTimer(connectTimer);
}

void NetClient::StopHeartbeat()
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    net_client::DisposeTimer(heartbeatTimer);
}

void NetClient::StopIdleCheck()
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    net_client::DisposeTimer(idleTimer);
}

const char* NetClient::DisconnectReasonText(int32_t reason)
{
    switch (reason)
    {
    case 1:
        return "a received message was too short";
    case 2:
        return "a received message was too long";
    case 3:
        return "no connect attempt succeeded";
    case 4:
        return "no message came between two idle checks";
    case 5:
        return "the previous connection could not be closed";
    case 6:
        return "the socket is no longer connected";
    case 7:
        return "the server closed the connection";
    case 9:
        return "a socket error ended the receive loop";
    case 10:
        return "an error ended the receive loop";
    default:
        return "a reason of the scripts' own";
    }
}

void NetClient::Disconnect(int32_t reason)
{
    net_client::Log("Disconnecting, reason " + std::to_string(reason) + " (" + DisconnectReasonText(reason) + ")");
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    ClearEvents();
    RaiseDisconnected(reason);
    Close();
}

void NetClient::RaiseDisconnected(int32_t reason)
{
    NetEvent* event = NetEvent::Make(kNetEventDisconnected);
    event->code = reason;
    if (events != nullptr)
        events->Enqueue(event);
}

void NetClient::Close()
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    net_client::Info("Closing the connection.");
    if (NetContext::client == this)
        NetContext::client = nullptr;
    bytesReceived = 0;
    messagesReceived = 0;
    bytesSent = 0;
    messagesSent = 0;
    idleFlag.store(false);
    if (sendQueue != nullptr)
    {
        std::lock_guard<std::mutex> queue(queueLock);
        sendQueue->Clear();
    }
    if (pendingConnect != nullptr)
    {
        pendingConnect->Close();
        pendingConnect = nullptr;
    }
    sending.store(false);
    StopConnectTimer();
    StopHeartbeat();
    StopIdleCheck();
    // No abort and no join (Close also runs on the receive thread): the
    // closed socket below ends its read, and it leaves once the socket is
    // no longer its own.
    if (receiveThread.load())
        net_client::Log("Stopping the receive thread.");
    Socket* current = socket.exchange(nullptr);
    if (current != nullptr)
    {
        current->Shutdown();
        current->Disconnect();
        current->Close();
    }
    receiveBuffer = nullptr;
    readChunk = nullptr;
    net_client::Info("Previous state " + std::to_string(static_cast<int32_t>(state.load())));
    SetState(kDisconnected);
}

void NetClient::ClearEvents()
{
    if (socket.load() == nullptr || events == nullptr)
        return;
    events->Clear();
    pumpEnabled = true;
}

void NetClient::SetCipherKey(ByteArrayHolder* keyMaterial)
{
    std::lock_guard<std::recursive_mutex> hold(connectionLock);
    if (keyMaterial == nullptr)
    {
        NetLog::Info("No cipher key: both directions are plain.");
        sendCipher.store(nullptr);
        receiveCipher.store(nullptr);
        return;
    }
    auto* sender = ro2ded::New<Rc4Cipher>(nullptr);
    auto* receiver = ro2ded::New<Rc4Cipher>(nullptr);
    std::string key;
    if (!GameConfig::ConnectionTagHasMarker())
    {
        System::String* prefix = NetContext::get_Settings()->get_keyPrefix();
        if (prefix != nullptr)
            key = prefix->ToUtf8();
    }
    System::String* serverKey = keyMaterial->GetText();
    if (serverKey != nullptr)
        key += serverKey->ToUtf8();
    auto* sendKey = ro2ded::New<ByteBuffer>();
    auto* receiveKey = ro2ded::New<ByteBuffer>();
    if (!key.empty())
    {
        sendKey->stream->WriteRaw(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        receiveKey->stream->WriteRaw(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    }
    sender->KeySchedule(sendKey);
    receiver->KeySchedule(receiveKey);
    sendCipher.store(sender);
    receiveCipher.store(receiver);
}

void NetClient::DispatchEvent(NetEvent* event)
{
    if (socket.load() == nullptr || events == nullptr)
        return;
    events->Enqueue(event);
}

void NetClient::UseCountMode()
{
    maxEventsPerFrame = 100;
    countMode = true;
}

void NetClient::UseTimeBudget()
{
    maxEventsPerFrame = 2;
    countMode = false;
}

void NetClient::Update()
{
    if (!countMode)
        budget->Restart();
    if (skipNextPump)
    {
        skipNextPump = false;
        return;
    }
    int32_t handled = 1;
    while (pumpEnabled)
    {
        NetEvent* event = events->Dequeue();
        if (event == nullptr)
            return;
        HandleEvent(event);
        if (countMode)
        {
            if (handled >= maxEventsPerFrame)
                return;
        }
        else if (!budget->Continue(handled))
            return;
        ++handled;
    }
}

void NetClient::HandleEvent(NetEvent* event)
{
    if (event == nullptr)
        return;
    switch (NetEvent::KindOf(event->name))
    {
    case kNetEventDisconnected:
        if (onDisconnected != nullptr)
            onDisconnected->Invoke(event->code);
        break;
    case kNetEventLoginComplete:
        if (onLoginComplete != nullptr)
            onLoginComplete->Invoke();
        break;
    case kNetEventServerNotice:
        if (onServerNotice != nullptr)
            onServerNotice->Invoke(event->code, event->text);
        break;
    case kNetEventData:
        if (onData != nullptr)
            onData->Invoke(event->payload, event->flag);
        break;
    case kNetEventEntryList:
        if (onEntrySelected != nullptr)
        {
            NetMessage52Entry* selected = nullptr;
            const std::string wanted = std::to_string(selectedId);
            if (event->entries != nullptr)
                for (int32_t n = 0; n < event->entries->get_Count(); ++n)
                {
                    NetMessage52Entry* entry = event->entries->get_Item(n);
                    if (entry != nullptr && entry->numberText != nullptr && entry->numberText->ToUtf8() == wanted)
                    {
                        selected = entry;
                        break;
                    }
                }
            onEntrySelected->Invoke(selected);
        }
        break;
    case kNetEventStateChanged:
        if (onStateChanged != nullptr)
            onStateChanged->Invoke(event->code);
        break;
    case kNetEventSignal:
        if (onSignal != nullptr)
            onSignal->Invoke();
        break;
    case kNetEventHandshakeDone:
        ro2ded::New<HelloRequest>()->Send(this);
        break;
    case kNetEventHelloDone:
        LoginRequest::FromSettings()->Send(this);
        break;
    default:
        break;
    }
}

void NetClient::OnPauseChanged(bool paused)
{
    net_client::Info(paused ? "Paused." : "Resumed.");
    if (paused)
    {
        skipNextPump = true;
        return;
    }
    System::ArrayOf<NetEvent*>* queued = events->Snapshot();
    std::unordered_set<NetEvent*> delivered;
    for (int32_t n = 0; n < queued->get_Length(); ++n)
    {
        NetEvent* event = queued->Data()[n];
        if (event == nullptr || !net_client::DeliveredOnResume(NetEvent::KindOf(event->name)))
            continue;
        delivered.insert(event);
        HandleEvent(event);
    }
    if (!delivered.empty())
    {
        net_client::Info("Delivered the waiting connection events.");
        // The other events (data, login, handshake steps) stay queued in order
        // for the pump: dropping them lost data and stalled a handshake.
        events->RemoveWhere([&delivered](NetEvent* event) { return delivered.count(event) != 0; });
        pumpEnabled = true;
    }
}

void NetClient::SendText(System::String* text)
{
    auto* message = ro2ded::New<NetMessage51>();
    message->WriteStringMap(NetContext::get_Settings()->get_textParams());
    message->WriteText(text);
    message->Send(this);
}

void NetClient::SendData(System::String* target, int32_t value, ByteBuffer* payload)
{
    const int32_t parsed = ParseInt32(target != nullptr ? target->ToUtf8() : std::string());
    auto* message = ro2ded::New<RoutedDataOut>();
    message->SetTarget(parsed);
    message->SetValue(value);
    message->SetPayload(payload);
    message->Send(this);
}

void NetClient::DefineClass(ro2ded::ClassBuilder<NetClient>& c)
{
    using N = NetClient;
    c.Name(net_client::kAssembly, "", "NetClient")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("onServerNotice", &N::onServerNotice)
        .Field("onData", &N::onData)
        .Field("onLoginComplete", &N::onLoginComplete)
        .Field("onEntrySelected", &N::onEntrySelected)
        .Field("onSignal", &N::onSignal)
        .Field("onDisconnected", &N::onDisconnected)
        .Field("onSpare", &N::onSpare)
        .Field("onStateChanged", &N::onStateChanged)
        .Field("maxEventsPerFrame", &N::maxEventsPerFrame)
        .Field("skipNextPump", &N::skipNextPump)
        .Field("countMode", &N::countMode)
        .Field("selectedId", &N::selectedId)
        .Field("pumpEnabled", &N::pumpEnabled)
        .StaticField("logLevel", &N::logLevel)
        .StaticField("heartbeatIntervalMs", &N::heartbeatIntervalMs)
        .StaticField("idleIntervalMs", &N::idleIntervalMs)
        .StaticField("connectTimeoutMs", &N::connectTimeoutMs)
        .Method("get_bytesReceived", &N::get_bytesReceived)
        .Method("set_bytesReceived", &N::set_bytesReceived)
        .Method("get_messagesReceived", &N::get_messagesReceived)
        .Method("set_messagesReceived", &N::set_messagesReceived)
        .Method("get_bytesSent", &N::get_bytesSent)
        .Method("set_bytesSent", &N::set_bytesSent)
        .Method("get_messagesSent", &N::get_messagesSent)
        .Method("set_messagesSent", &N::set_messagesSent)
        .Method("Awake", &N::Awake)
        .Method("Update", &N::Update)
        .Method("OnApplicationPause", &N::OnApplicationPause)
        .Method("Connect", &N::Connect)
        .Method("Send", &N::Send)
        .Method("SendText", &N::SendText)
        .Method("SendData", &N::SendData)
        .Method("Disconnect", &N::Disconnect)
        .Method("Close", &N::Close)
        .Method("ClearEvents", &N::ClearEvents)
        .Method("SetState", &N::SetState)
        .Method("GetState", &N::GetState)
        .Method("StartHeartbeat", &N::StartHeartbeat)
        .Method("SetCipherKey", &N::SetCipherKey)
        .Method("DispatchEvent", &N::DispatchEvent)
        .Method("UseCountMode", &N::UseCountMode)
        .Method("UseTimeBudget", &N::UseTimeBudget)
        .Method("SetPumpEnabled", &N::SetPumpEnabled);
}
