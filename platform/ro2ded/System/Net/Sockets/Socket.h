#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Net/Dns.h"
#include "platform/ro2ded/System/Object.h"

namespace System::Net::Sockets
{
// The socket error numbers callers test, in the class library's numbering.
enum SocketError : int32_t
{
    kSocketSuccess = 0,
    kSocketIOPending = 997,
    kSocketWouldBlock = 10035,
    kSocketNoBufferSpace = 10055,
    kSocketConnectionReset = 10054,
    kSocketTimedOut = 10060,
    kSocketConnectionRefused = 10061,
    kSocketNotConnected = 10057,
    kSocketError = -1,
};

// Maps errno to the numbering above; a time-out of a blocking socket's
// receive (EAGAIN with a receive time-out set) is kSocketTimedOut.
int32_t SocketErrorFromErrno(int error, bool timedOutRead);

// What a socket error number means, in words for a log line.
const char* SocketErrorText(int32_t error);

struct Socket;

// A completion of BeginConnect or BeginSend, run on a pool thread with the
// state given at the start.
typedef void (*SocketCallback)(Ro2DedObject* state);

// The wait handle of a started asynchronous operation. Closing it keeps a
// late completion from calling back.
struct SocketAsyncResult : Object
{
    Socket* socket = nullptr;
    SocketCallback callback = nullptr;
    Object* state = nullptr;
    ArrayOf<uint8_t>* bytes = nullptr;
    int32_t offset = 0;
    int32_t count = 0;
    int32_t transferred = 0;
    int32_t errorCode = 0;
    std::atomic<bool> closed{false};
    std::atomic<bool> completed{false};

    void Close() { closed.store(true); }

    static void DefineClass(ro2ded::ClassBuilder<SocketAsyncResult>& c);
};

// System.Net.Sockets.Socket for TCP streams over the POSIX socket API.
// Blocking by default; asynchronous connect and send complete on pool
// threads. There is no abort of a blocked Receive: Shutdown unblocks it.
struct Socket : Object
{
    std::atomic<int> fd{-1};
    AddressFamily family = AddressFamily::InterNetwork;
    std::atomic<bool> connected{false};
    int32_t sendTimeoutMs = 0;
    int32_t receiveTimeoutMs = 0;
    bool blocking = true;
    // Held around each send loop and each read, and by Close before the
    // number is released, so no transfer reaches a number the system has
    // handed to a newer socket.
    std::mutex sendLock;
    std::mutex receiveLock;

    explicit Socket(AddressFamily family);

    bool get_Connected() const { return connected.load(); }
    void set_Blocking(bool value);
    void set_SendTimeout(int32_t ms);
    void set_ReceiveTimeout(int32_t ms);

    // Resolves and connects on a pool thread, then calls back; the outcome
    // is read from Connected. False when the socket is already closed.
    SocketAsyncResult* BeginConnect(const std::string& host, int32_t port, SocketCallback callback, Object* state);
    // Writes all count bytes on a pool thread, looping over partial writes so
    // a stream cipher over the bytes stays in step, then calls back.
    SocketAsyncResult* BeginSend(ArrayOf<uint8_t>* bytes, int32_t offset, int32_t count, SocketCallback callback,
                                 Object* state);
    // The bytes written; -1 with errorCode when the send failed.
    int32_t EndSend(SocketAsyncResult* result, int32_t& errorCode);
    // Blocks for up to bytes' length; 0 when the peer closed, -1 with
    // errorCode on an error.
    int32_t Receive(ArrayOf<uint8_t>* bytes, int32_t& errorCode);
    void Shutdown();
    void Disconnect();
    void Close();

    static void DefineClass(ro2ded::ClassBuilder<Socket>& c);

private:
    void ApplyTimeouts();
};
} // namespace System::Net::Sockets
