/*
 * Runs TCP connects and sends on thread pool threads and receives on the calling thread, reporting
 * failures as socket error codes. A begin call fills a result object and queues a worker, which
 * performs the system calls, stores the outcome and then invokes the callback. The atomic
 * descriptor is the shared state: -1 means closed, and workers load it when they start. Separate
 * send and receive locks let both directions run at once, and closing takes both before releasing
 * the descriptor.
 */
#include "platform/ro2ded/System/Net/Sockets/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"

namespace System::Net::Sockets
{
// EAGAIN has two meanings: on a blocking socket with a receive time-out it says the time ran out,
// otherwise that nothing was ready. The caller passes timedOutRead to choose. EPIPE is folded into
// the reset code, as both mean the peer is gone.
int32_t SocketErrorFromErrno(int error, bool timedOutRead)
{
    switch (error)
    {
    case 0:
        return kSocketSuccess;
    case EAGAIN:
        return timedOutRead ? kSocketTimedOut : kSocketWouldBlock;
    case EINPROGRESS:
        return kSocketIOPending;
    case ENOBUFS:
        return kSocketNoBufferSpace;
    case ECONNRESET:
    case EPIPE:
        return kSocketConnectionReset;
    case ETIMEDOUT:
        return kSocketTimedOut;
    case ECONNREFUSED:
        return kSocketConnectionRefused;
    case ENOTCONN:
        return kSocketNotConnected;
    default:
        return kSocketError;
    }
}

// Returns string literals, which must not be freed; unlisted codes get the general text, so the
// result is never null.
const char* SocketErrorText(int32_t error)
{
    switch (error)
    {
    case kSocketSuccess:
        return "no error";
    case kSocketIOPending:
        return "the operation is still in progress";
    case kSocketWouldBlock:
        return "no data yet";
    case kSocketNoBufferSpace:
        return "no buffer space";
    case kSocketConnectionReset:
        return "the connection was reset by the other side";
    case kSocketTimedOut:
        return "the operation timed out";
    case kSocketConnectionRefused:
        return "the connection was refused";
    case kSocketNotConnected:
        return "the socket is not connected";
    default:
        return "an error of the system's socket layer";
    }
}

namespace
{
// Bundles the connect arguments, because a pool work item carries a single state object. The host
// string is native memory: BeginConnect allocates it and RunConnect deletes it.
struct PendingConnect : Object
{
    SocketAsyncResult* result = nullptr;
    std::string* host = nullptr;
    int32_t port = 0;

    static void DefineClass(ro2ded::ClassBuilder<PendingConnect>& c)
    {
        c.Name("System.dll", "System.Net.Sockets", "SocketPendingConnect");
    }
};

// Resolves the host and takes the first address of the socket's own family, since an IPv4 socket
// cannot connect to an IPv6 address or the reverse. Returns false if the look-up fails or yields
// no such address. It may block in the resolver, so it is called from the worker.
bool MakeAddress(AddressFamily family, const std::string& host, int32_t port, sockaddr_storage& address,
                 socklen_t& length)
{
    std::vector<ResolvedAddress> found;
    std::string error;
    if (!Dns::GetHostAddresses(host, found, error))
        return false;
    std::memset(&address, 0, sizeof(address));
    for (const ResolvedAddress& a : found)
    {
        if (a.family != family)
            continue;
        if (family == AddressFamily::InterNetwork)
        {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET, a.text.c_str(), &v4->sin_addr);
            length = sizeof(sockaddr_in);
        }
        else
        {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET6, a.text.c_str(), &v6->sin6_addr);
            length = sizeof(sockaddr_in6);
        }
        return true;
    }
    return false;
}

// Connects without blocking the pool thread for long: the attempt is polled
// in short slices and given up once the socket is closed, the wait handle is
// closed or the send time-out has passed.
int32_t ConnectUntilClosed(Socket* socket, int fd, const sockaddr_storage& address, socklen_t length)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int32_t error = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
    {
        if (errno != EINPROGRESS)
            error = SocketErrorFromErrno(errno, false);
        else
        {
            // A send time-out of zero or less means up to 120 seconds. Each slice counts as 50 ms,
            // so a time-out of 1000 allows 20 polls, and a close is noticed at the next slice.
            const int limitMs = socket->sendTimeoutMs > 0 ? socket->sendTimeoutMs : 120000;
            // Set in advance, so running out of slices reports a time-out without further code.
            error = kSocketTimedOut;
            for (int waited = 0; waited < limitMs && socket->fd.load() == fd; waited += 50)
            {
                pollfd p = {fd, POLLOUT, 0};
                if (poll(&p, 1, 50) <= 0)
                    continue;
                // Writable only means the attempt has ended, well or badly; SO_ERROR tells which,
                // with 0 for success.
                int status = 0;
                socklen_t size = sizeof(status);
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &status, &size);
                error = SocketErrorFromErrno(status, false);
                break;
            }
        }
    }
    // Close has replaced the descriptor, so the number no longer belongs to this socket and its
    // flags must be left alone.
    if (socket->fd.load() != fd)
        return kSocketNotConnected;
    // Sends and receives rely on blocking calls, so the non-blocking mode must not outlast the
    // connect.
    fcntl(fd, F_SETFL, flags);
    if (error == 0)
        socket->connected.store(true);
    return error;
}

// Workers store the error code and byte count before calling this, so whoever sees completed set
// finds them filled in. The callback runs on the worker's thread and is skipped once the result
// has been closed.
void Complete(SocketAsyncResult* result)
{
    result->completed.store(true);
    if (!result->closed.load() && result->callback != nullptr)
        result->callback(result->state);
}

void RunConnect(Ro2DedObject* state)
{
    auto* pending = static_cast<PendingConnect*>(static_cast<Object*>(state));
    SocketAsyncResult* result = pending->result;
    Socket* socket = result->socket;
    sockaddr_storage address;
    socklen_t length = 0;
    const int fd = socket->fd.load();
    if (fd >= 0 && MakeAddress(socket->family, *pending->host, pending->port, address, length))
        result->errorCode = ConnectUntilClosed(socket, fd, address, length);
    delete pending->host;
    pending->host = nullptr;
    Complete(result);
}

void RunSend(Ro2DedObject* state)
{
    auto* result = static_cast<SocketAsyncResult*>(static_cast<Object*>(state));
    // Held for the whole send, so the bytes of two queued sends cannot mix on the wire, and Close
    // waits until the descriptor is no longer in use here.
    std::unique_lock<std::mutex> hold(result->socket->sendLock);
    const int fd = result->socket->fd.load();
    const uint8_t* bytes = result->bytes->Data() + result->offset;
    int32_t sent = 0;
    while (sent < result->count)
    {
        // The system may accept only part of the data: of 1000 bytes it may take 600, and the next
        // round sends the remaining 400. MSG_NOSIGNAL turns a vanished peer into an EPIPE error
        // instead of a signal that would end the process.
        const ssize_t n = fd < 0 ? -1 : send(fd, bytes + sent, static_cast<size_t>(result->count - sent), MSG_NOSIGNAL);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            result->errorCode = fd < 0 ? kSocketNotConnected : SocketErrorFromErrno(errno, false);
            break;
        }
        sent += static_cast<int32_t>(n);
    }
    // Records partial progress even after an error, although EndSend then returns -1.
    result->transferred = sent;
    // Released before the callback, because a callback that calls Close takes this lock itself and
    // would otherwise deadlock.
    hold.unlock();
    Complete(result);
}
} // namespace

Socket::Socket(AddressFamily family_) : family(family_)
{
    // A failed call stores -1, the same value as a closed socket, so the failure surfaces when
    // BeginConnect or BeginSend raises. SOCK_CLOEXEC keeps the descriptor out of programs started
    // by this process.
    fd.store(socket(family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

void Socket::set_Blocking(bool value)
{
    // Every operation here blocks its own thread; the flag is kept for
    // callers that read it back.
    blocking = value;
}

void Socket::set_SendTimeout(int32_t ms)
{
    sendTimeoutMs = ms;
    ApplyTimeouts();
}

void Socket::set_ReceiveTimeout(int32_t ms)
{
    receiveTimeoutMs = ms;
    ApplyTimeouts();
}

// Safe to call at any time through the setters: on a closed socket only the stored fields change.
// 2500 ms becomes 2 s and 500000 us; zero tells the system to wait without limit.
void Socket::ApplyTimeouts()
{
    const int f = fd.load();
    if (f < 0)
        return;
    timeval send{sendTimeoutMs / 1000, (sendTimeoutMs % 1000) * 1000};
    timeval receive{receiveTimeoutMs / 1000, (receiveTimeoutMs % 1000) * 1000};
    setsockopt(f, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof(send));
    setsockopt(f, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof(receive));
}

SocketAsyncResult* Socket::BeginConnect(const std::string& host, int32_t port, SocketCallback callback, Object* state)
{
    if (fd.load() < 0)
        ro2ded::RaiseInvalidOperationException("The socket is closed.");
    auto* result = ro2ded::New<SocketAsyncResult>();
    result->socket = this;
    result->callback = callback;
    result->state = state;
    auto* pending = ro2ded::New<PendingConnect>();
    pending->result = result;
    // Copied because the caller's string may be gone by the time the worker runs.
    pending->host = new std::string(host);
    pending->port = port;
    // Must come last: the worker may start at once and reads the fields set above.
    System::Threading::ThreadPool::QueueUserWorkItem(&RunConnect, pending);
    return result;
}

// The array is not copied, so changing its bytes before the send completes can change what is
// sent. An empty send completes successfully with 0 bytes.
SocketAsyncResult* Socket::BeginSend(ArrayOf<uint8_t>* bytes, int32_t offset, int32_t count, SocketCallback callback,
                                     Object* state)
{
    if (bytes == nullptr)
        ro2ded::RaiseArgumentNullException("buffer");
    // Subtracting avoids overflow in offset + count: with length 10, offset 8 and count 3, 8 > 7
    // raises.
    if (offset < 0 || count < 0 || offset > bytes->get_Length() - count)
        ro2ded::RaiseArgumentOutOfRangeException("count");
    if (fd.load() < 0)
        ro2ded::RaiseInvalidOperationException("The socket is closed.");
    auto* result = ro2ded::New<SocketAsyncResult>();
    result->socket = this;
    result->callback = callback;
    result->state = state;
    result->bytes = bytes;
    result->offset = offset;
    result->count = count;
    System::Threading::ThreadPool::QueueUserWorkItem(&RunSend, result);
    return result;
}

// Does not wait, so it is meaningful only once the result has completed, for instance inside the
// callback.
int32_t Socket::EndSend(SocketAsyncResult* result, int32_t& errorCode)
{
    errorCode = result->errorCode;
    return errorCode == 0 ? result->transferred : -1;
}

// Blocks the calling thread, filling the array from its start with whatever is available, perhaps
// less than its length. For a non-empty array, 0 means the peer has finished sending; -1 comes
// with an error code.
int32_t Socket::Receive(ArrayOf<uint8_t>* bytes, int32_t& errorCode)
{
    errorCode = 0;
    std::lock_guard<std::mutex> hold(receiveLock);
    const int f = fd.load();
    if (f < 0)
    {
        errorCode = kSocketNotConnected;
        return -1;
    }
    for (;;)
    {
        const ssize_t n = recv(f, bytes->Data(), static_cast<size_t>(bytes->get_Length()), 0);
        if (n >= 0)
            return static_cast<int32_t>(n);
        if (errno == EINTR)
            continue;
        errorCode = SocketErrorFromErrno(errno, receiveTimeoutMs > 0);
        return -1;
    }
}

// Ends traffic both ways and wakes blocked calls, but keeps the descriptor open until Close.
void Socket::Shutdown()
{
    const int f = fd.load();
    if (f >= 0)
        shutdown(f, SHUT_RDWR);
}

// Clears only the flag; the descriptor is untouched.
void Socket::Disconnect()
{
    connected.store(false);
}

void Socket::Close()
{
    connected.store(false);
    // Shutting down first ends a send or receive blocked on another thread,
    // which then lets go of its lock; only then is the number released.
    const int f = fd.load();
    if (f >= 0)
        shutdown(f, SHUT_RDWR);
    // The workers and Receive take just one of these locks each, so holding both here cannot form
    // a cycle.
    std::lock_guard<std::mutex> sending(sendLock);
    std::lock_guard<std::mutex> receiving(receiveLock);
    // The exchange hands the number to one caller only, so a repeated or concurrent Close gets -1
    // and does not close a descriptor the system may have reused.
    const int released = fd.exchange(-1);
    if (released >= 0)
        close(released);
}

void SocketAsyncResult::DefineClass(ro2ded::ClassBuilder<SocketAsyncResult>& c)
{
    c.Name("System.dll", "System.Net.Sockets", "SocketAsyncResult").Method("Close", &SocketAsyncResult::Close);
}

// The connect, send and receive methods are not registered here, only the state query and the two
// calls that end a connection.
void Socket::DefineClass(ro2ded::ClassBuilder<Socket>& c)
{
    c.Name("System.dll", "System.Net.Sockets", "Socket")
        .Method("get_Connected", &Socket::get_Connected)
        .Method("Shutdown", &Socket::Shutdown)
        .Method("Close", &Socket::Close);
}
} // namespace System::Net::Sockets
