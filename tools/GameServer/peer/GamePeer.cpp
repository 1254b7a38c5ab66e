/*
 * Runs a one-thread game server on the loopback address, along with the cipher and the big-endian
 * field code it needs. The thread accepts a client, deciphers what it reads, cuts the stream into
 * whole messages, records each one, hands it to onReceived and then answers it. Other threads may
 * send, wait for messages or drop the connection meanwhile. m_Lock guards the received messages
 * and changes of the current client, while m_SendLock keeps the order of enciphering equal to the
 * order on the wire. The ciphers start empty for each connection and are set while the handshake
 * is answered.
 */
#include "tools/GameServer/peer/GamePeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

// The key must not be empty, since its index is taken modulo its size.
TestRc4::TestRc4(const std::string& key)
{
    for (int n = 0; n < 256; ++n)
        m_S[n] = static_cast<uint8_t>(n);
    int j = 0;
    for (int n = 0; n < 256; ++n)
    {
        // With the key "double-key", n = 0 gives j = 0 + 0 + 100 ('d') and swaps entries 0 and
        // 100; n = 1 then gives j = 100 + 1 + 111 ('o') = 212.
        j = (j + m_S[n] + static_cast<uint8_t>(key[n % key.size()])) & 0xFF;
        std::swap(m_S[n], m_S[j]);
    }
}

// XOR is its own inverse, so the same call enciphers and deciphers. m_I, m_J and the table carry
// over between calls: every byte of a direction must pass through exactly once and in order, but
// how the stream is split into calls makes no difference.
void TestRc4::Apply(uint8_t* bytes, size_t count)
{
    for (size_t n = 0; n < count; ++n)
    {
        m_I = (m_I + 1) & 0xFF;
        m_J = (m_J + m_S[m_I]) & 0xFF;
        std::swap(m_S[m_I], m_S[m_J]);
        bytes[n] ^= m_S[(m_S[m_I] + m_S[m_J]) & 0xFF];
    }
}

GameWire& GameWire::U8(uint8_t v)
{
    bytes.push_back(v);
    return *this;
}

GameWire& GameWire::I16(int16_t v)
{
    // Shifting the unsigned form keeps negative values well defined: -2 becomes FF FE.
    const auto u = static_cast<uint16_t>(v);
    return U8(static_cast<uint8_t>(u >> 8)).U8(static_cast<uint8_t>(u));
}

GameWire& GameWire::I32(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return U8(static_cast<uint8_t>(u >> 24))
        .U8(static_cast<uint8_t>(u >> 16))
        .U8(static_cast<uint8_t>(u >> 8))
        .U8(static_cast<uint8_t>(u));
}

GameWire& GameWire::F64(double v)
{
    uint64_t u;
    // Copies the bit pattern, as a pointer cast would break the aliasing rules; 1.0 goes out as 3F
    // F0 and six zero bytes.
    std::memcpy(&u, &v, 8);
    for (int shift = 56; shift >= 0; shift -= 8)
        U8(static_cast<uint8_t>(u >> shift));
    return *this;
}

// The prefix counts bytes, not characters, and is a signed 16-bit number, so the text must stay
// within 32767 bytes. An empty string is just 00 00.
GameWire& GameWire::Str(const std::string& s)
{
    I16(static_cast<int16_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}

// Unlike Str, the length takes four bytes.
GameWire& GameWire::Block(const std::vector<uint8_t>& b)
{
    I32(static_cast<int32_t>(b.size()));
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

GameWire& GameWire::Map(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    I32(static_cast<int32_t>(pairs.size()));
    for (const auto& p : pairs)
        Str(p.first).Str(p.second);
    return *this;
}

std::vector<uint8_t> GameWire::Message(int16_t id, const std::vector<uint8_t>& body, int32_t route1, int32_t route2,
                                       uint8_t flags2)
{
    GameWire w;
    // The length counts the header too, so a 4-byte body gives 20. The routes follow at offsets 4
    // and 8, the id at 12, a zero byte at 14 and flags2 at 15; the readers of the id rely on that
    // 12.
    w.I32(static_cast<int32_t>(16 + body.size())).I32(route1).I32(route2).I16(id).U8(0).U8(flags2);
    w.bytes.insert(w.bytes.end(), body.begin(), body.end());
    return w.bytes;
}

// Does no bounds check: the caller makes sure that at + 4 lies within b. The bytes are widened to
// unsigned first, so a high top byte does not shift into the sign of an int.
int32_t GameWire::ReadI32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>((uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
                                uint32_t(b[at + 3]));
}

int16_t GameWire::ReadI16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int16_t>((b[at] << 8) | b[at + 1]);
}

// Only checks; the caller moves m_At after reading. A failure sticks, so a later field reads as 0
// or empty even if it would fit, and a caller can read several fields and test Ok() once.
bool GameWireReader::Take(size_t count)
{
    if (!m_Ok || Left() < count)
        m_Ok = false;
    return m_Ok;
}

int32_t GameWireReader::I32()
{
    if (!Take(4))
        return 0;
    const int32_t v = GameWire::ReadI32(m_Bytes, m_At);
    m_At += 4;
    return v;
}

int16_t GameWireReader::I16()
{
    if (!Take(2))
        return 0;
    const int16_t v = GameWire::ReadI16(m_Bytes, m_At);
    m_At += 2;
    return v;
}

std::string GameWireReader::Str()
{
    const int16_t length = I16();
    // A negative length has to be caught before the cast, which would turn it into a huge count.
    // If the length itself could not be read, I16 gave 0 and Take(0) still fails.
    if (length < 0 || !Take(static_cast<size_t>(length)))
    {
        m_Ok = false;
        return std::string();
    }
    std::string text(m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_At),
                     m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_At + static_cast<size_t>(length)));
    m_At += static_cast<size_t>(length);
    return text;
}

GameServerDouble::GameServerDouble(int port)
{
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // The cast above would wrap 65536 to 0, hence the range test here. On failure m_Port stays 0
    // and no thread is started.
    if (m_Listener < 0 || port < 0 || port > 65535 ||
        bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_Listener, 8) != 0)
        return;
    socklen_t length = sizeof(address);
    getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    // Started last, because Serve uses the listener at once.
    m_Thread = std::thread([this] { Serve(); });
}

GameServerDouble::~GameServerDouble()
{
    Stop();
}

// Safe to repeat, as the destructor does after an explicit call. It must not be called from a
// callback on the server's thread, which cannot join itself. The join comes before the listener is
// closed, so Serve never polls a closed descriptor.
void GameServerDouble::Stop()
{
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    DropConnection();
    if (m_Listener >= 0)
        close(m_Listener);
    m_Listener = -1;
}

std::vector<std::vector<uint8_t>> GameServerDouble::Received()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_Received;
}

size_t GameServerDouble::CountOf(int16_t id)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    size_t count = 0;
    for (const auto& m : m_Received)
        if (m.size() >= 16 && GameWire::ReadI16(m, 12) == id)
            ++count;
    return count;
}

// Counts from the start of m_Received, not from this call, so messages that came earlier satisfy
// it. The wait releases m_Lock, letting the server's thread add more. Returns false on timeout.
bool GameServerDouble::WaitFor(int16_t id, size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_Lock);
    return m_Changed.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                              [&]
                              {
                                  size_t seen = 0;
                                  for (const auto& m : m_Received)
                                      if (m.size() >= 16 && GameWire::ReadI16(m, 12) == id)
                                          ++seen;
                                  return seen >= count;
                              });
}

void GameServerDouble::SendRaw(std::vector<uint8_t> bytes, const std::vector<size_t>& pieces, int pauseMs)
{
    // Held through the pauses as well, so another sender cannot slip bytes between the pieces or
    // use the cipher out of turn.
    std::lock_guard<std::mutex> hold(m_SendLock);
    if (m_SendCipher)
        m_SendCipher->Apply(bytes.data(), bytes.size());
    size_t at = 0;
    // Ten bytes with pieces {3, 4} go out as 3, 4 and then the remaining 3 below. Sizes beyond the
    // end are cut short or ignored.
    for (size_t piece : pieces)
    {
        if (at >= bytes.size())
            break;
        const size_t n = std::min(piece, bytes.size() - at);
        WriteAll(bytes.data() + at, n);
        at += n;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    if (at < bytes.size())
        WriteAll(bytes.data() + at, bytes.size() - at);
}

void GameServerDouble::SendMessage(int16_t id, const std::vector<uint8_t>& body, uint8_t flags2)
{
    SendRaw(GameWire::Message(id, body, replyRoute1, replyRoute2, flags2));
}

void GameServerDouble::DropConnection()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Client >= 0)
    {
        shutdown(m_Client, SHUT_RDWR);
        close(m_Client);
        // The -1 tells ServeConnection that the server ended the connection, so it returns without
        // calling onClosed.
        m_Client = -1;
    }
}

void GameServerDouble::ResetConnection()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Client >= 0)
    {
        // A zero linger time makes close send a reset in place of the end of stream.
        const linger abort = {1, 0};
        setsockopt(m_Client, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        close(m_Client);
        m_Client = -1;
    }
}

void GameServerDouble::WriteAll(const uint8_t* bytes, size_t count)
{
    const int fd = m_Client;
    size_t sent = 0;
    while (fd >= 0 && sent < count)
    {
        // send may take only part of the bytes, hence the loop. A failure ends it silently, so
        // callers do not learn that the client has gone.
        const ssize_t n = send(fd, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

void GameServerDouble::Serve()
{
    while (!m_Stop)
    {
        pollfd listen = {m_Listener, POLLIN, 0};
        // The short timeout bounds how long Stop waits for the thread to notice m_Stop.
        if (poll(&listen, 1, 20) <= 0)
            continue;
        const int client = accept(m_Listener, nullptr, nullptr);
        if (client < 0)
            continue;
        {
            std::lock_guard<std::mutex> hold(m_Lock);
            if (m_Client >= 0)
                close(m_Client);
            m_Client = client;
            // A new client's handshake arrives in plain, so no cipher may carry over from the
            // previous connection.
            m_SendCipher.reset();
            m_ReceiveCipher.reset();
        }
        m_Changed.notify_all();
        // Runs on this same thread, so a further client waits in the listen queue until this one
        // ends.
        ServeConnection(client);
    }
}

void GameServerDouble::ServeConnection(int client)
{
    std::vector<uint8_t> pending;
    uint8_t chunk[8192];
    while (!m_Stop)
    {
        pollfd p = {client, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
        {
            std::lock_guard<std::mutex> hold(m_Lock);
            if (m_Client != client)
                return;
            continue;
        }
        const ssize_t n = recv(client, chunk, sizeof(chunk), 0);
        if (n <= 0)
        {
            bool closedByClient = false;
            {
                std::lock_guard<std::mutex> hold(m_Lock);
                if (m_Client == client)
                {
                    close(client);
                    m_Client = -1;
                    closedByClient = true;
                }
            }
            // Called after m_Lock is released, so the callback may use methods that take it, such
            // as CountOf.
            if (closedByClient && onClosed)
                onClosed();
            return;
        }
        if (m_ReceiveCipher)
            m_ReceiveCipher->Apply(chunk, static_cast<size_t>(n));
        pending.insert(pending.end(), chunk, chunk + n);
        // One read can hold part of a message or several. With 40 bytes pending and a length of
        // 24, one message is taken and 16 bytes stay for the next round.
        while (pending.size() >= 4)
        {
            const int32_t length = GameWire::ReadI32(pending, 0);
            if (length < 16 || pending.size() < static_cast<size_t>(length))
                break;
            std::vector<uint8_t> message(pending.begin(), pending.begin() + length);
            pending.erase(pending.begin(), pending.begin() + length);
            {
                std::lock_guard<std::mutex> hold(m_Lock);
                // Recorded before onReceived runs, so the callback already finds this message in
                // Received and CountOf.
                m_Received.push_back(message);
            }
            m_Changed.notify_all();
            if (onReceived)
                onReceived(message);
            Answer(message);
        }
    }
}

void GameServerDouble::Answer(const std::vector<uint8_t>& message)
{
    const int16_t id = GameWire::ReadI16(message, 12);
    if (id == 1)
    {
        GameWire body;
        // The key text goes out without keyPrefix, which the client has to add itself.
        body.Map({}).I32(0).I32(keyed ? 1 : 0).Block(std::vector<uint8_t>(keyText.begin(), keyText.end()));
        std::vector<uint8_t> reply = GameWire::Message(2, body.bytes, replyRoute1, replyRoute2);
        // Taken here rather than through SendMessage, because the reply, the new ciphers and the
        // extra messages must form one step: another thread's message could otherwise go out under
        // the new key ahead of the reply. On a fresh connection there is no cipher yet and the
        // reply leaves in plain.
        std::lock_guard<std::mutex> hold(m_SendLock);
        if (m_SendCipher)
            m_SendCipher->Apply(reply.data(), reply.size());
        if (keyed)
        {
            // Key both directions; the client sends nothing before the hello.
            m_SendCipher = std::make_unique<TestRc4>(keyPrefix + keyText);
            // The key is the same, but each direction needs its own object because its keystream
            // advances separately.
            m_ReceiveCipher = std::make_unique<TestRc4>(keyPrefix + keyText);
        }
        std::vector<uint8_t> more = withHandshakeReply;
        if (m_SendCipher)
            m_SendCipher->Apply(more.data(), more.size());
        reply.insert(reply.end(), more.begin(), more.end());
        WriteAll(reply.data(), reply.size());
    }
    else if (id == 16)
    {
        GameWire body;
        body.Str("hello").I32(1).I32(2);
        SendMessage(16, body.bytes);
    }
    else if (id == 32 && answerLogin)
    {
        GameWire body;
        body.Map({{"k", "v"}}).I32(5).I32(6).U8(loginState).Str(" 127.0.0.1:" + std::to_string(m_Port));
        body.I32(1).Str("name");
        SendMessage(33, body.bytes);
        // SendMessage has released m_SendLock by now, so the callback may send. Nothing is read
        // from the client until it returns.
        if (afterLogin)
            afterLogin();
    }
}
