#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "game/Net/NetEvent.h"
#include "game/Net/NetMessage51.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System
{
struct String;
}
namespace System::Net::Sockets
{
struct Socket;
struct SocketAsyncResult;
} // namespace System::Net::Sockets
namespace System::Timers
{
struct Timer;
}
struct ByteBuffer;
struct ByteArrayHolder;
struct Rc4Cipher;
struct RoutedDataIn;
struct BroadcastData;

struct NetNoticeCallback : ro2ded::DelegateType<NetNoticeCallback, void(int32_t, System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<NetNoticeCallback>& c);
};
struct NetDataCallback : ro2ded::DelegateType<NetDataCallback, void(System::Object*, bool)>
{
    static void DefineClass(ro2ded::ClassBuilder<NetDataCallback>& c);
};
struct NetActionCallback : ro2ded::DelegateType<NetActionCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<NetActionCallback>& c);
};
struct NetEntryCallback : ro2ded::DelegateType<NetEntryCallback, void(NetMessage52Entry*)>
{
    static void DefineClass(ro2ded::ClassBuilder<NetEntryCallback>& c);
};
struct NetIntCallback : ro2ded::DelegateType<NetIntCallback, void(int32_t)>
{
    static void DefineClass(ro2ded::ClassBuilder<NetIntCallback>& c);
};
struct NetSendCallback : ro2ded::DelegateType<NetSendCallback, void(bool, int32_t, System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<NetSendCallback>& c);
};

// One queued outgoing message.
struct NetSendItem : System::Object
{
    int32_t length = 0;
    NetSendCallback* callback = nullptr;
    ByteBuffer* buffer = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<NetSendItem>& c);
};

// The game's one TCP connection to its game server: resolve and connect
// with a time-out that walks alternative ports, the handshake, a receive
// thread that deciphers, cuts and dispatches messages, one send in flight at
// a time, heartbeat and idle check; what it learns reaches the scripts as
// events pumped on the main thread.
struct NetClient : DazazEngine::MonoBehaviour
{
    using IntList = System::Collections::Generic::List<int32_t>;
    using SendQueue = System::Collections::Generic::List<NetSendItem*>;

    static constexpr uint32_t kDisconnected = 0xFFFFFFFFu;
    static constexpr uint32_t kPending = 0;
    static constexpr uint32_t kConnected = 1;
    static constexpr uint32_t kEstablished = 2;

    std::atomic<System::Net::Sockets::Socket*> socket{nullptr};
    std::atomic<uint32_t> state{kDisconnected};
    ByteBuffer* receiveBuffer = nullptr;
    System::ArrayOf<uint8_t>* readChunk = nullptr;
    std::atomic<Rc4Cipher*> sendCipher{nullptr};
    std::atomic<Rc4Cipher*> receiveCipher{nullptr};
    System::Timers::Timer* connectTimer = nullptr;
    System::Timers::Timer* heartbeatTimer = nullptr;
    System::Timers::Timer* idleTimer = nullptr;
    NetNoticeCallback* onServerNotice = nullptr;
    NetDataCallback* onData = nullptr;
    NetActionCallback* onLoginComplete = nullptr;
    NetEntryCallback* onEntrySelected = nullptr;
    NetActionCallback* onSignal = nullptr;
    NetIntCallback* onDisconnected = nullptr;
    NetActionCallback* onSpare = nullptr;
    NetIntCallback* onStateChanged = nullptr;
    NetEventQueue* events = nullptr;
    SendQueue* sendQueue = nullptr;
    int32_t maxEventsPerFrame = 2;
    bool skipNextPump = false;
    bool countMode = false;
    IntList* altPorts = nullptr;
    std::atomic<bool> idleFlag{false};
    int32_t selectedId = 0;
    FrameBudget* budget = nullptr;
    bool pumpEnabled = true;
    NetSendCallback* currentSendCallback = nullptr;
    std::atomic<int32_t> sendResult{0};
    std::atomic<bool> sending{false};
    System::Net::Sockets::SocketAsyncResult* pendingConnect = nullptr;
    // Set while this client's receive thread runs its loop.
    std::atomic<bool> receiveThread{false};
    std::atomic<int32_t> lastReadCount{0};
    System::Net::Sockets::SocketAsyncResult* currentSend = nullptr;
    // Reused by the cutting for every message (no garbage per message): the
    // message's bytes and the records of the frequent data messages, whose
    // fields each message rewrites; only what reaches the scripts is new.
    // Held by one cutting at a time; another one meanwhile (an old receive
    // thread still ending) makes its own.
    ByteBuffer* messageView = nullptr;
    RoutedDataIn* routedRecord = nullptr;
    BroadcastData* broadcastRecord = nullptr;
    std::atomic<bool> scratchInUse{false};
    // The accumulation buffer whose first receiveDecided bytes are
    // deciphered (or taken as plain); the receive thread's alone.
    ByteBuffer* decidedBuffer = nullptr;
    int32_t receiveDecided = 0;
    // The server's messages apply only after the handshake reply and an
    // accepted login; what comes earlier is dropped (told once).
    std::atomic<bool> handshakeDone{false};
    std::atomic<bool> loginDone{false};
    std::atomic<bool> toldEarlyMessage{false};

    // Connection set-up, teardown, the timers and the cipher keys.
    std::recursive_mutex connectionLock;
    // Guards sendQueue.
    std::mutex queueLock;
    // Taking the next item, enciphering it and starting its send are one step.
    std::mutex sendStepLock;

    static inline int32_t receiveBufferSize = 8192;
    static inline int32_t headerLength = 16;
    static inline int32_t minMessageLength = 20;
    static inline int32_t maxMessageLength = 1048576;
    // Periods in milliseconds; tests shorten them.
    static inline int32_t heartbeatIntervalMs = 3000;
    static inline int32_t idleIntervalMs = 20000;
    static inline int32_t connectTimeoutMs = 5000;
    static inline std::atomic<int64_t> bytesReceived{0};
    static inline std::atomic<int64_t> messagesReceived{0};
    static inline std::atomic<int64_t> bytesSent{0};
    static inline std::atomic<int64_t> messagesSent{0};
    static inline int32_t logLevel = 0;
    // Receive threads not yet ended, of every client.
    static inline std::atomic<int32_t> liveReceiveThreads{0};
    // Waits until every receive thread has ended (shut-down and tests: a
    // thread must not outlive the process's teardown). False on time-out.
    static bool WaitForReceiveThreads(int32_t timeoutMs);

    static constexpr const char* kHandshakeWatch = "NetHandshake";
    static constexpr const char* kHelloWatch = "NetHello";
    static constexpr const char* kLoginWatch = "NetLogin";

    NetClient() = default;

    void Awake();

    // Script operations.
    void Connect(bool mode, System::String* altPortsText, int32_t selectedId);
    void Send(ByteBuffer* buffer);
    void SendText(System::String* text);
    void SendData(System::String* target, int32_t value, ByteBuffer* payload);
    void Disconnect(int32_t reason);
    // What a disconnect reason means, in words for a log line; a script may
    // use reasons of its own.
    static const char* DisconnectReasonText(int32_t reason);
    void Close();
    void ClearEvents();
    void SetState(uint32_t value);
    uint32_t GetState() { return state.load(); }
    void StartHeartbeat();
    void SetCipherKey(ByteArrayHolder* keyMaterial);
    void DispatchEvent(NetEvent* event);
    void UseCountMode();
    void UseTimeBudget();
    void SetPumpEnabled(bool value) { pumpEnabled = value; }

    // The main-thread pump and the application-pause notification.
    void Update();
    void HandleEvent(NetEvent* event);
    void OnPauseChanged(bool paused);
    void OnApplicationPause(bool paused) { OnPauseChanged(paused); }

    // Internal steps.
    void ConnectTo(System::String* host, int32_t port);
    void OnConnected();
    void OnConnectTimeout();
    void SendHandshake();
    void Enqueue(ByteBuffer* buffer, int32_t length, NetSendCallback* callback);
    void SendNext();
    void OnSendComplete();
    void ReceiveLoop(System::Net::Sockets::Socket* own);
    // Appends count received bytes to the accumulation buffer as they came.
    void AppendReceived(ByteBuffer* accumulation, const uint8_t* bytes, int32_t count);
    // Cuts and dispatches every whole message at the front of the
    // accumulation buffer; the remainder stays, positioned at its end. The
    // bytes are deciphered message by message just before they are read,
    // with the cipher of that moment: the handshake reply keys the stream
    // from the byte after it, also within the read that brought it.
    void ProcessMessages(ByteBuffer* accumulation);
    // reuse: the message records of this client may be reused (the caller
    // holds them).
    void DispatchMessage(ByteBuffer* message, bool reuse = false);
    // DispatchMessage over a message's bytes where they lie (in the
    // accumulation), copied only when a handler needs a stream over them.
    void DispatchReceived(const uint8_t* bytes, int32_t length, bool reuse);
    // Whether a received message of the id applies now (see handshakeDone);
    // false, told once a connection, for one that came too early.
    bool AcceptsReceived(int16_t id);
    // Counts a received message and clears the idle flag; its id.
    int16_t CountReceived(const uint8_t* data, int32_t length);
    void RouteMessage(int16_t id, ByteBuffer* message, bool reuse);
    void RaiseDisconnected(int32_t reason);
    void StartIdleCheck();
    void StopConnectTimer();
    void StopHeartbeat();
    void StopIdleCheck();
    void OnHeartbeatTimer();
    void OnIdleCheckTimer();

    // The traffic counters for scripts.
    static int64_t get_bytesReceived() { return bytesReceived.load(); }
    static void set_bytesReceived(int64_t value) { bytesReceived = value; }
    static int64_t get_messagesReceived() { return messagesReceived.load(); }
    static void set_messagesReceived(int64_t value) { messagesReceived = value; }
    static int64_t get_bytesSent() { return bytesSent.load(); }
    static void set_bytesSent(int64_t value) { bytesSent = value; }
    static int64_t get_messagesSent() { return messagesSent.load(); }
    static void set_messagesSent(int64_t value) { messagesSent = value; }

    // A decimal 32-bit integer, surrounding white space allowed;
    // FormatException or OverflowException otherwise.
    static int32_t ParseInt32(const std::string& text);

    static void DefineClass(ro2ded::ClassBuilder<NetClient>& c);
};
